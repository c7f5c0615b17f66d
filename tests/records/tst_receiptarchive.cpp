// Receipts kept with payment records: attaching, listing, removing, the
// waiting files of an unsaved payment, and the numbers a deletion frees.

#include "RecordsFixture.h"

#include "common/Failure.h"
#include "records/ReceiptArchive.h"
#include "store/SampleData.h"

#include <QTest>
#include <memory>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A file outside the program folder, as the user has it.
QString UserFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    // Joins the temporary folder and the name with '/', writes the bytes there, and returns the
    // full path for attaching.
    const QString path = dir.path() + u'/' + name;
    WriteFileBytes(path, bytes);
    return path;
}

// Keeps only the file names, so the checks do not depend on where the archive folder lies.
QStringList Names(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names.append(QFileInfo(path).fileName());
    return names;
}

}  // namespace

// The fixture is rebuilt for each test. files_, the temporary folder for the user's own files, is
// made once with the test object and removed with it.
class ReceiptArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f_ = std::make_unique<RecordsFixture>();
        // If the temporary folder could not be made, each test fails here rather than writing
        // files into an empty path.
        QVERIFY(files_.isValid());
    }
    void cleanup() { f_.reset(); }

    void attachCopiesUnderFreeNamesAndRemovesOne();
    void onlyImagesAndPdfAreAccepted_data();
    void onlyImagesAndPdfAreAccepted();
    void removalNeverTouchesFilesOutsideTheArchive();
    void dataSetsKeepTheirOwnReceipts();
    void deletionTakesTheReceiptsAndAReusedNumberStartsEmpty();
    void waitingReceiptsAttachWithTheNewSave();
    void waitingReceiptsAreDroppedWhenAnotherRecordIsShown();

private:
    std::unique_ptr<RecordsFixture> f_;
    QTemporaryDir files_;
};

void ReceiptArchiveTest::attachCopiesUnderFreeNamesAndRemovesOne() {
    const QString first = UserFile(files_, QStringLiteral("領収書.png"), "first");
    // Receipts of record 2 in the user data set live under the home folder in 領収書/ユーザーデータ/2/. The
    // trailing slash lets a file name be appended directly.
    const QString folder = f_->home.Path() + QStringLiteral("領収書/ユーザーデータ/2/");
    QCOMPARE(ReceiptFolder(ReceiptDataSet::User, 2), folder);

    // The first copy keeps the source's name.
    QCOMPARE(AttachReceiptFile(ReceiptDataSet::User, 2, first), folder + QStringLiteral("領収書.png"));
    // The same name again, and once more: the earlier copies stay.
    WriteFileBytes(first, "second");
    // A clashing name gets " (2)" before the suffix, and the next clash " (3)"; the copies are
    // counted from 2.
    QCOMPARE(AttachReceiptFile(ReceiptDataSet::User, 2, first), folder + QStringLiteral("領収書 (2).png"));
    WriteFileBytes(first, "third");
    QCOMPARE(AttachReceiptFile(ReceiptDataSet::User, 2, first), folder + QStringLiteral("領収書 (3).png"));
    // Each copy holds the bytes the source had when it was attached: the first stays "first"
    // although the source now reads "third".
    QCOMPARE(ReadFileBytes(folder + QStringLiteral("領収書.png")), QByteArray("first"));
    QCOMPARE(ReadFileBytes(folder + QStringLiteral("領収書 (3).png")), QByteArray("third"));
    // The user's file stays where it was.
    QVERIFY(QFileInfo::exists(first));

    // A hidden leftover of an interrupted copy is no receipt.
    WriteFileBytes(folder + QStringLiteral(".領収書.png.abc123.part"), "cut");
    // The listing is sorted by name. "領収書 (2).png" comes before "領収書.png" because after the shared
    // stem a space sorts before a dot.
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 2)),
             (QStringList{QStringLiteral("領収書 (2).png"), QStringLiteral("領収書 (3).png"),
                          QStringLiteral("領収書.png")}));
    // A record number that never had a receipt gives an empty list, not an error.
    QVERIFY(ListReceipts(ReceiptDataSet::User, 1).isEmpty());
    // RecordsWithReceipts gives the numbers of the records that hold at least one receipt.
    QCOMPARE(RecordsWithReceipts(ReceiptDataSet::User), QSet<int>{2});

    RemoveReceiptFile(ReceiptDataSet::User, folder + QStringLiteral("領収書 (2).png"));
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 2)),
             (QStringList{QStringLiteral("領収書 (3).png"), QStringLiteral("領収書.png")}));

    // RemoveAllReceipts deletes the record's folder itself, so record 2 drops out of
    // RecordsWithReceipts.
    RemoveAllReceipts(ReceiptDataSet::User, 2);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(RecordsWithReceipts(ReceiptDataSet::User).isEmpty());

    // A source that is gone.
    try {
        // A missing source throws a Failure with FileNotFound rather than returning a path, so the
        // QFAIL is reached only if nothing is thrown.
        AttachReceiptFile(ReceiptDataSet::User, 2, files_.path() + QStringLiteral("/ない.png"));
        QFAIL("a missing source was attached");
    } catch (const Failure& failure) {
        QCOMPARE(failure.Code(), ErrorCode::FileNotFound);
    }
}

