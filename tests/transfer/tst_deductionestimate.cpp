/*
 * Checks the deduction estimate. EstimateDeduction turns one year's payments, the self-medication
 * keywords and optional incomes into sums, a threshold, the medical and self-medication deductions
 * and the better of the two. When a taxable income is given, it also computes the tax reduction.
 * EstimateAdvice turns that result into lines of text. Further tests cover income tax brackets by
 * year, payments read from the transfer grid, and the saved income and keyword files, including
 * damaged ones that must be reported and left unchanged.
 */
#include "TransferFixture.h"
#include "settings/SettingsFiles.h"
#include "transfer/DeductionEstimate.h"
#include "TestFolders.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A payment written as "yyyy/mm/dd paid reimbursed [content]".
EstimatePayment Pay(const QString& text) {
    // Fields are split on single spaces. A missing part gives 0 or an empty content, an unparsable
    // date gives a null date, and the person is always 山田. For example, "2024/02/01 60000 5000
    // 風邪薬" is paid 60,000, reimbursed 5,000, content 風邪薬.
    const QStringList parts = text.split(u' ');
    EstimatePayment payment;
    payment.Date = QDate::fromString(parts.value(0), QStringLiteral("yyyy/MM/dd"));
    payment.Person = QStringLiteral("山田");
    payment.Paid = parts.value(1).toLongLong();
    payment.Reimbursed = parts.value(2).toLongLong();
    payment.Content = parts.value(3);
    return payment;
}

// A negative data value stands for an income that is not given.
std::optional<qint64> Amount(qint64 value) { return value < 0 ? std::nullopt : std::optional<qint64>(value); }

}  // namespace

class DeductionEstimateTest : public QObject {
    Q_OBJECT

private slots:
    void estimate_data();
    void estimate();
    void perPersonAndMonthAndOtherYears();
    void advice();
    void adviceAroundTheThreshold_data();
    void adviceAroundTheThreshold();
    void bracketTable_data();
    void bracketTable();
    void paymentsFromTransferGrid();
    void incomesAndKeywordsAreRemembered();
    void damagedFilesGiveNothingAndStay_data();
    void damagedFilesGiveNothingAndStay();
};

