/*
 * Tests WriteWholeFile, CommitArchive and RemoveInterruptedWrites. WriteWholeFile replaces a
 * file's whole content and keeps its permissions, keeps the old content when the write runs out of
 * room, and reports unwritable places by error code, leaving no stray files. The executable
 * doubles as its own child: when SAFEWRITE_CHILD_FILE is set, main runs RunChild instead of the
 * tests. The child counts write steps through SetWriteStepHook and sends itself SIGKILL at the
 * chosen one. The parent then checks that each interruption left either the old or the new
 * content. FileSizeLimit and UnprivilegedScope set limits and permissions for one block only.
 */
#include "FileSizeLimit.h"
#include "TestFolders.h"
#include "Unprivileged.h"
#include "common/Failure.h"
#include "common/SafeWrite.h"

#include <QProcess>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Child mode of this executable: rewrites the file named by the environment
// and kills itself before the write step numbered there (counted from 1).
constexpr char ChildFile[] = "SAFEWRITE_CHILD_FILE";
// qEnvironmentVariableIntValue returns 0 when the variable is unset, and the step counter never
// equals 0, so such a child is never killed.
constexpr char ChildStep[] = "SAFEWRITE_CHILD_KILL_AT";

// The old content is 'o' bytes and the new content 'n' bytes, so a comparison shows which version
// survived.
QByteArray OldContent() { return QByteArray(3000, 'o'); }
// Four write chunks, so the child can die between them.
QByteArray NewContent() { return QByteArray(WriteChunkSize * 3 + 100, 'n'); }

int RunChild() {
    const int killAt = qEnvironmentVariableIntValue(ChildStep);
    int step = 0;
    // The hook runs before each write step; the first call makes step 1, so a kill at 1 happens
    // before anything is created.
    SetWriteStepHook([&](WriteStep) {
        if (++step == killAt) ::raise(SIGKILL);
    });
    WriteWholeFile(qEnvironmentVariable(ChildFile), NewContent());
    return 0;
}

// Returns the code of a thrown Failure, or 0 when the action finishes; any other exception is not
// caught here.
int FailureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}

// Hidden entries are included so that dot-prefixed scratch files show up, and sorting by name
// keeps the list comparisons stable.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace

class SafeWriteTest : public QObject {
    Q_OBJECT

private slots:
    void replacesWholeContentAndKeepsMode();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void unwritablePlaces();
    void killedAtEveryStepLeavesOldOrNew();
    void archiveCutShortIsRefused();
    void interruptedWritesAreRemoved();
};

void SafeWriteTest::replacesWholeContentAndKeepsMode() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("家族.dat"));
    WriteWholeFile(path, OldContent());
    QCOMPARE(ReadFileBytes(path), OldContent());
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    WriteWholeFile(path, NewContent());
    QCOMPARE(ReadFileBytes(path), NewContent());
    // Owner, group and others; the "current user" flags repeat the owner's.
    QCOMPARE(QFile::permissions(path) & QFileDevice::Permissions(0x7077),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Empty content gives an empty file, not a failure, and leaves no extra entry in the folder.
    WriteWholeFile(path, QByteArray());
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("家族.dat")});
}

void SafeWriteTest::fullDiskKeepsOldFile_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("content");
    // Small files are the case a buffered writer lost: the whole content fits
    // in one buffer and its failed flush went unnoticed.
    QTest::newRow("nothing fits") << 0 << QByteArray(200, 'n');
    QTest::newRow("small file cut") << 100 << QByteArray(200, 'n');
    // Here the file would be exactly one byte over the limit, 4096 bytes against 4095.
    QTest::newRow("one byte short") << 4095 << QByteArray(4096, 'n');
    QTest::newRow("large file cut after chunks") << int(WriteChunkSize * 2) << NewContent();
}

void SafeWriteTest::fullDiskKeepsOldFile() {
    QFETCH(int, limit);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("画面座標.csv"));
    WriteFileBytes(path, OldContent());
    int code = 0;
    {
        // The limit holds only inside this block, so the reads and directory listing below are not
        // affected by it.
        FileSizeLimit full{rlim_t(limit)};
        code = FailureCode([&] { WriteWholeFile(path, content); });
    }
    // The write reports DiskFull, and the old content survives with no scratch file beside it.
    QCOMPARE(code, ErrorCode::DiskFull);
    QCOMPARE(ReadFileBytes(path), OldContent());
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("画面座標.csv")});
}

