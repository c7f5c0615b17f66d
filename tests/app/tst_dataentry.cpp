// Screen tests of the data-entry screen Form1: real widgets driven with
// mouse and keys, FakeUi as the user's answers, record files in a temporary
// program folder. They follow a user's first hour with the screen: a payment
// entered from the calendar, the lists and the keypad and saved; a pharmacy;
// the fare of a facility; clearing with the keep boxes; typed and picked
// dates; overwriting and deleting a record of the list; receipts kept with a
// payment.

#include "DataEntryScreen.h"
#include "DataEntryScreenWidgets.h"
#include "FakeUi.h"
#include "GridView.h"
#include "ReceiptStrip.h"
#include "TestFolders.h"
#include "calendar/CalendarDisplay.h"
#include "common/SharedState.h"
#include "records/EntryRules.h"
#include "records/ReceiptArchive.h"
#include "records/RecordList.h"
#include "store/RecordFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QtEndian>
#include <memory>

using namespace harumoa;
using harumoa::test::FakeUi;

namespace {

using E = EntryState;

// Drives the data-entry screen end to end. Fixture writes family, institution, keyword and expense
// files into a temporary data folder, then builds, shows and prepares the screen. Tests reach the
// screen's state through Entry() and its widgets through the screen. The helpers below turn user
// actions into events: a click on whatever surface draws a grid cell, a press on a toolbar
// caption, text committed by an input method, files dropped, and an entry chosen from a context
// menu. Checks compare input texts, FakeUi's recorded messages, notices and openings, and the
// exact bytes of the expense file.
FamilyRecord Person(const QString& name, const QString& relation) {
    FamilyRecord record;
    record.PersonName = name;
    record.Relation = relation;
    return record;
}

InstitutionRecord Facility(const QString& kind, const QString& name, const QString& department,
                           const QString& doctor, const QString& address, qint32 fare) {
    InstitutionRecord record;
    record.FacilityKind = kind;
    record.FacilityName = name;
    record.Department = department;
    record.Doctor = doctor;
    record.Address = address;
    record.FareTotal = fare;
    return record;
}

KeywordRecord Keyword(const QString& text) {
    KeywordRecord record;
    record.Keyword = text;
    return record;
}

// Records built here have the total equal to the medical cost, relation 本人, kind 医療機関, department
// 内科 and TransferFlag "1". Tests use them both to fill the expense file and to rebuild the exact
// bytes a record must keep.
MedicalExpenseRecord Payment(int n, const QString& date, const QString& person,
                             const QString& facility, qint32 medical) {
    MedicalExpenseRecord record;
    record.PaymentDate = date;
    record.PersonName = person;
    record.Relation = QStringLiteral("本人");
    record.FacilityKind = QStringLiteral("医療機関");
    record.FacilityName = facility;
    record.Department = QStringLiteral("内科");
    record.MedicalCost = medical;
    record.TotalPaid = medical;
    record.TransferFlag = QStringLiteral("1");
    record.OwnRecordNo = n;
    return record;
}

// A program folder with a small household, and the screen over it.
struct Fixture {
    harumoa::test::TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    std::unique_ptr<DataEntryScreen> screen;

    // Today is fixed first, and every record file is written before the screen is made, so
    // PrepareAtStart reads this household. Tests refer to facilities by row: 1 is 桜ヶ丘総合病院 with
    // fare 860, 2 is みどり薬局, 3 is 青空クリニック with fare 0, and 4 is ひだまり苑 with fare 420.
    explicit Fixture(const std::vector<MedicalExpenseRecord>& payments = {}) {
        ui.SetToday(QDate(2024, 3, 5));
        state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
        QDir().mkpath(state.DataFolder);
        RewriteRecordFile(state, FileKind::Family,
                          std::vector<FamilyRecord>{Person("山田太郎", "本人"), Person("山田花子", "妻")});
        RewriteRecordFile(
            state, FileKind::Institution,
            std::vector<InstitutionRecord>{
                Facility("医療機関", "桜ヶ丘総合病院", "内科", "佐藤一郎", "東京都桜ヶ丘1-2-3", 860),
                Facility("薬局", "みどり薬局", "", "", "東京都桜ヶ丘2-2-2", 0),
                Facility("医療機関", "青空クリニック", "皮膚科", "鈴木二郎", "東京都青空4-4", 0),
                Facility("介護施設", "ひだまり苑", "", "", "東京都桜ヶ丘3-3", 420)});
        RewriteRecordFile(state, FileKind::Content,
                          std::vector<KeywordRecord>{Keyword("血液検査"), Keyword("定期診察")});
        RewriteRecordFile(state, FileKind::Result,
                          std::vector<KeywordRecord>{Keyword("異常なし"), Keyword("経過観察")});
        // With no payments given, the expense file is written empty, and the counter then reads
        // 0/0.
        RewriteRecordFile(state, FileKind::Expense, payments);

        screen = std::make_unique<DataEntryScreen>(state);
        screen->resize(1080, 660);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get())) qWarning("screen not exposed");
        screen->PrepareAtStart();
        QCoreApplication::processEvents();
    }

    EntryState& Entry() { return state.Entry; }
    // This is the text the input widget shows, which can differ from the state's Text1: a typed
    // 1500 sits as 1500 in the state but shows as 1,500 in the widget once left.
    QString Input(int i) const { return screen->Text1[size_t(i)]->text(); }
    // Returns the one visible pick frame: 0 when none is visible, -1 when two or more are. With
    // frames 2 and 4 shown, 2 is set and then replaced by -1.
    int ShownFrame() const {
        int shown = 0;
        for (int g = 1; g <= PickFrame::Count; ++g)
            if (screen->Frame1[size_t(g)]->isVisible()) shown = shown == 0 ? g : -1;
        return shown;
    }
    QString ExpenseFile() const { return state.DataFolder + RecordFileName(FileKind::Expense); }
};

// The mouse on a grid cell, on whichever part of the view shows it.
bool ClickCell(GridView* view, int row, int col) {
    QCoreApplication::processEvents();
    QWidget* surface = view->CellSurface(row, col);
    if (!surface) return false;
    QTest::mouseClick(surface, Qt::LeftButton, {}, view->CellRect(row, col).center());
    QCoreApplication::processEvents();
    return true;
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
}

