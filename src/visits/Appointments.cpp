/*
 * Keeps the appointment list grid VSFlexGrid2 and the appointment record file in step.
 * LoadAppointmentList fills one row per stored record, ordered by date and time, hides deleted
 * ones and numbers the rest. The hidden RecordNo and LinkedNo columns tie each row to its record
 * and linked payment record, and NowRow, NowCol, NowRec and 治療実績Rec in VisitState hold the
 * selection later calls act on. A pending new row, marked by NewRowCaption in the Number column,
 * is filled from cells and the patient and facility pickers and stored only by SaveNewAppointment.
 * EditAppointmentCell, SetAppointmentPatient and SetAppointmentFacility write stored rows at once
 * and carry changes into a linked payment record. Deletion writes DeletedMark into the person name
 * instead of removing the record, and SaveNewAppointment reuses such slots.
 */
#include "visits/Appointments.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "records/RecordOperations.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "store/TextCheck.h"
#include "visits/AppointmentSync.h"
#include "visits/VisitHelpers.h"

#include <array>

namespace harumoa {

namespace Col = AppointmentColumn;
using namespace visits;

namespace {

// The height is given to all rows at set-up and after loading, and to the new row.
constexpr int RowHeight = 450;
constexpr Colour ListGrey = Rgb(240, 240, 240);

// The grid marks a deleted row with the same DeletedMark that deletion stores in the record's
// person name.
bool IsDeletedRow(const Grid& grid, int row) { return grid.TextMatrix(row, Col::Person) == DeletedMark; }

// The minutes after midnight of an hh:mm text (blanks around allowed), −1 when none.
int MinutesOf(const QString& text) {
    // For example, "09:30" gives 9×60+30 = 570, and text that is not a time gives −1.
    const std::optional<QTime> time = ParseTimeText(text.trimmed());
    return time ? time->hour() * 60 + time->minute() : -1;
}

// The running numbers over the shown rows; rows of deleted records hidden.
void NumberRows(Grid& grid) {
    // Hidden rows do not advance the counter, so shown numbers run without gaps, and the pending
    // new row keeps its caption. For example, rows A, deleted B and C get 1, hidden, 2.
    int counter = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (IsDeletedRow(grid, row)) {
            grid.SetRowHidden(row, true);
        } else {
            grid.SetRowHidden(row, false);
            if (grid.TextMatrix(row, Col::Number) != NewRowCaption)
                grid.SetTextMatrix(row, Col::Number, QString::number(++counter));
        }
    }
}

// A deleted appointment stays selected after 削除 (its row hidden); a pick
// from the patient or facility list must not write into it, so such a
// selection counts as none.
void DropDeletedSelection(VisitState& visits) {
    const Grid& grid = visits.VSFlexGrid2;
    // All four selection fields are zeroed together, so a stale 治療実績Rec cannot trigger the sync
    // question or a carry for the deleted record.
    if (visits.NowRow >= 1 && visits.NowRow < grid.Rows() && IsDeletedRow(grid, visits.NowRow))
        visits.NowRow = visits.NowCol = visits.NowRec = visits.治療実績Rec = 0;
}

// There is at most one pending row, because AddAppointmentRow returns when this finds one.
bool HasNewRow(const Grid& grid) { return FindRow(grid, Col::Number, NewRowCaption) >= 1; }

// The text a cell of row `row` shows for what is stored: the cleaned field
// of the appointment record in the file, the empty text for the pending new
// row (nothing of it is stored) or a column without a field.
QString StoredCellText(SharedState& state, const Grid& grid, int row, int col) {
    // The pending row's record number is not positive and gives the empty text. A number past the
    // file's end gives the empty text as well.
    const int rec = CellNumber(grid, row, Col::RecordNo);
    if (rec <= 0) return {};
    OpenedRecordFile file(state, FileKind::Appointment);
    if (rec > file.Count()) return {};
    const AppointmentRecord& r = file.Read<AppointmentRecord>(rec);
    switch (col) {
    case Col::Person: return CleanFieldText(r.PersonName);
    case Col::Facility: return CleanFieldText(r.FacilityName);
    case Col::Department: return CleanFieldText(r.Department);
    case Col::Doctor: return CleanFieldText(r.Doctor);
    case Col::Date: return CleanFieldText(r.Date);
    case Col::Weekday: return CleanFieldText(r.Weekday);
    case Col::Time: return CleanFieldText(r.Time);
    case Col::Note: return CleanFieldText(r.Note);
    // Columns without a field return the cell's current text, so resetting such a cell leaves it
    // as it is.
    default: return grid.TextMatrix(row, col);
    }
}

// These lines are shared by EditAppointmentCell and SaveNewAppointment, and each appends its own
// closing line.
const QStringList DuplicateAppointmentLines = {
    QStringLiteral("すでに登録されている受診予約データと重複しています。"),
    QStringLiteral("医療機関、診察科　医師は同一日に予約登録できません。"),
};

}  // namespace

