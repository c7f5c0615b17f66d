/*
 * Exercises the user-data backup and the deletion of all user data against temporary folders. Each
 * test sets a fake date and queued Yes or No answers on the fake UI, puts record files into the
 * user data folder, and builds a shared state on that UI. It then runs the backup or deletion and
 * checks the files on disk and the message boxes in order. Backups go into a root folder under the
 * program folder, with one subfolder per run named by date and a three-digit daily number. Failed
 * copies, a full disk or a backup folder that cannot be made must never be announced as done.
 */
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "TestFolders.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "records/ReceiptArchive.h"
#include "settings/Backup.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A few bytes that stand for a record file; each file gets its own.
QByteArray Content(const QString& name) { return (QStringLiteral("bytes of ") + name).toUtf8(); }

// Creates the user data folder first so the writes have somewhere to go, then gives each named
// file its own content so that copies can be told apart.
void PutUserFiles(const QStringList& names) {
    MakeFolderPath(UserDataFolder());
    for (const QString& name : names) WriteFileBytes(UserDataFolder() + name, Content(name));
}

// Lists both files and folders, sorted by name and without the dot entries, so backup subfolders
// and receipt folders show up in the comparisons.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Confirmation text that is asked before any backup is made.
const QString BackupQuestion = QStringLiteral(
    "ユーザーデータのバックアップを作成します。\r  \r日付+連番のディレクトリを作成して\r  \r"
    "ユーザーデータをコピーします。\r  \rバックアップは手動で戻してください。\r  \r実行しますか?\r  \r");

// Expected error text when some files were not copied: it names the files that failed and the
// backup folder, and says the originals are untouched.
QString Incomplete(const QString& failed, const QString& folder) {
    return QStringLiteral("ユーザーデータのバックアップは完了していません。\r  \rコピーできなかったファイル\r  \r") +
           failed + QStringLiteral("\r  \r元のデータはそのまま残っています。\r  \rバックアップ先\r  \r") + folder +
           QStringLiteral("\r  \r");
}

QString Completion(const QString& folder) {
    return QStringLiteral("ユーザーデータのバックアップ完了しました。\r  \rバックアップ先\r  \r") + folder +
           QStringLiteral("\r  \r");
}

}  // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupNamesNumberPerDay();
    void backupCopiesTheUserFilesWhateverIsShown();
    void answeredNoMakesNothing();
    void withoutUserDataNothingIsAnnounced();
    void backupCopiesTheUserReceipts();
    void hundredthFolderIsReusedAndFailedCopiesAreReported();
    void unmakeableBackupFolderIsNotReportedAsDone();
    void fullDiskIsNotReportedAsDone();
    void deletionNamesTheDeletedFiles();
    void deletionAnsweredNoKeepsEverything();
};

// The first two checks cover only the name format. The rest makes three backups over two days and
// expects the daily number to start again at 001 on the new day.
void BackupTest::backupNamesNumberPerDay() {
    TempProgramFolder home;
    QCOMPARE(BackupName(QDate(2024, 3, 5), 1), QStringLiteral("2024-03-05-001"));
    QCOMPARE(BackupName(QDate(2024, 12, 31), 100), QStringLiteral("2024-12-31-100"));

    FakeUi ui;
    SharedState state(ui);
    PutUserFiles({QStringLiteral("家族.dat")});
    const QString root = home.Path() + QStringLiteral("バックアップ/");
    ui.SetToday(QDate(2024, 3, 5));
    // Two Yes answers are queued, one for each of the next two backups.
    ui.AnswerYes(2);
    BackupUserData(state);
    BackupUserData(state);
    ui.SetToday(QDate(2024, 3, 6));
    ui.AnswerYes();
    BackupUserData(state);
    QCOMPARE(FilesIn(root), (QStringList{"2024-03-05-001", "2024-03-05-002", "2024-03-06-001"}));
    QCOMPARE(ui.LastMessage().text, Completion(root + QStringLiteral("2024-03-06-001/")));
    // Every backup folder holds an identical copy of the one user file.
    for (const QString& name : FilesIn(root))
        QCOMPARE(ReadFileBytes(root + name + QStringLiteral("/家族.dat")), Content("家族.dat"));
}