// Press and release both land at the centre of the caption's geometry, used as a point on the
// button.
void PressToolbar(DataEntryScreen& screen, int item) {
    DataEntryPictureButton* button = screen.Picture3[size_t(item)];
    // On the caption, as a user would.
    QLabel* caption = button->CaptionLabel();
    QTest::mousePress(button, Qt::LeftButton, {}, caption->geometry().center());
    QTest::mouseRelease(button, Qt::LeftButton, {}, caption->geometry().center());
    QCoreApplication::processEvents();
}

// The calendar cell of a day of the shown month.
bool ClickDay(Fixture& f, int year, int month, int day) {
    // Works only for a day of the month the calendar currently shows, since the cell comes from
    // year, month and day alone.
    const CalendarCell cell = CalendarCellOfDay(year, month, day);
    return ClickCell(f.screen->VSFlexGrid1, cell.row, cell.col);
}

// Text committed into a widget as a Japanese input method does.
void TypeAsInputMethod(QWidget* widget, const QString& text) {
    // Only a commit string is sent, with no key events, so key handling does not run and
    // full-width digits reach the input as they are.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();
}

// Reads four bytes at offset as a little-endian signed integer. After the first save, offset 514
// holds 1234 and offset 530 holds the total 2094.
qint32 Int32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Files dropped on a widget as a file manager drops them.
void DropFiles(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    // Enter and drop go straight to target at its centre with a copy action. Events are flushed
    // afterwards so the screen has finished handling them before the checks.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
}

// The receipt strip's context menu on item `row`, choosing the entry `text`.
void ChooseFromReceiptMenu(ReceiptStrip* strip, int row, const QString& text) {
    QListWidget* list = strip->List;
    bool found = false;
    // The timer is armed before the request, so it runs once the menu is the active popup. The
    // menu is closed before the chosen action fires, and closed anyway if nothing matched.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (action->text() == text && action->isEnabled()) {
                found = true;
                menu->close();
                action->trigger();
            }
        if (menu->isVisible()) menu->close();
    });
    emit list->customContextMenuRequested(list->visualItemRect(list->item(row)).center());
    QCoreApplication::processEvents();
    // QVERIFY2 in this void helper returns only from the helper: the failure is recorded, but the
    // calling test goes on.
    QVERIFY2(found, qPrintable(text));
}

// Returns item texts in list order; in the tests below, a newly added receipt appears before older
// ones.
QStringList ItemNames(const ReceiptStrip* strip) {
    QStringList names;
    for (int i = 0; i < strip->List->count(); ++i) names.append(strip->List->item(i)->text());
    return names;
}

}  // namespace

class TestDataEntry : public QObject {
    Q_OBJECT

private slots:
    void firstPaymentFromPicksAndKeypad();
    void pharmacySkipsContentAndResult();
    void facilityFareReplacesTypedTransport();
    void clearKeepsTheTickedGroups_data();
    void clearKeepsTheTickedGroups();
    void typedAndPickedDates();
    void overwriteAndDeleteFromTheRecordList();
    void typedAmountsFromAnInputMethod();
    void clearedInputsOverwriteNothing();
    void rowClickShowsTheTransferChoice();
    void masterListSaveRefreshesThePickList();
    void helpSentencesFollowTheMouse();
    void receiptsKeptWithThePayment();
    void receiptsOfANewPaymentWaitForItsSave();
    void thumbnailsAreReadSmall();
};