// Incomes of −1 are not given. Keyword 風邪薬 is ticked in every case.
void DeductionEstimateTest::estimate_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<qint64>("totalIncome");
    QTest::addColumn<qint64>("taxable");
    QTest::addColumn<qint64>("reimbursed");
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<qint64>("toThreshold");
    QTest::addColumn<qint64>("medical");
    QTest::addColumn<qint64>("selfMedication");
    QTest::addColumn<bool>("selfBetter");
    QTest::addColumn<qint64>("incomeTax");     // −1: no reduction computed
    QTest::addColumn<qint64>("residenceTax");

    // Paid 90,000 less 5,000 reimbursed is 85,000, which is 15,000 short of the 100,000 threshold.
    QTest::newRow("below the threshold")
        << 2024 << QStringList{"2024/02/01 60000 0", "2024/03/01 30000 5000"} << qint64(-1) << qint64(-1)
        << qint64(5000) << qint64(100000) << qint64(15000) << qint64(0) << qint64(0) << false << qint64(-1)
        << qint64(-1);
    // 5 % of 3,000,000 is 150,000, so the threshold stays at 100,000, and a net equal to it still
    // deducts nothing.
    QTest::newRow("exactly the threshold")
        << 2024 << QStringList{"2024/02/01 100000 0"} << qint64(3000000) << qint64(-1) << qint64(0)
        << qint64(100000) << qint64(0) << qint64(0) << qint64(0) << false << qint64(-1) << qint64(-1);
    // 150,000 − 20,000 = 130,000 net, which is 30,000 over the threshold.
    QTest::newRow("above the threshold")
        << 2024 << QStringList{"2024/02/01 150000 20000"} << qint64(3000000) << qint64(-1) << qint64(20000)
        << qint64(100000) << qint64(0) << qint64(30000) << qint64(0) << false << qint64(-1) << qint64(-1);
    // With a total income of 1,600,000, the threshold is 5 % of it, 80,000, which is below
    // 100,000; so 90,000 deducts 10,000.
    QTest::newRow("income under 2,000,000: 5 %")
        << 2024 << QStringList{"2024/02/01 90000 0"} << qint64(1600000) << qint64(-1) << qint64(0)
        << qint64(80000) << qint64(0) << qint64(10000) << qint64(0) << false << qint64(-1) << qint64(-1);
    // 1,000,019 × 5 % = 50,000.95, cut to 50,000, so 60,000 deducts 10,000.
    QTest::newRow("5 % rounds down")
        << 2024 << QStringList{"2024/02/01 60000 0"} << qint64(1000019) << qint64(-1) << qint64(0)
        << qint64(50000) << qint64(0) << qint64(10000) << qint64(0) << false << qint64(-1) << qint64(-1);
    // 2,500,000 − 100,000 = 2,400,000, held at the cap of 2,000,000.
    QTest::newRow("cap 2,000,000")
        << 2024 << QStringList{"2024/02/01 2500000 0"} << qint64(10000000) << qint64(-1) << qint64(0)
        << qint64(100000) << qint64(0) << qint64(2000000) << qint64(0) << false << qint64(-1) << qint64(-1);
    // A reimbursement counts only up to its own payment. 80,000 against 50,000 counts as 50,000,
    // which leaves 120,000 net and 20,000 deducted.
    QTest::newRow("reimbursement larger than its payment")
        << 2024 << QStringList{"2024/02/01 50000 80000", "2024/03/01 120000 0"} << qint64(-1) << qint64(-1)
        << qint64(50000) << qint64(100000) << qint64(0) << qint64(20000) << qint64(0) << false << qint64(-1)
        << qint64(-1);
    // Only keyword payments count for self-medication, and 12,000 of them is the floor, so 12,000
    // gives 0. The 診察 payment still counts toward the 24,001 net.
    QTest::newRow("self-medication floor")
        << 2024 << QStringList{"2024/02/01 12000 0 風邪薬", "2024/03/01 12001 0 診察"} << qint64(-1) << qint64(-1)
        << qint64(0) << qint64(100000) << qint64(75999) << qint64(0) << qint64(0) << false << qint64(-1)
        << qint64(-1);
    // 12,001 − 12,000 = 1 beats a medical deduction of 0.
    QTest::newRow("self-medication just above the floor, better")
        << 2024 << QStringList{"2024/02/01 12001 0 風邪薬"} << qint64(-1) << qint64(-1) << qint64(0)
        << qint64(100000) << qint64(87999) << qint64(0) << qint64(1) << true << qint64(-1) << qint64(-1);
    // A net of 110,000 gives a medical deduction of 10,000 and a self-medication deduction of
    // 98,000, held at 88,000. The income tax product 17,969.6 is cut down to 17,969.
    QTest::newRow("self-medication cap, net of reimbursement")
        << 2024 << QStringList{"2024/02/01 115000 5000 風邪薬"} << qint64(-1) << qint64(4000000) << qint64(5000)
        << qint64(100000) << qint64(0) << qint64(10000) << qint64(88000) << true
        // 88,000 × 20 % × 1.021 and × 10 %
        << qint64(17969) << qint64(8800);
    // Before 2017 the self-medication scheme does not apply, so keyword payments give no
    // self-medication deduction.
    QTest::newRow("year outside the scheme")
        << 2016 << QStringList{"2016/02/01 50000 0 風邪薬"} << qint64(-1) << qint64(-1) << qint64(0)
        << qint64(100000) << qint64(50000) << qint64(0) << qint64(0) << false << qint64(-1) << qint64(-1);
    // 30,000 × 5 % × 1.021 = 1,531.5, cut to 1,531; the residence tax at 10 % is 3,000.
    QTest::newRow("bracket boundary: 1,949,000 at 5 %")
        << 2024 << QStringList{"2024/02/01 130000 0"} << qint64(-1) << qint64(1949000) << qint64(0)
        << qint64(100000) << qint64(0) << qint64(30000) << qint64(0) << false << qint64(1531) << qint64(3000);
    // At 1,950,000 the rate becomes 10 %: 30,000 × 10 % × 1.021 = 3,063.
    QTest::newRow("bracket boundary: 1,950,000 at 10 %")
        << 2024 << QStringList{"2024/02/01 130000 0"} << qint64(-1) << qint64(1950000) << qint64(0)
        << qint64(100000) << qint64(0) << qint64(30000) << qint64(0) << false << qint64(3063) << qint64(3000);
    // In 2012 no 1.021 factor applies: 5,000,000 is taxed at 20 %, and 30,000 × 20 % = 6,000.
    QTest::newRow("before the reconstruction surtax")
        << 2012 << QStringList{"2012/02/01 130000 0"} << qint64(-1) << qint64(5000000) << qint64(0)
        << qint64(100000) << qint64(0) << qint64(30000) << qint64(0) << false << qint64(6000) << qint64(3000);
}

