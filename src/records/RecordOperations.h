#pragma once

// Payment records (医療実績.dat): loading the data-entry screen's lists,
// saving the inputs as a new record or over the displayed one, deleting the
// displayed record, and the duplicate keys that guard both saves.
//
// The operations act on the shared state: the inputs and grids of the
// data-entry screen (state.Entry), DisplayedRecordNo, ExpenseKeyList and
// RecordRowMap, and the record files. Messages, notices and waits go through
// state.ui.

#include "store/RecordLayouts.h"

#include <QString>

namespace harumoa {

struct SharedState;
struct EntryState;

// Error-report labels of the guarded operations.
inline const QString ReadDataLabel = QStringLiteral("ReadData :  4669");
inline const QString DeleteRecordLabel = QStringLiteral("   削除 :  5355");
inline const QString SaveNewRecordLabel = QStringLiteral("SaveNewRecord");
inline const QString OverwriteRecordLabel = QStringLiteral("OverwriteRecord");

// The modes of SaveRecord and CheckEntry.
namespace SaveMode {
inline constexpr int Overwrite = 1;
inline constexpr int New = 2;
}  // namespace SaveMode

// How many spare entries ExpenseKeyList and RecordRowMap keep beyond the last
// record number.
inline constexpr int SpareKeyEntries = 100;

// The duplicate key: MatchKey of the date, the person, the facility name and
// the department, joined without separators. The parts are cleaned first.
QString ExpenseKey(const QString& paymentDate, const QString& person,
                   const QString& facilityName, const QString& department);
// Of a stored record (fields through CleanFieldText).
QString ExpenseKey(const MedicalExpenseRecord& record);
// Of the inputs 1, 2, 5 and 6 (leading and trailing ASCII spaces removed).
QString ExpenseKey(const EntryState& entry);

// Rebuilds ExpenseKeyList from 医療実績.dat: entries 0 … RecordCount + 100,
// entry n the key of record n (deleted records included). Failures of the
// record file pass to the caller.
void BuildExpenseKeyList(SharedState& state);
// The same list taken from the record list when that holds every record of
// the file in record order (as right after its build, at start-up), so the
// file is not read a second time; otherwise read from the file.
void BuildExpenseKeyListFromRecordList(SharedState& state);
// Grows ExpenseKeyList and RecordRowMap, keeping their contents, so that they
// hold entries up to lastRecordNo + 100. Never shrinks them.
void GrowExpenseLists(SharedState& state, int lastRecordNo);

// Fills the family, facility, content and result pick lists and the record
// list, in this order. A failure is reported under "ReadData :  4669"; the
// lists loaded before it stay.
void ReadData(SharedState& state);

// The first amount input (11–14, 16) whose text is no amount
// (ParseAmountText), 0 when every one is.
int RefusedAmountInput(const EntryState& entry);
// The caption of amount input i: 支払医療費 … 補填される金額.
QString AmountInputName(int input);

// 全データクリア and the clearing after a save: the inputs are cleared (the
// keep boxes apply) and no record is displayed any more, so a following
// 上書保存 has nothing to overwrite.
void ClearEntryInputs(SharedState& state);

// The save buttons: checks date, person and facility, and on success runs
// SaveRecord(mode). Returns whether the inputs passed the checks.
bool CheckEntry(SharedState& state, int mode);
// The toolbar saves: mode 1 OverwriteRecord, mode 2 SaveNewRecord, any other
// mode nothing.
void SaveRecord(SharedState& state, int mode);
// 新規保存: writes the inputs into the lowest deleted slot or appends them.
// A file failure is reported under "SaveNewRecord"; the record file is left
// closed and ExpenseKeyList, RecordRowMap and the record list unchanged.
void SaveNewRecord(SharedState& state);
// 上書保存: writes the inputs over DisplayedRecordNo and carries the change
// into the linked appointment when that appointment links back to the
// record. Failures are reported under "OverwriteRecord".
void OverwriteRecord(SharedState& state);
// 削除 of the displayed record, after the question. Guarded "   削除 :  5355".
void DeleteRecord(SharedState& state);
// Writes the deletion mark 削除 into record n (which must exist) and updates
// its ExpenseKeyList entry; every other field keeps its value. Shows the
// notices of the deletion. Failures pass to the caller.
void MarkExpenseRecordDeleted(SharedState& state, int n);

}  // namespace harumoa
