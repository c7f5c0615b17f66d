#pragma once

#include <QString>

namespace harumoa {

// Whether a window system can be reached: a platform chosen explicitly
// (QT_QPA_PLATFORM), an X display or a Wayland display.
bool DisplayAvailable();

// The sentence printed when there is none.
QString NoDisplaySentence(const QString& programName, const QString& programPath);

}  // namespace harumoa
