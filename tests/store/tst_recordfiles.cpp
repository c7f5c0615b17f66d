// Opening, counting, reading, writing, closing and rewriting record files,
// and how their failures reach the caller.

#include "common/SharedState.h"
#include "store/RecordFiles.h"
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "TestFolders.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <unistd.h>

using namespace harumoa;
using namespace harumoa::test;

Q_DECLARE_METATYPE(harumoa::FileKind)

namespace {

// Runs the body and returns the code of a Failure it throws, or 0 if nothing is thrown; other
// exceptions pass through. Tests compare the result with ErrorCode values.
template <class Body>
int FailureCodeOf(Body&& body) {
    try {
        body();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}

// The amounts and OwnRecordNo all follow from own, so records built with different numbers can be
// told apart when read back; the other fields keep their defaults.
MedicalExpenseRecord Expense(const QString& date, qint32 own) {
    MedicalExpenseRecord r;
    r.PaymentDate = date;
    r.PersonName = QStringLiteral("高野　誠");
    r.TransferFlag = QStringLiteral("1");
    r.MedicalCost = 1000 + own;
    r.TotalPaid = 1000 + own;
    r.OwnRecordNo = own;
    return r;
}

}  // namespace

// A fresh folder, fake UI and state are built for every test function by init and removed by
// cleanup.
class RecordFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesAndLengths_data();
    void namesAndLengths();
    void missingFileIsCreatedEmpty();
    void countsWholeRecordsOnly_data();
    void countsWholeRecordsOnly();
    void appendingGrowsByOneRecord_data();
    void appendingGrowsByOneRecord();
    void overwritingChangesOneRecordInPlace();
    void readsSeeEveryRecordAndTheFilesOwnWrites();
    void bufferIsReadAndWrittenWhole();
    void previousKindsComeFromTheirOwnFolderReadOnly();
    void failuresCarryTheirCodes_data();
    void failuresCarryTheirCodes();
    void fileIsClosedOnEveryWayOut();
    void failureReachesTheGuardedOperationsReport();
    void rewriteReplacesTheWholeFile();
    void rewriteThatFailsLeavesTheOldFile();
    void appendOnAFullDiskIsReported();
    void readOnlyFileIsReadAndRefusesWrites();
    void previousProductFolderFollowsWinePrefix();

private:
    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    // Current kinds live in Data() and previous kinds in Previous(); both folders lie under the
    // temporary program folder.
    QString Data() const { return home_->Path() + QStringLiteral("DataCabinet/"); }
    QString Previous() const { return home_->Path() + QStringLiteral("Minaseru/DataCabinet/"); }
};

void RecordFilesTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    state_ = std::make_unique<SharedState>(*ui_);
    // Both folders exist before each test, because opening a record file does not create its
    // folder.
    QDir().mkpath(Data());
    QDir().mkpath(Previous());
    state_->DataFolder = Data();
    state_->PreviousDataFolder = Previous();
}

// Teardown runs in the reverse order of init: the state was built from the fake UI, so it goes
// first, and the temporary folder is removed last.
void RecordFilesTest::cleanup() {
    state_.reset();
    ui_.reset();
    home_.reset();
}