void TestDataEntry::firstPaymentFromPicksAndKeypad() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    // At start the date frame is shown, auto-advance through Check1 is on, and the counter reads
    // 0/0 for the empty file.
    QCOMPARE(f.ShownFrame(), int(PickFrame::Date));
    QVERIFY(s.Check1->isChecked());
    QCOMPARE(s.Label6[1]->text(), QStringLiteral("2024"));
    QCOMPARE(s.Label4->text(), QStringLiteral("0/0"));

    // ① the date from the calendar: on to ②.
    QVERIFY(ClickDay(f, 2024, 3, 15));
    // Picking a date also writes 0 into 補填.
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/03/15"));
    QCOMPARE(f.Input(E::Reimbursed), QStringLiteral("0"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Family));

    // ② the person: on to ③.
    QVERIFY(ClickCell(s.VSFlexGrid2, 2, 1));
    QCOMPARE(f.Input(E::Person), QStringLiteral("山田花子"));
    QCOMPARE(f.Input(E::Relation), QStringLiteral("妻"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Facility));
    // Only the 医療機関 are offered.
    QVERIFY(!f.Entry().VSFlexGrid3.RowHidden(1));
    QVERIFY(f.Entry().VSFlexGrid3.RowHidden(2));
    QVERIFY(f.Entry().VSFlexGrid3.RowHidden(4));

    // ③ the hospital with its department, doctor, address and fare.
    QVERIFY(ClickCell(s.VSFlexGrid3, 1, 2));
    QCOMPARE(f.Input(E::FacilityKindInput), QStringLiteral("医療機関"));
    QCOMPARE(f.Input(E::FacilityName), QStringLiteral("桜ヶ丘総合病院"));
    QCOMPARE(f.Input(E::Department), QStringLiteral("内科"));
    QCOMPARE(f.Input(E::Doctor), QStringLiteral("佐藤一郎"));
    QCOMPARE(f.Input(E::Address), QStringLiteral("東京都桜ヶ丘1-2-3"));
    // The facility's fare fills the transport input.
    QCOMPARE(f.Input(E::TransportCost), QStringLiteral("860"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keyword));

    // ④ the content waits for the result; then the keypad.
    QVERIFY(ClickCell(s.VSFlexGrid4, 1, 1));
    QCOMPARE(f.Input(E::TreatmentContent), QStringLiteral("血液検査"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keyword));
    QVERIFY(ClickCell(s.VSFlexGrid5, 1, 1));
    QCOMPARE(f.Input(E::TreatmentResult), QStringLiteral("異常なし"));
    // Setting the result moves on to the keypad with Option3[1] chosen.
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keypad));
    QVERIFY(s.Option3[1]->isChecked());

    // ⑤ 1, 2, 3, 4, Enter.
    for (int d : {1, 2, 3, 4}) Click(s.Command2[size_t(d)]);
    // The keypad display groups digits with a separator: 1, 2, 3, 4 gives 1,234.
    QCOMPARE(s.Text3->text(), QStringLiteral("1,234"));
    // Command3 puts the keypad value into the chosen amount, moves the choice to Option3[2] and
    // empties the display. The total is then 1,234 + 860 = 2,094.
    Click(s.Command3);
    QCOMPARE(f.Input(E::MedicalCost), QStringLiteral("1,234"));
    QVERIFY(s.Option3[2]->isChecked());
    QVERIFY(s.Text3->text().isEmpty());
    QCOMPARE(f.Input(E::TotalPaid), QStringLiteral("2,094"));

    // 新規保存: the record with its bytes.
    Click(s.Command7[2]);
    QCOMPARE(f.ui.MessageTexts(), QStringList());
    const QByteArray bytes = harumoa::test::ReadFileBytes(f.ExpenseFile());
    QCOMPARE(bytes.size(), RecordLength(FileKind::Expense));
    MedicalExpenseRecord expected;
    expected.PaymentDate = QStringLiteral("2024/03/15");
    expected.PersonName = QStringLiteral("山田花子");
    expected.Relation = QStringLiteral("妻");
    expected.FacilityKind = QStringLiteral("医療機関");
    expected.FacilityName = QStringLiteral("桜ヶ丘総合病院");
    expected.Department = QStringLiteral("内科");
    expected.Doctor = QStringLiteral("佐藤一郎");
    expected.Address = QStringLiteral("東京都桜ヶ丘1-2-3");
    expected.TreatmentContent = QStringLiteral("血液検査");
    expected.TreatmentResult = QStringLiteral("異常なし");
    expected.MedicalCost = 1234;
    expected.TransportCost = 860;
    expected.TotalPaid = 2094;
    expected.TransferFlag = QStringLiteral("1");
    expected.OwnRecordNo = 1;
    QCOMPARE(bytes, Encode(expected));
    // The same read straight from the bytes.
    QCOMPARE(bytes.left(10), QByteArray("2024/03/15"));
    QCOMPARE(Int32At(bytes, 514), 1234);
    QCOMPARE(Int32At(bytes, 526), 860);
    QCOMPARE(Int32At(bytes, 530), 2094);
    QCOMPARE(Int32At(bytes, 534), 0);
    QCOMPARE(bytes.at(538), '1');
    QCOMPARE(Int32At(bytes, 539), 1);
    QCOMPARE(f.ui.notices.back().text, QStringLiteral("新しいレコード番号で新規保存しました。"));
    QCOMPARE(s.Label4->text(), QStringLiteral("1/1"));

    // The record list shows it.
    PressToolbar(s, ToolbarItem::RecordList);
    QVERIFY(s.VSFlexGrid8->isVisible());
    QVERIFY(!s.PickListFrame->isVisible());
    // While the list is shown, toolbar item 5 reads 入力リスト表示; it returns to 作成データ表示 when the pick
    // lists come back.
    QCOMPARE(s.Picture3[5]->CaptionLabel()->text(), QStringLiteral("入力リスト表示"));
    const Grid& list = f.Entry().VSFlexGrid8;
    QCOMPARE(list.Rows(), 2);
    QCOMPARE(list.TextMatrix(1, 2), QStringLiteral("山田花子"));
    // DisplayText formats the amount, while TextMatrix keeps it unformatted, as the 2500 in the
    // overwrite test shows.
    QCOMPARE(list.DisplayText(1, RecordListColumn::MedicalCost), QStringLiteral("1,234"));
    QVERIFY(s.VSFlexGrid8->CellSurface(1, 2));
    // A click into an input brings the pick lists back.
    Click(s.Text1[E::Person]);
    QVERIFY(!s.VSFlexGrid8->isVisible());
    QCOMPARE(f.ShownFrame(), int(PickFrame::Family));
    QCOMPARE(s.Picture3[5]->CaptionLabel()->text(), QStringLiteral("作成データ表示"));
}

void TestDataEntry::pharmacySkipsContentAndResult() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    // A content and result from an earlier hospital entry.
    Click(s.Text1[E::TreatmentContent]);
    QVERIFY(ClickCell(s.VSFlexGrid4, 2, 1));
    QVERIFY(ClickCell(s.VSFlexGrid5, 2, 1));
    QCOMPARE(f.Input(E::TreatmentResult), QStringLiteral("経過観察"));

    // Option2[2] sets the kind to 薬局, renames the facility label, and leaves only pharmacy rows
    // shown.
    Click(s.Option2[2]);
    QCOMPARE(f.Input(E::FacilityKindInput), QStringLiteral("薬局"));
    QCOMPARE(s.InputLabel[E::FacilityName]->text(), QStringLiteral("薬局名"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Facility));
    QCOMPARE(f.Entry().Text1BackColour[E::FacilityName], SelectedInputColour);
    QVERIFY(f.Entry().VSFlexGrid3.RowHidden(1));
    QVERIFY(!f.Entry().VSFlexGrid3.RowHidden(2));
    // Department, doctor, content, result, 医療費 and 介護 do not apply.
    for (int i : {6, 7, 9, 10, 11, 13}) QVERIFY(!s.Controls().LabelActive[size_t(i)]);
    QVERIFY(s.InputLabel[E::MedicineCost]->styleSheet().contains(QStringLiteral("bold")));
    QVERIFY(s.InputLabel[E::MedicalCost]->styleSheet().contains(QStringLiteral("normal")));

    // Picking a pharmacy skips the keyword frame, empties the content and result entered earlier,
    // and points the keypad at 支払医薬品 through Option3[2].
    QVERIFY(ClickCell(s.VSFlexGrid3, 2, 2));
    QCOMPARE(f.Input(E::FacilityName), QStringLiteral("みどり薬局"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keypad));
    QVERIFY(f.Input(E::TreatmentContent).isEmpty());
    QVERIFY(f.Input(E::TreatmentResult).isEmpty());
    QVERIFY(s.Option3[2]->isChecked());
    QCOMPARE(f.Entry().Text1BackColour[E::MedicineCost], QBColor(11));

    // The keypad now writes 支払医薬品.
    Click(s.Command2[5]);
    Click(s.Command2[0]);
    Click(s.Command2[0]);
    Click(s.Command3);
    QCOMPARE(f.Input(E::MedicineCost), QStringLiteral("500"));
    QVERIFY(f.Input(E::MedicalCost).isEmpty());
}

