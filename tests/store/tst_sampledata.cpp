// The sample household written on the first start, and the default keyword
// lists.

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <map>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Opens the record file of the given kind through the shared state and reads records 1 through
// Count() in order. Record numbers are 1-based, so vector index i holds record i + 1. A file with
// no records gives an empty vector.
template <class Record>
std::vector<Record> ReadAll(SharedState& state, FileKind kind) {
    OpenedRecordFile file(state, kind);
    std::vector<Record> records;
    for (int n = 1; n <= file.Count(); ++n) records.push_back(file.Read<Record>(n));
    return records;
}

// Lists every file below the folder, hidden ones included and subfolders searched, with the folder
// prefix cut off. Callers pass folders ending in '/', so each entry is a relative path. Sorting
// makes two listings comparable whatever order the iterator walks in.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(folder.size());
    files.sort();
    return files;
}

// Builds one composite key from the date, person, facility and department, each passed through
// MatchKey and joined with '|'. Payments and appointments use the same key, so two records collide
// exactly when all four MatchKey results are equal.
QString ExpenseKeyOf(const QString& date, const QString& person, const QString& facility,
                     const QString& department) {
    return MatchKey(date) + u'|' + MatchKey(person) + u'|' + MatchKey(facility) + u'|' +
           MatchKey(department);
}

}  // namespace

// Each test starts from a fresh temporary program folder, a fresh FakeUi and fresh shared state,
// with the sample set already written by init() for 10 June 2025.
class SampleDataTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writingTwiceLeavesTheStatedCounts();
    void userFolderIsNeverTouched();
    void nextWeekdayAfter_data();
    void nextWeekdayAfter();
    void everyDateIsAWeekdayAfterItsBaseDay_data();
    void everyDateIsAWeekdayAfterItsBaseDay();
    void fileContentsEqualTheTablesUncut();
    void familyShareOneName();
    void facilities_data();
    void facilities();
    void hours_data();
    void hours();
    void cardsAndAppointments();
    void paymentsHaveTheirStatedSpread();
    void keywordFiles();
    void defaultLists_data();
    void defaultLists();

private:
    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    // The fake clock is set before writing because the sample dates are derived from today's year.
    // A set written without SetToday would use FakeUi's default day instead.
    void WriteSet(const QDate& today) {
        ui_->SetToday(today);
        WriteSampleDataSet(*state_);
    }
};

void SampleDataTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    state_ = std::make_unique<SharedState>(*ui_);
    // 10 June 2025 puts the set in 2025, which is what fileContentsEqualTheTablesUncut compares
    // against.
    WriteSet(QDate(2025, 6, 10));
}

// state_ was built on *ui_, so it is released first, then the UI, and last the temporary folder
// that holds the files.
void SampleDataTest::cleanup() {
    state_.reset();
    ui_.reset();
    home_.reset();
}

// init() has already written the set once, and its bytes are kept per kind. A second write must
// rewrite each file rather than append to it. Afterwards each file must hold count × RecordLength
// bytes, equal the first write byte for byte, and report the same Count(). The eight kinds are all
// the files the folder may hold.
void SampleDataTest::writingTwiceLeavesTheStatedCounts() {
    const QString folder = home_->Path() + QStringLiteral("DataCabinet/SampleData/");
    QCOMPARE(SampleDataFolder(), folder);
    QCOMPARE(state_->DataFolder, folder);
    const std::map<FileKind, int> counts = {
        {FileKind::Family, 3}, {FileKind::Institution, 15}, {FileKind::Content, 35},
        {FileKind::Result, 115}, {FileKind::Hours, 8}, {FileKind::Card, 9},
        {FileKind::Appointment, 9}, {FileKind::Expense, 40}};
    std::map<FileKind, QByteArray> first;
    for (const auto& [kind, count] : counts)
        first[kind] = ReadFileBytes(folder + RecordFileName(kind));

    // Pointing DataFolder elsewhere before the second write checks that WriteSampleDataSet sets
    // DataFolder back to the sample folder itself, instead of writing into whichever folder is
    // current.
    state_->DataFolder = home_->Path();
    WriteSampleDataSet(*state_);
    QCOMPARE(state_->DataFolder, folder);
    for (const auto& [kind, count] : counts) {
        const QByteArray bytes = ReadFileBytes(folder + RecordFileName(kind));
        // For example, the three family records must give exactly 3 × RecordLength(Family) bytes;
        // an append would double that.
        QCOMPARE(bytes.size(), qsizetype(count) * RecordLength(kind));
        QCOMPARE(bytes, first[kind]);
        OpenedRecordFile file(*state_, kind);
        QCOMPARE(file.Count(), count);
    }
    // Eight files, one per record kind, so the second write leaves no stray or temporary file
    // behind.
    QCOMPARE(FilesBelow(folder).size(), qsizetype(8));
}

