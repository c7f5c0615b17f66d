/*
 * Builds and stores the Japanese public holidays of 2011..2035. HolidaysOfYear assembles one year
 * in a YearNames scratch table in a fixed order, where each step reads what the earlier ones
 * wrote. First come the fixed, Monday, equinox and year-specific holidays, then days between two
 * holidays, then substitutes for Sunday holidays, and last the Sunday mark. BuildHolidayTable
 * copies every named date into HolidayTable, a flat vector of 27 years × 12 months × 31 slots that
 * IndexOf addresses and bounds-checks.
 */
#include "calendar/HolidayTable.h"

#include "common/Failure.h"

#include <QDate>
#include <array>

namespace harumoa {
namespace {

// 27 years, 2010..2036, including the two edge years that are never filled.
constexpr int YearCount = HolidayTable::LastYear - HolidayTable::FirstYear + 1;

// The days of 春分の日 (March) and 秋分の日 (September), 2011 to 2035.
struct EquinoxDays {
    int spring;
    int autumn;
};
// Indexed by year − 2011, so only the years 2011..2035 may read it.
constexpr std::array<EquinoxDays, 25> Equinoxes = {{
    {21, 23}, {20, 22}, {20, 23}, {21, 23}, {21, 23},  // 2011-2015
    {20, 22}, {20, 23}, {21, 23}, {21, 23}, {20, 22},  // 2016-2020
    {20, 23}, {21, 23}, {21, 23}, {20, 22}, {20, 23},  // 2021-2025
    {20, 23}, {21, 23}, {20, 22}, {20, 23}, {20, 23},  // 2026-2030
    {21, 23}, {20, 22}, {20, 23}, {20, 23}, {21, 23},  // 2031-2035
}};

// The day of the month of the n-th Monday.
int NthMonday(int year, int month, int n) {
    const int weekdayOfFirst = QDate(year, month, 1).dayOfWeek();  // 1 Monday .. 7 Sunday
    // With Qt's 1 Monday .. 7 Sunday, (8 − weekday) % 7 is the number of days from the 1st to the
    // first Monday. A Monday 1st gives day 1, a Sunday 1st day 2, a Tuesday 1st day 7. January
    // 2024 starts on a Monday, so its second Monday is the 8th.
    const int firstMonday = 1 + (8 - weekdayOfFirst) % 7;
    return firstMonday + 7 * (n - 1);
}

// The holidays of one year while the rules are applied: names by month and day.
class YearNames {
public:
    explicit YearNames(int year) : year_(year) {}

    void Set(int month, int day, const QString& name) { names_[month][day] = name; }
    const QString& At(int month, int day) const { return names_[month][day]; }
    // Whether the date, which may lie in the neighbouring year, has a holiday.
    bool HasHoliday(const QDate& date) const {
        // A date in the neighbouring year never counts as a holiday, so a day beyond 1 January or
        // 31 December cannot make a sandwiched day.
        return date.year() == year_ && !At(date.month(), date.day()).isEmpty();
    }

private:
    int year_;
    // Indexed directly by month 1..12 and day 1..31; row 0 and column 0 stay unused, and every
    // entry starts empty.
    std::array<std::array<QString, 32>, 13> names_;
};

// Expects a year in 2011..2035, the range of Equinoxes.
YearNames HolidaysOfYear(int year) {
    YearNames names(year);

    // Fixed dates.
    names.Set(1, 1, QStringLiteral("元日"));
    names.Set(2, 11, QStringLiteral("建国記念日"));
    names.Set(4, 29, QStringLiteral("昭和の日"));
    names.Set(5, 3, QStringLiteral("憲法記念日"));
    names.Set(5, 4, QStringLiteral("みどりの日"));
    names.Set(5, 5, QStringLiteral("こどもの日"));
    names.Set(11, 3, QStringLiteral("文化の日"));
    names.Set(11, 23, QStringLiteral("勤労感謝の日"));

    // The Emperor's birthday.
    if (year <= 2018)
        names.Set(12, 23, QStringLiteral("天皇誕生日"));
    else if (year >= 2020)
        names.Set(2, 23, QStringLiteral("天皇誕生日"));

    // Monday holidays and the moves of the 2020 and 2021 games.
    names.Set(1, NthMonday(year, 1, 2), QStringLiteral("成人の日"));
    if (year == 2020)
        names.Set(7, 23, QStringLiteral("海の日"));
    else if (year == 2021)
        names.Set(7, 22, QStringLiteral("海の日"));
    else
        names.Set(7, NthMonday(year, 7, 3), QStringLiteral("海の日"));
    names.Set(9, NthMonday(year, 9, 3), QStringLiteral("敬老の日"));
    if (year <= 2019)
        names.Set(10, NthMonday(year, 10, 2), QStringLiteral("体育の日"));
    else if (year == 2020)
        names.Set(7, 24, QStringLiteral("スポーツの日"));
    else if (year == 2021)
        names.Set(7, 23, QStringLiteral("スポーツの日"));
    else
        names.Set(10, NthMonday(year, 10, 2), QStringLiteral("スポーツの日"));

    // Mountain day.
    if (year == 2020)
        names.Set(8, 10, QStringLiteral("山の日"));
    else if (year == 2021)
        names.Set(8, 8, QStringLiteral("山の日"));
    else if (year >= 2016)
        names.Set(8, 11, QStringLiteral("山の日"));

    // Equinoxes.
    const EquinoxDays& equinox = Equinoxes[year - HolidayTable::FirstFilledYear];
    names.Set(3, equinox.spring, QStringLiteral("春分の日"));
    names.Set(9, equinox.autumn, QStringLiteral("秋分の日"));

    // The accession of 2019.
    if (year == 2019) {
        // With 29 April and 3 May already holidays, these two days let 2 May qualify as a
        // sandwiched day below.
        names.Set(4, 30, QStringLiteral("天皇陛下譲位"));
        names.Set(5, 1, QStringLiteral("新天皇即位"));
        names.Set(10, 22, QStringLiteral("即位の日"));
    }

    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);

