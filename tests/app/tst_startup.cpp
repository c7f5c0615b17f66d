#include "FakeUi.h"
#include "MainWindow.h"
#include "NoticeWindow.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TestFolders.h"
#include "Twips.h"
#include "calendar/HolidayTable.h"
#include "common/SharedState.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// The program as main() puts it together, over a temporary program folder,
// a FakeUi (today 2024/03/05) and a desktop without high contrast.
struct Program {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    SingleInstance instance;
    MainWindow window{state};
    StartUpRoutine startUp{state, window, instance};
    bool ended = false;
    bool highContrast = false;
    QStringList steps;  // the start-up steps of the screens, in order

    Program() {
        ui.SetToday(QDate(2024, 3, 5));
        state.HighContrastQuery = [this] { return highContrast; };
        window.EndProgram = [this] { ended = true; };
    }

    void RecordSteps() {
        StartUpSteps& s = window.Steps;
        s.ShowDataModeCaptions = [this](int mode) { steps << QStringLiteral("captions %1").arg(mode); };
        s.ShowImportFolders = [this](const QString& previous, const QString& user) {
            steps << QStringLiteral("folders ") + previous + u' ' + user;
        };
        s.PrepareEntryScreen = [this](const EntryStartDate& date) {
            steps << QStringLiteral("entry %1 %2 %3 %4 %5")
                         .arg(date.Labels.Label6[1], date.Labels.Label6[2], date.Labels.Label6[3],
                              date.Labels.Label5)
                         .arg(date.CurrentMonth);
        };
        s.PrepareVisitScreen = [this] { steps << QStringLiteral("visit"); };
        s.ArrangeEntryScreen = [this] { steps << QStringLiteral("arrange"); };
        s.FinishEntryScreen = [this] {
            steps << QStringLiteral("finish shown=%1").arg(window.isVisible() ? "true" : "false");
        };
        s.OfferPreviousImport = [this] { steps << QStringLiteral("import"); };
    }
};

template <typename Record>
QByteArray EncodeRecords(const std::vector<Record>& records) {
    QByteArray bytes;
    for (const Record& record : records) bytes += Encode(record);
    return bytes;
}

QStringList FilesIn(const QString& folder) {
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    void init() { qunsetenv("COMPUTERNAME"); }
    void firstStartWritesDefaultsAndSampleSetAndShowsSampleData();
    void secondCopyShowsTheMessageAndTouchesNoFile();
    void lockOfAnEndedCopyIsTakenOver();
    void userDataModeFromTheSettingsFile();
    void startDateLabels();
    void startDateLabels_data();
    void displayYearFileOutsideTheRangeIsKeptButNotShown();
    void restartWhileRunningSkipsTheSecondNoticeAndTheWait();
    void developerComputerShortensTheNotice();
    void sampleSetThatCannotBeWrittenIsReportedOnce();
    void highContrastRepaintsTheMenu();
    void oneCopyPerFolderWhateverThePathOrEnvironment();
    void rememberedGeometryOutOfTheScreenGivesTheDefault_data();
    void rememberedGeometryOutOfTheScreenGivesTheDefault();
    void interruptedFirstStartIsRepaired();
};

