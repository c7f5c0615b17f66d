#pragma once

#include <QString>

namespace harumoa {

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

}  // namespace harumoa
