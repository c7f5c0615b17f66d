// Saving, overwriting and deleting payment records: the duplicate check, slot
// reuse, amounts, the entry checks, the link into appointments, the deletion
// question and how file failures are reported.

#include "FileSizeLimit.h"
#include "RecordsFixture.h"

#include "common/ValueHelpers.h"
#include "records/EntryRules.h"
#include "store/Cp932.h"

#include <QTest>
#include <memory>

using namespace harumoa;
using namespace harumoa::test;

// Registers MessageIcon with Qt's meta-type system so deleteRefusals_data can declare it as a data
// column and deleteRefusals can read it back with QFETCH.
Q_DECLARE_METATYPE(harumoa::MessageIcon)

namespace {

// The opening sentence of every duplicate refusal. A new save adds the record number after a
// carriage return, while an overwrite adds it after a full-width space and three blanks, so both
// tests build their expected text from this one constant.
const QString DuplicateText = QStringLiteral("すでに保存されているデータと重複しているので保存できません。");


// Reads a little-endian signed 32-bit value from raw record bytes. Each byte passes through quint8
// first so a high byte is not sign-extended before shifting. For example, the bytes E8 03 00 00
// give 1000.
qint32 Int32At(const QByteArray& bytes, int offset) {
    return qint32(quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8 |
                  quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24);
}

// Collects the text of each transient notice in the order shown, so a test can check the whole
// sequence of notices with one QStringList comparison.
QStringList NoticeTexts(const FakeUi& ui) {
    QStringList texts;
    for (const auto& n : ui.notices) texts << n.text;
    return texts;
}

}  // namespace

// Each test gets a fresh RecordsFixture from init and loses it in cleanup. Nothing written to
// files or state in one test, or in one data row, reaches the next.
class RecordOperationsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before every test function and before every data row, so each row starts
    // from an empty fixture.
    void init() { f_ = std::make_unique<RecordsFixture>(); }
    // Destroying the fixture here leaves f_ null until the next init.
    void cleanup() { f_.reset(); }

    // Each slot ending in _data supplies the rows that QTest runs through the slot of the same
    // name.
    void newSaveRefusesDuplicates_data();
    void newSaveRefusesDuplicates();
    void overwriteIsNotItsOwnDuplicate();
    void overwriteRefusesAnotherRecordsKey();
    void newSaveWritesTheInputs();
    void deletedSlotIsReusedForTheNextNewSave();
    void saveButtonsCheckTheEntry_data();
    void saveButtonsCheckTheEntry();
    void toolbarSaveSkipsTheChecks();
    void charactersOutsideCp932AreShownBeforeSaving();
    void overwriteRefusals_data();
    void overwriteRefusals();
    void overwriteCarriesIntoTheLinkedAppointment();
    void overwriteLeavesAnAppointmentThatDoesNotLinkBack_data();
    void overwriteLeavesAnAppointmentThatDoesNotLinkBack();
    void deleteAnsweredNoChangesNothing();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteFailureIsReported();
    void newSaveFailureLeavesFileClosedAndKeysUnchanged();
    void overwriteFailureIsReportedWithItsLabel();
    void amountBeyondTheFieldIsRefused();
    void typedAmountsAreStoredAsTyped_data();
    void typedAmountsAreStoredAsTyped();
    void clearedInputsOverwriteNothing();
    void toolbarSavesNeedDateAndPerson_data();
    void toolbarSavesNeedDateAndPerson();
    void keyListCoversEveryRecordAndSpares();

private:
    // Owns the fixture for one test run. It is null between cleanup and the next init.
    std::unique_ptr<RecordsFixture> f_;
};

// A duplicateOf of 0 means the save must succeed. Any other value is the record number the refusal
// must name. The rows show that matching ignores letter width, case and surrounding blanks, but
// not person or department.
void RecordOperationsTest::newSaveRefusesDuplicates_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("facility");
    QTest::addColumn<QString>("department");
    QTest::addColumn<int>("duplicateOf");  // 0: saved

    // Stored: 1 2024/03/01, 2 2024/03/02 (ABCクリニック 内科), 3 2024/03/03,
    // 4 2024/03/02 at ＤＥＦ医院, 5 2024/03/05.
    QTest::newRow("same key") << "2024/03/02" << "高野　誠" << "ABCクリニック" << "内科" << 2;
    // Full-width letters fold to the same key as the stored half-width ones, so this clashes with
    // record 2.
    QTest::newRow("full-width ＡＢＣ") << "2024/03/02" << "高野　誠" << "ＡＢＣクリニック" << "内科" << 2;
    // Lower case folds to upper case in the key, so this also clashes with record 2.
    QTest::newRow("lower case") << "2024/03/02" << "高野　誠" << "abcクリニック" << "内科" << 2;
    QTest::newRow("blanks around") << " 2024/03/02 " << "高野　誠 " << " ABCクリニック" << "内科  " << 2;
    // This is the reverse fold. The stored record 4 holds the full-width name and the half-width
    // input matches it. Record 2 is not matched because its facility differs.
    QTest::newRow("half-width DEF") << "2024/03/02" << "高野　誠" << "DEF医院" << "内科" << 4;
    // Only the department differs, so the key is new and the record is appended as the sixth.
    QTest::newRow("other department") << "2024/03/02" << "高野　誠" << "ABCクリニック" << "外科" << 0;
    QTest::newRow("other person") << "2024/03/02" << "高野　花子" << "ABCクリニック" << "内科" << 0;
}

// Calls SaveRecord directly, so only the duplicate check stands between the input and the file.
void RecordOperationsTest::newSaveRefusesDuplicates() {
    QFETCH(QString, date);
    QFETCH(QString, person);
    QFETCH(QString, facility);
    QFETCH(QString, department);
    QFETCH(int, duplicateOf);

    // Slot 3 (record 4) is replaced by a payment that shares record 2's date, person and
    // department but stores the facility in full-width letters. This lets one table cover folding
    // in both directions.
    auto records = FiveExpenses();
    records[3] = Expense(QStringLiteral("2024/03/02"), QStringLiteral("高野　誠"),
                         QStringLiteral("ＤＥＦ医院"), QStringLiteral("内科"), 4);
    f_->WriteExpenses(records);
    f_->Load();
    // Taken after loading, so a refusal can be shown to leave the file unchanged byte for byte.
    const QByteArray before = f_->ExpenseBytes();

    MedicalExpenseRecord input = Expense(date, person, facility, department, 0);
    // A distinctive amount that identifies the appended record at index 5 when the save goes
    // through.
    input.MedicalCost = 9999;  // other amounts do not matter
    f_->Enter(input);
    SaveRecord(f_->state, SaveMode::New);

    if (duplicateOf > 0) {
        QCOMPARE(f_->ui.messages.size(), size_t(1));
        // Exactly one message: the refusal sentence, a carriage return, then the label with the
        // clashing record number.
        QCOMPARE(f_->ui.LastMessage().text,
                 RecordsFixture::Lines({DuplicateText + u'\r' + QStringLiteral("重複レコード=") +
                                        QString::number(duplicateOf)}));
        QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(f_->ExpenseBytes(), before);
        // The list keeps its row 0 and one row per record, so six rows means no record was added.
        QCOMPARE(f_->List().Rows(), 6);
        QVERIFY(f_->ui.notices.empty());
    } else {
        QVERIFY(f_->ui.messages.empty());
        // On success the file holds six records and the input lands in the last one.
        QCOMPARE(f_->Expenses().size(), size_t(6));
        QCOMPARE(f_->Expenses()[5].MedicalCost, 9999);
    }
}

