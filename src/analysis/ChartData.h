#pragma once

// What the charts of the analysis screen show, prepared from the base grid
// without any widget: the monthly totals stacked by category, the running
// total of each year against the deduction threshold, the totals per person
// and the largest facilities. The chart window (app/AnalysisCharts) only
// draws these figures.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace harumoa {

class Grid;
struct SharedState;

// One payment row of the base grid as the charts read it.
struct ChartRow {
    std::optional<QDate> Date;  // none when the date cell is not a date
    QString Person;
    QString Facility;
    std::array<qint64, 4> Categories{};  // 診療・治療, 医薬品, 介護, 交通費
    qint64 Paid = 0;                     // 支払った医療費
    qint64 Net = 0;                      // Paid less its reimbursement (never below 0)
};

// The rows the charts show: year 0 takes the rows of the current result (the
// base grid's rows not hidden), any other year every row paid that year,
// whatever the result.
std::vector<ChartRow> ChartRowsOf(const Grid& base, int year);
// The years of the base grid's payment dates, ascending.
std::vector<int> ChartYears(const Grid& base);

// The four category names, in the order of ChartRow::Categories.
QStringList ChartCategoryNames();
inline constexpr int LargestFacilityCount = 10;

struct MonthFigures {
    QDate Month;  // the first of the month
    std::array<qint64, 4> Categories{};
    qint64 RunningNet = 0;  // the net paid from January of its year to its end
};

struct NamedTotal {
    QString Name;
    qint64 Paid = 0;
    bool operator==(const NamedTotal&) const = default;
};

struct ChartData {
    int Year = 0;                      // 0: the current result
    std::vector<MonthFigures> Months;  // consecutive months; a chosen year: January to December
    qint64 Threshold = 0;              // the deduction threshold the running total is set against
    std::vector<NamedTotal> People;      // largest first, names in order on a tie
    std::vector<NamedTotal> Facilities;  // the LargestFacilityCount largest, likewise
    qint64 Paid = 0;
    int UndatedRows = 0;  // rows in the per-person and facility totals but in no month
};

// The figures of the rows; year as for ChartRowsOf. The months run from the
// first to the last month paid (a chosen year: its twelve months); the
// running total starts again every January. An empty person or facility is
// named "空白".
ChartData BuildChartData(const std::vector<ChartRow>& rows, int year, qint64 threshold);

// The threshold for the charts of a year: from the 総所得金額等 remembered
// for it (DeductionThreshold), else 10万円; for the current result the year
// of its months when they all lie in one year.
qint64 ChartThreshold(int year, const std::vector<ChartRow>& rows);

// The heading of a chart window: "2024年" or "表示中の行" with the total.
QString ChartHeading(const ChartData& data);
// A month's axis caption: "4" when the months lie in one year (the axis is
// titled 月), else "2023/12".
QString MonthCaption(const ChartData& data, const QDate& month);

// Writes the charts as DB解析出力/グラフ/DB解析グラフ_yyyy_mm_dd_NNN.png and
// .svg (the same NNN), after asking; says where they are and offers to show
// the folder. Failures go to the error report under ChartOutputLabel. Returns
// the paths written (none when the user said no or it failed).
inline const QString ChartOutputLabel = QStringLiteral("グラフ出力");
QStringList SaveChartImages(SharedState& state, const QByteArray& png, const QByteArray& svg);

}  // namespace harumoa
