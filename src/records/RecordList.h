#pragma once

// The record list of the data-entry screen (VSFlexGrid8): every payment
// record in record-number order, browsing it row by row, showing a row in the
// inputs and sorting it by a column.

#include "common/Colours.h"
#include "store/RecordLayouts.h"

#include <QString>
#include <QStringList>

namespace harumoa {


struct SharedState;
class Grid;

// The record list's columns.
namespace RecordListColumn {
inline constexpr int RecordNo = 0;
inline constexpr int PaymentDate = 1;  // 1–10: the ten texts in input order
inline constexpr int Person = 2;
inline constexpr int FacilityKind = 4;
inline constexpr int TreatmentResult = 10;
inline constexpr int MedicalCost = 11;  // 11–16: the six amounts
inline constexpr int Reimbursed = 16;
inline constexpr int Transfer = 17;        // 転送 / 非転送
inline constexpr int OwnRecordNo = 18;     // hidden
inline constexpr int LinkedAppointment = 19;  // hidden
inline constexpr int Count = 21;
}  // namespace RecordListColumn

inline const QString RecordListLabel = QStringLiteral(" 医療実績読込 :  3194");
inline const QString ShowPickListsCaption = QStringLiteral("作成データ表示");
inline const QString ShowRecordListCaption = QStringLiteral("入力リスト表示");
inline const QString AmountPattern = QStringLiteral("###,###,###");

// The light yellow of linked date cells and of the stepped row.
inline constexpr Colour LinkedDateColour = Rgb(255, 255, 192);
inline constexpr Colour DeletedInputColour = Rgb(128, 128, 128);
inline constexpr Colour DisabledCaptionColour = Rgb(128, 128, 128);

// The headers and widths (twips) of the 21 columns.
QStringList RecordListHeaders();
int RecordListColumnWidth(int col);

// Help sentences.
inline const QString StepButtonsHelp =
    QStringLiteral("データを順送りで表示します。削除したデータも表示されますが保存は出来ません。");
inline const QString LinkedRowHelp =
    QStringLiteral("予約データがある場合　通院日時が黄色で装飾されます。");
inline const QString RecordListHelp = QStringLiteral("データベースを表示しています。");

// Writes row `row` of the record list from a record (record number in column
// 0, texts, plain amounts, 転送/非転送, own number, link), colours its date
// cell and hides it when the record is deleted.
void WriteRecordListRow(Grid& grid, int row, int recordNo, const MedicalExpenseRecord& record);
// The row whose record-number column holds n, −1 when none.
int FindRecordListRow(const Grid& grid, int n);

// Builds the record list and RecordRowMap from 医療実績.dat (the grid is
// hidden). Failures pass to the caller.
void SetVsgridRecordList(SharedState& state);
// Rebuilds the record list, RecordTotal and the position label; the list
// keeps the visibility it had. Guarded " 医療実績読込 :  3194".
void 医療実績読込(SharedState& state);
// Toolbar item 5: switches between the pick lists and a freshly read record
// list; showing the list releases both keep boxes.
void ToggleRecordList(SharedState& state);
// A mouse press on the record list at (row, col): a data row is shown in the
// inputs, a left press on the header row sorts by that column.
void ShowListRow(SharedState& state, int row, int col, bool leftButton = true);
// The ↑ (−1) and ↓ (+1) buttons: shows the previous / next row, wrapping.
void StepRecord(SharedState& state, int direction);

// The start-up view of the inputs: row 1 of the record list shown in them
// (CurrentRow 1), or every input empty when there are no records.
void ShowStartRecord(SharedState& state);

// Shows the help sentence for the mouse over the record list's cell (row, col).
void ShowRecordListHelp(SharedState& state, int row, int col);
// Shows the help sentence of the ↑ / ↓ buttons.
void ShowStepButtonsHelp(SharedState& state);

}  // namespace harumoa
