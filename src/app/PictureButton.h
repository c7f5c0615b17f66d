#pragma once

#include "common/Colours.h"

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace harumoa {

// The dark back colour of the screens' picture buttons.
inline constexpr Colour PictureButtonBack = Rgb(11, 51, 65);

// The parts of a picture button: a dark frame holding an icon and a bold
// caption, named Picture<name>(i), Image<name>(i) and Label<name>(i) as in
// the window definitions.
struct PictureButtonParts {
    QFrame* picture = nullptr;
    QLabel* image = nullptr;
    QLabel* label = nullptr;
};

// Builds a picture button as a child of parent; iconKind is a
// QStyle::StandardPixmap. The screen places it and watches its parts. It is
// a keyboard command (CommandKeys.h): Tab reaches it, Enter and Space click
// it.
PictureButtonParts MakePictureButton(QWidget* parent, const QString& name, int index,
                                     const QString& caption, int iconKind);

}  // namespace harumoa