QStringList AppointmentListHeaders() {
    // Listed in column order, with an empty header for the number column first and for the last
    // column.
    return {QString(),
            QStringLiteral("受診者"),
            QStringLiteral("医療機関名"),
            QStringLiteral("診察科"),
            QStringLiteral("医師名"),
            QStringLiteral("予約日"),
            QStringLiteral("曜日"),
            QStringLiteral("時間"),
            QStringLiteral("備考"),
            QStringLiteral("Rec"),
            QStringLiteral("同期Rec"),
            QStringLiteral("同期"),
            QString()};
}

int AppointmentListColumnWidth(int col) {
    // The two hidden columns, Rec and 同期Rec, get zero width. at() throws for a column outside
    // 0..Count−1.
    static constexpr std::array<int, Col::Count> widths = {500, 1400, 1500, 1000, 900, 1400, 700,
                                                           1200, 2600, 0,    0,    800,  200};
    return widths.at(size_t(col));
}

// Checks Person, Facility and Date for blanks in that order, then whether the date parses, then
// the time only if one is given. It returns the first fault, built from the header text, e.g. a
// blank facility gives "医療機関名 を入力してください。"; an empty result means the row can be stored.
QString AppointmentRowFault(const Grid& grid, int row) {
    for (const int col : {Col::Person, Col::Facility, Col::Date}) {
        if (grid.TextMatrix(row, col).trimmed().isEmpty())
            return grid.TextMatrix(0, col) + QStringLiteral(" を入力してください。");
    }
    if (!ParseDateText(grid.TextMatrix(row, Col::Date)))
        return grid.TextMatrix(0, Col::Date) + QStringLiteral(" が不適切です。");
    const QString time = grid.TextMatrix(row, Col::Time).trimmed();
    if (!time.isEmpty() && !ParseTimeText(time))
        return grid.TextMatrix(0, Col::Time) + QStringLiteral(" が不適切です。");
    return {};
}

// Built by the same ExpenseKey function over the same four fields as payment keys, so an
// appointment's key can be compared with ExpenseKeyList entries.
QString AppointmentKey(const AppointmentRecord& record) {
    return ExpenseKey(record.Date, record.PersonName, record.FacilityName, record.Department);
}

// Cell texts are taken as they stand, untrimmed. Fields without a column keep the values of a
// fresh AppointmentRecord.
AppointmentRecord AppointmentFromRow(const Grid& grid, int row) {
    AppointmentRecord record;
    record.PersonName = grid.TextMatrix(row, Col::Person);
    record.FacilityName = grid.TextMatrix(row, Col::Facility);
    record.Department = grid.TextMatrix(row, Col::Department);
    record.Doctor = grid.TextMatrix(row, Col::Doctor);
    record.Date = grid.TextMatrix(row, Col::Date);
    record.Weekday = grid.TextMatrix(row, Col::Weekday);
    record.Time = grid.TextMatrix(row, Col::Time);
    record.Note = grid.TextMatrix(row, Col::Note);
    record.OwnRecordNo = CellNumber(grid, row, Col::RecordNo);
    record.LinkedExpenseRecordNo = CellNumber(grid, row, Col::LinkedNo);
    return record;
}

void ColourAppointmentList(const SharedState& state, VisitState& visits, int currentRow) {
    Grid& grid = visits.VSFlexGrid2;
    if (grid.Rows() < 1 || grid.Cols() < Col::Count) return;
    const int last = grid.Cols() - 1;
    const bool high = state.IsHighContrast();
    // Formats are cleared before repainting so an earlier highlight or flashed cell does not
    // linger.
    grid.ClearCellFormat(CellRange(0, 1, grid.Rows() - 1, last));
    if (high) {
        grid.SetCellBackColour(CellRange(0, 0, grid.Rows() - 1, last), state.InkColour);
        grid.SetCellForeColour(CellRange(0, 0, grid.Rows() - 1, last), state.PaperColour);
        // The header cells from the Date column to the last get their own foreground in each mode.
        grid.SetCellForeColour(CellRange(0, Col::Date, 0, last), QBColor(10));
    } else {
        if (grid.Rows() > 1)
            grid.SetCellBackColour(CellRange(1, 1, grid.Rows() - 1, last), state.PaperColour);
        grid.SetCellBackColour(CellRange(0, 0, grid.Rows() - 1, 0), ListGrey);
        grid.SetCellBackColour(CellRange(0, 0, 0, last), ListGrey);
        grid.SetCellForeColour(CellRange(0, Col::Date, 0, last), QBColor(9));
    }
    // The current row is highlighted across every column, including column 0; a row outside the
    // data rows is ignored.
    if (currentRow >= 1 && currentRow < grid.Rows())
        grid.SetCellBackColour(CellRange(currentRow, 0, currentRow, last), high ? QBColor(9) : QBColor(14));
}

