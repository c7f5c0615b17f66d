/*
 * Generates a household from a seeded QRandomGenerator and writes it through RewriteRecordFile:
 * family, institutions, the two keyword lists, the sample hours, appointments and payments.
 * Facilities are generated once and shared, so appointments and payments name the same facilities,
 * departments, doctors and addresses as the institution file. Every record consumes random draws
 * in a fixed order, so adding, removing or reordering a draw anywhere changes all later records
 * for the same seed. Payments mix current-year and earlier-year records and include deleted
 * markers and repeated entries for the duplicate finder.
 */
#include "Household.h"

#include "common/SharedState.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>
#include <vector>

namespace harumoa::bench {
namespace {

const QStringList FamilyNames = {"高野　誠",  "高野　花子", "高野　翔太", "高野　美咲", "高野　健一",
                                 "高野　陽子", "高野　大輔", "高野　愛",  "高野　拓海", "高野　結衣"};
const QStringList Relations = {"本人", "妻", "長男", "長女", "父", "母", "次男", "次女", "祖父", "祖母"};
const QStringList Kinds = {"医療機関", "医療機関", "医療機関", "薬局", "その他施設"};
const QStringList Departments = {"内科", "外科", "整形外科", "眼科", "歯科", "皮膚科", "小児科", "耳鼻咽喉科"};
const QStringList Contents = {"診察", "検査", "投薬", "注射", "レントゲン", "血液検査", "処方薬",
                              "リハビリ", "歯石除去", "予防接種", "ＭＲＩ検査", "内視鏡"};
const QStringList Results = {"異常なし", "経過観察", "要再検査", "治療継続", "完治"};
const QStringList Weekdays = {"月", "火", "水", "木", "金", "土", "日"};

// Pads the number to at least three digits without cutting it: 7 gives 007 and 1234 stays 1234.
QString Numbered(const QString& base, int n) { return base + QString::number(n).rightJustified(3, u'0'); }

struct Facility {
    QString kind, name, department, doctor, address;
};

std::vector<Facility> MakeFacilities(int count, QRandomGenerator& random) {
    std::vector<Facility> facilities;
    for (int i = 1; i <= count; ++i) {
        Facility f;
        // Kinds cycle by index, so of every five facilities three are 医療機関, one is 薬局 and one is
        // その他施設: i=3 gives 薬局, i=4 gives その他施設 and i=5 gives 医療機関. Only 医療機関 get a department and
        // a doctor.
        f.kind = Kinds[i % Kinds.size()];
        const QString base = f.kind == QStringLiteral("薬局")       ? QStringLiteral("さくら薬局")
                             : f.kind == QStringLiteral("医療機関") ? QStringLiteral("桜ヶ丘総合病院")
                                                                    : QStringLiteral("鍼灸院あおば");
        f.name = Numbered(base, i);
        f.department = f.kind == QStringLiteral("医療機関") ? Departments[i % Departments.size()] : QString();
        f.doctor = f.kind == QStringLiteral("医療機関") ? Numbered(QStringLiteral("山本医師"), i) : QString();
        // Three draws per facility, always made in this order.
        f.address = QStringLiteral("東京都世田谷区桜丘%1丁目%2番%3号")
                        .arg(1 + random.bounded(5))
                        .arg(1 + random.bounded(30))
                        .arg(1 + random.bounded(20));
        facilities.push_back(f);
    }
    return facilities;
}

QDate RandomDay(int year, QRandomGenerator& random) {
    const QDate first(year, 1, 1);
    // An offset from 0 to daysInYear-1 covers every day, including 31 December in a leap year.
    return first.addDays(random.bounded(first.daysInYear()));
}

}  // namespace

void WriteHousehold(SharedState& state, const HouseholdSize& size, quint32 seed) {
    QRandomGenerator random(seed);

    std::vector<FamilyRecord> family;
    // Names and relations repeat cyclically when there are more than ten people.
    for (int i = 0; i < size.people; ++i)
        family.push_back({FamilyNames[i % FamilyNames.size()], Relations[i % Relations.size()]});
    RewriteRecordFile(state, FileKind::Family, family);

    const std::vector<Facility> facilities = MakeFacilities(size.facilities, random);
    std::vector<InstitutionRecord> institutions;
    for (const Facility& f : facilities) {
        InstitutionRecord r;
        r.FacilityKind = f.kind;
        r.FacilityName = f.name;
        r.Department = f.department;
        r.Doctor = f.doctor;
        r.Address = f.address;
        r.RouteText(1, 1) = QStringLiteral("バス");
        r.RouteText(1, 2) = QStringLiteral("自宅-病院前");
        r.RouteText(1, 3) = QStringLiteral("420");
        r.FareTotal = 420;
        institutions.push_back(r);
    }
    RewriteRecordFile(state, FileKind::Institution, institutions);

    std::vector<KeywordRecord> contents, results;
    for (const QString& c : Contents) contents.push_back({c});
    for (const QString& r : Results) results.push_back({r});
    RewriteRecordFile(state, FileKind::Content, contents);
    RewriteRecordFile(state, FileKind::Result, results);
    RewriteRecordFile(state, FileKind::Hours, SampleHoursRecords());

    std::vector<AppointmentRecord> appointments;
    for (int n = 1; n <= size.appointments; ++n) {
        const Facility& f = facilities[size_t(random.bounded(int(facilities.size())))];
        const QDate day = RandomDay(size.lastYear, random);
        AppointmentRecord a;
        // The appointment person is drawn at random, wrapped onto the name list and cut to at most
        // six characters.
        a.PersonName = FamilyNames[random.bounded(size.people) % FamilyNames.size()].left(6);
        a.FacilityName = f.name;
        a.Department = f.department;
        a.Doctor = f.doctor;
        a.Date = day.toString(QStringLiteral("yyyy/MM/dd"));
        a.Weekday = Weekdays[day.dayOfWeek() - 1];
        a.Time = QStringLiteral("10:30");
        a.Note = QStringLiteral("保険証持参");
        a.OwnRecordNo = n;
        appointments.push_back(a);
    }
    RewriteRecordFile(state, FileKind::Appointment, appointments);

    // With the defaults this gives 15, so non-current payments fall in 2011 to 2025 and never in
    // lastYear. About currentYearShare of them, one fifth by default, are dated in lastYear.
    const int years = size.lastYear - size.firstYear;
    std::vector<MedicalExpenseRecord> payments;
    payments.reserve(size_t(size.payments));
    for (int n = 1; n <= size.payments; ++n) {
        const bool current = random.generateDouble() < size.currentYearShare;
        const int year = current ? size.lastYear : size.firstYear + random.bounded(years);
        const Facility& f = facilities[size_t(random.bounded(int(facilities.size())))];
        // The person is drawn even when the record becomes a deleted one, so the number of draws
        // per record stays the same.
        const int person = random.bounded(size.people);
        MedicalExpenseRecord r;
        r.PaymentDate = RandomDay(year, random).toString(QStringLiteral("yyyy/MM/dd"));
        // About one record in a hundred is deleted.
        r.PersonName = random.bounded(100) == 0 ? QStringLiteral("削除")
                                                : FamilyNames[person % FamilyNames.size()];
        r.Relation = Relations[person % Relations.size()];
        r.FacilityKind = f.kind;
        r.FacilityName = f.name;
        r.Department = f.department;
        r.Doctor = f.doctor;
        r.Address = f.address;
        r.TreatmentContent = Contents[random.bounded(Contents.size())];
        r.TreatmentResult = Results[random.bounded(Results.size())];
        // Pharmacy payments carry only medicine, 10 to 19990 in steps of 10; other payments carry
        // only medical cost, 100 to 29900 in steps of 100. CareServiceCost keeps its default
        // value.
        r.MedicalCost = f.kind == QStringLiteral("薬局") ? 0 : 100 * random.bounded(1, 300);
        r.MedicineCost = f.kind == QStringLiteral("薬局") ? 10 * random.bounded(1, 2000) : 0;
        r.TransportCost = random.bounded(4) == 0 ? 420 : 0;
        r.TotalPaid = r.MedicalCost + r.MedicineCost + r.CareServiceCost + r.TransportCost;
        r.Reimbursed = random.bounded(20) == 0 ? r.TotalPaid / 2 : 0;
        r.TransferFlag = random.bounded(10) == 0 ? QStringLiteral("9") : QStringLiteral("1");
        r.OwnRecordNo = n;
        // Now and then a payment entered twice (same date, patient, facility
        // and department), so even a small household has duplicates to find.
        if (n % 100 == 0) {
            const MedicalExpenseRecord& earlier = payments.back();
            r.PaymentDate = earlier.PaymentDate;
            r.PersonName = earlier.PersonName;
            r.FacilityKind = earlier.FacilityKind;
            r.FacilityName = earlier.FacilityName;
            r.Department = earlier.Department;
        }
        payments.push_back(r);
    }
    RewriteRecordFile(state, FileKind::Expense, payments);
}

}  // namespace harumoa::bench
