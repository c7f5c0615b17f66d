/*
 * Shows the error report for a Failure and turns any thrown exception into a Failure.
 * FailureFromCurrentException must run inside a catch handler. Guarded calls it there and passes
 * the result to ReportError, which picks the content and remedy texts by code.
 */
#include "ErrorReport.h"

#include <stdexcept>

namespace harumoa {
namespace {

struct ReportTexts {
    QString content;
    QString remedy;
};

ReportTexts TextsFor(const Failure& failure) {
    // Five file codes get their own content text, two of them with a remedy. Any other code shows
    // the failure's own description with an empty remedy.
    switch (failure.Code()) {
    case ErrorCode::FileNotFound:
        return {QStringLiteral("指定のファイルが見つかりません。"), {}};
    case ErrorCode::DriveNotReady:
        return {QStringLiteral("指定のドライブは存在しないようです。"), {}};
    case ErrorCode::PermissionDenied:
        return {QStringLiteral("ファイルが使われています。"),
                QStringLiteral("ファイルを終了させて　再度プログラムを実行してください。")};
    case ErrorCode::PathFileAccessError:
        return {QStringLiteral("パス名が無効です。"),
                QStringLiteral("ファイルを開いている場合は閉じてから実行して下さい。")};
    case ErrorCode::PathNotFound:
        return {QStringLiteral("指定のディレクトリは見当たりません。"), {}};
    default:
        return {failure.Description(), {}};
    }
}

}  // namespace

void ReportError(Ui& ui, MessageLineArray& lines, const QString& label, const Failure& failure) {
    const ReportTexts texts = TextsFor(failure);
    const QString text = lines.Compose({
        QStringLiteral("===== Subroutine　Error ===="),
        QStringLiteral("エラーの場所： ") + label,
        QStringLiteral("　エラー番号： ") + QString::number(failure.Code()),
        QStringLiteral("　エラー内容： ") + texts.content,
        QStringLiteral("　エラー処置： ") + texts.remedy,
        QStringLiteral("操作で復旧できない場合は プログラムの再起動をお願いします。"),
        QString(),
    });
    ui.Message(text, MessageIcon::Information, MessageButtons::Ok, QStringLiteral("エラー発生表示"));
}

Failure FailureFromCurrentException() {
    // The bare throw rethrows the exception being handled. The clauses run most specific first:
    // Failure, bad_alloc and out_of_range all derive from std::exception and would otherwise land
    // in that clause.
    try {
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return Failure::WithCode(ErrorCode::OutOfMemory);
    } catch (const std::out_of_range&) {
        return Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    } catch (const std::exception& other) {
        // Other standard exceptions keep their what() text under code 440.
        return Failure(ErrorCode::Unexpected, QString::fromLocal8Bit(other.what()));
    } catch (...) {
        return Failure::WithCode(ErrorCode::Unexpected);
    }
}

}  // namespace harumoa
