#include "cli/CommandLine.h"

#include <QProcess>
#include <QtTest>

using namespace harumoa;

class TestCommandLine : public QObject {
    Q_OBJECT

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The real program, started without any display: commands must not need one.
    static Run RunProgram(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("HARUMOA_BINARY"), arguments);
        Run run;
        if (!process.waitForFinished(30000)) return run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private slots:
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
        const Run version = RunProgram({"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral("Harumoa %1\n").arg(QStringLiteral(HARUMOA_VERSION_TEXT)));
        QVERIFY(version.err.isEmpty());

        const Run help = RunProgram({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("Harumoa --version")));
        for (const CommandLineCommand& command : CommandLineCommands())
            QVERIFY2(help.out.contains(QStringLiteral("Harumoa ") + command.name), qPrintable(command.name));
    }

    void unknownCommandFailsWithOneLine() {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        QCOMPARE(RunCommandLine({"frobnicate"}, out, err), 2);
        out.flush();
        err.flush();
        QVERIFY(outText.isEmpty());
        QCOMPARE(errText.count(QLatin1Char('\n')), 1);
        QVERIFY(errText.contains(QStringLiteral("frobnicate")));
    }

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