void DeductionEstimateTest::estimate() {
    QFETCH(int, year);
    QFETCH(QStringList, payments);
    QFETCH(qint64, totalIncome);
    QFETCH(qint64, taxable);
    std::vector<EstimatePayment> list;
    for (const QString& text : payments) list.push_back(Pay(text));

    // Two spellings of the keyword are passed; only 風邪薬 appears in the data.
    const DeductionEstimate e =
        EstimateDeduction(year, list, {QStringLiteral("風邪薬"), QStringLiteral("かぜ薬")}, Amount(totalIncome),
                          Amount(taxable));
    QTEST(e.Reimbursed, "reimbursed");
    QCOMPARE(e.Net, e.Paid - e.Reimbursed);
    QTEST(e.Threshold, "threshold");
    QTEST(e.ToThreshold, "toThreshold");
    QTEST(e.MedicalDeduction, "medical");
    QTEST(e.SelfMedicationDeduction, "selfMedication");
    // Self-medication applies from 2017 on, whatever the payments.
    QCOMPARE(e.SelfMedicationApplies, year >= 2017);
    QTEST(e.Better == DeductionScheme::SelfMedication, "selfBetter");
    QCOMPARE(e.BetterDeduction, std::max(e.MedicalDeduction, e.SelfMedicationDeduction));
    QFETCH(qint64, incomeTax);
    QFETCH(qint64, residenceTax);
    // A reduction exists exactly when the row expects one, which in the data is whenever a taxable
    // income is given.
    QCOMPARE(e.Reduction.has_value(), incomeTax >= 0);
    if (e.Reduction) {
        QCOMPARE(e.Reduction->IncomeTax, incomeTax);
        QCOMPARE(e.Reduction->ResidenceTax, residenceTax);
    }
}

void DeductionEstimateTest::perPersonAndMonthAndOtherYears() {
    // Payments from 2023 and 2025 are left out. The 8,000 reimbursement counts only 5,000, so paid
    // 22,000 less reimbursed 6,000 gives 16,000 net.
    std::vector<EstimatePayment> list{Pay("2024/01/10 10000 0"), Pay("2024/01/20 5000 8000"),
                                      Pay("2024/12/31 7000 1000"), Pay("2023/12/31 99999 0"),
                                      Pay("2025/01/01 99999 0")};
    // The December payment belongs to 花子, so 山田 has 10,000 + 5,000 − 5,000 = 10,000 and 花子 has
    // 7,000 − 1,000 = 6,000.
    list[2].Person = QStringLiteral("花子");
    list[0].Categories = {6000, 4000, 0, 0};
    const DeductionEstimate e = EstimateDeduction(2024, list, {}, std::nullopt, std::nullopt);
    QCOMPARE(e.Paid, qint64(22000));
    QCOMPARE(e.Net, qint64(16000));
    QCOMPARE(e.Categories[0], qint64(6000));
    QCOMPARE(e.Categories[1], qint64(4000));
    QCOMPARE(e.PerPerson.size(), size_t(2));
    QCOMPARE(e.PerPerson.at(QStringLiteral("山田")).Net, qint64(10000));
    QCOMPARE(e.PerPerson.at(QStringLiteral("山田")).Reimbursed, qint64(5000));
    QCOMPARE(e.PerPerson.at(QStringLiteral("花子")).Net, qint64(6000));
    // Months are indexed from 0: January holds 山田's 10,000 and December holds 花子's 6,000.
    QCOMPARE(e.NetPerMonth[0], qint64(10000));
    QCOMPARE(e.NetPerMonth[11], qint64(6000));
    QCOMPARE(e.NetPerMonth[5], qint64(0));
}