// A user data folder with a family file and an empty results file must come through a sample write
// unchanged. The file list and both contents are compared, even with DataFolder pointing at that
// folder when the write starts.
void SampleDataTest::userFolderIsNeverTouched() {
    const QString user = home_->Path() + QStringLiteral("DataCabinet/");
    // Padded with spaces to 32 bytes, so any rewrite of the file would show up as a byte
    // difference.
    const QByteArray family = QByteArray("USER").leftJustified(32, ' ');
    WriteFileBytes(user + QStringLiteral("家族.dat"), family);
    WriteFileBytes(user + QStringLiteral("医療実績.dat"), QByteArray());
    const QStringList before = FilesBelow(user);
    state_->DataFolder = user;
    WriteSet(QDate(2026, 1, 2));
    QCOMPARE(FilesBelow(user), before);
    QCOMPARE(ReadFileBytes(user + QStringLiteral("家族.dat")), family);
    QCOMPARE(ReadFileBytes(user + QStringLiteral("医療実績.dat")), QByteArray());
}

// The expected date is the first Monday-to-Friday day strictly after the base, never the base
// itself. Friday and both weekend days go to the following Monday, and the leap-year row checks
// that 29 February is not skipped.
void SampleDataTest::nextWeekdayAfter_data() {
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QDate>("date");
    QTest::newRow("Friday moves to Monday") << QDate(2025, 6, 13) << QDate(2025, 6, 16);
    QTest::newRow("Monday moves to Tuesday") << QDate(2025, 6, 16) << QDate(2025, 6, 17);
    QTest::newRow("Thursday moves to Friday") << QDate(2025, 6, 12) << QDate(2025, 6, 13);
    QTest::newRow("Saturday moves to Monday") << QDate(2025, 6, 14) << QDate(2025, 6, 16);
    QTest::newRow("Sunday moves to Monday") << QDate(2025, 6, 15) << QDate(2025, 6, 16);
    QTest::newRow("leap day") << QDate(2024, 2, 28) << QDate(2024, 2, 29);
}

void SampleDataTest::nextWeekdayAfter() {
    QFETCH(QDate, base);
    QFETCH(QDate, date);
    QCOMPARE(NextWeekdayAfter(base), date);
}

void SampleDataTest::everyDateIsAWeekdayAfterItsBaseDay_data() {
    QTest::addColumn<QDate>("today");
    for (int year : {2024, 2025, 2026, 2027, 2028, 2031})
        QTest::newRow(qPrintable(QString::number(year))) << QDate(year, 3, 1);
}

