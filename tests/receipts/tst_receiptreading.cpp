// Receipts the tests draw themselves, read with the Japanese OCR data: the
// text from the scan and from a photo of it, the proposals they give, the
// cancel of a running reading, and the read-receipt command as a process.

#include "ProgramRun.h"
#include "ReceiptPictures.h"
#include "TestFolders.h"
#include "common/SharedState.h"
#include "FakeUi.h"
#include "ocr/ReceiptReading.h"
#include "receipts/ReceiptProposals.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace harumoa;

namespace {

// Two names in this list start with さくら, so the match has to choose between them. 青葉薬局 has to be
// found inside "青葉薬局 本町店".
const QStringList Facilities = {QStringLiteral("中央総合病院"), QStringLiteral("さくら内科クリニック"),
                                QStringLiteral("青葉薬局"), QStringLiteral("さくら歯科")};

// A pharmacy's receipt in 西暦 with insurance points, a billed and a paid
// amount.
std::vector<test::ReceiptLine> PharmacyReceiptLines() {
    // The date is in Western years with 年月日, and the paid amount has to win over the 1,066点 of
    // points. 3,200円 appears both as 請求額 and as 領収金額.
    return {
        {QStringLiteral("領収証"), {}, 16, true},
        {QStringLiteral("青葉薬局 本町店"), {}, 12, false},
        {QStringLiteral("発行日 2026年8月3日"), {}, 10, false},
        {QStringLiteral("調剤技術料"), QStringLiteral("420点"), 10, false},
        {QStringLiteral("合計点数"), QStringLiteral("1,066点"), 10, false},
        {QStringLiteral("負担割合"), QStringLiteral("30%"), 10, false},
        {QStringLiteral("請求額"), QStringLiteral("3,200円"), 10, false},
        {QStringLiteral("領収金額"), QStringLiteral("3,200円"), 11, false},
    };
}

}  // namespace

// Drives the real OCR reading over images drawn with `ReceiptPictures.h`. It then checks the
// proposals, the failures, cancelling, and the read-receipt command as a separate process.
class TestReceiptReading : public QObject {
    Q_OBJECT

private:
    // Holds every image the tests write. `QTemporaryDir` removes it, with its contents, when the
    // test object is destroyed.
    QTemporaryDir images_;

