/*
 * Fills and drives the data-entry screen's record list. SetVsgridRecordList reads every payment
 * record of the expense file into the grid, one row per record, with the record number in column 0
 * and the own and linked numbers in hidden columns. 医療実績読込 wraps that rebuild with the record
 * total, the position label and a width limit. ShowListRow, StepRecord and ShowStartRecord move
 * the current row and copy it into the inputs through ShowRowInInputs, which also sets
 * DisplayedRecordNo and the save paths that the save and delete code act on. Header presses sort
 * the grid in place, so rows are later found by their record-number cell, not by their position.
 */
#include "records/RecordList.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "records/RecordOperations.h"

#include <algorithm>
#include <array>

namespace harumoa {
namespace {

namespace Col = RecordListColumn;

// Header text and column width in twips, one entry per record-list column.
struct ColumnLook {
    const char16_t* header;
    int width;
};

// Indexed by the RecordListColumn numbers, so the entry order must stay in step with those
// constants and with the columns WriteRecordListRow fills. Column 0's empty header is overwritten
// with ▲ or ▼ after a sort.
constexpr std::array<ColumnLook, Col::Count> Columns = {{
    {u"", 700},
    {u"①支払年月日", 1500},
    {u"②医療を受けた人", 1500},
    {u"②続柄", 900},
    {u"③医療機関/薬局別", 2000},
    {u"③医療機関/薬局名", 2000},
    {u"③診察科名", 1500},
    {u"③担当医師名", 1500},
    {u"③所在地", 3000},
    {u"④治療・検査内容", 2500},
    {u"⑤治療・検査結果", 2500},
    {u"医療費", 900},
    {u"医薬品", 900},
    {u"介護サービス", 1500},
    {u"③その他交通費", 1500},
    {u"支払った医療費金額", 2000},
    {u"支払いのうち補填される金額", 2500},
    {u"申告書へ転送・非転送", 2200},
    {u"自分Rec", 1005},
    {u"予約Rec8", 1125},
    {u"", 255},
}};

// Heights of the data rows and of header row 0, applied once the list is filled.
constexpr int RowHeight = 400;
constexpr int HeaderHeight = 350;
constexpr Colour White = Rgb(255, 255, 255);
constexpr Colour RowNumberColour = Rgb(240, 240, 240);

// Reads the integer at the start of a cell. It is used on the hidden number columns, which
// WriteRecordListRow fills with QString::number.
qint32 CellNumber(const Grid& grid, int row, int col) {
    return qint32(LeadingNumber(grid.TextMatrix(row, col)));
}

// The position label "CurrentRow/RecordTotal".
void UpdatePositionLabel(EntryState& entry) {
    // With CurrentRow 3 and RecordTotal 12 the label reads 3/12.
    entry.PositionLabel = QString::number(entry.CurrentRow) + u'/' + QString::number(entry.RecordTotal);
}

// Enables the save paths for a normal record, disables them for a deleted one.
void SetSavesFor(EntryState& entry, bool deleted) {
    entry.SaveButtonsEnabled = !deleted;
    entry.SaveCaptionColour = deleted ? DisabledCaptionColour : White;
}

// Releases a keep box with its flash: the caption red for 0.2 seconds.
void ReleaseKeepBox(SharedState& state, bool& box, Colour& caption) {
    // An unticked box returns at once with no flash. Each released box blocks for its 0.2 seconds,
    // so releasing both takes about 0.4 seconds.
    if (!box) return;
    caption = QBColor(12);
    state.ui.WaitSeconds(0.2);
    box = false;
    caption = Rgb(0, 0, 0);
}

// Shows the record list instead of the pick lists.
void ShowList(EntryState& entry) {
    entry.ListToggleCaption = ShowRecordListCaption;
    entry.PickListsVisible = false;
    entry.VSFlexGrid8.SetVisible(true);
}

// Colours a data row from column 1 on and leaves the fixed row-number column 0 alone. Header rows,
// rows past the end and grids without a data column are ignored.
void PaintRow(Grid& grid, int row, Colour colour) {
    if (row < grid.FixedRows() || row >= grid.Rows() || grid.Cols() < 2) return;
    grid.SetCellBackColour(CellRange(row, 1, row, grid.Cols() - 1), colour);
}

// The date cell's colour: light yellow for a record linked to an appointment.
void ColourDateCell(Grid& grid, int row) {
    // Reads the hidden linked-appointment number, so the row must already have been written by
    // WriteRecordListRow.
    const bool linked = CellNumber(grid, row, Col::LinkedAppointment) != 0;
    grid.SetCellBackColour(CellRange(row, Col::PaymentDate), linked ? LinkedDateColour : White);
}

// Inputs 1–16, the facility kind, the transfer choice, the displayed record
// and the save paths from a row of the record list.
void ShowRowInInputs(SharedState& state, int row) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid8;
    // Only the two exact texts map to a kind. Any other text, an empty cell included, gives
    // OtherFacility.
    const QString kind = grid.TextMatrix(row, Col::FacilityKind);
    entry.FacilityKind = kind == QStringLiteral("医療機関") ? EntryState::MedicalInstitution
                         : kind == QStringLiteral("薬局")   ? EntryState::Pharmacy
                                                           : EntryState::OtherFacility;
    // The record number comes from the hidden own-number column, not from the row index, so it
    // stays right after a header sort reorders the rows. OverwriteRecord and DeleteRecord act on
    // this number.
    state.DisplayedRecordNo = CellNumber(grid, row, Col::OwnRecordNo);
    // Receipts waiting for a new payment do not pass to a record shown now.
    entry.PendingReceipts.clear();
    entry.DeveloperLinkLabel = grid.TextMatrix(row, Col::LinkedAppointment);
    // Columns 1–10 hold the texts in input order, so column i goes straight to input i.
    for (int i = 1; i <= 10; ++i) entry.Text1[size_t(i)] = grid.TextMatrix(row, i);
    // The amount columns hold plain numbers written by QString::number, so they are reformatted
    // through FormatThousands for the inputs.
    for (int i = 11; i <= 16; ++i) entry.Text1[size_t(i)] = FormatThousands(grid.TextMatrix(row, i));
    // A deleted record is recognised by its person input equal to DeletedMark. It is shown greyed
    // with saves disabled, so it can be viewed but not saved back.
    const bool deleted = entry.Text1[EntryState::Person] == DeletedMark;
    entry.Text1BackColour[EntryState::Person] = deleted ? DeletedInputColour : White;
    entry.TransferChoice = grid.TextMatrix(row, Col::Transfer) == QStringLiteral("転送")
                               ? EntryState::Transfer
                               : EntryState::NoTransfer;
    SetSavesFor(entry, deleted);
}

}  // namespace