// The displayed record is left out of the duplicate check, so saving it back with its key
// unchanged is not refused.
void RecordOperationsTest::overwriteIsNotItsOwnDuplicate() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    // Loads list row 2 into the inputs and makes record 2 the displayed record, which is the
    // target of an overwrite.
    ShowListRow(f_->state, 2, 1);
    QCOMPARE(f_->state.DisplayedRecordNo, 2);

    // Input 11 is the medical cost. The thousands separator is accepted and dropped when stored.
    f_->state.Entry.Text1[11] = QStringLiteral("4,321");
    f_->state.Entry.Text1[9] = QStringLiteral("再診");
    SaveRecord(f_->state, SaveMode::Overwrite);

    QVERIFY2(f_->ui.messages.empty(), qPrintable(f_->ui.MessageTexts().join(u'|')));
    const auto records = f_->Expenses();
    QCOMPARE(records.size(), size_t(5));
    QCOMPARE(records[1].MedicalCost, 4321);
    // The total is recomputed from the amount inputs on save, so it follows the new medical cost.
    QCOMPARE(records[1].TotalPaid, 4321);
    QCOMPARE(records[1].TreatmentContent, QStringLiteral("再診"));
    QCOMPARE(records[1].OwnRecordNo, 2);
    // The list cell holds the plain number, while the entry's total input (151) is formatted with
    // a separator.
    QCOMPARE(f_->List().TextMatrix(2, 11), QStringLiteral("4321"));
    QCOMPARE(f_->List().TextMatrix(2, 9), QStringLiteral("再診"));
    QCOMPARE(f_->state.Entry.Text1[15], QStringLiteral("4,321"));
    QCOMPARE(NoticeTexts(f_->ui), QStringList{QStringLiteral("表示データを修正保存しました。")});
    // The success notice stays for 0.7 seconds.
    QCOMPARE(f_->ui.notices.back().seconds, 0.7);
}

// An overwrite still checks the edited key against every other record and refuses a clash.
void RecordOperationsTest::overwriteRefusesAnotherRecordsKey() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    ShowListRow(f_->state, 2, 1);
    const QByteArray before = f_->ExpenseBytes();

    f_->state.Entry.Text1[1] = QStringLiteral("2024/03/04");  // record 4's key
    SaveRecord(f_->state, SaveMode::Overwrite);

    // The overwrite refusal puts the record number on the same line, unlike the new-save form.
    QCOMPARE(f_->ui.MessageTexts(),
             QStringList{RecordsFixture::Lines(
                 {DuplicateText + QStringLiteral("　   重複レコード=4")})});
    QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
    // The refusal happens before any write, so the file is unchanged.
    QCOMPARE(f_->ExpenseBytes(), before);
}

// Checks the stored byte layout of an appended record and the state that follows it: displayed
// record, position label, key list and list row.
void RecordOperationsTest::newSaveWritesTheInputs() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    auto& in = f_->state.Entry.Text1;
    // Enter fills the inputs from the given record. The lines below then override individual
    // inputs.
    f_->Enter(Expense(QStringLiteral("2024/04/10"), QStringLiteral("高野　花子"),
                      QStringLiteral("みなと薬局"), QString(), 0));
    // Input 4 carries the facility kind as text. It is stored in FacilityKind, as checked at 202.
    in[4] = QStringLiteral("薬局");
    in[11] = QStringLiteral("1,000");
    in[12] = QStringLiteral("2,000");
    // An empty amount input is stored as 0 (offset 522).
    in[13] = QString();
    in[14] = QStringLiteral("500");
    in[15] = QStringLiteral("7");  // replaced by the total
    in[16] = QStringLiteral("1,200");
    // The transfer choice is stored as one character at byte 538 and shown as text in list column
    // 17.
    f_->state.Entry.TransferChoice = EntryState::NoTransfer;
    SaveRecord(f_->state, SaveMode::New);

    QVERIFY(f_->ui.messages.empty());
    const QByteArray bytes = f_->ExpenseBytes();
    // The file grew by exactly one fixed-length record.
    QCOMPARE(bytes.size(), 6 * MedicalExpenseRecord::Length);
    const QByteArray sixth = bytes.mid(5 * MedicalExpenseRecord::Length);
    // Amounts sit at 514, 518, 522, 526, 530 and 534 for inputs 11 to 16. The total at 530 is 1000
    // + 2000 + 0 + 500 = 3500. Input 16 at 534 is not part of it.
    QCOMPARE(Int32At(sixth, 514), 1000);
    QCOMPARE(Int32At(sixth, 518), 2000);
    QCOMPARE(Int32At(sixth, 522), 0);
    QCOMPARE(Int32At(sixth, 526), 500);
    QCOMPARE(Int32At(sixth, 530), 3500);
    QCOMPARE(Int32At(sixth, 534), 1200);
    QCOMPARE(sixth.at(538), '9');
    // Byte 539 holds 6, the new record's number. The four-byte field at 543 is zero for this save.
    QCOMPARE(Int32At(sixth, 539), 6);
    QCOMPARE(Int32At(sixth, 543), 0);
    // The date field is 12 bytes, so the 10-character date is padded with two blanks.
    QCOMPARE(sixth.left(12), QByteArray("2024/04/10  "));
    QCOMPARE(f_->Expenses()[5].FacilityKind, QStringLiteral("薬局"));

    // The typed 7 in input 15 was replaced by the computed total, formatted with a separator.
    QCOMPARE(in[15], QStringLiteral("3,500"));
    QCOMPARE(f_->state.DisplayedRecordNo, 6);
    QCOMPARE(f_->state.Entry.PositionLabel, QStringLiteral("6/6"));
    // Keys are indexed by record number, so the new record's key goes at index 6.
    QCOMPARE(f_->state.ExpenseKeyList.at(6), ExpenseKey(f_->Expenses()[5]));
    // After the append the list still leaves room for 100 spare slots past record 6 (index 0 plus
    // 6 records plus 100 spares is 107).
    QVERIFY(f_->state.ExpenseKeyList.size() >= size_t(6 + 101));

    Grid& list = f_->List();
    // Row 0 plus six record rows.
    QCOMPARE(list.Rows(), 7);
    QCOMPARE(list.TextMatrix(6, 0), QStringLiteral("6"));
    QCOMPARE(list.TextMatrix(6, 5), QStringLiteral("みなと薬局"));
    // DisplayText gives the formatted cell text, while TextMatrix holds the raw value.
    QCOMPARE(list.DisplayText(6, 15), QStringLiteral("3,500"));
    QCOMPARE(list.TextMatrix(6, 17), QStringLiteral("非転送"));
    // Column 18 shows the record's own number.
    QCOMPARE(list.TextMatrix(6, 18), QStringLiteral("6"));
    QVERIFY(!list.RowHidden(6));
    QCOMPARE(NoticeTexts(f_->ui), QStringList{QStringLiteral("新しいレコード番号で新規保存しました。")});
    QCOMPARE(f_->ui.notices.back().seconds, 0.7);

    // The saved record is the displayed one: an overwrite goes to record 6.
    in[16] = QStringLiteral("100");
    // DisplayedRecordNo is 6 after the new save, so this overwrite rewrites record 6 and appends
    // nothing.
    SaveRecord(f_->state, SaveMode::Overwrite);
    QVERIFY(f_->ui.messages.empty());
    QCOMPARE(f_->Expenses().size(), size_t(6));
    QCOMPARE(f_->Expenses()[5].Reimbursed, 100);
}

