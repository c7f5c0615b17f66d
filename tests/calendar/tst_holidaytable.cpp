// The holiday table against an independent reading of the holiday law:
// every date of 2011 to 2035 is recomputed here from the date itself
// (equinox formula, Monday counting, sandwiched and substitute days found by
// walking backwards) and compared with the table.
#include "calendar/HolidayTable.h"
#include "common/Failure.h"

#include <QDate>
#include <QSet>
#include <QtTest>
#include <cmath>

using namespace harumoa;

namespace {

// The table stores this entry for a Sunday that is not a holiday. IsHolidayName rejects it, so it
// is never counted as a holiday.
const QString Mark = QStringLiteral("◇");

// The equinox days from the astronomical approximation used for the
// published holiday calendars (valid 1980-2099).
int SpringEquinoxDay(int year) {
    // Worked for 2016: 20.8431 + 0.242194*36 = 29.562, minus floor(36/4) = 9, gives 20.562, so
    // March 20, matching the 2016/3/20 row.
    return int(std::floor(20.8431 + 0.242194 * (year - 1980) - std::floor((year - 1980) / 4.0)));
}
int AutumnEquinoxDay(int year) {
    // Worked for 2015: 23.2488 + 0.242194*35 = 31.726, minus floor(35/4) = 8, gives 23.726, so
    // September 23.
    return int(std::floor(23.2488 + 0.242194 * (year - 1980) - std::floor((year - 1980) / 4.0)));
}

// Which Monday of its month the date is (1 for the first), 0 for other days.
int MondayNumber(const QDate& date) {
    // Counts the Mondays from the 1st up to the date. On 2015-09-21 the Mondays are the 7th, 14th
    // and 21st, so it returns 3, which is 敬老の日.
    if (date.dayOfWeek() != Qt::Monday) return 0;
    int count = 0;
    for (QDate d(date.year(), date.month(), 1); d <= date; d = d.addDays(1))
        if (d.dayOfWeek() == Qt::Monday) ++count;
    return count;
}

// The statutory holiday of a date, without sandwiched or substitute days.
QString StatutoryHoliday(const QDate& date) {
    // The rules are tried in order and the first match wins.
    const int y = date.year(), m = date.month(), d = date.day();
    const int monday = MondayNumber(date);
    if (m == 1 && d == 1) return QStringLiteral("元日");
    if (m == 1 && monday == 2) return QStringLiteral("成人の日");
    if (m == 2 && d == 11) return QStringLiteral("建国記念日");
    // The name 天皇誕生日 is used for February 23 from 2020 and December 23 up to 2018, so 2019 has
    // neither.
    if (y >= 2020 && m == 2 && d == 23) return QStringLiteral("天皇誕生日");
    if (m == 3 && d == SpringEquinoxDay(y)) return QStringLiteral("春分の日");
    if (m == 4 && d == 29) return QStringLiteral("昭和の日");
    if (y == 2019 && m == 4 && d == 30) return QStringLiteral("天皇陛下譲位");
    if (y == 2019 && m == 5 && d == 1) return QStringLiteral("新天皇即位");
    if (m == 5 && d == 3) return QStringLiteral("憲法記念日");
    if (m == 5 && d == 4) return QStringLiteral("みどりの日");
    if (m == 5 && d == 5) return QStringLiteral("こどもの日");
    // In 2020 and 2021 both holidays sit on fixed July days and the third-Monday rule is skipped,
    // so 2020-07-20 stays empty.
    if (m == 7) {
        if (y == 2020) {
            if (d == 23) return QStringLiteral("海の日");
            if (d == 24) return QStringLiteral("スポーツの日");
        } else if (y == 2021) {
            if (d == 22) return QStringLiteral("海の日");
            if (d == 23) return QStringLiteral("スポーツの日");
        } else if (monday == 3) {
            return QStringLiteral("海の日");
        }
    }
    if (m == 8) {
        // Years before 2016 get 0, which no day number matches, so they have no 山の日.
        const int mountainDay = y == 2020 ? 10 : y == 2021 ? 8 : y >= 2016 ? 11 : 0;
        if (d == mountainDay) return QStringLiteral("山の日");
    }
    if (m == 9 && monday == 3) return QStringLiteral("敬老の日");
    if (m == 9 && d == AutumnEquinoxDay(y)) return QStringLiteral("秋分の日");
    // Neither the 体育の日 nor the スポーツの日 rule covers 2020 or 2021, so October has no holiday in those
    // years.
    if (m == 10 && monday == 2 && y <= 2019) return QStringLiteral("体育の日");
    if (m == 10 && monday == 2 && y >= 2022) return QStringLiteral("スポーツの日");
    if (y == 2019 && m == 10 && d == 22) return QStringLiteral("即位の日");
    if (m == 11 && d == 3) return QStringLiteral("文化の日");
    if (m == 11 && d == 23) return QStringLiteral("勤労感謝の日");
    if (y <= 2018 && m == 12 && d == 23) return QStringLiteral("天皇誕生日");
    return {};
}

// Statutory holidays plus the day (other than a Sunday) between two of them.
QString HolidayOrSandwiched(const QDate& date) {
    // The neighbours are checked only against statutory holidays, so one sandwiched day cannot
    // create another. 2015-09-22 lies between 敬老の日 on the 21st and 秋分の日 on the 23rd.
    const QString own = StatutoryHoliday(date);
    if (!own.isEmpty()) return own;
    if (date.dayOfWeek() != Qt::Sunday && !StatutoryHoliday(date.addDays(-1)).isEmpty() &&
        !StatutoryHoliday(date.addDays(1)).isEmpty())
        return QStringLiteral("国民の休日");
    return {};
}

// The full entry: a free day directly after a run of holidays that contains
// a Sunday is the substitute day; a free Sunday carries the mark.
QString ExpectedEntry(const QDate& date) {
    const QString own = HolidayOrSandwiched(date);
    if (!own.isEmpty()) return own;
    // Walks back through the unbroken run of holidays before the date and stops at the first free
    // day. On 2015-05-06 the walk passes the 5th, the 4th and then the 3rd, a Sunday, so the 6th
    // is 振替休日.
    for (QDate before = date.addDays(-1); !HolidayOrSandwiched(before).isEmpty();
         before = before.addDays(-1)) {
        if (before.dayOfWeek() == Qt::Sunday) return QStringLiteral("振替休日");
    }
    // A free weekday gets an empty entry and a free Sunday gets the mark.
    return date.dayOfWeek() == Qt::Sunday ? Mark : QString();
}

// Builds a fresh table on each call, so no test sees another test's table.
HolidayTable BuiltTable() {
    HolidayTable table;
    BuildHolidayTable(table);
    return table;
}

}  // namespace

