/*
 * Checks the settings-screen rules against a FakeUi that records messages, openings and waits
 * instead of showing them. Each test builds a SharedState on the fake, often inside a temporary
 * program folder, then calls one rule. It then inspects what the fake recorded: message texts,
 * icons and buttons, what it was asked to open, and how long it waited. Answers to questions and
 * the opening result are set on the fake beforehand, so each path through a rule can be forced.
 * Rules that write files are checked by reading those files back.
 */
#include "FakeUi.h"
#include "TestFolders.h"
#include "common/Paths.h"
#include "common/ProgramFiles.h"
#include "common/SharedState.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsScreenRules.h"
#include "store/SampleData.h"

#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

// Registers RestartOutcome with the meta-type system so it can be a QTest data column and a QFETCH
// type.
Q_DECLARE_METATYPE(harumoa::RestartOutcome)

class SettingsScreenRulesTest : public QObject {
    Q_OBJECT
private slots:
    void userManual();
    void highContrastRestart_data();
    void highContrastRestart();
    void pageClicks();
    void favouritePageHelp();
    void openingFavouritePages();
    void registrationRewritesTheFavouritesFile();
    void registrationWriteFailureIsReported();
    void sampleDataReload();
};

// The first call, with no manual in the program folder, adds one message and opens nothing. After
// the file exists, the second call opens it as a document and adds no message, so the count stays
// at one.
void SettingsScreenRulesTest::userManual() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    OpenUserManual(state);
    QCOMPARE(ui.MessageTexts(), QStringList{"起動するファイルの存在を確認できません。 "});
    QVERIFY(ui.openings.empty());

    // The manual is looked up directly in the program folder under this exact name; only its
    // presence matters, so a few bytes are enough.
    WriteFileBytes(home.Path() + QStringLiteral("【ユーザーマニュアル】Harumoa.pdf"), "%PDF");
    OpenUserManual(state);
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QStringLiteral("document"));
    QCOMPARE(ui.openings[0].target, home.Path() + QStringLiteral("【ユーザーマニュアル】Harumoa.pdf"));
    // Only the successful opening waits; the failed first call leaves no wait behind.
    QCOMPARE(ui.waits, std::vector<double>{0.5});
    QCOMPARE(ui.messages.size(), size_t(1));
}

// Each row gives the contrast state the query reports, the user's answer, whether the restart
// program exists, the result the fake returns on opening, the expected outcome and the expected
// last message. The rows show that opening results 42 and 33 both count as a start and 5 counts as
// a failure.
void SettingsScreenRulesTest::highContrastRestart_data() {
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("startResult");
    QTest::addColumn<RestartOutcome>("outcome");
    QTest::addColumn<QString>("lastMessage");
    // The question is also the last message when the user declines or the start succeeds. The \r
    // \r runs are kept verbatim because messages are compared exactly.
    const QString question = QStringLiteral(
        "アプリを再起動することで\r  \r現在のハイコントラスト状態に対応できます。\r  \r"
        "注意： 再起動すると保存していない修正中の\r  \rデータは失われます。\r  \r再起動しますか？\r  \r");
    QTest::newRow("declined") << true << false << true << 42 << RestartOutcome::Declined << question;
    QTest::newRow("started") << false << true << true << 42 << RestartOutcome::Started << question;
    QTest::newRow("started, result 33") << false << true << true << 33 << RestartOutcome::Started << question;
    QTest::newRow("missing") << false << true << false << 42 << RestartOutcome::Missing
                             << QStringLiteral("再起動を制御する　Restova が\r  \r指定場所に存在しません。\r  \r"
                                               "再起動できないので処理を中止します。\r  \r手動で再起動してください。\r  \r");
    // The %1 is filled with the restart program path in the test body before comparing.
    QTest::newRow("start failed") << false << true << true << 5 << RestartOutcome::StartFailed
                                  << QStringLiteral("%1 に\r  \rアクセスできません。\r  \rアプリの再起動に失敗しました。\r  \r");
}