// Deletion overwrites the person field of the record with a marker and keeps the slot. The file
// never shrinks.
void RecordOperationsTest::deletedSlotIsReusedForTheNextNewSave() {
    const auto records = FiveExpenses();
    f_->WriteExpenses(records);
    f_->Load();
    // Makes record 3 the displayed record, which is the one DeleteRecord acts on.
    ShowListRow(f_->state, 3, 2);
    const QByteArray before = f_->ExpenseBytes();

    // Queues a yes for the confirmation question that DeleteRecord asks.
    f_->ui.AnswerYes();
    DeleteRecord(f_->state);

    const QByteArray after = f_->ExpenseBytes();
    QCOMPARE(after.size(), before.size());
    // Offset of record 3, the third fixed-length record.
    const int at = 2 * MedicalExpenseRecord::Length;
    // Only the person field (bytes 12–33) of record 3 changed.
    QCOMPARE(after.left(at + 12), before.left(at + 12));
    // The marker is written in CP932 and padded to the 22-byte person field.
    QCOMPARE(after.mid(at + 12, 22), EncodeCp932Field(QStringLiteral("削除"), 22));
    QCOMPARE(after.mid(at + 34), before.mid(at + 34));
    // The row is hidden rather than removed, so row numbers keep matching record numbers.
    QVERIFY(f_->List().RowHidden(3));
    QCOMPARE(f_->state.DisplayedRecordNo, 0);
    // The entry is emptied and no record is displayed any more, so a following overwrite has no
    // target.
    for (int i = 1; i <= 16; ++i) QVERIFY(f_->state.Entry.Text1[size_t(i)].isEmpty());
    QVERIFY(f_->List().Visible());
    QCOMPARE(NoticeTexts(f_->ui),
             (QStringList{QStringLiteral("削除しています。"), QStringLiteral("削除完了しました。"),
                          QStringLiteral("指定のデータを削除しました。")}));
    // The working notice is given -1 as its duration, unlike the timed 0.2 and 0.5 of the two that
    // follow.
    QCOMPARE(f_->ui.notices[0].seconds, -1.0);
    QCOMPARE(f_->ui.notices[1].seconds, 0.2);
    QCOMPARE(f_->ui.notices[2].seconds, 0.5);

    // The same payment entered again takes slot 3 back: its old key left the
    // key list with the deletion.
    f_->ui.Clear();
    // Re-enters the deleted payment's own fields. Its old key is no longer in the key list, so it
    // is not refused as a duplicate, and the deleted slot is filled instead of a sixth record
    // being appended.
    f_->Enter(records[2]);
    f_->state.Entry.Text1[11] = QStringLiteral("777");
    SaveRecord(f_->state, SaveMode::New);

    QVERIFY2(f_->ui.messages.empty(), qPrintable(f_->ui.MessageTexts().join(u'|')));
    const auto saved = f_->Expenses();
    QCOMPARE(saved.size(), size_t(5));
    QCOMPARE(saved[2].PersonName, QStringLiteral("高野　誠"));
    QCOMPARE(saved[2].MedicalCost, 777);
    // The reused slot keeps record number 3, so the file still holds five records.
    QCOMPARE(saved[2].OwnRecordNo, 3);
    QCOMPARE(f_->state.DisplayedRecordNo, 3);
    QCOMPARE(f_->state.Entry.PositionLabel, QStringLiteral("3/5"));
    QCOMPARE(f_->List().Rows(), 6);
    // The hidden row comes back and is refilled with the new content.
    QVERIFY(!f_->List().RowHidden(3));
    QCOMPARE(f_->List().TextMatrix(3, 2), QStringLiteral("高野　誠"));
    QCOMPARE(f_->List().TextMatrix(3, 11), QStringLiteral("777"));
}

// kind selects which facility wording the empty-facility message uses (1, 2 or 3). An empty fault
// means the check passes.
void RecordOperationsTest::saveButtonsCheckTheEntry_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("facility");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fault");

    QTest::newRow("no date") << "" << "高野　誠" << "ABC" << 1 << "日付データが空欄です。";
    // Blanks alone count as an empty date.
    QTest::newRow("blank date") << "  " << "高野　誠" << "ABC" << 1 << "日付データが空欄です。";
    // A day missing from the calendar is reported as improper, not as empty.
    QTest::newRow("no such day") << "2023/02/30" << "高野　誠" << "ABC" << 1 << "日付データが不適切です。";
    QTest::newRow("not a date") << "BadDate" << "高野　誠" << "ABC" << 1 << "日付データが不適切です。";
    QTest::newRow("no person") << "2024/03/01" << "" << "ABC" << 1
                               << "医療を受けた方のデータが空欄です。";
    QTest::newRow("no institution") << "2024/03/01" << "高野　誠" << "" << 1
                                    << "医療機関のデータが空欄です。";
    QTest::newRow("no pharmacy") << "2024/03/01" << "高野　誠" << "" << 2 << "薬局のデータが空欄です。";
    QTest::newRow("no other facility") << "2024/03/01" << "高野　誠" << "" << 3
                                       << "その他施設のデータが空欄です。";
    // With everything present, CheckEntry passes and also saves.
    QTest::newRow("complete") << "2024/03/01" << "高野　誠" << "ABC" << 1 << "";
}

