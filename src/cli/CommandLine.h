#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace harumoa {

// One command of the command line (`Harumoa <name> …`). A command runs on
// QCoreApplication without a display and calls the same core operations as
// the screens. It prints its results on `out`, one clear line on `err` when
// it fails, and returns the exit status (0 success).
struct CommandLineCommand {
    QString name;      // the first word after the program name
    QString usage;     // the synopsis lines shown by --help, without the program name
    QString summary;   // one line: what the command does
    std::function<int(const QStringList& arguments, QTextStream& out, QTextStream& err)> run;
};

// Every command of the program, in the order --help lists them.
const QList<CommandLineCommand>& CommandLineCommands();

// True when the arguments ask for the command line rather than the window:
// the first argument is --help/-h, --version/-v or the name of a command.
bool WantsCommandLine(const QStringList& arguments);

// Runs the command line; `arguments` excludes the program name.
int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err);

// The value that follows `option` (e.g. "--year" "2024"); empty when absent.
// `present` tells whether the option was given at all.
QString OptionValue(const QStringList& arguments, const QString& option, bool* present = nullptr);
bool HasFlag(const QStringList& arguments, const QString& flag);

}  // namespace harumoa