void SetVsgridAppointments(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    grid.Clear();
    // The 21 rows are only a starting size; LoadAppointmentList resizes to one row per record plus
    // the header.
    grid.SetRows(21);
    grid.SetCols(Col::Count);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    const QStringList headers = AppointmentListHeaders();
    for (int col = 0; col < Col::Count; ++col) {
        grid.SetTextMatrix(0, col, headers[col]);
        grid.SetColWidth(col, AppointmentListColumnWidth(col));
        // RecordNo and LinkedNo are hidden, but CellNumber still reads them for every link and
        // write.
        grid.SetColHidden(col, col == Col::RecordNo || col == Col::LinkedNo);
        GridAlignment alignment = GridAlignment::LeftCenter;
        if (col == Col::Number) alignment = GridAlignment::RightCenter;
        if (col == Col::Date || col == Col::Weekday || col == Col::Time || col == Col::LinkedFlag)
            alignment = GridAlignment::CenterCenter;
        grid.SetColAlignment(col, alignment);
    }
    grid.SetCellAlignment(CellRange(0, 0, 0, Col::Count - 1), GridAlignment::CenterCenter);
    grid.SetRowHeight(-1, RowHeight);
    grid.SetRowHidden(-1, false);
    grid.SetColDataType(-1, GridDataType::Text);
    ColourAppointmentList(state, visits);
}

void LoadAppointmentList(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, LoadAppointmentListLabel, [&] {
        OpenedRecordFile file(state, FileKind::Appointment);
        const int n = file.Count();
        SetVsgridAppointments(state, visits);
        // Row i holds record i until the sort below reorders them.
        grid.SetRows(n + 1);
        grid.SetRowHeight(-1, RowHeight);
        grid.ClearCellFormat(CellRange(0, 0, 0, Col::Count - 1));
        grid.SetCellAlignment(CellRange(0, 0, 0, Col::Count - 1), GridAlignment::CenterCenter);
        for (int i = 1; i <= n; ++i) {
            const AppointmentRecord& r = file.Read<AppointmentRecord>(i);
            const QStringList texts = {r.PersonName, r.FacilityName, r.Department, r.Doctor,
                                       r.Date,       r.Weekday,      r.Time,       r.Note};
            for (int col = Col::Person; col <= Col::Note; ++col)
                grid.SetTextMatrix(i, col, CleanFieldText(texts[col - 1]));
            grid.SetTextMatrix(i, Col::RecordNo, QString::number(r.OwnRecordNo));
            // A nonzero link shows its number and LinkedMark without checking that the payment
            // record links back.
            if (r.LinkedExpenseRecordNo != 0) {
                grid.SetTextMatrix(i, Col::LinkedNo, QString::number(r.LinkedExpenseRecordNo));
                grid.SetTextMatrix(i, Col::LinkedFlag, LinkedMark);
            } else {
                grid.SetTextMatrix(i, Col::LinkedNo, NotLinkedText);
            }
            // The order key: the date's day number and the time of day, so the
            // rows run by date and, within a date, by time. A text that is not
            // a date sorts first; loading never stops on it.
            const std::optional<QDate> date = ParseDateText(CleanFieldText(r.Date));
            const qint64 day = date ? date->toJulianDay() : 0;
            // One day is 1440 minutes, so a day number D with 09:30 gives D×1440+570, above any
            // time on day D−1. A blank or unparsable time counts as 0, so it sorts at the start of
            // its day.
            grid.SetTextMatrix(i, Col::SortKey,
                               QString::number(day * 1440 + qMax(0, MinutesOf(CleanFieldText(r.Time)))));
        }
        if (n > 0) grid.Sort(GridSortOrder::GenericAscending, Col::SortKey);
        NumberRows(grid);
        // The scratch column is emptied after sorting, which lets SortAppointmentList use it as
        // empty storage.
        for (int row = 1; row < grid.Rows(); ++row) grid.SetTextMatrix(row, Col::SortKey, QString());
        const int shown = grid.VisibleRowCount() - 1;
        // For example, 10 records and 8 visible rows give shown = 7 and a top row of 6.
        if (n > 3 && shown > 2) grid.SetTopRow(shown - 1);
        grid.Select(grid.Rows() > 1 ? 1 : 0, 1);
        // The selection is cleared inside the guarded part and again after it, so it ends at zero
        // even when the guarded part stops early.
        visits.NowRow = visits.NowCol = visits.NowRec = visits.治療実績Rec = 0;
        ColourAppointmentList(state, visits);
        // Names as wide as they are drawn.
        grid.WidenToFit(Col::Person, Col::Doctor, 150);
    });
    visits.NowRow = visits.NowCol = visits.NowRec = visits.治療実績Rec = 0;
}

// The new row is inserted at row 1, one at a time. While NowRec equals NewRowRecordNo,
// AppointmentListCellChanged, AppointmentListRightPress and SortAppointmentList return at once.
void AddAppointmentRow(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    if (grid.Cols() < Col::Count || HasNewRow(grid)) return;
    grid.InsertRow(1);
    grid.SetTextMatrix(1, Col::Number, NewRowCaption);
    grid.SetCellForeColour(CellRange(1, Col::Number), QBColor(12));
    grid.SetRowHeight(1, RowHeight);
    grid.SetTopRow(1);
    grid.SetTextMatrix(1, Col::RecordNo, NewRowText);
    visits.NowRec = NewRowRecordNo;
    ColourAppointmentList(state, visits, 1);
    grid.SetCellForeColour(CellRange(1, Col::Number), QBColor(12));
    grid.Select(1, 1);
    // SelectAppointmentCell takes NowRec again from the row's RecordNo cell, which holds
    // NewRowText.
    SelectAppointmentCell(visits, 1, 1);
}

