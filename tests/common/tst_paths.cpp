/*
 * Tests the path helpers. AddBackslash and SplitPath are checked on plain strings, and
 * ProgramFolder on its choice between HARUMOA_HOME and XDG_DATA_HOME. MakeFolderPath is checked
 * for nested creation, and UniqueOutputName, which stamps an output name with the FakeUi's date
 * and a three-digit number, for each output folder kind. CopyFile is checked for replacing a file
 * and for three failures, each reported in a single error box. Tests that touch files each use
 * their own TempProgramFolder.
 */
#include "FakeUi.h"
#include "TestFolders.h"
#include "common/MessageLines.h"
#include "common/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;

class PathsTest : public QObject {
    Q_OBJECT
private slots:
    void addBackslashAndSplit_data();
    void addBackslashAndSplit();
    void programFolderFollowsHome();
    void makeFolderPathCreatesEveryLevel();
    void uniqueOutputName();
    void uniqueOutputNameRefusesNameWithoutDot();
    void uniqueOutputNameAllTaken();
    void copyFileReplaces();
    void copyFileFailures_data();
    void copyFileFailures();
};

void PathsTest::addBackslashAndSplit_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withSeparator");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // AddBackslash appends '/' even after a file name and leaves a trailing '/' alone, so an empty
    // path becomes "/". SplitPath keeps the trailing separator in folder and gives an empty name
    // for a folder.
    QTest::newRow("file in folder") << "/A/b.csv" << "/A/b.csv/" << "/A/" << "b.csv";
    QTest::newRow("folder") << "/data/" << "/data/" << "/data/" << "";
    QTest::newRow("bare name") << "b.csv" << "b.csv/" << "" << "b.csv";
    QTest::newRow("empty") << "" << "/" << "" << "";
}

void PathsTest::addBackslashAndSplit() {
    QFETCH(QString, path);
    QFETCH(QString, withSeparator);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QString inOut = path;
    AddBackslash(inOut);
    QCOMPARE(inOut, withSeparator);  // the caller's variable is updated
    const SplitPathResult split = SplitPath(path);
    QCOMPARE(split.folder, folder);
    QCOMPARE(split.name, name);
}

void PathsTest::programFolderFollowsHome() {
    test::TempProgramFolder home;
    QVERIFY(ProgramFolder().endsWith('/'));
    // Canonical paths are compared so that different spellings of the same folder match.
    QCOMPARE(QDir(ProgramFolder()).canonicalPath(), QDir(home.Path()).canonicalPath());
    // Without HARUMOA_HOME, the folder is XDG_DATA_HOME followed by "Harumoa/".
    qunsetenv("HARUMOA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/xdg-example");
    QCOMPARE(ProgramFolder(), QString("/tmp/xdg-example/Harumoa/"));
}

void PathsTest::makeFolderPathCreatesEveryLevel() {
    test::TempProgramFolder home;
    const QString deep = home.Path() + "控除申告出力/転送データ";
    // Both missing levels are created in one call.
    MakeFolderPath(deep);
    QVERIFY(QFileInfo(deep).isDir());
    MakeFolderPath(deep + "/");  // existing levels are no failure
    QVERIFY(QFileInfo(deep).isDir());
}

