/*
 * Tests the Excel exports of shown grids against a temporary program folder and a FakeUi that
 * scripts answers and records messages, waits and openings. Each test fills a Grid as the screen
 * would, runs an export, then reads the written workbook back cell by cell with ReadSheetCells.
 * FillTransferGrid and Record build the transfer grid, Boxes records the notice-box calls an
 * export makes, SheetRow and SheetRowCount turn read-back cells into comparable rows, and Joined
 * rebuilds a message text from its lines.
 */
#include "common/Paths.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "records/RecordList.h"
#include "transfer/TaxReturnWorkbook.h"
#include "transfer/XlsxGridOutputs.h"
#include "transfer/XlsxTemplate.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A transfer grid as the screen shows it: the record list's 21 columns and
// headers, columns 18 and 19 hidden, amounts formatted.
void FillTransferGrid(Grid& grid, const std::vector<QStringList>& rows) {
    grid.SetCols(21);
    grid.SetRows(int(rows.size()) + 1);
    const QStringList headers = RecordListHeaders();
    for (int c = 0; c < 21; ++c) grid.SetTextMatrix(0, c, headers[c]);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Column 0 holds the 1-based row number; values start at column 1.
        grid.SetTextMatrix(int(i) + 1, 0, QString::number(i + 1));
        // Value i of a row goes to column i+1, and anything past column 20 is dropped; Record's 19
        // values fill columns 1 to 19.
        for (int c = 1; c <= rows[i].size() && c < 21; ++c) grid.SetTextMatrix(int(i) + 1, c, rows[i][c - 1]);
    }
    grid.SetColHidden(18, true);
    grid.SetColHidden(19, true);
    // Columns 11 to 16 hold amounts and get the thousands format.
    for (int c = 11; c <= 16; ++c) grid.SetColFormat(c, QStringLiteral("###,###,###"));
}

// Gives 19 values for columns 1 to 19: care lands in column 11, paid in column 15 and the transfer
// mark in column 17.
QStringList Record(const QString& date, const QString& person, const QString& care, const QString& paid,
                   const QString& transfer = QStringLiteral("転送")) {
    return {date, person, "本人", "病院", "東病院", "内科", "佐藤", "東京都", "診察", "異常なし",
            care, "0", "0", "0", paid, "0", transfer, "7", "0"};
}

// Stands in for the screen's notice and message boxes, keeping every shown text, the box's last
// visibility and each flash as its text followed by its seconds.
struct Boxes {
    QStringList shown;
    bool visible = false;
    QStringList flashed;
    // The callbacks capture this, so the Boxes must outlive every export that is handed the
    // result.
    TransferOutputBoxes Get() {
        TransferOutputBoxes boxes;
        boxes.ShowNotice = [this](const QString& text) {
            shown.append(text);
            visible = true;
        };
        boxes.HideNotice = [this] { visible = false; };
        boxes.FlashMessage = [this](const QString& text, double seconds) {
            flashed.append(QStringLiteral("%1 %2").arg(text).arg(seconds));
        };
        return boxes;
    }
};

// The texts of one row of a sheet, columns 1 to the last written.
QStringList SheetRow(const std::map<std::pair<int, int>, XlsxCell>& cells, int row) {
    QStringList texts;
    // The map is ordered by row then column, so cells arrive left to right; skipped columns are
    // padded with empty texts so that index i is column i+1, e.g. cells at columns 1 and 3 give
    // {a, "", c}.
    for (const auto& [key, cell] : cells) {
        if (key.first != row) continue;
        while (texts.size() < key.second - 1) texts.append(QString());
        texts.append(cell.text);
    }
    return texts;
}
int SheetRowCount(const std::map<std::pair<int, int>, XlsxCell>& cells) {
    int rows = 0;
    // The highest row that has a cell, which counts rows only when none are skipped.
    for (const auto& [key, cell] : cells) rows = std::max(rows, key.first);
    return rows;
}

QString Joined(const QStringList& lines) {
    QString text;
    // Every line, the last included, is followed by the separator the messages use.
    for (const QString& line : lines) text += line + QStringLiteral("\r  \r");
    return text;
}

}  // namespace

class XlsxGridOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void buttonFollowsTheChoice();
    void allItemsExportTheVisibleRowsAndColumns_data();
    void allItemsExportTheVisibleRowsAndColumns();
    void taxReturnItemsWithoutTemplate();
    void workbookInUseIsShownInTheMessageBox();
    void shownGridsToDatedWorkbooks_data();
    void shownGridsToDatedWorkbooks();
};

