/*
 * Builds the pieces the data-entry screen is made of: the font family it prefers, a captioned
 * frame whose look comes from one style sheet, a toolbar button made of a picture and a caption,
 * and the toolbar and Image1 pictures. The pictures are painted with QPainter into transparent
 * pixmaps at whatever size is asked for, with every coordinate a fraction of that size. The frame
 * and the button set a style sheet only when it differs from the current one, so callers can set
 * colours on every refresh without restyling the widgets each time.
 */
#include "DataEntryScreenWidgets.h"

#include "CommandKeys.h"

#include <QEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace harumoa {

// The installed families are checked once, on the first call, and the answer is kept for the rest
// of the run. The first of the two wanted families that is installed wins; when neither is
// installed the result is empty.
QString DataEntryFontFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& wanted : {QStringLiteral("Meiryo UI"), QStringLiteral("Noto Sans CJK JP")})
            if (families.contains(wanted)) return wanted;
        return QString();
    }();
    return family;
}

// ---- DataEntryFrame ----------------------------------------------------------

DataEntryFrame::DataEntryFrame(const QString& caption, QWidget* parent) : QFrame(parent) {
    // The style sheet built in SetColours selects this frame by its class and its parts by the
    // object names CaptionStrip and Caption, so renaming them loses the colours.
    setObjectName(QStringLiteral("DataEntryFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("CaptionStrip"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    strip_->setAttribute(Qt::WA_StyledBackground);
    stripLayout_ = new QHBoxLayout(strip_);
    stripLayout_->setContentsMargins(8, 2, 6, 2);
    stripLayout_->setSpacing(6);
    caption_ = new QLabel(caption, strip_);
    caption_->setObjectName(QStringLiteral("Caption"));
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    stripLayout_->addWidget(caption_);
    // The stretch sits after the caption, so widgets that AddToCaptionStrip appends later line up
    // at the right end of the strip.
    stripLayout_->addStretch(1);
    layout->addWidget(strip_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("Body"));
    // Stretch factor 1 gives all extra height to the body, while the strip keeps the height of its
    // size hint.
    layout->addWidget(body_, 1);
    SetColours(QStringLiteral("#000000"), QStringLiteral("#d3e5eb"), QStringLiteral("#f7fbfc"),
               QStringLiteral("#9dbcc7"));
}

void DataEntryFrame::AddToCaptionStrip(QWidget* widget) {
    // The widget is reparented into the strip, so the rule for QCheckBox inside #CaptionStrip also
    // colours check boxes added here.
    widget->setParent(strip_);
    stripLayout_->addWidget(widget);
}

// This is taken from the size hint rather than the current geometry, so it is valid before the
// frame has been laid out.
int DataEntryFrame::CaptionHeight() const { return strip_->sizeHint().height(); }

void DataEntryFrame::SetColours(const QString& captionText, const QString& strip,
                                const QString& body, const QString& border) {
    // The arguments fill %1 to %4 in order: caption text, strip, body and border. Qt style sheets
    // write the namespace separator as "--". The strip's 3px corner radius sits inside the frame's
    // 4px radius and its 1px border.
    const QString css =
        QStringLiteral("harumoa--DataEntryFrame{background:%3;border:1px solid %4;border-radius:4px;}"
                       "#CaptionStrip{background:%2;border-top-left-radius:3px;"
                       "border-top-right-radius:3px;}"
                       "#Caption{color:%1;background:transparent;}"
                       "#CaptionStrip QCheckBox{color:%1;}")
            .arg(captionText, strip, body, border);
    // Setting a style sheet re-polishes the frame and all its children, so an unchanged sheet is
    // not set again.
    if (styleSheet() != css) setStyleSheet(css);
}

// ---- DataEntryPictureButton --------------------------------------------------

DataEntryPictureButton::DataEntryPictureButton(int item, const QPixmap& picture,
                                               const QString& caption, QWidget* parent)
    : QFrame(parent), full_(picture) {
    // These object names follow the screen's "Name(i)" rule for indexed controls.
    setObjectName(QStringLiteral("Picture3(%1)").arg(item));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 3);
    layout->setSpacing(1);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image3(%1)").arg(item));
    picture_->setPixmap(picture);
    picture_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("Label3(%1)").arg(item));
    caption_->setAlignment(Qt::AlignCenter);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    // Presses on the picture and the caption reach the button itself.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture_);
    layout->addWidget(caption_);
    MakeKeyboardCommand(this, caption);
}

