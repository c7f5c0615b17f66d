/*
 * Runs the appointment calendar window, which has a month calendar, a column of 15-minute time
 * slots and a grid of one doctor's consultation hours. Opening the window needs a selected row in
 * the appointment list. The facility, department and doctor on that row choose the
 * consultation-hours record that fills the hours grid. Picking a day marks that day's hours row,
 * colours the slots inside its two periods and keeps the date text in Label8, which saving then
 * reads back. The year and month labels hold the shown month, and every redraw parses them.
 */
#include "visits/AppointmentCalendar.h"

#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "store/RecordFiles.h"
#include "visits/Appointments.h"
#include "visits/ConsultationHours.h"
#include "visits/VisitHelpers.h"

#include <QDate>
#include <algorithm>

namespace harumoa {

namespace {

namespace Col = AppointmentColumn;
using visits::AskYesNo;
using visits::CellNumber;
using visits::Say;

// Background of a slot outside the open periods when high contrast is off.
constexpr Colour SlotGrey = Rgb(240, 240, 240);
constexpr int FirstDayRow = HoursTable::FirstDay;
constexpr int LastDayRow = HoursTable::LastDay;
// Rows of the hours grid used for a day drawn in red and for the calendar's first column.
constexpr int HolidayRow = 9;
constexpr int SundayRow = 8;

// Zero-padded so a label always has a fixed width, for example year 2024 and month 3 give "2024"
// and "03", and toInt reads them back as 2024 and 3.
QString YearText(int year) { return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')); }
QString MonthText(int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); }

void SetLabels(AppointmentCalendarState& calendar, int year, int month) {
    calendar.YearLabel = YearText(year);
    calendar.MonthLabel = MonthText(month);
}

// The labels are the only record of the shown month, so each redraw parses them back instead of
// keeping separate numbers.
void Draw(SharedState& state, AppointmentCalendarState& calendar) {
    暦表示(state, state.Holidays, calendar.VSFlexGrid4, calendar.YearLabel.toInt(),
           calendar.MonthLabel.toInt());
}

Colour ClosedSlotColour(const SharedState& state) {
    // Any HighContrast value other than the exact text "OFF" counts as high contrast.
    return state.HighContrast != QStringLiteral("OFF") ? state.InkColour : SlotGrey;
}

void ColourSlots(SharedState& state, AppointmentCalendarState& calendar) {
    Grid& slotList = calendar.VSFlexGrid3;
    // Returns without colouring when the slot list has not yet been built with all its rows.
    if (slotList.Rows() <= TimeSlotCount || slotList.Cols() < 1) return;
    slotList.SetCellBackColour(CellRange(1, 0, TimeSlotCount, 0), ClosedSlotColour(state));
}

// A period bound as compared with the slotList: a time as hh:mm, anything else
// unchanged.
QString PeriodBound(const QString& text) {
    const auto time = ParseTimeText(text);
    return time ? time->toString(QStringLiteral("HH:mm")) : text;
}

// Plain text comparison, which orders times correctly only because both sides are zero-padded
// HH:mm. An empty bound opens no slot, since no slot text sorts at or below "".
bool Within(const QString& slot, const QString& start, const QString& end) {
    return start <= slot && slot <= end;
}

}  // namespace

QString TimeSlotText(int slot) {
    // Slot 1 is 00:00 and each slot adds 15 minutes, for example slot 37 gives (37-1)*15 = 540
    // minutes, which is "09:00".
    const int minutes = (slot - 1) * 15;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void SetVsgridTimeSlots(SharedState& /*state*/, AppointmentCalendarState& calendar) {
    Grid& slotList = calendar.VSFlexGrid3;
    // Clearing first also drops the colours from the last picked day, so every rebuild starts with
    // all slots closed.
    slotList.Clear();
    slotList.SetCols(1);
    slotList.SetRows(TimeSlotCount + 1);
    slotList.SetFixedRows(1);
    slotList.SetFixedCols(0);
    slotList.SetColWidth(0, 1400);
    slotList.SetTextMatrix(0, 0, QStringLiteral("診察時間"));
    for (int k = 1; k <= TimeSlotCount; ++k) slotList.SetTextMatrix(k, 0, TimeSlotText(k));
    slotList.SetColAlignment(0, GridAlignment::CenterCenter);
    slotList.SetCellAlignment(CellRange(0, 0, TimeSlotCount, 0), GridAlignment::CenterCenter);
    slotList.SetCellBackColour(CellRange(1, 0, TimeSlotCount, 0), SlotGrey);
    slotList.SetEditable(GridEditable::None);
}

void SetVsgridCalendarHours(SharedState& state, AppointmentCalendarState& calendar) {
    Grid& grid = calendar.VSFlexGrid7;
    // Every day cell starts as unregistered, so when no record matches, no hours from an earlier
    // doctor are left showing.
    BuildHoursGrid(state, grid);
    grid.SetEditable(GridEditable::None);
    for (int row = FirstDayRow; row <= LastDayRow; ++row)
        for (int col = 1; col <= HoursTable::Columns; ++col)
            grid.SetTextMatrix(row, col, UnregisteredHours);
}

void PrepareAppointmentCalendar(SharedState& state, AppointmentCalendarState& calendar) {
    const QDate today = state.ui.Today();
    SetLabels(calendar, today.year(), today.month());
    Draw(state, calendar);
    SetVsgridTimeSlots(state, calendar);
    SetVsgridCalendarHours(state, calendar);
}

bool OpenAppointmentCalendar(SharedState& state, VisitState& visits,
                             AppointmentCalendarState& calendar) {
    ColourSlots(state, calendar);
    const Grid& list = visits.VSFlexGrid2;
    const int r = visits.NowRow;
    // Without a valid selected row the window is not shown and false tells the caller so.
    if (r < 1 || r >= list.Rows() || list.Cols() < Col::Count) {
        Say(state, {QStringLiteral("登録する受診者・医療機関名・医師名の行を選択してください。")},
            MessageIcon::None);
        return false;
    }
    // Built the same way as recordKey below (trimmed, space-joined, passed through MatchKey), so
    // only an exact match of all three names finds the hours.
    const QString key = MatchKey((list.TextMatrix(r, Col::Facility) + u' ' +
                                  list.TextMatrix(r, Col::Department) + u' ' +
                                  list.TextMatrix(r, Col::Doctor))
                                     .trimmed());
    calendar.Visible = true;
    // Text6 stays visible while the hours are loaded and is hidden again after the short wait at
    // the end.
    calendar.Text6Visible = true;
    if (calendar.Changed) calendar.Changed();
    const QDate today = state.ui.Today();
    SetLabels(calendar, today.year(), today.month());
    Draw(state, calendar);

    Guarded(state, OpenAppointmentCalendarLabel, [&] {
        bool found = false;
        {
            OpenedRecordFile file(state, FileKind::Hours);
            SetVsgridCalendarHours(state, calendar);
            Grid& grid = calendar.VSFlexGrid7;
            // The loop stops at the first matching record, so a later duplicate for the same
            // doctor is ignored.
            for (int rec = 1; rec <= file.Count() && !found; ++rec) {
                const auto& record = file.Read<ConsultationHoursRecord>(rec);
                const QString recordKey =
                    MatchKey(CleanFieldText(record.FacilityName).trimmed() + u' ' +
                             CleanFieldText(record.Department).trimmed() + u' ' +
                             CleanFieldText(record.Doctor).trimmed());
                if (recordKey != key) continue;
                found = true;
                for (int row = FirstDayRow; row <= LastDayRow; ++row)
                    for (int col = 1; col <= HoursTable::Columns; ++col)
                        grid.SetTextMatrix(row, col, CleanFieldText(record.Hours.Cell(row, col)));
            }
        }
        if (!found) {
            Say(state,
                {QStringLiteral("診察日・時間が未登録です。"),
                 QStringLiteral("③診察時間・休診日登録で登録をお願いします。"),
                 QStringLiteral("診察時間は表示されませんが、受診予約登録は可能です。")},
                MessageIcon::Question);
            ColourSlots(state, calendar);
        }
    });
    state.ui.WaitSeconds(0.2);
    calendar.Text6Visible = false;
    if (calendar.Changed) calendar.Changed();
    return true;
}

// Buttons 1 and 2 move a year and stop at the calendar's first and last year. Buttons 3 and 4 move
// a month and wrap the year, for example December with button 3 gives January of the next year.
// Any other button changes nothing.
void StepCalendarMonth(SharedState& state, AppointmentCalendarState& calendar, int button) {
    int year = calendar.YearLabel.toInt();
    int month = calendar.MonthLabel.toInt();
    switch (button) {
    case 1:
        if (year + 1 <= LastCalendarYear) ++year;
        break;
    case 2:
        if (year - 1 >= FirstCalendarYear) --year;
        break;
    case 3:
        if (++month > 12) {
            month = 1;
            ++year;
        }
        break;
    case 4:
        if (--month < 1) {
            month = 12;
            --year;
        }
        break;
    default: return;
    }
    SetLabels(calendar, year, month);
    Draw(state, calendar);
}

void ShowCurrentCalendarMonth(SharedState& state, AppointmentCalendarState& calendar) {
    const QDate today = state.ui.Today();
    SetLabels(calendar, today.year(), today.month());
    Draw(state, calendar);
}

void CalendarMouseOver(SharedState& state, AppointmentCalendarState& calendar, int row, int col) {
    const Grid& grid = calendar.VSFlexGrid4;
    // Cleared first so moving to a plain day, a blank cell or the header removes an earlier
    // holiday name.
    calendar.Label7.clear();
    if (row < 1 || col < 0 || row >= grid.Rows() || col >= grid.Cols()) return;
    const int day = grid.TextMatrix(row, col).toInt();
    const int year = calendar.YearLabel.toInt();
    const int month = calendar.MonthLabel.toInt();
    // The holiday table covers 2010 to 2036; other years show no name.
    if (day < 1 || year < HolidayTable::FirstYear || year > HolidayTable::LastYear || month < 1 ||
        month > 12)
        return;
    const QString entry = HolidayEntry(state.Holidays, year, month, day);
    if (IsHolidayName(entry)) calendar.Label7 = u' ' + entry;
}

void PickCalendarDate(SharedState& state, AppointmentCalendarState& calendar, bool leftButton,
                      int row, int col) {
    const Grid& days = calendar.VSFlexGrid4;
    // Any click inside the grid hides Text6, but only a left click on a day row with a day number
    // picks a date.
    if (row < 0 || col < 0 || row >= days.Rows() || col >= days.Cols()) return;
    calendar.Text6Visible = false;
    if (!leftButton || row < 1) return;
    const QString text = days.TextMatrix(row, col).trimmed();
    if (text.isEmpty()) return;
    const QDate date(calendar.YearLabel.toInt(), calendar.MonthLabel.toInt(), text.toInt());
    // Rejects cells that do not make a real date, for example when a label does not parse as a
    // number.
    if (!date.isValid()) return;
    calendar.Label8 = DateText(date);

    // A day drawn in red takes the holiday row ahead of everything else, column 0 takes the Sunday
    // row, and any other column c uses row c+1, for example column 3 uses row 4.
    int hoursRow = col + 1;
    if (days.CellForeColour(row, col) == CalendarColour::Red)
        hoursRow = HolidayRow;
    else if (col == 0)
        hoursRow = SundayRow;
    calendar.MarkedHoursRow = hoursRow;

    Grid& hours = calendar.VSFlexGrid7;
    const bool high = state.IsHighContrast();
    QString s1, e1, s2, e2;
    // If the hours grid is too small the four bounds stay empty and no slot is marked open.
    if (hours.Rows() > LastDayRow && hours.Cols() > HoursTable::Columns) {
        hours.SetCellBackColour(CellRange(FirstDayRow, 1, LastDayRow, HoursTable::Columns),
                                high ? state.InkColour : state.PaperColour);
        hours.SetCellBackColour(CellRange(hoursRow, 1, hoursRow, HoursTable::Columns),
                                high ? QBColor(9) : QBColor(14));
        s1 = PeriodBound(hours.TextMatrix(hoursRow, 1));
        e1 = PeriodBound(hours.TextMatrix(hoursRow, 2));
        s2 = PeriodBound(hours.TextMatrix(hoursRow, 3));
        e2 = PeriodBound(hours.TextMatrix(hoursRow, 4));
    }
    // A period with a closed mark on either bound is closed as a whole, so it is never compared
    // with a time on only one side.
    if (s1 == ClosedMark || e1 == ClosedMark) s1 = e1 = ClosedMark;
    if (s2 == ClosedMark || e2 == ClosedMark) s2 = e2 = ClosedMark;

    SetVsgridTimeSlots(state, calendar);
    Grid& slotList = calendar.VSFlexGrid3;
    int firstOpen = 0;
    for (int k = 1; k <= TimeSlotCount; ++k) {
        const QString slot = slotList.TextMatrix(k, 0);
        const bool open = Within(slot, s1, e1) || Within(slot, s2, e2);
        if (open && firstOpen == 0) firstOpen = k;
        Colour back = high ? state.InkColour : SlotGrey;
        if (open) back = high ? QBColor(9) : QBColor(14);
        slotList.SetCellBackColour(CellRange(k, 0, k, 0), back);
    }
    // Scrolls so that the slot just above the first open one is at the top, for example a first
    // open slot 37 puts slot 36 on top. When no slot is open, the list goes to its default
    // position.
    slotList.SetTopRow(firstOpen > 0 ? std::max(1, firstOpen - 1) : DefaultSlotTopRow);
}

void SaveCalendarAppointment(SharedState& state, VisitState& visits,
                             AppointmentCalendarState& calendar, int slot) {
    Grid& list = visits.VSFlexGrid2;
    const int r = visits.NowRow;
    // A slot number outside the list is ignored without any message.
    if (slot < 1 || slot > TimeSlotCount) return;
    // The list may have been reloaded or sorted since the window opened: a
    // time needs a selected appointment row.
    if (r < 1 || r >= list.Rows() || list.Cols() < Col::Count) {
        Say(state, {QStringLiteral("登録する受診者・医療機関名・医師名の行を選択してください。")},
            MessageIcon::None);
        return;
    }
    const auto date = ParseDateText(calendar.Label8);
    if (!date) {
        Say(state, {QStringLiteral("カレンダーから予約日を設定してください。")}, MessageIcon::None);
        return;
    }
    const QString dateText = DateText(*date);
    // The row is changed before the question is asked so the user sees the new values. A "no"
    // answer reloads the list, which drops these changes.
    list.SetTextMatrix(r, Col::Date, dateText);
    list.SetTextMatrix(r, Col::Weekday, WeekdayName(*date));
    list.SetTextMatrix(r, Col::Time, u' ' + TimeSlotText(slot));

    const int last = list.Cols() - 1;
    const bool high = state.IsHighContrast();
    // Every data row is reset to the normal colour before the selected row is highlighted. The
    // reset starts at column 1 and the highlight at column 0.
    if (list.Rows() > 1) {
        list.SetCellBackColour(CellRange(1, 1, list.Rows() - 1, last),
                               high ? state.InkColour : state.PaperColour);
    }
    list.SetCellBackColour(CellRange(r, 0, r, last), QBColor(11));
    if (high) list.SetCellForeColour(CellRange(r, 0, r, last), state.InkColour);

    const QString person = list.TextMatrix(r, Col::Person);
    const bool yes = AskYesNo(
        state, {QStringLiteral("受診者 ") + person + u'\r' + QStringLiteral("医療機関名 ") +
                    list.TextMatrix(r, Col::Facility) + u'\r' + QStringLiteral("診察科 ") +
                    list.TextMatrix(r, Col::Department) + u'\r' + QStringLiteral("医師名 ") +
                    list.TextMatrix(r, Col::Doctor),
                QStringLiteral("予約日時 ") + dateText + QStringLiteral("  ") +
                    WeekdayName(*date) + QStringLiteral("曜日  ") + list.TextMatrix(r, Col::Time),
                QStringLiteral("表示の内容で保存します。"), QStringLiteral("実行しますか?")});
    if (!yes) {
        LoadAppointmentList(state, visits);
        return;
    }
    const bool saved = Guarded(state, SaveCalendarAppointmentLabel, [&] {
        OpenedRecordFile file(state, FileKind::Appointment);
        int rec = CellNumber(list, r, Col::RecordNo);
        // A row without a record number is appended after the last record. Otherwise its own
        // record is overwritten.
        if (rec <= 0) rec = file.Count() + 1;
        AppointmentRecord record = AppointmentFromRow(list, r);
        record.OwnRecordNo = rec;
        // Saving a new time removes any link to an expense record, both in the record and on the
        // list row.
        record.LinkedExpenseRecordNo = 0;
        list.SetTextMatrix(r, Col::RecordNo, QString::number(rec));
        list.SetTextMatrix(r, Col::LinkedNo, NotLinkedText);
        state.Files.Appointment = record;
        file.Write(rec, record);
    });
    // When the write fails the window stays open and the list is not reloaded.
    if (!saved) return;
    state.ui.WaitSeconds(0.2);
    calendar.Visible = false;
    if (calendar.Changed) calendar.Changed();
    Say(state, {QStringLiteral("受診者 ") + person + QStringLiteral(" さんの予約を保存しました。")},
        MessageIcon::Information);
    state.ui.WaitSeconds(0.2);
    // Reloaded so the list shows what was stored, not the values typed into the row.
    LoadAppointmentList(state, visits);
}

}  // namespace harumoa
