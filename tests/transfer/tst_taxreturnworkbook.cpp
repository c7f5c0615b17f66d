/*
 * Tests the tax-return transfer path. It checks how a single grid row becomes workbook fields,
 * which rows are collected, and the refusals of 確定申告出力Main and 確定申告出力. It also checks the progress
 * and colour calls made on the notice boxes, the dated copy written into the output folder, and
 * the template that EnsureTaxReturnTemplate writes when none exists. Each end-to-end test runs
 * inside its own TempProgramFolder with a FakeUi, so the output folder and the template path start
 * empty. The template is created before the main call in every case except the tests of a missing
 * or unreadable template.
 */
#include "common/Failure.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "transfer/TaxReturnWorkbook.h"
#include "transfer/XlsxTemplate.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// One data row of a transfer grid as texts. The transfer field defaults to the mark that makes a
// row count as transferred, so a test only sets it to exclude a row.
struct Row {
    QString date, person, facility;
    QString care, medicine, nursing, other, paid, reimbursed;
    QString transfer = QStringLiteral("転送");
};

// A transfer grid of 21 columns with a header row and the given rows.
void FillGrid(Grid& grid, const std::vector<Row>& rows) {
    grid.SetCols(21);
    grid.SetRows(int(rows.size()) + 1);
    grid.SetTextMatrix(0, 1, QStringLiteral("①支払年月日"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        const Row& row = rows[i];
        // Grid column c takes cells[c - 1]: 1 date, 2 person, 5 facility, 11 care, 12 medicine, 13
        // nursing, 14 other, 15 paid, 16 reimbursed, 17 transfer mark. Columns 3, 4 and 6 to 10
        // stay empty, and columns 18 to 20 are never set.
        const QString cells[] = {row.date, row.person, {}, {}, row.facility, {}, {}, {}, {}, {},
                                 row.care, row.medicine, row.nursing, row.other, row.paid,
                                 row.reimbursed, row.transfer};
        for (int c = 1; c <= 17; ++c) grid.SetTextMatrix(r, c, cells[c - 1]);
    }
}

// Records what the transfer screen's boxes were asked to show.
struct Boxes {
    QStringList shown;
    bool visible = false;
    QStringList colours;
    // Builds callbacks that write into this object, so the Boxes must outlive every call that uses
    // the returned value. visible follows the last ShowNotice or HideNotice call, and shown keeps
    // every text in order.
    TransferOutputBoxes Get() {
        TransferOutputBoxes boxes;
        boxes.ShowNotice = [this](const QString& text) {
            shown.append(text);
            visible = true;
        };
        boxes.HideNotice = [this] { visible = false; };
        boxes.SetNoticeColours = [this](Colour back, Colour fore) {
            // Each colour is written as 8 hex digits padded with spaces, so a call with back
            // 0xffffffeb and fore 0xff000000 records "ffffffeb/ff000000".
            colours.append(QStringLiteral("%1/%2").arg(back, 8, 16).arg(fore, 8, 16));
        };
        boxes.RestoreNoticeColours = [this] { colours.append(QStringLiteral("restored")); };
        return boxes;
    }
};

// Folder where the dated workbook copies are expected, under the program folder of the current
// test.
QString OutputFolder() { return ProgramFolder() + QStringLiteral("控除申告出力/転送データ/"); }

QStringList OutputFiles() {
    // Hidden files are listed too, so any file left in the folder makes an emptiness check fail.
    return QDir(OutputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Fixed part of the refusal for several years. The full message starts with the years found, in
// ascending order and each followed by a space.
const QString MultipleYearsTail = QStringLiteral(
    "複数の年度が選択されています。\r  \r 確定申告用として出力する場合は\r  \r単一の年度に限定されます。\r  \r"
    "プルダウンメニューで年度を再度設定してください。\r  \r処理を中止します。\r  \r");

}  // namespace

class TaxReturnWorkbookTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsOfARow_data();
    void fieldsOfARow();
    void collectsVisibleTransferredRowsUpToTheLimit();
    void mainRefusesBeforeAsking_data();
    void mainRefusesBeforeAsking();
    void writesTheTransferredRowsIntoADatedCopyAndOpensIt();
    void refusals_data();
    void refusals();
    void templateIsWrittenOnceWhenMissing();
    void aFullSelectionReachesTheWorkbook();
    void unreadableTemplateIsReportedWithTheNoticeHidden();
};

void TaxReturnWorkbookTest::fieldsOfARow_data() {
    QTest::addColumn<QStringList>("amounts");  // 11..16
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<qint64>("paid");
    QTest::addColumn<qint64>("reimbursed");
    QTest::addColumn<QString>("dateText");
    // Care 5000 and other 800 give markers in the first and fourth positions only. A reimbursed
    // value of "0" stays 0.
    QTest::newRow("care and transport") << QStringList{"5000", "0", "0", "800", "5800", "0"} << "2024/03/05"
                                        << QStringList{"該当する", "", "", "該当する"} << 5800LL << 0LL
                                        << "2024/03/05";
    // An empty cell counts as zero and gets no marker. "1,200" parses to 1200 despite the
    // separator, and the date "2024/3/9" is padded to "2024/03/09".
    QTest::newRow("separators, empty cells, short date")
        << QStringList{"", "1,200", "", "", "1,200", "300"} << "2024/3/9"
        << QStringList{"", "該当する", "", ""} << 1200LL << 300LL << "2024/03/09";
    // A date written with 年, 月 and 日 is normalised to slashes. An empty reimbursed cell reads as
    // 0.
    QTest::newRow("nursing care only") << QStringList{"0", "0", "12000", "0", "12000", ""} << "2024年12月1日"
                                       << QStringList{"", "", "該当する", ""} << 12000LL << 0LL
                                       << "2024/12/01";
}

void TaxReturnWorkbookTest::fieldsOfARow() {
    QFETCH(QStringList, amounts);
    QFETCH(QString, date);
    QFETCH(QStringList, markers);
    QFETCH(qint64, paid);
    QFETCH(qint64, reimbursed);
    QFETCH(QString, dateText);
    Grid grid;
    FillGrid(grid, {{date, QStringLiteral("山田　花子"), QStringLiteral("東病院"), amounts[0], amounts[1],
                     amounts[2], amounts[3], amounts[4], amounts[5]}});
    // The row index is the grid row, so 1 is the first row under the header.
    const TaxReturnFields fields = TaxReturnFieldsOfRow(grid, 1);
    QCOMPARE(fields.person, QStringLiteral("山田　花子"));
    QCOMPARE(fields.payee, QStringLiteral("東病院"));
    QCOMPARE((QStringList{fields.medicalCare, fields.medicine, fields.nursingCare, fields.otherCosts}), markers);
    QCOMPARE(fields.paid, paid);
    QCOMPARE(fields.reimbursed, reimbursed);
    QCOMPARE(fields.paymentDate, dateText);
}

void TaxReturnWorkbookTest::collectsVisibleTransferredRowsUpToTheLimit() {
    Grid grid;
    Row kept{"2024/01/02", "A", "X", "1", "", "", "", "1", ""};
    Row hidden = kept;
    hidden.person = "hidden";
    Row notTransferred = kept;
    notTransferred.person = "not";
    notTransferred.transfer = QStringLiteral("非転送");
    Row second = kept;
    second.person = "B";
    FillGrid(grid, {kept, hidden, notTransferred, second});
    grid.SetRowHidden(2, true);
    // Rows 1 to 4 hold A, the hidden row, the row marked 非転送 and B. Only the visible rows that
    // carry the transfer mark are collected, which leaves A and B.
    const auto rows = CollectTaxReturnRows(grid);
    QCOMPARE(rows.size(), size_t(2));
    QCOMPARE(rows[0].person, QStringLiteral("A"));
    QCOMPARE(rows[1].person, QStringLiteral("B"));
    // Each workbook row has nine values: person, payee, the four markers, paid, reimbursed and
    // date. Index 6 is therefore the paid amount as a number, and index 8 is the date as text.
    const XlsxRows cells = TaxReturnCells(rows);
    QCOMPARE(cells[1].size(), size_t(9));
    QCOMPARE(std::get<double>(cells[1][6]), 1.0);
    QCOMPARE(std::get<QString>(cells[1][8]), QStringLiteral("2024/01/02"));

    Grid big;
    // Exactly TaxReturnRowLimit rows still fit. The extra row added next has only the transfer
    // mark and no date, yet it pushes the count over the limit, which must raise a Failure with
    // SubscriptOutOfRange.
    FillGrid(big, std::vector<Row>(TaxReturnRowLimit, kept));
    QCOMPARE(CollectTaxReturnRows(big).size(), size_t(TaxReturnRowLimit));
    big.SetRows(big.Rows() + 1);
    big.SetTextMatrix(big.Rows() - 1, TransferColumn::Transfer, TransferMark);
    int code = 0;
    try {
        CollectTaxReturnRows(big);
    } catch (const Failure& failure) {
        code = failure.Code();
    }
    QCOMPARE(code, int(ErrorCode::SubscriptOutOfRange));
}

void TaxReturnWorkbookTest::mainRefusesBeforeAsking_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("message");
    // Three dates from 2020 and 2021 name both years in ascending order ahead of the fixed tail.
    QTest::newRow("two years") << QStringList{"2021/05/01", "2020/12/31", "2021/01/10"}
                               << QString(QStringLiteral("2020 2021 ") + MultipleYearsTail);
    // Neither an empty cell nor a non-date text counts as a date, so no row is left to transfer.
    QTest::newRow("no dates") << QStringList{"", "未定"}
                              << QStringLiteral("転送するデータがありません。\r  \r処理を中止します。\r  \r");
}

