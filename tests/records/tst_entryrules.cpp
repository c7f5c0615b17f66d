// The rules of the data-entry screen on the entry state, without a display:
// the group order of the automatic move, the keypad, the total, the labels
// and filter of the facility kind, the highlighted input, the picks from the
// lists, the help sentences, the start of the screen and its high-contrast
// look.

#include "FakeUi.h"
#include "TestFolders.h"
#include "calendar/CalendarDisplay.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "records/EntryRules.h"
#include "records/RecordList.h"
#include "records/RecordOperations.h"
#include "store/RecordFiles.h"

#include <QDir>
#include <QTest>

using namespace harumoa;
using harumoa::test::FakeUi;

namespace {

using E = EntryState;

// A state with pick lists filled by hand (no files needed).
struct Fixture {
    FakeUi ui;
    SharedState state{ui};
    EntryControls controls;
    // entry is a reference into state.Entry, so whatever the fixture writes here is exactly what
    // the functions under test read through state; state is declared first so the reference binds
    // to an already built member.
    EntryState& entry = state.Entry;

    // Row 0 and column 0 of every grid are left as headers; data starts at row 1, column 1. The
    // family grid gets two people, with the name in column 1 and the relation in column 2.
    Fixture() {
        Grid& family = entry.VSFlexGrid2;
        family.SetRows(3);
        family.SetCols(3);
        family.SetTextMatrix(1, 1, QStringLiteral("山田太郎"));
        family.SetTextMatrix(1, 2, QStringLiteral("本人"));
        family.SetTextMatrix(2, 1, QStringLiteral("山田花子"));
        family.SetTextMatrix(2, 2, QStringLiteral("妻"));

        // Five rows hold the header plus four facilities; columns 1 to 5 carry kind, name,
        // department, doctor and address. Column 6 holds the fare that picksFillTheInputs expects
        // to land in the transport cost, so the column count is 7.
        Grid& facilities = entry.VSFlexGrid3;
        facilities.SetRows(5);
        facilities.SetCols(7);
        const QStringList rows[] = {
            {"医療機関", "桜ヶ丘病院", "内科", "佐藤", "東京都桜ヶ丘1-1", "860"},
            {"薬局", "みどり薬局", "", "", "東京都桜ヶ丘2-2", ""},
            {"介護施設", "ひだまり苑", "", "", "東京都桜ヶ丘3-3", "1,200"},
            {"医療機関", "青空クリニック", "皮膚科", "鈴木", "東京都青空4-4", ""},
        };
        // Each value rows[r][c] goes to cell (r + 1, c + 1), past the header row and column.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) facilities.SetTextMatrix(r + 1, c + 1, rows[r][c]);

        // Both keyword grids get a header row and two entries in column 1; PickContent reads
        // VSFlexGrid4 and PickResult reads VSFlexGrid5 in picksFillTheInputs.
        for (Grid* keywords : {&entry.VSFlexGrid4, &entry.VSFlexGrid5}) {
            keywords->SetRows(3);
            keywords->SetCols(2);
        }
        entry.VSFlexGrid4.SetTextMatrix(1, 1, QStringLiteral("血液検査"));
        entry.VSFlexGrid4.SetTextMatrix(2, 1, QStringLiteral("診察"));
        entry.VSFlexGrid5.SetTextMatrix(1, 1, QStringLiteral("異常なし"));
        entry.VSFlexGrid5.SetTextMatrix(2, 1, QStringLiteral("経過観察"));
    }

    // Returns the single visible frame, 1 to PickFrame::Count, or 0 when none is visible and -1
    // when two are. A comparison with an expected frame therefore also fails when a second frame
    // is left showing. Slot 0 is never checked.
    int ShownFrame() const {
        int shown = 0;
        for (int g = 1; g <= PickFrame::Count; ++g) {
            if (!controls.Frame1Visible[size_t(g)]) continue;
            if (shown != 0) return -1;  // more than one
            shown = g;
        }
        return shown;
    }
    // Hides every frame, slot 0 included, and then shows the one given, so exactly one frame is
    // visible before the call under test.
    void ShowFrame(int frame) {
        controls.Frame1Visible.fill(false);
        controls.Frame1Visible[size_t(frame)] = true;
    }
};

// Builds a minimal expense record whose total equals its medical cost, so the shown total matches
// the only amount. n becomes OwnRecordNo.
MedicalExpenseRecord Payment(int n, const QString& date, const QString& person,
                             const QString& kind, const QString& facility, qint32 medical) {
    MedicalExpenseRecord record;
    record.PaymentDate = date;
    record.PersonName = person;
    record.Relation = QStringLiteral("本人");
    record.FacilityKind = kind;
    record.FacilityName = facility;
    record.MedicalCost = medical;
    record.TotalPaid = medical;
    record.TransferFlag = QStringLiteral("1");
    record.OwnRecordNo = n;
    return record;
}

}  // namespace

