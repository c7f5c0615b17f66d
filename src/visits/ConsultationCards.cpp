/*
 * Keeps the consultation-card file and the card list grid in step: SetVsgridCards builds the empty
 * list, LoadCardList fills data row i from file record i, and the hidden RecordNo column carries
 * each row's record number for EditCardCell, SaveCards and DeleteCard to write or remove by. At
 * most one unsaved new row sits at row 1, marked by NewRowCaption in the Number column and made by
 * AddCardRow or SetCardPatient. CardListPressed records the chosen row in CardRow, which
 * SetCardFacility, DeleteCard and OpenReservationUrl read. Every save or delete ends by reloading
 * the list from the file, so unsaved grid text is dropped.
 */
#include "visits/ConsultationCards.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "grid/Grid.h"
#include "store/RecordFiles.h"
#include "store/TextCheck.h"
#include "visits/VisitHelpers.h"

#include <array>

namespace harumoa {

namespace Col = CardColumn;
using namespace visits;

namespace {

constexpr int RowHeight = 450;

// Having fewer than Col::Count columns means SetVsgridCards has not built the list yet, and every
// operation that reads card columns stops on that test.
bool IsCardList(const Grid& grid) { return grid.Cols() >= Col::Count; }

// Person and facility are always copied as shown. Only the three typed columns go through
// ToHalfWidth when halfWidth is set: EditCardCell passes false, SaveCards passes true.
ConsultationCardRecord CardFromRow(const Grid& grid, int row, bool halfWidth) {
    const auto text = [&](int col) {
        return halfWidth ? ToHalfWidth(grid.TextMatrix(row, col)) : grid.TextMatrix(row, col);
    };
    ConsultationCardRecord record;
    record.PersonName = grid.TextMatrix(row, Col::Person);
    record.FacilityName = grid.TextMatrix(row, Col::Facility);
    record.CardNumber = text(Col::CardNumber);
    record.Phone = text(Col::Phone);
    record.BookingUrl = text(Col::BookingUrl);
    return record;
}

// The new row always goes in just below the header and is scrolled into view. Its Number cell gets
// NewRowCaption, which AddCardRow and SetCardPatient look for, and its record-number cell gets
// NewRowText instead of a record number. It is then coloured as the current row with a red-painted
// caption.
void InsertNewRow(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    grid.InsertRow(1);
    grid.SetTextMatrix(1, Col::Number, NewRowCaption);
    grid.SetRowHeight(1, RowHeight);
    grid.SetTopRow(1);
    grid.SetTextMatrix(1, Col::RecordNo, NewRowText);
    ColourCardList(state, visits, 1);
    grid.SetCellForeColour(CellRange(1, Col::Number), QBColor(12));
}

}  // namespace

// One text per column, in column order: the Number column has no caption, and the last one heads
// the hidden RecordNo column.
QStringList CardListHeaders() {
    return {QString(),
            QStringLiteral("受診者"),
            QStringLiteral("医療機関名"),
            QStringLiteral("診察券番号"),
            QStringLiteral("電話番号"),
            QStringLiteral("予約URL"),
            QStringLiteral("#Rec6")};
}

int CardListColumnWidth(int col) {
    // The RecordNo column gets width 0. at() throws std::out_of_range for a column outside
    // 0..Col::Count-1.
    static constexpr std::array<int, Col::Count> widths = {600, 1400, 2000, 1200, 1700, 3000, 0};
    return widths.at(size_t(col));
}

void ColourCardList(const SharedState& state, VisitState& visits, int currentRow) {
    Grid& grid = visits.VSFlexGrid5;
    // With no rows at all there is nothing to colour.
    if (!IsCardList(grid) || grid.Rows() < 1) return;
    const int last = grid.Cols() - 1;
    const int lastRow = grid.Rows() - 1;
    const bool high = state.IsHighContrast();
    // Formatting is cleared from column 1 onwards only, so column 0 keeps whatever it already had.
    grid.ClearCellFormat(CellRange(0, 1, lastRow, last));
    if (high) {
        grid.SetCellBackColour(CellRange(0, 0, lastRow, last), state.InkColour);
        grid.SetCellForeColour(CellRange(0, 0, lastRow, last), state.PaperColour);
        grid.SetCellForeColour(CellRange(0, Col::CardNumber, 0, last), QBColor(10));
    } else {
        // With only the header row, rows 1..lastRow would be an empty, inverted range.
        if (lastRow >= 1) grid.SetCellBackColour(CellRange(1, 1, lastRow, last), state.PaperColour);
        grid.SetCellBackColour(CellRange(0, 0, lastRow, 0), Rgb(240, 240, 240));
        grid.SetCellBackColour(CellRange(0, 0, 0, last), Rgb(240, 240, 240));
        grid.SetCellForeColour(CellRange(0, Col::CardNumber, 0, last), QBColor(9));
    }
    // A currentRow outside the data rows, including the default 0, highlights nothing. For
    // example, with Rows() = 4, row 3 is highlighted but row 4 is not.
    if (currentRow >= 1 && currentRow <= lastRow)
        grid.SetCellBackColour(CellRange(currentRow, 0, currentRow, last), high ? QBColor(9) : QBColor(14));
}

// The row count comes from the card file, and the block scope closes the file before the grid is
// rebuilt. The cells are left empty for LoadCardList to fill.
void SetVsgridCards(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    int n = 0;
    {
        OpenedRecordFile file(state, FileKind::Card);
        n = file.Count();
    }
    grid.Clear();
    grid.SetRows(n + 1);
    grid.SetCols(Col::Count);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    const QStringList headers = CardListHeaders();
    for (int col = 0; col < Col::Count; ++col) {
        grid.SetTextMatrix(0, col, headers[col]);
        grid.SetColWidth(col, CardListColumnWidth(col));
        grid.SetColHidden(col, col == Col::RecordNo);
        grid.SetColAlignment(col, col == Col::Number ? GridAlignment::RightCenter : GridAlignment::LeftCenter);
    }
    grid.SetCellAlignment(CellRange(0, 0, 0, Col::Count - 1), GridAlignment::CenterCenter);
    // Row index -1 applies the height to all rows.
    grid.SetRowHeight(-1, RowHeight);
    grid.SetRowHidden(-1, false);
    ColourCardList(state, visits);
}

void LoadCardList(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    // SetVsgridCards and the reading run inside Guarded, so a failure in either one is handled
    // there.
    Guarded(state, LoadCardListLabel, [&] {
        SetVsgridCards(state, visits);
        OpenedRecordFile file(state, FileKind::Card);
        // The file is opened a second time, so the loop stops at whichever ends first, the file or
        // the grid's rows. This keeps it from writing past the last row if the count changed
        // between the two opens.
        for (int i = 1; i <= file.Count() && i < grid.Rows(); ++i) {
            const ConsultationCardRecord& r = file.Read<ConsultationCardRecord>(i);
            grid.SetTextMatrix(i, Col::Number, QString::number(i));
            grid.SetTextMatrix(i, Col::Person, CleanFieldText(r.PersonName));
            grid.SetTextMatrix(i, Col::Facility, CleanFieldText(r.FacilityName));
            grid.SetTextMatrix(i, Col::CardNumber, CleanFieldText(r.CardNumber));
            grid.SetTextMatrix(i, Col::Phone, CleanFieldText(r.Phone));
            grid.SetTextMatrix(i, Col::BookingUrl, CleanFieldText(r.BookingUrl));
            // The record number equals the shown number here, and later writes and deletes use
            // this hidden value.
            grid.SetTextMatrix(i, Col::RecordNo, QString::number(i));
        }
        // Names, numbers and addresses as wide as they are drawn.
        grid.WidenToFit(Col::Person, Col::BookingUrl, 150);
    });
}

void AddCardRow(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    // Only one new row may exist at a time. A FindRow result of 1 or more means a row already
    // carries the caption.
    if (!IsCardList(grid) || FindRow(grid, Col::Number, NewRowCaption) >= 1) return;
    InsertNewRow(state, visits);
}

void CardListPressed(VisitState& visits, int row, int col) {
    // Presses on the header row, on column 0 or below the last row leave CardRow and CardCol
    // unchanged.
    if (row < 1 || col < 1 || row >= visits.VSFlexGrid5.Rows()) return;
    visits.CardRow = row;
    visits.CardCol = col;
}

void CardListCellChanged(SharedState& state, VisitState& visits, int row, int col) {
    Grid& grid = visits.VSFlexGrid5;
    // Only card number, phone and booking URL can be typed into. Person and facility are filled
    // only by SetCardPatient and SetCardFacility.
    grid.SetEditable(col == Col::CardNumber || col == Col::Phone || col == Col::BookingUrl ? GridEditable::Keyboard
                                                                                       : GridEditable::None);
    if (row >= 1) ColourCardList(state, visits, row);
}

void SetCardPatient(SharedState& state, VisitState& visits, const QString& name) {
    Grid& grid = visits.VSFlexGrid5;
    // The picked name is stored even when the list is not built yet.
    visits.Combo2Text = name;
    if (!IsCardList(grid)) return;
    int row = FindRow(grid, Col::Number, NewRowCaption);
    // With no new row, one is made at row 1 and becomes CardRow. An existing new row receives the
    // name and CardRow stays as it was.
    if (row < 1) {
        InsertNewRow(state, visits);
        row = 1;
        visits.CardRow = 1;
    }
    grid.SetTextMatrix(row, Col::Person, name);
    FlashCell(state, grid, row, Col::Person, QBColor(14), 0.2);
}

void SetCardFacility(SharedState& state, VisitState& visits, int facilityRow) {
    Grid& grid = visits.VSFlexGrid5;
    const Grid& facilities = visits.VSFlexGrid4;
    const int r = visits.CardRow;
    // A CardRow of 0 means no cell has been pressed since the list was built, so the user is asked
    // to choose one first.
    if (r == 0) {
        state.ui.ShowNotice(QStringLiteral("医療機関名を転送するセルを指定してください。"), 0.5);
        return;
    }
    if (facilityRow < 1 || facilityRow >= facilities.Rows() || r >= grid.Rows() || !IsCardList(grid)) return;
    // Whichever column of the facility list was pressed, the card gets the
    // facility's name.
    grid.SetTextMatrix(r, Col::Facility, facilities.TextMatrix(facilityRow, 0));
    FlashCell(state, grid, r, Col::Facility, QBColor(11), 0.2);
}

void EditCardCell(SharedState& state, VisitState& visits, int row, int col) {
    Grid& grid = visits.VSFlexGrid5;
    Guarded(state, EditCardCellLabel, [&] {
        // Edits are written straight to the file only for the card number and URL columns, and
        // only on rows that already have a record.
        if (!IsCardList(grid) || row < 1 || row >= grid.Rows()) return;
        const int rec = CellNumber(grid, row, Col::RecordNo);
        if ((col != Col::CardNumber && col != Col::BookingUrl) || rec == NewRowRecordNo || rec <= 0) return;
        // Label6 is shown while the write happens and for 0.3 seconds afterwards.
        visits.Label6Visible = true;
        {
            OpenedRecordFile file(state, FileKind::Card);
            // A record number beyond the file's end is not appended here. Adding records is left
            // to SaveCards.
            if (rec > file.Count()) return;  // never append through an edit
            file.Write(rec, CardFromRow(grid, row, false));
        }
        state.ui.WaitSeconds(0.3);
        visits.Label6Visible = false;
    });
    // Label6 is reset outside Guarded as well, so an early return or a failure inside the lambda
    // never leaves it shown.
    visits.Label6Visible = false;
}

void SaveCards(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    if (!AskYesNo(state, {QStringLiteral("現在表示されているデータを保存します。"), QStringLiteral("実行しますか?")}))
        return;
    bool saved = false;
    Guarded(state, SaveCardsLabel, [&] {
        if (!IsCardList(grid)) return;
        QStringList texts;
        for (int row = 1; row < grid.Rows(); ++row)
            for (int col = 0; col < grid.Cols(); ++col) texts.append(grid.TextMatrix(row, col));
        if (!ConfirmStorableTexts(state, texts)) return;
        OpenedRecordFile file(state, FileKind::Card);
        // n is counted once, before any write. A new row that has a person or a facility becomes
        // record n + 1; a new row with both cells empty keeps its mark. Example: with 5 records, a
        // filled new row at row 1 becomes record 6, and rows 2..6 rewrite records 1..5 in place.
        const int n = file.Count();
        for (int row = 1; row < grid.Rows(); ++row) {
            if (CellNumber(grid, row, Col::RecordNo) == NewRowRecordNo &&
                !(grid.TextMatrix(row, Col::Person).isEmpty() && grid.TextMatrix(row, Col::Facility).isEmpty()))
                grid.SetTextMatrix(row, Col::RecordNo, QString::number(n + 1));
            const int rec = CellNumber(grid, row, Col::RecordNo);
            // The bound lets a row write one record past the current end, which is where the
            // numbered new row goes.
            if (rec > 0 && rec <= file.Count() + 1) file.Write(rec, CardFromRow(grid, row, true));
        }
        saved = true;
    });
    // The list is reloaded from the file whether or not the save finished.
    LoadCardList(state, visits);
    // Done is said only when every row was written.
    if (saved) state.ui.ShowNotice(QStringLiteral("診察券の登録を完了しました。"), 0.5);
}

void RemoveCardRecord(SharedState& state, int rec) {
    // Every record except rec is read into memory, and the block closes the file before it is
    // rewritten. Later records move down one place: with 4 records and rec = 2, old records 1, 3
    // and 4 become 1, 2 and 3. A rec outside 1..Count() keeps every record.
    std::vector<ConsultationCardRecord> kept;
    {
        OpenedRecordFile file(state, FileKind::Card);
        for (int i = 1; i <= file.Count(); ++i)
            if (i != rec) kept.push_back(file.Read<ConsultationCardRecord>(i));
    }
    // Written to a temporary file and renamed over the old one.
    RewriteRecordFile(state, FileKind::Card, kept);
}

void DeleteCard(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid5;
    // Rows() < 2 means only the header row is left.
    if (!IsCardList(grid) || grid.Rows() < 2) {
        state.ui.ShowNotice(QStringLiteral("削除する行がありません。"), 0.7);
        return;
    }
    const int row = visits.CardRow;
    const int rec = row >= 1 && row < grid.Rows() ? CellNumber(grid, row, Col::RecordNo) : 0;
    if (rec <= 0) {
        state.ui.ShowNotice(QStringLiteral("削除する行を選択してください。"), 0.7);
        return;
    }
    ColourCardList(state, visits);
    // The row about to be removed is painted over the current colouring while the question is
    // shown. The else branch restores the colouring.
    grid.SetCellBackColour(CellRange(row, 0, row, grid.Cols() - 1), QBColor(12));
    if (AskYesNo(state,
                 {QStringLiteral("現在選択しているデータを削除します。"),
                  QStringLiteral("新規保存や修正途中のデータは破棄されます。"),
                  QStringLiteral("削除を戻す機能はありません。"), QStringLiteral("実行しますか?")},
                 MessageIcon::Error)) {
        Guarded(state, DeleteCardLabel, [&] { RemoveCardRecord(state, rec); });
        // The reload runs even if the removal failed inside Guarded. It also drops any unsaved new
        // row or edits, as the question warns.
        LoadCardList(state, visits);
    } else {
        ColourCardList(state, visits);
        state.ui.WaitSeconds(0.2);
    }
}

void OpenReservationUrl(SharedState& state, VisitState& visits) {
    const Grid& grid = visits.VSFlexGrid5;
    const int row = visits.CardRow;
    // Page 2 is the only page this key acts on.
    if (visits.VisiblePage != 2 || row <= 0 || row >= grid.Rows() || !IsCardList(grid)) return;
    const QString url = grid.TextMatrix(row, Col::BookingUrl);
    // Only addresses whose first four characters, passed through MatchKey, equal "HTTP" are
    // offered.
    if (MatchKey(url.left(4)) != QStringLiteral("HTTP")) return;
    if (Say(state, {url, QStringLiteral("へのアクセスを実行しますか?")}, MessageIcon::Question,
            MessageButtons::YesNo) == MessageAnswer::No)
        return;
    // The browser gets the address in half-width characters; nothing passes
    // through a shell.
    const int result = state.ui.OpenWebAddress(ToHalfWidth(url).trimmed());
    // A result of 32 or less is treated as failure and reported with its code.
    if (result <= 32)
        ReportError(state, OpenReservationUrlLabel, Failure(result, QStringLiteral("予約URLを開けませんでした。")));
}

}  // namespace harumoa