// CheckEntry validates and, when it passes, writes a new record. The passing row therefore finds
// one record in a file that started empty.
void RecordOperationsTest::saveButtonsCheckTheEntry() {
    QFETCH(QString, date);
    QFETCH(QString, person);
    QFETCH(QString, facility);
    QFETCH(int, kind);
    QFETCH(QString, fault);

    // Loads without writing any expenses, so the file starts empty.
    f_->Load();
    auto& in = f_->state.Entry.Text1;
    in[1] = date;
    in[2] = person;
    in[5] = facility;
    f_->state.Entry.FacilityKind = kind;

    const bool passed = CheckEntry(f_->state, SaveMode::New);
    QCOMPARE(passed, fault.isEmpty());
    if (fault.isEmpty()) {
        QVERIFY(f_->ui.messages.empty());
        QCOMPARE(f_->Expenses().size(), size_t(1));
    } else {
        // Each refusal shows the fault line followed by a closing request line, with only an OK
        // button.
        QCOMPARE(f_->ui.MessageTexts(),
                 QStringList{RecordsFixture::Lines({fault, QStringLiteral("見直しをお願いします。")})});
        QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(f_->ui.LastMessage().buttons, MessageButtons::Ok);
        QVERIFY(f_->Expenses().empty());
    }
}

// Characters that CP932 cannot encode are listed in a question before saving. Each such character
// is listed once, in the order it first appears across the inputs.
void RecordOperationsTest::charactersOutsideCp932AreShownBeforeSaving() {
    f_->Load();
    auto& in = f_->state.Entry.Text1;
    in[1] = QStringLiteral("2024/03/01");
    // The surrogate-pair character appears twice in the person but only once in the question text.
    in[2] = QStringLiteral("𠮷田　𠮷子");
    in[5] = QStringLiteral("ABC🙂");
    f_->state.Entry.FacilityKind = 1;
    const QString question = RecordsFixture::Lines(
        {QStringLiteral("次の文字は保存できません。"), QStringLiteral("𠮷🙂"),
         QStringLiteral("「?」に置き換えて保存しますか?"), QStringLiteral("「いいえ」で保存をやめて入力を直せます。")});

    // No: nothing is written, the inputs stay for changing.
    f_->ui.AnswerNo();
    // Answering no makes CheckEntry return false and leaves the unencodable input for the user to
    // change.
    QVERIFY(!CheckEntry(f_->state, SaveMode::New));
    QCOMPARE(f_->ui.MessageTexts(), QStringList{question});
    QVERIFY(f_->Expenses().empty());
    QCOMPARE(in[2], QStringLiteral("𠮷田　𠮷子"));

    // Yes: saved with the shown replacement.
    f_->ui.Clear();
    f_->ui.AnswerYes();
    // Answering yes saves, with each unencodable character (a whole surrogate pair included)
    // replaced by one question mark.
    QVERIFY(CheckEntry(f_->state, SaveMode::New));
    QCOMPARE(f_->ui.MessageTexts(), QStringList{question});
    const auto records = f_->Expenses();
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].PersonName, QStringLiteral("?田　?子"));
    QCOMPARE(records[0].FacilityName, QStringLiteral("ABC?"));
}

// SaveRecord writes a new record that CheckEntry refuses. The facility checks in CheckEntry are
// not part of SaveRecord.
void RecordOperationsTest::toolbarSaveSkipsTheChecks() {
    f_->Load();
    auto& in = f_->state.Entry.Text1;
    in[1] = QStringLiteral("2024/05/07");
    in[2] = QStringLiteral("高野　誠");

    // The facility input is empty, so the check refuses and nothing is written.
    QVERIFY(!CheckEntry(f_->state, SaveMode::New));
    QVERIFY(f_->Expenses().empty());

    f_->ui.Clear();
    SaveRecord(f_->state, SaveMode::New);
    QVERIFY(f_->ui.messages.empty());
    const auto records = f_->Expenses();
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(records[0].PaymentDate, QStringLiteral("2024/05/07"));
    QCOMPARE(records[0].PersonName, QStringLiteral("高野　誠"));
    QCOMPARE(records[0].FacilityName, QString());
    // The first record in an empty file gets number 1.
    QCOMPARE(records[0].OwnRecordNo, 1);
    QCOMPARE(f_->List().Rows(), 2);

    // Mode 3 does nothing.
    SaveRecord(f_->state, 3);
    // A mode that is neither New nor Overwrite writes nothing and shows nothing.
    QCOMPARE(f_->Expenses().size(), size_t(1));
    QVERIFY(f_->ui.messages.empty());
}

// displayed 0 means no record is shown. 6 lies past the five stored records.
void RecordOperationsTest::overwriteRefusals_data() {
    QTest::addColumn<int>("displayed");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing shown") << 0 << "このデータは上書きできません。新規保存をしてください。";
    QTest::newRow("beyond the file") << 6 << "レコード番号が異常です。Error-06";
}

void RecordOperationsTest::overwriteRefusals() {
    QFETCH(int, displayed);
    QFETCH(QString, text);
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const QByteArray before = f_->ExpenseBytes();
    f_->Enter(Expense(QStringLiteral("2024/06/01"), QStringLiteral("高野　誠"), QStringLiteral("X"),
                      QString(), 0));
    // Set directly, bypassing ShowListRow, to reach the guards in SaveRecord.
    f_->state.DisplayedRecordNo = displayed;

    SaveRecord(f_->state, SaveMode::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList{RecordsFixture::Lines({text})});
    QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
    // Both refusals come before any write.
    QCOMPARE(f_->ExpenseBytes(), before);
}