void DeductionEstimateTest::advice() {
    const QStringList keywords{QStringLiteral("風邪薬")};
    // A net of 76,600 is 23,400 short of 100,000, and the advice closes with the note.
    const QStringList below = EstimateAdvice(
        EstimateDeduction(2024, {Pay("2024/02/01 76600 0")}, keywords, std::nullopt, std::nullopt), false);
    QCOMPARE(below.first(), QStringLiteral("あと 23,400円 で控除の対象"));
    QVERIFY(below.contains(QStringLiteral("今のところ、どちらの控除も受けられません。")));
    QCOMPARE(below.last(), EstimateNote);

    // A 50,000 keyword payment gives 50,000 − 12,000 = 38,000 in self-medication and no medical
    // deduction. Taxable income of 5,000,000 is taxed at 20 %, so 38,000 × 20 % × 1.021 = 7,759.6,
    // cut to 7,759; the residence tax is 3,800.
    const QStringList self = EstimateAdvice(
        EstimateDeduction(2024, {Pay("2024/02/01 50000 0 風邪薬")}, keywords, 3000000, 5000000), true);
    QVERIFY(self.contains(QStringLiteral("セルフメディケーション控除の見込み額は 38,000円 です。")));
    QVERIFY(self.contains(QStringLiteral("セルフメディケーション税制を選ぶほうが有利です（二つは併用できません）。")));
    QVERIFY(self.contains(QStringLiteral("所得税が約 7,759円（税率 20 %）、住民税が約 3,800円 軽くなる見込みです。")));

    // For 2016, 150,000 − 100,000 = 50,000 medical deduction, and the advice states that the year
    // is outside self-medication.
    const QStringList old = EstimateAdvice(
        EstimateDeduction(2016, {Pay("2016/02/01 150000 0")}, keywords, 3000000, std::nullopt), true);
    QCOMPARE(old.first(), QStringLiteral("医療費控除の見込み額は 50,000円 です。"));
    QVERIFY(old.contains(QStringLiteral("2016年はセルフメディケーション税制の対象外です。")));
}

