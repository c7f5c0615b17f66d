#pragma once

#include <QString>
#include <exception>
#include <string>

namespace harumoa {

// Error codes the error report names; any other failure keeps its own code.
namespace ErrorCode {
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIoError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int BadRecordNumber = 63;
inline constexpr int DriveNotReady = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int Unexpected = 440;
}  // namespace ErrorCode

// The one failure type of the program: an error code and a description.
// The file layer, the conversions and the screens' operations throw it; a
// guarded operation catches it and shows the error report.
class Failure : public std::exception {
public:
    Failure(int code, QString description);

    int Code() const { return code_; }
    const QString& Description() const { return description_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

    // A failure with the standard description of a known code.
    static Failure WithCode(int code);

private:
    int code_;
    QString description_;
    std::string utf8_;
};

// The standard Japanese description of an error code ("" when unknown).
QString DescriptionOfCode(int code);

}  // namespace harumoa
