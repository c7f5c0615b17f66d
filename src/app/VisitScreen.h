#pragma once

// VisitScreen (Form4): the hospital-visit screen. Three pages behind a tab
// strip: ① appointments with their transfer into payment records, ②
// consultation cards, ③ consultation hours and closed days. The operations
// live in visits/; this screen turns the user's actions into them and shows
// the VisitState they change. The appointment calendar window (Form9) belongs
// to the screen and is opened by the command 暦表示.
//
// A "button" is a picture box (Picture*), an icon (Image*) and a caption
// (Label*) that all react alike to the mouse.

#include "ScreenBase.h"
#include "visits/AppointmentCalendar.h"
#include "visits/VisitState.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QTimer;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace harumoa {

class AppointmentCalendarWindow;
class GridView;
struct SharedState;

// What a watched control of VisitScreen stands for.
enum class VisitScreenAction {
    None, Tab, Page1Command, Page2Command, SaveHours, TabStrip, Page,
    CardList, FacilityList8, FacilityList4, FacilityList6, HoursGrid
};
struct VisitScreenTarget {
    VisitScreenAction action = VisitScreenAction::None;
    int index = 0;
};

class VisitScreen : public ScreenBase<VisitScreenTarget> {
    Q_OBJECT

public:
    explicit VisitScreen(SharedState& state, QWidget* parent = nullptr);
    ~VisitScreen() override;

    // Start-up: pages and lists placed, the calendar window's month, the
    // patient, appointment, card and facility lists, the hours grid, the
    // calendar window's slots and hours.
    void PrepareVisitScreen();
    // What the menu runs when it brings the screen to the front: the patient
    // lists, the appointment list and the facility lists again.
    void PrepareToShow();
    void LoadPatientLists();
    // Makes page n (1..3) the visible one.
    void ShowVisitPage(int n);
    // Before a menu switch: asks about an unsaved new appointment row; false
    // keeps the screen. Answering No removes the row.
    bool ConfirmMenuSwitch();
    // Repaints the lists for the high-contrast state.
    void ApplyHighContrast();
    // The hidden frame of page 1's state values (the developer panels).
    void SetDeveloperPanelVisible(bool visible);
    // Shows or hides the notice box コメント表示.
    void ShowNotice(const QString& text, bool visible);
    // Called after a resize so the main window can re-place its right-hand
    // menu entry.
    std::function<void()> Resized;

    VisitState& Visits() { return visits_; }
    AppointmentCalendarState& Calendar() { return calendar_; }
    AppointmentCalendarWindow* Form9() const { return form9_; }

    // Controls, named as on the form (index 0 of the arrays unused unless
    // noted).
    QFrame* Frame3 = nullptr;  // the tab strip
    std::array<QFrame*, 4> Picture1{};
    std::array<QLabel*, 4> Image1{};
    std::array<QLabel*, 4> Label1{};
    std::array<QGroupBox*, 4> Frame1{};  // the pages
    QLabel* Label19 = nullptr;
    QLabel* コメント表示 = nullptr;

    QComboBox* Combo1 = nullptr;
    GridView* VSFlexGrid8 = nullptr;
    GridView* VSFlexGrid2 = nullptr;
    QFrame* Frame4 = nullptr;
    std::array<QFrame*, 7> Picture2{};
    std::array<QLabel*, 7> Image2{};
    std::array<QLabel*, 7> Label2{};  // Label2(0) is page 3's hint
    QLabel* Label16 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QLabel*, 11> Label5{};

    QComboBox* Combo2 = nullptr;
    GridView* VSFlexGrid4 = nullptr;
    GridView* VSFlexGrid5 = nullptr;
    std::array<QFrame*, 5> Picture3{};
    std::array<QLabel*, 5> Image3{};
    std::array<QLabel*, 5> Label3{};
    QLabel* Label6 = nullptr;
    QLabel* Label21 = nullptr;  // Label21(1)

    GridView* VSFlexGrid6 = nullptr;
    GridView* VSFlexGrid7 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label9 = nullptr;
    std::array<QPushButton*, 3> Command6{};
    QFrame* Picture4 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Action = VisitScreenAction;

    QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                      int width, int height = 300);
    // Page 1 and the appointment list as wide as the screen allows.
    void FollowScreenWidth();
    void Hover(const Target& target);
    void Click(const Target& target);
    void ResetCaptions(bool tabsOnly);
    void PlacePages();

    // Runs an operation with the notices shown in コメント表示, then shows
    // the state it left.
    void Act(const std::function<void()>& operation);
    void Refresh();
    void SyncCombo(QComboBox* combo, const QStringList& items, const QString& text);

    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void ConnectLists();

    VisitState visits_;
    AppointmentCalendarState calendar_;
    AppointmentCalendarWindow* form9_ = nullptr;
    std::array<QLabel*, 6> frame2Values_{};
    int acting_ = 0;
    QTimer* savedLabelsRefresh_ = nullptr;  // runs while an operation acts
    // The current cell (column, row) kept through a right press on the
    // appointment list; (−1, −1) otherwise.
    QPoint rightPressCell_{-1, -1};
};

}  // namespace harumoa