void SelectAppointmentCell(VisitState& visits, int row, int col) {
    const Grid& grid = visits.VSFlexGrid2;
    // A row outside the data rows, or a list without data rows, leaves the previous selection
    // untouched.
    if (grid.Rows() < 2 || grid.Cols() < Col::Count || row < 1 || row >= grid.Rows()) return;
    visits.NowRow = row;
    visits.NowCol = col;
    visits.NowRec = CellNumber(grid, row, Col::RecordNo);
    visits.治療実績Rec = CellNumber(grid, row, Col::LinkedNo);
}

void AppointmentListCellChanged(SharedState& state, VisitState& visits, int row, int col) {
    Grid& grid = visits.VSFlexGrid2;
    // Only Date, Time and Note take typing; the other columns are filled by the pickers. This is
    // set before the pending-row check, so the new row follows the same rule.
    grid.SetEditable(col == Col::Date || col == Col::Time || col == Col::Note ? GridEditable::Keyboard
                                                                                : GridEditable::None);
    // While a pending new row exists, moving the cell does not change the selection or the
    // highlight.
    if (visits.NowRec == NewRowRecordNo) return;
    if (row >= 1 && col >= 1) {
        SelectAppointmentCell(visits, row, col);
        ColourAppointmentList(state, visits, row);
    }
}

QString FindDuplicateAppointment(SharedState& state, VisitState& visits, std::optional<int> excludedRecord) {
    // The shared buffer is copied first and put back at the end, so the caller's record is intact
    // whatever the scan leaves there.
    const AppointmentRecord kept = state.Files.Appointment;
    // When no record is given, the selected record is skipped, so a record is never its own
    // duplicate.
    const int excluded = excludedRecord.value_or(visits.NowRec);
    // The buffer's fields are converted to their stored widths so they compare equal to the raw
    // fields read from the file.
    const QString person = StoredFieldText(kept.PersonName, AppointmentPersonBytes);
    const QString facility = StoredFieldText(kept.FacilityName, AppointmentFacilityBytes);
    const QString department = StoredFieldText(kept.Department, AppointmentDepartmentBytes);
    const QString date = StoredFieldText(kept.Date, AppointmentDateBytes);
    QString answer = NoDuplicate;
    {
        OpenedRecordFile file(state, FileKind::Appointment);
        for (int i = 1; i <= file.Count(); ++i) {
            if (i == excluded) continue;
            const AppointmentRecord& r = file.Read<AppointmentRecord>(i);
            if (r.PersonName == person && r.FacilityName == facility && r.Department == department &&
                r.Date == date) {
                answer = DuplicateFound;
                break;
            }
        }
    }
    state.Files.Appointment = kept;
    return answer;
}