// Before the question: the grid is sorted by date, rows without a date are
// hidden for good, and an empty or many-year selection is refused without
// any workbook.
void TaxReturnWorkbookTest::mainRefusesBeforeAsking() {
    QFETCH(QStringList, dates);
    QFETCH(QString, message);
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    // The template exists beforehand, so any refusal here comes from the dates and not from the
    // template.
    QVERIFY(EnsureTaxReturnTemplate(state));
    Grid grid;
    std::vector<Row> rows;
    for (const QString& date : dates) rows.push_back({date, date, "X", "1", "", "", "", "1", ""});
    FillGrid(grid, rows);
    Boxes boxes;
    // Every row uses its date text as the person as well, so the rows stay distinct after sorting.
    確定申告出力Main(state, grid, boxes.Get());
    QCOMPARE(ui.MessageTexts(), QStringList{message});
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Error);
    QVERIFY(ui.openings.empty());
    QVERIFY(OutputFiles().isEmpty());
    // A row stays hidden exactly when its column 1 holds no date, including after the refusal.
    for (int r = 1; r < grid.Rows(); ++r)
        QCOMPARE(grid.RowHidden(r), !IsDateText(grid.TextMatrix(r, 1)));
    if (dates.size() == 3) {
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("2020/12/31"));
        QCOMPARE(grid.TextMatrix(3, 1), QStringLiteral("2021/05/01"));
    }
}

