#pragma once

// The appointment calendar window (Form9) as data: the month calendar, the
// registered hours of the selected appointment's facility, department and
// doctor, the 15-minute time slots, the year and month labels, the picked
// date, and the booking of a picked time into the selected appointment row.
// The window shows what this says; the operations run without a display.

#include "grid/Grid.h"
#include "visits/VisitState.h"

#include <QString>
#include <functional>

namespace harumoa {

struct SharedState;

inline const QString CalendarDateCaption = QStringLiteral("予約日");
inline const QString UnregisteredHours = QStringLiteral("未登録");
inline const QString CalendarHintText = QStringLiteral("診察日の設定後診察時間を選択してください。");
inline const QString SaveCalendarAppointmentLabel =
    QStringLiteral("SaveCalendarAppointment :  6820");
inline const QString OpenAppointmentCalendarLabel =
    QStringLiteral("OpenAppointmentCalendar :  6760");

// Slot rows 1..96; the row in view when no slot is open.
inline constexpr int TimeSlotCount = 96;
inline constexpr int DefaultSlotTopRow = 36;
inline constexpr int LastCalendarYear = 2045;
inline constexpr int FirstCalendarYear = 2000;

struct AppointmentCalendarState {
    Grid VSFlexGrid4;  // the month calendar
    Grid VSFlexGrid7;  // the hours of the row's facility (read only)
    Grid VSFlexGrid3;  // the time slots
    QString YearLabel = QStringLiteral("0000");  // Label6(1)
    QString MonthLabel = QStringLiteral("00");   // Label6(2)
    QString Label7;                              // holiday name under the mouse
    QString Label8 = CalendarDateCaption;        // the picked date
    bool Visible = false;
    bool Text6Visible = false;
    // The hours row (2..9) marked by the last pick, 0 before one.
    int MarkedHoursRow = 0;
    // Called when Visible or Text6Visible change during an operation, so a
    // window can follow before the operation's messages show.
    std::function<void()> Changed;
};

// The time of slot k (1..96) as hh:mm.
QString TimeSlotText(int slot);

// SetVsgridTimeSlots: 97 rows, one column, header "診察時間", centred slots
// with the grey background.
void SetVsgridTimeSlots(SharedState& state, AppointmentCalendarState& calendar);
// SetVsgridCalendarHours: the hours grid built with "未登録" in every data cell.
void SetVsgridCalendarHours(SharedState& state, AppointmentCalendarState& calendar);
// At start-up: the current month's labels and calendar, the slots and the
// hours grid.
void PrepareAppointmentCalendar(SharedState& state, AppointmentCalendarState& calendar);

// 暦表示 of the appointment page: shows the window for row NowRow with the
// registered hours of its facility. Returns whether the window was shown.
bool OpenAppointmentCalendar(SharedState& state, VisitState& visits,
                             AppointmentCalendarState& calendar);

// The year and month buttons: 1 year up, 2 year down, 3 month up, 4 month
// down. Redraws the calendar.
void StepCalendarMonth(SharedState& state, AppointmentCalendarState& calendar, int button);
// 今月.
void ShowCurrentCalendarMonth(SharedState& state, AppointmentCalendarState& calendar);
// Label7 for the mouse over cell (row, col) of the calendar.
void CalendarMouseOver(SharedState& state, AppointmentCalendarState& calendar, int row, int col);

// A mouse press on the calendar.
void PickCalendarDate(SharedState& state, AppointmentCalendarState& calendar, bool leftButton,
                      int row, int col);
// A click on slot row `slot` of the time-slot list: the picked date and time
// go into row NowRow of the appointment list and are stored after a question.
void SaveCalendarAppointment(SharedState& state, VisitState& visits,
                             AppointmentCalendarState& calendar, int slot);

}  // namespace harumoa
