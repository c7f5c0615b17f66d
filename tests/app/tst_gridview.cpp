#include "GridModel.h"
#include "GridView.h"
#include "Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace harumoa;

namespace {

// Clicks, presses and moves at the centre of a grid cell, on whichever part of
// the view shows it.
QPoint Centre(const GridView& view, int row, int col) { return view.CellRect(row, col).center(); }

void Click(GridView& view, int row, int col, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}) {
    QWidget* surface = view.CellSurface(row, col);
    QVERIFY2(surface, qPrintable(QStringLiteral("cell %1,%2 is not shown").arg(row).arg(col)));
    QTest::mouseClick(surface, button, modifiers, Centre(view, row, col));
}

// A list like the program's pick lists: a header row, a number column, texts.
void FillList(Grid& grid, int dataRows) {
    grid.SetRows(dataRows + 1);
    grid.SetCols(4);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetRowHeight(-1, 400);
    grid.SetColWidth(-1, 1500);
    grid.SetColWidth(0, 600);
    const QStringList header = {"", "受診者", "続柄", "金額"};
    for (int c = 0; c < 4; ++c) grid.SetTextMatrix(0, c, header[c]);
    for (int r = 1; r <= dataRows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        grid.SetTextMatrix(r, 1, QStringLiteral("患者%1").arg(r));
        grid.SetTextMatrix(r, 2, QStringLiteral("本人"));
        grid.SetTextMatrix(r, 3, QString::number(r * 1000));
    }
}

