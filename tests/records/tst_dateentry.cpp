// The payment date of the data-entry screen: typed dates, the month and year
// buttons and the click on the calendar.
#include "records/DateEntry.h"

#include "FakeUi.h"
#include "common/SharedState.h"
#include "grid/Grid.h"

#include <QtTest>

using namespace harumoa;
using harumoa::test::FakeUi;

namespace {
// The period text from which `NormalizeDateText` takes the year when a typed date has none.
const QString Period2024 = QStringLiteral("2024年1月～2024年12月");
// The expected back colours: the clicked button turns `Cyan`, and every other button stays
// `Yellow`.
const Colour Yellow = Rgb(255, 255, 192);
const Colour Cyan = QBColor(11);

// `Label6[1..3]` hold the shown year, month and day as text; index 0 is not set.
PaymentDateControls Controls(int year, int month, int day) {
    PaymentDateControls controls;
    controls.Label6[1] = QString::number(year);
    controls.Label6[2] = QString::number(month);
    controls.Label6[3] = QString::number(day);
    return controls;
}

// Whether the calendar shows the month: the 1st and the last day in their cells.
bool ShowsMonth(const Grid& grid, int year, int month) {
    // Only the first and last day cells are checked. For February 2024 they must read "1" and
    // "29".
    const QDate first(year, month, 1);
    const CalendarCell one = CalendarCellOfDay(year, month, 1);
    const CalendarCell last = CalendarCellOfDay(year, month, first.daysInMonth());
    return grid.TextMatrix(one.row, one.col) == u"1" &&
           grid.TextMatrix(last.row, last.col) == QString::number(first.daysInMonth());
}
}  // namespace

class DateEntryTest : public QObject {
    Q_OBJECT

    FakeUi ui;
    SharedState state{ui};
    // Filled once in `initTestCase` and shared by every test.
    HolidayTable holidays;

private slots:
    void initTestCase() { BuildHolidayTable(holidays); }
    // Before each test, the UI messages are cleared and today is fixed to 2024/03/05, so "this
    // year" is 2024. High contrast is turned off and `DisplayYear` is reset.
    void init() {
        ui.Clear();
        ui.SetToday(QDate(2024, 3, 5));
        state.HighContrast = QStringLiteral("OFF");
        state.DisplayYear = 0;
    }

