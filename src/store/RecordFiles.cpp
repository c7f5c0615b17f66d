/*
 * Maps each record-file kind to its file name and fixed record length, and keeps one channel per
 * kind through which a file is opened, read record by record from a cached block, written one
 * record at a time, or replaced whole. Current kinds live in DataFolder and are opened for reading
 * and writing, falling back to read-only; the previous product's kinds live in PreviousDataFolder
 * and are only ever read. A channel must be opened before any read or write on it. Every failure
 * is thrown as a Failure whose text is the code's description followed by the path. The free
 * functions at the end pick the folder from SharedState and pass the call to its Files member, and
 * OpenedRecordFile ties one open channel to a scope.
 */
#include "store/RecordFiles.h"

#include "common/Failure.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace harumoa {
namespace {

// One row of the kind table: the kind, its file name inside the folder, and the byte length of one
// record of that kind.
struct KindInfo {
    FileKind kind;
    const char16_t* fileName;
    int recordLength;
};

// IndexOrNone's result selects the row, so the rows must stay in channel order: rows 0–7 for
// channels 1–8, rows 8–15 for channels 21–28. File names repeat because the two sets are opened in
// different folders.
constexpr std::array<KindInfo, 16> Kinds = {{
    {FileKind::Family, u"家族.dat", FamilyRecord::Length},
    {FileKind::Institution, u"医療機関薬局.dat", InstitutionRecord::Length},
    {FileKind::Content, u"検査内容.dat", KeywordRecord::Length},
    {FileKind::Result, u"検査結果.dat", KeywordRecord::Length},
    {FileKind::Hours, u"診察日.dat", ConsultationHoursRecord::Length},
    {FileKind::Card, u"診察券.dat", ConsultationCardRecord::Length},
    {FileKind::Appointment, u"受診予約.dat", AppointmentRecord::Length},
    {FileKind::Expense, u"医療実績.dat", MedicalExpenseRecord::Length},
    {FileKind::PreviousFamily, u"家族.dat", FamilyRecord::Length},
    {FileKind::PreviousInstitution, u"病院薬局.dat", PreviousInstitutionRecord::Length},
    {FileKind::PreviousContent, u"検査内容.dat", KeywordRecord::Length},
    {FileKind::PreviousResult, u"検査結果.dat", KeywordRecord::Length},
    {FileKind::PreviousHours, u"診察日.dat", PreviousConsultationHoursRecord::Length},
    {FileKind::PreviousCard, u"診察券.dat", ConsultationCardRecord::Length},
    {FileKind::PreviousAppointment, u"受診予約.dat", PreviousAppointmentRecord::Length},
    {FileKind::PreviousExpense, u"医療実績.dat", PreviousMedicalExpenseRecord::Length},
}};

// 0–15, or −1 for a number that is no record file's channel.
int IndexOrNone(FileKind kind) noexcept {
    // For example, channel 23 gives 23 − 21 + 8 = 10, the eleventh row.
    const int channel = int(kind);
    if (channel >= 1 && channel <= 8) return channel - 1;
    if (channel >= 21 && channel <= 28) return channel - 21 + 8;
    return -1;
}

// The throwing form, used wherever a kind must name a record file.
int IndexOf(FileKind kind) {
    const int index = IndexOrNone(kind);
    if (index < 0) throw Failure::WithCode(ErrorCode::BadFileName);
    return index;
}

const KindInfo& InfoOf(FileKind kind) { return Kinds.at(IndexOf(kind)); }

// Builds "description (path)", the message text of every file failure here.
QString Described(int code, const QString& path) {
    return DescriptionOfCode(code) + QStringLiteral(" (") + path + u')';
}

[[noreturn]] void Fail(int code, const QString& path) { throw Failure(code, Described(code, path)); }

// The folder must be set and exist before a file in it is opened or made.
void RequireFolder(const QString& folder) {
    // With no folder set there is no path to show, so a placeholder takes its place in the
    // message.
    if (folder.isEmpty()) Fail(ErrorCode::PathNotFound, QStringLiteral("(データフォルダ未設定)"));
    if (!QFileInfo(folder).isDir()) Fail(ErrorCode::PathNotFound, folder);
}

// Only a permission error gets its own code; every other open failure becomes PathFileAccessError.
int CodeForOpenFailure(const QFileDevice& file) {
    if (file.error() == QFileDevice::PermissionsError) return ErrorCode::PermissionDenied;
    return ErrorCode::PathFileAccessError;
}

}  // namespace

QString RecordFileName(FileKind kind) { return QString::fromUtf16(InfoOf(kind).fileName); }
int RecordLength(FileKind kind) { return InfoOf(kind).recordLength; }
// Relies on current kinds being channels 1–8 and previous kinds 21–28.
bool IsPreviousKind(FileKind kind) { return int(kind) >= 21; }

