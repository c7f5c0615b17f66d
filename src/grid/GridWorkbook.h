#pragma once

#include <QString>

namespace harumoa {

class Grid;

struct GridWorkbookOptions {
    // How many of the first written rows are the header: written as texts,
    // in bold.
    int headerRows = 1;
};

// The name a workbook is written under: the files are Office Open XML, so a
// name ending in ".xls" (any case) ends in ".xlsx" instead; any other name
// stays as it is.
QString WorkbookFileName(const QString& path);

// Saves the grid as a workbook with one sheet of the given name, and returns
// the path written (WorkbookFileName of path).
// - Only visible rows and columns are written, packed from cell A1 in grid
//   order; hidden ones leave no gap.
// - A cell holding a plain decimal number ("1234", "-777", "1,234", "0.5"; not
//   "007" or " 12") is written as a number, with its column's number format
//   when it has one; every other cell as text; empty cells stay empty.
// - The header rows are written as texts in bold.
// - Column widths follow the grid's widths.
// The file is written beside its final name and then renamed over it, so a
// failure never leaves a half-written workbook behind. Failures throw
// Failure: 76 when the folder does not exist, 70 when it cannot be written,
// 75 when the file cannot be created or replaced, 5 for an empty sheet name,
// one longer than 31 characters or one with []:*?/\ in it.
QString SaveGridWorkbook(const Grid& grid, const QString& path, const QString& sheetName,
                         const GridWorkbookOptions& options = {});

}  // namespace harumoa