// The previous kinds reuse the current file names except for the institution file, and three of
// them have different record lengths.
void RecordFilesTest::namesAndLengths_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::newRow("1") << FileKind::Family << QStringLiteral("家族.dat") << 32;
    QTest::newRow("2") << FileKind::Institution << QStringLiteral("医療機関薬局.dat") << 472;
    QTest::newRow("3") << FileKind::Content << QStringLiteral("検査内容.dat") << 100;
    QTest::newRow("4") << FileKind::Result << QStringLiteral("検査結果.dat") << 100;
    QTest::newRow("5") << FileKind::Hours << QStringLiteral("診察日.dat") << 382;
    QTest::newRow("6") << FileKind::Card << QStringLiteral("診察券.dat") << 200;
    QTest::newRow("7") << FileKind::Appointment << QStringLiteral("受診予約.dat") << 215;
    QTest::newRow("8") << FileKind::Expense << QStringLiteral("医療実績.dat") << 547;
    QTest::newRow("21") << FileKind::PreviousFamily << QStringLiteral("家族.dat") << 32;
    QTest::newRow("22") << FileKind::PreviousInstitution << QStringLiteral("病院薬局.dat") << 428;
    QTest::newRow("23") << FileKind::PreviousContent << QStringLiteral("検査内容.dat") << 100;
    QTest::newRow("24") << FileKind::PreviousResult << QStringLiteral("検査結果.dat") << 100;
    QTest::newRow("25") << FileKind::PreviousHours << QStringLiteral("診察日.dat") << 340;
    QTest::newRow("26") << FileKind::PreviousCard << QStringLiteral("診察券.dat") << 200;
    QTest::newRow("27") << FileKind::PreviousAppointment << QStringLiteral("受診予約.dat") << 127;
    QTest::newRow("28") << FileKind::PreviousExpense << QStringLiteral("医療実績.dat") << 683;
}

// Each kind opens its own file in its own folder and counts in its own length.
void RecordFilesTest::namesAndLengths() {
    QFETCH(FileKind, kind);
    QFETCH(QString, name);
    QFETCH(int, length);
    const QString folder = IsPreviousKind(kind) ? Previous() : Data();
    // Two records plus one stray byte, for example 65 bytes for Family, must count as 2.
    WriteFileBytes(folder + name, QByteArray(length * 2 + 1, ' '));
    OpenedRecordFile file(*state_, kind);
    QCOMPARE(file.Count(), 2);
    QCOMPARE(RecordFileName(kind), name);
    QCOMPARE(RecordLength(kind), length);
}

// A missing current file is created empty on open, so a 0-byte file remains after the scope, and a
// later RecordCount opens it and gives 0.
void RecordFilesTest::missingFileIsCreatedEmpty() {
    const QString path = Data() + QStringLiteral("医療実績.dat");
    QVERIFY(!QFileInfo::exists(path));
    {
        OpenedRecordFile file(*state_, FileKind::Expense);
        QCOMPARE(file.Count(), 0);
    }
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(RecordCount(*state_, FileKind::Expense), 0);
}

// Count is the whole-number quotient of size by length: 1000 bytes of 32-byte records gives 31,
// with 8 bytes left over; 31 bytes gives 0; 547*3+546 gives 3.
void RecordFilesTest::countsWholeRecordsOnly_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("count");
    QTest::newRow("1000-byte 家族.dat") << FileKind::Family << 1000 << 31;
    QTest::newRow("31 bytes") << FileKind::Family << 31 << 0;
    QTest::newRow("exactly two families") << FileKind::Family << 64 << 2;
    QTest::newRow("three payments and a piece") << FileKind::Expense << 547 * 3 + 546 << 3;
    QTest::newRow("previous payments") << FileKind::PreviousExpense << 683 * 2 + 10 << 2;
}

void RecordFilesTest::countsWholeRecordsOnly() {
    QFETCH(FileKind, kind);
    QFETCH(int, bytes);
    QFETCH(int, count);
    const QString folder = IsPreviousKind(kind) ? Previous() : Data();
    WriteFileBytes(folder + RecordFileName(kind), QByteArray(bytes, 'A'));
    OpenedRecordFile file(*state_, kind);
    QCOMPARE(file.Count(), count);
    // The trailing piece is never read as a record.
    QCOMPARE(FailureCodeOf([&] { state_->Files.ReadBytes(kind, count + 1); }),
             ErrorCode::BadRecordNumber);
    if (count > 0) QCOMPARE(state_->Files.ReadBytes(kind, count).size(), RecordLength(kind));
}

void RecordFilesTest::appendingGrowsByOneRecord_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<int>("bytesBefore");
    QTest::newRow("empty 医療実績.dat") << FileKind::Expense << 0;
    QTest::newRow("two payments") << FileKind::Expense << 547 * 2;
    QTest::newRow("1000-byte 家族.dat") << FileKind::Family << 1000;
    QTest::newRow("one appointment") << FileKind::Appointment << 215;
}

