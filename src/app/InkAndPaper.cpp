/*
 * Builds a Qt palette in which ink fills windows, bases, buttons and tooltips while paper colours
 * text, edges and links, and applies it to the whole application. Disabled groups draw text and
 * edges in a fixed grey instead of paper. Two helpers return style sheet strings that use the same
 * colour pair for tick boxes and outlined inputs.
 */
#include "InkAndPaper.h"

#include <QApplication>
#include <QColor>

namespace harumoa {

QPalette InkAndPaperPalette(Colour ink, Colour paper) {
    const QColor inkColour = QColor::fromRgb(ink);
    const QColor paperColour = QColor::fromRgb(paper);
    // Disabled texts stay readable (7:1 on ink) but look apart.
    const QColor dimmed(160, 160, 160);
    // The constructor takes window text (paper) and window (ink) and derives every other role; the
    // loop below then overwrites each role it names in all three groups.
    QPalette palette(paperColour, inkColour);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? dimmed : paperColour;
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
            palette.setColor(group, role, inkColour);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                               QPalette::ToolTipText, QPalette::BrightText, QPalette::PlaceholderText})
            palette.setColor(group, role, text);
        // Edges and bevels are drawn in the text colour, so every box shows.
        for (const QPalette::ColorRole role :
             {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            palette.setColor(group, role, text);
        // Highlight takes the text colour and highlighted text takes ink, so a selection shows as
        // the palette inverted.
        palette.setColor(group, QPalette::Highlight, text);
        palette.setColor(group, QPalette::HighlightedText, inkColour);
        palette.setColor(group, QPalette::Link, paperColour);
        palette.setColor(group, QPalette::LinkVisited, paperColour);
    }
    return palette;
}

void UseInkAndPaper(Colour ink, Colour paper) { QApplication::setPalette(InkAndPaperPalette(ink, paper)); }

QString TickBoxCss(const QString& selector, Colour box, Colour mark) {
    // Chooses the tick image to match the mark: a white mark has lightness 255, which is at least
    // 128, so it gets the white tick.
    const bool lightMark = QColor::fromRgb(mark).lightness() >= 128;
    return QStringLiteral("%1::indicator{width:13px;height:13px;border:1px solid %2;background:%3;"
                          "border-radius:2px;}"
                          "%1::indicator:checked{image:url(:/harumoa/tick-%4.png);}")
        .arg(selector, QColor::fromRgb(mark).name(), QColor::fromRgb(box).name(),
             lightMark ? QStringLiteral("white") : QStringLiteral("black"));
}

QString OutlinedInputCss(const QString& selector, Colour ink, Colour paper) {
    // %3 (paper) fills both the text colour and the border.
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %3; }")
        .arg(selector, QColor::fromRgb(ink).name(), QColor::fromRgb(paper).name());
}

}  // namespace harumoa
