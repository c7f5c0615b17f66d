// The record list of the data-entry screen: how record bytes become cells,
// its layout, the toggle with the keep boxes, showing a row, sorting by a
// header and stepping through the rows.

#include "RecordsFixture.h"

#include "common/ValueHelpers.h"
#include "store/Cp932.h"

#include <QTest>
#include <memory>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A text at its offset, followed by NUL bytes up to the field's end, as a
// field reads when it was never padded.
void PutText(QByteArray& record, int offset, int width, const QString& text, char fill = '\0') {
    // Encodes the text in CP932 and pads it with fill up to width. Exactly width bytes replace
    // width bytes, so the record keeps its length.
    QByteArray bytes = EncodeCp932(text);
    bytes.append(QByteArray(width - bytes.size(), fill));
    record.replace(offset, width, bytes);
}

void PutInt32(QByteArray& record, int offset, qint32 value) {
    // Writes the value low byte first. For example, 860 becomes 5C 03 00 00, and -5, taken as
    // unsigned, becomes FB FF FF FF.
    for (int i = 0; i < 4; ++i) record[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

// One payment record built byte by byte from the record layout.
QByteArray RecordBytes(const QString& flag, qint32 link) {
    // A 547-byte record prefilled with spaces. It holds ten text fields up to offset 514, six
    // 4-byte amounts from 514 to 537, one flag byte at 538, then the record's own number at 539
    // and the linked number at 543, ending at byte 547.
    QByteArray r(547, ' ');
    PutText(r, 0, 12, QStringLiteral("2024/02/29"), ' ');
    PutText(r, 12, 22, QStringLiteral(" 高野　誠"));  // a leading blank is trimmed
    PutText(r, 34, 10, QStringLiteral("本人"));
    PutText(r, 44, 22, QStringLiteral("医療機関"), ' ');
    PutText(r, 66, 42, QStringLiteral("ABCクリニック"));
    PutText(r, 108, 42, QStringLiteral("内科"));
    PutText(r, 150, 42, QStringLiteral("山田 太郎"), ' ');
    PutText(r, 192, 122, QStringLiteral("横浜市中区1-2"));
    PutText(r, 314, 100, QStringLiteral("血液検査"));
    PutText(r, 414, 100, QStringLiteral("異常なし"), ' ');
    PutInt32(r, 514, 1234567);
    PutInt32(r, 518, 2);
    PutInt32(r, 522, 0);
    PutInt32(r, 526, 860);
    PutInt32(r, 530, 1235429);
    PutInt32(r, 534, -5);
    // The flag is a single byte: "1", "9", a space or, for the NUL case, a zero byte.
    r.replace(538, 1, flag.toLatin1());
    PutInt32(r, 539, 7);
    PutInt32(r, 543, link);
    return r;
}

}  // namespace

class RecordListTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<RecordsFixture>(); }
    void cleanup() { f_.reset(); }

    void cellsComeFromTheRecordBytes_data();
    void cellsComeFromTheRecordBytes();
    void listLayout();
    void deletedRowsHiddenAndLinkedDatesYellow();
    void emptyFile();
    void toggleReleasesTheKeepBoxes();
    void rowPressShowsTheRecord_data();
    void rowPressShowsTheRecord();
    void headerPressSortsBothWays();
    void stepsWrapAndShowDeletedRecordsUnsaveable();
    void stepOntoUnmappedRowKeepsTheInputs();
    void positionCountsBeyondSixteenBits();
    void startShowsTheFirstRow();
    void reloadFailureIsReported();
    void helpSentences();
    void listIsNarrowedToTheScreen_data();
    void listIsNarrowedToTheScreen();

private:
    void WriteRawExpenses(const QByteArray& bytes) {
        WriteFileBytes(f_->PathOf(FileKind::Expense), bytes);
    }
    std::unique_ptr<RecordsFixture> f_;
};

