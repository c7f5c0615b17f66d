/*
 * Turns the rows of the analysis grid into chart figures and saves chart images. ChartRowsOf reads
 * each wanted row into a ChartRow holding date, person, facility, four category amounts, paid and
 * net: either the shown rows or every row of one year. BuildChartData totals those per person, per
 * facility and per month, and lays out a month sequence with a running net that restarts each
 * January. ChartThreshold, ChartHeading and MonthCaption give the threshold, heading and month
 * labels for the same data, and SaveChartImages writes already-rendered PNG and SVG bytes under
 * one free name after asking.
 */
#include "analysis/ChartData.h"

#include "analysis/KeywordAggregation.h"
#include "common/Failure.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "transfer/DeductionEstimate.h"

#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>

namespace harumoa {

namespace {

namespace Col = AnalysisColumn;

qint64 Amount(const Grid& grid, int row, int col) { return AmountTextValue(grid.TextMatrix(row, col)); }

ChartRow RowOf(const Grid& grid, int row) {
    ChartRow chartRow;
    chartRow.Date = ParseDateText(grid.TextMatrix(row, Col::PaymentDate));
    chartRow.Person = grid.TextMatrix(row, Col::Person);
    chartRow.Facility = grid.TextMatrix(row, Col::FacilityName);
    // Category k is read from column MedicalCost + k, so these four columns must stay adjacent.
    for (int k = 0; k < 4; ++k) chartRow.Categories[size_t(k)] = Amount(grid, row, Col::MedicalCost + k);
    chartRow.Paid = Amount(grid, row, Col::TotalPaid);
    // As the deduction counts it: a reimbursement reduces only its own payment.
    chartRow.Net = chartRow.Paid - std::clamp(Amount(grid, row, Col::Reimbursed), qint64(0),
                                              std::max(qint64(0), chartRow.Paid));
    return chartRow;
}

QDate MonthOf(const QDate& date) { return QDate(date.year(), date.month(), 1); }

// Empty or whitespace-only names are totalled together under BlankKeyword.
QString NameOrBlank(const QString& name) { return name.trimmed().isEmpty() ? BlankKeyword : name; }

// Sorts by paid amount, highest first, and keeps at most count entries; People passes its own
// size, so no person is dropped.
std::vector<NamedTotal> Ranked(const std::map<QString, qint64>& totals, size_t count) {
    std::vector<NamedTotal> ranked;
    for (const auto& [name, paid] : totals) ranked.push_back({name, paid});
    // The map gives the names in order, so a stable sort keeps that on a tie.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const NamedTotal& a, const NamedTotal& b) { return a.Paid > b.Paid; });
    if (ranked.size() > count) ranked.resize(count);
    return ranked;
}

// DB解析グラフ_yyyy_mm_dd_NNN with the first running number free for both
// the .png and the .svg, as the other outputs name theirs.
QString ChartStem(SharedState& state, const QString& folder) {
    const QString date = state.ui.Today().toString(QStringLiteral("yyyy_MM_dd"));
    // Tries 001 to 999 and takes the first number at which neither file exists, so the pair always
    // shares one stem; if all are taken, it throws BadFileName.
    for (int n = 1; n <= 999; ++n) {
        const QString stem = folder + QStringLiteral("DB解析グラフ_%1_%2").arg(date).arg(n, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(stem + QStringLiteral(".png")) && !QFileInfo::exists(stem + QStringLiteral(".svg")))
            return stem;
    }
    throw Failure::WithCode(ErrorCode::BadFileName);
}

}  // namespace

// Year 0 takes only the rows not hidden, undated ones included. Any other year takes every row
// dated in that year, hidden or not, and drops undated rows.
std::vector<ChartRow> ChartRowsOf(const Grid& base, int year) {
    std::vector<ChartRow> rows;
    for (int row = base.FixedRows(); row < base.Rows(); ++row) {
        if (year == 0) {
            if (base.RowHidden(row)) continue;
            rows.push_back(RowOf(base, row));
            continue;
        }
        ChartRow chartRow = RowOf(base, row);
        if (chartRow.Date && chartRow.Date->year() == year) rows.push_back(std::move(chartRow));
    }
    return rows;
}

// Looks at every row, hidden ones included, and returns each dated year once, in ascending order.
std::vector<int> ChartYears(const Grid& base) {
    std::set<int> years;
    for (int row = base.FixedRows(); row < base.Rows(); ++row)
        if (const auto date = ParseDateText(base.TextMatrix(row, Col::PaymentDate))) years.insert(date->year());
    return {years.begin(), years.end()};
}

QStringList ChartCategoryNames() {
    return {QStringLiteral("診療・治療"), QStringLiteral("医薬品"), QStringLiteral("介護"),
            QStringLiteral("交通費")};
}

ChartData BuildChartData(const std::vector<ChartRow>& rows, int year, qint64 threshold) {
    ChartData data;
    data.Year = year;
    data.Threshold = threshold;
    std::map<QString, qint64> people;
    std::map<QString, qint64> facilities;
    std::map<QDate, MonthFigures> months;
    std::map<QDate, qint64> netPerMonth;
    for (const ChartRow& row : rows) {
        data.Paid += row.Paid;
        people[NameOrBlank(row.Person)] += row.Paid;
        facilities[NameOrBlank(row.Facility)] += row.Paid;
        // Undated rows still count toward the total paid, people and facilities, but they get no
        // month.
        if (!row.Date) {
            ++data.UndatedRows;
            continue;
        }
        MonthFigures& month = months[MonthOf(*row.Date)];
        for (size_t k = 0; k < row.Categories.size(); ++k) month.Categories[k] += row.Categories[k];
        netPerMonth[MonthOf(*row.Date)] += row.Net;
    }
    data.People = Ranked(people, people.size());
    data.Facilities = Ranked(facilities, LargestFacilityCount);

    // For one year, all twelve months from January to December are laid out, including empty ones.
    // For year 0, the range runs from the earliest month with data to the latest; with no dated
    // rows, first stays invalid and no months are produced.
    QDate first = year != 0 ? QDate(year, 1, 1) : QDate();
    QDate last = year != 0 ? QDate(year, 12, 1) : QDate();
    if (year == 0 && !months.empty()) {
        first = months.begin()->first;
        last = months.rbegin()->first;
    }
    qint64 running = 0;
    for (QDate month = first; month.isValid() && month <= last; month = month.addMonths(1)) {
        // A net of 1000 in Nov 2025 and 500 in Jan 2026 gives running values of 1000 for November,
        // 1000 for December and 500 for January.
        if (month.month() == 1) running = 0;
        // count() is checked before operator[], so months with no data are not inserted into the
        // maps.
        MonthFigures figures = months.count(month) ? months[month] : MonthFigures{};
        figures.Month = month;
        running += netPerMonth.count(month) ? netPerMonth[month] : 0;
        figures.RunningNet = running;
        data.Months.push_back(figures);
    }
    return data;
}

qint64 ChartThreshold(int year, const std::vector<ChartRow>& rows) {
    // For shown rows, a year is used only if exactly one year appears among the dated rows; no
    // year or several years give DeductionThreshold with no income.
    if (year == 0) {
        std::set<int> years;
        for (const ChartRow& row : rows)
            if (row.Date) years.insert(row.Date->year());
        if (years.size() != 1) return DeductionThreshold(std::nullopt);
        year = *years.begin();
    }
    return DeductionThreshold(ReadYearIncome(year).TotalIncome);
}

QString ChartHeading(const ChartData& data) {
    const QString source = data.Year != 0 ? QStringLiteral("%1年").arg(data.Year) : QStringLiteral("表示中の行");
    return QStringLiteral("%1　支払った医療費 %2").arg(source, FormatYen(double(data.Paid)));
}

// Within a single year only the month number is shown, such as 3; across years the caption reads
// like 2025/03.
QString MonthCaption(const ChartData& data, const QDate& month) {
    const bool oneYear = data.Months.empty() || data.Months.front().Month.year() == data.Months.back().Month.year();
    return oneYear ? QString::number(month.month()) : month.toString(QStringLiteral("yyyy/MM"));
}

// A path is added right after its write call returns, so the list names only files already
// written; declining the question returns an empty list. The second question only decides whether
// the folder is shown.
QStringList SaveChartImages(SharedState& state, const QByteArray& png, const QByteArray& svg) {
    QStringList written;
    Guarded(state, ChartOutputLabel, [&] {
        if (!state.ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("グラフをPNGとSVGの画像で出力します。"), QStringLiteral("実行しますか?")})))
            return;
        const QString folder = AnalysisFolder(QStringLiteral("グラフ"));
        MakeFolderPath(folder);
        const QString stem = ChartStem(state, folder);
        const QString pngPath = stem + QStringLiteral(".png");
        const QString svgPath = stem + QStringLiteral(".svg");
        WriteWholeFile(pngPath, png);
        written << pngPath;
        WriteWholeFile(svgPath, svg);
        written << svgPath;
        if (state.ui.Ask(state.MessageLines.Compose(
                {pngPath, svgPath, QStringLiteral("でグラフを出力しました。"),
                 QStringLiteral("出力先をエクスプローラで"), QStringLiteral("表示しますか?")})))
            state.ui.ShowFolder(folder);
    });
    return written;
}

}  // namespace harumoa
