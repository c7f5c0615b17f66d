#pragma once

#include <QString>

namespace harumoa {

struct SharedState;

// Whether the desktop's settings ask for high contrast: GTK_THEME naming a
// HighContrast theme ("HighContrast", "HighContrastInverse",
// "Adwaita:HighContrast"), or the GNOME accessibility key
// org.gnome.desktop.a11y.interface high-contrast reading "true" (the output
// of gsettings get; empty when it could not be asked).
bool HighContrastFromDesktop(const QString& gtkTheme, const QString& gsettingsOutput);

// The desktop's high-contrast setting: $GTK_THEME and, unless that already
// decides it, `gsettings get org.gnome.desktop.a11y.interface high-contrast`
// (a missing gsettings or a silent one counts as off).
bool DesktopHighContrast();

// ReadHighContrast: HighContrast := "ON" or "OFF" from state.HighContrastQuery
// when set, else from the desktop.
void ReadHighContrast(SharedState& state);

}  // namespace harumoa
