/*
 * Keeps receipt files for payment records in per-record folders under the program folder, one tree
 * per data set, and runs the entry screen's receipt actions. The data set follows the shown data
 * folder, and the record number chooses the folder. The screen operations branch on
 * DisplayedRecordNo: with a saved record shown, files are copied or removed at once; otherwise
 * they only join or leave EntryState::PendingReceipts. SaveNewRecord calls
 * ClearReceiptsForNewRecord before its write and AttachPendingReceipts after it.
 */
#include "records/ReceiptArchive.h"

#include "common/Paths.h"
#include "common/SharedState.h"
#include "store/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace harumoa {

QString ReceiptRootFolder() { return ProgramFolder() + QStringLiteral("領収書/"); }

QString ReceiptDataSetFolder(ReceiptDataSet set) {
    return ReceiptRootFolder() +
           (set == ReceiptDataSet::Sample ? QStringLiteral("サンプルデータ/") : QStringLiteral("ユーザーデータ/"));
}

ReceiptDataSet ShownReceiptDataSet(const SharedState& state) {
    // Both sides are cleaned, so a trailing separator or a "./" step does not make the sample
    // folder count as the user's; any other folder is the user set.
    return QDir::cleanPath(state.DataFolder) == QDir::cleanPath(SampleDataFolder()) ? ReceiptDataSet::Sample
                                                                                    : ReceiptDataSet::User;
}

QString ReceiptFolder(ReceiptDataSet set, int recordNo) {
    // For the user set and record 12 this gives ProgramFolder + 領収書/ユーザーデータ/12 followed by
    // PathSeparator.
    return ReceiptDataSetFolder(set) + QString::number(recordNo) + PathSeparator;
}

const QStringList& ReceiptFileSuffixes() {
    // The image kinds scanners and telephones write, and PDF. HEIC is left
    // out: the program cannot draw it.
    static const QStringList suffixes = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("pdf")};
    return suffixes;
}

QString ReceiptFileFilter() {
    QStringList patterns;
    for (const QString& suffix : ReceiptFileSuffixes()) patterns.append(QStringLiteral("*.") + suffix);
    // The result reads "領収書の画像・PDF (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.pdf)".
    return QStringLiteral("領収書の画像・PDF (") + patterns.join(u' ') + u')';
}

bool IsReceiptFile(const QString& path) {
    // Only the part after the last dot counts, lower-cased, so "SCAN.JPG" is accepted and
    // "scan.jpg.txt" is not.
    return ReceiptFileSuffixes().contains(QFileInfo(path).suffix().toLower());
}

bool IsPdfReceipt(const QString& path) { return QFileInfo(path).suffix().toLower() == QStringLiteral("pdf"); }

QString FreeReceiptName(const QString& folder, const QString& fileName) {
    if (!QFileInfo::exists(folder + fileName)) return fileName;
    const QFileInfo info(fileName);
    const QString stem = info.completeBaseName();
    // completeBaseName keeps every dot but the last, so "scan.back.jpg" becomes "scan.back
    // (2).jpg"; a name without a dot gets no ending.
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(folder + candidate)) return candidate;
    }
}

QString AttachReceiptFile(ReceiptDataSet set, int recordNo, const QString& source) {
    // The checks run before anything on disk is made, so a refused source leaves no empty record
    // folder.
    if (recordNo <= 0) throw Failure::WithCode(ErrorCode::BadRecordNumber);
    if (!QFileInfo(source).isFile()) throw Failure::WithCode(ErrorCode::FileNotFound);
    if (!IsReceiptFile(source)) throw Failure::WithCode(ErrorCode::TypeMismatch);
    const QString folder = ReceiptFolder(set, recordNo);
    // The folder must exist before a free name is sought, because FreeReceiptName tests names
    // inside it.
    MakeFolderPath(folder);
    const QString target = folder + FreeReceiptName(folder, QFileInfo(source).fileName());
    CopyFileOrThrow(source, target);
    return target;
}

QStringList ListReceipts(ReceiptDataSet set, int recordNo) {
    if (recordNo <= 0) return {};
    const QString folder = ReceiptFolder(set, recordNo);
    QStringList paths;
    // Hidden files are the temporaries of a copy that did not finish.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) paths.append(folder + name);
    return paths;
}

QSet<int> RecordsWithReceipts(ReceiptDataSet set) {
    QSet<int> numbers;
    const QString root = ReceiptDataSetFolder(set);
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
        bool ok = false;
        // The round-trip test keeps only plain numbers: "07" reads as 7 but differs from "7", so
        // that folder is skipped.
        const int n = name.toInt(&ok);
        // A folder with no visible files does not count as having receipts.
        if (ok && n > 0 && name == QString::number(n) && !ListReceipts(set, n).isEmpty()) numbers.insert(n);
    }
    return numbers;
}

namespace {

// Whether path lies inside folder (both compared as clean absolute paths).
bool LiesInside(const QString& path, const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added "/" stops a neighbouring folder that merely starts with the same name from
    // matching; ".." steps in path are resolved first.
    return clean.startsWith(QDir::cleanPath(folder) + u'/');
}

void RemoveFolderOrThrow(const QString& folder) {
    if (!QFileInfo::exists(folder)) return;
    // The outcome of removeRecursively is not used; whether the folder still exists decides the
    // failure.
    QDir(folder).removeRecursively();
    if (QFileInfo::exists(folder)) throw Failure::WithCode(ErrorCode::PermissionDenied);
}

}  // namespace

