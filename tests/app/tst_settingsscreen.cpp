// The settings screen driven through its widgets: the maintenance buttons,
// the favourite web pages with their registration form, the progress table
// of the previous-version import, the help sentences and the developer panel.

#include "GridView.h"
#include "SettingsScreen.h"
#include "Twips.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "settings/Backup.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsScreenRules.h"
#include "store/Cp932.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Sends a button-less mouse move straight to the widget with sendEvent, so the widget's own move
// handling runs before this returns and the real cursor never moves; the global position is mapped
// from the same point, so a handler reading either coordinate sees one place.
void MoveOver(QWidget* widget, QPoint pos = QPoint(5, 5)) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Clicks with the left button at (5,5) under the given modifiers; a plain click, a Shift click and
// a Control click each take a different path on the screen.
void Click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, QPoint(5, 5));
}

// The screen publishes each caption's colour as a dynamic property; toUInt gives 0 when the
// property is missing, so a missing colour fails the comparison instead of crashing.
Colour CaptionColour(const QLabel* label) { return label->property("captionColour").toUInt(); }

// Builds a fixed-width record field: the text in CP932 bytes padded with spaces, so "山田太郎" (four
// double-byte characters, 8 bytes) at width 22 gets 14 spaces, and Field(name, 22) +
// Field(relation, 10) is one 32-byte record.
QByteArray Field(const QString& text, int width) {
    QByteArray bytes = EncodeCp932(text);
    return bytes + QByteArray(width - bytes.size(), ' ');
}

}  // namespace

// Each slot runs against a program folder, fake UI, shared state and screen built fresh in init
// and released in cleanup, so no test sees another's files, answers or hooks.
class SettingsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controlsAndCaptions();
    void maintenanceHelpAndHover();
    void pageButtonWithoutAddress();
    void pageButtonOpensItsAddress();
    void registrationOfPageFive();
    void otherModifiersDoNothing();
    void backupButton();
    void restartWithoutRestova();
    void restartStartedEndsTheProgram();
    void previousImportFillsTheProgressTable();
    void previousImportWithoutThePreviousProduct();
    void developerPanel();
    void highContrastProgressTable();

private:
    // Held by pointer so init can rebuild them per test; the screen is built from the state and
    // the state from the fake UI, so cleanup releases each before what it was built from.
    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<SettingsScreen> screen_;
};

void SettingsScreenTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    // A fixed date makes the dated backup folder name in backupButton predictable.
    ui_->SetToday(QDate(2024, 3, 5));
    state_ = std::make_unique<SharedState>(*ui_);
    // The folder must exist before the favourite pages file is written, and that file before
    // ReadSettings loads the pages that controlsAndCaptions compares against.
    MakeFolderPath(SettingsFolder());
    WriteFavouritePagesFile(DefaultFavouritePages());
    ReadSettings(*state_);
    screen_ = std::make_unique<SettingsScreen>(*state_);
    // Tests create files at these paths, or leave them absent, to steer the screen into its found
    // and not-found branches.
    screen_->PreviousProgramFile = home_->Path() + QStringLiteral("Minaseru/Minaseru.exe");
    screen_->RestartFolder = home_->Path() + QStringLiteral("bin/");
    // The first folder is the import source; previousImportFillsTheProgressTable writes its
    // records into exactly this folder.
    screen_->ShowImportFolders(home_->Path() + QStringLiteral("Minaseru/DataCabinet/"), UserDataFolder());
    screen_->resize(1400, 900);
    screen_->show();
    // Hover and visibility checks need the window really exposed; if exposure times out the
    // failure is recorded in init and the test body is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
}

void SettingsScreenTest::cleanup() {
    screen_.reset();
    state_.reset();
    ui_.reset();
    home_.reset();
}

