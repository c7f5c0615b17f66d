#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <array>

namespace harumoa {

// The records of the sixteen record files. Every text field is read through
// CleanFieldText and written left-aligned, space padded and cut to its width
// in code page 932; numbers are little-endian. Encode gives exactly Length
// bytes; Decode replaces every field from the first Length bytes (fewer bytes
// are a failure, code 57).

// 家族.dat, 32 bytes (current and previous product).
struct FamilyRecord {
    static constexpr int Length = 32;
    QString PersonName;  // 0, Text 22
    QString Relation;    // 22, Text 10 (本人, 妻, 長男 …)

    bool operator==(const FamilyRecord&) const = default;
};

// One transport leg to a facility: carrier (バス, 電車 …), departure–arrival
// text and the fare there and back as a text of digits.
struct RouteLeg {
    QString Carrier;
    QString Section;
    QString Fare;

    bool operator==(const RouteLeg&) const = default;
};

// Items of a route leg in the 3 × 3 route table.
namespace RouteItem {
inline constexpr int Carrier = 1;
inline constexpr int Section = 2;
inline constexpr int Fare = 3;
}  // namespace RouteItem

// 医療機関薬局.dat, 472 bytes.
struct InstitutionRecord {
    static constexpr int Length = 472;
    QString FacilityKind;  // 0, Text 22: 医療機関, 薬局 or another kind
    QString FacilityName;  // 22, Text 42
    QString Department;    // 64, Text 42
    QString Doctor;        // 106, Text 42
    QString Address;       // 148, Text 122
    // Route[0] is leg 1. On file the leg varies fastest: carriers 1–3 at
    // 270/292/314, sections at 336/358/380, fares at 402/424/446.
    std::array<RouteLeg, 3> Route;
    qint32 FareTotal = 0;  // 468, Int32: the three fares added up, yen

    // The route table indexed (leg 1–3, item 1–3: carrier, section, fare).
    QString& RouteText(int leg, int item);
    const QString& RouteText(int leg, int item) const;

    bool operator==(const InstitutionRecord&) const = default;
};

// 検査内容.dat and 検査結果.dat, 100 bytes (current and previous product).
struct KeywordRecord {
    static constexpr int Length = 100;
    QString Keyword;  // 0, Text 100

    bool operator==(const KeywordRecord&) const = default;
};

// The hours table: day rows 2–9 (月 火 水 木 金 土 日 祝) by columns 1–4
// (午前 開始, 午前 終了, 午後 開始, 午後 終了), 32 cells of Text 8 in file
// order, the day varying fastest.
struct HoursTable {
    static constexpr int FirstDay = 2;
    static constexpr int LastDay = 9;
    static constexpr int Columns = 4;
    static constexpr int CellWidth = 8;
    std::array<QString, 32> Cells;

    // Index of cell (day, column) in file order.
    static int CellIndex(int day, int column) { return (day - 2) + (column - 1) * 8; }
    QString& Cell(int day, int column) { return Cells.at(CellIndex(day, column)); }
    const QString& Cell(int day, int column) const { return Cells.at(CellIndex(day, column)); }

    bool operator==(const HoursTable&) const = default;
};

// 診察日.dat, 382 bytes.
struct ConsultationHoursRecord {
    static constexpr int Length = 382;
    QString FacilityName;  // 0, Text 42
    QString Department;    // 42, Text 42
    QString Doctor;        // 84, Text 42
    HoursTable Hours;      // 126, 32 × Text 8

    bool operator==(const ConsultationHoursRecord&) const = default;
};

// 診察券.dat, 200 bytes (current and previous product).
struct ConsultationCardRecord {
    static constexpr int Length = 200;
    QString PersonName;    // 0, Text 12
    QString FacilityName;  // 12, Text 42
    QString CardNumber;    // 54, Text 22
    QString Phone;         // 76, Text 22
    QString BookingUrl;    // 98, Text 102

    bool operator==(const ConsultationCardRecord&) const = default;
};

// 受診予約.dat, 215 bytes.
struct AppointmentRecord {
    static constexpr int Length = 215;
    QString PersonName;    // 0, Text 12; 削除 marks a deleted record
    QString FacilityName;  // 12, Text 42
    QString Department;    // 54, Text 42
    QString Doctor;        // 96, Text 42
    QString Date;          // 138, Text 12, yyyy/mm/dd
    QString Weekday;       // 150, Text 3, one full-width weekday character
    QString Time;          // 153, Text 12
    QString Note;          // 165, Text 42
    qint32 OwnRecordNo = 0;            // 207, Int32
    qint32 LinkedExpenseRecordNo = 0;  // 211, Int32; 0 = none