bool EditAppointmentCell(SharedState& state, VisitState& visits, int row, int col) {
    Grid& grid = visits.VSFlexGrid2;
    bool accepted = true;
    Guarded(state, EditAppointmentCellLabel, [&] {
        // accepted turns false only for a refused cell text or a row fault.
        if (row < 1 || row >= grid.Rows() || grid.Cols() < Col::Count) return;
        const int rec = CellNumber(grid, row, Col::RecordNo);
        QString t = grid.TextMatrix(row, col);
        bool valid = true;
        switch (col) {
        case Col::Date: {
            // The typed text is normalised with MatchKey before parsing.
            t = MatchKey(t);
            const std::optional<QDate> date = ParseDateText(t);
            if (date) {
                // The date is rewritten in DateText form and the weekday is derived from it, so
                // the weekday cell always matches an accepted date.
                grid.SetTextMatrix(row, Col::Date, DateText(*date));
                grid.SetTextMatrix(row, Col::Weekday, WeekdayName(*date));
            } else {
                valid = false;
            }
            break;
        }
        case Col::Time: {
            t = MatchKey(t);
            // A bare whole hour becomes a time, e.g. "9" gives "09:00". Hours outside 1..23 and
            // fractions are left as typed and must parse on their own.
            if (!t.contains(u':') && !t.isEmpty() && t.at(0).isDigit()) {
                const double hour = LeadingNumber(t);
                if (hour >= 1 && hour <= 23 && hour == double(int(hour)))
                    t = QStringLiteral("%1:00").arg(int(hour), 2, 10, QLatin1Char('0'));
            }
            std::optional<QTime> time = ParseTimeText(t);
            // Text that parses as a date but not as a time is taken as midnight.
            if (!time && ParseDateText(t)) time = QTime(0, 0);
            if (time)
                grid.SetTextMatrix(row, Col::Time, time->toString(QStringLiteral("HH:mm")));
            else
                valid = false;
            break;
        }
        case Col::Note:
            break;
        default:
            // Edits to other columns write nothing and leave accepted true.
            return;
        }

        if (!valid) {
            accepted = false;
            const bool hadOwn = grid.HasCellBackColour(row, col);
            const Colour before = grid.CellBackColour(row, col);
            // The cell shows InvalidDataText on the highlight colour for 0.2 s before its stored
            // text returns.
            grid.SetCellBackColour(CellRange(row, col), QBColor(12));
            grid.SetTextMatrix(row, col, InvalidDataText);
            state.ui.WaitSeconds(0.2);
            // The row is checked again after the wait before the cell is touched.
            if (row >= grid.Rows()) return;
            // The cell shows what is stored again, so no later write of the
            // row can carry the refused text into the file.
            grid.SetTextMatrix(row, col, StoredCellText(state, grid, row, col));
            if (hadOwn)
                grid.SetCellBackColour(CellRange(row, col), before);
            else
                grid.ClearCellFormat(CellRange(row, col));
            grid.Select(row, col);
            grid.EditCell();
            return;
        }

        // The whole row is written: every cell of it must be fit to store.
        if (const QString fault = AppointmentRowFault(grid, row); !fault.isEmpty()) {
            accepted = false;
            Say(state, {fault}, MessageIcon::Error);
            return;
        }

        AppointmentRecord& buffer = state.Files.Appointment;
        buffer = AppointmentFromRow(grid, row);
        // The edited appointment never counts as its own duplicate, whatever
        // row is selected (a pending new row leaves NowRec at −777).
        if (FindDuplicateAppointment(state, visits, rec) == DuplicateFound) {
            Say(state,
                DuplicateAppointmentLines + QStringList{QStringLiteral("お手数ですが見直しをお願いします。 ")},
                MessageIcon::Error);
            return;
        }

        // Against the payment records other than the appointment's own one.
        const QString key = AppointmentKey(buffer);
        // Index 0 of ExpenseKeyList is unused and records run from 1 to the count, so a list
        // shorter than count+1 is rebuilt before the scan.
        int expenseCount = 0;
        {
            OpenedRecordFile expenses(state, FileKind::Expense);
            expenseCount = expenses.Count();
        }
        if (int(state.ExpenseKeyList.size()) < expenseCount + 1) BuildExpenseKeyList(state);
        for (int i = expenseCount; i >= 1; --i) {
            // The appointment's own linked payment record shares its key after a carry, so it is
            // skipped.
            if (i == buffer.LinkedExpenseRecordNo) continue;
            if (state.ExpenseKeyList[size_t(i)] == key) {
                Say(state,
                    {QStringLiteral("すでに登録されている他の医療実績と重複しています。"),
                     QStringLiteral("医療機関、診察科は同一日に予約登録できません。"),
                     QStringLiteral("お手数ですが見直しをお願いします。 ")},
                    MessageIcon::Error);
                return;
            }
        }

        const bool hadOwn = grid.HasCellBackColour(row, col);
        const Colour before = grid.CellBackColour(row, col);
        grid.SetCellBackColour(CellRange(row, col), QBColor(11));
        // The pending new row, or a row without a stored record, returns here with the cell still
        // marked. It is stored only by SaveNewAppointment.
        if (rec == NewRowRecordNo || rec == 0) return;

        const AppointmentRecord record = buffer;
        {
            OpenedRecordFile file(state, FileKind::Appointment);
            // The whole row is written over record rec, not only the edited cell.
            file.Write(rec, record);
        }
        if (record.LinkedExpenseRecordNo > 0)
            CarryIntoLinkedExpense(state, rec, record.LinkedExpenseRecordNo, record, CarryFields::Edit);
        // Label16Visible is raised for the 0.2 s wait as the sign that the row was saved.
        visits.Label16Visible = true;
        state.ui.WaitSeconds(0.2);
        visits.Label16Visible = false;
        // The cell gets back its own colour, or loses the mark if it had none.
        if (row < grid.Rows() && col < grid.Cols()) {
            if (hadOwn)
                grid.SetCellBackColour(CellRange(row, col), before);
            else
                grid.ClearCellFormat(CellRange(row, col));
        }
    });
    return accepted;
}