// Each private slot is one QtTest test; a slot ending in _data supplies the rows for the test slot
// of the same name.
class TestEntryRules : public QObject {
    Q_OBJECT

private slots:
    void groupOrderByKind_data();
    void groupOrderByKind();
    void moveNeedsAutoAdvance();
    void keypad();
    void keypadClearOnlyEmptiesAnAmount();
    void total_data();
    void total();
    void facilityKindLabelsAndFilter_data();
    void facilityKindLabelsAndFilter();
    void facilityKindIgnoredWhileShowingARecord();
    void selectInput_data();
    void selectInput();
    void picksFillTheInputs();
    void calendarPickAndTypedDates();
    void helpSentences_data();
    void helpSentences();
    void startShowsTheFirstRecord();
    void startWithoutRecordsAndOutOfRangeYear();
    void reloadKeepsTheFacilityFilter();
    void highContrastKeepsTextReadable();
};

// ---- MoveToNextGroup ---------------------------------------------------------

void TestEntryRules::groupOrderByKind_data() {
    // The rows give the kind, the frame shown before the move, the frame expected after it, the
    // keypad target expected afterwards, and whether the content and result inputs get emptied.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("keywordsEmptied");
    using namespace PickFrame;
    QTest::newRow("医療機関 ①→②") << int(E::MedicalInstitution) << Date << Family << 1 << false;
    QTest::newRow("医療機関 ③→④") << int(E::MedicalInstitution) << Facility << Keyword << 1 << false;
    QTest::newRow("医療機関 ④→⑤") << int(E::MedicalInstitution) << Keyword << Keypad << 1 << false;
    QTest::newRow("薬局 ②→③") << int(E::Pharmacy) << Family << Facility << 2 << false;
    // Pharmacy and other facility skip the Keyword frame (③→⑤) and empty both keyword inputs,
    // while a medical institution passes through ④ and keeps them.
    QTest::newRow("薬局 ③→⑤") << int(E::Pharmacy) << Facility << Keypad << 2 << true;
    QTest::newRow("薬局 ④→⑤") << int(E::Pharmacy) << Keyword << Keypad << 2 << true;
    QTest::newRow("その他施設 ①→②") << int(E::OtherFacility) << Date << Family << 3 << false;
    QTest::newRow("その他施設 ③→⑤") << int(E::OtherFacility) << Facility << Keypad << 3 << true;
    // The keypad is the last group, so moving from it leaves it shown.
    QTest::newRow("⑤ stays") << int(E::MedicalInstitution) << Keypad << Keypad << 1 << false;
}

void TestEntryRules::groupOrderByKind() {
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, target);
    QFETCH(bool, keywordsEmptied);
    Fixture f;
    f.entry.FacilityKind = kind;
    // The keyword inputs are filled beforehand so the test can see whether the move empties them.
    f.entry.Text1[E::TreatmentContent] = QStringLiteral("血液検査");
    f.entry.Text1[E::TreatmentResult] = QStringLiteral("異常なし");
    f.ShowFrame(from);
    // The move only happens with auto-advance on; moveNeedsAutoAdvance shows that picks stay put
    // otherwise.
    SetAutoAdvance(f.controls, true);

    MoveToNextGroup(f.state, f.controls);

    QCOMPARE(f.ShownFrame(), to);
    // Option3 and AmountTarget both follow the kind. Kind 2 (pharmacy) gives 2, and input 2 + 10 =
    // 12, MedicineCost, is the amount coloured QBColor(11) below.
    QCOMPARE(f.controls.Option3, target);
    QCOMPARE(f.controls.AmountTarget, target);
    QCOMPARE(f.entry.Text1[E::TreatmentContent].isEmpty(), keywordsEmptied);
    QCOMPARE(f.entry.Text1[E::TreatmentResult].isEmpty(), keywordsEmptied);
    // The kind's amount is the one marked for the keypad.
    QCOMPARE(f.entry.Text1BackColour[size_t(target + 10)], QBColor(11));
    // A move never raises a message through the UI.
    QVERIFY(f.ui.messages.empty());
}

// AutoAdvance is kept as the text "OFF" or "ON". With it off, a pick fills its input but the
// Family frame stays; with it on, the next pick moves on to Facility.
void TestEntryRules::moveNeedsAutoAdvance() {
    Fixture f;
    f.ShowFrame(PickFrame::Family);
    SetAutoAdvance(f.controls, false);
    QCOMPARE(f.controls.AutoAdvance, QStringLiteral("OFF"));
    // Row 1, column 1 is a data cell, so the pick succeeds and copies the name.
    QVERIFY(PickFamily(f.state, f.controls, 1, 1));
    QCOMPARE(f.entry.Text1[E::Person], QStringLiteral("山田太郎"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Family));

    SetAutoAdvance(f.controls, true);
    QCOMPARE(f.controls.AutoAdvance, QStringLiteral("ON"));
    QVERIFY(PickFamily(f.state, f.controls, 2, 1));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Facility));
}

// ---- Keypad and amounts ------------------------------------------------------

