/*
 * Turns typed text and calendar clicks into the payment date text, and keeps the year, month and
 * day labels, DisplayYear, the button colours and the calendar grid in step. Label6 holds the
 * year, month and day as text at 1, 2 and 3. Each year or month click writes its label first and
 * then calls 暦表示, which redraws the calendar. In high contrast the button colours are left alone,
 * but the labels and the calendar still change.
 */
#include "records/DateEntry.h"

#include "common/ValueHelpers.h"
#include "grid/Grid.h"

#include <QDate>
#include <cmath>

namespace harumoa {
namespace {

// The whole number a part of a typed date stands for, when it lies within
// the bounds.
bool PartInRange(const QString& part, int low, int high, int& value) {
    // Rounded to the nearest whole number before the bounds are checked, so a part read as 7.4
    // counts as 7 and one read as 7.5 as 8.
    const double number = std::round(LeadingNumber(part));
    if (number < low || number > high) return false;
    value = int(number);
    return true;
}

// The number of a numeric label (leading-number rule), 0 when it is none or
// too large to be a year, month or day.
int LabelNumber(const QString& text) {
    const double number = std::round(LeadingNumber(text));
    // The bound keeps the int conversion in range; any larger value becomes 0.
    return std::abs(number) <= 99999.0 ? int(number) : 0;
}

void MarkYearButtons(PaymentDateControls& controls, Colour lastYear, Colour thisYear,
                     Colour yearBack) {
    // Index 1 is the 昨年 button, index 2 the 本年 button, and Command6 the year-back button; each
    // caller lights at most one of the three.
    controls.Command5BackColour[1] = lastYear;
    controls.Command5BackColour[2] = thisYear;
    controls.Command6BackColour = yearBack;
}

// 昨年 and 本年: the year label, DisplayYear, the calendar, then the buttons.
void SetYearFromToday(SharedState& state, const HolidayTable& holidays,
                      PaymentDateControls& controls, Grid& calendar, int yearsBack) {
    // DisplayYear is read back from the label just written, so the two agree; with today in 2026
    // and yearsBack 1, both become 2025.
    controls.Label6[1] = QString::number(state.ui.Today().year() - yearsBack);
    state.DisplayYear = qint16(LabelNumber(controls.Label6[1]));
    暦表示(state, holidays, controls, calendar);
    if (state.IsHighContrast()) return;
    const Colour off = UnselectedDateButtonColour;
    const Colour on = SelectedDateButtonColour();
    if (yearsBack == 1)
        MarkYearButtons(controls, on, off, off);
    else
        MarkYearButtons(controls, off, on, off);
}

}  // namespace

QString NormalizeDateText(const QString& text, const QString& periodLabel) {
    if (text.isEmpty()) return BadDate;
    // Used when the text gives no year: 0724 with a period label beginning 2026 becomes
    // 2026/07/24.
    const QString defaultYear = periodLabel.left(4);

    QString yearPart, monthPart, dayPart;
    const QStringList parts = text.split(u'/');
    // Without a slash only MMDD or YYYYMMDD is read; 20260724 splits into 2026, 07 and 24, and any
    // other length gives BadDate.
    if (parts.size() == 1) {
        if (text.size() == 4) {
            yearPart = defaultYear;
            monthPart = text.mid(0, 2);
            dayPart = text.mid(2, 2);
        } else if (text.size() == 8) {
            yearPart = text.mid(0, 4);
            monthPart = text.mid(4, 2);
            dayPart = text.mid(6, 2);
        } else {
            return BadDate;
        }
    } else if (parts.size() == 2) {
        yearPart = defaultYear;
        monthPart = parts[0];
        dayPart = parts[1];
    } else {
        yearPart = parts[0];
        monthPart = parts[1];
        dayPart = text.section(u'/', 2);  // everything after the second "/"
    }

    int year = 0, month = 0, day = 0;
    // Years outside 2000–2050, months outside 1–12 and days outside 1–31 are refused; the day is
    // not checked against the length of the month here.
    if (!PartInRange(yearPart, 2000, 2050, year) || !PartInRange(monthPart, 1, 12, month) ||
        !PartInRange(dayPart, 1, 31, day))
        return BadDate;
    // Counting from the first of the month lets an overlong day run on into the next month:
    // 2026/2/30 gives 2026/03/02.
    return DateText(QDate(year, month, 1).addDays(day - 1));
}

Colour SelectedDateButtonColour() { return QBColor(11); }

PaymentDateControls::PaymentDateControls() {
    Command12BackColour.fill(UnselectedDateButtonColour);
    Command5BackColour.fill(UnselectedDateButtonColour);
}

void ClickMonthButton(SharedState& state, const HolidayTable& holidays,
                      PaymentDateControls& controls, Grid& calendar, int month) {
    controls.Label6[2] = QString::number(month);
    if (!state.IsHighContrast()) {
        controls.Command12BackColour.fill(UnselectedDateButtonColour);
        // The month label is written even when it is outside 1–12, but only a month in range gets
        // the selected colour.
        if (month >= 1 && month <= 12) controls.Command12BackColour[month] = SelectedDateButtonColour();
    }
    暦表示(state, holidays, controls, calendar);
}

void ClickLastYear(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar) {
    SetYearFromToday(state, holidays, controls, calendar, 1);
}

void ClickThisYear(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar) {
    SetYearFromToday(state, holidays, controls, calendar, 0);
}

void ClickYearBack(SharedState& state, const HolidayTable& holidays,
                   PaymentDateControls& controls, Grid& calendar) {
    MarkYearButtons(controls, UnselectedDateButtonColour, UnselectedDateButtonColour,
                    SelectedDateButtonColour());
    const int year = LabelNumber(controls.Label6[1]) - 1;
    // The year stops at 2011: from 2011 the computed 2010 is refused and the label stays, though
    // the calendar is still redrawn.
    if (year > 2010) controls.Label6[1] = QString::number(year);
    state.DisplayYear = qint16(LabelNumber(controls.Label6[1]));
    暦表示(state, holidays, controls, calendar);
}

bool ClickEntryCalendar(const HolidayTable& holidays, EntryCalendarLabels& labels,
                        const Grid& calendar, int row, int col, QString& input1,
                        QString& input16) {
    // Row 0 and any cell outside the grid are no day, and an empty cell is ignored too; both
    // return before any label changes.
    if (row < 1 || row >= calendar.Rows() || col < 0 || col >= calendar.Cols()) return false;
    const QString cellText = calendar.TextMatrix(row, col);
    if (cellText.isEmpty()) return false;
    labels.Label6[3] = cellText;
    const int year = LabelNumber(labels.Label6[1]);
    const int month = LabelNumber(labels.Label6[2]);
    const int day = LabelNumber(labels.Label6[3]);
    // A day label that is no number gives 0 and stops here; an invalid year or month fails the
    // QDate check before input1 is written.
    if (day < 1) return false;
    const QDate first(year, month, 1);
    if (!first.isValid()) return false;
    input1 = DateText(first.addDays(day - 1));
    input16 = QStringLiteral("0");
    // A date outside the holiday table has no holiday (rather than a failure
    // in the middle of the click).
    const bool inTable = year >= HolidayTable::FirstYear && year <= HolidayTable::LastYear &&
                         day <= HolidayTable::DaySlots;
    labels.Label8 = inTable ? HolidayNameOf(HolidayEntry(holidays, year, month, day)) : QString();
    return true;
}

bool EnterTypedDate(QString& box, QString& input1, const QString& periodLabel) {
    const QString normalized = NormalizeDateText(box, periodLabel);
    // The box always shows the result, BadDate included, while input1 changes only when the text
    // was read.
    box = normalized;
    if (normalized == BadDate) return false;
    input1 = normalized;
    return true;
}

}  // namespace harumoa
