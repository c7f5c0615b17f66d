#include "DisplayCheck.h"
#include "GridModel.h"
#include "MainWindow.h"
#include "QtUi.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "common/SharedState.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (!harumoa::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(harumoa::NoDisplaySentence(QStringLiteral("Harumoa"),
                                                           QString::fromLocal8Bit(argv[0]))));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harumoa"));
    QApplication::setApplicationVersion(QStringLiteral(HARUMOA_VERSION_TEXT));
    QFont font(harumoa::ScreenFontFamily(QStringLiteral("Meiryo UI")));
    font.setPointSize(10);
    QApplication::setFont(font);

    harumoa::QtUi ui(QStringLiteral("Harumoa"));
    harumoa::SharedState state(ui);
    harumoa::SingleInstance instance;
    harumoa::MainWindow window(state);
    harumoa::RouteMouseHelp(ui, window);
    harumoa::StartUpRoutine startUp(state, window, instance);
    // A second copy has shown its message and ends without touching a file.
    if (!startUp.Run()) return 0;
    return QApplication::exec();
}
