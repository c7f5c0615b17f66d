/*
 * Shows one year's deduction estimate in a dialog and lets the user enter the year's two incomes
 * and tick the payment contents to count as セルフメディケーション対象. ShowYear loads the year's payments from
 * the transfer grid and the remembered incomes and ticked keywords, and fills the boxes and the
 * list while filling_ is set, so the signals that filling raises save nothing. Afterwards each
 * finished income edit or tick change saves through Guarded and then calls Recompute. Recompute
 * reads the boxes and check states afresh every time, rebuilds estimate_ (handed out by
 * Estimate()), and rewrites the figures and advice labels.
 */
#include "DeductionEstimatePanel.h"

#include "InkAndPaper.h"

#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "transfer/SummaryCommand.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace harumoa {

namespace {

// Reads a box as whole yen with commas stripped first, so "1,234,567" gives 1234567. An empty box
// gives no amount, and so does text that does not parse or lies outside 0..LargestIncome. A bad
// entry therefore counts the same as a blank one.
std::optional<qint64> BoxAmount(const QLineEdit* box) {
    const QString text = box->text().remove(u',').trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 && value <= LargestIncome ? std::optional<qint64>(value) : std::nullopt;
}

// No amount becomes an empty box rather than "0", so a blank entry stays blank the next time the
// year is shown.
QString AmountText(const std::optional<qint64>& amount) {
    return amount ? QString::number(*amount) : QString();
}

QLineEdit* AmountBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Only digits and commas can be typed, up to 15 of them, so no sign or decimal point gets in;
    // the upper bound is left to BoxAmount.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]{0,15}")), box));
    box->setPlaceholderText(QStringLiteral("円（わからなければ空欄）"));
    return box;
}

}  // namespace

DeductionEstimatePanel::DeductionEstimatePanel(SharedState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("DeductionEstimatePanel"));
    auto* layout = new QVBoxLayout(this);
    auto* incomes = new QFormLayout;
    TotalIncomeBox = AmountBox(QStringLiteral("TotalIncomeBox"), this);
    TaxableIncomeBox = AmountBox(QStringLiteral("TaxableIncomeBox"), this);
    incomes->addRow(QStringLiteral("総所得金額等"), TotalIncomeBox);
    incomes->addRow(QStringLiteral("課税される所得金額"), TaxableIncomeBox);
    layout->addLayout(incomes);

    FiguresLabel = new QLabel(this);
    FiguresLabel->setObjectName(QStringLiteral("FiguresLabel"));
    FiguresLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FiguresLabel);

    AdviceLabel = new QLabel(this);
    AdviceLabel->setObjectName(QStringLiteral("AdviceLabel"));
    AdviceLabel->setWordWrap(true);
    QFont bold = AdviceLabel->font();
    bold.setBold(true);
    AdviceLabel->setFont(bold);
    layout->addWidget(AdviceLabel);

    layout->addWidget(new QLabel(QStringLiteral("セルフメディケーション対象（チェックした治療・検査内容の支払いを数えます）"), this));
    SelfMedicationList = new QListWidget(this);
    SelfMedicationList->setObjectName(QStringLiteral("SelfMedicationList"));
    SelfMedicationList->setMaximumHeight(140);
    layout->addWidget(SelfMedicationList);

    NoteLabel = new QLabel(EstimateNote, this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setWordWrap(true);
    layout->addWidget(NoteLabel);

    // Incomes are saved when an edit is finished (Return or leaving the box), not on every
    // keystroke; the list saves on each change of an item.
    connect(TotalIncomeBox, &QLineEdit::editingFinished, this, &DeductionEstimatePanel::SaveIncomes);
    connect(TaxableIncomeBox, &QLineEdit::editingFinished, this, &DeductionEstimatePanel::SaveIncomes);
    connect(SelfMedicationList, &QListWidget::itemChanged, this, [this] { SaveKeywords(); });
}

