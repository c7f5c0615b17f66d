#pragma once

// `Harumoa export …`: the tax-return outputs of one year without the window.
//   export nta-form --year YYYY [--form FORM.xlsx] [--per-facility] [--shorten]
//                   [--data sample|user] --output OUT.xlsx
//   export csv --year YYYY [--data sample|user] --output OUT.csv
// The rows are those the transfer-data screen shows for the year with every
// search undone: the payments of that year marked 転送, in date order.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace harumoa {

inline const QString ExportUsage = QStringLiteral(
    "export nta-form --year YYYY [--form FORM.xlsx] [--per-facility] [--shorten] [--data sample|user] "
    "--output OUT.xlsx\n"
    "export csv --year YYYY [--data sample|user] --output OUT.csv");
inline const QString ExportSummary = QStringLiteral(
    "write one year's payments marked 転送 into the tax agency's 医療費集計フォーム, or as the tax-return CSV");

// Runs the command; `arguments` are those after "export". Returns 0 on
// success, 1 when the data, the form or the output fail, 2 for wrong usage;
// a failure writes one line on err.
int RunExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace harumoa
