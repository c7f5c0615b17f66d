#include "DisplayCheck.h"
#include "ProgramLook.h"
#include "QtUi.h"
#include "Restart.h"

#include <QApplication>
#include <cstdio>

// Restova: starts Harumoa from its own folder again and ends. Its window is
// never shown; messages appear only when the start fails.
int main(int argc, char* argv[]) {
    if (!harumoa::DisplayAvailable()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(harumoa::NoDisplaySentence(QStringLiteral("Restova"),
                                                           QString::fromLocal8Bit(argv[0]))));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restova"));
    QApplication::setApplicationVersion(QStringLiteral(HARUMOA_VERSION_TEXT));
    harumoa::ApplyProgramLook(app);
    harumoa::QtUi ui(QStringLiteral("Restova"));
    harumoa::MessageLineArray lines;
    harumoa::RestartMainProgram(ui, lines, QApplication::applicationDirPath());
    return 0;
}