    // Four digits are read as MMDD with the year taken from the period, and eight digits as
    // YYYYMMDD; slash forms are read as m/d or y/m/d. Years from 2000 to 2050 are accepted. Days
    // up to 31 that are past the month's end roll forward. For example, 2023/2/30 is two days past
    // February's 28, giving 2023/03/02, and in 2024 it is one day past the 29th, giving 03/01. Day
    // 32 is rejected.
    void normalizeDateText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* typed, const QString& period,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(typed) << period << QString::fromUtf8(expected);
        };
        row("MMDD", "0315", Period2024, "2024/03/15");
        row("MMDD other year", "0315", QStringLiteral("2020年1月～2020年12月"), "2020/03/15");
        row("m/d", "3/5", Period2024, "2024/03/05");
        row("YYYYMMDD", "20230105", Period2024, "2023/01/05");
        row("y/m/d", "2023/1/5", Period2024, "2023/01/05");
        row("y/m/d padded", "2023/01/05", Period2024, "2023/01/05");
        row("blanks ignored", " 3/ 5", Period2024, "2024/03/05");
        row("text after a third slash", "2023/1/5/9", Period2024, "2023/01/05");
        row("year too early", "1999/12/31", Period2024, "BadDate");
        row("earliest year", "2000/1/1", Period2024, "2000/01/01");
        row("latest year", "2050/12/31", Period2024, "2050/12/31");
        row("year too late", "2051/1/1", Period2024, "BadDate");
        row("month 13", "2024/13/01", Period2024, "BadDate");
        row("month 0", "0/5", Period2024, "BadDate");
        row("day 0", "3/0", Period2024, "BadDate");
        row("day 32", "3/32", Period2024, "BadDate");
        row("five digits", "12345", Period2024, "BadDate");
        row("three digits", "315", Period2024, "BadDate");
        row("empty", "", Period2024, "BadDate");
        row("letters", "ab/cd", Period2024, "BadDate");
        // Without a period, a date with no year has no year to take, so the result is BadDate.
        row("no calendar year", "0315", QString(), "BadDate");
        row("30 February common year", "2023/2/30", Period2024, "2023/03/02");
        row("30 February leap year", "2/30", Period2024, "2024/03/01");
        row("31 April", "0431", Period2024, "2024/05/01");
        row("31 December", "2024/12/31", Period2024, "2024/12/31");
        // A number too large for any integer must give BadDate rather than a wrapped value.
        row("huge number", "99999999999999999999/1", Period2024, "BadDate");
    }
    void normalizeDateText() {
        QFETCH(QString, typed);
        QFETCH(QString, period);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeDateText(typed, period), expected);
    }

    void enterInTheDateBox() {
        QString box = QStringLiteral("0315");
        QString input1 = QStringLiteral("2024/01/01");
        // On success the box is rewritten in normalized form and copied into input 1. On failure
        // the box holds BadDate and input 1 keeps its old text.
        QVERIFY(EnterTypedDate(box, input1, Period2024));
        QCOMPARE(box, QStringLiteral("2024/03/15"));
        QCOMPARE(input1, QStringLiteral("2024/03/15"));

        box = QStringLiteral("12345");
        QVERIFY(!EnterTypedDate(box, input1, Period2024));
        QCOMPARE(box, QStringLiteral("BadDate"));
        QCOMPARE(input1, QStringLiteral("2024/03/15"));

        // Enter in input 1 normalizes its own text.
        input1 = QStringLiteral("2023/2/30");
        // The box and input 1 are the same string here, so the normalized text replaces the typed
        // text.
        QVERIFY(EnterTypedDate(input1, input1, Period2024));
        QCOMPARE(input1, QStringLiteral("2023/03/02"));
    }

    void monthButtons() {
        Grid grid;
        PaymentDateControls controls = Controls(2024, 3, 5);
        // A month click sets `Label6[2]`, redraws the calendar for that month, and colours only
        // the clicked button among the twelve.
        ClickMonthButton(state, holidays, controls, grid, 7);
        QCOMPARE(controls.Label6[2], QStringLiteral("7"));
        QVERIFY(ShowsMonth(grid, 2024, 7));
        for (int m = 1; m <= 12; ++m) QCOMPARE(controls.Command12BackColour[m], m == 7 ? Cyan : Yellow);

        ClickMonthButton(state, holidays, controls, grid, 12);
        QVERIFY(ShowsMonth(grid, 2024, 12));
        QCOMPARE(controls.Command12BackColour[7], Yellow);
        QCOMPARE(controls.Command12BackColour[12], Cyan);

        // High contrast: the month changes, the button colours stay.
        state.HighContrast = QStringLiteral("ON");
        // The month and the calendar still change under high contrast, and no message is shown.
        ClickMonthButton(state, holidays, controls, grid, 2);
        QCOMPARE(controls.Label6[2], QStringLiteral("2"));
        QVERIFY(ShowsMonth(grid, 2024, 2));
        QCOMPARE(controls.Command12BackColour[12], Cyan);
        QCOMPARE(controls.Command12BackColour[2], Yellow);
        QVERIFY(ui.messages.empty());
    }

    void yearButtons() {
        Grid grid;
        PaymentDateControls controls = Controls(2022, 8, 1);
        // Today is 2024, so 昨年 gives 2023 whatever year was shown. The displayed month 8 is kept,
        // and the period label follows the year. `Command5BackColour[1]` belongs to 昨年, `[2]` to
        // 本年, and `Command6BackColour` to the back button.
        ClickLastYear(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2023"));
        QCOMPARE(state.DisplayYear, qint16(2023));
        QCOMPARE(controls.Label5, QStringLiteral("2023年1月～2023年12月"));
        QVERIFY(ShowsMonth(grid, 2023, 8));
        QCOMPARE(controls.Command5BackColour[1], Cyan);
        QCOMPARE(controls.Command5BackColour[2], Yellow);
        QCOMPARE(controls.Command6BackColour, Yellow);

        ClickThisYear(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2024"));
        QCOMPARE(state.DisplayYear, qint16(2024));
        QVERIFY(ShowsMonth(grid, 2024, 8));
        QCOMPARE(controls.Command5BackColour[1], Yellow);
        QCOMPARE(controls.Command5BackColour[2], Cyan);

        // The back button counts one year down from the shown year, not from today.
        ClickYearBack(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2023"));
        QCOMPARE(state.DisplayYear, qint16(2023));
        QVERIFY(ShowsMonth(grid, 2023, 8));
        QCOMPARE(controls.Command5BackColour[2], Yellow);
        QCOMPARE(controls.Command6BackColour, Cyan);

        // High contrast: 昨年 and 本年 leave the colours; ＜ marks itself anyway.
        state.HighContrast = QStringLiteral("ON");
        ClickThisYear(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2024"));
        QCOMPARE(controls.Command6BackColour, Cyan);
        QCOMPARE(controls.Command5BackColour[2], Yellow);
        QVERIFY(ui.messages.empty());
    }

    // 2011 is the lowest year: a second click from 2011 leaves the year, `DisplayYear` and the
    // calendar on 2011 without any message.
    void yearBackStopsAt2011() {
        Grid grid;
        PaymentDateControls controls = Controls(2012, 1, 1);
        ClickYearBack(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2011"));
        ClickYearBack(state, holidays, controls, grid);
        QCOMPARE(controls.Label6[1], QStringLiteral("2011"));
        QCOMPARE(state.DisplayYear, qint16(2011));
        QVERIFY(ShowsMonth(grid, 2011, 1));
        QVERIFY(ui.messages.empty());
    }

    void calendarClick_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("holiday");
        // The expected holiday text comes from the table, including the substitute holiday of
        // 2024/02/12; 2036/01/01 is expected with empty text.
        QTest::newRow("holiday") << 2024 << 1 << 1 << "元日";
        QTest::newRow("plain Sunday") << 2024 << 1 << 7 << "";
        QTest::newRow("weekday") << 2024 << 1 << 31 << "";
        QTest::newRow("substitute day") << 2024 << 2 << 12 << "振替休日";
        QTest::newRow("2036") << 2036 << 1 << 1 << "";
    }
    void calendarClick() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, holiday);
        Grid grid;
        PaymentDateControls controls = Controls(year, month, 15);
        // The calendar must be drawn fully before the click. `Label8` and the two inputs are then
        // preset so that the click's changes can be seen.
        QVERIFY(暦表示(state, holidays, controls, grid));
        controls.Label8 = QStringLiteral("old");
        QString input1 = QStringLiteral("2023/12/31");
        QString input16 = QStringLiteral("1,500");
        const CalendarCell cell = CalendarCellOfDay(year, month, day);
        QVERIFY(ClickEntryCalendar(holidays, controls, grid, cell.row, cell.col, input1, input16));
        QCOMPARE(input1, QDate(year, month, day).toString(QStringLiteral("yyyy/MM/dd")));
        // A pick always resets input 16 to "0" and writes the date as yyyy/MM/dd.
        QCOMPARE(input16, QStringLiteral("0"));
        QCOMPARE(controls.Label6[3], QString::number(day));
        QCOMPARE(controls.Label8, holiday);
    }

    void clicksThatPickNothing() {
        Grid grid;
        PaymentDateControls controls = Controls(2024, 1, 15);  // the 1st is a Monday
        QVERIFY(暦表示(state, holidays, controls, grid));
        controls.Label8 = QStringLiteral("old");
        QString input1 = QStringLiteral("2023/12/31");
        QString input16 = QStringLiteral("1,500");
        // None of these cells is taken as a day. Each click returns false, and the inputs and
        // labels keep their preset values.
        const QList<QPair<int, int>> cells = {{1, 0}, {6, 6}, {0, 3}, {7, 0}, {-1, 2}, {2, 7}};
        for (const auto& [row, col] : cells)
            QVERIFY(!ClickEntryCalendar(holidays, controls, grid, row, col, input1, input16));
        QCOMPARE(input1, QStringLiteral("2023/12/31"));
        QCOMPARE(input16, QStringLiteral("1,500"));
        QCOMPARE(controls.Label6[3], QStringLiteral("15"));
        QCOMPARE(controls.Label8, QStringLiteral("old"));
    }

    void clickOnADayOutsideTheHolidayTable() {
        // The calendar of 2037 stops with an error report after the 1st; a
        // click on that 1st still picks the date, with no holiday.
        Grid grid;
        PaymentDateControls controls = Controls(2037, 1, 5);
        // For 2037 the calendar reports failure, yet the cell of the 1st is already filled, so a
        // click on it still finds the day.
        QVERIFY(!暦表示(state, holidays, controls, grid));
        QString input1, input16;
        const CalendarCell cell = CalendarCellOfDay(2037, 1, 1);
        QVERIFY(ClickEntryCalendar(holidays, controls, grid, cell.row, cell.col, input1, input16));
        QCOMPARE(input1, QStringLiteral("2037/01/01"));
        QCOMPARE(controls.Label8, QString());
    }
};

QTEST_GUILESS_MAIN(DateEntryTest)
#include "tst_dateentry.moc"
