#pragma once

// Small widgets of the data-entry screen: the captioned group frames, the
// toolbar's picture buttons, and the pictures drawn for the toolbar and for
// Image1.

#include <QFrame>
#include <QKeySequence>
#include <QPixmap>
#include <QString>

class QHBoxLayout;
class QLabel;

namespace harumoa {

// The font family of the screens: Meiryo UI when installed, else Noto Sans
// CJK JP.
QString DataEntryFontFamily();

// A frame with a caption strip on top and a body below it. Widgets can be
// added to the caption strip's right end (the keep boxes 固定).
class DataEntryFrame : public QFrame {
    Q_OBJECT
public:
    DataEntryFrame(const QString& caption, QWidget* parent = nullptr);

    QWidget* Body() const { return body_; }
    QLabel* Caption() const { return caption_; }
    void AddToCaptionStrip(QWidget* widget);
    // The height of the caption strip in pixels.
    int CaptionHeight() const;
    // Caption text colour, strip and body colours.
    void SetColours(const QString& captionText, const QString& strip, const QString& body,
                    const QString& border);

private:
    QWidget* strip_ = nullptr;
    QHBoxLayout* stripLayout_ = nullptr;
    QLabel* caption_ = nullptr;
    QWidget* body_ = nullptr;
};

// A toolbar picture button Picture3(i): a picture Image3(i) above a caption
// Label3(i). A mouse press anywhere on it (picture or caption included)
// emits pressed(); the mouse entering it emits hovered().
class DataEntryPictureButton : public QFrame {
    Q_OBJECT
public:
    DataEntryPictureButton(int item, const QPixmap& picture, const QString& caption,
                           QWidget* parent = nullptr);

    QLabel* Picture() const { return picture_; }
    QLabel* CaptionLabel() const { return caption_; }
    void SetCaption(const QString& text);
    // The key that runs it too, named in its tooltip.
    void SetShortcut(const QKeySequence& shortcut);
    void SetCaptionColour(const QString& colour);

signals:
    void pressed();
    void hovered();

protected:
    void mousePressEvent(class QMouseEvent* event) override;
    void enterEvent(class QEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* picture_ = nullptr;
    QLabel* caption_ = nullptr;
    QPixmap full_;
    QKeySequence shortcut_;
};

// The toolbar pictures: 1 上書保存, 2 新規保存, 3 全データクリア, 4 削除,
// 5 作成データ表示.
QPixmap DataEntryToolbarPicture(int item, int size);
// The picture Image1: a receipt with a medical cross and a yen coin.
QPixmap DataEntryImage1Picture(QSize size);

}  // namespace harumoa
