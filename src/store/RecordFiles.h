#pragma once

#include "store/RecordLayouts.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>

class QFile;

namespace harumoa {

struct SharedState;

// The sixteen record files. The values are the program's fixed channel
// numbers: 1–8 the current files in DataFolder, 21–28 the previous product's
// files in PreviousDataFolder (only ever read).
enum class FileKind {
    Family = 1,        // 家族.dat, FamilyRecord
    Institution = 2,   // 医療機関薬局.dat, InstitutionRecord
    Content = 3,       // 検査内容.dat, KeywordRecord
    Result = 4,        // 検査結果.dat, KeywordRecord
    Hours = 5,         // 診察日.dat, ConsultationHoursRecord
    Card = 6,          // 診察券.dat, ConsultationCardRecord
    Appointment = 7,   // 受診予約.dat, AppointmentRecord
    Expense = 8,       // 医療実績.dat, MedicalExpenseRecord
    PreviousFamily = 21,       // 家族.dat, FamilyRecord
    PreviousInstitution = 22,  // 病院薬局.dat, PreviousInstitutionRecord
    PreviousContent = 23,      // 検査内容.dat, KeywordRecord
    PreviousResult = 24,       // 検査結果.dat, KeywordRecord
    PreviousHours = 25,        // 診察日.dat, PreviousConsultationHoursRecord
    PreviousCard = 26,         // 診察券.dat, ConsultationCardRecord
    PreviousAppointment = 27,  // 受診予約.dat, PreviousAppointmentRecord
    PreviousExpense = 28,      // 医療実績.dat, PreviousMedicalExpenseRecord
};

// The eight current kinds in file order, and the eight previous ones.
inline constexpr std::array<FileKind, 8> CurrentFileKinds = {
    FileKind::Family, FileKind::Institution, FileKind::Content, FileKind::Result,
    FileKind::Hours,  FileKind::Card,        FileKind::Appointment, FileKind::Expense};
inline constexpr std::array<FileKind, 8> PreviousFileKinds = {
    FileKind::PreviousFamily, FileKind::PreviousInstitution, FileKind::PreviousContent,
    FileKind::PreviousResult, FileKind::PreviousHours,       FileKind::PreviousCard,
    FileKind::PreviousAppointment, FileKind::PreviousExpense};

QString RecordFileName(FileKind kind);
int RecordLength(FileKind kind);
bool IsPreviousKind(FileKind kind);

// Which record type a file kind holds.
template <class Record>
constexpr bool HoldsRecord(FileKind kind) {
    switch (kind) {
    case FileKind::Family:
    case FileKind::PreviousFamily: return std::is_same_v<Record, FamilyRecord>;
    case FileKind::Institution: return std::is_same_v<Record, InstitutionRecord>;
    case FileKind::Content:
    case FileKind::Result:
    case FileKind::PreviousContent:
    case FileKind::PreviousResult: return std::is_same_v<Record, KeywordRecord>;
    case FileKind::Hours: return std::is_same_v<Record, ConsultationHoursRecord>;
    case FileKind::Card:
    case FileKind::PreviousCard: return std::is_same_v<Record, ConsultationCardRecord>;
    case FileKind::Appointment: return std::is_same_v<Record, AppointmentRecord>;
    case FileKind::Expense: return std::is_same_v<Record, MedicalExpenseRecord>;
    case FileKind::PreviousInstitution: return std::is_same_v<Record, PreviousInstitutionRecord>;
    case FileKind::PreviousHours: return std::is_same_v<Record, PreviousConsultationHoursRecord>;
    case FileKind::PreviousAppointment: return std::is_same_v<Record, PreviousAppointmentRecord>;
    case FileKind::PreviousExpense: return std::is_same_v<Record, PreviousMedicalExpenseRecord>;
    }
    return false;
}

// Throws Failure 13 (type mismatch) when the kind does not hold that record type.
[[noreturn]] void ThrowRecordTypeMismatch(FileKind kind);
template <class Record>
void CheckRecordType(FileKind kind) {
    if (!HoldsRecord<Record>(kind)) ThrowRecordTypeMismatch(kind);
}

// The records encoded for a file of that kind.
template <class Record>
std::vector<QByteArray> EncodeRecords(FileKind kind, const std::vector<Record>& records) {
    CheckRecordType<Record>(kind);
    std::vector<QByteArray> encoded;
    encoded.reserve(records.size());
    for (const Record& record : records) encoded.push_back(Encode(record));
    return encoded;
}

// The previous product's folders under the Wine drive:
// $WINEPREFIX/drive_c/株式会社NORIVEX/Minaseru/ (WINEPREFIX defaults to
// ~/.wine), its data folder DataCabinet/ and its program file Minaseru.exe.
QString PreviousProductFolder();
QString PreviousProductDataFolder();
QString PreviousProductProgramFile();

// The open record files, one RecordCount per kind and one record buffer per
// record type, program-wide (SharedState owns one). Records are numbered from
// 1; record n lies at byte (n − 1) × record length. Every failure is thrown as
// a Failure with its error code:
//   76 the folder does not exist (or no folder is set),
//   75 the file cannot be opened (a folder in its place, a read-only file …),
//   70 access to the file is refused,
//   52 the kind's file is not open,
//   63 a record number outside 1 … records in the file (+ 1 when writing),
//   61 / 57 a short write or read.
class RecordFiles {
public:
    RecordFiles();
    ~RecordFiles();
    RecordFiles(const RecordFiles&) = delete;
    RecordFiles& operator=(const RecordFiles&) = delete;

