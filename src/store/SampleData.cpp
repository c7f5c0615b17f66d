/*
 * Builds the sample household's records from constant tables and writes them to disk as one set of
 * record files. Facilities are numbered by their 1-based position in Facilities. People are
 * numbered by their 0-based index in People. The hours, card, appointment and payment tables point
 * into both tables by these numbers, so reordering either table changes every row that refers to
 * it. Appointment and payment rows hold only a month and day: the year is supplied when the
 * records are built, and each date moves to the next weekday. WriteSampleDataSet builds all the
 * tables into a temporary folder, swaps that folder into place and then drops the receipts of the
 * earlier sample set.
 */
#include "store/SampleData.h"

#include "common/Failure.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "records/ReceiptArchive.h"
#include "store/RecordFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace harumoa {
namespace {

// Copies the UTF-16 literals into a QStringList, keeping their order. Reserving space first avoids
// regrowth for the long keyword lists.
QStringList ListOf(std::initializer_list<const char16_t*> texts) {
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const char16_t* text : texts) list << QString::fromUtf16(text);
    return list;
}

// ---- The household: one family in one city.

const QString City = QStringLiteral("長野県しらかば市");

// One family member: the name and the relation that family and payment records copy.
struct Person {
    const char16_t* name;
    const char16_t* relation;
};

// Indexed by PersonIndex. Card, appointment and payment rows name people by this index, so the
// order here must match that enum.
constexpr Person People[] = {
    {u"高野　誠", u"本人"},
    {u"高野　美和", u"妻"},
    {u"高野　翔太", u"長男"},
};
// Array indices into People, starting at 0, unlike facility numbers, which start at 1.
enum PersonIndex { Makoto = 0, Miwa = 1, Shota = 2 };

// One leg of the route to a facility. Its fare stays text in the record, while the facility's
// total is converted to a number.
struct Leg {
    const char16_t* carrier;
    const char16_t* section;
    const char16_t* fare;
};

// One row of the facility table. An omitted leg, written {}, is value-initialized to null
// pointers, which Text turns into null QStrings.
struct Facility {
    const char16_t* kind;
    const char16_t* name;
    const char16_t* department;
    const char16_t* doctor;
    const char16_t* address;  // after the city
    Leg legs[3];
    // Kept by hand in step with the legs rather than computed: facility 1 has 360 + 500, giving
    // 860.
    const char16_t* total;
};

// Shared literals, so every row uses the same kind and carrier text.
constexpr const char16_t* Hospital = u"医療機関";
constexpr const char16_t* Pharmacy = u"薬局";
constexpr const char16_t* Bus = u"バス";
constexpr const char16_t* Train = u"電車";

