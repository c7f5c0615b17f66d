/*
 * Finds the companion program, either Restova from Harumoa's folder or Harumoa from Restova's. It
 * looks beside the caller first and then in the installed folder, which is given relative to the
 * caller's own folder.
 */
#include "ProgramFiles.h"

#include "Paths.h"

#include <QDir>
#include <QFileInfo>

// HARUMOA_RESTART_FROM_MAIN and HARUMOA_MAIN_FROM_RESTART come from the
// install directories the build was configured with (src/CMakeLists.txt).

namespace harumoa {

QString CompanionProgramPath(const QString& ownFolder, const QString& installedFolder,
                             const QString& fileName) {
    const QString beside = WithBackslash(ownFolder) + fileName;
    // A side-by-side copy is preferred even when an installed copy also exists.
    if (QFileInfo(beside).isFile()) return beside;
    const QString installed =
        QDir::cleanPath(WithBackslash(ownFolder) + installedFolder + QLatin1Char('/') + fileName);
    if (QFileInfo(installed).isFile()) return installed;
    return beside;
}

QString RestartProgramPath(const QString& mainProgramFolder) {
    return CompanionProgramPath(mainProgramFolder, QStringLiteral(HARUMOA_RESTART_FROM_MAIN),
                                QStringLiteral("Restova"));
}

QString MainProgramPath(const QString& restartProgramFolder) {
    return CompanionProgramPath(restartProgramFolder, QStringLiteral(HARUMOA_MAIN_FROM_RESTART),
                                QStringLiteral("Harumoa"));
}

}  // namespace harumoa