void SettingsScreenRulesTest::highContrastRestart() {
    QFETCH(bool, highContrast);
    QFETCH(bool, restart);
    QFETCH(bool, installed);
    QFETCH(int, startResult);
    QFETCH(RestartOutcome, outcome);
    QFETCH(QString, lastMessage);
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // The query is replaced so the row decides the contrast state; the rule stores it in
    // state.HighContrast as ON or OFF.
    state.HighContrastQuery = [&] { return highContrast; };
    ui.openResult = startResult;
    // RestartProgramPath appends the program name to the given folder with a slash, so the test
    // can create the file where the rule will look.
    const QString program = RestartProgramPath(home.Path() + "bin");
    QCOMPARE(program, home.Path() + "bin/Restova");
    // Only the file's existence is checked before starting, so two bytes are enough.
    if (installed) WriteFileBytes(program, "#!");
    // One answer is queued, for the restart question that follows the state message; the state
    // message has only an OK button.
    ui.Answer({restart ? MessageAnswer::Yes : MessageAnswer::No});

    QCOMPARE(HighContrastRestart(state, program), outcome);
    QCOMPARE(state.HighContrast, highContrast ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(ui.messages[0].text,
             highContrast ? QStringLiteral("デスクトップ画面のハイコントラストは ONです。\r  \r解除するには\r  \r"
                                           "デスクトップの設定（アクセシビリティ）で切り替えます。\r  \r")
                          : QStringLiteral("デスクトップ画面はノーマルです。\r  \rデスクトップ画面をハイコントラストにするには\r  \r"
                                           "デスクトップの設定（アクセシビリティ）で切り替えます。\r  \r"));
    QCOMPARE(ui.messages[0].icon, MessageIcon::Question);
    QCOMPARE(ui.messages[0].buttons, MessageButtons::Ok);
    // Only the start-failure row carries a placeholder, so arg is applied only there.
    QCOMPARE(ui.LastMessage().text, lastMessage.contains("%1") ? lastMessage.arg(program) : lastMessage);
    if (outcome == RestartOutcome::Missing || outcome == RestartOutcome::StartFailed)
        QCOMPARE(ui.LastMessage().icon, MessageIcon::Error);
    // The fake records an opening whenever the rule tries to start the program, whether it then
    // reports success or failure; the declined and missing paths never get that far.
    const bool triedToStart = outcome == RestartOutcome::Started || outcome == RestartOutcome::StartFailed;
    QCOMPARE(ui.openings.size(), size_t(triedToStart ? 1 : 0));
    if (triedToStart) QCOMPARE(ui.openings[0].target, program);
}

// Only a plain click opens and only Shift alone registers; adding Control or Alt, with or without
// Shift, does nothing.
void SettingsScreenRulesTest::pageClicks() {
    QCOMPARE(PageClickOf(Qt::NoModifier), PageClick::Open);
    QCOMPARE(PageClickOf(Qt::ShiftModifier), PageClick::Register);
    QCOMPARE(PageClickOf(Qt::ControlModifier), PageClick::Nothing);
    QCOMPARE(PageClickOf(Qt::ShiftModifier | Qt::ControlModifier), PageClick::Nothing);
    QCOMPARE(PageClickOf(Qt::ShiftModifier | Qt::AltModifier), PageClick::Nothing);
}

void SettingsScreenRulesTest::favouritePageHelp() {
    QCOMPARE(FavouritePageHelp(QString()), QString());
    QCOMPARE(FavouritePageHelp("https://www.nta.go.jp/"), QStringLiteral("https://www.nta.go.jp/ にアクセスします。"));
    const QString longAddress = "https://x.jp/" + QString(200, 'a');
    QCOMPARE(FavouritePageHelp(longAddress), longAddress.left(100) + QStringLiteral(" にアクセスします。"));
}

// Slot 1 has an address and opens; slot 2 has none, so the call returns false and opens nothing.
// Waits are recorded in call order: 5 for the opening, then 2 for the missing address.
void SettingsScreenRulesTest::openingFavouritePages() {
    FakeUi ui;
    SharedState state(ui);
    state.FavouritePages[1] = {QStringLiteral("国税庁HP"), QStringLiteral("https://www.nta.go.jp/")};
    state.FavouritePages[2] = {QStringLiteral("お好みHP"), QString()};
    QStringList shown;
    // The callback records the text when the box is shown and a marker when it is hidden, so the
    // order of shows and hides can be checked.
    const NoticeBox notice = [&](const QString& text, bool visible) {
        shown << (visible ? text : QStringLiteral("<hidden>"));
    };
    QVERIFY(OpenFavouritePage(state, 1, notice));
    QVERIFY(!OpenFavouritePage(state, 2, notice));
    QCOMPARE(shown, (QStringList{"国税庁HPにアクセスしています。", "<hidden>", "URLが登録されていません。", "<hidden>"}));
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QStringLiteral("web"));
    QCOMPARE(ui.openings[0].target, QStringLiteral("https://www.nta.go.jp/"));
    QCOMPARE(ui.waits, (std::vector<double>{5, 2}));
}