void BackupTest::backupCopiesTheUserFilesWhateverIsShown() {
    // Sample data shown, an open record file, only two of the eight files in
    // the user data folder: those two are copied and the backup is done.
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    SharedState state(ui);
    MakeFolderPath(SampleDataFolder());
    WriteFileBytes(SampleDataFolder() + QStringLiteral("検査内容.dat"), QByteArray(100, 'x'));
    // The state points at the sample data with DataMode set to 1, and a record file is open there;
    // the backup must still copy the user data folder.
    state.DataFolder = SampleDataFolder();
    state.DataMode = 1;
    OpenRecordFile(state, FileKind::Content);
    PutUserFiles({QStringLiteral("家族.dat"), QStringLiteral("医療実績.dat")});

    ui.AnswerYes();
    BackupUserData(state);
    // The backup leaves the record file that was open before it closed.
    QVERIFY(!state.Files.IsOpen(FileKind::Content));
    const QString folder = home.Path() + QStringLiteral("バックアップ/2024-03-05-001/");
    // Only the two user files appear in the backup; the sample file is not copied.
    QCOMPARE(FilesIn(folder), (QStringList{"医療実績.dat", "家族.dat"}));
    QCOMPARE(ReadFileBytes(folder + "医療実績.dat"), Content("医療実績.dat"));
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text, BackupQuestion);
    QCOMPARE(ui.messages[0].icon, MessageIcon::Question);
    QCOMPARE(ui.messages[1].text, Completion(folder));
    QCOMPARE(ui.messages[1].icon, MessageIcon::Information);
}

void BackupTest::backupCopiesTheUserReceipts() {
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    SharedState state(ui);
    PutUserFiles({QStringLiteral("医療実績.dat")});
    // Receipts are filed in folders named by record number under the user receipt set, and they
    // must come through as a 領収書/ユーザーデータ subtree of the backup.
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::User, 3) + QStringLiteral("領収書.png"), "three");
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::User, 12) + QStringLiteral("薬局.pdf"), "twelve");
    // The sample set's receipts are no user data.
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::Sample, 1) + QStringLiteral("s.png"), "sample");

    ui.AnswerYes();
    BackupUserData(state);
    const QString folder = home.Path() + QStringLiteral("バックアップ/2024-03-05-001/");
    QCOMPARE(ui.LastMessage().text, Completion(folder));
    QCOMPARE(FilesIn(folder), (QStringList{"医療実績.dat", "領収書"}));
    QCOMPARE(FilesIn(folder + QStringLiteral("領収書")), QStringList{"ユーザーデータ"});
    const QString receipts = folder + QStringLiteral("領収書/ユーザーデータ/");
    // Names sort as text, so 12 comes before 3.
    QCOMPARE(FilesIn(receipts), (QStringList{"12", "3"}));
    QCOMPARE(ReadFileBytes(receipts + QStringLiteral("3/領収書.png")), QByteArray("three"));
    QCOMPARE(ReadFileBytes(receipts + QStringLiteral("12/薬局.pdf")), QByteArray("twelve"));

    // Deleting all user data takes the receipts, which were filed by record
    // numbers the next records take again; the sample set's stay.
    ui.AnswerYes();
    QVERIFY(DeleteAllUserData(state));
    // The deletion message names each removed entry, the receipts folder included, separated by
    // spaces.
    QCOMPARE(ui.LastMessage().text, QStringLiteral("医療実績.dat 領収書 を削除しました。"));
    QVERIFY(!QFileInfo::exists(ReceiptDataSetFolder(ReceiptDataSet::User)));
    QCOMPARE(ListReceipts(ReceiptDataSet::Sample, 1).size(), 1);
}

void BackupTest::answeredNoMakesNothing() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    PutUserFiles({QStringLiteral("家族.dat")});
    ui.AnswerNo();
    BackupUserData(state);
    // A No answer stops before the backup root is even created, and the question is the only
    // message shown.
    QVERIFY(!QFileInfo::exists(home.Path() + QStringLiteral("バックアップ")));
    QCOMPARE(ui.messages.size(), size_t(1));
}

void BackupTest::withoutUserDataNothingIsAnnounced() {
    // Only the sample data exists: no empty backup folder, no completion.
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    MakeFolderPath(SampleDataFolder());
    WriteFileBytes(SampleDataFolder() + QStringLiteral("家族.dat"), QByteArray(32, 'x'));
    ui.AnswerYes();
    BackupUserData(state);
    // The backup root may exist but must stay empty, and the second message says there is nothing
    // to back up.
    QCOMPARE(FilesIn(home.Path() + QStringLiteral("バックアップ/")), QStringList{});
    QCOMPARE(ui.messages.size(), size_t(2));
    QVERIFY(ui.LastMessage().text.startsWith(QStringLiteral("バックアップするユーザーデータがありません。")));
}

