// The figures of the analysis charts, taken from a base grid without any
// display: which rows, the months stacked by category, the running total of
// each year against the threshold, the rankings, and the saved pictures.

#include "FakeUi.h"
#include "TestFolders.h"
#include "analysis/ChartData.h"
#include "analysis/KeywordAggregation.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "transfer/DeductionEstimate.h"

#include <QDir>
#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

namespace Col = AnalysisColumn;

// A base grid of rows written "date person facility medical medicine care
// transport reimbursed [hidden]"; the paid total is the sum of the four.
void FillBase(Grid& grid, const QStringList& rows) {
    grid.SetCols(Col::Count);
    grid.SetRows(int(rows.size()) + 1);
    grid.SetFixedRows(1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList f = rows[r].split(u' ');
        const int row = r + 1;
        grid.SetTextMatrix(row, Col::PaymentDate, f[0] == "-" ? QString() : f[0]);
        grid.SetTextMatrix(row, Col::Person, f[1] == "-" ? QString() : f[1]);
        grid.SetTextMatrix(row, Col::FacilityName, f[2] == "-" ? QString() : f[2]);
        qint64 paid = 0;
        for (int k = 0; k < 4; ++k) {
            grid.SetTextMatrix(row, Col::MedicalCost + k, f[3 + k]);
            paid += f[3 + k].toLongLong();
        }
        grid.SetTextMatrix(row, Col::TotalPaid, QString::number(paid));
        grid.SetTextMatrix(row, Col::Reimbursed, f[7]);
        grid.SetRowHidden(row, f.value(8) == "hidden");
    }
}

const QStringList Rows = {
    "2023/12/20 山田 中央病院 5000 0 0 0 0",
    "2024/01/10 山田 中央病院 30000 2000 0 1000 0",
    "2024/01/25 鈴木 青空薬局 0 4000 0 0 0",
    "2024/03/02 鈴木 中央病院 80000 0 0 0 100000",  // reimbursed beyond what was paid
    "2024/03/15 - - 0 0 7000 0 0 hidden",
    "nodate 山田 北医院 0 0 0 500 0",
};

}  // namespace

class ChartDataTest : public QObject {
    Q_OBJECT

private slots:
    void rowsOfResultOrYear();
    void monthsAndRunningTotal();
    void rankings();
    void thresholdFromTheYearsIncome();
    void picturesSavedWithDatedNames();
    void refusedOrFailedSaveWritesNothing();
};

void ChartDataTest::rowsOfResultOrYear() {
    Grid grid;
    FillBase(grid, Rows);
    // The result: the rows not hidden, the undated one among them.
    const std::vector<ChartRow> shown = ChartRowsOf(grid, 0);
    QCOMPARE(shown.size(), size_t(5));
    QVERIFY(!shown.back().Date);
    // A year: every row paid that year, the hidden one too.
    const std::vector<ChartRow> year = ChartRowsOf(grid, 2024);
    QCOMPARE(year.size(), size_t(4));
    QCOMPARE(year[3].Categories[2], qint64(7000));
    QCOMPARE(year[2].Paid, qint64(80000));
    QCOMPARE(year[2].Net, qint64(0));  // the reimbursement stops at its payment
    QCOMPARE(ChartYears(grid), (std::vector<int>{2023, 2024}));
}

