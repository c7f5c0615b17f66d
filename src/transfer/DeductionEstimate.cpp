/*
 * Estimates one year's medical deduction from payment records. EstimatePaymentsFromGrid turns
 * transfer-grid rows marked 転送 into EstimatePayment values. EstimateDeduction sums them, derives
 * the threshold, the ordinary and self-medication deductions, the better of the two and, when
 * taxable income is known, the tax saved. EstimateAdvice turns the result into sentences. The
 * bracket and rule tables are fixed in code. The remaining functions read and write the two
 * settings files that hold the user's income figures and self-medication keywords.
 */
#include "DeductionEstimate.h"

#include "TransferView.h"
#include "common/Failure.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "settings/SettingsFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace harumoa {

namespace {

// The income-tax brackets: from which 課税される所得金額 each rate holds.
struct Bracket {
    qint64 From;
    int RatePercent;
};
struct BracketTable {
    int FirstYear;
    int LastYear;
    std::vector<Bracket> Brackets;
};

// Each table lists its brackets by ascending From. A rate applies from its From upward until the
// next bracket starts.
const std::vector<BracketTable>& BracketTables() {
    static const std::vector<BracketTable> tables = {
        {2007, 2014,
         {{0, 5}, {1'950'000, 10}, {3'300'000, 20}, {6'950'000, 23}, {9'000'000, 33}, {18'000'000, 40}}},
        // From 2015 the 45 % bracket above 4,000万円.
        {2015, 9999,
         {{0, 5},
          {1'950'000, 10},
          {3'300'000, 20},
          {6'950'000, 23},
          {9'000'000, 33},
          {18'000'000, 40},
          {40'000'000, 45}}},
    };
    return tables;
}

// 復興特別所得税 is levied on the income tax of 2013 to 2037.
constexpr int SurtaxFirstYear = 2013;
constexpr int SurtaxLastYear = 2037;

// The transfer grid's column ④治療・検査内容.
constexpr int TreatmentContentColumn = 9;

// std::clamp requires lowest ≤ highest. Every caller passes 0 as lowest and a non-negative
// highest.
qint64 Clamp(qint64 value, qint64 lowest, qint64 highest) { return std::clamp(value, lowest, highest); }

// Blank text means the amount was not given. Any other text must be an integer from 0 to
// LargestIncome; otherwise SettingsInteger gives nothing, which the caller treats as damage.
std::optional<qint64> AmountValue(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return SettingsInteger(text, 0, LargestIncome);
}

// A missing amount is written as empty text, so the file holds "" in that column.
QVariant AmountField(const std::optional<qint64>& amount) {
    return amount ? QVariant(*amount) : QVariant(QString());
}

}  // namespace

const std::vector<SelfMedicationRule>& SelfMedicationRules() {
    // Introduced for 2017 and extended through 2026.
    static const std::vector<SelfMedicationRule> rules = {{2017, 2026, 12'000, 88'000}};
    return rules;
}

// Returns the first rule whose years include `year`, or nothing outside every rule.
std::optional<SelfMedicationRule> SelfMedicationRuleOf(int year) {
    for (const SelfMedicationRule& rule : SelfMedicationRules())
        if (year >= rule.FirstYear && year <= rule.LastYear) return rule;
    return std::nullopt;
}

// Years before the first table use the first table, and years after every table use the last. For
// example, 2020 with 5,000,000 taxable reaches the 3,300,000 bracket but not 6,950,000, so the
// rate is 20.
int IncomeTaxRatePercent(int year, qint64 taxableIncome) {
    const std::vector<BracketTable>& tables = BracketTables();
    const BracketTable* table = &tables.back();
    for (const BracketTable& candidate : tables)
        if (year >= candidate.FirstYear && year <= candidate.LastYear) table = &candidate;
    if (year < tables.front().FirstYear) table = &tables.front();
    int rate = table->Brackets.front().RatePercent;
    for (const Bracket& bracket : table->Brackets)
        if (taxableIncome >= bracket.From) rate = bracket.RatePercent;
    return rate;
}