// The in-place editor that is open, if any (closed ones may linger hidden
// until they are deleted).
QLineEdit* OpenEditor(const GridView& view) {
    for (QLineEdit* editor : view.viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

QColor PixelAt(const QImage& image, QPoint point) { return image.pixelColor(point); }

}  // namespace

class TestGridView : public QObject {
    Q_OBJECT

private slots:
    void drawsColouredMergedJapaneseGrid();
    void mouseKeyAndClickEvents();
    void gridsWithFewerFixedParts();
    void editingReportsAfterEdit();
    void draggingARowMovesItAndReports();
    void scrollingKeepsFixedRowsAndReports();
    void hiddenViewCatchesUpOnceAndKeepsItsPlace();
    void placementInTwips();
};

void TestGridView::drawsColouredMergedJapaneseGrid() {
    GridView view;
    Grid& grid = view.Table();
    // Two header rows with merged 午前 / 午後 over the hour columns, a day
    // column, one amount column with a number format.
    grid.SetRows(10);
    grid.SetCols(6);
    grid.SetFixedRows(2);
    grid.SetFixedCols(1);
    grid.SetColWidth(-1, 1100);
    grid.SetColWidth(0, 600);
    grid.SetColWidth(5, 1400);
    grid.SetRowHeight(-1, 450);
    grid.SetRowHeight(0, 350);
    const QStringList top = {"", "午前", "午前", "午後", "午後", "金額"};
    const QStringList second = {"", "開始", "終了", "開始", "終了", "医療費"};
    const QStringList days = {"月", "火", "水", "木", "金", "土", "日", "祝"};
    for (int c = 0; c < 6; ++c) {
        grid.SetTextMatrix(0, c, top[c]);
        grid.SetTextMatrix(1, c, second[c]);
    }
    for (int d = 0; d < 8; ++d) {
        grid.SetTextMatrix(d + 2, 0, days[d]);
        grid.SetTextMatrix(d + 2, 1, QStringLiteral("9:00"));
        grid.SetTextMatrix(d + 2, 2, QStringLiteral("12:00"));
        grid.SetTextMatrix(d + 2, 5, QString::number((d + 1) * 12345));
    }
    grid.SetTextMatrix(8, 1, QStringLiteral("休診"));
    grid.SetColFormat(5, QStringLiteral("###,###,###"));
    grid.SetCellAlignment(CellRange(0, 0, 9, 4), GridAlignment::CenterCenter);
    grid.SetMergeCells(GridMergeMode::FixedOnly);
    grid.SetMergeRow(0, true);
    const Colour hoursRow = Rgb(166, 201, 231);
    grid.SetCellBackColour(CellRange(1, 1, 1, 5), hoursRow);
    grid.SetCellBackColour(CellRange(7, 1, 7, 4), Rgb(224, 224, 255));  // 土
    grid.SetCellBackColour(CellRange(8, 1, 8, 4), Rgb(255, 224, 224));  // 日
    grid.SetCellForeColour(CellRange(8, 0, 8, 4), Rgb(255, 0, 0));
    grid.SetCellFontBold(CellRange(8, 1), true);
    grid.SetCellFontSize(CellRange(8, 1), 12);
    grid.Move(0, 0, 600 + 4 * 1100 + 1400 + 100, 350 + 9 * 450 + 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Sizes in twips at the screen's DPI.
    QCOMPARE(view.columnWidth(5), Twips(1400, &view));
    QCOMPARE(view.rowHeight(3), TwipsY(450, &view));
    QCOMPARE(view.model()->data(view.model()->index(4, 5)).toString(), QStringLiteral("37,035"));

    const QImage image = view.grab().toImage();
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_gridview_grab.png");
    QVERIFY(image.save(file));
    qInfo("grid picture: %s", qPrintable(file));

    for (const auto& [row, col] : {std::pair(0, 1), std::pair(1, 1), std::pair(1, 2),
                                   std::pair(4, 3), std::pair(8, 0), std::pair(8, 3)})
        QVERIFY2(view.CellSurface(row, col),
                 qPrintable(QStringLiteral("cell %1,%2 is not shown").arg(row).arg(col)));
    const auto inView = [&](int row, int col) {
        QWidget* surface = view.CellSurface(row, col);
        return surface->mapTo(&view, view.CellRect(row, col).topLeft());
    };
    // A coloured cell, sampled near its top-left corner (away from the text).
    QCOMPARE(PixelAt(image, inView(1, 2) + QPoint(2, 2)), QColor::fromRgba(hoursRow));
    QCOMPARE(PixelAt(image, inView(8, 3) + QPoint(2, 2)), QColor(255, 224, 224));
    QCOMPARE(PixelAt(image, inView(4, 3) + QPoint(2, 2)), QColor(255, 255, 255));
    // Merged: no grid line between columns 1 and 2 in row 0, one in row 1.
    const QRect merged = view.CellRect(0, 1);
    QCOMPARE(merged.width(), Twips(1100, &view) * 2);
    const int boundary = inView(1, 2).x() - 1;
    QCOMPARE(PixelAt(image, QPoint(boundary, inView(0, 1).y() + 2)),
             QColor::fromRgba(grid.FixedBackColour()));
    QVERIFY(PixelAt(image, QPoint(boundary, inView(1, 1).y() + 2)) != QColor::fromRgba(hoursRow));
    // The red day name is drawn in red somewhere in its cell.
    const QRect day(inView(8, 0), view.CellRect(8, 0).size());
    bool red = false;
    for (int y = day.top(); y < day.bottom() && !red; ++y)
        for (int x = day.left(); x < day.right() && !red; ++x) {
            const QColor colour = image.pixelColor(x, y);
            red = colour.red() > 200 && colour.green() < 80 && colour.blue() < 80;
        }
    QVERIFY(red);
}

void TestGridView::mouseKeyAndClickEvents() {
    GridView view;
    Grid& grid = view.Table();
    FillList(grid, 20);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QSignalSpy down(&view, &GridView::mouseDown);
    QSignalSpy moved(&view, &GridView::mouseMove);
    QSignalSpy current(&view, &GridView::currentCellChanged);
    QSignalSpy clicked(&view, &GridView::cellClicked);
    QSignalSpy keys(&view, &GridView::keyDown);
    // mouseDown comes before the current cell moves: a handler sees the old one.
    int currentAtDown = -1;
    connect(&view, &GridView::mouseDown, this, [&] { currentAtDown = grid.Row(); });

    Click(view, 3, 2);
    QCOMPARE(down.size(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down.at(0).at(2).toInt(), 3);
    QCOMPARE(down.at(0).at(3).toInt(), 2);
    QCOMPARE(currentAtDown, 1);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.at(0), QVariantList({3, 2}));
    QCOMPARE(clicked.at(0), QVariantList({3, 2}));
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.MouseRow(), 3);

    // The header row and the fixed column report row / column 0 and leave
    // the current cell alone; a right click with Shift carries both.
    Click(view, 0, 2, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(down.at(1).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(down.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    QCOMPARE(down.at(1).at(2).toInt(), 0);
    QCOMPARE(down.at(1).at(3).toInt(), 2);
    Click(view, 5, 0);
    QCOMPARE(down.at(2).at(2).toInt(), 5);
    QCOMPARE(down.at(2).at(3).toInt(), 0);
    QCOMPARE(current.size(), 1);
    QCOMPARE(grid.Row(), 3);

    // Below the last row there is no cell.
    grid.SetRows(3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(50, view.viewport()->height() - 5));
    QCOMPARE(down.last().at(2).toInt(), -1);
    QCOMPARE(grid.MouseRow(), -1);

    QTest::mouseMove(view.CellSurface(2, 3), Centre(view, 2, 3));
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last().at(2).toInt(), 2);
    QCOMPARE(moved.last().at(3).toInt(), 3);

    // Keys: reported with their modifiers; arrows move the current cell.
    grid.Select(1, 1);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F5);
    QTest::keyClick(&view, Qt::Key_F6, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Down);
    // Ctrl+F6 is two key presses, Ctrl and F6, like any key held down.
    QList<int> pressed;
    for (const QVariantList& key : keys) pressed << key.at(0).toInt();
    QCOMPARE(pressed, QList<int>({Qt::Key_F5, Qt::Key_Control, Qt::Key_F6, Qt::Key_Down}));
    QCOMPARE(keys.at(2).at(1).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(current.last(), QVariantList({2, 1}));
    // The program's own moves are not reported as the user's.
    const qsizetype reported = current.size();
    grid.Select(1, 2);
    QCOMPARE(view.currentIndex().row(), 1);
    QCOMPARE(view.currentIndex().column(), 2);
    QCOMPARE(current.size(), reported);
}

void TestGridView::gridsWithFewerFixedParts() {
    // A calendar (one fixed row, no fixed column) and a totals grid (nothing
    // fixed): column 0 and row 0 are then ordinary cells.
    for (const int fixedRows : {1, 0}) {
        GridView view;
        Grid& grid = view.Table();
        grid.SetRows(7);
        grid.SetCols(7);
        grid.SetFixedRows(fixedRows);
        grid.SetFixedCols(0);
        grid.SetRowHeight(-1, 400);
        grid.SetColWidth(-1, 400);
        grid.SetTextMatrix(0, 0, QStringLiteral("日"));
        grid.SetTextMatrix(3, 0, QStringLiteral("15"));
        grid.Move(0, 0, 7 * 400 + 80, 7 * 400 + 80);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy down(&view, &GridView::mouseDown);
        QSignalSpy current(&view, &GridView::currentCellChanged);

        QCOMPARE(view.CellSurface(3, 0), view.viewport());
        QCOMPARE(view.CellRect(3, 0).left(), 0);
        Click(view, 3, 0);
        QCOMPARE(down.last().at(2).toInt(), 3);
        QCOMPARE(down.last().at(3).toInt(), 0);
        QCOMPARE(current.last(), QVariantList({3, 0}));
        QCOMPARE(grid.Text(), QStringLiteral("15"));

        Click(view, 0, 0);
        QCOMPARE(down.last().at(2).toInt(), 0);
        QCOMPARE(view.CellSurface(0, 0) == view.viewport(), fixedRows == 0);
        QCOMPARE(current.size(), fixedRows == 0 ? 2 : 1);
    }
}

void TestGridView::editingReportsAfterEdit() {
    GridView view;
    Grid& grid = view.Table();
    FillList(grid, 5);
    grid.SetEditable(GridEditable::KeyboardMouse);
    view.resize(600, 400);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QSignalSpy edited(&view, &GridView::afterEdit);

    // Typing opens the editor with the typed character; Enter writes.
    Click(view, 2, 1);
    QTest::keyClick(&view, Qt::Key_A);
    QLineEdit* editor = OpenEditor(view);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("bc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(edited.size(), 1);
    QCOMPARE(edited.at(0), QVariantList({2, 1}));
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("abc"));

    // Escape leaves the cell as it was and reports nothing.
    QTest::keyClick(&view, Qt::Key_X);
    editor = OpenEditor(view);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!OpenEditor(view));
    QCOMPARE(edited.size(), 1);
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("abc"));

    // A grid that is not editable ignores typing, but EditCell opens the
    // editor on the chosen cell; the editor starts with the stored text, not
    // the formatted one.
    grid.SetEditable(GridEditable::None);
    QTest::keyClick(&view, Qt::Key_Z);
    QVERIFY(!OpenEditor(view));
    grid.SetColFormat(3, QStringLiteral("###,###,###"));
    grid.Select(4, 3);
    grid.EditCell();
    editor = OpenEditor(view);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("4000"));
    editor->setText(QStringLiteral("4500"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(edited.size(), 2);
    QCOMPARE(edited.last(), QVariantList({4, 3}));
    QCOMPARE(grid.TextMatrix(4, 3), QStringLiteral("4500"));
    QCOMPARE(grid.DisplayText(4, 3), QStringLiteral("4,500"));
}

void TestGridView::draggingARowMovesItAndReports() {
    GridView view;
    Grid& grid = view.Table();
    FillList(grid, 6);
    view.resize(600, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy dragged(&view, &GridView::afterRowDrag);
    QSignalSpy clicked(&view, &GridView::cellClicked);

    const auto drag = [&](int from, int to) {
        QWidget* surface = view.CellSurface(from, 0);
        QVERIFY(surface);
        QTest::mousePress(surface, Qt::LeftButton, {}, Centre(view, from, 0));
        QTest::mouseMove(surface, Centre(view, to, 0) + QPoint(0, -3));
        QTest::mouseMove(surface, Centre(view, to, 0));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(view, to, 0));
    };

    // Off: nothing moves.
    drag(2, 5);
    QCOMPARE(dragged.size(), 0);
    QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("患者2"));

    grid.SetRowDragging(true);
    drag(2, 5);
    QCOMPARE(dragged.size(), 1);
    QCOMPARE(dragged.at(0), QVariantList({2, 5}));
    QStringList order;
    for (int r = 1; r <= 6; ++r) order << grid.TextMatrix(r, 1);
    QCOMPARE(order, QStringList({"患者1", "患者3", "患者4", "患者5", "患者2", "患者6"}));
    QCOMPARE(view.model()->data(view.model()->index(5, 1)).toString(), QStringLiteral("患者2"));

    drag(6, 1);
    QCOMPARE(dragged.last(), QVariantList({6, 1}));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("患者6"));

    // A press and release without moving is a click, not a drag; data cells
    // and the header do not drag.
    const qsizetype clicks = clicked.size();
    Click(view, 3, 0);
    QCOMPARE(clicked.size(), clicks + 1);
    drag(0, 3);
    QWidget* main = view.CellSurface(3, 2);
    QTest::mousePress(main, Qt::LeftButton, {}, Centre(view, 3, 2));
    QTest::mouseMove(main, Centre(view, 5, 2));
    QTest::mouseRelease(main, Qt::LeftButton, {}, Centre(view, 5, 2));
    QCOMPARE(dragged.size(), 2);
    QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("患者3"));
}

