#pragma once

#include "common/MessageLines.h"
#include "common/Ui.h"

#include <QString>

namespace harumoa {

// Starts the main program that belongs with the helper in the given folder
// (MainProgramPath, common/ProgramFiles.h) again, or explains why not.
// The helper's window is never shown; it ends after this returns.
void RestartMainProgram(Ui& ui, MessageLineArray& lines, const QString& ownFolder);

}  // namespace harumoa
