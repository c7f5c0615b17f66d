#pragma once

// Keyboard and assistive-tool access shared by every screen.
//
// The screens' commands are picture boxes (a frame with an icon and a
// caption) that react to the mouse. MakeKeyboardCommand turns such a frame
// into a command that Tab reaches, that shows where the focus is, and that
// Enter or Space runs exactly as a left click does: the click is delivered
// to the same widget the mouse would press, so the screen's own handling
// (questions included) runs unchanged. Assistive tools see it as a button
// named by its caption.

#include <QKeySequence>
#include <QString>

#include <functional>

class QWidget;

namespace harumoa {

class GridView;

// Makes button a keyboard command. clickTarget receives the click (the
// button itself when nullptr). Reaching it by Tab shows its help sentence
// as the mouse would, by sending the same hover events.
void MakeKeyboardCommand(QWidget* button, const QString& caption, QWidget* clickTarget = nullptr);

// The command's name for assistive tools and its tooltip; the tooltip names
// the shortcut when there is one.
void SetCommandName(QWidget* button, const QString& caption, const QKeySequence& shortcut = {});

// The tooltip text of a command: "caption (shortcut)" or the caption alone.
QString CommandToolTip(const QString& caption, const QKeySequence& shortcut);

// Runs the command as a left click on its click target would.
void ActivateCommand(QWidget* button);

// A pick list: Enter or Space on the current row picks it exactly as a left
// click on that cell does (mouseDown, then cellClicked).
void PickWithKeys(GridView* view);

// Where the keyboard's focus goes when container hides while it holds the
// focus: the widget next() names (nullptr or a hidden one: Qt's default).
// Without it Qt passes the focus on to the next widget of the Tab chain,
// which after the last control of a screen is the first menu entry.
void FocusOnHide(QWidget* container, std::function<QWidget*()> next);

// Chains the focusable, visible widgets inside root for Tab in reading
// order: top to bottom, and left to right within a line. Widgets inside a
// container (a frame, a group box) stay together in the container's place.
void SetReadingTabOrder(QWidget* root);

// Gives every input inside root (text boxes, lists, tables, choice boxes)
// that has no name yet the text of its label as its name for assistive
// tools: the label just left of it on its line or just above it; without
// one, the caption of the frame around it.
void NameInputsByTheirLabels(QWidget* root);

}  // namespace harumoa