void RemoveReceiptFile(ReceiptDataSet set, const QString& path) {
    // Only a stored receipt is ever removed, never a file of the user's.
    if (!LiesInside(path, ReceiptDataSetFolder(set))) throw Failure::WithCode(ErrorCode::BadFileName);
    // A path that is already gone is not an error.
    if (QFileInfo::exists(path) && !QFile::remove(path)) throw Failure::WithCode(ErrorCode::PermissionDenied);
    // An emptied record folder goes too.
    QDir().rmdir(QFileInfo(path).absolutePath());
}

void RemoveAllReceipts(ReceiptDataSet set, int recordNo) {
    if (recordNo <= 0) return;
    RemoveFolderOrThrow(ReceiptFolder(set, recordNo));
}

void RemoveDataSetReceipts(ReceiptDataSet set) { RemoveFolderOrThrow(ReceiptDataSetFolder(set)); }

// ---- The operations of the data-entry screen.

QStringList ShownReceipts(const SharedState& state) {
    // A positive DisplayedRecordNo means a saved record is shown, so its stored files are listed
    // instead of the waiting ones.
    if (state.DisplayedRecordNo > 0) return ListReceipts(ShownReceiptDataSet(state), state.DisplayedRecordNo);
    return state.Entry.PendingReceipts;
}

bool ReceiptsArePending(const SharedState& state) { return state.DisplayedRecordNo <= 0; }

namespace {

void RefuseFiles(SharedState& state, const QStringList& refused) {
    QStringList names;
    for (const QString& path : refused) names.append(QFileInfo(path).fileName());
    state.ui.Message(state.MessageLines.Compose({QStringLiteral("領収書として付けられるのは画像とPDFだけです。"),
                                                 QStringLiteral("付けなかったファイル"), names.join(u' '),
                                                 QStringLiteral("画像の種類: PNG JPEG TIFF BMP WebP")}),
                     MessageIcon::Error);
}

}  // namespace

int AddReceipts(SharedState& state, const QStringList& files) {
    QStringList accepted;
    QStringList refused;
    for (const QString& path : files) {
        // A missing path or a folder is refused along with files of the wrong kind.
        if (QFileInfo(path).isFile() && IsReceiptFile(path)) accepted.append(path);
        else refused.append(path);
    }
    if (!refused.isEmpty()) RefuseFiles(state, refused);
    if (accepted.isEmpty()) return 0;

    if (ReceiptsArePending(state)) {
        for (const QString& path : accepted)
            if (!state.Entry.PendingReceipts.contains(path)) state.Entry.PendingReceipts.append(path);
        state.ui.ShowNotice(QStringLiteral("領収書は新規保存で支払データに付きます。"), 1.5);
        return int(accepted.size());
    }
    int attached = 0;
    const ReceiptDataSet set = ShownReceiptDataSet(state);
    const int n = state.DisplayedRecordNo;
    for (const QString& path : accepted)
        if (Guarded(state, AttachReceiptLabel, [&] { AttachReceiptFile(set, n, path); })) ++attached;
    if (attached > 0) state.ui.ShowNotice(QStringLiteral("領収書を保存しました。"), 0.7);
    return attached;
}

int ChooseAndAddReceipt(SharedState& state) {
    const QString path = state.ui.ChooseFile(QStringLiteral("領収書を選択"), QDir::homePath(), ReceiptFileFilter());
    // An empty path means the chooser was cancelled; nothing is added.
    if (path.isEmpty()) return 0;
    return AddReceipts(state, {path});
}

bool RemoveShownReceipt(SharedState& state, const QString& path) {
    const QString question = state.MessageLines.Compose(
        {QStringLiteral("この領収書を外します。"), QFileInfo(path).fileName(), QStringLiteral("実行しますか?")});
    if (!state.ui.Ask(question)) return false;
    // A waiting file is only taken off the list, never deleted from disk; false when the path was
    // not waiting.
    if (ReceiptsArePending(state)) return state.Entry.PendingReceipts.removeAll(path) > 0;
    return Guarded(state, RemoveReceiptLabel, [&] { RemoveReceiptFile(ShownReceiptDataSet(state), path); });
}

void OpenReceipt(SharedState& state, const QString& path) {
    if (state.ui.OpenDocument(path) > 32) return;
    state.ui.Message(state.MessageLines.Compose({QStringLiteral("領収書を開けませんでした。"), path}),
                     MessageIcon::Error);
}

void ClearReceiptsForNewRecord(const SharedState& state, int n) {
    // The data set is the shown one, so a new record's number is emptied in the same tree its
    // receipts will go to.
    RemoveAllReceipts(ShownReceiptDataSet(state), n);
}

void AttachPendingReceipts(SharedState& state, int n) {
    // The waiting list is emptied before any copy, so it is cleared even when some copies fail.
    const QStringList pending = std::exchange(state.Entry.PendingReceipts, {});
    const ReceiptDataSet set = ShownReceiptDataSet(state);
    // The payment is saved already: a receipt that cannot be copied is
    // reported and the others are still attached.
    for (const QString& path : pending) Guarded(state, AttachReceiptLabel, [&] { AttachReceiptFile(set, n, path); });
}

}  // namespace harumoa