// Rows 1–15 of 医療機関薬局.dat; the facility numbers below are these rows.
constexpr Facility Facilities[] = {
    {Hospital, u"しらかば中央病院", u"内科", u"佐伯", u"城山三丁目2番8号",
     {{Bus, u"高原台－しらかば駅", u"360"}, {Train, u"しらかば駅－城山", u"500"}, {}}, u"860"},
    {Pharmacy, u"城山ひまわり薬局", u"", u"", u"城山三丁目3番1号", {}, u""},
    {Hospital, u"しらかば市民病院", u"肝胆内科", u"三浦", u"桜町1-15-3",
     {{Bus, u"高原台－市民病院前", u"360"}, {}, {}}, u"360"},
    {Pharmacy, u"市民病院前こもれび薬局", u"", u"", u"桜町1-16-2", {}, u""},
    {Hospital, u"あさぎり消化器内科クリニック", u"胃腸内科", u"岡本", u"朝霧町4-7-21",
     {{Bus, u"高原台－朝霧町", u"360"}, {}, {}}, u"360"},
    {Pharmacy, u"高原台こまくさ薬局", u"", u"", u"高原台2-5-9", {}, u""},
    {Pharmacy, u"すずかけ調剤薬局　駅前店", u"", u"", u"駅前通り1-2-10", {}, u""},
    {Hospital, u"高原台デンタルクリニック", u"歯科", u"石田", u"高原台2-11-4", {}, u""},
    {Hospital, u"城山歯科医院", u"歯科", u"小松", u"城山一丁目9番6号", {}, u""},
    {Hospital, u"みどり町ファミリークリニック", u"外科・内科", u"中島", u"みどり町3-1-18", {}, u""},
    {Hospital, u"しらかば大学医学部附属病院", u"心臓外科", u"藤原", u"学園台5-1-1",
     {{Bus, u"高原台－しらかば駅", u"360"}, {Train, u"しらかば駅－学園台", u"620"}, {}}, u"980"},
    {Hospital, u"しらかば健診センター", u"検査科", u"", u"北原町6-2-14",
     {{Bus, u"高原台－しらかば駅", u"360"}, {Train, u"しらかば駅－北原", u"560"}, {}}, u"920"},
    {Hospital, u"城山整形外科", u"整形外科", u"松井", u"城山二丁目14番3号", {}, u""},
    {Hospital, u"さくら坂形成外科クリニック", u"形成外科", u"野口", u"桜町3-4-7",
     {{Bus, u"高原台－桜町三丁目", u"360"}, {}, {}}, u"360"},
    {Hospital, u"なかむら眼科", u"", u"中村", u"高原台1-3-22", {}, u""},
};

// Facility numbers are 1-based, so number 1 is Facilities[0]. There is no range check, so every
// facility number in the tables must lie between 1 and 15.
const Facility& FacilityAt(int number) { return Facilities[number - 1]; }

// A null pointer, as in an unused leg, gives a null QString; an empty literal gives an empty one.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// ---- Consultation hours

// One day's four cells: morning start, end, afternoon start, end.
struct DayHours {
    // SetDay reads cells[column - 1] starting from column 1, so column 1 holds the morning start.
    const char16_t* cells[4];
};
// Every cell marked × means no consultation that day. It is used for Wednesday closures, closed
// weekend days and every holiday row.
constexpr DayHours Closed = {{u"×", u"×", u"×", u"×"}};

// Describes a week compactly: one weekday pattern, an optional Wednesday closure and a rule for
// each weekend day. SampleHoursRecords expands it into the full table.
struct HoursRow {
    // Facility number (1-based); the record takes that facility's name, department and doctor.
    int facility;
    bool withDepartment;  // false: the record's department stays empty
    DayHours weekday;     // 月 to 金
    // When true, Wednesday gets Closed instead of the weekday hours, as for facility 5.
    bool wednesdayClosed;
    // AsMonday repeats the weekday hours. MorningOnly keeps cells 0 and 1 and closes the
    // afternoon. ClosedDay uses Closed.
    enum Other { AsMonday, ClosedDay, MorningOnly } saturday, sunday;
};

// Eight facilities have hours. Facility 10 is stored without its department, so its record's
// Department is empty.
constexpr HoursRow HoursRows[] = {
    {1, true, {{u"10:00", u"12:00", u"14:00", u"16:00"}}, false, HoursRow::MorningOnly,
     HoursRow::ClosedDay},
    {3, true, {{u"09:00", u"12:00", u"14:00", u"17:00"}}, false, HoursRow::ClosedDay,
     HoursRow::ClosedDay},
    {5, true, {{u"09:30", u"13:00", u"14:00", u"18:00"}}, true, HoursRow::AsMonday,
     HoursRow::AsMonday},
    {8, true, {{u"09:30", u"13:00", u"15:00", u"17:00"}}, false, HoursRow::AsMonday,
     HoursRow::ClosedDay},
    {15, true, {{u"10:00", u"13:00", u"15:00", u"17:30"}}, false, HoursRow::AsMonday,
     HoursRow::ClosedDay},
    {12, true, {{u"09:30", u"13:00", u"15:00", u"19:00"}}, false, HoursRow::AsMonday,
     HoursRow::ClosedDay},
    {13, true, {{u"09:30", u"12:00", u"14:00", u"20:00"}}, false, HoursRow::AsMonday,
     HoursRow::ClosedDay},
    {10, false, {{u"09:30", u"13:00", u"15:00", u"18:00"}}, false, HoursRow::AsMonday,
     HoursRow::AsMonday},
};

