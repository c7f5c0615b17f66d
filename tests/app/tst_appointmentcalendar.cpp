// The appointment calendar window on its own: the year and month labels with
// their buttons and 今月, the holiday label under the mouse, a time clicked
// before a day, and the back button's highlight.

#include "AppointmentCalendarWindow.h"
#include "GridView.h"
#include "../visits/VisitsFixture.h"
#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "visits/AppointmentCalendar.h"
#include "visits/Appointments.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Checks the appointment calendar window over a VisitsFixture whose today is fixed at 2025/02/10.
// WindowFixture builds the holiday table, prepares the calendar state and builds the window over
// state, visits and calendar. Each test then drives the window's widgets with synthetic mouse
// events and checks both the widget texts and the calendar state behind them. MoveOver sends a
// bare move with no button, so only hover handling sees it. Press sends a left press at (3, 3)
// with no release.
void MoveOver(QWidget* widget, QPoint pos = QPoint(3, 3)) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

void Press(QWidget* widget) { QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(3, 3)); }

struct WindowFixture : VisitsFixture {
    AppointmentCalendarState calendar;
    std::unique_ptr<AppointmentCalendarWindow> window;

    // The order matters: the holidays and today exist before PrepareAppointmentCalendar runs, and
    // Visible is set before Refresh, which then shows February 2025.
    WindowFixture() {
        BuildHolidayTable(state.Holidays);
        ui.SetToday(QDate(2025, 2, 10));
        PrepareAppointmentCalendar(state, calendar);
        window = std::make_unique<AppointmentCalendarWindow>(state, visits, calendar);
        calendar.Visible = true;
        window->Refresh();
        QTest::qWait(1);
    }
    // Finds the cell of day in the month that the year and month labels show. Writes that cell's
    // rectangle to rect, in the coordinates of the returned widget, and returns the widget that
    // draws the cell, or null.
    QWidget* DayCell(int day, QRect* rect) {
        const CalendarCell cell =
            CalendarCellOfDay(calendar.YearLabel.toInt(), calendar.MonthLabel.toInt(), day);
        *rect = window->VSFlexGrid4->CellRect(cell.row, cell.col);
        return window->VSFlexGrid4->CellSurface(cell.row, cell.col);
    }
};

}  // namespace

class AppointmentCalendarWindowTest : public QObject {
    Q_OBJECT

private slots:
    void monthButtonsAndThisMonth() {
        WindowFixture f;
        AppointmentCalendarWindow& w = *f.window;
        QCOMPARE(w.Label6[1]->text() + w.Label6[2]->text(), QStringLiteral("202502"));
        // Two presses on Label5[4] step back two months: 2025/02 becomes 2024/12.
        Press(w.Label5[4]);
        Press(w.Label5[4]);
        QCOMPARE(w.Label6[1]->text() + w.Label6[2]->text(), QStringLiteral("202412"));
        // Label5[1] moves the year on to 2025 while the month stays 12, as the 31 in the cell of
        // 2025/12/31 shows.
        Press(w.Label5[1]);
        QCOMPARE(w.Label6[1]->text(), QStringLiteral("2025"));
        const CalendarCell last = CalendarCellOfDay(2025, 12, 31);
        QCOMPARE(f.calendar.VSFlexGrid4.TextMatrix(last.row, last.col), QStringLiteral("31"));
        // Command7 returns to the month of the fixed today.
        QTest::mouseClick(w.Command7, Qt::LeftButton);
        QCOMPARE(w.Label6[1]->text() + w.Label6[2]->text(), QStringLiteral("202502"));
        QVERIFY(f.Texts().isEmpty());
    }

    void holidayNameUnderTheMouse() {
        WindowFixture f;
        QRect rect;
        QWidget* surface = f.DayCell(11, &rect);
        QVERIFY(surface);
        MoveOver(surface, rect.center());
        // The label shows the table's entry for 2025/02/11 after one space; on the 12th it is
        // empty.
        QCOMPARE(f.window->Label7->text(), u' ' + HolidayEntry(f.state.Holidays, 2025, 2, 11));
        surface = f.DayCell(12, &rect);
        MoveOver(surface, rect.center());
        QCOMPARE(f.window->Label7->text(), QString());
    }

    void timeBeforeADay() {
        WindowFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{Appointment(
                           QStringLiteral("高野"), QStringLiteral("北病院"), QStringLiteral("外科"),
                           QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        LoadAppointmentList(f.state, f.visits);
        SelectAppointmentCell(f.visits, 1, 1);
        GridView& slotView = *f.window->VSFlexGrid3;
        // Scrolling the slot grid to top row 36 puts row 37 on screen, so that row has a surface
        // to click.
        f.calendar.VSFlexGrid3.SetTopRow(36);
        QVERIFY(slotView.CellSurface(37, 0));
        QTest::mouseClick(slotView.CellSurface(37, 0), Qt::LeftButton, {}, slotView.CellRect(37, 0).center());
        // A time clicked before any day gives exactly one message and leaves the appointment's
        // date as it was.
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("カレンダーから予約日を設定してください。")));
        QCOMPARE(f.visits.VSFlexGrid2.TextMatrix(1, AppointmentColumn::Date), QStringLiteral("2025/02/12"));
    }

    void backButtonHighlightAndHide() {
        WindowFixture f;
        MoveOver(f.window->Picture1);
        // Hovering the picture lights the back label's caption; a move over an empty spot of the
        // window at (400, 400) puts it back.
        QCOMPARE(Colour(f.window->Label11->property("captionColour").toUInt()), QBColor(11));
        MoveOver(f.window.get(), QPoint(400, 400));
        QCOMPARE(Colour(f.window->Label11->property("captionColour").toUInt()), QBColor(15));
        // Pressing the label hides the window and clears the state's Visible flag as well.
        Press(f.window->Label11);
        QVERIFY(!f.window->isVisible());
        QVERIFY(!f.calendar.Visible);
    }
};

QTEST_MAIN(AppointmentCalendarWindowTest)
#include "tst_appointmentcalendar.moc"