void SettingsScreenTest::controlsAndCaptions() {
    QCOMPARE(screen_->objectName(), QStringLiteral("Form8"));
    QCOMPARE(screen_->Frame3->title(), QStringLiteral("各種設定"));
    QCOMPARE(screen_->Frame1->title(), QStringLiteral("お好みホームページ"));
    QCOMPARE(screen_->Frame2->title(), QStringLiteral("お好みホームページ登録"));
    QCOMPARE(screen_->Frame5->title(), QStringLiteral("デバッグ用　リリース時削除します。"));
    QStringList maintenance;
    // The control arrays are indexed from 1, so the loops run 1 to 5 and element 0 is never read.
    for (int i = 1; i <= 5; ++i) maintenance << screen_->Label1[size_t(i)]->text();
    QCOMPARE(maintenance, (QStringList{"ヘルプ", "ハイコントラスト対応", "検査内容/結果データ生成",
                                       "前バージョンデータ読込", "バックアップ作成"}));
    const auto defaults = DefaultFavouritePages();
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(screen_->Label2[size_t(i)]->text(), defaults[size_t(i)].Name);
        QCOMPARE(screen_->Text1[size_t(i)]->text(), defaults[size_t(i)].Address);
    }
    QCOMPARE(screen_->Label6->text(), QStringLiteral("Shift+ボタンで登録画面"));
    QCOMPARE(screen_->Label5->text(), QStringLiteral("No"));
    QVERIFY(screen_->Frame2->isHidden());
    QVERIFY(screen_->Frame4->isHidden());
    QVERIFY(screen_->コメント表示->isHidden());
    QVERIFY(screen_->Frame5->isHidden());  // not the developer computer
    // The favourite-page frame starts at 4100; registrationOfPageFive sees 7400 while the form is
    // open, 4000 after storing and 4100 again after going back.
    QCOMPARE(screen_->Frame1->height(), TwipsY(4100, screen_.get()));
    // A control's object name carries its index in parentheses, so a lookup by name finds the same
    // widget as the array.
    QCOMPARE(screen_->findChild<QWidget*>("Text2(2)"), screen_->Text2[2]);
    QCOMPARE(screen_->findChild<GridView*>("VSFlexGrid1"), screen_->VSFlexGrid1);
}

void SettingsScreenTest::maintenanceHelpAndHover() {
    MoveOver(screen_->Label1[3]);
    QCOMPARE(ui_->mouseHelp.last(),
             QStringLiteral("検査内容と検査結果のリストを生成します。　注意：追加や編集をした場合は破棄されます。"));
    // The caption under the mouse takes QBColor(11) and the others QBColor(15).
    QCOMPARE(CaptionColour(screen_->Label1[3]), QBColor(11));
    QCOMPARE(CaptionColour(screen_->Label1[1]), QBColor(15));
    // Moving onto item 1's picture both shows its help and resets item 3's caption, so no separate
    // leave event is needed.
    MoveOver(screen_->Picture1[1]);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("ユーザーマニュアルを表示します。　PDF閲覧ソフトが必要です。"));
    QCOMPARE(CaptionColour(screen_->Label1[3]), QBColor(15));
    MoveOver(screen_->Frame3);
    QCOMPARE(ui_->mouseHelp.last(), QString());
    QCOMPARE(CaptionColour(screen_->Label1[1]), QBColor(15));

    // Page 1 has an address, so its help quotes it; page 2 has none, as pageButtonWithoutAddress
    // shows, and its help stays empty.
    MoveOver(screen_->Label2[1]);
    QCOMPARE(CaptionColour(screen_->Label2[1]), QBColor(11));
    QCOMPARE(ui_->mouseHelp.last(), state_->FavouritePages[1].Address + QStringLiteral(" にアクセスします。"));
    MoveOver(screen_->Label2[2]);
    QCOMPARE(ui_->mouseHelp.last(), QString());
    MoveOver(screen_->Frame1);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("Shift+ボタン でURLの登録フォームが表示されます。"));
    QCOMPARE(CaptionColour(screen_->Label2[2]), QBColor(15));
}

void SettingsScreenTest::pageButtonWithoutAddress() {
    QStringList noticesSeen;
    // The hook runs during the screen's timed wait, so it samples the notice while it is up; a
    // failing QCOMPARE inside it records the failure and leaves only the lambda.
    ui_->onWait = [&](double seconds) {
        noticesSeen << QStringLiteral("%1 %2 %3")
                           .arg(seconds)
                           .arg(screen_->コメント表示->isVisible())
                           .arg(screen_->コメント表示->text());
        QCOMPARE(screen_->Picture2[2]->property("pictureColour").toUInt(), QBColor(8));
    };
    Click(screen_->Label2[2]);
    // "2 1 …" traces as a two-second wait, the notice visible (printed as 1) and its text.
    QCOMPARE(noticesSeen, QStringList{"2 1 URLが登録されていません。"});
    QVERIFY(screen_->コメント表示->isHidden());
    QVERIFY(ui_->openings.empty());
    // After the wait the notice is hidden again and the picture has lost its pressed colour.
    QVERIFY(screen_->Picture2[2]->property("pictureColour").toUInt() != QBColor(8));
}

