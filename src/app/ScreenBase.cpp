/*
 * Implements the part every screen shares. The notice box is painted for either colour scheme.
 * Caption colours are set as a style sheet and also kept as a property. The help line goes through
 * to the main window. In high contrast the screen's tables are repainted. The notice box exists
 * only after MakeNoticeBox has stored it in noticeBox_, and ShowNoticeBox and PaintNoticeBox do
 * nothing before then.
 */
#include "ScreenBase.h"

#include "GridView.h"
#include "common/ErrorReport.h"
#include "common/SharedState.h"

#include <QColor>
#include <QVariant>

namespace harumoa {
namespace {

const Colour NoticeBack = Rgb(255, 255, 235);

// QColor::name() gives the "#rrggbb" form, so any alpha in the packed Colour is dropped before it
// reaches a style sheet.
QString ColourName(Colour colour) { return QColor::fromRgba(colour).name(); }

}  // namespace

void PaintNoticeBox(QLabel* box, const SharedState& state) {
    const bool high = state.IsHighContrast();
    // In high contrast the box swaps roles: ink becomes the background, and paper is used for both
    // the text and the border.
    const Colour back = high ? state.InkColour : NoticeBack;
    const Colour text = high ? state.PaperColour : Rgb(0, 0, 0);
    const Colour border = high ? state.PaperColour : Rgb(128, 128, 128);
    box->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: 1px solid %3;")
                           .arg(ColourName(back), ColourName(text), ColourName(border)));
}

ScreenCommon::ScreenCommon(SharedState& state, QWidget* parent) : QWidget(parent), state_(state) {}

void ScreenCommon::SetCaptionColour(QLabel* label, Colour colour) {
    if (!label) return;
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(colour)));
    // The same value is kept as an unsigned integer, so it can be read back without parsing the
    // style sheet.
    label->setProperty("captionColour", QVariant::fromValue(quint32(colour)));
}

void ScreenCommon::PaintCaption(QLabel* label, bool highlighted) {
    SetCaptionColour(label, highlighted ? QBColor(11) : QBColor(15));
}

void ScreenCommon::ShowHelp(const QString& text) { ShowMouseHelp(state_.ui, text); }

QLabel* ScreenCommon::MakeNoticeBox(QWidget* parent, const QString& name) {
    // A second call replaces the pointer, and the earlier label stays with its parent but is no
    // longer shown or painted through this object.
    noticeBox_ = new QLabel(parent);
    noticeBox_->setObjectName(name);
    noticeBox_->setAlignment(Qt::AlignCenter);
    noticeBox_->hide();
    // The box is painted at creation, so its first showing already matches the current scheme.
    PaintNoticeBox();
    return noticeBox_;
}

void ScreenCommon::ShowNoticeBox(const QString& text, bool visible) {
    if (!noticeBox_) return;
    noticeBox_->setText(text);
    noticeBox_->setVisible(visible);
    // Raised so it sits in front of sibling controls that were created after it.
    if (visible) noticeBox_->raise();
}

void ScreenCommon::PaintTablesInkAndPaper() {
    // Outside high contrast nothing is reset here, so tables keep whatever colours they already
    // have.
    if (!state_.IsHighContrast()) return;
    // findChildren searches recursively, so views nested in frames are found too; the window
    // comparison is what excludes views in a separate top-level window.
    for (GridView* view : findChildren<GridView*>()) {
        // A window of the screen's own (the appointment calendar) paints its tables itself.
        if (view->window() != window()) continue;
        Grid& table = view->Table();
        table.SetBackColour(state_.InkColour);
        table.SetForeColour(state_.PaperColour);
        table.SetFixedBackColour(state_.InkColour);
        table.SetFixedForeColour(state_.PaperColour);
    }
}

void ScreenCommon::PaintNoticeBox() {
    // The qualification is needed because this member function hides the free function of the same
    // name.
    if (noticeBox_) harumoa::PaintNoticeBox(noticeBox_, state_);
}

}  // namespace harumoa
