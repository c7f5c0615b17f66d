// The month calendars drawn into grids: placement of the days, colours by the
// holiday table, today in bold, the labels of the entry calendar and the
// failure when a year lies outside the table.
#include "calendar/CalendarDisplay.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "FakeUi.h"

#include <QtTest>

using namespace harumoa;
using harumoa::test::FakeUi;
namespace C = harumoa::CalendarColour;

namespace {

// The day a cell shows, worked out from the weekday of the 1st (0 when the
// cell lies before the 1st or after the last day).
int DayAt(int year, int month, int row, int col) {
    // QDate::dayOfWeek counts Monday as 1 and Sunday as 7, so mapping Sunday to 0 makes the offset
    // the column of the 1st in a Sunday-first grid. For August 2020 the 1st is a Saturday, so the
    // offset is 6: row 1, column 6 gives 0*7+6-6+1 = 1, and row 6, column 1 gives 5*7+1-6+1 = 31.
    const QDate first(year, month, 1);
    const int offset = first.dayOfWeek() == 7 ? 0 : first.dayOfWeek();  // Sunday first
    const int day = (row - 1) * 7 + col - offset + 1;
    return day >= 1 && day <= first.daysInMonth() ? day : 0;
}

// Starts at row 1 to skip the weekday header. It collects the cell texts in row-major order, so
// the compared lists depend on that order.
QStringList BoldCells(const Grid& grid) {
    QStringList bold;
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            if (grid.CellFontBold(r, c)) bold.append(grid.TextMatrix(r, c));
    return bold;
}

// Fills only indices 1 to 3 of Label6 with year, month and day as text. The entry-calendar form of
// 暦表示 takes its month from these.
EntryCalendarLabels Labels(int year, int month, int day) {
    EntryCalendarLabels labels;
    labels.Label6[1] = QString::number(year);
    labels.Label6[2] = QString::number(month);
    labels.Label6[3] = QString::number(day);
    return labels;
}

}  // namespace

// The members are shared by every slot. ui records message boxes and supplies today's date, state
// is built from ui, and holidays is filled once.
class CalendarDisplayTest : public QObject {
    Q_OBJECT

    FakeUi ui;
    // Members are initialised in declaration order, so ui must stay declared above state, which is
    // built from it.
    SharedState state{ui};
    HolidayTable holidays;

private slots:
    // Runs once before the first test function, so every test and data row reuses the same table.
    void initTestCase() { BuildHolidayTable(holidays); }
    // Runs before each test function and each data row. The colour tests switch high contrast on,
    // so resetting it here keeps them from leaking into later tests, as would stale messages or a
    // changed today.
    void init() {
        ui.Clear();
        ui.SetToday(QDate(2024, 3, 5));
        state.HighContrast = QStringLiteral("OFF");
    }