// Writing record count+1 appends it right after the last whole record. A 1000-byte Family file
// holds 31 records, so the new one starts at byte 992 and the file ends at 1024, overwriting the 8
// stray bytes.
void RecordFilesTest::appendingGrowsByOneRecord() {
    QFETCH(FileKind, kind);
    QFETCH(int, bytesBefore);
    const QString path = Data() + RecordFileName(kind);
    const QByteArray before(bytesBefore, 'B');
    WriteFileBytes(path, before);
    const int length = RecordLength(kind);
    const int count = bytesBefore / length;
    const QByteArray record(length, 'N');
    {
        OpenedRecordFile file(*state_, kind);
        QCOMPARE(file.Count(), count);
        state_->Files.WriteBytes(kind, count + 1, record);
    }
    const QByteArray after = ReadFileBytes(path);
    QCOMPARE(after.size(), (count + 1) * length);
    QCOMPARE(after.left(count * length), before.left(count * length));
    QCOMPARE(after.mid(count * length), record);
    OpenedRecordFile again(*state_, kind);
    QCOMPARE(again.Count(), count + 1);
}

// Writes three payments, marks record 2 deleted, and checks that every byte outside record 2's
// person field is unchanged.
void RecordFilesTest::overwritingChangesOneRecordInPlace() {
    RewriteRecordFile(*state_, FileKind::Expense,
                      std::vector<MedicalExpenseRecord>{Expense(QStringLiteral("2024/01/05"), 1),
                                                        Expense(QStringLiteral("2024/01/06"), 2),
                                                        Expense(QStringLiteral("2024/01/07"), 3)});
    const QString path = Data() + QStringLiteral("医療実績.dat");
    const QByteArray before = ReadFileBytes(path);
    {
        OpenedRecordFile file(*state_, FileKind::Expense);
        MedicalExpenseRecord changed = file.Read<MedicalExpenseRecord>(2);
        changed.PersonName = DeletedMark;
        file.Write(2, changed);
    }
    const QByteArray after = ReadFileBytes(path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(547), before.left(547));
    QCOMPARE(after.mid(547 * 2), before.mid(547 * 2));
    // Only the person field of record 2 changed: 削除 + spaces.
    QByteArray expected = before.mid(547, 547);
    // The person field starts at byte 12 of the record and is 22 bytes wide: 4 bytes of the mark
    // plus 18 spaces.
    expected.replace(12, 22, QByteArray::fromHex("8ded8f9c") + QByteArray(18, ' '));
    QCOMPARE(after.mid(547, 547).toHex(' '), expected.toHex(' '));
}

// Records read in any order while the file is open are those on disk, and a
// record written or appended through the open file reads back as written.
void RecordFilesTest::readsSeeEveryRecordAndTheFilesOwnWrites() {
    const int count = 1200;  // more than fits in one read of the file
    std::vector<MedicalExpenseRecord> records;
    for (int n = 1; n <= count; ++n)
        records.push_back(Expense(QStringLiteral("2024/01/%1").arg(1 + n % 28, 2, 10, QChar(u'0')), n));
    RewriteRecordFile(*state_, FileKind::Expense, records);

    OpenedRecordFile file(*state_, FileKind::Expense);
    // Records are read out of order, including neighbouring numbers read backwards, and each must
    // equal what was written.
    for (int n : {1, 2, 700, 480, 479, 1200, 3})
        QCOMPARE(file.Read<MedicalExpenseRecord>(n), records[size_t(n - 1)]);
    for (int n = 1; n <= count; ++n) QCOMPARE(file.Read<MedicalExpenseRecord>(n).OwnRecordNo, n);

    // records[4] is record 5, because vector indexes start at 0 and record numbers start at 1.
    MedicalExpenseRecord changed = records[4];
    changed.PersonName = DeletedMark;
    file.Write(5, changed);
    QCOMPARE(file.Read<MedicalExpenseRecord>(4), records[3]);
    QCOMPARE(file.Read<MedicalExpenseRecord>(5), changed);
    const MedicalExpenseRecord appended = Expense(QStringLiteral("2025/02/01"), count + 1);
    file.Write(count + 1, appended);
    QCOMPARE(file.Read<MedicalExpenseRecord>(count + 1), appended);
    // After the append the file holds count+1 records, so count+2 is past the end.
    QCOMPARE(FailureCodeOf([&] { file.Read<MedicalExpenseRecord>(count + 2); }),
             int(ErrorCode::BadRecordNumber));
}