// An expense and an appointment that point at each other are edited together. Overwriting the
// expense copies person, facility, department, doctor and date into the appointment and recomputes
// its weekday.
void RecordOperationsTest::overwriteCarriesIntoTheLinkedAppointment() {
    auto records = FiveExpenses();
    // Expense 2 points at appointment 2, which points back at expense 2 (423), so the link is
    // mutual.
    records[1].LinkedAppointmentRecordNo = 2;
    f_->WriteExpenses(records);
    // An unlinked appointment in slot 1, which must come through unchanged (445).
    AppointmentRecord first;
    first.PersonName = QStringLiteral("高野　誠");
    first.LinkedExpenseRecordNo = 0;
    first.OwnRecordNo = 1;
    AppointmentRecord linked;
    linked.PersonName = QStringLiteral("高野　誠");
    linked.FacilityName = QStringLiteral("ABCクリニック");
    linked.Department = QStringLiteral("内科");
    linked.Doctor = QStringLiteral("山田");
    linked.Date = QStringLiteral("2024/03/02");
    linked.Weekday = QStringLiteral("土");
    linked.Time = QStringLiteral("10:30");
    linked.Note = QStringLiteral("保険証");
    linked.OwnRecordNo = 2;
    linked.LinkedExpenseRecordNo = 2;
    f_->WriteAppointments({first, linked});
    f_->Load();
    // A linked expense's date cell gets LinkedDateColour. Unlinked rows stay white.
    QCOMPARE(f_->List().CellBackColour(2, 1), LinkedDateColour);
    QCOMPARE(f_->List().CellBackColour(1, 1), Rgb(255, 255, 255));
    ShowListRow(f_->state, 2, 3);

    auto& in = f_->state.Entry.Text1;
    in[1] = QStringLiteral("2024/03/15");  // a Friday
    // In CP932 this is 1 + 7 × 2 = 15 bytes. The appointment's 12-byte person field takes 1 + 5 ×
    // 2 = 11 bytes, because the next character would need bytes 12 and 13. The remaining byte is a
    // blank.
    in[2] = QStringLiteral("Aカタクラ千代子");  // 1 + 7 × 2 bytes: cut to 11 bytes
    in[5] = QStringLiteral("みなと総合病院");
    in[6] = QStringLiteral("整形外科");
    in[7] = QStringLiteral("佐藤");
    SaveRecord(f_->state, SaveMode::Overwrite);

    QVERIFY(f_->ui.messages.empty());
    const auto expense = f_->Expenses()[1];
    // The expense's person field is wide enough to keep the whole name.
    QCOMPARE(expense.PersonName, QStringLiteral("Aカタクラ千代子"));
    QCOMPARE(expense.LinkedAppointmentRecordNo, 2);
    QCOMPARE(expense.OwnRecordNo, 2);

    const auto appointments = f_->Appointments();
    // The unlinked appointment is untouched.
    QCOMPARE(appointments[0], first);
    const AppointmentRecord& a = appointments[1];
    QCOMPARE(a.PersonName, QStringLiteral("Aカタクラ千"));
    QCOMPARE(EncodeCp932Field(a.PersonName, 12),
             EncodeCp932(QStringLiteral("Aカタクラ千")) + QByteArray(" "));
    QCOMPARE(a.FacilityName, QStringLiteral("みなと総合病院"));
    QCOMPARE(a.Department, QStringLiteral("整形外科"));
    QCOMPARE(a.Doctor, QStringLiteral("佐藤"));
    QCOMPARE(a.Date, QStringLiteral("2024/03/15"));
    // The weekday follows the new date rather than keeping the stored one.
    QCOMPARE(a.Weekday, QStringLiteral("金"));
    // Time and note have no expense inputs, so they keep their stored values.
    QCOMPARE(a.Time, QStringLiteral("10:30"));
    QCOMPARE(a.Note, QStringLiteral("保険証"));
    QCOMPARE(a.OwnRecordNo, 2);
    QCOMPARE(a.LinkedExpenseRecordNo, 2);
    QCOMPARE(NoticeTexts(f_->ui),
             QStringList{QStringLiteral("表示データと受診予約データを修正保存しました。")});
    // Column 19 shows the linked appointment's number.
    QCOMPARE(f_->List().TextMatrix(2, 19), QStringLiteral("2"));
    QCOMPARE(f_->List().CellBackColour(2, 1), LinkedDateColour);
}

// linksTo is where appointment 1 points and expenseLink is where expense 2 points. Each row breaks
// the mutual link in one way: a deleted appointment, a back-link to another record, no back-link,
// or an expense link past the single stored appointment.
void RecordOperationsTest::overwriteLeavesAnAppointmentThatDoesNotLinkBack_data() {
    QTest::addColumn<QString>("person");
    QTest::addColumn<int>("linksTo");
    QTest::addColumn<int>("expenseLink");
    QTest::newRow("deleted appointment") << "削除" << 2 << 1;
    QTest::newRow("links to another record") << "高野　誠" << 5 << 1;
    QTest::newRow("links to none") << "高野　誠" << 0 << 1;
    QTest::newRow("beyond the file") << "高野　誠" << 2 << 4;
}

void RecordOperationsTest::overwriteLeavesAnAppointmentThatDoesNotLinkBack() {
    QFETCH(QString, person);
    QFETCH(int, linksTo);
    QFETCH(int, expenseLink);
    auto records = FiveExpenses();
    records[1].LinkedAppointmentRecordNo = expenseLink;
    f_->WriteExpenses(records);
    AppointmentRecord appointment;
    appointment.PersonName = person;
    appointment.Date = QStringLiteral("2024/03/02");
    appointment.OwnRecordNo = 1;
    appointment.LinkedExpenseRecordNo = linksTo;
    f_->WriteAppointments({appointment});
    // Raw bytes of the appointment file, so any write to it shows up as a difference.
    const QByteArray appointmentBytes = ReadFileBytes(f_->PathOf(FileKind::Appointment));
    f_->Load();
    ShowListRow(f_->state, 2, 1);

    f_->state.Entry.Text1[1] = QStringLiteral("2024/03/20");
    SaveRecord(f_->state, SaveMode::Overwrite);

    QVERIFY(f_->ui.messages.empty());
    // Without a valid mutual link the appointment file is not rewritten.
    QCOMPARE(ReadFileBytes(f_->PathOf(FileKind::Appointment)), appointmentBytes);
    QCOMPARE(f_->Expenses()[1].PaymentDate, QStringLiteral("2024/03/20"));
    // The expense keeps its link number as stored, even when that number points nowhere.
    QCOMPARE(f_->Expenses()[1].LinkedAppointmentRecordNo, expenseLink);
    QCOMPARE(NoticeTexts(f_->ui), QStringList{QStringLiteral("表示データを修正保存しました。")});
}

