/*
 * Draws month calendars into a 7 × 7 grid: a header row of weekday names and six rows of day cells
 * numbered 1..42, Sunday first. SetVsgridCalendar resets the grid. One of two drawers then places
 * each day with CalendarCellOf, colours it from its HolidayTable entry and bolds today. The three
 * 暦表示 overloads run a drawer inside Guarded. Any Failure thrown along the way stops the drawing
 * and shows the error report under the drawer's location label: an unplaceable month, a year
 * outside the table or an overflowing number.
 */
#include "calendar/CalendarDisplay.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"

#include <QDate>
#include <cmath>

namespace harumoa {
namespace {

constexpr int CalendarRows = 7;
constexpr int CalendarCols = 7;
constexpr int DayCells = 42;

// The number a numeric label or argument text stands for (leading-number rule).
int NumberOf(const QString& text) {
    // The leading number is rounded before the range check, half away from zero, so 12.5 becomes
    // 13.
    const double value = std::round(LeadingNumber(text));
    // The negated test also sends NaN to the Overflow failure, because every comparison with NaN
    // is false.
    if (!(std::abs(value) <= 2147483647.0)) throw Failure::WithCode(ErrorCode::Overflow);
    return int(value);
}

// The 1st of the month drawn; a month that cannot be placed is out of range.
QDate FirstOfMonth(int year, int month) {
    const QDate first(year, month, 1);
    // QDate rejects a month outside 1..12 and the year 0, so such a month throws
    // SubscriptOutOfRange before any day is drawn.
    if (!first.isValid()) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    return first;
}

// The cell number (1..42) of day 1: the weekday of the 1st, 1 Sunday .. 7 Saturday.
int FirstCellNumber(const QDate& first) { return first.dayOfWeek() % 7 + 1; }

// A one-cell range at the day's row and column.
CellRange RangeOf(const CalendarCell& cell) { return CellRange(cell.row, cell.col); }

// Reads the year and month from Label6 items 1 and 2, draws that month, then sets Label8 from the
// day in item 3. The period label is written before anything can fail, so it changes even when the
// month turns out invalid.
void DrawEntryCalendar(SharedState& state, const HolidayTable& holidays,
                       EntryCalendarLabels& labels, Grid& grid) {
    using namespace CalendarColour;
    const int year = NumberOf(labels.Label6[1]);
    const int month = NumberOf(labels.Label6[2]);
    labels.Label5 = PeriodLabelText(year);
    SetVsgridCalendar(grid, EntryCalendarMargin);

    const bool highContrast = state.IsHighContrast();
    // In high contrast, the backgrounds, text colour and bold reset stay as the grid has them.
    // Otherwise column 0 (Sunday) is pale red, column 6 (Saturday) pale blue and the rest white.
    // Starting those two ranges at row 0 also tints their header cells.
    if (!highContrast) {
        grid.SetCellBackColour(CellRange(1, 1, 6, 6), White);
        grid.SetCellBackColour(CellRange(0, 0, 6, 0), PaleRed);
        grid.SetCellBackColour(CellRange(0, 6, 6, 6), PaleBlue);
        grid.SetCellForeColour(CellRange(1, 0, 6, 6), PureBlack);
        grid.SetCellFontBold(CellRange(1, 0, 6, 6), false);
    }

    const QDate first = FirstOfMonth(year, month);
    // Qt numbers Monday 1 .. Sunday 7, so the % 7 turns Sunday into 0 and the + 1 gives 1 Sunday
    // .. 7 Saturday. For example, 1 March 2024, a Friday (5), lands in cell 6, which
    // CalendarCellOf puts at row 1, column 5.
    const int firstCell = FirstCellNumber(first);
    const QDate today = state.ui.Today();
    // Today is bolded only in a year the holiday table fills (2011..2035); in any other year no
    // day cell is set bold here.
    const bool todayMayShow =
        year >= HolidayTable::FirstFilledYear && year <= HolidayTable::LastFilledYear;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const CellRange cell = RangeOf(CalendarCellOf(firstCell + day - 1));
        grid.SetCellFontSize(cell, 12);
        grid.SetTextMatrix(cell.row1, cell.col1, QString::number(day));
        // A year outside 2010..2036 throws SubscriptOutOfRange on day 1, after that day's number
        // is written and before anything later.
        const QString entry = HolidayEntry(holidays, year, month, day);
        // The Sunday mark is not a holiday name, so a plain Sunday keeps black text on the pale
        // red column.
        if (IsHolidayName(entry))
            grid.SetCellForeColour(cell, Red);
        else if (!highContrast)  // high contrast keeps the grid's own light text
            grid.SetCellForeColour(cell, PureBlack);
        if (todayMayShow && first.addDays(day - 1) == today) grid.SetCellFontBold(cell, true);
    }