// ReadRecord replaces every field of the kind's buffer; WriteRecord writes the
// buffer as the caller left it.
void RecordFilesTest::bufferIsReadAndWrittenWhole() {
    OpenRecordFile(*state_, FileKind::Expense);
    state_->Files.Expense = Expense(QStringLiteral("2024/02/01"), 1);
    WriteRecord(*state_, FileKind::Expense, 1);
    state_->Files.Expense = Expense(QStringLiteral("2024/02/02"), 2);
    state_->Files.Expense.Reimbursed = 4300;
    WriteRecord(*state_, FileKind::Expense, 2);
    CloseRecordFile(*state_, FileKind::Expense);

    const QByteArray file = ReadFileBytes(Data() + QStringLiteral("医療実績.dat"));
    QCOMPARE(file.size(), 547 * 2);
    // Raw bytes at fixed offsets in records 1 and 2 pin the binary field layout as well as the
    // round trip; the second check covers a field set only for record 2.
    QCOMPARE(file.mid(538, 5).toHex(), QByteArray("3101000000"));
    QCOMPARE(file.mid(547 + 534, 4).toHex(), QByteArray("cc100000"));

    OpenRecordFile(*state_, FileKind::Expense);
    QCOMPARE(RecordCount(*state_, FileKind::Expense), 2);
    // A value left in the buffer before ReadRecord must be cleared, which shows every field is
    // replaced, not just those present in the file.
    state_->Files.Expense.Department = QStringLiteral("left over");
    ReadRecord(*state_, FileKind::Expense, 1);
    CloseRecordFile(*state_, FileKind::Expense);
    const MedicalExpenseRecord& buffer = state_->Files.Expense;
    QCOMPARE(buffer.PaymentDate, QStringLiteral("2024/02/01"));
    QCOMPARE(buffer.Department, QString());
    QCOMPARE(buffer.Reimbursed, 0);
    QCOMPARE(buffer.OwnRecordNo, 1);
}

// Previous and current Family files are opened at the same time and read independently; a write
// through the previous one is refused and leaves its bytes unchanged.
void RecordFilesTest::previousKindsComeFromTheirOwnFolderReadOnly() {
    const QByteArray previousFamily = QByteArray("OLD").leftJustified(32, ' ');
    WriteFileBytes(Previous() + QStringLiteral("家族.dat"), previousFamily);
    WriteFileBytes(Data() + QStringLiteral("家族.dat"), QByteArray("NEW").leftJustified(64, ' '));
    {
        OpenedRecordFile previous(*state_, FileKind::PreviousFamily);
        OpenedRecordFile current(*state_, FileKind::Family);
        QCOMPARE(previous.Count(), 1);
        QCOMPARE(current.Count(), 2);
        QCOMPARE(previous.Read<FamilyRecord>(1).PersonName, QStringLiteral("OLD"));
        QCOMPARE(current.Read<FamilyRecord>(1).PersonName, QStringLiteral("NEW"));
        QCOMPARE(FailureCodeOf([&] { previous.Write(1, FamilyRecord{}); }),
                 ErrorCode::PathFileAccessError);
    }
    QCOMPARE(ReadFileBytes(Previous() + QStringLiteral("家族.dat")), previousFamily);
    // A previous file that does not exist is not made: the previous folder
    // is only ever read.
    QCOMPARE(FailureCodeOf([&] { OpenedRecordFile cards(*state_, FileKind::PreviousCard); }),
             ErrorCode::FileNotFound);
    QVERIFY(!QFileInfo::exists(Previous() + QStringLiteral("診察券.dat")));
}