void TestDataEntry::facilityFareReplacesTypedTransport() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    Click(s.Text1[E::TransportCost]);
    QTest::keyClicks(s.Text1[E::TransportCost], QStringLiteral("1500"));
    // Typed text stays raw in the state while the total already counts it.
    QCOMPARE(f.Entry().Text1[E::TransportCost], QStringLiteral("1500"));
    QCOMPARE(f.Input(E::TotalPaid), QStringLiteral("1,500"));
    // Leaving the input reformats it.
    Click(s.Text1[E::MedicalCost]);
    QCOMPARE(f.Input(E::TransportCost), QStringLiteral("1,500"));

    Click(s.Text1[E::FacilityName]);
    QCOMPARE(f.ShownFrame(), int(PickFrame::Facility));
    // Row 1's fare of 860 replaces the typed 1,500, and the total follows.
    QVERIFY(ClickCell(s.VSFlexGrid3, 1, 1));
    QCOMPARE(f.Input(E::TransportCost), QStringLiteral("860"));
    QCOMPARE(f.Input(E::TotalPaid), QStringLiteral("860"));
}

// In these rows, the person is never kept without the facility.
void TestDataEntry::clearKeepsTheTickedGroups_data() {
    QTest::addColumn<bool>("keepPerson");
    QTest::addColumn<bool>("keepFacility");
    QTest::newRow("nothing kept") << false << false;
    QTest::newRow("Check3: the facility") << false << true;
    QTest::newRow("Check2 and Check3") << true << true;
}

void TestDataEntry::clearKeepsTheTickedGroups() {
    QFETCH(bool, keepPerson);
    QFETCH(bool, keepFacility);
    Fixture f;
    DataEntryScreen& s = *f.screen;
    QVERIFY(ClickDay(f, 2024, 3, 8));
    QVERIFY(ClickCell(s.VSFlexGrid2, 1, 1));
    QVERIFY(ClickCell(s.VSFlexGrid3, 3, 1));
    QVERIFY(ClickCell(s.VSFlexGrid4, 2, 1));
    QVERIFY(ClickCell(s.VSFlexGrid5, 1, 1));
    Click(s.Command2[7]);
    Click(s.Command3);
    // Before the clear, every input except medicine, care service and transport must hold text; 補填
    // holds the 0 that the date pick wrote.
    for (int i = 1; i <= 16; ++i)
        if (i != E::MedicineCost && i != E::CareServiceCost && i != E::TransportCost)
            QVERIFY2(!f.Input(i).isEmpty(), qPrintable(QString::number(i)));
    if (keepPerson) Click(s.Check2);
    if (keepFacility) Click(s.Check3);
    QCOMPARE(f.Entry().Check2, keepPerson);
    QCOMPARE(f.Entry().Check3, keepFacility);

    // After the clear, the date and every input from content to 補填 are always empty. Check2 keeps
    // person and relation, and Check3 keeps kind through address.
    PressToolbar(s, ToolbarItem::Clear);

    QVERIFY(f.Input(E::PaymentDate).isEmpty());
    QCOMPARE(f.Input(E::Person).isEmpty(), !keepPerson);
    QCOMPARE(f.Input(E::Relation).isEmpty(), !keepPerson);
    for (int i = E::FacilityKindInput; i <= E::Address; ++i)
        QVERIFY2(f.Input(i).isEmpty() == !keepFacility, qPrintable(QString::number(i)));
    for (int i = E::TreatmentContent; i <= E::Reimbursed; ++i) QVERIFY(f.Input(i).isEmpty());
    if (keepFacility) QCOMPARE(f.Input(E::FacilityName), QStringLiteral("青空クリニック"));
}

