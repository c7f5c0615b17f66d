#pragma once

#include <QString>
#include <QStringList>

namespace harumoa::test {

// What the real program did when started by a test.
struct ProgramRun {
    int exitCode = -1;  // -1 still running after 30 s, -2 crashed
    QString out;
    QString err;
};

// Starts the built Harumoa (HARUMOA_BINARY) with `arguments` and without any
// display, over the program folder the test has now (HARUMOA_HOME as a
// TempProgramFolder sets it), and waits for it up to 30 s.
ProgramRun RunHarumoa(const QStringList& arguments);

}  // namespace harumoa::test