// One yen below, at and above the threshold (10万円, and 5 % of an income
// of 1,000,000円): the deduction starts only with the yen beyond it.
void DeductionEstimateTest::adviceAroundTheThreshold_data() {
    QTest::addColumn<qint64>("net");
    QTest::addColumn<qint64>("income");
    QTest::addColumn<qint64>("deduction");
    QTest::addColumn<QStringList>("first");
    const QString beyond = QStringLiteral("足切り額 %1 を超えて支払った分が控除されます。");
    const QString reached = QStringLiteral("足切り額 %1 に届きました。これより多く支払った分が控除されます。");
    QTest::newRow("one yen below") << qint64(99'999) << qint64(-1) << qint64(0)
                                   << QStringList{"あと 1円 で控除の対象", beyond.arg("100,000円")};
    QTest::newRow("at") << qint64(100'000) << qint64(-1) << qint64(0) << QStringList{reached.arg("100,000円")};
    QTest::newRow("one yen above") << qint64(100'001) << qint64(-1) << qint64(1)
                                   << QStringList{"医療費控除の見込み額は 1円 です。"};
    QTest::newRow("5 % below") << qint64(49'000) << qint64(1'000'000) << qint64(0)
                               << QStringList{"あと 1,000円 で控除の対象", beyond.arg("50,000円")};
    QTest::newRow("5 % at") << qint64(50'000) << qint64(1'000'000) << qint64(0) << QStringList{reached.arg("50,000円")};
    QTest::newRow("far below") << qint64(1000) << qint64(-1) << qint64(0)
                               << QStringList{"あと 99,000円 で控除の対象", beyond.arg("100,000円")};
}

void DeductionEstimateTest::adviceAroundTheThreshold() {
    QFETCH(qint64, net);
    QFETCH(qint64, income);
    QFETCH(qint64, deduction);
    QFETCH(QStringList, first);
    // Two payments, so the net is a sum and a reimbursement is taken off.
    const DeductionEstimate e = EstimateDeduction(
        2024, {Pay(QStringLiteral("2024/01/10 %1 1000").arg(net)), Pay(QStringLiteral("2024/03/01 1000 0"))}, {},
        Amount(income), std::nullopt);
    // Paid is net + 1,000 and reimbursed is 1,000, which leaves exactly the row's net.
    QCOMPARE(e.Net, net);
    QCOMPARE(e.MedicalDeduction, deduction);
    QCOMPARE(e.ToThreshold, std::max<qint64>(0, e.Threshold - net));
    // The second argument says whether an income was given.
    const QStringList lines = EstimateAdvice(e, income >= 0);
    // Only as many leading lines as the row lists are compared.
    QCOMPARE(lines.mid(0, first.size()), first);
    // Only a deduction above 0 is ever announced.
    QCOMPARE(lines.join(u'\n').contains(QStringLiteral("医療費控除の見込み額")), deduction > 0);
}

// Bracket boundaries by taxable income: 3,299,000 is still 10 % and 3,300,000 is 20 %, while
// 17,999,000 is 33 % and 18,000,000 is 40 %. The 45 % rate exists from 2015 on, so 40,000,000
// gives 40 % in 2014.
void DeductionEstimateTest::bracketTable_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<qint64>("taxable");
    QTest::addColumn<int>("rate");
    QTest::newRow("0") << 2024 << qint64(0) << 5;
    QTest::newRow("3,299,000") << 2024 << qint64(3299000) << 10;
    QTest::newRow("3,300,000") << 2024 << qint64(3300000) << 20;
    QTest::newRow("6,950,000") << 2024 << qint64(6950000) << 23;
    QTest::newRow("9,000,000") << 2024 << qint64(9000000) << 33;
    QTest::newRow("17,999,000") << 2024 << qint64(17999000) << 33;
    QTest::newRow("18,000,000") << 2024 << qint64(18000000) << 40;
    QTest::newRow("40,000,000 in 2015") << 2015 << qint64(40000000) << 45;
    QTest::newRow("40,000,000 in 2014") << 2014 << qint64(40000000) << 40;
}

void DeductionEstimateTest::bracketTable() {
    QFETCH(int, year);
    QFETCH(qint64, taxable);
    QTEST(IncomeTaxRatePercent(year, taxable), "rate");
}

// The estimate reads the transferred rows of the year, hidden by a search or not.
void DeductionEstimateTest::paymentsFromTransferGrid() {
    TransferFixture f;
    MedicalExpenseRecord cold = Payment("2024/03/05", "A", 1, 4000, 500);
    cold.TreatmentContent = QStringLiteral("風邪薬");
    cold.MedicalCost = 0;
    cold.MedicineCost = 4000;
    f.Show({cold, Payment("2024/01/02", "B", 2, 3500), Payment("2024/01/03", "C", 3, 1000, 0, false),
            Payment("2023/12/31", "D", 4, 800)});
    // Hiding a grid row must not drop its payment. C is left out because it is not transferred and
    // D because it falls in 2023, which leaves B and then A.
    f.Transfer().SetRowHidden(2, true);
    const std::vector<EstimatePayment> payments = EstimatePaymentsFromGrid(f.Transfer(), 2024);
    QCOMPARE(payments.size(), size_t(2));
    QCOMPARE(payments[0].Person, QStringLiteral("B"));
    QCOMPARE(payments[1].Date, QDate(2024, 3, 5));
    QCOMPARE(payments[1].Content, QStringLiteral("風邪薬"));
    QCOMPARE(payments[1].Paid, qint64(4000));
    QCOMPARE(payments[1].Reimbursed, qint64(500));
    // The medicine cost fills the second category.
    QCOMPARE(payments[1].Categories[1], qint64(4000));
}

void DeductionEstimateTest::incomesAndKeywordsAreRemembered() {
    TempProgramFolder folder;
    bool damaged = true;
    // Without an income file, the read gives an empty income and does not count as damage.
    QCOMPARE(ReadYearIncome(2024, &damaged), YearIncome{});
    QVERIFY(!damaged);
    SaveYearIncome(2024, {4000000, std::nullopt});
    SaveYearIncome(2023, {1500000, 800000});
    // Lines are sorted by year whatever the order of saving, and a missing value is written as two
    // quotes.
    QCOMPARE(ReadFileBytes(SettingsFilePath(IncomeFileName)),
             QByteArray("2023,1500000,800000\r\n2024,4000000,\"\"\r\n"));
    QCOMPARE(ReadYearIncome(2024), (YearIncome{4000000, std::nullopt}));
    // Saving an empty income removes that year's line.
    SaveYearIncome(2023, {});
    QCOMPARE(ReadFileBytes(SettingsFilePath(IncomeFileName)), QByteArray("2024,4000000,\"\"\r\n"));

    SaveSelfMedicationKeywords({QStringLiteral("風邪薬"), QStringLiteral("湿布")});
    // Each keyword is quoted on its own CR LF line, and the expected bytes pin the encoding.
    QCOMPARE(ReadFileBytes(SettingsFilePath(SelfMedicationFileName)),
             QByteArray("\"\x95\x97\x8e\xd7\x96\xf2\"\r\n\"\x8e\xbc\x95\x7a\"\r\n"));
    QCOMPARE(ReadSelfMedicationKeywords(&damaged), (QStringList{QStringLiteral("風邪薬"), QStringLiteral("湿布")}));
    QVERIFY(!damaged);
}

// Each row is a file the readers must refuse: a text amount, a line with too few values, a
// negative amount, a year with a fraction, a keyword line with two values, or an empty line
// between keywords.
void DeductionEstimateTest::damagedFilesGiveNothingAndStay_data() {
    QTest::addColumn<bool>("incomeFile");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("income: text amount") << true << QByteArray("2024,\"abc\",\"\"\r\n");
    QTest::newRow("income: too few values") << true << QByteArray("2023,100,200\r\n2024,100\r\n");
    QTest::newRow("income: negative") << true << QByteArray("2024,-5,\"\"\r\n");
    QTest::newRow("income: fraction year") << true << QByteArray("2024.5,100,200\r\n");
    QTest::newRow("keywords: two values") << false << QByteArray("\"風邪薬\",\"湿布\"\r\n");
    QTest::newRow("keywords: empty line") << false << QByteArray("\"a\"\r\n\r\n\"b\"\r\n");
}

void DeductionEstimateTest::damagedFilesGiveNothingAndStay() {
    QFETCH(bool, incomeFile);
    QFETCH(QByteArray, bytes);
    TempProgramFolder folder;
    QDir().mkpath(SettingsFolder());
    const QString path = SettingsFilePath(incomeFile ? IncomeFileName : SelfMedicationFileName);
    WriteFileBytes(path, bytes);
    bool damaged = false;
    if (incomeFile)
        QVERIFY(ReadIncomeFile(&damaged).empty());
    else
        QVERIFY(ReadSelfMedicationKeywords(&damaged).isEmpty());
    // A refused file is reported through the flag and left byte for byte as it was.
    QVERIFY(damaged);
    QCOMPARE(ReadFileBytes(path), bytes);
}

QTEST_GUILESS_MAIN(DeductionEstimateTest)
#include "tst_deductionestimate.moc"
