#include "ExportCommand.h"

#include "CsvOutputs.h"
#include "NtaForm.h"
#include "Totals.h"
#include "TransferView.h"
#include "cli/CommandLine.h"
#include "common/Failure.h"
#include "common/SharedState.h"
#include "records/RecordList.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace harumoa {

namespace {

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

[[noreturn]] void Fail(const QString& line, int status = 1) { throw CommandFailure{status, line}; }

// The first line of a message box text (its lines are joined with CR).
QString FirstLine(const QString& text) {
    return text.split(u'\r', Qt::SkipEmptyParts).value(0).trimmed();
}

// The data folder: --data, else the data set the program last showed
// (データ区分.csv: 1 sample, 2 user; the sample set when it says nothing).
QString ChosenDataFolder(const QStringList& arguments, QString& name) {
    bool given = false;
    const QString data = OptionValue(arguments, QStringLiteral("--data"), &given);
    if (given) {
        name = data;
        if (data == QStringLiteral("sample")) return SampleDataFolder();
        if (data == QStringLiteral("user")) return UserDataFolder();
        Fail(QStringLiteral("--data takes sample or user, not \"%1\"").arg(data), 2);
    }
    qint64 mode = 1;
    try {
        const auto lines = ReadSettingsFile(SettingsFilePath(SettingsFileName::DataMode));
        if (!lines.empty() && !lines.front().isEmpty())
            mode = SettingsInteger(lines.front().front(), 1, 2).value_or(1);
    } catch (const Failure&) {
    }
    name = mode == 2 ? QStringLiteral("user") : QStringLiteral("sample");
    return mode == 2 ? UserDataFolder() : SampleDataFolder();
}

// The transfer grid of the data set, narrowed to the year as the screen's
// year list does, sorted by date with undated rows hidden.
void ShowYear(SharedState& state, CommandLineUi& ui, TransferState& view, const QString& dataName,
              int year) {
    if (!QFileInfo::exists(state.DataFolder + RecordFileName(FileKind::Expense))) {
        if (dataName != QStringLiteral("sample"))
            Fail(QStringLiteral("no payment records in %1").arg(state.DataFolder));
        // As at the program's first start: the sample household is written.
        WriteSampleDataSet(state);
    }
    SetVsgridRecordList(state);
    S転送データ表示(state, view);
    if (!ui.messages.isEmpty()) Fail(QStringLiteral("cannot read the records: %1").arg(FirstLine(ui.messages.front())));
    const QString yearText = QString::number(year);
    if (!view.Combo1Items.contains(yearText)) {
        QStringList years = view.Combo1Items;
        years.removeAll(AllYears);
        years.sort();
        Fail(QStringLiteral("no payments dated %1 in the %2 data (years there: %3)")
                 .arg(yearText, dataName, years.isEmpty() ? QStringLiteral("none") : years.join(u' ')));
    }
    ChooseYear(state, view, yearText);
    SortByDateHidingOthers(view.VSFlexGrid1);
}

QString WriteFailure(const QString& path, const Failure& failure) {
    if (failure.Code() == ErrorCode::PathNotFound)
        return QStringLiteral("cannot write %1: its folder does not exist").arg(path);
    return QStringLiteral("cannot write %1: %2").arg(path, failure.Description());
}

void ExportCsv(const TransferState& view, const QString& output, QTextStream& out) {
    const std::vector<QVariantList> lines = TaxReturnCsvLines(view.VSFlexGrid1);
    if (lines.empty()) Fail(QStringLiteral("no payments of the year are marked 転送"));
    if (int(lines.size()) > TaxReturnCsvMaxLines)
        Fail(QStringLiteral("%1 rows are more than the tax-return CSV holds (%2)")
                 .arg(lines.size())
                 .arg(TaxReturnCsvMaxLines));
    try {
        WriteCsvFile(output, lines, TaxReturnCsvMaxLines);
    } catch (const Failure& failure) {
        Fail(WriteFailure(output, failure));
    }
    out << QStringLiteral("wrote %1 rows to %2\n").arg(lines.size()).arg(output);
}

void ExportNtaForm(const TransferState& view, const QStringList& arguments, const QString& output,
                   QTextStream& out) {
    bool formGiven = false;
    QString form = OptionValue(arguments, QStringLiteral("--form"), &formGiven);
    if (formGiven && form.isEmpty()) Fail(QStringLiteral("--form needs a file"), 2);
    if (!formGiven) form = NtaFormPath();
    if (!formGiven && !QFileInfo::exists(form))
        Fail(QStringLiteral("no form at %1: give --form FORM.xlsx (the agency's 医療費集計フォーム) or "
                            "register one with the 国税庁フォーム起動 button")
                 .arg(form));
    const QString problem = NtaFormProblem(form);
    if (!problem.isEmpty())
        Fail(QStringLiteral("%1 is not the tax agency's 医療費集計フォーム: %2").arg(form, problem));

    std::vector<TaxReturnFields> rows =
        NtaFormRows(view.VSFlexGrid1, HasFlag(arguments, QStringLiteral("--per-facility")));
    if (rows.empty()) Fail(QStringLiteral("no payments of the year are marked 転送"));
    if (const auto bad = RowsWithAmountsOutOfRange(rows); !bad.empty())
        Fail(QStringLiteral("%1 rows have amounts the form does not take (0 to 999,999,999), the first: %2 %3 %4")
                 .arg(bad.size())
                 .arg(rows[size_t(bad.front())].paymentDate, rows[size_t(bad.front())].person)
                 .arg(rows[size_t(bad.front())].paid));
    if (const auto longNames = RowsWithLongNames(rows); !longNames.empty()) {
        if (!HasFlag(arguments, QStringLiteral("--shorten")))
            Fail(QStringLiteral("%1 rows have names longer than the form takes (person 10, facility 20 "
                                "characters); add --shorten to cut them")
                     .arg(longNames.size()));
        ShortenNames(rows);
    }
    QStringList written;
    try {
        written = WriteNtaForms(form, rows, output);
    } catch (const Failure& failure) {
        Fail(WriteFailure(output, failure));
    }
    for (int k = 0; k < written.size(); ++k) {
        const int count = std::min<int>(NtaFormRowCapacity, int(rows.size()) - k * NtaFormRowCapacity);
        out << QStringLiteral("wrote %1 rows to %2\n").arg(count).arg(written[k]);
    }
}

}  // namespace

int RunExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    try {
        const QString kind = arguments.value(0);
        if (kind != QStringLiteral("nta-form") && kind != QStringLiteral("csv"))
            Fail(QStringLiteral("export what? say nta-form or csv (see Harumoa --help)"), 2);
        const QString yearText = OptionValue(arguments, QStringLiteral("--year"));
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        if (!fourDigits.match(yearText).hasMatch()) Fail(QStringLiteral("--year YYYY is needed"), 2);
        const QString output = OptionValue(arguments, QStringLiteral("--output"));
        if (output.isEmpty()) Fail(QStringLiteral("--output FILE is needed"), 2);

        CommandLineUi ui;
        SharedState state(ui);
        QString dataName;
        state.DataFolder = ChosenDataFolder(arguments, dataName);
        state.DataMode = dataName == QStringLiteral("user") ? 2 : 1;
        TransferState view;
        try {
            ShowYear(state, ui, view, dataName, yearText.toInt());
        } catch (const Failure& failure) {
            Fail(QStringLiteral("cannot read the records in %1: %2").arg(state.DataFolder, failure.Description()));
        }
        if (kind == QStringLiteral("csv"))
            ExportCsv(view, output, out);
        else
            ExportNtaForm(view, arguments, output, out);
        const TransferTotals totals = SumTransferRows(view, true);
        out << QStringLiteral("total paid %1, reimbursed %2\n").arg(totals.Paid).arg(totals.Reimbursed);
        return 0;
    } catch (const CommandFailure& failure) {
        err << QStringLiteral("Harumoa export: ") << failure.line << u'\n';
        return failure.status;
    } catch (const Failure& failure) {
        err << QStringLiteral("Harumoa export: ") << failure.Description() << u'\n';
        return 1;
    }
}

}  // namespace harumoa
