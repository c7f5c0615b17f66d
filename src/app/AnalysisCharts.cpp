/*
 * Draws the analysis chart window. A combo box picks either the rows currently shown (data 0) or
 * one of the years found in the analysis grid. Draw turns those rows into a ChartData and then
 * into four new charts in a 2×2 grid of views: stacked monthly bars, the running total against a
 * dashed threshold line, and two horizontal rankings. Each Draw styles the new charts for normal
 * or high-contrast colours and deletes the charts they replace. Saving paints the scenes of the
 * four views, under one heading, once into a PNG image and once into an SVG generator.
 */
#include "app/AnalysisCharts.h"

#include "analysis/KeywordAggregation.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLegend>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace harumoa {

namespace {

// Four colours told apart also by readers with a red-green weakness.
const std::array<QColor, 4> CategoryColours = {QColor(0, 114, 178), QColor(230, 159, 0), QColor(0, 158, 115),
                                                QColor(204, 121, 167)};
// In ink and paper the categories differ by their hatching, not by colour.
const std::array<Qt::BrushStyle, 4> CategoryPatterns = {Qt::SolidPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                                        Qt::Dense6Pattern};

// Titles are in view order. Index i here matches Views[i] and the charts array in Draw, so this
// order decides each chart's title and each view's accessible name.
const std::array<QString, 4> ChartTitles = {
    QStringLiteral("月別の支払額（区分別）"), QStringLiteral("年の累計と控除の足切り額"),
    QStringLiteral("人ごとの支払額"), QStringLiteral("支払額の多い施設（上位10）")};

// The axis runs from 0 to 10% above the largest value, and Qt then rounds the range to tidy
// numbers; a largest value of 45,000 gives 0 to 49,500 before rounding. A largest value of zero or
// less counts as 1, so the range is never empty.
QValueAxis* YenAxis(qint64 largest) {
    auto* axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->setRange(0, double(std::max<qint64>(largest, 1)) * 1.1);
    axis->applyNiceNumbers();
    axis->setTitleText(QStringLiteral("円"));
    return axis;
}

}  // namespace