// Upper-case suffixes are accepted as well (JPG). Only the last suffix counts, so photo.png.zip is
// refused. HEIC is refused although it is an image kind.
void ReceiptArchiveTest::onlyImagesAndPdfAreAccepted_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("png") << QStringLiteral("a.png") << true;
    QTest::newRow("upper-case JPG") << QStringLiteral("IMG_0001.JPG") << true;
    QTest::newRow("jpeg") << QStringLiteral("b.jpeg") << true;
    QTest::newRow("tiff from a scanner") << QStringLiteral("scan.tiff") << true;
    QTest::newRow("webp") << QStringLiteral("c.webp") << true;
    QTest::newRow("pdf") << QStringLiteral("請求書.pdf") << true;
    QTest::newRow("text") << QStringLiteral("memo.txt") << false;
    QTest::newRow("word document") << QStringLiteral("letter.docx") << false;
    QTest::newRow("no suffix") << QStringLiteral("receipt") << false;
    QTest::newRow("png only in the stem") << QStringLiteral("photo.png.zip") << false;
    QTest::newRow("heic") << QStringLiteral("IMG_0002.HEIC") << false;
}

void ReceiptArchiveTest::onlyImagesAndPdfAreAccepted() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    // A saved record is shown first, so accepted receipts are filed straight under its number
    // instead of waiting for a save.
    ShowListRow(f_->state, 1, 2);
    const int n = f_->state.DisplayedRecordNo;
    QVERIFY(n > 0);
    const QString path = UserFile(files_, name, "bytes");

    // AddReceipts returns the number of files it accepted: 1 or 0 for a single path.
    QCOMPARE(AddReceipts(f_->state, {path}), accepted ? 1 : 0);

    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, n)), accepted ? QStringList{name} : QStringList{});
    if (accepted) {
        QVERIFY(f_->ui.messages.empty());
    } else {
        QCOMPARE(f_->ui.messages.size(), size_t(1));
        QCOMPARE(f_->ui.LastMessage().icon, MessageIcon::Error);
        // The refusal is one error message that names the refused file and lists the accepted
        // image kinds.
        QCOMPARE(f_->ui.LastMessage().text,
                 RecordsFixture::Lines({QStringLiteral("領収書として付けられるのは画像とPDFだけです。"),
                                        QStringLiteral("付けなかったファイル"), name,
                                        QStringLiteral("画像の種類: PNG JPEG TIFF BMP WebP")}));
    }
}

void ReceiptArchiveTest::removalNeverTouchesFilesOutsideTheArchive() {
    const QString own = UserFile(files_, QStringLiteral("大事.png"), "mine");
    // This file is inside the archive, but it belongs to the sample data set, not the user set the
    // removal is asked for.
    const QString other = ReceiptFolder(ReceiptDataSet::Sample, 1) + QStringLiteral("s.png");
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::Sample, 1) + QStringLiteral("s.png"), "sample");
    // The path text begins with the user set's folder but climbs with ".." into the sample set. It
    // is refused like the other two, so a prefix alone is not enough to pass.
    const QString sneaky = ReceiptDataSetFolder(ReceiptDataSet::User) + QStringLiteral("../サンプルデータ/1/s.png");
    for (const QString& path : {own, other, sneaky}) {
        try {
            RemoveReceiptFile(ReceiptDataSet::User, path);
            QFAIL(qPrintable(QStringLiteral("removed ") + path));
        } catch (const Failure& failure) {
            QCOMPARE(failure.Code(), ErrorCode::BadFileName);
        }
    }
    // After the three refused removals, both real files are still there.
    QVERIFY(QFileInfo::exists(own));
    QVERIFY(QFileInfo::exists(other));
}

