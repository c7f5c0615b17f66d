/*
 * Checks how the transfer screen writes its CSV files. This covers the line encoder, the check CSV
 * that copies the visible grid, the tax-return CSV of one year's transferred rows, and the CSV出力
 * flow that asks first, writes, announces the path and offers to show the folder. Each test fills
 * a CsvFixture through Show and scripts the fake UI's answers in the order the questions come. It
 * then inspects the recorded messages, openings, waits, the grid and the files in
 * TransferCsvFolder. File contents are compared as CP932 bytes.
 */
#include "TransferFixture.h"
#include "common/Paths.h"
#include "store/Cp932.h"
#include "transfer/CsvOutputs.h"
#include "FileSizeLimit.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

namespace Col = TransferGridColumn;

namespace {

// Lists plain files only, sorted by name, so a list of expected names compares in a fixed order;
// hidden files are not listed.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QByteArray Cp932(const QString& text) { return EncodeCp932(text); }

// The joined text of a message made of these lines.
QString FixtureLines(const QStringList& lines) { return RecordsFixture::Lines(lines); }

// Today is fixed at 2025-02-10 so output names are known. Named joins a base, that date and a
// three-digit running number: base 確認データ with 1 gives Folder() + 確認データ_2025_02_10_001.csv.
struct CsvFixture : TransferFixture {
    CsvFixture() { ui.SetToday(QDate(2025, 2, 10)); }
    QString Folder() const { return TransferCsvFolder(); }
    QString Named(const QString& base, int n) const {
        return Folder() + base + QStringLiteral("_2025_02_10_%1.csv").arg(n, 3, 10, QLatin1Char('0'));
    }
};

}  // namespace

class CsvOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void lineForm();
    void formulaTextStaysText_data();
    void formulaTextStaysText();
    void fullDiskReportsAndAnnouncesNothing();
    void taxReturnFieldsAndHiddenUndatedRow();
    void taxReturnRefusesSeveralYears();
    void taxReturnWithoutDatedRows();
    void taxReturnWithNothingTransferredStillOffersExplorer();
    void answeringNoWritesNothing();
    void checkCsvIsImageOfVisibleGrid();
    void twoOutputsOnOneDayGetRunningNumbers();
    void writeFailureIsReportedAndLeavesNoFile();
    void tooManyRowsWriteNoFile();
};

// Text fields are quoted with inner quotes doubled, and an empty string becomes two quotes.
// Integers stay bare, and each line ends in CR LF after CP932 encoding. The second check pins the
// exact bytes of three characters instead of trusting a round trip.
void CsvOutputsTest::lineForm() {
    QCOMPARE(CsvLine({QStringLiteral("高野　誠"), QStringLiteral("a\"b"), qint64(5800), 0, QString()}),
             Cp932(QStringLiteral("\"高野　誠\",\"a\"\"b\",5800,0,\"\"")) + "\r\n");
    QCOMPARE(CsvLine({QStringLiteral("①～髙")}), QByteArray("\"\x87\x40\x81\x60\xfb\xfc\"\r\n"));
}

// Text starting with =, +, -, @, a tab or a CR gets an apostrophe inside the quotes, so +1+2
// becomes '+1+2. A signed or grouped number, a lone dash, an equals sign later in the text and the
// full-width equals sign are written unchanged.
void CsvOutputsTest::formulaTextStaysText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("hyperlink") << "=HYPERLINK(\"http://evil.example/\",\"x\")"
                               << "\"'=HYPERLINK(\"\"http://evil.example/\"\",\"\"x\"\")\"";
    QTest::newRow("plus formula") << "+1+2" << "\"'+1+2\"";
    QTest::newRow("minus formula") << "-A1*2" << "\"'-A1*2\"";
    QTest::newRow("at") << "@SUM(A1)" << "\"'@SUM(A1)\"";
    QTest::newRow("tab") << "\t=1" << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
    QTest::newRow("negative amount") << "-1,200" << "\"-1,200\"";
    QTest::newRow("signed number") << "+3.5" << "\"+3.5\"";
    QTest::newRow("lone dash") << "-" << "\"-\"";
    QTest::newRow("equals inside") << "a=b" << "\"a=b\"";
    QTest::newRow("full-width equals") << "＝1" << "\"＝1\"";
}

void CsvOutputsTest::formulaTextStaysText() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(CsvLine({text}), Cp932(written) + "\r\n");
}

