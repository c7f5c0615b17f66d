/*
 * Holds the main menu's seven entries (index, caption, help sentence) and draws each entry as a
 * rounded frame holding a generated round icon and a caption. MenuEntryOf and MenuHelpSentence
 * search the fixed table by index; MenuIcon paints a coloured disc with one sign for an index. A
 * MenuEntry keeps its back colour, caption colour and boldness, rebuilding its style sheets only
 * when one changes. LayOut sizes the icon and caption from a height in twips.
 */
#include "MenuBar.h"

#include "CommandKeys.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace harumoa {

const std::array<MenuEntryInfo, 7>& MenuEntries() {
    // Indices run 1–5, 8 and 9, so a search by index can find nothing.
    static const std::array<MenuEntryInfo, 7> entries = {{
        {1, QStringLiteral("データ入力"),
         QStringLiteral("該当者/医療機関/支払医療費などのデータを登録します。")},
        {2, QStringLiteral("マスター登録"),
         QStringLiteral("入力するキーワードをマスターとしてデータベースに登録します。")},
        {3, QStringLiteral("転送データ表示"),
         QStringLiteral("国税庁フォームに転送するデータを表示します。エクセルやCSVの出力もできます。")},
        {4, QStringLiteral("通院記録"),
         QStringLiteral("受診予約を登録することで医療費控除データに転送します。")},
        {5, QStringLiteral("DB解析"),
         QStringLiteral("登録したデーターベースをキーワードで検索して解析します。")},
        {8, QStringLiteral("各種設定"),
         QStringLiteral("ヘルプファイルの起動、ハイコントラスト対応、お好みホームページの登録などを行います。")},
        {9, QStringLiteral("終了"),
         QStringLiteral("このアプリを終了します。　終了時のフォーム大きさ、位置を記憶します。")},
    }};
    return entries;
}

// Linear search; an index with no entry, such as 6, gives nullptr.
const MenuEntryInfo* MenuEntryOf(int index) {
    for (const MenuEntryInfo& entry : MenuEntries())
        if (entry.index == index) return &entry;
    return nullptr;
}

// An unknown index gives an empty sentence.
QString MenuHelpSentence(int index) {
    const MenuEntryInfo* entry = MenuEntryOf(index);
    return entry ? entry->help : QString();
}

QIcon MenuIcon(int index, int pixels) {
    struct Badge {
        int index;
        QChar sign;
        QColor colour;
    };
    static const Badge badges[] = {
        {1, u'入', QColor(46, 160, 120)},  {2, u'登', QColor(60, 130, 200)},
        {3, u'転', QColor(220, 140, 40)},  {4, u'通', QColor(200, 80, 110)},
        {5, u'析', QColor(130, 100, 200)}, {8, u'設', QColor(120, 140, 150)},
        {9, u'終', QColor(190, 60, 50)},
    };
    // Indices without a badge draw a grey "?".
    Badge badge{index, u'?', QColor(128, 128, 128)};
    for (const Badge& b : badges)
        if (b.index == index) badge = b;

    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen width and the inset are pixels/16, at least 1. At 32 px that gives 2, a 28 px disc
    // and an 18 px sign.
    painter.setPen(QPen(QColor(255, 255, 255, 200), qMax(1.0, pixels / 16.0)));
    painter.setBrush(badge.colour);
    const qreal inset = qMax(1.0, pixels / 16.0);
    painter.drawEllipse(QRectF(inset, inset, pixels - 2 * inset, pixels - 2 * inset));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(6, pixels * 9 / 16));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, pixels, pixels), Qt::AlignCenter, QString(badge.sign));
    painter.end();
    return QIcon(picture);
}

namespace {

QString ColourName(Colour colour) {
    // Two hex digits per channel: red 255, green 0, blue 16 gives "#ff0010".
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(colour), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(colour), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(colour), 2, 16, QLatin1Char('0'));
}

constexpr int IconTwips = 360;
constexpr int CaptionPoints = 9;

}  // namespace

MenuEntry::MenuEntry(const MenuEntryInfo& info, QWidget* parent)
    : QFrame(parent), index_(info.index) {
    setObjectName(QStringLiteral("Picture1_%1").arg(index_));
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("Image1_%1").arg(index_));
    image_->setMouseTracking(true);
    caption_ = new QLabel(info.caption, this);
    caption_->setObjectName(QStringLiteral("Label1_%1").arg(index_));
    caption_->setMouseTracking(true);
    QFont font = caption_->font();
    font.setPointSize(CaptionPoints);
    caption_->setFont(font);
    // From the keyboard the entry acts as a click on its caption does, so
    // the question about an unsaved appointment row is asked as well.
    MakeKeyboardCommand(this, info.caption, caption_);
    Repaint();
}

void MenuEntry::SetBackColour(Colour colour) {
    // Unchanged values skip Repaint, which would rebuild both style sheets.
    if (colour == backColour_) return;
    backColour_ = colour;
    Repaint();
}

void MenuEntry::SetCaptionLook(Colour colour, bool bold) {
    if (colour == captionColour_ && bold == captionBold_) return;
    captionColour_ = colour;
    captionBold_ = bold;
    Repaint();
}

void MenuEntry::Repaint() {
    // The ID selector limits the background and rounding to this frame, not its labels; the
    // caption's own sheet keeps its background transparent.
    setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 4px; }")
                      .arg(objectName(), ColourName(backColour_)));
    caption_->setStyleSheet(QStringLiteral("color: %1; font-weight: %2; background: transparent;")
                                .arg(ColourName(captionColour_),
                                     captionBold_ ? QStringLiteral("bold") : QStringLiteral("normal")));
}

void MenuEntry::LayOut(int heightTwips) {
    const int height = TwipsY(heightTwips, this);
    const int icon = Twips(IconTwips, this);
    // The icon is centred vertically, and the same offset is used as its left margin.
    const int offset = (height - icon) / 2;
    image_->setPixmap(MenuIcon(index_, icon).pixmap(icon, icon));
    image_->setGeometry(offset, offset, icon, icon);
    // The caption is measured bold, so marking it as the current entry
    // never cuts it.
    QFont bold = caption_->font();
    bold.setBold(true);
    const int captionWidth = QFontMetrics(bold).horizontalAdvance(caption_->text()) + 2;
    const int captionHeight = QFontMetrics(bold).height();
    caption_->setGeometry(Twips(650, this), TwipsY(180, this), captionWidth, captionHeight);
    // The entry width is the caption width plus 1000 twips for the icon and margins.
    resize(captionWidth + Twips(1000, this), height);
}

}  // namespace harumoa