void TestDataEntry::typedAndPickedDates() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    QCOMPARE(s.Label5->text(), QStringLiteral("2024年1月～2024年12月"));

    // Typed into the date box: MMDD, then something that is no date.
    Click(s.Text2);
    // MMDD takes the year the calendar shows, so 0315 in 2024 becomes 2024/03/15.
    QTest::keyClicks(s.Text2, QStringLiteral("0315"));
    QTest::keyClick(s.Text2, Qt::Key_Return);
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/03/15"));
    QCOMPARE(s.Text2->text(), QStringLiteral("2024/03/15"));
    QTest::keyClick(s.Text2, Qt::Key_Escape);
    QVERIFY(s.Text2->text().isEmpty());
    // A rejected date shows BadDate in the box and leaves input 1 at its previous date.
    QTest::keyClicks(s.Text2, QStringLiteral("1999/12/31"));
    QTest::keyClick(s.Text2, Qt::Key_Return);
    QCOMPARE(s.Text2->text(), QStringLiteral("BadDate"));
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/03/15"));
    // The box keeps at most 10 characters, the length of yyyy/mm/dd.
    QTest::keyClicks(s.Text2, QStringLiteral("12345678901"));
    QCOMPARE(s.Text2->text().size(), 10);

    // Enter in input 1 normalises the date it holds (one from an older
    // record); Esc empties it.
    f.Entry().Text1[E::PaymentDate] = QStringLiteral("2024/3/9");
    s.Refresh();
    Click(s.Text1[E::PaymentDate]);
    QTest::keyClick(s.Text1[E::PaymentDate], Qt::Key_Return);
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/03/09"));
    QTest::keyClick(s.Text1[E::PaymentDate], Qt::Key_Escape);
    QVERIFY(f.Input(E::PaymentDate).isEmpty());

    // A Sunday without a holiday, after an amount was typed into 補填.
    Click(s.Text1[E::Reimbursed]);
    QTest::keyClicks(s.Text1[E::Reimbursed], QStringLiteral("300"));
    Click(s.Text1[E::PaymentDate]);
    QCOMPARE(QDate(2024, 3, 10).dayOfWeek(), 7);
    QVERIFY(ClickDay(f, 2024, 3, 10));
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/03/10"));
    QVERIFY(s.Label8->text().isEmpty());
    // Picking the date resets 補填 to 0, replacing the typed 300; with no holiday on that day,
    // Label8 stays empty.
    QCOMPARE(f.Input(E::Reimbursed), QStringLiteral("0"));

    // January, the 1st: 元日.
    Click(s.Text1[E::PaymentDate]);
    // Command12[1] shows January: its button takes QBColor(11) and the others take the unselected
    // colour.
    Click(s.Command12[1]);
    QCOMPARE(s.Label6[2]->text(), QStringLiteral("1"));
    QCOMPARE(s.Controls().Date.Command12BackColour[1], QBColor(11));
    QCOMPARE(s.Controls().Date.Command12BackColour[3], UnselectedDateButtonColour);
    QVERIFY(ClickDay(f, 2024, 1, 1));
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2024/01/01"));
    QCOMPARE(s.Label8->text(), QStringLiteral("元日"));
    QCOMPARE(s.Label6[3]->text(), QStringLiteral("1"));

    // ＜ moves the calendar year back; typed dates follow it.
    Click(s.Text1[E::PaymentDate]);
    // Command6 moves the year back and state.DisplayYear with it, so the typed 7/4 becomes
    // 2023/07/04.
    Click(s.Command6);
    QCOMPARE(s.Label6[1]->text(), QStringLiteral("2023"));
    QCOMPARE(f.state.DisplayYear, 2023);
    QCOMPARE(s.YearLabelText(), QStringLiteral("2023"));
    Click(s.Text2);
    QTest::keyClick(s.Text2, Qt::Key_Escape);
    QTest::keyClicks(s.Text2, QStringLiteral("7/4"));
    QTest::keyClick(s.Text2, Qt::Key_Return);
    QCOMPARE(f.Input(E::PaymentDate), QStringLiteral("2023/07/04"));
}

void TestDataEntry::overwriteAndDeleteFromTheRecordList() {
    Fixture f({Payment(1, "2024/02/01", "山田太郎", "桜ヶ丘総合病院", 1000),
               Payment(2, "2024/02/08", "山田花子", "青空クリニック", 2000),
               Payment(3, "2024/02/15", "山田太郎", "青空クリニック", 3000)});
    DataEntryScreen& s = *f.screen;
    // With records present, the first one is shown at start and the counter reads shown/total.
    QCOMPARE(f.Input(E::Person), QStringLiteral("山田太郎"));  // the first record
    QCOMPARE(s.Label4->text(), QStringLiteral("1/3"));

    PressToolbar(s, ToolbarItem::RecordList);
    QVERIFY(s.VSFlexGrid8->isVisible());
    // Row 2 of the list is record 2; clicking it loads that record into the inputs and the
    // counter.
    QVERIFY(ClickCell(s.VSFlexGrid8, 2, 3));
    QCOMPARE(f.state.DisplayedRecordNo, 2);
    QCOMPARE(f.Input(E::Person), QStringLiteral("山田花子"));
    QCOMPARE(f.Input(E::MedicalCost), QStringLiteral("2,000"));
    QCOMPARE(s.Label4->text(), QStringLiteral("2/3"));

    // A new amount, saved over record 2 by the toolbar's 上書保存.
    Click(s.Text1[E::MedicalCost]);
    // Escape empties the input before the new amount is typed.
    QTest::keyClick(s.Text1[E::MedicalCost], Qt::Key_Escape);
    QTest::keyClicks(s.Text1[E::MedicalCost], QStringLiteral("2500"));
    QCOMPARE(f.Input(E::TotalPaid), QStringLiteral("2,500"));
    PressToolbar(s, ToolbarItem::Overwrite);
    QCOMPARE(f.ui.MessageTexts(), QStringList());
    QCOMPARE(f.ui.notices.back().text, QStringLiteral("表示データを修正保存しました。"));
    QByteArray bytes = harumoa::test::ReadFileBytes(f.ExpenseFile());
    const int length = RecordLength(FileKind::Expense);
    // Overwriting keeps the file at three records and rewrites only the second; the first stays
    // byte for byte as written.
    QCOMPARE(bytes.size(), 3 * length);
    const MedicalExpenseRecord second = Decoded<MedicalExpenseRecord>(bytes.mid(length, length));
    QCOMPARE(second.PersonName, QStringLiteral("山田花子"));
    QCOMPARE(second.MedicalCost, 2500);
    QCOMPARE(second.TotalPaid, 2500);
    QCOMPARE(second.OwnRecordNo, 2);
    QCOMPARE(bytes.left(length), Encode(Payment(1, "2024/02/01", "山田太郎", "桜ヶ丘総合病院", 1000)));
    QCOMPARE(f.Entry().VSFlexGrid8.TextMatrix(2, RecordListColumn::MedicalCost), QStringLiteral("2500"));

    // 削除, answered No: nothing changes.
    f.ui.AnswerNo();
    PressToolbar(s, ToolbarItem::Delete);
    QCOMPARE(int(f.ui.messages.size()), 1);
    QCOMPARE(f.ui.LastMessage().text,
             f.state.MessageLines.Compose({QStringLiteral("現在表示されているデータを削除します。"),
                                           QStringLiteral("元に戻す機能はありません。"),
                                           QStringLiteral("実行しますか?")}));
    QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
    QCOMPARE(harumoa::test::ReadFileBytes(f.ExpenseFile()), bytes);
    QCOMPARE(f.Input(E::Person), QStringLiteral("山田花子"));
    QCOMPARE(f.Entry().VSFlexGrid8.CellBackColour(2, 3), Rgb(255, 255, 255));

    // Yes: the record carries 削除, its row is hidden, the inputs are empty.
    f.ui.AnswerYes();
    PressToolbar(s, ToolbarItem::Delete);
    bytes = harumoa::test::ReadFileBytes(f.ExpenseFile());
    QCOMPARE(bytes.size(), 3 * length);
    // Deleting keeps the record's slot: the name becomes DeletedMark while the amounts remain, so
    // the file stays three records long and later records keep their places.
    QCOMPARE(Decoded<MedicalExpenseRecord>(bytes.mid(length, length)).PersonName, DeletedMark);
    QCOMPARE(Decoded<MedicalExpenseRecord>(bytes.mid(length, length)).MedicalCost, 2500);
    // Only the deleted row is hidden; the list stays on screen and no record is displayed any
    // more.
    QVERIFY(f.Entry().VSFlexGrid8.RowHidden(2));
    QVERIFY(!f.Entry().VSFlexGrid8.RowHidden(3));
    QVERIFY(s.VSFlexGrid8->isVisible());
    for (int i = 1; i <= 16; ++i) QVERIFY(f.Input(i).isEmpty());
    QCOMPARE(f.state.DisplayedRecordNo, 0);
    QCOMPARE(f.ui.notices.back().text, QStringLiteral("指定のデータを削除しました。"));
    QCOMPARE(f.ui.unscriptedQuestions, 0);
}

