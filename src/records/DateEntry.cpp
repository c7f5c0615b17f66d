#include "records/DateEntry.h"

#include "common/ValueHelpers.h"

#include <QDate>
#include <cmath>

namespace harumoa {
namespace {

// The whole number a part of a typed date stands for, when it lies within
// the bounds.
bool PartInRange(const QString& part, int low, int high, int& value) {
    const double number = std::round(LeadingNumber(part));
    if (number < low || number > high) return false;
    value = int(number);
    return true;
}

}  // namespace

QString NormalizeDateText(const QString& text, const QString& periodLabel) {
    if (text.isEmpty()) return BadDate;
    const QString defaultYear = periodLabel.left(4);

    QString yearPart, monthPart, dayPart;
    const QStringList parts = text.split(u'/');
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
    if (!PartInRange(yearPart, 2000, 2050, year) || !PartInRange(monthPart, 1, 12, month) ||
        !PartInRange(dayPart, 1, 31, day))
        return BadDate;
    return DateText(QDate(year, month, 1).addDays(day - 1));
}

bool EnterTypedDate(QString& box, QString& input1, const QString& periodLabel) {
    const QString normalized = NormalizeDateText(box, periodLabel);
    box = normalized;
    if (normalized == BadDate) return false;
    input1 = normalized;
    return true;
}

}  // namespace harumoa