void TestEntryRules::keypad() {
    // The digits collect in Text3 with thousands separators. Enter writes them to the target
    // amount, empties Text3, moves the target to the next amount and recomputes the total.
    Fixture f;
    SelectAmountTarget(f.state, f.controls, AmountTargetOption::MedicalCost);
    for (int d : {1, 2, 3, 4}) PressKeypadDigit(f.controls, d);
    QCOMPARE(f.controls.Text3, QStringLiteral("1,234"));
    PressKeypadEnter(f.state, f.controls);
    QCOMPARE(f.entry.Text1[E::MedicalCost], QStringLiteral("1,234"));
    QCOMPARE(f.controls.Option3, int(AmountTargetOption::MedicineCost));
    QVERIFY(f.controls.Text3.isEmpty());
    QCOMPARE(f.entry.Text1[E::TotalPaid], QStringLiteral("1,234"));

    // A leading zero vanishes; digits keep their grouping as they grow.
    for (int d : {0, 5, 0, 0, 0, 0}) PressKeypadDigit(f.controls, d);
    // The leading 0 is dropped, so the keys 0, 5, 0, 0, 0, 0 show 50,000 rather than 050,000.
    QCOMPARE(f.controls.Text3, QStringLiteral("50,000"));
    PressKeypadEnter(f.state, f.controls);
    QCOMPARE(f.entry.Text1[E::MedicineCost], QStringLiteral("50,000"));
    QCOMPARE(f.controls.Option3, int(AmountTargetOption::CareServiceCost));

    // After 支払その他交通費 the total is skipped: 補填される金額, and it stays.
    SelectAmountTarget(f.state, f.controls, AmountTargetOption::TransportCost);
    // Target option 4 (TransportCost) receives a single digit, which stays unformatted as "8".
    PressKeypadDigit(f.controls, 8);
    PressKeypadEnter(f.state, f.controls);
    QCOMPARE(f.entry.Text1[E::TransportCost], QStringLiteral("8"));
    // Enter moves from option 4 straight to 6, Reimbursed, because option 5 is the total.
    QCOMPARE(f.controls.Option3, int(AmountTargetOption::Reimbursed));
    PressKeypadDigit(f.controls, 3);
    PressKeypadEnter(f.state, f.controls);
    QCOMPARE(f.entry.Text1[E::Reimbursed], QStringLiteral("3"));
    // Enter on Reimbursed keeps Reimbursed as the target, since it is the last amount.
    QCOMPARE(f.controls.Option3, int(AmountTargetOption::Reimbursed));
    // 1,234 + 50,000 + 8 = 51,242; the reimbursed 3 is not subtracted from the total.
    QCOMPARE(f.entry.Text1[E::TotalPaid], QStringLiteral("51,242"));
    // The total is never a target.
    SelectAmountTarget(f.state, f.controls, 5);
    QCOMPARE(f.controls.Option3, int(AmountTargetOption::Reimbursed));

    // AC empties the display and the target amount.
    PressKeypadDigit(f.controls, 7);
    PressKeypadClear(f.state, f.controls);
    QVERIFY(f.controls.Text3.isEmpty());
    QVERIFY(f.entry.Text1[E::Reimbursed].isEmpty());
    // Clear touches only the current target; MedicineCost keeps the 50,000 entered earlier.
    QCOMPARE(f.entry.Text1[E::MedicineCost], QStringLiteral("50,000"));
}

// Clicking amount input 11 aims the keypad at target 1 (11 - 10). A later click on the content
// input leaves that target unchanged, so Clear empties MedicalCost and not the content.
void TestEntryRules::keypadClearOnlyEmptiesAnAmount() {
    Fixture f;
    f.entry.Text1[E::TreatmentContent] = QStringLiteral("血液検査");
    f.entry.Text1[E::MedicalCost] = QStringLiteral("1,000");
    ClickInput(f.state, f.controls, E::MedicalCost);
    QCOMPARE(f.controls.AmountTarget, 1);
    // A click into a list field does not aim the keypad at it.
    ClickInput(f.state, f.controls, E::TreatmentContent);
    QCOMPARE(f.controls.AmountTarget, 1);
    PressKeypadClear(f.state, f.controls);
    QCOMPARE(f.entry.Text1[E::TreatmentContent], QStringLiteral("血液検査"));
    QVERIFY(f.entry.Text1[E::MedicalCost].isEmpty());
}

void TestEntryRules::total_data() {
    // The four strings go to inputs 11 to 14, the amounts that make up the total.
    QTest::addColumn<QStringList>("amounts");  // inputs 11..14
    QTest::addColumn<QString>("total");
    // 1,000 + 500 + 250 = 1,750; the empty second amount counts as nothing.
    QTest::newRow("separators and an empty one") << QStringList{"1,000", "", "500", "250"} << "1,750";
    QTest::newRow("thousands") << QStringList{"1,000", "2,000", "", "500"} << "3,500";
    // With no amount at all the total is left empty rather than written as 0.
    QTest::newRow("all empty") << QStringList{"", "", "", ""} << "";
    QTest::newRow("plain digits") << QStringList{"1234567", "1", "", ""} << "1,234,568";
    // The number at the start of "1200円" is read and the trailing text is ignored.
    QTest::newRow("text after a number") << QStringList{"1200円", "", "", ""} << "1,200";
}

