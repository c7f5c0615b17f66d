#include "Screens.h"

#include "MainWindow.h"
#include "MenuBar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace harumoa {

QString ScreenName(int menuIndex) {
    switch (menuIndex) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: return QStringLiteral("Form%1").arg(menuIndex);
    default: return {};
    }
}

ScreenSlot CreateScreen(int menuIndex, SharedState& state, MainWindow& window, QWidget* parent) {
    Q_UNUSED(state);
    Q_UNUSED(window);
    const QString name = ScreenName(menuIndex);
    if (name.isEmpty()) return {};
    // Each entry becomes its real screen here once it is built, e.g.
    //   case 2: { auto* screen = new MasterScreen(state, parent);
    //             return {screen, [screen] { screen->Prepare(); }}; }
    switch (menuIndex) {
    default: {
        const MenuEntryInfo* entry = MenuEntryOf(menuIndex);
        return {new PlaceholderScreen(name, entry ? entry->caption : name, parent), {}};
    }
    }
}

PlaceholderScreen::PlaceholderScreen(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#%1 { background-color: #f4f7f8; }").arg(name));
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(QStringLiteral("CaptionLabel"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: #8a9ba3; font-size: 20pt;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
}

}  // namespace harumoa
