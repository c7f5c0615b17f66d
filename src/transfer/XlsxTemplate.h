#pragma once

// Filling a copy of a template workbook (Office Open XML, .xlsx) without any
// spreadsheet application: the template is copied under the new name, the
// cells of one sheet are written, and the copy is saved. The template itself
// is never changed.

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace harumoa {

// One value written into a cell: a text (written as an inline string) or a
// number. An empty text leaves the cell without a value (its style stays).
using XlsxValue = std::variant<QString, double>;

// Rows of values; rows[0][0] goes into cell A1 (row 1, column 1), and the
// rows and columns follow in order.
using XlsxRows = std::vector<std::vector<XlsxValue>>;

// A template workbook being filled, in the steps a spreadsheet application
// is driven through: open the template, take a sheet, write cells, save under
// a new name. The template file is read once when opened and never written.
class XlsxTemplateWorkbook {
public:
    // Reads the template. Throws Failure 53 when it does not exist, 75 when it
    // cannot be read or is not a workbook.
    static XlsxTemplateWorkbook Open(const QString& templatePath);
    // Takes the sheet the cells go to. Throws Failure 9 when the workbook has
    // no sheet of that name.
    void SelectSheet(const QString& sheetName);
    // Writes one cell, row and column counted from 1 (see FillTemplateWorkbook
    // for what happens to styles). Throws Failure 5 before a sheet is taken,
    // 9 outside the sheet.
    void SetCell(int row, int column, const XlsxValue& value);
    // Writes the filled copy under the new name (see FillTemplateWorkbook).
    void SaveAs(const QString& outputPath);

    XlsxTemplateWorkbook(XlsxTemplateWorkbook&&) noexcept;
    XlsxTemplateWorkbook& operator=(XlsxTemplateWorkbook&&) noexcept;
    ~XlsxTemplateWorkbook();

private:
    XlsxTemplateWorkbook();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Copies the workbook at templatePath to outputPath and writes the rows into
// the sheet named sheetName, from cell A1:
// - a cell the template already has keeps its style; its old value or
//   formula is replaced. A new cell takes the style of its column (or of its
//   row when the row has its own format);
// - nothing else on the sheet, and nothing on other sheets, is touched;
// - the calculation chain is dropped and the workbook asks for a full
//   recalculation when it is opened, so formulas that read the written cells
//   show up-to-date results.
// The copy is written beside its final name and renamed over it at the end,
// so a failure leaves no half-written workbook.
// Failures throw Failure: 53 when the template does not exist, 76 when the
// output folder does not exist, 75 when the output cannot be written or the
// template is not a workbook that can be read, 9 when the sheet is missing.
void FillTemplateWorkbook(const QString& templatePath, const QString& sheetName,
                          const XlsxRows& rows, const QString& outputPath);

// A cell as a workbook holds it, for reading a workbook back.
struct XlsxCell {
    QString text;      // the value as text (numbers in their stored form)
    QString type;      // the cell's t attribute: "", "s", "inlineStr", "str", "b", "e", "n"
    QString formula;   // the formula text when the cell has one
    int style = 0;     // the s attribute (0 when absent)
    friend bool operator==(const XlsxCell&, const XlsxCell&) = default;
};

// The cells of one sheet by (row, column), both counted from 1; shared and
// inline strings resolved to their texts. Throws Failure 53 / 75 / 9 as above.
std::map<std::pair<int, int>, XlsxCell> ReadSheetCells(const QString& workbookPath,
                                                       const QString& sheetName);

// The names of the parts (files) inside a workbook package, in stored order.
std::vector<QString> WorkbookPartNames(const QString& workbookPath);
// The text of one part of a workbook package ("" when the part is missing).
QByteArray WorkbookPart(const QString& workbookPath, const QString& partName);

// A formula as it reads when moved by rows and columns: its relative A1
// references shift (the parts marked with $ stay), texts in quotes and
// function names are left alone. Used when a written cell held the formula
// other cells shared: they keep it as their own.
QString MovedFormula(const QString& formula, int rows, int columns);

// "A", "Z", "AA" … for columns 1, 26, 27 …
QString XlsxColumnName(int column);

}  // namespace harumoa