void RecordListTest::cellsComeFromTheRecordBytes_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("cell");

    // The expected cells of row 2 for flag "1": column 0 is the row number, 1 to 16 are the
    // fields, 17 is the flag shown as 転送, 18 and 19 are the own and linked numbers, and column 20
    // is empty.
    const QStringList cells = {
        "2",  "2024/02/29",      "高野　誠", "本人",     "医療機関", "ABCクリニック", "内科",
        "山田 太郎", "横浜市中区1-2", "血液検査", "異常なし", "1234567",  "2",   "0",
        "860", "1235429",        "-5",       "転送",     "7",        "3",    ""};
    for (int col = 0; col < cells.size(); ++col)
        QTest::addRow("col %d", col) << "1" << col << cells[col];
    // Any flag other than "1", including a blank or a NUL byte, shows as 非転送.
    QTest::newRow("flag 9") << "9" << 17 << "非転送";
    QTest::newRow("flag blank") << " " << 17 << "非転送";
    QTest::newRow("flag NUL") << QString(QChar(0)) << 17 << "非転送";
}

void RecordListTest::cellsComeFromTheRecordBytes() {
    QFETCH(QString, flag);
    QFETCH(int, col);
    QFETCH(QString, cell);
    // One encoded expense comes first, so the hand-built bytes are record 2 and land on list row
    // 2.
    WriteRawExpenses(EncodeAll(std::vector{Expense("2024/01/05", "x", "y", "z", 1)}) +
                     RecordBytes(flag, 3));
    f_->Load();
    QCOMPARE(f_->List().TextMatrix(2, col), cell);
}

void RecordListTest::listLayout() {
    auto records = FiveExpenses();
    // A seven-digit medical cost checks the thousands format; a medicine cost of 0 checks that
    // zero shows blank.
    records[0].MedicalCost = 1234567;
    records[0].MedicineCost = 0;
    f_->WriteExpenses(records);
    f_->Load();
    const Grid& list = f_->List();

    QCOMPARE(list.Rows(), 6);
    QCOMPARE(list.Cols(), 21);
    QCOMPARE(list.FixedRows(), 1);
    QCOMPARE(list.FixedCols(), 1);
    const QStringList headers = {"",
                                 "①支払年月日",
                                 "②医療を受けた人",
                                 "②続柄",
                                 "③医療機関/薬局別",
                                 "③医療機関/薬局名",
                                 "③診察科名",
                                 "③担当医師名",
                                 "③所在地",
                                 "④治療・検査内容",
                                 "⑤治療・検査結果",
                                 "医療費",
                                 "医薬品",
                                 "介護サービス",
                                 "③その他交通費",
                                 "支払った医療費金額",
                                 "支払いのうち補填される金額",
                                 "申告書へ転送・非転送",
                                 "自分Rec",
                                 "予約Rec8",
                                 ""};
    const int widths[] = {700,  1500, 1500, 900,  2000, 2000, 1500, 1500, 3000, 2500, 2500,
                          900,  900,  1500, 1500, 2000, 2500, 2200, 1005, 1125, 255};
    for (int c = 0; c < 21; ++c) {
        QCOMPARE(list.TextMatrix(0, c), headers[c]);
        QCOMPARE(list.ColWidth(c), widths[c]);
        // Only the own-record and linked-record columns, 18 and 19, are hidden.
        QCOMPARE(list.ColHidden(c), c == 18 || c == 19);
        // Only the six money columns, 11 to 16, carry the ###,###,### format.
        QCOMPARE(list.ColFormat(c), (c >= 11 && c <= 16) ? QStringLiteral("###,###,###") : QString());
        if (c >= 1) QCOMPARE(list.CellAlignment(0, c), GridAlignment::CenterCenter);
    }
    QCOMPARE(list.RowHeight(0), 350);
    for (int r = 1; r < 6; ++r) QCOMPARE(list.RowHeight(r), 400);
    // DisplayText is the formatted text and TextMatrix the stored one: 0 is stored as "0" but
    // shows empty.
    QCOMPARE(list.DisplayText(1, 11), QStringLiteral("1,234,567"));
    QCOMPARE(list.DisplayText(1, 12), QString());
    QCOMPARE(list.TextMatrix(1, 12), QStringLiteral("0"));
    // The list is built hidden, because the pick lists are what the screen shows first.
    QVERIFY(!list.Visible());

    // The row map holds one entry per record plus 101 more. With 5 records that is 106: entries 0
    // to 5 map to themselves and the rest to 0.
    QCOMPARE(f_->state.RecordRowMap.size(), size_t(5 + 101));
    for (int r = 0; r < 106; ++r) QCOMPARE(f_->state.RecordRowMap[size_t(r)], r <= 5 ? r : 0);
    QCOMPARE(f_->state.Entry.RecordTotal, 5);
}