// Amounts as a Japanese input method types them: full-width digits and 円
// are stored as typed; a text that is no amount is refused and the input
// keeps the focus.
void TestDataEntry::typedAmountsFromAnInputMethod() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    QVERIFY(ClickDay(f, 2024, 3, 15));
    QVERIFY(ClickCell(s.VSFlexGrid2, 1, 1));
    // Row 3 is 青空クリニック with fare 0, so the total is just the two amounts: 1,234 + 3,000 = 4,234.
    QVERIFY(ClickCell(s.VSFlexGrid3, 3, 2));
    Click(s.Text1[E::MedicalCost]);
    TypeAsInputMethod(s.Text1[E::MedicalCost], QStringLiteral("１２３４"));
    Click(s.Text1[E::MedicineCost]);
    TypeAsInputMethod(s.Text1[E::MedicineCost], QStringLiteral("3,000円"));
    QCOMPARE(f.Input(E::MedicalCost), QStringLiteral("1,234"));  // reformatted on leaving
    QCOMPARE(f.Input(E::TotalPaid), QStringLiteral("4,234"));
    Click(s.Text1[E::Reimbursed]);
    TypeAsInputMethod(s.Text1[E::Reimbursed], QStringLiteral("5百"));

    // A 補填 of 5百 stops the save with one message naming that amount, keeps the focus on the input,
    // and writes nothing.
    Click(s.Command7[2]);
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("補填される金額の金額")));
    QCOMPARE(s.focusWidget(), s.Text1[E::Reimbursed]);
    QVERIFY(harumoa::test::ReadFileBytes(f.ExpenseFile()).isEmpty());

    // After Escape, ￥５００ is accepted as 500 and the message count stays at one.
    QTest::keyClick(s.Text1[E::Reimbursed], Qt::Key_Escape);
    TypeAsInputMethod(s.Text1[E::Reimbursed], QStringLiteral("￥５００"));
    Click(s.Command7[2]);
    QCOMPARE(f.ui.messages.size(), size_t(1));
    const QByteArray bytes = harumoa::test::ReadFileBytes(f.ExpenseFile());
    QCOMPARE(bytes.size(), RecordLength(FileKind::Expense));
    QCOMPARE(Int32At(bytes, 514), 1234);
    // Offset 518 holds the medicine amount and offset 534 holds the 補填.
    QCOMPARE(Int32At(bytes, 518), 3000);
    QCOMPARE(Int32At(bytes, 530), 4234);
    QCOMPARE(Int32At(bytes, 534), 500);
}

// 作成データ表示 → a row → 全データクリア → 上書保存: nothing is overwritten.
void TestDataEntry::clearedInputsOverwriteNothing() {
    Fixture f({Payment(1, "2024/02/01", "山田太郎", "桜ヶ丘総合病院", 1000),
               Payment(2, "2024/02/08", "山田花子", "青空クリニック", 2000)});
    DataEntryScreen& s = *f.screen;
    const QByteArray before = harumoa::test::ReadFileBytes(f.ExpenseFile());
    PressToolbar(s, ToolbarItem::RecordList);
    QVERIFY(ClickCell(s.VSFlexGrid8, 2, 3));
    PressToolbar(s, ToolbarItem::Clear);
    // With the inputs cleared, the overwrite is refused with its own message and a new save stops
    // at the empty date; the file never changes.
    PressToolbar(s, ToolbarItem::Overwrite);
    QCOMPARE(f.ui.MessageTexts(),
             QStringList{f.state.MessageLines.Compose(
                 {QStringLiteral("このデータは上書きできません。新規保存をしてください。")})});
    PressToolbar(s, ToolbarItem::New);
    QCOMPARE(f.ui.messages.size(), size_t(2));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("日付データが空欄です。")));
    QCOMPARE(harumoa::test::ReadFileBytes(f.ExpenseFile()), before);
}

// A row click shows the record's own 転送/非転送, so a 上書保存 keeps it.
void TestDataEntry::rowClickShowsTheTransferChoice() {
    MedicalExpenseRecord kept = Payment(2, "2024/02/08", "山田花子", "みどり薬局", 2000);
    kept.FacilityKind = QStringLiteral("薬局");
    // Record 2 is a pharmacy with flag 9, which the screen must show as Option1[2] and Option2[2].
    kept.TransferFlag = QStringLiteral("9");
    Fixture f({Payment(1, "2024/02/01", "山田太郎", "桜ヶ丘総合病院", 1000), kept});
    DataEntryScreen& s = *f.screen;
    QVERIFY(s.Option1[1]->isChecked());  // record 1 is shown at the start
    const QByteArray before = harumoa::test::ReadFileBytes(f.ExpenseFile());

    PressToolbar(s, ToolbarItem::RecordList);
    QVERIFY(ClickCell(s.VSFlexGrid8, 2, 3));
    QVERIFY(s.Option1[2]->isChecked());
    QVERIFY(s.Option2[2]->isChecked());
    PressToolbar(s, ToolbarItem::Overwrite);
    QCOMPARE(f.ui.MessageTexts(), QStringList());
    // Overwriting with the choices as shown gives back identical bytes, so both the kind and flag
    // 9 round-trip.
    QCOMPARE(harumoa::test::ReadFileBytes(f.ExpenseFile()), before);

    QVERIFY(ClickCell(s.VSFlexGrid8, 1, 3));
    QVERIFY(s.Option1[1]->isChecked());
}

