/*
 * QtTest cases for the Grid model, run without any view. They cover row and column counts, fixed
 * counts, index checks, sorting, the -1 index, auto-sizing through a text measure, per-cell looks,
 * number formats, row insertion and moves, merging and change signals. Failed calls throw Failure,
 * and FailureCode turns that into its error code, or 0 when nothing throws, so tests can compare
 * it. The long random test mirrors the grid in a plain table of CellState values and compares
 * every cell after each change.
 */
#include "common/Failure.h"
#include "grid/Grid.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace harumoa;

namespace {

// Fills column 0 with the given keys and column 1 with a tag "t<i>" that
// tells where each row came from; row 0 is the header.
void FillColumn(Grid& grid, const QStringList& keys) {
    // There is no fixed column, so column 0 holds data keys. The one fixed row holds the header,
    // which sorts leave in place.
    grid.SetCols(2);
    grid.SetFixedCols(0);
    grid.SetRows(int(keys.size()) + 1);
    grid.SetFixedRows(1);
    grid.SetTextMatrix(0, 0, QStringLiteral("key"));
    for (int i = 0; i < keys.size(); ++i) {
        grid.SetTextMatrix(i + 1, 0, keys[i]);
        grid.SetTextMatrix(i + 1, 1, QStringLiteral("t%1").arg(i));
    }
}

// Starts below the fixed rows, so the header never appears in the compared lists.
QStringList Column(const Grid& grid, int col) {
    QStringList texts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) texts << grid.TextMatrix(r, col);
    return texts;
}

// Only Failure is caught; any other exception passes through and fails the test.
int FailureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}


// What a cell shows and how: the parts of a cell the tests compare.
struct CellState {
    QString text;
    // Back holds the colour the cell shows, whether its own or the grid default; ownBack tells the
    // two apart, because a default colour can equal an own one.
    Colour back = 0;
    bool ownBack = false;
    bool bold = false;
    // Defaulted equality compares all four fields, so a whole row of states can be matched with
    // std::find in the random test.
    friend bool operator==(const CellState&, const CellState&) = default;
};

CellState StateOf(const Grid& grid, int row, int col) {
    return {grid.TextMatrix(row, col), grid.CellBackColour(row, col), grid.HasCellBackColour(row, col),
            grid.CellFontBold(row, col)};
}

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void countChangesKeepSurvivingCells();
    void fixedCountsAndCurrentCellFollowShrinking();
    void indexesOutsideTheGridFail();

    void sortOrders_data();
    void sortOrders();
    void sortIsStableInBothDirections();
    void sortMovesWholeRowsAndLeavesFixedRowsAlone();

    void minusOneMeansAll();

    void autoSizeFitsShownTextPlusExtra();
    void autoSizeEstimateWithoutMeasure();
    void autoSizeEqualsMeasuringEveryCell();

    void cellsKeepTextsAndLooksThroughEveryChange();

    void numberFormats_data();
    void numberFormats();

    void insertRemoveMoveAndClear();
    void cellPropertiesOverRangesAndDefaults();
    void mergedRanges();
    void changesAreAnnounced();
};

// Growing keeps every existing cell with its text and looks. Shrinking discards cells beyond the
// new size for good.
void TestGrid::countChangesKeepSurvivingCells() {
    Grid grid;
    grid.SetRows(3);
    grid.SetCols(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid.SetTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    grid.SetCellBackColour(CellRange(1, 1), Rgb(255, 255, 192));

    grid.SetRows(5);
    grid.SetCols(4);
    QCOMPARE(grid.TextMatrix(2, 2), QStringLiteral("22"));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("11"));
    QCOMPARE(grid.CellBackColour(1, 1), Rgb(255, 255, 192));
    QCOMPARE(grid.TextMatrix(4, 3), QString());
    QCOMPARE(grid.TextMatrix(0, 3), QString());

    grid.SetRows(2);
    grid.SetCols(2);
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.Cols(), 2);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("11"));
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("01"));

    // Growing again brings empty cells, not the old texts back.
    grid.SetRows(3);
    grid.SetCols(3);
    QCOMPARE(grid.TextMatrix(2, 2), QString());
    QCOMPARE(grid.TextMatrix(2, 0), QString());
}

