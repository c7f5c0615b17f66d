#pragma once

// The tax agency's medical-expense form (医療費集計フォーム Ver.3.1), an xlsx
// the agency publishes and the 確定申告書等作成コーナー reads: getting it once
// into DataCabinet/国税庁フォーム.xlsx, opening a dated copy, and filling
// copies of it with the transferred rows of one year.
//
// The form's sheet 「医療費集計フォーム」 takes its entries in rows 9 to 1003:
// B 医療を受けた人 (at most 10 characters), C 病院・薬局などの名称 (at most
// 20), D–G the four kinds of cost (「該当する」 or empty), H 支払った医療費の
// 金額 and I 補填される金額 (whole numbers 0 to 999,999,999), J 支払年月日
// (a text cell, optional). Everything else of the form (totals formulas,
// protection, validations, print settings) is kept as the agency made it.

#include "transfer/TaxReturnWorkbook.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace harumoa {

struct SharedState;
class Grid;

// ProgramFolder + DataCabinet/国税庁フォーム.xlsx.
QString NtaFormPath();

inline const QString NtaFormSheetName = QStringLiteral("医療費集計フォーム");
inline constexpr int NtaFormFirstRow = 9;
inline constexpr int NtaFormRowCapacity = 995;  // rows 9 … 1003
inline constexpr int NtaFormPersonLength = 10;
inline constexpr int NtaFormPayeeLength = 20;
inline constexpr qint64 NtaFormAmountMax = 999'999'999;
// Where the agency publishes the form.
inline const QString NtaFilingCornerAddress = QStringLiteral("https://www.keisan.nta.go.jp/");

inline const QString NtaFormNotice =
    QStringLiteral("国税庁　医療費フォームのエクセルファイルを起動します。");
inline const QString NtaFormHelp =
    QStringLiteral("国税庁フォームを起動します。 (医療費集計フォーム  Ver.3.1)");
inline const QString NtaFormFillHelp = QStringLiteral(
    "表示している1年分の転送データを国税庁フォーム（医療費集計フォーム）に記入して開きます。"
    "確定申告書等作成コーナーでそのまま読み込めます。");
inline const QString NtaFormReplaceHelp =
    QStringLiteral("国税庁フォームを新しく公開されたものに差し替えます。");
inline const QString NtaFormPerFacilityCaption = QStringLiteral("受診者・医療機関ごとにまとめる");
inline const QString NtaFormPerFacilityHelp = QStringLiteral(
    "国税庁フォームへの記入を、受診者・病院薬局・医療費の区分ごとに金額を合計した1行にまとめます"
    "（支払年月日は空欄）。");

inline const QString NtaFormFillLabel = QStringLiteral("国税庁フォーム記入 :  7301");
inline const QString NtaFormGetLabel = QStringLiteral("国税庁フォーム取得 :  7302");

// ---- The form file.

// Why the file is not the agency's form ("" when it is): not there, not an
// xlsx, no sheet 「医療費集計フォーム」, or header cells (B6 医療を受けた人 …
// J6 支払年月日, D7 診療・治療 … G7 その他の医療費) not where the form has them.
QString NtaFormProblem(const QString& path);

// ---- The rows.

// The rows of the form from the transfer grid: every visible row marked 転送,
// in grid order, as the tax-return CSV takes them. With perFacility, one row
// per person × facility × kinds of cost instead (see SummarisePerFacility).
std::vector<TaxReturnFields> NtaFormRows(const Grid& grid, bool perFacility);

// One row per person, facility and set of 「該当する」 marks, in order of first
// appearance, the amounts summed and the payment date left empty.
std::vector<TaxReturnFields> SummarisePerFacility(const std::vector<TaxReturnFields>& rows);

// Indexes of the rows whose person or facility is longer than the form takes.
std::vector<int> RowsWithLongNames(const std::vector<TaxReturnFields>& rows);
// Indexes of the rows with an amount below 0 or above 999,999,999.
std::vector<int> RowsWithAmountsOutOfRange(const std::vector<TaxReturnFields>& rows);
// Cuts every person and facility to the form's lengths.
void ShortenNames(std::vector<TaxReturnFields>& rows);

// ---- Writing.

// How many copies of the form the rows need (995 rows each; at least one).
int NtaFormCopies(size_t rowCount);
// The paths of the copies: the path itself for one copy, else name_1.xlsx,
// name_2.xlsx … beside it.
QStringList NtaFormCopyPaths(const QString& path, int copies);

// Writes at most 995 rows into a copy of the form at outputPath, from row 9:
// B, C texts; D–G 「該当する」 or nothing; H, I numbers; J the date as text
// (nothing when empty). The copy drops the calculation chain and recalculates
// on load. Throws Failure: 5 when a row breaks the form's limits or there are
// more than 995 (nothing is written), else as FillTemplateWorkbook.
void FillNtaForm(const QString& formPath, const std::vector<TaxReturnFields>& rows,
                 const QString& outputPath);

// Writes the rows into as many copies as they need (NtaFormCopyPaths) and
// returns the paths written. Throws Failure as FillNtaForm.
QStringList WriteNtaForms(const QString& formPath, const std::vector<TaxReturnFields>& rows,
                          const QString& outputPath);

// ---- The per-facility choice, remembered in 設定ファイル/国税庁フォーム集計.csv
// (1 per facility, 0 one row per payment; missing or damaged: 0).
bool ReadNtaFormPerFacility();
void WriteNtaFormPerFacility(bool perFacility);

// ---- The operations of the transfer-data screen.

// Getting the form: explains what the form is and where the agency publishes
// it, offers to open the 確定申告書等作成コーナー, then a file chooser. A
// chosen file that is not the form is refused with a message and nothing is
// copied; the form is copied whole to DataCabinet/国税庁フォーム.xlsx.
// replacing asks for a newer form in place of the one there. Returns whether
// a form was copied. Guarded under "国税庁フォーム取得 :  7302".
bool 国税庁フォーム取得(SharedState& state, bool replacing);

// The 国税庁フォーム起動 button: shows the notice, gets the form first when it
// is missing, copies it to a new dated name in 控除申告出力/ and opens the
// copy (naming it, and offering its folder when nothing can open it).
// Returns the copy's path, "" when none was made.
QString 国税庁フォーム起動(SharedState& state, const TransferOutputBoxes& boxes);

// 国税庁フォームに記入: checks the selection as the tax-return CSV does (date
// order, rows without a date hidden, one year), gets the form when missing,
// refuses amounts the form cannot take, asks before shortening names that are
// too long, writes the rows into dated copies of the form in 控除申告出力/
// (several numbered copies beyond 995 rows), names them and opens the first.
// Returns the paths written. Guarded under "国税庁フォーム記入 :  7301".
QStringList 国税庁フォームに記入(SharedState& state, Grid& transferGrid, bool perFacility,
                                 const TransferOutputBoxes& boxes);

}  // namespace harumoa
