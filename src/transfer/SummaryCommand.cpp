/*
 * Prints a deduction estimate for one year as tab-separated lines of a name and a yen amount.
 * RunSummaryCommand reads the year's remembered income figures, lets --income and --taxable
 * override them, opens the year's transfer data, and hands the grid's payments to
 * EstimateDeduction. SummaryLines then flattens the estimate into a fixed order of lines.
 */
#include "SummaryCommand.h"

#include "CommandLineData.h"
#include "cli/CommandLine.h"
#include "common/Failure.h"
#include "common/SharedState.h"

#include <QRegularExpression>

namespace harumoa {

namespace {

// The order follows the indexes of e.Categories: element k names Categories[k].
const std::array<QString, 4> CategoryNames = {QStringLiteral("診療・治療"), QStringLiteral("医薬品"),
                                              QStringLiteral("介護"), QStringLiteral("交通費")};

// An amount option: the value given, else the remembered one.
std::optional<qint64> AmountOption(const QStringList& arguments, const QString& option,
                                   std::optional<qint64> remembered) {
    bool given = false;
    const QString text = OptionValue(arguments, option, &given);
    // Without the option the remembered value is used, and that value may itself be empty.
    if (!given) return remembered;
    // Allows one to twelve digits, with no sign, commas or spaces. The largest value,
    // 999,999,999,999, fits qint64, so toLongLong cannot overflow, and an empty given value fails
    // too.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    if (!digits.match(text).hasMatch())
        Fail(QStringLiteral("%1 takes an amount in yen (digits only), not \"%2\"").arg(option, text), 2);
    return text.toLongLong();
}

}  // namespace

std::vector<std::pair<QString, qint64>> SummaryLines(const DeductionEstimate& e) {
    std::vector<std::pair<QString, qint64>> lines;
    lines.emplace_back(QStringLiteral("支払った医療費"), e.Paid);
    lines.emplace_back(QStringLiteral("補填される金額"), e.Reimbursed);
    lines.emplace_back(QStringLiteral("差引医療費"), e.Net);
    for (size_t k = 0; k < CategoryNames.size(); ++k)
        lines.emplace_back(QStringLiteral("区分:") + CategoryNames[k], e.Categories[k]);
    // Per-person lines follow the order in which e.PerPerson yields them, one line for each
    // person, showing that person's net.
    for (const auto& [person, figures] : e.PerPerson)
        lines.emplace_back(QStringLiteral("受診者:") + person, figures.Net);
    // All twelve month lines always appear, zero-padded: year 2024 and month 3 give 月:2024/03 with
    // NetPerMonth[2].
    for (int month = 1; month <= 12; ++month)
        lines.emplace_back(QStringLiteral("月:%1/%2").arg(e.Year).arg(month, 2, 10, QLatin1Char('0')),
                           e.NetPerMonth[size_t(month - 1)]);
    lines.emplace_back(QStringLiteral("足切り額"), e.Threshold);
    lines.emplace_back(QStringLiteral("控除の対象まであと"), e.ToThreshold);
    lines.emplace_back(QStringLiteral("医療費控除額"), e.MedicalDeduction);
    // The self-medication lines appear only when that scheme applies, and the tax-reduction lines
    // only when the estimate carries a reduction, so the line count varies.
    if (e.SelfMedicationApplies) {
        lines.emplace_back(QStringLiteral("セルフメディケーション対象の購入額"), e.SelfMedicationPurchases);
        lines.emplace_back(QStringLiteral("セルフメディケーション控除額"), e.SelfMedicationDeduction);
        lines.emplace_back(e.Better == DeductionScheme::SelfMedication
                               ? QStringLiteral("有利な控除:セルフメディケーション控除")
                               : QStringLiteral("有利な控除:医療費控除"),
                           e.BetterDeduction);
    }
    if (e.Reduction) {
        lines.emplace_back(QStringLiteral("所得税の軽減額"), e.Reduction->IncomeTax);
        lines.emplace_back(QStringLiteral("住民税の軽減額"), e.Reduction->ResidenceTax);
    }
    return lines;
}

int RunSummaryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingFailures(QStringLiteral("summary"), err, [&] {
        const int year = RequiredYear(arguments);
        // The income options are read and validated before the data is opened, so a malformed
        // amount fails as usage before any loading.
        const YearIncome remembered = ReadYearIncome(year);
        const std::optional<qint64> income =
            AmountOption(arguments, QStringLiteral("--income"), remembered.TotalIncome);
        const std::optional<qint64> taxable =
            AmountOption(arguments, QStringLiteral("--taxable"), remembered.TaxableIncome);

        CommandLineUi ui;
        SharedState state(ui);
        TransferState view;
        OpenYear(state, ui, view, arguments, year);
        const DeductionEstimate estimate = EstimateDeduction(
            year, EstimatePaymentsFromGrid(view.VSFlexGrid1, year), ReadSelfMedicationKeywords(), income, taxable);
        // Each pair becomes one line, name, tab, yen, in SummaryLines' order.
        for (const auto& [name, yen] : SummaryLines(estimate)) out << name << u'\t' << yen << u'\n';
        return 0;
    });
}

}  // namespace harumoa