void SafeWriteTest::unwritablePlaces() {
    QTemporaryDir dir;
    // A missing parent folder gives PathNotFound, while a target that is itself a folder gives
    // PathFileAccessError.
    QCOMPARE(FailureCode([&] { WriteWholeFile(dir.filePath("missing/a.dat"), "x"); }),
             ErrorCode::PathNotFound);
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QCOMPARE(FailureCode([&] { WriteWholeFile(dir.filePath("folder"), "x"); }),
             ErrorCode::PathFileAccessError);
    {
        UnprivilegedScope unprivileged({dir.path(), dir.filePath("folder")});
        QVERIFY(unprivileged.Ok());
        QVERIFY(QFile::setPermissions(dir.filePath("folder"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(FailureCode([&] { WriteWholeFile(dir.filePath("folder/a.dat"), "x"); }),
                 ErrorCode::PathFileAccessError);
        // Write permission is given back before the scope ends so that the temporary folder can be
        // removed afterwards.
        QFile::setPermissions(dir.filePath("folder"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
    }
}

void SafeWriteTest::killedAtEveryStepLeavesOldOrNew() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("家族.dat"));
    // create, four chunks, sync, rename: seven steps; the eighth run is not
    // killed at all.
    for (int killAt = 1; killAt <= 8; ++killAt) {
        WriteFileBytes(path, OldContent());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ChildFile, path);
        env.insert(ChildStep, QString::number(killAt));
        child.setProcessEnvironment(env);
        // The child is this same executable with no arguments; the two environment variables send
        // it into RunChild.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // Runs 1 to 7 must end in CrashExit from SIGKILL. Run 8 never reaches its step and
        // finishes normally with the new content. Because the hook fires before the step, a kill
        // at step 7 happens before the rename and still leaves the old content.
        const bool killed = child.exitStatus() == QProcess::CrashExit;
        QCOMPARE(killed, killAt <= 7);
        QCOMPARE(ReadFileBytes(path), killed ? OldContent() : NewContent());
        // What the killed write left behind goes at the next start.
        RemoveInterruptedWrites(dir.path());
        QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("家族.dat")});
    }
}

void SafeWriteTest::archiveCutShortIsRefused() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    WriteFileBytes(target, OldContent());
    // A minimal archive: an empty end of central directory record with a
    // three-byte comment.
    const QByteArray archive = QByteArray("PK\x05\x06", 4) + QByteArray(16, '\0') +
                               QByteArray("\x03\x00", 2) + "abc";
    // The scratch name has the ".<name>.<suffix>.part" shape that the leftover test below also
    // removes.
    const QString scratch = dir.filePath(QStringLiteral(".book.xlsx.abc123.part"));
    // Cutting 1, 4 or 10 bytes off the end makes CommitArchive report DiskFull, delete the scratch
    // file and leave the target as it was; the whole archive is then committed.
    for (int cut : {1, 4, 10}) {
        WriteFileBytes(scratch, archive.chopped(cut));
        QCOMPARE(FailureCode([&] { CommitArchive(scratch, target); }), ErrorCode::DiskFull);
        QVERIFY(!QFileInfo::exists(scratch));
        QCOMPARE(ReadFileBytes(target), OldContent());
    }
    WriteFileBytes(scratch, archive);
    CommitArchive(scratch, target);
    QCOMPARE(ReadFileBytes(target), archive);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("book.xlsx")});
}

void SafeWriteTest::interruptedWritesAreRemoved() {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + "DataCabinet/SampleData");
    QDir().mkpath(root + "DataCabinet/.SampleData.Ab12Cd");
    // Each name here must be removed. The kept list holds nearby names that must survive: a
    // three-letter suffix, a plain hidden file and メモ.txt.abcdef.
    const QStringList leftovers = {"DataCabinet/.家族.dat.aB3xYz.part",
                                   "DataCabinet/家族.dat.Q1w2E3",
                                   "設定ファイル/画面座標.csv.zzzzzz",
                                   "控除申告出力/.申告_2025.xlsx.k9K9k9.part",
                                   "控除申告出力/.申告_2025.xlsx.k9K9k9.part.AbCdEf",
                                   "DataCabinet/.SampleData.Ab12Cd/家族.dat"};
    const QStringList kept = {"DataCabinet/家族.dat", "DataCabinet/SampleData/家族.dat",
                              "設定ファイル/画面座標.csv", "控除申告出力/メモ.txt.abcdef",
                              "控除申告出力/.hidden", "DataCabinet/家族.dat.bak"};
    for (const QString& name : leftovers + kept) {
        QDir().mkpath(QFileInfo(root + name).absolutePath());
        WriteFileBytes(root + name, "x");
    }
    RemoveInterruptedWrites(root);
    for (const QString& name : leftovers) QVERIFY2(!QFileInfo::exists(root + name), qPrintable(name));
    // The hidden scratch folder goes as a whole, not only the file inside it.
    QVERIFY(!QFileInfo::exists(root + "DataCabinet/.SampleData.Ab12Cd"));
    for (const QString& name : kept) QVERIFY2(QFileInfo::exists(root + name), qPrintable(name));
}

int main(int argc, char** argv) {
    // The child is chosen before QCoreApplication and the test object exist, so a child run never
    // executes the test slots.
    if (qEnvironmentVariableIsSet(ChildFile)) return RunChild();
    QCoreApplication app(argc, argv);
    SafeWriteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safewrite.moc"
