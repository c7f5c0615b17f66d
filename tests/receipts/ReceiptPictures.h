#pragma once

// Receipts drawn by the tests themselves: text in Noto Sans CJK JP at the
// resolution of a document scanner (300 dpi), and a photographed-looking
// copy of one (turned a few degrees, uneven paper, grain).

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <algorithm>
#include <utility>
#include <vector>

namespace harumoa::test {

// One printed line: text at the left edge, optional text at the right edge.
struct ReceiptLine {
    QString left;
    QString right;
    int points = 10;
    bool centred = false;
};

// A receipt 80 mm wide at 300 dpi.
inline QImage DrawReceipt(const std::vector<ReceiptLine>& lines) {
    constexpr double dotsPerPoint = 300.0 / 72.0;
    const int width = 945;
    const int margin = 60;
    int height = 2 * margin;
    for (const ReceiptLine& line : lines) height += int(line.points * dotsPerPoint * 1.9);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    int y = margin;
    for (const ReceiptLine& line : lines) {
        QFont font(QStringLiteral("Noto Sans CJK JP"));
        font.setPixelSize(int(line.points * dotsPerPoint));
        painter.setFont(font);
        const int lineHeight = int(line.points * dotsPerPoint * 1.9);
        const QRect box(margin, y, width - 2 * margin, lineHeight);
        if (line.centred) {
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, line.left);
        } else {
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, line.left);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, line.right);
        }
        y += lineHeight;
    }
    return image;
}

// The clinic receipt of the tests: paid on 令和8年7月24日, 3,200 yen after a
// subtotal and the tax.
inline std::vector<ReceiptLine> ClinicReceiptLines() {
    return {
        {QStringLiteral("領　収　書"), {}, 16, true},
        {QStringLiteral("さくら内科クリニック"), {}, 12, false},
        {QStringLiteral("東京都青葉区本町1-2-3"), {}, 9, false},
        {QStringLiteral("令和8年7月24日"), {}, 10, false},
        {QStringLiteral("山田 太郎 様"), {}, 10, false},
        {QStringLiteral("初・再診料"), QStringLiteral("730"), 10, false},
        {QStringLiteral("検査料"), QStringLiteral("2,180"), 10, false},
        {QStringLiteral("小計"), QStringLiteral("¥2,910"), 10, false},
        {QStringLiteral("消費税"), QStringLiteral("¥290"), 10, false},
        {QStringLiteral("合計"), QStringLiteral("¥3,200"), 11, false},
        {QStringLiteral("上記の金額を領収いたしました"), {}, 9, false},
    };
}

// The image as a hand-held photo of it: turned by `degrees`, on a slightly
// grey and uneven paper, with grain.
inline QImage Photographed(const QImage& scan, double degrees, quint32 seed = 7) {
    QImage turned(scan.size() + QSize(160, 160), QImage::Format_RGB32);
    turned.fill(QColor(200, 200, 195));
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(turned.width() / 2.0, turned.height() / 2.0);
        painter.rotate(degrees);
        painter.translate(-scan.width() / 2.0, -scan.height() / 2.0);
        painter.drawImage(0, 0, scan);
    }
    QRandomGenerator random(seed);
    for (int y = 0; y < turned.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(turned.scanLine(y));
        // Light falls off towards the bottom of the photo.
        const int shade = 25 * y / turned.height();
        for (int x = 0; x < turned.width(); ++x) {
            const int grain = int(random.bounded(41)) - 20;
            const int grey = std::clamp(qGray(row[x]) - shade + grain, 0, 255);
            row[x] = qRgb(grey, grey, grey);
        }
    }
    return turned;
}

}  // namespace harumoa::test