void DeductionEstimatePanel::ShowYear(const Grid& transferGrid, int year) {
    year_ = year;
    payments_ = EstimatePaymentsFromGrid(transferGrid, year);
    setWindowTitle(QStringLiteral("%1年の控除の見積り").arg(year));

    // While set, SaveIncomes and SaveKeywords return at once; setCheckState below raises
    // itemChanged, which would otherwise store a half-built list as the ticked keywords.
    filling_ = true;
    const YearIncome income = ReadYearIncome(year);
    TotalIncomeBox->setText(AmountText(income.TotalIncome));
    TaxableIncomeBox->setText(AmountText(income.TaxableIncome));
    // The contents of the year's payments, and the ticked ones even when the
    // year has none of them.
    const QStringList ticked = ReadSelfMedicationKeywords();
    QStringList contents = ticked;
    // Ticked keywords come first in their saved order, then each new content of the year's
    // payments once, leaving out empty ones. For example, ticked {A} and payment contents A, B, B
    // and "" give the list A, B.
    for (const EstimatePayment& payment : payments_)
        if (!payment.Content.isEmpty() && !contents.contains(payment.Content)) contents.append(payment.Content);
    SelfMedicationList->clear();
    for (const QString& content : contents) {
        auto* item = new QListWidgetItem(content, SelfMedicationList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(content) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // Runs after filling_ is cleared, so Recompute sees the boxes and check states just set.
    ApplyHighContrast();
    Recompute();
}

void DeductionEstimatePanel::ApplyHighContrast() {
    // With high contrast off, the application palette comes back and the style sheet is emptied,
    // undoing an earlier high-contrast call.
    if (!state_.IsHighContrast()) {
        setPalette(QApplication::palette());
        setStyleSheet(QString());
        return;
    }
    // In the sheet below %1 is the ink and %2 the paper: backgrounds take the ink and text and
    // borders the paper, and a selected list item swaps the two.
    const QString ink = QColor::fromRgb(state_.InkColour).name();
    const QString paper = QColor::fromRgb(state_.PaperColour).name();
    setPalette(InkAndPaperPalette(state_.InkColour, state_.PaperColour));
    setAutoFillBackground(true);
    // Boxes and the list framed in paper, so each stands out on the ink.
    setStyleSheet(QStringLiteral("#DeductionEstimatePanel { background: %1; }"
                                 " #DeductionEstimatePanel QLabel { color: %2; background: %1; }"
                                 " #DeductionEstimatePanel QLineEdit, #SelfMedicationList"
                                 " { color: %2; background: %1; border: 1px solid %2; }"
                                 " #SelfMedicationList::item:selected { color: %1; background: %2; }")
                      .arg(ink, paper) +
                  TickBoxCss(QStringLiteral("#SelfMedicationList"), state_.InkColour, state_.PaperColour));
}

// Both boxes are saved together for year_, each blank or invalid one as no amount, and the figures
// follow at once.
void DeductionEstimatePanel::SaveIncomes() {
    if (filling_) return;
    Guarded(state_, EstimatePanelLabel, [&] {
        SaveYearIncome(year_, {BoxAmount(TotalIncomeBox), BoxAmount(TaxableIncomeBox)});
    });
    Recompute();
}

// Collects the text of every checked item in list order and saves that whole list; unticking the
// last item saves an empty list.
void DeductionEstimatePanel::SaveKeywords() {
    if (filling_) return;
    QStringList ticked;
    for (int k = 0; k < SelfMedicationList->count(); ++k)
        if (SelfMedicationList->item(k)->checkState() == Qt::Checked) ticked.append(SelfMedicationList->item(k)->text());
    Guarded(state_, EstimatePanelLabel, [&] { SaveSelfMedicationKeywords(ticked); });
    Recompute();
}

// Rebuilds estimate_ from year_'s payments, the checked texts and the two boxes. Each summary
// entry then becomes one line: its name, a full-width space and FormatYen of the amount.
void DeductionEstimatePanel::Recompute() {
    QStringList ticked;
    for (int k = 0; k < SelfMedicationList->count(); ++k)
        if (SelfMedicationList->item(k)->checkState() == Qt::Checked) ticked.append(SelfMedicationList->item(k)->text());
    // Kept in a variable because its presence also goes to EstimateAdvice below.
    const std::optional<qint64> total = BoxAmount(TotalIncomeBox);
    estimate_ = EstimateDeduction(year_, payments_, ticked, total, BoxAmount(TaxableIncomeBox));
    QStringList lines;
    for (const auto& [name, yen] : SummaryLines(estimate_)) {
        // The months without payments stay out of the panel.
        if (name.startsWith(QStringLiteral("月:")) && yen == 0) continue;
        lines.append(name + QStringLiteral("　") + FormatYen(double(yen)));
    }
    FiguresLabel->setText(lines.join(u'\n'));
    // The advice is told whether the total-income box held a valid amount.
    QStringList advice = EstimateAdvice(estimate_, total.has_value());
    advice.removeAll(EstimateNote);  // NoteLabel below shows it once
    AdviceLabel->setText(advice.join(u'\n'));
}

}  // namespace harumoa