void TaxReturnWorkbookTest::writesTheTransferredRowsIntoADatedCopyAndOpensIt() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    QVERIFY(EnsureTaxReturnTemplate(state));
    const QByteArray templateBytes = ReadFileBytes(TaxReturnTemplatePath());
    Grid grid;
    FillGrid(grid, {{"2024/06/01", "山田　一郎", "西薬局", "", "2,400", "", "", "2400", "", QStringLiteral("転送")},
                    {"2024/02/10", "山田　花子", "東病院", "5000", "0", "0", "800", "5800", "1000"},
                    {"2024/03/01", "非転送の人", "南医院", "100", "", "", "", "100", "",
                     QStringLiteral("非転送")},
                    {"日付なし", "消える人", "北医院", "100", "", "", "", "100", ""}});
    Boxes boxes;
    // onMessage fires while the question is on screen, so the flag records whether the notice was
    // showing at that moment. It must be hidden.
    bool noticeUpWhileAsked = true;
    ui.onMessage = [&](const FakeUi::ShownMessage&) { noticeUpWhileAsked = boxes.visible; };
    ui.AnswerYes();
    確定申告出力Main(state, grid, boxes.Get());

    QCOMPARE(ui.MessageTexts(),
             QStringList{QStringLiteral("現在表示されているデータを確定申告用として出力します。\r  \r"
                                        "国税庁フォームへの貼り付け方は、出力したブックの\r  \r"
                                        "シート「使い方」にあります。\r  \r実行しますか?\r  \r")});
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Question);
    QVERIFY(!noticeUpWhileAsked);
    // The date part of the name matches none of the row dates. The suffix 001 is the first running
    // number of that day.
    const QString expected = OutputFolder() + QStringLiteral("転送データ_2024_03_05_001.xlsx");
    QCOMPARE(OutputFiles(), QStringList{QStringLiteral("転送データ_2024_03_05_001.xlsx")});
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QStringLiteral("document"));
    QCOMPARE(ui.openings[0].target, expected);
    QCOMPARE(ReadFileBytes(TaxReturnTemplatePath()), templateBytes);

    const QStringList progress = {
        QStringLiteral("確定申告用のファイルをエクセルに転送する準備をしています。"),
        QStringLiteral("エクセルにデータを転送しています。  1/5"),
        QStringLiteral("エクセルにデータを転送しています。  2/5"),
        QStringLiteral("エクセルにデータを転送しています。  3/5"),
        QStringLiteral("エクセルにデータを転送しています。  4/5"),
        QStringLiteral("エクセルにデータを転送しています。  5/5"),
        QStringLiteral("エクセルを起動します。　5/5"),
        QStringLiteral("データの転送が完了しました。国税庁フォームへは「国税庁フォームに記入」ボタンで直接記入できます。\n") +
            expected};
    QCOMPARE(boxes.shown, progress);
    QVERIFY(!boxes.visible);
    // The notice colours are set once and restored once. The waits list pins the exact sequence of
    // pauses, so adding or dropping a progress step breaks it.
    QCOMPARE(boxes.colours, (QStringList{QStringLiteral("ffffffeb/ff000000"), QStringLiteral("restored")}));
    QCOMPARE(ui.waits, (std::vector<double>{0.2, 0.05, 0.05, 0, 0.1, 0.1, 0.1, 1.2}));

    // Sorted by date; the row without a date stays hidden on the screen.
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("山田　花子"));
    QVERIFY(grid.RowHidden(4));

    // Only the transferred, dated rows arrive, sorted by date: 花子 (February) before 一郎 (June). The
    // empty reimbursed cell becomes "0". The lambda returns an empty text for cells the sheet does
    // not hold.
    const auto cells = ReadSheetCells(expected, TaxReturnSheetName);
    const auto text = [&](int r, int c) { return cells.count({r, c}) ? cells.at({r, c}).text : QString(); };
    const QStringList first = {"山田　花子", "東病院", "該当する", "", "", "該当する", "5800", "1000", "2024/02/10"};
    const QStringList second = {"山田　一郎", "西薬局", "", "該当する", "", "", "2400", "0", "2024/06/01"};
    for (int c = 1; c <= 9; ++c) {
        QCOMPARE(text(1, c), first[c - 1]);
        QCOMPARE(text(2, c), second[c - 1]);
    }
    // A numeric cell carries no type attribute, while the date is written as an inline string.
    QCOMPARE(cells.at({1, 7}).type, QString());  // the amounts are numbers
    QCOMPARE(cells.at({1, 9}).type, QStringLiteral("inlineStr"));
    // No cell lies below row 2, so the rows marked 非転送 and the undated rows never reach the sheet.
    for (const auto& [key, cell] : cells) QVERIFY2(key.first <= 2, qPrintable(cell.text));

    // A second output of the day takes the next running number.
    ui.AnswerYes();
    確定申告出力Main(state, grid, boxes.Get());
    QCOMPARE(OutputFiles(), (QStringList{QStringLiteral("転送データ_2024_03_05_001.xlsx"),
                                         QStringLiteral("転送データ_2024_03_05_002.xlsx")}));
    QCOMPARE(ReadFileBytes(TaxReturnTemplatePath()), templateBytes);
    QCOMPARE(ui.unscriptedQuestions, 0);
}

