/*
 * Tests the totals line of the transfer screen and the parsing of amount cells. A TransferFixture
 * shows payments in the transfer grid. Check2 chooses between the tax-return sum, which counts
 * only transferred rows, and the all-data sum. Hidden rows never count. UpdateTotalsLine writes
 * Label5Text and makes the label visible, while PressSearchButton with option 3 recomputes the
 * line. Switching the output option alone leaves the last computed line in place.
 */
#include "TransferFixture.h"
#include "transfer/Totals.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

class TotalsTest : public QObject {
    Q_OBJECT

private slots:
    void totalsLine_data();
    void totalsLine();
    void toggleKeepsLineOfLastRecomputation();
    void amountCells();
};

// Rows: paid, reimbursed, transferred; rows listed in `hidden` are hidden.
void TotalsTest::totalsLine_data() {
    QTest::addColumn<bool>("taxReturn");
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QString>("line");
    QTest::newRow("tax return: transferred rows only")
        << true << QList<int>{} << "確定申告：支払った医療費 15,500円   補填される金額　2,000円";
    QTest::newRow("all data: every visible row")
        << false << QList<int>{} << "全データ：支払った医療費 1,015,500円   補填される金額　2,100円";
    QTest::newRow("hidden rows never count")
        << false << QList<int>{1, 3} << "全データ：支払った医療費 3,500円   補填される金額　2,000円";
    QTest::newRow("nothing visible") << true << QList<int>{1, 2, 3} << "確定申告：支払った医療費 0円   補填される金額　0円";
    QTest::newRow("only non-transferred visible")
        << true << QList<int>{1, 2} << "確定申告：支払った医療費 0円   補填される金額　0円";
}

void TotalsTest::totalsLine() {
    QFETCH(bool, taxReturn);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, line);
    TransferFixture f;
    f.Show({Payment("2024/01/01", "A", 1, 12000), Payment("2024/01/02", "B", 2, 3500, 2000),
            Payment("2024/01/03", "C", 3, 1000000, 100, false)});
    for (int row : hidden) f.Transfer().SetRowHidden(row, true);
    f.view.Check2 = taxReturn;
    // Starting hidden shows that the update itself makes the line visible.
    f.view.Label5Visible = false;
    UpdateTotalsLine(f.view);
    QCOMPARE(f.view.Label5Text, line);
    QVERIFY(f.view.Label5Visible);
}

void TotalsTest::toggleKeepsLineOfLastRecomputation() {
    TransferFixture f;
    f.Show({Payment("2024/01/01", "A", 1, 100), Payment("2024/01/02", "B", 2, 50, 0, false)});
    // The fixture starts in tax-return mode, as the expected line shows: only A's 100 counts.
    PressSearchButton(f.state, f.view, 3);
    const QString taxReturnLine = QStringLiteral("確定申告：支払った医療費 100円   補填される金額　0円");
    QCOMPARE(f.view.Label5Text, taxReturnLine);
    SetTaxReturnOutput(f.view, false);
    // Leaving tax-return mode and choosing option 3 does not recompute, so the old line stays. The
    // next press sums both rows to 150.
    ChooseOutputOption(f.view, 3);
    QCOMPARE(f.view.Label5Text, taxReturnLine);
    PressSearchButton(f.state, f.view, 3);
    QCOMPARE(f.view.Label5Text, QStringLiteral("全データ：支払った医療費 150円   補填される金額　0円"));
}

void TotalsTest::amountCells() {
    Grid grid;
    grid.SetRows(2);
    grid.SetCols(TransferGridColumn::Count);
    // Empty text and non-numeric text both read as 0, and thousands separators are ignored.
    const std::pair<QString, qint64> cases[] = {{"", 0}, {"1234", 1234}, {"1,234", 1234}, {"abc", 0}};
    for (const auto& [text, value] : cases) {
        grid.SetTextMatrix(1, TransferGridColumn::TotalPaid, text);
        QCOMPARE(TransferAmount(grid, 1, TransferGridColumn::TotalPaid), value);
    }
}

QTEST_GUILESS_MAIN(TotalsTest)
#include "tst_totals.moc"
