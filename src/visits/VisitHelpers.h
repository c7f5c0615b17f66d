#pragma once

// Small helpers the visits operations share: messages from lines, cell
// numbers, cell flashes, half-width conversion and the reload of the
// data-entry screen's record list.

#include "common/Colours.h"
#include "common/Ui.h"

#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;
class Grid;

namespace visits {

// A modal message built from the lines through the shared message lines.
MessageAnswer Say(SharedState& state, const QStringList& lines, MessageIcon icon,
                  MessageButtons buttons = MessageButtons::Ok);
// A Yes/No question; true on Yes.
bool AskYesNo(SharedState& state, const QStringList& lines, MessageIcon icon = MessageIcon::Question);

// The whole number at the start of the cell's text (0 when none: "非同期",
// an empty cell).
int CellNumber(const Grid& grid, int row, int col);

// Gives the cell a back colour for the given seconds, then its previous one.
void FlashCell(SharedState& state, Grid& grid, int row, int col, Colour colour, double seconds);

// Full-width ASCII letters, digits and symbols, the ideographic space and
// full-width katakana turned into their half-width forms; letters keep their
// case and every other character stays.
QString ToHalfWidth(const QString& text);

// Rebuilds the data-entry screen's record list after payment records changed.
void ReloadRecordList(SharedState& state);

// The first row at or below `firstRow` whose column holds exactly the text, −1 when none.
int FindRow(const Grid& grid, int col, const QString& text, int firstRow = 1);

}  // namespace visits
}  // namespace harumoa