    // The day is read only after the month is drawn, so a day outside 1..31 fails with the grid
    // complete but Label8 unchanged.
    const int day = NumberOf(labels.Label6[3]);
    labels.Label8 = HolidayNameOf(HolidayEntry(holidays, year, month, day));
}

// Unlike the entry calendar, this sets every day cell's text and background colour itself in
// either contrast mode, and tints the cells after the last day.
void DrawAppointmentCalendar(SharedState& state, const HolidayTable& holidays, Grid& grid,
                             int year, int month) {
    using namespace CalendarColour;
    SetVsgridCalendar(grid, AppointmentCalendarMargin);
    grid.SetCellFontBold(CellRange(1, 0, 6, 6), false);

    const QDate first = FirstOfMonth(year, month);
    const int firstCell = FirstCellNumber(first);
    const QDate today = state.ui.Today();
    // Today is matched by year and month here, then by day in the loop.
    const bool currentMonth = today.year() == year && today.month() == month;
    const bool highContrast = state.IsHighContrast();
    const int days = first.daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const CellRange cell = RangeOf(CalendarCellOf(firstCell + day - 1));
        grid.SetTextMatrix(cell.row1, cell.col1, QString::number(day));
        grid.SetCellFontSize(cell, 11);
        const QString entry = HolidayEntry(holidays, year, month, day);
        // An empty entry gives black (white in high contrast). The Sunday mark gives blue (cyan),
        // and any other non-empty entry, a holiday name, gives red.
        Colour text = highContrast ? White : Black;
        if (entry == SundayMark)
            text = highContrast ? Cyan : Blue;
        else if (!entry.isEmpty())
            text = Red;
        grid.SetCellForeColour(cell, text);
        grid.SetCellBackColour(cell, highContrast ? Black : White);
        if (currentMonth && day == today.day()) grid.SetCellFontBold(cell, true);
    }
    // Cells from just after the last day up to 42 take grey-blue (black in high contrast). For
    // March 2024 the first cell is 6 and there are 31 days, so cells 37..42 are tinted.
    for (int n = firstCell + days; n <= DayCells; ++n)
        grid.SetCellBackColour(RangeOf(CalendarCellOf(n)), highContrast ? Black : GreyBlue);
}

}  // namespace

QString PeriodLabelText(int year) {
    const QString y = QString::number(year);
    return y + QStringLiteral("年1月～") + y + QStringLiteral("年12月");
}

CalendarCell CalendarCellOf(int cellNumber) {
    // Row 0 holds the weekday names, so cell 1 is row 1 column 0, cell 36 row 6 column 0 and cell
    // 42 row 6 column 6.
    return {(cellNumber - 1) / 7 + 1, (cellNumber - 1) % 7};
}

CalendarCell CalendarCellOfDay(int year, int month, int day) {
    // An invalid month throws SubscriptOutOfRange; the day is not checked against the month's
    // length.
    return CalendarCellOf(FirstCellNumber(FirstOfMonth(year, month)) + day - 1);
}

// The weekday names run from column 0 Sunday to column 6 Saturday, the same order FirstCellNumber
// uses. With the entry margin of 80, the control is 7 × 400 + 80 = 2880 twips wide and high.
void SetVsgridCalendar(Grid& grid, int marginTwips) {
    static const QStringList weekdays = {
        QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
        QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")};
    grid.Clear();
    grid.SetRows(CalendarRows);
    grid.SetCols(CalendarCols);
    for (int col = 0; col < CalendarCols; ++col) grid.SetTextMatrix(0, col, weekdays[col]);
    grid.SetRowHeight(-1, CalendarCellTwips);
    grid.SetColAlignment(-1, GridAlignment::CenterCenter);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetColWidth(-1, CalendarCellTwips);
    grid.SetWidth(CalendarCols * CalendarCellTwips + marginTwips);
    grid.SetHeight(CalendarRows * CalendarCellTwips + marginTwips);
    // A calendar is read, not edited: no typing, merging or dragging.
    grid.SetEditable(GridEditable::None);
    grid.SetMergeCells(GridMergeMode::Never);
    grid.SetRowDragging(false);
    // Scrolls to row 1, the first row below the fixed header.
    grid.SetTopRow(1);
}

// Returns false, after the error report has been shown, when any step of the entry drawing threw.
bool 暦表示(SharedState& state, const HolidayTable& holidays, EntryCalendarLabels& labels,
            Grid& grid) {
    return Guarded(state, EntryCalendarLocation,
                   [&] { DrawEntryCalendar(state, holidays, labels, grid); });
}

bool 暦表示(SharedState& state, const HolidayTable& holidays, Grid& grid, int year, int month) {
    return Guarded(state, AppointmentCalendarLocation,
                   [&] { DrawAppointmentCalendar(state, holidays, grid, year, month); });
}

// NumberOf runs inside the guard, so an overflowing year or month text is reported under the
// appointment label instead of escaping the call.
bool 暦表示(SharedState& state, const HolidayTable& holidays, Grid& grid, const QString& year,
            const QString& month) {
    return Guarded(state, AppointmentCalendarLocation, [&] {
        DrawAppointmentCalendar(state, holidays, grid, NumberOf(year), NumberOf(month));
    });
}

}  // namespace harumoa