// Day rows of the hours table.
enum Day { Monday = 2, Wednesday = 4, Friday = 6, Saturday = 7, Sunday = 8, Holiday = 9 };

// Writes one day row. Monday to Friday are consecutive rows 2 to 6, which lets SampleHoursRecords
// step through them one by one.
void SetDay(HoursTable& hours, int day, const DayHours& cells) {
    for (int column = 1; column <= HoursTable::Columns; ++column)
        hours.Cell(day, column) = Text(cells.cells[column - 1]);
}

// ---- Consultation cards

struct CardRow {
    // Person index into People and 1-based facility number. The card stores their names, not these
    // numbers.
    int person;
    int facility;
    const char16_t* number;
    const char16_t* phone;
    const char16_t* url;
};

// Nine cards, with each facility appearing once. One person holds cards at several facilities.
constexpr CardRow CardRows[] = {
    {Makoto, 1, u"102457", u"0260-21-4610", u"https://shirakaba-chuo-hp.example.jp/yoyaku/"},
    {Makoto, 3, u"S8830", u"0260-23-1100", u"https://shimin-hp.shirakaba.example.jp/reserve/"},
    {Miwa, 5, u"K3091", u"0260-27-5538", u"https://asagiri-clinic.example.jp/web-yoyaku/"},
    {Miwa, 8, u"D0528", u"0260-25-8148", u"https://kogendai-dental.example.jp/reserve"},
    {Shota, 13, u"6204", u"0260-22-3870", u"https://shiroyama-seikei.example.jp/"},
    {Makoto, 12, u"KS1187", u"0260-28-0505", u"https://shirakaba-kenshin.example.jp/yoyaku"},
    {Makoto, 11, u"U57301", u"0260-31-2211", u"https://hospital.shirakaba-u.example.jp/reserve/"},
    {Miwa, 9, u"2719", u"0260-24-6480", u"https://shiroyama-shika.example.jp/"},
    {Makoto, 15, u"N0416", u"0260-26-3317", u"https://nakamura-ganka.example.jp/yoyaku/"},
};

// ---- Appointments

struct AppointmentRow {
    int person;
    int facility;
    // Month and day only. DateIn adds the year and moves to the next weekday, so the stored date
    // is never this day itself.
    MonthDay base;
    const char16_t* time;
};

// Listed in date order. Each appointment's record number is its position here, counted from 1.
constexpr AppointmentRow AppointmentRows[] = {
    {Makoto, 1, {1, 23}, u"10:00"},  {Miwa, 5, {2, 13}, u"11:00"},
    {Makoto, 3, {3, 5}, u"10:00"},   {Makoto, 12, {4, 23}, u"10:00"},
    {Miwa, 8, {6, 4}, u"10:30"},     {Makoto, 11, {7, 23}, u"13:00"},
    {Makoto, 15, {9, 3}, u"10:00"},  {Miwa, 9, {10, 22}, u"09:00"},
    {Shota, 13, {11, 26}, u"17:00"},
};

// Written into the Note of every sample appointment.
const QString AppointmentNote = QStringLiteral("サンプルデータ");

// ---- Payments

struct PaymentRow {
    MonthDay base;
    int person;
    int facility;
    const char16_t* medical;    // 医療費
    const char16_t* medicine;   // 医薬品
    const char16_t* transport;  // その他交通費
    // Content, result and reimbursed are text; an empty literal means none.
    const char16_t* content;
    const char16_t* result;
    // Only the 6/18 row has a reimbursed amount (4300).
    const char16_t* reimbursed;
};

