/*
 * Constructs Failure values and holds the standard Japanese descriptions of the known error codes.
 */
#include "Failure.h"

namespace harumoa {

Failure::Failure(int code, QString description)
    : code_(code), description_(std::move(description)),
      utf8_(QStringLiteral("%1 %2").arg(code_).arg(description_).toStdString()) {}

// An unknown code gets an empty description, so its what() text is just the number and a space.
Failure Failure::WithCode(int code) { return Failure(code, DescriptionOfCode(code)); }

QString DescriptionOfCode(int code) {
    switch (code) {
    case ErrorCode::InvalidProcedureCall: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case ErrorCode::Overflow: return QStringLiteral("オーバーフローしました。");
    case ErrorCode::OutOfMemory: return QStringLiteral("メモリが不足しています。");
    case ErrorCode::SubscriptOutOfRange: return QStringLiteral("インデックスが有効範囲にありません。");
    case ErrorCode::TypeMismatch: return QStringLiteral("型が一致しません。");
    case ErrorCode::BadFileName: return QStringLiteral("ファイル名または番号が不正です。");
    case ErrorCode::FileNotFound: return QStringLiteral("ファイルが見つかりません。");
    case ErrorCode::DeviceIoError: return QStringLiteral("デバイス I/O エラーです。");
    case ErrorCode::DiskFull: return QStringLiteral("ディスクの空き容量が不足しています。");
    case ErrorCode::BadRecordNumber: return QStringLiteral("レコード番号が不正です。");
    case ErrorCode::DriveNotReady: return QStringLiteral("デバイスが準備されていません。");
    case ErrorCode::PermissionDenied: return QStringLiteral("書き込みできません。");
    case ErrorCode::PathFileAccessError: return QStringLiteral("パス名が無効です。");
    case ErrorCode::PathNotFound: return QStringLiteral("パスが見つかりません。");
    case ErrorCode::Unexpected: return QStringLiteral("予期しないエラーが発生しました。");
    // Any code without a case here returns an empty string.
    default: return {};
    }
}

}  // namespace harumoa