void TaxReturnWorkbookTest::refusals_data() {
    QTest::addColumn<bool>("withTemplate");
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("message");  // {template} stands for the template path
    QTest::newRow("nothing transferred") << true << "非転送" << int(MessageIcon::Information)
                                         << "出力するデータが０件です。\r  \r処理を中止します。\r  \r";
    QTest::newRow("template missing")
        << false << "転送" << int(MessageIcon::Error)
        << "{template}\r にアクセスできません。\r  \rファイルが削除または移動された可能性があります。\r  \r"
           "確認をお願いします。\r  \r処理を中止します。\r  \r";
}

void TaxReturnWorkbookTest::refusals() {
    QFETCH(bool, withTemplate);
    QFETCH(QString, transfer);
    QFETCH(int, icon);
    QFETCH(QString, message);
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    // In the nothing-transferred case EnsureTaxReturnTemplate has run but the output folder is
    // still absent, so the template step does not create it. In the template-missing case the
    // folder exists although nothing was written. The folders are therefore made after the row
    // count check and before the template is read.
    if (withTemplate) QVERIFY(EnsureTaxReturnTemplate(state));
    Grid grid;
    FillGrid(grid, {{"2024/06/01", "A", "X", "1", "", "", "", "1", "", transfer}});
    Boxes boxes;
    // The returned path is empty on every refusal.
    QCOMPARE(確定申告出力(state, grid, boxes.Get()), QString());
    QCOMPARE(ui.MessageTexts(),
             QStringList{QString(message).replace(QStringLiteral("{template}"), TaxReturnTemplatePath())});
    QCOMPARE(int(ui.LastMessage().icon), icon);
    QVERIFY(!boxes.visible);
    QVERIFY(ui.openings.empty());
    QVERIFY(OutputFiles().isEmpty());
    // The output folders are made only once there is something to write.
    QCOMPARE(QFileInfo(OutputFolder()).isDir(), !withTemplate);
}