AnalysisCharts::AnalysisCharts(SharedState& state, AnalysisState& analysis, QWidget* parent)
    : QDialog(parent), state_(state), analysis_(analysis) {
    setObjectName(QStringLiteral("AnalysisCharts"));
    setWindowTitle(QStringLiteral("DB解析グラフ"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* sourceCaption = new QLabel(QStringLiteral("対象(&T)"), this);
    SourceBox = new QComboBox(this);
    SourceBox->setObjectName(QStringLiteral("SourceBox"));
    SourceBox->setAccessibleName(QStringLiteral("グラフにする行"));
    sourceCaption->setBuddy(SourceBox);
    HeadingLabel = new QLabel(this);
    HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
    SaveButton = new QPushButton(QStringLiteral("画像で保存(&S)"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setAccessibleName(QStringLiteral("グラフをPNGとSVGで保存"));
    CloseButton = new QPushButton(QStringLiteral("閉じる"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setAccessibleName(QStringLiteral("グラフを閉じる"));
    top->addWidget(sourceCaption);
    top->addWidget(SourceBox);
    top->addWidget(HeadingLabel, 1);
    top->addWidget(SaveButton);
    top->addWidget(CloseButton);
    layout->addLayout(top);

    auto* charts = new QGridLayout;
    // There are four views; view i goes to row i/2 and column i%2, so views 0 and 1 sit on top and
    // views 2 and 3 below.
    for (size_t i = 0; i < Views.size(); ++i) {
        auto* view = new QChartView(this);
        view->setObjectName(QStringLiteral("ChartView%1").arg(i + 1));
        view->setAccessibleName(ChartTitles[i]);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(420, 260);
        charts->addWidget(view, int(i / 2), int(i % 2));
        Views[i] = view;
    }
    layout->addLayout(charts, 1);
    resize(1280, 900);

    // Picking another source redraws the charts. FillSources blocks this signal while it rebuilds
    // the list, so its clear and refill do not call Draw.
    connect(SourceBox, &QComboBox::currentIndexChanged, this, [this] { Draw(); });
    // Both pictures are made when the button is clicked, from the charts shown at that moment.
    connect(SaveButton, &QPushButton::clicked, this, [this] { SaveChartImages(state_, PngBytes(), SvgBytes()); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    // FillSources must run before the first Draw so that the combo box has a current item for Draw
    // to read.
    FillSources();
    Draw();
}

void AnalysisCharts::Refresh() {
    FillSources();
    Draw();
}

void AnalysisCharts::FillSources() {
    // The old choice is remembered by its data (0 or a year), not by its index, because the list
    // of years may change between refills.
    const int chosen = SourceBox->currentData().toInt();
    // Signals are blocked during the rebuild; callers run Draw themselves after FillSources.
    const QSignalBlocker blocker(SourceBox);
    SourceBox->clear();
    SourceBox->addItem(QStringLiteral("表示中の行"), 0);
    for (int year : ChartYears(analysis_.VSFlexGrid1)) SourceBox->addItem(QStringLiteral("%1年").arg(year), year);
    // If the chosen year is gone, findData returns -1 and max turns it into 0, which is the
    // shown-rows item.
    SourceBox->setCurrentIndex(std::max(0, SourceBox->findData(chosen)));
}

namespace {
// The family the program's type resolves to: the SVG names it, so that a
// viewer without the same substitutions draws the same type.
QString ResolvedFamily() { return QFontInfo(QApplication::font()).family(); }
}  // namespace

// Must run after the axes are attached, because it styles whatever chart->axes() returns. In high
// contrast, the background takes the ink colour, while text, axis lines and dotted grid lines take
// the paper colour. Otherwise the background is white, the text black and the solid grid light
// grey. Every font gets the resolved family.
void AnalysisCharts::Style(QChart* chart) const {
    const bool high = state_.IsHighContrast();
    const QString family = ResolvedFamily();
    const auto withFamily = [&](QFont font) {
        font.setFamily(family);
        return font;
    };
    const QColor back = high ? QColor::fromRgb(state_.InkColour) : QColor(Qt::white);
    const QColor fore = high ? QColor::fromRgb(state_.PaperColour) : QColor(Qt::black);
    // Figures with thousands separators, as everywhere in the program.
    chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    chart->setLocalizeNumbers(true);
    chart->setBackgroundBrush(back);
    chart->setBackgroundRoundness(0);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(fore);
    QFont title = withFamily(chart->titleFont());
    title.setBold(true);
    title.setPointSizeF(10.5);
    chart->setTitleFont(title);
    chart->legend()->setLabelColor(fore);
    chart->legend()->setFont(withFamily(chart->legend()->font()));
    chart->legend()->setAlignment(Qt::AlignBottom);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(fore);
        axis->setLabelsFont(withFamily(axis->labelsFont()));
        axis->setTitleFont(withFamily(axis->titleFont()));
        axis->setTitleBrush(fore);
        axis->setLinePenColor(fore);
        axis->setGridLineColor(high ? fore : QColor(200, 200, 200));
        QPen grid = axis->gridLinePen();
        grid.setStyle(high ? Qt::DotLine : Qt::SolidLine);
        axis->setGridLinePen(grid);
    }
}

void AnalysisCharts::Draw() {
    // Year 0 stands for the rows currently shown; any other value selects that year's rows from
    // the grid.
    const int year = SourceBox->currentData().toInt();
    const std::vector<ChartRow> rows = ChartRowsOf(analysis_.VSFlexGrid1, year);
    // data_ is kept so that the heading, Data() and the saved pictures all use the same figures as
    // the drawn charts.
    data_ = BuildChartData(rows, year, ChartThreshold(year, rows));
    HeadingLabel->setText(ChartHeading(data_));
    const bool high = state_.IsHighContrast();
    const QColor paper = QColor::fromRgb(state_.PaperColour);
    const QColor ink = QColor::fromRgb(state_.InkColour);
    const QStringList categories = ChartCategoryNames();
    QStringList months;
    for (const MonthFigures& month : data_.Months) months << MonthCaption(data_, month.Month);

    // Monthly totals stacked by category.
    auto* monthly = new QChart;
    auto* stacked = new QStackedBarSeries;
    // The value axis must reach the tallest stack, so each month's categories are summed; 3,000 +
    // 1,200 + 0 + 500 gives 4,700.
    qint64 largestMonth = 0;
    for (const MonthFigures& month : data_.Months) {
        qint64 sum = 0;
        for (qint64 value : month.Categories) sum += value;
        largestMonth = std::max(largestMonth, sum);
    }
    // Four sets, one per category. Each set holds one value per month in the order of
    // data_.Months, matching the captions on the month axis, so ChartCategoryNames and each
    // month's Categories need at least four entries. High contrast replaces the colour fills with
    // paper-coloured hatching.
    for (int k = 0; k < 4; ++k) {
        auto* set = new QBarSet(categories[k]);
        for (const MonthFigures& month : data_.Months) *set << double(month.Categories[size_t(k)]);
        set->setBrush(high ? QBrush(paper, CategoryPatterns[size_t(k)]) : QBrush(CategoryColours[size_t(k)]));
        set->setPen(QPen(high ? paper : QColor(Qt::black), 1));
        stacked->append(set);
    }
    monthly->addSeries(stacked);
    auto* monthAxis = new QBarCategoryAxis;
    monthAxis->append(months);
    // More than a year's months do not fit side by side.
    if (months.size() > 12) monthAxis->setLabelsAngle(-90);
    else monthAxis->setTitleText(QStringLiteral("月"));
    monthly->addAxis(monthAxis, Qt::AlignBottom);
    stacked->attachAxis(monthAxis);
    QValueAxis* monthYen = YenAxis(largestMonth);
    monthly->addAxis(monthYen, Qt::AlignLeft);
    stacked->attachAxis(monthYen);

    // The running total of the year against the threshold.
    auto* running = new QChart;
    auto* total = new QLineSeries;
    total->setName(QStringLiteral("累計（補填を差し引いた額）"));
    auto* threshold = new QLineSeries;
    threshold->setName(QStringLiteral("足切り額 %1").arg(FormatYen(double(data_.Threshold))));
    // Starting from the threshold keeps the dashed line inside the axis even when the running
    // total stays below it.
    qint64 largestRunning = data_.Threshold;
    // The x value is the month's index; the category axis attached below labels positions 0, 1, 2…
    // with the month captions.
    for (size_t m = 0; m < data_.Months.size(); ++m) {
        total->append(double(m), double(data_.Months[m].RunningNet));
        threshold->append(double(m), double(data_.Threshold));
        largestRunning = std::max(largestRunning, data_.Months[m].RunningNet);
    }
    total->setPen(QPen(high ? paper : CategoryColours[0], 3));
    total->setPointsVisible(true);
    threshold->setPen(QPen(high ? paper : QColor(213, 94, 0), 2, Qt::DashLine));
    // Each line's marker is a short line of its own pen, so the dashed
    // threshold stands apart from the running total without colour.
    running->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    running->addSeries(total);
    running->addSeries(threshold);
    auto* runningMonths = new QBarCategoryAxis;
    runningMonths->append(months);
    if (months.size() > 12) runningMonths->setLabelsAngle(-90);
    else runningMonths->setTitleText(QStringLiteral("月"));
    running->addAxis(runningMonths, Qt::AlignBottom);
    QValueAxis* runningYen = YenAxis(largestRunning);
    running->addAxis(runningYen, Qt::AlignLeft);
    for (QLineSeries* line : {total, threshold}) {
        line->attachAxis(runningMonths);
        line->attachAxis(runningYen);
    }

    // Totals per person and the largest facilities, largest on top.
    const auto ranking = [&](const std::vector<NamedTotal>& totals, const QString& name) {
        auto* chart = new QChart;
        auto* series = new QHorizontalBarSeries;
        auto* set = new QBarSet(name);
        QStringList names;
        qint64 largest = 0;
        for (auto it = totals.rbegin(); it != totals.rend(); ++it) {
            *set << double(it->Paid);
            names << it->Name;
            largest = std::max(largest, it->Paid);
        }
        set->setBrush(high ? QBrush(paper) : QBrush(CategoryColours[0]));
        set->setPen(QPen(high ? paper : QColor(Qt::black), 1));
        // The figure beside its bar, readable even beside the shortest bar.
        set->setLabelColor(high ? paper : QColor(Qt::black));
        QFont labelFont = set->labelFont();
        labelFont.setFamily(ResolvedFamily());
        set->setLabelFont(labelFont);
        series->append(set);
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        // @value makes each label show its bar's own figure.
        series->setLabelsFormat(QStringLiteral("@value"));
        chart->addSeries(series);
        auto* axis = new QBarCategoryAxis;
        axis->append(names);
        // Ten names one under another: a smaller type, so none is cut short.
        QFont small = axis->labelsFont();
        small.setPointSizeF(8);
        axis->setLabelsFont(small);
        chart->addAxis(axis, Qt::AlignLeft);
        series->attachAxis(axis);
        QValueAxis* yen = YenAxis(largest);
        chart->addAxis(yen, Qt::AlignBottom);
        series->attachAxis(yen);
        // The chart has a single set, so a legend would only repeat its name.
        chart->legend()->hide();
        return chart;
    };
    QChart* people = ranking(data_.People, QStringLiteral("支払額"));
    QChart* facilities = ranking(data_.Facilities, QStringLiteral("支払額"));

    // Same order as ChartTitles and Views, so chart i gets title i and view i.
    const std::array<QChart*, 4> charts = {monthly, running, people, facilities};
    for (size_t i = 0; i < charts.size(); ++i) {
        charts[i]->setTitle(ChartTitles[i]);
        Style(charts[i]);
        // The old chart is deleted only after the view holds the new one, so the view never points
        // at a deleted chart. Without the delete, each redraw would leave the previous chart
        // allocated.
        QChart* old = Views[i]->chart();
        Views[i]->setChart(charts[i]);
        delete old;
        // The area of the view around the chart follows the same choice of ink or white.
        Views[i]->setBackgroundBrush(high ? ink : QColor(Qt::white));
    }
}

// Only the first view is measured: 600×380 viewports give a 1200×800 picture (2 × 600 wide, 40 + 2
// × 380 high).
QSize AnalysisCharts::PictureSize() const {
    // Two views side by side, two above each other, under the heading.
    const QSize view = Views[0]->viewport()->size();
    return QSize(2 * view.width(), 40 + 2 * view.height());
}

// Fills the background, writes a 40-pixel bold heading made of the window title and the chart
// heading, then renders each view into its quarter of the area below.
void AnalysisCharts::PaintCharts(QPainter& painter, const QSize& size) const {
    const bool high = state_.IsHighContrast();
    const QColor back = high ? QColor::fromRgb(state_.InkColour) : QColor(Qt::white);
    const QColor fore = high ? QColor::fromRgb(state_.PaperColour) : QColor(Qt::black);
    painter.fillRect(QRect(QPoint(0, 0), size), back);
    const int headingHeight = 40;
    painter.setPen(fore);
    QFont font = QApplication::font();
    font.setFamily(ResolvedFamily());
    font.setPointSizeF(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(12, 0, size.width() - 24, headingHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("%1　%2").arg(windowTitle(), ChartHeading(data_)));
    // With a 1200×800 picture, each quarter is 600×380, and view 3 lands at (600, 420).
    const int width = (size.width()) / 2;
    const int height = (size.height() - headingHeight) / 2;
    for (size_t i = 0; i < Views.size(); ++i) {
        const QRect target(int(i % 2) * width, headingHeight + int(i / 2) * height, width, height);
        // The view's scene, so the picture holds lines and texts (an SVG
        // that scales), not a copy of the screen's pixels.
        Views[i]->render(&painter, target, Views[i]->viewport()->rect());
    }
}

QByteArray AnalysisCharts::PngBytes() const {
    // RGB32 has no alpha; PaintCharts fills every pixel with the background first.
    QImage image(PictureSize(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintCharts(painter, image.size());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray AnalysisCharts::SvgBytes() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The size and view box are both the picture size, so one SVG unit matches one PNG pixel. The
    // title and description carry the window title and the heading as text.
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(PictureSize());
    generator.setViewBox(QRect(QPoint(0, 0), PictureSize()));
    generator.setTitle(windowTitle());
    generator.setDescription(ChartHeading(data_));
    {
        QPainter painter(&generator);
        PaintCharts(painter, PictureSize());
    }
    return bytes;
}

}  // namespace harumoa
