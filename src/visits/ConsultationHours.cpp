/*
 * Handles consultation hours for the institutions listed in the facility file. LoadFacilityLists
 * fills three identical facility grids and marks the facilities that already have an hours record.
 * SelectHoursFacility loads that record into the 8-day, 4-column hours grid, or clears the grid
 * for a new entry. EditHoursCell and HoursGridKey turn typed text into "HH:MM", the closed mark or
 * blank. SaveHours checks every cell and then overwrites the selected record, or appends one.
 * HoursRec and HoursFacilityRow, set on selection, tell SaveHours which record and which facility
 * row to use, so a facility must be selected before saving. RememberHours and PasteHours copy a
 * table between facilities in memory only.
 */
#include "visits/ConsultationHours.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "store/RecordFiles.h"
#include "visits/VisitHelpers.h"

#include <optional>

namespace harumoa {

using namespace visits;

namespace {

constexpr int FirstDayRow = HoursTable::FirstDay;
constexpr int LastDayRow = HoursTable::LastDay;

// Data cells are the day rows and hour columns; the two header rows and the caption column are
// excluded.
bool IsDataCell(int row, int col) {
    return row >= FirstDayRow && row <= LastDayRow && col >= 1 && col <= HoursTable::Columns;
}

// Each trimmed part goes through MatchKey, and the parts are joined with single spaces.
// LoadFacilityLists builds the same shape from the facility file so the two can be compared.
QString HoursKeyText(const QString& facility, const QString& department, const QString& doctor) {
    return MatchKey(facility.trimmed()) + u' ' + MatchKey(department.trimmed()) + u' ' +
           MatchKey(doctor.trimmed());
}

// The whole number the text starts with (after blanks), none when it does
// not start with a digit. Full-width digits were made half-width before.
std::optional<int> LeadingWholeNumber(const QString& text) {
    // Example: "  12abc" gives 12, "abc" gives none.
    const QString t = text.trimmed();
    int digits = 0;
    while (digits < t.size() && t.at(digits) >= u'0' && t.at(digits) <= u'9') ++digits;
    if (digits == 0) return std::nullopt;
    // Seven or more digits could overflow toInt. They are returned as 1000000 instead, which every
    // caller's range check rejects.
    if (digits > 6) return 1000000;  // beyond every accepted range
    return t.left(digits).toInt();
}

QString HourMinute(int hour, int minute) {
    // Both parts are zero-padded to two digits, so (9, 5) gives "09:05".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Callers pass only text that contains the separator. A missing minute counts as 0, so "9:" gives
// "09:00" and "8.30" gives "08:30". An hour above 23 or a minute above 59 gives NotATime, as with
// "25:00".
QString SplitTime(const QString& s, QChar separator) {
    const qsizetype at = s.indexOf(separator);
    const std::optional<int> hour = LeadingWholeNumber(s.left(at));
    const QString after = s.mid(at + 1).trimmed();
    const std::optional<int> minute = after.isEmpty() ? std::optional<int>(0) : LeadingWholeNumber(after);
    if (!hour || !minute || *hour > 23 || *minute > 59) return NotATime;
    return HourMinute(*hour, *minute);
}

bool AllEmpty(const std::array<QString, 32>& cells) {
    for (const QString& cell : cells)
        if (!cell.isEmpty()) return false;
    return true;
}

// Slots that CellIndex maps no data cell to stay empty.
std::array<QString, 32> DataCells(const Grid& grid) {
    std::array<QString, 32> cells;
    for (int row = FirstDayRow; row <= LastDayRow; ++row)
        for (int col = 1; col <= HoursTable::Columns; ++col)
            cells[size_t(HoursTable::CellIndex(row, col))] = grid.TextMatrix(row, col);
    return cells;
}

}  // namespace

// One caption per day row, in row order from FirstDayRow, with the holiday row last.
QStringList HoursDayCaptions() {
    return {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"), QStringLiteral("木"),
            QStringLiteral("金"), QStringLiteral("土"), QStringLiteral("日"), QStringLiteral("祝")};
}

// Only institutions of these kinds are listed. One entry already goes through MatchKey, matching
// the way the stored kind is compared.
QStringList ListedFacilityKinds() {
    return {QStringLiteral("医療機関"), QStringLiteral("医院"), MatchKey(QStringLiteral("クリニック")),
            QStringLiteral("診療所"), QStringLiteral("病院")};
}

// Builds 10 rows (two header rows, then the day rows) and 5 columns (the day caption, then start
// and end for morning and afternoon). Other functions take Rows() >= 10 and Cols() >= 5 as the
// sign that this has run.
void BuildHoursGrid(const SharedState& state, Grid& grid) {
    grid.Clear();
    grid.SetRows(10);
    grid.SetCols(5);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetTextMatrix(0, 1, QStringLiteral("午前"));
    grid.SetTextMatrix(0, 2, QStringLiteral("午前"));
    grid.SetTextMatrix(0, 3, QStringLiteral("午後"));
    grid.SetTextMatrix(0, 4, QStringLiteral("午後"));
    // Only fixed cells merge, and only in row 0, so the repeated 午前 and 午後 captions each become
    // one header spanning two columns.
    grid.SetMergeCells(GridMergeMode::FixedOnly);
    grid.SetMergeRow(-1, false);
    grid.SetMergeRow(0, true);
    for (int col = 1; col <= 4; ++col)
        grid.SetTextMatrix(1, col, col % 2 == 1 ? QStringLiteral("開始") : QStringLiteral("終了"));
    const QStringList days = HoursDayCaptions();
    for (int row = FirstDayRow; row <= LastDayRow; ++row) grid.SetTextMatrix(row, 0, days[row - FirstDayRow]);
    grid.SetColWidth(-1, 1100);
    grid.SetColWidth(0, 600);
    // All rows get 450 first, and row 0 is then set lower; reversing the two calls would undo the
    // lower height.
    grid.SetRowHeight(-1, 450);
    grid.SetRowHeight(0, 350);
    grid.SetColAlignment(-1, GridAlignment::CenterCenter);
    grid.SetCellAlignment(CellRange(0, 0, 9, 4), GridAlignment::CenterCenter);
    // The grid's height is set to the sum of its row heights plus 150.
    int height = 150;
    for (int row = 0; row < grid.Rows(); ++row) height += grid.RowHeight(row);
    grid.SetHeight(height);
    if (!state.IsHighContrast()) grid.SetCellBackColour(CellRange(1, 0, 1, 4), Rgb(166, 201, 231));
    grid.SetEditable(GridEditable::Keyboard);
}

void SetVsgridHours(SharedState& state, VisitState& visits) { BuildHoursGrid(state, visits.VSFlexGrid7); }

// Leaves only the header row. LoadFacilityLists sets the data rows afterwards.
void SetVsgridFacilities(SharedState& /*state*/, Grid& list) {
    list.Clear();
    list.SetRows(1);
    list.SetCols(3);
    list.SetFixedRows(1);
    list.SetFixedCols(0);
    const QStringList headers = {QStringLiteral("医療機関名"), QStringLiteral("診察科"), QStringLiteral("医師名")};
    const int widths[] = {1500, 1200, 800};
    for (int col = 0; col < 3; ++col) {
        list.SetTextMatrix(0, col, headers[col]);
        list.SetColWidth(col, widths[col]);
    }
    list.SetColAlignment(-1, GridAlignment::LeftCenter);
    list.SetCellAlignment(CellRange(0, 0, 0, 2), GridAlignment::CenterCenter);
    list.SetRowHeight(-1, 450);
    list.SetDefaultRowHeight(450);
}

void LoadFacilityLists(SharedState& state, VisitState& visits) {
    // The hours file is read first into one string of "*facility department doctor*" entries. Each
    // facility is then looked up in it, so each file is opened and closed once.
    Guarded(state, LoadFacilityListsLabel, [&] {
        QString registered;
        {
            OpenedRecordFile hours(state, FileKind::Hours);
            for (int i = 1; i <= hours.Count(); ++i) {
                const ConsultationHoursRecord& r = hours.Read<ConsultationHoursRecord>(i);
                // Example: a record for A, 内科, B adds "*A 内科 B*".
                registered += u'*' + HoursKeyText(r.FacilityName, r.Department, r.Doctor) + u'*';
            }
        }
        struct Kept {
            QString name, department, doctor;
            bool registered;
        };
        std::vector<Kept> kept;
        const QStringList kinds = ListedFacilityKinds();
        {
            OpenedRecordFile facilities(state, FileKind::Institution);
            for (int i = 1; i <= facilities.Count(); ++i) {
                const InstitutionRecord& r = facilities.Read<InstitutionRecord>(i);
                // Institutions whose MatchKey'd kind is not one of ListedFacilityKinds are
                // skipped.
                if (!kinds.contains(MatchKey(r.FacilityKind.trimmed()))) continue;
                Kept k{MatchKey(r.FacilityName.trimmed()), MatchKey(r.Department.trimmed()),
                       MatchKey(r.Doctor.trimmed()), false};
                k.registered = registered.contains(u'*' + k.name + u' ' + k.department + u' ' + k.doctor + u'*');
                kept.push_back(k);
            }
        }
        const bool contrast = state.IsHighContrast();
        const Colour blue = contrast ? QBColor(10) : QBColor(9);
        // In high contrast the lists are paper on ink, the registered
        // facilities green on ink.
        const Colour plain = contrast ? state.PaperColour : QBColor(0);
        // All three grids get the same rows, in facility-file order, so row r means the same
        // facility in each of them.
        for (Grid* list : {&visits.VSFlexGrid8, &visits.VSFlexGrid4, &visits.VSFlexGrid6}) {
            SetVsgridFacilities(state, *list);
            if (contrast) {
                list->SetBackColour(state.InkColour);
                list->SetForeColour(state.PaperColour);
                list->SetFixedBackColour(state.InkColour);
                list->SetFixedForeColour(state.PaperColour);
            }
            list->SetRows(int(kept.size()) + 1);
            list->SetRowHeight(-1, 450);
            for (size_t i = 0; i < kept.size(); ++i) {
                const int row = int(i) + 1;
                list->SetTextMatrix(row, 0, kept[i].name);
                list->SetTextMatrix(row, 1, kept[i].department);
                list->SetTextMatrix(row, 2, kept[i].doctor);
                // Only the name cell is coloured: a facility with an hours record shows in the
                // blue colour, the rest in the plain one.
                list->SetCellForeColour(CellRange(row, 0), kept[i].registered ? blue : plain);
            }
            // The columns fit what they show: names are not cut.
            list->AutoSize(0, 2, 150);
        }
    });
}

// Returns the first matching record number, or 0 when none matches. All three parts go through the
// same trimming and MatchKey on both sides.
int FindHoursRecord(SharedState& state, const QString& facility, const QString& department,
                    const QString& doctor) {
    // The three parts are compared one by one, so that "AB" + "C" never
    // meets "A" + "BC".
    const QString f = MatchKey(facility.trimmed());
    const QString d = MatchKey(department.trimmed());
    const QString p = MatchKey(doctor.trimmed());
    OpenedRecordFile hours(state, FileKind::Hours);
    for (int i = 1; i <= hours.Count(); ++i) {
        const ConsultationHoursRecord& r = hours.Read<ConsultationHoursRecord>(i);
        if (MatchKey(r.FacilityName.trimmed()) == f && MatchKey(r.Department.trimmed()) == d &&
            MatchKey(r.Doctor.trimmed()) == p)
            return i;
    }
    return 0;
}

void SelectHoursFacility(SharedState& state, VisitState& visits, int r) {
    Grid& list = visits.VSFlexGrid6;
    Grid& grid = visits.VSFlexGrid7;
    if (r < 1 || r >= list.Rows() || list.Cols() < 3) return;
    Guarded(state, SelectHoursFacilityLabel, [&] {
        // HoursRec is reset before the lookup, so a facility with no record is saved as a new,
        // appended record.
        visits.HoursRec = 0;
        visits.HoursFacilityRow = r;
        const QString name = MatchKey(list.TextMatrix(r, 0).trimmed());
        const QString department = MatchKey(list.TextMatrix(r, 1).trimmed());
        const QString doctor = MatchKey(list.TextMatrix(r, 2).trimmed());
        // Label24 shows the selected facility, and SaveHours compares it with
        // NoHoursFacilityCaption.
        visits.Label24 = name + u' ' + department + u' ' + doctor + u' ';
        const int rec = FindHoursRecord(state, name, department, doctor);
        // A found record replaces the grid's contents, and HoursRec points at it so SaveHours
        // overwrites the same record.
        if (rec != 0) {
            SetVsgridHours(state, visits);
            visits.HoursRec = rec;
            OpenedRecordFile hours(state, FileKind::Hours);
            const ConsultationHoursRecord& record = hours.Read<ConsultationHoursRecord>(rec);
            for (int row = FirstDayRow; row <= LastDayRow; ++row)
                for (int col = 1; col <= HoursTable::Columns; ++col)
                    grid.SetTextMatrix(row, col, CleanFieldText(record.Hours.Cell(row, col)));
            return;
        }
        // With no record, the grid is cleared and the new-entry message shown only when the grid
        // still holds text; an already empty grid is left as it is.
        if (grid.Rows() >= 10 && grid.Cols() >= 5 && !AllEmpty(DataCells(grid))) {
            SetVsgridHours(state, visits);
            Say(state,
                {name + u' ' + department + u' ' + doctor +
                 QStringLiteral("の診察時間(受付時間)を新規に登録します。")},
                MessageIcon::Information);
        }
    });
}

QString NormalizeTimeText(const QString& text) {
    // Typed full-width digits and separators count as their half-width forms.
    const QString s = MatchKey(text);
    // Checks run in order: colon, dot, plain digits, time text, then date text. The first that
    // applies gives the result.
    if (s.isEmpty()) return NotATime;
    if (s.contains(u':')) return SplitTime(s, u':');
    if (s.contains(u'.')) return SplitTime(s, u'.');
    if (const std::optional<int> v = LeadingWholeNumber(s)) {
        // A number from 0 to 23 is an hour, so "9" gives "09:00".
        if (*v <= 23) return HourMinute(*v, 0);
        // Three or four digits are read as hour and minute: 930 gives 09:30 and 1745 gives 17:45.
        // A minute above 59 gives NotATime, as with 1260. Values from 960 to 999, and from 24 to
        // 99, go on to the parsers below.
        if (*v >= 100 && *v <= 2359) {
            const int hour = *v / 100;
            const int minute = *v % 100;
            if (*v <= 959 || *v >= 1000) {
                if (minute > 59) return NotATime;
                return HourMinute(hour, minute);
            }
        }
    }
    if (const std::optional<QTime> time = ParseTimeText(s)) return HourMinute(time->hour(), time->minute());
    // Text that reads as a date gives 00:00.
    if (ParseDateText(s)) return HourMinute(0, 0);
    return NotATime;
}

void EditHoursCell(SharedState& state, VisitState& visits, int row, int col) {
    Grid& grid = visits.VSFlexGrid7;
    // Only data cells of a built grid are handled.
    if (!IsDataCell(row, col) || grid.Rows() < 10 || grid.Cols() < 5) return;
    const QString typed = grid.TextMatrix(row, col);
    const QString t = MatchKey(typed.trimmed());
    // The cell's text colour is reset to black unless high contrast is on.
    if (!state.IsHighContrast()) grid.SetCellForeColour(CellRange(row, col), QBColor(0));
    // Every form of x, in either width or case, becomes ClosedMark.
    if (t == QStringLiteral("Ｘ") || t == QStringLiteral("ｘ") || t == QStringLiteral("X") ||
        t == QStringLiteral("x") || t == ClosedMark) {
        grid.SetTextMatrix(row, col, ClosedMark);
        return;
    }
    if (t.isEmpty()) {
        grid.SetTextMatrix(row, col, QString());
        return;
    }
    const QString v = NormalizeTimeText(typed);
    // After the message the typed text stays in the cell, and SaveHours will then refuse it.
    if (v == NotATime) {
        Say(state, {QStringLiteral("Bad Data")}, MessageIcon::None);
        return;
    }
    grid.SetTextMatrix(row, col, v);
}

void HoursGridKey(VisitState& visits, int key, int row, int col) {
    Grid& grid = visits.VSFlexGrid7;
    if (row < 1 || col < 1 || grid.Rows() < 10 || grid.Cols() < 5) return;
    // F5 copies the row above into the current row. It does nothing on the first day row, which
    // has no day above it.
    if (key == Qt::Key_F5) {
        if (row >= FirstDayRow + 1 && row <= LastDayRow)
            for (int c = 1; c <= HoursTable::Columns; ++c) grid.SetTextMatrix(row, c, grid.TextMatrix(row - 1, c));
    } else if (key == Qt::Key_F6) {
        if (IsDataCell(row, col)) grid.SetTextMatrix(row, col, ClosedMark);
    }
}

void SaveHours(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid7;
    Grid& list = visits.VSFlexGrid6;
    Guarded(state, SaveHoursLabel, [&] {
        const int facilityRow = visits.HoursFacilityRow;
        // A facility counts as selected only when Label24 is not the no-facility caption and
        // HoursFacilityRow still points at a row of the list.
        if (visits.Label24.trimmed() == NoHoursFacilityCaption.trimmed() || facilityRow < 1 ||
            facilityRow >= list.Rows() || list.Cols() < 3) {
            Say(state, {QStringLiteral("医療機関名が指定されていません。")}, MessageIcon::Error);
            return;
        }
        if (grid.Rows() < 10 || grid.Cols() < 5) return;
        const CellRange data(FirstDayRow, 1, LastDayRow, HoursTable::Columns);
        // All data cells are first reset to the list's background, so marks left by an earlier
        // failed save disappear.
        grid.SetCellBackColour(data, state.HighContrast != QStringLiteral("OFF") ? state.InkColour
                                                                                : state.PaperColour);
        int unreadable = 0;
        for (int row = FirstDayRow; row <= LastDayRow; ++row) {
            for (int col = 1; col <= HoursTable::Columns; ++col) {
                const QString text = grid.TextMatrix(row, col).trimmed();
                // Blank, closed, time and date texts are accepted. Every other cell is counted and
                // painted so it can be found.
                if (text.isEmpty() || text == ClosedMark || IsTimeText(text) || IsDateText(text)) continue;
                ++unreadable;
                grid.SetCellBackColour(CellRange(row, col), QBColor(10));
            }
        }
        if (unreadable > 0) {
            Say(state, {QStringLiteral("認識できない時間データがあります。"), QStringLiteral("修正をお願いします。")},
                MessageIcon::Error);
            return;
        }
        ConsultationHoursRecord record;
        for (int row = FirstDayRow; row <= LastDayRow; ++row)
            for (int col = 1; col <= HoursTable::Columns; ++col)
                record.Hours.Cell(row, col) = grid.TextMatrix(row, col).trimmed();
        // A table with every cell empty is not stored.
        if (AllEmpty(record.Hours.Cells)) {
            Say(state, {QStringLiteral("データの入力が確認できません。"), QStringLiteral("保存を中止します。")},
                MessageIcon::Error);
            return;
        }
        // The record is keyed by the selected facility row's own texts, passed through trimming
        // and MatchKey as FindHoursRecord does.
        record.FacilityName = MatchKey(list.TextMatrix(facilityRow, 0).trimmed());
        record.Department = MatchKey(list.TextMatrix(facilityRow, 1).trimmed());
        record.Doctor = MatchKey(list.TextMatrix(facilityRow, 2).trimmed());
        {
            OpenedRecordFile hours(state, FileKind::Hours);
            // A valid HoursRec is overwritten; otherwise the record is appended. Storing the
            // number back means a second save rewrites the same record instead of adding another.
            const int rec = visits.HoursRec > 0 && visits.HoursRec <= hours.Count() ? visits.HoursRec
                                                                                    : hours.Count() + 1;
            hours.Write(rec, record);
            visits.HoursRec = rec;
        }
        // The facility's name changes colour at once to show it now has hours.
        list.SetCellForeColour(CellRange(facilityRow, 0),
                               state.HighContrast != QStringLiteral("OFF") ? QBColor(11) : QBColor(9));
        state.ui.ShowNotice(QStringLiteral("この診察日データを保存しました。"), 0.5);
    });
}

void RememberHours(SharedState& state, VisitState& visits) {
    const Grid& grid = visits.VSFlexGrid7;
    if (grid.Rows() < 10 || grid.Cols() < 5) return;
    // All 32 cells are copied to memory; nothing is written to a file.
    const std::array<QString, 32> cells = DataCells(grid);
    if (AllEmpty(cells)) {
        Say(state, {QStringLiteral("空白データは記憶できません。")}, MessageIcon::Error);
        return;
    }
    visits.RememberedHours = cells;
    // Label9 keeps the caption of the facility the table came from.
    visits.Label9 = visits.Label24;
}

void PasteHours(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid7;
    // The remembered cells go into the grid only, and stay there unsaved until SaveHours runs.
    if (AllEmpty(visits.RememberedHours)) {
        Say(state, {QStringLiteral("空白データは貼付できません。")}, MessageIcon::Error);
        return;
    }
    if (grid.Rows() < 10 || grid.Cols() < 5) return;
    for (int row = FirstDayRow; row <= LastDayRow; ++row)
        for (int col = 1; col <= HoursTable::Columns; ++col)
            grid.SetTextMatrix(row, col, visits.RememberedHours[size_t(HoursTable::CellIndex(row, col))]);
}

}  // namespace harumoa
