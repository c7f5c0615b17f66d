#pragma once

// The estimate of one year's deduction: how much of the medical expenses
// marked 転送 counts, the 医療費控除 and, in the years it exists, the
// セルフメディケーション税制 deduction, which of the two is larger, and what
// either saves in income and residence tax. It is an estimate to show where
// the household stands during the year, not a tax computation.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace harumoa {

class Grid;

// One payment as the estimate reads it.
struct EstimatePayment {
    QDate Date;
    QString Person;
    QString Content;          // 治療・検査内容, matched against the self-medication keywords
    qint64 Paid = 0;          // 支払った医療費金額
    qint64 Reimbursed = 0;    // 支払いのうち補填される金額
    std::array<qint64, 4> Categories{};  // 医療費, 医薬品, 介護サービス, その他交通費
};

// The deduction rules and the years they hold.
inline constexpr qint64 MedicalThresholdCeiling = 100'000;   // 10万円
inline constexpr qint64 MedicalDeductionCap = 2'000'000;     // 200万円
inline constexpr qint64 ReconstructionSurtaxPermille = 1021;  // × 1.021
inline constexpr qint64 ResidenceTaxPercent = 10;

// The years of the セルフメディケーション税制 and its figures.
struct SelfMedicationRule {
    int FirstYear;
    int LastYear;
    qint64 Floor;  // what the household pays itself first
    qint64 Cap;    // the largest deduction
};
const std::vector<SelfMedicationRule>& SelfMedicationRules();
std::optional<SelfMedicationRule> SelfMedicationRuleOf(int year);

// The marginal income-tax rate (percent) for a 課税される所得金額 in a year,
// and whether the reconstruction surtax applies that year.
int IncomeTaxRatePercent(int year, qint64 taxableIncome);
bool HasReconstructionSurtax(int year);

enum class DeductionScheme { Medical, SelfMedication };

struct TaxReduction {
    int RatePercent = 0;      // the marginal rate of the bracket
    qint64 IncomeTax = 0;     // deduction × rate (× 1.021 with the surtax)
    qint64 ResidenceTax = 0;  // deduction × 10 %
};

struct PersonFigures {
    qint64 Paid = 0;
    qint64 Reimbursed = 0;  // as counted: at most the payment itself
    qint64 Net = 0;
};

struct DeductionEstimate {
    int Year = 0;
    qint64 Paid = 0;
    qint64 Reimbursed = 0;  // each payment's reimbursement up to its own amount
    qint64 Net = 0;         // Paid − Reimbursed
    std::array<qint64, 4> Categories{};
    qint64 Threshold = MedicalThresholdCeiling;  // min(10万円, 5 % of 総所得金額等)
    qint64 ToThreshold = 0;                      // yen still to go before any deduction
    qint64 MedicalDeduction = 0;
    bool SelfMedicationApplies = false;
    qint64 SelfMedicationPurchases = 0;  // net of the payments with a ticked keyword
    qint64 SelfMedicationDeduction = 0;
    DeductionScheme Better = DeductionScheme::Medical;
    qint64 BetterDeduction = 0;
    std::optional<TaxReduction> Reduction;  // only when 課税される所得金額 is known
    std::map<QString, PersonFigures> PerPerson;
    std::array<qint64, 12> NetPerMonth{};
};

// The threshold of the 医療費控除: 5 % of 総所得金額等 when that is less than
// 10万円, else (and when the income is not known) 10万円.
qint64 DeductionThreshold(std::optional<qint64> totalIncome);

// The estimate of `year` over the payments (those of other years are left
// out). The threshold is 5 % of totalIncome when that is less than 10万円,
// else 10万円; a payment counts toward the self-medication purchases when its
// content equals one of the keywords (compared by MatchKey).
DeductionEstimate EstimateDeduction(int year, const std::vector<EstimatePayment>& payments,
                                    const QStringList& selfMedicationKeywords,
                                    std::optional<qint64> totalIncome,
                                    std::optional<qint64> taxableIncome);

// The estimate in plain Japanese, one sentence a line: below the threshold
// the yen still to go ("あと 23,400円 で控除の対象") and what counts, exactly
// at it that only what is paid beyond counts (the deduction is still 0),
// above it the deduction; then the self-medication figure, which of the two
// to choose, the tax saved, and EstimateNote last.
QStringList EstimateAdvice(const DeductionEstimate& estimate, bool totalIncomeKnown);
inline const QString EstimateNote =
    QStringLiteral("これは見積りです。税務上の助言ではありません。正確な金額は申告の際に確かめてください。");

// The payments of `year` marked 転送 in the transfer grid, hidden or not.
std::vector<EstimatePayment> EstimatePaymentsFromGrid(const Grid& transferGrid, int year);

// ---- What the user enters, remembered in the settings folder.

inline const QString IncomeFileName = QStringLiteral("所得金額.csv");
inline const QString SelfMedicationFileName = QStringLiteral("セルフメディケーション対象.csv");

struct YearIncome {
    std::optional<qint64> TotalIncome;    // 総所得金額等
    std::optional<qint64> TaxableIncome;  // 課税される所得金額
    bool operator==(const YearIncome&) const = default;
};

// 所得金額.csv: one line per year: year, 総所得金額等, 課税される所得金額,
// an amount not given written as "". A missing file gives nothing; a damaged
// one (a line of another shape, a value that is no amount) gives nothing
// with `damaged` set, and is not touched.
std::map<int, YearIncome> ReadIncomeFile(bool* damaged = nullptr);
YearIncome ReadYearIncome(int year, bool* damaged = nullptr);
// Replaces the year's line (the other years' lines stay) and writes the
// whole file. Throws Failure.
void SaveYearIncome(int year, const YearIncome& income);

// セルフメディケーション対象.csv: one quoted keyword per line. Missing: none;
// damaged: none with `damaged` set, the file untouched.
QStringList ReadSelfMedicationKeywords(bool* damaged = nullptr);
void SaveSelfMedicationKeywords(const QStringList& keywords);

// The largest amount a user can enter (and the file holds).
inline constexpr qint64 LargestIncome = 999'999'999'999;

}  // namespace harumoa
