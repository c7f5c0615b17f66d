// The byte layout of every record type: where each field lands on file, how
// numbers are ordered, and how stored bytes read back.

#include "common/Failure.h"
#include "store/RecordLayouts.h"

#include <QTest>

using namespace harumoa;

namespace {

// Turns a hex string into raw bytes, so expected fields can be written exactly as they sit on
// file.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }
// Appends spaces up to the given width, the padding the encoder is expected to put after short
// text; the input must be no longer than width.
QByteArray Padded(const QByteArray& bytes, int width) {
    return bytes + QByteArray(width - bytes.size(), ' ');
}
// An ASCII text field as stored: the text followed by spaces out to the field width, e.g.
// Ascii("DOC", 42) is 3 letters and 39 spaces.
QByteArray Ascii(const char* text, int width) { return Padded(QByteArray(text), width); }

// A record of the given length made of filler bytes with fields put in by hand.
struct RawRecord {
    // The record starts as length filler bytes, a space by default or NUL to mimic records whose
    // unassigned fields were never written.
    explicit RawRecord(int length, char filler = ' ') : bytes(length, filler) {}
    // Overwrites exactly field.size() bytes at offset, so the record keeps its length; it returns
    // itself so that several Put calls chain.
    RawRecord& Put(int offset, const QByteArray& field) {
        bytes.replace(offset, field.size(), field);
        return *this;
    }
    QByteArray bytes;
};

// The amounts are picked so that byte order and sign show on file: 0x01020304 has four distinct
// bytes, 0x7FFFFFFF is the largest qint32 and -2 is negative; 0x0A0B0C0D does the same for the
// linked record number.
MedicalExpenseRecord SampleExpense() {
    MedicalExpenseRecord r;
    r.PaymentDate = QStringLiteral("2024/03/05");
    r.PersonName = QStringLiteral("YAMADA");
    r.Relation = QStringLiteral("本人");
    r.FacilityKind = QStringLiteral("医療機関");
    r.FacilityName = QStringLiteral("FACILITY");
    r.Department = QStringLiteral("DEPT");
    r.Doctor = QStringLiteral("DOCTOR");
    r.Address = QStringLiteral("ADDRESS");
    r.TreatmentContent = QStringLiteral("CONTENT");
    r.TreatmentResult = QStringLiteral("RESULT");
    r.MedicalCost = 0x01020304;
    r.MedicineCost = 1200;
    r.CareServiceCost = 0;
    r.TransportCost = 860;
    r.TotalPaid = 0x7FFFFFFF;
    r.Reimbursed = -2;
    r.TransferFlag = QStringLiteral("1");
    r.OwnRecordNo = 42;
    r.LinkedAppointmentRecordNo = 0x0A0B0C0D;
    return r;
}

// Each route text names its leg, e.g. leg 2 gives C2, S2 and F2, so a text stored under the wrong
// leg or item is visible in the comparison.
InstitutionRecord SampleInstitution() {
    InstitutionRecord r;
    r.FacilityKind = QStringLiteral("薬局");
    r.FacilityName = QStringLiteral("NAME");
    r.Department = QStringLiteral("DEPT");
    r.Doctor = QStringLiteral("DOC");
    r.Address = QStringLiteral("ADDR");
    for (int leg = 1; leg <= 3; ++leg) {
        r.RouteText(leg, RouteItem::Carrier) = QStringLiteral("C%1").arg(leg);
        r.RouteText(leg, RouteItem::Section) = QStringLiteral("S%1").arg(leg);
        r.RouteText(leg, RouteItem::Fare) = QStringLiteral("F%1").arg(leg);
    }
    r.FareTotal = 860;
    return r;
}

// FareTotal is -3 so that the two-byte signed total of this older layout can be checked as fdff.
PreviousInstitutionRecord SamplePreviousInstitution() {
    PreviousInstitutionRecord r;
    r.FacilityKind = QStringLiteral("KIND");
    r.FacilityName = QStringLiteral("NAME");
    r.Doctor = QStringLiteral("DOC");
    r.Address = QStringLiteral("ADDR");
    for (int leg = 1; leg <= 3; ++leg) {
        r.RouteText(leg, RouteItem::Carrier) = QStringLiteral("C%1").arg(leg);
        r.RouteText(leg, RouteItem::Section) = QStringLiteral("S%1").arg(leg);
        r.RouteText(leg, RouteItem::Fare) = QStringLiteral("F%1").arg(leg);
    }
    r.FareTotal = -3;
    return r;
}

// Labels each of the 32 cells (days 2 to 9, columns 1 to 4) as d<day>c<column>, e.g. day 5, column
// 3 gives d5c3, so a cell written to the wrong slot names where it came from; any record type with
// FacilityName, Doctor and Hours fits.
template <class Hours>
Hours WithLabelledHours() {
    Hours r;
    r.FacilityName = QStringLiteral("CLINIC");
    r.Doctor = QStringLiteral("DOC");
    for (int day = 2; day <= 9; ++day)
        for (int column = 1; column <= 4; ++column)
            r.Hours.Cell(day, column) = QStringLiteral("d%1c%2").arg(day).arg(column);
    return r;
}

}  // namespace