void ThrowRecordTypeMismatch(FileKind kind) {
    throw Failure(ErrorCode::TypeMismatch,
                  DescriptionOfCode(ErrorCode::TypeMismatch) + QStringLiteral(" (") +
                      RecordFileName(kind) + u')');
}

// The previous product's install folder under drive_c of the Wine prefix: WINEPREFIX when it is
// set, otherwise .wine in the home folder.
QString PreviousProductFolder() {
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
    return WithBackslash(prefix) + QStringLiteral("drive_c/株式会社NORIVEX/Minaseru/");
}

QString PreviousProductDataFolder() { return PreviousProductFolder() + QStringLiteral("DataCabinet/"); }

QString PreviousProductProgramFile() { return PreviousProductFolder() + QStringLiteral("Minaseru.exe"); }

// ---- RecordFiles

// Reading goes through a block of records read at once, so a loop over the
// records costs one system call per block instead of a size query, a seek
// and a read per record. The block and the known length are dropped on open
// and close and follow every write through this channel.
struct RecordFiles::Channel {
    QFile file;
    // The count as of the last Open or Rewrite; ReadBytes bounds its record number by length
    // instead.
    int recordCount = 0;
    qint64 length = 0;      // the file's length in bytes, as this channel left it
    qint64 blockStart = 0;  // byte offset of the block in the file
    // Consecutive whole records starting at blockStart; empty when nothing is cached.
    QByteArray block;

    // 256 KiB; with 300-byte records, for example, a block holds 262144 / 300 = 873 whole records.
    static constexpr qint64 BlockBytes = 256 * 1024;

    // Drops the cache and the known length so that nothing from the previous file outlives a close
    // or reopen.
    void Forget() {
        block.clear();
        blockStart = 0;
        length = 0;
    }
};

// One channel per table row, allocated once; its index in channels_ is the IndexOrNone index.
RecordFiles::RecordFiles() {
    for (auto& channel : channels_) channel = std::make_unique<Channel>();
}

RecordFiles::~RecordFiles() { CloseAll(); }

RecordFiles::Channel& RecordFiles::ChannelOf(FileKind kind) { return *channels_.at(IndexOf(kind)); }
const RecordFiles::Channel& RecordFiles::ChannelOf(FileKind kind) const {
    return *channels_.at(IndexOf(kind));
}

// Opening an already open channel closes it first, so a second Open simply reopens the file.
void RecordFiles::Open(FileKind kind, const QString& folder) {
    Channel& channel = ChannelOf(kind);
    channel.file.close();
    channel.Forget();
    RequireFolder(folder);
    const QString path = WithBackslash(folder) + RecordFileName(kind);
    channel.file.setFileName(path);
    if (IsPreviousKind(kind)) {
        // The previous product's files are only ever read: nothing is
        // created in its folder, a missing file is the caller's to handle.
        if (!QFileInfo::exists(path)) Fail(ErrorCode::FileNotFound, path);
        if (!channel.file.open(QIODevice::ReadOnly)) Fail(CodeForOpenFailure(channel.file), path);
    } else if (!channel.file.open(QIODevice::ReadWrite)) {
        // A file that may only be read (a read-only folder or file) is still
        // shown; a write to it then fails with 75.
        const bool readable = QFileInfo(path).isFile() && channel.file.open(QIODevice::ReadOnly);
        if (!readable) Fail(CodeForOpenFailure(channel.file), path);
    }
    // A partial record at the end is not counted: 1050 bytes of 100-byte records gives 10.
    channel.length = channel.file.size();
    channel.recordCount = int(channel.length / RecordLength(kind));
}

// Takes any number without throwing, so destructors can call it; a number that is no record file's
// channel is ignored.
void RecordFiles::Close(FileKind kind) noexcept {
    const int index = IndexOrNone(kind);
    if (index >= 0) {
        channels_[index]->file.close();
        channels_[index]->Forget();
    }
}

void RecordFiles::CloseAll() noexcept {
    for (auto& channel : channels_) {
        channel->file.close();
        channel->Forget();
    }
}

bool RecordFiles::IsOpen(FileKind kind) const { return ChannelOf(kind).file.isOpen(); }

int RecordFiles::RecordCount(FileKind kind) const { return ChannelOf(kind).recordCount; }

// The guard shared by reading and writing: an unopened channel fails with BadFileName and the
// file's name.
QFile& RecordFiles::OpenFile(FileKind kind) {
    QFile& file = ChannelOf(kind).file;
    if (!file.isOpen())
        throw Failure(ErrorCode::BadFileName, DescriptionOfCode(ErrorCode::BadFileName) +
                                                  QStringLiteral(" (") + RecordFileName(kind) +
                                                  QStringLiteral(" は開かれていません)"));
    return file;
}