void PathsTest::uniqueOutputName() {
    test::TempProgramFolder home;
    test::FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    const QString folder = home.Path() + "控除申告出力/";
    MakeFolderPath(folder);

    // TaxReturn ignores the folder of the given name and uses 控除申告出力 under the program folder. The
    // stamp _yyyy_MM_dd_NNN goes before the extension.
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::TaxReturn, "/elsewhere/集計.csv"),
             folder + "集計_2024_03_05_001.csv");
    test::WriteFileBytes(folder + "集計_2024_03_05_001.csv", "x");
    // The number moves past files that already exist: with 001 taken, the result is 002.
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::TaxReturn, "集計.csv"),
             folder + "集計_2024_03_05_002.csv");

    ui.SetToday(QDate(2024, 3, 6));  // another day starts again at 001
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::TaxReturn, "集計.csv"),
             folder + "集計_2024_03_06_001.csv");

    // The name is split at its first dot, so "a.b.csv" becomes "a", the stamp, then ".b.csv".
    // TransferData uses the 転送データ subfolder. SameFolder keeps the given folder, and an empty stem
    // puts the stamp right after the slash.
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::TransferData, "a.b.csv"),
             folder + "転送データ/a_2024_03_06_001.b.csv");
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::SameFolder, "/tmp/x/.csv"),
             QString("/tmp/x/_2024_03_06_001.csv"));
    QVERIFY(ui.messages.empty());
}

void PathsTest::uniqueOutputNameRefusesNameWithoutDot() {
    test::FakeUi ui;
    // A name with no dot gives an empty result and one box with fixed text, no icon and the title
    // "Harumoa".
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::TaxReturn, "集計csv"), QString());
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.LastMessage().text, QString("エラー　ファイル名異常"));
    QCOMPARE(ui.LastMessage().icon, MessageIcon::None);
    QCOMPARE(ui.LastMessage().buttons, MessageButtons::Ok);
    QCOMPARE(ui.LastMessage().title, QString("Harumoa"));
}

void PathsTest::uniqueOutputNameAllTaken() {
    test::TempProgramFolder home;
    test::FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    // With 001 to 999 all taken, the result is empty and no box is shown, so numbering stops at
    // 999.
    for (int n = 1; n <= 999; ++n)
        test::WriteFileBytes(home.Path() + QString("o_2024_03_05_%1.txt").arg(n, 3, 10, QChar('0')), "");
    QCOMPARE(UniqueOutputName(ui, OutputFolderKind::SameFolder, home.Path() + "o.txt"), QString());
    QVERIFY(ui.messages.empty());
}

void PathsTest::copyFileReplaces() {
    test::TempProgramFolder home;
    test::FakeUi ui;
    MessageLineArray lines;
    test::WriteFileBytes(home.Path() + "a.dat", "new contents");
    test::WriteFileBytes(home.Path() + "b.dat", "old");
    // An existing destination is overwritten with the source's bytes.
    QVERIFY(CopyFile(ui, lines, home.Path() + "a.dat", home.Path() + "b.dat"));
    QCOMPARE(test::ReadFileBytes(home.Path() + "b.dat"), QByteArray("new contents"));
    QVERIFY(ui.messages.empty());
}

void PathsTest::copyFileFailures_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("code");
    // The code column is the error number shown in the box: 53 for a missing source, 76 for a
    // missing folder, 70 when the destination cannot be replaced.
    QTest::newRow("missing source") << "missing.dat" << "copy.dat" << 53;
    QTest::newRow("missing folder") << "a.dat" << "no/such/folder/copy.dat" << 76;
    QTest::newRow("destination cannot be replaced") << "a.dat" << "busy" << 70;
}

void PathsTest::copyFileFailures() {
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(int, code);
    test::TempProgramFolder home;
    test::FakeUi ui;
    MessageLineArray lines;
    test::WriteFileBytes(home.Path() + "a.dat", "contents");
    // "busy" is a folder, so a copy onto it cannot replace it.
    QDir(home.Path()).mkdir("busy");  // a folder where the copy should go

    QVERIFY(!CopyFile(ui, lines, home.Path() + source, home.Path() + destination));
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.LastMessage().title, QString("エラー発生表示"));
    QVERIFY(ui.LastMessage().text.contains("エラーの場所： Sub CopyFile :  2142   \r"));
    QVERIFY(ui.LastMessage().text.contains(QString("　エラー番号： %1\r").arg(code)));
    // A failed copy leaves the source unchanged.
    QCOMPARE(test::ReadFileBytes(home.Path() + "a.dat"), QByteArray("contents"));
}

QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
