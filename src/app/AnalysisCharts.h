#pragma once

// The chart window of the analysis screen: for the rows of the current result
// or a chosen year, the monthly totals stacked by category, the running total
// of the year against the deduction threshold, the totals per person and the
// largest facilities. The figures come from analysis/ChartData; this window
// only draws them, in the program's colours or in ink and paper.

#include "analysis/ChartData.h"

#include <QDialog>
#include <array>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;

namespace harumoa {

struct AnalysisState;
struct SharedState;

class AnalysisCharts : public QDialog {
    Q_OBJECT

public:
    AnalysisCharts(SharedState& state, AnalysisState& analysis, QWidget* parent = nullptr);

    // Reads the rows again (the result or the chosen year changed) and draws
    // every chart anew in the current colours.
    void Refresh();
    const ChartData& Data() const { return data_; }

    // The charts drawn as one picture, as the save button writes them.
    QByteArray PngBytes() const;
    QByteArray SvgBytes() const;

    QComboBox* SourceBox = nullptr;  // 表示中の行 or a year
    QLabel* HeadingLabel = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CloseButton = nullptr;
    std::array<QChartView*, 4> Views{};  // monthly, running total, people, facilities

private:
    void FillSources();
    void Draw();
    void Style(QChart* chart) const;
    void PaintCharts(QPainter& painter, const QSize& size) const;
    QSize PictureSize() const;

    SharedState& state_;
    AnalysisState& analysis_;
    ChartData data_;
};

}  // namespace harumoa
