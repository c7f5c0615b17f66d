// Appointments: the list from 受診予約.dat, cell edits written at once, the
// duplicate rules, new saves, patient and facility picks, deletion, sorting.

#include "VisitsFixture.h"
#include "visits/Appointments.h"
#include "visits/VisitLists.h"

#include <QSignalSpy>
#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;
namespace Col = AppointmentColumn;

namespace {

const QString Takano = QStringLiteral("高野　誠");
const QString Hanako = QStringLiteral("高野　花子");
const QString Clinic = QStringLiteral("ABCクリニック");
const QString Naika = QStringLiteral("内科");

// Both duplicate refusals open with these two lines. An edit adds a last line ending in a space; a
// new save adds the same line without it.
const QStringList DuplicateLines = {QStringLiteral("すでに登録されている受診予約データと重複しています。"),
                                    QStringLiteral("医療機関、診察科　医師は同一日に予約登録できません。")};

// Records 1 (05/10 10:00), 2 (deleted), 3 (05/01 09:30).
std::vector<AppointmentRecord> ThreeAppointments() {
    // Record 2 counts as deleted only through its person name 削除. Its 04/01 date puts its hidden
    // row first in the list, so in the tests below record 3 sits on row 2 and record 1 on row 3.
    AppointmentRecord deleted = Appointment(QStringLiteral("削除"), Clinic, Naika, QStringLiteral("2024/04/01"),
                                            QStringLiteral("08:00"), 2);
    return {Appointment(Takano, Clinic, Naika, QStringLiteral("2024/05/10"), QStringLiteral("10:00"), 1),
            deleted,
            Appointment(Hanako, Clinic, Naika, QStringLiteral("2024/05/01"), QStringLiteral("09:30"), 3)};
}

}  // namespace

class TestAppointments : public QObject {
    Q_OBJECT

private slots:
    // Five records: 1 on 05/10 10:00 linked to payment 7, 2 deleted on 04/01, 3 and 4 on 05/01 at
    // 09:30 and 08:15, and 5 with an unparseable date and no time. The order 5, 2, 4, 3, 1 shows
    // the bad date sorting before every real one and the time breaking the 05/01 tie.
    void loadOrdersByDateAndTimeAndHidesDeleted() {
        VisitsFixture f;
        auto records = ThreeAppointments();
        records[0].LinkedExpenseRecordNo = 7;
        records.push_back(Appointment(Takano, Clinic, QStringLiteral("外科"), QStringLiteral("2024/05/01"),
                                      QStringLiteral("08:15"), 4));
        records.push_back(Appointment(Takano, Clinic, QStringLiteral("眼科"), QStringLiteral("日付なし"),
                                      QString(), 5));
        f.WriteRecords(FileKind::Appointment, records);
        // Nonzero selection values prove that the load resets NowRow and NowRec.
        f.visits.NowRow = 3;
        f.visits.NowRec = 9;

        LoadAppointmentList(f.state, f.visits);

        Grid& g = f.AppointmentList();
        // Six rows: the header and all five records, with the deleted one kept but hidden.
        QCOMPARE(g.Rows(), 6);
        QCOMPARE(g.Cols(), Col::Count);
        // The invalid date first, the deleted 04/01 record hidden, then by date and time.
        const QStringList order = {QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("4"),
                                   QStringLiteral("3"), QStringLiteral("1")};
        for (int row = 1; row <= 5; ++row) QCOMPARE(f.Cell(g, row, Col::RecordNo), order[row - 1]);
        QVERIFY(g.RowHidden(2));
        // Number counts shown rows only and skips hidden row 2, so rows 3 to 5 read 2 to 4.
        QCOMPARE(f.Cell(g, 1, Col::Number), QStringLiteral("1"));
        QCOMPARE(f.Cell(g, 3, Col::Number), QStringLiteral("2"));
        QCOMPARE(f.Cell(g, 4, Col::Number), QStringLiteral("3"));
        QCOMPARE(f.Cell(g, 5, Col::Number), QStringLiteral("4"));
        QCOMPARE(f.Cell(g, 4, Col::Person), Hanako);
        QCOMPARE(f.Cell(g, 4, Col::Time), QStringLiteral("09:30"));
        // 2024/05/01 is a Wednesday, so the weekday cell follows the stored date.
        QCOMPARE(f.Cell(g, 4, Col::Weekday), QStringLiteral("水"));
        // Record 1, on row 5, shows its link number 7 and the link mark; record 3, with link 0,
        // shows NotLinkedText and no mark.
        QCOMPARE(f.Cell(g, 5, Col::LinkedNo), QStringLiteral("7"));
        QCOMPARE(f.Cell(g, 5, Col::LinkedFlag), LinkedMark);
        QCOMPARE(f.Cell(g, 4, Col::LinkedNo), NotLinkedText);
        QCOMPARE(f.Cell(g, 4, Col::LinkedFlag), QString());
        // The sort key column is empty in every row after the load, header included.
        for (int row = 0; row < g.Rows(); ++row) QCOMPARE(f.Cell(g, row, Col::SortKey), QString());
        QVERIFY(g.ColHidden(Col::RecordNo) && g.ColHidden(Col::LinkedNo));
        QCOMPARE(g.TextMatrix(0, Col::Date), QStringLiteral("予約日"));
        QCOMPARE(g.RowHeight(1), 450);
        QCOMPARE(g.TopRow(), 3);  // four shown rows: the third row is the first in view
        QCOMPARE(f.visits.NowRow, 0);
        QCOMPARE(f.visits.NowRec, 0);
        QVERIFY(f.ui.messages.empty());
    }

