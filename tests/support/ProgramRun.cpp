/*
 * Runs the built program as a child process for a test and gathers its exit code and both output
 * streams, each decoded as UTF-8.
 */
#include "ProgramRun.h"

#include "common/Paths.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace harumoa::test {

ProgramRun RunHarumoa(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HARUMOA_HOME"), ProgramFolder());
    // Without these variables the child has no display to open.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("HARUMOA_BINARY"), arguments);
    ProgramRun run;
    // On a timeout or a failed start, the run keeps exitCode -1 and empty texts.
    if (!process.waitForFinished(30000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace harumoa::test