    // Closes the kind's file if open, opens folder + file name (read and
    // write; the previous product's files read only), creating an empty file
    // when none exists, and sets RecordCount = length ÷ record length,
    // rounded down.
    void Open(FileKind kind, const QString& folder);
    // Closing a closed file is harmless.
    void Close(FileKind kind) noexcept;
    void CloseAll() noexcept;
    bool IsOpen(FileKind kind) const;

    // The count found when the kind's file was last opened (or rewritten).
    int RecordCount(FileKind kind) const;

    // Record n as stored.
    QByteArray ReadBytes(FileKind kind, int n);
    // Writes record n: n up to the records in the file overwrites in place,
    // one past the last record appends. The bytes must be one record long.
    void WriteBytes(FileKind kind, int n, const QByteArray& bytes);

    // Reads record n into the buffer of the kind's record type (every field
    // replaced) and returns that buffer.
    template <class Record>
    Record& Read(FileKind kind, int n) {
        CheckType<Record>(kind);
        Record& buffer = Buffer<Record>();
        Decode(ReadBytes(kind, n), buffer);
        return buffer;
    }
    // Reads record n into whichever buffer the kind uses.
    void ReadRecord(FileKind kind, int n);
    // Writes the kind's record buffer as record n.
    void WriteRecord(FileKind kind, int n);
    // Copies the record into its buffer and writes it as record n.
    template <class Record>
    void Write(FileKind kind, int n, const Record& record) {
        CheckType<Record>(kind);
        Record& buffer = Buffer<Record>();
        if (&buffer != &record) buffer = record;
        WriteBytes(kind, n, Encode(buffer));
    }

    // Replaces the whole file with the given records, numbered from 1: they
    // are written to a temporary file in the same folder, which is then
    // renamed over the old file, so a crash or a full disk leaves either the
    // old file or the new one, never a half-written or missing one. Closes
    // the kind's file first; RecordCount becomes the number of records.
    void Rewrite(FileKind kind, const QString& folder, const std::vector<QByteArray>& records);
    template <class Record>
    void Rewrite(FileKind kind, const QString& folder, const std::vector<Record>& records) {
        Rewrite(kind, folder, EncodeRecords(kind, records));
    }

    // The record buffers, one per record type.
    FamilyRecord Family;
    InstitutionRecord Institution;
    KeywordRecord Keyword;
    ConsultationHoursRecord Hours;
    ConsultationCardRecord Card;
    AppointmentRecord Appointment;
    MedicalExpenseRecord Expense;
    PreviousInstitutionRecord PreviousInstitution;
    PreviousConsultationHoursRecord PreviousHours;
    PreviousAppointmentRecord PreviousAppointment;
    PreviousMedicalExpenseRecord PreviousExpense;