class HolidayTableTest : public QObject {
    Q_OBJECT

private slots:
    // Every day number from 1 to 31 of every month is checked. Impossible dates such as February
    // 30 must be empty, and every other entry must be a known name or the mark.
    void everyDateAgreesWithTheRules() {
        const HolidayTable table = BuiltTable();
        const QSet<QString> names = {
            "元日", "成人の日", "建国記念日", "天皇誕生日", "春分の日", "昭和の日",
            "憲法記念日", "みどりの日", "こどもの日", "海の日", "山の日", "敬老の日",
            "秋分の日", "体育の日", "スポーツの日", "文化の日", "勤労感謝の日",
            "国民の休日", "振替休日", "天皇陛下譲位", "新天皇即位", "即位の日", Mark};
        int holidays = 0;
        for (int year = 2011; year <= 2035; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    const QDate date(year, month, day);
                    const QString expected = date.isValid() ? ExpectedEntry(date) : QString();
                    const QString actual = HolidayEntry(table, year, month, day);
                    // Stops at the first disagreement and reports the date with both values.
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("%1/%2/%3: table \"%4\", rules \"%5\"")
                                             .arg(year).arg(month).arg(day).arg(actual, expected)));
                    QVERIFY(actual.isEmpty() || names.contains(actual));
                    // Counted with IsHolidayName, so Sunday marks are left out.
                    if (IsHolidayName(actual)) ++holidays;
                }
            }
        }
        // About sixteen holidays a year; a table that lost whole rules would fall short.
        QVERIFY2(holidays > 25 * 15 && holidays < 25 * 19, qPrintable(QString::number(holidays)));
    }

    void edgeCases_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("entry");
        // Each data row is named after its date.
        const auto row = [](int y, int m, int d, const char* entry) {
            QTest::addRow("%d/%d/%d", y, m, d) << y << m << d << QString::fromUtf8(entry);
        };
        row(2012, 1, 1, "元日");
        row(2012, 1, 2, "振替休日");
        row(2020, 2, 23, "天皇誕生日");
        row(2020, 2, 24, "振替休日");
        row(2019, 4, 29, "昭和の日");
        row(2019, 4, 30, "天皇陛下譲位");
        row(2019, 5, 1, "新天皇即位");
        row(2019, 5, 2, "国民の休日");
        row(2019, 5, 3, "憲法記念日");
        row(2019, 5, 4, "みどりの日");
        row(2019, 5, 5, "こどもの日");
        row(2019, 5, 6, "振替休日");
        row(2019, 10, 22, "即位の日");
        row(2019, 10, 14, "体育の日");
        // 2019 has no December birthday holiday, and Monday the 23rd gets no substitute.
        row(2019, 12, 23, "");
        row(2018, 12, 23, "天皇誕生日");
        row(2018, 12, 24, "振替休日");
        row(2020, 7, 20, "");
        row(2020, 7, 23, "海の日");
        row(2020, 7, 24, "スポーツの日");
        row(2020, 8, 10, "山の日");
        row(2020, 8, 11, "");
        row(2020, 10, 12, "");
        row(2021, 7, 22, "海の日");
        row(2021, 7, 23, "スポーツの日");
        row(2021, 8, 8, "山の日");
        row(2021, 8, 9, "振替休日");
        row(2022, 10, 10, "スポーツの日");
        row(2015, 8, 11, "");
        row(2016, 8, 11, "山の日");
        row(2015, 9, 21, "敬老の日");
        row(2015, 9, 22, "国民の休日");
        row(2015, 9, 23, "秋分の日");
        row(2016, 3, 20, "春分の日");
        row(2016, 3, 21, "振替休日");
        row(2015, 5, 3, "憲法記念日");
        row(2015, 5, 6, "振替休日");
        row(2024, 2, 11, "建国記念日");
        row(2024, 2, 12, "振替休日");
        row(2024, 1, 7, "◇");
        row(2024, 1, 6, "");
        // Sandwiched days occur only when 敬老の日 and 秋分の日 are one day apart, as in 2026 and 2032.
        row(2026, 9, 22, "国民の休日");
        row(2032, 9, 21, "国民の休日");
        row(2035, 12, 30, "◇");
        // Impossible dates within the range give empty text, not a failure.
        row(2023, 2, 30, "");
        row(2024, 2, 30, "");
        row(2024, 4, 31, "");
        // 2010 and 2036 lie inside the table's bounds but hold no entries.
        row(2010, 1, 1, "");
        row(2010, 1, 3, "");
        row(2036, 1, 1, "");
        row(2036, 1, 6, "");
    }
    void edgeCases() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, entry);
        // Static, so the table is built once and shared by all data rows.
        static const HolidayTable table = BuiltTable();
        QCOMPARE(HolidayEntry(table, year, month, day), entry);
    }

    void sandwichedDaysAndMarks() {
        const HolidayTable table = BuiltTable();
        QList<QDate> sandwiched;
        QStringList misplacedMarks;
        // Walks every real date from 2011 to 2035.
        for (QDate date(2011, 1, 1); date <= QDate(2035, 12, 31); date = date.addDays(1)) {
            const QString entry = HolidayEntry(table, date.year(), date.month(), date.day());
            if (entry == QStringLiteral("国民の休日")) sandwiched.append(date);
            if (entry == Mark && date.dayOfWeek() != Qt::Sunday)
                misplacedMarks.append(date.toString(Qt::ISODate));
            if (date.year() == 2019) QVERIFY(entry != QStringLiteral("天皇誕生日"));
            if (date.month() == 10 && (date.year() == 2020 || date.year() == 2021))
                QVERIFY(IsHolidayName(entry) == false);
        }
        // Exactly four sandwiched days occur in the 25 years.
        QCOMPARE(sandwiched, (QList<QDate>{QDate(2015, 9, 22), QDate(2019, 5, 2),
                                            QDate(2026, 9, 22), QDate(2032, 9, 21)}));
        QVERIFY2(misplacedMarks.isEmpty(), qPrintable(misplacedMarks.join(u' ')));
    }

    void unfilledYearsStayEmpty() {
        const HolidayTable table = BuiltTable();
        for (int year : {2010, 2036})
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; ++day)
                    QCOMPARE(HolidayEntry(table, year, month, day), QString());
    }

    // Years outside 2010 to 2036, months outside 1 to 12 and days outside 1 to 31 must throw
    // instead of returning empty text.
    void outOfRangeFails_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::newRow("2009") << 2009 << 12 << 31;
        QTest::newRow("2037 first") << 2037 << 1 << 1;
        QTest::newRow("2037 last") << 2037 << 12 << 31;
        QTest::newRow("month 0") << 2024 << 0 << 1;
        QTest::newRow("month 13") << 2024 << 13 << 1;
        QTest::newRow("day 0") << 2024 << 1 << 0;
        QTest::newRow("day 32") << 2024 << 1 << 32;
        QTest::newRow("negative") << -1 << -1 << -1;
    }
    void outOfRangeFails() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        const HolidayTable table = BuiltTable();
        // The result is discarded; reaching QFAIL means the lookup did not throw.
        try {
            HolidayEntry(table, year, month, day);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(failure.Code(), ErrorCode::SubscriptOutOfRange);
        }
    }

    // Building again into a table that is already filled must leave every entry of 2010 to 2036
    // unchanged.
    void buildingTwiceGivesTheSameTable() {
        HolidayTable table;
        BuildHolidayTable(table);
        QStringList first;
        for (int year = 2010; year <= 2036; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; ++day)
                    first.append(HolidayEntry(table, year, month, day));
        BuildHolidayTable(table);
        int i = 0;
        for (int year = 2010; year <= 2036; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; ++day)
                    QCOMPARE(HolidayEntry(table, year, month, day), first.at(i++));
    }

    // HolidayNameOf turns the Sunday mark into empty text and passes holiday names through
    // unchanged.
    void readingEntries() {
        QVERIFY(IsHolidayName(QStringLiteral("元日")));
        QVERIFY(!IsHolidayName(Mark));
        QVERIFY(!IsHolidayName(QString()));
        QCOMPARE(HolidayNameOf(Mark), QString());
        QCOMPARE(HolidayNameOf(QStringLiteral("振替休日")), QStringLiteral("振替休日"));
    }
};

QTEST_GUILESS_MAIN(HolidayTableTest)
#include "tst_holidaytable.moc"