void TestDataEntry::masterListSaveRefreshesThePickList() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    // The pharmacy filter is set before the files change. After the notifications, the family grid
    // has 4 rows (a header and three people) and the new facility rows are filtered again.
    Click(s.Option2[2]);
    RewriteRecordFile(f.state, FileKind::Family,
                      std::vector<FamilyRecord>{Person("山田太郎", "本人"), Person("山田花子", "妻"),
                                                Person("山田一郎", "長男")});
    RewriteRecordFile(f.state, FileKind::Institution,
                      std::vector<InstitutionRecord>{
                          Facility("薬局", "さくら薬局", "", "", "東京都", 0),
                          Facility("医療機関", "桜ヶ丘総合病院", "内科", "佐藤一郎", "東京都", 860)});
    f.state.NotifyMasterListChanged(SharedState::MasterList::Family);
    f.state.NotifyMasterListChanged(SharedState::MasterList::Institution);
    QCoreApplication::processEvents();

    QCOMPARE(f.Entry().VSFlexGrid2.Rows(), 4);
    QCOMPARE(f.Entry().VSFlexGrid2.TextMatrix(3, 1), QStringLiteral("山田一郎"));
    // The facility list still shows only the pharmacies.
    QVERIFY(!f.Entry().VSFlexGrid3.RowHidden(1));
    QVERIFY(f.Entry().VSFlexGrid3.RowHidden(2));
    QVERIFY(ClickCell(s.VSFlexGrid3, 1, 1));
    QCOMPARE(f.Input(E::FacilityName), QStringLiteral("さくら薬局"));
}

void TestDataEntry::helpSentencesFollowTheMouse() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    // Sends only an enter event at (1, 1) and returns the last help text FakeUi recorded, or an
    // empty string if it has recorded none.
    const auto hover = [&](QWidget* widget) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(widget, &enter);
        QCoreApplication::processEvents();
        return f.ui.mouseHelp.isEmpty() ? QString() : f.ui.mouseHelp.back();
    };
    QCOMPARE(hover(s.Text1[E::TreatmentContent]), InputHelp(E::TreatmentContent, E::MedicalInstitution));
    // With Option2[3] chosen, the content input cannot be typed into and 医療費 has no help.
    Click(s.Option2[3]);
    QCOMPARE(hover(s.Text1[E::TreatmentContent]),
             QStringLiteral("手入力できません。必要に応じてリストに追加してください。"));
    QCOMPARE(hover(s.Text1[E::MedicalCost]), QString());
    QCOMPARE(hover(s.Picture3[4]),
             QStringLiteral("表示されているデータをデータベースから削除します。元に戻すことはできません｡"));
    // Hovering toolbar item 4 also turns its caption to QBColor(11), while item 1 stays white.
    QCOMPARE(s.Controls().ToolbarCaptionColour[4], QBColor(11));
    QCOMPARE(s.Controls().ToolbarCaptionColour[1], Rgb(255, 255, 255));
    QCOMPARE(hover(s.Command7[1]), SaveButtonHelp(1));
    QCOMPARE(hover(s.Check1), QStringLiteral("メニューで項目をクリックすると自動で次のメニューに移動します。"));
    QCOMPARE(hover(s.VSFlexGrid3), FacilityListHelp);
    QCOMPARE(hover(s.Frame1[3]), QString());
}