// A new grid has 50 rows and 10 columns, with the current cell at (1,1). Shrinking clamps the
// current cell to the last row and column: row 40 becomes 9 after SetRows(10). It also lowers the
// fixed count to fit, and with no rows the current row is -1.
void TestGrid::fixedCountsAndCurrentCellFollowShrinking() {
    Grid grid;
    QCOMPARE(grid.Rows(), 50);
    QCOMPARE(grid.Cols(), 10);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);
    grid.SetFixedRows(2);
    grid.Select(40, 8);
    grid.SetTopRow(30);

    grid.SetRows(10);
    QCOMPARE(grid.Row(), 9);
    QVERIFY(grid.TopRow() <= 9);
    grid.SetCols(5);
    QCOMPARE(grid.Col(), 4);

    grid.SetRows(1);
    QCOMPARE(grid.FixedRows(), 1);
    grid.SetRows(0);
    QCOMPARE(grid.FixedRows(), 0);
    QCOMPARE(grid.Row(), -1);
    QCOMPARE(FailureCode([&] { grid.Text(); }), ErrorCode::SubscriptOutOfRange);

    grid.SetRows(3);
    // Counts that cannot hold are refused with InvalidProcedureCall instead of being clamped: more
    // fixed rows than rows, or a negative row count.
    QCOMPARE(FailureCode([&] { grid.SetFixedRows(4); }), ErrorCode::InvalidProcedureCall);
    QCOMPARE(FailureCode([&] { grid.SetRows(-1); }), ErrorCode::InvalidProcedureCall);

    // The top row never goes into the fixed rows or past the last row.
    grid.SetFixedRows(1);
    // With 3 rows and 1 fixed, TopRow is clamped into 1..2, so 0 becomes 1 and 99 becomes 2.
    grid.SetTopRow(0);
    QCOMPARE(grid.TopRow(), 1);
    grid.SetTopRow(99);
    QCOMPARE(grid.TopRow(), 2);
}

void TestGrid::indexesOutsideTheGridFail() {
    Grid grid;
    grid.SetRows(3);
    grid.SetCols(2);
    // Each action uses one index just outside the 3 by 2 grid. Examples are row 3, column 2, a
    // negative row, and a range whose far end is row 3, given in either order.
    const std::vector<std::function<void()>> actions = {
        [&] { grid.TextMatrix(3, 0); },
        [&] { grid.SetTextMatrix(0, 2, QStringLiteral("x")); },
        [&] { grid.TextMatrix(-1, 0); },
        [&] { grid.SetRowHidden(-2, true); },
        [&] { grid.SetColWidth(2, 100); },
        [&] { grid.SetCellBackColour(CellRange(0, 0, 3, 1), Rgb(1, 1, 1)); },
        [&] { grid.Select(1, 5); },
        [&] { grid.RemoveItem(3); },
        [&] { grid.AddItem(QString(), 5); },
        [&] { grid.MoveRow(1, 3); },
    };
    // The action's position in the list names the case that did not fail with SubscriptOutOfRange.
    for (size_t i = 0; i < actions.size(); ++i)
        QVERIFY2(FailureCode(actions[i]) == ErrorCode::SubscriptOutOfRange,
                 qPrintable(QStringLiteral("action %1").arg(i)));
    // Nothing was changed by the failed calls.
    QCOMPARE(grid.Rows(), 3);
    // Cell (0,0) is fixed, so without the refused colour it still shows the fixed back colour.
    QCOMPARE(grid.CellBackColour(0, 0), grid.FixedBackColour());
}

// The order number is cast to GridSortOrder: 0 leaves rows alone, 1 and 2 are generic ascending
// and descending, and 3 and 4 are numeric. In a generic sort, empty keys come first, then numbers
// by value with thousands separators allowed, then texts in code order.
void TestGrid::sortOrders_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("dateColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");

    // Builds lists from UTF-8 literals, so the Japanese keys decode the same way in every row.
    const auto l = [](std::initializer_list<const char*> items) {
        QStringList list;
        for (const char* item : items) list << QString::fromUtf8(item);
        return list;
    };
    QTest::newRow("numbers as numbers: 9 before 10")
        << l({"10", "9", "100", "1,200", "-3"}) << false << 1 << l({"-3", "9", "10", "100", "1,200"});
    QTest::newRow("generic descending")
        << l({"10", "9", "100"}) << false << 2 << l({"100", "10", "9"});
    QTest::newRow("texts in code order, empty first")
        << l({"ぶどう", "", "りんご", "Apple", "あんず"}) << false << 1
        << l({"", "Apple", "あんず", "ぶどう", "りんご"});
    QTest::newRow("mixed: empty, numbers, then texts")
        << l({"b", "10", "", "9", "1a"}) << false << 1 << l({"", "9", "10", "1a", "b"});
    // Only a column typed Date compares real dates; the same texts in a plain column sort as text,
    // where 2024/10/1 precedes 2024/2/1.
    QTest::newRow("date column: 2024/1/5 before 2024/10/1, 2024/2/1 before 2024/10/1")
        << l({"2024/10/1", "2024/2/1", "2024/1/5", "2023/12/31"}) << true << 1
        << l({"2023/12/31", "2024/1/5", "2024/2/1", "2024/10/1"});
    QTest::newRow("text column: the same dates sort as texts")
        << l({"2024/10/1", "2024/2/1", "2024/1/5"}) << false << 1
        << l({"2024/1/5", "2024/10/1", "2024/2/1"});
    // Non-dates follow dates when ascending, so a descending sort puts them first.
    QTest::newRow("date column descending, non-dates after dates ascending")
        << l({"未登録", "2024/1/5", "2024/10/1"}) << true << 2 << l({"未登録", "2024/10/1", "2024/1/5"});
    // A numeric sort orders by leading number with times read as hours and minutes. 8時 counts as
    // 8, 9:30 falls between 09:00 and 10:15, and the empty key counts lowest.
    QTest::newRow("numeric ascending: times by hours, texts by leading number")
        << l({"10:15", "9:30", "09:00", "", "8時", "13"}) << false << 3
        << l({"", "8時", "09:00", "9:30", "10:15", "13"});
    QTest::newRow("numeric descending")
        << l({"2", "1,000", "30"}) << false << 4 << l({"1,000", "30", "2"});
    QTest::newRow("none leaves the order")
        << l({"b", "a"}) << false << 0 << l({"b", "a"});
}