void SaveNewAppointment(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, SaveNewAppointmentLabel, [&] {
        if (grid.Rows() < 2 || grid.Cols() < Col::Count) {
            Say(state, {QStringLiteral("指定した行が不適切なので保存できません。")}, MessageIcon::Information);
            return;
        }
        const int row = FindRow(grid, Col::Number, NewRowCaption);
        if (row < 1) {
            Say(state,
                {QStringLiteral("新規保存する場合は 「行追加」 を選択し"),
                 QStringLiteral("必要な項目を入力してください。")},
                MessageIcon::Information);
            return;
        }
        // Weekday is also required here, though AppointmentRowFault does not check it;
        // EditAppointmentCell fills it when an accepted date is typed.
        for (const int col : {Col::Person, Col::Facility, Col::Date, Col::Weekday}) {
            if (grid.TextMatrix(row, col).trimmed().isEmpty()) {
                Say(state, {grid.TextMatrix(0, col) + QStringLiteral(" を入力してください。")},
                    MessageIcon::Error);
                return;
            }
        }
        if (const QString fault = AppointmentRowFault(grid, row); !fault.isEmpty()) {
            Say(state, {fault}, MessageIcon::Error);
            return;
        }

        int rec = 0;
        {
            OpenedRecordFile file(state, FileKind::Appointment);
            // The first deleted slot is reused, or else the record is appended. For example, with
            // records 1..5 and record 3 deleted, the new appointment becomes record 3.
            for (int i = 1; i <= file.Count() && rec == 0; ++i)
                if (CleanFieldText(file.Read<AppointmentRecord>(i).PersonName) == DeletedMark) rec = i;
            if (rec == 0) rec = file.Count() + 1;
        }
        AppointmentRecord& buffer = state.Files.Appointment;
        buffer = AppointmentFromRow(grid, row);
        buffer.OwnRecordNo = rec;
        // A negative number read from the new row's LinkedNo cell is stored as 0.
        if (buffer.LinkedExpenseRecordNo < 0) buffer.LinkedExpenseRecordNo = 0;
        // The duplicate check skips the record in NowRec.
        if (FindDuplicateAppointment(state, visits) == DuplicateFound) {
            Say(state,
                DuplicateAppointmentLines + QStringList{QStringLiteral("お手数ですが見直しをお願いします。")},
                MessageIcon::Error);
            return;
        }
        QStringList texts;
        for (int col = 0; col < grid.Cols(); ++col) texts.append(grid.TextMatrix(row, col));
        // Every cell of the row, hidden ones included, goes through ConfirmStorableTexts, and a
        // false answer stops before anything is written.
        if (!ConfirmStorableTexts(state, texts)) return;
        // The name is kept before the reload, which rebuilds the grid and drops the pending row.
        const QString person = grid.TextMatrix(row, Col::Person);
        {
            OpenedRecordFile file(state, FileKind::Appointment);
            file.Write(rec, state.Files.Appointment);
        }
        visits.NowRec = rec;
        // The reload rebuilds every row from the file, so the new appointment appears sorted and
        // numbered, and the selection ends cleared.
        LoadAppointmentList(state, visits);
        state.ui.ShowNotice(person + QStringLiteral("さんの予約を新規保存しました。"), 0.3);
    });
}

void SetAppointmentPatient(SharedState& state, VisitState& visits, const QString& name) {
    Grid& grid = visits.VSFlexGrid2;
    // The picker text is kept even when the guarded part stops early.
    visits.Combo1Text = name;
    Guarded(state, SetAppointmentPatientLabel, [&] {
        if (grid.Cols() < Col::Count) return;
        DropDeletedSelection(visits);
        // The question is asked only for a linked record. A "No" leaves the cell and file
        // unchanged.
        if (visits.治療実績Rec > 0 &&
            !AskYesNo(state, {QStringLiteral("このデータは医療実績データと同期しています。"),
                              QStringLiteral("修正すると医療実績データも変更されます。"),
                              QStringLiteral("本当に修正しますか?")}))
            return;
        // With a valid selection, the name replaces the person of that row and, for a stored
        // record, of its record in the file. Without one, the name goes into the pending row,
        // which is created first if needed.
        if (visits.NowRow >= 1 && visits.NowRow < grid.Rows()) {
            const int row = visits.NowRow;
            grid.SetTextMatrix(row, Col::Person, name);
            if (visits.NowRec > 0) {
                AppointmentRecord record;
                {
                    OpenedRecordFile file(state, FileKind::Appointment);
                    record = file.Read<AppointmentRecord>(visits.NowRec);
                    record.PersonName = name;
                    file.Write(visits.NowRec, record);
                }
                if (visits.治療実績Rec > 0)
                    CarryIntoLinkedExpense(state, visits.NowRec, visits.治療実績Rec, record,
                                           CarryFields::Patient);
            }
            FlashCell(state, grid, row, Col::Person, QBColor(11), 0.2);
            return;
        }
        if (!HasNewRow(grid)) AddAppointmentRow(state, visits);
        const int row = FindRow(grid, Col::Number, NewRowCaption);
        if (row < 1) return;
        grid.SetTextMatrix(row, Col::Person, name);
        FlashCell(state, grid, row, Col::Person, QBColor(14), 0.2);
    });
}

