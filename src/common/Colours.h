#pragma once

#include <QtGlobal>

namespace harumoa {

// A colour as 0xAARRGGBB (alpha always opaque), the layout of QRgb, so the
// screens can hand it to QColor directly.
using Colour = quint32;

constexpr Colour Rgb(int red, int green, int blue) {
    return 0xFF000000u | (quint32(red & 0xFF) << 16) | (quint32(green & 0xFF) << 8) |
           quint32(blue & 0xFF);
}
constexpr int RedOf(Colour c) { return int((c >> 16) & 0xFF); }
constexpr int GreenOf(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return int(c & 0xFF); }

// The sixteen QB colour numbers (0 black, 8 grey, 9 light blue, 10 light green,
// 11 light cyan, 12 light red, 14 light yellow, 15 white, …).
Colour QBColor(int number);

}  // namespace harumoa