void TestEntryRules::total() {
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    EntryState entry;
    for (int i = 0; i < 4; ++i) entry.Text1[size_t(E::MedicalCost + i)] = amounts[i];
    // Reimbursed holds 9,999 in every row, yet no expected total includes it.
    entry.Text1[E::Reimbursed] = QStringLiteral("9,999");
    RecomputeTotal(entry);
    QCOMPARE(entry.Text1[E::TotalPaid], total);

    // Losing the focus reformats an amount; a text that is no number stays.
    entry.Text1[E::MedicalCost] = QStringLiteral("1234");
    ReformatAmount(entry, E::MedicalCost);
    QCOMPARE(entry.Text1[E::MedicalCost], QStringLiteral("1,234"));
    entry.Text1[E::CareServiceCost] = QStringLiteral("abc");
    ReformatAmount(entry, E::CareServiceCost);
    QCOMPARE(entry.Text1[E::CareServiceCost], QStringLiteral("abc"));
    // EscapeInput empties input 11 and recomputes the total. Input 13 holds "abc", so only inputs
    // 12 and 14 are left; in the first row that is "" and "250", giving 250.
    EscapeInput(entry, E::MedicalCost);
    QVERIFY(entry.Text1[E::MedicalCost].isEmpty());
    QCOMPARE(entry.Text1[E::TotalPaid], FormatThousands(double(AmountTextValue(entry.Text1[12]) +
                                                               AmountTextValue(entry.Text1[14]))));
}

// ---- Facility kind ------------------------------------------------------------

void TestEntryRules::facilityKindLabelsAndFilter_data() {
    // The rows give the kind, its caption, the inputs whose labels go inactive, and the facility
    // rows left visible.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("inactive");
    QTest::addColumn<QList<int>>("shownRows");
    // Rows 1 and 4 are the two 医療機関 rows of the fixture, and only inputs 12 and 13 go inactive.
    QTest::newRow("医療機関") << int(E::MedicalInstitution) << "医療機関"
                          << QList<int>{12, 13} << QList<int>{1, 4};
    // Only row 2, the single 薬局 row, stays visible.
    QTest::newRow("薬局") << int(E::Pharmacy) << "薬局" << QList<int>{6, 7, 9, 10, 11, 13}
                        << QList<int>{2};
    QTest::newRow("その他施設") << int(E::OtherFacility) << "その他施設"
                           << QList<int>{6, 7, 9, 10, 11, 12} << QList<int>{3};
}

void TestEntryRules::facilityKindLabelsAndFilter() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QList<int>, inactive);
    QFETCH(QList<int>, shownRows);
    Fixture f;
    // The record list is shown and the pick lists are hidden first, so the test sees the choice
    // switch back to the pick lists.
    f.entry.VSFlexGrid8.SetVisible(true);
    f.entry.PickListsVisible = false;

    ChooseFacilityKind(f.state, f.controls, kind);

    QCOMPARE(f.entry.FacilityKind, kind);
    QCOMPARE(f.entry.Text1[E::FacilityKindInput], caption);
    // The caption of input 5 is the kind with 名 appended, for example 薬局名.
    QCOMPARE(f.controls.Input5Caption, caption + QStringLiteral("名"));
    QCOMPARE(f.controls.CurrentInput, int(E::FacilityName));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Facility));
    QVERIFY(f.entry.PickListsVisible);
    QVERIFY(!f.entry.VSFlexGrid8.Visible());
    // Every label from the facility name to the reimbursed amount is either active with the active
    // colour or inactive with the inactive colour, never a mix.
    for (int i = E::FacilityName; i <= E::Reimbursed; ++i) {
        const bool active = !inactive.contains(i);
        QVERIFY2(f.controls.LabelActive[size_t(i)] == active, qPrintable(QString::number(i)));
        QCOMPARE(f.controls.LabelColour[size_t(i)], active ? ActiveLabelColour : InactiveLabelColour);
    }
    // Row 0 is the header; each data row is hidden exactly when its kind differs from the chosen
    // one.
    for (int r = 1; r < f.entry.VSFlexGrid3.Rows(); ++r)
        QVERIFY2(f.entry.VSFlexGrid3.RowHidden(r) == !shownRows.contains(r), qPrintable(QString::number(r)));

    // The focus colour of an amount follows its label.
    FocusAmountInput(f.state, f.controls, E::MedicineCost);
    QCOMPARE(f.entry.Text1BackColour[E::MedicineCost],
             inactive.contains(12) ? InactiveAmountColour : QBColor(11));
}

void TestEntryRules::facilityKindIgnoredWhileShowingARecord() {
    Fixture f;
    // While a record from the list is on show, a kind choice is ignored. Kind, caption, filter and
    // frame all keep the defaults a new fixture has: 医療機関, all rows shown, and the Date frame.
    f.controls.ShowingListRecord = true;
    f.entry.Text1[E::FacilityKindInput] = QStringLiteral("医療機関");
    ChooseFacilityKind(f.state, f.controls, E::Pharmacy);
    QCOMPARE(f.entry.FacilityKind, int(E::MedicalInstitution));
    QCOMPARE(f.entry.Text1[E::FacilityKindInput], QStringLiteral("医療機関"));
    QVERIFY(!f.entry.VSFlexGrid3.RowHidden(1));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Date));
}

