#pragma once

// `Harumoa read-receipt IMAGE [--data sample|user]`: reads a receipt image
// and prints what it proposes for a payment as "name<TAB>value" lines
// (支払年月日, 支払った医療費, 医療機関名); a proposal that was not found has no
// line. The facility is looked for in the facility list of the data set.

#include "ReceiptProposals.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <utility>
#include <vector>

namespace harumoa {

inline const QString ReadReceiptUsage = QStringLiteral("read-receipt IMAGE [--data sample|user]");
inline const QString ReadReceiptSummary = QStringLiteral(
    "read a receipt image (OCR) and print the proposed 支払年月日, 支払った医療費 and 医療機関名");

// The printed lines: (name, value) in print order, found proposals only.
std::vector<std::pair<QString, QString>> ReceiptProposalLines(const ReceiptProposals& proposals);

// Runs the command; `arguments` are those after "read-receipt". Returns 0
// when the image was read (whatever was found in it), 1 when the image or
// the data set cannot be read, 2 for wrong usage.
int RunReadReceiptCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace harumoa