// Each scenario triggers one failure, and the expected code is compared as an int.
void RecordFilesTest::failuresCarryTheirCodes_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("code");
    QTest::newRow("data folder missing") << QStringLiteral("missing folder") << 76;
    QTest::newRow("data folder not set") << QStringLiteral("no folder") << 76;
    QTest::newRow("previous folder not set") << QStringLiteral("no previous folder") << 76;
    QTest::newRow("a folder where the file should be") << QStringLiteral("folder as file") << 75;
    QTest::newRow("read from a closed file") << QStringLiteral("read closed") << 52;
    QTest::newRow("write to a closed file") << QStringLiteral("write closed") << 52;
    QTest::newRow("record 0") << QStringLiteral("read 0") << 63;
    QTest::newRow("read past the last record") << QStringLiteral("read count+1") << 63;
    QTest::newRow("write leaving a gap") << QStringLiteral("write count+2") << 63;
    QTest::newRow("wrong record type") << QStringLiteral("type") << 13;
    QTest::newRow("rewrite a previous file") << QStringLiteral("rewrite previous") << 75;
}

void RecordFilesTest::failuresCarryTheirCodes() {
    QFETCH(QString, scenario);
    QFETCH(int, code);
    WriteFileBytes(Data() + QStringLiteral("家族.dat"), QByteArray(64, ' '));
    SharedState& s = *state_;
    const FamilyRecord record{QStringLiteral("A"), QStringLiteral("B")};
    // Scenarios that need an open file share the else branch; the OpenedRecordFile there goes out
    // of scope as the failure unwinds.
    const int thrown = FailureCodeOf([&] {
        if (scenario == u"missing folder") {
            s.DataFolder = Data() + QStringLiteral("nowhere/");
            OpenRecordFile(s, FileKind::Family);
        } else if (scenario == u"no folder") {
            s.DataFolder.clear();
            OpenRecordFile(s, FileKind::Family);
        } else if (scenario == u"no previous folder") {
            s.PreviousDataFolder.clear();
            OpenRecordFile(s, FileKind::PreviousFamily);
        } else if (scenario == u"folder as file") {
            QDir().mkpath(Data() + QStringLiteral("診察券.dat"));
            OpenRecordFile(s, FileKind::Card);
        } else if (scenario == u"read closed") {
            ReadRecord(s, FileKind::Family, 1);
        } else if (scenario == u"write closed") {
            s.Files.Write(FileKind::Family, 1, record);
        } else {
            OpenedRecordFile file(s, FileKind::Family);
            if (scenario == u"read 0") file.Read<FamilyRecord>(0);
            if (scenario == u"read count+1") file.Read<FamilyRecord>(3);
            if (scenario == u"write count+2") file.Write(4, record);
            // Reading a Family record as a KeywordRecord fails, because the record type must match
            // the file's kind.
            if (scenario == u"type") file.Read<KeywordRecord>(1);
            if (scenario == u"rewrite previous")
                s.Files.Rewrite(FileKind::PreviousFamily, Previous(), std::vector<FamilyRecord>{});
        }
    });
    QCOMPARE(thrown, code);
    // No failure path changes the 64-byte family file written at the start.
    QCOMPARE(QFileInfo(Data() + QStringLiteral("家族.dat")).size(), 64);
}