    // With no file written, the list is just the header and nothing is reported, so a missing file
    // counts as an empty one.
    void emptyFileGivesHeaderOnly() {
        VisitsFixture f;
        LoadAppointmentList(f.state, f.visits);
        QCOMPARE(f.AppointmentList().Rows(), 1);
        QVERIFY(f.ui.messages.empty());
    }

    // Header, three records and one new row make five: the second AddAppointmentRow finds the
    // pending row and adds nothing. The new row goes in at row 1, pushing the hidden record to row
    // 2 and record 3 to row 3.
    void addRowTwiceGivesOneNewRow() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        AddAppointmentRow(f.state, f.visits);
        AddAppointmentRow(f.state, f.visits);
        Grid& g = f.AppointmentList();
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(f.Cell(g, 1, Col::Number), NewRowCaption);
        QCOMPARE(f.Cell(g, 3, Col::Number), QStringLiteral("1"));  // row 2: the hidden deleted record
        QCOMPARE(f.Cell(g, 1, Col::RecordNo), NewRowText);
        QCOMPARE(f.visits.NowRec, NewRowRecordNo);
        QCOMPARE(f.visits.NowRow, 1);
        // The new row's caption is drawn in colour 12.
        QCOMPARE(g.CellForeColour(1, Col::Number), QBColor(12));
        // While the new row is selected the selection does not follow the cursor.
        AppointmentListCellChanged(f.state, f.visits, 3, 2);
        QCOMPARE(f.visits.NowRow, 1);
    }

    // Row 3 holds record 1, linked here to payment 4.
    void selectionAndEditableColumns() {
        VisitsFixture f;
        auto records = ThreeAppointments();
        records[0].LinkedExpenseRecordNo = 4;
        f.WriteRecords(FileKind::Appointment, records);
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        // Selecting a time cell records the row, column and record number, copies the row's link
        // into 治療実績Rec and lets the keyboard edit the grid; column 4 of that row gets colour 14.
        AppointmentListCellChanged(f.state, f.visits, 3, Col::Time);
        QCOMPARE(f.visits.NowRow, 3);
        QCOMPARE(f.visits.NowCol, Col::Time);
        QCOMPARE(f.visits.NowRec, 1);
        QCOMPARE(f.visits.治療実績Rec, 4);
        QCOMPARE(g.Editable(), GridEditable::Keyboard);
        QCOMPARE(g.CellBackColour(3, 4), QBColor(14));
        // Row 1 is the hidden deleted record with link 0, so 治療実績Rec drops to 0, and the person
        // column is not open to keyboard editing.
        AppointmentListCellChanged(f.state, f.visits, 1, Col::Person);
        QCOMPARE(f.visits.治療実績Rec, 0);
        QCOMPARE(g.Editable(), GridEditable::None);
    }

    // Each case types into record 1, which is 2024/05/10 (a Friday) at 10:00. A time accepts an
    // hour alone, h:mm or full-width digits and is padded to hh:mm; 0, 24, 25:00 and words are
    // refused. Dates are padded and taken from full-width digits. An accepted date recomputes the
    // weekday, so 2024/06/03 gives 月, while impossible days and months are refused and leave 金.
    void editDateAndTime_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");     // the cell afterwards ("" when refused)
        QTest::addColumn<QString>("weekday");   // column 6 afterwards
        const int time = Col::Time, date = Col::Date;
        QTest::newRow("hour") << time << "9" << "09:00" << "金";
        QTest::newRow("full-width hour") << time << "１４" << "14:00" << "金";
        QTest::newRow("h:mm") << time << "9:05" << "09:05" << "金";
        QTest::newRow("24") << time << "24" << "" << "金";
        QTest::newRow("0") << time << "0" << "" << "金";
        QTest::newRow("words") << time << "朝" << "" << "金";
        QTest::newRow("25:00") << time << "25:00" << "" << "金";
        QTest::newRow("date") << date << "2024/6/3" << "2024/06/03" << "月";
        QTest::newRow("full-width date") << date << "２０２４/６/４" << "2024/06/04" << "火";
        QTest::newRow("letter") << date << "ｂ" << "" << "金";
        QTest::newRow("no such day") << date << "2024/02/30" << "" << "金";
        QTest::newRow("no such month") << date << "2024/13/45" << "" << "金";
    }
    // A refused date or time never reaches the file: the cell shows the
    // stored value again, and a later edit of the note in the same row
    // writes the stored date and time, not the refused text.
    void editDateAndTime() {
        QFETCH(int, col);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, weekday);
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        QCOMPARE(f.Cell(g, 3, Col::RecordNo), QStringLiteral("1"));
        // Selecting first makes NowRow, NowCol and NowRec point at record 1 before the edit.
        AppointmentListCellChanged(f.state, f.visits, 3, col);
        // These bytes prove that a refused edit writes nothing.
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));
        // A refusal asks the grid to open the cell editor again, exactly once.
        QSignalSpy editorOpened(&g, &Grid::editCellRequested);

        g.SetTextMatrix(3, col, typed);
        const bool accepted = EditAppointmentCell(f.state, f.visits, 3, col);

        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.Cell(g, 3, Col::Weekday), weekday);
        if (shown.isEmpty()) {
            QVERIFY(!accepted);
            const QString stored = col == Col::Time ? QStringLiteral("10:00") : QStringLiteral("2024/05/10");
            QCOMPARE(f.Cell(g, 3, col), stored);
            QCOMPARE(editorOpened.count(), 1);
            QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), before);
            // The refused cell may be coloured, but not with colour 12.
            QVERIFY(!g.HasCellBackColour(3, col) || g.CellBackColour(3, col) != QBColor(12));

            g.SetTextMatrix(3, Col::Note, QStringLiteral("保険証"));
            QVERIFY(EditAppointmentCell(f.state, f.visits, 3, Col::Note));
            // Record 1 is first in the file, so element 0 is the record behind row 3.
            const AppointmentRecord written = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
            QCOMPARE(written.Note, QStringLiteral("保険証"));
            QCOMPARE(written.Time, QStringLiteral("10:00"));
            QCOMPARE(written.Date, QStringLiteral("2024/05/10"));
        } else {
            QVERIFY(accepted);
            QCOMPARE(f.Cell(g, 3, col), shown);
            const AppointmentRecord stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
            QCOMPARE(col == Col::Time ? stored.Time : stored.Date, shown);
            QCOMPARE(stored.Weekday, weekday);
            QCOMPARE(stored.Note, QStringLiteral("メモ"));
            QCOMPARE(stored.OwnRecordNo, 1);
            QVERIFY(f.ui.waits.size() == 1);  // 修正保存しました。 for 0.2 seconds
            // Label16 stays hidden after an accepted edit.
            QVERIFY(!f.visits.Label16Visible);
        }
    }

    // After AddAppointmentRow the selection is the new row, NowRec is NewRowRecordNo, and record 1
    // moves to row 4. Editing that row's note must leave record 1 out of the duplicate check;
    // otherwise it would clash with its own stored copy.
    void editNoteWhileNewRowPendingIsNotItsOwnDuplicate() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        AddAppointmentRow(f.state, f.visits);
        Grid& g = f.AppointmentList();
        QCOMPARE(f.Cell(g, 4, Col::RecordNo), QStringLiteral("1"));
        g.SetTextMatrix(4, Col::Note, QStringLiteral("保険証"));
        QVERIFY(EditAppointmentCell(f.state, f.visits, 4, Col::Note));
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].Note, QStringLiteral("保険証"));
    }

    void editRefusedAsDuplicateAppointment() {
        VisitsFixture f;
        auto records = ThreeAppointments();
        // Record 4 shares person, facility and department with record 1, on 05/20 and with no
        // time.
        records.push_back(Appointment(Takano, Clinic, Naika, QStringLiteral("2024/05/20"), QString(), 4));
        f.WriteRecords(FileKind::Appointment, records);
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        const int row = 3;  // record 1, 05/10 (row 1: the deleted record of 04/01)
        QCOMPARE(f.Cell(g, row, Col::RecordNo), QStringLiteral("1"));
        AppointmentListCellChanged(f.state, f.visits, row, Col::Date);
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));
        g.SetTextMatrix(row, Col::Date, QStringLiteral("2024/05/20"));
        // Moving record 1 to 05/20 meets record 4: an error message and no write.
        EditAppointmentCell(f.state, f.visits, row, Col::Date);
        QCOMPARE(f.Texts(), QStringList{VisitsFixture::Lines(
                                DuplicateLines + QStringList{QStringLiteral("お手数ですが見直しをお願いします。 ")})});
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), before);
        // Unlike a refused format, a duplicate leaves the typed date in the cell.
        QCOMPARE(f.Cell(g, row, Col::Date), QStringLiteral("2024/05/20"));
    }

    void editRefusedWhenAnotherPaymentRecordHasTheKey() {
        VisitsFixture f;
        auto records = ThreeAppointments();
        // Appointment 1 links to payment 2, and payment 2 is given 1 as its last argument,
        // pointing back.
        records[0].LinkedExpenseRecordNo = 2;
        f.WriteRecords(FileKind::Appointment, records);
        // Record 1: the same key under other spellings; record 2: the linked one.
        f.WriteExpenses({Expense(QStringLiteral("2024/05/12"), Takano, QStringLiteral("ａｂｃクリニック"), Naika, 1),
                         Expense(QStringLiteral("2024/05/10"), Takano, Clinic, Naika, 2, 1)});
        // Load runs after the payment file is written, so the shared state holds those payments
        // before the list is built.
        f.Load();
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        AppointmentListCellChanged(f.state, f.visits, 3, Col::Date);
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));

        // 05/12 meets payment 1, whose facility differs only in character width and letter case,
        // so the check treats those forms as the same facility.
        g.SetTextMatrix(3, Col::Date, QStringLiteral("2024/05/12"));
        EditAppointmentCell(f.state, f.visits, 3, Col::Date);
        QCOMPARE(f.Texts(), QStringList{VisitsFixture::Lines(
                                {QStringLiteral("すでに登録されている他の医療実績と重複しています。"),
                                 QStringLiteral("医療機関、診察科は同一日に予約登録できません。"),
                                 QStringLiteral("お手数ですが見直しをお願いします。 ")})});
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), before);

        // The same key as its own linked record is no conflict.
        f.ui.Clear();
        // The note edit writes the whole row. Restoring the date to 05/10 in the grid therefore
        // puts that date under the check too, and there it matches only payment 2, the one linked
        // to this appointment.
        g.SetTextMatrix(3, Col::Note, QStringLiteral("再診"));
        g.SetTextMatrix(3, Col::Date, QStringLiteral("2024/05/10"));
        QVERIFY(EditAppointmentCell(f.state, f.visits, 3, Col::Note));
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].Note, QStringLiteral("再診"));
    }

    // The key is person, facility, department and date. A different doctor and time on the same
    // day still clash, while another family member or another department does not.
    void duplicateRule_data() {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("other doctor and time") << Takano << Naika << "佐藤" << "15:00" << true;
        QTest::newRow("other family member") << Hanako << Naika << "山田" << "10:00" << false;
        QTest::newRow("other department") << Takano << "外科" << "山田" << "10:00" << false;
    }
    void duplicateRule() {
        QFETCH(QString, person);
        QFETCH(QString, department);
        QFETCH(QString, doctor);
        QFETCH(QString, time);
        QFETCH(bool, duplicate);
        VisitsFixture f;
        // The file holds the deleted copy first and the stored appointment second, so by position
        // record 1 is the deleted copy and record 2 is the stored one, whatever OwnRecordNo says.
        auto stored = Appointment(Takano, Clinic, Naika, QStringLiteral("2024/05/10"), QStringLiteral("10:00"), 1);
        auto deleted = stored;
        deleted.PersonName = QStringLiteral("削除");
        deleted.OwnRecordNo = 2;
        f.WriteRecords(FileKind::Appointment, std::vector<AppointmentRecord>{deleted, stored});
        AppointmentRecord probe = Appointment(person, Clinic, department, QStringLiteral("2024/05/10"), time, 0);
        probe.Doctor = doctor;
        // The probe goes into the shared appointment buffer, which FindDuplicateAppointment
        // compares with the file.
        f.state.Files.Appointment = probe;
        // NewRowRecordNo leaves every stored record in the comparison.
        f.visits.NowRec = NewRowRecordNo;
        const QString answer = FindDuplicateAppointment(f.state, f.visits);
        QCOMPARE(answer, duplicate ? DuplicateFound : NoDuplicate);
        QCOMPARE(f.state.Files.Appointment, probe);  // the buffer is kept
        // The selected record itself is not compared.
        f.visits.NowRec = 2;
        f.state.Files.Appointment = probe;
        QCOMPARE(FindDuplicateAppointment(f.state, f.visits), NoDuplicate);
    }

    // The first save reuses slot 2, the deleted record, and writes 2 into OwnRecordNo. The second
    // save finds no deleted slot left and appends as record 4.
    void saveNewTakesLowestDeletedSlotOrAppends() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        AddAppointmentRow(f.state, f.visits);
        g.SetTextMatrix(1, Col::Person, Takano);
        g.SetTextMatrix(1, Col::Facility, Clinic);
        g.SetTextMatrix(1, Col::Department, Naika);
        g.SetTextMatrix(1, Col::Date, QStringLiteral("2024/06/03"));
        g.SetTextMatrix(1, Col::Weekday, QStringLiteral("月"));
        SaveNewAppointment(f.state, f.visits);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.NoticeTexts(), QStringList{Takano + QStringLiteral("さんの予約を新規保存しました。")});
        auto stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(3));
        QCOMPARE(stored[1].PersonName, Takano);
        QCOMPARE(stored[1].Date, QStringLiteral("2024/06/03"));
        // Time and link were never typed, so they are stored empty and 0.
        QCOMPARE(stored[1].Time, QString());
        QCOMPARE(stored[1].OwnRecordNo, 2);
        QCOMPARE(stored[1].LinkedExpenseRecordNo, 0);
        // The list was rebuilt: no new row, three shown rows, selection reset.
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(FindRowText(g, NewRowCaption), -1);
        QCOMPARE(f.visits.NowRec, 0);

        // A second patient with no department on the same date is no duplicate of the first save.
        AddAppointmentRow(f.state, f.visits);
        g.SetTextMatrix(1, Col::Person, Hanako);
        g.SetTextMatrix(1, Col::Facility, Clinic);
        g.SetTextMatrix(1, Col::Date, QStringLiteral("2024/06/03"));
        g.SetTextMatrix(1, Col::Weekday, QStringLiteral("月"));
        SaveNewAppointment(f.state, f.visits);
        stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(4));
        QCOMPARE(stored[3].PersonName, Hanako);
        QCOMPARE(stored[3].OwnRecordNo, 4);
    }

    // Person, facility, date and weekday must be filled, while department and doctor may stay
    // empty. The last case fills all six cells with record 1's key on 05/10, so the save is
    // refused as a duplicate.
    void saveNewRefusals_data() {
        QTest::addColumn<int>("emptyCol");
        QTest::addColumn<QString>("message");
        QTest::newRow("patient") << int(Col::Person) << "受診者 を入力してください。";
        QTest::newRow("facility") << int(Col::Facility) << "医療機関名 を入力してください。";
        QTest::newRow("date") << int(Col::Date) << "予約日 を入力してください。";
        QTest::newRow("weekday") << int(Col::Weekday) << "曜日 を入力してください。";
        QTest::newRow("duplicate") << -1 << "";
    }
    void saveNewRefusals() {
        QFETCH(int, emptyCol);
        QFETCH(QString, message);
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        AddAppointmentRow(f.state, f.visits);
        const QStringList texts = {Takano, Clinic, Naika, QStringLiteral("山田"), QStringLiteral("2024/05/10"),
                                   QStringLiteral("金")};
        // Columns 1 to 6 are filled from texts, leaving emptyCol blank; with -1 none is blank.
        for (int col = 1; col <= 6; ++col) g.SetTextMatrix(1, col, col == emptyCol ? QString() : texts[col - 1]);
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));
        SaveNewAppointment(f.state, f.visits);
        const QString expected =
            emptyCol < 0 ? VisitsFixture::Lines(DuplicateLines + QStringList{QStringLiteral("お手数ですが見直しをお願いします。")})
                         : VisitsFixture::Lines({message});
        QCOMPARE(f.Texts(), QStringList{expected});
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), before);
        // After any refusal the new row stays in place for correction.
        QCOMPARE(f.Cell(g, 1, Col::Number), NewRowCaption);
    }

    // The first save has only a header to work with; the second has rows but no new row selected.
    // Each gives its own message, the last with the information icon.
    void saveNewWithoutRows() {
        VisitsFixture f;
        LoadAppointmentList(f.state, f.visits);
        SaveNewAppointment(f.state, f.visits);
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        SaveNewAppointment(f.state, f.visits);
        QCOMPARE(f.Texts(), (QStringList{VisitsFixture::Lines({QStringLiteral("指定した行が不適切なので保存できません。")}),
                                         VisitsFixture::Lines({QStringLiteral("新規保存する場合は 「行追加」 を選択し"),
                                                               QStringLiteral("必要な項目を入力してください。")})}));
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Information);
    }

    // Appointment 1 and payment 1 link to each other, and the family file gives the second patient
    // the relation 妻.
    void patientPick() {
        VisitsFixture f;
        auto records = ThreeAppointments();
        records[0].LinkedExpenseRecordNo = 1;
        f.WriteRecords(FileKind::Appointment, records);
        f.WriteExpenses({Expense(QStringLiteral("2024/05/10"), Takano, Clinic, Naika, 1, 1)});
        f.WriteFamily({{Takano, QStringLiteral("本人")}, {Hanako, QStringLiteral("妻")}});
        f.Load();
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();

        // Nothing selected: a new row is made and gets the name.
        SetAppointmentPatient(f.state, f.visits, Hanako);
        QCOMPARE(f.Cell(g, 1, Col::Number), NewRowCaption);
        QCOMPARE(f.Cell(g, 1, Col::Person), Hanako);
        // The picked name is also kept as Combo1Text.
        QCOMPARE(f.visits.Combo1Text, Hanako);

        // A linked stored appointment: the question; No changes nothing.
        LoadAppointmentList(f.state, f.visits);
        AppointmentListCellChanged(f.state, f.visits, 3, Col::Person);  // record 1
        QCOMPARE(f.visits.治療実績Rec, 1);
        const QByteArray appointmentsBefore = ReadFileBytes(f.PathOf(FileKind::Appointment));
        const QByteArray expensesBefore = f.ExpenseBytes();
        f.ui.AnswerNo();
        SetAppointmentPatient(f.state, f.visits, Hanako);
        QCOMPARE(f.ui.LastMessage().text,
                 VisitsFixture::Lines({QStringLiteral("このデータは医療実績データと同期しています。"),
                                       QStringLiteral("修正すると医療実績データも変更されます。"),
                                       QStringLiteral("本当に修正しますか?")}));
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), appointmentsBefore);
        QCOMPARE(f.ExpenseBytes(), expensesBefore);
        // After No both files are byte for byte unchanged, and the cell keeps the old patient.
        QCOMPARE(f.Cell(g, 3, Col::Person), Takano);

        // Yes: both records get the new patient, the payment record its relation.
        f.ui.AnswerYes();
        SetAppointmentPatient(f.state, f.visits, Hanako);
        QCOMPARE(f.Cell(g, 3, Col::Person), Hanako);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].PersonName, Hanako);
        // The payment comes back with the new person, the relation looked up in the family file,
        // and 診察 as treatment content.
        const MedicalExpenseRecord expense = f.Expenses()[0];
        QCOMPARE(expense.PersonName, Hanako);
        QCOMPARE(expense.Relation, QStringLiteral("妻"));
        QCOMPARE(expense.TreatmentContent, QStringLiteral("診察"));
        // The key list entry for payment 1 is rebuilt from the changed record.
        QCOMPARE(f.state.ExpenseKeyList[1], ExpenseKey(expense));
        QCOMPARE(f.List().TextMatrix(1, 2), Hanako);  // the record list was reloaded
    }

    // A facility pick writes at once: facility, department and doctor go into record 1 in the
    // file, while its date and its filled patient stay.
    void facilityPick() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        const QString name = QStringLiteral("ｷﾀ病院");

        SetAppointmentFacility(f.state, f.visits, name, QStringLiteral("外科"), QStringLiteral("佐藤"));
        // Without a selected cell only a notice is shown.
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("医療機関名を転送するセルを指定してください。")});

        AppointmentListCellChanged(f.state, f.visits, 3, Col::Facility);
        SetAppointmentFacility(f.state, f.visits, name, QStringLiteral("外科"), QStringLiteral("佐藤"));
        // A selected cell is still refused while no patient has been picked, and it keeps its
        // facility.
        QCOMPARE(f.ui.LastMessage().text, VisitsFixture::Lines({QStringLiteral("受診者名を選択してください。")}));
        QCOMPARE(f.Cell(g, 3, Col::Facility), Clinic);

        f.visits.Combo1Text = Hanako;
        SetAppointmentFacility(f.state, f.visits, name, QStringLiteral("外科"), QStringLiteral("佐藤"));
        QCOMPARE(f.Cell(g, 3, Col::Facility), name);
        QCOMPARE(f.Cell(g, 3, Col::Person), Takano);  // a filled patient stays
        const AppointmentRecord stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
        QCOMPARE(stored.FacilityName, name);
        QCOMPARE(stored.Department, QStringLiteral("外科"));
        QCOMPARE(stored.Doctor, QStringLiteral("佐藤"));
        QCOMPARE(stored.Date, QStringLiteral("2024/05/10"));

        // A new row gets the picked patient when its patient cell is empty.
        AddAppointmentRow(f.state, f.visits);
        // On a new row the pick fills the grid only; the file keeps three records until a new
        // save.
        SetAppointmentFacility(f.state, f.visits, name, QStringLiteral("外科"), QStringLiteral("佐藤"));
        QCOMPARE(f.Cell(g, 1, Col::Person), Hanako);
        QCOMPARE(f.Cell(g, 1, Col::Facility), name);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment).size(), size_t(3));
    }

    void deleteUnlinked() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        DeleteAppointment(f.state, f.visits);
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("削除する行を選択してください。")});

        // Row 2 holds record 3, the third in the file.
        AppointmentListCellChanged(f.state, f.visits, 2, Col::Person);  // record 3
        f.ui.AnswerNo();
        DeleteAppointment(f.state, f.visits);
        // While asking, the row is marked in colour 12, and No leaves record 3 unchanged in the
        // file.
        QCOMPARE(f.ui.LastMessage().text, VisitsFixture::Lines({QStringLiteral("このデータを削除しますか？")}));
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[2].PersonName, Hanako);
        QCOMPARE(g.CellBackColour(2, 3), QBColor(12));

        f.ui.AnswerYes();
        DeleteAppointment(f.state, f.visits);
        // Yes marks the record deleted by writing 削除 as its person and keeping its date, then
        // hides the row, so the next shown row numbers from 1.
        const AppointmentRecord stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[2];
        QCOMPARE(stored.PersonName, QStringLiteral("削除"));
        QCOMPARE(stored.Date, QStringLiteral("2024/05/01"));
        QVERIFY(g.RowHidden(2));
        QCOMPARE(f.Cell(g, 3, Col::Number), QStringLiteral("1"));
        // Pressing 削除 again asks again about the same hidden appointment.
        f.ui.AnswerNo();
        DeleteAppointment(f.state, f.visits);
        // Three messages: the question answered No, the one answered Yes, and this third one;
        // notices are counted apart.
        QCOMPARE(f.ui.messages.size(), size_t(3));
        // A patient pick never writes into the hidden deleted record: it
        // goes into a new row.
        SetAppointmentPatient(f.state, f.visits, Takano);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[2].PersonName, QStringLiteral("削除"));
        QCOMPARE(f.Cell(g, 1, Col::Number), NewRowCaption);
        QCOMPARE(f.Cell(g, 1, Col::Person), Takano);
    }

    // expenseLink is payment 2's last argument: 1 points back at appointment 1, while 0 leaves
    // payment 2 linked from the appointment but not back.
    void deleteLinked_data() {
        QTest::addColumn<int>("expenseLink");  // what the payment record links to
        QTest::addColumn<bool>("expenseDeleted");
        QTest::newRow("links back") << 1 << true;
        QTest::newRow("number reused by another record") << 0 << false;
    }
    void deleteLinked() {
        QFETCH(int, expenseLink);
        QFETCH(bool, expenseDeleted);
        VisitsFixture f;
        auto records = ThreeAppointments();
        records[0].LinkedExpenseRecordNo = 2;
        f.WriteRecords(FileKind::Appointment, records);
        f.WriteExpenses({Expense(QStringLiteral("2024/03/01"), Takano, Clinic, Naika, 1),
                         Expense(QStringLiteral("2024/05/10"), Takano, Clinic, Naika, 2, expenseLink)});
        f.Load();
        LoadAppointmentList(f.state, f.visits);
        // Row 3 holds appointment 1, linked to payment 2.
        AppointmentListCellChanged(f.state, f.visits, 3, Col::Person);  // record 1
        f.ui.AnswerNo();
        DeleteAppointment(f.state, f.visits);
        // A linked deletion asks with the error icon and Yes and No buttons, and No keeps the
        // link.
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
        QCOMPARE(f.ui.LastMessage().buttons, MessageButtons::YesNo);
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].LinkedExpenseRecordNo, 2);

        f.ui.AnswerYes();
        DeleteAppointment(f.state, f.visits);
        const AppointmentRecord appointment = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
        QCOMPARE(appointment.PersonName, QStringLiteral("削除"));
        // The deleted appointment loses its link. Payment 2 is deleted only when it linked back,
        // and payment 1 is untouched in both cases.
        QCOMPARE(appointment.LinkedExpenseRecordNo, 0);
        const auto expenses = f.Expenses();
        QCOMPARE(expenses[1].PersonName, expenseDeleted ? QStringLiteral("削除") : Takano);
        QCOMPARE(expenses[0].PersonName, Takano);
        if (expenseDeleted)
            QCOMPARE(f.ui.LastMessage().text,
                     VisitsFixture::Lines({QStringLiteral("このデータと同期を取っている医療費実績データを"),
                                           QStringLiteral("削除しました。")}));
        // Row 3 is hidden whichever way the payment went.
        QVERIFY(f.AppointmentList().RowHidden(3));
    }

    // Times 10:00, " 09:30" and 14:00 fall on 05/01 (水), 05/02 (木) and 05/06 (月).
    void sortByHeaders() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(Takano, Clinic, Naika, QStringLiteral("2024/05/01"), QStringLiteral("10:00"), 1),
                           Appointment(Hanako, Clinic, Naika, QStringLiteral("2024/05/02"), QStringLiteral(" 09:30"), 2),
                           Appointment(Takano, Clinic, QStringLiteral("外科"), QStringLiteral("2024/05/06"),
                                       QStringLiteral("14:00"), 3)});
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        // A selection is made first so the sort can be seen to reset NowRow.
        AppointmentListCellChanged(f.state, f.visits, 1, 1);

        SortAppointmentList(f.state, f.visits, Col::Time);
        // The header's corner cell shows the direction, ▲ for ascending.
        QCOMPARE(f.Cell(g, 0, 0), QStringLiteral("▲"));
        QCOMPARE(f.Cell(g, 1, Col::Time), QStringLiteral("09:30"));  // " 09:30" is cleaned on load
        QCOMPARE(f.Cell(g, 2, Col::Time), QStringLiteral("10:00"));
        QCOMPARE(f.Cell(g, 3, Col::Time), QStringLiteral("14:00"));
        QCOMPARE(f.visits.NowRow, 0);
        QVERIFY(g.Visible());

        // The next click on any header sorts descending, weekdays by their
        // number from Sunday: 木 (05/02), 水 (05/01), 月 (05/06).
        SortAppointmentList(f.state, f.visits, Col::Weekday);
        QCOMPARE(f.Cell(g, 0, 0), QStringLiteral("▼"));
        QCOMPARE(f.Cell(g, 1, Col::Weekday), QStringLiteral("木"));
        QCOMPARE(f.Cell(g, 2, Col::Weekday), QStringLiteral("水"));
        QCOMPARE(f.Cell(g, 3, Col::Weekday), QStringLiteral("月"));
        QCOMPARE(f.Cell(g, 1, Col::SortKey), QString());

        // A third click goes back to ascending, now by date.
        SortAppointmentList(f.state, f.visits, Col::Date);
        QCOMPARE(f.Cell(g, 1, Col::Date), QStringLiteral("2024/05/01"));
        QCOMPARE(f.Cell(g, 1, Col::Number), QStringLiteral("1"));  // numbers move with their rows

        // No sort while the new row is selected.
        AddAppointmentRow(f.state, f.visits);
        SortAppointmentList(f.state, f.visits, Col::Date);
        // The header still shows ▲ from the date sort, and the new row stays on row 1.
        QCOMPARE(f.Cell(g, 0, 0), QStringLiteral("▲"));
        QCOMPARE(f.Cell(g, 1, Col::Number), NewRowCaption);
    }

    // Esc takes back only what was typed: a stored appointment's cell shows
    // its stored text again; a cell that must hold something is never
    // written empty, whichever write of the row comes next.
    void escapeRestoresTheStoredCell() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        LoadAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));
        QSignalSpy editorOpened(&g, &Grid::editCellRequested);
        // Four columns of record 1 on row 3 are selected in turn, typed over and cleared.
        for (const int col : {int(Col::Person), int(Col::Facility), int(Col::Date), int(Col::Note)}) {
            AppointmentListCellChanged(f.state, f.visits, 3, col);
            const QString stored = f.Cell(g, 3, col);
            g.SetTextMatrix(3, col, QStringLiteral("typed"));
            ClearAppointmentCell(f.state, f.visits);
            QCOMPARE(f.Cell(g, 3, col), stored);
        }
        // Restoring a stored cell never asks for the editor again.
        QCOMPARE(editorOpened.count(), 0);

        // A later note edit writes the person as stored.
        g.SetTextMatrix(3, Col::Note, QStringLiteral("保険証"));
        QVERIFY(EditAppointmentCell(f.state, f.visits, 3, Col::Note));
        const AppointmentRecord written = f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0];
        QCOMPARE(written.PersonName, Takano);
        QCOMPARE(written.Note, QStringLiteral("保険証"));

        // An empty person in the row: neither the note edit nor a row write
        // puts it into the file.
        const QByteArray saved = ReadFileBytes(f.PathOf(FileKind::Appointment));
        // With an empty person and a changed note, the note edit and a direct write of record 1
        // are both refused with the same message.
        g.SetTextMatrix(3, Col::Person, QString());
        g.SetTextMatrix(3, Col::Note, QStringLiteral("別のメモ"));
        QVERIFY(!EditAppointmentCell(f.state, f.visits, 3, Col::Note));
        WriteAppointmentRow(f.state, f.visits, 1);
        const QString refusal = VisitsFixture::Lines({QStringLiteral("受診者 を入力してください。")});
        QCOMPARE(f.Texts(), (QStringList{refusal, refusal}));
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), saved);
        // saved differs from before because the earlier note edit was written.
        QVERIFY(saved != before);

        // NewRowRecordNo names no stored record, so WriteAppointmentRow stops with a message that
        // has no icon.
        WriteAppointmentRow(f.state, f.visits, NewRowRecordNo);
        QCOMPARE(f.Texts().last(), VisitsFixture::Lines(
                                      {QStringLiteral("レコード番号が不適切なレコード番号です。処理を中止します。")}));
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::None);

        // The pending new row holds only what is being typed: Esc empties the
        // cell and opens it again.
        AddAppointmentRow(f.state, f.visits);
        g.SetTextMatrix(1, Col::Note, QStringLiteral("typed"));
        AppointmentListCellChanged(f.state, f.visits, 1, Col::Note);
        // Cell changes do not move the selection while the new row is selected, so NowRow and
        // NowCol are set directly.
        f.visits.NowRow = 1;
        f.visits.NowCol = Col::Note;
        ClearAppointmentCell(f.state, f.visits);
        QCOMPARE(f.Cell(g, 1, Col::Note), QString());
        // The count rises from 0 to 1, so only the new row reopens its editor.
        QCOMPARE(editorOpened.count(), 1);
    }

    void patientListsAndRevert() {
        VisitsFixture f;
        f.WriteFamily({{Takano, QStringLiteral("本人")}, {Hanako, QStringLiteral("妻")}});
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        // A patient chosen before loading is set back to PatientPlaceholder.
        f.visits.Combo1Text = Hanako;
        LoadPatientLists(f.state, f.visits);
        // Both lists hold the family names in file order.
        QCOMPARE(f.visits.Combo1Items, (QStringList{Takano, Hanako}));
        QCOMPARE(f.visits.Combo2Items, (QStringList{Takano, Hanako}));
        QCOMPARE(f.visits.Combo1Text, PatientPlaceholder);
        // Before LoadAppointmentList the grid shows an empty list of 21 rows.
        QCOMPARE(f.AppointmentList().Rows(), 21);  // the empty list
        QCOMPARE(f.AppointmentList().TextMatrix(1, Col::Person), QString());

        LoadAppointmentList(f.state, f.visits);
        AddAppointmentRow(f.state, f.visits);
        // Row 3 now holds record 3, pushed down by the new row, and its note is changed in the
        // grid only.
        f.AppointmentList().SetTextMatrix(3, Col::Note, QStringLiteral("未保存"));
        RevertAppointmentList(f.state, f.visits);
        Grid& g = f.AppointmentList();
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(1, Col::Number), QString());  // the hidden deleted record, no new row
        // Every record's note is メモ, so after the revert row 3, now record 1 again, shows the
        // stored note.
        QCOMPARE(g.TextMatrix(3, Col::Note), QStringLiteral("メモ"));
        // The revert waits once, for 0.2 seconds.
        QCOMPARE(f.ui.waits, std::vector<double>{0.2});
        QVERIFY(g.Visible());
        QCOMPARE(f.visits.NowRec, 0);
    }

    void highContrastColours() {
        VisitsFixture f;
        f.WriteRecords(FileKind::Appointment, ThreeAppointments());
        // High contrast is switched on by the string ON.
        f.state.HighContrast = QStringLiteral("ON");
        LoadAppointmentList(f.state, f.visits);
        AppointmentListCellChanged(f.state, f.visits, 3, Col::Note);
        const Grid& g = f.AppointmentList();
        // Row 2, a shown but unselected row, is drawn inverted: ink as background and paper as
        // text.
        QCOMPARE(g.CellBackColour(2, 2), f.state.InkColour);
        QCOMPARE(g.CellForeColour(2, 2), f.state.PaperColour);
        // In the header the date column's text takes colour 10, while the doctor column uses the
        // paper colour.
        QCOMPARE(g.CellForeColour(0, Col::Date), QBColor(10));
        QCOMPARE(g.CellForeColour(0, Col::Doctor), f.state.PaperColour);
        // Column 5 of the selected row 3 takes colour 9.
        QCOMPARE(g.CellBackColour(3, 5), QBColor(9));
    }

    void unreadableFileIsReported() {
        VisitsFixture f;
        // A folder at the file's path makes reading fail.
        QDir().mkpath(f.PathOf(FileKind::Appointment));  // a folder where the file should be
        LoadAppointmentList(f.state, f.visits);
        QCOMPARE(f.ui.messages.size(), size_t(1));
        // Exactly one message is shown, and it names LoadAppointmentListLabel.
        QVERIFY(f.ui.LastMessage().text.contains(LoadAppointmentListLabel));
    }

private:
    // Scans the data rows' Number cells and returns the first row equal to text, or -1.
    static int FindRowText(const Grid& g, const QString& text) {
        for (int row = 1; row < g.Rows(); ++row)
            if (g.TextMatrix(row, Col::Number) == text) return row;
        return -1;
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestAppointments)
#include "tst_appointments.moc"