// The set is written for 1 March of several years, leap years 2024 and 2028 among them. Every
// appointment and payment date must parse and print back to the same text. It must lie after its
// base day, fall on Monday to Friday (dayOfWeek 1 to 5), and have only Saturdays or Sundays in
// between, so it is the first weekday after the base.
void SampleDataTest::everyDateIsAWeekdayAfterItsBaseDay() {
    QFETCH(QDate, today);
    WriteSet(today);
    const int year = today.year();
    const auto check = [&](const QString& text, const MonthDay& base) {
        const auto date = ParseDateText(text);
        QVERIFY2(date.has_value(), qPrintable(text));
        QCOMPARE(text, DateText(*date));
        const QDate baseDay(year, base.month, base.day);
        QVERIFY2(*date > baseDay && date->dayOfWeek() <= 5, qPrintable(text));
        for (QDate between = baseDay.addDays(1); between < *date; between = between.addDays(1))
            QVERIFY2(between.dayOfWeek() >= 6, qPrintable(text));  // no weekday skipped
        // No base day may roll into the following year, as a base on the last Friday of December
        // would.
        QCOMPARE(date->year(), year);
    };

    const auto appointments = ReadAll<AppointmentRecord>(*state_, FileKind::Appointment);
    const auto appointmentBases = SampleAppointmentBaseDays();
    QCOMPARE(appointments.size(), appointmentBases.size());
    for (size_t i = 0; i < appointments.size(); ++i) {
        check(appointments[i].Date, appointmentBases[i]);
        // The stored weekday name must agree with the stored date, since both are written
        // separately.
        QCOMPARE(appointments[i].Weekday, WeekdayName(*ParseDateText(appointments[i].Date)));
    }

    const auto payments = ReadAll<MedicalExpenseRecord>(*state_, FileKind::Expense);
    const auto paymentBases = SamplePaymentBaseDays();
    QCOMPARE(payments.size(), paymentBases.size());
    // first starts at 31 December and last at 1 January, so the first payment date of the year
    // replaces both through min and max.
    QDate first(year, 12, 31), last(year, 1, 1);
    for (size_t i = 0; i < payments.size(); ++i) {
        check(payments[i].PaymentDate, paymentBases[i]);
        const QDate date = *ParseDateText(payments[i].PaymentDate);
        first = std::min(first, date);
        last = std::max(last, date);
    }
    // Mid-January to late December, and all twelve months have payments.
    QVERIFY(first >= QDate(year, 1, 11) && first <= QDate(year, 1, 20));
    QVERIFY(last >= QDate(year, 12, 20));
    QSet<int> months;
    // Twelve distinct months means no month of the year is without a payment.
    for (const auto& p : payments) months << ParseDateText(p.PaymentDate)->month();
    QCOMPARE(months.size(), 12);
}

// What is on file is the sample tables whole: no text was cut to its width
// or lost a character that code page 932 lacks.
void SampleDataTest::fileContentsEqualTheTablesUncut() {
    QVERIFY(ReadAll<FamilyRecord>(*state_, FileKind::Family) == SampleFamilyRecords());
    QVERIFY(ReadAll<InstitutionRecord>(*state_, FileKind::Institution) == SampleInstitutionRecords());
    QVERIFY(ReadAll<KeywordRecord>(*state_, FileKind::Content) == SampleContentRecords());
    QVERIFY(ReadAll<KeywordRecord>(*state_, FileKind::Result) == SampleResultRecords());
    QVERIFY(ReadAll<ConsultationHoursRecord>(*state_, FileKind::Hours) == SampleHoursRecords());
    QVERIFY(ReadAll<ConsultationCardRecord>(*state_, FileKind::Card) == SampleCardRecords());
    // The year 2025 matches the day init() wrote the set for; only appointments and payments take
    // a year, because their dates depend on it.
    QVERIFY(ReadAll<AppointmentRecord>(*state_, FileKind::Appointment) ==
            SampleAppointmentRecords(2025));
    QVERIFY(ReadAll<MedicalExpenseRecord>(*state_, FileKind::Expense) == SampleExpenseRecords(2025));
}

// The family file holds exactly three records in a fixed order of relations. The family name is
// the text before the first full-width space (U+3000).
void SampleDataTest::familyShareOneName() {
    const auto family = ReadAll<FamilyRecord>(*state_, FileKind::Family);
    QCOMPARE(family.size(), size_t(3));
    QCOMPARE(family[0].Relation, QStringLiteral("本人"));
    QCOMPARE(family[1].Relation, QStringLiteral("妻"));
    QCOMPARE(family[2].Relation, QStringLiteral("長男"));
    // section() returns the whole name when it has no full-width space. The next check rejects
    // that by requiring the family name to differ from the full name.
    const QString familyName = family[0].PersonName.section(u'　', 0, 0);
    QVERIFY(!familyName.isEmpty() && familyName != family[0].PersonName);
    for (const auto& member : family) {
        QCOMPARE(member.PersonName.section(u'　', 0, 0), familyName);
        // Names also fit the 12-byte person fields of cards and appointments.
        QCOMPARE(StoredFieldText(member.PersonName, 12), member.PersonName);
    }
}

