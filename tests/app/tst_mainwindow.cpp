/*
 * Drives the main window through clicks, mouse moves, key presses and direct calls, and checks
 * what follows in the shared state, in the settings files and in what the FakeUi records. Each
 * test builds a Program, which runs the normal start-up over a temporary program folder and then
 * clears the FakeUi, so a test sees only the messages, mouse-help lines, waits and openings that
 * its own steps cause. Several tests replace entries of MainWindow::Steps with lambdas to answer
 * the switch question, fix the data-entry year label or log the order of the restart steps.
 * Settings files are compared byte for byte, and each line ends in CR LF.
 */
#include "AboutDialog.h"
#include "DataEntryScreen.h"
#include "DataEntryScreenWidgets.h"
#include "ReceiptStrip.h"
#include "FakeUi.h"
#include "MainWindow.h"
#include "MasterScreen.h"
#include "records/ReceiptArchive.h"
#include "NoticeWindow.h"
#include "QtUi.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TestFolders.h"
#include "VisitScreen.h"
#include "GridView.h"
#include "Twips.h"
#include "common/Colours.h"
#include "common/SharedState.h"
#include "settings/SettingsFiles.h"
#include "store/SampleData.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QImage>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// The program after a normal start over a temporary program folder.
struct Program {
    // Members are built in declaration order, so the folder exists before the UI, state, window
    // and start-up routine that refer to one another are built, and it outlives them when they are
    // destroyed in reverse order.
    TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    SingleInstance instance;
    MainWindow window{state};
    StartUpRoutine startUp{state, window, instance};
    // Counts calls of EndProgram, so a test can see that the end path ran while the test process
    // keeps going.
    int ended = 0;

    Program() {
        // A fixed today keeps whatever the start-up derives from the date the same on every run.
        ui.SetToday(QDate(2024, 3, 5));
        // The high-contrast check always answers false, so the results do not depend on the
        // machine that runs the tests.
        state.HighContrastQuery = [] { return false; };
        window.EndProgram = [this] { ++ended; };
        // Q_ASSERT acts only in debug builds; Q_UNUSED keeps release builds from warning about the
        // unused result.
        const bool started = startUp.Run();
        Q_ASSERT(started);
        Q_UNUSED(started);
        // Waits until the window is really on screen, because the later geometry, hover and click
        // checks need a shown window.
        const bool exposed = QTest::qWaitForWindowExposed(&window);
        Q_ASSERT(exposed);
        Q_UNUSED(exposed);
        // Drops everything the start-up recorded, so each test counts messages and mouse-help
        // lines from zero.
        ui.Clear();
    }

    // Every settings file that the tests read or write lies under 設定ファイル/ in the temporary program
    // folder.
    QString Settings(const QString& name) const { return home.Path() + "設定ファイル/" + name; }
};

// The move goes straight to the widget and is handled before sendEvent returns, with no real
// cursor involved; the point (2,2) lies inside even small labels.
void MoveMouseOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The screens that exist and are shown.
QStringList ShownScreens(MainWindow& window) {
    // A screen for which ExistingScreen gives null is skipped, so screens that were never created
    // count as not shown; the list keeps the order of ScreenIndices.
    QStringList shown;
    for (int i : MainWindow::ScreenIndices)
        if (QWidget* screen = window.ExistingScreen(i); screen && screen->isVisible())
            shown << screen->objectName();
    return shown;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and before each data row, so no row starts with COMPUTERNAME
    // set in the environment.
    void init() { qunsetenv("COMPUTERNAME"); }
    void menuCaptionShowsOnlyItsScreen();
    void menuCaptionShowsOnlyItsScreen_data();
    void captionClickAsksAndTakesTheYearPictureClickDoesNot();
    void mouseOverMenuAndHelpArea();
    void helpSentencesReachTheHelpArea();
    void exitEntryWritesYearAndGeometry();
    void endGoesOnWhenTheSettingsCannotBeWritten();
    void closingByWindowState();
    void closingByWindowState_data();
    void switchToUserDataAsksWritesAndStartsAgain();
    void switchToTheDataSetInUseOrAnsweredNoChangesNothing();
    void masterScreenCaptionsSwitchTheDataSet();
    void developerPanelsOnlyOnTheDeveloperComputer();
    void noticeWindowF4ResetsThePosition();
    void windowNeverOpensLargerThanTheScreen();
    void appointmentListKeepsItsWidthAfterADataSwitch();
    void saveNoticeLeavesTheDataEntryScreenWithoutScrollBars();
    void receiptsFitTheDataEntryScreen();
    void aboutBoxFromTheHelpArea();
};

