#pragma once

// Controls placed at fixed twips still show their whole text: the room a
// text needs is measured with the font it is drawn in, not estimated.

class QLabel;
class QWidget;

namespace harumoa {

// Places widget at (x, y) with the given height and at least the given
// width, wider when its contents need it (a picture button's icon and
// caption, a label's text). Returns the x just right of it, for the next
// widget of a row. Pixels.
int PlaceInRow(QWidget* widget, int x, int y, int width, int height);

// A label at a fixed place whose text changes (a notice): as wide as its
// text needs, up to its parent's right edge; a text longer than that is
// broken into lines and the label grows downwards.
void FitLabelText(QLabel* label);

}  // namespace harumoa
