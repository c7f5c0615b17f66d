#include "SafeWrite.h"

#include "Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace harumoa {

void WriteWholeFile(const QString& path, const QByteArray& content) {
    if (!QFileInfo(path).absoluteDir().exists()) throw Failure::WithCode(ErrorCode::PathNotFound);
    QSaveFile file(path);
    // Unbuffered: every write reaches the file at once and reports its own
    // failure. A buffered QSaveFile can lose the failed flush of a small file
    // and still rename the short file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Failure::WithCode(ErrorCode::PathFileAccessError);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        throw Failure::WithCode(ErrorCode::DiskFull);
    }
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw Failure::WithCode(ErrorCode::DiskFull);
    }
    if (!file.commit()) throw Failure::WithCode(ErrorCode::PermissionDenied);
}

}  // namespace harumoa