// Forty rows in date order. A visit and its pharmacy purchase often share a day as two rows. For
// example, on 1/16 facility 1 has 2870 medical plus 860 transport, and facility 2 has 3460
// medicine.
constexpr PaymentRow PaymentRows[] = {
    {{1, 16}, Makoto, 1, u"2870", u"", u"860", u"定期診察", u"", u""},
    {{1, 16}, Makoto, 2, u"", u"3460", u"", u"", u"", u""},
    {{1, 30}, Miwa, 8, u"1950", u"", u"", u"歯痛", u"", u""},
    {{1, 30}, Miwa, 6, u"", u"640", u"", u"", u"", u""},
    {{2, 20}, Makoto, 3, u"4620", u"", u"360", u"定期検診", u"異常なし", u""},
    {{2, 20}, Makoto, 4, u"", u"2150", u"", u"", u"", u""},
    {{2, 27}, Makoto, 6, u"", u"430", u"", u"", u"", u""},
    {{3, 5}, Miwa, 6, u"", u"1870", u"", u"", u"", u""},
    {{3, 12}, Makoto, 1, u"2870", u"", u"860", u"定期診察", u"", u""},
    {{3, 12}, Makoto, 2, u"", u"3460", u"", u"", u"", u""},
    {{3, 26}, Shota, 13, u"3540", u"", u"", u"ねんざ", u"", u""},
    {{3, 26}, Shota, 7, u"", u"1340", u"", u"", u"", u""},
    {{4, 9}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{4, 16}, Miwa, 5, u"6850", u"", u"360", u"胃痛", u"", u""},
    {{4, 16}, Miwa, 6, u"", u"2940", u"", u"", u"", u""},
    {{5, 14}, Makoto, 1, u"2870", u"", u"860", u"定期診察", u"", u""},
    {{5, 14}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{5, 28}, Miwa, 5, u"12460", u"", u"", u"胃内視鏡検査", u"異常なし", u""},
    {{5, 28}, Miwa, 6, u"", u"1560", u"", u"", u"", u""},
    {{6, 11}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{6, 18}, Makoto, 12, u"29390", u"", u"920", u"MRI", u"次回再検査", u"4300"},
    {{6, 25}, Miwa, 6, u"", u"1210", u"", u"", u"", u""},
    {{7, 9}, Miwa, 9, u"850", u"", u"", u"腔内清掃", u"", u""},
    {{7, 9}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{7, 23}, Makoto, 6, u"", u"1120", u"", u"", u"", u""},
    {{8, 6}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{8, 20}, Makoto, 11, u"8760", u"", u"960", u"CT", u"", u""},
    {{8, 20}, Makoto, 7, u"", u"15080", u"", u"", u"", u""},
    {{9, 3}, Miwa, 7, u"", u"2380", u"", u"", u"", u""},
    {{9, 10}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{9, 17}, Makoto, 12, u"24150", u"", u"920", u"PET", u"異常なし", u""},
    {{10, 8}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{10, 15}, Miwa, 9, u"1230", u"", u"", u"腔内清掃", u"", u""},
    {{11, 5}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{11, 12}, Miwa, 10, u"3180", u"", u"", u"胃痛", u"", u""},
    {{11, 12}, Miwa, 7, u"", u"4760", u"", u"", u"", u""},
    {{12, 3}, Miwa, 6, u"", u"890", u"", u"", u"", u""},
    {{12, 17}, Makoto, 1, u"2870", u"", u"", u"定期診察", u"", u""},
    {{12, 17}, Makoto, 2, u"", u"3390", u"", u"", u"", u""},
    {{12, 21}, Makoto, 6, u"", u"980", u"", u"", u"", u""},
};