// Starting from the defaults, registering slot 5 updates the state and rewrites the favourites
// settings file as one name/address line per slot, in slot order. Slots 1 to 4 keep their
// defaults, and success shows no message.
void SettingsScreenRulesTest::registrationRewritesTheFavouritesFile() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    state.FavouritePages = DefaultFavouritePages();
    QVERIFY(RegisterFavouritePage(state, 5, QStringLiteral("医師会"), QStringLiteral("https://med.example.jp/")));
    QCOMPARE(state.FavouritePages[5], (SharedState::FavouritePage{"医師会", "https://med.example.jp/"}));
    const auto lines = ReadSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages));
    QCOMPARE(lines.size(), size_t(5));
    QCOMPARE(lines[4], (QStringList{"医師会", "https://med.example.jp/"}));
    const auto defaults = DefaultFavouritePages();
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(lines[i - 1], (QStringList{defaults[i].Name, defaults[i].Address}));
    QVERIFY(ui.messages.empty());
}

// A plain file where the settings folder should be makes the write fail. The rule returns false
// and shows exactly one error message that names the registration label.
void SettingsScreenRulesTest::registrationWriteFailureIsReported() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    WriteFileBytes(home.Path() + QStringLiteral("設定ファイル"), "a file where the folder belongs");
    QVERIFY(!RegisterFavouritePage(state, 2, QStringLiteral("市役所"), QStringLiteral("https://city.example.jp/")));
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(ui.LastMessage().text.contains(RegisterFavouritePageLabel));
}

// The reload writes the sample files into SampleDataFolder, leaves DataFolder as it was, and ends
// with a completion message without an icon.
void SettingsScreenRulesTest::sampleDataReload() {
    TempProgramFolder home;
    FakeUi ui;
    // The fake's today is fixed so the run does not depend on the real date.
    ui.SetToday(QDate(2024, 6, 1));
    SharedState state(ui);
    state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
    QVERIFY(ReloadSampleData(state));
    QVERIFY(QFileInfo(SampleDataFolder() + QStringLiteral("家族.dat")).size() > 0);
    QCOMPARE(state.DataFolder, home.Path() + QStringLiteral("DataCabinet/"));
    QCOMPARE(ui.LastMessage().text, QStringLiteral("Sample data loading is complete.\r  \rStart a reboot.\r  \r"));
    QCOMPARE(ui.LastMessage().icon, MessageIcon::None);
}

QTEST_GUILESS_MAIN(SettingsScreenRulesTest)
#include "tst_settingsscreenrules.moc"