void XlsxGridOutputsTest::buttonFollowsTheChoice() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Grid transfer;
    Grid scratch;
    FillTransferGrid(transfer, {Record("2021/01/05", "A", "100", "100"), Record("2020/12/01", "B", "200", "200")});
    Boxes boxes;

    // No option and no tick: nothing at all.
    エクセル出力(state, transfer, scratch, {false, 0}, boxes.Get());
    QVERIFY(ui.messages.empty());
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(transfer.TextMatrix(1, 2), QStringLiteral("A"));

    // Ticked with two years: the years error, no workbook.
    エクセル出力(state, transfer, scratch, {true, 1}, boxes.Get());
    QCOMPARE(ui.messages.size(), size_t(1));
    QVERIFY(ui.LastMessage().text.startsWith(QStringLiteral("2020 2021 複数の年度が選択されています。")));
    QVERIFY(ui.LastMessage().text.contains(QStringLiteral("プルダウンメニューで年度を再度設定してください。")));
    QVERIFY(ui.openings.empty());
    QVERIFY(!QFileInfo::exists(ProgramFolder() + CheckWorkbookName));

    // Unticked with option 1: the all-items export asks.
    ui.AnswerNo();
    エクセル出力(state, transfer, scratch, {false, 1}, boxes.Get());
    QCOMPARE(ui.LastMessage().text, Joined({"表示されている全項目をエクセルに出力します。",
                                            "エクセルが起動している場合は閉じてから実行してください。",
                                            "実行しますか?"}));
    QVERIFY(!QFileInfo::exists(ProgramFolder() + CheckWorkbookName));
    QVERIFY(transfer.ColHidden(18));  // No leaves the grid alone
    // Every question asked had a scripted answer.
    QCOMPARE(ui.unscriptedQuestions, 0);
}

void XlsxGridOutputsTest::allItemsExportTheVisibleRowsAndColumns_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<int>>("hiddenColumns");
    // The expected header is that of columns 1 to 19.
    QStringList all = RecordListHeaders().mid(1, 19);
    // Option 1 hides column 16, so its header is left out; index 15 is column 16 because the list
    // starts at column 1.
    all.removeAt(15);  // column 16
    QTest::newRow("all items") << 1 << all << QList<int>{16};
    // Option 2 hides eight of those 19 columns, leaving 11 headers.
    QTest::newRow("minimal items")
        << 2
        << QStringList{"①支払年月日", "②医療を受けた人", "③医療機関/薬局別", "③医療機関/薬局名", "③診察科名",
                       "③担当医師名", "④治療・検査内容", "⑤治療・検査結果", "申告書へ転送・非転送", "自分Rec",
                       "予約Rec8"}
        << QList<int>{3, 8, 11, 12, 13, 14, 15, 16};
}

void XlsxGridOutputsTest::allItemsExportTheVisibleRowsAndColumns() {
    QFETCH(int, option);
    QFETCH(QStringList, header);
    QFETCH(QList<int>, hiddenColumns);
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Grid transfer;
    Grid scratch;
    FillTransferGrid(transfer, {Record("2024/01/05", "A", "1200", "1200"),
                                Record("2024/02/05", "hidden", "1", "1"),
                                Record("2024/03/05", "C", "0", "300", "非転送")});
    // The second row is hidden, so only two of the three rows may be exported.
    transfer.SetRowHidden(2, true);
    // Left over from an earlier use of the scratch grid.
    scratch.SetRows(5);
    // The scratch grid's extra rows and hidden row must not change the export: the sheet still has
    // the header and both visible rows.
    scratch.SetRowHidden(1, true);
    Boxes boxes;
    ui.AnswerYes();
    エクセル出力(state, transfer, scratch, {false, option}, boxes.Get());

    const QString path = ProgramFolder() + CheckWorkbookName;
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].target, path);
    QCOMPARE(boxes.shown, QStringList{WrittenWorkbookNotice(path)});
    // Columns hidden by the option stay hidden on the transfer grid afterwards, while columns 18
    // and 19, hidden when filled, end up shown.
    for (int c = 1; c < 21; ++c) QCOMPARE(transfer.ColHidden(c), hiddenColumns.contains(c));
    const auto cells = ReadSheetCells(path, QStringLiteral("表示出力"));
    QCOMPARE(SheetRowCount(cells), 3);
    QCOMPARE(SheetRow(cells, 1), header);
    QCOMPARE(SheetRow(cells, 2).first(), QStringLiteral("2024/01/05"));
    QCOMPARE(SheetRow(cells, 3)[1], QStringLiteral("C"));
    if (option == 1) {
        QCOMPARE(SheetRow(cells, 2)[10], QStringLiteral("1200"));  // a number cell
        // An empty type means the cell was stored as a number rather than text.
        QCOMPARE(cells.at({2, 11}).type, QString());
    }
    QCOMPARE(ui.messages.size(), size_t(1));

    // The file is overwritten by the next export.
    transfer.SetRowHidden(1, true);
    ui.AnswerYes();
    エクセル出力(state, transfer, scratch, {false, option}, boxes.Get());
    QCOMPARE(SheetRowCount(ReadSheetCells(path, QStringLiteral("表示出力"))), 2);
}

