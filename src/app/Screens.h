#pragma once

// The screens behind the main menu. CreateScreen is the one place that
// decides which class stands behind each menu entry.

#include <QWidget>
#include <functional>

namespace harumoa {

class MainWindow;
struct SharedState;

// A screen and what ShowScreen runs before showing it (may be empty).
struct ScreenSlot {
    QWidget* widget = nullptr;
    std::function<void()> prepare;
};

// The window-definition name of the screen of menu entry i: Form1 … Form5,
// Form8; "" for any other number.
QString ScreenName(int menuIndex);

// Creates the screen of menu entry i (1, 2, 3, 4, 5 or 8) as a child of
// parent, connected to the main window where it needs it. Returns an empty
// slot for any other number.
ScreenSlot CreateScreen(int menuIndex, SharedState& state, MainWindow& window, QWidget* parent);

// Connects the start-up steps that reach a screen before the user opened it
// (the hospital-visit screen's preparation, the settings screen's import
// folders and the import offer).
void ConnectStartUpScreens(MainWindow& window);

}  // namespace harumoa
