#pragma once

#include <QRect>

class QWidget;

namespace harumoa {

// Twips (1440 per inch) and screen pixels at the screen's logical DPI: the
// widget's screen when a widget is given, else the primary screen (96 DPI
// when there is none). Horizontal sizes use the horizontal DPI, vertical
// sizes the vertical one.
int Twips(int twips, const QWidget* widget = nullptr);
int TwipsY(int twips, const QWidget* widget = nullptr);
int PixelsToTwips(int pixels, const QWidget* widget = nullptr);
int PixelsToTwipsY(int pixels, const QWidget* widget = nullptr);

// A rectangle given in twips (left, top, width, height) in pixels.
QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget = nullptr);

}  // namespace harumoa
