/*
 * Supplies the places tests work in. TempProgramFolder is a temporary program folder that
 * HARUMOA_HOME names for as long as the object lives. ReadFileBytes and WriteFileBytes read and
 * write whole files. The fixtures folder is taken from HARUMOA_FIXTURES, or else from a path
 * relative to the working directory.
 */
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace harumoa::test {

TempProgramFolder::TempProgramFolder()
    : previous_(qgetenv("HARUMOA_HOME")), hadPrevious_(qEnvironmentVariableIsSet("HARUMOA_HOME")) {
    qputenv("HARUMOA_HOME", Path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
    if (hadPrevious_)
        qputenv("HARUMOA_HOME", previous_);
    else
        qunsetenv("HARUMOA_HOME");
}

QString TempProgramFolder::Path() const { return dir_.path() + QLatin1Char('/'); }

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    // Missing parent folders are made first, so a test can write deep into a fresh program folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QString FixturesFolder() {
    const QString fromEnv = qEnvironmentVariable("HARUMOA_FIXTURES");
    return fromEnv.isEmpty() ? QStringLiteral("../shared/fixtures") : fromEnv;
}

}  // namespace harumoa::test

namespace harumoa::test {

QString FixturePath(const QString& name) { return FixturesFolder() + QLatin1Char('/') + name; }

bool FixturesAvailable() { return QFileInfo(FixturesFolder()).isDir(); }

}  // namespace harumoa::test
