/*
 * Tests the program's command-line front end. It covers which argument lists count as a command
 * rather than a normal start, the exact --version and --help output, the export command for the
 * form and the CSV, and option parsing. Most cases start the built program as a separate process
 * through RunProgram and check its exit code, standard output and standard error.
 * unknownCommandFailsWithOneLine and optionValues call the parsing functions in-process. Export
 * cases each work in their own TempProgramFolder, so the sample data and any output files stay
 * inside it. Every failure case expects an empty standard output, exactly one newline on standard
 * error, and no output file left behind.
 */
#include "cli/CommandLine.h"
#include "ProgramRun.h"
#include "common/Paths.h"
#include "store/RecordFiles.h"
#include "transfer/NtaForm.h"
#include "transfer/XlsxTemplate.h"
#include "TestFolders.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace harumoa;

class TestCommandLine : public QObject {
    Q_OBJECT

private:
    using Run = test::ProgramRun;

    // Delegates to test::RunHarumoa; the tests read the exitCode, out and err of the ProgramRun it
    // returns.
    static Run RunProgram(const QStringList& arguments) { return test::RunHarumoa(arguments); }

private slots:
    // Only the help and version switches are expected to be taken as commands here. An empty list,
    // Qt's own -platform option and an unknown word all give false, so those starts do not go to
    // the command line.
    void recognisesOnlyCommandsAndTheirOptions_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("no arguments") << QStringList{} << false;
        QTest::newRow("--help") << QStringList{"--help"} << true;
        QTest::newRow("-h") << QStringList{"-h"} << true;
        QTest::newRow("--version") << QStringList{"--version"} << true;
        QTest::newRow("Qt option") << QStringList{"-platform", "offscreen"} << false;
        QTest::newRow("unknown word") << QStringList{"frobnicate"} << false;
    }
    void recognisesOnlyCommandsAndTheirOptions() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, wanted);
        QCOMPARE(WantsCommandLine(arguments), wanted);
    }

    void versionAndHelpRunWithoutDisplay() {
        // The version line must be exactly "Harumoa", a space, the build's HARUMOA_VERSION_TEXT
        // and one newline, with nothing written to standard error.
        const Run version = RunProgram({"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("Harumoa %1\n").arg(QStringLiteral(HARUMOA_VERSION_TEXT)));
        QVERIFY(version.err.isEmpty());

        const Run help = RunProgram({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("Harumoa --version")));
        // Every command in CommandLineCommands must appear in the help as "Harumoa <name>", so a
        // command added to that list without help text fails here, with its name as the failure
        // message.
        for (const CommandLineCommand& command : CommandLineCommands())
            QVERIFY2(help.out.contains(QStringLiteral("Harumoa ") + command.name), qPrintable(command.name));
    }

    void unknownCommandFailsWithOneLine() {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // Exit code 2 marks a usage error, unlike the 1 that the export failure table expects for
        // valid options that fail while running. Both streams are flushed before their strings are
        // read.
        QCOMPARE(RunCommandLine({"frobnicate"}, out, err), 2);
        out.flush();
        err.flush();
        QVERIFY(outText.isEmpty());
        QCOMPARE(errText.count(QLatin1Char('\n')), 1);
        QVERIFY(errText.contains(QStringLiteral("frobnicate")));
    }

    // The sample household, written on the first run, has its payments in
    // the current year.
    void exportWritesTheFormAndTheCsv() {
        const QString form = test::FixturePath(QStringLiteral("iryouhi_form_v3.1.xlsx"));
        HARUMOA_REQUIRE_FIXTURE(form);
        test::TempProgramFolder home;
        // The current year is used because the sample payments are dated in it; a fixed year would
        // find no payments once the year changes.
        const QString year = QString::number(QDate::currentDate().year());
        const QString filled = home.Path() + QStringLiteral("filled.xlsx");

        const Run nta = RunProgram({"export", "nta-form", "--year", year, "--form", form, "--data", "sample",
                                    "--shorten", "--output", filled});
        QVERIFY2(nta.exitCode == 0, qPrintable(nta.err));
        QVERIFY(nta.err.isEmpty());
        QVERIFY(nta.out.startsWith(QStringLiteral("wrote ")));
        QVERIFY(nta.out.contains(filled));
        const auto cells = ReadSheetCells(filled, NtaFormSheetName);
        // Cells are keyed by {row, column}. Row 9 is where the sum below starts, and column 10
        // must begin with the export year and a slash, for example "2025/".
        QVERIFY(!cells.at({9, 2}).text.isEmpty());
        QVERIFY(cells.at({9, 10}).text.startsWith(year + u'/'));
        // The totals printed are those of the rows in the form.
        qint64 paid = 0;
        // Column 8 is summed over rows 9 to 1003, and rows with no cell there are skipped. For
        // example, cells of 3000 and 1500 give 4500, and the output must then contain "total paid
        // 4500,".
        for (int row = 9; row <= 1003; ++row)
            if (cells.count({row, 8})) paid += cells.at({row, 8}).text.toLongLong();
        QVERIFY(paid > 0);
        QVERIFY2(nta.out.contains(QStringLiteral("total paid %1,").arg(paid)), qPrintable(nta.out));

        const QString csv = home.Path() + QStringLiteral("out.csv");
        const Run plain = RunProgram({"export", "csv", "--year", year, "--data", "sample", "--output", csv});
        QCOMPARE(plain.exitCode, 0);
        // The CSV must end with CRLF and open with a double quote, so the first field is quoted.
        QVERIFY(test::ReadFileBytes(csv).endsWith("\r\n"));
        QVERIFY(test::ReadFileBytes(csv).startsWith('"'));
    }

    // Exit code 2 is for missing or bad options and 1 for valid options that fail while running;
    // the mentions column is text that the single error line must contain.
    void exportFailuresExitWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("mentions");
        const QString year = QString::number(QDate::currentDate().year());
        QTest::newRow("no kind") << QStringList{"export"} << 2 << "nta-form or csv";
        QTest::newRow("no year") << QStringList{"export", "csv", "--output", "x.csv"} << 2 << "--year";
        QTest::newRow("no output") << QStringList{"export", "csv", "--year", year} << 2 << "--output";
        QTest::newRow("bad data set") << QStringList{"export", "csv", "--year", year, "--data", "other", "--output", "x.csv"}
                                      << 2 << "--data";
        // 2001 holds no sample payments, since the sample is dated in the current year.
        QTest::newRow("no such year") << QStringList{"export", "csv", "--year", "2001", "--data", "sample", "--output", "x.csv"}
                                      << 1 << "no payments dated 2001";
        QTest::newRow("no user data") << QStringList{"export", "csv", "--year", year, "--data", "user", "--output", "x.csv"}
                                      << 1 << "no payment records";
        QTest::newRow("form missing") << QStringList{"export", "nta-form", "--year", year, "--data", "sample", "--output", "x.xlsx"}
                                      << 1 << "give --form";
        // "@notes" is rewritten to a file holding plain text under an .xlsx name, so it fails the
        // check for the agency's form.
        QTest::newRow("form not valid") << QStringList{"export", "nta-form", "--year", year, "--data", "sample", "--form", "@notes",
                                                       "--output", "x.xlsx"}
                                        << 1 << "is not the tax agency's";
        // "@missing" names a folder the test never creates, so the output cannot be written there.
        QTest::newRow("output not writable") << QStringList{"export", "csv", "--year", year, "--data", "sample", "--output",
                                                            "@missing/x.csv"}
                                             << 1 << "cannot write";
        QTest::newRow("form output not writable")
            << QStringList{"export", "nta-form", "--year", year, "--data", "sample", "--form", "@form", "--shorten",
                           "--output", "@missing/x.xlsx"}
            << 1 << "its folder does not exist";
    }
    void exportFailuresExitWithOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, mentions);
        test::TempProgramFolder home;
        // This file is written before the arguments are rewritten, so "@notes" points at an
        // existing file.
        test::WriteFileBytes(home.Path() + QStringLiteral("notes.xlsx"), "not a workbook");
        // "@name" stands for a file in the temporary folder.
        for (QString& argument : arguments) {
            // "@form" is the real form fixture, not a file in the temporary folder, so this case
            // gets as far as writing the output.
            if (argument == QStringLiteral("@form")) {
                argument = test::FixturePath(QStringLiteral("iryouhi_form_v3.1.xlsx"));
                HARUMOA_REQUIRE_FIXTURE(argument);
            }
            else if (argument.startsWith(u'@'))
                argument = home.Path() + argument.mid(1) + (argument == QStringLiteral("@notes") ? ".xlsx" : "");
            else if (argument == QStringLiteral("x.csv") || argument == QStringLiteral("x.xlsx"))
                argument = home.Path() + argument;
        }
        const Run run = RunProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(mentions), qPrintable(run.err));
        // A failed export must not leave a partial output file.
        QVERIFY(!QFileInfo::exists(home.Path() + QStringLiteral("x.csv")));
        QVERIFY(!QFileInfo::exists(home.Path() + QStringLiteral("x.xlsx")));
    }

    // A trailing "--output" with no value counts as present with an empty value, while an absent
    // option gives an empty value with present false; HasFlag tests a bare switch.
    void optionValues() {
        const QStringList arguments{"--year", "2024", "--per-facility", "--output"};
        bool present = false;
        QCOMPARE(OptionValue(arguments, "--year", &present), QStringLiteral("2024"));
        QVERIFY(present);
        QCOMPARE(OptionValue(arguments, "--output", &present), QString());
        QVERIFY(present);
        QCOMPARE(OptionValue(arguments, "--form", &present), QString());
        QVERIFY(!present);
        QVERIFY(HasFlag(arguments, "--per-facility"));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