// Example: if 1/16 falls on a Friday, the date becomes Monday 1/19; if it falls on a Monday, the
// date becomes 1/17.
QDate DateIn(int year, const MonthDay& day) { return NextWeekdayAfter(QDate(year, day.month, day.day)); }

// Parses the text with AmountTextValue and narrows the result to qint32. The amounts in these
// tables stay below 30000.
qint32 Amount(const char16_t* text) { return qint32(AmountTextValue(Text(text))); }

}  // namespace

// The order is fixed because SampleContentRecords inserts an entry into this list by index.
QStringList DefaultContentList() {
    return ListOf({
        u"定例診察", u"胃内視鏡", u"胃バリウム検査", u"MRI検査", u"下腹部MRI", u"眼底検査",
        u"胸部CT", u"胸部レントゲン検査", u"頸動脈超音波検査", u"血圧脈波", u"血液検査",
        u"甲状腺超音波検査", u"呼吸機能検査", u"骨密度検査", u"CT検査", u"視野検査",
        u"消化管内視鏡検査", u"上腹部CT", u"上部消化管X線造影", u"心臓超音波検査", u"心電図",
        u"その他", u"超音波検査", u"定期検診", u"定期診断", u"頭部MRI/MRA", u"内臓脂肪検査",
        u"尿検査", u"人間ドック(控除対象外)", u"負荷心電図検査", u"腹部超音波検査", u"便潜血検査",
        u"ホルター心電図", u"レントゲン検査",
    });
}

// SampleResultRecords overwrites index 5 (その他), so the first six entries must keep their places.
QStringList DefaultResultList() {
    return ListOf({
        u"異状なし", u"次回再診", u"次回再検査", u"次回精密検査", u"経過観察", u"その他",
        u"胃炎", u"胃潰瘍", u"喉頭炎", u"インフルエンザ", u"黄疸", u"おたふく風邪", u"潰瘍",
        u"角膜炎", u"合併症", u"花粉症", u"ガン", u"肝炎", u"肝硬変", u"関節リュウマチ",
        u"感染症", u"肝臓疾患", u"気管支炎", u"気胸", u"逆流性食道炎", u"狭心症", u"筋挫傷",
        u"くも膜下出血", u"結核", u"結膜炎", u"腱炎", u"高血圧", u"高血糖", u"高脂血症",
        u"甲状腺疾患", u"甲状腺腫瘍", u"咽頭炎", u"更年期障害", u"骨折", u"骨粗鬆症",
        u"子宮筋腫", u"子宮頸がん", u"湿疹", u"十二指腸潰瘍", u"食中毒", u"食物アレルギー",
        u"心筋梗塞", u"腎症", u"腎臓結石", u"心臓疾患", u"腎臓疾患", u"心臓弁膜症", u"靱帯挫折",
        u"心不全", u"腎不全", u"心膜炎", u"喘息", u"前立腺肥大", u"低血糖", u"帯状疱疹",
        u"大腿骨骨折", u"大腸炎", u"脱臼", u"打撲傷", u"胆石", u"知覚過敏", u"中耳炎",
        u"虫垂炎", u"腸炎", u"低血圧", u"凍傷", u"糖尿病", u"動脈硬化", u"内耳炎", u"内痔核",
        u"内出血", u"肉離れ", u"尿路感染症", u"尿路結石", u"認知症", u"捻挫", u"脳梗塞",
        u"脳挫傷", u"脳卒中", u"肺炎", u"肺気腫", u"排尿障害", u"白内障", u"鼻炎", u"皮膚腫瘍",
        u"皮膚損傷", u"風疹", u"副腎疾患", u"腹痛", u"副鼻腔炎", u"不整脈", u"ヘルニア",
        u"扁桃腺炎", u"弁膜症", u"膀胱炎", u"発疹", u"埋伏歯",
        // Half-width opening and full-width closing parenthesis, as listed.
        u"水疱瘡(みずぼうそう）", u"水虫", u"めまい", u"盲腸炎", u"網膜症", u"ものもらい",
        u"野球肩", u"野球肘", u"やけど", u"腰痛", u"乱視", u"リュウマチ", u"緑内障",
    });
}