// The program writes its own template when there is none, and leaves an
// existing one alone.
void TaxReturnWorkbookTest::templateIsWrittenOnceWhenMissing() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    // Each TempProgramFolder starts without a template.
    QVERIFY(!QFileInfo::exists(TaxReturnTemplatePath()));
    QVERIFY(EnsureTaxReturnTemplate(state));
    const auto cells = ReadSheetCells(TaxReturnTemplatePath(), TaxReturnSheetName);
    // The written template has an empty data sheet and a non-empty 使い方 sheet.
    QVERIFY(cells.empty());
    QVERIFY(!ReadSheetCells(TaxReturnTemplatePath(), QStringLiteral("使い方")).empty());
    // Replacing the template with arbitrary bytes checks that an existing file is kept as it is.
    // No message is shown in either call.
    WriteFileBytes(TaxReturnTemplatePath(), "the user's own template");
    QVERIFY(EnsureTaxReturnTemplate(state));
    QCOMPARE(ReadFileBytes(TaxReturnTemplatePath()), QByteArray("the user's own template"));
    QVERIFY(ui.messages.empty());
}

// The most rows one output takes all arrive, in order.
void TaxReturnWorkbookTest::aFullSelectionReachesTheWorkbook() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    QVERIFY(EnsureTaxReturnTemplate(state));
    std::vector<Row> rows;
    // Every row has the same date, so the date sort must keep tied rows in their original order
    // for the checks at the top and bottom to hold.
    for (int i = 0; i < TaxReturnRowLimit; ++i)
        rows.push_back({QStringLiteral("2024/01/01"), QStringLiteral("人%1").arg(i + 1), "X", "1", "", "", "",
                        QString::number(i + 1), ""});
    Grid grid;
    FillGrid(grid, rows);
    Boxes boxes;
    const QString path = 確定申告出力(state, grid, boxes.Get());
    QVERIFY(!path.isEmpty());
    const auto cells = ReadSheetCells(path, TaxReturnSheetName);
    // The size shows that all nine cells of every row are present in the sheet, blank marker cells
    // included.
    QCOMPARE(cells.size(), size_t(TaxReturnRowLimit * 9));
    // The last person is 人2000 and the last paid amount is 2000, which holds only while
    // TaxReturnRowLimit is 2000.
    QCOMPARE(cells.at({TaxReturnRowLimit, 1}).text, QStringLiteral("人2000"));
    QCOMPARE(cells.at({TaxReturnRowLimit, 7}).text, QStringLiteral("2000"));
    QCOMPARE(cells.at({1, 1}).text, QStringLiteral("人1"));
}

void TaxReturnWorkbookTest::unreadableTemplateIsReportedWithTheNoticeHidden() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    // The template folder is made by hand so that the file exists but is not a workbook.
    MakeFolderPath(SplitPath(TaxReturnTemplatePath()).folder);
    WriteFileBytes(TaxReturnTemplatePath(), "no workbook");
    Grid grid;
    FillGrid(grid, {{"2024/06/01", "A", "X", "1", "", "", "", "1", ""}});
    Boxes boxes;
    bool noticeUpAtReport = true;
    // Records whether the notice was still showing when the error message appeared.
    ui.onMessage = [&](const FakeUi::ShownMessage&) { noticeUpAtReport = boxes.visible; };
    QCOMPARE(確定申告出力(state, grid, boxes.Get()), QString());
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(ui.LastMessage().text.contains(TaxReturnLabel));
    QVERIFY(!noticeUpAtReport);
    // The last progress text is step 1 of 5, so the failure comes after the first step and before
    // step 2 begins.
    QCOMPARE(boxes.shown.last(), QStringLiteral("エクセルにデータを転送しています。  1/5"));
    QVERIFY(ui.openings.empty());
    QVERIFY(OutputFiles().isEmpty());
}

QTEST_GUILESS_MAIN(TaxReturnWorkbookTest)
#include "tst_taxreturnworkbook.moc"
