#pragma once

// The estimate panel of the transfer-data screen: the two incomes of the
// year, the figures of the deduction estimate, the threshold still to go,
// which scheme to choose, and the content keywords the user ticks as
// セルフメディケーション対象. The figures come from transfer/DeductionEstimate;
// the incomes and the ticked keywords are remembered in the settings folder.

#include "transfer/DeductionEstimate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace harumoa {

class Grid;
struct SharedState;

inline const QString EstimatePanelLabel = QStringLiteral("控除の見積り");

class DeductionEstimatePanel : public QDialog {
    Q_OBJECT

public:
    DeductionEstimatePanel(SharedState& state, QWidget* parent = nullptr);

    // Shows the estimate of `year` over the transfer grid's rows of that year
    // marked 転送, with the remembered incomes and keywords.
    void ShowYear(const Grid& transferGrid, int year);

    const DeductionEstimate& Estimate() const { return estimate_; }
    // Ink and paper (HighContrast "ON") or the ordinary colours.
    void ApplyHighContrast();

    QLineEdit* TotalIncomeBox = nullptr;    // 総所得金額等
    QLineEdit* TaxableIncomeBox = nullptr;  // 課税される所得金額
    QListWidget* SelfMedicationList = nullptr;
    QLabel* FiguresLabel = nullptr;
    QLabel* AdviceLabel = nullptr;
    QLabel* NoteLabel = nullptr;

private:
    void SaveIncomes();
    void SaveKeywords();
    void Recompute();

    SharedState& state_;
    int year_ = 0;
    std::vector<EstimatePayment> payments_;
    DeductionEstimate estimate_;
    bool filling_ = false;
};

}  // namespace harumoa
