#include "DisplayCheck.h"
#include "MainWindow.h"
#include "QtUi.h"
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

    harumoa::QtUi ui(QStringLiteral("Harumoa"));
    harumoa::SharedState state(ui);
    harumoa::MainWindow window(state);
    window.show();
    return QApplication::exec();
}