// One row per institution record, in file order. Each leg is "carrier:fare", and total is the sum
// of the fares, so row 1 has 360 + 500 = 860.
void SampleDataTest::facilities_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<QStringList>("legs");  // carrier:fare
    QTest::addColumn<int>("total");
    const QString hospital = QStringLiteral("医療機関");
    const QString pharmacy = QStringLiteral("薬局");
    const QString bus = QStringLiteral("バス:360");
    QTest::newRow("1") << 1 << hospital << QStringLiteral("内科") << true
                       << QStringList{bus, QStringLiteral("電車:500")} << 860;
    QTest::newRow("2") << 2 << pharmacy << QString() << false << QStringList{} << 0;
    QTest::newRow("3") << 3 << hospital << QStringLiteral("肝胆内科") << true << QStringList{bus} << 360;
    QTest::newRow("4") << 4 << pharmacy << QString() << false << QStringList{} << 0;
    QTest::newRow("5") << 5 << hospital << QStringLiteral("胃腸内科") << true << QStringList{bus} << 360;
    QTest::newRow("6") << 6 << pharmacy << QString() << false << QStringList{} << 0;
    QTest::newRow("7") << 7 << pharmacy << QString() << false << QStringList{} << 0;
    QTest::newRow("8") << 8 << hospital << QStringLiteral("歯科") << true << QStringList{} << 0;
    QTest::newRow("9") << 9 << hospital << QStringLiteral("歯科") << true << QStringList{} << 0;
    QTest::newRow("10") << 10 << hospital << QStringLiteral("外科・内科") << true << QStringList{} << 0;
    QTest::newRow("11") << 11 << hospital << QStringLiteral("心臓外科") << true
                        << QStringList{bus, QStringLiteral("電車:620")} << 980;
    QTest::newRow("12") << 12 << hospital << QStringLiteral("検査科") << false
                        << QStringList{bus, QStringLiteral("電車:560")} << 920;
    QTest::newRow("13") << 13 << hospital << QStringLiteral("整形外科") << true << QStringList{} << 0;
    QTest::newRow("14") << 14 << hospital << QStringLiteral("形成外科") << true << QStringList{bus} << 360;
    QTest::newRow("15") << 15 << hospital << QString() << true << QStringList{} << 0;
}

void SampleDataTest::facilities() {
    QFETCH(int, row);
    QFETCH(QString, kind);
    QFETCH(QString, department);
    QFETCH(bool, doctor);
    QFETCH(QStringList, legs);
    QFETCH(int, total);
    const auto all = ReadAll<InstitutionRecord>(*state_, FileKind::Institution);
    QCOMPARE(all.size(), size_t(15));
    const InstitutionRecord& r = all[row - 1];
    QCOMPARE(r.FacilityKind, kind);
    QCOMPARE(r.Department, department);
    QCOMPARE(!r.Doctor.isEmpty(), doctor);
    QVERIFY(!r.FacilityName.isEmpty());
    // Every address lies in the same city.
    const QString city = all[0].Address.left(all[0].Address.indexOf(u'市') + 1);
    QVERIFY(city.endsWith(u'市'));
    QVERIFY2(r.Address.startsWith(city) && r.Address.size() > city.size(), qPrintable(r.Address));
    // All three legs are checked on every record. Legs past the listed ones must have an empty
    // carrier, fare and section. Each used leg has a section with exactly one full-width dash
    // between its two ends.
    for (int leg = 1; leg <= 3; ++leg) {
        const bool used = leg <= legs.size();
        const QString carrier = used ? legs[leg - 1].section(u':', 0, 0) : QString();
        const QString fare = used ? legs[leg - 1].section(u':', 1, 1) : QString();
        QCOMPARE(r.RouteText(leg, RouteItem::Carrier), carrier);
        QCOMPARE(r.RouteText(leg, RouteItem::Fare), fare);
        const QString section = r.RouteText(leg, RouteItem::Section);
        QCOMPARE(section.isEmpty(), !used);
        if (used) QCOMPARE(section.count(u'－'), 1);
    }
    QCOMPARE(r.FareTotal, total);
}