// An unchanged caption returns early. Otherwise the tooltip is rebuilt from the new text and the
// shortcut stored by the last SetShortcut call.
void DataEntryPictureButton::SetCaption(const QString& text) {
    if (caption_->text() == text) return;
    caption_->setText(text);
    setToolTip(CommandToolTip(text, shortcut_));
}

void DataEntryPictureButton::SetShortcut(const QKeySequence& shortcut) {
    // The shortcut is stored so that later caption changes can put it back into the tooltip.
    shortcut_ = shortcut;
    SetCommandName(this, caption_->text(), shortcut);
}

void DataEntryPictureButton::SetCaptionColour(const QString& colour) {
    const QString css = QStringLiteral("color:%1;background:transparent;").arg(colour);
    // As in SetColours, the sheet is compared first so that an unchanged colour does not restyle
    // the label.
    if (caption_->styleSheet() != css) caption_->setStyleSheet(css);
}

void DataEntryPictureButton::mousePressEvent(QMouseEvent* event) {
    // The button acts as soon as it is pressed, not on release. Only a left press on an enabled
    // button is accepted. Other buttons, and any press while disabled, go to the default QFrame
    // handling.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        event->accept();
        emit pressed();
        return;
    }
    QFrame::mousePressEvent(event);
}

void DataEntryPictureButton::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    // hovered is emitted each time the cursor enters, after the base handling.
    emit hovered();
}

void DataEntryPictureButton::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Only enable-state changes matter. full_ is never altered, so enabling the button again
    // restores the exact original picture.
    if (event->type() != QEvent::EnabledChange) return;
    // A disabled button shows its picture faded.
    if (isEnabled()) {
        picture_->setPixmap(full_);
        return;
    }
    // The faded copy keeps the size and device pixel ratio of the original, so on a high-DPI
    // screen it is drawn at the same logical size. It is the original painted at 35% opacity onto
    // transparency.
    QPixmap faded(full_.size());
    faded.setDevicePixelRatio(full_.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, full_);
    painter.end();
    picture_->setPixmap(faded);
}

// ---- Pictures ----------------------------------------------------------------

namespace {

// Draws a floppy disk in r. The top-right corner is cut off diagonally by 18% of the width and the
// other three corners are rounded by 2 pixels. For a 32-pixel toolbar picture, r is about 25
// pixels wide, so the cut is about 4.5 pixels.
void DrawDisk(QPainter& p, const QRectF& r, const QColor& body) {
    QPainterPath disk;
    const double cut = r.width() * 0.18;
    disk.moveTo(r.left() + 2, r.top());
    disk.lineTo(r.right() - cut, r.top());
    disk.lineTo(r.right(), r.top() + cut);
    disk.lineTo(r.right(), r.bottom() - 2);
    disk.quadTo(r.right(), r.bottom(), r.right() - 2, r.bottom());
    disk.lineTo(r.left() + 2, r.bottom());
    disk.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - 2);
    disk.lineTo(r.left(), r.top() + 2);
    disk.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    p.setPen(QPen(body.darker(140), 1.2));
    p.setBrush(body);
    p.drawPath(disk);
    // The shutter and the label.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 228, 235));
    // The shutter spans 25–70% of the width along the top, with a darker slot at 52–64%. The label
    // fills 52–92% of the height and carries two ruled lines.
    p.drawRect(QRectF(r.left() + r.width() * 0.25, r.top() + 1, r.width() * 0.45, r.height() * 0.3));
    p.setBrush(body.darker(150));
    p.drawRect(QRectF(r.left() + r.width() * 0.52, r.top() + 3, r.width() * 0.12, r.height() * 0.22));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(r.left() + r.width() * 0.16, r.top() + r.height() * 0.52,
                             r.width() * 0.68, r.height() * 0.4),
                      1.5, 1.5);
    p.setPen(QPen(QColor(150, 165, 180), 1));
    for (double y : {0.64, 0.77})
        p.drawLine(QPointF(r.left() + r.width() * 0.24, r.top() + r.height() * y),
                   QPointF(r.left() + r.width() * 0.76, r.top() + r.height() * y));
}

void DrawBadge(QPainter& p, const QPointF& centre, double radius, const QColor& colour) {
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

}  // namespace