void SettingsScreenTest::pageButtonOpensItsAddress() {
    QStringList noticesSeen;
    ui_->onWait = [&](double seconds) {
        noticesSeen << QStringLiteral("%1 %2").arg(seconds).arg(screen_->コメント表示->text());
    };
    Click(screen_->Image2[1]);
    // A page with an address waits five seconds with a notice naming the page, then asks the UI to
    // open exactly that address.
    QCOMPARE(noticesSeen, QStringList{"5 国税庁HPにアクセスしています。"});
    QCOMPARE(ui_->openings.size(), size_t(1));
    QCOMPARE(ui_->openings[0].what, QStringLiteral("web"));
    QCOMPARE(ui_->openings[0].target, state_->FavouritePages[1].Address);
    QVERIFY(screen_->コメント表示->isHidden());
}

void SettingsScreenTest::registrationOfPageFive() {
    // Snapshot of the pages file, to prove later that only page five's row changed.
    const auto before = ReadSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages));
    // A Shift click opens the form for that page, with its number in Label5 and both fields filled
    // from the stored page.
    Click(screen_->Label2[5], Qt::ShiftModifier);
    QVERIFY(screen_->Frame2->isVisible());
    QCOMPARE(screen_->Label5->text(), QStringLiteral("5"));
    QCOMPARE(screen_->Text2[1]->text(), QStringLiteral("セルフメディケーション"));
    QCOMPARE(screen_->Text2[2]->text(), state_->FavouritePages[5].Address);
    QCOMPARE(screen_->Frame1->height(), TwipsY(7400, screen_.get()));
    QVERIFY(ui_->openings.empty());

    MoveOver(screen_->Label3[2]);
    QCOMPARE(CaptionColour(screen_->Label3[2]), QBColor(11));
    QCOMPARE(CaptionColour(screen_->Label3[1]), QBColor(15));

    screen_->Text2[1]->setText(QStringLiteral("医師会"));
    screen_->Text2[2]->setText(QStringLiteral("https://med.example.jp/"));
    bool highlighted = false;
    ui_->onWait = [&](double) { highlighted = screen_->Text1[5]->styleSheet().contains("background"); };
    Click(screen_->Label3[2]);
    QVERIFY(highlighted);
    QCOMPARE(screen_->Text1[5]->styleSheet(), QString());
    QCOMPARE(screen_->Label2[5]->text(), QStringLiteral("医師会"));
    QCOMPARE(screen_->Text1[5]->text(), QStringLiteral("https://med.example.jp/"));
    QVERIFY(screen_->Frame2->isHidden());
    QCOMPARE(screen_->Frame1->height(), TwipsY(4000, screen_.get()));
    const auto after = ReadSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages));
    // File rows count from 0, so page five is after[4].
    QCOMPARE(after.size(), size_t(5));
    QCOMPARE(after[4], (QStringList{"医師会", "https://med.example.jp/"}));
    for (int i = 0; i < 4; ++i) QCOMPARE(after[size_t(i)], before[size_t(i)]);

    // 戻る closes the form without storing.
    Click(screen_->Label2[3], Qt::ShiftModifier);
    screen_->Text2[1]->setText(QStringLiteral("変更しない"));
    Click(screen_->Picture3[1]);
    QVERIFY(screen_->Frame2->isHidden());
    QCOMPARE(screen_->Frame1->height(), TwipsY(4100, screen_.get()));
    // The typed name was discarded, so page three keeps its caption and the file stays equal to
    // after.
    QCOMPARE(screen_->Label2[3]->text(), QStringLiteral("お好みHP"));
    QCOMPARE(ReadSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages)), after);
}

