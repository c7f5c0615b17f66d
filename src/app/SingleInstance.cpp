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

QString SingleInstance::DefaultKey() {
    const QByteArray folder =
        QCryptographicHash::hash(QFileInfo(ProgramFolder()).absoluteFilePath().toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12);
    return QStringLiteral("Harumoa-%1-%2").arg(uint(::getuid())).arg(QString::fromLatin1(folder));
}

QString SingleInstance::LockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return WithBackslash(runtime);
    return WithBackslash(QDir::tempPath());
}

QString SingleInstance::LockFilePath() const { return LockFolder() + key_ + QStringLiteral(".lock"); }

QString SingleInstance::ServerName() const { return LockFolder() + key_ + QStringLiteral(".socket"); }

bool SingleInstance::IsOnlyCopy() {
    if (held_) return true;
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(LockFilePath());
        // Only a lock of a process that is gone is stale, however old it is.
        lock_->setStaleLockTime(0);
    }
    if (!lock_->tryLock(0)) {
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
