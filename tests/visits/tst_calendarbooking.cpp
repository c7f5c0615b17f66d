// The appointment calendar: the hours shown for the selected appointment, the
// open time slotList of a picked day, the year and month buttons, the holiday
// label and the booking of a picked time.

#include "VisitsFixture.h"
#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "visits/AppointmentCalendar.h"
#include "visits/Appointments.h"
#include "visits/VisitHelpers.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

namespace Col = AppointmentColumn;

// The holiday table is built and today is fixed at 2025/02/10 before the calendar is prepared, so
// the current month shown is always 2025/02.
struct CalendarFixture : VisitsFixture {
    AppointmentCalendarState calendar;

    CalendarFixture() {
        BuildHolidayTable(state.Holidays);
        ui.SetToday(QDate(2025, 2, 10));
        PrepareAppointmentCalendar(state, calendar);
    }
    void WriteHours(const std::vector<ConsultationHoursRecord>& records) {
        WriteRecords(FileKind::Hours, records);
    }
    // Loads the list and selects its row r.
    void Select(int r) {
        LoadAppointmentList(state, visits);
        SelectAppointmentCell(visits, r, Col::Person);
    }
    // Turns a day of the shown year and month into its calendar cell and presses it with the left
    // button.
    void PickDay(int day) {
        const CalendarCell cell = CalendarCellOfDay(calendar.YearLabel.toInt(),
                                                    calendar.MonthLabel.toInt(), day);
        PickCalendarDate(state, calendar, true, cell.row, cell.col);
    }
    // The first line of every message shown.
    QStringList FirstLines() const {
        QStringList lines;
        // Message lines are separated by carriage returns, so section 0 is the first line.
        for (const auto& m : ui.messages) lines << m.text.section(u'\r', 0, 0);
        return lines;
    }
    // The time field of appointment record n as stored (Text 12 from byte 153).
    QByteArray StoredTime(int n) const {
        // Record n starts at (n − 1) × Length; for record 2 the field starts at Length + 153.
        QByteArray field =
            ReadFileBytes(PathOf(FileKind::Appointment)).mid((n - 1) * AppointmentRecord::Length + 153, 12);
        while (field.endsWith(' ') || field.endsWith('\0')) field.chop(1);
        return field;
    }
    // A slot counts as open when its cell is painted QBColor(14); rows 1 to TimeSlotCount are
    // scanned, skipping the header.
    QStringList OpenSlots() const {
        QStringList open;
        const Grid& slotList = calendar.VSFlexGrid3;
        for (int k = 1; k <= TimeSlotCount; ++k)
            if (slotList.CellBackColour(k, 0) == QBColor(14)) open << slotList.TextMatrix(k, 0);
        return open;
    }
};

// Builds a consultation-hours record with only its three keys set and an empty hours grid.
ConsultationHoursRecord HoursOf(const QString& facility, const QString& department,
                                const QString& doctor) {
    ConsultationHoursRecord r;
    r.FacilityName = facility;
    r.Department = department;
    r.Doctor = doctor;
    return r;
}

// Both ends are included and compared as text, which works because slot texts are zero-padded
// HH:MM; 09:00 to 12:00 gives 13 slots.
QStringList SlotsBetween(const QString& from, const QString& to) {
    QStringList slotList;
    for (int k = 1; k <= TimeSlotCount; ++k) {
        const QString t = TimeSlotText(k);
        if (from <= t && t <= to) slotList << t;
    }
    return slotList;
}

}  // namespace

class TestCalendarBooking : public QObject {
    Q_OBJECT

private slots:
    // The slot list has a header plus 96 quarter hours, and row k holds (k − 1) × 15 minutes: row
    // 36 is 525 minutes, 08:45, and row 96 is 23:45.
    void timeSlotListHoldsTheQuarterHours() {
        CalendarFixture f;
        const Grid& slotList = f.calendar.VSFlexGrid3;
        QCOMPARE(slotList.Rows(), 97);
        QCOMPARE(slotList.Cols(), 1);
        QCOMPARE(slotList.TextMatrix(0, 0), QStringLiteral("診察時間"));
        QCOMPARE(slotList.TextMatrix(1, 0), QStringLiteral("00:00"));
        QCOMPARE(slotList.TextMatrix(36, 0), QStringLiteral("08:45"));
        QCOMPARE(slotList.TextMatrix(96, 0), QStringLiteral("23:45"));
        // A closed slot is painted light grey.
        QCOMPARE(slotList.CellBackColour(50, 0), Rgb(240, 240, 240));
        QCOMPARE(f.calendar.YearLabel, QStringLiteral("2025"));
        QCOMPARE(f.calendar.MonthLabel, QStringLiteral("02"));
        // Before any opening, the hours grid shows UnregisteredHours.
        QCOMPARE(f.calendar.VSFlexGrid7.TextMatrix(5, 3), UnregisteredHours);
    }

