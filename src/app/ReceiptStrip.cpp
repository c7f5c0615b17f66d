/*
 * Shows the receipts attached to a payment record. A side column holds the 領収書 button, a count
 * note and any extra buttons. Beside it is a single row of icons with thumbnails in an icon-mode
 * list. The strip performs no action itself: choosing, opening, reading and removing are only
 * emitted as signals, each carrying the file path stored on the item. ShowReceipts rebuilds the
 * list only when the paths or the pending state change, and SetColours sets style sheets only when
 * they differ.
 */
#include "ReceiptStrip.h"

#include "records/ReceiptArchive.h"

#include <algorithm>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace harumoa {
namespace {

// The thumbnail box is 56 by 64 pixels, and each grid cell is 84 pixels wide to leave room for the
// name.
constexpr int ThumbnailWidth = 56;
constexpr int ThumbnailHeight = 64;
constexpr int ItemWidth = 84;
// The item role that holds a receipt's full path, read back by the signals and PathAt.
constexpr int PathRole = Qt::UserRole;

}  // namespace

QPixmap ReceiptThumbnail(const QString& path, const QSize& size) {
    // PDFs and unreadable images give a null pixmap, and MakeItem then falls back to the standard
    // file icon.
    if (IsPdfReceipt(path)) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid()) return {};
    // The reader scales while decoding: a 20-megapixel photo is never held
    // whole for a thumbnail.
    QSize scaled = full;
    // The size reported is the stored size, while the box applies to the displayed, rotated
    // picture. A 4000×3000 photo stored turned by 90 degrees becomes 3000×4000, fits the box as
    // 48×64, and is transposed back to 64×48 for the reader, so it displays as 48×64.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
    scaled = scaled.scaled(size, Qt::KeepAspectRatio);
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
    // A very thin image could scale to a zero side; the size is kept at least 1×1.
    reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull()) return {};
    // A thin frame, so that a white receipt on the white list shows its edge.
    image = image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return QPixmap::fromImage(image);
}

ReceiptStrip::ReceiptStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiptStrip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* side = side_ = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(4);
    ChooseButton = new QPushButton(QStringLiteral("領収書"), side);
    ChooseButton->setObjectName(QStringLiteral("ReceiptButton"));
    ChooseButton->setToolTip(QStringLiteral("領収書の画像・PDFを支払データに付けます。画面へのドロップでも付けられます。"));
    Note = new QLabel(side);
    Note->setObjectName(QStringLiteral("ReceiptNote"));
    // No word wrap: a label with a height for its width makes the scrolled
    // screen ask for its preferred height and grow scroll bars.
    sideLayout->addWidget(ChooseButton);
    sideLayout->addWidget(Note, 1, Qt::AlignTop);
    // The side column is as wide as the button plus 8 pixels.
    side->setFixedWidth(ChooseButton->sizeHint().width() + 8);
    layout->addWidget(side);

    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("ReceiptList"));
    List->setAccessibleName(QStringLiteral("領収書"));
    // One static row from left to right without wrapping; more receipts than fit scroll sideways.
    List->setViewMode(QListView::IconMode);
    List->setFlow(QListView::LeftToRight);
    List->setWrapping(false);
    List->setMovement(QListView::Static);
    List->setResizeMode(QListView::Adjust);
    List->setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
    // Each cell is as tall as the thumbnail plus one line of text plus 10 pixels.
    List->setGridSize(QSize(ItemWidth, ThumbnailHeight + fontMetrics().height() + 10));
    // Eliding in the middle keeps both the start and the extension of a long file name.
    List->setTextElideMode(Qt::ElideMiddle);
    List->setWordWrap(false);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    // Room for the thumbnails and, when there are more than fit, the list's
    // own scroll bar.
    List->setFixedHeight(List->gridSize().height() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6);
    layout->addWidget(List, 1);

    connect(ChooseButton, &QPushButton::clicked, this, &ReceiptStrip::chooseRequested);
    connect(List, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit openRequested(item->data(PathRole).toString()); });
    connect(List, &QWidget::customContextMenuRequested, this, &ReceiptStrip::ShowMenu);
    // The first call always builds, because shownOnce_ is still false. With no paths and pending
    // set, the note shows 保存前.
    ShowReceipts({}, true);
}

