/*
 * Tests the summary command, which prints one "name<TAB>yen" line per figure. The main case saves
 * self-medication keywords and an income for the year into a temporary program folder, then runs
 * the built program on the sample data. It parses that output with Figures and compares each value
 * with EstimateDeduction, computed in-process from the same records that SamplePayments reads
 * directly. A second case writes a single user record for 2016 and checks which lines are left
 * out. A data-driven table checks exit codes and the single-line error for bad options and missing
 * data.
 */
#include "cli/CommandLine.h"
#include "ProgramRun.h"
#include "common/Paths.h"
#include "settings/SettingsFiles.h"
#include "store/RecordLayouts.h"
#include "store/SampleData.h"
#include "transfer/DeductionEstimate.h"
#include "TestFolders.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace harumoa;

class TestSummaryCommand : public QObject {
    Q_OBJECT

private:
    using Run = test::ProgramRun;

    static Run RunProgram(const QStringList& arguments) { return test::RunHarumoa(arguments); }

    // "name<TAB>yen" lines; a line of another shape fails the test.
    static QMap<QString, qint64> Figures(const QString& out) {
        // A malformed line is still inserted under its first field with the value -999, so the
        // caller can reject the whole output by looking for that value. Because QMap::insert
        // replaces, a repeated name keeps its last value.
        QMap<QString, qint64> figures;
        for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(u'\t');
            bool ok = false;
            const qint64 yen = parts.value(1).toLongLong(&ok);
            if (parts.size() != 2 || !ok) qWarning("bad line: %s", qPrintable(line));
            figures.insert(parts.value(0), ok && parts.size() == 2 ? yen : -999);
        }
        return figures;
    }

    // The sample household's payments of the year, read from its records
    // rather than through the transfer grid.
    static std::vector<EstimatePayment> SamplePayments(int year) {
        std::vector<EstimatePayment> payments;
        // Each sample record becomes one EstimatePayment. The date is parsed from "yyyy/MM/dd"
        // text, and the categories keep the order medical, medicine, care service, transport.
        for (const MedicalExpenseRecord& r : SampleExpenseRecords(year)) {
            EstimatePayment p;
            p.Date = QDate::fromString(r.PaymentDate, QStringLiteral("yyyy/MM/dd"));
            p.Person = r.PersonName;
            p.Content = r.TreatmentContent;
            p.Paid = r.TotalPaid;
            p.Reimbursed = r.Reimbursed;
            p.Categories = {r.MedicalCost, r.MedicineCost, r.CareServiceCost, r.TransportCost};
            payments.push_back(p);
        }
        return payments;
    }