// ---- SelectInput ----------------------------------------------------------------

void TestEntryRules::selectInput_data() {
    // The rows give the input clicked, the frame expected, Option3 afterwards, and whether Image1
    // is visible.
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("option");  // the selected keypad target afterwards
    QTest::addColumn<bool>("image");
    QTest::newRow("date") << 1 << int(PickFrame::Date) << 1 << true;
    QTest::newRow("relation") << 3 << int(PickFrame::Family) << 1 << true;
    QTest::newRow("kind") << 4 << int(PickFrame::Facility) << 1 << false;
    QTest::newRow("address") << 8 << int(PickFrame::Facility) << 1 << false;
    QTest::newRow("result") << 10 << int(PickFrame::Keyword) << 1 << false;
    // Amount inputs set Option3 to input - 10, so 14 gives 4 and 16 gives 6. The total, 15, leaves
    // the default 1.
    QTest::newRow("transport") << 14 << int(PickFrame::Keypad) << 4 << true;
    QTest::newRow("total") << 15 << int(PickFrame::Keypad) << 1 << true;
    QTest::newRow("reimbursed") << 16 << int(PickFrame::Keypad) << 6 << true;
}

void TestEntryRules::selectInput() {
    QFETCH(int, input);
    QFETCH(int, frame);
    QFETCH(int, option);
    QFETCH(bool, image);
    Fixture f;
    f.entry.VSFlexGrid8.SetVisible(true);
    f.entry.PickListsVisible = false;
    f.entry.ListToggleCaption = ShowRecordListCaption;
    // Image1Visible starts opposite to the expected value, so the assertion proves the click sets
    // it.
    f.controls.Image1Visible = !image;

    ClickInput(f.state, f.controls, input);

    QCOMPARE(f.ShownFrame(), frame);
    QCOMPARE(f.controls.Option3, option);
    QCOMPARE(f.controls.Image1Visible, image);
    QVERIFY(f.entry.PickListsVisible);
    QVERIFY(!f.entry.VSFlexGrid8.Visible());
    QCOMPARE(f.entry.ListToggleCaption, ShowPickListsCaption);
    // Total 15 always keeps its own colour. The clicked input gets SelectedInputColour when it is
    // 1 to 10 and QBColor(11) when it is an amount; every other input is white.
    for (int i = 1; i <= 16; ++i) {
        Colour expected = InputWhite;
        if (i == 15) expected = TotalInputColour;
        else if (i == input) expected = input <= 10 ? SelectedInputColour : QBColor(11);
        QVERIFY2(f.entry.Text1BackColour[size_t(i)] == expected, qPrintable(QString::number(i)));
    }

    // In high contrast the colours are left alone.
    Fixture contrast;
    // With high contrast "ON", all backgrounds are preset to InkColour, and a click must leave
    // them all as they were.
    contrast.state.HighContrast = QStringLiteral("ON");
    contrast.entry.Text1BackColour.fill(contrast.state.InkColour);
    ClickInput(contrast.state, contrast.controls, input);
    for (int i = 1; i <= 16; ++i) QCOMPARE(contrast.entry.Text1BackColour[size_t(i)], contrast.state.InkColour);
}

// ---- Picks ----------------------------------------------------------------------

void TestEntryRules::picksFillTheInputs() {
    Fixture f;
    SetAutoAdvance(f.controls, true);
    // Outside the data cells nothing happens.
    QVERIFY(!PickFamily(f.state, f.controls, 0, 1));
    QVERIFY(!PickFamily(f.state, f.controls, 1, 0));
    QVERIFY(!PickFacility(f.state, f.controls, 9, 1));
    QVERIFY(f.entry.Text1[E::Person].isEmpty());

    f.ShowFrame(PickFrame::Facility);
    // A typed transport cost is set here so the test shows that the fare from the list overwrites
    // it.
    f.entry.Text1[E::TransportCost] = QStringLiteral("500");
    // Column 2 of row 3 picks the whole row. Columns 1 to 5 fill the five inputs from
    // FacilityKindInput on, and column 6 goes to the transport cost.
    QVERIFY(PickFacility(f.state, f.controls, 3, 2));
    const QStringList expected = {"介護施設", "ひだまり苑", "", "", "東京都桜ヶ丘3-3"};
    for (int i = 0; i < 5; ++i) QCOMPARE(f.entry.Text1[size_t(E::FacilityKindInput + i)], expected[i]);
    // The fare total replaces a typed transport cost, formatted; an empty
    // fare empties it.
    QCOMPARE(f.entry.Text1[E::TransportCost], QStringLiteral("1,200"));
    // The total is 1,200, since the fare is now the only amount.
    QCOMPARE(f.entry.Text1[E::TotalPaid], QStringLiteral("1,200"));
    f.ShowFrame(PickFrame::Facility);
    // Row 4 has no fare, so the transport cost is emptied. Being a 医療機関 row, it moves on to the
    // Keyword frame.
    QVERIFY(PickFacility(f.state, f.controls, 4, 1));
    QVERIFY(f.entry.Text1[E::TransportCost].isEmpty());
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keyword));

    // The content moves on only once a result is there; the result always.
    QVERIFY(PickContent(f.state, f.controls, 2, 1));
    QCOMPARE(f.entry.Text1[E::TreatmentContent], QStringLiteral("診察"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keyword));
    QVERIFY(PickResult(f.state, f.controls, 2, 1));
    QCOMPARE(f.entry.Text1[E::TreatmentResult], QStringLiteral("経過観察"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keypad));
    f.ShowFrame(PickFrame::Keyword);
    QVERIFY(PickContent(f.state, f.controls, 1, 1));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Keypad));
}