// Builds the headers in column order from Columns.
QStringList RecordListHeaders() {
    QStringList headers;
    for (const ColumnLook& look : Columns) headers << QString::fromUtf16(look.header);
    return headers;
}

// Columns.at throws std::out_of_range for a column outside 0 to Count − 1.
int RecordListColumnWidth(int col) { return Columns.at(size_t(col)).width; }

void WriteRecordListRow(Grid& grid, int row, int recordNo, const MedicalExpenseRecord& record) {
    const auto set = [&](int col, const QString& text) { grid.SetTextMatrix(row, col, text); };
    // The texts and amounts are gathered in column order so the two loops below can write columns
    // 1–10 and 11–16 by offset.
    const std::array<QString, 10> texts = {
        record.PaymentDate,  record.PersonName, record.Relation, record.FacilityKind,
        record.FacilityName, record.Department, record.Doctor,   record.Address,
        record.TreatmentContent, record.TreatmentResult};
    const std::array<qint32, 6> amounts = {record.MedicalCost,   record.MedicineCost,
                                           record.CareServiceCost, record.TransportCost,
                                           record.TotalPaid,     record.Reimbursed};
    grid.SetTextMatrix(row, Col::RecordNo, QString::number(recordNo));
    for (int i = 0; i < 10; ++i) set(1 + i, CleanFieldText(texts[size_t(i)]));
    // Amounts go into columns 11–16 as plain numbers; the column format set in SetVsgridRecordList
    // displays them. The transfer column that follows shows 転送 only when the stored flag cleans to
    // exactly 1.
    for (int i = 0; i < 6; ++i) set(Col::MedicalCost + i, QString::number(amounts[size_t(i)]));
    set(Col::Transfer, CleanFieldText(record.TransferFlag) == QStringLiteral("1") ? QStringLiteral("転送")
                                                                                  : QStringLiteral("非転送"));
    grid.SetTextMatrix(row, Col::OwnRecordNo, QString::number(record.OwnRecordNo));
    set(Col::LinkedAppointment, QString::number(record.LinkedAppointmentRecordNo));
    // The last column, past the hidden link column, is emptied so a reused row keeps no old text.
    grid.SetTextMatrix(row, Col::Count - 1, QString());
    ColourDateCell(grid, row);
    // A deleted record keeps its row, only hidden, so records and rows stay one-to-one and
    // StepRecord can still land on it.
    grid.SetRowHidden(row, CleanFieldText(record.PersonName) == DeletedMark);
}

