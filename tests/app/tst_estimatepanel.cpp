// The deduction estimate panel opened from the transfer-data screen: the
// figures of the year picked, the incomes and ticked keywords remembered in
// their settings files, and the advice that follows them.

#include "../transfer/TransferFixture.h"
#include "DeductionEstimatePanel.h"
#include "TransferScreen.h"
#include "common/ValueHelpers.h"
#include "settings/SettingsFiles.h"
#include "store/SampleData.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

struct ScreenFixture : RecordsFixture {
    TransferScreen screen{state};

    explicit ScreenFixture(const std::vector<MedicalExpenseRecord>& records) {
        WriteExpenses(records);
        Load();
        screen.resize(1400, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.PrepareToShow();
    }

    void PickYear(const QString& year) { emit screen.Combo1->activated(screen.Combo1->findText(year)); }

    DeductionEstimatePanel* Open() {
        QTest::mouseClick(screen.EstimateButton, Qt::LeftButton);
        return screen.EstimatePanel;
    }
};

void Enter(QLineEdit* box, const QString& digits) {
    box->clear();
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

class EstimatePanelTest : public QObject {
    Q_OBJECT

private slots:
    void figuresFollowIncomesAndTicks();
    void sampleHouseholdEqualsTheEstimate();
    void openPanelFollowsYearAndSearch();
};

void EstimatePanelTest::figuresFollowIncomesAndTicks() {
    MedicalExpenseRecord drugs = Payment("2024/05/01", "高野　花子", 2, 16600);
    drugs.TreatmentContent = QStringLiteral("湿布");
    ScreenFixture f({Payment("2024/03/01", "高野　誠", 1, 60000), drugs, Payment("2023/03/01", "高野　誠", 3, 500000)});
    f.PickYear(QStringLiteral("2024"));
    DeductionEstimatePanel* panel = f.Open();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->windowTitle(), QStringLiteral("2024年の控除の見積り"));
    QCOMPARE(panel->AdviceLabel->text().split(u'\n').first(), QStringLiteral("あと 23,400円 で控除の対象"));
    QVERIFY(panel->FiguresLabel->text().contains(QStringLiteral("支払った医療費　76,600円")));
    QVERIFY(panel->FiguresLabel->text().contains(QStringLiteral("医療費控除額　0円")));
    QVERIFY(panel->FiguresLabel->text().contains(QStringLiteral("受診者:高野　花子　16,600円")));
    QVERIFY(panel->NoteLabel->text().contains(QStringLiteral("税務上の助言ではありません")));

    // An income under 2,000,000 lowers the threshold to 5 %; it is remembered for the year.
    Enter(panel->TotalIncomeBox, QStringLiteral("1000000"));
    QCOMPARE(ReadFileBytes(SettingsFilePath(IncomeFileName)), QByteArray("2024,1000000,\"\"\r\n"));
    QCOMPARE(panel->AdviceLabel->text().split(u'\n').first(), QStringLiteral("医療費控除の見込み額は 26,600円 です。"));
    Enter(panel->TaxableIncomeBox, QStringLiteral("1950000"));
    QCOMPARE(panel->Estimate().Reduction->RatePercent, 10);

    // Ticking the drugstore purchases: 16,600 − 12,000 is less than 26,600.
    QListWidget* list = panel->SelfMedicationList;
    const auto found = list->findItems(QStringLiteral("湿布"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    found.first()->setCheckState(Qt::Checked);
    QCOMPARE(panel->Estimate().SelfMedicationDeduction, qint64(4600));
    QVERIFY(panel->AdviceLabel->text().contains(QStringLiteral("通常の医療費控除を選ぶほうが有利です")));
    QCOMPARE(ReadSelfMedicationKeywords(), QStringList{QStringLiteral("湿布")});

    // Another screen finds what was entered.
    TransferScreen again(f.state);
    again.show();
    again.PrepareToShow();
    emit again.Combo1->activated(again.Combo1->findText(QStringLiteral("2024")));
    QTest::mouseClick(again.EstimateButton, Qt::LeftButton);
    QCOMPARE(again.EstimatePanel->TotalIncomeBox->text(), QStringLiteral("1000000"));
    QCOMPARE(again.EstimatePanel->TaxableIncomeBox->text(), QStringLiteral("1950000"));
    QCOMPARE(again.EstimatePanel->Estimate().SelfMedicationDeduction, qint64(4600));
}

// The panel shows the figures of the estimate over the sample household's
// records, read here without the transfer grid.
void EstimatePanelTest::sampleHouseholdEqualsTheEstimate() {
    const std::vector<MedicalExpenseRecord> records = SampleExpenseRecords(2024);
    std::vector<EstimatePayment> payments;
    for (const MedicalExpenseRecord& r : records) {
        if (!r.PaymentDate.startsWith(QStringLiteral("2024"))) continue;
        EstimatePayment p;
        p.Date = QDate::fromString(r.PaymentDate, QStringLiteral("yyyy/MM/dd"));
        p.Person = r.PersonName;
        p.Paid = r.TotalPaid;
        p.Reimbursed = r.Reimbursed;
        payments.push_back(p);
    }
    const DeductionEstimate expected = EstimateDeduction(2024, payments, {}, std::nullopt, std::nullopt);
    QVERIFY(expected.Paid > 0);
    ScreenFixture f(records);
    f.PickYear(QStringLiteral("2024"));
    DeductionEstimatePanel* panel = f.Open();
    QCOMPARE(panel->Estimate().Paid, expected.Paid);
    QCOMPARE(panel->Estimate().Reimbursed, expected.Reimbursed);
    QCOMPARE(panel->Estimate().MedicalDeduction, expected.MedicalDeduction);
    QCOMPARE(panel->Estimate().PerPerson.size(), expected.PerPerson.size());
    QVERIFY(panel->FiguresLabel->text().contains(
        QStringLiteral("医療費控除額　") + FormatYen(double(expected.MedicalDeduction))));
}

// The year list and the search buttons change what the screen holds; an
// open panel shows the estimate of what it now holds, a closed one waits.
void EstimatePanelTest::openPanelFollowsYearAndSearch() {
    ScreenFixture f({Payment("2024/03/01", "高野　誠", 1, 60000), Payment("2023/03/01", "高野　誠", 3, 500000)});
    f.PickYear(QStringLiteral("2024"));
    DeductionEstimatePanel* panel = f.Open();
    QCOMPARE(panel->Estimate().Paid, qint64(60000));

    f.PickYear(QStringLiteral("2023"));
    QCOMPARE(panel->windowTitle(), QStringLiteral("2023年の控除の見積り"));
    QCOMPARE(panel->Estimate().Paid, qint64(500000));
    QCOMPARE(panel->AdviceLabel->text().split(u'\n').first(), QStringLiteral("医療費控除の見込み額は 400,000円 です。"));

    // 再表示 shows every year: the estimate goes back to the display year.
    f.state.DisplayYear = 2024;
    QTest::mouseClick(f.screen.Label1[3], Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(f.screen.Transfer().Combo1Text, AllYears);
    QCOMPARE(panel->Estimate().Year, 2024);
    QCOMPARE(panel->Estimate().Paid, qint64(60000));

    panel->hide();
    f.PickYear(QStringLiteral("2023"));
    QCOMPARE(panel->Estimate().Year, 2024);
    // Opened again it shows the year picked.
    f.Open();
    QCOMPARE(panel->Estimate().Year, 2023);
}

QTEST_MAIN(EstimatePanelTest)
#include "tst_estimatepanel.moc"