void CsvOutputsTest::fullDiskReportsAndAnnouncesNothing() {
    // The disk fills up while the small check CSV is written: the failure is
    // reported, nothing is announced as written and no cut file stays.
    CsvFixture f;
    f.Show({Payment("2024/03/01", "A", 1, 10)});
    SetTaxReturnOutput(f.view, false);
    MakeFolderPath(f.Folder());
    QString written;
    {
        // The 40-byte file size limit holds only while the check CSV is written and is lifted
        // before the checks. The header line of nineteen quoted titles alone is longer than 40
        // bytes.
        FileSizeLimit limit(40);
        written = 通常CSV出力(f.state, f.view);
    }
    QCOMPARE(written, QString());
    // The error message carries number 61, and no success message follows it.
    QVERIFY(f.ui.MessageTexts().join(u'|').contains(QStringLiteral("エラー番号： 61")));
    QVERIFY(!f.ui.MessageTexts().join(u'|').contains(QStringLiteral("転送しました")));
    // Hidden files are listed too, so neither the cut CSV nor any hidden temporary file may
    // remain.
    QCOMPARE(QDir(f.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void CsvOutputsTest::taxReturnFieldsAndHiddenUndatedRow() {
    CsvFixture f;
    MedicalExpenseRecord a = Payment("2024/03/05", "高野　誠", 1);
    a.MedicalCost = 5000;
    a.TransportCost = 800;
    a.TotalPaid = 5800;
    MedicalExpenseRecord b = Payment("2024/01/20", "高野　花子", 2, 1200, 300);
    b.FacilityName = "さくら薬局";
    b.MedicalCost = 0;
    b.MedicineCost = 1200;
    b.CareServiceCost = 50;
    // Neither the row with transfer flag 0 nor the undated row may reach the tax-return CSV. The
    // two rows written come sorted by date, with 花子's January row first.
    f.Show({a, b, Payment("2024/02/01", "非転送の人", 3, 999, 0, false), Payment("不明", "日付なし", 4, 1)});
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
    CSV出力(f.state, f.view);

    const QString path = f.Named("申告転送データ", 1);
    QCOMPARE(FilesIn(f.Folder()), QStringList{QFileInfo(path).fileName()});
    // Each line holds person, facility, four flags, amount paid, reimbursement and date. A flag
    // reads 該当する where its cost is above zero. 誠's medical and transport costs set the first and
    // fourth flags, and 花子's medicine and care costs set the middle two.
    QCOMPARE(ReadFileBytes(path),
             Cp932("\"高野　花子\",\"さくら薬局\",\"\",\"該当する\",\"該当する\",\"\",1200,300,\"2024/01/20\"\r\n"
                   "\"高野　誠\",\"ABCクリニック\",\"該当する\",\"\",\"\",\"該当する\",5800,0,\"2024/03/05\"\r\n"));
    QCOMPARE(f.ui.MessageTexts(),
             (QStringList{FixtureLines({"確定申告用の項目でCSVフォーマット出力します。", "実行しますか?"}),
                          FixtureLines({path, "でCSVデータを転送しました。"}),
                          FixtureLines({"CSVファイルの保存先をエクスプローラで", "表示しますか?"})}));
    QCOMPARE(f.ui.messages[1].icon, MessageIcon::Information);
    // The Yes to the last question opens the output folder exactly once.
    QCOMPARE(f.ui.openings.size(), size_t(1));
    QCOMPARE(f.ui.openings[0].what, QStringLiteral("folder"));
    QCOMPARE(f.ui.openings[0].target, f.Folder());
    QCOMPARE(f.ui.waits, (std::vector<double>{0.2, 0.05}));
    QVERIFY(!f.view.Text6Visible);
    // Sorted by date; the undated row stays hidden on the screen.
    QCOMPARE(f.Visible(Col::Person), (QStringList{"高野　花子", "非転送の人", "高野　誠"}));
}

void CsvOutputsTest::taxReturnRefusesSeveralYears() {
    CsvFixture f;
    f.Show({Payment("2021/03/01", "A", 1, 10), Payment("2020/03/01", "B", 2, 20), Payment("2021/01/01", "C", 3, 5)});
    ChooseYear(f.state, f.view, "全年度");
    f.ui.AnswerYes();
    // With all years chosen and dated rows in both 2020 and 2021, the run stops after the
    // confirmation with an error listing the years in ascending order. No file is written and the
    // folder is not offered.
    CSV出力(f.state, f.view);
    QCOMPARE(f.ui.messages.size(), size_t(2));
    QCOMPARE(f.ui.LastMessage().text,
             FixtureLines({"2020 2021 複数の年度が選択されています。", " 確定申告用として出力する場合は",
                           "単一の年度に限定されます。", "プルダウンメニューで年度を設定してください。",
                           "処理を中止します。"}));
    QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
    QVERIFY(FilesIn(f.Folder()).isEmpty());
    QVERIFY(f.ui.openings.empty());
}

void CsvOutputsTest::taxReturnWithoutDatedRows() {
    CsvFixture f;
    f.Show({Payment("不明", "A", 1, 10), Payment("2020/03/01", "B", 2, 20)});
    ChooseYear(f.state, f.view, "2021");  // hides the dated row of 2020
    f.ui.AnswerYes();
    // Once the year filter hides the only dated row, the tax return has nothing to write and stops
    // with an error, while the grid still shows one row.
    CSV出力(f.state, f.view);
    QCOMPARE(f.ui.LastMessage().text, FixtureLines({"転送するCSVデータがありません。", "処理を中止します。"}));
    QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
    QCOMPARE(f.Transfer().VisibleRowCount(), 1);
    QVERIFY(FilesIn(f.Folder()).isEmpty());
}

void CsvOutputsTest::taxReturnWithNothingTransferredStillOffersExplorer() {
    CsvFixture f;
    f.Show({Payment("2024/03/01", "A", 1, 10, 0, false), Payment("2024/04/01", "B", 2, 20, 0, false)});
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::No});
    // When every row has transfer flag 0, the output stops with an information message about zero
    // rows, yet the folder question still comes; answering No opens nothing.
    CSV出力(f.state, f.view);
    QCOMPARE(f.ui.MessageTexts().mid(1),
             (QStringList{FixtureLines({"出力するデータが０件です。", "処理を中止します。"}),
                          FixtureLines({"CSVファイルの保存先をエクスプローラで", "表示しますか?"})}));
    QCOMPARE(f.ui.messages[1].icon, MessageIcon::Information);
    QVERIFY(!f.view.Text6Visible);
    QVERIFY(FilesIn(f.Folder()).isEmpty());
    QVERIFY(f.ui.openings.empty());
}

void CsvOutputsTest::answeringNoWritesNothing() {
    // For both kinds of CSV, answering No at the first question leaves a single message,
    // re-enables the frame and does not even create the output folder.
    for (const bool taxReturn : {true, false}) {
        CsvFixture f;
        f.Show({Payment("2024/03/01", "A", 1, 10)});
        SetTaxReturnOutput(f.view, taxReturn);
        f.ui.AnswerNo();
        CSV出力(f.state, f.view);
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(f.view.Frame2Enabled);
        QVERIFY(!QFileInfo::exists(f.Folder()));
    }
}

void CsvOutputsTest::checkCsvIsImageOfVisibleGrid() {
    CsvFixture f;
    // A's row is not transferred, C's row is from 2023 and D has a reimbursement of 5. With 2024
    // chosen, the check CSV holds the header and the rows of A, B and D.
    f.Show({Payment("2024/03/01", "A", 1, 1234, 0, false), Payment("2024/03/02", "B", 2, 20),
            Payment("2023/03/03", "C", 3, 30), Payment("2024/03/04", "D", 4, 40, 5)});
    ChooseYear(f.state, f.view, "2024");
    SetTaxReturnOutput(f.view, false);
    ChooseOutputOption(f.view, 2);  // the options do not change this CSV
    bool frameDisabledWhileAsking = false;
    // Records whether the frame is disabled at the moment the first question is shown.
    f.ui.onMessage = [&](const FakeUi::ShownMessage&) {
        if (f.ui.messages.size() == 1) frameDisabledWhileAsking = !f.view.Frame2Enabled;
    };
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
    CSV出力(f.state, f.view);

    const QString path = f.Named("確認データ", 1);
    QCOMPARE(f.ui.MessageTexts(),
             (QStringList{FixtureLines({"表示データを全項目固定でCSVフォーマット出力します。", "実行しますか？"}),
                          FixtureLines({path, "でCSVデータを転送しました。"}),
                          FixtureLines({"CSVファイルの保存先をエクスプローラで", "表示しますか?"})}));
    QVERIFY(frameDisabledWhileAsking);
    QVERIFY(f.view.Frame2Enabled);
    QCOMPARE(f.ui.openings.size(), size_t(1));

    const QString text = DecodeCp932(ReadFileBytes(path));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);  // four lines and the empty rest after the last CR LF
    QVERIFY(lines[4].isEmpty());
    QStringList header;
    // The header is the record list's second to twentieth titles, each quoted.
    for (const QString& h : RecordListHeaders().mid(1, 19)) header.append(u'"' + h + u'"');
    QCOMPARE(lines[0], header.join(u','));
    QVERIFY(lines[0].startsWith(QStringLiteral("\"①支払年月日\",")));
    QVERIFY(lines[0].endsWith(QStringLiteral(",\"予約Rec8\"")));
    // Every cell is quoted text, amounts included, and the transfer column reads 非転送 for a row
    // that is not transferred.
    QCOMPARE(lines[1],
             QStringLiteral("\"2024/03/01\",\"A\",\"本人\",\"医療機関\",\"ABCクリニック\",\"内科\",\"山田\",\"横浜市\","
                            "\"診察\",\"異常なし\",\"1234\",\"0\",\"0\",\"0\",\"1234\",\"0\",\"非転送\",\"1\",\"0\""));
    QVERIFY(lines[3].startsWith(QStringLiteral("\"2024/03/04\",\"D\",")));
}

