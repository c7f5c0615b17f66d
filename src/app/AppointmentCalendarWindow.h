#pragma once

// AppointmentCalendarWindow (Form9, "予約日時選択"): a small window beside
// the hospital-visit screen, never blocking it. It shows a month calendar,
// the registered hours of the selected appointment's facility and the day's
// 15-minute time slots; a picked day and a clicked time are booked into the
// selected appointment row. The operations live in visits/AppointmentCalendar;
// this window shows their state.

#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace harumoa {

class GridView;
struct AppointmentCalendarState;
struct SharedState;
struct VisitState;

class AppointmentCalendarWindow : public QWidget {
    Q_OBJECT

public:
    AppointmentCalendarWindow(SharedState& state, VisitState& visits,
                              AppointmentCalendarState& calendar, QWidget* parent = nullptr);
    ~AppointmentCalendarWindow() override;

    // 暦表示: opens the window for the selected appointment row.
    void OpenAppointmentCalendar();
    // Shows what the calendar state says (labels, visibility).
    void Refresh();
    // Repaints for the high-contrast state.
    void ApplyHighContrast();

    // Runs around every operation so the owner can route notices and
    // refresh itself afterwards; runs the operation directly when unset.
    std::function<void(const std::function<void()>&)> RunOperation;

    QFrame* Picture1 = nullptr;  // 戻る
    QLabel* Image1 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Text6 = nullptr;
    QGroupBox* Frame5 = nullptr;
    GridView* VSFlexGrid4 = nullptr;  // the calendar
    std::array<QLabel*, 3> Label6{};  // 1 year, 2 month
    std::array<QLabel*, 3> Label3{};  // 0 slot heading, 1 月, 2 年
    std::array<QLabel*, 5> Label5{};  // 1 ▲ year, 2 ▼ year, 3 ▲ month, 4 ▼ month
    QPushButton* Command7 = nullptr;  // 今月
    QLabel* Label7 = nullptr;         // holiday name
    GridView* VSFlexGrid7 = nullptr;  // hours
    QLabel* Label2 = nullptr;         // Label2(0)
    QLabel* Label4 = nullptr;
    GridView* VSFlexGrid3 = nullptr;  // time slots
    QLabel* Label8 = nullptr;         // the picked date

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Run(const std::function<void()>& operation);
    void PaintBack(bool highlighted);

    SharedState& state_;
    VisitState& visits_;
    AppointmentCalendarState& calendar_;
};

}  // namespace harumoa