// The item numbers match the toolbar positions 1 to 5. Any other item gives a fully transparent
// square of side size. In items 1 and 2 the disk fills the left 78%, leaving the lower right free
// for the pencil or the badge.
QPixmap DataEntryToolbarPicture(int item, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    switch (item) {
    case 1: {  // 上書保存: a disk with a pencil
        DrawDisk(p, QRectF(1, 2, s * 0.78, s * 0.82), QColor(38, 96, 160));
        p.save();
        // The painter is moved and rotated so that the pencil is drawn axis-aligned about its own
        // centre: the body runs from −0.32s to 0.14s, the tip from 0.14s to 0.28s, and the end
        // band from −0.38s to −0.31s. save and restore keep the rotation off everything drawn
        // later.
        p.translate(s * 0.72, s * 0.62);
        p.rotate(45);
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(245, 170, 40));
        p.drawRect(QRectF(-s * 0.07, -s * 0.32, s * 0.14, s * 0.46));
        p.setBrush(QColor(240, 210, 170));
        QPolygonF tip;
        tip << QPointF(-s * 0.07, s * 0.14) << QPointF(s * 0.07, s * 0.14) << QPointF(0, s * 0.28);
        p.drawPolygon(tip);
        p.setBrush(QColor(230, 120, 130));
        p.drawRect(QRectF(-s * 0.07, -s * 0.38, s * 0.14, s * 0.07));
        p.restore();
        break;
    }
    case 2: {  // 新規保存: a disk with a plus
        DrawDisk(p, QRectF(1, 2, s * 0.78, s * 0.82), QColor(38, 96, 160));
        // The badge, with radius 0.23s around (0.74s, 0.72s), reaches 0.97s and so stays inside
        // the pixmap. The plus arms are ±0.11s long.
        const QPointF c(s * 0.74, s * 0.72);
        DrawBadge(p, c, s * 0.23, QColor(46, 160, 80));
        p.setPen(QPen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - s * 0.11, c.y()), QPointF(c.x() + s * 0.11, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - s * 0.11), QPointF(c.x(), c.y() + s * 0.11));
        break;
    }
    case 3: {  // 全データクリア: an eraser wiping lines
        p.setPen(QPen(QColor(160, 175, 190), 1.4));
        for (double y : {0.2, 0.36, 0.52})
            p.drawLine(QPointF(s * 0.08, s * y), QPointF(s * 0.5, s * y));
        p.save();
        // The eraser is turned −35° about (0.55s, 0.58s). The pink block spans −0.3s to 0.06s and
        // the white sleeve 0.06s to 0.3s, so the two pieces meet without overlapping.
        p.translate(s * 0.55, s * 0.58);
        p.rotate(-35);
        p.setPen(QPen(QColor(120, 60, 80), 1));
        p.setBrush(QColor(240, 130, 150));
        p.drawRoundedRect(QRectF(-s * 0.3, -s * 0.15, s * 0.36, s * 0.3), 2, 2);
        p.setBrush(QColor(245, 245, 250));
        p.drawRoundedRect(QRectF(s * 0.06, -s * 0.15, s * 0.24, s * 0.3), 2, 2);
        p.restore();
        // Two short yellow strokes beside the eraser.
        p.setPen(QPen(QColor(255, 210, 60), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.12, s * 0.78), QPointF(s * 0.22, s * 0.72));
        p.drawLine(QPointF(s * 0.1, s * 0.9), QPointF(s * 0.24, s * 0.88));
        break;
    }
    case 4: {  // 削除: a waste bin
        const QColor red(200, 50, 50);
        p.setPen(QPen(red.darker(140), 1.2));
        p.setBrush(red);
        // The lid and handle are drawn first. The body below is a trapezoid that narrows from
        // 0.26–0.74s at the top to 0.32–0.68s at the bottom.
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.12, s * 0.6, s * 0.12), 1.5, 1.5);
        p.drawRect(QRectF(s * 0.42, s * 0.05, s * 0.16, s * 0.08));
        QPainterPath bin;
        bin.moveTo(s * 0.26, s * 0.28);
        bin.lineTo(s * 0.74, s * 0.28);
        bin.lineTo(s * 0.68, s * 0.94);
        bin.lineTo(s * 0.32, s * 0.94);
        bin.closeSubpath();
        p.drawPath(bin);
        p.setPen(QPen(QColor(255, 220, 220), 1.4));
        for (double x : {0.4, 0.5, 0.6})
            p.drawLine(QPointF(s * x, s * 0.38), QPointF(s * x, s * 0.84));
        break;
    }
    case 5: {  // 作成データ表示: a table
        p.setPen(QPen(QColor(60, 90, 110), 1.2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.76), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 140, 170));
        // The header band is inset by 1px inside the outline so the outline stays visible. The
        // yellow row at 0.45–0.57s fits between the lines at 0.44s and 0.58s.
        p.drawRect(QRectF(s * 0.08 + 1, s * 0.12 + 1, s * 0.84 - 2, s * 0.16));
        p.setPen(QPen(QColor(150, 175, 190), 1));
        for (double y : {0.44, 0.58, 0.72})
            p.drawLine(QPointF(s * 0.12, s * y), QPointF(s * 0.88, s * y));
        p.drawLine(QPointF(s * 0.36, s * 0.3), QPointF(s * 0.36, s * 0.86));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 140));
        p.drawRect(QRectF(s * 0.37, s * 0.45, s * 0.5, s * 0.12));
        break;
    }
    default: break;
    }
    return pixmap;
}

