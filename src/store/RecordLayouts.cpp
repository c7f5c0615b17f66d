/*
 * Converts each record struct to and from its fixed-length byte image, field by field at fixed
 * offsets. FieldWriter starts from a buffer of spaces and places code page 932 text fields and
 * little-endian integers into it. FieldReader checks the length once, then slices each field,
 * trims its padding and decodes it. The route and hours helpers lay out the 3 × 3 route table and
 * the 32-cell hours table. Each Encode and its Decode use the same offsets, so decoding an encoded
 * record gives back its fields as CleanFieldText leaves them.
 */
#include "store/RecordLayouts.h"

#include "common/Failure.h"
#include "common/TextHelpers.h"
#include "store/Cp932.h"

#include <QtEndian>
#include <algorithm>

namespace harumoa {
namespace {

// Builds one record: the fields are put at their offsets into a record of
// spaces, so no byte is ever left unassigned.
class FieldWriter {
public:
    // length is the record's Length. Every write copies into the existing bytes and never resizes
    // them, so Bytes() is always exactly length bytes long.
    explicit FieldWriter(int length) : bytes_(length, ' ') {}

    void Text(int offset, int width, const QString& text) {
        // This relies on EncodeCp932Field giving a field already cut and padded to width bytes.
        // Check only asserts that it fits.
        Place(offset, EncodeCp932Field(text, width));
    }
    void Int32(int offset, qint32 value) {
        Check(offset, 4);
        // qToLittleEndian writes through a byte pointer, so odd offsets such as 539 in
        // MedicalExpenseRecord need no alignment.
        qToLittleEndian<qint32>(value, bytes_.data() + offset);
    }
    void Int16(int offset, qint16 value) {
        Check(offset, 2);
        qToLittleEndian<qint16>(value, bytes_.data() + offset);
    }
    QByteArray Bytes() const { return bytes_; }

private:
    // Check is a debug-only guard: Q_ASSERT expands to nothing in release builds, so there the
    // offsets in the Encode functions must already be right. The Q_UNUSED lines keep those builds
    // free of unused-parameter warnings.
    void Check(int offset, int width) const {
        Q_ASSERT(offset >= 0 && offset + width <= bytes_.size());
        Q_UNUSED(offset);
        Q_UNUSED(width);
    }
    void Place(int offset, const QByteArray& field) {
        Check(offset, int(field.size()));
        // Only field.size() bytes are overwritten; the bytes after the field keep the spaces set
        // by the constructor.
        std::copy(field.begin(), field.end(), bytes_.begin() + offset);
    }

    QByteArray bytes_;
};

// Reads the fields of one record.
class FieldReader {
public:
    FieldReader(QByteArrayView bytes, int length) : bytes_(bytes) {
        // Checking once here keeps every later slice of the first length bytes in bounds. Longer
        // input is accepted and the extra bytes are ignored. Example: a 31-byte view for a
        // FamilyRecord throws with "31 / 32".
        if (bytes.size() < length)
            throw Failure(ErrorCode::DeviceIoError,
                          QStringLiteral("レコードが短すぎます (%1 / %2 バイト)。")
                              .arg(bytes.size())
                              .arg(length));
    }

