#pragma once

// The tax-return workbook: the nine tax-return fields of the transferred rows
// of the transfer grid written into a copy of the template workbook
// DataCabinet/テンプレート.xlsx (sheet "表示出力"), which is then opened for
// the user. From there the user copies the filled range into the tax
// agency's medical-expense form.

#include "common/Colours.h"
#include "transfer/XlsxTemplate.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace harumoa {

struct SharedState;
class Grid;

// The boxes of the transfer-data screen the outputs write into. Every member
// may be left empty (then nothing is shown).
struct TransferOutputBoxes {
    // The notice box Text6: shown with a progress text / hidden.
    std::function<void(const QString& text)> ShowNotice;
    std::function<void()> HideNotice;
    // The notice box's colours for the closing notice, and back to its own.
    std::function<void(Colour back, Colour fore)> SetNoticeColours;
    std::function<void()> RestoreNoticeColours;
    // The message box Text2, shown with the text for the given seconds (used
    // when the workbook is in use elsewhere).
    std::function<void(const QString& text, double seconds)> FlashMessage;

    void Show(const QString& text) const {
        if (ShowNotice) ShowNotice(text);
    }
    void Hide() const {
        if (HideNotice) HideNotice();
    }
};

// Runs an output guarded under its label: a failure hides the notice box
// before the error report shows.
void GuardedHidingNotice(SharedState& state, const QString& label, const TransferOutputBoxes& boxes,
                         const std::function<void()>& body);

// The transfer grid's columns the outputs read (the record list's layout).
namespace TransferColumn {
inline constexpr int PaymentDate = 1;
inline constexpr int Person = 2;
inline constexpr int Facility = 5;
inline constexpr int MedicalCare = 11;
inline constexpr int Medicine = 12;
inline constexpr int NursingCare = 13;
inline constexpr int OtherCosts = 14;
inline constexpr int Paid = 15;
inline constexpr int Reimbursed = 16;
inline constexpr int Transfer = 17;
}  // namespace TransferColumn

inline const QString TransferMark = QStringLiteral("転送");
inline const QString ApplicableMark = QStringLiteral("該当する");
// At most this many rows go to a tax-return output; more are a failure (9).
inline constexpr int TaxReturnRowLimit = 2000;

// The nine fields of a row in the tax agency's form order.
struct TaxReturnFields {
    QString person;       // who received the care (column 2)
    QString payee;        // hospital, pharmacy … (column 5)
    QString medicalCare;  // "該当する" when column 11 is not 0, else ""
    QString medicine;     // column 12, the same way
    QString nursingCare;  // column 13
    QString otherCosts;   // column 14
    qint64 paid = 0;      // column 15
    qint64 reimbursed = 0;  // column 16
    QString paymentDate;  // column 1 as yyyy/mm/dd
    friend bool operator==(const TaxReturnFields&, const TaxReturnFields&) = default;
};

// The fields of one grid row. Amounts are read whole-yen from the cell text
// (separators allowed; an empty cell is 0); a date cell that is no date is
// passed on as it is.
TaxReturnFields TaxReturnFieldsOfRow(const Grid& grid, int row);
// The fields of every visible row from 1 whose column 17 is "転送", in grid
// order. More than TaxReturnRowLimit rows throw Failure 9.
std::vector<TaxReturnFields> CollectTaxReturnRows(const Grid& grid);
// The fields as workbook cells: texts, the two amounts as numbers.
XlsxRows TaxReturnCells(const std::vector<TaxReturnFields>& rows);

// Files.
inline const QString TaxReturnSheetName = QStringLiteral("表示出力");
// ProgramFolder + DataCabinet/テンプレート.xlsx.
QString TaxReturnTemplatePath();
// The base of the output names in 控除申告出力/転送データ/.
inline const QString TaxReturnOutputBase = QStringLiteral("転送データ.xlsx");

// Writes the program's own tax-return template: sheet "表示出力" with the
// nine columns laid out for the tax agency's form (texts, the two amounts as
// "#,##0" numbers, the date as text) and a sheet "使い方" that explains the
// copy into the form. Throws Failure like SaveGridWorkbook (76, 70, 75).
void WriteTaxReturnTemplate(const QString& path);
// At start-up: writes the template when it is missing (DataCabinet/ is made
// first). Guarded under "テンプレート作成 :  2130"; returns whether the
// template exists afterwards.
bool EnsureTaxReturnTemplate(SharedState& state);

// Texts.
inline const QString TaxReturnDoneNotice = QStringLiteral(
    "データの転送が完了しました。国税庁フォームへは「国税庁フォームに記入」ボタンで直接記入できます。");
inline constexpr Colour TaxReturnDoneBack = Rgb(255, 255, 235);
inline constexpr Colour TaxReturnDoneFore = Rgb(0, 0, 0);
inline const QString TaxReturnMainLabel = QStringLiteral("確定申告出力Main :  9927");
inline const QString TaxReturnLabel = QStringLiteral("確定申告出力:  2129  ");

// 確定申告出力Main: sorts the transfer grid by date, hides (for good) every
// row whose column 1 is no date, refuses an empty selection or one of more
// than one year, asks, and runs 確定申告出力 on Yes. Guarded under
// "確定申告出力Main :  9927".
void 確定申告出力Main(SharedState& state, Grid& transferGrid, const TransferOutputBoxes& boxes);

// 確定申告出力: writes the transferred visible rows into a dated copy of the
// template in 控除申告出力/転送データ/ and opens it. Returns the path written,
// "" when nothing was written. Guarded under "確定申告出力:  2129  ".
QString 確定申告出力(SharedState& state, const Grid& transferGrid, const TransferOutputBoxes& boxes);

// The distinct years of column 1 over the visible rows, in row order.
QStringList VisibleYears(const Grid& grid);
// Sorts the grid ascending by column 1 as dates and hides every row whose
// column 1 is no date.
void SortByDateHidingOthers(Grid& grid);

}  // namespace harumoa
