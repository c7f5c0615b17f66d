#include "common/Paths.h"
#include "common/SharedState.h"
#include "transfer/NtaForm.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

class NtaFormTest : public QObject {
    Q_OBJECT

private slots:
    void opensADatedCopyOfTheForm();
    void missingFormIsRefused();
    void failedCopyOpensNothing();
};

namespace {

struct Boxes {
    QStringList shown;
    bool visible = false;
    TransferOutputBoxes Get() {
        TransferOutputBoxes boxes;
        boxes.ShowNotice = [this](const QString& text) {
            shown.append(text);
            visible = true;
        };
        boxes.HideNotice = [this] { visible = false; };
        return boxes;
    }
};

QString Fixture() { return WithBackslash(FixturesFolder()) + QStringLiteral("iryouhi_form_v3.1.xlsx"); }

void InstallForm() {
    MakeFolderPath(ProgramFolder() + QStringLiteral("DataCabinet/"));
    QVERIFY(QFile::copy(Fixture(), NtaFormPath()));
}

}  // namespace

void NtaFormTest::opensADatedCopyOfTheForm() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    InstallForm();
    Boxes boxes;
    bool noticeUpWhileOpening = false;
    ui.onWait = [&](double) { noticeUpWhileOpening = boxes.visible; };

    const QString first = 国税庁フォーム起動(state, boxes.Get());
    QCOMPARE(first, ProgramFolder() + QStringLiteral("控除申告出力/国税庁フォーム_2024_03_05_001.xlsx"));
    QCOMPARE(ReadFileBytes(first), ReadFileBytes(Fixture()));
    QCOMPARE(boxes.shown, QStringList{NtaFormNotice});
    QVERIFY(noticeUpWhileOpening);
    QVERIFY(!boxes.visible);
    QCOMPARE(ui.waits, std::vector<double>{0.2});
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QStringLiteral("document"));
    QCOMPARE(ui.openings[0].target, first);
    QVERIFY(ui.messages.empty());

    const QString second = 国税庁フォーム起動(state, boxes.Get());
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("国税庁フォーム_2024_03_05_002.xlsx"));
    QCOMPARE(ReadFileBytes(first), ReadFileBytes(Fixture()));
    QCOMPARE(ReadFileBytes(NtaFormPath()), ReadFileBytes(Fixture()));
}

void NtaFormTest::missingFormIsRefused() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Boxes boxes;
    QCOMPARE(国税庁フォーム起動(state, boxes.Get()), QString());
    QCOMPARE(ui.MessageTexts(),
             QStringList{QStringLiteral("国税庁フォームにアクセスできません。\r  \r") + NtaFormPath() +
                         QStringLiteral("\r  \rファイルが削除または移動された可能性があります。\r  \r"
                                        "確認をお願いします。\r  \r処理を中止します。\r  \r")});
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Error);
    QCOMPARE(boxes.shown, QStringList{NtaFormNotice});
    QVERIFY(!boxes.visible);
    QVERIFY(ui.openings.empty());
    QVERIFY(!QFileInfo::exists(ProgramFolder() + QStringLiteral("控除申告出力/")));
}

// When the copy cannot be written, the copy reports it and nothing is opened.
void NtaFormTest::failedCopyOpensNothing() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    InstallForm();
    // A file where the output folder belongs: the folder cannot be made.
    WriteFileBytes(ProgramFolder() + QStringLiteral("控除申告出力"), "not a folder");
    Boxes boxes;
    QCOMPARE(国税庁フォーム起動(state, boxes.Get()), QString());
    QCOMPARE(ui.messages.size(), size_t(1));
    QVERIFY(ui.LastMessage().text.contains(QStringLiteral("Sub CopyFile")));
    QVERIFY(ui.openings.empty());
    QVERIFY(!boxes.visible);
}

QTEST_GUILESS_MAIN(NtaFormTest)
#include "tst_ntaform.moc"
