#pragma once

// MasterScreen (Form2): the master registration screen. One of the four
// master lists at a time in its table, edited in place; tab buttons choose the
// list, a row of buttons saves, adds, deletes and reloads, a small pick list
// offers facility kinds and transport means, and rows are reordered by
// dragging their column-0 cell. The list operations themselves live in
// master/MasterLists; this screen turns the user's actions into them.
//
// A "button" is a picture box (Picture*), an icon (Image*) and a caption
// (Label*) that all react alike to the mouse.

#include "ScreenBase.h"
#include "master/MasterLists.h"

#include <QPoint>
#include <QWidget>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace harumoa {

class GridView;
struct SharedState;

// What a watched control of MasterScreen stands for.
enum class MasterScreenAction { None, Tab, Save, Add, Delete, Reload, DataSwitch, ListFrame, InputFrame };
struct MasterScreenTarget {
    MasterScreenAction action = MasterScreenAction::None;
    int index = 0;
};

class MasterScreen : public ScreenBase<MasterScreenTarget> {
    Q_OBJECT

public:
    explicit MasterScreen(SharedState& state, QWidget* parent = nullptr);
    ~MasterScreen() override;

    // Loads all four tables and shows the current data mode on the data
    // captions; the main window calls it each time it brings the screen to
    // the front.
    void Prepare();

    // Shows list i (1 family, 2 facilities, 3 contents, 4 results).
    void ShowTab(int tab);
    // The layout of the screen for the list shown (run on resizing and after
    // a list is brought forward).
    void マスター登録画面切替();

    // The data captions: the mode in use is white, the other grey. The mode
    // whose caption is white (0 when neither is).
    void SetDataModeCaptions(int dataMode);
    int CaptionDataMode() const;

    MasterState& Master() { return master_; }
    GridView* TableView(MasterList list) const;
    int ShownTab() const;

    // Controls, named as on the form (index 0 of the arrays unused).
    std::array<QFrame*, 5> Picture1{};   // tab buttons
    std::array<QLabel*, 5> Image1{};
    std::array<QLabel*, 5> Label1{};
    std::array<QGroupBox*, 5> Frame1{};  // one frame per list
    GridView* VSFlexGrid2 = nullptr;
    GridView* VSFlexGrid3 = nullptr;
    GridView* VSFlexGrid4 = nullptr;
    GridView* VSFlexGrid5 = nullptr;
    QGroupBox* Frame2 = nullptr;  // 入力メニュー
    QFrame* Picture2 = nullptr;   // 保存
    QLabel* Image2 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QFrame*, 4> Picture4{};  // 行追加, 行削除, 再読込
    std::array<QLabel*, 4> Image4{};
    std::array<QLabel*, 4> Label4{};
    std::array<QFrame*, 3> Picture3{};  // サンプルデータ, ユーザーデータ
    std::array<QLabel*, 3> Image3{};
    std::array<QLabel*, 3> Label3{};
    QLabel* Label5 = nullptr;  // "Sample"
    QListWidget* List1 = nullptr;
    QLabel* Label11 = nullptr;  // NowRow
    QLabel* Label12 = nullptr;  // NowCol

signals:
    // A data caption was clicked: 1 sample data, 2 user data.
    void DataSwitchRequested(int dataMode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using Action = MasterScreenAction;

    void Hover(const Target& target);
    void Click(const Target& target);
    void HoverBackground();
    void PaintTabCaptions(int highlighted);
    void PaintInputCaptions(QLabel* highlighted);

    void ConnectTable(GridView* view, MasterList list);
    void OnTableMouseDown(MasterList list, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          int row, int col, QPoint position);
    void OnTableMouseMove(MasterList list, int row, int col);
    void OnCurrentCellChanged(MasterList list, int row, int col);
    void OnPickListChosen(QListWidgetItem* item);
    void ShowPickList(int col, QPoint position);
    void HidePickList();
    void CommitCellEdit();
    void RunReload();
    MasterList ListOfTab(int tab) const;
    int TabOfList(MasterList list) const;

    MasterState master_;
    int dataMode_ = 0;
};

}  // namespace harumoa
