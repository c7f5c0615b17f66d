/*
 * Exercises the settings-file layer with QTest: parsing and writing single CSV lines, ReadSettings
 * on a fresh, filled, damaged or blocked settings folder, SaveWindowSettings under each window
 * state and when writes fail, and the single-file readers and writers. Tests that touch disk first
 * make a TempProgramFolder, and the settings folder the code under test uses is found under its
 * Path(). Most of them then build a SharedState on a FakeUi, which ReadSettings fills and whose
 * recorded messages the tests inspect. Files are seeded and checked byte for byte with
 * WriteFileBytes and ReadFileBytes, so line endings and code page are part of every expectation.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "TestFolders.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

// Each slot with a matching _data slot is run once per row that the _data slot adds, with the
// row's columns fetched by QFETCH.
class SettingsFilesTest : public QObject {
    Q_OBJECT
private slots:
    void lineFormat();
    void lineFormat_data();
    void writtenLineBytes();
    void firstReadCreatesFolderAndDefaults();
    void readsRememberedValues();
    void damagedFileGivesItsDefaultAndStays();
    void damagedFileGivesItsDefaultAndStays_data();
    void settingsFolderBlockedIsReportedOnceAndStartGoesOn();
    void saveWindowSettingsByWindowState();
    void saveWindowSettingsByWindowState_data();
    void failedWriteKeepsTheOldFile();
    void fullDiskKeepsTheSmallFiles();
    void displayYearFile();
    void displayYearFile_data();
    void singleFileWriters();
};

// Thin wrapper so the tests can name a settings file by its bare file name.
static QString SettingsPath(const QString& name) { return SettingsFilePath(name); }

void SettingsFilesTest::lineFormat_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    // Unquoted values lose the blanks around them, so " 400 " reads as "400".
    QTest::newRow("numbers with blanks") << " 400 , 400,16200 ,11200"
                                         << QStringList{"400", "400", "16200", "11200"};
    // Inside quotes a comma is part of the value, so the address stays one value rather than
    // splitting at "a=1,b=2".
    QTest::newRow("quoted texts keep commas and blanks")
        << R"("国税庁HP","https://x.jp/?a=1,b=2")"
        << QStringList{"国税庁HP", "https://x.jp/?a=1,b=2"};
    QTest::newRow("blanks around quotes dropped, inside kept")
        << R"(  " お好み HP " , "")" << QStringList{" お好み HP ", ""};
    QTest::newRow("mixed") << R"("a",2,"b")" << QStringList{"a", "2", "b"};
    // Two adjacent commas give an empty value in the middle, so three values come back, not two.
    QTest::newRow("empty unquoted value") << "1,,3" << QStringList{"1", "", "3"};
    // An empty line gives no values at all, not a single empty one.
    QTest::newRow("empty line") << "" << QStringList{};
}

void SettingsFilesTest::lineFormat() {
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QCOMPARE(ParseSettingsLine(line), values);
}

void SettingsFilesTest::writtenLineBytes() {
    // Texts quoted, numbers bare with "." as decimal point, CR LF, code page 932.
    QCOMPARE(SettingsLine({QStringLiteral("お好みHP"), QString()}),
             QByteArray("\x22\x82\xa8\x8d\x44\x82\xdd" "HP\",\"\"\r\n"));
    // Values of different numeric types can share one line; the negative qint16 and the 2.5 show
    // sign and decimal point written as is.
    QCOMPARE(SettingsLine({400, qint16(-5), 2.5}), QByteArray("400,-5,2.5\r\n"));
    // A quote inside a text cannot be written; it becomes a single quote so
    // the line still reads back as one value.
    const QByteArray line = SettingsLine({QStringLiteral("a\"b,c")});
    QCOMPARE(line, QByteArray("\"a'b,c\"\r\n"));
    // chopped(2) drops the trailing CR LF before parsing; the line is plain ASCII here, so reading
    // it as Latin-1 is exact.
    QCOMPARE(ParseSettingsLine(QString::fromLatin1(line.chopped(2))), QStringList{"a'b,c"});
}

void SettingsFilesTest::firstReadCreatesFolderAndDefaults() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // Both values are set away from their defaults first, so the checks below prove the read
    // replaced them rather than left them alone.
    state.DataMode = 2;
    state.ImportPreviousAtStart = 2;

    const SettingsReadResult result = ReadSettings(state);

    QVERIFY(result.Completed);
    QVERIFY(result.DamagedFiles.isEmpty());
    // With no geometry file, the result holds the default rectangle 400,400,16200,11200, the same
    // numbers later found written to the new file.
    QCOMPARE(result.Geometry, (WindowGeometry{400, 400, 16200, 11200}));
    QCOMPARE(state.DataMode, qint16(1));
    QCOMPARE(state.ImportPreviousAtStart, qint16(1));
    QCOMPARE(state.FavouritePages, DefaultFavouritePages());
    // FavouritePages is used from index 1 to 5: index 1 is the first line of the pages file and
    // index 5 the last.
    QCOMPARE(state.FavouritePages[1].Name, QStringLiteral("国税庁HP"));
    QVERIFY(state.FavouritePages[1].Address.startsWith("https://www.nta.go.jp"));
    QCOMPARE(state.FavouritePages[5].Name, QStringLiteral("セルフメディケーション"));
    QVERIFY(ui.messages.empty());

    const QString folder = home.Path() + QStringLiteral("設定ファイル/");
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    QStringList expectedFiles{"お好みHP.csv", "ハイコントラスト.csv", "データ区分.csv",
                              "前Verデータ取得.csv", "画面座標.csv"};
    expectedFiles.sort();
    QCOMPARE(files, expectedFiles);
    QCOMPARE(ReadFileBytes(folder + "画面座標.csv"), QByteArray("400,400,16200,11200\r\n"));
    QCOMPARE(ReadFileBytes(folder + "データ区分.csv"), QByteArray("1\r\n"));
    QCOMPARE(ReadFileBytes(folder + "前Verデータ取得.csv"), QByteArray("1\r\n"));
    QCOMPARE(ReadFileBytes(folder + "ハイコントラスト.csv"), QByteArray("1\r\n"));

    const QByteArray pages = ReadFileBytes(folder + "お好みHP.csv");
    const QList<QByteArray> lines = pages.split('\n');
    // Five lines each ending in LF leave six pieces after split, the last empty; each kept piece
    // still ends in the CR.
    QCOMPARE(lines.size(), 6);  // five lines and the empty rest after the last LF
    QVERIFY(lines[0].startsWith("\"\x8d\x91\x90\xc5\x92\xa1HP\",\"https://www.nta.go.jp"));
    // Default pages 2 to 4 are written as identical lines holding one name and an empty address.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(lines[i], QByteArray("\"\x82\xa8\x8d\x44\x82\xdd" "HP\",\"\"\r"));
    QVERIFY(lines[4].endsWith(".htm\"\r"));
    QCOMPARE(pages.count("\r\n"), 5);
    // The first read creates the five files listed above but never the year file; that one only
    // appears on saving.
    QVERIFY(!QFileInfo::exists(folder + "表示年度.csv"));

    // A second read finds the files and writes nothing.
    const QDateTime written = QFileInfo(folder + "お好みHP.csv").lastModified();
    // The short wait lets a rewrite show up as a later modification time; an unchanged time and
    // unchanged bytes together prove nothing was written again.
    QTest::qWait(20);
    ReadSettings(state);
    QCOMPARE(QFileInfo(folder + "お好みHP.csv").lastModified(), written);
    QCOMPARE(ReadFileBytes(folder + "お好みHP.csv"), pages);
}

void SettingsFilesTest::readsRememberedValues() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // Blanks around the numbers are accepted, so these values are read as given rather than
    // counting the file as damaged.
    WriteFileBytes(SettingsPath("画面座標.csv"), " 1500, 1500 ,12000,9000\r\n");
    WriteFileBytes(SettingsPath("データ区分.csv"), "2\r\n");
    WriteFileBytes(SettingsPath("前Verデータ取得.csv"), "2\r\n");
    QByteArray pages;
    for (int i = 1; i <= 5; ++i)
        pages += SettingsLine({QStringLiteral("医師会%1").arg(i),
                               QStringLiteral("https://example.jp/?p=%1,q").arg(i)});
    WriteFileBytes(SettingsPath("お好みHP.csv"), pages);

    const SettingsReadResult result = ReadSettings(state);

    QVERIFY(result.DamagedFiles.isEmpty());
    QCOMPARE(result.Geometry, (WindowGeometry{1500, 1500, 12000, 9000}));
    QCOMPARE(state.DataMode, qint16(2));
    QCOMPARE(state.ImportPreviousAtStart, qint16(2));
    QCOMPARE(state.FavouritePages[3].Name, QStringLiteral("医師会3"));
    QCOMPARE(state.FavouritePages[5].Address, QStringLiteral("https://example.jp/?p=5,q"));
    // The missing flag file was still created.
    QCOMPARE(ReadFileBytes(SettingsPath("ハイコントラスト.csv")), QByteArray("1\r\n"));
}

void SettingsFilesTest::damagedFileGivesItsDefaultAndStays_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("geometry: too few values") << "画面座標.csv" << QByteArray("100,200\r\n");
    QTest::newRow("geometry: text for a number") << "画面座標.csv" << QByteArray("\"a\",1,2,3\r\n");
    // A zero width makes the file damaged even though it holds four numbers.
    QTest::newRow("geometry: zero width") << "画面座標.csv" << QByteArray("1,1,0,500\r\n");
    QTest::newRow("geometry: empty file") << "画面座標.csv" << QByteArray();
    QTest::newRow("geometry: size beyond its bounds")
        << "画面座標.csv" << QByteArray("400,400,2147483647,2147483647\r\n");
    QTest::newRow("geometry: position beyond its bounds") << "画面座標.csv" << QByteArray("-1000001,0,3000,3000\r\n");
    // The pages file must have exactly five lines of two values each; three lines count as
    // damaged.
    QTest::newRow("pages: three lines") << "お好みHP.csv"
                                        << QByteArray("\"a\",\"b\"\r\n\"c\",\"d\"\r\n\"e\",\"f\"\r\n");
    QTest::newRow("pages: a line with one value")
        << "お好みHP.csv" << QByteArray("\"a\",\"b\"\r\n\"c\"\r\n\"e\",\"f\"\r\n\"g\",\"h\"\r\n\"i\",\"j\"\r\n");
    QTest::newRow("data mode: text") << "データ区分.csv" << QByteArray("ユーザー\r\n");
    // Data mode accepts only whole values that are valid; 3 and 1.5 both fall back to the default
    // of 1.
    QTest::newRow("data mode: 3") << "データ区分.csv" << QByteArray("3\r\n");
    QTest::newRow("data mode: fraction") << "データ区分.csv" << QByteArray("1.5\r\n");
    QTest::newRow("import offer: empty") << "前Verデータ取得.csv" << QByteArray("\r\n");
    QTest::newRow("high contrast: text") << "ハイコントラスト.csv" << QByteArray("ON\r\n");
}

void SettingsFilesTest::damagedFileGivesItsDefaultAndStays() {
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // The other files hold values that differ from their defaults, so they
    // show whether they were still read.
    WriteFileBytes(SettingsPath("画面座標.csv"), "10,20,3000,4000\r\n");
    WriteFileBytes(SettingsPath("データ区分.csv"), "2\r\n");
    WriteFileBytes(SettingsPath("前Verデータ取得.csv"), "2\r\n");
    // Written last, so when the row's file is one of the three seeded above its damaged content
    // replaces the good copy.
    WriteFileBytes(SettingsPath(file), content);
    state.DataMode = 2;
    state.ImportPreviousAtStart = 2;

    const SettingsReadResult result = ReadSettings(state);

    // Only the row's file is reported, and no message box is raised for it.
    QCOMPARE(result.DamagedFiles, QStringList{file});
    QVERIFY(ui.messages.empty());
    QCOMPARE(ReadFileBytes(SettingsPath(file)), content);  // not repaired, not removed
    const WindowGeometry remembered{10, 20, 3000, 4000};
    // Only the damaged file's value falls back; every other file's remembered value still comes
    // through.
    QCOMPARE(result.Geometry, file == "画面座標.csv" ? DefaultWindowGeometry : remembered);
    QCOMPARE(state.DataMode, qint16(file == "データ区分.csv" ? 1 : 2));
    QCOMPARE(state.ImportPreviousAtStart, qint16(file == "前Verデータ取得.csv" ? 1 : 2));
    if (file == "お好みHP.csv") QCOMPARE(state.FavouritePages, DefaultFavouritePages());
}

void SettingsFilesTest::settingsFolderBlockedIsReportedOnceAndStartGoesOn() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // A plain file where the settings folder belongs: nothing can be created.
    WriteFileBytes(home.Path() + "設定ファイル", "x");
    state.DataMode = 2;

    const SettingsReadResult result = ReadSettings(state);

    // Completed is false when the folder cannot be made, yet the defaults are still applied so
    // start-up can go on.
    QVERIFY(!result.Completed);
    QCOMPARE(result.Geometry, DefaultWindowGeometry);
    QCOMPARE(state.DataMode, qint16(1));
    // Several files fail here, but only one message is shown, and its text names the failing
    // function.
    QCOMPARE(int(ui.messages.size()), 1);
    QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(ui.LastMessage().text.contains("ReadSettings"));
    QCOMPARE(ReadFileBytes(home.Path() + "設定ファイル"), QByteArray("x"));
}

void SettingsFilesTest::saveWindowSettingsByWindowState_data() {
    QTest::addColumn<int>("windowState");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("normal") << int(WindowState::Normal) << QByteArray("120,-30,14000,9000\r\n");
    // Maximized at 0,0 with W × H: 250 inside, 500 smaller each way.
    QTest::newRow("maximized") << int(WindowState::Maximized)
                               << QByteArray("370,220,13500,8500\r\n");
    // A minimized window leaves the geometry file as it was, while the year is still written.
    QTest::newRow("minimized: unchanged") << int(WindowState::Minimized)
                                          << QByteArray("1,2,3,4\r\n");
}

void SettingsFilesTest::saveWindowSettingsByWindowState() {
    QFETCH(int, windowState);
    QFETCH(QByteArray, expected);
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    WriteFileBytes(SettingsPath("画面座標.csv"), "1,2,3,4\r\n");
    // The year file does not exist beforehand; SaveWindowSettings writes DisplayYear to it
    // whatever the window state.
    state.DisplayYear = 2024;

    SaveWindowSettings(state, WindowState(windowState), {120, -30, 14000, 9000});

    QCOMPARE(ReadFileBytes(SettingsPath("表示年度.csv")), QByteArray("2024\r\n"));
    QCOMPARE(ReadFileBytes(SettingsPath("画面座標.csv")), expected);
    // The folder holds no leftovers of the temporary files.
    QCOMPARE(QDir(SettingsFolder()).entryList(QDir::Files).size(), 2);

    // What is written is what the next start reads.
    const SettingsReadResult result = ReadSettings(state);
    // The round trip is checked only for states that write new geometry.
    if (WindowState(windowState) != WindowState::Minimized)
        QCOMPARE(SettingsLine({result.Geometry.Left, result.Geometry.Top, result.Geometry.Width,
                               result.Geometry.Height}),
                 expected);
}

void SettingsFilesTest::fullDiskKeepsTheSmallFiles() {
    // Closing the window on a full disk: both one-line files keep what they
    // held, and the failure reaches the caller.
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // The first save succeeds and leaves 2025 and 1,2,3,4 on disk; the year then changes so that a
    // rewrite would show.
    state.DisplayYear = 2025;
    SaveWindowSettings(state, WindowState::Normal, {1, 2, 3, 4});
    state.DisplayYear = 2026;
    int code = 0;
    try {
        // The limit is in force only while full is in scope, so only the second save runs under
        // it.
        FileSizeLimit full(3);
        SaveWindowSettings(state, WindowState::Normal, {100, 200, 3000, 4000});
    } catch (const Failure& failure) {
        code = failure.Code();
    }
    QCOMPARE(code, ErrorCode::DiskFull);
    QCOMPARE(ReadFileBytes(SettingsPath("表示年度.csv")), QByteArray("2025\r\n"));
    QCOMPARE(ReadFileBytes(SettingsPath("画面座標.csv")), QByteArray("1,2,3,4\r\n"));
    // Hidden files are counted too, so a temporary file left behind by the failed save would make
    // the count larger than two.
    QCOMPARE(QDir(SettingsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void SettingsFilesTest::failedWriteKeepsTheOldFile() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    {
        // A settings folder that went away is made again.
        TempProgramFolder other;
        // This save succeeds even though no settings folder was made beforehand.
        SaveWindowSettings(state, WindowState::Normal, {1, 2, 3, 4});
        QCOMPARE(ReadFileBytes(SettingsPath("画面座標.csv")), QByteArray("1,2,3,4\r\n"));
    }
    // A plain file where the settings folder belongs: nothing can be written.
    WriteFileBytes(home.Path() + "設定ファイル", "x");
    try {
        SaveWindowSettings(state, WindowState::Normal, {1, 2, 3, 4});
        QFAIL("no failure");
    } catch (const Failure& failure) {
        // When a plain file stands where the settings folder belongs, the save throws a Failure
        // with PathNotFound and leaves that file untouched.
        QCOMPARE(failure.Code(), ErrorCode::PathNotFound);
    }
    QCOMPARE(ReadFileBytes(home.Path() + "設定ファイル"), QByteArray("x"));
    // A folder in place of 画面座標.csv: the year is written, the geometry
    // fails and nothing is left behind in its place.
    QVERIFY(QFile::remove(home.Path() + "設定ファイル"));
    // mkpath makes a folder at the geometry file's own path, so only that one write can fail.
    QVERIFY(QDir().mkpath(SettingsPath("画面座標.csv")));
    state.DisplayYear = 2030;
    QVERIFY_THROWS_EXCEPTION(Failure,
                             SaveWindowSettings(state, WindowState::Normal, {1, 2, 3, 4}));
    // The year file is written before the geometry file, so the year is kept even though the save
    // throws afterwards.
    QCOMPARE(ReadFileBytes(SettingsPath("表示年度.csv")), QByteArray("2030\r\n"));
    QVERIFY(QFileInfo(SettingsPath("画面座標.csv")).isDir());
    // Reading treats the unreadable file as damaged.
    const SettingsReadResult result = ReadSettings(state);
    QCOMPARE(result.Geometry, DefaultWindowGeometry);
    QVERIFY(result.DamagedFiles.contains("画面座標.csv"));
}

void SettingsFilesTest::displayYearFile_data() {
    QTest::addColumn<QByteArray>("content");
    // The expected year is -1 for rows where no value should come back.
    QTest::addColumn<int>("year");  // -1: none
    QTest::newRow("2024") << QByteArray("2024\r\n") << 2024;
    // The reader takes any year that fits; range checks belong to its caller.
    QTest::newRow("2010 is read (the caller judges the range)") << QByteArray("2010\r\n") << 2010;
    QTest::newRow("0 written when no year was chosen") << QByteArray("0\r\n") << 0;
    // A bare LF line ending is accepted as well as CR LF.
    QTest::newRow("LF only") << QByteArray("2036\n") << 2036;
    QTest::newRow("text") << QByteArray("\"令和6\"\r\n") << -1;
    QTest::newRow("too big for the year") << QByteArray("99999\r\n") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void SettingsFilesTest::displayYearFile() {
    QFETCH(QByteArray, content);
    QFETCH(int, year);
    TempProgramFolder home;
    // Checked before the file is written: a missing file gives no value.
    QVERIFY(!ReadDisplayYearFile().has_value());  // missing
    WriteFileBytes(SettingsPath("表示年度.csv"), content);
    const auto read = ReadDisplayYearFile();
    QCOMPARE(read.has_value(), year >= 0);
    if (read) QCOMPARE(int(*read), year);
    // Reading never rewrites the file, even when its content gives no year.
    QCOMPARE(ReadFileBytes(SettingsPath("表示年度.csv")), content);
}

void SettingsFilesTest::singleFileWriters() {
    TempProgramFolder home;
    // Both folders are made here before any writer runs.
    MakeFolderPath(SettingsFolder());
    MakeFolderPath(home.Path() + "DataCabinet/");
    WriteDataModeFile(2);
    WriteImportPreviousFile(2);
    WriteVariousSettingsFile();
    auto pages = DefaultFavouritePages();
    // Only the fifth page changes, so exactly one line of the file differs from the defaults.
    pages[5] = {QStringLiteral("医師会"), QStringLiteral("https://med.example.jp/")};
    WriteFavouritePagesFile(pages);

    QCOMPARE(ReadFileBytes(SettingsPath("データ区分.csv")), QByteArray("2\r\n"));
    QCOMPARE(ReadFileBytes(SettingsPath("前Verデータ取得.csv")), QByteArray("2\r\n"));
    QCOMPARE(ReadFileBytes(home.Path() + "DataCabinet/各種設定.csv"), QByteArray("2\r\n"));
    const QList<QByteArray> lines = ReadFileBytes(SettingsPath("お好みHP.csv")).split('\n');
    // lines[4] is the fifth line of the file and so holds pages[5], the entry changed above.
    QCOMPARE(lines[4], QByteArray("\"\x88\xe3\x8e\x74\x89\xef\",\"https://med.example.jp/\"\r"));
    FakeUi ui;
    SharedState state(ui);
    // Reading the written files back must give the same pages and data mode that were written.
    ReadSettings(state);
    QCOMPARE(state.FavouritePages, pages);
    QCOMPARE(state.DataMode, qint16(2));
}

QTEST_GUILESS_MAIN(SettingsFilesTest)
#include "tst_settingsfiles.moc"