// Checks the file layout of each record type from four sides: encoded offsets, hand-built bytes
// decoded, encode-then-decode round trips, and a too-short input.
class RecordLayoutsTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsLandAtTheirOffsets_data();
    void fieldsLandAtTheirOffsets();
    void storedBytesReadBack();
    void previousRecordsReadBack();
    void textFieldEdges_data();
    void textFieldEdges();
    void everyTypeKeepsItsFieldsApart();
    void shortInputIsAFailure();
};

// Each row holds one encoded record, its expected total length, and the bytes expected at one
// offset; offsets are running sums of field widths, e.g. the institution's 22+42+42+42+122 puts
// the carriers at 270.
void RecordLayoutsTest::fieldsLandAtTheirOffsets_data() {
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    FamilyRecord family{QStringLiteral("Takano Makoto"), QStringLiteral("本人")};
    const QByteArray f = Encode(family);
    // Name (22 bytes) plus relation (10 bytes) makes the 32-byte family record.
    QTest::newRow("family name") << f << 32 << 0 << Ascii("Takano Makoto", 22);
    QTest::newRow("family relation") << f << 32 << 22 << Padded(Hex("967b906c"), 10);

    const QByteArray i = Encode(SampleInstitution());
    // Non-ASCII text is checked against its encoded bytes, padded with spaces like ASCII text.
    QTest::newRow("institution kind") << i << 472 << 0 << Padded(Hex("96f28bc7"), 22);
    QTest::newRow("institution name") << i << 472 << 22 << Ascii("NAME", 42);
    QTest::newRow("institution department") << i << 472 << 64 << Ascii("DEPT", 42);
    QTest::newRow("institution doctor") << i << 472 << 106 << Ascii("DOC", 42);
    QTest::newRow("institution address") << i << 472 << 148 << Ascii("ADDR", 122);
    // The three carriers sit back to back in 22-byte slots, then the three sections at 270+66=336
    // and the three fares at 336+66=402.
    QTest::newRow("institution carriers 1-3")
        << i << 472 << 270 << Ascii("C1", 22) + Ascii("C2", 22) + Ascii("C3", 22);
    QTest::newRow("institution sections 1-3")
        << i << 472 << 336 << Ascii("S1", 22) + Ascii("S2", 22) + Ascii("S3", 22);
    QTest::newRow("institution fares 1-3")
        << i << 472 << 402 << Ascii("F1", 22) + Ascii("F2", 22) + Ascii("F3", 22);
    // The fare total is a little-endian qint32: 860 is 0x35C, stored 5c 03 00 00 at 468, ending
    // the record at 472.
    QTest::newRow("institution fare total") << i << 472 << 468 << Hex("5c030000");

    const QByteArray k = Encode(KeywordRecord{QStringLiteral("MRI")});
    QTest::newRow("keyword") << k << 100 << 0 << Ascii("MRI", 100);

    auto hoursRecord = WithLabelledHours<ConsultationHoursRecord>();
    hoursRecord.Department = QStringLiteral("DEPT");
    const QByteArray h = Encode(hoursRecord);
    QTest::newRow("hours facility") << h << 382 << 0 << Ascii("CLINIC", 42);
    QTest::newRow("hours department") << h << 382 << 42 << Ascii("DEPT", 42);
    QTest::newRow("hours doctor") << h << 382 << 84 << Ascii("DOC", 42);
    // Hours cells are grouped by column, then day: offset = 126 + (column-1)*64 + (day-2)*8, e.g.
    // day 3, column 1 is 134 and day 2, column 2 is 190.
    QTest::newRow("hours mon morning start") << h << 382 << 126 << Ascii("d2c1", 8);
    QTest::newRow("hours tue morning start") << h << 382 << 134 << Ascii("d3c1", 8);
    QTest::newRow("hours holiday morning start") << h << 382 << 182 << Ascii("d9c1", 8);
    QTest::newRow("hours mon morning end") << h << 382 << 190 << Ascii("d2c2", 8);
    // Day 5, column 3: 126 + 2*64 + 3*8 = 278; the last cell, day 9, column 4, ends at 374+8 =
    // 382.
    QTest::newRow("hours thu afternoon start") << h << 382 << 278 << Ascii("d5c3", 8);
    QTest::newRow("hours mon afternoon end") << h << 382 << 318 << Ascii("d2c4", 8);
    QTest::newRow("hours holiday afternoon end") << h << 382 << 374 << Ascii("d9c4", 8);

    ConsultationCardRecord card{QStringLiteral("山田"), QStringLiteral("CLINIC"),
                                QStringLiteral("A123"), QStringLiteral("0260-21-4610"),
                                QStringLiteral("https://x.example.jp/")};
    const QByteArray c = Encode(card);
    // Widths 12+42+22+22+102 give the 200-byte card.
    QTest::newRow("card person") << c << 200 << 0 << Padded(Hex("8e529363"), 12);
    QTest::newRow("card facility") << c << 200 << 12 << Ascii("CLINIC", 42);
    QTest::newRow("card number") << c << 200 << 54 << Ascii("A123", 22);
    QTest::newRow("card phone") << c << 200 << 76 << Ascii("0260-21-4610", 22);
    QTest::newRow("card url") << c << 200 << 98 << Ascii("https://x.example.jp/", 102);

    AppointmentRecord appointment{QStringLiteral("削除"), QStringLiteral("CLINIC"),
                                  QStringLiteral("DEPT"), QStringLiteral("DOC"),
                                  QStringLiteral("2024/03/05"), QStringLiteral("月"),
                                  QStringLiteral("10:30"), QStringLiteral("NOTE"), 7, 0x100};
    const QByteArray a = Encode(appointment);
    QTest::newRow("appointment person") << a << 215 << 0 << Padded(Hex("8ded8f9c"), 12);
    QTest::newRow("appointment facility") << a << 215 << 12 << Ascii("CLINIC", 42);
    QTest::newRow("appointment department") << a << 215 << 54 << Ascii("DEPT", 42);
    QTest::newRow("appointment doctor") << a << 215 << 96 << Ascii("DOC", 42);
    QTest::newRow("appointment date") << a << 215 << 138 << Ascii("2024/03/05", 12);
    // The weekday field is only 3 bytes wide, so the text after it starts at 153.
    QTest::newRow("appointment weekday") << a << 215 << 150 << Hex("8c8e20");
    QTest::newRow("appointment time") << a << 215 << 153 << Ascii("10:30", 12);
    QTest::newRow("appointment note") << a << 215 << 165 << Ascii("NOTE", 42);
    // The two record numbers are little-endian qint32, e.g. 0x100 is stored 00 01 00 00.
    QTest::newRow("appointment own number") << a << 215 << 207 << Hex("07000000");
    QTest::newRow("appointment linked expense") << a << 215 << 211 << Hex("00010000");

    const QByteArray e = Encode(SampleExpense());
    QTest::newRow("expense date") << e << 547 << 0 << Ascii("2024/03/05", 12);
    QTest::newRow("expense person") << e << 547 << 12 << Ascii("YAMADA", 22);
    QTest::newRow("expense relation") << e << 547 << 34 << Padded(Hex("967b906c"), 10);
    QTest::newRow("expense kind") << e << 547 << 44 << Padded(Hex("88e397c38b408ad6"), 22);
    QTest::newRow("expense facility") << e << 547 << 66 << Ascii("FACILITY", 42);
    QTest::newRow("expense department") << e << 547 << 108 << Ascii("DEPT", 42);
    QTest::newRow("expense doctor") << e << 547 << 150 << Ascii("DOCTOR", 42);
    QTest::newRow("expense address") << e << 547 << 192 << Ascii("ADDRESS", 122);
    QTest::newRow("expense content") << e << 547 << 314 << Ascii("CONTENT", 100);
    QTest::newRow("expense result") << e << 547 << 414 << Ascii("RESULT", 100);
    // Six qint32 amounts from 514 in field order, little-endian: 0x01020304 becomes 04 03 02 01,
    // 1200 becomes b0 04 00 00, and -2 becomes fe ff ff ff.
    QTest::newRow("expense amounts") << e << 547 << 514
                                     << Hex("04030201" "b0040000" "00000000" "5c030000"
                                            "ffffff7f" "feffffff");
    // The one-byte flag at 538 leaves the next number at an odd offset, so the layout has no
    // alignment padding; 539+4+4 = 547.
    QTest::newRow("expense transfer flag 1 at 538") << e << 547 << 538 << Hex("31");
    QTest::newRow("expense own number at odd 539") << e << 547 << 539 << Hex("2a000000");
    QTest::newRow("expense linked appointment at 543") << e << 547 << 543 << Hex("0d0c0b0a");

    const QByteArray pi = Encode(SamplePreviousInstitution());
    // This older layout has no department, so the doctor comes right after the name, at 64 instead
    // of 106.
    QTest::newRow("previous institution kind") << pi << 428 << 0 << Ascii("KIND", 22);
    QTest::newRow("previous institution name") << pi << 428 << 22 << Ascii("NAME", 42);
    QTest::newRow("previous institution doctor") << pi << 428 << 64 << Ascii("DOC", 42);
    QTest::newRow("previous institution address") << pi << 428 << 106 << Ascii("ADDR", 122);
    QTest::newRow("previous institution carriers")
        << pi << 428 << 228 << Ascii("C1", 22) + Ascii("C2", 22) + Ascii("C3", 22);
    QTest::newRow("previous institution sections")
        << pi << 428 << 294 << Ascii("S1", 22) + Ascii("S2", 22) + Ascii("S3", 22);
    QTest::newRow("previous institution fares")
        << pi << 428 << 360 << Ascii("F1", 22) + Ascii("F2", 22) + Ascii("F3", 22);
    // The total here is two bytes: -3 is stored fd ff at 426, for 428 in all.
    QTest::newRow("previous institution Int16 total") << pi << 428 << 426 << Hex("fdff");

    const QByteArray ph = Encode(WithLabelledHours<PreviousConsultationHoursRecord>());
    QTest::newRow("previous hours facility") << ph << 340 << 0 << Ascii("CLINIC", 42);
    QTest::newRow("previous hours doctor") << ph << 340 << 42 << Ascii("DOC", 42);
    // Without a department the cells start at 84, and the same column-then-day order gives 84 +
    // 31*8 = 332 for the last cell, ending at 340.
    QTest::newRow("previous hours first cell") << ph << 340 << 84 << Ascii("d2c1", 8);
    QTest::newRow("previous hours tue morning end") << ph << 340 << 84 + 9 * 8 << Ascii("d3c2", 8);
    QTest::newRow("previous hours last cell") << ph << 340 << 332 << Ascii("d9c4", 8);

    PreviousAppointmentRecord pa{QStringLiteral("P"), QStringLiteral("CLINIC DOC"),
                                 QStringLiteral("2010/01/04"), QStringLiteral("月"),
                                 QStringLiteral("9:00"), QStringLiteral("NOTE"), 3};
    const QByteArray pab = Encode(pa);
    // Facility and doctor share one 42-byte field; the widths 12+42+12+3+12+42 put the number at
    // 123.
    QTest::newRow("previous appointment person") << pab << 127 << 0 << Ascii("P", 12);
    QTest::newRow("previous appointment facility and doctor")
        << pab << 127 << 12 << Ascii("CLINIC DOC", 42);
    QTest::newRow("previous appointment date") << pab << 127 << 54 << Ascii("2010/01/04", 12);
    QTest::newRow("previous appointment weekday") << pab << 127 << 66 << Hex("8c8e20");
    QTest::newRow("previous appointment time") << pab << 127 << 69 << Ascii("9:00", 12);
    QTest::newRow("previous appointment note") << pab << 127 << 81 << Ascii("NOTE", 42);
    QTest::newRow("previous appointment number") << pab << 127 << 123 << Hex("03000000");

    PreviousMedicalExpenseRecord pe;
    pe.PaymentDate = QStringLiteral("2010/01/04");
    pe.PersonName = QStringLiteral("P");
    pe.Relation = QStringLiteral("R");
    pe.FacilityName = QStringLiteral("FAC");
    pe.Doctor = QStringLiteral("DOC");
    // 150 characters leave 52 spaces of padding in the 202-byte content field, so the text is
    // neither cut nor spilled into the result at 330.
    pe.TreatmentContent = QString(150, u'x');
    pe.TreatmentResult = QStringLiteral("RES");
    pe.MedicalCost = 1;
    pe.MedicineCost = 2;
    pe.CareServiceCost = 3;
    pe.TransportCost = 4;
    pe.TotalPaid = 10;
    pe.Reimbursed = 5;
    pe.Address = QStringLiteral("ADDR");
    pe.TransferFlag = QStringLiteral("9");
    pe.RecordNo = 6;
    const QByteArray peb = Encode(pe);
    QTest::newRow("previous expense date") << peb << 683 << 0 << Ascii("2010/01/04", 12);
    QTest::newRow("previous expense person") << peb << 683 << 12 << Ascii("P", 22);
    QTest::newRow("previous expense relation") << peb << 683 << 34 << Ascii("R", 10);
    QTest::newRow("previous expense facility") << peb << 683 << 44 << Ascii("FAC", 42);
    QTest::newRow("previous expense doctor") << peb << 683 << 86 << Ascii("DOC", 42);
    QTest::newRow("previous expense 202-byte content")
        << peb << 683 << 128 << Padded(QByteArray(150, 'x'), 202);
    QTest::newRow("previous expense result") << peb << 683 << 330 << Ascii("RES", 202);
    // The amounts come before the address in this layout, at 532 = 128 + 202 + 202.
    QTest::newRow("previous expense amounts")
        << peb << 683 << 532
        << Hex("01000000" "02000000" "03000000" "04000000" "0a000000" "05000000");
    QTest::newRow("previous expense address") << peb << 683 << 556 << Ascii("ADDR", 122);
    QTest::newRow("previous expense flag") << peb << 683 << 678 << Hex("39");
    QTest::newRow("previous expense number") << peb << 683 << 679 << Hex("06000000");
}

