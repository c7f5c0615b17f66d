/*
 * Starts the program either as a windowless command or as the windowed screens. Arguments decide
 * first: a command-line request runs under a QCoreApplication and returns its code. Otherwise a
 * display must exist, or a sentence goes to stderr and the program ends with 1. The windowed path
 * sets the look and font, then builds the UI wrapper, shared state, single-instance guard and main
 * window, in that order.
 */
#include "DisplayCheck.h"
#include "GridModel.h"
#include "MainWindow.h"
#include "ProgramLook.h"
#include "QtUi.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "cli/CommandLine.h"
#include "common/SharedState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// A command (export, summary, --help, …) runs without any window or display.
static int RunCommand(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Harumoa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HARUMOA_VERSION_TEXT));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return harumoa::RunCommandLine(QCoreApplication::arguments().mid(1), out, err);
}

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // Checked before any QApplication is made, so commands never need a display.
    if (harumoa::WantsCommandLine(arguments)) return RunCommand(argc, argv);
    if (!harumoa::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(harumoa::NoDisplaySentence(QStringLiteral("Harumoa"),
                                                           QString::fromLocal8Bit(argv[0]))));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harumoa"));
    QApplication::setApplicationVersion(QStringLiteral(HARUMOA_VERSION_TEXT));
    harumoa::ApplyProgramLook(app);
    QFont font(harumoa::ScreenFontFamily(QStringLiteral("Meiryo UI")));
    font.setPointSize(10);
    QApplication::setFont(font);

    harumoa::QtUi ui(QStringLiteral("Harumoa"));
    harumoa::SharedState state(ui);
    harumoa::SingleInstance instance;
    harumoa::MainWindow window(state);
    harumoa::RouteMouseHelp(ui, window);
    // Each object here takes those declared above it, so reordering these lines breaks
    // construction.
    harumoa::StartUpRoutine startUp(state, window, instance);
    // A second copy has shown its message and ends without touching a file.
    if (!startUp.Run()) return 0;
    // The event loop starts only after start-up succeeds.
    return QApplication::exec();
}
