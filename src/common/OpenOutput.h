#pragma once

#include "MessageLines.h"
#include "Ui.h"

#include <QString>

namespace harumoa {

// Opens a file the program has written with the desktop's program for it.
// When nothing can open it (no program for the file type), says so, names
// the file and offers to show its folder instead. Returns whether it opened.
bool OpenWrittenFile(Ui& ui, MessageLineArray& lines, const QString& path);

// The lines that tell where a file that could not be opened is.
QStringList NotOpenedLines(const QString& path);

}  // namespace harumoa
