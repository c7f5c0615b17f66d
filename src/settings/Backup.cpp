/*
 * Copies the user data into a dated, numbered backup folder, and deletes all user data on request.
 * BackupUserData asks first, picks the folder with ChooseBackupFolder and closes all record files.
 * It then copies each existing record file of CurrentFileKinds, followed by the receipts through
 * BackupReceipts, and collects the names of failed copies for one closing message.
 * DeleteAllUserData closes the files, asks, removes the record files and the receipt folder, and
 * names what was removed.
 */
#include "settings/Backup.h"

#include "common/Paths.h"
#include "common/SharedState.h"
#include "records/ReceiptArchive.h"
#include "store/RecordFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace harumoa {

QString BackupRootFolder() { return ProgramFolder() + QStringLiteral("バックアップ/"); }

QString BackupName(const QDate& date, int number) {
    // The number is padded with zeros to three digits: the date 2024-03-05 with number 7 gives
    // 2024-03-05-007, and number 100 gives 2024-03-05-100.
    return date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral("-%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString ChooseBackupFolder(const QDate& date) {
    QString folder;
    for (int n = 1; n <= MaxBackupsPerDay; ++n) {
        folder = BackupRootFolder() + BackupName(date, n) + PathSeparator;
        // The first name that does not exist ends the search. For example, with -001 and -002
        // present, the folder ends in -003.
        if (!QFileInfo::exists(folder)) break;
    }
    // All 100 taken: the loop ends on number 100, which is used again.
    MakeFolderPath(folder);
    return folder;
}

QStringList BackupReceipts(SharedState& state, const QString& backupFolder) {
    // The backup mirrors the program folder: 領収書/ユーザーデータ/<number>/…
    const QString source = ReceiptDataSetFolder(ReceiptDataSet::User);
    const QString target = backupFolder + QDir(ProgramFolder()).relativeFilePath(source) + PathSeparator;
    QStringList failed;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        // Each file keeps its path below the source folder, and its parent folder is made before
        // the copy, so nested subfolders are made again inside the backup.
        const QString relative = QDir(source).relativeFilePath(files.next());
        MakeFolderPath(SplitPath(target + relative).folder);
        // A failed copy is collected with a 領収書/ prefix, and the loop goes on with the next file.
        if (!CopyFile(state.ui, state.MessageLines, source + relative, target + relative))
            failed.append(QStringLiteral("領収書/") + relative);
    }
    return failed;
}

void BackupUserData(SharedState& state) {
    const QString question = state.MessageLines.Compose(
        {QStringLiteral("ユーザーデータのバックアップを作成します。"),
         QStringLiteral("日付+連番のディレクトリを作成して"),
         QStringLiteral("ユーザーデータをコピーします。"),
         QStringLiteral("バックアップは手動で戻してください。"), QStringLiteral("実行しますか?")});
    if (!state.ui.Ask(question)) return;

    const QString folder = ChooseBackupFolder(state.ui.Today());
    // The folder's existence is checked after MakeFolderPath, so a folder that could not be made
    // stops the backup before any file is closed or copied.
    if (!QFileInfo(folder).isDir()) {
        ReportError(state, BackupUserDataLabel, Failure::WithCode(ErrorCode::PathNotFound));
        return;
    }
    // The record files are closed before copying, so none of them is held open while it is copied.
    CloseAllFiles(state);
    const QString source = UserDataFolder();
    QStringList failed;
    int copied = 0;
    for (FileKind kind : CurrentFileKinds) {
        const QString name = RecordFileName(kind);
        // A record file that does not exist is neither copied nor listed as failed, so copied
        // counts only real copies.
        if (!QFileInfo(source + name).isFile()) continue;
        if (CopyFile(state.ui, state.MessageLines, source + name, folder + name))
            ++copied;
        else
            failed.append(name);
    }
    // A household that has only looked at the sample data has nothing to
    // keep: an empty folder announced as a finished backup would mislead.
    if (copied == 0 && failed.isEmpty()) {
        // Removes the folder that was just made. It holds nothing at this point, because no record
        // file was copied and the receipts were not copied yet.
        QDir().rmdir(folder);
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("バックアップするユーザーデータがありません。"),
                                                     QStringLiteral("ユーザーデータを登録してから実行してください。")}),
                         MessageIcon::Information);
        return;
    }
    // The receipts are copied only after at least one record file was copied or failed, and their
    // failures join the same list.
    failed.append(BackupReceipts(state, folder));
    // Success is announced only when every file reached the backup.
    if (!failed.isEmpty()) {
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("ユーザーデータのバックアップは完了していません。"),
                                                     QStringLiteral("コピーできなかったファイル"),
                                                     failed.join(u' '),
                                                     QStringLiteral("元のデータはそのまま残っています。"),
                                                     QStringLiteral("バックアップ先"), folder}),
                         MessageIcon::Error);
        return;
    }
    state.ui.Message(state.MessageLines.Compose({QStringLiteral("ユーザーデータのバックアップ完了しました。"),
                                                 QStringLiteral("バックアップ先"), folder}),
                     MessageIcon::Information);
}

bool DeleteAllUserData(SharedState& state) {
    // The files are closed before the question is asked, so they are closed even when the answer
    // is No.
    CloseAllFiles(state);
    const QString question = state.MessageLines.Compose(
        {QStringLiteral("ユーザーデータをすべて削除し 検査内容.datと"),
         QStringLiteral("検査結果.dat のデフォルトデータを読み込みます。"),
         QStringLiteral("元に戻す機能はありません。"),
         QStringLiteral("必要に応じてバックアップを取ってから実行してください。"),
         QStringLiteral("商品にこの機能はつきません。 "), QStringLiteral("サンプルデータは削除しません。"),
         QStringLiteral("実行しますか?")});
    if (!state.ui.Ask(question)) return false;

    const QString folder = UserDataFolder();
    QString deleted;
    for (FileKind kind : CurrentFileKinds) {
        const QString name = RecordFileName(kind);
        // Only files that are really gone are named as deleted.
        if (QFileInfo(folder + name).isFile() && QFile::remove(folder + name))
            deleted += name + QLatin1Char(' ');
    }
    // The receipts were filed by record numbers that new records take again.
    if (QFileInfo::exists(ReceiptDataSetFolder(ReceiptDataSet::User)) &&
        Guarded(state, RemoveReceiptLabel, [] { RemoveDataSetReceipts(ReceiptDataSet::User); }))
        deleted += QStringLiteral("領収書 ");
    // Names the deleted files and folders, separated by spaces.
    state.ui.Message(deleted + QStringLiteral("を削除しました。"));
    // Returns true whenever the question was answered Yes, whether or not anything was removed.
    return true;
}

}  // namespace harumoa
