#include "SingleInstance.h"

#include "common/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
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
    // the folder and every environment meets the same lock. A folder that
    // cannot be written gets one in the temporary folder, named after the
    // folder's canonical path.
    if (!lock_) {
        QDir().mkpath(ProgramFolder());
        lock_ = LockAt(LockFilePath());
    }
    bool locked = lock_->tryLock(0);
    if (!locked && lock_->error() == QLockFile::PermissionError) {
        lock_ = LockAt(FallbackLockFilePath());
        locked = lock_->tryLock(0);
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
