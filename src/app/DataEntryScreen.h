#pragma once

// The data-entry screen Form1: sixteen inputs in six numbered groups, the
// toolbar and the save buttons, and beside the inputs one of five pick-list
// frames (the calendar, the family, facility and keyword lists, the amount
// keypad) or the record list.
//
// The screen is thin: its controls show the entry state (state.Entry) and
// the screen's controls (EntryControls), and every user action runs one of
// the operations of the records module and then shows the state again. It
// talks to the user only through state.ui.

#include "StartUpSteps.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;

namespace harumoa {

struct SharedState;
struct EntryControls;
class GridView;
class DataEntryFrame;
class DataEntryPictureButton;
class ReceiptStrip;

class DataEntryScreen : public QWidget {
    Q_OBJECT

public:
    explicit DataEntryScreen(SharedState& state, QWidget* parent = nullptr);
    ~DataEntryScreen() override;

    // ---- The start-up's steps (StartUpSteps), after ReadData:
    // 14–17: the date labels, the calendar, the facility kind 医療機関,
    // ExpenseKeyList, the first record in the inputs, the position label.
    void PrepareEntryScreen(const EntryStartDate& date);
    // 19: the record list and Image1 placed.
    void ArrangeEntryScreen();
    // 22–23: input 1 highlighted (inputs 1–10 stay locked, 11–16 open) and
    // the record list sized to the screen.
    void FinishEntryScreen();
    // All of the start at once: ReadData and the three steps, with the date
    // labels of today (the year label DisplayYear when in 2011–2035).
    void PrepareAtStart();

    // Before the main window shows the screen (menu entry 1): the toolbar's
    // list caption follows the record list, and the screen shows the state
    // again (other screens may have changed it).
    void PrepareToShow();
    // Shows the entry state and the screen's controls again.
    void Refresh();
    // The high-contrast repaint (HighContrast "ON").
    void ApplyHighContrast();
    // The developer panel Frame8 and the record list's record-number
    // columns shown or hidden (the main window's toggle).
    void SetDeveloperPanelVisible(bool visible);

    // The year label (the calendar year), which the main window takes as
    // DisplayYear on a menu caption click.
    QString YearLabelText() const;

    // The notice box コメント表示, for QtUi::SetNoticeSink. The screen
    // registers it itself when state.ui is a QtUi.
    QLabel* NoticeBox() const { return noticeBox_; }
    void ShowNotice(const QString& text, bool visible);

    EntryControls& Controls() { return *controls_; }

    // ---- The controls, named as in the window definition (objectName the
    // same, indexed ones "Name(i)"). Index 0 of the arrays is unused.
    std::array<QLineEdit*, 17> Text1{};
    std::array<QLabel*, 17> InputLabel{};
    std::array<QRadioButton*, 3> Option1{};  // 1 転送, 2 非転送
    std::array<QRadioButton*, 4> Option2{};  // 1 医療機関, 2 薬局, 3 その他施設
    QCheckBox* Check1 = nullptr;             // 自動改行
    QCheckBox* Check2 = nullptr;             // 固定 (inputs 2–3)
    QCheckBox* Check3 = nullptr;             // 固定 (inputs 4–8)
    QCheckBox* Check4 = nullptr;             // 保存後入力表示をクリア
    std::array<DataEntryFrame*, 7> Group{};  // the input groups ①..⑥

    QWidget* PickListFrame = nullptr;        // the container of the five frames
    std::array<DataEntryFrame*, 6> Frame1{};
    GridView* VSFlexGrid1 = nullptr;         // the entry calendar
    GridView* VSFlexGrid2 = nullptr;         // family
    GridView* VSFlexGrid3 = nullptr;         // facilities
    GridView* VSFlexGrid4 = nullptr;         // contents
    GridView* VSFlexGrid5 = nullptr;         // results
    GridView* VSFlexGrid8 = nullptr;         // the record list

