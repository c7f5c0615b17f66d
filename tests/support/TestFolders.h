#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace harumoa::test {

// A temporary program folder: HARUMOA_HOME points at it while the object
// lives, and the earlier value comes back afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    bool IsValid() const { return dir_.isValid(); }
    // The folder, ending with "/".
    QString Path() const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// The folder of the fixtures from outside the project (shared/fixtures).
QString FixturesFolder();
// A fixture file by name.
QString FixturePath(const QString& name);
// Whether the fixtures folder is there at all (a checkout without the
// shared folder beside it has none).
bool FixturesAvailable();

}  // namespace harumoa::test

// Skips the test when the fixtures folder is missing entirely; fails when the
// folder is there but the named fixture is not.
#define HARUMOA_REQUIRE_FIXTURE(path)                                                   \
    do {                                                                                \
        if (!::harumoa::test::FixturesAvailable())                                      \
            QSKIP(qPrintable(QStringLiteral("no fixtures folder at ") +                 \
                             ::harumoa::test::FixturesFolder()));                       \
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));                            \
    } while (false)
