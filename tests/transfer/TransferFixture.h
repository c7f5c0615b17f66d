#pragma once

// A record folder with payment records, the record list built from it as at
// start-up, and a transfer-data screen state filled from that list.

#include "../records/RecordsFixture.h"
#include "transfer/TransferView.h"

namespace harumoa::test {

struct TransferFixture : RecordsFixture {
    TransferState view;

    // Writes the records, builds the record list and fills the transfer grid.
    void Show(const std::vector<MedicalExpenseRecord>& records) {
        WriteExpenses(records);
        Load();
        S転送データ表示(state, view);
    }

    Grid& Transfer() { return view.VSFlexGrid1; }

    // Column `col` of the visible data rows, top to bottom.
    QStringList Visible(int col) {
        QStringList texts;
        for (int row = 1; row < Transfer().Rows(); ++row)
            if (!Transfer().RowHidden(row)) texts.append(Transfer().TextMatrix(row, col));
        return texts;
    }
};

inline MedicalExpenseRecord Payment(const QString& date, const QString& person, qint32 own,
                                    qint32 paid = 0, qint32 reimbursed = 0, bool transfer = true) {
    MedicalExpenseRecord r = Expense(date, person, QStringLiteral("ABCクリニック"),
                                     QStringLiteral("内科"), own);
    r.MedicalCost = paid;
    r.TotalPaid = paid;
    r.Reimbursed = reimbursed;
    r.TransferFlag = transfer ? QStringLiteral("1") : QStringLiteral("0");
    return r;
}

}  // namespace harumoa::test