    void openingNeedsASelectedRow() {
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{Appointment(
                           QStringLiteral("高野"), QStringLiteral("ABCクリニック"), QStringLiteral("内科"),
                           QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        LoadAppointmentList(f.state, f.visits);
        // The list is loaded but no row is selected, so the calendar stays hidden and asks for a
        // row.
        QVERIFY(!OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        QVERIFY(!f.calendar.Visible);
        QCOMPARE(f.FirstLines(), QStringList{QStringLiteral("登録する受診者・医療機関名・医師名の行を選択してください。")});
    }

    // The hours of the row's facility, department and doctor, compared in
    // their matching form; the opening shows the current month.
    void openingShowsTheRowsHours() {
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{Appointment(
                           QStringLiteral("高野"), QStringLiteral("abcクリニック"), QStringLiteral("内科"),
                           QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        // The 外科 record matches by facility and doctor but not by department, so its 07:00 must
        // not be shown.
        auto other = HoursOf(QStringLiteral("ABCｸﾘﾆｯｸ"), QStringLiteral("外科"), QStringLiteral("山田"));
        other.Hours.Cell(2, 1) = QStringLiteral("07:00");
        auto match = HoursOf(QStringLiteral("ABCｸﾘﾆｯｸ"), QStringLiteral("内科"), QStringLiteral("山田"));
        match.Hours.Cell(2, 1) = QStringLiteral("09:00");
        match.Hours.Cell(7, 3) = QStringLiteral("×");
        f.WriteHours({other, match});
        // A stale year label is reset to the current year on opening.
        f.calendar.YearLabel = QStringLiteral("2030");
        f.Select(1);
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        QVERIFY(f.calendar.Visible);
        QVERIFY(!f.calendar.Text6Visible);
        QVERIFY(f.Texts().isEmpty());
        QCOMPARE(f.calendar.YearLabel, QStringLiteral("2025"));
        const Grid& hours = f.calendar.VSFlexGrid7;
        QCOMPARE(hours.TextMatrix(2, 1), QStringLiteral("09:00"));
        QCOMPARE(hours.TextMatrix(7, 3), QStringLiteral("×"));
        // Once an hours record matches, its empty cells stay empty rather than showing
        // UnregisteredHours.
        QCOMPARE(hours.TextMatrix(3, 1), QString());
    }

    void openingWithoutHoursStillAllowsBooking() {
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{Appointment(
                           QStringLiteral("高野"), QStringLiteral("北病院"), QStringLiteral("外科"),
                           QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        f.Select(1);
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        // With no matching hours, a single Question message explains that booking is still
        // possible.
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Question);
        QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("診察日・時間が未登録です。")));
        QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("受診予約登録は可能です。")));
        for (int row = 2; row <= 9; ++row)
            for (int col = 1; col <= 4; ++col)
                QCOMPARE(f.calendar.VSFlexGrid7.TextMatrix(row, col), UnregisteredHours);
        // With no hours, no slot opens and the list scrolls to its default top row, 08:45.
        f.PickDay(17);  // a Monday
        QVERIFY(f.OpenSlots().isEmpty());
        QCOMPARE(f.calendar.VSFlexGrid3.TopRow(), DefaultSlotTopRow);
        QCOMPARE(f.calendar.VSFlexGrid3.TextMatrix(DefaultSlotTopRow, 0), QStringLiteral("08:45"));
        f.ui.AnswerYes();
        // Slot 41 is 40 × 15 = 600 minutes, 10:00; the date is the picked 2025/02/17.
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 41);  // 10:00
        const auto stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].Date, QStringLiteral("2025/02/17"));
        QCOMPARE(f.StoredTime(1), QByteArray(" 10:00"));
    }

    void pickedDayOpensItsHours_data() {
        QTest::addColumn<int>("day");
        // hoursRow is the hours grid row used for that day: 2 for Monday, 7 for Saturday, 8 for
        // Sunday and 9 for a holiday.
        QTest::addColumn<QStringList>("row");  // s1 e1 s2 e2 of that day's hours row
        QTest::addColumn<int>("hoursRow");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("top");
        const QStringList monday{"09:00", "12:00", "14:00", "18:00"};
        // The top row shown is one quarter before the first open slot, so 09:00 opens give 08:45
        // at the top.
        QTest::newRow("Monday, both periods, ends included")
            << 17 << monday << 2 << SlotsBetween("09:00", "12:00") + SlotsBetween("14:00", "18:00")
            << "08:45";
        // 9:00 is read as the time 09:00 and opens from that slot.
        QTest::newRow("short times read as times")
            << 17 << QStringList{"9:00", "9:30", "", ""} << 2 << SlotsBetween("09:00", "09:30")
            << "08:45";
        // A × in either afternoon cell closes the whole afternoon, even when the end time is set.
        QTest::newRow("Saturday afternoon closed both ends")
            << 15 << QStringList{"09:00", "10:00", "×", "×"} << 7 << SlotsBetween("09:00", "10:00")
            << "08:45";
        QTest::newRow("Saturday afternoon closed at the start only")
            << 15 << QStringList{"09:00", "10:00", "×", "18:00"} << 7
            << SlotsBetween("09:00", "10:00") << "08:45";
        // An end without a start opens from 00:00, and the top row cannot go before the first
        // slot.
        QTest::newRow("morning end without a start opens from midnight")
            << 17 << QStringList{"", "12:00", "", ""} << 2 << SlotsBetween("00:00", "12:00")
            << "00:00";
        // 2025/02/16 is a plain Sunday and uses row 8; its top row is 09:45, one quarter before
        // 10:00.
        QTest::newRow("ordinary Sunday uses the Sunday row")
            << 16 << QStringList{"10:00", "11:00", "", ""} << 8 << SlotsBetween("10:00", "11:00")
            << "09:45";
        // 2025/02/23 is a Sunday holiday, and the holiday row 9 takes precedence over the Sunday
        // row 8.
        QTest::newRow("holiday on a Sunday uses the holiday row")
            << 23 << QStringList{"13:00", "13:30", "", ""} << 9 << SlotsBetween("13:00", "13:30")
            << "12:45";
    }
    void pickedDayOpensItsHours() {
        QFETCH(int, day);
        QFETCH(QStringList, row);
        QFETCH(int, hoursRow);
        QFETCH(QStringList, open);
        QFETCH(QString, top);
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{Appointment(
                           QStringLiteral("高野"), QStringLiteral("ABCクリニック"), QStringLiteral("内科"),
                           QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        auto hours = HoursOf(QStringLiteral("ABCクリニック"), QStringLiteral("内科"), QStringLiteral("山田"));
        // Every other day row holds hours that would open other slotList.
        for (int d = 2; d <= 9; ++d) {
            hours.Hours.Cell(d, 1) = QStringLiteral("20:00");
            hours.Hours.Cell(d, 2) = QStringLiteral("21:00");
        }
        for (int c = 1; c <= 4; ++c) hours.Hours.Cell(hoursRow, c) = row[c - 1];
        f.WriteHours({hours});
        f.Select(1);
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        f.PickDay(day);
        // The picked date caption is zero-padded, so day 7 would show as 2025/02/07.
        QCOMPARE(f.calendar.Label8, QStringLiteral("2025/02/%1").arg(day, 2, 10, QLatin1Char('0')));
        QCOMPARE(f.calendar.MarkedHoursRow, hoursRow);
        // The used hours row is marked and painted QBColor(14) in column 2.
        QCOMPARE(f.calendar.VSFlexGrid7.CellBackColour(hoursRow, 2), QBColor(14));
        QCOMPARE(f.OpenSlots(), open);
        const Grid& slotList = f.calendar.VSFlexGrid3;
        QCOMPARE(slotList.TextMatrix(slotList.TopRow(), 0), top);
    }

    void pressesThatPickNoDay() {
        CalendarFixture f;
        f.calendar.Text6Visible = true;
        // A press on the header row picks no day but hides Text6.
        PickCalendarDate(f.state, f.calendar, true, 0, 3);  // header
        QVERIFY(!f.calendar.Text6Visible);
        const CalendarCell cell = CalendarCellOfDay(2025, 2, 17);
        // The right button and an empty cell before the 1st both leave the date caption unchanged.
        PickCalendarDate(f.state, f.calendar, false, cell.row, cell.col);  // right button
        QCOMPARE(f.calendar.Label8, CalendarDateCaption);
        PickCalendarDate(f.state, f.calendar, true, 1, 0);  // before the 1st: empty
        QCOMPARE(f.calendar.Label8, CalendarDateCaption);
        QVERIFY(f.Texts().isEmpty());
    }

    // Codes 1 and 2 step the year, stopping at 2045 and 2000; codes 3 and 4 step the month and
    // carry into the year past those limits, so 2045/12 plus one month gives 2046/01 and 2000/01
    // minus one gives 1999/12.
    void yearAndMonthButtons() {
        CalendarFixture f;
        f.calendar.YearLabel = QStringLiteral("2044");
        f.calendar.MonthLabel = QStringLiteral("12");
        StepCalendarMonth(f.state, f.calendar, 1);
        StepCalendarMonth(f.state, f.calendar, 1);
        QCOMPARE(f.calendar.YearLabel, QStringLiteral("2045"));
        StepCalendarMonth(f.state, f.calendar, 3);
        QCOMPARE(f.calendar.YearLabel + f.calendar.MonthLabel, QStringLiteral("204601"));
        StepCalendarMonth(f.state, f.calendar, 4);
        QCOMPARE(f.calendar.YearLabel + f.calendar.MonthLabel, QStringLiteral("204512"));

        f.calendar.YearLabel = QStringLiteral("2001");
        f.calendar.MonthLabel = QStringLiteral("01");
        StepCalendarMonth(f.state, f.calendar, 2);
        StepCalendarMonth(f.state, f.calendar, 2);
        QCOMPARE(f.calendar.YearLabel, QStringLiteral("2000"));
        StepCalendarMonth(f.state, f.calendar, 4);
        QCOMPARE(f.calendar.YearLabel + f.calendar.MonthLabel, QStringLiteral("199912"));

        f.ui.messages.clear();
        // Returns to today's month and redraws its days without any message.
        ShowCurrentCalendarMonth(f.state, f.calendar);
        QCOMPARE(f.calendar.YearLabel + f.calendar.MonthLabel, QStringLiteral("202502"));
        const CalendarCell cell = CalendarCellOfDay(2025, 2, 28);
        QCOMPARE(f.calendar.VSFlexGrid4.TextMatrix(cell.row, cell.col), QStringLiteral("28"));
        QVERIFY(f.Texts().isEmpty());
    }

    void holidayLabelUnderTheMouse() {
        CalendarFixture f;
        const CalendarCell holiday = CalendarCellOfDay(2025, 2, 11);
        CalendarMouseOver(f.state, f.calendar, holiday.row, holiday.col);
        QVERIFY(IsHolidayName(HolidayEntry(f.state.Holidays, 2025, 2, 11)));
        // The label shows the holiday's name after a leading space.
        QCOMPARE(f.calendar.Label7, u' ' + HolidayEntry(f.state.Holidays, 2025, 2, 11));
        const CalendarCell sunday = CalendarCellOfDay(2025, 2, 16);
        CalendarMouseOver(f.state, f.calendar, sunday.row, sunday.col);
        QCOMPARE(f.calendar.Label7, QString());
        CalendarMouseOver(f.state, f.calendar, holiday.row, holiday.col);
        // Moving onto an empty cell clears a label that a holiday had set.
        CalendarMouseOver(f.state, f.calendar, 1, 0);  // empty cell
        QCOMPARE(f.calendar.Label7, QString());
        // A year the buttons reach but the holiday table does not cover.
        f.calendar.YearLabel = QStringLiteral("2045");
        // For 2045 the same cell finds no holiday entry, so the label stays empty and nothing is
        // reported.
        CalendarMouseOver(f.state, f.calendar, holiday.row, holiday.col);
        QCOMPARE(f.calendar.Label7, QString());
        QVERIFY(f.Texts().isEmpty());
    }

    // A new row is appended after every record, deleted ones included, even
    // without a patient; the question names the row and the full weekday.
    void bookingTheNewRowAppends() {
        CalendarFixture f;
        // Record 2 is deleted (person 削除) yet still counts, so the booked row becomes record 3.
        auto deleted = Appointment(QStringLiteral("削除"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                   QStringLiteral("2025/01/12"), QStringLiteral("10:00"), 2);
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(QStringLiteral("高野"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1),
                           deleted});
        LoadAppointmentList(f.state, f.visits);
        AddAppointmentRow(f.state, f.visits);
        // The added row is the selected one at NowRow 1.
        QCOMPARE(f.visits.NowRow, 1);
        f.ui.messages.clear();
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        f.PickDay(17);
        f.ui.Clear();
        f.ui.AnswerYes();
        // Slot 59 is 58 × 15 = 870 minutes, 14:30; 2025/02/17 is a Monday.
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 59);  // 14:30
        QCOMPARE(f.ui.messages.size(), size_t(2));
        const QString question = f.ui.messages[0].text;
        QVERIFY(question.contains(QStringLiteral("予約日時 2025/02/17  月曜日   14:30")));
        QVERIFY(question.contains(QStringLiteral("表示の内容で保存します。")));
        QCOMPARE(f.ui.messages[0].buttons, MessageButtons::YesNo);
        // The new row has no patient, so the name between 受診者 and さん is empty.
        QVERIFY(f.ui.messages[1].text.startsWith(QStringLiteral("受診者  さんの予約を保存しました。\r")));
        QCOMPARE(f.ui.messages[1].icon, MessageIcon::Information);
        QVERIFY(!f.calendar.Visible);
        const auto stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(3));
        QCOMPARE(stored[2].OwnRecordNo, 3);
        QCOMPARE(stored[2].Date, QStringLiteral("2025/02/17"));
        // The record stores the short weekday, while the question shows the full one.
        QCOMPARE(stored[2].Weekday, QStringLiteral("月"));
        QCOMPARE(f.StoredTime(3), QByteArray(" 14:30"));
        QCOMPARE(stored[2].LinkedExpenseRecordNo, 0);
        QCOMPARE(stored[1].PersonName, QStringLiteral("削除"));
        // The list was reloaded with the new appointment.
        QVERIFY(harumoa::visits::FindRow(f.visits.VSFlexGrid2, Col::RecordNo, QStringLiteral("3")) >= 1);
    }

    // An existing row is written over as its own record; a picked day stays
    // for a later opening; No discards the new date and time.
    void bookingAnExistingRow() {
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(QStringLiteral("高野"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1),
                           Appointment(QStringLiteral("佐藤"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/13"), QStringLiteral("11:00"), 2)});
        f.Select(2);
        // Row 2 of the grid is the second record, so the booking must write record 2.
        QCOMPARE(f.visits.VSFlexGrid2.TextMatrix(2, Col::Person), QStringLiteral("佐藤"));
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        // Hiding the window keeps the picked date, and the next opening shows it again.
        f.PickDay(20);
        f.calendar.Visible = false;  // 戻る
        f.Select(2);
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        QCOMPARE(f.calendar.Label8, QStringLiteral("2025/02/20"));

        f.ui.Clear();
        f.ui.AnswerNo();
        // No leaves the grid and the file at 2025/02/13; slot 37 is 36 × 15 = 540 minutes, 09:00.
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 37);
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.visits.VSFlexGrid2.TextMatrix(2, Col::Date), QStringLiteral("2025/02/13"));
        QCOMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[1].Date,
                 QStringLiteral("2025/02/13"));

        f.Select(2);
        f.ui.AnswerYes();
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 37);  // 09:00
        const auto stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1].PersonName, QStringLiteral("佐藤"));
        QCOMPARE(stored[1].Date, QStringLiteral("2025/02/20"));
        // 2025/02/20 is a Thursday.
        QCOMPARE(stored[1].Weekday, QStringLiteral("木"));
        QCOMPARE(f.StoredTime(2), QByteArray(" 09:00"));
        // The record keeps its number and is written in place, leaving record 1 unchanged.
        QCOMPARE(stored[1].OwnRecordNo, 2);
        QCOMPARE(stored[0].Date, QStringLiteral("2025/02/12"));
    }

    void bookingRefusals() {
        CalendarFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(QStringLiteral("高野"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Appointment));
        f.Select(1);
        QVERIFY(OpenAppointmentCalendar(f.state, f.visits, f.calendar));
        f.ui.Clear();
        // Saving before any day is picked asks for a date from the calendar.
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 40);
        QCOMPARE(f.FirstLines(), QStringList{QStringLiteral("カレンダーから予約日を設定してください。")});

        // The list was reloaded while the window stayed open: no row is selected.
        f.PickDay(18);
        LoadAppointmentList(f.state, f.visits);
        // Reloading clears the selection, so a later save has no target row.
        QCOMPARE(f.visits.NowRow, 0);
        f.ui.Clear();
        f.ui.AnswerYes();
        SaveCalendarAppointment(f.state, f.visits, f.calendar, 40);
        QCOMPARE(f.FirstLines(), QStringList{QStringLiteral("登録する受診者・医療機関名・医師名の行を選択してください。")});
        // The refusal leaves the header row of the list intact.
        QCOMPARE(f.visits.VSFlexGrid2.TextMatrix(0, Col::Date), AppointmentListHeaders()[Col::Date]);
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), before);
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestCalendarBooking)
#include "tst_calendarbooking.moc"