void StartUpTest::firstStartWritesDefaultsAndSampleSetAndShowsSampleData() {
    Program p;
    p.RecordSteps();
    QVERIFY(p.startUp.Run());

    // The settings folder with its five files and their defaults.
    const QString settings = p.home.Path() + "設定ファイル/";
    QStringList expected{"お好みHP.csv", "ハイコントラスト.csv", "データ区分.csv",
                         "前Verデータ取得.csv", "画面座標.csv"};
    expected.sort();
    QCOMPARE(FilesIn(settings), expected);
    QCOMPARE(ReadFileBytes(settings + "画面座標.csv"), QByteArray("400,400,16200,11200\r\n"));
    QCOMPARE(ReadFileBytes(settings + "データ区分.csv"), QByteArray("1\r\n"));
    // The sample household, and the start ran once more inside the first.
    QCOMPARE(FilesIn(p.home.Path() + "DataCabinet/SampleData/").size(), 8);
    QCOMPARE(p.startUp.Runs(), 2);
    QVERIFY(p.ui.messages.empty());

    // Sample data in front, the label shown, the window at 400/400 with
    // 16200 × 11200 twips, in its normal state.
    QCOMPARE(p.state.DataMode, qint16(1));
    QCOMPARE(p.state.DataFolder, SampleDataFolder());
    QVERIFY(p.window.isVisible());
    QVERIFY(p.window.Label9->isVisible());
    QCOMPARE(p.window.Label9->text(), QStringLiteral("サンプルデータ表示中"));
    QCOMPARE(p.window.CurrentWindowState(), WindowState::Normal);
    QCOMPARE(QRect(p.window.pos(), p.window.size()), TwipsRect(400, 400, 16200, 11200, &p.window));
    QCOMPARE(p.window.CurrentGeometryTwips(), (WindowGeometry{400, 400, 16200, 11200}));

    // The data-entry screen in front, its lists filled from the sample set.
    QCOMPARE(p.state.CurrentScreen, qint16(1));
    QVERIFY(p.window.ExistingScreen(1)->isVisible());
    QCOMPARE(p.window.ExistingScreen(1)->objectName(), QStringLiteral("Form1"));
    QCOMPARE(p.state.Entry.VSFlexGrid2.Rows(), 1 + int(SampleFamilyRecords().size()));
    QVERIFY(p.state.Entry.VSFlexGrid8.Rows() > 1);
    QCOMPARE(HolidayEntry(p.state.Holidays, 2024, 1, 1), QStringLiteral("元日"));
    for (FileKind kind : CurrentFileKinds) QVERIFY(!p.state.Files.IsOpen(kind));

    // The notice is gone, 終了 is back at the right, the versions are shown.
    QVERIFY(!p.window.Form6()->isVisible());
    QVERIFY(p.window.Form6()->VersionLabel->text().startsWith("Ver.00"));
    QVERIFY(p.window.Label1[9]->isVisible());
    QCOMPARE(p.window.Picture1[9]->x(), p.window.width() - Twips(1680, &p.window));
    for (int i : MainWindow::MenuIndices)
        QCOMPARE(p.window.Picture1[size_t(i)]->BackColour(), Rgb(11, 51, 65));
    // Both runs showed the notice for two seconds.
    QCOMPARE(p.ui.waits, (std::vector<double>{2.0, 2.0}));

    // The screens' steps ran in order in both runs; the import is offered
    // once, not again after the inner run.
    const QString folders = QStringLiteral("folders ") + PreviousProductDataFolder() + u' ' +
                            p.home.Path() + "DataCabinet/";
    const QStringList run{"captions 1",
                          folders,
                          "entry 2024 3 5 2024年1月～2024年12月 3",
                          "visit",
                          "arrange",
                          "finish shown=true"};
    QCOMPARE(p.steps, run + QStringList{"import"} + run);
}