    std::array<QLabel*, 4> Label6{};          // year, month, day
    QLabel* Label5 = nullptr;                 // period
    QLabel* Label8 = nullptr;                 // holiday
    std::array<QPushButton*, 13> Command12{}; // month buttons
    std::array<QPushButton*, 3> Command5{};   // 1 昨年, 2 本年
    QPushButton* Command6 = nullptr;          // ＜
    QLineEdit* Text2 = nullptr;               // 日付手入力

    std::array<QRadioButton*, 7> Option3{};   // keypad targets (5 unused)
    QLineEdit* Text3 = nullptr;               // keypad display
    std::array<QPushButton*, 10> Command2{};  // digits 0..9
    QPushButton* Command3 = nullptr;          // Enter
    QPushButton* Command4 = nullptr;          // AC

    std::array<DataEntryPictureButton*, 6> Picture3{};  // toolbar
    std::array<QPushButton*, 3> Command7{};   // 1 上書保存, 2 新規保存
    std::array<QPushButton*, 3> Command9{};   // 1 ↑, 2 ↓
    QLabel* Label4 = nullptr;                 // position "3/12"
    QLabel* Image1 = nullptr;

    DataEntryFrame* ReceiptFrame = nullptr;   // 領収書, below the inputs
    ReceiptStrip* Receipts = nullptr;         // the shown payment's receipts
    QPushButton* ReadReceiptButton = nullptr; // 領収書読取

    QWidget* Frame8 = nullptr;                // developer panel
    QPushButton* Command1 = nullptr;          // Index
    QLabel* Rec8Label = nullptr;
    QLabel* Rec7Label = nullptr;
    QLabel* EditLabel = nullptr;

    // Files dropped on the screen: attached as receipts as if chosen with
    // the 領収書 button.
    void DropReceiptFiles(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* BuildToolbar();
    QWidget* BuildInputs();
    void BuildPickLists();
    DataEntryFrame* BuildDateFrame();
    DataEntryFrame* BuildFamilyFrame();
    DataEntryFrame* BuildFacilityFrame();
    DataEntryFrame* BuildKeywordFrame();
    DataEntryFrame* BuildKeypadFrame();
    void BuildDeveloperPanel();
    DataEntryFrame* BuildReceiptFrame(QWidget* parent);
    // The drag-and-drop events of the screen and its inputs: whether the
    // event carried local files and was taken.
    bool HandleFileDrop(QEvent* event);
    QLineEdit* MakeInput(int index, QWidget* parent);
    QLabel* MakeLabel(int index, const QString& text, QWidget* parent);

    void LayoutPickLists();
    void PlaceRecordList();
    void SetHelp(QWidget* widget, std::function<QString()> help);

    // Runs a user action and shows the state afterwards.
    template <class Action>
    void Act(Action&& action);

    // Pixels of the screen's design at 9 points and 96 DPI, scaled to the
    // font the screen really has.
    int Px(int pixels) const;

    void InputPressed(int index);
    // Keyboard use: Ctrl+S, Ctrl+N and Delete; a pick list that picks with
    // Enter/Space; the focus into the pick list that is shown.
    void BuildShortcuts();
    void PickFromKeyboard(GridView* list);
    void FocusShownPickList();
    // The input that the pick list or frame holding focus fills.
    QWidget* InputFilledFrom(const QWidget* focus) const;
    void InputKey(int index, int key);
    void ShowInputIndexes();
    // Puts the focus into the first amount input that a save refused.
    void FocusRefusedAmount();

    SharedState& state_;
    std::unique_ptr<EntryControls> controls_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* noticeBox_ = nullptr;
    QWidget* keywordPanel_[2] = {nullptr, nullptr};
    QHash<QObject*, std::function<QString()>> help_;
    int acting_ = 0;
    bool destroying_ = false;
    // While an action waits (a notice, a flash, a question), the screen
    // keeps showing the state as the action changes it.
    QTimer* liveRefresh_ = nullptr;
    double scale_ = 1.0;
    bool highContrast_ = false;
};

}  // namespace harumoa
