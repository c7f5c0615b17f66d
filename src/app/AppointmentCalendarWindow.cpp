/*
 * Shows one AppointmentCalendarState through a small tool window that never blocks its owner. The
 * constructor builds every control once and hands each of the three GridViews a grid that lives in
 * the state. Every user action goes through Run, which calls RunOperation if it is set and then
 * Refresh, which copies the state's captions and visibility onto the labels and shows or hides the
 * window. The window is shown only when calendar_.Visible is set, and both 戻る and a
 * non-spontaneous hide clear that flag.
 */
#include "AppointmentCalendarWindow.h"

#include "CommandKeys.h"
#include "GridView.h"
#include "ScreenBase.h"
#include "Twips.h"
#include "calendar/CalendarDisplay.h"
#include "common/SharedState.h"
#include "visits/AppointmentCalendar.h"
#include "visits/VisitState.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace harumoa {

namespace {

const Colour ButtonBack = Rgb(11, 51, 65);

// Places in twips.
constexpr int CalendarLeft = 100;
constexpr int CalendarTop = 800;
constexpr int HoursLeft = 3600;
constexpr int HoursTop = 1250;
constexpr int SlotsLeft = 8800;
constexpr int SlotsTop = 950;
// 600 + 4 * 1100 + 100 = 5100 twips, the fixed width that the hours grid is placed at, both here
// and in every Refresh.
constexpr int HoursWidth = 600 + 4 * 1100 + 100;

// Builds control-array style names, e.g. ("Label6", 1) gives "Label6(1)".
QString ObjectName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

QString ColourName(Colour colour) { return QColor::fromRgba(colour).name(); }

// Moves only when something differs; a negative width keeps the grid's current width. E.g. with
// the grid already at (100, 800), Place(grid, 100, 800) does nothing, so the calls that Refresh
// makes each time cost nothing once the grid is in place.
void Place(Grid& grid, int left, int top, int width = -1) {
    if (grid.Left() != left || grid.Top() != top || (width >= 0 && grid.Width() != width))
        grid.Move(left, top, width);
}

}  // namespace

