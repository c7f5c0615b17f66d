// The data-entry screen reading a receipt: the proposals land in the inputs
// marked as proposed, the reading runs behind a progress dialog that can
// cancel it while the window keeps running, and nothing is saved.

#include "DataEntryScreen.h"
#include "FakeUi.h"
#include "ReceiptReadingController.h"
#include "TestFolders.h"
#include "common/SharedState.h"
#include "receipts/ReceiptEntry.h"
#include "records/EntryRules.h"
#include "store/RecordFiles.h"

#include "../receipts/ReceiptPictures.h"

#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace harumoa;
using harumoa::test::FakeUi;
using E = EntryState;

namespace {

// Builds an institution record with a fixed address. The fare is what a pick from the list carries
// into TransportCost, as the clinic's 860 shows.
InstitutionRecord Facility(const QString& kind, const QString& name, const QString& department, qint32 fare) {
    InstitutionRecord record;
    record.FacilityKind = kind;
    record.FacilityName = name;
    record.Department = department;
    record.Address = QStringLiteral("東京都青葉区本町1-2-3");
    record.FareTotal = fare;
    return record;
}

// Built fresh for each test. It holds a temporary program folder whose DataCabinet has one family
// member, three institutions and empty content, result and expense files. It also holds a shown
// DataEntryScreen and a controller bound to it. Member order matters: state is built from ui, and
// screen and controller, declared last, are destroyed before state.
struct Fixture {
    harumoa::test::TempProgramFolder home;
    QTemporaryDir images;
    FakeUi ui;
    SharedState state{ui};
    std::unique_ptr<DataEntryScreen> screen;
    std::unique_ptr<ReceiptReadingController> controller;

    Fixture() {
        // Today is fixed so that date handling does not depend on the day the tests run.
        ui.SetToday(QDate(2026, 7, 25));
        state.DataFolder = home.Path() + QStringLiteral("DataCabinet/");
        QDir().mkpath(state.DataFolder);
        FamilyRecord person;
        person.PersonName = QStringLiteral("山田太郎");
        person.Relation = QStringLiteral("本人");
        RewriteRecordFile(state, FileKind::Family, std::vector<FamilyRecord>{person});
        RewriteRecordFile(state, FileKind::Institution,
                          std::vector<InstitutionRecord>{
                              Facility(QStringLiteral("医療機関"), QStringLiteral("中央総合病院"), QStringLiteral("外科"), 0),
                              Facility(QStringLiteral("医療機関"), QStringLiteral("さくら内科クリニック"),
                                       QStringLiteral("内科"), 860),
                              Facility(QStringLiteral("薬局"), QStringLiteral("青葉薬局"), QString(), 0)});
        RewriteRecordFile(state, FileKind::Content, std::vector<KeywordRecord>{});
        RewriteRecordFile(state, FileKind::Result, std::vector<KeywordRecord>{});
        RewriteRecordFile(state, FileKind::Expense, std::vector<MedicalExpenseRecord>{});
        screen = std::make_unique<DataEntryScreen>(state);
        screen->resize(1080, 660);
        screen->show();
        // This only warns, because the tests drive the widgets directly even if the window is
        // never exposed.
        if (!QTest::qWaitForWindowExposed(screen.get())) qWarning("screen not exposed");
        // PrepareAtStart runs after show() and before the controller is attached to the prepared
        // screen.
        screen->PrepareAtStart();
        controller = std::make_unique<ReceiptReadingController>(state, *screen);
        // Lets pending show and layout events settle before a test starts.
        QCoreApplication::processEvents();
    }

    // Draws the lines into an image and saves it in the temporary folder. QImage::save picks the
    // format from the file name's suffix.
    QString Image(const std::vector<test::ReceiptLine>& lines, const QString& name) {
        const QString path = images.filePath(name);
        test::DrawReceipt(lines).save(path);
        return path;
    }
    QLineEdit* Input(int i) const { return screen->Text1[size_t(i)]; }
    QString Text(int i) const { return Input(i)->text(); }
    // Reads and waits for the end; the filled inputs.
    QList<int> Read(const QString& path) {
        // The spy is connected before readReceipt, so a finish signalled during the call is still
        // recorded.
        QSignalSpy finished(controller.get(), &ReceiptReadingController::readingFinished);
        controller->readReceipt(path);
        // On a 60-second timeout, {-1} is returned; it matches no real result, so the caller's
        // comparison fails visibly.
        if (!finished.wait(60000)) return {-1};
        // The signal's first argument is the list of filled input indices.
        return finished.front().front().value<QList<int>>();
    }
    QString ExpenseFile() const { return state.DataFolder + RecordFileName(FileKind::Expense); }
};

}  // namespace