void RecordFilesTest::fileIsClosedOnEveryWayOut() {
    WriteFileBytes(Data() + QStringLiteral("家族.dat"), QByteArray(64, ' '));
    // Reading one past the last record throws; unwinding destroys the OpenedRecordFile, which
    // leaves the kind closed afterwards.
    const int code = FailureCodeOf([&] {
        OpenedRecordFile file(*state_, FileKind::Family);
        QVERIFY(state_->Files.IsOpen(FileKind::Family));
        for (int n = 1; n <= file.Count() + 1; ++n) file.Read<FamilyRecord>(n);
    });
    QCOMPARE(code, ErrorCode::BadRecordNumber);
    QVERIFY(!state_->Files.IsOpen(FileKind::Family));

    // Opening again closes the earlier handle and counts anew.
    OpenRecordFile(*state_, FileKind::Family);
    // The file grows to 96 bytes between the two opens, so the second open must count 3 records,
    // not the 2 counted earlier.
    WriteFileBytes(Data() + QStringLiteral("家族.dat"), QByteArray(96, ' '));
    OpenRecordFile(*state_, FileKind::Family);
    QCOMPARE(RecordCount(*state_, FileKind::Family), 3);
    OpenRecordFile(*state_, FileKind::Expense);
    // CloseAllFiles closes every current kind, including both Family and Expense opened here.
    CloseAllFiles(*state_);
    for (FileKind kind : CurrentFileKinds) QVERIFY(!state_->Files.IsOpen(kind));
    CloseRecordFile(*state_, FileKind::Family);  // closing a closed file is harmless
}

