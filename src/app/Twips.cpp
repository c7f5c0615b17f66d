/*
 * Converts between twips (1440 per inch) and pixels at a widget's or the primary screen's logical
 * DPI, rounding each result to the nearest whole unit.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace harumoa {

namespace {

constexpr double TwipsPerInch = 1440.0;

// A given widget's logical DPI is used first, then the primary screen's, and 96 when there is no
// screen.
double DpiX(const QWidget* widget) {
    if (widget) return widget->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double DpiY(const QWidget* widget) {
    if (widget) return widget->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// std::lround rounds halves away from zero, so 2.5 becomes 3 and −2.5 becomes −3.
int Round(double value) { return int(std::lround(value)); }

}  // namespace

// At 96 DPI, 1440 twips give 96 px, 300 give 20 px, and 100 give 6.67, which rounds to 7.
int Twips(int twips, const QWidget* widget) { return Round(twips * DpiX(widget) / TwipsPerInch); }

int TwipsY(int twips, const QWidget* widget) { return Round(twips * DpiY(widget) / TwipsPerInch); }

int PixelsToTwips(int pixels, const QWidget* widget) {
    // At 96 DPI, 100 px give 1500 twips. A round trip through Twips can differ from the start by
    // the rounding.
    return Round(pixels * TwipsPerInch / DpiX(widget));
}

int PixelsToTwipsY(int pixels, const QWidget* widget) {
    return Round(pixels * TwipsPerInch / DpiY(widget));
}

QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget) {
    return QRect(Twips(left, widget), TwipsY(top, widget), Twips(width, widget),
                 TwipsY(height, widget));
}

}  // namespace harumoa