void TestGrid::sortOrders() {
    QFETCH(QStringList, keys);
    QFETCH(bool, dateColumn);
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    Grid grid;
    FillColumn(grid, keys);
    if (dateColumn) grid.SetColDataType(0, GridDataType::Date);
    grid.Sort(GridSortOrder(order), 0);
    QCOMPARE(Column(grid, 0), expected);
    // The fixed header row keeps its place and text through the sort.
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("key"));
}

// Equal keys keep their relative order in both directions. After the descending sort the b rows
// still read t0, t2, t4, ahead of t1, t3.
void TestGrid::sortIsStableInBothDirections() {
    Grid grid;
    FillColumn(grid, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"),
                      QStringLiteral("a"), QStringLiteral("b")});
    grid.Sort(GridSortOrder::GenericAscending, 0);
    QCOMPARE(Column(grid, 1), QStringList({"t1", "t3", "t0", "t2", "t4"}));
    grid.Sort(GridSortOrder::GenericDescending);
    QCOMPARE(Column(grid, 1), QStringList({"t0", "t2", "t4", "t1", "t3"}));

    // Numeric sort then a generic sort on another key keeps the first order
    // among equal keys: dates, and by time within one date.
    Grid list;
    // Row 0 is left empty and treated as the fixed header; rows 1 to 4 get a date, a time and the
    // original index.
    list.SetCols(3);
    list.SetFixedCols(0);
    list.SetRows(5);
    const QStringList dates = {"2024/05/02", "2024/05/01", "2024/05/02", "2024/05/01"};
    const QStringList times = {"10:30", "14:00", "09:15", "09:45"};
    for (int i = 0; i < 4; ++i) {
        list.SetTextMatrix(i + 1, 0, dates[i]);
        list.SetTextMatrix(i + 1, 1, times[i]);
        list.SetTextMatrix(i + 1, 2, QString::number(i));
    }
    // Trace: by time the rows go 2 (09:15), 3 (09:45), 0 (10:30), 1 (14:00). The stable date sort
    // then groups 05/01 as 3, 1 and 05/02 as 2, 0.
    list.Sort(GridSortOrder::NumericAscending, 1);
    list.Sort(GridSortOrder::GenericAscending, 0);
    QCOMPARE(Column(list, 2), QStringList({"3", "1", "2", "0"}));
}

