/*
 * Gathers the small helpers that the visits operations share. Say builds one message from its
 * lines through the shared MessageLines and shows it through state.ui, and AskYesNo reduces that
 * to a Yes check. CellNumber and FindRow read a grid without changing it. FlashCell changes a
 * cell's back colour for a while and then puts it back. ToHalfWidth converts text one character at
 * a time, and ReloadRecordList hands over to the data-entry screen's record-list load.
 */
#include "visits/VisitHelpers.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "records/RecordList.h"

#include <cmath>

namespace harumoa::visits {

MessageAnswer Say(SharedState& state, const QStringList& lines, MessageIcon icon,
                  MessageButtons buttons) {
    return state.ui.Message(state.MessageLines.Compose(lines), icon, buttons);
}

// Any answer other than Yes, including one from a closed dialog, counts as false.
bool AskYesNo(SharedState& state, const QStringList& lines, MessageIcon icon) {
    return Say(state, lines, icon, MessageButtons::YesNo) == MessageAnswer::Yes;
}

int CellNumber(const Grid& grid, int row, int col) {
    const double value = LeadingNumber(grid.TextMatrix(row, col));
    // NaN, infinities and values outside the int range give 0, because turning such a double into
    // an int is undefined. For example, a leading 3000000000 gives 0 rather than a wrapped number.
    if (!std::isfinite(value) || value > 2147483647.0 || value < -2147483648.0) return 0;
    return int(value);
}

void FlashCell(SharedState& state, Grid& grid, int row, int col, Colour colour, double seconds) {
    // Keeps whether the cell had a colour of its own, so that afterwards the format can be cleared
    // instead of fixing the inherited colour onto the cell.
    const bool hadOwn = grid.HasCellBackColour(row, col);
    const Colour before = grid.CellBackColour(row, col);
    grid.SetCellBackColour(CellRange(row, col), colour);
    state.ui.WaitSeconds(seconds);
    if (row >= grid.Rows() || col >= grid.Cols()) return;  // the list changed during the wait
    if (hadOwn)
        grid.SetCellBackColour(CellRange(row, col), before);
    else
        grid.ClearCellFormat(CellRange(row, col));
}

QString ToHalfWidth(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The full-width block sits 0xFEE0 above printable ASCII. For example, Ｚ (U+FF3A) minus
        // 0xFEE0 is U+005A, which is Z.
        if (u >= 0xFF01 && u <= 0xFF5E) {
            out += QChar(char16_t(u - 0xFEE0));
        } else if (u == 0x3000) {
            out += QLatin1Char(' ');
        } else if ((u >= 0x30A1 && u <= 0x30FC) || u == 0x3001 || u == 0x3002 || u == 0x300C ||
                   u == 0x300D) {
            // MatchKey turns katakana and these marks half-width; a single
            // character has no letters or blanks for it to change otherwise.
            out += MatchKey(QString(c));
        } else {
            out += c;
        }
    }
    return out;
}

void ReloadRecordList(SharedState& state) { 医療実績読込(state); }

// The search is linear with an exact, case-sensitive comparison. A firstRow at or past Rows()
// returns −1 at once.
int FindRow(const Grid& grid, int col, const QString& text, int firstRow) {
    for (int row = firstRow; row < grid.Rows(); ++row)
        if (grid.TextMatrix(row, col) == text) return row;
    return -1;
}

}  // namespace harumoa::visits
