/*
 * Decides whether the desktop asks for high contrast, and stores the answer as "ON" or "OFF" in
 * the shared state. GTK_THEME is checked first, and gsettings is run only when the theme does not
 * decide it. A query function set on the state replaces the whole desktop lookup.
 */
#include "HighContrast.h"

#include "common/SharedState.h"

#include <QProcess>
#include <QStandardPaths>

namespace harumoa {

bool HighContrastFromDesktop(const QString& gtkTheme, const QString& gsettingsOutput) {
    if (gtkTheme.contains(QStringLiteral("HighContrast"), Qt::CaseInsensitive)) return true;
    // Only the exact text "true", after surrounding whitespace is trimmed, counts as on. "false",
    // empty output or any other text gives false.
    return gsettingsOutput.trimmed() == QStringLiteral("true");
}

bool DesktopHighContrast() {
    const QString theme = qEnvironmentVariable("GTK_THEME");
    if (HighContrastFromDesktop(theme, QString())) return true;
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) return false;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"),
                              QStringLiteral("org.gnome.desktop.a11y.interface"),
                              QStringLiteral("high-contrast")});
    // A gsettings run that does not finish within 2 seconds is killed and counts as off, so the
    // caller waits about 2.5 seconds at most.
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(500);
        return false;
    }
    // A crash or a non-zero exit code counts as off, even when something was printed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return false;
    return HighContrastFromDesktop(QString(), QString::fromUtf8(process.readAllStandardOutput()));
}

void ReadHighContrast(SharedState& state) {
    const bool on = state.HighContrastQuery ? state.HighContrastQuery() : DesktopHighContrast();
    state.HighContrast = on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

}  // namespace harumoa