// Built on UserDataFolder, so the sample set sits inside the user's data folder. Both paths end in
// a slash.
QString SampleDataFolder() { return UserDataFolder() + QStringLiteral("SampleData/"); }

QString UserDataFolder() { return ProgramFolder() + QStringLiteral("DataCabinet/"); }

// dayOfWeek runs from 1 for Monday to 7 for Sunday, so > 5 skips the weekend. A Friday base and a
// Saturday base both land on the following Monday.
QDate NextWeekdayAfter(const QDate& base) {
    QDate day = base.addDays(1);
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    return day;
}

std::vector<FamilyRecord> SampleFamilyRecords() {
    std::vector<FamilyRecord> records;
    // One family record for each People entry, in table order.
    for (const Person& person : People) records.push_back({Text(person.name), Text(person.relation)});
    return records;
}

std::vector<InstitutionRecord> SampleInstitutionRecords() {
    std::vector<InstitutionRecord> records;
    for (const Facility& facility : Facilities) {
        InstitutionRecord r;
        r.FacilityKind = Text(facility.kind);
        r.FacilityName = Text(facility.name);
        r.Department = Text(facility.department);
        r.Doctor = Text(facility.doctor);
        // The city is prefixed to the facility's own address. Payment records build their Address
        // the same way.
        r.Address = City + Text(facility.address);
        // All three route slots are written, even when the facility has no route.
        for (int leg = 0; leg < 3; ++leg) {
            r.Route[leg].Carrier = Text(facility.legs[leg].carrier);
            r.Route[leg].Section = Text(facility.legs[leg].section);
            r.Route[leg].Fare = Text(facility.legs[leg].fare);
        }
        // FareTotal comes from the total text; it is not summed from the leg fares.
        r.FareTotal = Amount(facility.total);
        records.push_back(r);
    }
    return records;
}

std::vector<KeywordRecord> SampleContentRecords() {
    QStringList list = DefaultContentList();
    // その他 is at index 21, so everything after it moves down by one, and the sample file holds 35
    // keywords instead of 34.
    list.insert(22, QStringLiteral("大腸内視鏡"));  // entry 23, after その他
    std::vector<KeywordRecord> records;
    for (const QString& keyword : list) records.push_back({keyword});
    return records;
}

std::vector<KeywordRecord> SampleResultRecords() {
    QStringList list = DefaultResultList();
    // The list keeps its default length; only the text of that one slot changes.
    list[5] = QStringLiteral("--------");  // entry 6, in place of その他
    std::vector<KeywordRecord> records;
    for (const QString& keyword : list) records.push_back({keyword});
    return records;
}

std::vector<ConsultationHoursRecord> SampleHoursRecords() {
    std::vector<ConsultationHoursRecord> records;
    for (const HoursRow& row : HoursRows) {
        const Facility& facility = FacilityAt(row.facility);
        ConsultationHoursRecord r;
        r.FacilityName = Text(facility.name);
        // Only facility 10's row clears the department.
        r.Department = row.withDepartment ? Text(facility.department) : QString();
        r.Doctor = Text(facility.doctor);
        // Wednesday is row 4. A Wednesday closure replaces only that row; the other weekdays keep
        // the weekday hours.
        for (int day = Monday; day <= Friday; ++day)
            SetDay(r.Hours, day, row.wednesdayClosed && day == Wednesday ? Closed : row.weekday);
        // Maps a weekend rule to its four cells. For facility 1, MorningOnly gives 10:00, 12:00,
        // ×, ×.
        const auto other = [&](HoursRow::Other rule) {
            switch (rule) {
            case HoursRow::AsMonday: return row.weekday;
            case HoursRow::MorningOnly:
                // The cells point into HoursRows and string literals, both with static storage, so
                // they stay valid after the lambda returns.
                return DayHours{{row.weekday.cells[0], row.weekday.cells[1], u"×", u"×"}};
            case HoursRow::ClosedDay: break;
            }
            return Closed;
        };
        SetDay(r.Hours, Saturday, other(row.saturday));
        SetDay(r.Hours, Sunday, other(row.sunday));
        // The holiday row is closed whatever the weekend rules say.
        SetDay(r.Hours, Holiday, Closed);
        records.push_back(r);
    }
    return records;
}

