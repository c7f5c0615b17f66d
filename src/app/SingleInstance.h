#pragma once

// Whether another copy of the program is already running on the same program
// folder: a lock file in that folder decides (in the temporary folder when the
// program folder is read only), and a local server lets a second copy tell
// the first one that it was started.

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace harumoa {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The key names the local server (and the lock file of a read-only
    // program folder); by default it holds the user id and a digest of the
    // program folder's canonical path, so copies over other program folders
    // do not count.
    explicit SingleInstance(QString key = DefaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString DefaultKey();
    // The folder of the server's socket: $XDG_RUNTIME_DIR when it exists,
    // else the temporary folder.
    static QString LockFolder();

    const QString& Key() const { return key_; }
    // ProgramFolder + .Harumoa.lock.
    QString LockFilePath() const;
    // The lock of a program folder that cannot be written.
    QString FallbackLockFilePath() const;
    QString ServerName() const;

    // True while this object holds the lock: the first call takes it (a lock
    // left behind by a copy that ended abnormally is taken over) and starts
    // the local server. False when another copy holds it; that copy is then
    // told about this start.
    bool IsOnlyCopy();

signals:
    // A second copy was started while this one holds the lock.
    void AnotherCopyStarted();

private:
    void Listen();
    void TellFirstCopy() const;

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool held_ = false;
};

}  // namespace harumoa
