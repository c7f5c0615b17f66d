#pragma once

#include <QByteArray>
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

}  // namespace harumoa::test
