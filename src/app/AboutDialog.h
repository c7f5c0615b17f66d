#pragma once

// Harumoaについて: the program, its version and purpose, the licence, the Qt
// version and where the data lives, with a button that opens that folder.

#include <QDialog>

class QLabel;
class QPushButton;

namespace harumoa {

struct SharedState;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(SharedState& state, QWidget* parent = nullptr);

    QLabel* ProgramLabel = nullptr;   // "Harumoa 1.0.0"
    QLabel* PurposeLabel = nullptr;
    QLabel* DetailsLabel = nullptr;   // licence and Qt version
    QLabel* FolderLabel = nullptr;    // the program folder
    QPushButton* OpenFolderButton = nullptr;

private:
    void OpenDataFolder();

    SharedState& state_;
};

}  // namespace harumoa
