/*
 * Supplies record builders and a fixture that adds a visit-screen state to RecordsFixture. With
 * it, appointment tests can write record files, run the visit functions over the shared state and
 * the fake UI, then read back files, grid cells and shown texts. A test writes its files with
 * WriteRecords or WriteFamily before any load call. It then inspects the appointment grid through
 * AppointmentList and Cell, and the UI through Texts and NoticeTexts.
 */
#pragma once

// A temporary data folder with small record files, a FakeUi, a shared state
// and a visit-screen state over them, for the hospital-visit tests.

#include "../records/RecordsFixture.h"
#include "common/ValueHelpers.h"
#include "visits/VisitState.h"

namespace harumoa::test {

inline AppointmentRecord Appointment(const QString& person, const QString& facility,
                                     const QString& department, const QString& date,
                                     const QString& time, qint32 own, qint32 linked = 0) {
    AppointmentRecord r;
    r.PersonName = person;
    r.FacilityName = facility;
    r.Department = department;
    r.Doctor = QStringLiteral("山田");
    r.Date = date;
    // The weekday is set only when ParseDateText accepts the date, so a text such as 日付なし leaves
    // Weekday at its default.
    if (const auto d = ParseDateText(date)) r.Weekday = WeekdayName(*d);
    r.Time = time;
    r.Note = QStringLiteral("メモ");
    r.OwnRecordNo = own;
    r.LinkedExpenseRecordNo = linked;
    return r;
}

inline InstitutionRecord Facility(const QString& kind, const QString& name, const QString& department,
                                  const QString& doctor, qint32 fareTotal = 0) {
    InstitutionRecord r;
    r.FacilityKind = kind;
    r.FacilityName = name;
    r.Department = department;
    r.Doctor = doctor;
    r.Address = QStringLiteral("横浜市") + department;
    r.FareTotal = fareTotal;
    return r;
}

struct VisitsFixture : RecordsFixture {
    VisitState visits;

    // Replaces the whole file for kind with the encoded records in vector order; the tests read
    // element 0 back as record 1.
    template <class Record>
    void WriteRecords(FileKind kind, const std::vector<Record>& records) {
        WriteFileBytes(PathOf(kind), EncodeAll(records));
    }
    template <class Record>
    std::vector<Record> ReadRecords(FileKind kind) const {
        return DecodeAll<Record>(ReadFileBytes(PathOf(kind)));
    }
    void WriteFamily(const std::vector<std::pair<QString, QString>>& members) {
        std::vector<FamilyRecord> records;
        for (const auto& [name, relation] : members) records.push_back({name, relation});
        WriteRecords(FileKind::Family, records);
    }

    // Returned by reference, so tests type into the same grid the visit functions read.
    Grid& AppointmentList() { return visits.VSFlexGrid2; }
    QString Cell(const Grid& grid, int row, int col) const { return grid.TextMatrix(row, col); }
    // The messages shown, as their joined texts.
    QStringList Texts() const { return ui.MessageTexts(); }
    // Notices are gathered from ui.notices, apart from the messages that Texts reads; a save can
    // give a notice here while messages stays empty.
    QStringList NoticeTexts() const {
        QStringList texts;
        for (const auto& n : ui.notices) texts << n.text;
        return texts;
    }
};

}  // namespace harumoa::test