void SettingsScreenTest::otherModifiersDoNothing() {
    // Control alone and Shift with Control both do nothing: no form, no opening and, through the
    // empty waits list, no notice.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier}) {
        Click(screen_->Label2[1], modifiers);
        QVERIFY(screen_->Frame2->isHidden());
        QVERIFY(ui_->openings.empty());
        QVERIFY(ui_->waits.empty());
    }
}

void SettingsScreenTest::backupButton() {
    MakeFolderPath(UserDataFolder());
    WriteFileBytes(UserDataFolder() + QStringLiteral("家族.dat"), Field("山田太郎", 22) + Field("本人", 10));
    ui_->AnswerYes();
    Click(screen_->Label1[5]);
    // The folder name comes from the date fixed in init.
    const QString folder = home_->Path() + QStringLiteral("バックアップ/2024-03-05-001/");
    QCOMPARE(ReadFileBytes(folder + QStringLiteral("家族.dat")), Field("山田太郎", 22) + Field("本人", 10));
    QVERIFY(ui_->LastMessage().text.startsWith(QStringLiteral("ユーザーデータのバックアップ完了しました。")));
}

void SettingsScreenTest::restartWithoutRestova() {
    bool ended = false;
    screen_->EndForRestart = [&] { ended = true; };
    // The query decides the high-contrast value; here the restart stops because no helper file
    // exists in RestartFolder.
    state_->HighContrastQuery = [] { return false; };
    ui_->AnswerYes();
    Click(screen_->Label1[2]);
    QCOMPARE(ui_->messages.size(), size_t(3));
    QVERIFY(ui_->LastMessage().text.startsWith(QStringLiteral("再起動を制御する　Restova が")));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::Error);
    QVERIFY(!ended);
    QVERIFY(ui_->openings.empty());
}

void SettingsScreenTest::restartStartedEndsTheProgram() {
    bool ended = false;
    screen_->EndForRestart = [&] { ended = true; };
    state_->HighContrastQuery = [] { return true; };
    MakeFolderPath(screen_->RestartFolder);
    // The test only creates a short file under the helper's name, so its presence is what lets the
    // restart go on.
    WriteFileBytes(screen_->RestartFolder + QStringLiteral("Restova"), "#!");
    // Answering No cancels before the program ends; only the later Yes ends it, records ON from
    // the query and opens the helper.
    ui_->AnswerNo();
    Click(screen_->Label1[2]);
    QVERIFY(!ended);
    ui_->AnswerYes();
    Click(screen_->Label1[2]);
    QVERIFY(ended);
    QCOMPARE(state_->HighContrast, QStringLiteral("ON"));
    QCOMPARE(ui_->openings.size(), size_t(1));
    QCOMPARE(ui_->openings[0].target, screen_->RestartFolder + QStringLiteral("Restova"));
}

void SettingsScreenTest::previousImportFillsTheProgressTable() {
    const QString previousFolder = home_->Path() + QStringLiteral("Minaseru/DataCabinet/");
    MakeFolderPath(previousFolder);
    // The previous program file must exist; previousImportWithoutThePreviousProduct covers its
    // absence.
    WriteFileBytes(home_->Path() + QStringLiteral("Minaseru/Minaseru.exe"), "MZ");
    WriteFileBytes(previousFolder + QStringLiteral("家族.dat"),
                   Field("山田太郎", 22) + Field("本人", 10) + Field("山田花子", 22) + Field("妻", 10));
    QStringList events;
    screen_->ShowInFront = [&] { events << "front"; };
    screen_->HideSampleDataLabel = [&] { events << "sample label"; };
    screen_->RunStartUp = [&] { events << "start-up"; };
    bool frameShownAtCompletion = false;
    ui_->onMessage = [&](const FakeUi::ShownMessage& message) {
        if (message.text.startsWith(QStringLiteral("転送完了しました。")))
            frameShownAtCompletion = screen_->Frame4->isVisible() && screen_->Label21->isHidden();
    };
    ui_->AnswerYes();
    Click(screen_->Label1[4]);
    // The confirmation text is split on "\r  \r"; its fourth part names the source folder.
    QCOMPARE(ui_->messages[0].text.split(QStringLiteral("\r  \r")).at(3), previousFolder);
    QVERIFY(frameShownAtCompletion);
    QCOMPARE(events, (QStringList{"front", "sample label", "start-up"}));
    QVERIFY(screen_->Frame4->isHidden());
    QCOMPARE(screen_->Frame4->pos(), TwipsRect(3900, 1600, 0, 0, screen_.get()).topLeft());
    const Grid& table = screen_->ProgressTable();
    // Compared by address: the grid shows the very table the screen fills.
    QCOMPARE(&screen_->VSFlexGrid1->Table(), &table);
    QStringList row1;
    for (int col = 0; col <= 6; ++col) row1 << table.TextMatrix(1, col);
    QCOMPARE(row1, (QStringList{"1", "家族名データ", "0", "2", "0", "2", "転送完了"}));
    QCOMPARE(QFileInfo(UserDataFolder() + QStringLiteral("家族.dat")).size(), 64);
    // After the import this value is 2, and with it the start-up offer stays silent.
    QCOMPARE(state_->ImportPreviousAtStart, 2);

    // The start-up offer comes only while the import is still offered.
    ui_->Clear();
    screen_->OfferPreviousImport();
    QVERIFY(ui_->messages.empty());
}