// Sorting carries each row's hidden state, height and cell colours with it. Key 3 starts hidden at
// row 1 with height 777 and must end at row 3 with both.
void TestGrid::sortMovesWholeRowsAndLeavesFixedRowsAlone() {
    Grid grid;
    FillColumn(grid, {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")});
    grid.SetRowHidden(1, true);  // key 3
    grid.SetRowHeight(1, 777);
    grid.SetCellBackColour(CellRange(2, 0, 2, 1), Rgb(0, 255, 255));  // key 1
    grid.SetRowHidden(0, true);  // the header row is not sorted

    grid.Sort(GridSortOrder::GenericAscending, 0);
    QCOMPARE(Column(grid, 0), QStringList({"1", "2", "3"}));
    QVERIFY(grid.RowHidden(0));
    QVERIFY(!grid.RowHidden(1));
    QVERIFY(!grid.RowHidden(2));
    QVERIFY(grid.RowHidden(3));
    QCOMPARE(grid.RowHeight(3), 777);
    QCOMPARE(grid.CellBackColour(1, 1), Rgb(0, 255, 255));
    // Row 3 now holds key 3, which never had a colour of its own, so it shows the grid back
    // colour.
    QCOMPARE(grid.CellBackColour(3, 1), grid.BackColour());

    // Hidden rows stay hidden through a second sort the other way.
    grid.Sort(GridSortOrder::GenericDescending);
    QCOMPARE(Column(grid, 0), QStringList({"3", "2", "1"}));
    QVERIFY(grid.RowHidden(1));
    // Rows 0 and 1 are hidden, leaving two of the four rows visible.
    QCOMPARE(grid.VisibleRowCount(), 2);
}

// An index of -1 applies a setting to every row or column, and a later single index overrides it
// for that one. RowHidden and ColHidden at -1 read true only while every row or column is hidden.
void TestGrid::minusOneMeansAll() {
    Grid grid;
    grid.SetRows(4);
    grid.SetCols(3);
    grid.SetColWidth(-1, 1200);
    grid.SetColWidth(0, 500);
    QCOMPARE(grid.ColWidth(0), 500);
    QCOMPARE(grid.ColWidth(2), 1200);
    grid.SetRowHeight(-1, 450);
    grid.SetRowHeight(0, 350);
    QCOMPARE(grid.RowHeight(0), 350);
    QCOMPARE(grid.RowHeight(3), 450);
    // New rows take the default height, not the last "all" value.
    grid.AddItem();
    // Row 4 was added after the -1 height was set, so it gets DefaultRowHeight rather than 450.
    QCOMPARE(grid.RowHeight(4), grid.DefaultRowHeight());

    grid.SetRowHidden(-1, true);
    QVERIFY(grid.RowHidden(-1));
    QCOMPARE(grid.VisibleRowCount(), 0);
    grid.SetRowHidden(2, false);
    QVERIFY(!grid.RowHidden(-1));
    grid.SetRowHidden(-1, false);
    // All 5 rows, including the one AddItem appended, are shown again.
    QCOMPARE(grid.VisibleRowCount(), 5);

    grid.SetColHidden(-1, true);
    QVERIFY(grid.ColHidden(-1));
    QVERIFY(grid.ColHidden(1));
    grid.SetColHidden(-1, false);
    QVERIFY(!grid.ColHidden(1));

    grid.SetColAlignment(-1, GridAlignment::CenterCenter);
    grid.SetColFormat(-1, QStringLiteral("###,###,###"));
    QCOMPARE(grid.ColAlignment(2), GridAlignment::CenterCenter);
    grid.SetTextMatrix(1, 2, QStringLiteral("1234567"));
    // The column format changes only the shown text; TextMatrix still returns the stored digits.
    QCOMPARE(grid.DisplayText(1, 2), QStringLiteral("1,234,567"));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("1234567"));

    grid.SetMergeRow(-1, true);
    QVERIFY(grid.MergeRow(0) && grid.MergeRow(4));
}

// The measure gives 100 twips per character, or 200 for bold. Column 1 becomes 950: the 9
// characters of 1,234,567 make 900, plus the extra 50, wider than its 3-character header. Column 2
// becomes 450: bold ab makes 400, more than abc at 300.
void TestGrid::autoSizeFitsShownTextPlusExtra() {
    Grid grid;
    grid.SetRows(4);
    grid.SetCols(4);
    // 100 twips per character, bold doubles.
    grid.SetTextMeasure([](const QString& text, const GridFont& font) {
        return int(text.size()) * (font.bold ? 200 : 100);
    });
    grid.SetTextMatrix(0, 1, QStringLiteral("医療費"));
    grid.SetTextMatrix(1, 1, QStringLiteral("1234567"));  // shown as 1,234,567
    grid.SetColFormat(1, QStringLiteral("###,###,###"));
    grid.SetTextMatrix(2, 2, QStringLiteral("ab"));
    grid.SetCellFontBold(CellRange(2, 2), true);
    grid.SetTextMatrix(3, 2, QStringLiteral("abc"));
    grid.SetRowHidden(3, true);  // hidden rows still count
    // A merged header across columns 2 and 3 does not widen them.
    grid.SetTextMatrix(0, 2, QStringLiteral("とても長い見出しです"));
    grid.SetTextMatrix(0, 3, QStringLiteral("とても長い見出しです"));
    grid.SetMergeCells(GridMergeMode::FixedOnly);
    grid.SetMergeRow(0, true);
    grid.SetColWidth(0, 999);

    grid.AutoSize(1, 3, 50);
    QCOMPARE(grid.ColWidth(1), 950);
    QCOMPARE(grid.ColWidth(2), 450);
    // The only text in column 3 is in the merged header, which does not count, so just the extra
    // remains.
    QCOMPARE(grid.ColWidth(3), 50);   // nothing but the merged header
    QCOMPARE(grid.ColWidth(0), 999);  // outside the range
}

// Without a measure the grid estimates widths from the characters. Full-width kanji come out wider
// than Latin letters, while half-width katakana count like Latin, so ABCD and ｲﾘｮｳ get equal
// widths.
void TestGrid::autoSizeEstimateWithoutMeasure() {
    Grid grid;
    grid.SetRows(2);
    grid.SetCols(3);
    grid.SetTextMatrix(1, 0, QStringLiteral("ABCD"));
    grid.SetTextMatrix(1, 1, QStringLiteral("医療機関"));
    grid.SetTextMatrix(1, 2, QStringLiteral("ｲﾘｮｳ"));
    grid.AutoSize(0, 2, 0);
    // Four full-width characters at 9 points are at least 4 ems (720 twips).
    QVERIFY(grid.ColWidth(1) >= 720);
    QVERIFY(grid.ColWidth(0) < grid.ColWidth(1));
    QCOMPARE(grid.ColWidth(2), grid.ColWidth(0));
    grid.AutoSize(2, 0, 50);  // ends in either order
    QCOMPARE(grid.ColWidth(2), grid.ColWidth(0));
}

void TestGrid::autoSizeEqualsMeasuringEveryCell() {
    // A table of repeated and distinct texts, numbers under a format, cells
    // in their own fonts, empty and hidden cells: each column must come out as
    // wide as its widest shown text measured cell by cell.
    Grid grid;
    grid.SetRows(300);
    grid.SetCols(5);
    const auto measure = [](const QString& text, const GridFont& font) {
        int width = 0;
        for (const QChar c : text) width += c.unicode() > 0xFF ? 180 : 97;
        // The width depends on the character class, boldness and font size. Cells in their own
        // fonts must therefore be measured with the font CellFont reports for that cell.
        return width * (font.bold ? 2 : 1) + (font.size > 9.0 ? 31 : 0) + 40;
    };
    grid.SetTextMeasure(measure);
    grid.SetColFormat(2, QStringLiteral("###,###,###"));
    grid.SetColFormat(3, QStringLiteral("###,###,###"));
    QRandomGenerator random(16);
    const QStringList names = {QStringLiteral("山田 太郎"), QStringLiteral("ABC"), QStringLiteral("医療"),
                               QString(), QStringLiteral("ｲﾘｮｳ"), QStringLiteral("0")};
    for (int r = 0; r < grid.Rows(); ++r) {
        grid.SetTextMatrix(r, 0, names[int(random.bounded(qint64(names.size())))]);
        grid.SetTextMatrix(r, 1, QString::number(random.bounded(100000)));
        grid.SetTextMatrix(r, 2, QString::number(random.bounded(100000)));
        grid.SetTextMatrix(r, 3, names[int(random.bounded(qint64(names.size())))]);
        grid.SetTextMatrix(r, 4, QString(int(random.bounded(12)), u'x'));
        if (r % 7 == 0) grid.SetCellFontBold(CellRange(r, int(random.bounded(5))), true);
        // Every eleventh row gets a larger font in all columns, which adds 31 per measured text in
        // those rows.
        if (r % 11 == 0) grid.SetCellFontSize(CellRange(r, 0, r, 4), 12.0);
        if (r % 13 == 0) grid.SetCellBackColour(CellRange(r, 1, r, 3), Rgb(200, 0, 0));
        if (r % 5 == 0) grid.SetRowHidden(r, true);
    }
    grid.SetTextMatrix(299, 2, QStringLiteral("99999999"));  // the widest amount, in the last row

    // The expected width is a brute-force maximum over all 300 rows, hidden ones included, plus
    // the extra 50. A shown text that is empty, such as 0 under ###,###,###, adds nothing.
    grid.AutoSize(0, 4, 50);
    for (int c = 0; c < grid.Cols(); ++c) {
        int widest = 0;
        for (int r = 0; r < grid.Rows(); ++r) {
            const QString shown = grid.DisplayText(r, c);
            if (!shown.isEmpty()) widest = std::max(widest, measure(shown, grid.CellFont(r, c)));
        }
        QCOMPARE(grid.ColWidth(c), widest + 50);
    }
}

void TestGrid::cellsKeepTextsAndLooksThroughEveryChange() {
    // Random changes to a grid and to a plain table of the same cells; after
    // each, every cell reads back as in the table. The grid is small and the
    // texts and colours many, so texts and looks that no cell holds any more
    // are dropped and renumbered many times on the way.
    Grid grid;
    grid.SetRows(12);
    grid.SetCols(4);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    // The table starts from the grid's own defaults, so row 0 holds the fixed look and the other
    // rows the data look.
    std::vector<std::vector<CellState>> table(12, std::vector<CellState>(4));
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 4; ++c) table[size_t(r)][size_t(c)] = StateOf(grid, r, c);
    // Plain is how an untouched data cell reads; new rows and restored columns are expected to
    // match it.
    const CellState plain = table[1][0];
    QRandomGenerator random(1616);
    const auto pick = [&](int count) { return int(random.bounded(count)); };
    // pick(9) leaves out case 9 for the first 5000 steps, so Clear only happens in the last 1000.
    for (int step = 0; step < 6000; ++step) {
        const int rows = grid.Rows(), cols = grid.Cols();
        const int r = pick(rows), c = pick(cols);
        switch (pick(step < 5000 ? 9 : 10)) {
        case 0:
        case 1: {
            const QString text = pick(4) == 0 ? QString() : QStringLiteral("t%1").arg(pick(3000));
            grid.SetTextMatrix(r, c, text);
            table[size_t(r)][size_t(c)].text = text;
            break;
        }
        case 2: {
            const Colour colour = Rgb(pick(256), pick(256), 7);
            const int r2 = pick(rows), c2 = pick(cols);
            grid.SetCellBackColour(CellRange(r, c, r2, c2), colour);
            for (int i = std::min(r, r2); i <= std::max(r, r2); ++i)
                for (int k = std::min(c, c2); k <= std::max(c, c2); ++k) {
                    table[size_t(i)][size_t(k)].back = colour;
                    table[size_t(i)][size_t(k)].ownBack = true;
                }
            break;
        }
        case 3: {
            const bool bold = pick(2) == 0;
            grid.SetCellFontBold(CellRange(r, 0, r, cols - 1), bold);
            for (CellState& cell : table[size_t(r)]) cell.bold = bold;
            break;
        }
        case 4: {
            grid.ClearCellFormat(CellRange(r, c));
            CellState& cell = table[size_t(r)][size_t(c)];
            // ClearCellFormat keeps the text but restores the default look. In fixed rows that is
            // the fixed back colour, elsewhere the grid back colour, with no own colour and no
            // bold.
            cell = CellState{cell.text, r < grid.FixedRows() ? grid.FixedBackColour() : grid.BackColour(),
                             false, false};
            break;
        }
        case 5: {
            // At runs from 1 to rows, so a row can be appended after the last one but never placed
            // above the header.
            const int at = 1 + pick(rows);  // below the header row
            // The tab splits the text over columns 0 and 1; all other cells of the new row look
            // plain.
            grid.AddItem(QStringLiteral("a%1\tb").arg(step), at);
            std::vector<CellState> row(size_t(cols), plain);
            row[0].text = QStringLiteral("a%1").arg(step);
            if (cols > 1) row[1].text = QStringLiteral("b");
            table.insert(table.begin() + at, row);
            break;
        }
        case 6:
            // At least three rows are kept, and the fixed header row is never removed.
            if (rows > 3 && r >= grid.FixedRows()) {
                grid.RemoveItem(r);
                table.erase(table.begin() + r);
            }
            break;
        case 7: {
            if (r < grid.FixedRows()) break;
            // To lies in 1..rows-1, so the target is always a data row inside the grid.
            const int to = 1 + pick(rows - 1);
            grid.MoveRow(r, to);
            const std::vector<CellState> moved = table[size_t(r)];
            table.erase(table.begin() + r);
            table.insert(table.begin() + to, moved);
            break;
        }
        case 8: {
            // Rows move whole: find each row again by its cells.
            grid.Sort(pick(2) == 0 ? GridSortOrder::GenericAscending : GridSortOrder::GenericDescending, c);
            // The table does not sort itself. Each grid row after the sort must match one unused
            // table row cell for cell, which shows that rows moved whole.
            std::vector<std::vector<CellState>> sorted(table.begin(), table.begin() + grid.FixedRows());
            std::vector<std::vector<CellState>> left(table.begin() + grid.FixedRows(), table.end());
            for (int i = grid.FixedRows(); i < grid.Rows(); ++i) {
                std::vector<CellState> shown;
                for (int k = 0; k < cols; ++k) shown.push_back(StateOf(grid, i, k));
                const auto found = std::find(left.begin(), left.end(), shown);
                QVERIFY2(found != left.end(), qPrintable(QStringLiteral("step %1: row %2").arg(step).arg(i)));
                sorted.push_back(*found);
                left.erase(found);
            }
            table = sorted;
            break;
        }
        case 9:
            grid.Clear();
            // Clear empties the text and looks of every cell, fixed ones included, but keeps the
            // row count.
            for (int i = 0; i < rows; ++i)
                for (int k = 0; k < cols; ++k)
                    table[size_t(i)][size_t(k)] = {QString(), i < grid.FixedRows() ? grid.FixedBackColour()
                                                                                   : grid.BackColour(),
                                                   false, false};
            break;
        }
        // After every step, the row count and every cell's text, colour, own-colour flag and
        // boldness must agree with the table.
        QCOMPARE(grid.Rows(), int(table.size()));
        for (int i = 0; i < grid.Rows(); ++i)
            for (int k = 0; k < grid.Cols(); ++k)
                if (!(StateOf(grid, i, k) == table[size_t(i)][size_t(k)]))
                    QFAIL(qPrintable(QStringLiteral("step %1: cell (%2, %3) is %4").arg(step).arg(i).arg(k)
                                         .arg(grid.TextMatrix(i, k))));
    }
    // Fewer columns drop the looks beyond them; more come back plain.
    grid.SetCols(2);
    // Columns 2 and 3 were dropped by shrinking, so column 3 comes back with no text and the plain
    // look.
    grid.SetCols(4);
    for (int i = grid.FixedRows(); i < grid.Rows(); ++i) {
        QCOMPARE(StateOf(grid, i, 3), plain);
        QCOMPARE(StateOf(grid, i, 1), table[size_t(i)][1]);
    }
}

