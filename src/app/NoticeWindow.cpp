/*
 * Shows the start-up notice: a self-painted dark gradient holding the program name, a subtitle,
 * the version label, a starting message and a 戻る label (Label1) that works as a button. Label1's
 * clicks and hovers reach the window through its event filter: a left-button release hides the
 * window, and hovering paints its caption light cyan. Mouse movement over the window body paints
 * it white again. PaintCaptions remembers the last state it painted, so repeated mouse events
 * restyle nothing. F4 asks a question through the shared Ui and runs OnResetWindowPosition only on
 * Yes, and only when a callback is set.
 */
#include "NoticeWindow.h"

#include "Twips.h"
#include "common/SharedState.h"
#include "common/Version.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace harumoa {

namespace {

// Together with WidthTwips this fixes the window's size. The value is converted to pixels through
// TwipsY when the window is built.
constexpr int HeightTwips = 3600;

// The three lines of the F4 question. MessageLines.Compose joins them into one message in
// keyPressEvent.
const QString F4Question[] = {
    QStringLiteral("F4キーが押されたので記憶している"),
    QStringLiteral("画面起動座標をリセットします。"),
    QStringLiteral("実行しますか？"),
};

}  // namespace

NoticeWindow::NoticeWindow(SharedState& state, QWidget* owner)
    : QWidget(owner, Qt::Dialog), state_(state) {
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(state_.ui.ProgramTitle());
    setWindowModality(Qt::NonModal);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The size is fixed, so the layout below only spreads its widgets inside this box and never
    // resizes the window.
    setFixedSize(Twips(WidthTwips, this), TwipsY(HeightTwips, this));

    TitleLabel = new QLabel(QStringLiteral("Harumoa"), this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont title = TitleLabel->font();
    title.setPointSize(30);
    title.setBold(true);
    TitleLabel->setFont(title);

    auto* subtitle = new QLabel(QStringLiteral("医療費控除のための医療費記録"), this);
    subtitle->setObjectName(QStringLiteral("SubtitleLabel"));
    QFont subtitleFont = subtitle->font();
    subtitleFont.setPointSize(13);
    subtitle->setFont(subtitleFont);

    VersionLabel = new QLabel(NoticeVersionText(CurrentVersion()), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));

    auto* starting = new QLabel(QStringLiteral("起動しています…"), this);
    starting->setObjectName(QStringLiteral("StartingLabel"));

    Label1 = new QLabel(QStringLiteral("戻る"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setFixedSize(Twips(1000, this), TwipsY(400, this));
    // Label1 has no click signal of its own. The filter routes its mouse release, enter and move
    // events to eventFilter, and the mouse tracking on the next line delivers moves without a
    // button held.
    Label1->installEventFilter(this);
    Label1->setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips(600, this), TwipsY(400, this), Twips(400, this),
                               TwipsY(300, this));
    layout->addWidget(TitleLabel);
    layout->addWidget(subtitle);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(VersionLabel);
    bottom->addSpacing(Twips(300, this));
    bottom->addWidget(starting);
    bottom->addStretch(1);
    bottom->addWidget(Label1);
    layout->addLayout(bottom);

    // The first call always paints, because painted_ is still false even though false matches
    // backHighlighted_.
    PaintCaptions(false);
}

void NoticeWindow::PlaceOnScreen() {
    // Before the window is shown it may have no screen yet, so the primary screen is used. With
    // neither, the window keeps its position.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const int left = area.left() + (area.width() - width()) / 2;
    // For a screen 1080 pixels high and a window 240 high, the centred top would be 420. The pixel
    // equivalent of 1500 twips is then subtracted to lift the window.
    const int top = area.top() + (area.height() - height()) / 2 - TwipsY(1500, this);
    move(left, top);
}

void NoticeWindow::PaintCaptions(bool highlightBack) {
    // Mouse moves arrive constantly. Returning on an unchanged state avoids setting style sheets,
    // and so repolishing every label, on each move.
    if (painted_ && highlightBack == backHighlighted_) return;
    painted_ = true;
    backHighlighted_ = highlightBack;
    // Light captions on the dark picture; moving the mouse over the window
    // paints them white, the back button light cyan while it is hovered.
    const QString caption = QStringLiteral("color: white; background: transparent;");
    TitleLabel->setStyleSheet(caption);
    // The loop also reaches the labels kept only by the layout, such as the subtitle and the
    // starting message. It skips Label1, which gets the bordered style below.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != Label1) label->setStyleSheet(caption);
    }
    // %1 is used twice, so the text and the border always share one colour.
    Label1->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1; border-radius: 3px; background: transparent;")
            .arg(highlightBack ? QStringLiteral("#55ffff") : QStringLiteral("white")));
}

void NoticeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The gradient runs diagonally from the top-left to the bottom-right corner. The adjusted
    // rectangle keeps the one-pixel frame's right and bottom edges inside the widget.
    QLinearGradient gradient(0, 0, width(), height());
    gradient.setColorAt(0, QColor(11, 51, 65));
    gradient.setColorAt(1, QColor(25, 95, 110));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void NoticeWindow::keyPressEvent(QKeyEvent* event) {
    // Every key but F4 gets QWidget's usual handling.
    if (event->key() != Qt::Key_F4) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString text = state_.MessageLines.Compose({F4Question[0], F4Question[1], F4Question[2]});
    // F4 is consumed whatever the answer. On No, or with no callback set, nothing else happens.
    if (state_.ui.Ask(text) && OnResetWindowPosition) OnResetWindowPosition();
}

bool NoticeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1) {
        // A release of the left button hides the window. Returning true stops the label from
        // seeing the event.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            hide();
            return true;
        }
        // Enter and MouseMove both highlight, so the cyan shows even before the first move inside
        // the label.
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            PaintCaptions(true);
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moving over the window body clears the highlight that the label's filter set.
    PaintCaptions(false);
    QWidget::mouseMoveEvent(event);
}

}  // namespace harumoa