// Answering no to the delete question must leave the file and display as they were. The row
// highlight used during the question must be undone afterwards.
void RecordOperationsTest::deleteAnsweredNoChangesNothing() {
    auto records = FiveExpenses();
    // Record 4 is given a link so that its date cell carries LinkedDateColour, which must survive
    // the highlight being undone.
    records[3].LinkedAppointmentRecordNo = 1;
    f_->WriteExpenses(records);
    f_->Load();
    ShowListRow(f_->state, 4, 1);
    const QByteArray before = f_->ExpenseBytes();

    Colour duringQuestion = 0;
    // Runs while the question is shown. It records the colour of row 4, column 20 and checks that
    // the list is visible and the pick lists are hidden at that moment.
    f_->ui.onMessage = [&](const FakeUi::ShownMessage&) {
        duringQuestion = f_->List().CellBackColour(4, 20);
        QVERIFY(f_->List().Visible());
        QVERIFY(!f_->state.Entry.PickListsVisible);
        QCOMPARE(f_->state.Entry.ListToggleCaption, QStringLiteral("入力リスト表示"));
    };
    f_->ui.AnswerNo();
    DeleteRecord(f_->state);

    QCOMPARE(f_->ui.MessageTexts(),
             QStringList{RecordsFixture::Lines({QStringLiteral("現在表示されているデータを削除します。"),
                                                QStringLiteral("元に戻す機能はありません。"),
                                                QStringLiteral("実行しますか?")})});
    QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
    QCOMPARE(f_->ui.LastMessage().buttons, MessageButtons::YesNo);
    // The row is highlighted only while the question is up and is set back once the answer is no.
    QCOMPARE(duringQuestion, QBColor(12));
    QCOMPARE(f_->List().CellBackColour(4, 20), QBColor(15));
    // Undoing the highlight does not touch the linked-date colour in column 1.
    QCOMPARE(f_->List().CellBackColour(4, 1), LinkedDateColour);
    QCOMPARE(f_->ExpenseBytes(), before);
    QCOMPARE(f_->state.DisplayedRecordNo, 4);
    QVERIFY(f_->ui.notices.empty());
}

// Nothing shown gives an information message. A displayed number with no list row gives an error.
// Both offer only OK.
void RecordOperationsTest::deleteRefusals_data() {
    QTest::addColumn<int>("displayed");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<MessageIcon>("icon");
    QTest::newRow("nothing shown")
        << 0
        << QStringList{QStringLiteral("表示データのレコード番号が確認できません。"),
                       QStringLiteral("削除できないので処理を中止します。")}
        << MessageIcon::Information;
    QTest::newRow("no such row")
        << 9
        << QStringList{QStringLiteral("削除するレコード番号を確認できません。"),
                       QStringLiteral("処理を中止します。")}
        << MessageIcon::Error;
}

void RecordOperationsTest::deleteRefusals() {
    QFETCH(int, displayed);
    QFETCH(QStringList, lines);
    QFETCH(MessageIcon, icon);
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const QByteArray before = f_->ExpenseBytes();
    // Set directly so DeleteRecord sees a displayed number without a loaded row behind it.
    f_->state.DisplayedRecordNo = displayed;

    DeleteRecord(f_->state);
    QCOMPARE(f_->ui.MessageTexts(), QStringList{RecordsFixture::Lines(lines)});
    QCOMPARE(f_->ui.LastMessage().icon, icon);
    QCOMPARE(f_->ui.LastMessage().buttons, MessageButtons::Ok);
    // Neither refusal writes to the file.
    QCOMPARE(f_->ExpenseBytes(), before);
}

void RecordOperationsTest::deleteFailureIsReported() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    ShowListRow(f_->state, 2, 1);
    // The file went away and a folder took its place.
    QFile::remove(f_->PathOf(FileKind::Expense));
    // A folder at the file's path makes opening it for writing fail.
    QVERIFY(QDir().mkpath(f_->PathOf(FileKind::Expense)));

    f_->ui.AnswerYes();
    DeleteRecord(f_->state);
    // The confirmation question comes first, then the error report.
    QCOMPARE(f_->ui.messages.size(), size_t(2));
    QCOMPARE(f_->ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    // The error text names the place of failure in a fixed-width label followed by a number.
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所：    削除 :  5355")));
    QVERIFY(!f_->ui.noticeVisible);  // the working notice does not stay up
    // The failed file is left closed, and the record stays displayed because it was not deleted.
    QVERIFY(!f_->state.Files.IsOpen(FileKind::Expense));
    QCOMPARE(f_->state.DisplayedRecordNo, 2);
}

// A failed append must leave the key list, row map, file, list and displayed record as they were.
void RecordOperationsTest::newSaveFailureLeavesFileClosedAndKeysUnchanged() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const auto keys = f_->state.ExpenseKeyList;
    const auto rowMap = f_->state.RecordRowMap;
    const QByteArray before = f_->ExpenseBytes();
    f_->Enter(Expense(QStringLiteral("2024/07/01"), QStringLiteral("高野　誠"), QStringLiteral("X"),
                      QString(), 0));
    {
        // Caps file size at the current size for the object's lifetime, so appending one more
        // record exceeds the cap. The braces end that lifetime right after the save.
        FileSizeLimit limit(rlim_t(before.size()));
        SaveRecord(f_->state, SaveMode::New);
    }
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    QCOMPARE(f_->ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所： SaveNewRecord")));
    QVERIFY(!f_->state.Files.IsOpen(FileKind::Expense));
    // Keys and the row map are only updated after a successful write.
    QCOMPARE(f_->state.ExpenseKeyList, keys);
    QCOMPARE(f_->state.RecordRowMap, rowMap);
    QCOMPARE(f_->ExpenseBytes(), before);
    QCOMPARE(f_->List().Rows(), 6);
    QCOMPARE(f_->state.DisplayedRecordNo, 0);
    // No success notice follows a failure.
    QVERIFY(f_->ui.notices.empty());
}

// The expense is written before its linked appointment. A failure in the appointment step
// therefore leaves the new expense in place and closes both files.
void RecordOperationsTest::overwriteFailureIsReportedWithItsLabel() {
    auto records = FiveExpenses();
    // Record 1 links to appointment 1, so the overwrite has to open the appointment file.
    records[0].LinkedAppointmentRecordNo = 1;
    f_->WriteExpenses(records);
    // The appointment file cannot be opened: a folder stands in its place.
    QVERIFY(QDir().mkpath(f_->PathOf(FileKind::Appointment)));
    f_->Load();
    ShowListRow(f_->state, 1, 1);
    f_->state.Entry.Text1[11] = QStringLiteral("250");

    SaveRecord(f_->state, SaveMode::Overwrite);
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所： OverwriteRecord")));
    // Both files are closed after the failure, so a later operation does not find them left open.
    QVERIFY(!f_->state.Files.IsOpen(FileKind::Expense));
    QVERIFY(!f_->state.Files.IsOpen(FileKind::Appointment));
    // The payment itself was written before the appointment step failed, and
    // its key and row follow the file.
    QCOMPARE(f_->Expenses()[0].MedicalCost, 250);
    // Key and list row follow the file, so they show the new amount even though the save as a
    // whole failed.
    QCOMPARE(f_->state.ExpenseKeyList.at(1), ExpenseKey(f_->Expenses()[0]));
    QCOMPARE(f_->List().TextMatrix(1, 11), QStringLiteral("250"));

    // A vanished data folder fails before anything is written.
    f_->ui.Clear();
    const auto keys = f_->state.ExpenseKeyList;
    // Points the state at a folder that does not exist.
    f_->state.DataFolder = f_->home.Path() + QStringLiteral("gone/");
    SaveRecord(f_->state, SaveMode::Overwrite);
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所： OverwriteRecord")));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラー番号： 76")));
    // The failure comes before anything is written, so the keys are unchanged.
    QCOMPARE(f_->state.ExpenseKeyList, keys);
}