// Guarded catches the failure, shows one error message carrying the label and the error number,
// and returns false. The missing folder is not created: opening creates a missing file but not its
// folder.
void RecordFilesTest::failureReachesTheGuardedOperationsReport() {
    state_->DataFolder = Data() + QStringLiteral("gone/");
    const bool finished = Guarded(*state_, QStringLiteral("ReadData :  4669"), [&] {
        OpenedRecordFile file(*state_, FileKind::Expense);
        QFAIL("the open should have failed");
    });
    QVERIFY(!finished);
    QCOMPARE(ui_->messages.size(), size_t(1));
    QCOMPARE(ui_->LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(ui_->LastMessage().text.contains(QStringLiteral("ReadData :  4669")));
    QVERIFY(ui_->LastMessage().text.contains(QStringLiteral("エラー番号： 76")));
    QVERIFY(!QFileInfo::exists(Data() + QStringLiteral("gone")));
}

// RewriteRecordFile first closes a handle left open by a caller, then replaces the contents. No
// extra file stays in the folder, and an empty list leaves a 0-byte file.
void RecordFilesTest::rewriteReplacesTheWholeFile() {
    const QString path = Data() + QStringLiteral("検査内容.dat");
    WriteFileBytes(path, QByteArray(100 * 5, 'x'));
    OpenRecordFile(*state_, FileKind::Content);  // left open by a caller
    RewriteRecordFile(*state_, FileKind::Content,
                      std::vector<KeywordRecord>{{QStringLiteral("MRI")}, {QStringLiteral("CT")}});
    QVERIFY(!state_->Files.IsOpen(FileKind::Content));
    QCOMPARE(RecordCount(*state_, FileKind::Content), 2);
    const QByteArray file = ReadFileBytes(path);
    QCOMPARE(file, QByteArray("MRI").leftJustified(100, ' ') + QByteArray("CT").leftJustified(100, ' '));
    QCOMPARE(QDir(Data()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("検査内容.dat")});

    RewriteRecordFile(*state_, FileKind::Content, std::vector<KeywordRecord>{});
    QCOMPARE(QFileInfo(path).size(), 0);
}

// A full disk in the middle of a rewrite leaves the earlier list whole.
void RecordFilesTest::rewriteThatFailsLeavesTheOldFile() {
    const std::vector<MedicalExpenseRecord> old{Expense(QStringLiteral("2024/01/05"), 1)};
    RewriteRecordFile(*state_, FileKind::Expense, old);
    const QString path = Data() + QStringLiteral("医療実績.dat");
    const QByteArray before = ReadFileBytes(path);
    std::vector<MedicalExpenseRecord> many;
    for (int n = 1; n <= 40; ++n) many.push_back(Expense(QStringLiteral("2024/02/01"), n));
    int code = 0;
    {
        // 40 payments need 21,880 bytes, far above the 4,096-byte limit, so the rewrite fails
        // partway through; the old bytes must survive, and no extra file may remain.
        FileSizeLimit limit(4096);
        code = FailureCodeOf([&] { RewriteRecordFile(*state_, FileKind::Expense, many); });
    }
    QCOMPARE(code, ErrorCode::DiskFull);
    QCOMPARE(ReadFileBytes(path), before);
    QCOMPARE(QDir(Data()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("医療実績.dat")});

    // A record of the wrong length is refused before anything is written.
    QCOMPARE(FailureCodeOf([&] {
                 // A raw record of 546 bytes, one short of a payment record, is refused with
                 // nothing written.
                 RewriteRecordFile(*state_, FileKind::Expense, {QByteArray(546, ' ')});
             }),
             ErrorCode::TypeMismatch);
    QCOMPARE(ReadFileBytes(path), before);
}

void RecordFilesTest::appendOnAFullDiskIsReported() {
    WriteFileBytes(Data() + QStringLiteral("医療実績.dat"), QByteArray(547 * 7, ' '));
    OpenedRecordFile file(*state_, FileKind::Expense);
    int code = 0;
    {
        // Seven records take 3,829 bytes and an eighth would need 4,376, above the 3,929-byte
        // limit, so the append must report the full disk.
        FileSizeLimit limit(547 * 7 + 100);
        code = FailureCodeOf([&] { file.Write(8, Expense(QStringLiteral("2024/03/01"), 8)); });
    }
    QCOMPARE(code, ErrorCode::DiskFull);
}

void RecordFilesTest::readOnlyFileIsReadAndRefusesWrites() {
    const QString path = Data() + QStringLiteral("医療実績.dat");
    WriteFileBytes(path, Encode(Expense(QStringLiteral("2024/01/05"), 1)));
    const QByteArray before = ReadFileBytes(path);
    int writeCode = 0;
    {
        // Inside the scope the file is made read-only and the folder read-and-enter only; opening
        // and reading must still work while the write is refused.
        UnprivilegedScope unprivileged({home_->Path(), Data(), path});
        QVERIFY(unprivileged.Ok());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QVERIFY(QFile::setPermissions(Data(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            OpenedRecordFile file(*state_, FileKind::Expense);
            QCOMPARE(file.Count(), 1);
            QCOMPARE(file.Read<MedicalExpenseRecord>(1).PaymentDate, QStringLiteral("2024/01/05"));
            writeCode = FailureCodeOf([&] { file.Write(1, Expense(QStringLiteral("2024/02/01"), 1)); });
        }
        // Write permission is restored before the scope ends so the temporary folder can be
        // removed.
        QFile::setPermissions(Data(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QCOMPARE(writeCode, ErrorCode::PathFileAccessError);
    QCOMPARE(ReadFileBytes(path), before);
}

void RecordFilesTest::previousProductFolderFollowsWinePrefix() {
    // The previous-product paths are built under WINEPREFIX when it is set and under .wine in the
    // home folder when it is not. The variable is restored only if it was set before, otherwise it
    // stays unset.
    const QByteArray saved = qgetenv("WINEPREFIX");
    const bool had = qEnvironmentVariableIsSet("WINEPREFIX");
    qputenv("WINEPREFIX", "/opt/wine-minaseru");
    QCOMPARE(PreviousProductDataFolder(),
             QStringLiteral("/opt/wine-minaseru/drive_c/株式会社NORIVEX/Minaseru/DataCabinet/"));
    QCOMPARE(PreviousProductProgramFile(),
             QStringLiteral("/opt/wine-minaseru/drive_c/株式会社NORIVEX/Minaseru/Minaseru.exe"));
    qunsetenv("WINEPREFIX");
    QCOMPARE(PreviousProductFolder(),
             QDir::homePath() + QStringLiteral("/.wine/drive_c/株式会社NORIVEX/Minaseru/"));
    if (had) qputenv("WINEPREFIX", saved);
}

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "tst_recordfiles.moc"
