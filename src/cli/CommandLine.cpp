/*
 * Dispatches the program's command-line mode. CommandLineCommands holds the fixed list of
 * subcommands. WantsCommandLine decides from the first argument whether the window starts at all.
 * RunCommandLine answers help and version itself and otherwise hands the remaining arguments to
 * the matching command's run function. OptionValue and HasFlag are the argument readers the
 * commands share.
 */
#include "CommandLine.h"

#include "common/ProgramInfo.h"
#include "receipts/ReadReceiptCommand.h"
#include "transfer/ExportCommand.h"
#include "transfer/SummaryCommand.h"

namespace harumoa {

namespace {

void PrintHelp(QTextStream& out) {
    out << ProgramVersionLine() << QStringLiteral(" — ") << ProgramPurpose << QStringLiteral("\n\n");
    out << QStringLiteral("Usage:\n");
    out << QStringLiteral("  ") << ProgramName << QStringLiteral("                 start the program window\n");
    out << QStringLiteral("  ") << ProgramName << QStringLiteral(" --help          show this help\n");
    out << QStringLiteral("  ") << ProgramName << QStringLiteral(" --version       show the version\n");
    for (const CommandLineCommand& command : CommandLineCommands()) {
        // A usage text with several lines prints each one as its own synopsis line headed by the
        // program name.
        for (const QString& line : command.usage.split(QLatin1Char('\n')))
            out << QStringLiteral("  ") << ProgramName << QLatin1Char(' ') << line << QLatin1Char('\n');
        out << QStringLiteral("      ") << command.summary << QLatin1Char('\n');
    }
    out << QStringLiteral("\nThe commands run without a display and read the data set chosen with\n"
                          "--data sample|user (default: the one the program last used).\n");
}

}  // namespace

// A function-local static built on the first call, so every caller sees the same list in the same
// order.
const QList<CommandLineCommand>& CommandLineCommands() {
    // Each command adds itself here.
    static const QList<CommandLineCommand> commands = {
        {QStringLiteral("export"), ExportUsage, ExportSummary, RunExportCommand},
        {QStringLiteral("summary"), SummaryUsage, SummarySummary, RunSummaryCommand},
        {QStringLiteral("read-receipt"), ReadReceiptUsage, ReadReceiptSummary, RunReadReceiptCommand},
    };
    return commands;
}

bool WantsCommandLine(const QStringList& arguments) {
    // Only the first argument decides: ["--data", "sample"] starts the window, since --data is
    // neither a flag handled here nor a command name.
    if (arguments.isEmpty()) return false;
    const QString& first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("--version") || first == QLatin1String("-v"))
        return true;
    for (const CommandLineCommand& command : CommandLineCommands())
        if (command.name == first) return true;
    return false;
}

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    // value(0) gives an empty string for no arguments, which matches nothing and falls through to
    // the unknown-command message.
    const QString first = arguments.value(0);
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        PrintHelp(out);
        return 0;
    }
    if (first == QLatin1String("--version") || first == QLatin1String("-v")) {
        out << ProgramVersionLine() << QLatin1Char('\n');
        return 0;
    }
    for (const CommandLineCommand& command : CommandLineCommands())
        if (command.name == first) return command.run(arguments.mid(1), out, err);
    err << ProgramName << QStringLiteral(": unknown command \"") << first
        << QStringLiteral("\" (see Harumoa --help)\n");
    // Exit status 2 marks a first argument that is neither a flag nor a command.
    return 2;
}

QString OptionValue(const QStringList& arguments, const QString& option, bool* present) {
    // Only the first occurrence of the option counts.
    const qsizetype at = arguments.indexOf(option);
    if (present) *present = at >= 0;
    // An option given last has no value: present is set true but the result is empty. For
    // ["--year", "2024"] the result is "2024". The following argument is taken as it is, even when
    // it starts with "--".
    if (at < 0 || at + 1 >= arguments.size()) return QString();
    return arguments.at(at + 1);
}

bool HasFlag(const QStringList& arguments, const QString& flag) {
    // An exact, case-sensitive match anywhere in the list.
    return arguments.contains(flag);
}

}  // namespace harumoa
