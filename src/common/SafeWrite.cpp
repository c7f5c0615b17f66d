#include "SafeWrite.h"

#include "Failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace harumoa {

namespace {

WriteStepHook& Hook() {
    static WriteStepHook hook;
    return hook;
}

void Step(WriteStep step) {
    if (Hook()) Hook()(step);
}

int CodeOfWriteErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ErrorCode::PathFileAccessError;
    default: return ErrorCode::DiskFull;
    }
}

// The mode the new file gets: that of the file it replaces, else what a
// newly created file would get.
mode_t ModeFor(const QByteArray& target) {
    struct stat info {};
    if (::stat(target.constData(), &info) == 0) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The temporary file of one write; removed unless it was renamed.
class Temporary {
public:
    explicit Temporary(const QString& path) {
        Step(WriteStep::CreateTemporary);
        QByteArray pattern = QFile::encodeName(TemporaryNameTemplate(path));
        fd_ = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
        if (fd_ < 0) throw Failure::WithCode(CodeOfWriteErrno(errno));
        name_ = pattern;
    }
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!name_.isEmpty()) ::unlink(name_.constData());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    void Write(const QByteArray& content) {
        qsizetype done = 0;
        while (done < content.size()) {
            Step(WriteStep::WriteChunk);
            const qsizetype chunk = std::min(WriteChunkSize, content.size() - done);
            const ssize_t written = ::write(fd_, content.constData() + done, size_t(chunk));
            if (written < 0 && errno == EINTR) continue;
            // A short write is followed by another one, which then tells why.
            if (written < 0) throw Failure::WithCode(ErrorCode::DiskFull);
            done += written;
        }
    }

    void SyncAndClose(mode_t mode) {
        Step(WriteStep::Sync);
        if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0)
            throw Failure::WithCode(ErrorCode::DiskFull);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw Failure::WithCode(ErrorCode::DiskFull);
    }

    void RenameOver(const QByteArray& target) {
        Step(WriteStep::Rename);
        if (::rename(name_.constData(), target.constData()) != 0)
            throw Failure::WithCode(CodeOfWriteErrno(errno) == ErrorCode::DiskFull
                                        ? ErrorCode::PathFileAccessError
                                        : CodeOfWriteErrno(errno));
        name_.clear();
    }

private:
    int fd_ = -1;
    QByteArray name_;
};

}  // namespace

namespace {

QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

}  // namespace

QString TemporaryNameTemplate(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".XXXXXX.part");
}

void SetWriteStepHook(WriteStepHook hook) { Hook() = std::move(hook); }

void WriteWholeFile(const QString& path, const QByteArray& content) {
    // A file where the folder belongs, or a folder where the file belongs, is
    // an access error; a missing folder is a missing path.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists()) throw Failure::WithCode(ErrorCode::PathNotFound);
    if (!folder.isDir() || QFileInfo(path).isDir()) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    Temporary file(path);
    file.Write(content);
    file.SyncAndClose(ModeFor(target));
    file.RenameOver(target);
}

void CommitArchive(const QString& scratchPath, const QString& target) {
    struct RemoveScratch {
        QString path;
        ~RemoveScratch() { QFile::remove(path); }
    } remove{scratchPath};
    QFile scratch(scratchPath);
    if (!scratch.open(QIODevice::ReadOnly)) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    const QByteArray bytes = scratch.readAll();
    scratch.close();
    // The end of central directory record: 22 bytes and a comment of at most
    // 65535 bytes at the very end. A cut archive does not end in it.
    static const QByteArray endRecord("PK\x05\x06", 4);
    const qsizetype found = bytes.lastIndexOf(endRecord);
    if (found < 0 || bytes.size() - found < 22 || bytes.size() - found > 22 + 65535)
        throw Failure::WithCode(ErrorCode::DiskFull);
    const auto commentLength = qsizetype(uchar(bytes[found + 20])) | qsizetype(uchar(bytes[found + 21])) << 8;
    if (found + 22 + commentLength != bytes.size()) throw Failure::WithCode(ErrorCode::DiskFull);
    WriteWholeFile(target, bytes);
}

int CodeOfUnfinishedScratch(const QString& folder, qint64 needed) {
    const QStorageInfo storage(folder);
    // A little beyond the bytes themselves: the file system needs blocks
    // for the file's own bookkeeping too.
    constexpr qint64 Margin = 64 * 1024;
    return storage.isValid() && storage.bytesAvailable() < needed + Margin ? ErrorCode::DiskFull
                                                                            : ErrorCode::PathFileAccessError;
}

bool FolderIsWritable(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    QByteArray pattern = QFile::encodeName(TemporaryNameTemplate(WithSlash(folder) + QStringLiteral("probe")));
    const int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(pattern.constData());
    return true;
}

QStringList RemoveInterruptedWrites(const QString& folder) {
    // Hidden temporary files of this program, and the temporary names the
    // earlier writer (QSaveFile) gave the record and settings files.
    static const QRegularExpression temporaryFile(
        QStringLiteral("^(\\..+\\.[A-Za-z0-9]{6}\\.part(\\.[A-Za-z0-9]{6})?|.+\\.(dat|csv|xlsx)\\.[A-Za-z0-9]{6})$"));
    static const QRegularExpression temporaryFolder(QStringLiteral("^\\.SampleData\\.[A-Za-z0-9]{6}$"));
    QStringList removed;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (temporaryFile.match(files.fileName()).hasMatch() && QFile::remove(path))
            removed.append(path);
    }
    QDirIterator folders(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    QStringList leftFolders;
    while (folders.hasNext()) {
        const QString path = folders.next();
        if (temporaryFolder.match(folders.fileName()).hasMatch()) leftFolders.append(path);
    }
    for (const QString& path : leftFolders)
        if (QDir(path).removeRecursively()) removed.append(path);
    return removed;
}

}  // namespace harumoa
