#pragma once

#include <QMainWindow>

class QLabel;

namespace harumoa {

struct SharedState;

// The main window (MDIForm1): one screen at a time below the menu bar.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SharedState& state, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return versionLabel_; }

private:
    SharedState& state_;
    QLabel* versionLabel_ = nullptr;
};

}  // namespace harumoa