// Checks the total length first, then compares as space-separated hex so a failure shows which
// byte differs.
void RecordLayoutsTest::fieldsLandAtTheirOffsets() {
    QFETCH(QByteArray, record);
    QFETCH(int, length);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QCOMPARE(record.size(), length);
    QCOMPARE(record.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

// A payment record put together byte by byte, as the program and other tools
// have written them: NUL-filled unassigned fields, negative amounts, odd offsets.
void RecordLayoutsTest::storedBytesReadBack() {
    // NUL filler makes every field that is not Put read as all NULs.
    RawRecord raw(547, '\0');
    raw.Put(0, Ascii("2024/12/24", 12))
        .Put(12, Padded(Hex("8e529363"), 22))           // 山田
        .Put(34, Hex("967b906c") + QByteArray(6, '\0'))  // 本人, then NULs
        .Put(44, Padded(Hex("96f28bc7"), 22))           // 薬局
        .Put(66, Ascii("  Pharmacy  ", 42))             // spaces on both sides
        .Put(514, Hex("e8030000"))                      // 1000
        .Put(518, Hex("ffffffff"))                      // −1
        .Put(526, Hex("00000080"))                      // INT_MIN
        .Put(530, Hex("7b000000"))                      // 123
        .Put(538, Hex("39"))                            // 9 = 非転送
        .Put(539, Hex("0f000000"))
        .Put(543, Hex("00000001"));
    // The checks below show that decoding ends text at the first NUL, trims spaces on both sides,
    // turns a field of only NULs into an empty string and reads numbers as signed little-endian.
    const auto r = Decoded<MedicalExpenseRecord>(raw.bytes);
    QCOMPARE(r.PaymentDate, QStringLiteral("2024/12/24"));
    QCOMPARE(r.PersonName, QStringLiteral("山田"));
    QCOMPARE(r.Relation, QStringLiteral("本人"));
    QCOMPARE(r.FacilityKind, QStringLiteral("薬局"));
    QCOMPARE(r.FacilityName, QStringLiteral("Pharmacy"));
    QCOMPARE(r.Department, QString());
    QCOMPARE(r.TreatmentResult, QString());
    QCOMPARE(r.MedicalCost, 1000);
    QCOMPARE(r.MedicineCost, -1);
    QCOMPARE(r.CareServiceCost, 0);
    QCOMPARE(r.TransportCost, std::numeric_limits<qint32>::min());
    QCOMPARE(r.TotalPaid, 123);
    QCOMPARE(r.TransferFlag, QStringLiteral("9"));
    QCOMPARE(r.OwnRecordNo, 15);
    // 00 00 00 01 read little-endian is 0x01000000, not 1.
    QCOMPARE(r.LinkedAppointmentRecordNo, 0x01000000);

    // Hours cells read back into the (day, column) they were stored for.
    RawRecord hours(382);
    // Offsets use the same formula as the encoding rows: 134 is day 3, column 1; 126+64+56 = 246
    // is day 9, column 2; 126+192+40 = 358 is day 7, column 4.
    hours.Put(126 + 8 * 1, Ascii("09:30", 8))         // 火 morning start
        .Put(126 + 8 * 8 + 8 * 7, Ascii("X", 8))      // 祝 morning end
        .Put(126 + 8 * 24 + 8 * 5, Ascii("18:00", 8));  // 土 afternoon end
    const auto h = Decoded<ConsultationHoursRecord>(hours.bytes);
    QCOMPARE(h.Hours.Cell(3, 1), QStringLiteral("09:30"));
    QCOMPARE(h.Hours.Cell(9, 2), QStringLiteral("X"));
    QCOMPARE(h.Hours.Cell(7, 4), QStringLiteral("18:00"));
    // The space-filled cell of day 2, column 1 decodes to an empty string.
    QCOMPARE(h.Hours.Cell(2, 1), QString());
}

void RecordLayoutsTest::previousRecordsReadBack() {
    // Leg offsets: carriers from 228 (leg 2 at 250), sections from 294 (leg 3 at 338), fares from
    // 360 (leg 1).
    RawRecord institution(428);
    institution.Put(0, Ascii("CLINIC", 22))
        .Put(250, Ascii("TRAIN", 22))   // leg 2 carrier
        .Put(338, Ascii("A-B", 22))     // leg 3 section
        .Put(360, Ascii("360", 22))     // leg 1 fare
        .Put(426, Hex("d403"));         // 980 as Int16
    const auto i = Decoded<PreviousInstitutionRecord>(institution.bytes);
    QCOMPARE(i.FacilityKind, QStringLiteral("CLINIC"));
    QCOMPARE(i.RouteText(2, RouteItem::Carrier), QStringLiteral("TRAIN"));
    QCOMPARE(i.RouteText(3, RouteItem::Section), QStringLiteral("A-B"));
    QCOMPARE(i.RouteText(1, RouteItem::Fare), QStringLiteral("360"));
    QCOMPARE(i.RouteText(1, RouteItem::Carrier), QString());
    // d4 03 read little-endian as two bytes is 0x03D4 = 980.
    QCOMPARE(i.FareTotal, qint16(980));

    RawRecord expense(683);
    // 202 non-space bytes fill the content field with no padding, so all 202 must come back; the
    // medicine cost at 536 is the second amount after 532.
    expense.Put(128, QByteArray(202, 'c'))
        .Put(536, Hex("b0040000"))   // medicine 1200
        .Put(556, Ascii("ADDR", 122))
        .Put(678, Hex("31"))
        .Put(679, Hex("ffffffff"));
    const auto e = Decoded<PreviousMedicalExpenseRecord>(expense.bytes);
    QCOMPARE(e.TreatmentContent, QString(202, u'c'));
    QCOMPARE(e.MedicineCost, 1200);
    QCOMPARE(e.Address, QStringLiteral("ADDR"));
    QCOMPARE(e.TransferFlag, QStringLiteral("1"));
    // ff ff ff ff in the record number reads as -1, not as an unsigned value.
    QCOMPARE(e.RecordNo, -1);
}

// Each row is the raw 22-byte name field and the text it must decode to.
void RecordLayoutsTest::textFieldEdges_data() {
    QTest::addColumn<QByteArray>("field");  // the 22 bytes of FamilyRecord.PersonName
    QTest::addColumn<QString>("text");
    QTest::newRow("ABC then NULs") << QByteArray("ABC") + QByteArray(19, '\0') << QStringLiteral("ABC");
    // Bytes after the first NUL are ignored even when they are not padding.
    QTest::newRow("NUL then garbage") << QByteArray("AB\0xyz", 6) + QByteArray(16, ' ') << QStringLiteral("AB");
    QTest::newRow("all spaces") << QByteArray(22, ' ') << QString();
    QTest::newRow("all NULs") << QByteArray(22, '\0') << QString();
    // The final byte cannot complete a character, so the decoder yields one replacement character
    // U+FFFD in its place.
    QTest::newRow("ends in half a character")
        << QByteArray(21, 'A') + Hex("88") << QString(21, u'A') + QChar(0xFFFD);
    QTest::newRow("half a character before the padding")
        << Hex("8e5293") + QByteArray(19, ' ') << QStringLiteral("山\uFFFD");
    // Eleven two-byte characters take exactly 22 bytes, leaving no padding and no terminator.
    QTest::newRow("11 full-width fill it exactly")
        << Hex("82a082a282a482a682a882a982ab82ad82af82b182b3")
        << QStringLiteral("あいうえおかきくけこさ");
}

void RecordLayoutsTest::textFieldEdges() {
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QCOMPARE(field.size(), 22);
    // A 10-byte relation is added to make a full 32-byte family record, and checking that relation
    // shows the name did not read past its 22 bytes.
    const auto r = Decoded<FamilyRecord>(field + Ascii("R", 10));
    QCOMPARE(r.PersonName, text);
    QCOMPARE(r.Relation, QStringLiteral("R"));
}

// Writing then reading every type gives back every field: no two fields share
// bytes, and long texts are cut at their own width only.
void RecordLayoutsTest::everyTypeKeepsItsFieldsApart() {
    // Twelve full-width characters need 24 bytes, two more than the name field holds.
    const QString twelveWide = QStringLiteral("あいうえおかきくけこさし");
    const FamilyRecord family{twelveWide, QStringLiteral("長男")};
    const auto familyBack = Decoded<FamilyRecord>(Encode(family));
    // The encoder cuts at a character boundary, so 11 characters (22 bytes) survive and the
    // relation after it is intact.
    QCOMPARE(familyBack.PersonName, QStringLiteral("あいうえおかきくけこさ"));  // 11 kept
    QCOMPARE(familyBack.Relation, QStringLiteral("長男"));

    const auto institution = SampleInstitution();
    const auto institutionBack = Decoded<InstitutionRecord>(Encode(institution));
    // RouteText is indexed here with plain item numbers 1 to 3, covering all nine route texts.
    for (int leg = 1; leg <= 3; ++leg)
        for (int item = 1; item <= 3; ++item)
            QCOMPARE(institutionBack.RouteText(leg, item), institution.RouteText(leg, item));
    QCOMPARE(institutionBack.FareTotal, 860);
    QCOMPARE(institutionBack.Address, QStringLiteral("ADDR"));

    const auto hours = WithLabelledHours<ConsultationHoursRecord>();
    const auto hoursBack = Decoded<ConsultationHoursRecord>(Encode(hours));
    // Comparing the whole cell container checks all 32 cells at once.
    QCOMPARE(hoursBack.Hours.Cells, hours.Hours.Cells);

    const auto expense = SampleExpense();
    const auto expenseBack = Decoded<MedicalExpenseRecord>(Encode(expense));
    // These fields sit after the odd offset 538 and at the record's end, where any shift in the
    // layout would show first.
    QCOMPARE(expenseBack.TransferFlag, QStringLiteral("1"));
    QCOMPARE(expenseBack.OwnRecordNo, 42);
    QCOMPARE(expenseBack.LinkedAppointmentRecordNo, 0x0A0B0C0D);
    QCOMPARE(expenseBack.Reimbursed, -2);
    QCOMPARE(expenseBack.TreatmentResult, QStringLiteral("RESULT"));

    const auto previousHours = WithLabelledHours<PreviousConsultationHoursRecord>();
    QCOMPARE(Decoded<PreviousConsultationHoursRecord>(Encode(previousHours)).Hours.Cells,
             previousHours.Hours.Cells);

    // A 150-character content fits the previous 202-byte field whole.
    PreviousMedicalExpenseRecord previous;
    // The other fields stay default, so only the content width is under test.
    previous.TreatmentContent = QString(150, u'x');
    QCOMPARE(Decoded<PreviousMedicalExpenseRecord>(Encode(previous)).TreatmentContent,
             QString(150, u'x'));
}

// 546 bytes is one short of the 547-byte payment record; decoding must throw Failure with
// DeviceIoError, and if it returns, QFAIL marks the test failed.
void RecordLayoutsTest::shortInputIsAFailure() {
    try {
        Decoded<MedicalExpenseRecord>(QByteArray(546, ' '));
        QFAIL("a record one byte short was accepted");
    } catch (const Failure& failure) {
        QCOMPARE(failure.Code(), ErrorCode::DeviceIoError);
    }
}

// Runs the slots without a GUI; the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(RecordLayoutsTest)
#include "tst_recordlayouts.moc"