// Scans the data rows linearly, comparing the trimmed column-0 text with n's decimal form, so it
// finds a record wherever a sort moved it.
int FindRecordListRow(const Grid& grid, int n) {
    const QString wanted = QString::number(n);
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
        if (grid.TextMatrix(r, Col::RecordNo).trimmed() == wanted) return r;
    }
    return -1;
}

void SetVsgridRecordList(SharedState& state) {
    Grid& grid = state.Entry.VSFlexGrid8;
    // The grid is left hidden here; 医療実績読込 and UpdateListRow put back the visibility it had.
    grid.SetVisible(false);
    OpenedRecordFile file(state, FileKind::Expense);
    const int count = file.Count();

    // Index is the grid row and value is the record number, with 0 for none; it is sized past
    // count so appended rows fit. With 3 records, rows 1–3 map to records 1–3 and the spare
    // entries stay 0.
    state.RecordRowMap.assign(size_t(count + SpareKeyEntries + 1), 0);

    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    // Row 0 is the header, so a file of count records gives count + 1 rows.
    grid.SetRows(count + 1);
    grid.SetCols(Col::Count);
    grid.Clear();
    grid.SetRowHidden(-1, false);
    grid.SetEditable(GridEditable::None);
    for (int c = 0; c < Col::Count; ++c) {
        grid.SetTextMatrix(0, c, QString::fromUtf16(Columns[size_t(c)].header));
        grid.SetColWidth(c, Columns[size_t(c)].width);
    }

    // Row r is written from record r, so right after a build the list is in record-number order,
    // which BuildExpenseKeyListFromRecordList checks for.
    for (int r = 1; r <= count; ++r) {
        WriteRecordListRow(grid, r, r, file.Read<MedicalExpenseRecord>(r));
        state.RecordRowMap[size_t(r)] = r;
    }

    grid.SetRowHeight(-1, RowHeight);
    grid.SetRowHeight(0, HeaderHeight);
    grid.SetCellAlignment(CellRange(0, 1, 0, Col::Count - 1), GridAlignment::CenterCenter);
    // Column 1 is typed as dates so that a header sort orders payment dates as dates.
    grid.SetColDataType(Col::PaymentDate, GridDataType::Date);
    for (int c = Col::MedicalCost; c <= Col::Reimbursed; ++c) grid.SetColFormat(c, AmountPattern);
    grid.SetColHidden(Col::OwnRecordNo, true);
    grid.SetColHidden(Col::LinkedAppointment, true);
}