    // A weekday or Saturday between two holidays: decided on the holidays
    // above only, then written.
    std::vector<QDate> sandwiched;
    // Sundays and already named days are skipped. In 2015, 敬老の日 on 21 September and 秋分の日 on the
    // 23rd make Tuesday the 22nd a 国民の休日.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        if (date.dayOfWeek() == Qt::Sunday || names.HasHoliday(date)) continue;
        if (names.HasHoliday(date.addDays(-1)) && names.HasHoliday(date.addDays(1)))
            sandwiched.push_back(date);
    }
    // Writing only after the scan keeps a newly marked day from making its own neighbour qualify
    // in the same pass.
    for (const QDate& date : sandwiched)
        names.Set(date.month(), date.day(), QStringLiteral("国民の休日"));

    // A holiday on a Sunday moves the rest to the first following free day.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        // This runs after the sandwiched days are written, so they count as taken when a
        // substitute is sought.
        if (date.dayOfWeek() != Qt::Sunday || !names.HasHoliday(date)) continue;
        QDate substitute = date.addDays(1);
        while (names.HasHoliday(substitute)) substitute = substitute.addDays(1);
        // Following holidays and earlier substitutes are stepped over: 3 May 2015 is a Sunday and
        // the 4th and 5th are holidays, so the 6th becomes 振替休日. A substitute that would fall in
        // the next year is dropped.
        if (substitute.year() == year)
            names.Set(substitute.month(), substitute.day(), QStringLiteral("振替休日"));
    }

    // The mark of the remaining Sundays.
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        // The mark comes last because HasHoliday treats any non-empty entry, the mark included, as
        // a holiday. Written earlier, it would make plain Sundays count as holidays in the steps
        // above.
        if (date.dayOfWeek() == Qt::Sunday && !names.HasHoliday(date))
            names.Set(date.month(), date.day(), SundayMark);
    }
    return names;
}

}  // namespace

// Every slot starts as an empty QString: 27 × 12 × 31 = 10044 slots.
HolidayTable::HolidayTable() : entries_(YearCount * 12 * DaySlots) {}

qsizetype HolidayTable::IndexOf(int year, int month, int day) {
    if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1 ||
        day > DaySlots)
        throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    // Slots run year by year, then month, then day: 20 March 2011 is (1 × 12 + 2) × 31 + 19 = 453.
    // Only days above 31 are rejected, so 30 February passes and reads an empty slot.
    return (qsizetype(year - FirstYear) * 12 + (month - 1)) * DaySlots + (day - 1);
}

const QString& HolidayTable::Entry(int year, int month, int day) const {
    return entries_[IndexOf(year, month, day)];
}

void HolidayTable::SetEntry(int year, int month, int day, const QString& text) {
    entries_[IndexOf(year, month, day)] = text;
}

void BuildHolidayTable(HolidayTable& table) {
    // Only the filled years are built; 2010 and 2036 keep their empty entries.
    for (int year = HolidayTable::FirstFilledYear; year <= HolidayTable::LastFilledYear; ++year) {
        const YearNames names = HolidaysOfYear(year);
        for (int month = 1; month <= 12; ++month) {
            // Only the real days of each month are visited, and empty names are not written, so
            // the entries of ordinary days are left as they are.
            const int days = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                const QString& name = names.At(month, day);
                if (!name.isEmpty()) table.SetEntry(year, month, day, name);
            }
        }
    }
}

// Returns a copy of the entry; an out-of-range date throws from IndexOf.
QString HolidayEntry(const HolidayTable& table, int year, int month, int day) {
    return table.Entry(year, month, day);
}

// Both the Sunday mark and an empty entry count as no holiday.
bool IsHolidayName(const QString& entry) { return !entry.isEmpty() && entry != SundayMark; }

QString HolidayNameOf(const QString& entry) { return IsHolidayName(entry) ? entry : QString(); }

}  // namespace harumoa