void ReceiptArchiveTest::dataSetsKeepTheirOwnReceipts() {
    f_->state.DataFolder = SampleDataFolder();
    // The data set follows the data folder: the sample folder gives Sample and the user folder
    // gives User.
    QCOMPARE(ShownReceiptDataSet(f_->state), ReceiptDataSet::Sample);
    f_->state.DataFolder = UserDataFolder();
    QCOMPARE(ShownReceiptDataSet(f_->state), ReceiptDataSet::User);

    const QString path = UserFile(files_, QStringLiteral("a.png"), "a");
    AttachReceiptFile(ReceiptDataSet::Sample, 1, path);
    QVERIFY(ListReceipts(ReceiptDataSet::User, 1).isEmpty());
    QCOMPARE(ListReceipts(ReceiptDataSet::Sample, 1).size(), 1);
    // Sample receipts are kept under 領収书/サンプルデータ/<number>/, apart from the user set's folder.
    QVERIFY(QFileInfo::exists(f_->home.Path() + QStringLiteral("領収書/サンプルデータ/1/a.png")));

    // A new sample set takes the sample numbers again: its receipts go.
    f_->ui.SetToday(QDate(2024, 5, 1));
    // Writing a new sample set clears the sample receipts, since its records take the numbers from
    // 1 again.
    WriteSampleDataSet(f_->state);
    QVERIFY(ListReceipts(ReceiptDataSet::Sample, 1).isEmpty());
}

void ReceiptArchiveTest::deletionTakesTheReceiptsAndAReusedNumberStartsEmpty() {
    const auto records = FiveExpenses();
    f_->WriteExpenses(records);
    f_->Load();
    const QString png = UserFile(files_, QStringLiteral("r.png"), "receipt");
    // Records 2, 3 and 4 each get r.png. Record 3 then gets a second copy, filed as "r (2).png",
    // so it holds 2 receipts.
    for (int n : {2, 3, 4}) AttachReceiptFile(ReceiptDataSet::User, n, png);
    AttachReceiptFile(ReceiptDataSet::User, 3, png);

    ShowListRow(f_->state, 3, 2);
    QCOMPARE(f_->state.DisplayedRecordNo, 3);
    QCOMPARE(ShownReceipts(f_->state).size(), 2);

    // Answered No: nothing goes.
    f_->ui.AnswerNo();
    DeleteRecord(f_->state);
    QCOMPARE(ListReceipts(ReceiptDataSet::User, 3).size(), 2);
    QCOMPARE(f_->ui.LastMessage().text,
             RecordsFixture::Lines({QStringLiteral("現在表示されているデータを削除します。"),
                                    QStringLiteral("付いている領収書2件も削除します。"),
                                    QStringLiteral("元に戻す機能はありません。"), QStringLiteral("実行しますか?")}));

    f_->ui.AnswerYes();
    DeleteRecord(f_->state);
    // A deleted record stays in the file with its name set to 削除. Only record 3's receipts go, and
    // its number becomes free.
    QCOMPARE(f_->Expenses()[2].PersonName, QStringLiteral("削除"));
    QVERIFY(ListReceipts(ReceiptDataSet::User, 3).isEmpty());
    // The neighbours keep theirs, under their own numbers.
    QCOMPARE(RecordsWithReceipts(ReceiptDataSet::User), (QSet<int>{2, 4}));

    // A receipt left under the freed number (a removal that failed, a copy
    // by hand) must not reach the next payment that takes number 3.
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::User, 3) + QStringLiteral("stale.png"), "old");
    ClearEntryInputs(f_->state);
    MedicalExpenseRecord next = records[2];
    next.PaymentDate = QStringLiteral("2024/04/10");
    f_->Enter(next);
    const QString fresh = UserFile(files_, QStringLiteral("new.jpg"), "new");
    // No record is shown after ClearEntryInputs, so the receipt waits and AddReceipts still counts
    // it as 1.
    QCOMPARE(AddReceipts(f_->state, {fresh}), 1);
    SaveNewRecord(f_->state);
    // The new payment takes the freed number 3. Only the waiting new.jpg is filed under it, and
    // stale.png is no longer there.
    QCOMPARE(f_->state.DisplayedRecordNo, 3);
    QCOMPARE(f_->Expenses()[2].PaymentDate, QStringLiteral("2024/04/10"));
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 3)), QStringList{QStringLiteral("new.jpg")});
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 2)), QStringList{QStringLiteral("r.png")});
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 4)), QStringList{QStringLiteral("r.png")});
}

