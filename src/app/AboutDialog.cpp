/*
 * Builds the about dialog as a grid: the program icon at 64 pixels sits in the left column. Beside
 * it is a column of labels for the version line, the purpose, the licence with the running Qt
 * version, and the data folder with a button. A Close button spans both columns underneath. The
 * labels are public members, so other code can read them. The folder button calls OpenDataFolder,
 * which asks the shared UI object to show the folder and reports through the same object when that
 * fails.
 */
#include "AboutDialog.h"

#include "ProgramLook.h"
#include "common/Paths.h"
#include "common/ProgramInfo.h"
#include "common/SharedState.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace harumoa {

// state_ is kept as a reference, so the SharedState must outlive the dialog; OpenDataFolder is the
// only code here that uses it.
AboutDialog::AboutDialog(SharedState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(ProgramName + QStringLiteral("について"));

    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramIcon().pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop);

    ProgramLabel = new QLabel(ProgramVersionLine(), this);
    ProgramLabel->setObjectName(QStringLiteral("ProgramLabel"));
    QFont big = ProgramLabel->font();
    // The version line is bold and 1.6 times the label's usual point size, so a 9-point default
    // becomes 14.4 points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    ProgramLabel->setFont(big);

    PurposeLabel = new QLabel(ProgramPurpose, this);
    PurposeLabel->setObjectName(QStringLiteral("PurposeLabel"));

    DetailsLabel = new QLabel(QStringLiteral("ライセンス： %1\nQt バージョン： %2")
                                  .arg(ProgramLicence, QString::fromLatin1(qVersion())),
                              this);
    DetailsLabel->setObjectName(QStringLiteral("DetailsLabel"));

    auto* folderCaption = new QLabel(QStringLiteral("データの保存先："), this);
    FolderLabel = new QLabel(ProgramFolder(), this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    FolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    OpenFolderButton = new QPushButton(QStringLiteral("フォルダを開く"), this);
    OpenFolderButton->setObjectName(QStringLiteral("OpenFolderButton"));
    // With auto-default off, the button does not become the default when it has the focus, so
    // Enter does not open the folder through it.
    OpenFolderButton->setAutoDefault(false);
    connect(OpenFolderButton, &QPushButton::clicked, this, &AboutDialog::OpenDataFolder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so pressing it ends the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->addWidget(ProgramLabel);
    text->addWidget(PurposeLabel);
    text->addSpacing(8);
    text->addWidget(DetailsLabel);
    text->addSpacing(8);
    text->addWidget(folderCaption);
    auto* folderRow = new QHBoxLayout;
    // A stretch factor of 1 gives any spare width to the path, and the button keeps its size hint.
    folderRow->addWidget(FolderLabel, 1);
    folderRow->addWidget(OpenFolderButton);
    text->addLayout(folderRow);

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(16);
    layout->addWidget(picture, 0, 0);
    layout->addLayout(text, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

void AboutDialog::OpenDataFolder() {
    // The folder is read again when the button is clicked, and the same text goes into the error
    // message shown when the shell does not report success.
    const QString folder = ProgramFolder();
    if (state_.ui.ShowFolder(folder) != ShellResult::Success)
        state_.ui.Message(folder + QStringLiteral(" を開けませんでした。"), MessageIcon::Error);
}

}  // namespace harumoa
