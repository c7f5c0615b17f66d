#include "SingleInstance.h"

#include "common/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace harumoa {

namespace {

const QByteArray StartedMessage = QByteArrayLiteral("started\n");

}  // namespace

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    if (lock_ && held_) lock_->unlock();
}

namespace {

// The canonical form of a folder that may not exist yet: the nearest existing
// folder above it resolved (symbolic links, "..") and the rest appended.
QString CanonicalFolder(const QString& folder) {
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    while (!QFileInfo(existing).exists() && existing != QStringLiteral("/")) {
        rest = u'/' + QFileInfo(existing).fileName() + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return (canonical.isEmpty() ? existing : canonical) + rest;
}

}  // namespace

QString SingleInstance::DefaultKey() {
    // The same folder reached through a symbolic link is the same folder.
    const QByteArray folder =
        QCryptographicHash::hash(CanonicalFolder(ProgramFolder()).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QStringLiteral("Harumoa-%1-%2").arg(uint(::getuid())).arg(QString::fromLatin1(folder));
}

QString SingleInstance::LockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return WithBackslash(runtime);
    return WithBackslash(QDir::tempPath());
}

QString SingleInstance::LockFilePath() const {
    return WithBackslash(ProgramFolder()) + QStringLiteral(".Harumoa.lock");
}

QString SingleInstance::FallbackLockFilePath() const {
    return WithBackslash(QDir::tempPath()) + key_ + QStringLiteral(".lock");
}

QString SingleInstance::ServerName() const { return LockFolder() + key_ + QStringLiteral(".socket"); }

namespace {

// Whether the lock file names a process that still runs (on this machine;
// a lock of another machine counts as held).
bool HeldByLivingProcess(const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application)) return false;
    if (host != QSysInfo::machineHostName()) return true;
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

std::unique_ptr<QLockFile> LockAt(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock of a process that is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    return lock;
}

}  // namespace

bool SingleInstance::IsOnlyCopy() {
    if (held_) return true;
    // The lock lives in the program folder itself, so every way of reaching
    // the folder and every environment meets the same lock. A folder where
    // no file can be made gets one in the temporary folder, named after the
    // folder's canonical path.
    if (!lock_) {
        QDir().mkpath(ProgramFolder());
        lock_ = LockAt(LockFilePath());
    }
    bool locked = lock_->tryLock(0);
    // Held by another copy is LockFailedError with a living holder; any other
    // error (read-only folder, full disk), or the lock of an ended copy that
    // cannot be removed (read-only folder), only means the lock cannot be
    // taken there.
    if (!locked && (lock_->error() != QLockFile::LockFailedError || !HeldByLivingProcess(*lock_))) {
        lock_ = LockAt(FallbackLockFilePath());
        locked = lock_->tryLock(0);
        // No lock can be made anywhere: this start is not kept from running.
        if (!locked && lock_->error() != QLockFile::LockFailedError) locked = true;
    }
    if (!locked) {
        TellFirstCopy();
        return false;
    }
    held_ = true;
    Listen();
    return true;
}

void SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a copy that ended abnormally is ours to replace:
    // we hold the lock.
    QLocalServer::removeServer(ServerName());
    if (!server_->listen(ServerName())) return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(StartedMessage)) emit AnotherCopyStarted();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void SingleInstance::TellFirstCopy() const {
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(500)) return;
    socket.write(StartedMessage);
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
}

}  // namespace harumoa