// Each expected string is the four cells of one day joined by single spaces, with × for a closed
// cell. Row 3 has a Wednesday exception that hours() checks separately.
void SampleDataTest::hours_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("weekday");   // 月 to 金
    QTest::addColumn<QString>("saturday");
    QTest::addColumn<QString>("sunday");
    const QString closed = QStringLiteral("× × × ×");
    QTest::newRow("1") << 1 << QStringLiteral("内科") << QStringLiteral("10:00 12:00 14:00 16:00")
                       << QStringLiteral("10:00 12:00 × ×") << closed;
    QTest::newRow("2") << 2 << QStringLiteral("肝胆内科") << QStringLiteral("09:00 12:00 14:00 17:00")
                       << closed << closed;
    const QString row3 = QStringLiteral("09:30 13:00 14:00 18:00");
    QTest::newRow("3") << 3 << QStringLiteral("胃腸内科") << row3 << row3 << row3;
    const QString row4 = QStringLiteral("09:30 13:00 15:00 17:00");
    QTest::newRow("4") << 4 << QStringLiteral("歯科") << row4 << row4 << closed;
    const QString row5 = QStringLiteral("10:00 13:00 15:00 17:30");
    QTest::newRow("5") << 5 << QString() << row5 << row5 << closed;
    const QString row6 = QStringLiteral("09:30 13:00 15:00 19:00");
    QTest::newRow("6") << 6 << QStringLiteral("検査科") << row6 << row6 << closed;
    const QString row7 = QStringLiteral("09:30 12:00 14:00 20:00");
    QTest::newRow("7") << 7 << QStringLiteral("整形外科") << row7 << row7 << closed;
    const QString row8 = QStringLiteral("09:30 13:00 15:00 18:00");
    QTest::newRow("8") << 8 << QString() << row8 << row8 << row8;
}

void SampleDataTest::hours() {
    QFETCH(int, row);
    QFETCH(QString, department);
    QFETCH(QString, weekday);
    QFETCH(QString, saturday);
    QFETCH(QString, sunday);
    const auto all = ReadAll<ConsultationHoursRecord>(*state_, FileKind::Hours);
    QCOMPARE(all.size(), size_t(8));
    const ConsultationHoursRecord& r = all[row - 1];
    // day(d) joins cells 1 to 4 of grid row d the same way as the expected strings. Rows 2 to 6
    // are Monday to Friday, so d == 4 is Wednesday, 7 is Saturday and 8 is Sunday.
    const auto day = [&](int d) {
        QStringList cells;
        for (int column = 1; column <= 4; ++column) cells << r.Hours.Cell(d, column);
        return cells.join(u' ');
    };
    for (int d = 2; d <= 6; ++d) {
        if (row == 3 && d == 4)
            QCOMPARE(day(d), QStringLiteral("× × × ×"));  // closed on Wednesdays
        else
            QCOMPARE(day(d), weekday);
    }
    QCOMPARE(day(7), saturday);
    QCOMPARE(day(8), sunday);
    // Grid row 9 must be fully closed on every hours record.
    QCOMPARE(day(9), QStringLiteral("× × × ×"));
    QCOMPARE(r.Department, department);

    // The hours belong to one of the medical facilities, with its doctor.
    const auto facilities = ReadAll<InstitutionRecord>(*state_, FileKind::Institution);
    // Hours are matched to a facility by name. The doctor must be that facility's doctor, and the
    // department is compared only where the row names one; rows 5 and 8 leave it empty.
    const auto facility = std::find_if(facilities.begin(), facilities.end(), [&](const auto& f) {
        return f.FacilityName == r.FacilityName;
    });
    QVERIFY(facility != facilities.end());
    QCOMPARE(facility->FacilityKind, QStringLiteral("医療機関"));
    QCOMPARE(r.Doctor, facility->Doctor);
    if (!department.isEmpty()) QCOMPARE(r.Department, facility->Department);
}

