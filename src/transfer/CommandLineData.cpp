/*
 * Shared steps for the command-line commands that read the transfer grid. They pick the data
 * folder from --data or the saved data mode, load the grid, narrow it to one year, and report
 * failures on the error stream. Fail throws a CommandFailure carrying an exit status.
 * RunReportingFailures prints that failure and returns its status; any other Failure gives status
 * 1. OpenYear sets DataFolder and DataMode before ShowYear runs, and turns a Failure raised while
 * reading into a CommandFailure that names the folder.
 */
#include "CommandLineData.h"
#include "TaxReturnWorkbook.h"

#include "cli/CommandLine.h"
#include "common/Failure.h"
#include "common/SharedState.h"
#include "records/RecordList.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace harumoa {

namespace {

// The first line of a message box text (its lines are joined with CR).
QString FirstLine(const QString& text) {
    // SkipEmptyParts drops empty pieces, so a text that starts with CR still yields its first real
    // line. Empty text gives an empty string through value(0).
    return text.split(u'\r', Qt::SkipEmptyParts).value(0).trimmed();
}

}  // namespace

[[noreturn]] void Fail(const QString& line, int status) { throw CommandFailure{status, line}; }

// The data folder: --data, else the data set the program last showed
// (データ区分.csv: 1 sample, 2 user; the sample set when it says nothing).
QString ChosenDataFolder(const QStringList& arguments, QString& name) {
    bool given = false;
    // An unknown --data value stops with status 2. Otherwise name is set to the value given.
    const QString data = OptionValue(arguments, QStringLiteral("--data"), &given);
    if (given) {
        name = data;
        if (data == QStringLiteral("sample")) return SampleDataFolder();
        if (data == QStringLiteral("user")) return UserDataFolder();
        Fail(QStringLiteral("--data takes sample or user, not \"%1\"").arg(data), 2);
    }
    // Stays 1 (sample) when the settings file cannot be read, its first line is empty, or
    // SettingsInteger yields no value.
    qint64 mode = 1;
    try {
        const auto lines = ReadSettingsFile(SettingsFilePath(SettingsFileName::DataMode));
        if (!lines.empty() && !lines.front().isEmpty())
            mode = SettingsInteger(lines.front().front(), 1, 2).value_or(1);
    } catch (const Failure&) {
    }
    // name is set on this path too, so callers always get sample or user.
    name = mode == 2 ? QStringLiteral("user") : QStringLiteral("sample");
    return mode == 2 ? UserDataFolder() : SampleDataFolder();
}

// The transfer grid of the data set, narrowed to the year as the screen's
// year list does, sorted by date with undated rows hidden.
void ShowYear(SharedState& state, CommandLineUi& ui, TransferState& view, const QString& dataName,
              int year) {
    // Only the sample set is created on demand. For user data, a missing payment file stops the
    // command.
    if (!QFileInfo::exists(state.DataFolder + RecordFileName(FileKind::Expense))) {
        if (dataName != QStringLiteral("sample"))
            Fail(QStringLiteral("no payment records in %1").arg(state.DataFolder));
        // As at the program's first start: the sample household is written.
        WriteSampleDataSet(state);
    }
    SetVsgridRecordList(state);
    S転送データ表示(state, view);
    // Read problems arrive as messages rather than exceptions, so the first line of the first
    // message becomes the failure text.
    if (!ui.messages.isEmpty()) Fail(QStringLiteral("cannot read the records: %1").arg(FirstLine(ui.messages.front())));
    const QString yearText = QString::number(year);
    if (!view.Combo1Items.contains(yearText)) {
        QStringList years = view.Combo1Items;
        // The all-years entry is dropped so the message lists only real years, sorted (e.g. 2023
        // 2024).
        years.removeAll(AllYears);
        years.sort();
        Fail(QStringLiteral("no payments dated %1 in the %2 data (years there: %3)")
                 .arg(yearText, dataName, years.isEmpty() ? QStringLiteral("none") : years.join(u' ')));
    }
    ChooseYear(state, view, yearText);
    SortByDateHidingOthers(view.VSFlexGrid1);
}

int RequiredYear(const QStringList& arguments) {
    const QString yearText = OptionValue(arguments, QStringLiteral("--year"));
    // Static, so the pattern is compiled once. Exactly four digits are required, so 0999 passes
    // and toInt gives 999.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(yearText).hasMatch()) Fail(QStringLiteral("--year YYYY is needed"), 2);
    return yearText.toInt();
}

void OpenYear(SharedState& state, CommandLineUi& ui, TransferState& view, const QStringList& arguments,
              int year) {
    QString dataName;
    state.DataFolder = ChosenDataFolder(arguments, dataName);
    // Uses the settings file's codes: 2 for user data, 1 for sample data.
    state.DataMode = dataName == QStringLiteral("user") ? 2 : 1;
    try {
        ShowYear(state, ui, view, dataName, year);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("cannot read the records in %1: %2").arg(state.DataFolder, failure.Description()));
    }
}

// CommandFailure is caught first, and its own status becomes the exit code. Any other Failure
// exits with 1, and exceptions of other types pass through.
int RunReportingFailures(const QString& command, QTextStream& err, const std::function<int()>& body) {
    try {
        return body();
    } catch (const CommandFailure& failure) {
        err << QStringLiteral("Harumoa ") << command << QStringLiteral(": ") << failure.line << u'\n';
        return failure.status;
    } catch (const Failure& failure) {
        err << QStringLiteral("Harumoa ") << command << QStringLiteral(": ") << failure.Description() << u'\n';
        return 1;
    }
}

}  // namespace harumoa
