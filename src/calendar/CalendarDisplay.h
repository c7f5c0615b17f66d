#pragma once

#include "calendar/HolidayTable.h"
#include "common/Colours.h"
#include "common/SharedState.h"

#include <QString>
#include <array>

namespace harumoa {

class Grid;

// The labels of the data-entry screen that the entry calendar reads and sets.
struct EntryCalendarLabels {
    // Items 1, 2, 3: the year, month and day of the calendar as numeric text
    // (item 0 is unused).
    std::array<QString, 4> Label6;
    // The period label: year & "年1月～" & year & "年12月".
    QString Label5;
    // The holiday name of the labelled date, "" when it has none.
    QString Label8;
};

// Location labels of the two calendar drawings in the error report.
inline const QString EntryCalendarLocation = QStringLiteral("Sub 暦表示 :  1855   ");
inline const QString AppointmentCalendarLocation = QStringLiteral("Sub 暦表示 :  1848   ");

// Colours of the calendars.
namespace CalendarColour {
inline constexpr Colour Black = Rgb(1, 1, 1);
inline constexpr Colour White = Rgb(255, 255, 255);
inline constexpr Colour PureBlack = Rgb(0, 0, 0);
inline constexpr Colour Red = Rgb(255, 0, 0);
inline constexpr Colour Blue = Rgb(0, 0, 255);
inline constexpr Colour Cyan = Rgb(0, 255, 255);
inline constexpr Colour PaleRed = Rgb(255, 224, 224);
inline constexpr Colour PaleBlue = Rgb(224, 224, 255);
inline constexpr Colour GreyBlue = Rgb(189, 215, 238);
}  // namespace CalendarColour

// Sizes of the calendar grids (twips).
inline constexpr int CalendarCellTwips = 400;
inline constexpr int EntryCalendarMargin = 80;
inline constexpr int AppointmentCalendarMargin = 100;

// The period label of a calendar year, "2020年1月～2020年12月".
QString PeriodLabelText(int year);

// The cell of day cell number n (1..42): row (n − 1) div 7 + 1, column
// (n − 1) mod 7.
struct CalendarCell {
    int row;
    int col;
};
CalendarCell CalendarCellOf(int cellNumber);
// The cell of day d of a month: the 1st sits under its weekday in row 1.
CalendarCell CalendarCellOfDay(int year, int month, int day);

// Prepares a calendar grid: cleared, 7 × 7 cells with the weekday header
// "日".."土", rows and columns 400 twips, all cells centred, one fixed row and
// no fixed column, and the control sized to the cells plus the margin.
void SetVsgridCalendar(Grid& grid, int marginTwips = EntryCalendarMargin);

// The entry calendar of the data-entry screen: draws the month of the year
// and month labels, sets the period label and the holiday label of the
// labelled date. A failure (a year outside the holiday table) is reported
// under "Sub 暦表示 :  1855   " and leaves the grid as far as it was drawn.
// Returns whether the drawing ran to its end.
bool 暦表示(SharedState& state, const HolidayTable& holidays, EntryCalendarLabels& labels,
            Grid& grid);

// The appointment calendar: draws the given month; no label changes.
// A failure is reported under "Sub 暦表示 :  1848   ".
bool 暦表示(SharedState& state, const HolidayTable& holidays, Grid& grid, int year, int month);
// The same with the year and month as numeric text.
bool 暦表示(SharedState& state, const HolidayTable& holidays, Grid& grid, const QString& year,
            const QString& month);

}  // namespace harumoa
