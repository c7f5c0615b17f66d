/*
 * Runs the export subcommand without a window. It checks the kind, year and output options, opens
 * the year's transfer data into a TransferState, then writes either the tax-return CSV or filled
 * copies of the agency's form, and finally prints the year's paid and reimbursed totals. Each
 * check ends the run through Fail, which RunReportingFailures turns into one line on err and a
 * return code. Because the usage checks come first, a usage error stops before any data is opened.
 */
#include "ExportCommand.h"

#include "CommandLineData.h"
#include "CsvOutputs.h"
#include "NtaForm.h"
#include "Totals.h"
#include "TransferView.h"
#include "cli/CommandLine.h"
#include "common/Failure.h"
#include "common/SharedState.h"

#include <QFileInfo>

namespace harumoa {

namespace {

// Turns a write Failure into the one-line message: a missing folder gets its own wording, and any
// other code falls back to the failure's description.
QString WriteFailure(const QString& path, const Failure& failure) {
    if (failure.Code() == ErrorCode::PathNotFound)
        return QStringLiteral("cannot write %1: its folder does not exist").arg(path);
    return QStringLiteral("cannot write %1: %2").arg(path, failure.Description());
}

void ExportCsv(const TransferState& view, const QString& output, QTextStream& out) {
    const std::vector<QVariantList> lines = TaxReturnCsvLines(view.VSFlexGrid1);
    if (lines.empty()) Fail(QStringLiteral("no payments of the year are marked 転送"));
    // Refused before writing, so an oversized export never starts the file.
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
    // The registered form under the program folder is the default only when --form is absent; an
    // empty --form was already refused above as usage.
    if (!formGiven) form = NtaFormPath();
    // Only the default path gets this guidance; a given path that does not exist is reported below
    // by NtaFormProblem as not found.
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
    // Out-of-range amounts always stop the export, with the count and the first offending row's
    // date, person and amount; no option lets them through.
    if (const auto bad = RowsWithAmountsOutOfRange(rows); !bad.empty())
        Fail(QStringLiteral("%1 rows have amounts the form does not take (0 to 999,999,999), the first: %2 %3 %4")
                 .arg(bad.size())
                 .arg(rows[size_t(bad.front())].paymentDate, rows[size_t(bad.front())].person)
                 .arg(rows[size_t(bad.front())].paid));
    // Long names fail unless --shorten is given, which cuts every person and facility to the
    // form's lengths before writing.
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
        // Each copy holds NtaFormRowCapacity rows and the last takes the rest: 2000 rows give 995,
        // 995 and 2000 − 1990 = 10.
        const int count = std::min<int>(NtaFormRowCapacity, int(rows.size()) - k * NtaFormRowCapacity);
        out << QStringLiteral("wrote %1 rows to %2\n").arg(count).arg(written[k]);
    }
}

}  // namespace

int RunExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingFailures(QStringLiteral("export"), err, [&] {
        // value(0) yields an empty string when no arguments are given, which fails the kind check
        // as usage.
        const QString kind = arguments.value(0);
        if (kind != QStringLiteral("nta-form") && kind != QStringLiteral("csv"))
            Fail(QStringLiteral("export what? say nta-form or csv (see Harumoa --help)"), 2);
        const int year = RequiredYear(arguments);
        const QString output = OptionValue(arguments, QStringLiteral("--output"));
        if (output.isEmpty()) Fail(QStringLiteral("--output FILE is needed"), 2);

        CommandLineUi ui;
        SharedState state(ui);
        TransferState view;
        OpenYear(state, ui, view, arguments, year);
        if (kind == QStringLiteral("csv"))
            ExportCsv(view, output, out);
        else
            ExportNtaForm(view, arguments, output, out);
        // Totals are printed only after the chosen export succeeded, since any Fail above leaves
        // the lambda first.
        const TransferTotals totals = SumTransferRows(view, true);
        out << QStringLiteral("total paid %1, reimbursed %2\n").arg(totals.Paid).arg(totals.Reimbursed);
        return 0;
    });
}

}  // namespace harumoa
