#pragma once

// The receipts of the payment shown on the data-entry screen: the 領収書
// button and a row of thumbnails (a PDF or an image the program cannot draw
// as an icon with its name). A double click opens a receipt; the context menu
// removes one or asks for it to be read into the inputs. The strip only
// shows and asks: the screen runs the operations.

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace harumoa {

class ReceiptStrip : public QWidget {
    Q_OBJECT

public:
    explicit ReceiptStrip(QWidget* parent = nullptr);

    // Shows these receipts (pending: files that wait for the save). The
    // thumbnails are drawn again only when the list changed.
    void ShowReceipts(const QStringList& paths, bool pending);
    QStringList ShownPaths() const { return paths_; }
    // The path of the thumbnail at row i of the list.
    QString PathAt(int row) const;

    // The colours of the strip's list (the screen's ink and paper).
    void SetColours(const QString& text, const QString& background);

    // Another command about receipts, under the 領収書 button; the column
    // widens to the wider of the two.
    void AddSideButton(QPushButton* button);

    QPushButton* ChooseButton = nullptr;  // 領収書
    QListWidget* List = nullptr;          // the thumbnails
    QLabel* Note = nullptr;               // what the list shows

    // The context menu's entries, for the screen's tests.
    static QString RemoveText() { return QStringLiteral("この領収書を外す"); }
    static QString ReadText() { return QStringLiteral("読み取って入力"); }
    static QString OpenText() { return QStringLiteral("開く"); }

signals:
    void chooseRequested();
    void openRequested(const QString& path);
    void removeRequested(const QString& path);
    void readRequested(const QString& path);

private:
    void ShowMenu(const QPoint& position);
    QListWidgetItem* MakeItem(const QString& path) const;

    QWidget* side_ = nullptr;
    QStringList paths_;
    bool pending_ = false;
    bool shownOnce_ = false;
};

// The thumbnail of a receipt within `size`: the image scaled down while it is
// read (a large photograph is never decoded whole), or a null pixmap when it
// is a PDF or cannot be read.
class QPixmap ReceiptThumbnail(const QString& path, const QSize& size);

}  // namespace harumoa