// Under ###,###,### zero shows empty, while #,##0 keeps it as 0. A text that is not a number, or a
// pattern with no digit places, is shown as it is. Decimals follow the pattern: 3.14159 becomes
// 3.14, and 0.## prints only the places used.
void TestGrid::numberFormats_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    const QString thousands = QStringLiteral("###,###,###");
    QTest::newRow("thousands") << "1234567" << thousands << "1,234,567";
    QTest::newRow("thousands small") << "999" << thousands << "999";
    QTest::newRow("thousands zero is empty") << "0" << thousands << "";
    QTest::newRow("thousands negative") << "-1500" << thousands << "-1,500";
    QTest::newRow("thousands rounds") << "1234.5" << thousands << "1,235";
    QTest::newRow("already grouped") << "1,234" << thousands << "1,234";
    QTest::newRow("not a number") << "非同期" << thousands << "非同期";
    QTest::newRow("empty") << "" << thousands << "";
    QTest::newRow("zero kept") << "0" << "#,##0" << "0";
    QTest::newRow("decimals") << "3.14159" << "0.00" << "3.14";
    QTest::newRow("optional decimals") << "2.5" << "0.##" << "2.5";
    QTest::newRow("suffix") << "0" << "###,###,##0円" << "0円";
    QTest::newRow("suffix grouped") << "12000" << "###,###,##0円" << "12,000円";
    QTest::newRow("no pattern") << "12" << "" << "12";
    QTest::newRow("no digits in pattern") << "12" << "yyyy/mm/dd" << "12";
}