bool HasReconstructionSurtax(int year) { return year >= SurtaxFirstYear && year <= SurtaxLastYear; }

// No income gives 100,000. An income of 1,500,000 gives 75,000, with integer division truncating.
// A negative income gives 0.
qint64 DeductionThreshold(std::optional<qint64> totalIncome) {
    if (!totalIncome) return MedicalThresholdCeiling;
    return std::min(MedicalThresholdCeiling, std::max<qint64>(0, *totalIncome) * 5 / 100);
}

DeductionEstimate EstimateDeduction(int year, const std::vector<EstimatePayment>& payments,
                                    const QStringList& selfMedicationKeywords,
                                    std::optional<qint64> totalIncome,
                                    std::optional<qint64> taxableIncome) {
    DeductionEstimate estimate;
    estimate.Year = year;
    QStringList keys;
    // Keywords and contents are both passed through MatchKey before comparing.
    for (const QString& keyword : selfMedicationKeywords) keys.append(MatchKey(keyword));

    for (const EstimatePayment& payment : payments) {
        // Undated payments and those of other years do not count.
        if (!payment.Date.isValid() || payment.Date.year() != year) continue;
        // A negative payment counts as 0. For example, paid 3,000 with 5,000 reimbursed counts
        // 3,000 reimbursed and a net of 0.
        const qint64 paid = std::max<qint64>(0, payment.Paid);
        // A reimbursement larger than its payment reduces only that payment.
        const qint64 reimbursed = Clamp(payment.Reimbursed, 0, paid);
        const qint64 net = paid - reimbursed;
        estimate.Paid += paid;
        estimate.Reimbursed += reimbursed;
        // Category amounts are added as read, without the clamping applied to Paid and Reimbursed.
        for (size_t k = 0; k < payment.Categories.size(); ++k) estimate.Categories[k] += payment.Categories[k];
        // A person's entry is created at their first payment, keyed by the exact person text.
        PersonFigures& person = estimate.PerPerson[payment.Person];
        person.Paid += paid;
        person.Reimbursed += reimbursed;
        person.Net += net;
        // The date is valid here, so the month is 1 to 12 and the index is 0 to 11.
        estimate.NetPerMonth[size_t(payment.Date.month() - 1)] += net;
        if (keys.contains(MatchKey(payment.Content))) estimate.SelfMedicationPurchases += net;
    }
    estimate.Net = estimate.Paid - estimate.Reimbursed;

    estimate.Threshold = DeductionThreshold(totalIncome);
    estimate.ToThreshold = std::max<qint64>(0, estimate.Threshold - estimate.Net);
    // For example, a net of 180,000 against a threshold of 100,000 gives 80,000. A net below the
    // threshold gives 0, and the result never exceeds 2,000,000.
    estimate.MedicalDeduction = Clamp(estimate.Net - estimate.Threshold, 0, MedicalDeductionCap);

    if (const auto rule = SelfMedicationRuleOf(year)) {
        estimate.SelfMedicationApplies = true;
        estimate.SelfMedicationDeduction = Clamp(estimate.SelfMedicationPurchases - rule->Floor, 0, rule->Cap);
    } else {
        // Outside the rule's years the purchases are reset to 0 and the self-medication deduction
        // stays 0, so Medical remains the better scheme.
        estimate.SelfMedicationPurchases = 0;
    }
    // The two cannot be combined; on a tie the ordinary deduction is kept.
    if (estimate.SelfMedicationDeduction > estimate.MedicalDeduction) {
        estimate.Better = DeductionScheme::SelfMedication;
        estimate.BetterDeduction = estimate.SelfMedicationDeduction;
    } else {
        estimate.BetterDeduction = estimate.MedicalDeduction;
    }

    if (taxableIncome) {
        TaxReduction reduction;
        reduction.RatePercent = IncomeTaxRatePercent(year, *taxableIncome);
        // With a 50,000 deduction at 20 %, base is 1,000,000. With the surtax that gives 1,000,000
        // × 1021 / 100,000 = 10,210, without it 10,000. The residence tax saving is 5,000.
        const qint64 base = estimate.BetterDeduction * reduction.RatePercent;  // yen × percent
        reduction.IncomeTax = HasReconstructionSurtax(year) ? base * ReconstructionSurtaxPermille / 100'000 : base / 100;
        reduction.ResidenceTax = estimate.BetterDeduction * ResidenceTaxPercent / 100;
        estimate.Reduction = reduction;
    }
    return estimate;
}

