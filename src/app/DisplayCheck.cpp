/*
 * Judges from environment variables alone whether a window system can be reached, and words the
 * message for when none can.
 */
#include "DisplayCheck.h"

namespace harumoa {

bool DisplayAvailable() {
    // Any one of the three set and non-empty is enough; no connection is tried.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString NoDisplaySentence(const QString& programName, const QString& programPath) {
    return QStringLiteral(
               "%1 is a desktop program and needs a graphical display, but none was found "
               "(DISPLAY and WAYLAND_DISPLAY are not set). Start it from a desktop session, "
               "or on a machine without a screen run it as: xvfb-run -a %2")
        .arg(programName, programPath);
}

}  // namespace harumoa