void TestGrid::numberFormats() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    QCOMPARE(FormatCellText(text, format), shown);
}

// AddItem splits its text on tabs across the columns and drops parts beyond the last column. It
// appends unless given a row, and InsertRow adds an empty row at the given index.
void TestGrid::insertRemoveMoveAndClear() {
    Grid grid;
    grid.SetRows(1);
    grid.SetCols(3);
    grid.AddItem(QStringLiteral("1\t田中\t本人"));
    grid.AddItem(QStringLiteral("2\t田中\t妻\tignored"));
    grid.AddItem(QStringLiteral("新規"), 1);
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(Column(grid, 0), QStringList({"新規", "1", "2"}));
    QCOMPARE(grid.TextMatrix(3, 2), QStringLiteral("妻"));
    // 新規 has no tab, so only column 0 of row 1 gets text.
    QCOMPARE(grid.TextMatrix(1, 1), QString());

    grid.InsertRow(4);
    QCOMPARE(grid.Rows(), 5);
    QCOMPARE(grid.TextMatrix(4, 0), QString());
    grid.RemoveItem(4);
    grid.RemoveItem(1);
    QCOMPARE(Column(grid, 0), QStringList({"1", "2"}));

    grid.AddItem(QStringLiteral("3"));
    grid.Select(1, 1);
    grid.SetRowHidden(1, true);
    grid.MoveRow(1, 3);  // the row with "1" goes last, hidden state with it
    QCOMPARE(Column(grid, 0), QStringList({"2", "3", "1"}));
    QVERIFY(grid.RowHidden(3));
    // The current row follows the moved row from 1 to 3.
    QCOMPARE(grid.Row(), 3);
    grid.MoveRow(3, 1);
    QCOMPARE(Column(grid, 0), QStringList({"1", "2", "3"}));

    grid.SetCellFontBold(CellRange(0, 0, 3, 2), true);
    grid.SetColWidth(1, 1500);
    // Clear empties texts and cell looks, but keeps the row count, column widths and hidden rows.
    grid.Clear();
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(Column(grid, 0), QStringList({"", "", ""}));
    QVERIFY(!grid.CellFontBold(2, 2));
    QCOMPARE(grid.ColWidth(1), 1500);
    QVERIFY(grid.RowHidden(1));

    // Removing a fixed row lowers the fixed count.
    grid.RemoveItem(0);
    QCOMPARE(grid.FixedRows(), 0);
}

