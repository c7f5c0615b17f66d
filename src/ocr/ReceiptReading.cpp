#include "ReceiptReading.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace harumoa {

namespace {

// Tesseract reads print best at about 300 dpi; a small image is enlarged so
// that its characters reach the height the Japanese model was trained on.
constexpr int SmallLongSide = 1000;
// Mean word confidence (0–100) above which the straight reading is kept;
// below it the image is tried turned a little either way, as a photo held
// by hand is rarely square to the paper.
constexpr int GoodConfidence = 75;
constexpr double TriedTurns[] = {-3.0, 3.0};

// A 3×3 mean: the grain of a photo (sensor noise, JPEG blocks) otherwise
// survives Tesseract's threshold as specks that split or change characters
// (令 read as 倒), while print at this size keeps its strokes.
QImage Smoothed(const QImage& grey) {
    QImage out(grey.size(), QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    for (int y = 0; y < h; ++y) {
        uchar* to = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const uchar* row = grey.constScanLine(std::clamp(y + dy, 0, h - 1));
                for (int dx = -1; dx <= 1; ++dx) sum += row[std::clamp(x + dx, 0, w - 1)];
            }
            to[x] = uchar(sum / 9);
        }
    }
    return out;
}

QImage LoadScaledGrey(const QString& path, QString& failure) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling in the reader lets the JPEG decoder skip most of a large
    // photo's pixels instead of decoding them all first.
    if (size.isValid() && std::max(size.width(), size.height()) > ReceiptReadingLongSide)
        reader.setScaledSize(size.scaled(ReceiptReadingLongSide, ReceiptReadingLongSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        failure = QStringLiteral("cannot read the image %1: %2").arg(path, reader.errorString());
        return image;
    }
    const int longSide = std::max(image.width(), image.height());
    if (longSide > ReceiptReadingLongSide)
        image = image.scaled(ReceiptReadingLongSide, ReceiptReadingLongSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    else if (longSide < SmallLongSide)
        image = image.scaled(image.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Smoothed(image.convertToFormat(QImage::Format_Grayscale8));
}

QImage Turned(const QImage& grey, double degrees) {
    const QTransform turn = QTransform().rotate(degrees);
    const QRect bounds = turn.mapRect(grey.rect());
    // The corners the turn uncovers are paper, not black.
    QImage turned(bounds.size(), QImage::Format_RGB32);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-bounds.topLeft());
    painter.setTransform(turn, true);
    painter.drawImage(0, 0, grey);
    painter.end();
    return turned.convertToFormat(QImage::Format_Grayscale8);
}

// What the progress monitor's cancel hook needs: the hook is called often
// while Tesseract recognises words, so it carries the progress out too.
struct MonitorHook {
    tesseract::ETEXT_DESC* monitor = nullptr;
    ReceiptReadingControl* control = nullptr;
    int base = 0;   // progress before this pass
    int span = 100; // the share of this pass
};

bool ReportAndAskCancel(void* data, int) {
    auto* hook = static_cast<MonitorHook*>(data);
    if (!hook->control) return false;
    hook->control->progress = hook->base + hook->span * std::clamp<int>(hook->monitor->progress, 0, 100) / 100;
    return hook->control->cancel.load();
}

struct Pass {
    QString text;
    int confidence = 0;
    bool cancelled = false;
};

Pass Recognise(tesseract::TessBaseAPI& api, const QImage& grey, ReceiptReadingControl* control, int base,
               int span) {
    api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api.SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    MonitorHook hook{&monitor, control, base, span};
    monitor.cancel = &ReportAndAskCancel;
    monitor.cancel_this = &hook;
    Pass pass;
    if (api.Recognize(&monitor) != 0 || (control && control->cancel.load())) {
        pass.cancelled = control && control->cancel.load();
        if (pass.cancelled) return pass;
    }
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    pass.text = text ? QString::fromUtf8(text.get()) : QString();
    pass.confidence = api.MeanTextConf();
    return pass;
}

}  // namespace

ReceiptText ReadReceiptText(const QString& imagePath, ReceiptReadingControl* control) {
    ReceiptText result;
    const QImage grey = LoadScaledGrey(imagePath, result.failure);
    if (grey.isNull()) return result;
    if (control && control->cancel.load()) {
        result.cancelled = true;
        return result;
    }

    tesseract::TessBaseAPI api;
    // Tesseract's diagnostics would otherwise go to stderr, which the
    // command line keeps for its own one failure line.
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(nullptr, "jpn", tesseract::OEM_LSTM_ONLY) != 0) {
        result.failure = QStringLiteral("the Japanese OCR data cannot be loaded (Debian package tesseract-ocr-jpn)");
        return result;
    }
    // A receipt is one block: its labels stay on the line of their amounts
    // even when a wide gap separates them.
    api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    api.SetVariable("preserve_interword_spaces", "1");

    const int passes = 1 + int(std::size(TriedTurns));
    Pass best = Recognise(api, grey, control, 0, 100 / passes);
    for (size_t k = 0; !best.cancelled && best.confidence < GoodConfidence && k < std::size(TriedTurns); ++k) {
        const int base = int(k + 1) * 100 / passes;
        Pass turned = Recognise(api, Turned(grey, TriedTurns[k]), control, base, 100 / passes);
        if (turned.cancelled) best.cancelled = true;
        else if (turned.confidence > best.confidence) best = turned;
    }
    api.End();
    if (best.cancelled) {
        result.cancelled = true;
        return result;
    }
    if (control) control->progress = 100;
    result.text = best.text;
    return result;
}

}  // namespace harumoa
