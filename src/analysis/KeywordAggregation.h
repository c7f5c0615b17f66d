#pragma once

// Database analysis: the grid of every payment record that is not deleted,
// six keyword lists built from it (years, patients, medical institutions,
// pharmacies, other facilities, treatments), the aggregation that hides every
// row that does not match the ticked keywords and totals the four cost kinds
// over the rest, and the CSV and workbook outputs of the rows shown.
//
// The screen (app/AnalysisScreen) owns one AnalysisState and passes it to
// these operations together with the program-wide state; the operations never
// touch widgets: they change the grids and the flags below, and the screen
// shows what they say.

#include "grid/Grid.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace harumoa {

struct SharedState;

// The base grid's columns.
namespace AnalysisColumn {
inline constexpr int Number = 0;
inline constexpr int PaymentDate = 1;
inline constexpr int Person = 2;
inline constexpr int Relation = 3;
inline constexpr int FacilityKind = 4;
inline constexpr int FacilityName = 5;
inline constexpr int Department = 6;
inline constexpr int Doctor = 7;
inline constexpr int Address = 8;
inline constexpr int Treatment = 9;
inline constexpr int Result = 10;
inline constexpr int MedicalCost = 11;
inline constexpr int MedicineCost = 12;
inline constexpr int CareServiceCost = 13;
inline constexpr int TransportCost = 14;
inline constexpr int TotalPaid = 15;
inline constexpr int Reimbursed = 16;
inline constexpr int Transfer = 17;
inline constexpr int RecordNo = 18;
inline constexpr int Blank = 19;
inline constexpr int Count = 20;
}  // namespace AnalysisColumn

// The keyword categories, numbered as the lists List1(1) … List1(6).
namespace KeywordCategory {
inline constexpr int Year = 1;
inline constexpr int Person = 2;
inline constexpr int Institution = 3;
inline constexpr int Pharmacy = 4;
inline constexpr int OtherFacility = 5;
inline constexpr int Treatment = 6;
inline constexpr int First = 1;
inline constexpr int Last = 6;
}  // namespace KeywordCategory

// The keyword that stands for an empty cell (and, for the years, a date cell
// that is not a date).
inline const QString BlankKeyword = QStringLiteral("空白");

// The actions of the selection list List2, in its order.
enum class ListAction { SelectAll = 0, ClearAll = 1, Invert = 2 };
QStringList ListActionCaptions();  // "全選択", "全解除", "反転"

// One multi-select keyword list.
struct KeywordList {
    QStringList Items;
    std::vector<bool> Ticked;  // one per item
    int CursorRow = -1;        // the last cursor position (−1: none yet)

    QStringList TickedItems() const;
    int TickedCount() const;
};

// The four cost sums of the visible rows and their total.
struct AnalysisTotals {
    qint64 MedicalCost = 0;
    qint64 MedicineCost = 0;
    qint64 CareServiceCost = 0;
    qint64 TransportCost = 0;
    qint64 Total = 0;
    bool operator==(const AnalysisTotals&) const = default;
};

struct AnalysisState {
    Grid VSFlexGrid1;  // the base grid
    Grid VSFlexGrid2;  // the totals grid
    Grid VSFlexGrid3;  // the output grid

    // The six keyword lists, index 1..6 (0 unused).
    std::array<KeywordList, 7> List1;
    // The ticked keywords of the last aggregation, list by list, and each
    // list's key string (the ticked items each wrapped in asterisks).
    QStringList List3;
    std::array<QString, 7> KeyStrings;
    AnalysisTotals Totals;

    int CurrentCategory = KeywordCategory::First;
    // The record number shown in each row of the base grid (entry 0 unused,
    // 100 spare entries). The analysis keeps its own map, so that the
    // data-entry screen's RecordRowMap always describes its record list.
    std::vector<qint32> RecordRowMap;
    // The header-click sort direction shared by all columns: 0 unset,
    // 1 ascending, 2 descending (the direction of the last sort).
    int SortDirection = 0;

    bool Frame2Visible = false;  // the keyword lists
    bool Frame6Visible = false;  // the results

    // The screen's own notice box (text, shown); empty: the program's notice
    // through the Ui port.
    std::function<void(const QString& text, bool visible)> NoticeBox;
};

// Error-report labels.
inline const QString LoadAnalysisGridLabel = QStringLiteral("LoadAnalysisGrid");
inline const QString AnalysisKeyDownLabel = QStringLiteral("Form KeyDown :  2329");
inline const QString AnalysisCsvLabel = QStringLiteral("DB解析CSV出力 :  9476   ");
inline const QString AnalysisWorkbookLabel = QStringLiteral("エクセル出力起動 : 1620  ");

inline const QString ZeroTotalNotice =
    QStringLiteral("支払金額が 0 です。検索条件を変更してください。");

// The base grid's 20 headers.
QStringList AnalysisHeaders();
// The captions of the six lists (index 1..6; 0 is "").
QString KeywordCaption(int category);
// The totals grid's captions: 医療費, 医薬品, 介護サービス, その他交通費, 合計.
QStringList TotalsCaptions();

