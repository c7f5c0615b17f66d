#pragma once

#include <QString>

namespace harumoa {

// Harumoa and its restart helper Restova find each other. In the build tree,
// and wherever a user copies the two together, they lie side by side; an
// install puts Harumoa in bin/ and Restova in libexec/harumoa/.

// Restova as seen from Harumoa's folder.
QString RestartProgramPath(const QString& mainProgramFolder);
// Harumoa as seen from Restova's folder.
QString MainProgramPath(const QString& restartProgramFolder);

// The file beside ownFolder when it is there; otherwise the one in the
// installed place (installedFolder relative to ownFolder) when that is there;
// otherwise the one beside, so that a message names where it was expected.
QString CompanionProgramPath(const QString& ownFolder, const QString& installedFolder,
                             const QString& fileName);

}  // namespace harumoa
