#pragma once

// The CSV outputs of the transfer-data screen: the tax-return CSV (nine
// fields per transferred row of the transfer grid) and the check CSV (an
// image of the visible transfer grid). The analysis CSV is written by the
// analysis module in the same line form (CsvLine).
//
// Line form: fields separated by commas, texts in double quotes (a double
// quote inside a text is doubled), whole numbers bare, every line ending in
// CR LF, code page 932. A file is written whole under a temporary name and
// renamed, so a failed write leaves no cut-off file behind; every output
// gets a fresh dated name and never replaces an earlier one.

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

namespace harumoa {

struct SharedState;
struct TransferState;
class Grid;

inline const QString CsvOutputLabel = QStringLiteral("CSV出力 :  7156   ");
inline const QString TaxReturnCsvLabel = QStringLiteral("確定申告CSV出力:  ４233  ");
inline const QString CheckCsvLabel = QStringLiteral("通常CSV出力:  6422  ");

inline const QString TaxReturnCsvName = QStringLiteral("申告転送データ.csv");
inline const QString CheckCsvName = QStringLiteral("確認データ.csv");
inline const QString ApplicableText = QStringLiteral("該当する");
inline const QString FileInUseNote =
    QStringLiteral("ファイルが使われています。閉じてから転送してください。");

inline constexpr int TaxReturnCsvMaxLines = 2000;
inline constexpr int GridCsvMaxLines = 2001;  // header + 2000 rows
inline constexpr int GridCsvMaxColumns = 25;

// ProgramFolder + 控除申告出力/転送データ/CSVデータ/.
QString TransferCsvFolder();

// One line in the CSV line form: QString values quoted, integers bare.
QByteArray CsvLine(const QVariantList& fields);

// The nine fields of every visible row marked 転送, in row order: person,
// payee, 該当する or "" for medical care, medicine, nursing care and other
// costs, amount paid, reimbursed, payment date yyyy/mm/dd.
std::vector<QVariantList> TaxReturnCsvLines(const Grid& grid);

// The header row and every visible row, columns 1 to Cols − 2, as texts.
std::vector<QVariantList> GridCsvLines(const Grid& grid);

// Writes the lines as a new file. Throws Failure 9 when there are more than
// maxLines lines (nothing is written then), 75 when the file cannot be
// created, 61 when it cannot be written whole.
void WriteCsvFile(const QString& path, const std::vector<QVariantList>& lines, int maxLines);

// CSV出力: the CSV出力 button of the transfer-data screen; 確定申告出力
// (Check2) chooses the tax-return CSV, else the check CSV.
void CSV出力(SharedState& state, TransferState& view);
// 確定申告CSV出力: writes the tax-return CSV and reports. Returns the path
// written, "" when nothing was written.
QString 確定申告CSV出力(SharedState& state, TransferState& view);
// 通常CSV出力: writes the check CSV and reports. Returns the path written.
QString 通常CSV出力(SharedState& state, TransferState& view);

}  // namespace harumoa