void RecordListTest::deletedRowsHiddenAndLinkedDatesYellow() {
    auto records = FiveExpenses();
    records[1].PersonName = QStringLiteral("削除");
    records[2].LinkedAppointmentRecordNo = 4;
    f_->WriteExpenses(records);
    f_->Load();
    const Grid& list = f_->List();
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(list.RowHidden(r), r == 2);
        // A record with a linked number gets the light-yellow date cell; every other row's date
        // cell stays white.
        QCOMPARE(list.CellBackColour(r, 1), r == 3 ? Rgb(255, 255, 192) : Rgb(255, 255, 255));
    }
    QCOMPARE(list.TextMatrix(2, 2), QStringLiteral("削除"));

    // A rebuild after the record came back shows its row again and drops the
    // old marks.
    records[1].PersonName = QStringLiteral("高野　誠");
    records[2].LinkedAppointmentRecordNo = 0;
    f_->WriteExpenses(records);
    // Rebuilding from the file clears the old hidden rows and colours, instead of leaving the
    // marks of the earlier build.
    医療実績読込(f_->state);
    QVERIFY(!list.RowHidden(2));
    QCOMPARE(list.CellBackColour(3, 1), Rgb(255, 255, 255));
}

void RecordListTest::emptyFile() {
    // CurrentRow is set beforehand to prove that loading an empty file resets it to 0.
    f_->state.Entry.CurrentRow = 1;
    f_->Load();
    QCOMPARE(f_->List().Rows(), 1);
    QCOMPARE(f_->state.Entry.CurrentRow, 0);
    QCOMPARE(f_->state.Entry.PositionLabel, QStringLiteral("0/0"));

    // With no records, a step shows a half-second notice, stays on row 0, and leaves saving
    // enabled.
    StepRecord(f_->state, +1);
    QCOMPARE(f_->ui.notices.size(), size_t(1));
    QCOMPARE(f_->ui.notices[0].text, QStringLiteral("登録データがありません。"));
    QCOMPARE(f_->ui.notices[0].seconds, 0.5);
    QCOMPARE(f_->state.Entry.CurrentRow, 0);
    QVERIFY(f_->state.Entry.SaveButtonsEnabled);
}

void RecordListTest::toggleReleasesTheKeepBoxes() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    EntryState& entry = f_->state.Entry;
    entry.Check2 = true;
    entry.Check3 = true;
    // A record saved meanwhile: showing the list reads the file again.
    auto records = FiveExpenses();
    records.push_back(Expense("2024/03/09", "高野　誠", "ABCクリニック", "内科", 6));
    f_->WriteExpenses(records);

    QList<QPair<Colour, Colour>> coloursDuringWaits;
    // Records both caption colours at each wait, so the flash order can be checked. Box 2 flashes
    // in QBColor(12) during the first wait; in the second it is black again and box 3 flashes.
    f_->ui.onWait = [&](double) {
        coloursDuringWaits.append({entry.Check2CaptionColour, entry.Check3CaptionColour});
    };
    ToggleRecordList(f_->state);

    QCOMPARE(entry.ListToggleCaption, QStringLiteral("入力リスト表示"));
    QVERIFY(f_->List().Visible());
    QVERIFY(!entry.PickListsVisible);
    // The list is read again when shown, so the record written after the load gives 7 rows.
    QCOMPARE(f_->List().Rows(), 7);
    QVERIFY(!entry.Check2);
    QVERIFY(!entry.Check3);
    // One 0.2-second wait per ticked box; both boxes are unticked when the flashing ends.
    QCOMPARE(f_->ui.waits, (std::vector<double>{0.2, 0.2}));
    QCOMPARE(coloursDuringWaits.at(0).first, QBColor(12));
    QCOMPARE(coloursDuringWaits.at(1).first, Rgb(0, 0, 0));
    QCOMPARE(coloursDuringWaits.at(1).second, QBColor(12));
    QCOMPARE(entry.Check2CaptionColour, Rgb(0, 0, 0));
    QCOMPARE(entry.Check3CaptionColour, Rgb(0, 0, 0));

    ToggleRecordList(f_->state);
    QCOMPARE(entry.ListToggleCaption, QStringLiteral("作成データ表示"));
    QVERIFY(!f_->List().Visible());
    QVERIFY(entry.PickListsVisible);
    // With both boxes already unticked, the second toggle adds no waits.
    QCOMPARE(f_->ui.waits.size(), size_t(2));  // unticked boxes do not flash
}