void CsvOutputsTest::twoOutputsOnOneDayGetRunningNumbers() {
    CsvFixture f;
    f.Show({Payment("2024/03/01", "A", 1, 10)});
    SetTaxReturnOutput(f.view, false);
    // Two Yes/No pairs, one per run: confirm the output, then decline to show the folder.
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::No});
    CSV出力(f.state, f.view);
    CSV出力(f.state, f.view);
    // The second run on the same day takes the next running number instead of overwriting, and
    // both files hold the same bytes.
    QCOMPARE(FilesIn(f.Folder()),
             (QStringList{QFileInfo(f.Named("確認データ", 1)).fileName(),
                          QFileInfo(f.Named("確認データ", 2)).fileName()}));
    QCOMPARE(ReadFileBytes(f.Named("確認データ", 1)), ReadFileBytes(f.Named("確認データ", 2)));
}

void CsvOutputsTest::writeFailureIsReportedAndLeavesNoFile() {
    // The output folder's place is taken by a file: the CSV cannot be created.
    CsvFixture f;
    f.Show({Payment("2024/03/01", "A", 1, 10)});
    QDir().mkpath(ProgramFolder() + QStringLiteral("控除申告出力/転送データ/"));
    WriteFileBytes(ProgramFolder() + QStringLiteral("控除申告出力/転送データ/CSVデータ"), "x");
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::No});
    // Tax-return mode is the default here, as the error location shows. The error carries number
    // 75, and the folder question still follows as the third message.
    CSV出力(f.state, f.view);
    QCOMPARE(f.ui.messages.size(), size_t(3));
    QCOMPARE(f.ui.messages[1].title, QStringLiteral("エラー発生表示"));
    QVERIFY(f.ui.messages[1].text.contains(QStringLiteral("エラーの場所： 確定申告CSV出力:  ４233  ")));
    QVERIFY(f.ui.messages[1].text.contains(QStringLiteral("エラー番号： 75")));
    QVERIFY(f.ui.messages[2].text.startsWith(QStringLiteral("CSVファイルの保存先をエクスプローラで")));
    QVERIFY(!f.view.Text6Visible);
    QVERIFY(!f.view.Text2Visible);
}