void ChartDataTest::monthsAndRunningTotal() {
    Grid grid;
    FillBase(grid, Rows);
    // The result spans December to March: four months, the running total
    // starting again in January.
    const ChartData result = BuildChartData(ChartRowsOf(grid, 0), 0, 100'000);
    QCOMPARE(result.Months.size(), size_t(4));
    QCOMPARE(result.Months[0].Month, QDate(2023, 12, 1));
    QCOMPARE(result.Months[0].RunningNet, qint64(5000));
    QCOMPARE(result.Months[1].Categories, (std::array<qint64, 4>{30000, 6000, 0, 1000}));
    QCOMPARE(result.Months[1].RunningNet, qint64(37000));
    QCOMPARE(result.Months[2].RunningNet, qint64(37000));  // February: nothing paid
    QCOMPARE(result.Months[3].RunningNet, qint64(37000));  // March: all reimbursed
    QCOMPARE(result.UndatedRows, 1);
    QCOMPARE(result.Paid, qint64(5000 + 33000 + 4000 + 80000 + 500));
    QCOMPARE(MonthCaption(result, result.Months[0].Month), QStringLiteral("2023/12"));

    // A chosen year: its twelve months, the hidden row counted.
    const ChartData year = BuildChartData(ChartRowsOf(grid, 2024), 2024, 50'000);
    QCOMPARE(year.Months.size(), size_t(12));
    QCOMPARE(year.Months[2].Categories[2], qint64(7000));
    QCOMPARE(year.Months[11].RunningNet, qint64(37000 + 7000));
    QCOMPARE(year.Threshold, qint64(50'000));
    QCOMPARE(MonthCaption(year, year.Months[11].Month), QStringLiteral("12"));
    QCOMPARE(ChartHeading(year), QStringLiteral("2024年　支払った医療費 124,000円"));

    // Nothing shown: no months, nothing drawn from an invalid date.
    const ChartData none = BuildChartData({}, 0, 100'000);
    QVERIFY(none.Months.empty());
    QVERIFY(none.People.empty());
}

void ChartDataTest::rankings() {
    QStringList rows;
    // Twelve facilities paying 1..12 thousand, and two people on a tie.
    for (int i = 1; i <= 12; ++i)
        rows << QStringLiteral("2024/02/01 %1 施設%2 %3 0 0 0 0")
                    .arg(i % 2 ? QStringLiteral("山田") : QStringLiteral("鈴木"))
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(i * 1000);
    rows << "2024/02/02 - - 0 0 0 1000 0";
    rows << "2024/02/03 田中 施設01 0 0 0 0 0";
    Grid grid;
    FillBase(grid, rows);
    const ChartData data = BuildChartData(ChartRowsOf(grid, 2024), 2024, 100'000);
    QCOMPARE(data.Facilities.size(), size_t(LargestFacilityCount));
    QCOMPARE(data.Facilities.front(), (NamedTotal{"施設12", 12000}));
    QCOMPARE(data.Facilities.back(), (NamedTotal{"施設03", 3000}));
    // 鈴木 2+4+…+12 = 42, 山田 1+3+…+11 = 36 thousand; the empty name is 空白;
    // every person is kept, the one who paid nothing last.
    QCOMPARE(data.People.size(), size_t(4));
    QCOMPARE(data.People[0], (NamedTotal{"鈴木", 42000}));
    QCOMPARE(data.People[1], (NamedTotal{"山田", 36000}));
    QCOMPARE(data.People[2], (NamedTotal{BlankKeyword, 1000}));
    QCOMPARE(data.People[3], (NamedTotal{"田中", 0}));
}

void ChartDataTest::thresholdFromTheYearsIncome() {
    TempProgramFolder home;
    Grid grid;
    FillBase(grid, Rows);
    SaveYearIncome(2024, {qint64(1'000'000), std::nullopt});
    QCOMPARE(ChartThreshold(2024, ChartRowsOf(grid, 2024)), qint64(50'000));
    QCOMPARE(ChartThreshold(2023, ChartRowsOf(grid, 2023)), qint64(100'000));
    // The result: one year's rows take that year's, several the ceiling.
    QCOMPARE(ChartThreshold(0, ChartRowsOf(grid, 2024)), qint64(50'000));
    QCOMPARE(ChartThreshold(0, ChartRowsOf(grid, 0)), qint64(100'000));
}

void ChartDataTest::picturesSavedWithDatedNames() {
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 6, 1));
    SharedState state(ui);
    const QString folder = home.Path() + QStringLiteral("DB解析出力/グラフ/");
    QDir().mkpath(folder);
    // A picture of the day already there under 001 (only the SVG): both
    // pictures take the next number free for both.
    WriteFileBytes(folder + QStringLiteral("DB解析グラフ_2024_06_01_001.svg"), "old");
    ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
    const QStringList written = SaveChartImages(state, "png bytes", "<svg/>");
    QCOMPARE(written, (QStringList{folder + "DB解析グラフ_2024_06_01_002.png", folder + "DB解析グラフ_2024_06_01_002.svg"}));
    QCOMPARE(ReadFileBytes(written[0]), QByteArray("png bytes"));
    QCOMPARE(ReadFileBytes(written[1]), QByteArray("<svg/>"));
    // The user is told where they are and the folder is shown.
    QVERIFY(ui.messages.back().text.contains(written[0]));
    QVERIFY(ui.messages.back().text.contains(written[1]));
    QCOMPARE(ui.openings.back().what, QStringLiteral("folder"));
    QCOMPARE(ReadFileBytes(folder + "DB解析グラフ_2024_06_01_001.svg"), QByteArray("old"));
}

void ChartDataTest::refusedOrFailedSaveWritesNothing() {
    TempProgramFolder home;
    FakeUi ui;
    ui.SetToday(QDate(2024, 6, 1));
    SharedState state(ui);
    ui.Answer({MessageAnswer::No});
    QVERIFY(SaveChartImages(state, "png", "svg").isEmpty());
    QVERIFY(!QFileInfo::exists(home.Path() + QStringLiteral("DB解析出力/グラフ")));

    // A file where the folder belongs: the failure is reported, nothing written.
    QDir().mkpath(home.Path() + QStringLiteral("DB解析出力"));
    WriteFileBytes(home.Path() + QStringLiteral("DB解析出力/グラフ"), "a file");
    ui.Clear();
    ui.Answer({MessageAnswer::Yes});
    QVERIFY(SaveChartImages(state, "png", "svg").isEmpty());
    QVERIFY(ui.MessageTexts().join('\n').contains(ChartOutputLabel));
}

QTEST_GUILESS_MAIN(ChartDataTest)
#include "tst_chartdata.moc"
