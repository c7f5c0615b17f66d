#pragma once

// AnalysisScreen (Form5): the database-analysis screen. The base grid of every
// payment record that is not deleted fills the screen; a movable frame
// (Frame2) offers the six keyword lists, the selection list and the 集計開始
// button; a second movable frame (Frame6) shows the conditions and the totals
// of the last aggregation. The operations live in analysis/KeywordAggregation;
// this screen turns the user's actions into them and shows their state.
//
// A "button" is a picture box (Picture*), an icon (Image*) and a caption
// (Label*) that all react alike to the mouse.

#include "ScreenBase.h"
#include "analysis/KeywordAggregation.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace harumoa {

class AnalysisCharts;
class GridView;
struct SharedState;

// What a watched control of AnalysisScreen stands for.
enum class AnalysisScreenAction {
    None, Reload, Conditions, Aggregate, Back, ResultsBack, Workbook, Csv, Chart,
    KeywordList, SelectionList, ConditionsList, KeywordFrame, ResultsFrame
};
struct AnalysisScreenTarget {
    AnalysisScreenAction action = AnalysisScreenAction::None;
    int index = 0;
};

class AnalysisScreen : public ScreenBase<AnalysisScreenTarget> {
    Q_OBJECT

public:
    explicit AnalysisScreen(SharedState& state, QWidget* parent = nullptr);
    ~AnalysisScreen() override;

    // What the menu runs before showing the screen: LoadAnalysisGrid, then
    // SetKeywordLists.
    void PrepareToShow();
    // After a data switch: the grid and the lists of the new data set.
    void RebuildAnalysisLists();
    // Repaints grids, frames and captions for the high-contrast state.
    void ApplyHighContrast();
    // The developer panel: the Colへ連番 button.
    void SetDeveloperPanelVisible(bool visible);

    AnalysisState& Analysis() { return analysis_; }

    // Controls, named as on the form (index 0 of the arrays unused).
    std::array<QFrame*, 3> Picture1{};  // 再表示, 集計条件
    std::array<QLabel*, 3> Image1{};
    std::array<QLabel*, 3> Label1{};
    std::array<QFrame*, 4> Picture4{};  // エクセル出力, CSV出力, グラフ
    std::array<QLabel*, 4> Image4{};
    std::array<QLabel*, 4> Label4{};
    GridView* VSFlexGrid1 = nullptr;  // the base grid

    QFrame* Frame2 = nullptr;  // the keyword lists
    std::array<QLabel*, 7> Label5{};       // captions of the lists
    std::array<QListWidget*, 7> List1{};   // the keyword lists
    QFrame* Frame3 = nullptr;              // holds List2
    QListWidget* List2 = nullptr;          // 全選択, 全解除, 反転
    std::array<QFrame*, 3> Picture2{};     // 集計開始, 戻る
    std::array<QLabel*, 3> Image2{};
    std::array<QLabel*, 3> Label2{};
    std::array<QLabel*, 4> Label6{};       // the key hints

    QFrame* Frame6 = nullptr;  // the results
    QListWidget* List3 = nullptr;          // the conditions
    GridView* VSFlexGrid2 = nullptr;       // the totals
    QFrame* Picture3 = nullptr;            // 戻る
    QLabel* Image3 = nullptr;
    QLabel* Label3 = nullptr;

    QLabel* Text1 = nullptr;         // the notice box
    AnalysisCharts* Charts = nullptr;  // the chart window, made at the first グラフ
    QPushButton* Command1 = nullptr; // Colへ連番 (developer panel)

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using Action = AnalysisScreenAction;

    void Hover(const Target& target);
    void Click(const Target& target);
    void PaintCaptions(QLabel* highlighted);

    // Keys the screen handles before the control with the focus; true when
    // the key was used.
    bool HandleKey(int key);
    void MakeCurrent(int category, bool focusList);
    void PaintCurrentList();
    void FillLists();
    void FillList(int category);
    void ToggleItem(int category, int row);
    void OnSelectionChosen(QListWidgetItem* item);
    void ShowResults();
    void OpenCharts();
    // The open chart window follows the rows shown.
    void RefreshCharts();
    void SyncFrames();
    void Layout();

    AnalysisState analysis_;
    QWidget* dragged_ = nullptr;
    QPoint dragStart_;
    bool filling_ = false;
};

}  // namespace harumoa