void TestGridView::scrollingKeepsFixedRowsAndReports() {
    GridView view;
    Grid& grid = view.Table();
    FillList(grid, 200);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy scrolled(&view, &GridView::afterScroll);

    grid.SetTopRow(100);
    QCOMPARE(view.rowAt(0), 100);
    QCOMPARE(grid.TopRow(), 100);
    QCOMPARE(scrolled.size(), 1);
    QCOMPARE(scrolled.at(0).at(0).toInt(), 100);
    // The header stays on top, the fixed column beside row 100.
    QCOMPARE(view.CellRect(0, 2).top(), 0);
    QVERIFY(view.CellSurface(0, 2) != view.viewport());
    QCOMPARE(view.CellRect(100, 0).top(), 0);
    QCOMPARE(view.CellRect(100, 2).top(), 0);
    QVERIFY(!view.CellSurface(99, 2));

    // The user's scrolling is written back into the grid.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 5);
    QCOMPARE(grid.TopRow(), 105);
    QCOMPARE(scrolled.last().at(0).toInt(), 105);
    QCOMPARE(view.CellRect(105, 0).top(), 0);

    // Hidden rows are skipped when scrolling to a row.
    for (int r = 1; r < 50; ++r) grid.SetRowHidden(r, true);
    grid.SetTopRow(1);
    QCOMPARE(view.rowAt(0), 50);
    QCOMPARE(grid.TopRow(), 50);
    QVERIFY(view.isRowHidden(10));
    // Past the end the grid keeps the row actually on top.
    grid.SetTopRow(200);
    QVERIFY(grid.TopRow() < 200);
    QCOMPARE(grid.TopRow(), view.rowAt(0));
}

