/*
 * Builds the version line from the program name and the HARUMOA_VERSION_TEXT macro.
 */
#include "ProgramInfo.h"

namespace harumoa {

QString ProgramVersionLine() { return ProgramName + QLatin1Char(' ') + QStringLiteral(HARUMOA_VERSION_TEXT); }

}  // namespace harumoa