QListWidgetItem* ReceiptStrip::MakeItem(const QString& path) const {
    const QString name = QFileInfo(path).fileName();
    QPixmap picture = ReceiptThumbnail(path, QSize(ThumbnailWidth, ThumbnailHeight));
    const QIcon icon = picture.isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon(picture);
    auto* item = new QListWidgetItem(icon, name);
    item->setData(PathRole, path);
    item->setToolTip(path);
    return item;
}

void ReceiptStrip::ShowReceipts(const QStringList& paths, bool pending) {
    // Each rebuild decodes every thumbnail again, so an unchanged call returns at once.
    if (shownOnce_ && paths == paths_ && pending == pending_) return;
    shownOnce_ = true;
    paths_ = paths;
    pending_ = pending;
    List->clear();
    for (const QString& path : paths) List->addItem(MakeItem(path));
    // No paths gives 保存前 while pending and なし once saved. Three paths give "3件\n保存時に付く" while
    // pending and "3件" once saved.
    if (paths.isEmpty())
        Note->setText(pending ? QStringLiteral("保存前") : QStringLiteral("なし"));
    else
        Note->setText(pending ? QStringLiteral("%1件\n保存時に付く").arg(paths.size())
                              : QStringLiteral("%1件").arg(paths.size()));
}

void ReceiptStrip::AddSideButton(QPushButton* button) {
    button->setParent(side_);
    auto* sideLayout = static_cast<QVBoxLayout*>(side_->layout());
    // Each added button goes directly under the 領収書 button, so the newest ends up above those
    // added before it.
    sideLayout->insertWidget(sideLayout->indexOf(ChooseButton) + 1, button);
    // The column is widened to the wider of the 領収書 button and the new button, plus 8 pixels.
    side_->setFixedWidth(std::max(ChooseButton->sizeHint().width(), button->sizeHint().width()) + 8);
}

QString ReceiptStrip::PathAt(int row) const {
    // A row out of range has no item and gives an empty string.
    const QListWidgetItem* item = List->item(row);
    return item ? item->data(PathRole).toString() : QString();
}

void ReceiptStrip::SetColours(const QString& text, const QString& background) {
    // Called on every refresh of the screen: a style sheet is set only when
    // it changes.
    const QString list = QStringLiteral("QListWidget{color:%1;background:%2;}").arg(text, background);
    // This runs on every refresh. Comparing first avoids repolishing the list and the note when
    // nothing changed.
    if (List->styleSheet() != list) List->setStyleSheet(list);
    const QString note = QStringLiteral("color:%1;").arg(text);
    if (Note->styleSheet() != note) Note->setStyleSheet(note);
}

void ReceiptStrip::ShowMenu(const QPoint& position) {
    const QListWidgetItem* item = List->itemAt(position);
    // A right-click on empty space shows no menu.
    if (!item) return;
    const QString path = item->data(PathRole).toString();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ReceiptMenu"));
    connect(menu.addAction(OpenText()), &QAction::triggered, this, [this, path] { emit openRequested(path); });
    QAction* read = menu.addAction(ReadText());
    // Reading is offered only for images, since PDFs are not read here.
    read->setEnabled(!IsPdfReceipt(path));
    connect(read, &QAction::triggered, this, [this, path] { emit readRequested(path); });
    menu.addSeparator();
    connect(menu.addAction(RemoveText()), &QAction::triggered, this,
            [this, path] { emit removeRequested(path); });
    // The position comes in viewport coordinates, so it is mapped from the viewport. The menu
    // blocks until it is closed, and the actions emit their signals with the captured path.
    menu.exec(List->viewport()->mapToGlobal(position));
}

}  // namespace harumoa
