#include "MainWindow.h"

#include "common/SharedState.h"
#include "common/Version.h"

#include <QLabel>
#include <QStatusBar>

namespace harumoa {

MainWindow::MainWindow(SharedState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(state_.ui.ProgramTitle());
    versionLabel_ = new QLabel(MainWindowVersionText(CurrentVersion()), this);
    versionLabel_->setObjectName(QStringLiteral("VersionLabel"));
    statusBar()->addPermanentWidget(versionLabel_);
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("ScreenArea"));
    setCentralWidget(centre);
    resize(1080, 750);
}

}  // namespace harumoa