std::vector<ConsultationCardRecord> SampleCardRecords() {
    std::vector<ConsultationCardRecord> records;
    for (const CardRow& row : CardRows)
        records.push_back({Text(People[row.person].name), Text(FacilityAt(row.facility).name),
                           Text(row.number), Text(row.phone), Text(row.url)});
    return records;
}

std::vector<AppointmentRecord> SampleAppointmentRecords(int year) {
    std::vector<AppointmentRecord> records;
    int number = 0;
    for (const AppointmentRow& row : AppointmentRows) {
        const Facility& facility = FacilityAt(row.facility);
        const QDate date = DateIn(year, row.base);
        AppointmentRecord r;
        r.PersonName = Text(People[row.person].name);
        r.FacilityName = Text(facility.name);
        r.Department = Text(facility.department);
        r.Doctor = Text(facility.doctor);
        // Date and Weekday both come from the shifted date, not from the row's month and day.
        r.Date = DateText(date);
        r.Weekday = WeekdayName(date);
        r.Time = Text(row.time);
        r.Note = AppointmentNote;
        // Record numbers run 1, 2, … in table order. The link to a payment is 0, meaning no linked
        // payment.
        r.OwnRecordNo = ++number;
        r.LinkedExpenseRecordNo = 0;
        records.push_back(r);
    }
    return records;
}

std::vector<MedicalExpenseRecord> SampleExpenseRecords(int year) {
    std::vector<MedicalExpenseRecord> records;
    int number = 0;
    for (const PaymentRow& row : PaymentRows) {
        const Facility& facility = FacilityAt(row.facility);
        const Person& person = People[row.person];
        MedicalExpenseRecord r;
        r.PaymentDate = DateText(DateIn(year, row.base));
        r.PersonName = Text(person.name);
        r.Relation = Text(person.relation);
        r.FacilityKind = Text(facility.kind);
        r.FacilityName = Text(facility.name);
        r.Department = Text(facility.department);
        r.Doctor = Text(facility.doctor);
        // Same city prefix as the institution records, so both files show the same address.
        r.Address = City + Text(facility.address);
        r.TreatmentContent = Text(row.content);
        r.TreatmentResult = Text(row.result);
        r.MedicalCost = Amount(row.medical);
        r.MedicineCost = Amount(row.medicine);
        // No row in the table has care service cost, so it is always 0.
        r.CareServiceCost = 0;
        r.TransportCost = Amount(row.transport);
        // Summed here rather than taken from the table. For the first row: 2870 + 0 + 0 + 860 =
        // 3730.
        r.TotalPaid = r.MedicalCost + r.MedicineCost + r.CareServiceCost + r.TransportCost;
        r.Reimbursed = Amount(row.reimbursed);
        r.TransferFlag = QStringLiteral("1");
        // Numbered 1 to 40 in table order. The link to an appointment is 0, meaning no linked
        // appointment.
        r.OwnRecordNo = ++number;
        r.LinkedAppointmentRecordNo = 0;
        records.push_back(r);
    }
    return records;
}

std::vector<MonthDay> SampleAppointmentBaseDays() {
    std::vector<MonthDay> days;
    // Same order as the appointment records, so entry i is the base day of record number i + 1.
    for (const AppointmentRow& row : AppointmentRows) days.push_back(row.base);
    return days;
}