// One row for each menu entry except index 9, whose caption ends the program (see
// exitEntryWritesYearAndGeometry) and so shows no screen.
void MainWindowTest::menuCaptionShowsOnlyItsScreen_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("help");
    for (const MenuEntryInfo& entry : MenuEntries())
        if (entry.index != 9) QTest::newRow(qPrintable(entry.caption)) << entry.index << entry.help;
}

void MainWindowTest::menuCaptionShowsOnlyItsScreen() {
    QFETCH(int, index);
    QFETCH(QString, help);
    Program p;
    // Leave the data-entry screen first, so every row really switches.
    QTest::mouseClick(p.window.Label1[8], Qt::LeftButton);
    // Only Form8 is shown after this click, so the screen shown at start-up is already hidden.
    QCOMPARE(ShownScreens(p.window), QStringList{"Form8"});

    QTest::mouseClick(p.window.Label1[size_t(index)], Qt::LeftButton);

    QCOMPARE(p.state.CurrentScreen, qint16(index));
    QCOMPARE(ShownScreens(p.window), QStringList{QStringLiteral("Form%1").arg(index)});
    // QTRY, because the layout fits the new screen to ScreenArea only once events have been
    // processed.
    QTRY_COMPARE(p.window.ExistingScreen(index)->geometry().size(),
                 p.window.findChild<QWidget*>("ScreenArea")->size());
    // Only the chosen entry's caption is bold and drawn in QBColor(11); every other entry stays
    // plain and white.
    for (int i : MainWindow::MenuIndices) {
        const MenuEntry* entry = p.window.Picture1[size_t(i)];
        QCOMPARE(entry->CaptionBold(), i == index);
        QCOMPARE(entry->CaptionColour(), i == index ? QBColor(11) : Rgb(255, 255, 255));
    }
    // Switching by caption also puts that entry's help sentence in the help area, and it neither
    // shows a message nor ends the program.
    QCOMPARE(p.ui.mouseHelp.last(), help);
    QVERIFY(p.ui.messages.empty());
    QCOMPARE(p.ended, 0);
}