void TestGridView::hiddenViewCatchesUpOnceAndKeepsItsPlace() {
    GridView view;
    Grid& grid = view.Table();
    FillList(grid, 300);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    grid.SetTopRow(120);
    QCOMPARE(view.rowAt(0), 120);

    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy scrolled(&view, &GridView::afterScroll);
    grid.SetVisible(false);
    QVERIFY(view.isHidden());
    // Many changes while hidden: more rows, texts, colours, hidden rows, a sort.
    grid.SetRows(401);
    for (int r = 1; r <= 400; ++r) {
        grid.SetTextMatrix(r, 1, QStringLiteral("%1").arg(1000 - r));
        grid.SetCellBackColour(CellRange(r, 1), Rgb(255, 255, 192));
        if (r % 3 == 0) grid.SetRowHidden(r, true);
    }
    grid.Sort(GridSortOrder::GenericAscending, 1);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(view.model()->rowCount(), 301);  // the view has not caught up yet

    grid.SetVisible(true);
    QVERIFY(view.isVisible());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(view.model()->rowCount(), 401);
    QCOMPARE(grid.TopRow(), 120);
    QCOMPARE(view.rowAt(0), grid.RowHidden(120) ? 121 : 120);
    QCOMPARE(scrolled.size(), 0);
    for (int r = 1; r <= 400; ++r) QCOMPARE(view.isRowHidden(r), grid.RowHidden(r));
    QCOMPARE(view.model()->data(view.model()->index(1, 1)).toString(), QStringLiteral("600"));
}

