#pragma once

// The grid exports: a grid's content saved as a workbook and opened for the
// user. Three belong to the transfer-data screen (all items, minimal items,
// tax-return fields without the template), one to the appointment list and
// one to the analysis result.

#include "transfer/TaxReturnWorkbook.h"

#include <QString>
#include <vector>

namespace harumoa {

struct SharedState;
class Grid;

// The grid export the outputs use: fits columns 1 to the last to their texts
// with 50 twips extra, sets one fixed column and no fixed row, and saves the
// grid (its visible rows and columns) with the sheet name; the first
// headerRows written rows are the header. A ".xls" name is written as
// ".xlsx" (WorkbookFileName); returns the path written. Throws Failure like
// SaveGridWorkbook.
QString ExportGridWorkbook(Grid& grid, const QString& path, const QString& sheetName, int headerRows);

// The transfer screen's output options: Check2 (確定申告出力) and the option
// chosen in Frame2 (1 全項目, 2 治療・検査項目, 3 確定申告項目, 0 none).
struct ExcelOutputChoice {
    bool taxReturn = false;
    int option = 0;
};

// Files of the transfer-screen exports, in the program folder.
inline const QString CheckWorkbookName = QStringLiteral("データ確認用出力.xlsx");
inline const QString TaxReturnItemsWorkbookName = QStringLiteral("確定申告項目出力.xlsx");
// The columns the minimal-items export hides: relation, address, the six
// amounts; the treatment and its result stay.
inline const std::vector<int> MinimalItemsHiddenColumns = {3, 8, 11, 12, 13, 14, 15, 16};

inline const QString ExcelInUseText =
    QStringLiteral("エクセルファイルが使われています。閉じてから転送してください。");
inline const QString ExportInUseText =
    QStringLiteral("エクセルファイルが使われている場合は閉じてから転送してください。");
inline const QString WorkbookMissingText = QStringLiteral("起動するエクセルファイルにアクセスできません。");
// The notice that names a workbook opened straight after writing.
inline QString WrittenWorkbookNotice(const QString& path) {
    return QStringLiteral("エクセルファイルを出力しました: %1").arg(path);
}

// The エクセル出力 button: with Check2 ticked 確定申告出力Main, otherwise the
// export of the chosen option; no option does nothing. Guarded under
// "エクセル出力 :  8156   "; a workbook in use is shown in Text2 instead.
void エクセル出力(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                  const ExcelOutputChoice& choice, const TransferOutputBoxes& boxes);

// The three transfer-screen exports; each asks first and returns the path
// written ("" when nothing was written). 全項目 and 治療検査項目 change the
// transfer grid's column visibility, 確定申告 sorts it by date.
QString エクセル出力全項目(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                           const TransferOutputBoxes& boxes);
QString エクセル出力治療検査項目(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                                 const TransferOutputBoxes& boxes);
QString エクセル出力確定申告(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                             const TransferOutputBoxes& boxes);

// The appointment list (Form4 VSFlexGrid2) to a dated workbook in 予約出力/,
// sheet "予約出力"; asks before and offers to open after. The export settings
// stay on the grid.
QString 予約エクセル出力起動(SharedState& state, Grid& appointmentGrid);
// The analysis result (Form5 VSFlexGrid3) to a dated workbook in
// DB解析出力/エクセル出力/, sheet "表示出力"; the same way.
QString エクセル出力起動(SharedState& state, Grid& analysisGrid);

}  // namespace harumoa