void CsvOutputsTest::tooManyRowsWriteNoFile() {
    CsvFixture f;
    TransferState& view = f.view;
    Grid& grid = view.VSFlexGrid1;
    // 2002 rows are the title row plus 2001 data rows, one more than either CSV accepts.
    grid.SetRows(2002);
    grid.SetCols(Col::Count);
    for (int row = 1; row < grid.Rows(); ++row) {
        grid.SetTextMatrix(row, Col::PaymentDate, QStringLiteral("2024/01/01"));
        grid.SetTextMatrix(row, Col::Transfer, TransferredText);
        grid.SetTextMatrix(row, Col::TotalPaid, QStringLiteral("1"));
    }
    QCOMPARE(通常CSV出力(f.state, view), QString());
    // The check CSV reports error number 9 at its own location, and the tax-return CSV then fails
    // at its own location as well.
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("エラーの場所： 通常CSV出力:  6422  ")));
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("エラー番号： 9")));
    QCOMPARE(確定申告CSV出力(f.state, view), QString());
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("エラーの場所： 確定申告CSV出力:  ４233  ")));
    QVERIFY(FilesIn(f.Folder()).isEmpty());
    QVERIFY(!view.Text6Visible);

    // One row fewer fits both.
    grid.SetRows(2001);
    // Clears the recorded messages before the second pair of calls.
    f.ui.Clear();
    QVERIFY(!通常CSV出力(f.state, view).isEmpty());
    QVERIFY(!確定申告CSV出力(f.state, view).isEmpty());
    // The two CSVs have different base names, so two separate files are written.
    QCOMPARE(FilesIn(f.Folder()).size(), 2);
}

QTEST_GUILESS_MAIN(CsvOutputsTest)
#include "tst_csvoutputs.moc"
