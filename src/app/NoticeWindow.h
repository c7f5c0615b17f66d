#pragma once

// The notice window (Form6) shown while the program starts: the program's
// name, its version label and a 戻る button that hides it. It never blocks
// input. F4 while it has the focus offers to reset the main window's
// remembered position.

#include <QWidget>
#include <functional>

class QLabel;

namespace harumoa {

struct SharedState;

class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    NoticeWindow(SharedState& state, QWidget* owner);

    // The width the start-up gives the window, in twips.
    static constexpr int WidthTwips = 9800;

    // Centred horizontally on the screen, its top 1500 twips above the
    // vertical centre: (screen height − window height) / 2 − 1500 twips.
    void PlaceOnScreen();

    // Runs after F4 was answered Yes: the main window goes to its normal
    // state at 1500/1500 twips and the window settings are saved.
    std::function<void()> OnResetWindowPosition;

    QLabel* VersionLabel = nullptr;  // "Ver.001.05"
    QLabel* TitleLabel = nullptr;
    QLabel* Label1 = nullptr;        // 戻る

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintCaptions(bool highlightBack);

    SharedState& state_;
    bool painted_ = false;
    bool backHighlighted_ = false;
};

}  // namespace harumoa