QStringList EstimateAdvice(const DeductionEstimate& e, bool totalIncomeKnown) {
    QStringList lines;
    // The deduction is what the net expenses exceed the threshold by: below
    // it the yen still to go, exactly at it nothing yet (the next yen paid is
    // the first one deducted), above it the deduction.
    const QString threshold = FormatYen(double(e.Threshold));
    // Net equal to Threshold falls to the second branch, because the deduction is then 0.
    if (e.Net < e.Threshold) {
        lines.append(QStringLiteral("あと %1 で控除の対象").arg(FormatYen(double(e.ToThreshold))));
        lines.append(QStringLiteral("足切り額 %1 を超えて支払った分が控除されます。").arg(threshold));
    } else if (e.MedicalDeduction == 0) {
        lines.append(QStringLiteral("足切り額 %1 に届きました。これより多く支払った分が控除されます。").arg(threshold));
    } else {
        lines.append(QStringLiteral("医療費控除の見込み額は %1 です。").arg(FormatYen(double(e.MedicalDeduction))));
    }
    // The hint is shown only when the caller says the total income is unknown.
    if (!totalIncomeKnown)
        lines.append(QStringLiteral("総所得金額等が 200万円 未満なら、入力すると足切り額が下がります（所得の 5 %）。"));
    if (e.SelfMedicationApplies) {
        lines.append(QStringLiteral("セルフメディケーション控除の見込み額は %1 です。")
                         .arg(FormatYen(double(e.SelfMedicationDeduction))));
        // With both deductions at 0 neither is recommended, even though Better stays Medical.
        if (e.BetterDeduction == 0)
            lines.append(QStringLiteral("今のところ、どちらの控除も受けられません。"));
        else if (e.Better == DeductionScheme::SelfMedication)
            lines.append(QStringLiteral("セルフメディケーション税制を選ぶほうが有利です（二つは併用できません）。"));
        else
            lines.append(QStringLiteral("通常の医療費控除を選ぶほうが有利です（二つは併用できません）。"));
    } else {
        lines.append(QStringLiteral("%1年はセルフメディケーション税制の対象外です。").arg(e.Year));
    }
    // The tax saving is shown only when taxable income was given and some deduction exists.
    if (e.Reduction && e.BetterDeduction > 0)
        lines.append(QStringLiteral("所得税が約 %1（税率 %2 %）、住民税が約 %3 軽くなる見込みです。")
                         .arg(FormatYen(double(e.Reduction->IncomeTax)))
                         .arg(e.Reduction->RatePercent)
                         .arg(FormatYen(double(e.Reduction->ResidenceTax))));
    lines.append(EstimateNote);
    return lines;
}

std::vector<EstimatePayment> EstimatePaymentsFromGrid(const Grid& grid, int year) {
    namespace C = TransferGridColumn;
    std::vector<EstimatePayment> payments;
    // Hidden rows are read too, so the estimate does not depend on the screen's year filter.
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, C::Transfer) != TransferredText) continue;
        const auto date = ParseDateText(grid.TextMatrix(row, C::PaymentDate));
        if (!date || date->year() != year) continue;
        EstimatePayment payment;
        payment.Date = *date;
        payment.Person = grid.TextMatrix(row, C::Person);
        payment.Content = grid.TextMatrix(row, TreatmentContentColumn);
        payment.Paid = TransferAmount(grid, row, C::TotalPaid);
        payment.Reimbursed = TransferAmount(grid, row, C::Reimbursed);
        // Reads four consecutive columns starting at MedicalCost, in the order of Categories.
        for (int k = 0; k < 4; ++k) payment.Categories[size_t(k)] = TransferAmount(grid, row, C::MedicalCost + k);
        payments.push_back(payment);
    }
    return payments;
}

