// The link between appointments and payment records: transfer, release, the
// right-button press that offers them, and changes carried across.

#include "VisitsFixture.h"
#include "visits/AppointmentSync.h"
#include "visits/Appointments.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;
namespace Col = AppointmentColumn;

namespace {

// The household's own member, written with a full-width space; the family list pairs this exact
// form with 本人, which the transfer copies into the payment record.
const QString Takano = QStringLiteral("高野　誠");
// Every master record and the appointment share this facility name, so a name match alone cannot
// pick a record; kind and file order decide.
const QString Clinic = QStringLiteral("ABCクリニック");
const QString Geka = QStringLiteral("外科");

// The expected dialog texts are joined from their lines by the fixture's Lines helper, the same
// way transferRefusals rebuilds a split message, so whole dialog texts can be compared.
const QString TransferQuestion = VisitsFixture::Lines(
    {QStringLiteral("選択されているデータを医療実績データに"), QStringLiteral("転送して同期させます。"),
     QStringLiteral("実行しますか?")});
// Asked instead of TransferQuestion when the selected row is already linked; the second press in
// releaseThenTransferAgainIsRefused gets only this question.
const QString ReleaseQuestion = VisitsFixture::Lines(
    {QStringLiteral("選択されているデータの同期を解除します。"), QStringLiteral("注意: 解除すると再設定できなくなります。"),
     QStringLiteral("本当に実行しますか?")});
// Refusal shown when a payment record with the same key already exists, whether entered by hand or
// left behind by an earlier release.
const QString AlreadyTransferred = VisitsFixture::Lines(
    {QStringLiteral("このデータは医療実績データに"), QStringLiteral("登録または転送済みです。"),
     QStringLiteral("処理を中止します。")});
// Shown after a successful transfer, together with the 転送しました。 notice.
const QString TransferDone = VisitsFixture::Lines(
    {QStringLiteral("この受診予約データを医療実績に転送して"), QStringLiteral("同期を取りました。"),
     QStringLiteral("治療・検査内容、結果や医療費、医薬品金額は"), QStringLiteral("データ入力ページから入力してください。")});

// A household with two master records of ABCクリニック (内科 first), a deleted
// payment record and one appointment for 外科 on 2024/05/10.
struct SyncFixture : VisitsFixture {
    // person varies the appointment's patient and firstKind the kind of the 内科 master record, so
    // one fixture serves the refusal and patient-form rows.
    explicit SyncFixture(const QString& person = Takano, const QString& firstKind = QStringLiteral("医療機関")) {
        // ABC with 長男 lets the lower-case row show that the family list's form and relation win
        // over the appointment's spelling.
        WriteFamily({{Takano, QStringLiteral("本人")}, {QStringLiteral("ABC"), QStringLiteral("長男")}});
        // The 薬局 record comes first with the same name and department, so the transfer has to skip
        // by kind; the 内科 record then wins over the 外科 one by file order.
        WriteRecords(FileKind::Institution,
                     std::vector<InstitutionRecord>{
                         Facility(QStringLiteral("薬局"), Clinic, QStringLiteral("内科"), QStringLiteral("X")),
                         Facility(firstKind, Clinic, QStringLiteral("内科"), QStringLiteral("医師A"), 680),
                         Facility(QStringLiteral("医療機関"), Clinic, Geka, QStringLiteral("医師B"), 120)});
        // Record 1 is deleted, yet the transfer appends after it instead of reusing it, which is
        // why the new payment record is number 2.
        auto deleted = Expense(QStringLiteral("2024/01/05"), QStringLiteral("削除"), Clinic, Geka, 1);
        WriteExpenses({deleted});
        WriteRecords(FileKind::Appointment,
                     std::vector<AppointmentRecord>{
                         Appointment(person, Clinic, Geka, QStringLiteral("2024/05/10"), QStringLiteral("10:00"), 1)});
        // Loading the list and marking row 1's Person cell as changed makes row 1 the selected
        // row, which a right press needs before it does anything.
        Load();
        LoadAppointmentList(state, visits);
        AppointmentListCellChanged(state, visits, 1, Col::Person);
        // The data-entry view starts in list mode, so the tests can see a transfer switch it to
        // ShowPickListsCaption with the pick lists visible.
        state.Entry.ListToggleCaption = ShowRecordListCaption;
        state.Entry.PickListsVisible = false;
    }
    // Arguments are the pressed row, two more row and column values, true for the right button,
    // and the Shift state; passing 0 as the pressed row gives the not-selected-row notice.
    void RightPress(bool shift = false) { AppointmentListRightPress(state, visits, 1, 1, 1, true, shift); }
};

}  // namespace

