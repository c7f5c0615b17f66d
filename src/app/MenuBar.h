#pragma once

// The main menu: a bar of picture buttons, each a picture box (Picture1(i))
// holding an icon (Image1(i)) and a caption (Label1(i)).

#include "common/Colours.h"

#include <QFrame>
#include <QIcon>
#include <QString>
#include <array>

class QLabel;

namespace harumoa {

// One menu entry: its index, caption and the help sentence shown while the
// mouse is over it or its screen is in front.
struct MenuEntryInfo {
    int index;
    QString caption;
    QString help;
};

// The entries in screen order: 1 データ入力, 2 マスター登録, 3 転送データ表示,
// 4 通院記録, 5 DB解析, 8 各種設定, 9 終了.
const std::array<MenuEntryInfo, 7>& MenuEntries();
// The entry of a menu index, nullptr for an index without one.
const MenuEntryInfo* MenuEntryOf(int index);
// The help sentence of entry i ("" for any other number).
QString MenuHelpSentence(int index);

inline const QString HelpAreaSentence = QStringLiteral("マウスヘルプを表示するエリアです。");
inline const QString AboutButtonHelp =
    QStringLiteral("Harumoaのバージョン、ライセンス、データの保存先を表示します。");
inline const QString SampleDataLabelText = QStringLiteral("サンプルデータ表示中");
inline const QString SampleDataLabelHelp = QStringLiteral(
    "現在のデータベースはサンプルデータです。マスター登録画面でユーザーデータとの切換えが出来ます。");

// Colours of the menu.
namespace MenuColour {
inline constexpr Colour Back = Rgb(11, 51, 65);
inline constexpr Colour Caption = Rgb(255, 255, 255);
inline constexpr Colour HelpTextHighContrast = Rgb(63, 242, 63);
}  // namespace MenuColour

// The icon drawn for an entry (a round badge with a sign of the screen).
QIcon MenuIcon(int index, int pixels);

// A menu entry: Picture1(i) with Image1(i) and Label1(i).
class MenuEntry : public QFrame {
    Q_OBJECT
public:
    MenuEntry(const MenuEntryInfo& info, QWidget* parent);

    int Index() const { return index_; }
    QLabel* Image() const { return image_; }
    QLabel* Caption() const { return caption_; }

    // The entry's back colour, and its caption's colour and weight.
    void SetBackColour(Colour colour);
    void SetCaptionLook(Colour colour, bool bold);
    Colour BackColour() const { return backColour_; }
    Colour CaptionColour() const { return captionColour_; }
    bool CaptionBold() const { return captionBold_; }

    // Places the icon at equal offsets from the top and the left, the caption
    // at left 650, top 180 twips, and makes the box 1000 twips wider than
    // the caption. The height is given in twips.
    void LayOut(int heightTwips);

private:
    void Repaint();

    int index_;
    QLabel* image_;
    QLabel* caption_;
    Colour backColour_ = MenuColour::Back;
    Colour captionColour_ = MenuColour::Caption;
    bool captionBold_ = false;
};

}  // namespace harumoa