std::vector<MonthDay> SamplePaymentBaseDays() {
    std::vector<MonthDay> days;
    // Same order as the expense records, so entry i belongs to record number i + 1.
    for (const PaymentRow& row : PaymentRows) days.push_back(row.base);
    return days;
}

// Checks only that each file named by CurrentFileKinds exists as a regular file, not its content.
// Any missing file makes the set incomplete.
bool SampleDataSetIsComplete() {
    for (FileKind kind : CurrentFileKinds)
        if (!QFileInfo(SampleDataFolder() + RecordFileName(kind)).isFile()) return false;
    return true;
}

void WriteSampleDataSet(SharedState& state) {
    // Appointment and payment dates fall in the year of the UI's today.
    const int year = state.ui.Today().year();
    const QString folder = SampleDataFolder();
    const QString parent = UserDataFolder();
    // The parent folder must exist before QTemporaryDir can create the building folder inside it.
    MakeFolderPath(parent);
    // The set is written whole into a hidden folder beside its place and then
    // moved there, so an interrupted start leaves no half set behind (the
    // hidden folder is removed at the next start).
    QTemporaryDir building(parent + QStringLiteral(".SampleData.XXXXXX"));
    if (!building.isValid()) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    // Sets DataFolder back to the sample folder whenever the function ends, normally or by
    // exception, after it was pointed at the building folder.
    struct RestoreFolder {
        SharedState& state;
        QString folder;
        ~RestoreFolder() { state.DataFolder = folder; }
    } restore{state, folder};
    // The record files below are written under state.DataFolder, so it points at the building
    // folder. WithBackslash adds the trailing separator.
    state.DataFolder = WithBackslash(building.path());
    RewriteRecordFile(state, FileKind::Family, SampleFamilyRecords());
    RewriteRecordFile(state, FileKind::Institution, SampleInstitutionRecords());
    RewriteRecordFile(state, FileKind::Content, SampleContentRecords());
    RewriteRecordFile(state, FileKind::Result, SampleResultRecords());
    RewriteRecordFile(state, FileKind::Hours, SampleHoursRecords());
    RewriteRecordFile(state, FileKind::Card, SampleCardRecords());
    RewriteRecordFile(state, FileKind::Appointment, SampleAppointmentRecords(year));
    RewriteRecordFile(state, FileKind::Expense, SampleExpenseRecords(year));
    // Closed so that no file in the building folder is still open when the folder is moved.
    CloseAllFiles(state);
    // An incomplete set of an earlier start is put aside first: the new set
    // takes its place only as a whole.
    const QString place = QDir::cleanPath(folder);
    QString aside;
    // QTemporaryDir is used only to reserve a unique hidden name. remove() frees that name so the
    // old folder can be renamed to it.
    if (QFileInfo::exists(place)) {
        QTemporaryDir asideName(parent + QStringLiteral(".SampleData.XXXXXX"));
        if (!asideName.isValid()) throw Failure::WithCode(ErrorCode::PathFileAccessError);
        aside = asideName.path();
        asideName.remove();
        if (!QDir().rename(place, aside)) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    }
    // If the new set cannot be moved in, the old folder is moved back before failing. The building
    // folder is then auto-removed as the exception leaves.
    if (!QDir().rename(building.path(), place)) {
        if (!aside.isEmpty()) QDir().rename(aside, place);
        throw Failure::WithCode(ErrorCode::PathFileAccessError);
    }
    // The folder now lives at place, so QTemporaryDir must no longer treat its path as its own.
    building.setAutoRemove(false);
    // The old set is deleted only after the new set is in place.
    if (!aside.isEmpty()) QDir(aside).removeRecursively();
    // Receipts filed under the numbers of the earlier sample payments would
    // show up with the new ones.
    RemoveDataSetReceipts(ReceiptDataSet::Sample);
}

}  // namespace harumoa