class TestAppointmentSync : public QObject {
    Q_OBJECT

private slots:
    // One Yes answer runs the whole transfer: the question, the appended record, the links written
    // both ways, the grid marks and the switch to the input view.
    void transferAppendsRecordFromFirstMatchingFacility() {
        SyncFixture f;
        f.ui.AnswerYes();
        f.RightPress();
        QCOMPARE(f.Texts(), (QStringList{TransferQuestion, TransferDone}));
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("転送しました。")});

        const auto expenses = f.Expenses();
        QCOMPARE(expenses.size(), size_t(2));  // appended although record 1 is deleted
        const MedicalExpenseRecord& r = expenses[1];
        QCOMPARE(r.PaymentDate, QStringLiteral("2024/05/10"));
        // The patient as the family list writes it, with its relation.
        QCOMPARE(r.PersonName, Takano);
        QCOMPARE(r.Relation, QStringLiteral("本人"));
        // The eight bytes from offset 12 of the second record are compared raw, pinning what is
        // stored on disk and not only what the reader decodes.
        const QByteArray second = f.ExpenseBytes().mid(MedicalExpenseRecord::Length);
        QCOMPARE(second.mid(12, 8), QByteArray("\x8d\x82\x96\xec\x81\x40\x90\xbd"));
        QCOMPARE(r.FacilityKind, QStringLiteral("医療機関"));
        QCOMPARE(r.FacilityName, Clinic);
        QCOMPARE(r.Department, QStringLiteral("内科"));  // the first 医療機関 record, not the appointment's 外科
        QCOMPARE(r.Doctor, QStringLiteral("医師A"));
        // The address is taken from the chosen 内科 master record, like the department, doctor and
        // fare.
        QCOMPARE(r.Address, QStringLiteral("横浜市内科"));
        QCOMPARE(r.TransportCost, 680);
        QCOMPARE(r.TotalPaid, 680);  // the fare counts in the total at once
        // Medical cost and treatment stay empty; TransferDone tells the user to enter them on the
        // data-entry page.
        QCOMPARE(r.MedicalCost, 0);
        QCOMPARE(r.TreatmentContent, QString());
        QCOMPARE(r.TransferFlag, QStringLiteral("1"));
        // The link runs both ways: the payment record names appointment 1, and the appointment now
        // names payment record 2.
        QCOMPARE(r.OwnRecordNo, 2);
        QCOMPARE(r.LinkedAppointmentRecordNo, 1);
        // The in-memory key list is indexed by record number, so entry 2 must match the key of the
        // appended record.
        QCOMPARE(f.state.ExpenseKeyList[2], ExpenseKey(r));

        const AppointmentRecord a = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
        QCOMPARE(a.LinkedExpenseRecordNo, 2);
        // The appointment keeps its own 外科 although the payment record got 内科 from the master
        // record.
        QCOMPARE(a.Department, Geka);
        Grid& g = f.AppointmentList();
        QCOMPARE(g.TextMatrix(1, Col::LinkedNo), QStringLiteral("2"));
        QCOMPARE(g.TextMatrix(1, Col::LinkedFlag), LinkedMark);
        QCOMPARE(f.visits.治療実績Rec, 2);
        // The data-entry screen shows its inputs and the new record in its list.
        QCOMPARE(f.state.Entry.ListToggleCaption, ShowPickListsCaption);
        QVERIFY(f.state.Entry.PickListsVisible);
        QVERIFY(!f.state.Entry.VSFlexGrid8.Visible());
        QCOMPARE(f.List().Rows(), 3);
    }

    // Each row names the refusal text expected after a Yes; col picks the list column whose grid
    // text is changed before the press.
    void transferRefusals_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("firstKind");
        QTest::addColumn<int>("col");       // a cell changed before the press (0: none)
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString unfilled = QStringLiteral("未記入の項目があります。医療費控除データと同期できません。");
        const QString badDate = QStringLiteral("予約日または時間が不適切です。医療費控除データと同期できません。");
        // With the 内科 record's kind set to 病院, no master record of kind 医療機関 and name ABCクリニック is
        // left.
        QTest::newRow("kind 病院") << Takano << "病院" << 0 << "" << "一致する医療機関名が登録されていません。\n処理を中止します。";
        // Blank text of two spaces counts as unfilled for both the date and the patient.
        QTest::newRow("no date") << Takano << "医療機関" << int(Col::Date) << "  " << unfilled;
        QTest::newRow("no patient") << Takano << "医療機関" << int(Col::Person) << "  " << unfilled;
        // A date or time in the wrong range gets its own message; the time 24 is refused as well.
        QTest::newRow("no such date") << Takano << "医療機関" << int(Col::Date) << "2024/13/45" << badDate;
        QTest::newRow("no such time") << Takano << "医療機関" << int(Col::Time) << "24" << badDate;
    }
    void transferRefusals() {
        QFETCH(QString, person);
        QFETCH(QString, firstKind);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, message);
        SyncFixture f(person, firstKind);
        if (firstKind != QStringLiteral("医療機関")) {
            // Only the 外科 record remains of kind 医療機関 … and it matches by name.
            // Make every record another kind so no facility matches.
            f.WriteRecords(FileKind::Institution,
                           std::vector<InstitutionRecord>{Facility(firstKind, Clinic, Geka, QStringLiteral("医師B"))});
        }
        // Only the grid cell is changed, not the file, so the check must read the grid text of the
        // selected row.
        if (col > 0) f.AppointmentList().SetTextMatrix(1, col, text);
        // Both files are saved as bytes before the press to prove that a refusal writes nothing.
        const QByteArray expenses = f.ExpenseBytes();
        const QByteArray appointments = ReadFileBytes(f.PathOf(FileKind::Appointment));
        f.ui.AnswerYes();
        f.RightPress();
        // The message is split on newlines and rejoined by Lines, so a single-line message and a
        // two-line one are compared the same way.
        QCOMPARE(f.Texts(), (QStringList{TransferQuestion, VisitsFixture::Lines(message.split(u'\n'))}));
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(f.ExpenseBytes(), expenses);
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), appointments);
        // The row gets no linked mark after a refusal.
        QCOMPARE(f.AppointmentList().TextMatrix(1, Col::LinkedFlag), QString());
        // The input view is set whatever the outcome.
        QCOMPARE(f.state.Entry.ListToggleCaption, ShowPickListsCaption);
    }

    void transferRefusedWhenEnteredByHand() {
        SyncFixture f;
        // Entered on the data-entry screen with other spellings of the same key.
        f.WriteExpenses({Expense(QStringLiteral("2024/05/10"), QStringLiteral("高野 誠"), QStringLiteral("ａｂｃクリニック"),
                                 Geka, 1)});
        const QByteArray expenses = f.ExpenseBytes();
        f.ui.AnswerYes();
        f.RightPress();
        // The half-width space and the full-width lower-case facility name still match the
        // appointment's key, so the transfer is refused as already done.
        QCOMPARE(f.Texts(), (QStringList{TransferQuestion, AlreadyTransferred}));
        QCOMPARE(f.ExpenseBytes(), expenses);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].LinkedExpenseRecordNo, 0);
    }

    void unknownAndLowerCasePatients_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("relation");
        // A patient the family list lacks is stored as written, with the relation 未登録.
        QTest::newRow("not in the family") << "山田　一" << "山田　一" << "未登録";
        // Lower-case abc matches the family's ABC, so the stored name and relation 長男 come from
        // the family list.
        QTest::newRow("lower case, family holds the key form") << "abc" << "ABC" << "長男";
        // Full-width katakana has no family match and is stored unchanged as 未登録.
        QTest::newRow("full-width katakana") << "タロウ" << "タロウ" << "未登録";
        // A half-width space compares equal to the family's full-width form, so the stored name
        // gets the full-width space.
        QTest::newRow("half-width space") << "高野 誠" << "高野　誠" << "本人";
    }
    // The person is written as the family list holds it, found by comparison
    // form, and keeps its relation; a person the list lacks is written as
    // the appointment holds it.
    void unknownAndLowerCasePatients() {
        QFETCH(QString, person);
        QFETCH(QString, stored);
        QFETCH(QString, relation);
        SyncFixture f(person);
        f.ui.AnswerYes();
        f.RightPress();
        // The appended record is the last one in the file.
        const MedicalExpenseRecord r = f.Expenses().back();
        QCOMPARE(r.PersonName, stored);
        QCOMPARE(r.Relation, relation);
    }

    void releaseThenTransferAgainIsRefused() {
        SyncFixture f;
        f.ui.AnswerYes();
        f.RightPress();
        // Clear drops the messages and answers of the transfer so the release is checked alone.
        f.ui.Clear();

        f.ui.AnswerYes();
        f.RightPress();
        // A release shows its question only, with no message afterwards.
        QCOMPARE(f.Texts(), QStringList{ReleaseQuestion});
        // Release clears the link on both sides but keeps the payment record and its patient, so
        // the record still holds the appointment's key.
        QCOMPARE(f.Expenses()[1].LinkedAppointmentRecordNo, 0);
        QCOMPARE(f.Expenses()[1].PersonName, Takano);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].LinkedExpenseRecordNo, 0);
        Grid& g = f.AppointmentList();
        QCOMPARE(g.TextMatrix(1, Col::LinkedNo), NotLinkedText);
        QCOMPARE(g.TextMatrix(1, Col::LinkedFlag), QString());

        f.ui.Clear();
        f.ui.AnswerYes();
        f.RightPress();
        // That kept record still matches, so a new transfer is refused; this is the lasting loss
        // that ReleaseQuestion warns about.
        QCOMPARE(f.Texts(), (QStringList{TransferQuestion, AlreadyTransferred}));
        QCOMPARE(f.Expenses().size(), size_t(2));
    }

    void releaseLeavesAReusedPaymentRecordAlone() {
        SyncFixture f;
        // The appointment names record 1, which now belongs to no appointment.
        f.WriteExpenses({Expense(QStringLiteral("2024/02/01"), Takano, Clinic, Geka, 1, 0)});
        auto a = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        // The appointment still points at record 1, a link that runs one way only.
        a[0].LinkedExpenseRecordNo = 1;
        f.WriteRecords(FileKind::Appointment, a);
        // Reload and reselect row 1 so the list shows the one-way link and a press offers release.
        LoadAppointmentList(f.state, f.visits);
        AppointmentListCellChanged(f.state, f.visits, 1, 1);
        f.Expenses();
        const QByteArray expenses = f.ExpenseBytes();
        f.ui.AnswerYes();
        f.RightPress();
        // The payment record is left as it was because it does not link back, while the
        // appointment's link is still cleared.
        QCOMPARE(f.ExpenseBytes(), expenses);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].LinkedExpenseRecordNo, 0);
    }

    void pressesThatDoNothing() {
        SyncFixture f;
        const QByteArray expenses = f.ExpenseBytes();
        // Shift with the right button, and the left button, both return without any message.
        f.RightPress(true);  // with Shift
        AppointmentListRightPress(f.state, f.visits, 1, 1, 1, false, false);  // left button
        QVERIFY(f.ui.messages.empty());
        // Another row than the selected one: the notice.
        AppointmentListRightPress(f.state, f.visits, 0, 1, 1, true, false);
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("右クリックは選択されている行で有効です。")});
        // The new row is selected: nothing at all.
        AddAppointmentRow(f.state, f.visits);
        f.RightPress();
        QVERIFY(f.ui.messages.empty());
        // The press on the new row adds neither a message nor a second notice.
        QCOMPARE(f.NoticeTexts().size(), 1);
        // No on the question changes nothing, and the input view stays as it was.
        LoadAppointmentList(f.state, f.visits);
        AppointmentListCellChanged(f.state, f.visits, 1, 1);
        f.ui.AnswerNo();
        f.RightPress();
        QCOMPARE(f.Texts(), QStringList{TransferQuestion});
        QCOMPARE(f.ExpenseBytes(), expenses);
        // Answering No leaves before the input view is switched, unlike a refusal, which switches
        // it after a Yes.
        QCOMPARE(f.state.Entry.ListToggleCaption, ShowRecordListCaption);
    }

    void noteEditRewritesLinkedRecordFromAppointment() {
        SyncFixture f;
        f.ui.AnswerYes();
        f.RightPress();
        // The payment record was edited by hand since (another date and doctor).
        auto expenses = f.Expenses();
        expenses[1].PaymentDate = QStringLiteral("2024/05/11");
        expenses[1].Doctor = QStringLiteral("誰か");
        expenses[1].MedicalCost = 3000;
        f.WriteExpenses(expenses);

        Grid& g = f.AppointmentList();
        // The Note cell is marked as changed before its text is set; EditAppointmentCell then
        // commits it and carries the appointment into the linked record.
        AppointmentListCellChanged(f.state, f.visits, 1, Col::Note);
        g.SetTextMatrix(1, Col::Note, QStringLiteral("持ち物"));
        QVERIFY(EditAppointmentCell(f.state, f.visits, 1, Col::Note));
        const MedicalExpenseRecord r = f.Expenses()[1];
        // Date, patient, relation, department and doctor are rewritten from the appointment,
        // undoing the hand edits; the department is now the appointment's 外科, not the 内科 written
        // by the transfer.
        QCOMPARE(r.PaymentDate, QStringLiteral("2024/05/10"));
        QCOMPARE(r.PersonName, Takano);
        QCOMPARE(r.Relation, QStringLiteral("本人"));
        QCOMPARE(r.Department, Geka);
        QCOMPARE(r.Doctor, QStringLiteral("山田"));
        // Fields the appointment does not hold, such as the medical cost and the address, keep
        // their edited or transferred values.
        QCOMPARE(r.MedicalCost, 3000);
        QCOMPARE(r.Address, QStringLiteral("横浜市内科"));
        QCOMPARE(r.LinkedAppointmentRecordNo, 1);
        QCOMPARE(f.state.ExpenseKeyList[2], ExpenseKey(r));
    }

    void facilityPickOfLinkedAppointmentAsksAndCarries() {
        SyncFixture f;
        f.ui.AnswerYes();
        f.RightPress();
        AppointmentListCellChanged(f.state, f.visits, 1, Col::Facility);
        f.visits.Combo1Text = Takano;
        f.ui.Clear();
        f.ui.AnswerYes();
        // The row is linked, so picking a facility asks first; the Yes answer carries the
        // facility, department and doctor into both files.
        SetAppointmentFacility(f.state, f.visits, QStringLiteral("ﾐﾅﾄ医院"), QStringLiteral("眼科"), QStringLiteral("佐藤"));
        QCOMPARE(f.Texts(), QStringList{VisitsFixture::Lines({QStringLiteral("このデータは医療実績と同期しています。"),
                                                              QStringLiteral("修正すると医療実績データも変更されます。"),
                                                              QStringLiteral("本当に修正しますか?")})});
        const MedicalExpenseRecord r = f.Expenses()[1];
        QCOMPARE(r.FacilityName, QStringLiteral("ﾐﾅﾄ医院"));
        QCOMPARE(r.Department, QStringLiteral("眼科"));
        QCOMPARE(r.Doctor, QStringLiteral("佐藤"));
        QCOMPARE(r.PersonName, Takano);  // the appointment's patient
        QCOMPARE(r.Relation, QStringLiteral("本人"));
        QCOMPARE(r.Address, QStringLiteral("横浜市内科"));  // address and fare stay
        QCOMPARE(r.TransportCost, 680);
        QCOMPARE(r.PaymentDate, QStringLiteral("2024/05/10"));
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].FacilityName, QStringLiteral("ﾐﾅﾄ医院"));
        // The key list entry is refreshed because the facility name is part of the key.
        QCOMPARE(f.state.ExpenseKeyList[2], ExpenseKey(r));
    }

    // link is the appointment number stored in the payment record; only a record that links back
    // to appointment 1 and is not deleted gets written.
    void carryNeedsTheLinkBack_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("written");
        QTest::newRow("links back") << Takano << 1 << true;
        QTest::newRow("deleted") << "削除" << 1 << false;
        QTest::newRow("reused for another appointment") << Takano << 5 << false;
        QTest::newRow("reused by hand") << Takano << 0 << false;
    }
    void carryNeedsTheLinkBack() {
        QFETCH(QString, person);
        QFETCH(int, link);
        QFETCH(bool, written);
        VisitsFixture f;
        // A single payment record 1 for the row's person and link, and no appointment file setup,
        // so only CarryIntoLinkedExpense is exercised.
        f.WriteExpenses({Expense(QStringLiteral("2024/02/01"), person, Clinic, Geka, 1, link)});
        const QByteArray before = f.ExpenseBytes();
        // The appointment's patient differs from the stored one, so a carried Patient field can be
        // seen.
        AppointmentRecord a = Appointment(QStringLiteral("高野　花子"), Clinic, Geka, QStringLiteral("2024/05/10"),
                                          QString(), 1, 1);
        // The second argument is the appointment's number, compared with the record's link, and
        // the third is the payment record to write; the call reports whether it wrote.
        QCOMPARE(CarryIntoLinkedExpense(f.state, 1, 1, a, CarryFields::Patient), written);
        if (written)
            QCOMPARE(f.Expenses()[0].PersonName, QStringLiteral("高野　花子"));
        else
            QCOMPARE(f.ExpenseBytes(), before);
        // Asking for payment record 2, which does not exist, writes nothing and returns false.
        QCOMPARE(CarryIntoLinkedExpense(f.state, 1, 2, a, CarryFields::Patient), false);  // no record 2
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestAppointmentSync)
#include "tst_appointmentsync.moc"
