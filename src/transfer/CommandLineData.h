#pragma once

// What the commands that read one year of payments share: the Ui port run
// without a window, the failure that ends a command with one line, the data
// set chosen with --data, and the transfer grid narrowed to a year.

#include "TransferView.h"
#include "common/Ui.h"

#include <QDateTime>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace harumoa {

struct SharedState;

// The port for operations run without a window: questions are answered No,
// nothing is opened, and every message is kept so a failure can be told.
class CommandLineUi : public Ui {
public:
    CommandLineUi() : Ui(QStringLiteral("Harumoa")) {}
    void ShowNotice(const QString&, double) override {}
    void ShowMouseHelp(const QString&) override {}
    void WaitSeconds(double) override {}
    int OpenDocument(const QString&) override { return ShellResult::NoAssociation; }
    int OpenWebAddress(const QString&) override { return ShellResult::NoAssociation; }
    int ShowFolder(const QString&) override { return ShellResult::NoAssociation; }
    int StartProgram(const QString&) override { return ShellResult::NoAssociation; }
    QString ChooseFile(const QString&, const QString&, const QString&) override { return {}; }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }

    QStringList messages;

protected:
    MessageAnswer ShowMessage(const QString& text, MessageIcon, MessageButtons buttons,
                              const QString&) override {
        messages.append(text);
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
};

// A failure that ends the command with one line on stderr.
struct CommandFailure {
    int status;
    QString line;
};

[[noreturn]] void Fail(const QString& line, int status = 1);

// The data folder: --data, else the data set the program last showed
// (データ区分.csv: 1 sample, 2 user; the sample set when it says nothing).
// `name` becomes "sample" or "user".
QString ChosenDataFolder(const QStringList& arguments, QString& name);

// The transfer grid of the data set, narrowed to the year as the screen's
// year list does, sorted by date with undated rows hidden. Fails with one
// line when the data set has no payments dated in the year.
void ShowYear(SharedState& state, CommandLineUi& ui, TransferState& view, const QString& dataName,
              int year);

// The four-digit year of --year; a usage failure without one.
int RequiredYear(const QStringList& arguments);

// The data set chosen with --data opened into `state`, and its transfer grid
// narrowed to `year` (ShowYear); a data set that cannot be read fails with
// one line.
void OpenYear(SharedState& state, CommandLineUi& ui, TransferState& view, const QStringList& arguments,
              int year);

// Runs a command's body: a failure becomes one line on `err` behind
// "Harumoa <command>: " and its exit status.
int RunReportingFailures(const QString& command, QTextStream& err, const std::function<int()>& body);

}  // namespace harumoa