// Width and height are scaled separately, so a non-square size stretches the picture instead of
// letterboxing it.
QPixmap DataEntryImage1Picture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width();
    const double h = size.height();

    // A soft round backdrop.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(218, 236, 242));
    p.drawEllipse(QRectF(w * 0.06, h * 0.04, w * 0.88, h * 0.92));

    // The receipt with a zigzag lower edge.
    const QRectF paper(w * 0.22, h * 0.12, w * 0.42, h * 0.66);
    QPainterPath receipt;
    receipt.moveTo(paper.topLeft());
    receipt.lineTo(paper.topRight());
    receipt.lineTo(paper.right(), paper.bottom());
    // The lower edge is walked from right to left in seven steps, and odd steps drop by 3.5% of
    // the height. With h = 100, points 1, 3, 5 and 7 lie 3.5px below paper.bottom() and points 2,
    // 4 and 6 lie on it. Point 7 lands at paper.left(), and closeSubpath joins it back to the
    // top-left corner.
    const int teeth = 7;
    for (int i = 1; i <= teeth; ++i) {
        const double x = paper.right() - paper.width() * i / teeth;
        const double y = paper.bottom() + ((i % 2) ? h * 0.035 : 0.0);
        receipt.lineTo(x, y);
    }
    receipt.closeSubpath();
    p.setPen(QPen(QColor(120, 150, 165), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(receipt);
    p.setPen(QPen(QColor(170, 190, 200), 2, Qt::SolidLine, Qt::RoundCap));
    // Five text lines run from 36% to 84% of the paper's height, with their right ends alternating
    // between 85% and 70% of the paper's width.
    for (int i = 0; i < 5; ++i) {
        const double y = paper.top() + paper.height() * (0.36 + 0.12 * i);
        const double right = paper.right() - paper.width() * (i % 2 ? 0.3 : 0.15);
        p.drawLine(QPointF(paper.left() + paper.width() * 0.14, y), QPointF(right, y));
    }

    // The medical cross on the receipt.
    const QPointF cross(paper.left() + paper.width() * 0.5, paper.top() + paper.height() * 0.18);
    // Each bar of the cross is 4.4 × 1.4 arms, centred 18% of the way down the paper. The arm is
    // 4.5% of the width.
    const double arm = w * 0.045;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 120));
    p.drawRoundedRect(QRectF(cross.x() - arm * 2.2, cross.y() - arm * 0.7, arm * 4.4, arm * 1.4), 2, 2);
    p.drawRoundedRect(QRectF(cross.x() - arm * 0.7, cross.y() - arm * 2.2, arm * 1.4, arm * 4.4), 2, 2);

    // A yen coin leaning on the receipt.
    const QPointF coin(w * 0.68, h * 0.7);
    // The coin's radius is 15% of the width, its inner ring is 78% of that, and the yen sign's
    // pixel size is 1.1 times the radius, cut down to a whole number.
    const double r = w * 0.15;
    p.setPen(QPen(QColor(190, 140, 20), 2));
    p.setBrush(QColor(250, 205, 70));
    p.drawEllipse(coin, r, r);
    p.setPen(QPen(QColor(230, 175, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(coin, r * 0.78, r * 0.78);
    QFont font(DataEntryFontFamily());
    font.setPixelSize(int(r * 1.1));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(140, 95, 10));
    p.drawText(QRectF(coin.x() - r, coin.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
               QStringLiteral("¥"));
    return pixmap;
}

}  // namespace harumoa