void TestEntryRules::calendarPickAndTypedDates() {
    Fixture f;
    // The holiday table must be built before drawing, or Label8 could not show 元日 for 1 January.
    BuildHolidayTable(f.state.Holidays);
    // Label6 holds year, month and day as text at indexes 1 to 3, with index 0 unused.
    f.controls.Date.Label6 = {QString(), "2024", "1", "10"};
    SetVsgridCalendar(f.controls.VSFlexGrid1);
    QVERIFY(暦表示(f.state, f.state.Holidays, f.controls.Date, f.controls.VSFlexGrid1));
    // Reimbursed is preset to 500; the date pick is expected to reset it to "0".
    f.entry.Text1[E::Reimbursed] = QStringLiteral("500");

    // CalendarCellOfDay gives the grid row and column that the drawn month uses for that day.
    const CalendarCell newYear = CalendarCellOfDay(2024, 1, 1);
    QVERIFY(PickCalendarDate(f.state, f.controls, newYear.row, newYear.col));
    QCOMPARE(f.entry.Text1[E::PaymentDate], QStringLiteral("2024/01/01"));
    QCOMPARE(f.entry.Text1[E::Reimbursed], QStringLiteral("0"));
    QCOMPARE(f.controls.Date.Label8, QStringLiteral("元日"));
    QCOMPARE(f.ShownFrame(), int(PickFrame::Family));
    // The header row and empty cells are no dates.
    QVERIFY(!PickCalendarDate(f.state, f.controls, 0, 1));
    // Row 6 lies after the last week of January 2024 in this grid, so the cell is empty and no
    // date is taken.
    QVERIFY(!PickCalendarDate(f.state, f.controls, 6, 6));
    QCOMPARE(f.entry.Text1[E::PaymentDate], QStringLiteral("2024/01/01"));

    // A four-digit entry is read as month and day and completed to 2024/03/15.
    f.controls.Text2 = QStringLiteral("0315");
    QVERIFY(EnterDateBox(f.state, f.controls));
    QCOMPARE(f.entry.Text1[E::PaymentDate], QStringLiteral("2024/03/15"));
    // Month 13 is refused: Text2 shows BadDate and the stored date is kept.
    f.controls.Text2 = QStringLiteral("2024/13/01");
    QVERIFY(!EnterDateBox(f.state, f.controls));
    QCOMPARE(f.controls.Text2, BadDate);
    QCOMPARE(f.entry.Text1[E::PaymentDate], QStringLiteral("2024/03/15"));

    // Enter in input 1 normalises its own text; no date leaves it as it was.
    f.entry.Text1[E::PaymentDate] = QStringLiteral("2023/2/30");
    // February 2023 has 28 days, so 2/30 runs two days into March, giving 2023/03/02.
    QVERIFY(EnterDateInput(f.state, f.controls));
    QCOMPARE(f.entry.Text1[E::PaymentDate], QStringLiteral("2023/03/02"));
    f.entry.Text1[E::PaymentDate].clear();
    // An empty input is no date: the call returns false and the text stays empty.
    QVERIFY(!EnterDateInput(f.state, f.controls));
    QVERIFY(f.entry.Text1[E::PaymentDate].isEmpty());
}

// ---- Help sentences ---------------------------------------------------------------

void TestEntryRules::helpSentences_data() {
    // InputHelp depends only on the input number and the kind; an empty string means that input
    // has no help for that kind.
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentence");
    // Input 1 has the same sentence whichever kind is chosen.
    QTest::newRow("1") << 1 << 2 << "支払年月日をカレンダーから選択します。手入力はできません。";
    QTest::newRow("4 none") << 4 << 1 << "";
    QTest::newRow("6 医療機関") << 6 << 1
                            << "病院などの医療機関をリストから選択します。診察科、医師、所在地が同時に転送されます。手入力はできません。";
    QTest::newRow("7 薬局 none") << 7 << 2 << "";
    QTest::newRow("8 その他") << 8 << 3 << "施設名をリストから選択します。所在地が同時に転送されます。手入力はできません。";
    QTest::newRow("9 医療機関") << 9 << 1 << "治療内容をリストから選択してください。　手入力できません。";
    QTest::newRow("10 その他") << 10 << 3 << "手入力できません。必要に応じてリストに追加してください。";
    QTest::newRow("11 薬局 none") << 11 << 2 << "";
    QTest::newRow("12 薬局") << 12 << 2 << "薬など支払医薬品金額を入力してください。手入力もできます。";
    QTest::newRow("13 その他") << 13 << 3 << "介護サービスなどの費用を入力してください。手入力もできます。";
    QTest::newRow("14 薬局") << 14 << 2
                         << "その他の経費を入力してください。交通費は医療機関で計上してください。手入力できます。";
    QTest::newRow("14 その他") << 14 << 3 << "交通費などその他の経費を入力してください。手入力できます。";
    QTest::newRow("15 その他") << 15 << 3 << "支払った金額を自動集計します。";
    // The total's sentence differs by kind: 金額 for other facilities, 医療費 for medical institutions.
    QTest::newRow("15 医療機関") << 15 << 1 << "支払った医療費を自動集計します。";
}