void RecordListTest::rowPressShowsTheRecord_data() {
    QTest::addColumn<bool>("keepPerson");
    QTest::addColumn<bool>("keepFacility");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("shownChoice");
    QTest::addColumn<int>("transfer");
    // Kinds map to options 医療機関 1, 薬局 2, and 病院 or その他施設 3. Flag "9" gives transfer 2 and "1"
    // gives 1. shownChoice starts at the other value, so only the record's flag can explain the
    // result.
    QTest::newRow("nothing kept") << false << false << "医療機関" << 1 << "9" << 1 << 2;
    QTest::newRow("person kept") << true << false << "薬局" << 2 << "1" << 2 << 1;
    QTest::newRow("facility kept") << false << true << "病院" << 3 << "9" << 1 << 2;
    QTest::newRow("both kept") << true << true << "その他施設" << 3 << "1" << 2 << 1;
}

// A shown record is shown whole: the keep boxes keep inputs when they are
// cleared, not when a record is shown, and the transfer choice is the
// record's own, so a following 上書保存 writes back what the record held.
void RecordListTest::rowPressShowsTheRecord() {
    QFETCH(bool, keepPerson);
    QFETCH(bool, keepFacility);
    QFETCH(QString, kind);
    QFETCH(int, option);
    QFETCH(QString, flag);
    QFETCH(int, shownChoice);
    QFETCH(int, transfer);
    auto records = FiveExpenses();
    records[3].FacilityKind = kind;
    records[3].PersonName = QStringLiteral("高野　花子");
    records[3].MedicineCost = 12000;
    records[3].TotalPaid = 16000;
    records[3].Reimbursed = 0;
    records[3].TransferFlag = flag;
    records[3].LinkedAppointmentRecordNo = 6;
    f_->WriteExpenses(records);
    f_->Load();
    EntryState& entry = f_->state.Entry;
    entry.Check2 = keepPerson;
    entry.Check3 = keepFacility;
    // Every input is filled with "old", so any field that showing the record failed to set would
    // still read "old".
    for (int i = 1; i <= 16; ++i) entry.Text1[size_t(i)] = QStringLiteral("old");
    entry.TransferChoice = shownChoice;

    ShowListRow(f_->state, 4, 5);

    QCOMPARE(entry.FacilityKind, option);
    QCOMPARE(entry.Text1[1], QStringLiteral("2024/03/04"));
    QCOMPARE(entry.Text1[2], QStringLiteral("高野　花子"));
    QCOMPARE(entry.Text1[3], QStringLiteral("本人"));
    QCOMPARE(entry.Text1[4], kind);
    QCOMPARE(entry.Text1[5], QStringLiteral("ABCクリニック"));
    QCOMPARE(entry.Text1[8], QStringLiteral("横浜市"));
    QCOMPARE(entry.Text1[9], QStringLiteral("診察"));
    QCOMPARE(entry.Text1[10], QStringLiteral("異常なし"));
    QCOMPARE(entry.Text1[11], QStringLiteral("4,000"));
    QCOMPARE(entry.Text1[12], QStringLiteral("12,000"));
    // A refunded amount of 0 shows as an empty input.
    QCOMPARE(entry.Text1[16], QString());
    QCOMPARE(entry.TransferChoice, transfer);

    // Saved over without a change, the record's bytes stay as they were.
    const QByteArray before = f_->ExpenseBytes();
    // An overwrite with no change writes back identical bytes, so every shown field, the flag and
    // the link carry back what the record held.
    SaveRecord(f_->state, SaveMode::Overwrite);
    QCOMPARE(f_->ui.MessageTexts(), QStringList());
    QCOMPARE(f_->ExpenseBytes(), before);

    QCOMPARE(entry.CurrentRow, 4);
    QCOMPARE(entry.PositionLabel, QStringLiteral("4/5"));
    QCOMPARE(f_->state.DisplayedRecordNo, 4);
    QCOMPARE(entry.DeveloperLinkLabel, QStringLiteral("6"));
    QCOMPARE(f_->List().Row(), 4);
    QCOMPARE(f_->List().Col(), 5);
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(f_->List().CellBackColour(r, 0), r == 4 ? QBColor(11) : Rgb(240, 240, 240));
}