private slots:
    // The sample household is written on the first run with its payments in
    // the current year, which lies in the self-medication years.
    void sampleHouseholdEqualsTheEstimate() {
        test::TempProgramFolder home;
        const int year = QDate::currentDate().year();
        const std::vector<EstimatePayment> payments = SamplePayments(year);
        QVERIFY(!payments.empty());
        // Tick the content of one payment as self-medication.
        QString ticked;
        // The last payment with non-empty content is the one ticked.
        for (const EstimatePayment& p : payments)
            if (!p.Content.isEmpty()) ticked = p.Content;
        QVERIFY(!ticked.isEmpty());
        // Both settings are saved before the run so that the child process reads them from the
        // same temporary folder.
        SaveSelfMedicationKeywords({ticked});
        SaveYearIncome(year, {std::nullopt, 1950000});

        const Run run = RunProgram({"summary", "--year", QString::number(year), "--income", "1000000",
                                    "--data", "sample"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.err.isEmpty());
        const QMap<QString, qint64> figures = Figures(run.out);
        QVERIFY(!figures.values().contains(-999));

        // The inputs match the command's: the ticked keyword, 1000000 from --income, and the
        // 1950000 saved above.
        const DeductionEstimate e = EstimateDeduction(year, payments, {ticked}, 1000000, 1950000);
        QVERIFY(e.Paid > 0);
        QCOMPARE(figures.value("支払った医療費", -1), e.Paid);
        QCOMPARE(figures.value("補填される金額", -1), e.Reimbursed);
        QCOMPARE(figures.value("足切り額", -1), qint64(50000));
        QCOMPARE(figures.value("医療費控除額", -1), e.MedicalDeduction);
        // The deduction is net minus 50000, clamped to 0..2000000; for example, a net of 180000
        // gives 130000 and a net of 30000 gives 0.
        QCOMPARE(figures.value("医療費控除額", -1), std::clamp<qint64>(e.Net - 50000, 0, 2000000));
        QVERIFY(e.SelfMedicationPurchases > 0);
        QCOMPARE(figures.value("セルフメディケーション対象の購入額", -1), e.SelfMedicationPurchases);
        QCOMPARE(figures.value("セルフメディケーション控除額", -1), e.SelfMedicationDeduction);
        // The remembered 課税される所得金額 gives the 10 % bracket.
        QCOMPARE(figures.value("所得税の軽減額", -1), e.BetterDeduction * 10 * 1021 / 100000);
        QCOMPARE(figures.value("住民税の軽減額", -1), e.BetterDeduction / 10);
        // Breakdown lines are keyed by the prefixes "月:", "受診者:" and "区分:". The month and person
        // lines each add up to the net amount, and the category lines add up to the amount paid.
        qint64 months = 0, people = 0, categories = 0;
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            if (it.key().startsWith(QStringLiteral("月:"))) months += it.value();
            if (it.key().startsWith(QStringLiteral("受診者:"))) people += it.value();
            if (it.key().startsWith(QStringLiteral("区分:"))) categories += it.value();
        }
        QCOMPARE(months, e.Net);
        QCOMPARE(people, e.Net);
        QCOMPARE(categories, e.Paid);
    }

    void yearOutsideTheSchemeHasNoSelfMedicationLine() {
        test::TempProgramFolder home;
        // The user data folder is created first because the record file is written into it
        // directly.
        QDir().mkpath(UserDataFolder());
        MedicalExpenseRecord r;
        r.PaymentDate = QStringLiteral("2016/05/01");
        r.PersonName = QStringLiteral("高野");
        r.TotalPaid = r.MedicalCost = 150000;
        // The reimbursement, 200000, exceeds the 150000 paid, and the output is expected to show
        // the reimbursement as 150000 with a deduction of 0.
        r.Reimbursed = 200000;
        r.TransferFlag = QStringLiteral("1");
        r.OwnRecordNo = 1;
        // The encoded record is written as the user data file, which "--data user" then reads.
        test::WriteFileBytes(UserDataFolder() + QStringLiteral("医療実績.dat"), Encode(r));
        const Run run = RunProgram({"summary", "--year", "2016", "--data", "user"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QMap<QString, qint64> figures = Figures(run.out);
        QCOMPARE(figures.value("支払った医療費", -1), qint64(150000));
        QCOMPARE(figures.value("補填される金額", -1), qint64(150000));
        QCOMPARE(figures.value("医療費控除額", -1), qint64(0));
        // For this year, neither the self-medication deduction line nor the income tax reduction
        // line may be printed.
        QVERIFY(!figures.contains("セルフメディケーション控除額"));
        QVERIFY(!figures.contains("所得税の軽減額"));
    }

    void failuresExitWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no year") << QStringList{"summary"} << 2 << "--year";
        // "3百万" is not a plain number, so it is a usage error (exit 2); missing data is exit 1.
        QTest::newRow("bad income") << QStringList{"summary", "--year", "2024", "--income", "3百万"} << 2 << "--income";
        QTest::newRow("negative taxable") << QStringList{"summary", "--year", "2024", "--taxable", "-1"} << 2
                                          << "--taxable";
        QTest::newRow("year without data") << QStringList{"summary", "--year", "2001", "--data", "sample"} << 1
                                           << "no payments dated 2001";
        QTest::newRow("no user data") << QStringList{"summary", "--year", "2024", "--data", "user"} << 1
                                      << "no payment records";
    }
    void failuresExitWithOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, mentions);
        // Each row gets a fresh, empty folder, which is why the "user" row finds no payment
        // records.
        test::TempProgramFolder home;
        const Run run = RunProgram(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(mentions), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestSummaryCommand)
#include "tst_summarycommand.moc"