void XlsxGridOutputsTest::taxReturnItemsWithoutTemplate() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Grid transfer;
    Grid scratch;
    FillTransferGrid(transfer, {Record("2024/01/05", "後", "1200", "1200"),
                                Record("2023/12/24", "前", "0", "800"),
                                Record("2024/02/01", "非", "5", "5", "非転送")});
    transfer.SetTextMatrix(2, 14, QStringLiteral("800"));
    Boxes boxes;
    ui.AnswerYes();
    // Option 3 runs the tax-return items export.
    エクセル出力(state, transfer, scratch, {false, 3}, boxes.Get());

    QCOMPARE(ui.MessageTexts().first(),
             Joined({"確定申告用の項目をエクセル出力します。",
                     "エクセルが起動している場合は閉じてから実行してください。",
                     "検索で支払年月日を当該年度に絞り込んでください。",
                     "起動後範囲をコピーして国税庁フォーマットに貼り付けてください。", "実行しますか?"}));
    const QString path = ProgramFolder() + TaxReturnItemsWorkbookName;
    // Opened straight away, the workbook is named in the notice box.
    QCOMPARE(boxes.shown, (QStringList{"転送するデータを集計しています。  １/3", "エクセルにデータを転送しています。  2/3",
                                       "エクセルを起動しています。  3/3", WrittenWorkbookNotice(path)}));
    QVERIFY(!boxes.visible);
    QCOMPARE(ui.waits, (std::vector<double>{0.2, 0.05, 0.1, 1.2}));
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].target, path);
    // Two years are written unchanged, sorted by date, without a header.
    const auto cells = ReadSheetCells(path, QStringLiteral("確定申告出力"));
    // The non-transfer row is left out, leaving two rows.
    QCOMPARE(SheetRowCount(cells), 2);
    QCOMPARE(SheetRow(cells, 1), (QStringList{"前", "東病院", "", "", "", "該当する", "800", "0", "2023/12/24"}));
    QCOMPARE(SheetRow(cells, 2), (QStringList{"後", "東病院", "該当する", "", "", "", "1200", "0", "2024/01/05"}));
    QCOMPARE(cells.at({1, 7}).type, QString());
    // The export sorts the transfer grid itself by date, so the earlier row is now first.
    QCOMPARE(transfer.TextMatrix(1, 2), QStringLiteral("前"));

    // No program for workbooks: the user is told where the file is and
    // can open its folder.
    ui.Clear();
    // Opening now fails as if no program were registered for workbooks, and stays so for the
    // folder too.
    ui.openResult = ShellResult::NoAssociation;
    // Two Yes answers are scripted, one for the export question and one for the offer to open the
    // folder.
    ui.AnswerYes(2);
    エクセル出力確定申告(state, transfer, scratch, boxes.Get());
    const QString told = ui.messages[ui.messages.size() - 2].text;  // the folder then fails too
    QVERIFY(told.startsWith(QStringLiteral("ファイルを開けるプログラムが見つかりませんでした。")));
    QVERIFY(told.contains(path));
    QCOMPARE(ui.openings.back().what, QStringLiteral("folder"));
    QCOMPARE(ui.openings.back().target, ProgramFolder());
    ui.openResult = ShellResult::Success;

    // Nothing transferred: the zero-rows message, no workbook opened.
    Grid none;
    FillTransferGrid(none, {Record("2024/02/01", "非", "5", "5", "非転送")});
    ui.Clear();
    ui.AnswerYes();
    // The export returns an empty path when nothing was written.
    QCOMPARE(エクセル出力確定申告(state, none, scratch, boxes.Get()), QString());
    QCOMPARE(ui.MessageTexts().last(), Joined({"出力するデータが０件です。", "処理を中止します。"}));
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Information);
    QVERIFY(ui.openings.empty());
}