void MainWindowTest::captionClickAsksAndTakesTheYearPictureClickDoesNot() {
    Program p;
    // asked counts the ConfirmMenuSwitch calls and goOn is their answer; the lambda reads both by
    // reference, so changing goOn between clicks changes the next answer.
    int asked = 0;
    bool goOn = false;
    p.window.Steps.ConfirmMenuSwitch = [&] {
        ++asked;
        return goOn;
    };
    // A fixed label of 2023 lets the test tell a year taken from the data-entry screen apart from
    // the 2030 set by hand.
    p.window.Steps.EntryYearLabel = [] { return QStringLiteral("2023"); };
    p.state.DisplayYear = 2030;

    // The question keeps the screen.
    QTest::mouseClick(p.window.Label1[3], Qt::LeftButton);
    // The start screen is 1; a false answer leaves both the screen and DisplayYear as they were.
    QCOMPARE(asked, 1);
    QCOMPARE(p.state.CurrentScreen, qint16(1));
    QCOMPARE(p.state.DisplayYear, qint16(2030));

    // Answered to go on: the screen switches and DisplayYear follows the
    // data-entry screen's year label.
    goOn = true;
    QTest::mouseClick(p.window.Label1[3], Qt::LeftButton);
    QCOMPARE(asked, 2);
    QCOMPARE(p.state.CurrentScreen, qint16(3));
    QCOMPARE(p.state.DisplayYear, qint16(2023));

    // The picture box and the icon switch without asking or taking the year.
    goOn = false;
    p.state.DisplayYear = 2030;
    QTest::mouseClick(p.window.Image1[4], Qt::LeftButton);
    QCOMPARE(p.state.CurrentScreen, qint16(4));
    QTest::mouseClick(p.window.Picture1[5], Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(p.state.CurrentScreen, qint16(5));
    QCOMPARE(ShownScreens(p.window), QStringList{"Form5"});
    // asked is still 2 and DisplayYear still 2030, so neither the picture box nor the icon ran the
    // question or read the year label.
    QCOMPARE(asked, 2);
    QCOMPARE(p.state.DisplayYear, qint16(2030));
}

void MainWindowTest::mouseOverMenuAndHelpArea() {
    Program p;
    // Hovering the icon of entry 3 makes its caption bold and sets its help sentence, while
    // CurrentScreen stays at 1.
    MoveMouseOver(p.window.Image1[3]);
    QVERIFY(p.window.Picture1[3]->CaptionBold());
    QVERIFY(!p.window.Picture1[1]->CaptionBold());
    QCOMPARE(p.ui.mouseHelp.last(), MenuHelpSentence(3));
    QCOMPARE(p.state.CurrentScreen, qint16(1));  // moving switches nothing

    // The bar: back to the current entry and its sentence.
    MoveMouseOver(p.window.Picture2);
    QVERIFY(p.window.Picture1[1]->CaptionBold());
    QVERIFY(!p.window.Picture1[3]->CaptionBold());
    QCOMPARE(p.ui.mouseHelp.last(), MenuHelpSentence(1));

    // Each of these areas gives its own fixed sentence, and hovering the exit entry Label1[9] does
    // not end the program.
    MoveMouseOver(p.window.Label2);
    QCOMPARE(p.ui.mouseHelp.last(), QStringLiteral("マウスヘルプを表示するエリアです。"));
    MoveMouseOver(p.window.Label9);
    QCOMPARE(p.ui.mouseHelp.last(),
             QStringLiteral("現在のデータベースはサンプルデータです。マスター登録画面でユーザーデータとの切換えが出来ます。"));
    MoveMouseOver(p.window.Label1[9]);
    QCOMPARE(p.ui.mouseHelp.last(),
             QStringLiteral("このアプリを終了します。　終了時のフォーム大きさ、位置を記憶します。"));
    QCOMPARE(p.ended, 0);
}

void MainWindowTest::helpSentencesReachTheHelpArea() {
    // With the program's own Ui the sentences appear in Label2.
    TempProgramFolder home;
    // A bare window built with QtUi and no StartUpRoutine; RouteMouseHelp is what carries the help
    // sentences into Label2 in this setup.
    QtUi ui(QStringLiteral("Harumoa"));
    SharedState state(ui);
    MainWindow window(state);
    RouteMouseHelp(ui, window);
    window.EndProgram = [] {};
    // HighlightMenu sets the entry's help sentence in Label2 even though the window was never
    // shown.
    window.HighlightMenu(2);
    QCOMPARE(window.Label2->text(), MenuHelpSentence(2));
    MoveMouseOver(window.Label2);
    QCOMPARE(window.Label2->text(), QStringLiteral("マウスヘルプを表示するエリアです。"));
}

void MainWindowTest::exitEntryWritesYearAndGeometry() {
    Program p;
    // The year written on exit comes from this label, not from DisplayYear.
    p.window.Steps.EntryYearLabel = [] { return QStringLiteral("2025"); };
    // The year file must not exist yet, so the later read proves that the exit wrote it.
    QVERIFY(!QFileInfo::exists(p.Settings("表示年度.csv")));

    QTest::mouseClick(p.window.Label1[9], Qt::LeftButton);

    QCOMPARE(p.ended, 1);
    QVERIFY(!p.window.isVisible());
    QVERIFY(p.ui.messages.empty());  // no question
    // Year and geometry are each one CR LF-ended line; 400,400,16200,11200 is the twips geometry
    // the window has after start-up.
    QCOMPARE(ReadFileBytes(p.Settings("表示年度.csv")), QByteArray("2025\r\n"));
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")), QByteArray("400,400,16200,11200\r\n"));
}

void MainWindowTest::endGoesOnWhenTheSettingsCannotBeWritten() {
    Program p;
    // A folder where 表示年度.csv belongs.
    QVERIFY(QDir().mkpath(p.Settings("表示年度.csv")));
    QTest::mouseClick(p.window.Label1[9], Qt::LeftButton);
    QCOMPARE(p.ended, 1);
    // Exactly one error message names SaveWindowSettings, EndProgram still runs, and the geometry
    // file is still written, so the two files do not depend on each other.
    QCOMPARE(int(p.ui.messages.size()), 1);
    QCOMPARE(p.ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(p.ui.LastMessage().text.contains("SaveWindowSettings"));
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")), QByteArray("400,400,16200,11200\r\n"));
}

void MainWindowTest::closingByWindowState_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("moved") << "moved";
    QTest::newRow("maximized") << "maximized";
    QTest::newRow("minimized") << "minimized";
}

void MainWindowTest::closingByWindowState() {
    QFETCH(QString, how);
    Program p;
    // Known contents, so the minimized row can show that the file was left as it was.
    WriteFileBytes(p.Settings("画面座標.csv"), "1,2,3,4\r\n");
    p.state.DisplayYear = 2022;
    QByteArray expected;
    if (how == "moved") {
        // On the test screen 15 twips make a pixel, so 3000,1500,14400,9000 twips are
        // 200,100,960,600 pixels and convert back without loss, which the next check proves.
        p.window.move(Twips(3000, &p.window), TwipsY(1500, &p.window));
        p.window.resize(Twips(14400, &p.window), TwipsY(9000, &p.window));
        expected = SettingsLine({PixelsToTwips(p.window.x(), &p.window),
                                 PixelsToTwipsY(p.window.y(), &p.window),
                                 PixelsToTwips(p.window.width(), &p.window),
                                 PixelsToTwipsY(p.window.height(), &p.window)});
        QCOMPARE(expected, QByteArray("3000,1500,14400,9000\r\n"));
    } else if (how == "maximized") {
        p.window.showMaximized();
        QTRY_VERIFY(p.window.isMaximized());
        const WindowGeometry g = p.window.CurrentGeometryTwips();
        // A maximized window is stored 250 twips inside its maximized frame on each side, so it
        // reopens smaller than the screen: Left 0 and Width 28800 would be stored as 250 and
        // 28300.
        expected = SettingsLine({g.Left + 250, g.Top + 250, g.Width - 500, g.Height - 500});
    } else {
        p.window.showMinimized();
        QTRY_VERIFY(p.window.isMinimized());
        // A minimized window writes no geometry, so the file keeps 1,2,3,4.
        expected = "1,2,3,4\r\n";
    }

    // Closing the window by any means runs the same end.
    p.window.close();

    QCOMPARE(p.ended, 1);
    QVERIFY(p.ui.messages.empty());
    QCOMPARE(ReadFileBytes(p.Settings("表示年度.csv")), QByteArray("2022\r\n"));
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")), expected);
    // Ending also hides Form6, the notice window.
    QVERIFY(!p.window.Form6()->isVisible());
}

void MainWindowTest::switchToUserDataAsksWritesAndStartsAgain() {
    Program p;
    QStringList order;
    // Each lambda logs one restart step, so order records which steps ran and in what sequence.
    p.window.Steps.ShowDataModeCaptions = [&](int mode) { order << QStringLiteral("captions %1").arg(mode); };
    p.window.Steps.ReadData = [&] { order << "read " + p.state.DataFolder; };
    p.window.Steps.RebuildAnalysisLists = [&] { order << "analysis"; };
    const int runsBefore = p.startUp.Runs();
    // Makes the FakeUi answer Yes to the question that SwitchDataSet asks.
    p.ui.AnswerYes();

    QVERIFY(p.window.SwitchDataSet(2));

    QCOMPARE(int(p.ui.messages.size()), 1);
    // The question uses CR line breaks and lines of two spaces, with a Question icon and Yes/No
    // buttons.
    QCOMPARE(p.ui.LastMessage().text, QStringLiteral("ユーザーデータに切り替えます。\r  \r実行しますか?\r  \r"));
    QCOMPARE(p.ui.LastMessage().icon, MessageIcon::Question);
    QCOMPARE(p.ui.LastMessage().buttons, MessageButtons::YesNo);
    // The choice is written as 2 in データ区分.csv, the state then points at DataCabinet/ in the
    // program folder, and RestartWhileRunning is set to 1.
    QCOMPARE(ReadFileBytes(p.Settings("データ区分.csv")), QByteArray("2\r\n"));
    QCOMPARE(p.state.DataMode, qint16(2));
    QCOMPARE(p.state.DataFolder, p.home.Path() + "DataCabinet/");
    QCOMPARE(p.state.RestartWhileRunning, qint16(1));
    // Label9 is shown only while the sample data are in use.
    QVERIFY(!p.window.Label9->isVisible());
    // The start ran again, without the second notice and its wait.
    QCOMPARE(p.startUp.Runs(), runsBefore + 1);
    QVERIFY(p.ui.waits.empty());
    // The captions are set twice for mode 2, then the data are read from the new folder, then the
    // analysis lists are rebuilt; Form1 ends up as the only screen shown.
    QCOMPARE(order, (QStringList{"captions 2", "captions 2", "read " + p.home.Path() + "DataCabinet/",
                                 "analysis"}));
    QCOMPARE(ShownScreens(p.window), QStringList{"Form1"});

    // And back to the sample data.
    p.ui.AnswerYes();
    // Switching back writes 1, uses SampleDataFolder() and shows Label9 again.
    QVERIFY(p.window.SwitchDataSet(1));
    QCOMPARE(p.ui.LastMessage().text, QStringLiteral("サンプルデータに切り替えます。\r  \r実行しますか?\r  \r"));
    QCOMPARE(ReadFileBytes(p.Settings("データ区分.csv")), QByteArray("1\r\n"));
    QCOMPARE(p.state.DataFolder, SampleDataFolder());
    QVERIFY(p.window.Label9->isVisible());
}

void MainWindowTest::switchToTheDataSetInUseOrAnsweredNoChangesNothing() {
    Program p;
    const int runs = p.startUp.Runs();
    // Sample data in use: choosing it asks nothing.
    QVERIFY(!p.window.SwitchDataSet(1));
    QVERIFY(p.ui.messages.empty());
    // Answered No.
    p.ui.AnswerNo();
    // A No answer leaves the file, the mode, the folder and the start count untouched.
    QVERIFY(!p.window.SwitchDataSet(2));
    QCOMPARE(int(p.ui.messages.size()), 1);
    QCOMPARE(ReadFileBytes(p.Settings("データ区分.csv")), QByteArray("1\r\n"));
    QCOMPARE(p.state.DataMode, qint16(1));
    QCOMPARE(p.state.DataFolder, SampleDataFolder());
    QCOMPARE(p.startUp.Runs(), runs);
    // The choice cannot be written: reported, nothing switched.
    QVERIFY(QFile::remove(p.Settings("データ区分.csv")));
    QVERIFY(QDir().mkpath(p.Settings("データ区分.csv")));
    p.ui.AnswerYes();
    // With Yes answered but the choice unwritable, an error is shown and neither the mode nor the
    // start count changes, so the file is written before anything switches.
    QVERIFY(!p.window.SwitchDataSet(2));
    QCOMPARE(p.ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QCOMPARE(p.state.DataMode, qint16(1));
    QCOMPARE(p.startUp.Runs(), runs);
}

void MainWindowTest::masterScreenCaptionsSwitchTheDataSet() {
    Program p;
    // Label1[2] opens the master screen, whose captions start at data mode 1 under the sample
    // data.
    QTest::mouseClick(p.window.Label1[2], Qt::LeftButton);
    auto* master = qobject_cast<MasterScreen*>(p.window.ExistingScreen(2));
    QVERIFY(master);
    QVERIFY(master->isVisible());
    QCOMPARE(master->CaptionDataMode(), 1);

    const int runs = p.startUp.Runs();
    p.ui.AnswerYes();
    // The master screen's caption for data set 2 runs the same question, write and restart as
    // SwitchDataSet(2), without a wait, and the screen's captions follow to mode 2.
    QTest::mouseClick(master->Label3[2], Qt::LeftButton);

    QCOMPARE(p.ui.LastMessage().text, QStringLiteral("ユーザーデータに切り替えます。\r  \r実行しますか?\r  \r"));
    QCOMPARE(p.state.DataMode, qint16(2));
    QCOMPARE(ReadFileBytes(p.Settings("データ区分.csv")), QByteArray("2\r\n"));
    QCOMPARE(p.startUp.Runs(), runs + 1);
    QVERIFY(p.ui.waits.empty());
    QCOMPARE(master->CaptionDataMode(), 2);
    // The start-up brought the data-entry screen to the front.
    QCOMPARE(ShownScreens(p.window), QStringList{"Form1"});
}

void MainWindowTest::developerPanelsOnlyOnTheDeveloperComputer() {
    Program p;
    // Records every DeveloperPanelsToggled emission together with its bool argument.
    QSignalSpy toggled(&p.window, &MainWindow::DeveloperPanelsToggled);
    // Under the computer name the start-up left, a click on the help area shows no panel and emits
    // nothing.
    QTest::mouseClick(p.window.Label2, Qt::LeftButton);
    QVERIFY(p.window.Frame1->isHidden());
    QCOMPARE(toggled.count(), 0);

    // With this ComputerName the same click shows Frame1, sets Label3's hint and emits true.
    p.state.ComputerName = QStringLiteral("KESTRA-TINY");
    QTest::mouseClick(p.window.Label2, Qt::LeftButton);
    QVERIFY(p.window.Frame1->isVisible());
    QCOMPARE(p.window.Label3->text(), QStringLiteral("MouseHelpクリックでデバッグ表示"));
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.last().at(0).toBool(), true);

    // A missing document gives a message; a present one is opened.
    p.window.Command10[1]->click();
    QCOMPARE(int(p.ui.messages.size()), 1);
    QVERIFY(p.ui.LastMessage().text.startsWith("起動するファイルの存在を確認できません。"));
    QVERIFY(p.ui.openings.empty());
    // Once DeveloperDocument(2) exists, Command10[2] hands its path under 開発資料/ in the program
    // folder to the FakeUi to open.
    WriteFileBytes(MainWindow::DeveloperDocument(2), "x");
    p.window.Command10[2]->click();
    QCOMPARE(int(p.ui.openings.size()), 1);
    QCOMPARE(p.ui.openings[0].target, p.home.Path() + "開発資料/取説下書_Harumoa.xlsx");

    // Picture4 hides the panels again and emits false.
    QTest::mouseClick(p.window.Picture4, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(p.window.Frame1->isHidden());
    QCOMPARE(toggled.last().at(0).toBool(), false);
}

void MainWindowTest::noticeWindowF4ResetsThePosition() {
    Program p;
    NoticeWindow* notice = p.window.Form6();
    notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(notice));

    // With No answered, F4 still asks its question, and the geometry file keeps its default line.
    p.ui.AnswerNo();
    QTest::keyClick(notice, Qt::Key_F4);
    QCOMPARE(p.ui.LastMessage().text,
             QStringLiteral("F4キーが押されたので記憶している\r  \r画面起動座標をリセットします。\r  \r実行しますか？\r  \r"));
    QCOMPARE(p.ui.LastMessage().icon, MessageIcon::Question);
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")), QByteArray("400,400,16200,11200\r\n"));

    // Maximized first, so the Yes case also shows the reset returning the window to the normal
    // state.
    p.window.showMaximized();
    QTRY_VERIFY(p.window.isMaximized());
    p.ui.AnswerYes();
    QTest::keyClick(notice, Qt::Key_F4);
    QCOMPARE(p.window.CurrentWindowState(), WindowState::Normal);
    // The reset places the window at 1500,1500 twips and writes that position at the start of the
    // geometry file.
    QCOMPARE(p.window.CurrentGeometryTwips().Left, 1500);
    QCOMPARE(p.window.CurrentGeometryTwips().Top, 1500);
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")).left(10), QByteArray("1500,1500,"));

    // The next start opens the window there.
    SharedState next(p.ui);
    QCOMPARE(ReadSettings(next).Geometry.Left, 1500);

    // 戻る hides the notice.
    QTest::mouseClick(notice->Label1, Qt::LeftButton);
    QVERIFY(!notice->isVisible());
}

void MainWindowTest::windowNeverOpensLargerThanTheScreen() {
    Program p;
    const QRect available = p.window.screen()->availableGeometry();
    // The checks below assume an available area of exactly 1920 × 1080 pixels.
    QCOMPARE(available.size(), QSize(1920, 1080));
    // Twice as wide as high and larger than the screen (as a large font
    // DPI makes the stored twips): smaller in the same proportions, wholly
    // on the screen.
    p.window.ApplyGeometryTwips({9000, 6000, 60000, 30000});
    QVERIFY(available.contains(p.window.frameGeometry()));
    const QSize frame = p.window.frameGeometry().size() - p.window.size();
    QCOMPARE(p.window.width(), 1920 - frame.width());
    QVERIFY(qAbs(p.window.height() - p.window.width() / 2) <= 1);
    // A window that fits keeps its place and size.
    p.window.ApplyGeometryTwips({1500, 1500, 16200, 11200});
    // 1500 / 15 = 100, 16200 / 15 = 1080, and 11200 / 15 ≈ 746.7, which rounds to 747.
    QCOMPARE(QRect(p.window.pos(), p.window.size()), QRect(100, 100, 1080, 747));
    p.window.close();
    // Closing writes back the same twips, so the rounding to 747 pixels does not shift the stored
    // height.
    QCOMPARE(ReadFileBytes(p.Settings("画面座標.csv")), QByteArray("1500,1500,16200,11200\r\n"));
}

void MainWindowTest::appointmentListKeepsItsWidthAfterADataSwitch() {
    Program p;
    // ShowScreen(4) creates the visits screen if needed, so Screen(4) is not null afterwards.
    p.window.ShowScreen(4);
    auto* visits = static_cast<VisitScreen*>(p.window.Screen(4));
    // Waits until the layout has fitted the screen to ScreenArea before the grid width is read.
    QTRY_COMPARE(visits->size(), p.window.findChild<QWidget*>("ScreenArea")->size());
    const int width = visits->VSFlexGrid2->width();
    QVERIFY(width > 0);
    // The switch prepares the screen again while it stays the same size.
    p.ui.AnswerYes();
    QVERIFY(p.window.SwitchDataSet(2));
    p.window.ShowScreen(4);
    QCoreApplication::processEvents();
    // After the restart and a second ShowScreen(4), VSFlexGrid2 must keep the width it had before,
    // once events are processed.
    QCOMPARE(visits->VSFlexGrid2->width(), width);
}

void MainWindowTest::aboutBoxFromTheHelpArea() {
    Program p;
    MoveMouseOver(p.window.AboutButton());
    QCOMPARE(p.ui.mouseHelp.last(), QStringLiteral("Harumoaのバージョン、ライセンス、データの保存先を表示します。"));

    QTest::mouseClick(p.window.AboutButton(), Qt::LeftButton);
    // About() gives the box that the click opened.
    auto* about = qobject_cast<AboutDialog*>(p.window.About());
    QVERIFY(about);
    QTRY_VERIFY(about->isVisible());
    QVERIFY(about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("Harumoaについて"));
    // The program label must be exactly the program name followed by a three-part version number.
    const QRegularExpression versionLine(QStringLiteral("^Harumoa \\d+\\.\\d+\\.\\d+$"));
    QVERIFY2(versionLine.match(about->ProgramLabel->text()).hasMatch(), qPrintable(about->ProgramLabel->text()));
    QCOMPARE(about->PurposeLabel->text(), QStringLiteral("医療費控除のための医療費の記録と集計"));
    QVERIFY(about->DetailsLabel->text().contains(QStringLiteral("ライセンス")));
    // The details name the running Qt version as qVersion() reports it.
    QVERIFY(about->DetailsLabel->text().contains(QString::fromLatin1(qVersion())));
    // The folder the data live in, not the one the program was installed in.
    QCOMPARE(about->FolderLabel->text(), p.home.Path());

    // The folder opens through the FakeUi as a "folder" opening, with no message.
    QTest::mouseClick(about->OpenFolderButton, Qt::LeftButton);
    QCOMPARE(p.ui.openings.size(), size_t(1));
    QCOMPARE(p.ui.openings[0].what, QStringLiteral("folder"));
    QCOMPARE(p.ui.openings[0].target, p.home.Path());
    QVERIFY(p.ui.messages.empty());

    // When the opening fails with NoAssociation, an error message naming the folder is shown.
    p.ui.openResult = ShellResult::NoAssociation;
    QTest::mouseClick(about->OpenFolderButton, Qt::LeftButton);
    QCOMPARE(p.ui.LastMessage().text, p.home.Path() + QStringLiteral(" を開けませんでした。"));
    QCOMPARE(p.ui.LastMessage().icon, MessageIcon::Error);

    // A second click brings the same box forward instead of a second one.
    QTest::mouseClick(p.window.AboutButton(), Qt::LeftButton);
    // Only one AboutDialog child exists after the second click.
    QCOMPARE(p.window.findChildren<AboutDialog*>().size(), 1);
    about->reject();
    // About() becomes null once the rejected box is gone, and QTRY waits for that.
    QTRY_VERIFY(!p.window.About());
    QCOMPARE(p.ended, 0);
}

// The data-entry screen shown in the default 1080 × 747 window, with the
// scroll area that must never need its scroll bars there.
struct DefaultSizeEntry {
    DataEntryScreen* entry = nullptr;
    QScrollArea* scroll = nullptr;
    // 1500,1500,16200,11200 twips is 100,100 and 1080 × 747 pixels on this screen; Screen(1)
    // creates the data-entry screen if needed, and scroll stays null if it has no Form1Scroll
    // child.
    explicit DefaultSizeEntry(Program& p) {
        p.window.ApplyGeometryTwips({1500, 1500, 16200, 11200});
        p.window.ShowScreen(1);
        entry = static_cast<DataEntryScreen*>(p.window.Screen(1));
        scroll = entry->findChild<QScrollArea*>(QStringLiteral("Form1Scroll"));
    }
    bool Scrolls() const {
        // Pending events are processed first, so any layout change from the last call is in place
        // before the bars are read.
        QCoreApplication::processEvents();
        return scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible();
    }
};

void MainWindowTest::saveNoticeLeavesTheDataEntryScreenWithoutScrollBars() {
    Program p;
    DefaultSizeEntry shown(p);
    QVERIFY(shown.scroll);
    QTRY_VERIFY(shown.entry->isVisible());
    QVERIFY(!shown.Scrolls());
    // A two-line notice, shown and hidden again, changes nothing around it.
    shown.entry->ShowNotice(QStringLiteral("表示データを修正保存しました。"), true);
    // Shown or hidden, the two-line notice never makes either scroll bar appear.
    QVERIFY(!shown.Scrolls());
    shown.entry->ShowNotice(QStringLiteral("表示データを修正保存しました。"), false);
    QVERIFY(!shown.Scrolls());
}

void MainWindowTest::receiptsFitTheDataEntryScreen() {
    Program p;
    DefaultSizeEntry shown(p);
    DataEntryScreen* entry = shown.entry;
    QScrollArea* scroll = shown.scroll;
    QVERIFY(scroll);
    QTRY_VERIFY(entry->isVisible());
    // The receipts are added to the shown payment, so a displayed record must exist.
    QVERIFY(p.state.DisplayedRecordNo > 0);

    // Two receipts of the shown payment: a photo and a PDF.
    QTemporaryDir files;
    const QString photo = files.path() + QStringLiteral("/領収書.jpg");
    // A white 600 × 900 picture, taller than it is wide, saved as JPEG.
    QImage picture(600, 900, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(photo));
    const QString pdf = files.path() + QStringLiteral("/明細書.pdf");
    // Only a PDF header and end marker; the bytes are not a complete document.
    WriteFileBytes(pdf, "%PDF-1.4\n%%EOF\n");
    // AddReceipts returns how many files it added, here 2.
    QCOMPARE(AddReceipts(p.state, {photo, pdf}), 2);
    // Refresh reloads the strip, and processing events lets the layout settle before the checks.
    entry->Refresh();
    QCoreApplication::processEvents();

    QListWidget* list = entry->Receipts->List;
    QCOMPARE(list->count(), 2);
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // The strip and both thumbnails lie whole inside the visible screen.
    const QRect visible = scroll->viewport()->rect();
    // The frame's top-left corner mapped into viewport coordinates, together with its size, gives
    // its rectangle there; on failure the message prints that rectangle.
    const QRect frame(entry->ReceiptFrame->mapTo(scroll->viewport(), QPoint(0, 0)), entry->ReceiptFrame->size());
    QVERIFY2(visible.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // Each thumbnail's item rectangle lies inside the list's viewport, so neither thumbnail is
    // clipped.
    for (int i = 0; i < 2; ++i)
        QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(i))));
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