    // A null format lets the file suffix pick the format; .png or .jpg is chosen by the caller. A
    // failed save only warns and still returns the path, so the test fails later at the read.
    QString Saved(const QImage& image, const QString& name, int quality = -1) {
        const QString path = images_.filePath(name);
        if (!image.save(path, nullptr, quality)) qWarning("cannot save %s", qPrintable(path));
        return path;
    }

private slots:
    // The whole run stops here if the temporary folder could not be made or the font is missing.
    // Without the font, `QFont` would draw with another family and the OCR results would change.
    void initTestCase() {
        QVERIFY(images_.isValid());
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")),
                 "the receipts are drawn with Noto Sans CJK JP (fonts-noto-cjk)");
    }

    // The images are drawn and saved while the rows are built, so each row carries only a path.
    // The photographed rows are saved as JPEG at quality 85 and 80, which adds compression
    // artefacts to the rotation and grain. The second photo uses seed 11 so its grain differs from
    // the first.
    void proposalsFromDrawnReceipts_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("facility");
        const QImage clinic = test::DrawReceipt(test::ClinicReceiptLines());
        QTest::newRow("clinic, scanned")
            << Saved(clinic, QStringLiteral("clinic.png")) << "2026/07/24" << qint64(3200) << "さくら内科クリニック";
        QTest::newRow("clinic, photographed 3° with grain")
            << Saved(test::Photographed(clinic, 3.0), QStringLiteral("clinic-photo.jpg"), 85) << "2026/07/24"
            << qint64(3200) << "さくら内科クリニック";
        QTest::newRow("clinic, photographed −2.5°")
            << Saved(test::Photographed(clinic, -2.5, 11), QStringLiteral("clinic-photo-left.jpg"), 80)
            << "2026/07/24" << qint64(3200) << "さくら内科クリニック";
        QTest::newRow("pharmacy, points and 領収金額")
            << Saved(test::DrawReceipt(PharmacyReceiptLines()), QStringLiteral("pharmacy.png")) << "2026/08/03"
            << qint64(3200) << "青葉薬局";
    }
    void proposalsFromDrawnReceipts() {
        QFETCH(QString, image);
        QFETCH(QString, date);
        QFETCH(qint64, amount);
        QFETCH(QString, facility);
        ReceiptReadingControl control;
        // A control object is passed so that the test can check the progress reached 100 after a
        // successful read.
        const ReceiptText read = ReadReceiptText(image, &control);
        QVERIFY2(read.Ok(), qPrintable(read.failure));
        QCOMPARE(control.progress.load(), 100);
        const ReceiptProposals proposals = ProposeFromReceiptText(read.text, Facilities);
        // The OCR text is attached to each failure message, so a wrong proposal shows what was
        // actually read.
        const QByteArray shown = "read text:\n" + read.text.toUtf8();
        QVERIFY2(proposals.PaymentDate == date, shown.constData());
        QVERIFY2(proposals.AmountPaid.value_or(-1) == amount, shown.constData());
        QVERIFY2(proposals.FacilityName == facility, shown.constData());
    }

    // A receipt of another facility proposes no facility of the list.
    void unlistedFacilityIsNotProposed() {
        auto lines = test::ClinicReceiptLines();
        lines[1].left = QStringLiteral("みなと整形外科医院");
        const ReceiptText read = ReadReceiptText(Saved(test::DrawReceipt(lines), QStringLiteral("other.png")));
        QVERIFY(read.Ok());
        const ReceiptProposals proposals = ProposeFromReceiptText(read.text, Facilities);
        QCOMPARE(proposals.FacilityName, QString());
        QCOMPARE(proposals.AmountPaid.value_or(-1), 3200);
    }

    // Three ways an image can fail to open: a missing file, text bytes under a .png name, and a
    // JPEG cut to its first 200 bytes.
    void unreadableFiles_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << images_.filePath(QStringLiteral("none.png"));
        const QString text = images_.filePath(QStringLiteral("text.png"));
        test::WriteFileBytes(text, "not an image at all");
        QTest::newRow("not an image") << text;
        const QString cut = images_.filePath(QStringLiteral("cut.jpg"));
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            // The JPEG is encoded into memory through the scoped buffer; only its start is written
            // to disk.
            test::DrawReceipt(test::ClinicReceiptLines()).save(&buffer, "JPG");
        }
        test::WriteFileBytes(cut, jpeg.left(200));
        QTest::newRow("cut short") << cut;
    }
    void unreadableFiles() {
        QFETCH(QString, path);
        const ReceiptText read = ReadReceiptText(path);
        QVERIFY(!read.Ok());
        QVERIFY(!read.cancelled);
        // Every failure must be reported with the same prefix, not as a cancel, and with no text.
        QVERIFY2(read.failure.startsWith(QStringLiteral("cannot read the image ")), qPrintable(read.failure));
        QVERIFY(read.text.isEmpty());
    }

    // Cancelled while Tesseract recognises: the reading stops and says so.
    void cancelStopsARunningReading() {
        std::vector<test::ReceiptLine> lines;
        // Eight copies of the clinic lines make a tall image, so recognition runs long enough to
        // be cancelled partway through.
        for (int k = 0; k < 8; ++k)
            for (const test::ReceiptLine& line : test::ClinicReceiptLines()) lines.push_back(line);
        const QString path = Saved(test::DrawReceipt(lines), QStringLiteral("long.png"));
        ReceiptReadingControl control;
        // The reading runs on a worker thread. The lambda captures `path` and `control` by
        // reference, which holds only because `result()` is awaited before the test returns.
        QFuture<ReceiptText> reading = QtConcurrent::run([&] { return ReadReceiptText(path, &control); });
        // This waits up to 20 s for the progress to move or the reading to end. If it ended first,
        // the next check fails, since nothing could be cancelled.
        QTRY_VERIFY_WITH_TIMEOUT(control.progress.load() > 0 || reading.isFinished(), 20000);
        QVERIFY2(!reading.isFinished(), "the reading ended before it could be cancelled");
        control.cancel = true;
        // `result()` blocks until the worker returns after it sees the cancel flag.
        const ReceiptText read = reading.result();
        QVERIFY(read.cancelled);
        QVERIFY(read.text.isEmpty());
        // Progress below 100 shows the reading stopped before the end.
        QVERIFY(control.progress.load() < 100);
    }

    // The command as a process, over a user data set whose facility list
    // holds the clinic.
    void readReceiptCommand() {
        test::TempProgramFolder home;
        test::FakeUi ui;
        SharedState state(ui);
        // The user data folder gets an institution file holding the four facility names, so
        // `--data user` can match the clinic.
        state.DataFolder = UserDataFolder();
        QVERIFY(QDir().mkpath(state.DataFolder));
        std::vector<InstitutionRecord> facilities;
        for (const QString& name : Facilities) {
            InstitutionRecord record;
            record.FacilityKind = QStringLiteral("医療機関");
            record.FacilityName = name;
            facilities.push_back(record);
        }
        RewriteRecordFile(state, FileKind::Institution, facilities);

        const QString clinic = Saved(test::Photographed(test::DrawReceipt(test::ClinicReceiptLines()), 3.0),
                                     QStringLiteral("command.jpg"), 85);
        test::ProgramRun run = test::RunHarumoa({QStringLiteral("read-receipt"), clinic, QStringLiteral("--data"),
                                                 QStringLiteral("user")});
        QCOMPARE(run.exitCode, 0);
        // The output is one tab-separated label and value per proposal, in the order date, amount,
        // facility.
        QCOMPARE(run.out, QStringLiteral("支払年月日\t2026/07/24\n支払った医療費\t3200\n医療機関名\tさくら内科クリニック\n"));
        QCOMPARE(run.err, QString());

        // Nothing found: no lines, and still success.
        const QString blank = Saved(test::DrawReceipt({{QStringLiteral("ありがとうございました"), {}, 12, true}}),
                                    QStringLiteral("blank.png"));
        // When nothing can be proposed, no lines are printed and the exit code is still 0.
        run = test::RunHarumoa({QStringLiteral("read-receipt"), blank, QStringLiteral("--data"), QStringLiteral("user")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());

        // The sample data set has no such clinic: date and amount only.
        run = test::RunHarumoa({QStringLiteral("read-receipt"), clinic, QStringLiteral("--data"), QStringLiteral("sample")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("支払年月日\t2026/07/24\n支払った医療費\t3200\n"));

        // A file that is no image, and a call without an image.
        const QString text = images_.filePath(QStringLiteral("command.txt"));
        test::WriteFileBytes(text, "receipt");
        // Without `--data`, a file that is not an image gives exit code 1 and exactly one line on
        // stderr, starting with the command name.
        run = test::RunHarumoa({QStringLiteral("read-receipt"), text});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("Harumoa read-receipt: cannot read the image ")), qPrintable(run.err));
        QCOMPARE(run.err.count(u'\n'), 1);
        // Leaving out the image argument gives exit code 2, again with a single line on stderr.
        run = test::RunHarumoa({QStringLiteral("read-receipt"), QStringLiteral("--data"), QStringLiteral("user")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.count(u'\n'), 1);
    }
};

QTEST_MAIN(TestReceiptReading)
#include "tst_receiptreading.moc"