// When the workbook cannot be replaced, the screen's message box says so for
// 1.1 seconds instead of the error report.
void XlsxGridOutputsTest::workbookInUseIsShownInTheMessageBox() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    QVERIFY(QDir().mkpath(ProgramFolder() + CheckWorkbookName));  // a folder in the way
    Grid transfer;
    Grid scratch;
    FillTransferGrid(transfer, {Record("2024/01/05", "A", "1", "1")});
    Boxes boxes;
    ui.AnswerYes();
    エクセル出力(state, transfer, scratch, {false, 1}, boxes.Get());
    // The failure is flashed once for 1.1 seconds and no error message is shown.
    QCOMPARE(boxes.flashed, QStringList{ExportInUseText + QStringLiteral(" 1.1")});
    QCOMPARE(ui.messages.size(), size_t(1));  // only the question
    QVERIFY(ui.openings.empty());

    // Without the message box, the failure reaches the error report.
    TransferOutputBoxes noBox;
    ui.AnswerYes();
    エクセル出力全項目(state, transfer, scratch, noBox);
    QVERIFY(ui.LastMessage().text.contains(QStringLiteral("エクセル出力全項目 :  9048")));
}

void XlsxGridOutputsTest::shownGridsToDatedWorkbooks_data() {
    QTest::addColumn<bool>("appointments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("question");
    // Expected paths carry a date part and the sequence 001 of the day's first output.
    QTest::newRow("appointments") << true << "予約出力/予約データ出力_2024_03_05_001.xlsx" << "予約出力"
                                  << "表示データをエクセルフォーマットで出力します。";
    QTest::newRow("analysis") << false << "DB解析出力/エクセル出力/DB解析出力_2024_03_05_001.xlsx" << "表示出力"
                              << "DB解析結果の出力をエクセルフォーマット出力します。";
}

void XlsxGridOutputsTest::shownGridsToDatedWorkbooks() {
    QFETCH(bool, appointments);
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, question);
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Grid grid;
    grid.SetRows(3);
    grid.SetCols(3);
    // Row 0 is the header, column 0 the row numbers.
    const QString texts[3][3] = {{"", "項目", "金額"}, {"1", "東病院", "5800"}, {"2", "西薬局", "1200"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) grid.SetTextMatrix(r, c, texts[r][c]);
    // Both functions take the same grid; the data row picks which one runs.
    const auto run = [&] { return appointments ? 予約エクセル出力起動(state, grid) : エクセル出力起動(state, grid); };

    ui.AnswerNo();
    QCOMPARE(run(), QString());
    QCOMPARE(ui.MessageTexts(), QStringList{Joined({question, "実行しますか?"})});
    // Answering No leaves the grid's one fixed row untouched.
    QCOMPARE(grid.FixedRows(), 1);

    ui.Clear();
    // The first Yes runs the export, the second accepts the offer to open the workbook.
    ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
    const QString path = ProgramFolder() + file;
    QCOMPARE(run(), path);
    QCOMPARE(ui.MessageTexts().last(), Joined({path, "でエクセルファイルを出力しました。", "データを表示しますか？",
                                               "マイクロソフトエクセルが必要です。"}));
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].target, path);
    // The export settings stay on the grid shown.
    QCOMPARE(grid.FixedRows(), 0);
    QCOMPARE(grid.FixedCols(), 1);
    const auto cells = ReadSheetCells(path, sheet);
    QCOMPARE(SheetRow(cells, 1), (QStringList{"", "項目", "金額"}));
    QCOMPARE(SheetRow(cells, 3), (QStringList{"2", "西薬局", "1200"}));

    // A second output of the day: a new name, and No leaves it unopened.
    ui.Clear();
    ui.Answer({MessageAnswer::Yes, MessageAnswer::No});
    const QString second = run();
    // A second output on the same day takes the next sequence number instead of replacing the
    // first.
    QVERIFY(second.endsWith(QStringLiteral("_002.xlsx")));
    QVERIFY(QFileInfo::exists(second));
    QVERIFY(ui.openings.empty());
    QCOMPARE(ui.unscriptedQuestions, 0);
}

QTEST_GUILESS_MAIN(XlsxGridOutputsTest)
#include "tst_xlsxgridoutputs.moc"