QByteArray RecordFiles::ReadBytes(FileKind kind, int n) {
    QFile& file = OpenFile(kind);
    Channel& channel = ChannelOf(kind);
    const qint64 length = RecordLength(kind);
    // Uses the length this channel knows, with no fresh size query.
    const qint64 inFile = channel.length / length;
    // Record numbers start at 1.
    if (n < 1 || n > inFile)
        throw Failure(ErrorCode::BadRecordNumber,
                      DescriptionOfCode(ErrorCode::BadRecordNumber) +
                          QStringLiteral(" (%1 レコード %2 / %3)")
                              .arg(RecordFileName(kind))
                              .arg(n)
                              .arg(inFile));
    // Record 3 of 100-byte records, for example, starts at byte 200.
    const qint64 offset = (n - 1) * length;
    // A hit needs the whole record inside the block, not just its first byte.
    const bool inBlock = offset >= channel.blockStart &&
                         offset + length <= channel.blockStart + channel.block.size();
    if (!inBlock) {
        // The records from n on, as many whole ones as fit in a block.
        const qint64 records = std::max<qint64>(1, Channel::BlockBytes / length);
        // Never reads past the last whole record: with 873 records per block and only 10 left from
        // n on, it reads 10.
        const qint64 wanted = std::min(records, inFile - (n - 1)) * length;
        channel.block.clear();
        // Seeks only when the position differs, so reading the records in order skips the call.
        if (file.pos() != offset && !file.seek(offset)) Fail(ErrorCode::DeviceIoError, file.fileName());
        channel.block = file.read(wanted);
        channel.blockStart = offset;
        // A read that does not hold even record n fails, and the block is cleared so that no
        // partial cache is used later.
        if (channel.block.size() < length) {
            channel.block.clear();
            Fail(ErrorCode::DeviceIoError, file.fileName());
        }
    }
    return channel.block.mid(offset - channel.blockStart, length);
}

void RecordFiles::WriteBytes(FileKind kind, int n, const QByteArray& bytes) {
    QFile& file = OpenFile(kind);
    const qint64 length = RecordLength(kind);
    // Every write is exactly one record of this kind's length.
    if (bytes.size() != length)
        throw Failure(ErrorCode::TypeMismatch,
                      DescriptionOfCode(ErrorCode::TypeMismatch) +
                          QStringLiteral(" (%1: %2 バイトのレコード)")
                              .arg(RecordFileName(kind))
                              .arg(bytes.size()));
    // A channel that fell back to read-only at Open fails here.
    if (!file.isWritable()) Fail(ErrorCode::PathFileAccessError, file.fileName());
    // Appending is allowed one record past the end only, so no gap of
    // undefined bytes can open in the file.
    const qint64 inFile = file.size() / length;
    // Uses the file's real size: with 10 records on disk, n may be 1 to 11.
    if (n < 1 || n > inFile + 1)
        throw Failure(ErrorCode::BadRecordNumber,
                      DescriptionOfCode(ErrorCode::BadRecordNumber) +
                          QStringLiteral(" (%1 レコード %2 / %3)")
                              .arg(RecordFileName(kind))
                              .arg(n)
                              .arg(inFile));
    Channel& channel = ChannelOf(kind);
    channel.block.clear();  // a failed write may leave any bytes behind
    if (!file.seek((n - 1) * length)) Fail(ErrorCode::DeviceIoError, file.fileName());
    // A short write or a failed flush is reported as DiskFull.
    if (file.write(bytes) != length || !file.flush()) Fail(ErrorCode::DiskFull, file.fileName());
    // The known length follows the write, so ReadBytes can reach a record just appended.
    channel.length = file.size();
}

// Dispatches on the kind to Read with that kind's record type; several kinds share one type. A
// value outside the listed kinds falls through to BadFileName.
void RecordFiles::ReadRecord(FileKind kind, int n) {
    switch (kind) {
    case FileKind::Family:
    case FileKind::PreviousFamily: Read<FamilyRecord>(kind, n); return;
    case FileKind::Institution: Read<InstitutionRecord>(kind, n); return;
    case FileKind::Content:
    case FileKind::Result:
    case FileKind::PreviousContent:
    case FileKind::PreviousResult: Read<KeywordRecord>(kind, n); return;
    case FileKind::Hours: Read<ConsultationHoursRecord>(kind, n); return;
    case FileKind::Card:
    case FileKind::PreviousCard: Read<ConsultationCardRecord>(kind, n); return;
    case FileKind::Appointment: Read<AppointmentRecord>(kind, n); return;
    case FileKind::Expense: Read<MedicalExpenseRecord>(kind, n); return;
    case FileKind::PreviousInstitution: Read<PreviousInstitutionRecord>(kind, n); return;
    case FileKind::PreviousHours: Read<PreviousConsultationHoursRecord>(kind, n); return;
    case FileKind::PreviousAppointment: Read<PreviousAppointmentRecord>(kind, n); return;
    case FileKind::PreviousExpense: Read<PreviousMedicalExpenseRecord>(kind, n); return;
    }
    throw Failure::WithCode(ErrorCode::BadFileName);
}