    bool operator==(const AppointmentRecord&) const = default;
};

// 医療実績.dat, 547 bytes.
struct MedicalExpenseRecord {
    static constexpr int Length = 547;
    QString PaymentDate;       // 0, Text 12, yyyy/mm/dd
    QString PersonName;        // 12, Text 22; 削除 marks a deleted record
    QString Relation;          // 34, Text 10
    QString FacilityKind;      // 44, Text 22
    QString FacilityName;      // 66, Text 42
    QString Department;        // 108, Text 42
    QString Doctor;            // 150, Text 42
    QString Address;           // 192, Text 122
    QString TreatmentContent;  // 314, Text 100
    QString TreatmentResult;   // 414, Text 100
    qint32 MedicalCost = 0;      // 514
    qint32 MedicineCost = 0;     // 518
    qint32 CareServiceCost = 0;  // 522
    qint32 TransportCost = 0;    // 526
    qint32 TotalPaid = 0;        // 530
    qint32 Reimbursed = 0;       // 534
    QString TransferFlag;        // 538, Text 1: "1" 転送, "9" 非転送
    qint32 OwnRecordNo = 0;                // 539, Int32 (odd offset, no gap)
    qint32 LinkedAppointmentRecordNo = 0;  // 543, Int32; 0 = entered by hand

    bool operator==(const MedicalExpenseRecord&) const = default;
};

// The previous product's 病院薬局.dat, 428 bytes.
struct PreviousInstitutionRecord {
    static constexpr int Length = 428;
    QString FacilityKind;  // 0, Text 22
    QString FacilityName;  // 22, Text 42
    QString Doctor;        // 64, Text 42
    QString Address;       // 106, Text 122
    // Carriers at 228/250/272, sections at 294/316/338, fares at 360/382/404.
    std::array<RouteLeg, 3> Route;
    qint16 FareTotal = 0;  // 426, Int16

    QString& RouteText(int leg, int item);
    const QString& RouteText(int leg, int item) const;

    bool operator==(const PreviousInstitutionRecord&) const = default;
};

// The previous product's 診察日.dat, 340 bytes.
struct PreviousConsultationHoursRecord {
    static constexpr int Length = 340;
    QString FacilityName;  // 0, Text 42
    QString Doctor;        // 42, Text 42
    HoursTable Hours;      // 84, 32 × Text 8

    bool operator==(const PreviousConsultationHoursRecord&) const = default;
};

// The previous product's 受診予約.dat, 127 bytes.
struct PreviousAppointmentRecord {
    static constexpr int Length = 127;
    QString PersonName;             // 0, Text 12
    QString FacilityNameAndDoctor;  // 12, Text 42, "facility doctor"
    QString Date;                   // 54, Text 12
    QString Weekday;                // 66, Text 3
    QString Time;                   // 69, Text 12
    QString Note;                   // 81, Text 42
    qint32 RecordNo = 0;            // 123, Int32

    bool operator==(const PreviousAppointmentRecord&) const = default;
};

// The previous product's 医療実績.dat, 683 bytes.
struct PreviousMedicalExpenseRecord {
    static constexpr int Length = 683;
    QString PaymentDate;       // 0, Text 12
    QString PersonName;        // 12, Text 22
    QString Relation;          // 34, Text 10
    QString FacilityName;      // 44, Text 42
    QString Doctor;            // 86, Text 42
    QString TreatmentContent;  // 128, Text 202
    QString TreatmentResult;   // 330, Text 202
    qint32 MedicalCost = 0;      // 532
    qint32 MedicineCost = 0;     // 536
    qint32 CareServiceCost = 0;  // 540
    qint32 TransportCost = 0;    // 544
    qint32 TotalPaid = 0;        // 548
    qint32 Reimbursed = 0;       // 552
    QString Address;             // 556, Text 122
    QString TransferFlag;        // 678, Text 1
    qint32 RecordNo = 0;         // 679, Int32

    bool operator==(const PreviousMedicalExpenseRecord&) const = default;
};

QByteArray Encode(const FamilyRecord& record);
QByteArray Encode(const InstitutionRecord& record);
QByteArray Encode(const KeywordRecord& record);
QByteArray Encode(const ConsultationHoursRecord& record);
QByteArray Encode(const ConsultationCardRecord& record);
QByteArray Encode(const AppointmentRecord& record);
QByteArray Encode(const MedicalExpenseRecord& record);
QByteArray Encode(const PreviousInstitutionRecord& record);
QByteArray Encode(const PreviousConsultationHoursRecord& record);
QByteArray Encode(const PreviousAppointmentRecord& record);
QByteArray Encode(const PreviousMedicalExpenseRecord& record);

void Decode(QByteArrayView bytes, FamilyRecord& record);
void Decode(QByteArrayView bytes, InstitutionRecord& record);
void Decode(QByteArrayView bytes, KeywordRecord& record);
void Decode(QByteArrayView bytes, ConsultationHoursRecord& record);
void Decode(QByteArrayView bytes, ConsultationCardRecord& record);
void Decode(QByteArrayView bytes, AppointmentRecord& record);
void Decode(QByteArrayView bytes, MedicalExpenseRecord& record);
void Decode(QByteArrayView bytes, PreviousInstitutionRecord& record);
void Decode(QByteArrayView bytes, PreviousConsultationHoursRecord& record);
void Decode(QByteArrayView bytes, PreviousAppointmentRecord& record);
void Decode(QByteArrayView bytes, PreviousMedicalExpenseRecord& record);

template <class Record>
Record Decoded(QByteArrayView bytes) {
    Record record;
    Decode(bytes, record);
    return record;
}

// The text that marks a deleted payment or appointment record.
inline const QString DeletedMark = QStringLiteral("削除");

}  // namespace harumoa