void StartUpTest::secondCopyShowsTheMessageAndTouchesNoFile() {
    Program first;
    QVERIFY(first.instance.IsOnlyCopy());
    QSignalSpy told(&first.instance, &SingleInstance::AnotherCopyStarted);

    // The second copy over the same program folder.
    FakeUi ui;
    SharedState state(ui);
    state.HighContrastQuery = [] { return false; };
    SingleInstance instance;
    QCOMPARE(instance.Key(), first.instance.Key());
    MainWindow window(state);
    StartUpRoutine startUp(state, window, instance);

    QVERIFY(!startUp.Run());

    QCOMPARE(int(ui.messages.size()), 1);
    QCOMPARE(ui.LastMessage().text, QStringLiteral("このアプリケーションは　すでに起動されています。"));
    QCOMPARE(ui.LastMessage().icon, MessageIcon::None);
    QCOMPARE(ui.LastMessage().buttons, MessageButtons::Ok);
    QCOMPARE(ui.LastMessage().title, QStringLiteral("Harumoa"));
    QVERIFY(QDir(first.home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!window.isVisible());
    QVERIFY(!window.Form6()->isVisible());
    // The first copy heard of it.
    QVERIFY(told.wait(2000));
}

void StartUpTest::lockOfAnEndedCopyIsTakenOver() {
    TempProgramFolder home;
    {
        SingleInstance first;
        QVERIFY(first.IsOnlyCopy());
        QVERIFY(first.IsOnlyCopy());  // asking again keeps the lock
        SingleInstance second;
        QVERIFY(!second.IsOnlyCopy());
    }
    // The first copy ended normally: the next start is the only copy.
    {
        SingleInstance next;
        QVERIFY(next.IsOnlyCopy());
    }
    // A copy that was killed left its lock file behind, naming a process
    // that no longer exists.
    SingleInstance crashed;
    WriteFileBytes(crashed.LockFilePath(),
                   "2147483600\nHarumoa\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance next;
    QVERIFY(next.IsOnlyCopy());
    // Copies over another program folder do not count.
    TempProgramFolder other;
    SingleInstance elsewhere;
    QVERIFY(elsewhere.Key() != next.Key());
    QVERIFY(elsewhere.IsOnlyCopy());
}

void StartUpTest::userDataModeFromTheSettingsFile() {
    Program p;
    p.RecordSteps();
    WriteFileBytes(p.home.Path() + "設定ファイル/データ区分.csv", "2\r\n");
    WriteSampleDataSet(p.state);  // not the first run
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.startUp.Runs(), 1);
    QCOMPARE(p.state.DataMode, qint16(2));
    QCOMPARE(p.state.DataFolder, p.home.Path() + "DataCabinet/");
    QVERIFY(!p.window.Label9->isVisible());
    QCOMPARE(p.steps.first(), QStringLiteral("captions 2"));
    // The empty user data give empty lists.
    QCOMPARE(p.state.Entry.VSFlexGrid2.Rows(), 1);
    QVERIFY(p.ui.messages.empty());
}

void StartUpTest::startDateLabels_data() {
    QTest::addColumn<int>("fileYear");  // -1: no file
    QTest::addColumn<QString>("yearLabel");
    QTest::newRow("no file") << -1 << "2024";
    QTest::newRow("2010") << 2010 << "2024";
    QTest::newRow("2011") << 2011 << "2011";
    QTest::newRow("2035") << 2035 << "2035";
    QTest::newRow("2036") << 2036 << "2024";
    QTest::newRow("0 from an exit without a year") << 0 << "2024";
}

void StartUpTest::startDateLabels() {
    QFETCH(int, fileYear);
    QFETCH(QString, yearLabel);
    const EntryStartDate date = StartDateOf(QDate(2024, 11, 30), qint16(fileYear), fileYear >= 0);
    QCOMPARE(date.Labels.Label6[1], yearLabel);
    QCOMPARE(date.Labels.Label6[2], QStringLiteral("11"));
    QCOMPARE(date.Labels.Label6[3], QStringLiteral("30"));
    QCOMPARE(date.Labels.Label5, QStringLiteral("2024年1月～2024年12月"));
    QCOMPARE(date.CurrentMonth, 11);
}

void StartUpTest::displayYearFileOutsideTheRangeIsKeptButNotShown() {
    Program p;
    p.RecordSteps();
    WriteFileBytes(p.home.Path() + "設定ファイル/表示年度.csv", "2010\r\n");
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.state.DisplayYear, qint16(2010));
    QVERIFY(p.steps.contains("entry 2024 3 5 2024年1月～2024年12月 3"));
    QCOMPARE(p.window.EntryYearLabelText(), QStringLiteral("2024"));

    // 2035 is shown.
    WriteFileBytes(p.home.Path() + "設定ファイル/表示年度.csv", "2035\r\n");
    p.steps.clear();
    p.state.RestartWhileRunning = 1;
    p.startUp.Run();
    QCOMPARE(p.state.DisplayYear, qint16(2035));
    QVERIFY(p.steps.contains("entry 2035 3 5 2024年1月～2024年12月 3"));
}

void StartUpTest::restartWhileRunningSkipsTheSecondNoticeAndTheWait() {
    Program p;
    QVERIFY(p.startUp.Run());
    p.ui.Clear();
    p.state.RestartWhileRunning = 1;
    bool noticeShownDuringRun = false;
    p.window.Steps.PrepareVisitScreen = [&] { noticeShownDuringRun = p.window.Form6()->isVisible(); };

    QVERIFY(p.startUp.Run());

    QVERIFY(noticeShownDuringRun);  // shown once, at step 6
    QVERIFY(p.ui.waits.empty());   // no second notice, no wait
    QVERIFY(!p.window.Form6()->isVisible());
    QVERIFY(p.window.isVisible());
    QVERIFY(p.window.ExistingScreen(1)->isVisible());
}

void StartUpTest::developerComputerShortensTheNotice() {
    qputenv("COMPUTERNAME", "KESTRA-TINY");
    Program p;
    WriteSampleDataSet(p.state);
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.state.ComputerName, QStringLiteral("KESTRA-TINY"));
    QCOMPARE(p.state.NoticeSeconds, 0.2);
    QCOMPARE(p.ui.waits, std::vector<double>{0.2});
    // The toggle ran twice: the developer panel starts hidden.
    QVERIFY(p.window.Frame1->isHidden());
    qunsetenv("COMPUTERNAME");
}

void StartUpTest::sampleSetThatCannotBeWrittenIsReportedOnce() {
    Program p;
    // A plain file where DataCabinet belongs: the sample set cannot be written.
    WriteFileBytes(p.home.Path() + "DataCabinet", "x");
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.startUp.Runs(), 1);  // no endless second run
    QVERIFY(!p.ui.messages.empty());
    QCOMPARE(p.ui.messages.front().title, QStringLiteral("エラー発生表示"));
    QVERIFY(p.ui.messages.front().text.contains("StartUp"));
    QVERIFY(p.window.isVisible());  // the program still comes up
    QCOMPARE(ReadFileBytes(p.home.Path() + "DataCabinet"), QByteArray("x"));
}