void SettingsScreenTest::previousImportWithoutThePreviousProduct() {
    // No previous program: the start-up offer stays silent, the button
    // says where the previous product was looked for, and nothing is made.
    screen_->OfferPreviousImport();
    QVERIFY(ui_->messages.empty());
    Click(screen_->Label1[4]);
    QCOMPARE(ui_->messages.size(), size_t(1));
    QVERIFY(ui_->LastMessage().text.startsWith(QStringLiteral("前バージョンのMinaseruが見つかりません。")));
    QVERIFY(ui_->LastMessage().text.contains(screen_->PreviousProgramFile));
    // The failed search creates neither the previous folder nor any user data.
    QVERIFY(!QFileInfo::exists(home_->Path() + QStringLiteral("Minaseru")));
    QVERIFY(!QFileInfo::exists(UserDataFolder() + QStringLiteral("家族.dat")));
}

void SettingsScreenTest::developerPanel() {
    // Shows the panel that controlsAndCaptions found hidden by default.
    screen_->SetDeveloperPanelVisible(true);
    QVERIFY(screen_->Frame5->isVisible());
    QCOMPARE(screen_->Label4[1]->text(), QStringLiteral("デバッグ用　ユーザーデータ削除"));
    int startUps = 0;
    screen_->RunStartUp = [&] { ++startUps; };
    MakeFolderPath(UserDataFolder());
    WriteFileBytes(UserDataFolder() + QStringLiteral("家族.dat"), Field("山田太郎", 22) + Field("本人", 10));
    // With No, the delete keeps the user file and does not rerun the start-up.
    ui_->AnswerNo();
    Click(screen_->Label4[1]);
    QVERIFY(QFileInfo::exists(UserDataFolder() + QStringLiteral("家族.dat")));
    QCOMPARE(startUps, 0);

    Click(screen_->Label4[2]);
    QCOMPARE(ui_->LastMessage().text, QStringLiteral("Sample data loading is complete.\r  \rStart a reboot.\r  \r"));
    // Loading sample data shows its message and runs the start-up exactly once.
    QCOMPARE(startUps, 1);
    Click(screen_->Label4[3]);
    QVERIFY(screen_->Frame5->isHidden());
}

void SettingsScreenTest::highContrastProgressTable() {
    // Cells (3,2) and (0,1) serve as probes of the body and header colours.
    const Grid& table = screen_->ProgressTable();
    QVERIFY(table.CellBackColour(3, 2) != state_->InkColour);
    state_->HighContrast = QStringLiteral("ON");
    screen_->ApplyHighContrast();
    QCOMPARE(table.CellBackColour(3, 2), state_->InkColour);
    QCOMPARE(table.CellForeColour(0, 1), state_->PaperColour);
    state_->HighContrast = QStringLiteral("OFF");
    // With OFF, PrepareToShow restores the normal colours while the header alignment stays
    // centred.
    screen_->PrepareToShow();
    QVERIFY(table.CellBackColour(3, 2) != state_->InkColour);
    QCOMPARE(table.CellAlignment(0, 3), GridAlignment::CenterCenter);
}

// QTEST_MAIN creates the application and runs each private slot between init and cleanup; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SettingsScreenTest)
#include "tst_settingsscreen.moc"