    template <class Record>
    Record& Buffer();

private:
    struct Channel;
    Channel& ChannelOf(FileKind kind);
    const Channel& ChannelOf(FileKind kind) const;
    QFile& OpenFile(FileKind kind);
    template <class Record>
    static void CheckType(FileKind kind) {
        CheckRecordType<Record>(kind);
    }

    std::array<std::unique_ptr<Channel>, 16> channels_;
};

template <> inline FamilyRecord& RecordFiles::Buffer<FamilyRecord>() { return Family; }
template <> inline InstitutionRecord& RecordFiles::Buffer<InstitutionRecord>() { return Institution; }
template <> inline KeywordRecord& RecordFiles::Buffer<KeywordRecord>() { return Keyword; }
template <> inline ConsultationHoursRecord& RecordFiles::Buffer<ConsultationHoursRecord>() { return Hours; }
template <> inline ConsultationCardRecord& RecordFiles::Buffer<ConsultationCardRecord>() { return Card; }
template <> inline AppointmentRecord& RecordFiles::Buffer<AppointmentRecord>() { return Appointment; }
template <> inline MedicalExpenseRecord& RecordFiles::Buffer<MedicalExpenseRecord>() { return Expense; }
template <> inline PreviousInstitutionRecord& RecordFiles::Buffer<PreviousInstitutionRecord>() {
    return PreviousInstitution;
}
template <> inline PreviousConsultationHoursRecord& RecordFiles::Buffer<PreviousConsultationHoursRecord>() {
    return PreviousHours;
}
template <> inline PreviousAppointmentRecord& RecordFiles::Buffer<PreviousAppointmentRecord>() {
    return PreviousAppointment;
}
template <> inline PreviousMedicalExpenseRecord& RecordFiles::Buffer<PreviousMedicalExpenseRecord>() {
    return PreviousExpense;
}

// ---- The record-file operations on the program-wide state. The current kinds
// live in state.DataFolder, the previous ones in state.PreviousDataFolder.

void OpenRecordFile(SharedState& state, FileKind kind);
void ReadRecord(SharedState& state, FileKind kind, int n);
void WriteRecord(SharedState& state, FileKind kind, int n);
void CloseRecordFile(SharedState& state, FileKind kind) noexcept;
// Closes every open record file.
void CloseAllFiles(SharedState& state) noexcept;
int RecordCount(const SharedState& state, FileKind kind);

// The whole-file rewrite in state.DataFolder (see RecordFiles::Rewrite). Use it
// wherever a file is deleted and written anew from record 1.
void RewriteRecordFile(SharedState& state, FileKind kind, const std::vector<QByteArray>& records);
template <class Record>
void RewriteRecordFile(SharedState& state, FileKind kind, const std::vector<Record>& records) {
    RewriteRecordFile(state, kind, EncodeRecords(kind, records));
}

// One record file open for the length of a scope: opened (and counted) by the
// constructor, closed by the destructor on every way out, failures included.
//
//     OpenedRecordFile file(state, FileKind::Family);
//     for (int n = 1; n <= file.Count(); ++n) names << file.Read<FamilyRecord>(n).PersonName;
class OpenedRecordFile {
public:
    OpenedRecordFile(SharedState& state, FileKind kind);
    ~OpenedRecordFile();
    OpenedRecordFile(const OpenedRecordFile&) = delete;
    OpenedRecordFile& operator=(const OpenedRecordFile&) = delete;

    FileKind Kind() const { return kind_; }
    // The RecordCount found when the file was opened.
    int Count() const;

    template <class Record>
    Record& Read(int n) {
        return files_.Read<Record>(kind_, n);
    }
    template <class Record>
    void Write(int n, const Record& record) {
        files_.Write(kind_, n, record);
    }
    // Reads into / writes from the kind's record buffer.
    void ReadRecord(int n) { files_.ReadRecord(kind_, n); }
    void WriteRecord(int n) { files_.WriteRecord(kind_, n); }

private:
    RecordFiles& files_;
    FileKind kind_;
};

}  // namespace harumoa