void TestGridView::placementInTwips() {
    QWidget screen;
    screen.resize(900, 700);
    auto* view = new GridView(&screen);
    Grid& grid = view->Table();
    FillList(grid, 3);
    grid.Move(300, 600, 4500, 3000);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QCOMPARE(view->geometry(), TwipsRect(300, 600, 4500, 3000, view));
    QCOMPARE(Twips(1440, view), view->logicalDpiX());

    // A screen that lays the view out itself finds its place in the grid.
    view->setGeometry(10, 20, 150, 90);
    QCOMPARE(grid.Left(), PixelsToTwips(10, view));
    QCOMPARE(grid.Height(), PixelsToTwipsY(90, view));
    // Twips that round to the same pixels are kept as given.
    grid.SetWidth(1000);
    QCOMPARE(grid.Width(), 1000);
    QCOMPARE(view->width(), Twips(1000, view));

    // AutoSize measures with the screen font: a long text gets a wider column.
    grid.SetTextMatrix(1, 2, QStringLiteral("とても長い続柄の説明文"));
    grid.AutoSize(1, 2, 50);
    QVERIFY(grid.ColWidth(2) > grid.ColWidth(1));
    const QFontMetrics metrics(ScreenFont(grid.CellFont(1, 2)));
    QVERIFY(Twips(grid.ColWidth(2), view) >= metrics.horizontalAdvance(grid.TextMatrix(1, 2)));
    QCOMPARE(view->columnWidth(2), Twips(grid.ColWidth(2), view));
}

QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