// Each amount fits a signed 32-bit field (largest 2,147,483,647), but their sum of 4,000,000,000
// does not. The save is refused when the total is formed.
void RecordOperationsTest::amountBeyondTheFieldIsRefused() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const QByteArray before = f_->ExpenseBytes();
    f_->Enter(Expense(QStringLiteral("2024/07/01"), QStringLiteral("高野　誠"), QStringLiteral("X"),
                      QString(), 0));
    f_->state.Entry.Text1[11] = QStringLiteral("2,000,000,000");
    f_->state.Entry.Text1[12] = QStringLiteral("2,000,000,000");  // the total overflows
    SaveRecord(f_->state, SaveMode::New);

    QCOMPARE(f_->ui.messages.size(), size_t(1));
    // The carriage return after the number keeps a longer number starting with 6 from matching.
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラー番号： 6\r")));
    QCOMPARE(f_->ExpenseBytes(), before);
}

// input is the index of the amount input being typed into, and stored is the value expected in the
// record. Separators must sit between digits, the yen mark may stand before or after, and both
// full-width and half-width forms are accepted.
void RecordOperationsTest::typedAmountsAreStoredAsTyped_data() {
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");  // -1: refused
    const int medical = EntryState::MedicalCost;
    QTest::newRow("full-width digits") << medical << "１２３４" << 1234;
    QTest::newRow("yen sign after") << medical << "3,000円" << 3000;
    QTest::newRow("full-width comma and yen") << medical << "１，０００円" << 1000;
    QTest::newRow("yen sign before") << medical << "¥12,345" << 12345;
    // Blanks between the yen sign, the digits and 円 are accepted.
    QTest::newRow("full-width yen sign") << medical << "￥ ５００ 円" << 500;
    QTest::newRow("blanks around") << medical << "　800 " << 800;
    QTest::newRow("plain") << medical << "2,500" << 2500;
    QTest::newRow("empty") << medical << "" << 0;
    // The largest value a signed 32-bit field can hold.
    QTest::newRow("largest") << medical << "2,147,483,647" << 2147483647;
    QTest::newRow("letters after") << medical << "12a" << -1;
    QTest::newRow("fraction") << medical << "1.5" << -1;
    QTest::newRow("negative") << medical << "-500" << -1;
    QTest::newRow("yen alone") << medical << "円" << -1;
    // A separator must sit between digits, so a doubled or leading one is refused.
    QTest::newRow("two separators") << medical << "1,,000" << -1;
    QTest::newRow("leading separator") << medical << ",100" << -1;
    // One more than the largest field value.
    QTest::newRow("beyond a record field") << medical << "2,147,483,648" << -1;
    QTest::newRow("words") << medical << "三千円" << -1;
    // Medicine, transport and reimbursed inputs follow the same rules as the medical cost.
    QTest::newRow("medicine") << int(EntryState::MedicineCost) << "１０円" << 10;
    QTest::newRow("transport refused") << int(EntryState::TransportCost) << "800yen" << -1;
    QTest::newRow("reimbursed") << int(EntryState::Reimbursed) << "￥３００" << 300;
    QTest::newRow("reimbursed refused") << int(EntryState::Reimbursed) << "3百" << -1;
}

// An amount input stores exactly the amount typed, full-width digits, 円 and
// ¥ included, and the total shown is the total stored; a text that is no
// amount is refused, naming the input, and nothing is written.
void RecordOperationsTest::typedAmountsAreStoredAsTyped() {
    QFETCH(int, input);
    QFETCH(QString, text);
    QFETCH(int, stored);
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const QByteArray before = f_->ExpenseBytes();
    f_->Enter(Expense(QStringLiteral("2024/07/01"), QStringLiteral("高野　誠"), QStringLiteral("X"),
                      QString(), 0));
    auto& in = f_->state.Entry.Text1;
    in[size_t(input)] = text;
    // Computes the total as the entry would show it, before saving, so it can be compared with
    // what the record stores.
    RecomputeTotal(f_->state.Entry);
    const QString shownTotal = in[EntryState::TotalPaid];

    SaveRecord(f_->state, SaveMode::New);

    if (stored < 0) {
        QCOMPARE(f_->ui.messages.size(), size_t(1));
        // The refusal begins with the input's label and the word for amount, so the user knows
        // which input to fix.
        const QString name = AmountInputName(input);
        QVERIFY(!name.isEmpty());
        QVERIFY2(f_->ui.LastMessage().text.startsWith(name + QStringLiteral("の金額")),
                 qPrintable(f_->ui.LastMessage().text));
        QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
        // RefusedAmountInput reports which input failed, by its index.
        QCOMPARE(RefusedAmountInput(f_->state.Entry), input);
        QCOMPARE(f_->ExpenseBytes(), before);
        return;
    }
    QCOMPARE(f_->ui.MessageTexts(), QStringList());
    const QByteArray sixth = f_->ExpenseBytes().mid(5 * MedicalExpenseRecord::Length);
    // Amount fields from byte 514: inputs 11–16, four bytes each.
    const int offset = 514 + 4 * (input - EntryState::MedicalCost);
    // For example, the reimbursed input 16 is at 514 + 4 × 5 = 534, as in newSaveWritesTheInputs.
    QCOMPARE(Int32At(sixth, offset), stored);
    // Only inputs up to the transport cost feed the total, so a typed reimbursement leaves the
    // stored total at 0 and the shown total empty.
    const bool partOfTotal = input <= EntryState::TransportCost;
    QCOMPARE(Int32At(sixth, 530), partOfTotal ? stored : 0);
    QCOMPARE(shownTotal, partOfTotal ? FormatThousands(double(stored)) : QString());
}

