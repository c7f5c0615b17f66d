#pragma once

#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "common/Colours.h"
#include "common/SharedState.h"

#include <QString>
#include <array>

namespace harumoa {

class Grid;

// The text a typed date becomes when it is no date.
inline const QString BadDate = QStringLiteral("BadDate");

// Turns a typed date into "yyyy/mm/dd", or into "BadDate". Accepted forms:
// MMDD and m/d (the year is the first four characters of the period label,
// the calendar year), YYYYMMDD and y/m/d. Each part is read by the
// leading-number rule; the year must lie in 2000..2050, the month in 1..12
// and the day in 1..31. A day beyond the month's end rolls over into the
// next month (2023/2/30 becomes 2023/03/02).
QString NormalizeDateText(const QString& text, const QString& periodLabel);

// Enter in the date box (or in input 1 itself, passing input 1 as both):
// the box becomes its normalized text and, when that is a date, input 1
// takes it. Returns whether input 1 was set.
bool EnterTypedDate(QString& box, QString& input1, const QString& periodLabel);

// Back colours of the month and year buttons: the selected one light cyan
// (QB 11), the others light yellow.
inline constexpr Colour UnselectedDateButtonColour = Rgb(255, 255, 192);
Colour SelectedDateButtonColour();

// Pick-list frame ① of the data-entry screen: the calendar's labels and the
// back colours of the month buttons (Command12, items 1..12), of 昨年 and 本年
// (Command5, items 1 and 2) and of ＜ (Command6). Item 0 is unused.
struct PaymentDateControls : EntryCalendarLabels {
    std::array<Colour, 13> Command12BackColour;
    std::array<Colour, 3> Command5BackColour;
    Colour Command6BackColour = UnselectedDateButtonColour;

    PaymentDateControls();
};

// Month button m: the month label becomes m, the button is marked (unless in
// high-contrast mode) and the calendar is drawn again.
void ClickMonthButton(SharedState& state, const HolidayTable& holidays,
                      PaymentDateControls& controls, Grid& calendar, int month);

// 昨年 (Command5 item 1) and 本年 (item 2): the year label becomes today's
// year minus one or today's year, DisplayYear follows, the calendar is drawn
// and the pressed button is marked (unless in high-contrast mode).
void ClickLastYear(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar);
void ClickThisYear(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar);

// ＜ (Command6): one year back, but not below 2011; DisplayYear follows and
// the calendar is drawn.
void ClickYearBack(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar);

// A click on the entry calendar. Only a week row (row >= 1) with a day in the
// cell counts: the day label takes the day, input 1 the date "yyyy/mm/dd",
// 補填される金額 (input 16) becomes "0" and the holiday label the day's
// holiday name. Returns whether a day was picked; the screen then moves on
// to the next group of inputs.
bool ClickEntryCalendar(const HolidayTable& holidays, EntryCalendarLabels& labels,
                        const Grid& calendar, int row, int col, QString& input1,
                        QString& input16);

}  // namespace harumoa