void TestDataEntry::receiptsKeptWithThePayment() {
    Fixture f({Payment(1, "2024/02/01", "山田太郎", "桜ヶ丘総合病院", 1000),
               Payment(2, "2024/02/08", "山田花子", "青空クリニック", 2000)});
    DataEntryScreen& s = *f.screen;
    ReceiptStrip* strip = s.Receipts;
    QCOMPARE(f.state.DisplayedRecordNo, 1);
    QCOMPARE(strip->List->count(), 0);
    QTemporaryDir files;
    // The picture is a portrait 400 × 600, so the thumbnail must come out taller than wide.
    const QString photo = files.path() + QStringLiteral("/診察券領収.jpg");
    QImage picture(400, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(photo));
    const QString pdf = files.path() + QStringLiteral("/明細.pdf");
    harumoa::test::WriteFileBytes(pdf, "%PDF-1.4\n%%EOF\n");

    // The 領収書 button: the chooser through the port, a thumbnail shown.
    f.ui.chosenFiles = {photo};
    Click(strip->ChooseButton);
    QCOMPARE(f.ui.openings.back().what, QStringLiteral("choose"));
    // The chosen file is copied into record 1's receipt folder, and the strip shows the copy
    // rather than the original.
    const QString stored = ReceiptFolder(ReceiptDataSet::User, 1) + QStringLiteral("診察券領収.jpg");
    QCOMPARE(strip->ShownPaths(), QStringList{stored});
    QCOMPARE(ItemNames(strip), QStringList{QStringLiteral("診察券領収.jpg")});
    const QSize thumbnail = strip->List->item(0)->icon().availableSizes().value(0);
    QVERIFY2(thumbnail.height() > thumbnail.width(), "the thumbnail is the portrait photo");

    // A PDF dropped on an input goes to the receipts, not into the input.
    DropFiles(s.Text1[E::MedicalCost], {pdf});
    // The medical input keeps the 1,000 of record 1.
    QCOMPARE(f.Input(E::MedicalCost), QStringLiteral("1,000"));
    QCOMPARE(ItemNames(strip), (QStringList{QStringLiteral("明細.pdf"), QStringLiteral("診察券領収.jpg")}));
    // A text file dropped on the screen is refused by name.
    const QString text = files.path() + QStringLiteral("/メモ.txt");
    harumoa::test::WriteFileBytes(text, "memo");
    DropFiles(&s, {text});
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("メモ.txt")));
    QCOMPARE(strip->List->count(), 2);

    // A double click opens the stored copy through the port.
    QListWidget* list = strip->List;
    // The photo is now the second item, since the PDF was added in front of it.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(f.ui.openings.back().what, QStringLiteral("document"));
    QCOMPARE(f.ui.openings.back().target, stored);

    // The context menu asks the reader for the image; a PDF is not offered.
    QSignalSpy read(strip, &ReceiptStrip::readRequested);
    ChooseFromReceiptMenu(strip, 1, ReceiptStrip::ReadText());
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.at(0).at(0).toString(), stored);

    // Removing one asks first; No keeps it.
    f.ui.AnswerNo();
    ChooseFromReceiptMenu(strip, 0, ReceiptStrip::RemoveText());
    QCOMPARE(f.ui.LastMessage().text,
             f.state.MessageLines.Compose({QStringLiteral("この領収書を外します。"), QStringLiteral("明細.pdf"),
                                           QStringLiteral("実行しますか?")}));
    QCOMPARE(strip->List->count(), 2);
    f.ui.AnswerYes();
    ChooseFromReceiptMenu(strip, 0, ReceiptStrip::RemoveText());
    QCOMPARE(ItemNames(strip), QStringList{QStringLiteral("診察券領収.jpg")});
    // Removing deletes only the stored copy; the original file stays.
    QVERIFY(!QFileInfo::exists(ReceiptFolder(ReceiptDataSet::User, 1) + QStringLiteral("明細.pdf")));
    QVERIFY(QFileInfo::exists(pdf));

    // The other payment has none; back on the first, its receipt is there.
    PressToolbar(s, ToolbarItem::RecordList);
    QVERIFY(ClickCell(s.VSFlexGrid8, 2, 3));
    QCOMPARE(f.state.DisplayedRecordNo, 2);
    QCOMPARE(strip->List->count(), 0);
    QVERIFY(ClickCell(s.VSFlexGrid8, 1, 3));
    QCOMPARE(f.state.DisplayedRecordNo, 1);
    QCOMPARE(strip->List->count(), 1);

    // 削除 says the receipt goes too, and takes it.
    f.ui.AnswerYes();
    PressToolbar(s, ToolbarItem::Delete);
    QCOMPARE(f.ui.LastMessage().text,
             f.state.MessageLines.Compose({QStringLiteral("現在表示されているデータを削除します。"),
                                           QStringLiteral("付いている領収書1件も削除します。"),
                                           QStringLiteral("元に戻す機能はありません。"),
                                           QStringLiteral("実行しますか?")}));
    QCOMPARE(f.state.DisplayedRecordNo, 0);
    // With the record gone, its whole receipt folder is removed.
    QVERIFY(!QFileInfo::exists(ReceiptFolder(ReceiptDataSet::User, 1)));
    QCOMPARE(strip->List->count(), 0);
}

void TestDataEntry::receiptsOfANewPaymentWaitForItsSave() {
    Fixture f;
    DataEntryScreen& s = *f.screen;
    ReceiptStrip* strip = s.Receipts;
    // No record is shown yet, so the chosen scan is shown from its own path, and nothing is
    // written under the receipt root until a save gives it a number.
    QCOMPARE(f.state.DisplayedRecordNo, 0);
    QTemporaryDir files;
    const QString scan = files.path() + QStringLiteral("/scan.png");
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(scan));

    f.ui.chosenFiles = {scan};
    Click(strip->ChooseButton);
    QCOMPARE(strip->ShownPaths(), QStringList{scan});
    QCOMPARE(strip->Note->text(), QStringLiteral("1件\n保存時に付く"));
    QVERIFY(!QFileInfo::exists(ReceiptRootFolder()));

    // The payment entered and saved as new: the receipt is filed under its
    // number and shown from there.
    EntryState& entry = f.Entry();
    entry.Text1[E::PaymentDate] = QStringLiteral("2024/03/05");
    entry.Text1[E::Person] = QStringLiteral("山田太郎");
    entry.Text1[E::Relation] = QStringLiteral("本人");
    entry.Text1[E::FacilityKindInput] = QStringLiteral("医療機関");
    entry.Text1[E::FacilityName] = QStringLiteral("桜ヶ丘総合病院");
    entry.Text1[E::MedicalCost] = QStringLiteral("1200");
    // The inputs are set in the state and drawn by Refresh, without using the pick lists.
    s.Refresh();
    PressToolbar(s, ToolbarItem::New);
    QCOMPARE(f.ui.notices.back().text, QStringLiteral("新しいレコード番号で新規保存しました。"));
    QCOMPARE(f.state.DisplayedRecordNo, 1);
    const QString filed = ReceiptFolder(ReceiptDataSet::User, 1) + QStringLiteral("scan.png");
    QCOMPARE(strip->ShownPaths(), QStringList{filed});
    QCOMPARE(strip->Note->text(), QStringLiteral("1件"));
    // The filed copy has the same bytes as the scan.
    QCOMPARE(harumoa::test::ReadFileBytes(filed), harumoa::test::ReadFileBytes(scan));
}

void TestDataEntry::thumbnailsAreReadSmall() {
    QTemporaryDir files;
    const QString wide = files.path() + QStringLiteral("/wide.png");
    QVERIFY(QImage(4000, 1000, QImage::Format_RGB32).save(wide));
    const QPixmap thumbnail = ReceiptThumbnail(wide, QSize(56, 64));
    // The image is scaled to fit 56 × 64 while keeping its 4:1 shape: 56 wide and 56 × 1000 / 4000
    // = 14 high.
    QCOMPARE(thumbnail.size(), QSize(56, 14));
    // A PDF, or a file that is not a readable image, gives a null pixmap.
    QVERIFY(ReceiptThumbnail(files.path() + QStringLiteral("/a.pdf"), QSize(56, 64)).isNull());
    harumoa::test::WriteFileBytes(files.path() + QStringLiteral("/broken.jpg"), "not a picture");
    QVERIFY(ReceiptThumbnail(files.path() + QStringLiteral("/broken.jpg"), QSize(56, 64)).isNull());
}

QTEST_MAIN(TestDataEntry)
#include "tst_dataentry.moc"