void 医療実績読込(SharedState& state) {
    EntryState& entry = state.Entry;
    Grid& grid = entry.VSFlexGrid8;
    const bool wasVisible = grid.Visible();
    Guarded(state, RecordListLabel, [&] {
        SetVsgridRecordList(state);
        const int count = RecordCount(state, FileKind::Expense);
        entry.RecordTotal = count;
        // CurrentRow is pulled back when records have gone and is never raised. It becomes 0 on an
        // empty file.
        if (entry.CurrentRow > count) entry.CurrentRow = count;
        UpdatePositionLabel(entry);
        // The width limit applies only when a screen width is known. The list shrinks to the
        // screen width less its left edge and 600, and only when that still leaves more than 5000.
        // Example: ScreenWidth 20000, Left 500 and a list 26000 wide give allowed 18900, and the
        // width is set to 18900. With allowed 4000 the width stays as it is.
        if (entry.ScreenWidth > 0) {
            int listWidth = grid.Width();
            // A negative reported width is replaced by the sum of the visible column widths.
            if (listWidth < 0) {
                listWidth = 0;
                for (int c = 0; c < grid.Cols(); ++c)
                    if (!grid.ColHidden(c)) listWidth += grid.ColWidth(c);
            }
            const int allowed = entry.ScreenWidth - std::max(grid.Left(), 0) - 600;
            if (listWidth > allowed && allowed > 5000) grid.SetWidth(allowed);
        }
    });
    // SetVsgridRecordList always leaves the grid hidden, so the earlier visibility is put back
    // here.
    grid.SetVisible(wasVisible);
}

void ToggleRecordList(SharedState& state) {
    EntryState& entry = state.Entry;
    // The list is reread in both directions, so it is current when shown and RecordRowMap matches
    // the file.
    医療実績読込(state);
    // The caption doubles as the state. ShowPickListsCaption switches to the list, and any other
    // caption switches to the pick lists.
    if (entry.ListToggleCaption == ShowPickListsCaption) {
        ShowList(entry);
        ReleaseKeepBox(state, entry.Check2, entry.Check2CaptionColour);
        ReleaseKeepBox(state, entry.Check3, entry.Check3CaptionColour);
    } else {
        entry.ListToggleCaption = ShowPickListsCaption;
        entry.VSFlexGrid8.SetVisible(false);
        entry.PickListsVisible = true;
    }
}

void ShowListRow(SharedState& state, int row, int col, bool leftButton) {
    EntryState& entry = state.Entry;
    Grid& grid = entry.VSFlexGrid8;
    // Presses outside the grid's cells are ignored.
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols()) return;

    // A data row selects the cell unless it is in column 0, copies the row into the inputs and
    // becomes the current row.
    if (row >= 1) {
        if (col >= 1) grid.Select(row, col);
        // Every field of the record, its transfer flag and facility kind
        // included, so a following 上書保存 writes back what is shown.
        ShowRowInInputs(state, row);
        entry.CurrentRow = row;
        UpdatePositionLabel(entry);

        // Column 0 of every data row is reset before the pressed row's number cell is highlighted,
        // so only one row number stays marked.
        if (grid.Rows() > 1)
            grid.SetCellBackColour(CellRange(1, 0, grid.Rows() - 1, 0), RowNumberColour);
        grid.SetCellBackColour(CellRange(row, 0), QBColor(11));
        return;
    }

    // Header presses sort only with the left button.
    if (!leftButton) return;
    grid.SetVisible(false);
    grid.SetCol(col);
    // Each header press flips the sign, so presses alternate between ascending and descending, and
    // ▲ or ▼ in cell (0,0) shows which. Sorting moves rows together with their hidden record
    // numbers, which is why rows are later looked up by content.
    entry.SortDirection = qint16(-entry.SortDirection);
    if (entry.SortDirection > 0) {
        grid.Sort(GridSortOrder::GenericAscending);
        grid.SetTextMatrix(0, 0, QStringLiteral("▲"));
    } else {
        grid.Sort(GridSortOrder::GenericDescending);
        grid.SetTextMatrix(0, 0, QStringLiteral("▼"));
    }
    // Scrolls back to the first row only when there are more than 10 data rows.
    if (grid.Rows() - 1 > 10) grid.SetTopRow(1);
    grid.SetVisible(true);
}