// Cells start with the fixed back colour in row 0 and column 0, the grid back colour elsewhere,
// and a default font name.
void TestGrid::cellPropertiesOverRangesAndDefaults() {
    Grid grid;
    grid.SetRows(4);
    grid.SetCols(4);
    QCOMPARE(grid.CellBackColour(0, 2), grid.FixedBackColour());
    QCOMPARE(grid.CellBackColour(2, 0), grid.FixedBackColour());
    QCOMPARE(grid.CellBackColour(2, 2), grid.BackColour());
    QCOMPARE(grid.CellFontName(2, 2), QStringLiteral("Meiryo UI"));

    // Ends given in either order.
    grid.SetCellBackColour(CellRange(3, 3, 1, 1), QBColor(14));
    grid.SetCellForeColour(CellRange(1, 1, 1, 3), QBColor(12));
    grid.SetCellFontSize(CellRange(2, 2), 12);
    grid.SetCellFontName(CellRange(2, 2), QStringLiteral("Noto Sans CJK JP"));
    grid.SetCellAlignment(CellRange(0, 0, 0, 3), GridAlignment::CenterCenter);
    grid.SetColAlignment(1, GridAlignment::RightCenter);
    QCOMPARE(grid.CellBackColour(1, 1), Rgb(255, 255, 0));
    QCOMPARE(grid.CellBackColour(3, 3), Rgb(255, 255, 0));
    QCOMPARE(grid.CellBackColour(0, 1), grid.FixedBackColour());
    QCOMPARE(grid.CellForeColour(1, 3), Rgb(255, 0, 0));
    QCOMPARE(grid.CellForeColour(2, 3), grid.ForeColour());
    const GridFont font = grid.CellFont(2, 2);
    QCOMPARE(font.size, 12.0);
    QCOMPARE(font.name, QStringLiteral("Noto Sans CJK JP"));
    QCOMPARE(grid.CellAlignment(0, 1), GridAlignment::CenterCenter);
    // Row 0's own cell alignment wins over the column's; row 2 has none and takes RightCenter from
    // column 1.
    QCOMPARE(grid.CellAlignment(2, 1), GridAlignment::RightCenter);

    // Grid-wide colours apply to cells without their own.
    grid.SetBackColour(Rgb(1, 1, 1));
    QCOMPARE(grid.CellBackColour(2, 2), Rgb(255, 255, 0));
    grid.ClearCellFormat(CellRange(1, 1, 3, 3));
    QCOMPARE(grid.CellBackColour(2, 2), Rgb(1, 1, 1));
    QVERIFY(!grid.HasCellBackColour(2, 2));
    QCOMPARE(grid.CellFontSize(2, 2), 9.0);
    // A font size of 0 is refused.
    QCOMPARE(FailureCode([&] { grid.SetCellFontSize(CellRange(1, 1), 0); }),
             ErrorCode::InvalidProcedureCall);
}

