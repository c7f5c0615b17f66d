#pragma once

// Reading the text of a receipt image with Tesseract and its Japanese data.
// This is the only part of the program that links QtGui (QImage) and
// Tesseract outside the screens; the rest of the core takes the text from
// here and stays QtCore only.

#include <QString>
#include <atomic>

namespace harumoa {

// Shared between the reading and whoever waits for it (another thread):
// the reading sets progress (0–100), the waiter may set cancel at any time.
struct ReceiptReadingControl {
    std::atomic<int> progress{0};
    std::atomic<bool> cancel{false};
};

struct ReceiptText {
    QString text;        // the recognised text, lines separated by '\n'
    QString failure;     // one line when the image or the OCR data could not be used
    bool cancelled = false;
    bool Ok() const { return failure.isEmpty() && !cancelled; }
};

// Photos are scaled down so that their longer side is at most this many
// pixels before reading: enough for receipt print at scanner resolution,
// and a 20-megapixel photo is read in seconds instead of a minute.
inline constexpr int ReceiptReadingLongSide = 2400;

// Reads the image file (any format Qt reads, EXIF rotation applied) and
// returns its text. Safe to run on any thread; `control` may be null.
ReceiptText ReadReceiptText(const QString& imagePath, ReceiptReadingControl* control = nullptr);

}  // namespace harumoa