void TestEntryRules::helpSentences() {
    QFETCH(int, input);
    QFETCH(int, kind);
    QFETCH(QString, sentence);
    QCOMPARE(InputHelp(input, kind), sentence);
}

// ---- Start ----------------------------------------------------------------------

void TestEntryRules::startShowsTheFirstRecord() {
    harumoa::test::TempProgramFolder home;
    Fixture f;
    // Today is fixed to 2024-03-05 and two expense records are written under a temporary folder,
    // then read back for display year 2023.
    f.ui.SetToday(QDate(2024, 3, 5));
    f.state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
    QVERIFY(QDir().mkpath(f.state.DataFolder));
    RewriteRecordFile(f.state, FileKind::Expense,
                      std::vector<MedicalExpenseRecord>{
                          Payment(1, "2024/02/01", "山田花子", "薬局", "みどり薬局", 1500),
                          Payment(2, "2024/02/02", "山田太郎", "医療機関", "桜ヶ丘病院", 3000)});
    f.state.DisplayYear = 2023;
    ReadData(f.state);

    PrepareEntryScreen(f.state, f.controls);

    // The calendar year comes from DisplayYear (2023) but the month comes from today (3).
    // Command12BackColour is indexed by month, so button 3 is marked and button 4 is not.
    QCOMPARE(f.controls.Date.Label6[1], QStringLiteral("2023"));
    QCOMPARE(f.controls.Date.Label6[2], QStringLiteral("3"));
    QCOMPARE(f.controls.Date.Label5, PeriodLabelText(2023));
    QCOMPARE(YearLabelNumber(f.controls), 2023);
    QCOMPARE(f.controls.Date.Command12BackColour[3], QBColor(11));
    QCOMPARE(f.controls.Date.Command12BackColour[4], UnselectedDateButtonColour);
    QCOMPARE(f.controls.VSFlexGrid1.TextMatrix(0, 0), QStringLiteral("日"));
    // The first record, with its own kind on the option; the facility list
    // shows 医療機関.
    QCOMPARE(f.state.DisplayedRecordNo, 1);
    QCOMPARE(f.entry.Text1[E::Person], QStringLiteral("山田花子"));
    QCOMPARE(f.entry.Text1[E::MedicalCost], QStringLiteral("1,500"));
    QCOMPARE(f.entry.Text1[E::TotalPaid], QStringLiteral("1,500"));
    QCOMPARE(f.entry.FacilityKind, int(E::Pharmacy));
    QCOMPARE(f.controls.Input5Caption, QStringLiteral("医療機関名"));
    QCOMPARE(f.entry.PositionLabel, QStringLiteral("1/2"));
    // The key list has two record keys, SpareKeyEntries spare slots and one more; record 2's key
    // sits at index 2, so keys are numbered from 1.
    QCOMPARE(f.state.ExpenseKeyList.size(), size_t(2 + SpareKeyEntries + 1));
    QCOMPARE(f.state.ExpenseKeyList[2], ExpenseKey("2024/02/02", "山田太郎", "桜ヶ丘病院", ""));
    // The screen starts on the Date frame with input 1 selected, the record list hidden, Image1
    // shown and no message.
    QCOMPARE(f.ShownFrame(), int(PickFrame::Date));
    QCOMPARE(f.controls.CurrentInput, 1);
    QCOMPARE(f.entry.Text1BackColour[1], SelectedInputColour);
    QVERIFY(!f.entry.VSFlexGrid8.Visible());
    QVERIFY(f.controls.Image1Visible);
    QVERIFY(f.ui.messages.empty());
}

