#pragma once

// The totals line of the transfer-data screen (Label5): the sums of the
// amounts paid and reimbursed over the rows the search and the year choice
// leave visible.

#include <QString>

namespace harumoa {

struct TransferState;

inline const QString TaxReturnTotalsPrefix = QStringLiteral("確定申告：支払った医療費 ");
inline const QString AllDataTotalsPrefix = QStringLiteral("全データ：支払った医療費 ");
inline const QString ReimbursedTotalsCaption = QStringLiteral("   補填される金額　");

struct TransferTotals {
    qint64 Paid = 0;
    qint64 Reimbursed = 0;
};

// The sums over the visible rows; with taxReturnOnly only the rows marked
// 転送 count.
TransferTotals SumTransferRows(const TransferState& view, bool taxReturnOnly);

// UpdateTotalsLine: recomputes the sums in the mode of 確定申告出力 (Check2),
// writes the line into Label5 and shows it.
void UpdateTotalsLine(TransferState& view);

}  // namespace harumoa