class TestReceiptReadingController : public QObject {
    Q_OBJECT

private slots:
    // The clinic's receipt: date, facility (with its fare, as a pick from the
    // list gives it) and 支払医療費, each marked, and nothing written.
    void proposalsFillTheInputsWithoutSaving() {
        Fixture f;
        // A snapshot of the expense file, used at the end to prove that reading wrote nothing.
        const QByteArray expensesBefore = test::ReadFileBytes(f.ExpenseFile());
        // The window keeps running while the receipt is read.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        // Ticks every 20 ms, so reaching 5 shows that the event loop ran for at least 100 ms while
        // the receipt was read.
        ticker.start(20);
        QSignalSpy finished(f.controller.get(), &ReceiptReadingController::readingFinished);
        f.controller->readReceipt(f.Image(test::ClinicReceiptLines(), QStringLiteral("clinic.png")));
        // Right after readReceipt returns, reading is still under way behind a visible dialog, so
        // the call does not block.
        QVERIFY(f.controller->IsReading());
        QVERIFY(f.controller->ProgressDialog() && f.controller->ProgressDialog()->isVisible());
        // The first push button in the dialog must be the Japanese cancel button.
        QPushButton* cancel = f.controller->ProgressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == QStringLiteral("キャンセル"));
        QVERIFY(finished.wait(60000));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(!f.controller->IsReading());
        // When reading ends, the controller no longer holds a dialog.
        QVERIFY(!f.controller->ProgressDialog());

        const QList<int> filled = finished.front().front().value<QList<int>>();
        // Seven inputs, in index order. TotalPaid is not listed but is recomputed: 3,200 + 860 =
        // 4,060.
        QCOMPARE(filled, (QList<int>{E::PaymentDate, E::FacilityKindInput, E::FacilityName, E::Department,
                                     E::Address, E::MedicalCost, E::TransportCost}));
        QCOMPARE(f.Text(E::PaymentDate), QStringLiteral("2026/07/24"));
        QCOMPARE(f.Text(E::FacilityName), QStringLiteral("さくら内科クリニック"));
        QCOMPARE(f.Text(E::Department), QStringLiteral("内科"));
        QCOMPARE(f.Text(E::MedicalCost), QStringLiteral("3,200"));
        QCOMPARE(f.Text(E::TransportCost), QStringLiteral("860"));
        QCOMPARE(f.Text(E::TotalPaid), QStringLiteral("4,060"));
        // Each filled input carries three marks: the shared back colour, a style sheet with
        // #ffe8a0, and the help tooltip. Person was not proposed, so its tooltip stays empty.
        for (int input : filled) {
            QCOMPARE(f.state.Entry.Text1BackColour[size_t(input)], ProposedInputColour);
            QVERIFY(f.Input(input)->styleSheet().contains(QStringLiteral("#ffe8a0"), Qt::CaseInsensitive));
            QCOMPARE(f.Input(input)->toolTip(), ProposedInputHelp);
        }
        QCOMPARE(f.Input(E::Person)->toolTip(), QString());
        QCOMPARE(f.ui.noticeText, ProposalsMadeNotice);
        QVERIFY(f.ui.noticeVisible);
        QCOMPARE(test::ReadFileBytes(f.ExpenseFile()), expensesBefore);

