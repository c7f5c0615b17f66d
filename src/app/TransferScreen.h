#pragma once

// TransferScreen (Form3): the transfer-data screen. The payment records of
// the record list in date order, narrowed by the year list and the keyword
// search, with the duplicate finder, header sorting, the totals line and the
// output buttons. The state and its operations live in transfer/TransferView,
// transfer/Totals and transfer/CsvOutputs; this screen shows that state and
// turns the user's actions into those calls.
//
// A button is a picture box (Picture*), an icon (Image*) and a caption
// (Label*) that all react alike to the mouse.

#include "ScreenBase.h"
#include "transfer/TransferView.h"
#include "transfer/TransferViewOutputs.h"

#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace harumoa {

class DeductionEstimatePanel;
class GridView;
struct SharedState;

// What a watched control of TransferScreen stands for: the button caption
// it belongs to (nullptr for another control) and its help sentence.
struct TransferScreenTarget {
    QLabel* caption = nullptr;
    QString help;
};

class TransferScreen : public ScreenBase<TransferScreenTarget> {
    Q_OBJECT

public:
    explicit TransferScreen(SharedState& state, QWidget* parent = nullptr);
    ~TransferScreen() override;

    // Fills the transfer grid and the year list from the record list; the
    // main window calls it each time it brings the screen to the front.
    void PrepareToShow();
    // The high-contrast repaint (HighContrast "ON"): the grid in InkColour
    // with PaperColour text.
    void ApplyHighContrast();

    TransferState& Transfer() { return view_; }

    // Controls, named as on the form (index 0 of the arrays unused).
    GridView* VSFlexGrid1 = nullptr;
    QComboBox* Combo1 = nullptr;  // year list
    QLineEdit* Text1 = nullptr;   // keyword box
    std::array<QFrame*, 4> Picture1{};  // 全検索, 絞込検索, 再表示
    std::array<QLabel*, 4> Image1{};
    std::array<QLabel*, 4> Label1{};
    // エクセル出力, 国税庁フォーム起動, CSV出力, 国税庁フォームに記入, フォーム差し替え
    std::array<QFrame*, 6> Picture2{};
    std::array<QLabel*, 6> Image2{};
    std::array<QLabel*, 6> Label2{};
    QCheckBox* CheckPerFacility = nullptr;  // 受診者・医療機関ごとにまとめる
    QCheckBox* Check2 = nullptr;  // 確定申告出力
    QGroupBox* Frame2 = nullptr;  // 出力項目選択
    std::array<QRadioButton*, 4> Option1{};
    QLabel* Label5 = nullptr;  // totals line
    QPushButton* EstimateButton = nullptr;  // opens the deduction estimate
    DeductionEstimatePanel* EstimatePanel = nullptr;  // made at the first press
    QLabel* Text6 = nullptr;   // notice while a CSV is written
    QLabel* Text2 = nullptr;   // "file in use" note

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QFrame* MakeButton(const QString& name, int index, const QString& caption, int iconKind,
                       QLabel*& image, QLabel*& label);
    void Hover(QObject* watched);
    void PressButton(QObject* watched);
    void PaintCaptions(const QLabel* highlighted);
    void Arrange();
    void PlacePerFacilityCheck();
    // Shows the state in the widgets.
    void Refresh();

    void OnYearPicked(int index);
    void OnGridMouseDown(Qt::MouseButton button, int row, int col);
    void OnOutputButton(int index);
    // The year of the estimate: the year picked in the year list, else the display year.
    int EstimateYear() const;
    void OpenEstimatePanel();

    TransferState view_;
    bool refreshing_ = false;
};

}  // namespace harumoa