// Mirrors ReadRecord, passing Write the record object of that kind's type.
void RecordFiles::WriteRecord(FileKind kind, int n) {
    switch (kind) {
    case FileKind::Family:
    case FileKind::PreviousFamily: Write(kind, n, Family); return;
    case FileKind::Institution: Write(kind, n, Institution); return;
    case FileKind::Content:
    case FileKind::Result:
    case FileKind::PreviousContent:
    case FileKind::PreviousResult: Write(kind, n, Keyword); return;
    case FileKind::Hours: Write(kind, n, Hours); return;
    case FileKind::Card:
    case FileKind::PreviousCard: Write(kind, n, Card); return;
    case FileKind::Appointment: Write(kind, n, Appointment); return;
    case FileKind::Expense: Write(kind, n, Expense); return;
    case FileKind::PreviousInstitution: Write(kind, n, PreviousInstitution); return;
    case FileKind::PreviousHours: Write(kind, n, PreviousHours); return;
    case FileKind::PreviousAppointment: Write(kind, n, PreviousAppointment); return;
    case FileKind::PreviousExpense: Write(kind, n, PreviousExpense); return;
    }
    throw Failure::WithCode(ErrorCode::BadFileName);
}

// Replaces the file with the given records. The channel is closed first and stays closed, and
// previous kinds are refused.
void RecordFiles::Rewrite(FileKind kind, const QString& folder,
                          const std::vector<QByteArray>& records) {
    Channel& channel = ChannelOf(kind);
    channel.file.close();
    channel.Forget();
    RequireFolder(folder);
    const QString path = WithBackslash(folder) + RecordFileName(kind);
    if (IsPreviousKind(kind)) Fail(ErrorCode::PathFileAccessError, path);
    const qint64 length = RecordLength(kind);
    // Every record's length is checked before anything is written, so one bad record leaves the
    // file as it was.
    for (const QByteArray& record : records)
        if (record.size() != length)
            throw Failure(ErrorCode::TypeMismatch,
                          DescriptionOfCode(ErrorCode::TypeMismatch) +
                              QStringLiteral(" (%1: %2 バイトのレコード)")
                                  .arg(RecordFileName(kind))
                                  .arg(record.size()));
    // A folder standing where the file should be is refused.
    if (QFileInfo(path).isDir()) Fail(ErrorCode::PathFileAccessError, path);
    QByteArray content;
    content.reserve(qsizetype(records.size()) * length);
    for (const QByteArray& record : records) content += record;
    try {
        WriteWholeFile(path, content);
    } catch (const Failure& failure) {
        // WriteWholeFile's code is kept, and the message is rebuilt with this path.
        Fail(failure.Code(), path);
    }
    // Only the count is set; the file stays closed, so Open must come before the next read.
    channel.recordCount = int(records.size());
}

// ---- Operations on the program-wide state

namespace {

// Previous kinds are read from PreviousDataFolder, every other kind from DataFolder.
const QString& FolderOf(const SharedState& state, FileKind kind) {
    return IsPreviousKind(kind) ? state.PreviousDataFolder : state.DataFolder;
}

}  // namespace

void OpenRecordFile(SharedState& state, FileKind kind) {
    state.Files.Open(kind, FolderOf(state, kind));
}

void ReadRecord(SharedState& state, FileKind kind, int n) { state.Files.ReadRecord(kind, n); }

void WriteRecord(SharedState& state, FileKind kind, int n) { state.Files.WriteRecord(kind, n); }

void CloseRecordFile(SharedState& state, FileKind kind) noexcept { state.Files.Close(kind); }

void CloseAllFiles(SharedState& state) noexcept { state.Files.CloseAll(); }

int RecordCount(const SharedState& state, FileKind kind) { return state.Files.RecordCount(kind); }

void RewriteRecordFile(SharedState& state, FileKind kind, const std::vector<QByteArray>& records) {
    // Always DataFolder; Rewrite itself refuses previous kinds.
    state.Files.Rewrite(kind, state.DataFolder, records);
}

// Opens in the constructor; if Open throws, the object never exists and its destructor does not
// run.
OpenedRecordFile::OpenedRecordFile(SharedState& state, FileKind kind)
    : files_(state.Files), kind_(kind) {
    OpenRecordFile(state, kind);
}

// Close does not throw, so destroying the object cannot throw.
OpenedRecordFile::~OpenedRecordFile() { files_.Close(kind_); }

int OpenedRecordFile::Count() const { return files_.RecordCount(kind_); }

}  // namespace harumoa
