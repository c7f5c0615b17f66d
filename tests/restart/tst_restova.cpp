/*
 * Checks how the restart helper builds the main program's path from a program folder and how it
 * reacts to what it finds there. A missing program file gives one error box and no launch. A
 * program file that exists leads to exactly one launch request. The code that the fake UI returns
 * for that request decides whether two failure messages follow. The fake UI records every opening
 * and message box, so each test reads back what would have been shown, and each test uses its own
 * temporary program folder.
 */
#include "FakeUi.h"
#include "Restart.h"
#include "TestFolders.h"
#include "common/ProgramFiles.h"

#include <QTest>

using namespace harumoa;

// Separator that every expected message line ends with: a carriage return, two spaces and another
// carriage return.
static const QString E = QStringLiteral("\r  \r");

class RestovaTest : public QObject {
    Q_OBJECT
private slots:
    void mainProgramPath_data();
    void mainProgramPath();
    void missingMainProgram();
    void startResults_data();
    void startResults();
};

void RestovaTest::mainProgramPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder") << "/opt/harumoa/bin" << "/opt/harumoa/bin/Harumoa";
    // A trailing separator on the folder is not doubled, and the root folder gives a path directly
    // under it.
    QTest::newRow("folder with separator") << "/opt/harumoa/bin/" << "/opt/harumoa/bin/Harumoa";
    QTest::newRow("root") << "/" << "/Harumoa";
}

void RestovaTest::mainProgramPath() {
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(MainProgramPath(folder), path);
}

void RestovaTest::missingMainProgram() {
    test::TempProgramFolder folder;
    test::FakeUi ui(QStringLiteral("Restova"));
    MessageLineArray lines;
    // No program file was written to the temporary folder, so the restart finds nothing to launch.
    RestartMainProgram(ui, lines, folder.Path());

    // The existence check comes before any launch, so no opening may be recorded.
    QVERIFY(ui.openings.empty());
    QCOMPARE(ui.messages.size(), size_t(1));
    const auto& box = ui.LastMessage();
    QCOMPARE(box.text, folder.Path() + "Harumoa が" + E + "指定場所に存在しません。" + E +
                           "再起動出来ないので処理を中止します。" + E);
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QCOMPARE(box.title, QString("Restova"));
}

void RestovaTest::startResults_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("fails");
    QTest::newRow("42") << 42 << false;
    QTest::newRow("33") << 33 << false;
    // Only 42 and 33 are expected to pass; any other code, here 36 and 5, must end in the two
    // failure messages.
    QTest::newRow("above 32 but not 33 or 42") << 36 << true;
    QTest::newRow("access denied") << 5 << true;
}

void RestovaTest::startResults() {
    QFETCH(int, result);
    QFETCH(bool, fails);
    test::TempProgramFolder folder;
    // A file must exist at the program path so that the restart gets as far as the launch request.
    test::WriteFileBytes(folder.Path() + "Harumoa", "#!/bin/sh\n");
    test::FakeUi ui(QStringLiteral("Restova"));
    // The launch request gets this code back from the fake UI.
    ui.openResult = result;
    MessageLineArray lines;
    RestartMainProgram(ui, lines, folder.Path());

    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QString("program"));
    QCOMPARE(ui.openings[0].target, folder.Path() + "Harumoa");
    if (!fails) {
        QVERIFY(ui.messages.empty());
        return;
    }
    const QString path = folder.Path() + "Harumoa";
    // A failed launch first reports the raw code with no icon, then shows an error box naming the
    // path.
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text, path + " にアクセスができませんでした。Res=" + QString::number(result));
    QCOMPARE(ui.messages[0].icon, MessageIcon::None);
    QCOMPARE(ui.messages[1].text,
             path + " に" + E + "アクセス出来ません。" + E + "処理再起動を失敗しました。" + E);
    QCOMPARE(ui.messages[1].icon, MessageIcon::Error);
}

QTEST_GUILESS_MAIN(RestovaTest)
#include "tst_restova.moc"
