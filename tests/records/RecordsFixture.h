/*
 * Builds medical-expense and appointment records, encodes them into the fixed-length byte files of
 * the data folder, and decodes them back for checks. `RecordsFixture` owns a temporary program
 * folder, a `FakeUi` and a `SharedState` bound to it, and points the state at a DataCabinet folder
 * inside. A test writes the files first, then calls `Load` to build the key list and the record
 * list. It uses `Enter` to fill the inputs before an operation, and finally reads the files back
 * through `Expenses` or `Appointments`.
 */
#pragma once

// A temporary data folder with small payment and appointment files, a FakeUi
// and a shared state over them, for the payment-record tests.

#include "common/SharedState.h"
#include "records/EntryState.h"
#include "records/RecordList.h"
#include "records/RecordOperations.h"
#include "store/RecordFiles.h"
#include "store/RecordLayouts.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace harumoa::test {

// All text fields get fixed values. `own` serves both as the record number and as the amount
// scale: own = 3 gives `MedicalCost` and `TotalPaid` of 3000 and `OwnRecordNo` 3. A
// `linkedAppointment` of 0 leaves the record unlinked.
inline MedicalExpenseRecord Expense(const QString& date, const QString& person,
                                    const QString& facility, const QString& department,
                                    qint32 own, qint32 linkedAppointment = 0) {
    MedicalExpenseRecord r;
    r.PaymentDate = date;
    r.PersonName = person;
    r.Relation = QStringLiteral("本人");
    r.FacilityKind = QStringLiteral("医療機関");
    r.FacilityName = facility;
    r.Department = department;
    r.Doctor = QStringLiteral("山田");
    r.Address = QStringLiteral("横浜市");
    r.TreatmentContent = QStringLiteral("診察");
    r.TreatmentResult = QStringLiteral("異常なし");
    r.MedicalCost = 1000 * own;
    r.TotalPaid = 1000 * own;
    r.TransferFlag = QStringLiteral("1");
    r.OwnRecordNo = own;
    r.LinkedAppointmentRecordNo = linkedAppointment;
    return r;
}

// Five ordinary records, 2024/03/01 … 2024/03/05, all of 高野　誠 at ABCクリニック 内科.
inline std::vector<MedicalExpenseRecord> FiveExpenses() {
    std::vector<MedicalExpenseRecord> records;
    // The day is formatted as "0%1", which works only for n from 1 to 9; n = 4 gives "2024/03/04".
    for (int n = 1; n <= 5; ++n)
        records.push_back(Expense(QStringLiteral("2024/03/0%1").arg(n), QStringLiteral("高野　誠"),
                                  QStringLiteral("ABCクリニック"), QStringLiteral("内科"), n));
    return records;
}

template <class Record>
QByteArray EncodeAll(const std::vector<Record>& records) {
    QByteArray bytes;
    // Records are encoded one after another in vector order, with no separators between them.
    for (const Record& r : records) bytes += Encode(r);
    return bytes;
}

template <class Record>
std::vector<Record> DecodeAll(const QByteArray& bytes) {
    std::vector<Record> records;
    // The bytes are cut into `Record::Length` slices. A tail shorter than one record is dropped,
    // and empty bytes give an empty vector.
    for (qsizetype at = 0; at + Record::Length <= bytes.size(); at += Record::Length)
        records.push_back(Decoded<Record>(QByteArrayView(bytes).sliced(at, Record::Length)));
    return records;
}

struct RecordsFixture {
    TempProgramFolder home;
    FakeUi ui;
    // Members are built in declaration order, so `ui` exists before `state` is constructed from
    // it.
    SharedState state{ui};

    RecordsFixture() {
        QDir().mkpath(Data());
        state.DataFolder = Data();
    }

    // The path ends with a slash so that `PathOf` can append a record file name directly.
    QString Data() const { return home.Path() + QStringLiteral("DataCabinet/"); }
    QString PathOf(FileKind kind) const { return Data() + RecordFileName(kind); }

    void WriteExpenses(const std::vector<MedicalExpenseRecord>& records) {
        WriteFileBytes(PathOf(FileKind::Expense), EncodeAll(records));
    }
    std::vector<MedicalExpenseRecord> Expenses() const {
        return DecodeAll<MedicalExpenseRecord>(ReadFileBytes(PathOf(FileKind::Expense)));
    }
    QByteArray ExpenseBytes() const { return ReadFileBytes(PathOf(FileKind::Expense)); }

    void WriteAppointments(const std::vector<AppointmentRecord>& records) {
        WriteFileBytes(PathOf(FileKind::Appointment), EncodeAll(records));
    }
    std::vector<AppointmentRecord> Appointments() const {
        return DecodeAll<AppointmentRecord>(ReadFileBytes(PathOf(FileKind::Appointment)));
    }

    // What start-up does for the payment records: the key list and the
    // record list.
    void Load() {
        // The key list is built before the record list is read, matching the start-up order.
        BuildExpenseKeyList(state);
        医療実績読込(state);
    }

    // Puts a record's texts and amounts into the inputs, as a pick from the
    // lists and typing would.
    void Enter(const MedicalExpenseRecord& r) {
        // Inputs 1 to 10 take the texts and inputs 11 to 16 the six amounts. Input 0 is left as it
        // was.
        auto& in = state.Entry.Text1;
        in[1] = r.PaymentDate;
        in[2] = r.PersonName;
        in[3] = r.Relation;
        in[4] = r.FacilityKind;
        in[5] = r.FacilityName;
        in[6] = r.Department;
        in[7] = r.Doctor;
        in[8] = r.Address;
        in[9] = r.TreatmentContent;
        in[10] = r.TreatmentResult;
        const qint32 amounts[] = {r.MedicalCost,   r.MedicineCost, r.CareServiceCost,
                                  r.TransportCost, r.TotalPaid,    r.Reimbursed};
        // The amounts are written as plain numbers with no digit grouping; 3000 becomes "3000".
        for (int i = 0; i < 6; ++i) in[size_t(11 + i)] = QString::number(amounts[i]);
    }

    Grid& List() { return state.Entry.VSFlexGrid8; }

    // The joined text of a message built from these lines.
    static QString Lines(const QStringList& lines) {
        MessageLineArray array;
        // A fresh array is used each time, so the result depends only on `lines`.
        return array.Compose(lines);
    }
};

}  // namespace harumoa::test