// Every card and appointment must name a family member and an existing facility. The patterns
// check form only: card numbers of 4 to 6 letters or digits, a phone number starting with 0 in
// three hyphenated groups, and an https booking address on a subdomain of example.jp.
void SampleDataTest::cardsAndAppointments() {
    const auto family = ReadAll<FamilyRecord>(*state_, FileKind::Family);
    const auto facilities = ReadAll<InstitutionRecord>(*state_, FileKind::Institution);
    const auto findFacility = [&](const QString& name) {
        return std::find_if(facilities.begin(), facilities.end(),
                            [&](const auto& f) { return f.FacilityName == name; });
    };
    QSet<QString> people;
    for (const auto& member : family) people << member.PersonName;

    const auto cards = ReadAll<ConsultationCardRecord>(*state_, FileKind::Card);
    QCOMPARE(cards.size(), size_t(9));
    // Declared static so each pattern is compiled once, not once per call.
    static const QRegularExpression cardNumber(QStringLiteral("^[A-Za-z0-9]{4,6}$"));
    static const QRegularExpression phone(QStringLiteral("^0\\d{1,4}-\\d{1,4}-\\d{4}$"));
    static const QRegularExpression url(QStringLiteral("^https://[a-z0-9.-]+\\.example\\.jp/"));
    for (const auto& card : cards) {
        QVERIFY(people.contains(card.PersonName));
        QVERIFY(findFacility(card.FacilityName) != facilities.end());
        QVERIFY2(cardNumber.match(card.CardNumber).hasMatch(), qPrintable(card.CardNumber));
        QVERIFY2(phone.match(card.Phone).hasMatch(), qPrintable(card.Phone));
        QVERIFY2(url.match(card.BookingUrl).hasMatch(), qPrintable(card.BookingUrl));
    }

    const auto appointments = ReadAll<AppointmentRecord>(*state_, FileKind::Appointment);
    // The expected times follow the appointment records in file order.
    const QStringList times = {"10:00", "11:00", "10:00", "10:00", "10:30",
                               "13:00", "10:00", "09:00", "17:00"};
    QCOMPARE(appointments.size(), size_t(times.size()));
    const auto payments = ReadAll<MedicalExpenseRecord>(*state_, FileKind::Expense);
    QSet<QString> paymentKeys;
    for (const auto& p : payments)
        paymentKeys << ExpenseKeyOf(p.PaymentDate, p.PersonName, p.FacilityName, p.Department);
    for (size_t i = 0; i < appointments.size(); ++i) {
        const AppointmentRecord& a = appointments[i];
        QVERIFY(people.contains(a.PersonName));
        const auto facility = findFacility(a.FacilityName);
        QVERIFY(facility != facilities.end());
        QCOMPARE(facility->FacilityKind, QStringLiteral("医療機関"));
        QCOMPARE(a.Department, facility->Department);
        QCOMPARE(a.Doctor, facility->Doctor);
        QCOMPARE(a.Time, times[qsizetype(i)]);
        QCOMPARE(a.Note, QStringLiteral("サンプルデータ"));
        // OwnRecordNo is the 1-based position in the file, and no appointment is linked to a
        // payment yet.
        QCOMPARE(a.OwnRecordNo, qint32(i + 1));
        QCOMPARE(a.LinkedExpenseRecordNo, 0);
        // An appointment never collides with a stored payment.
        QVERIFY(!paymentKeys.contains(ExpenseKeyOf(a.Date, a.PersonName, a.FacilityName, a.Department)));
    }
}

