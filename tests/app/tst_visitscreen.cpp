// The hospital-visit screen driven through its widgets: the preparation, the
// page tabs, the commands of the three pages, the help sentences and caption
// highlights, the patient lists after a family change, F5 on the card page,
// the notice box, the question before a menu switch and the calendar window
// opened by 暦表示.

#include "AppointmentCalendarWindow.h"
#include "GridView.h"
#include "QtUi.h"
#include "Twips.h"
#include "VisitScreen.h"
#include "../visits/VisitsFixture.h"
#include "calendar/CalendarDisplay.h"
#include "visits/Appointments.h"
#include "visits/VisitHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace harumoa;
using namespace harumoa::test;

namespace {

namespace Col = AppointmentColumn;

// The centre of a cell rectangle in the coordinates of that cell's drawing surface.
QPoint Centre(const GridView& view, int row, int col) { return view.CellRect(row, col).center(); }

// Takes a button so that right presses can be tested. On a null surface, QVERIFY2 records the
// failure and returns from this helper before any click is sent.
void PressCell(GridView& view, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* surface = view.CellSurface(row, col);
    QVERIFY2(surface, qPrintable(QStringLiteral("cell %1,%2 is not shown").arg(row).arg(col)));
    QTest::mouseClick(surface, button, {}, Centre(view, row, col));
}

// Sends a buttonless mouse move straight to the widget, which reaches the hover handlers that set
// the help sentence and caption colours.
void MoveOver(QWidget* widget, QPoint pos = QPoint(3, 3)) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Sends only a press, with no release. The tests depend on the screen acting on the press for tabs
// and command captions.
void Press(QWidget* widget) { QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(3, 3)); }

// Reads the captionColour property the screen sets on a caption label. An unset property converts
// to 0.
Colour CaptionColour(const QLabel* label) { return Colour(label->property("captionColour").toUInt()); }

// Lists the combo's items in order, so lists can be compared as a whole.
QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// Today is fixed at 2025/02/10. The fixture writes two family members, one facility, one
// appointment on 2025/02/12 with record number 1, and one card numbered 123 that has a booking
// address. The screen itself is built only in Open, so a test can rewrite the files first.
struct ScreenFixture : VisitsFixture {
    std::unique_ptr<VisitScreen> screen;

    ScreenFixture() {
        ui.SetToday(QDate(2025, 2, 10));
        WriteFamily({{QStringLiteral("高野　誠"), QStringLiteral("本人")},
                     {QStringLiteral("高野　花"), QStringLiteral("配偶者")}});
        WriteRecords(FileKind::Institution,
                     std::vector<InstitutionRecord>{Facility(QStringLiteral("医療機関"), QStringLiteral("北病院"),
                                                             QStringLiteral("外科"), QStringLiteral("鈴木"))});
        WriteRecords(FileKind::Appointment,
                     std::vector<AppointmentRecord>{Appointment(
                         QStringLiteral("高野　誠"), QStringLiteral("北病院"), QStringLiteral("外科"),
                         QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1)});
        ConsultationCardRecord card;
        card.PersonName = QStringLiteral("高野　誠");
        card.FacilityName = QStringLiteral("北病院");
        card.CardNumber = QStringLiteral("123");
        card.BookingUrl = QStringLiteral("https://example.invalid/book");
        WriteRecords(FileKind::Card, std::vector<ConsultationCardRecord>{card});
    }
    // Hides the calendar window the screen may have opened, so it does not outlive the test. The
    // null check covers a screen that never opened it.
    ~ScreenFixture() {
        if (screen && screen->Form9()) screen->Form9()->hide();
    }
    // The size is given in twips (16000 by 9000). PrepareVisitScreen runs before show, and
    // qWait(1) lets the show events be processed before the first check.
    VisitScreen& Open() {
        screen = std::make_unique<VisitScreen>(state);
        screen->resize(Twips(16000), TwipsY(9000));
        screen->PrepareVisitScreen();
        screen->show();
        QTest::qWait(1);
        return *screen;
    }
    // The visit state that holds the screen's grids and its current row, record and page.
    VisitState& V() { return screen->Visits(); }
};

}  // namespace

class VisitScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Pages 2 and 3 sit at 180,780 with widths 15100 and 9800 and a height of 7400.
    void preparationPlacesPagesAndFillsLists() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        QCOMPARE(s.objectName(), QStringLiteral("Form4"));
        QVERIFY(s.Frame1[1]->isVisible());
        QVERIFY(!s.Frame1[2]->isVisible());
        QVERIFY(!s.Frame1[3]->isVisible());
        QCOMPARE(s.Frame1[1]->title(), QStringLiteral("①受診予約登録・確認"));
        QCOMPARE(s.Frame1[2]->geometry(), TwipsRect(180, 780, 15100, 7400, &s));
        QCOMPARE(s.Frame1[3]->geometry(), TwipsRect(180, 780, 9800, 7400, &s));
        // Each list grid is 4000 twips wide at 200,1400. Its height is the page height less the
        // top and a 300 margin: 7400 − 1400 − 300 = 5700.
        for (Grid* list : {&f.V().VSFlexGrid8, &f.V().VSFlexGrid4, &f.V().VSFlexGrid6}) {
            QCOMPARE(list->Left(), 200);
            QCOMPARE(list->Width(), 4000);
            QCOMPARE(list->Top(), 1400);
            QCOMPARE(list->Height(), 7400 - 1400 - 300);
        }
        QCOMPARE(f.V().VSFlexGrid2.Left(), 4400);
        QCOMPARE(f.V().VSFlexGrid5.Left(), 4400);
        QCOMPARE(f.V().VSFlexGrid7.Left(), 4400);
        QCOMPARE(f.V().VSFlexGrid6.Top(), f.V().VSFlexGrid7.Top());

        const QStringList names{QStringLiteral("高野　誠"), QStringLiteral("高野　花")};
        QCOMPARE(Items(s.Combo1), names);
        QCOMPARE(Items(s.Combo2), names);
        QCOMPARE(s.Combo1->currentIndex(), -1);
        QCOMPARE(s.Combo1->placeholderText(), QStringLiteral("受診者名を選択"));
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Person), QStringLiteral("高野　誠"));
        QCOMPARE(f.V().VSFlexGrid5.TextMatrix(1, 3), QStringLiteral("123"));
        QCOMPARE(f.V().VSFlexGrid8.TextMatrix(1, 0), QStringLiteral("北病院"));
        QCOMPARE(f.V().VSFlexGrid7.Rows(), 10);
        // The calendar opens on the month of the fixed today, 2025 and 02.
        QCOMPARE(s.Calendar().YearLabel + s.Calendar().MonthLabel, QStringLiteral("202502"));
        QCOMPARE(s.Calendar().VSFlexGrid3.Rows(), 97);
        QVERIFY(!s.Form9()->isVisible());
        QVERIFY(!s.コメント表示->isVisible());
        QVERIFY(f.Texts().isEmpty());
    }

    // A tab shows its page at page 1's place; page 1's width after a resize
    // does not carry over.
    void tabsSwitchPages() {
        // Widening to 18000 twips makes page 1 600 twips narrower than the window and the
        // appointment grid 4400 + 800 narrower. That is about 17400 and 12800, with pixel rounding
        // removed by converting both sides.
        ScreenFixture f;
        VisitScreen& s = f.Open();
        s.resize(Twips(18000), s.height());
        QCOMPARE(PixelsToTwips(s.Frame1[1]->width()), PixelsToTwips(Twips(18000)) - 600);
        QCOMPARE(f.V().VSFlexGrid2.Width(), PixelsToTwips(Twips(18000)) - 4400 - 800);
        Press(s.Label1[2]);
        QVERIFY(!s.Frame1[1]->isVisible());
        QVERIFY(s.Frame1[2]->isVisible());
        QVERIFY(!s.Frame1[3]->isVisible());
        // Page 2 moves to page 1's position but keeps its own 15100 width, even after a later
        // resize.
        QCOMPARE(s.Frame1[2]->pos(), s.Frame1[1]->pos());
        QCOMPARE(s.Frame1[2]->width(), TwipsRect(0, 0, 15100, 10, &s).width());
        QCOMPARE(f.V().VisiblePage, 2);
        s.resize(Twips(17000), s.height());
        QCOMPARE(s.Frame1[2]->width(), TwipsRect(0, 0, 15100, 10, &s).width());
        Press(s.Image1[3]);
        QVERIFY(s.Frame1[3]->isVisible());
        QVERIFY(!s.Frame1[2]->isVisible());
    }

    void helpAndHighlights() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        Press(s.Label1[2]);
        // Hovering a command picture lights its caption with QBColor(11), returns the other
        // captions to QBColor(15) and shows the command's help sentence.
        MoveOver(s.Picture3[4]);
        QCOMPARE(CaptionColour(s.Label3[4]), QBColor(11));
        QCOMPARE(CaptionColour(s.Label3[1]), QBColor(15));
        QCOMPARE(f.ui.mouseHelp.last(),
                 QStringLiteral("表示されているデータを削除します。削除したデータを戻すことはできません。"));
        MoveOver(s.Label3[1]);
        QCOMPARE(CaptionColour(s.Label3[1]), QBColor(11));
        QCOMPARE(CaptionColour(s.Label3[4]), QBColor(15));
        QCOMPARE(f.ui.mouseHelp.last(), QString());

        // Hovering a tab image lights that tab's label, even though page 2 is the one shown.
        MoveOver(s.Image1[3]);
        QCOMPARE(CaptionColour(s.Label1[3]), QBColor(11));
        QCOMPARE(CaptionColour(s.Label1[2]), QBColor(15));
        QCOMPARE(f.ui.mouseHelp.last(),
                 QStringLiteral("診察時間、休診日を登録します。①の受診予約登録で、この登録内容を参照します。"));
        // Over the page itself: the visible page's tab is lit again.
        MoveOver(s.Frame1[2]);
        QCOMPARE(CaptionColour(s.Label1[2]), QBColor(11));
        QCOMPARE(CaptionColour(s.Label1[3]), QBColor(15));
        QCOMPARE(f.ui.mouseHelp.last(), QString());

        MoveOver(s.VSFlexGrid5->viewport(), QPoint(20, 20));
        QVERIFY(f.ui.mouseHelp.last().startsWith(QStringLiteral("予約URLに http で始まる")));
        MoveOver(s.VSFlexGrid4->viewport(), QPoint(20, 20));
        QVERIFY(f.ui.mouseHelp.last().contains(QStringLiteral("青字は診察時間")));
        // The grid help is built at hover time from HighContrast, so the colour it names changes
        // without any redraw.
        f.state.HighContrast = QStringLiteral("ON");
        MoveOver(s.VSFlexGrid4->viewport(), QPoint(20, 20));
        QVERIFY(f.ui.mouseHelp.last().contains(QStringLiteral("緑字は診察時間")));
    }

    // Bringing the screen to the front lists a new family member in both
    // patient lists; the card list keeps what it shows.
    void patientListsFollowTheFamily() {
        // This edit exists only in memory and is never saved. It shows that bringing the screen
        // forward does not reload the card grid.
        ScreenFixture f;
        VisitScreen& s = f.Open();
        f.V().VSFlexGrid5.SetTextMatrix(1, 4, QStringLiteral("03-1234"));
        f.WriteFamily({{QStringLiteral("高野　誠"), QStringLiteral("本人")},
                       {QStringLiteral("高野　花"), QStringLiteral("配偶者")},
                       {QStringLiteral("高野　陽"), QStringLiteral("子")}});
        Press(s.Label1[2]);
        // PrepareToShow rereads the family file into both patient lists. The current page and the
        // appointment list stay as they were.
        s.PrepareToShow();
        QCOMPARE(Items(s.Combo1).size(), 3);
        QCOMPARE(Items(s.Combo2).last(), QStringLiteral("高野　陽"));
        QCOMPARE(f.V().VSFlexGrid5.TextMatrix(1, 4), QStringLiteral("03-1234"));
        QCOMPARE(f.V().VisiblePage, 2);
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Person), QStringLiteral("高野　誠"));
    }

    void f5OpensTheBookingPageOnlyOnPage2() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        Press(s.Label1[2]);
        // Selecting a card row sets CardRow, which F5 on page 2 uses to find the booking address.
        PressCell(*s.VSFlexGrid5, 1, 2);
        QCOMPARE(f.V().CardRow, 1);
        Press(s.Label1[1]);
        // F5 on page 1 or page 3 produces no message, so the booking page is reached only from the
        // card grid.
        QTest::keyClick(s.VSFlexGrid2, Qt::Key_F5);
        QVERIFY(f.ui.messages.empty());
        Press(s.Label1[3]);
        QTest::keyClick(s.VSFlexGrid7, Qt::Key_F5);
        QVERIFY(f.ui.messages.empty());
        Press(s.Label1[2]);
        f.ui.AnswerYes();
        // After a Yes answer, the card's booking address is opened once.
        QTest::keyClick(s.VSFlexGrid5, Qt::Key_F5);
        QCOMPARE(f.ui.openings.size(), size_t(1));
        QCOMPARE(f.ui.openings[0].target, QStringLiteral("https://example.invalid/book"));
    }

    void page1Commands() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        // The new row goes to row 1, and NowRec takes NewRowRecordNo, which marks a row not yet
        // stored.
        Press(s.Label2[1]);  // 行追加
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Number), NewRowCaption);
        QCOMPARE(f.V().NowRec, NewRowRecordNo);
        // A patient pick goes into the new row.
        s.Combo1->setCurrentIndex(1);
        emit s.Combo1->activated(1);
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Person), QStringLiteral("高野　花"));
        // The revert drops the unsaved row. Row 1 shows the stored appointment again, and NowRow
        // returns to 0, meaning no row is selected.
        Press(s.Picture2[3]);  // 修正前に戻す
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Person), QStringLiteral("高野　誠"));
        QCOMPARE(f.V().NowRow, 0);
        // With no row selected, the calendar command shows one message and keeps the window
        // hidden.
        Press(s.Label2[2]);  // 暦表示 without a row
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(!s.Form9()->isVisible());
        Press(s.Label2[5]);  // 削除 without a row
        QVERIFY(f.NoticeTexts().contains(QStringLiteral("削除する行を選択してください。")));
    }

    // The card page: a new row from 行追加, the patient and facility picks,
    // 保存 with its notice.
    void cardPageCommands() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        Press(s.Label1[2]);
        Press(s.Picture3[1]);  // 行追加
        const Grid& cards = f.V().VSFlexGrid5;
        // The new card row is found by its caption in column 0 rather than by a fixed index.
        const int newRow = visits::FindRow(cards, 0, NewRowCaption);
        QVERIFY(newRow >= 1);
        s.Combo2->setCurrentIndex(1);
        emit s.Combo2->activated(1);
        QCOMPARE(cards.TextMatrix(newRow, 1), QStringLiteral("高野　花"));
        QCOMPARE(s.Combo2->currentText(), QStringLiteral("高野　花"));
        // Pressing the name cell, then row 1 of the facility list, copies that facility into
        // column 2 of the new row.
        PressCell(*s.VSFlexGrid5, newRow, 1);
        PressCell(*s.VSFlexGrid4, 1, 0);
        QCOMPARE(cards.TextMatrix(newRow, 2), QStringLiteral("北病院"));
        f.ui.AnswerYes();
        Press(s.Label3[3]);  // 保存
        QVERIFY(f.NoticeTexts().contains(QStringLiteral("診察券の登録を完了しました。")));
        // After the save, the stored card file holds the fixture's card first and the new one
        // second.
        const auto stored = f.ReadRecords<ConsultationCardRecord>(FileKind::Card);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1].PersonName, QStringLiteral("高野　花"));
        QCOMPARE(stored[1].FacilityName, QStringLiteral("北病院"));
    }

    // The hours page: a facility click, F6 and F5 in the hours grid, 保存.
    void hoursPageCommands() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        Press(s.Label1[3]);
        // A facility click names that facility in Label24 and loads its hours into the hours grid.
        PressCell(*s.VSFlexGrid6, 1, 0);
        QVERIFY(s.Label24->text().contains(QStringLiteral("北病院")));
        const Grid& hours = f.V().VSFlexGrid7;
        PressCell(*s.VSFlexGrid7, 2, 3);
        QCOMPARE(hours.Row(), 2);
        QCOMPARE(hours.Col(), 3);
        // F6 writes × into the current cell, 2,3.
        QTest::keyClick(s.VSFlexGrid7, Qt::Key_F6);
        QCOMPARE(hours.TextMatrix(2, 3), QStringLiteral("×"));
        PressCell(*s.VSFlexGrid7, 3, 1);
        // The current cell is 3,1, but F5 writes × into column 3 of that row. F5 works on the
        // row's column 3, not on the current column.
        QTest::keyClick(s.VSFlexGrid7, Qt::Key_F5);
        QCOMPARE(hours.TextMatrix(3, 3), QStringLiteral("×"));
        MoveOver(s.Picture4);
        QCOMPARE(CaptionColour(s.Label4), QBColor(11));
        // Queues three Yes answers for the questions the save asks.
        f.ui.AnswerYes(3);
        Press(s.Label4);  // 保存
        const auto stored = f.ReadRecords<ConsultationHoursRecord>(FileKind::Hours);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].FacilityName, QStringLiteral("北病院"));
        QCOMPARE(stored[0].Hours.Cell(3, 3), QStringLiteral("×"));
    }

    // The unsaved new row: Yes keeps the screen and the row, No removes it.
    void menuSwitchAsksAboutTheNewRow() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        // With no new row, the switch is allowed without any question.
        QVERIFY(s.ConfirmMenuSwitch());
        QVERIFY(f.ui.messages.empty());
        Press(s.Label2[1]);
        const int rows = f.V().VSFlexGrid2.Rows();
        f.ui.AnswerYes();
        // Yes keeps the screen: the switch is refused and the row count is unchanged.
        QVERIFY(!s.ConfirmMenuSwitch());
        QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("保存されていない新規登録行があります。")));
        QCOMPARE(f.V().VSFlexGrid2.Rows(), rows);
        f.ui.AnswerNo();
        // No allows the switch and removes the new row, so row 1 shows the stored appointment
        // again and NowRec no longer marks a new row.
        QVERIFY(s.ConfirmMenuSwitch());
        QCOMPARE(f.V().VSFlexGrid2.Rows(), rows - 1);
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Person), QStringLiteral("高野　誠"));
        QVERIFY(f.V().NowRec != NewRowRecordNo);
    }

    // Through the Qt port the visit notices appear in the screen's own box,
    // and the box that was registered before gets the later notices again.
    void noticesShowInTheScreensBox() {
        // Uses the real QtUi with a temporary data folder instead of the fake interface.
        TempProgramFolder home;
        QtUi qtUi(QStringLiteral("Harumoa"));
        SharedState state(qtUi);
        state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
        QDir().mkpath(state.DataFolder);
        QStringList earlier;
        // This sink is registered before the screen exists. It collects only notices that are made
        // visible.
        qtUi.SetNoticeSink([&](const QString& text, bool visible) {
            if (visible) earlier << text;
        });
        VisitScreen screen(state);
        screen.PrepareVisitScreen();
        screen.show();
        bool seen = false;
        // The timer fires during the wait of the delete notice, so it sees the screen's own notice
        // box while the text is up.
        QTimer::singleShot(100, &screen, [&] {
            seen = screen.コメント表示->isVisible() &&
                   screen.コメント表示->text() == QStringLiteral("削除する行がありません。");
        });
        Press(screen.Label2[5]);
        QVERIFY(seen);
        QVERIFY(!screen.コメント表示->isVisible());
        // The earlier sink received nothing while the screen's notice ran. The next ShowNotice
        // goes to it again, so the screen puts the previous sink back.
        QVERIFY(earlier.isEmpty());
        qtUi.ShowNotice(QStringLiteral("other"), -1);
        QCOMPARE(earlier, QStringList{QStringLiteral("other")});
    }

    // 暦表示 on a row opens the calendar window; a day and a time book it.
    void calendarWindowBooksTheSelectedRow() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        // Selecting row 1 sets NowRow, which the calendar command needs.
        PressCell(*s.VSFlexGrid2, 1, Col::Person);
        QCOMPARE(f.V().NowRow, 1);
        Press(s.Label2[2]);
        AppointmentCalendarWindow* w = s.Form9();
        QVERIFY(w->isVisible());
        QCOMPARE(w->objectName(), QStringLiteral("Form9"));
        QCOMPARE(w->windowTitle(), QStringLiteral("予約日時選択"));
        // With no hours registered for the facility, a message is shown before the window opens.
        QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("診察日・時間が未登録です。")));
        QVERIFY(!w->Text6->isVisible());
        QCOMPARE(w->Label6[1]->text(), QStringLiteral("2025"));
        QCOMPARE(w->Label6[2]->text(), QStringLiteral("02"));

        Press(w->Label5[3]);  // month up
        QCOMPARE(w->Label6[2]->text(), QStringLiteral("03"));
        // CalendarCellOfDay gives the grid cell where that date is drawn, so the test does not
        // depend on weekday layout.
        const CalendarCell cell = CalendarCellOfDay(2025, 3, 3);
        PressCell(*w->VSFlexGrid4, cell.row, cell.col);
        QCOMPARE(w->Label8->text(), QStringLiteral("2025/03/03"));

        // Answering Yes to the booking question stores the date and time, hides the window and
        // updates the list row.
        f.ui.AnswerYes();
        PressCell(*w->VSFlexGrid3, 37, 0);  // 09:00
        QVERIFY(!w->isVisible());
        const auto stored = f.ReadRecords<AppointmentRecord>(FileKind::Appointment);
        QCOMPARE(stored.size(), size_t(1));
        QCOMPARE(stored[0].Date, QStringLiteral("2025/03/03"));
        QCOMPARE(stored[0].Time, QStringLiteral("09:00"));
        QCOMPARE(f.V().VSFlexGrid2.TextMatrix(1, Col::Date), QStringLiteral("2025/03/03"));

        // 戻る hides the window.
        PressCell(*s.VSFlexGrid2, 1, Col::Person);
        Press(s.Label2[2]);
        QVERIFY(w->isVisible());
        // Hovering the back caption lights it like the screen's own captions.
        MoveOver(w->Label11);
        QCOMPARE(CaptionColour(w->Label11), QBColor(11));
        Press(w->Image1);
        QVERIFY(!w->isVisible());

        // Hiding the screen hides the window too.
        Press(s.Label2[2]);
        QVERIFY(w->isVisible());
        // Hiding the screen also hides the calendar window.
        s.hide();
        QVERIFY(!w->isVisible());
        s.show();
        // Hidden from outside (the main window's switch, the title bar): a
        // later action on the screen does not bring it back.
        PressCell(*s.VSFlexGrid2, 1, Col::Person);
        Press(s.Label2[2]);
        QVERIFY(w->isVisible());
        // After the window is hidden from outside, the revert command leaves it hidden.
        w->hide();
        Press(s.Label2[3]);  // 修正前に戻す
        QVERIFY(!w->isVisible());
    }

    // Presses on the appointment list: the header sorts, a right press away
    // from the selected row only tells so, Esc empties the selected cell.
    void appointmentListPressesAndKeys() {
        ScreenFixture f;
        // The files are rewritten before Open, so the screen loads these two appointments. The
        // list starts in date order, with the 2025/02/12 appointment in row 1.
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(QStringLiteral("高野　誠"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/13"), QStringLiteral("10:00"), 1),
                           Appointment(QStringLiteral("高野　花"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 2)});
        VisitScreen& s = f.Open();
        const Grid& list = f.V().VSFlexGrid2;
        QCOMPARE(list.TextMatrix(1, Col::Person), QStringLiteral("高野　花"));
        // The first header click sorts ascending by person and marks ▲ in the number column's
        // header. The order here is unchanged, and the second click reverses it with ▼.
        PressCell(*s.VSFlexGrid2, 0, Col::Person);
        QCOMPARE(list.TextMatrix(0, Col::Number), QStringLiteral("▲"));
        QCOMPARE(list.TextMatrix(1, Col::Person), QStringLiteral("高野　花"));
        QCOMPARE(list.TextMatrix(2, Col::Person), QStringLiteral("高野　誠"));
        PressCell(*s.VSFlexGrid2, 0, Col::Person);
        QCOMPARE(list.TextMatrix(0, Col::Number), QStringLiteral("▼"));
        QCOMPARE(list.TextMatrix(1, Col::Person), QStringLiteral("高野　誠"));

        PressCell(*s.VSFlexGrid2, 1, Col::Note);
        QCOMPARE(f.V().NowRow, 1);
        // A right press away from the selected row only shows a notice, with no message box, and
        // the selection stays on row 1.
        PressCell(*s.VSFlexGrid2, 2, Col::Note, Qt::RightButton);
        QVERIFY(f.NoticeTexts().contains(QStringLiteral("右クリックは選択されている行で有効です。")));
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.V().NowRow, 1);

        // Esc takes back what was typed: the stored note shows again and the
        // file is not touched.
        const QByteArray stored = ReadFileBytes(f.PathOf(FileKind::Appointment));
        f.V().VSFlexGrid2.SetTextMatrix(1, Col::Note, QStringLiteral("typed"));
        s.VSFlexGrid2->setFocus();
        QTest::keyClick(s.VSFlexGrid2, Qt::Key_Escape);
        // Esc puts back the stored note text of the selected cell in place of the typed one.
        QCOMPARE(list.TextMatrix(1, Col::Note), QStringLiteral("メモ"));
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Appointment)), stored);
    }

    // 修正保存しました。 is on screen while the edit's wait runs, and gone after.
    void savedLabelShowsForItsTime() {
        ScreenFixture f;
        VisitScreen& s = f.Open();
        PressCell(*s.VSFlexGrid2, 1, Col::Note);
        // A key press on the note cell opens an inline line editor inside the viewport, and the
        // loop picks the visible one.
        QTest::keyClick(s.VSFlexGrid2, Qt::Key_A);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : s.VSFlexGrid2->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        QVERIFY(editor);
        editor->setText(QStringLiteral("保険証"));
        std::vector<bool> shownDuringWait;
        // Each wait of the save blocks for 100 ms and records whether Label16 is shown at that
        // moment.
        f.ui.onWait = [&](double) {
            QTest::qWait(100);
            shownDuringWait.push_back(s.Label16->isVisible());
        };
        QTest::keyClick(editor, Qt::Key_Return);
        // QTRY_COMPARE polls until the stored note changes, because the save finishes after the
        // key event returns.
        QTRY_COMPARE(f.ReadRecords<AppointmentRecord>(FileKind::Appointment)[0].Note, QStringLiteral("保険証"));
        // Exactly one wait ran with the label visible, and the label is hidden after it.
        QCOMPARE(shownDuringWait, std::vector<bool>{true});
        QVERIFY(!s.Label16->isVisible());
    }

    // The selected row of the appointment list is coloured on each move of
    // the current cell; high contrast uses its own colours.
    void appointmentListCurrentRowColour() {
        ScreenFixture f;
        f.WriteRecords(FileKind::Appointment,
                       std::vector<AppointmentRecord>{
                           Appointment(QStringLiteral("高野　誠"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/12"), QStringLiteral("10:00"), 1),
                           Appointment(QStringLiteral("高野　花"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                       QStringLiteral("2025/02/13"), QStringLiteral("10:00"), 2)});
        VisitScreen& s = f.Open();
        const Grid& list = f.V().VSFlexGrid2;
        // Moving the current cell colours the whole selected row with QBColor(14), while other
        // rows get PaperColour.
        PressCell(*s.VSFlexGrid2, 2, Col::Facility);
        QCOMPARE(f.V().NowRow, 2);
        QCOMPARE(list.CellBackColour(2, Col::Note), QBColor(14));
        QCOMPARE(list.CellBackColour(1, Col::Note), f.state.PaperColour);
        // HighContrast is read on each move, so the next move uses QBColor(9) for the selected row
        // and InkColour for the others.
        f.state.HighContrast = QStringLiteral("ON");
        PressCell(*s.VSFlexGrid2, 1, Col::Facility);
        QCOMPARE(f.V().NowRow, 1);
        QCOMPARE(list.CellBackColour(1, Col::Note), QBColor(9));
        QCOMPARE(list.CellBackColour(2, Col::Note), f.state.InkColour);
    }
};

QTEST_MAIN(VisitScreenTest)
#include "tst_visitscreen.moc"