void BackupTest::hundredthFolderIsReusedAndFailedCopiesAreReported() {
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    SharedState state(ui);
    const QString root = home.Path() + QStringLiteral("バックアップ/");
    // Fills the numbers 001 to 100 for the day, so the next backup cannot get a new name; the
    // count of 100 checked below shows that it reuses the 100th folder.
    for (int n = 1; n <= 100; ++n) MakeFolderPath(root + BackupName(QDate(2024, 3, 5), n) + "/");
    const QString last = root + QStringLiteral("2024-03-05-100/");
    WriteFileBytes(last + QStringLiteral("医療実績.dat"), "old");
    // Something that cannot be replaced by a file stands where 家族.dat goes.
    MakeFolderPath(last + QStringLiteral("家族.dat/"));
    PutUserFiles({QStringLiteral("家族.dat"), QStringLiteral("検査内容.dat"), QStringLiteral("医療実績.dat")});

    ui.AnswerYes();
    BackupUserData(state);
    QCOMPARE(FilesIn(root).size(), 100);
    // Files already in the reused folder are overwritten with the current user data.
    QCOMPARE(ReadFileBytes(last + QStringLiteral("医療実績.dat")), Content("医療実績.dat"));
    QCOMPARE(ReadFileBytes(last + QStringLiteral("検査内容.dat")), Content("検査内容.dat"));
    QCOMPARE(ui.messages.size(), size_t(3));
    QCOMPARE(ui.messages[1].title, QStringLiteral("エラー発生表示"));
    // The copy failure appears as an error box whose text carries the place of the failure and a
    // code.
    QVERIFY(ui.messages[1].text.contains(QStringLiteral("Sub CopyFile :  2142   ")));
    // Not announced as done: the file that is missing is named.
    QCOMPARE(ui.messages[2].text, Incomplete(QStringLiteral("家族.dat"), last));
    QCOMPARE(ui.messages[2].icon, MessageIcon::Error);
}

void BackupTest::fullDiskIsNotReportedAsDone() {
    // The disk fills up after the first small file: the others are reported
    // and named, and every user file stays as it was.
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 3, 5));
    SharedState state(ui);
    PutUserFiles({QStringLiteral("家族.dat"), QStringLiteral("検査内容.dat"), QStringLiteral("医療実績.dat")});
    WriteFileBytes(UserDataFolder() + QStringLiteral("医療実績.dat"), QByteArray(300, 'r'));
    ui.AnswerYes();
    {
        // The limit is scoped to the backup alone; the expectations below rely on the two small
        // files fitting under 200 and the 300-byte file not fitting.
        FileSizeLimit full(200);
        BackupUserData(state);
    }
    const QString folder = home.Path() + QStringLiteral("バックアップ/2024-03-05-001/");
    QCOMPARE(FilesIn(folder), (QStringList{"家族.dat", "検査内容.dat"}));
    QCOMPARE(ReadFileBytes(folder + "家族.dat"), Content("家族.dat"));
    QCOMPARE(ui.LastMessage().text, Incomplete(QStringLiteral("医療実績.dat"), folder));
    // The source keeps all 300 bytes, so a failed copy leaves the original as it was.
    QCOMPARE(ReadFileBytes(UserDataFolder() + QStringLiteral("医療実績.dat")), QByteArray(300, 'r'));
}

void BackupTest::unmakeableBackupFolderIsNotReportedAsDone() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    PutUserFiles({QStringLiteral("家族.dat")});
    // A plain file takes the backup root's name, so the backup folder cannot be made.
    WriteFileBytes(home.Path() + QStringLiteral("バックアップ"), "a file, not a folder");
    ui.AnswerYes();
    BackupUserData(state);
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    // The error box names the backup action through BackupUserDataLabel and must not claim
    // completion.
    QVERIFY(ui.LastMessage().text.contains(BackupUserDataLabel));
    QVERIFY(!ui.LastMessage().text.contains(QStringLiteral("完了")));
}

void BackupTest::deletionNamesTheDeletedFiles() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    PutUserFiles({QStringLiteral("医療実績.dat"), QStringLiteral("家族.dat"), QStringLiteral("other.txt")});
    MakeFolderPath(SampleDataFolder());
    WriteFileBytes(SampleDataFolder() + QStringLiteral("家族.dat"), "sample");
    state.DataFolder = UserDataFolder();
    // A user record file is open while the deletion runs, and it is still removed.
    OpenRecordFile(state, FileKind::Family);

    ui.AnswerYes();
    QVERIFY(DeleteAllUserData(state));
    // The confirmation text is checked only by its opening and one of its lines.
    QVERIFY(ui.messages[0].text.startsWith(QStringLiteral("ユーザーデータをすべて削除し 検査内容.datと\r  \r")));
    QVERIFY(ui.messages[0].text.contains(QStringLiteral("\r商品にこの機能はつきません。 \r")));
    // Only the record files go, listed in the deletion's own order rather than the order they were
    // written. other.txt and the sample subfolder stay.
    QCOMPARE(ui.LastMessage().text, QStringLiteral("家族.dat 医療実績.dat を削除しました。"));
    QCOMPARE(ui.LastMessage().icon, MessageIcon::None);
    QCOMPARE(FilesIn(UserDataFolder()), (QStringList{"SampleData", "other.txt"}));
    QCOMPARE(ReadFileBytes(SampleDataFolder() + QStringLiteral("家族.dat")), QByteArray("sample"));
}

void BackupTest::deletionAnsweredNoKeepsEverything() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    PutUserFiles({QStringLiteral("家族.dat")});
    ui.AnswerNo();
    // A No answer makes the deletion return false and leaves the files untouched.
    QVERIFY(!DeleteAllUserData(state));
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ReadFileBytes(UserDataFolder() + QStringLiteral("家族.dat")), Content("家族.dat"));
}

QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