void StepRecord(SharedState& state, int direction) {
    EntryState& entry = state.Entry;
    Grid& grid = entry.VSFlexGrid8;
    // Steps over no more rows than both the record total and the grid have, so a list shorter than
    // RecordTotal cannot send CurrentRow past its last row.
    const int total = std::min<int>(entry.RecordTotal, grid.Rows() - 1);
    if (total <= 0) {
        state.ui.ShowNotice(QStringLiteral("登録データがありません。"), 0.5);
        return;
    }

    // Saves are switched off first. They are put back only for an unmapped row; for a mapped row
    // ShowRowInInputs sets them.
    const bool savesWereEnabled = entry.SaveButtonsEnabled;
    entry.SaveButtonsEnabled = false;
    const int previous = entry.CurrentRow;
    // Wraps at both ends. With total 5, stepping +1 from row 5 gives 6, which wraps to 1. Stepping
    // −1 from row 1 gives 0, which wraps to 5. A CurrentRow of 0 stepped down gives −1 and also
    // wraps to total.
    int current = previous + (direction < 0 ? -1 : 1);
    if (current < 1) current = total;
    if (current > total) current = 1;
    entry.CurrentRow = current;
    UpdatePositionLabel(entry);
    // Both keep boxes are cleared without the flash ReleaseKeepBox gives.
    entry.Check2 = false;
    entry.Check3 = false;

    // The previous row loses its marking (its date cell keeps the link
    // colour), the new one is marked and scrolled to the top.
    if (previous != current && previous >= 1 && previous < grid.Rows()) {
        PaintRow(grid, previous, White);
        ColourDateCell(grid, previous);
    }
    PaintRow(grid, current, LinkedDateColour);
    grid.SetTopRow(current);
    // The position label is bold for 0.2 seconds when the step lands on the first or last row, a
    // wrap included.
    if (current == 1 || current == total) {
        entry.PositionLabelBold = true;
        state.ui.WaitSeconds(0.2);
        entry.PositionLabelBold = false;
    }

    // A row that the record map does not name (after the analysis grid
    // refilled it) moves the marking only: the inputs, the displayed record
    // and the save paths stay as they were, so a save cannot write the shown
    // record's data over another record.
    const bool mapped = current < int(state.RecordRowMap.size()) &&
                        state.RecordRowMap[size_t(current)] > 0;
    if (!mapped) {
        entry.SaveButtonsEnabled = savesWereEnabled;
        return;
    }

    ShowRowInInputs(state, current);
}

void ShowStartRecord(SharedState& state) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid8;
    const int total = std::min<int>(entry.RecordTotal, grid.Rows() - 1);
    // An empty list, or a grid not built with this layout, leaves nothing to show. The inputs are
    // emptied, DisplayedRecordNo is 0 so overwrite and delete refuse, and saves are enabled for a
    // new record.
    if (total <= 0 || grid.Cols() != Col::Count) {
        entry.CurrentRow = 0;
        entry.EmptyInputs();
        state.DisplayedRecordNo = 0;
        entry.DeveloperLinkLabel.clear();
        SetSavesFor(entry, false);
        entry.Text1BackColour[EntryState::Person] = White;
    } else {
        entry.CurrentRow = 1;
        ShowRowInInputs(state, 1);
    }
    UpdatePositionLabel(entry);
}

void ShowRecordListHelp(SharedState& state, int row, int col) {
    const Grid& grid = state.Entry.VSFlexGrid8;
    const bool onCell = row >= 0 && row < grid.Rows() && col >= 0 && col < grid.Cols();
    // The linked-row help is chosen by the date cell's colour. A row marked by StepRecord has its
    // date cell painted the same yellow, so it too gets the linked-row help.
    const bool yellowDate =
        onCell && row >= 1 && grid.Cols() > 1 &&
        grid.CellBackColour(row, Col::PaymentDate) == LinkedDateColour;
    state.ui.ShowMouseHelp(yellowDate ? LinkedRowHelp : RecordListHelp);
}

void ShowStepButtonsHelp(SharedState& state) { state.ui.ShowMouseHelp(StepButtonsHelp); }

}  // namespace harumoa