void StartUpTest::highContrastRepaintsTheMenu() {
    Program p;
    p.highContrast = true;
    QSignalSpy repaint(&p.window, &MainWindow::HighContrastRepaint);
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.state.HighContrast, QStringLiteral("ON"));
    QVERIFY(p.window.HighContrastApplied());
    QVERIFY(repaint.count() >= 1);
    QVERIFY(p.window.Label2->styleSheet().contains("#3ff23f"));
    QVERIFY(p.window.Label2->styleSheet().contains("13pt"));
    for (int i : MainWindow::MenuIndices) QCOMPARE(p.window.Picture1[size_t(i)]->BackColour(), p.state.InkColour);
}

void StartUpTest::oneCopyPerFolderWhateverThePathOrEnvironment() {
    TempProgramFolder home;
    QTemporaryDir elsewhere;
    const QString link = elsewhere.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(QDir(home.Path()).absolutePath(), link));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtimeOfFirst;
    qputenv("XDG_RUNTIME_DIR", runtimeOfFirst.path().toUtf8());
    SingleInstance first;
    QVERIFY(first.IsOnlyCopy());

    // The same folder reached through a symbolic link, started without a
    // runtime folder.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("HARUMOA_HOME", (link + u'/').toUtf8());
    SingleInstance throughLink;
    QCOMPARE(throughLink.Key(), first.Key());
    QVERIFY(!throughLink.IsOnlyCopy());

    // A program folder where no file can be made (here: below a plain file;
    // a full disk or a read-only folder likewise): the first copy still
    // starts, the second is still refused.
    WriteFileBytes(home.Path() + "plain", "x");
    qputenv("HARUMOA_HOME", (home.Path() + "plain/home/").toUtf8());
    SingleInstance unwritableFirst;
    QVERIFY(unwritableFirst.IsOnlyCopy());
    SingleInstance unwritableSecond;
    QVERIFY(!unwritableSecond.IsOnlyCopy());

    qputenv("HARUMOA_HOME", home.Path().toUtf8());
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

void StartUpTest::rememberedGeometryOutOfTheScreenGivesTheDefault_data() {
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<bool>("kept");
    // The offscreen screen is 800 × 600 pixels.
    QTest::newRow("fits") << QByteArray("1500,1500,12000,9000") << true;
    QTest::newRow("huge size") << QByteArray("400,400,2147483647,2147483647") << false;
    QTest::newRow("far away") << QByteArray("9999999,9999999,16200,11200") << false;
    QTest::newRow("off to the right") << QByteArray("200000,400,6000,4500") << false;
    QTest::newRow("above the screen") << QByteArray("400,-3000,6000,4500") << false;
    QTest::newRow("larger than the screen") << QByteArray("0,0,30000,30000") << false;
}

void StartUpTest::rememberedGeometryOutOfTheScreenGivesTheDefault() {
    QFETCH(QByteArray, remembered);
    QFETCH(bool, kept);
    Program p;
    WriteFileBytes(p.home.Path() + "設定ファイル/画面座標.csv", remembered + "\r\n");
    QVERIFY(p.startUp.Run());
    const QList<QByteArray> v = remembered.split(',');
    if (kept) {
        // The place as remembered (the size may grow to the window's minimum).
        QCOMPARE(p.window.pos(), TwipsRect(v[0].toInt(), v[1].toInt(), 1, 1, &p.window).topLeft());
        QCOMPARE(p.window.CurrentGeometryTwips().Left, v[0].toInt());
    } else {
        QCOMPARE(QRect(p.window.pos(), p.window.size()), TwipsRect(400, 400, 16200, 11200, &p.window));
    }
}

void StartUpTest::interruptedFirstStartIsRepaired() {
    Program p;
    // A first start was killed after 家族.dat of the sample set and in the
    // middle of writing 医療実績.dat.
    const QString sample = p.home.Path() + "DataCabinet/SampleData/";
    QDir().mkpath(sample);
    WriteFileBytes(sample + "家族.dat", EncodeRecords(SampleFamilyRecords()));
    WriteFileBytes(sample + ".医療実績.dat.a1B2c3.part", "cut");
    QVERIFY(p.startUp.Run());
    QCOMPARE(p.startUp.Runs(), 2);
    QStringList names;
    for (FileKind kind : CurrentFileKinds) names.append(RecordFileName(kind));
    names.sort();
    QCOMPARE(QDir(sample).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    QCOMPARE(ReadFileBytes(sample + "医療実績.dat"), EncodeRecords(SampleExpenseRecords(2024)));
    QVERIFY(p.state.Entry.VSFlexGrid8.Rows() > 1);
    QVERIFY(p.ui.messages.empty());
    QCOMPARE(QDir(p.home.Path() + "DataCabinet/").entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"SampleData"});
}

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
