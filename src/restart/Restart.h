#pragma once

#include "common/MessageLines.h"
#include "common/Ui.h"

#include <QString>

namespace harumoa {

inline const QString MainProgramFileName = QStringLiteral("Harumoa");

// The main program in the restart helper's own folder.
QString MainProgramPath(const QString& ownFolder);

// Starts the main program of the given folder again, or explains why not.
// The helper's window is never shown; it ends after this returns.
void RestartMainProgram(Ui& ui, MessageLineArray& lines, const QString& ownFolder);

}  // namespace harumoa