        // The user's own change makes the input the user's again.
        f.Input(E::MedicalCost)->setFocus();
        f.Input(E::MedicalCost)->selectAll();
        // The typed text replaces the selected proposal. QTRY waits for the mark to be cleared.
        QTest::keyClicks(f.Input(E::MedicalCost), QStringLiteral("3100"));
        QTRY_COMPARE(f.Input(E::MedicalCost)->toolTip(), QString());
        QTRY_VERIFY(f.state.Entry.Text1BackColour[E::MedicalCost] != ProposedInputColour);
        QCOMPARE(f.Text(E::MedicalCost), QStringLiteral("3100"));
        // Only the edited input is released; the other proposals keep their marks.
        QCOMPARE(f.Input(E::PaymentDate)->toolTip(), ProposedInputHelp);
    }

    // A pharmacy: the kind 薬局 is chosen as the list would, and the amount
    // goes to 支払医薬品; what the receipt does not show stays as it was.
    void pharmacyAndMissingFields() {
        Fixture f;
        // A date entered before reading must survive a receipt that shows no date.
        f.state.Entry.Text1[E::PaymentDate] = QStringLiteral("2026/07/01");
        f.screen->Refresh();
        // The receipt holds only the pharmacy's name and an お支払い line, so the 1,480 goes to
        // MedicineCost because the facility is a pharmacy.
        const QList<int> filled = f.Read(f.Image({{QStringLiteral("青葉薬局"), {}, 12, false},
                                                  {QStringLiteral("お支払い"), QStringLiteral("1,480円"), 10, false}},
                                                 QStringLiteral("pharmacy.png")));
        QVERIFY(!filled.contains(E::PaymentDate));
        QVERIFY(filled.contains(E::MedicineCost));
        QCOMPARE(f.Text(E::PaymentDate), QStringLiteral("2026/07/01"));
        // The Pharmacy radio button is checked, just as picking the pharmacy from the list would
        // do.
        QVERIFY(f.screen->Option2[E::Pharmacy]->isChecked());
        QCOMPARE(f.Text(E::FacilityKindInput), QStringLiteral("薬局"));
        QCOMPARE(f.Text(E::FacilityName), QStringLiteral("青葉薬局"));
        QCOMPARE(f.Text(E::MedicineCost), QStringLiteral("1,480"));
        QCOMPARE(f.Text(E::MedicalCost), QString());
        QVERIFY(f.state.Entry.Text1BackColour[E::PaymentDate] != ProposedInputColour);
    }

    void nothingFoundAndUnreadableImage() {
        Fixture f;
        // A receipt with only a thank-you line yields an empty list and the no-proposal notice,
        // and leaves the inputs alone.
        QCOMPARE(f.Read(f.Image({{QStringLiteral("ありがとうございました"), {}, 12, true}}, QStringLiteral("thanks.png"))),
                 QList<int>());
        QCOMPARE(f.ui.noticeText, NoProposalNotice);
        QCOMPARE(f.Text(E::PaymentDate), QString());

        const QString text = f.images.filePath(QStringLiteral("note.jpg"));
        test::WriteFileBytes(text, "a note");
        // A .jpg holding plain text cannot be decoded. It yields an empty list and exactly one
        // error message starting with ReceiptNotReadMessage.
        QCOMPARE(f.Read(text), QList<int>());
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(f.ui.LastMessage().text.startsWith(ReceiptNotReadMessage));
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
    }

    // キャンセル in the progress dialog stops the reading; the inputs stay.
    void cancelFromTheProgressDialog() {
        Fixture f;
        std::vector<test::ReceiptLine> lines;
        // Eight copies of the clinic lines make the image long enough that reading is still
        // running after the 300 ms wait.
        for (int k = 0; k < 8; ++k)
            for (const test::ReceiptLine& line : test::ClinicReceiptLines()) lines.push_back(line);
        QSignalSpy finished(f.controller.get(), &ReceiptReadingController::readingFinished);
        f.controller->readReceipt(f.Image(lines, QStringLiteral("long.png")));
        QVERIFY(f.controller->ProgressDialog());
        QTest::qWait(300);
        // Nothing has finished yet, so the click lands on a reading that is still running.
        QVERIFY(finished.isEmpty());
        QPushButton* cancel = f.controller->ProgressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        // A cancelled reading still emits readingFinished, with an empty list. It fills no input
        // and shows no message.
        QCOMPARE(finished.front().front().value<QList<int>>(), QList<int>());
        QCOMPARE(f.Text(E::PaymentDate), QString());
        QCOMPARE(f.Text(E::MedicalCost), QString());
        QVERIFY(f.ui.messages.empty());
    }

    // The button 領収書読取 asks for the image through the Ui port.
    void readButtonChoosesTheImage() {
        Fixture f;
        // The caller owns the button; with no parent, the unique_ptr deletes it.
        std::unique_ptr<QPushButton> button(f.controller->CreateReadButton(nullptr));
        QCOMPARE(button->text(), QStringLiteral("領収書読取"));
        button->click();  // the chooser cancelled: nothing read
        QVERIFY(!f.controller->IsReading());
        // Each click asks the Ui port once. The port records the request as "choose".
        QCOMPARE(f.ui.openings.size(), size_t(1));
        QCOMPARE(f.ui.openings.back().what, QStringLiteral("choose"));

        // With a chosen file set, the next click reads that image just as readReceipt would.
        f.ui.chosenFiles = {f.Image(test::ClinicReceiptLines(), QStringLiteral("chosen.png"))};
        QSignalSpy finished(f.controller.get(), &ReceiptReadingController::readingFinished);
        button->click();
        QVERIFY(finished.wait(60000));
        QCOMPARE(f.Text(E::MedicalCost), QStringLiteral("3,200"));
    }
};

QTEST_MAIN(TestReceiptReadingController)
#include "tst_receiptreadingcontroller.moc"