    // SetVsgridCalendar must discard earlier text, cell colours and fixed columns and leave a 7x7
    // grid with one fixed header row.
    void gridPreparation() {
        Grid grid;
        grid.SetTextMatrix(3, 3, QStringLiteral("old"));
        grid.SetCellBackColour(CellRange(2, 2), C::Red);
        grid.SetFixedCols(1);
        SetVsgridCalendar(grid);
        QCOMPARE(grid.Rows(), 7);
        QCOMPARE(grid.Cols(), 7);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.FixedCols(), 0);
        QStringList header;
        for (int c = 0; c < 7; ++c) header.append(grid.TextMatrix(0, c));
        QCOMPARE(header.join(QString()), QStringLiteral("日月火水木金土"));
        QCOMPARE(grid.TextMatrix(3, 3), QString());
        QVERIFY(!grid.HasCellBackColour(2, 2));
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(grid.RowHeight(i), 400);
            QCOMPARE(grid.ColWidth(i), 400);
            QCOMPARE(grid.CellAlignment(i, i), GridAlignment::CenterCenter);
        }
        // The grid is not simply seven 400-wide columns (2800 wide). The exact sizes before
        // drawing (2880) and after drawing (2900) are both pinned.
        QCOMPARE(grid.Width(), 2880);
        QCOMPARE(grid.Height(), 2880);

        // Drawing a month changes the grid size again, so preparation alone does not give the
        // final size.
        QVERIFY(暦表示(state, holidays, grid, 2024, 3));
        QCOMPARE(grid.Width(), 2900);
        QCOMPARE(grid.Height(), 2900);
    }

    void placement_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstCol");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastCol");
        // February 2015 starts on a Sunday and has 28 days, so it fills rows 1 to 4 exactly and
        // ends at row 4, column 6.
        QTest::newRow("February 2015") << 2015 << 2 << 1 << 0 << 4 << 6;
        // The 1st is a Saturday and the 31st a Monday.
        QTest::newRow("August 2020") << 2020 << 8 << 1 << 6 << 6 << 1;
        // February 2024 starts on a Thursday (column 4) and has 29 days. That makes 4+29 = 33
        // cells; the last is at index 32, which is row 5, column 4.
        QTest::newRow("February 2024") << 2024 << 2 << 1 << 4 << 5 << 4;
        // Starts on a Saturday with 30 days, so the month needs all six body rows and ends at row
        // 6, column 0.
        QTest::newRow("September 2035") << 2035 << 9 << 1 << 6 << 6 << 0;
        // 2010 has no holiday entries but is still accepted, so placement must work without
        // holiday data.
        QTest::newRow("March 2010") << 2010 << 3 << 1 << 1 << 5 << 3;
    }
    void placement() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, firstRow);
        QFETCH(int, firstCol);
        QFETCH(int, lastRow);
        QFETCH(int, lastCol);
        // Both overloads are checked: the entry form reads its month from the labels, the
        // appointment form takes year and month directly.
        Grid entryGrid, appointmentGrid;
        EntryCalendarLabels labels = Labels(year, month, 1);
        QVERIFY(暦表示(state, holidays, labels, entryGrid));
        QVERIFY(暦表示(state, holidays, appointmentGrid, year, month));
        const QString last = QString::number(QDate(year, month, 1).daysInMonth());
        for (Grid* grid : {&entryGrid, &appointmentGrid}) {
            QCOMPARE(grid->TextMatrix(firstRow, firstCol), QStringLiteral("1"));
            QCOMPARE(grid->TextMatrix(lastRow, lastCol), last);
            // Every body cell is compared with DayAt, so the blank cells before the 1st and after
            // the last day are checked as well as the days.
            for (int r = 1; r <= 6; ++r) {
                for (int c = 0; c < 7; ++c) {
                    const int day = DayAt(year, month, r, c);
                    QCOMPARE(grid->TextMatrix(r, c), day ? QString::number(day) : QString());
                }
            }
        }
        // None of these years, 2010 included, may raise a message box.
        QCOMPARE(ui.messages.size(), size_t(0));
        // CalendarCellOfDay must agree with where the grid drew the 1st.
        const CalendarCell cell = CalendarCellOfDay(year, month, 1);
        QCOMPARE(cell.row, firstRow);
        QCOMPARE(cell.col, firstCol);
    }

    // In normal mode the appointment calendar draws Sundays blue, holidays red, and other days
    // black on white at size 11.
    void appointmentColours() {
        Grid grid;
        QVERIFY(暦表示(state, holidays, grid, 2015, 2));
        QCOMPARE(grid.CellForeColour(1, 0), C::Blue);   // Sunday 1st
        QCOMPARE(grid.CellForeColour(2, 3), C::Red);    // 建国記念日 on the 11th
        QCOMPARE(grid.CellForeColour(2, 2), C::Black);  // ordinary Tuesday 10th
        QCOMPARE(grid.CellBackColour(2, 2), C::White);
        QCOMPARE(grid.CellFontSize(2, 2), 11.0);
        // February 2015 ends in row 4, so rows 5 and 6 hold no days and must be filled grey-blue.
        for (int r = 5; r <= 6; ++r)
            for (int c = 0; c < 7; ++c) QCOMPARE(grid.CellBackColour(r, c), C::GreyBlue);

        // A holiday on a Sunday is red; cells before the 1st keep the cleared state.
        QVERIFY(暦表示(state, holidays, grid, 2016, 3));
        // The 2016 spring equinox falls on a Sunday, which shows that the holiday colour takes
        // precedence over the Sunday colour.
        const CalendarCell equinox = CalendarCellOfDay(2016, 3, 20);
        QCOMPARE(equinox.col, 0);
        QCOMPARE(grid.CellForeColour(equinox.row, equinox.col), C::Red);
        // The grid still holds February 2015, where these cells had colours. March 2016 starts on
        // a Tuesday, so redrawing must clear the colours of the two cells before the 1st.
        QVERIFY(!grid.HasCellBackColour(1, 0));
        QVERIFY(!grid.HasCellBackColour(1, 1));

        // In high contrast, Sundays turn cyan and ordinary days white on black, empty cells
        // included, while holidays stay red.
        state.HighContrast = QStringLiteral("ON");
        QVERIFY(暦表示(state, holidays, grid, 2015, 2));
        QCOMPARE(grid.CellForeColour(1, 0), C::Cyan);
        QCOMPARE(grid.CellForeColour(2, 3), C::Red);
        QCOMPARE(grid.CellForeColour(2, 2), C::White);
        QCOMPARE(grid.CellBackColour(2, 2), C::Black);
        QCOMPARE(grid.CellBackColour(6, 6), C::Black);

        // Years outside the filled range show neither holidays nor Sundays.
        state.HighContrast = QStringLiteral("OFF");
        // 2010 and 2036 are accepted but have no table entries, so even Sundays stay black. Sunday
        // colouring follows the table entry, not the weekday.
        for (int year : {2010, 2036}) {
            QVERIFY(暦表示(state, holidays, grid, year, 1));
            for (int r = 1; r <= 6; ++r)
                for (int c = 0; c < 7; ++c)
                    if (!grid.TextMatrix(r, c).isEmpty())
                        QCOMPARE(grid.CellForeColour(r, c), C::Black);
        }
        // The colour checks above must all run without a message box.
        QVERIFY(ui.messages.empty());
    }

    // The entry calendar colours whole columns: Sunday pale red and Saturday pale blue in every
    // row including the header. Other cells are white, day text is PureBlack, holidays are red,
    // and the size is 12.
    void entryColours() {
        Grid grid;
        EntryCalendarLabels labels = Labels(2015, 2, 1);
        QVERIFY(暦表示(state, holidays, labels, grid));
        for (int r = 0; r <= 6; ++r) {
            QCOMPARE(grid.CellBackColour(r, 0), C::PaleRed);
            QCOMPARE(grid.CellBackColour(r, 6), C::PaleBlue);
        }
        QCOMPARE(grid.CellBackColour(6, 3), C::White);
        // Unlike the appointment calendar, a plain Sunday here gets no coloured text.
        QCOMPARE(grid.CellForeColour(1, 0), C::PureBlack);  // Sunday 1st, no holiday
        QCOMPARE(grid.CellForeColour(2, 3), C::Red);        // 建国記念日
        QCOMPARE(grid.CellForeColour(2, 2), C::PureBlack);
        QCOMPARE(grid.CellFontSize(2, 2), 12.0);

        // High contrast: the grid's own colours stay, so day numbers remain
        // readable on the dark grid; holidays are still red.
        state.HighContrast = QStringLiteral("ON");
        // The grid's own colours are set before drawing. With high contrast on, drawing leaves
        // cell backgrounds unset, so cells show the grid colour and the text takes PaperColour.
        grid.SetBackColour(state.InkColour);
        grid.SetForeColour(state.PaperColour);
        QVERIFY(暦表示(state, holidays, labels, grid));
        QVERIFY(!grid.HasCellBackColour(1, 0));
        QVERIFY(!grid.HasCellBackColour(3, 3));
        QCOMPARE(grid.CellForeColour(1, 0), state.PaperColour);
        QCOMPARE(grid.CellForeColour(2, 2), state.PaperColour);
        QCOMPARE(grid.CellForeColour(2, 3), C::Red);
    }

    // Bold needs year, month and day all equal to today. The same month a year earlier and the
    // following month must show no bold cell.
    void todayInBold_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QStringList>("entryBold");
        QTest::addColumn<QStringList>("appointmentBold");
        QTest::newRow("current month") << QDate(2024, 3, 5) << 2024 << 3 << QStringList{"5"}
                                       << QStringList{"5"};
        QTest::newRow("same month last year") << QDate(2024, 3, 5) << 2023 << 3 << QStringList{}
                                              << QStringList{};
        QTest::newRow("next month") << QDate(2024, 3, 5) << 2024 << 4 << QStringList{}
                                    << QStringList{};
        QTest::newRow("last day") << QDate(2024, 2, 29) << 2024 << 2 << QStringList{"29"}
                                  << QStringList{"29"};
        // 2036 has no table entries. The entry calendar then bolds nothing, while the appointment
        // calendar still bolds today.
        QTest::newRow("2036 only in the appointment calendar")
            << QDate(2036, 1, 15) << 2036 << 1 << QStringList{} << QStringList{"15"};
    }
    void todayInBold() {
        QFETCH(QDate, today);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QStringList, entryBold);
        QFETCH(QStringList, appointmentBold);
        // Drawn first for the current month, so a stale bold cell would show.
        ui.SetToday(QDate(2024, 3, 20));
        Grid entryGrid, appointmentGrid;
        EntryCalendarLabels labels = Labels(2024, 3, 1);
        QVERIFY(暦表示(state, holidays, labels, entryGrid));
        QVERIFY(暦表示(state, holidays, appointmentGrid, 2024, 3));
        // This confirms the setup really put the 20th in bold. Without it, the later check that no
        // stale bold remains would prove nothing.
        QCOMPARE(BoldCells(entryGrid), QStringList{"20"});

        ui.SetToday(today);
        labels = Labels(year, month, 1);
        QVERIFY(暦表示(state, holidays, labels, entryGrid));
        QVERIFY(暦表示(state, holidays, appointmentGrid, year, month));
        QCOMPARE(BoldCells(entryGrid), entryBold);
        QCOMPARE(BoldCells(appointmentGrid), appointmentBold);
    }

    // Label5 receives the January-to-December span of the chosen year and Label8 the holiday name
    // of the chosen day. Label8 is empty for a plain Sunday, whose mark is not shown, and for a
    // date that does not exist.
    void entryLabels_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("holiday");
        QTest::newRow("holiday") << 2024 << 1 << 1 << "2024年1月～2024年12月" << "元日";
        QTest::newRow("plain Sunday") << 2024 << 1 << 7 << "2024年1月～2024年12月" << "";
        QTest::newRow("substitute day") << 2020 << 2 << 24 << "2020年1月～2020年12月" << "振替休日";
        // April has no 31st. Drawing still succeeds and leaves the holiday label empty.
        QTest::newRow("31 in a 30-day month") << 2024 << 4 << 31 << "2024年1月～2024年12月" << "";
        QTest::newRow("2036") << 2036 << 1 << 1 << "2036年1月～2036年12月" << "";
    }
    void entryLabels() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, period);
        QFETCH(QString, holiday);
        Grid grid;
        EntryCalendarLabels labels = Labels(year, month, day);
        // Both labels are seeded with "old", which proves that drawing overwrites them, even with
        // empty text.
        labels.Label5 = QStringLiteral("old");
        labels.Label8 = QStringLiteral("old");
        QVERIFY(暦表示(state, holidays, labels, grid));
        QCOMPARE(labels.Label5, period);
        QCOMPARE(labels.Label8, holiday);
        QCOMPARE(labels.Label6[3], QString::number(day));
    }

    // For 2037 the entry form returns false after partial work. The period label is set, the
    // holiday label keeps its old value, and only the header and the 1st are drawn.
    void yearOutsideTheTableFails() {
        Grid grid;
        EntryCalendarLabels labels = Labels(2037, 1, 5);
        labels.Label8 = QStringLiteral("元日");
        QVERIFY(!暦表示(state, holidays, labels, grid));
        QCOMPARE(labels.Label5, QStringLiteral("2037年1月～2037年12月"));
        QCOMPARE(labels.Label8, QStringLiteral("元日"));
        const CalendarCell first = CalendarCellOfDay(2037, 1, 1);
        QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("日"));
        QCOMPARE(grid.TextMatrix(first.row, first.col), QStringLiteral("1"));
        QCOMPARE(grid.TextMatrix(first.row, first.col + 1), QString());
        // Each failed draw shows exactly one message box.
        QCOMPARE(ui.messages.size(), size_t(1));
        QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
        // The message names the routine, a location and an error number. The entry form and the
        // appointment form report different locations.
        QVERIFY(ui.LastMessage().text.contains(QStringLiteral("エラーの場所： Sub 暦表示 :  1855   ")));
        QVERIFY(ui.LastMessage().text.contains(QStringLiteral("　エラー番号： 9")));

        Grid appointment;
        // A year before the table fails in the appointment form too, and in the same way: the 1st
        // is written and the 2nd is not.
        QVERIFY(!暦表示(state, holidays, appointment, 2009, 5));
        const CalendarCell may = CalendarCellOfDay(2009, 5, 1);
        QCOMPARE(appointment.TextMatrix(may.row, may.col), QStringLiteral("1"));
        QCOMPARE(appointment.TextMatrix(may.row, may.col + 1), QString());
        QCOMPARE(ui.messages.size(), size_t(2));
        QVERIFY(ui.LastMessage().text.contains(QStringLiteral("エラーの場所： Sub 暦表示 :  1848   ")));

        // An impossible month also fails and adds a third message.
        QVERIFY(!暦表示(state, holidays, appointment, 2024, 13));
        QCOMPARE(ui.messages.size(), size_t(3));
    }

    // The text overload, given a zero-padded month such as "08", must reproduce the numeric
    // overload in every cell: text, foreground and background, header included.
    void appointmentMonthAsText() {
        Grid byNumber, byText;
        QVERIFY(暦表示(state, holidays, byNumber, 2020, 8));
        QVERIFY(暦表示(state, holidays, byText, QStringLiteral("2020"), QStringLiteral("08")));
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                QCOMPARE(byText.TextMatrix(r, c), byNumber.TextMatrix(r, c));
                QCOMPARE(byText.CellForeColour(r, c), byNumber.CellForeColour(r, c));
                QCOMPARE(byText.CellBackColour(r, c), byNumber.CellBackColour(r, c));
            }
        }
    }
};

QTEST_GUILESS_MAIN(CalendarDisplayTest)
#include "tst_calendardisplay.moc"