void ReceiptArchiveTest::waitingReceiptsAttachWithTheNewSave() {
    const auto records = FiveExpenses();
    f_->WriteExpenses(records);
    f_->Load();
    ClearEntryInputs(f_->state);
    // After ClearEntryInputs no saved record is shown, so any receipt added now waits for the next
    // new save.
    QVERIFY(ReceiptsArePending(f_->state));

    const QString kept = UserFile(files_, QStringLiteral("kept.png"), "kept");
    const QString gone = UserFile(files_, QStringLiteral("gone.pdf"), "gone");
    // chosenFiles is what the fixture's file chooser returns; ChooseAndAddReceipt opens it and
    // adds the chosen files.
    f_->ui.chosenFiles = {kept};
    QCOMPARE(ChooseAndAddReceipt(f_->state), 1);
    QCOMPARE(f_->ui.openings.back().what, QStringLiteral("choose"));
    QCOMPARE(AddReceipts(f_->state, {gone}), 1);
    // Waiting receipts are listed by their own paths, in the order they were added.
    QCOMPARE(ShownReceipts(f_->state), (QStringList{kept, gone}));
    QCOMPARE(f_->ui.notices.back().text, QStringLiteral("領収書は新規保存で支払データに付きます。"));
    // Nothing is filed before the payment has a number.
    QVERIFY(!QFileInfo::exists(ReceiptRootFolder()));
    // A chooser that is cancelled adds nothing.
    QCOMPARE(ChooseAndAddReceipt(f_->state), 0);

    // One of the files is gone by the save: the payment is still saved, the
    // other receipt attached, the missing one reported.
    QFile::remove(gone);
    MedicalExpenseRecord next = records[0];
    next.PaymentDate = QStringLiteral("2024/06/01");
    f_->Enter(next);
    // The message list is cleared, so the one message counted below comes from the save alone.
    f_->ui.Clear();
    SaveNewRecord(f_->state);
    // The new payment becomes record 6; with no deleted record here, no freed number is reused.
    QCOMPARE(f_->Expenses().size(), size_t(6));
    QCOMPARE(Names(ListReceipts(ReceiptDataSet::User, 6)), QStringList{QStringLiteral("kept.png")});
    QVERIFY(f_->state.Entry.PendingReceipts.isEmpty());
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    // The single message is about the receipt that could not be attached; the save itself goes
    // through.
    QVERIFY(f_->ui.LastMessage().text.contains(AttachReceiptLabel));
    // The saved payment is shown with its receipt.
    QCOMPARE(Names(ShownReceipts(f_->state)), QStringList{QStringLiteral("kept.png")});
}

void ReceiptArchiveTest::waitingReceiptsAreDroppedWhenAnotherRecordIsShown() {
    f_->WriteExpenses(FiveExpenses());
    f_->Load();
    ClearEntryInputs(f_->state);
    AddReceipts(f_->state, {UserFile(files_, QStringLiteral("w.png"), "w")});
    QCOMPARE(f_->state.Entry.PendingReceipts.size(), 1);

    // Showing another record drops the waiting receipts of the unsaved entry, and the shown record
    // has none of its own.
    ShowListRow(f_->state, 2, 2);
    QVERIFY(f_->state.Entry.PendingReceipts.isEmpty());
    QVERIFY(ShownReceipts(f_->state).isEmpty());

    // Removing a waiting file asks too, and touches no file.
    ClearEntryInputs(f_->state);
    const QString waiting = UserFile(files_, QStringLiteral("x.png"), "x");
    AddReceipts(f_->state, {waiting});
    // Removing a receipt asks for confirmation, answered Yes here. For a waiting file only the
    // entry in the list is dropped, and the user's file stays.
    f_->ui.AnswerYes();
    QVERIFY(RemoveShownReceipt(f_->state, waiting));
    QVERIFY(f_->state.Entry.PendingReceipts.isEmpty());
    QVERIFY(QFileInfo::exists(waiting));
}

QTEST_GUILESS_MAIN(ReceiptArchiveTest)
#include "tst_receiptarchive.moc"
