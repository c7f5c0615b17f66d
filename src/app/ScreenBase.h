#pragma once

// What the screens behind the menu share, so that a fix reaches all of
// them: the caption colours of their picture buttons, the help line, the
// notice box コメント表示, and the bookkeeping of the controls the mouse
// (or the keyboard, through CommandKeys) points at.
//
// A screen names what each watched control stands for with its own Target
// (an action and an index); ScreenBase<Target> keeps the watched controls
// and answers which target an event's object is.

#include "PictureButton.h"
#include "common/Colours.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <utility>
#include <vector>

namespace harumoa {

struct SharedState;

// The notice box's look: dark text on a light box, PaperColour on
// InkColour in high contrast.
void PaintNoticeBox(QLabel* box, const SharedState& state);

// The part every screen shares whatever its targets are.
class ScreenCommon : public QWidget {
public:
    ScreenCommon(SharedState& state, QWidget* parent);

    // A caption's colour; the property "captionColour" tells it to checks.
    static void SetCaptionColour(QLabel* label, Colour colour);
    // A picture button's caption: white, or light cyan while pointed at.
    static void PaintCaption(QLabel* label, bool highlighted);

protected:
    // The main window's help line.
    void ShowHelp(const QString& text);

    // Creates the notice box (hidden) as a child of parent.
    QLabel* MakeNoticeBox(QWidget* parent, const QString& name);
    // Shows text in front of the screen, or hides the box.
    void ShowNoticeBox(const QString& text, bool visible);
    // Paints the notice box for the current colour scheme.
    void PaintNoticeBox();
    // In high contrast every table of the screen, headers and the empty
    // room after the last row included, in ink and paper (what a table
    // colours cell by cell stays).
    void PaintTablesInkAndPaper();

    SharedState& state_;

private:
    QLabel* noticeBox_ = nullptr;
};

template <class ScreenTarget>
class ScreenBase : public ScreenCommon {
protected:
    using ScreenCommon::ScreenCommon;
    using Target = ScreenTarget;

    // A picture button (PictureButton.h) whose frame, icon and caption all
    // stand for target; the caption starts white.
    QFrame* MakeButton(QWidget* parent, const QString& name, int index, const QString& caption,
                       int iconKind, QLabel*& image, QLabel*& label, Target target) {
        const PictureButtonParts parts = MakePictureButton(parent, name, index, caption, iconKind);
        image = parts.image;
        label = parts.label;
        SetCaptionColour(label, QBColor(15));
        Watch(parts.picture, target);
        Watch(image, target);
        Watch(label, target);
        return parts.picture;
    }

    // The screen's event filter sees widget's events; the mouse moving over
    // it counts even without a button pressed.
    void Watch(QWidget* widget, Target target) {
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        targets_.emplace_back(widget, target);
    }

    // What object stands for; a default Target for an unwatched one.
    Target TargetOf(const QObject* object) const {
        for (const auto& [watched, target] : targets_)
            if (watched == object) return target;
        return {};
    }

    bool Watches(const QObject* object) const {
        for (const auto& watched : targets_)
            if (watched.first == object) return true;
        return false;
    }

    // Stops answering for the watched controls (while the screen goes).
    void ForgetWatched() { targets_.clear(); }

private:
    std::vector<std::pair<const QObject*, Target>> targets_;
};

}  // namespace harumoa
