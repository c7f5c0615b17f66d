#pragma once

// The transfer-data screen's state and operations (Form3): the transfer grid
// VSFlexGrid1 filled from the record list, the year list, the keyword search,
// the duplicate finder, sorting by a header click and the switches between
// the output choices. The screen (app/TransferScreen) shows this state and
// turns the user's actions into these calls.

#include "grid/Grid.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace harumoa {

struct SharedState;

// The transfer grid's columns (the record list's 21 columns).
namespace TransferGridColumn {
inline constexpr int RunningNo = 0;
inline constexpr int PaymentDate = 1;
inline constexpr int Person = 2;
inline constexpr int FacilityName = 5;
inline constexpr int Department = 6;
inline constexpr int MedicalCost = 11;
inline constexpr int MedicineCost = 12;
inline constexpr int CareServiceCost = 13;
inline constexpr int TransportCost = 14;
inline constexpr int TotalPaid = 15;
inline constexpr int Reimbursed = 16;
inline constexpr int Transfer = 17;
inline constexpr int OwnRecordNo = 18;
inline constexpr int LinkedAppointment = 19;
inline constexpr int Count = 21;
}  // namespace TransferGridColumn

inline const QString TransferViewLabel = QStringLiteral("S転送データ表示 :  4026");
inline const QString KeywordSearchLabel = QStringLiteral("絞込検索 :  2720");
inline const QString YearListPrompt = QStringLiteral("年度を選択");
inline const QString AllYears = QStringLiteral("全年度");
inline const QString DuplicateKeyword = QStringLiteral("重複");
inline const QString TransferredText = QStringLiteral("転送");
inline constexpr Colour DuplicateColour = Rgb(0, 255, 255);
// Follows the running number of a row whose payment has receipts (the
// running-number column is no part of any output).
inline const QString ReceiptMark = QStringLiteral(" 領");

// What the transfer-data screen shows, owned by the screen.
struct TransferState {
    Grid VSFlexGrid1;            // the transfer grid
    Grid VSFlexGrid2;            // scratch grid of the workbook exports
    QStringList Combo1Items;     // the year list: 全年度 and the years found
    QString Combo1Text = YearListPrompt;
    QString Text1;               // the keyword box
    bool Check2 = true;          // 確定申告出力
    int Option1 = 0;             // 1 全項目, 2 治療・検査項目, 3 確定申告項目, 0 none
    bool NtaPerFacility = false;  // the form gets one row per person × facility × kind
    bool Frame2Visible = false;  // 出力項目選択
    bool Frame2Enabled = true;   // the frame and its three options
    QString Label5Text;          // the totals line
    bool Label5Visible = true;
    QString Text6;               // the notice box while an output is written
    bool Text6Visible = false;
    Colour Text6Back = Rgb(255, 255, 192);
    Colour Text6Fore = Rgb(0, 0, 0);
    QString Text2;               // the box of the "file in use" note
    bool Text2Visible = false;
    // The one sort direction of header clicks: 0 unset, +1 ascending, −1
    // descending (the direction of the last sort).
    int SortDirection = 0;

    // Called whenever a notice or box above changes during an operation, so
    // the screen can show it before the operation waits.
    std::function<void()> Changed;
    void NotifyChanged() const {
        if (Changed) Changed();
    }
};

// S転送データ表示: fills the transfer grid from the record list
// (state.Entry.VSFlexGrid8) without its deleted rows, sorted by date with
// running numbers (ReceiptMark after those of payments with receipts), and
// the year list in order of first appearance. Guarded.
void S転送データ表示(SharedState& state, TransferState& view);

// A pick in the year list: shows every row, then hides the rows dated in
// another year (全年度 hides none); recomputes the totals line.
void ChooseYear(SharedState& state, TransferState& view, const QString& picked);

// 絞込検索: hides the shown rows without the keyword of Text1 in any of
// columns 1–20 (compared by MatchKey); the keyword 重複 instead colours rows
// with the same date, patient, facility and department. Guarded.
void 絞込検索(SharedState& state, TransferState& view);

// The search buttons: 1 全検索 (all rows shown, then 絞込検索), 2 絞込検索,
// 3 再表示 (all rows shown, year list text 全年度); the totals line follows.
void PressSearchButton(SharedState& state, TransferState& view, int index);

// Keys in the keyword box: Enter (13) runs 全検索 without the totals line,
// Escape (27) empties the box. Returns whether the key was handled.
bool KeywordBoxKey(SharedState& state, TransferState& view, int keyCode);

// A click on a data cell: its text goes into the keyword box (a header
// click sorts instead).
void ClickTransferCell(TransferState& view, int row, int col);

// A left press on the header row over column col: sorts by it, flipping the
// shared direction (the first click sorts ascending) and marking ▲ / ▼.
void SortTransferByHeader(TransferState& view, int col);

// The 確定申告出力 box and the output options show or hide the option frame
// and the totals line.
void SetTaxReturnOutput(TransferState& view, bool ticked);
void ChooseOutputOption(TransferState& view, int option);

// The row's amount in a column: the cell's digits as a whole number (an
// empty or non-numeric cell counts as 0).
qint64 TransferAmount(const Grid& grid, int row, int col);

// The help sentences of the screen's controls.
namespace TransferHelp {
inline const QString YearList =
    QStringLiteral("データベースに含まれる年度のリストです。選択するとその年度のみ表示します。");
inline const QString FullSearch = QStringLiteral("全データから入力したキーワードで検索します。");
inline const QString NarrowSearch = QStringLiteral("現在表示されているデータから絞込検索します。");
inline const QString Redisplay = QStringLiteral("検索結果を破棄して全データを表示します。");
inline const QString ExcelOutput = QStringLiteral(
    "表示データをエクセルフォーマット(xlsx)で出力して開きます。表計算ソフト（LibreOffice Calc など）で開けます。");
inline const QString NtaForm =
    QStringLiteral("国税庁フォームを起動します。 (医療費集計フォーム  Ver.3.1)");
inline const QString CsvOutput = QStringLiteral("表示データをCSVフォーマットで保存します。");
inline const QString TaxReturnCheck = QStringLiteral(
    "国税庁フォームと同じ項目の並びでエクセル・CSVに出力します。チェックを外すと別な項目の出力を選択できます。");
inline const QString AllItems = QStringLiteral("全項目を出力します。");
inline const QString TreatmentItems =
    QStringLiteral("日付、医療機関名、治療・検査など最小限の項目を出力します。");
inline const QString TaxReturnItems = QStringLiteral(
    "確定申告用の項目だけを見出しなしで出力します。検索で支払年月日を当該年度にしてから実行してください。");
inline const QString TotalsLine =
    QStringLiteral("検索結果の支払医療費および補填金額を集計して表示します。");
inline const QString Grid = QStringLiteral("項目をクリックすると並びかえができます。");
inline const QString KeywordBox = QStringLiteral(
    "検索キーワードを入力します。セルをクリックすると転送されます。　ESCでクリア　Enter で全検索開始");
}  // namespace TransferHelp

}  // namespace harumoa