// An entry cleared after showing a record no longer counts as that record, so an overwrite finds
// nothing to replace.
void RecordOperationsTest::clearedInputsOverwriteNothing() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    const QByteArray before = f_->ExpenseBytes();
    const QString refusal = QStringLiteral("このデータは上書きできません。新規保存をしてください。");

    // 全データクリア after showing record 2, then the toolbar's 上書保存.
    ShowListRow(f_->state, 2, 1);
    // Confirms the overwrite would have had a target before the clear.
    QCOMPARE(f_->state.DisplayedRecordNo, 2);
    // The toolbar handler needs the entry controls. A default instance serves here.
    EntryControls controls;
    ClickToolbar(f_->state, controls, ToolbarItem::Clear);
    // Clear drops the displayed record number to 0.
    QCOMPARE(f_->state.DisplayedRecordNo, 0);
    ClickToolbar(f_->state, controls, ToolbarItem::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList{RecordsFixture::Lines({refusal})});
    QCOMPARE(f_->ExpenseBytes(), before);

    // The same with 固定 ticked: the kept inputs are no shown record either.
    f_->ui.Clear();
    ShowListRow(f_->state, 2, 1);
    // With Check2 and Check3 set, Clear keeps some inputs, yet the overwrite is still refused.
    f_->state.Entry.Check2 = true;
    f_->state.Entry.Check3 = true;
    ClickToolbar(f_->state, controls, ToolbarItem::Clear);
    ClickToolbar(f_->state, controls, ToolbarItem::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList{RecordsFixture::Lines({refusal})});
    QCOMPARE(f_->ExpenseBytes(), before);

    // 保存後入力表示をクリア: the overwrite is written, the next finds nothing
    // to overwrite.
    f_->ui.Clear();
    f_->state.Entry.Check2 = false;
    f_->state.Entry.Check3 = false;
    // ClearAfterSave empties the entry after a successful save, and with it the displayed record
    // number.
    f_->state.Entry.ClearAfterSave = true;
    ShowListRow(f_->state, 2, 1);
    f_->state.Entry.Text1[EntryState::MedicalCost] = QStringLiteral("2,222");
    SaveRecord(f_->state, SaveMode::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList());
    QCOMPARE(f_->Expenses()[1].MedicalCost, 2222);
    const QByteArray saved = f_->ExpenseBytes();
    QCOMPARE(f_->state.DisplayedRecordNo, 0);
    // The second overwrite has no target and leaves the file as the first one wrote it.
    SaveRecord(f_->state, SaveMode::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList{RecordsFixture::Lines({refusal})});
    QCOMPARE(f_->ExpenseBytes(), saved);
}

// mode is passed as an int to ClickToolbar and covers both the new-save and the overwrite buttons.
void RecordOperationsTest::toolbarSavesNeedDateAndPerson_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("fault");
    QTest::newRow("new, nothing") << int(SaveMode::New) << "" << "" << "日付データが空欄です。";
    QTest::newRow("new, no person") << int(SaveMode::New) << "2024/05/07" << ""
                                    << "医療を受けた方のデータが空欄です。";
    QTest::newRow("overwrite, nothing") << int(SaveMode::Overwrite) << "" << ""
                                        << "日付データが空欄です。";
    QTest::newRow("overwrite, bad date") << int(SaveMode::Overwrite) << "2024/13/45" << "高野　誠"
                                         << "日付データが不適切です。";
    // A single blank counts as an empty person.
    QTest::newRow("overwrite, no person") << int(SaveMode::Overwrite) << "2024/05/07" << " "
                                          << "医療を受けた方のデータが空欄です。";
}

// However a save is started, a record without payment date and person is
// never written.
void RecordOperationsTest::toolbarSavesNeedDateAndPerson() {
    QFETCH(int, mode);
    QFETCH(QString, date);
    QFETCH(QString, person);
    QFETCH(QString, fault);
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    // Record 3 is shown first, so an overwrite has a valid target and any refusal comes from the
    // date and person check.
    ShowListRow(f_->state, 3, 1);
    const QByteArray before = f_->ExpenseBytes();
    f_->state.Entry.Text1[EntryState::PaymentDate] = date;
    f_->state.Entry.Text1[EntryState::Person] = person;

    EntryControls controls;
    // Both toolbar saves check date and person before writing, and show the same fault wording as
    // CheckEntry.
    ClickToolbar(f_->state, controls, mode);

    QCOMPARE(f_->ui.MessageTexts(),
             QStringList{RecordsFixture::Lines({fault, QStringLiteral("見直しをお願いします。")})});
    // The file is unchanged whichever check fails.
    QCOMPARE(f_->ExpenseBytes(), before);
}

// Keys are built straight from the file and indexed by record number. Each key joins date, person,
// facility and department, folded to half-width, with no separators between them.
void RecordOperationsTest::keyListCoversEveryRecordAndSpares() {
    auto records = FiveExpenses();
    // A deleted record still gets a key, with the marker in place of the person.
    records[1].PersonName = QStringLiteral("削除");
    records[2].FacilityName = QStringLiteral("ａｂｃクリニック");
    // An empty department adds nothing to the end of the key.
    records[2].Department = QString();
    f_->WriteExpenses(records);
    // Builds the list from the file without a full Load.
    BuildExpenseKeyList(f_->state);

    const auto& keys = f_->state.ExpenseKeyList;
    // Index 0, five records and 100 spares.
    QCOMPARE(keys.size(), size_t(5 + 100 + 1));
    // Records are numbered from 1, so index 0 stays empty.
    QVERIFY(keys[0].isEmpty());
    // MatchKey: the ideographic space and full-width letters become half-width.
    QCOMPARE(keys[1], QStringLiteral("2024/03/01高野 誠ABCｸﾘﾆｯｸ内科"));
    // Full-width katakana also fold to half-width, and full-width lower-case letters fold to upper
    // case (818).
    QCOMPARE(keys[2], QStringLiteral("2024/03/02削除ABCｸﾘﾆｯｸ内科"));
    QCOMPARE(keys[3], QStringLiteral("2024/03/03高野 誠ABCｸﾘﾆｯｸ"));
    // Spare slots after the last record are empty strings.
    QVERIFY(keys[6].isEmpty());

    // The input's key is formed alike from inputs 1, 2, 5 and 6.
    f_->Enter(records[2]);
    // Blanks around the facility are dropped before the key is formed, so it still matches record
    // 3's key.
    f_->state.Entry.Text1[5] = QStringLiteral(" ABCクリニック ");
    QCOMPARE(ExpenseKey(f_->state.Entry), keys[3]);
}

// Supplies main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(RecordOperationsTest)
#include "tst_recordoperations.moc"
