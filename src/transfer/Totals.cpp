/*
 * Sums paid and reimbursed amounts over visible transfer-grid rows and writes them into the Label5
 * totals line, counting either only 転送 rows or all rows as Check2 chooses.
 */
#include "Totals.h"

#include "TransferView.h"
#include "common/ValueHelpers.h"

namespace harumoa {

TransferTotals SumTransferRows(const TransferState& view, bool taxReturnOnly) {
    const Grid& grid = view.VSFlexGrid1;
    TransferTotals totals;
    // A grid too narrow to hold the transfer column yields zero totals instead of reading past its
    // last column.
    if (grid.Cols() <= TransferGridColumn::Transfer) return totals;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.RowHidden(row)) continue;
        if (taxReturnOnly && grid.TextMatrix(row, TransferGridColumn::Transfer) != TransferredText) continue;
        totals.Paid += TransferAmount(grid, row, TransferGridColumn::TotalPaid);
        totals.Reimbursed += TransferAmount(grid, row, TransferGridColumn::Reimbursed);
    }
    return totals;
}

void UpdateTotalsLine(TransferState& view) {
    // Check2 chooses both the row filter and the line's prefix, so the label always matches what
    // was summed.
    const TransferTotals totals = SumTransferRows(view, view.Check2);
    view.Label5Visible = true;
    view.Label5Text = (view.Check2 ? TaxReturnTotalsPrefix : AllDataTotalsPrefix) +
                      FormatYen(double(totals.Paid)) + ReimbursedTotalsCaption +
                      FormatYen(double(totals.Reimbursed));
    view.NotifyChanged();
}

}  // namespace harumoa
