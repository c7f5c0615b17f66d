/*
 * Builds a picture button: a frame filled with the dark back colour, holding a 16-pixel standard
 * icon and a bold caption side by side. The parts are named through IndexedName, so screens can
 * look them up by the names of the window definitions. The frame also keeps its colour as the
 * dynamic property "pictureColour", so it can be read back later.
 */
#include "PictureButton.h"

#include "CommandKeys.h"
#include "Twips.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QVariant>

namespace harumoa {
namespace {

// An index above zero is appended in parentheses. ("LabelMenu", 3) gives "LabelMenu(3)"; an index
// of 0 or below leaves "LabelMenu" bare.
QString IndexedName(const QString& name, int index) {
    return index > 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

}  // namespace

PictureButtonParts MakePictureButton(QWidget* parent, const QString& name, int index,
                                     const QString& caption, int iconKind) {
    PictureButtonParts parts;
    parts.picture = new QFrame(parent);
    parts.picture->setObjectName(IndexedName(QStringLiteral("Picture") + name, index));
    // Without auto-fill the palette's Window colour would not be painted, and the frame would show
    // its parent's background.
    parts.picture->setAutoFillBackground(true);
    QPalette palette = parts.picture->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(PictureButtonBack));
    parts.picture->setPalette(palette);
    parts.picture->setProperty("pictureColour", QVariant::fromValue(quint32(PictureButtonBack)));

    auto* layout = new QHBoxLayout(parts.picture);
    layout->setContentsMargins(Twips(120, parent), 0, Twips(60, parent), 0);
    layout->setSpacing(Twips(100, parent));
    parts.image = new QLabel(parts.picture);
    parts.image->setObjectName(IndexedName(QStringLiteral("Image") + name, index));
    // iconKind is cast straight to QStyle::StandardPixmap, so it must be one of that enum's
    // values.
    parts.image->setPixmap(
        parts.picture->style()->standardIcon(QStyle::StandardPixmap(iconKind)).pixmap(16, 16));
    parts.label = new QLabel(caption, parts.picture);
    parts.label->setObjectName(IndexedName(QStringLiteral("Label") + name, index));
    QFont font = parts.label->font();
    font.setBold(true);
    parts.label->setFont(font);
    layout->addWidget(parts.image);
    // The stretch of 1 gives all spare width to the caption and keeps the icon at the left margin.
    layout->addWidget(parts.label, 1);
    MakeKeyboardCommand(parts.picture, caption);
    return parts;
}

}  // namespace harumoa
