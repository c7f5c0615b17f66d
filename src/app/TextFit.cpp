/*
 * Sizes widgets to their text: PlaceInRow widens a widget to at least its minimum size hint and
 * returns the x just past it, so the next widget can follow; FitLabelText grows a label from its
 * first placed size toward the parent's right edge.
 */
#include "TextFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

#include <algorithm>

namespace harumoa {

int PlaceInRow(QWidget* widget, int x, int y, int width, int height) {
    const int needed = widget->minimumSizeHint().width();
    widget->setGeometry(x, y, std::max(width, needed), height);
    return x + widget->width();
}

void FitLabelText(QLabel* label) {
    const QWidget* parent = label->parentWidget();
    if (!parent) return;
    // The size it was placed with is the least it has, whatever it showed
    // before.
    if (!label->property("placedSize").isValid()) label->setProperty("placedSize", label->size());
    const QSize placed = label->property("placedSize").toSize();
    const QFontMetrics metrics(label->font());
    const int frame = 2 * (label->frameWidth() + label->margin()) + 2 * label->indent() + 8;
    int longest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // Room is never below the placed width, so the clamp below always gets its lower bound no
    // greater than its upper.
    const int room = std::max(placed.width(), parent->width() - label->x() - 8);
    const int width = std::clamp(longest + frame, placed.width(), room);
    // Wraps only when the text outgrows the room: longest 300 plus frame 20 with room 250 gives
    // width 250 and word wrap on.
    label->setWordWrap(longest + frame > width);
    const int height = label->wordWrap() ? label->heightForWidth(width) + 8 : placed.height();
    label->resize(width, std::max(placed.height(), height));
}

}  // namespace harumoa