// Merging needs both a merge mode and marked rows or columns. With FixedOnly, only fixed rows join
// runs of equal adjacent text, while Free lets data rows merge too. MergedRange returns a
// single-cell range for an unmerged cell.
void TestGrid::mergedRanges() {
    Grid grid;
    grid.SetRows(4);
    grid.SetCols(5);
    grid.SetFixedRows(2);
    const QStringList top = {"", "午前", "午前", "午後", "午後"};
    for (int c = 0; c < 5; ++c) grid.SetTextMatrix(0, c, top[c]);
    grid.SetTextMatrix(2, 1, QStringLiteral("9:00"));
    grid.SetTextMatrix(2, 2, QStringLiteral("9:00"));
    grid.SetMergeRow(0, true);
    grid.SetMergeRow(2, true);
    QVERIFY(grid.MergedRanges().empty());  // merging is off

    grid.SetMergeCells(GridMergeMode::FixedOnly);
    std::vector<CellRange> expected = {CellRange(0, 1, 0, 2), CellRange(0, 3, 0, 4)};
    // Ranges list in row order, then left to right, and column 0 of row 0 stays single because its
    // text is empty.
    QCOMPARE(grid.MergedRanges(), expected);
    QCOMPARE(grid.MergedRange(0, 2), CellRange(0, 1, 0, 2));
    QCOMPARE(grid.MergedRange(2, 1), CellRange(2, 1));

    grid.SetMergeCells(GridMergeMode::Free);
    expected.push_back(CellRange(2, 1, 2, 2));
    QCOMPARE(grid.MergedRanges(), expected);

    // Merge columns: down, not across the fixed boundary, empty never merges.
    grid.SetMergeRow(-1, false);
    grid.SetTextMatrix(0, 0, QStringLiteral("月"));
    grid.SetTextMatrix(1, 0, QStringLiteral("月"));
    grid.SetTextMatrix(2, 0, QStringLiteral("月"));
    grid.SetTextMatrix(3, 0, QStringLiteral("月"));
    grid.SetMergeCol(0, true);
    grid.SetMergeCol(3, true);  // column 3 is empty below row 0
    // Column 0 holds 月 in all four rows, but runs stop at the fixed boundary after row 1, giving
    // two ranges. Column 3 has text only in row 0, so it merges nothing.
    expected = {CellRange(0, 0, 1, 0), CellRange(2, 0, 3, 0)};
    QCOMPARE(grid.MergedRanges(), expected);
}

// Each change emits one signal carrying the touched range as first row, first column, last row,
// last column. A setter that changes nothing emits none, and EditCell asks for an editor only on a
// non-fixed cell, passing its row and column.
void TestGrid::changesAreAnnounced() {
    Grid grid;
    grid.SetRows(5);
    grid.SetCols(3);
    QSignalSpy cells(&grid, &Grid::cellsChanged);
    QSignalSpy rows(&grid, &Grid::rowLayoutChanged);
    QSignalSpy structure(&grid, &Grid::structureChanged);
    QSignalSpy edit(&grid, &Grid::editCellRequested);

    grid.SetTextMatrix(2, 1, QStringLiteral("x"));
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells.at(0), QVariantList({2, 1, 2, 1}));
    grid.SetCellBackColour(CellRange(1, 0, 3, 2), Rgb(9, 9, 9));
    QCOMPARE(cells.at(1), QVariantList({1, 0, 3, 2}));
    grid.SetRowHidden(3, true);
    grid.SetRowHidden(3, true);  // no change, no signal
    QCOMPARE(rows.size(), 1);
    // Adding a row counts as a structure change rather than a cell or row-layout change.
    grid.AddItem();
    QCOMPARE(structure.size(), 1);

    grid.Select(0, 1);
    grid.EditCell();  // fixed cell: no editor
    QCOMPARE(edit.size(), 0);
    grid.Select(2, 1);
    grid.EditCell();
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.at(0), QVariantList({2, 1}));
}

QTEST_GUILESS_MAIN(TestGrid)
#include "tst_grid.moc"
