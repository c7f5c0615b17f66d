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
    void excelOutputFailures();
};

void TransferViewOutputsTest::boxesWriteTheScreenState() {
    TransferFixture f;
    int changes = 0;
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
    f.ui.onWait = [&](double) { shownDuringWait = f.view.Text2Visible && f.view.Text2 == "使用中"; };
    boxes.FlashMessage(QStringLiteral("使用中"), 1.1);
    QVERIFY(shownDuringWait);
    QVERIFY(!f.view.Text2Visible);
    QCOMPARE(f.ui.waits, std::vector<double>{1.1});
    QCOMPARE(changes, 6);
}

void TransferViewOutputsTest::excelOutputChoosesByCheckAndOption() {
    TransferFixture f;
    f.Show({Payment("2021/03/01", "A", 1, 10), Payment("2020/03/01", "B", 2, 20)});
    QList<int> options;
    const ExcelOptionExport record = [&](SharedState&, TransferState&, int option) { options.append(option); };

    エクセル出力(f.state, f.view, record);  // ticked: the tax-return workbook, two years refused
    QVERIFY(options.isEmpty());
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("2020 2021 複数の年度が選択されています。")));

    SetTaxReturnOutput(f.view, false);
    for (int option : {1, 3}) {
        ChooseOutputOption(f.view, option);
        エクセル出力(f.state, f.view, record);
    }
    エクセル出力(f.state, f.view, {});
    QCOMPARE(options, (QList<int>{1, 3}));
    QCOMPARE(f.ui.messages.size(), size_t(1));
}

void TransferViewOutputsTest::excelOutputFailures() {
    TransferFixture f;
    SetTaxReturnOutput(f.view, false);
    QString noteDuringWait;
    f.ui.onWait = [&](double) {
        if (f.view.Text2Visible) noteDuringWait = f.view.Text2;
    };
    エクセル出力(f.state, f.view, [](SharedState&, TransferState&, int) {
        throw Failure::WithCode(ErrorCode::PathFileAccessError);
    });
    QCOMPARE(noteDuringWait, QStringLiteral("エクセルファイルが使われています。閉じてから転送してください。"));
    QVERIFY(!f.view.Text2Visible);
    QVERIFY(f.ui.messages.empty());

    エクセル出力(f.state, f.view, [](SharedState&, TransferState&, int) {
        throw Failure::WithCode(ErrorCode::PathNotFound);
    });
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("エラーの場所： エクセル出力 :  8156   ")));
}

QTEST_GUILESS_MAIN(TransferViewOutputsTest)
#include "tst_transferviewoutputs.moc"