void SetAppointmentFacility(SharedState& state, VisitState& visits, const QString& name,
                            const QString& department, const QString& doctor) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, SetAppointmentFacilityLabel, [&] {
        if (grid.Cols() < Col::Count) return;
        // A list with exactly one data row selects that row automatically.
        if (grid.Rows() == 2) SelectAppointmentCell(visits, 1, 1);
        DropDeletedSelection(visits);
        if (visits.治療実績Rec > 0 &&
            !AskYesNo(state, {QStringLiteral("このデータは医療実績と同期しています。"),
                              QStringLiteral("修正すると医療実績データも変更されます。"),
                              QStringLiteral("本当に修正しますか?")}))
            return;
        if (visits.NowRow == 0 || visits.NowRow >= grid.Rows()) {
            state.ui.ShowNotice(QStringLiteral("医療機関名を転送するセルを指定してください。"), 0.7);
            return;
        }
        const int row = visits.NowRow;
        const bool hadOwn = grid.HasCellBackColour(row, Col::Facility);
        const Colour before = grid.CellBackColour(row, Col::Facility);
        grid.SetCellBackColour(CellRange(row, Col::Facility), QBColor(11));
        // A facility can only be set once a patient has been chosen. An empty person cell is then
        // filled from the chosen patient.
        if (visits.Combo1Text == PatientPlaceholder) {
            Say(state, {QStringLiteral("受診者名を選択してください。")}, MessageIcon::Question);
            return;
        }
        if (grid.TextMatrix(row, Col::Person).isEmpty()) grid.SetTextMatrix(row, Col::Person, visits.Combo1Text);
        grid.SetTextMatrix(row, Col::Facility, name);
        grid.SetTextMatrix(row, Col::Department, department);
        grid.SetTextMatrix(row, Col::Doctor, doctor);
        // A pending new row, or any row without a stored record, changes only in the grid.
        if (visits.NowRec <= 0) return;

        AppointmentRecord record;
        {
            OpenedRecordFile file(state, FileKind::Appointment);
            record = file.Read<AppointmentRecord>(visits.NowRec);
            // The person is taken from the cell, which may just have been filled from Combo1Text.
            record.PersonName = grid.TextMatrix(row, Col::Person);
            record.FacilityName = name;
            record.Department = department;
            record.Doctor = doctor;
            file.Write(visits.NowRec, record);
        }
        if (visits.治療実績Rec > 0)
            CarryIntoLinkedExpense(state, visits.NowRec, visits.治療実績Rec, record, CarryFields::Facility);
        visits.Label16Visible = true;
        state.ui.WaitSeconds(0.2);
        visits.Label16Visible = false;
        if (row < grid.Rows()) {
            if (hadOwn)
                grid.SetCellBackColour(CellRange(row, Col::Facility), before);
            else
                grid.ClearCellFormat(CellRange(row, Col::Facility));
        }
    });
}

// The slot stays in the file with its other fields; only the person name and the link change, so
// SaveNewAppointment can reuse it.
void MarkAppointmentDeleted(SharedState& state, int rec) {
    OpenedRecordFile file(state, FileKind::Appointment);
    AppointmentRecord record = file.Read<AppointmentRecord>(rec);
    record.PersonName = DeletedMark;
    record.LinkedExpenseRecordNo = 0;
    file.Write(rec, record);
}

void DeleteAppointment(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, DeleteAppointmentLabel, [&] {
        if (grid.Rows() < 2 || grid.Cols() < Col::Count) {
            state.ui.ShowNotice(QStringLiteral("削除する行がありません。"), 0.7);
            return;
        }
        const int row = visits.NowRow;
        const bool rowValid = row >= 1 && row < grid.Rows();
        const int rec = rowValid ? CellNumber(grid, row, Col::RecordNo) : 0;
        const int linked = rowValid ? CellNumber(grid, row, Col::LinkedNo) : 0;
        if (rec <= 0) {
            state.ui.ShowNotice(QStringLiteral("削除する行を選択してください。"), 0.7);
            return;
        }
        // The row is painted before the question; a "No" returns with it still painted until the
        // next recolour.
        ColourAppointmentList(state, visits);
        grid.SetCellBackColour(CellRange(row, 0, row, grid.Cols() - 1), QBColor(12));

        // With a linked record, a "Yes" always deletes the appointment, but deletes the payment
        // record only when it links back to this appointment.
        if (linked > 0) {
            if (!AskYesNo(state,
                          {QStringLiteral("このデータは医療費実績データと同期を取っています。"),
                           QStringLiteral("このデータと同期を取っている医療費実績データを削除します。"),
                           QStringLiteral("医療実績データを削除しない場合は 「いいえ」 を選択し"),
                           QStringLiteral("同期を解除してください。")},
                          MessageIcon::Error))
                return;
            // The payment record goes only when it still belongs to this
            // appointment; a deleted or reused number is left alone.
            const bool linksBack = ExpenseLinksBack(state, linked, rec);
            MarkAppointmentDeleted(state, rec);
            if (linksBack) {
                MarkExpenseRecordDeleted(state, linked);
                ReloadRecordList(state);
                Say(state,
                    {QStringLiteral("このデータと同期を取っている医療費実績データを"), QStringLiteral("削除しました。")},
                    MessageIcon::Question);
            }
        } else {
            if (!AskYesNo(state, {QStringLiteral("このデータを削除しますか？")})) return;
            MarkAppointmentDeleted(state, rec);
        }
        // The row keeps its selection. NumberRows then hides it because of DeletedMark, and
        // DropDeletedSelection later treats that selection as none.
        if (row < grid.Rows()) {
            grid.SetTextMatrix(row, Col::Person, DeletedMark);
            grid.SetTextMatrix(row, Col::LinkedNo, NotLinkedText);
            grid.SetTextMatrix(row, Col::LinkedFlag, QString());
        }
        NumberRows(grid);
        ColourAppointmentList(state, visits);
    });
}