void RecordListTest::headerPressSortsBothWays() {
    auto records = FiveExpenses();
    const QStringList names = {"C医院", "A医院", "E医院", "B医院", "D医院"};
    for (int i = 0; i < 5; ++i) records[size_t(i)].FacilityName = names[i];
    f_->WriteExpenses(records);
    f_->Load();
    // The list is shown first, and sorting leaves it visible.
    ToggleRecordList(f_->state);
    Grid& list = f_->List();
    const auto column = [&](int col) {
        QStringList texts;
        for (int r = 1; r < list.Rows(); ++r) texts << list.TextMatrix(r, col);
        return texts;
    };

    // A press on row 0 sorts by that column: the first press ascending, with ▲ in the corner cell,
    // the next descending with ▼.
    ShowListRow(f_->state, 0, 5);
    QCOMPARE(f_->state.Entry.SortDirection, 1);
    QCOMPARE(list.TextMatrix(0, 0), QStringLiteral("▲"));
    QCOMPARE(column(5), (QStringList{"A医院", "B医院", "C医院", "D医院", "E医院"}));
    // The record numbers move with their rows; A医院 is record 2.
    QCOMPARE(column(0), (QStringList{"2", "4", "1", "5", "3"}));
    QVERIFY(list.Visible());

    ShowListRow(f_->state, 0, 5);
    QCOMPARE(f_->state.Entry.SortDirection, -1);
    QCOMPARE(list.TextMatrix(0, 0), QStringLiteral("▼"));
    QCOMPARE(column(5), (QStringList{"E医院", "D医院", "C医院", "B医院", "A医院"}));

    // The shown record comes from the record-number column, not the row.
    ShowListRow(f_->state, 1, 1);
    // After the descending sort, row 1 holds E医院, record 3, and that is the record shown.
    QCOMPARE(f_->state.DisplayedRecordNo, 3);
    QCOMPARE(f_->state.Entry.Text1[5], QStringLiteral("E医院"));

    // A right press on the header does not sort.
    ShowListRow(f_->state, 0, 5, false);
    QCOMPARE(f_->state.Entry.SortDirection, -1);
    QCOMPARE(column(5).first(), QStringLiteral("E医院"));
}

void RecordListTest::stepsWrapAndShowDeletedRecordsUnsaveable() {
    auto records = FiveExpenses();
    records.resize(3);
    records[1].PersonName = QStringLiteral("削除");
    records[2].TransferFlag = QStringLiteral("9");
    f_->WriteExpenses(records);
    f_->Load();
    // Showing row 1 first sets the starting point for the steps.
    ShowListRow(f_->state, 1, 1);
    EntryState& entry = f_->state.Entry;
    Grid& list = f_->List();
    QVERIFY(list.RowHidden(2));
    entry.Check2 = true;
    entry.Check3 = true;

    // Steps visit rows hidden as deleted too. Such a record is shown with a grey name field,
    // saving disabled and both keep boxes cleared.
    StepRecord(f_->state, +1);  // ↓ onto the deleted record
    QCOMPARE(entry.CurrentRow, 2);
    QCOMPARE(entry.PositionLabel, QStringLiteral("2/3"));
    QCOMPARE(f_->state.DisplayedRecordNo, 2);
    QCOMPARE(entry.Text1[2], QStringLiteral("削除"));
    QCOMPARE(entry.Text1[1], QStringLiteral("2024/03/02"));
    QCOMPARE(entry.Text1BackColour[2], Rgb(128, 128, 128));
    QVERIFY(!entry.SaveButtonsEnabled);
    QCOMPARE(entry.SaveCaptionColour, Rgb(128, 128, 128));
    QVERIFY(!entry.Check2);
    QVERIFY(!entry.Check3);
    // The current row's last column is marked yellow and the row left behind turns white.
    QCOMPARE(list.CellBackColour(2, 20), Rgb(255, 255, 192));
    QCOMPARE(list.CellBackColour(1, 20), Rgb(255, 255, 255));
    QCOMPARE(list.TopRow(), 2);
    QVERIFY(f_->ui.waits.empty());  // no flash in the middle

    bool boldDuringWait = false;
    // Captures whether the position label is bold during the wait. Waits happen on landing on the
    // last row and on each wrap, 3 in all below, but not on a middle row.
    f_->ui.onWait = [&](double) { boldDuringWait = entry.PositionLabelBold; };
    StepRecord(f_->state, +1);  // ↓ onto the last row
    QCOMPARE(entry.CurrentRow, 3);
    QVERIFY(entry.SaveButtonsEnabled);
    QCOMPARE(entry.SaveCaptionColour, Rgb(255, 255, 255));
    QCOMPARE(entry.Text1BackColour[2], Rgb(255, 255, 255));
    // Record 3's flag "9" shows as NoTransfer, and record 1's "1" as Transfer after the wrap.
    QCOMPARE(entry.TransferChoice, int(EntryState::NoTransfer));
    QCOMPARE(f_->ui.waits, std::vector<double>{0.2});
    QVERIFY(boldDuringWait);
    QVERIFY(!entry.PositionLabelBold);

    StepRecord(f_->state, +1);  // ↓ from the last row wraps to row 1
    QCOMPARE(entry.CurrentRow, 1);
    QCOMPARE(entry.TransferChoice, int(EntryState::Transfer));
    StepRecord(f_->state, -1);  // ↑ from row 1 wraps to the last row
    QCOMPARE(entry.CurrentRow, 3);
    QCOMPARE(entry.PositionLabel, QStringLiteral("3/3"));
    QCOMPARE(f_->state.DisplayedRecordNo, 3);
    QCOMPARE(f_->ui.waits.size(), size_t(3));

    // Back on the deleted record, then a press on a normal row: saving works again.
    StepRecord(f_->state, -1);
    QVERIFY(!entry.SaveButtonsEnabled);
    ShowListRow(f_->state, 1, 1);
    QVERIFY(entry.SaveButtonsEnabled);
    QCOMPARE(entry.Text1BackColour[2], Rgb(255, 255, 255));
}