// Qt::Tool with NonModal keeps the owner usable; the constructor ends with hide(), so only Refresh
// with calendar_.Visible set brings the window up.
AppointmentCalendarWindow::AppointmentCalendarWindow(SharedState& state, VisitState& visits,
                                                     AppointmentCalendarState& calendar,
                                                     QWidget* parent)
    : QWidget(parent, Qt::Tool), state_(state), visits_(visits), calendar_(calendar) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("予約日時選択"));
    setWindowModality(Qt::NonModal);
    setMouseTracking(true);
    // Room around the hours grid and the time list.
    resize(Twips(11200, this), TwipsY(7000, this));

    // Geometry is given in twips and converted for this window; height defaults to 300 twips.
    const auto label = [this](QWidget* parent, const QString& name, const QString& text, int left,
                              int top, int width, int height = 300) {
        auto* made = new QLabel(text, parent);
        made->setObjectName(name);
        made->setGeometry(TwipsRect(left, top, width, height, this));
        return made;
    };

    // 戻る
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(ButtonBack));
    Picture1->setPalette(palette);
    Picture1->setGeometry(TwipsRect(100, 100, 1300, 450, this));
    auto* layout = new QHBoxLayout(Picture1);
    layout->setContentsMargins(Twips(100, this), 0, Twips(60, this), 0);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ArrowBack).pixmap(16, 16));
    Label11 = new QLabel(QStringLiteral("戻る"), Picture1);
    Label11->setObjectName(QStringLiteral("Label11"));
    layout->addWidget(Image1);
    layout->addWidget(Label11, 1);
    // Frame, icon and caption all track the mouse and send their events to eventFilter, so
    // hovering or clicking any part of the button acts the same.
    for (QWidget* part : std::initializer_list<QWidget*>{Picture1, Image1, Label11}) {
        part->setMouseTracking(true);
        part->installEventFilter(this);
    }
    // Starts with the plain caption colour, before any hover.
    PaintBack(false);
    MakeKeyboardCommand(Picture1, Label11->text());

    Text6 = label(this, QStringLiteral("Text6"), CalendarHintText, 1600, 150, 6500, 350);
    PaintNoticeBox(Text6, state_);
    Text6->hide();

    Frame5 = new QGroupBox(QStringLiteral("カレンダー"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setGeometry(TwipsRect(100, 650, 3400, 4800, this));
    Label6[1] = label(Frame5, ObjectName(QStringLiteral("Label6"), 1), calendar_.YearLabel, 150, 350, 600);
    Label3[2] = label(Frame5, ObjectName(QStringLiteral("Label3"), 2), QStringLiteral("年"), 750, 350, 300);
    Label5[1] = label(Frame5, ObjectName(QStringLiteral("Label5"), 1), QStringLiteral("▲"), 1050, 250, 250, 220);
    Label5[2] = label(Frame5, ObjectName(QStringLiteral("Label5"), 2), QStringLiteral("▼"), 1050, 480, 250, 220);
    Label6[2] = label(Frame5, ObjectName(QStringLiteral("Label6"), 2), calendar_.MonthLabel, 1400, 350, 350);
    Label3[1] = label(Frame5, ObjectName(QStringLiteral("Label3"), 1), QStringLiteral("月"), 1750, 350, 300);
    Label5[3] = label(Frame5, ObjectName(QStringLiteral("Label5"), 3), QStringLiteral("▲"), 2050, 250, 250, 220);
    Label5[4] = label(Frame5, ObjectName(QStringLiteral("Label5"), 4), QStringLiteral("▼"), 2050, 480, 250, 220);
    // Only entries 1 to 4 are the arrows; eventFilter maps a left press on entry n to
    // StepCalendarMonth with the same n.
    for (int n = 1; n <= 4; ++n) {
        Label5[size_t(n)]->setCursor(Qt::PointingHandCursor);
        Label5[size_t(n)]->installEventFilter(this);
    }
    Command7 = new QPushButton(QStringLiteral("今月"), Frame5);
    Command7->setObjectName(QStringLiteral("Command7"));
    Command7->setGeometry(TwipsRect(2450, 300, 800, 400, this));
    connect(Command7, &QPushButton::clicked, this,
            [this] { Run([this] { ShowCurrentCalendarMonth(state_, calendar_); }); });

    VSFlexGrid4 = new GridView(calendar_.VSFlexGrid4, Frame5);
    VSFlexGrid4->setObjectName(QStringLiteral("VSFlexGrid4"));
    // The position is set on the state's grid, in twips, not on the view.
    Place(calendar_.VSFlexGrid4, CalendarLeft, CalendarTop);
    Label7 = label(Frame5, QStringLiteral("Label7"), QString(), 100, 4350, 3200);
    Label7->setStyleSheet(QStringLiteral("color: red;"));
    // Hovering bypasses Run, so neither RunOperation nor Refresh runs; only the holiday-name label
    // is updated, straight from the state.
    connect(VSFlexGrid4, &GridView::mouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, int row, int col) {
                CalendarMouseOver(state_, calendar_, row, col);
                Label7->setText(calendar_.Label7);
            });
    // Any button reaches PickCalendarDate, told only whether it was the left one.
    connect(VSFlexGrid4, &GridView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int row, int col) {
                Run([=, this] {
                    PickCalendarDate(state_, calendar_, button == Qt::LeftButton, row, col);
                });
            });

    Label2 = label(this, ObjectName(QStringLiteral("Label2"), 0), QStringLiteral("診察日・休診日"), HoursLeft,
                   650, 2500);
    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("医療機関名"), HoursLeft, 950, 5000);
    VSFlexGrid7 = new GridView(calendar_.VSFlexGrid7, this);
    VSFlexGrid7->setObjectName(QStringLiteral("VSFlexGrid7"));
    Place(calendar_.VSFlexGrid7, HoursLeft, HoursTop, HoursWidth);

    Label3[0] = label(this, ObjectName(QStringLiteral("Label3"), 0), QStringLiteral("時間　15分単位"), SlotsLeft,
                      650, 1800);
    VSFlexGrid3 = new GridView(calendar_.VSFlexGrid3, this);
    VSFlexGrid3->setObjectName(QStringLiteral("VSFlexGrid3"));
    // The slot grid gets its place and size once here; unlike the other two grids, Refresh never
    // places it again.
    calendar_.VSFlexGrid3.Move(SlotsLeft, SlotsTop, 1700, 5300);
    connect(VSFlexGrid3, &GridView::cellClicked, this, [this](int row, int) {
        // Clicks on rows below 1 book nothing; only rows from 1 up reach SaveCalendarAppointment.
        if (row < 1) return;
        Run([=, this] { SaveCalendarAppointment(state_, visits_, calendar_, row); });
    });

    Label8 = label(this, QStringLiteral("Label8"), calendar_.Label8, HoursLeft, 5800, 3000, 350);
    QFont large = Label8->font();
    // The picked date is shown 1.3 times the default point size and bold.
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    Label8->setFont(large);

    hide();
}