// One pass over the 40 payments checks each record against its family member and facility, then
// tallies counts and ranges. The tallies are compared with fixed figures at the end. The care
// service cost is always 0, and the total must be the sum of the four costs.
void SampleDataTest::paymentsHaveTheirStatedSpread() {
    const auto payments = ReadAll<MedicalExpenseRecord>(*state_, FileKind::Expense);
    QCOMPARE(payments.size(), size_t(40));
    const auto facilities = ReadAll<InstitutionRecord>(*state_, FileKind::Institution);
    const auto family = ReadAll<FamilyRecord>(*state_, FileKind::Family);

    std::map<QString, int> byRelation, results;
    int pharmacy = 0, medical = 0, withTransport = 0, reimbursed = 0;
    // Minimums start at INT_MAX so the first value seen replaces them. If a branch never ran, its
    // minimum would stay INT_MAX and its comparison below would fail.
    qint32 medicineMin = INT_MAX, medicineMax = 0, medicalMin = INT_MAX, medicalMax = 0;
    qint32 transportMin = INT_MAX, transportMax = 0;
    QSet<QString> keys;
    const QSet<QString> contents = {"定期診察", "定期検診", "MRI", "PET", "CT",
                                    "胃内視鏡検査", "腔内清掃", "胃痛", "歯痛", "ねんざ"};
    for (size_t i = 0; i < payments.size(); ++i) {
        const MedicalExpenseRecord& p = payments[i];
        ++byRelation[p.Relation];
        const auto member = std::find_if(family.begin(), family.end(),
                                         [&](const auto& f) { return f.PersonName == p.PersonName; });
        QVERIFY(member != family.end());
        QCOMPARE(p.Relation, member->Relation);
        const auto facility = std::find_if(facilities.begin(), facilities.end(), [&](const auto& f) {
            return f.FacilityName == p.FacilityName;
        });
        QVERIFY(facility != facilities.end());
        QCOMPARE(p.FacilityKind, facility->FacilityKind);
        QCOMPARE(p.Address, facility->Address);
        QCOMPARE(p.Doctor, facility->Doctor);
        QCOMPARE(p.CareServiceCost, 0);
        // For example, a medical cost of 850 with a 360 bus fare must give a total of 1210.
        QCOMPARE(p.TotalPaid, p.MedicalCost + p.MedicineCost + p.CareServiceCost + p.TransportCost);
        QCOMPARE(p.TransferFlag, QStringLiteral("1"));
        QCOMPARE(p.OwnRecordNo, qint32(i + 1));
        QCOMPARE(p.LinkedAppointmentRecordNo, 0);
        // Exactly one payment is reimbursed, always by 4300, and never more than was paid.
        if (p.Reimbursed != 0) {
            ++reimbursed;
            QCOMPARE(p.Reimbursed, 4300);
            QVERIFY(p.TotalPaid >= p.Reimbursed);
        }
        // A pharmacy payment carries only a medicine cost and no department, content or result.
        // Any other payment must be at a medical facility and carries no medicine cost.
        if (p.FacilityKind == u"薬局") {
            ++pharmacy;
            QVERIFY(p.MedicineCost > 0);
            QCOMPARE(p.MedicalCost, 0);
            QCOMPARE(p.TransportCost, 0);
            QVERIFY(p.Department.isEmpty() && p.TreatmentContent.isEmpty() &&
                    p.TreatmentResult.isEmpty());
            medicineMin = std::min(medicineMin, p.MedicineCost);
            medicineMax = std::max(medicineMax, p.MedicineCost);
        } else {
            ++medical;
            QCOMPARE(p.FacilityKind, QStringLiteral("医療機関"));
            QCOMPARE(p.MedicineCost, 0);
            QCOMPARE(p.Department, facility->Department);
            QVERIFY2(contents.contains(p.TreatmentContent), qPrintable(p.TreatmentContent));
            medicalMin = std::min(medicalMin, p.MedicalCost);
            medicalMax = std::max(medicalMax, p.MedicalCost);
            if (p.TransportCost != 0) {
                ++withTransport;
                transportMin = std::min(transportMin, p.TransportCost);
                transportMax = std::max(transportMax, p.TransportCost);
            }
            // Results are counted only for medical payments that have one, so an empty result adds
            // no key to the map.
            if (!p.TreatmentResult.isEmpty()) ++results[p.TreatmentResult];
        }
        // No two payments share the duplicate key of date, person, facility, department.
        const QString key = ExpenseKeyOf(p.PaymentDate, p.PersonName, p.FacilityName, p.Department);
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys << key;
    }
    // 24 + 14 + 2 and 25 + 15 both make 40, so every payment falls under one relation and one
    // branch.
    QCOMPARE(byRelation[QStringLiteral("本人")], 24);
    QCOMPARE(byRelation[QStringLiteral("妻")], 14);
    QCOMPARE(byRelation[QStringLiteral("長男")], 2);
    QCOMPARE(pharmacy, 25);
    QCOMPARE(medicineMin, 430);
    QCOMPARE(medicineMax, 15080);
    QCOMPARE(medical, 15);
    QCOMPARE(medicalMin, 850);
    QCOMPARE(medicalMax, 29390);
    QCOMPARE(withTransport, 8);
    QCOMPARE(transportMin, 360);
    QCOMPARE(transportMax, 960);
    // Only two distinct results occur, three of one and one of the other.
    QCOMPARE(results.size(), size_t(2));
    QCOMPARE(results[QStringLiteral("異常なし")], 3);
    QCOMPARE(results[QStringLiteral("次回再検査")], 1);
    QCOMPARE(reimbursed, 1);
}