// A file with more records than a 16-bit counter holds: the position label,
// the steps and the shown record stay right across 32,767.
void RecordListTest::positionCountsBeyondSixteenBits() {
    constexpr int count = 32770;
    const QByteArray one = Encode(Expense(QStringLiteral("2024/03/01"), QStringLiteral("高野　誠"),
                                          QStringLiteral("ABCクリニック"), QStringLiteral("内科"), 0));
    QByteArray bytes = one.repeated(count);
    // Gives each copied record its own number n at offset 539, so rows map to distinct records.
    for (int n = 1; n <= count; ++n) PutInt32(bytes, (n - 1) * 547 + 539, n);
    // Only record 32768 gets this medical cost, so "32,768" in the input proves that record was
    // shown.
    PutInt32(bytes, 32767 * 547 + 514, 32768);  // record 32768's medical cost
    WriteRawExpenses(bytes);
    f_->Load();
    EntryState& entry = f_->state.Entry;
    QCOMPARE(entry.RecordTotal, count);

    ShowListRow(f_->state, 32767, 1);
    QCOMPARE(entry.PositionLabel, QStringLiteral("32767/32770"));
    StepRecord(f_->state, +1);
    QCOMPARE(entry.PositionLabel, QStringLiteral("32768/32770"));
    QCOMPARE(f_->state.DisplayedRecordNo, 32768);
    QCOMPARE(entry.Text1[11], QStringLiteral("32,768"));
    StepRecord(f_->state, +1);
    StepRecord(f_->state, +1);
    QCOMPARE(entry.PositionLabel, QStringLiteral("32770/32770"));
    StepRecord(f_->state, +1);  // wraps to the first row
    QCOMPARE(entry.PositionLabel, QStringLiteral("1/32770"));
    StepRecord(f_->state, -1);  // and back to the last
    QCOMPARE(entry.PositionLabel, QStringLiteral("32770/32770"));
    QCOMPARE(f_->state.DisplayedRecordNo, count);
}

void RecordListTest::stepOntoUnmappedRowKeepsTheInputs() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    ShowListRow(f_->state, 1, 1);
    EntryState& entry = f_->state.Entry;
    const auto inputs = entry.Text1;
    // The analysis grid refilled the map with one row.
    f_->state.RecordRowMap.assign(102, 0);
    f_->state.RecordRowMap[1] = 1;

    // The step still moves the marks and the label to row 2. Because row 2 maps to record 0, the
    // inputs and the shown record stay those of record 1.
    StepRecord(f_->state, +1);
    QCOMPARE(entry.CurrentRow, 2);
    QCOMPARE(entry.PositionLabel, QStringLiteral("2/5"));
    QCOMPARE(f_->List().CellBackColour(2, 5), Rgb(255, 255, 192));
    QCOMPARE(f_->List().CellBackColour(1, 5), Rgb(255, 255, 255));
    QVERIFY(entry.Text1 == inputs);
    // The inputs still show record 1, so an overwrite still goes there.
    QCOMPARE(f_->state.DisplayedRecordNo, 1);
    QVERIFY(entry.SaveButtonsEnabled);
}

