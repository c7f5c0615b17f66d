#pragma once

// Receipts kept with payment records: image or PDF files copied into the
// program folder, ProgramFolder + 領収書/<data set>/<record number>/, one
// folder per payment record. The record files are never changed for them.
//
// A payment's number never moves: a deletion marks the record 削除 in place
// and a later 新規保存 may reuse that number. So a record's receipts go with
// its deletion, and a 新規保存 first empties the folder of the number it
// takes, so that no receipt can ever show up with a different payment.
//
// While no saved record is shown, chosen files wait in the entry state
// (EntryState::PendingReceipts) and are attached by the 新規保存 that gives the
// payment its number.

#include <QSet>
#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;

// Error-report labels of the guarded receipt operations.
inline const QString AttachReceiptLabel = QStringLiteral("AttachReceipt");
inline const QString RemoveReceiptLabel = QStringLiteral("RemoveReceipt");

// The two data sets, each with a folder of its own below 領収書/.
enum class ReceiptDataSet { User, Sample };

// ProgramFolder + 領収書/.
QString ReceiptRootFolder();
// ReceiptRootFolder + ユーザーデータ/ or サンプルデータ/.
QString ReceiptDataSetFolder(ReceiptDataSet set);
// The data set of the record files shown (state.DataFolder): the sample set
// when it is the sample folder, otherwise the user's.
ReceiptDataSet ShownReceiptDataSet(const SharedState& state);
// The folder of one record's receipts, ending with "/".
QString ReceiptFolder(ReceiptDataSet set, int recordNo);

// The file kinds a receipt may be: the lower-case name endings, and the
// filter for a file chooser.
const QStringList& ReceiptFileSuffixes();
QString ReceiptFileFilter();
bool IsReceiptFile(const QString& path);
bool IsPdfReceipt(const QString& path);

// The name a copy of `fileName` gets in `folder`: the name itself when it is
// free, otherwise "stem (2).ext", "stem (3).ext", … .
QString FreeReceiptName(const QString& folder, const QString& fileName);

// Copies `source` into the record's folder (made when missing) under its own
// name or the next free one, through the program's safe copy. Returns the
// stored path. Throws Failure: 53 when the source is gone, 13 when it is not
// an image or PDF, the copy's codes otherwise.
QString AttachReceiptFile(ReceiptDataSet set, int recordNo, const QString& source);

// The stored receipts of a record, full paths ordered by name; hidden files
// (an interrupted copy) are not receipts.
QStringList ListReceipts(ReceiptDataSet set, int recordNo);
// The record numbers of the data set that have at least one receipt.
QSet<int> RecordsWithReceipts(ReceiptDataSet set);

// Removes one stored receipt (a path inside the data set's folder). Throws
// Failure 70 when it stays.
void RemoveReceiptFile(ReceiptDataSet set, const QString& path);
// Removes the record's folder with all its receipts. Throws Failure 70 when
// anything stays.
void RemoveAllReceipts(ReceiptDataSet set, int recordNo);
// Removes the whole folder of a data set (its record files were replaced).
void RemoveDataSetReceipts(ReceiptDataSet set);

// ---- The operations of the data-entry screen.

// The receipts shown with the inputs: the stored receipts of the displayed
// record, or the files waiting for the save when no record is shown.
QStringList ShownReceipts(const SharedState& state);
// Whether ShownReceipts are files waiting for the save.
bool ReceiptsArePending(const SharedState& state);

// The 領収書 button and files dropped on the screen: files that are not
// images or PDF are refused with a message naming them; the others are
// attached to the displayed record at once, or kept for the 新規保存 when no
// saved record is shown (a notice says so). Copy failures are reported under
// "AttachReceipt". Returns how many files were attached or kept.
int AddReceipts(SharedState& state, const QStringList& files);
// The 領収書 button: a file chooser for one receipt, then AddReceipts.
int ChooseAndAddReceipt(SharedState& state);
// Removes one shown receipt after the question (a stored one from its
// folder, a waiting one from the waiting files). Returns whether it went.
bool RemoveShownReceipt(SharedState& state, const QString& path);
// Opens a shown receipt through the port; a failure is said in a message.
void OpenReceipt(SharedState& state, const QString& path);

// For SaveNewRecord: before record n is written, the folder of number n is
// emptied (receipts of an earlier payment of that number); after the write,
// the waiting files are attached to n. Failures throw.
void ClearReceiptsForNewRecord(const SharedState& state, int n);
void AttachPendingReceipts(SharedState& state, int n);

}  // namespace harumoa