void SortAppointmentList(SharedState& state, VisitState& visits, int col) {
    Grid& grid = visits.VSFlexGrid2;
    if (visits.NowRec == NewRowRecordNo) return;
    Guarded(state, SortAppointmentListLabel, [&] {
        // The scratch column cannot itself be sorted by, because its cells hold the shown texts
        // during a keyed sort.
        if (grid.Cols() < Col::Count || col < 0 || col >= Col::Count || col == Col::SortKey) return;
        grid.SetVisible(false);
        // Each call reverses the direction, e.g. from 1 (ascending) to −1 (descending).
        visits.AppointmentSortDirection = visits.AppointmentSortDirection == 1 ? -1 : 1;
        const bool ascending = visits.AppointmentSortDirection == 1;

        // Weekday and time sort by a number written into their cells; the
        // shown texts wait in the scratch column and come back unchanged.
        const bool keyed = col == Col::Weekday || col == Col::Time;
        for (int row = 1; row < grid.Rows() && keyed; ++row) {
            const QString text = grid.TextMatrix(row, col);
            grid.SetTextMatrix(row, Col::SortKey, text);
            QString key;
            if (col == Col::Weekday) {
                const std::optional<QDate> date = ParseDateText(grid.TextMatrix(row, Col::Date).trimmed());
                // dayOfWeek runs from Monday = 1 to Sunday = 7, so %7+1 gives Sunday 1, Monday 2
                // and so on to Saturday 7, and weeks sort Sunday first. An unparsable date gives
                // an empty key.
                key = date ? QString::number(date->dayOfWeek() % 7 + 1) : QString();
            } else {
                const int minutes = MinutesOf(text);
                // Zero-padding to five digits makes the texts order like the numbers, e.g. "09:30"
                // gives "00570" and "13:05" gives "00785".
                key = minutes >= 0 ? QStringLiteral("%1").arg(minutes, 5, 10, QLatin1Char('0')) : QString();
            }
            grid.SetTextMatrix(row, col, key);
        }
        grid.SetColDataType(Col::Date, GridDataType::Date);
        grid.Sort(ascending ? GridSortOrder::GenericAscending : GridSortOrder::GenericDescending, col);
        // Header cell (0, 0) shows the direction just used.
        grid.SetTextMatrix(0, 0, ascending ? SortAscendingMark : SortDescendingMark);
        for (int row = 1; row < grid.Rows() && keyed; ++row)
            grid.SetTextMatrix(row, col, grid.TextMatrix(row, Col::SortKey));
        for (int row = 1; row < grid.Rows(); ++row) grid.SetTextMatrix(row, Col::SortKey, QString());
        if (grid.Rows() > 10) grid.SetTopRow(1);
        ColourAppointmentList(state, visits);
        // The selection is cleared because the rows have moved under it.
        visits.NowRow = visits.NowCol = visits.NowRec = visits.治療実績Rec = 0;
    });
    // This runs outside the guarded part, so the list is shown again even when the sort stops
    // early.
    grid.SetVisible(true);
}

void ClearAppointmentCell(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    // Only a data cell can be cleared; the header row and column 0 are ignored.
    if (visits.NowRow < 1 || visits.NowCol < 1 || visits.NowRow >= grid.Rows() || visits.NowCol >= grid.Cols())
        return;
    Guarded(state, EditAppointmentCellLabel, [&] {
        const int row = visits.NowRow, col = visits.NowCol;
        if (CellNumber(grid, row, Col::RecordNo) > 0) {
            // A stored appointment: Esc takes back what was typed, never
            // more; the cell shows its stored text.
            grid.SetTextMatrix(row, col, StoredCellText(state, grid, row, col));
            return;
        }
        // The pending new row holds only what is being typed: Esc empties the
        // cell and opens it again.
        grid.SetTextMatrix(row, col, QString());
        grid.Select(row, col);
        grid.EditCell();
    });
}

void WriteAppointmentRow(SharedState& state, VisitState& visits, int rec) {
    const Grid& grid = visits.VSFlexGrid2;
    // The row is found by the record number text in the hidden RecordNo column.
    const int row = grid.Cols() >= Col::Count ? FindRow(grid, Col::RecordNo, QString::number(rec)) : -1;
    if (rec <= 0 || row < 1) {
        Say(state, {QStringLiteral("レコード番号が不適切なレコード番号です。処理を中止します。")},
            MessageIcon::None);
        return;
    }
    if (const QString fault = AppointmentRowFault(grid, row); !fault.isEmpty()) {
        Say(state, {fault}, MessageIcon::Error);
        return;
    }
    AppointmentRecord& buffer = state.Files.Appointment;
    // The whole row is written as it stands, without duplicate checks or a carry into a linked
    // payment record.
    buffer = AppointmentFromRow(grid, row);
    OpenedRecordFile file(state, FileKind::Appointment);
    file.Write(rec, buffer);
}

}  // namespace harumoa