void RecordListTest::startShowsTheFirstRow() {
    EntryState& entry = f_->state.Entry;
    for (int i = 1; i <= 16; ++i) entry.Text1[size_t(i)] = QStringLiteral("old");
    f_->state.DisplayedRecordNo = 4;
    f_->Load();
    // With an empty file the start clears all inputs and shows 0/0 with no record, even though
    // record 4 was shown before.
    ShowStartRecord(f_->state);
    QCOMPARE(entry.CurrentRow, 0);
    QCOMPARE(entry.PositionLabel, QStringLiteral("0/0"));
    QCOMPARE(f_->state.DisplayedRecordNo, 0);
    for (int i = 1; i <= 16; ++i) QVERIFY(entry.Text1[size_t(i)].isEmpty());

    auto records = FiveExpenses();
    records[0].TransferFlag = QStringLiteral("9");
    f_->WriteExpenses(records);
    f_->Load();
    // With records, the start shows row 1 whole, including its flag "9" as NoTransfer, with saving
    // enabled.
    ShowStartRecord(f_->state);
    QCOMPARE(entry.CurrentRow, 1);
    QCOMPARE(entry.PositionLabel, QStringLiteral("1/5"));
    QCOMPARE(f_->state.DisplayedRecordNo, 1);
    QCOMPARE(entry.Text1[1], QStringLiteral("2024/03/01"));
    QCOMPARE(entry.Text1[11], QStringLiteral("1,000"));
    QCOMPARE(entry.TransferChoice, int(EntryState::NoTransfer));
    QVERIFY(entry.SaveButtonsEnabled);
}

void RecordListTest::reloadFailureIsReported() {
    // A folder in place of the expense file makes the reload fail. The failure is reported once,
    // and the list keeps its visibility.
    QVERIFY(QDir().mkpath(f_->PathOf(FileKind::Expense)));
    f_->List().SetVisible(true);
    医療実績読込(f_->state);
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    QCOMPARE(f_->ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所：  医療実績読込 :  3194")));
    QVERIFY(f_->List().Visible());
}

void RecordListTest::helpSentences() {
    auto records = FiveExpenses();
    records[1].LinkedAppointmentRecordNo = 3;
    f_->WriteExpenses(records);
    f_->Load();

    // Row 2 holds the linked record and gives the yellow-date help. A plain row and the header row
    // both give the same database help.
    ShowRecordListHelp(f_->state, 2, 7);
    ShowRecordListHelp(f_->state, 1, 7);
    ShowRecordListHelp(f_->state, 0, 3);
    ShowStepButtonsHelp(f_->state);
    QCOMPARE(f_->ui.mouseHelp,
             (QStringList{"予約データがある場合　通院日時が黄色で装飾されます。",
                          "データベースを表示しています。", "データベースを表示しています。",
                          "データを順送りで表示します。削除したデータも表示されますが保存は出来ません。"}));
}

void RecordListTest::listIsNarrowedToTheScreen_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("width");
    // With the list at left 300, a 20000 screen narrows it to 19100, which is 900 below the screen
    // width. A width of -1 means the list is left as built, as for a 5800 screen and an unknown
    // one.
    QTest::newRow("narrow screen") << 20000 << 19100;
    QTest::newRow("too narrow to bother") << 5800 << -1;
    QTest::newRow("unknown screen") << 0 << -1;
}

void RecordListTest::listIsNarrowedToTheScreen() {
    QFETCH(int, screenWidth);
    QFETCH(int, width);
    f_->WriteExpenses(FiveExpenses());
    f_->List().SetLeft(300);
    f_->state.Entry.ScreenWidth = screenWidth;
    f_->Load();
    QCOMPARE(f_->List().Width(), width);
}

QTEST_GUILESS_MAIN(RecordListTest)
#include "tst_recordlist.moc"