void TestEntryRules::startWithoutRecordsAndOutOfRangeYear() {
    harumoa::test::TempProgramFolder home;
    Fixture f;
    f.ui.SetToday(QDate(2024, 11, 20));
    f.state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
    QVERIFY(QDir().mkpath(f.state.DataFolder));
    // Year 2010 has no records. The calendar falls back to today's year 2024 and month 11, while
    // DisplayYear itself is kept.
    f.state.DisplayYear = 2010;
    ReadData(f.state);
    // The person input is filled beforehand so the test shows that the start empties all 16
    // inputs.
    f.entry.Text1[E::Person] = QStringLiteral("前の表示");

    PrepareEntryScreen(f.state, f.controls);

    QCOMPARE(f.controls.Date.Label6[1], QStringLiteral("2024"));
    QCOMPARE(f.state.DisplayYear, 2010);  // kept, only not shown
    QCOMPARE(f.controls.Date.Command12BackColour[11], QBColor(11));
    for (int i = 1; i <= 16; ++i) QVERIFY(f.entry.Text1[size_t(i)].isEmpty());
    QCOMPARE(f.state.DisplayedRecordNo, 0);
    QCOMPARE(f.entry.PositionLabel, QStringLiteral("0/0"));
    // With no records, the kind falls back to 医療機関 and the position reads 0/0.
    QCOMPARE(f.entry.FacilityKind, int(E::MedicalInstitution));
}

void TestEntryRules::reloadKeepsTheFacilityFilter() {
    harumoa::test::TempProgramFolder home;
    Fixture f;
    f.state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
    QVERIFY(QDir().mkpath(f.state.DataFolder));
    InstitutionRecord hospital;
    hospital.FacilityKind = QStringLiteral("医療機関");
    hospital.FacilityName = QStringLiteral("桜ヶ丘病院");
    InstitutionRecord pharmacy;
    pharmacy.FacilityKind = QStringLiteral("薬局");
    pharmacy.FacilityName = QStringLiteral("みどり薬局");
    // Two of the three rows are pharmacies. Choosing pharmacy before the reload checks that the
    // filter is reapplied to the new rows: the header plus three rows, with row 1, the hospital,
    // hidden.
    RewriteRecordFile(f.state, FileKind::Institution,
                      std::vector<InstitutionRecord>{hospital, pharmacy, pharmacy});
    ChooseFacilityKind(f.state, f.controls, E::Pharmacy);

    ReloadPickList(f.state, f.controls, SharedState::MasterList::Institution);

    const Grid& list = f.entry.VSFlexGrid3;
    QCOMPARE(list.Rows(), 4);
    QVERIFY(list.RowHidden(1));
    QVERIFY(!list.RowHidden(2));
    QVERIFY(!list.RowHidden(3));
    QVERIFY(f.ui.messages.empty());

    // A failure goes to the error report under ReadData's label.
    f.state.DataFolder = home.Path() + QStringLiteral("missing/");
    ReloadPickList(f.state, f.controls, SharedState::MasterList::Family);
    QCOMPARE(int(f.ui.messages.size()), 1);
    QVERIFY(f.ui.LastMessage().text.contains(ReadDataLabel));
}

void TestEntryRules::highContrastKeepsTextReadable() {
    Fixture f;
    f.state.HighContrast = QStringLiteral("ON");
    BuildHolidayTable(f.state.Holidays);
    f.controls.Date.Label6 = {QString(), "2024", "3", "5"};
    // Every input gets ink as background and paper as text; month button 3, the month in Label6,
    // is painted ink.
    ApplyEntryHighContrast(f.state, f.controls);
    for (int i = 1; i <= 16; ++i) QCOMPARE(f.entry.Text1BackColour[size_t(i)], f.state.InkColour);
    QCOMPARE(f.controls.InputForeColour, f.state.PaperColour);
    QCOMPARE(f.controls.Date.Command12BackColour[3], f.state.InkColour);

    // A month drawn afterwards writes its days in pure black and the record
    // list paints rows white; the look is kept readable.
    ClickMonthButton(f.state, f.state.Holidays, f.controls.Date, f.controls.VSFlexGrid1, 3);
    Grid& list = f.entry.VSFlexGrid8;
    list.SetRows(3);
    list.SetCols(3);
    list.SetCellBackColour(CellRange(1, 1, 1, 2), Rgb(255, 255, 255));
    list.SetCellBackColour(CellRange(2, 1, 2, 2), Rgb(255, 255, 192));
    f.entry.Text1BackColour[E::Person] = Rgb(255, 255, 255);
    KeepHighContrast(f.state, f.controls);

    const CalendarCell tenth = CalendarCellOfDay(2024, 3, 10);
    const CalendarCell equinox = CalendarCellOfDay(2024, 3, 20);
    const Grid& calendar = f.controls.VSFlexGrid1;
    // The 10th ends up ink on paper, while the 20th keeps CalendarColour::Red.
    QCOMPARE(calendar.CellBackColour(tenth.row, tenth.col), f.state.InkColour);
    QCOMPARE(calendar.CellForeColour(tenth.row, tenth.col), f.state.PaperColour);
    QCOMPARE(calendar.CellForeColour(equinox.row, equinox.col), CalendarColour::Red);
    QCOMPARE(list.CellBackColour(1, 1), f.state.InkColour);
    QCOMPARE(list.CellForeColour(1, 1), f.state.PaperColour);
    QCOMPARE(list.CellBackColour(2, 1), Rgb(255, 255, 192));
    QCOMPARE(list.CellForeColour(2, 1), f.state.InkColour);
    QCOMPARE(f.entry.Text1BackColour[E::Person], f.state.InkColour);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEntryRules)
#include "tst_entryrules.moc"
