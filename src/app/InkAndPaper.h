#pragma once

// High contrast for the whole program: every widget that does not paint its
// own colours (message boxes, frames, lists, inputs, check boxes) takes
// PaperColour text on InkColour backs from the application's palette.
// Selections are shown inverted (ink on paper), so they stay visible
// without a colour.

#include "common/Colours.h"

#include <QPalette>
#include <QString>

namespace harumoa {

QPalette InkAndPaperPalette(Colour ink, Colour paper);

// Gives the application the ink-and-paper palette.
void UseInkAndPaper(Colour ink, Colour paper);

// Style-sheet rules for the check boxes matched by selector: a box in
// `box` with a `mark` border, and a ticked one shows a tick in `mark`
// (white or black, whichever is nearer), never a filled square.
QString TickBoxCss(const QString& selector, Colour box, Colour mark);

// Style-sheet rules for the inputs matching `selector`: ink and paper with a
// paper border, so an empty input still shows where it is in high contrast.
QString OutlinedInputCss(const QString& selector, Colour ink, Colour paper);

}  // namespace harumoa