    // CleanFieldText of the decoded field, done on the bytes first: code page
    // 932 uses NUL and the space only as themselves (never as the second byte
    // of a character), so cutting at the first NUL and trimming the spaces
    // before decoding gives the same text, and the padding is never decoded.
    // A field of ASCII bytes decodes to the same characters.
    QString Text(int offset, int width) const {
        // sliced does no range check of its own, so this relies on offset + width ≤ the length
        // checked in the constructor.
        QByteArrayView field = bytes_.sliced(offset, width);
        // Example: the bytes "ABC\0  x" become "ABC". Anything after the first NUL, even text, is
        // dropped.
        if (const qsizetype nul = field.indexOf('\0'); nul >= 0) field = field.first(nul);
        qsizetype begin = 0, end = field.size();
        while (begin < end && field[begin] == ' ') ++begin;
        while (end > begin && field[end - 1] == ' ') --end;
        field = field.sliced(begin, end - begin);
        // An all-space or empty field trims to an empty view, which counts as ASCII and gives an
        // empty QString without decoding.
        const bool ascii = std::all_of(field.begin(), field.end(),
                                       [](char c) { return uchar(c) < 0x80; });
        if (ascii) return QString::fromLatin1(field);
        return CleanFieldText(DecodeCp932(field));
    }
    // These integer reads also rely only on the constructor's length check. Each reads 4 or 2
    // bytes starting at offset.
    qint32 Int32(int offset) const { return qFromLittleEndian<qint32>(bytes_.data() + offset); }
    qint16 Int16(int offset) const { return qFromLittleEndian<qint16>(bytes_.data() + offset); }

private:
    QByteArrayView bytes_;
};

// The nine route cells take 9 × 22 = 198 bytes. That is why FareTotal follows at 270 + 198 = 468
// in the current layout and at 228 + 198 = 426 in the previous one.
constexpr int RouteWidth = 22;

// The nine route texts: item-major, the leg varying fastest.
template <class Record>
void WriteRoute(FieldWriter& out, int offset, const Record& record) {
    // Cell offset = offset + ((leg − 1) + (item − 1) × 3) × 22. Example: leg 2, item 3 (fare)
    // gives (1 + 6) × 22 = 154, so 270 + 154 = 424, the second fare.
    for (int item = 1; item <= 3; ++item)
        for (int leg = 1; leg <= 3; ++leg)
            out.Text(offset + ((leg - 1) + (item - 1) * 3) * RouteWidth, RouteWidth,
                     record.RouteText(leg, item));
}

// ReadRoute mirrors WriteRoute's formula and writes into the record through the non-const
// RouteText reference.
template <class Record>
void ReadRoute(const FieldReader& in, int offset, Record& record) {
    for (int item = 1; item <= 3; ++item)
        for (int leg = 1; leg <= 3; ++leg)
            record.RouteText(leg, item) =
                in.Text(offset + ((leg - 1) + (item - 1) * 3) * RouteWidth, RouteWidth);
}

// Cells is already in file order, so cell i lies at offset + i × 8. The 32 cells take 256 bytes:
// 126 + 256 = 382 and 84 + 256 = 340, the two hours record lengths.
void WriteHours(FieldWriter& out, int offset, const HoursTable& hours) {
    for (int cell = 0; cell < int(hours.Cells.size()); ++cell)
        out.Text(offset + cell * HoursTable::CellWidth, HoursTable::CellWidth, hours.Cells[cell]);
}

void ReadHours(const FieldReader& in, int offset, HoursTable& hours) {
    for (int cell = 0; cell < int(hours.Cells.size()); ++cell)
        hours.Cells[cell] = in.Text(offset + cell * HoursTable::CellWidth, HoursTable::CellWidth);
}

// A leg outside 1–3 makes std::array::at throw std::out_of_range. An item outside 1–3 falls
// through the switch to a Failure with SubscriptOutOfRange.
QString& LegItem(std::array<RouteLeg, 3>& route, int leg, int item) {
    RouteLeg& l = route.at(leg - 1);
    switch (item) {
    case RouteItem::Carrier: return l.Carrier;
    case RouteItem::Section: return l.Section;
    case RouteItem::Fare: return l.Fare;
    }
    throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
}

}  // namespace

QString& InstitutionRecord::RouteText(int leg, int item) { return LegItem(Route, leg, item); }
const QString& InstitutionRecord::RouteText(int leg, int item) const {
    // The const_cast lets one helper serve both overloads; the reference is handed back as const,
    // so the record is not changed through it.
    return LegItem(const_cast<std::array<RouteLeg, 3>&>(Route), leg, item);
}
QString& PreviousInstitutionRecord::RouteText(int leg, int item) {
    return LegItem(Route, leg, item);
}
const QString& PreviousInstitutionRecord::RouteText(int leg, int item) const {
    return LegItem(const_cast<std::array<RouteLeg, 3>&>(Route), leg, item);
}

// ---- FamilyRecord

QByteArray Encode(const FamilyRecord& r) {
    FieldWriter out(FamilyRecord::Length);
    out.Text(0, 22, r.PersonName);
    out.Text(22, 10, r.Relation);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, FamilyRecord& r) {
    // The reader is built before any field is assigned, so a short input throws and leaves r
    // unchanged. The same holds in every Decode below.
    const FieldReader in(bytes, FamilyRecord::Length);
    r.PersonName = in.Text(0, 22);
    r.Relation = in.Text(22, 10);
}

// ---- InstitutionRecord

QByteArray Encode(const InstitutionRecord& r) {
    // The five text widths add up to 22 + 42 + 42 + 42 + 122 = 270, the offset where the route
    // table starts.
    FieldWriter out(InstitutionRecord::Length);
    out.Text(0, 22, r.FacilityKind);
    out.Text(22, 42, r.FacilityName);
    out.Text(64, 42, r.Department);
    out.Text(106, 42, r.Doctor);
    out.Text(148, 122, r.Address);
    WriteRoute(out, 270, r);
    // FareTotal is stored as the record holds it; it is not summed from the three fare texts here.
    out.Int32(468, r.FareTotal);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, InstitutionRecord& r) {
    const FieldReader in(bytes, InstitutionRecord::Length);
    r.FacilityKind = in.Text(0, 22);
    r.FacilityName = in.Text(22, 42);
    r.Department = in.Text(64, 42);
    r.Doctor = in.Text(106, 42);
    r.Address = in.Text(148, 122);
    ReadRoute(in, 270, r);
    r.FareTotal = in.Int32(468);
}

// ---- KeywordRecord

QByteArray Encode(const KeywordRecord& r) {
    FieldWriter out(KeywordRecord::Length);
    // The single keyword field fills the whole 100-byte record.
    out.Text(0, 100, r.Keyword);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, KeywordRecord& r) {
    const FieldReader in(bytes, KeywordRecord::Length);
    r.Keyword = in.Text(0, 100);
}

// ---- ConsultationHoursRecord

QByteArray Encode(const ConsultationHoursRecord& r) {
    // The three 42-byte names end at 126, where the hours table begins.
    FieldWriter out(ConsultationHoursRecord::Length);
    out.Text(0, 42, r.FacilityName);
    out.Text(42, 42, r.Department);
    out.Text(84, 42, r.Doctor);
    WriteHours(out, 126, r.Hours);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, ConsultationHoursRecord& r) {
    const FieldReader in(bytes, ConsultationHoursRecord::Length);
    r.FacilityName = in.Text(0, 42);
    r.Department = in.Text(42, 42);
    r.Doctor = in.Text(84, 42);
    ReadHours(in, 126, r.Hours);
}

// ---- ConsultationCardRecord

QByteArray Encode(const ConsultationCardRecord& r) {
    // 12 + 42 + 22 + 22 + 102 = 200, so the booking URL field runs to the end of the record.
    FieldWriter out(ConsultationCardRecord::Length);
    out.Text(0, 12, r.PersonName);
    out.Text(12, 42, r.FacilityName);
    out.Text(54, 22, r.CardNumber);
    out.Text(76, 22, r.Phone);
    out.Text(98, 102, r.BookingUrl);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, ConsultationCardRecord& r) {
    const FieldReader in(bytes, ConsultationCardRecord::Length);
    r.PersonName = in.Text(0, 12);
    r.FacilityName = in.Text(12, 42);
    r.CardNumber = in.Text(54, 22);
    r.Phone = in.Text(76, 22);
    r.BookingUrl = in.Text(98, 102);
}

// ---- AppointmentRecord

QByteArray Encode(const AppointmentRecord& r) {
    FieldWriter out(AppointmentRecord::Length);
    out.Text(0, 12, r.PersonName);
    out.Text(12, 42, r.FacilityName);
    out.Text(54, 42, r.Department);
    out.Text(96, 42, r.Doctor);
    out.Text(138, 12, r.Date);
    out.Text(150, 3, r.Weekday);
    out.Text(153, 12, r.Time);
    out.Text(165, 42, r.Note);
    // The two record numbers fill bytes 207–210 and 211–214, ending exactly at the 215-byte
    // length.
    out.Int32(207, r.OwnRecordNo);
    out.Int32(211, r.LinkedExpenseRecordNo);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, AppointmentRecord& r) {
    const FieldReader in(bytes, AppointmentRecord::Length);
    r.PersonName = in.Text(0, 12);
    r.FacilityName = in.Text(12, 42);
    r.Department = in.Text(54, 42);
    r.Doctor = in.Text(96, 42);
    r.Date = in.Text(138, 12);
    r.Weekday = in.Text(150, 3);
    r.Time = in.Text(153, 12);
    r.Note = in.Text(165, 42);
    r.OwnRecordNo = in.Int32(207);
    r.LinkedExpenseRecordNo = in.Int32(211);
}

// ---- MedicalExpenseRecord

QByteArray Encode(const MedicalExpenseRecord& r) {
    FieldWriter out(MedicalExpenseRecord::Length);
    out.Text(0, 12, r.PaymentDate);
    out.Text(12, 22, r.PersonName);
    out.Text(34, 10, r.Relation);
    out.Text(44, 22, r.FacilityKind);
    out.Text(66, 42, r.FacilityName);
    out.Text(108, 42, r.Department);
    out.Text(150, 42, r.Doctor);
    out.Text(192, 122, r.Address);
    out.Text(314, 100, r.TreatmentContent);
    out.Text(414, 100, r.TreatmentResult);
    out.Int32(514, r.MedicalCost);
    out.Int32(518, r.MedicineCost);
    out.Int32(522, r.CareServiceCost);
    out.Int32(526, r.TransportCost);
    out.Int32(530, r.TotalPaid);
    out.Int32(534, r.Reimbursed);
    // The one-byte flag at 538 leaves the next Int32 at the odd offset 539; 543 + 4 = 547 ends the
    // record.
    out.Text(538, 1, r.TransferFlag);
    out.Int32(539, r.OwnRecordNo);
    out.Int32(543, r.LinkedAppointmentRecordNo);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, MedicalExpenseRecord& r) {
    const FieldReader in(bytes, MedicalExpenseRecord::Length);
    r.PaymentDate = in.Text(0, 12);
    r.PersonName = in.Text(12, 22);
    r.Relation = in.Text(34, 10);
    r.FacilityKind = in.Text(44, 22);
    r.FacilityName = in.Text(66, 42);
    r.Department = in.Text(108, 42);
    r.Doctor = in.Text(150, 42);
    r.Address = in.Text(192, 122);
    r.TreatmentContent = in.Text(314, 100);
    r.TreatmentResult = in.Text(414, 100);
    r.MedicalCost = in.Int32(514);
    r.MedicineCost = in.Int32(518);
    r.CareServiceCost = in.Int32(522);
    r.TransportCost = in.Int32(526);
    r.TotalPaid = in.Int32(530);
    r.Reimbursed = in.Int32(534);
    r.TransferFlag = in.Text(538, 1);
    r.OwnRecordNo = in.Int32(539);
    r.LinkedAppointmentRecordNo = in.Int32(543);
}

// ---- PreviousInstitutionRecord

QByteArray Encode(const PreviousInstitutionRecord& r) {
    FieldWriter out(PreviousInstitutionRecord::Length);
    out.Text(0, 22, r.FacilityKind);
    out.Text(22, 42, r.FacilityName);
    out.Text(64, 42, r.Doctor);
    out.Text(106, 122, r.Address);
    WriteRoute(out, 228, r);
    // The previous layout keeps the fare total in two bytes, so a FareTotal outside the qint16
    // range cannot be stored here: 426 + 2 = 428.
    out.Int16(426, r.FareTotal);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, PreviousInstitutionRecord& r) {
    const FieldReader in(bytes, PreviousInstitutionRecord::Length);
    r.FacilityKind = in.Text(0, 22);
    r.FacilityName = in.Text(22, 42);
    r.Doctor = in.Text(64, 42);
    r.Address = in.Text(106, 122);
    ReadRoute(in, 228, r);
    r.FareTotal = in.Int16(426);
}

// ---- PreviousConsultationHoursRecord

QByteArray Encode(const PreviousConsultationHoursRecord& r) {
    FieldWriter out(PreviousConsultationHoursRecord::Length);
    out.Text(0, 42, r.FacilityName);
    out.Text(42, 42, r.Doctor);
    // The previous layout has no department field, so the hours table starts at 84 instead of 126.
    WriteHours(out, 84, r.Hours);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, PreviousConsultationHoursRecord& r) {
    const FieldReader in(bytes, PreviousConsultationHoursRecord::Length);
    r.FacilityName = in.Text(0, 42);
    r.Doctor = in.Text(42, 42);
    ReadHours(in, 84, r.Hours);
}

// ---- PreviousAppointmentRecord

QByteArray Encode(const PreviousAppointmentRecord& r) {
    FieldWriter out(PreviousAppointmentRecord::Length);
    out.Text(0, 12, r.PersonName);
    out.Text(12, 42, r.FacilityNameAndDoctor);
    out.Text(54, 12, r.Date);
    out.Text(66, 3, r.Weekday);
    out.Text(69, 12, r.Time);
    out.Text(81, 42, r.Note);
    // 123 + 4 = 127, the previous appointment record length.
    out.Int32(123, r.RecordNo);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, PreviousAppointmentRecord& r) {
    const FieldReader in(bytes, PreviousAppointmentRecord::Length);
    r.PersonName = in.Text(0, 12);
    r.FacilityNameAndDoctor = in.Text(12, 42);
    r.Date = in.Text(54, 12);
    r.Weekday = in.Text(66, 3);
    r.Time = in.Text(69, 12);
    r.Note = in.Text(81, 42);
    r.RecordNo = in.Int32(123);
}

// ---- PreviousMedicalExpenseRecord

QByteArray Encode(const PreviousMedicalExpenseRecord& r) {
    FieldWriter out(PreviousMedicalExpenseRecord::Length);
    out.Text(0, 12, r.PaymentDate);
    out.Text(12, 22, r.PersonName);
    out.Text(34, 10, r.Relation);
    out.Text(44, 42, r.FacilityName);
    out.Text(86, 42, r.Doctor);
    // The treatment texts here are 202 bytes wide, against 100 in the current layout.
    out.Text(128, 202, r.TreatmentContent);
    out.Text(330, 202, r.TreatmentResult);
    out.Int32(532, r.MedicalCost);
    out.Int32(536, r.MedicineCost);
    out.Int32(540, r.CareServiceCost);
    out.Int32(544, r.TransportCost);
    out.Int32(548, r.TotalPaid);
    out.Int32(552, r.Reimbursed);
    // In this layout the address follows the amounts, while the current layout puts it before the
    // treatment texts.
    out.Text(556, 122, r.Address);
    out.Text(678, 1, r.TransferFlag);
    out.Int32(679, r.RecordNo);
    return out.Bytes();
}

void Decode(QByteArrayView bytes, PreviousMedicalExpenseRecord& r) {
    const FieldReader in(bytes, PreviousMedicalExpenseRecord::Length);
    r.PaymentDate = in.Text(0, 12);
    r.PersonName = in.Text(12, 22);
    r.Relation = in.Text(34, 10);
    r.FacilityName = in.Text(44, 42);
    r.Doctor = in.Text(86, 42);
    r.TreatmentContent = in.Text(128, 202);
    r.TreatmentResult = in.Text(330, 202);
    r.MedicalCost = in.Int32(532);
    r.MedicineCost = in.Int32(536);
    r.CareServiceCost = in.Int32(540);
    r.TransportCost = in.Int32(544);
    r.TotalPaid = in.Int32(548);
    r.Reimbursed = in.Int32(552);
    r.Address = in.Text(556, 122);
    r.TransferFlag = in.Text(678, 1);
    // 679 + 4 = 683, so the record number ends the previous expense record.
    r.RecordNo = in.Int32(679);
}

}  // namespace harumoa