// Which facility list a kind of facility belongs to: 3 for "医療機関" and
// "病院", 4 for "薬局", 5 for any other kind, an empty one included.
int FacilityCategory(const QString& kind);

// The keyword row `row` of the base grid gives for a list: the year of the
// payment date, the patient, the facility name, the treatment; "空白" for an
// empty cell or a date that is not a date. Empty when the row does not belong
// to that list (a facility of another kind).
QString KeywordOfRow(const Grid& grid, int row, int category);

// Sorts a list's values ascending: texts by their code page 932 codes, years
// numerically with "空白" after every year.
void SortKeywords(QStringList& values, int category);

// LoadAnalysisGrid: builds the base grid from 医療実績.dat, one row per record
// whose patient is not "削除", and the analysis's RecordRowMap. Guarded under
// LoadAnalysisGridLabel; returns whether it ran to its end.
bool LoadAnalysisGrid(SharedState& state, AnalysisState& analysis);

// SetKeywordLists: builds the six keyword lists from the base grid (every tick
// is lost) and shows the keyword frame.
void SetKeywordLists(SharedState& state, AnalysisState& analysis);

// 集計条件: the keyword lists built again with every tick kept whose keyword
// is still there, shown on top: the results frame is hidden, so the next
// 集計開始 totals under the same conditions.
void ShowAggregationConditions(SharedState& state, AnalysisState& analysis);

// What the main window runs after a data switch: the base grid and the lists
// of the new data set.
void RebuildAnalysisLists(SharedState& state, AnalysisState& analysis);

// Makes a list current (1..6; values outside are kept inside), and steps the
// current list by −1 / +1, stopping at 1 and 6.
void SetCurrentCategory(AnalysisState& analysis, int category);
void StepCategory(AnalysisState& analysis, int delta);

// A List2 action on the current list.
void ApplyListAction(AnalysisState& analysis, ListAction action);

// AggregateByKeywords: shows every row, then hides each row that the ticked
// keywords do not match (OR within a list, AND between lists), sums the four
// cost kinds of the rows left into the totals grid and shows the results; a
// zero total also shows the zero notice for 1.4 seconds.
void AggregateByKeywords(SharedState& state, AnalysisState& analysis);

// The header click on column col: flips the shared direction (the first click
// sorts ascending) and marks it "▲" / "▼" in the top-left cell.
void SortAnalysisGrid(SharedState& state, AnalysisState& analysis, int col);

// Copies the header and the visible rows of the base grid, columns 1 to 17,
// into the output grid.
void BuildOutputGrid(AnalysisState& analysis);

// The two outputs of the rows shown (each builds the output grid first).
// DB解析CSV出力: DB解析出力/CSV出力/DB解析出力_yyyy_mm_dd_NNN.csv.
// エクセル出力起動: DB解析出力/エクセル出力/DB解析出力_yyyy_mm_dd_NNN.xlsx.
// Both ask first, report failures under their labels, and return the path
// written ("" when nothing was written).
QString DB解析CSV出力(SharedState& state, AnalysisState& analysis);
QString エクセル出力起動(SharedState& state, AnalysisState& analysis);

// The folder of one kind of analysis output: DB解析出力/<sub>/ in the
// program folder.
QString AnalysisFolder(const QString& sub);
// The next free dated name for baseName in folder (name_yyyy_mm_dd_NNN.ext).
// Throws Failure when every running number of the day is taken.
QString NewOutputName(SharedState& state, const QString& folder, const QString& baseName);

// The lines of the analysis CSV for a grid: the header row and every visible
// row, columns 1 to c − 2, every field a quoted text. Throws Failure 9 beyond
// 2001 lines or 25 columns.
QByteArray AnalysisCsvBytes(const Grid& grid);

// Colへ連番: writes "Col" and the column number into row 1 of every column of
// the base grid, waits 2 seconds and puts the earlier texts back.
void ShowColumnNumbers(SharedState& state, AnalysisState& analysis);

// Help sentences.
QString KeywordListHelp(int category);
inline const QString SelectionListHelp = QStringLiteral(
    "リストのキーワードを選択します。全選択：すべて選択　全解除：解除します　反転：選択されている状態を反転させます");
inline const QString ConditionsListHelp = QStringLiteral("集計条件を表示します。");
inline const QString ReloadHelp = QStringLiteral("集計結果を破棄してデータを再表示します。");
inline const QString ConditionsButtonHelp =
    QStringLiteral("集計するキーワードを桟託するフォームを表示します。");
inline const QString AggregateHelp = QStringLiteral("選択したキーワードで検索して集計します。");
inline const QString BackHelp = QStringLiteral("検索条件のフォームを非表示にします。");
inline const QString WorkbookOutputHelp =
    QStringLiteral("表示データをエクセルフォーマットで出力します。Microsoft Excelが必要です。");
inline const QString CsvOutputHelp = QStringLiteral("表示データをCSVフォーマットで出力します。");
inline const QString ChartButtonHelp =
    QStringLiteral("表示データまたは選んだ年をグラフで表示します。PNGとSVGで保存できます。");
inline const QString FrameDragHelp = QStringLiteral("このフォームはマウスでドラッグできます。");

}  // namespace harumoa