// ---- Settings files.

std::map<int, YearIncome> ReadIncomeFile(bool* damaged) {
    // A missing file is not damage: the result is empty and `damaged` stays false.
    if (damaged) *damaged = false;
    std::map<int, YearIncome> years;
    const QString path = SettingsFilePath(IncomeFileName);
    if (!QFileInfo::exists(path)) return years;
    try {
        for (const QStringList& line : ReadSettingsFile(path)) {
            // A line with other than three fields has no year and is treated as damage. The year
            // must be from 1900 to 9999.
            const auto year = line.size() == 3 ? SettingsInteger(line[0], 1900, 9999) : std::nullopt;
            YearIncome income{AmountValue(line.value(1)), AmountValue(line.value(2))};
            // A non-blank amount that does not parse marks the file as damaged, while a blank one
            // is accepted as not given.
            const bool amountsOk = (line.value(1).trimmed().isEmpty() || income.TotalIncome) &&
                                   (line.value(2).trimmed().isEmpty() || income.TaxableIncome);
            if (!year || !amountsOk) throw Failure::WithCode(ErrorCode::TypeMismatch);
            // When a year appears twice, the later line wins.
            years[int(*year)] = income;
        }
    } catch (const Failure&) {
        // One bad line discards the whole file's contents. The file itself is left as it is.
        if (damaged) *damaged = true;
        return {};
    }
    return years;
}

YearIncome ReadYearIncome(int year, bool* damaged) {
    const std::map<int, YearIncome> years = ReadIncomeFile(damaged);
    const auto found = years.find(year);
    return found == years.end() ? YearIncome{} : found->second;
}

void SaveYearIncome(int year, const YearIncome& income) {
    // A damaged file reads as empty here, so the rewrite then holds only this year.
    std::map<int, YearIncome> years = ReadIncomeFile();
    years[year] = income;
    std::vector<QVariantList> lines;
    // Years with neither amount are dropped, so saving an empty YearIncome removes that year's
    // line. The map writes the years in ascending order.
    for (const auto& [lineYear, lineIncome] : years)
        if (lineIncome.TotalIncome || lineIncome.TaxableIncome)
            lines.push_back({lineYear, AmountField(lineIncome.TotalIncome), AmountField(lineIncome.TaxableIncome)});
    // The settings folder is created if needed, so the first save can succeed.
    QDir().mkpath(SettingsFolder());
    WriteSettingsFile(SettingsFilePath(IncomeFileName), lines);
}

QStringList ReadSelfMedicationKeywords(bool* damaged) {
    if (damaged) *damaged = false;
    const QString path = SettingsFilePath(SelfMedicationFileName);
    if (!QFileInfo::exists(path)) return {};
    QStringList keywords;
    try {
        for (const QStringList& line : ReadSettingsFile(path)) {
            // Each line must be one non-blank field. Keywords are kept as written, untrimmed.
            if (line.size() != 1 || line.front().trimmed().isEmpty())
                throw Failure::WithCode(ErrorCode::TypeMismatch);
            keywords.append(line.front());
        }
    } catch (const Failure&) {
        if (damaged) *damaged = true;
        return {};
    }
    return keywords;
}

void SaveSelfMedicationKeywords(const QStringList& keywords) {
    std::vector<QVariantList> lines;
    // Blank keywords are dropped, so reading the file back never marks it damaged because of them.
    for (const QString& keyword : keywords)
        if (!keyword.trimmed().isEmpty()) lines.push_back({keyword});
    QDir().mkpath(SettingsFolder());
    WriteSettingsFile(SettingsFilePath(SelfMedicationFileName), lines);
}

}  // namespace harumoa
