#pragma once

// `Harumoa summary --year YYYY [--income N] [--taxable N] [--data sample|user]`:
// one year's payments marked 転送 and the deduction estimate, one figure a
// line as "name<TAB>yen". --income is the 総所得金額等 and --taxable the
// 課税される所得金額; without them the amounts remembered for the year are used.

#include "DeductionEstimate.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <utility>
#include <vector>

namespace harumoa {

inline const QString SummaryUsage =
    QStringLiteral("summary --year YYYY [--income N] [--taxable N] [--data sample|user]");
inline const QString SummarySummary = QStringLiteral(
    "print one year's medical expenses marked 転送 and the estimated 医療費控除 / セルフメディケーション控除");

// The lines of the summary: (name, yen) in print order.
std::vector<std::pair<QString, qint64>> SummaryLines(const DeductionEstimate& estimate);

// Runs the command; `arguments` are those after "summary". Returns 0 on
// success, 1 when the data fail or the year has no payments, 2 for wrong usage.
int RunSummaryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace harumoa