// The stored content keywords are the default content list with one extra entry inserted at index
// 22, right after その他. The stored result keywords are the default result list with entry 6 (index
// 5) replaced by a separator line.
void SampleDataTest::keywordFiles() {
    QStringList contents;
    for (const auto& r : ReadAll<KeywordRecord>(*state_, FileKind::Content)) contents << r.Keyword;
    QCOMPARE(contents.size(), 35);
    QCOMPARE(contents[21], QStringLiteral("その他"));
    QCOMPARE(contents[22], QStringLiteral("大腸内視鏡"));
    QCOMPARE(contents[23], QStringLiteral("超音波検査"));
    // Removing the inserted entry shifts the rest back, and the 35 stored keywords must then equal
    // the 34 defaults exactly.
    contents.removeAt(22);
    QCOMPARE(contents, DefaultContentList());

    QStringList results;
    for (const auto& r : ReadAll<KeywordRecord>(*state_, FileKind::Result)) results << r.Keyword;
    QCOMPARE(results.size(), 115);
    // Putting その他 back in place of the separator must give the default result list exactly.
    QCOMPARE(results[5], QStringLiteral("--------"));
    results[5] = QStringLiteral("その他");
    QCOMPARE(results, DefaultResultList());
}

// entry is the 1-based position in the chosen list.
void SampleDataTest::defaultLists_data() {
    QTest::addColumn<bool>("content");  // true: DefaultContentList, false: DefaultResultList
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("content 1") << true << 1 << QStringLiteral("定例診察");
    QTest::newRow("content 4") << true << 4 << QStringLiteral("MRI検査");
    QTest::newRow("content 22") << true << 22 << QStringLiteral("その他");
    QTest::newRow("content 26") << true << 26 << QStringLiteral("頭部MRI/MRA");
    QTest::newRow("content 29") << true << 29 << QStringLiteral("人間ドック(控除対象外)");
    QTest::newRow("content 34") << true << 34 << QStringLiteral("レントゲン検査");
    QTest::newRow("result 1") << false << 1 << QStringLiteral("異状なし");
    QTest::newRow("result 6") << false << 6 << QStringLiteral("その他");
    QTest::newRow("result 53") << false << 53 << QStringLiteral("靱帯挫折");
    QTest::newRow("result 102") << false << 102 << QStringLiteral("埋伏歯");
    // Half-width opening, full-width closing parenthesis.
    QTest::newRow("result 103") << false << 103
                                << QStringLiteral("水疱瘡") + QChar(0x0028) +
                                       QStringLiteral("みずぼうそう") + QChar(0xFF09);
    QTest::newRow("result 115") << false << 115 << QStringLiteral("緑内障");
}

// Each list must have its fixed size, hold the expected text at position entry, and contain no
// duplicates: the set built from it must be as large as the list.
void SampleDataTest::defaultLists() {
    QFETCH(bool, content);
    QFETCH(int, entry);
    QFETCH(QString, text);
    const QStringList list = content ? DefaultContentList() : DefaultResultList();
    QCOMPARE(list.size(), content ? 34 : 115);
    QCOMPARE(list[entry - 1], text);
    QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
    // StoredFieldText with width 100 must return each keyword unchanged, so no default keyword is
    // cut or loses a character when stored.
    for (const QString& keyword : list) QCOMPARE(StoredFieldText(keyword, 100), keyword);
}

QTEST_GUILESS_MAIN(SampleDataTest)
#include "tst_sampledata.moc"
