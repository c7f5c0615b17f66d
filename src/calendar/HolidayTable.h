#pragma once

#include <QString>
#include <vector>

namespace harumoa {

// The Japanese public holidays of 2011 to 2035, one text entry per date.
// An entry is empty for an ordinary day, the Sunday mark "◇" for a Sunday
// that is not a holiday, or the name of the holiday. Every month has 31 day
// slots; slots that are no real date stay empty. The years 2010 and 2036 are
// indexed but never filled, so calendars can show them without holidays.
class HolidayTable {
public:
    static constexpr int FirstYear = 2010;
    static constexpr int LastYear = 2036;
    static constexpr int FirstFilledYear = 2011;
    static constexpr int LastFilledYear = 2035;
    static constexpr int DaySlots = 31;

    // Every entry empty.
    HolidayTable();

    // The entry of a date; throws Failure 9 (subscript out of range) for a
    // year outside 2010..2036, a month outside 1..12 or a day outside 1..31.
    const QString& Entry(int year, int month, int day) const;
    void SetEntry(int year, int month, int day, const QString& text);

private:
    static qsizetype IndexOf(int year, int month, int day);
    std::vector<QString> entries_;
};

// The mark of a Sunday that is no holiday.
inline const QString SundayMark = QStringLiteral("◇");

// Writes the entries of 2011..2035. Nothing is cleared first; running it
// again writes the same values.
void BuildHolidayTable(HolidayTable& table);

// The entry of a date, "" for an ordinary day; out-of-range failure as
// HolidayTable::Entry.
QString HolidayEntry(const HolidayTable& table, int year, int month, int day);

// Whether an entry names a holiday (neither empty nor the Sunday mark).
bool IsHolidayName(const QString& entry);
// The holiday name an entry stands for, "" for an ordinary day or a Sunday.
QString HolidayNameOf(const QString& entry);

}  // namespace harumoa
