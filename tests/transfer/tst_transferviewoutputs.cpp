/*
 * Tests the screen side of the transfer outputs on a TransferFixture, whose fake UI records
 * messages, waits and openings: the output boxes that write notices into the view, and the Excel
 * output button that picks an export from the tax-return tick and the chosen option.
 */
#include "TransferFixture.h"
#include "transfer/TransferViewOutputs.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

class TransferViewOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void boxesWriteTheScreenState();
    void excelOutputChoosesByCheckAndOption();
};

void TransferViewOutputsTest::boxesWriteTheScreenState() {
    TransferFixture f;
    int changes = 0;
    // Counts the view's change notifications; six are expected once every box call below has run.
    f.view.Changed = [&] { ++changes; };
    const TransferOutputBoxes boxes = OutputBoxesOf(f.state, f.view);
    boxes.Show(QStringLiteral("準備中"));
    QVERIFY(f.view.Text6Visible);
    QCOMPARE(f.view.Text6, QStringLiteral("準備中"));
    boxes.SetNoticeColours(Rgb(255, 255, 235), Rgb(0, 0, 0));
    QCOMPARE(f.view.Text6Back, Rgb(255, 255, 235));
    boxes.RestoreNoticeColours();
    QCOMPARE(f.view.Text6Back, TransferState().Text6Back);
    boxes.Hide();
    QVERIFY(!f.view.Text6Visible);
    bool shownDuringWait = false;
    // The flash hides its box again after the wait, so the shown text can only be checked from
    // inside the wait.
    f.ui.onWait = [&](double) { shownDuringWait = f.view.Text2Visible && f.view.Text2 == "使用中"; };
    boxes.FlashMessage(QStringLiteral("使用中"), 1.1);
    QVERIFY(shownDuringWait);
    QVERIFY(!f.view.Text2Visible);
    QCOMPARE(f.ui.waits, std::vector<double>{1.1});
    QCOMPARE(changes, 6);
}

void TransferViewOutputsTest::excelOutputChoosesByCheckAndOption() {
    TransferFixture f;
    f.ui.SetToday(QDate(2025, 2, 10));
    // Two rows in different years, so the tax-return export refuses them.
    f.Show({Payment("2021/03/01", "A", 1, 10), Payment("2020/03/01", "B", 2, 20)});

    ExcelOutputButton(f.state, f.view);  // ticked: the tax-return workbook, two years refused
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("2020 2021 複数の年度が選択されています。")));

    SetTaxReturnOutput(f.view, false);
    ExcelOutputButton(f.state, f.view);  // no option chosen: nothing
    QCOMPARE(f.ui.messages.size(), size_t(1));

    ChooseOutputOption(f.view, 1);
    // One scripted Yes lets the all-items question go ahead and the workbook open.
    f.ui.AnswerYes();
    ExcelOutputButton(f.state, f.view);
    QVERIFY(f.ui.messages[1].text.startsWith(QStringLiteral("表示されている全項目をエクセルに出力します。")));
    QCOMPARE(f.ui.openings.size(), size_t(1));
    QCOMPARE(f.ui.openings[0].what, QStringLiteral("document"));
    QVERIFY(QFileInfo(f.ui.openings[0].target).isFile());
    // The scratch grid holds what was exported: the header and both rows.
    QCOMPARE(f.view.VSFlexGrid2.Rows(), 3);
}

QTEST_GUILESS_MAIN(TransferViewOutputsTest)
#include "tst_transferviewoutputs.moc"