AppointmentCalendarWindow::~AppointmentCalendarWindow() {
    // The views go before the grids they show.
    delete VSFlexGrid4;
    delete VSFlexGrid7;
    delete VSFlexGrid3;
}

void AppointmentCalendarWindow::Run(const std::function<void()>& operation) {
    if (RunOperation)
        RunOperation(operation);
    else
        operation();
    // Refresh runs even when RunOperation is set, so the labels and visibility always match the
    // state after an operation.
    Refresh();
}

void AppointmentCalendarWindow::OpenAppointmentCalendar() {
    Run([this] { harumoa::OpenAppointmentCalendar(state_, visits_, calendar_); });
}

void AppointmentCalendarWindow::Refresh() {
    Label6[1]->setText(calendar_.YearLabel);
    Label6[2]->setText(calendar_.MonthLabel);
    Label7->setText(calendar_.Label7);
    Label8->setText(calendar_.Label8);
    Text6->setVisible(calendar_.Text6Visible);
    Place(calendar_.VSFlexGrid4, CalendarLeft, CalendarTop);
    Place(calendar_.VSFlexGrid7, HoursLeft, HoursTop, HoursWidth);
    // show() and hide() are called only when the state and the window disagree, so a Refresh with
    // no change raises no show or hide event.
    if (calendar_.Visible && !isVisible()) {
        show();
    } else if (!calendar_.Visible && isVisible()) {
        hide();
    }
}

// Repaints the notice box, then redraws the calendar for the year and month now on show; if a
// label holds no number, toInt gives 0.
void AppointmentCalendarWindow::ApplyHighContrast() {
    PaintNoticeBox(Text6, state_);
    Run([this] {
        暦表示(state_, state_.Holidays, calendar_.VSFlexGrid4, calendar_.YearLabel.toInt(),
               calendar_.MonthLabel.toInt());
    });
}

void AppointmentCalendarWindow::PaintBack(bool highlighted) {
    Label11->setStyleSheet(
        QStringLiteral("color: %1;").arg(ColourName(highlighted ? QBColor(11) : QBColor(15))));
    // The chosen colour is also kept as a property, next to the style sheet, for code that reads
    // the caption's colour.
    Label11->setProperty("captionColour",
                         QVariant::fromValue(quint32(highlighted ? QBColor(11) : QBColor(15))));
}

bool AppointmentCalendarWindow::eventFilter(QObject* watched, QEvent* event) {
    // The three parts of the 戻る button are handled as one control.
    const bool back = watched == Picture1 || watched == Image1 || watched == Label11;
    if (back) {
        if (event->type() == QEvent::MouseMove) {
            // Moves over the button are consumed here, so the window's own mouseMoveEvent, which
            // clears the highlight, is reached only once the pointer is off the button.
            PaintBack(true);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // Any mouse button hides the window through the state; Refresh then calls hide().
            calendar_.Visible = false;
            Refresh();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int n = 1; n <= 4; ++n) {
            // Only a left press on an arrow steps the calendar; other buttons fall through to the
            // default filter.
            if (watched == Label5[size_t(n)] &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Run([=, this] { StepCalendarMonth(state_, calendar_, n); });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppointmentCalendarWindow::hideEvent(QHideEvent* event) {
    // Hidden by its title bar or by the main window's screen switch: it stays
    // hidden until 暦表示 opens it again.
    if (!event->spontaneous()) calendar_.Visible = false;
    QWidget::hideEvent(event);
}

void AppointmentCalendarWindow::mouseMoveEvent(QMouseEvent* event) {
    // The pointer is over the window itself, not the button, so the caption goes back to its plain
    // colour.
    PaintBack(false);
    QWidget::mouseMoveEvent(event);
}

}  // namespace harumoa
