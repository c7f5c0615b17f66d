/*
 * Tests the transfer grid screen: filling it from records, receipt marks, the year list and year
 * filter, keyword searches, the duplicate finder, header sorting, keyword box keys, the output
 * option switches and the widths of the amount columns. Most tests show records through a
 * TransferFixture and then drive the screen functions that take its state and view. The duplicate
 * finder is checked against PairwiseColouredCells, a direct all-pairs model of which cells it must
 * colour. The model runs on the same key rows written into the grid's four key columns.
 */
#include "TransferFixture.h"
#include "records/ReceiptArchive.h"
#include "transfer/CsvOutputs.h"
#include "transfer/Totals.h"

#include <QtTest>
#include <array>
#include <set>

using namespace harumoa;
using namespace harumoa::test;

namespace Col = TransferGridColumn;

namespace {

// One transfer row as "date|patient|facility|department".
using KeyRows = QStringList;

// The cells the duplicate finder must colour, found by comparing every pair
// of rows: row i (not a deleted record) with each later row k of the same
// date & patient & facility & department; i from the date, k from the patient.
std::set<std::pair<int, int>> PairwiseColouredCells(const KeyRows& rows) {
    // Grid rows are one below the list index because of the header row. A pair of equal keys
    // colours the earlier row from the date column onwards and the later row from the person
    // column onwards, so a row that is only ever the later one keeps its date uncoloured.
    std::set<std::pair<int, int>> cells;
    // Joining the parts without a separator lets different splits meet: "2024/01/01|AB|C|" and
    // "2024/01/01|A|BC|" both give "2024/01/01ABC".
    const auto key = [&](int i) { return QString(rows[i]).remove(u'|'); };
    for (int i = 0; i < rows.size(); ++i) {
        // A row whose person is 削除 starts no pair, but the inner loop can still colour it as a
        // later row.
        if (rows[i].section(u'|', 1, 1) == QStringLiteral("削除")) continue;
        for (int k = i + 1; k < rows.size(); ++k) {
            if (key(i) != key(k)) continue;
            for (int col = Col::PaymentDate; col <= Col::Department; ++col) cells.insert({i + 1, col});
            for (int col = Col::Person; col <= Col::Department; ++col) cells.insert({k + 1, col});
        }
    }
    return cells;
}

QStringList CellNames(const std::set<std::pair<int, int>>& cells) {
    QStringList names;
    for (const auto& [row, col] : cells) names << QStringLiteral("%1,%2").arg(row).arg(col);
    return names;
}

}  // namespace

class TransferViewTest : public QObject {
    Q_OBJECT

private slots:
    void rowsWithReceiptsAreMarkedOutsideTheOutputs();
    void fillSkipsDeletedSortsByDateAndNumbersRows();
    void yearListKeepsFirstAppearanceOrder();
    void onlyDeletedRecordsGiveHeaderAndAllYears();
    void refillShowsEveryRowAndDropsColours();
    void yearFilterHidesOtherYearsButNotUndatedRows();
    void keywordSearch_data();
    void keywordSearch();
    void narrowSearchWorksOnShownRowsAndFullSearchDropsYear();
    void redisplayShowsAllAndSetsAllYears();
    void duplicateFinderColoursEveryPairAndHidesNothing();
    void duplicateFinderColoursAsPairwiseComparison_data();
    void duplicateFinderColoursAsPairwiseComparison();
    void headerClicksShareOneDirection();
    void keysAndCellClickFillTheKeywordBox();
    void outputChoicesShowFrameAndTotalsLine();
    void amountColumnsFitTheAmountsAsShown();
};

// The record with person 削除 is left out, so four records give a header and three rows.
void TransferViewTest::fillSkipsDeletedSortsByDateAndNumbersRows() {
    TransferFixture f;
    // Shown in date order, RunningNo counts 1 to 3 while OwnRecordNo keeps the record numbers 3, 4
    // and 1.
    f.Show({Payment("2024/05/01", "高野　誠", 1, 100), Payment("2024/01/15", "削除", 2),
            Payment("2023/12/31", "高野　花子", 3, 300), Payment("2024/02/01", "高野　誠", 4, 400)});
    Grid& g = f.Transfer();
    QCOMPARE(g.Rows(), 4);
    QCOMPARE(g.Cols(), Col::Count);
    QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("①支払年月日"));
    QCOMPARE(g.TextMatrix(0, 17), QStringLiteral("申告書へ転送・非転送"));
    QCOMPARE(f.Visible(Col::PaymentDate),
             (QStringList{"2023/12/31", "2024/02/01", "2024/05/01"}));
    QCOMPARE(f.Visible(Col::RunningNo), (QStringList{"1", "2", "3"}));
    QCOMPARE(f.Visible(Col::OwnRecordNo), (QStringList{"3", "4", "1"}));
    QCOMPARE(f.Visible(Col::TotalPaid), (QStringList{"300", "400", "100"}));
    QCOMPARE(g.DisplayText(1, Col::TotalPaid), QStringLiteral("300"));
    QCOMPARE(g.ColFormat(Col::MedicalCost), QStringLiteral("###,###,###"));
    QCOMPARE(g.ColWidth(0), 700);
    QVERIFY(g.ColHidden(Col::OwnRecordNo));
    QVERIFY(g.ColHidden(Col::LinkedAppointment));
    QVERIFY(!g.ColHidden(Col::Transfer));
    QVERIFY(g.Visible());
    QVERIFY(f.ui.messages.empty());
}

void TransferViewTest::rowsWithReceiptsAreMarkedOutsideTheOutputs() {
    TransferFixture f;
    const std::vector<MedicalExpenseRecord> records = {Payment("2024/05/01", "高野　誠", 1, 100),
                                                       Payment("2023/12/31", "高野　花子", 2, 300),
                                                       Payment("2024/02/01", "高野　誠", 3, 400)};
    f.Show(records);
    const auto plainCsv = GridCsvLines(f.Transfer());

    // Receipt files exist only for user records 1 and 2. Record 2 (2023/12/31) is shown first and
    // record 1 (2024/05/01) last, so running numbers 1 and 3 get the 領 mark.
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::User, 1) + QStringLiteral("a.png"), "a");
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::User, 2) + QStringLiteral("b.pdf"), "b");
    // The sample set's receipt of number 3 is not this data set's.
    WriteFileBytes(ReceiptFolder(ReceiptDataSet::Sample, 3) + QStringLiteral("c.png"), "c");
    f.Show(records);
    QCOMPARE(f.Visible(Col::OwnRecordNo), (QStringList{"2", "3", "1"}));
    QCOMPARE(f.Visible(Col::RunningNo), (QStringList{"1 領", "2", "3 領"}));
    // The outputs are the same as without receipts.
    QVERIFY(GridCsvLines(f.Transfer()) == plainCsv);
}

void TransferViewTest::yearListKeepsFirstAppearanceOrder() {
    TransferFixture f;
    f.Show({Payment("2021/03/01", "A", 1), Payment("2020/03/01", "B", 2), Payment("2021/04/01", "C", 3),
            Payment("日付なし", "D", 4)});
    // Years appear in order of first appearance after 全年度, and the undated record adds no year.
    QCOMPARE(f.view.Combo1Items, (QStringList{"全年度", "2021", "2020"}));
    QCOMPARE(f.view.Combo1Text, QStringLiteral("年度を選択"));
}

void TransferViewTest::onlyDeletedRecordsGiveHeaderAndAllYears() {
    TransferFixture f;
    f.Show({Payment("2024/01/01", "削除", 1), Payment("2024/01/02", "削除", 2)});
    // With every record deleted only the header row remains.
    QCOMPARE(f.Transfer().Rows(), 1);
    QCOMPARE(f.view.Combo1Items, QStringList{"全年度"});
}

void TransferViewTest::refillShowsEveryRowAndDropsColours() {
    // Hidden and coloured rows belong to the records that were shown; after a
    // refill the rows hold other records, so none may stay hidden.
    TransferFixture f;
    f.Show({Payment("2024/01/01", "A", 1), Payment("2024/01/01", "A", 2), Payment("2024/01/03", "乙", 3)});
    // 重複 runs the duplicate finder, which colours the two equal A rows.
    f.view.Text1 = "重複";
    絞込検索(f.state, f.view);
    QVERIFY(f.Transfer().HasCellBackColour(1, 2));
    f.view.Text1 = "乙";
    絞込検索(f.state, f.view);
    QCOMPARE(f.Visible(Col::Person), QStringList{"乙"});

    // The new records put different people in rows 1 and 2, so a kept colour or hidden state would
    // mark the wrong records.
    f.Show({Payment("2023/12/01", "C", 1), Payment("2024/01/01", "A", 2), Payment("2024/01/03", "乙", 3)});
    QCOMPARE(f.Visible(Col::Person), (QStringList{"C", "A", "乙"}));
    QVERIFY(!f.Transfer().HasCellBackColour(1, 2));
    QVERIFY(!f.Transfer().HasCellBackColour(2, 2));
}

void TransferViewTest::yearFilterHidesOtherYearsButNotUndatedRows() {
    TransferFixture f;
    f.Show({Payment("2021/03/01", "A", 1, 1000), Payment("2020/03/01", "B", 2, 200),
            Payment("2021/04/01", "C", 3, 30), Payment("不明", "D", 4, 4)});
    f.view.Label5Visible = false;
    ChooseYear(f.state, f.view, "2021");
    // The undated D stays visible under any year. That is why the 2021 total is 1,000 + 30 + 4 =
    // 1,034.
    QCOMPARE(f.Visible(Col::Person), (QStringList{"A", "C", "D"}));
    QCOMPARE(f.view.Combo1Text, QStringLiteral("2021"));
    QVERIFY(f.view.Label5Visible);
    QCOMPARE(f.view.Label5Text, QStringLiteral("確定申告：支払った医療費 1,034円   補填される金額　0円"));
    ChooseYear(f.state, f.view, "2020");
    QCOMPARE(f.Visible(Col::Person), (QStringList{"B", "D"}));
    ChooseYear(f.state, f.view, "全年度");
    QCOMPARE(f.Visible(Col::Person).size(), 4);
}

void TransferViewTest::keywordSearch_data() {
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("persons");
    QTest::newRow("empty matches all") << "" << QStringList{"A", "B", "C"};
    // The search matches across half-width and full-width forms and letter case, and the keyword's
    // blanks are trimmed.
    QTest::newRow("half-width katakana finds full-width") << "ｸﾘﾆｯｸ" << QStringList{"A", "C"};
    QTest::newRow("lower case finds upper case") << "abc" << QStringList{"A"};
    QTest::newRow("full-width latin, blanks") << "  ＸＹＺ " << QStringList{"C"};
    // Amounts are searched as cell text, so "7000" finds B.
    QTest::newRow("amount column text") << "7000" << QStringList{"B"};
    QTest::newRow("no match hides all") << "存在しない" << QStringList{};
}

void TransferViewTest::keywordSearch() {
    QFETCH(QString, keyword);
    QFETCH(QStringList, persons);
    TransferFixture f;
    MedicalExpenseRecord b = Payment("2024/01/02", "B", 2, 7000);
    b.FacilityName = "さくら薬局";
    MedicalExpenseRecord c = Payment("2024/01/03", "C", 3);
    c.FacilityName = "XYZクリニック";
    f.Show({Payment("2024/01/01", "A", 1), b, c});
    f.view.Text1 = keyword;
    絞込検索(f.state, f.view);
    QCOMPARE(f.Visible(Col::Person), persons);
    QVERIFY(f.Transfer().Visible());
    // Each search pauses once for 0.1.
    QCOMPARE(f.ui.waits, std::vector<double>{0.1});
}

void TransferViewTest::narrowSearchWorksOnShownRowsAndFullSearchDropsYear() {
    TransferFixture f;
    f.Show({Payment("2021/03/01", "高野　誠", 1, 100), Payment("2020/03/01", "高野　誠", 2, 20),
            Payment("2021/04/01", "高野　花子", 3, 3)});
    ChooseYear(f.state, f.view, "2021");
    f.view.Text1 = "誠";
    // Option 2 narrows within the rows shown for 2021, so only record 1 matches and the total is
    // 100.
    PressSearchButton(f.state, f.view, 2);
    QCOMPARE(f.Visible(Col::OwnRecordNo), QStringList{"1"});
    QCOMPARE(f.view.Label5Text, QStringLiteral("確定申告：支払った医療費 100円   補填される金額　0円"));
    // Option 1 searches every row and ignores the year, adding the 2020 record for a total of 120.
    // The year box still reads 2021.
    PressSearchButton(f.state, f.view, 1);
    QCOMPARE(f.Visible(Col::OwnRecordNo), (QStringList{"2", "1"}));
    QCOMPARE(f.view.Combo1Text, QStringLiteral("2021"));
    QCOMPARE(f.view.Label5Text, QStringLiteral("確定申告：支払った医療費 120円   補填される金額　0円"));
}

void TransferViewTest::redisplayShowsAllAndSetsAllYears() {
    TransferFixture f;
    f.Show({Payment("2021/03/01", "A", 1, 5), Payment("2020/03/01", "B", 2, 6)});
    ChooseYear(f.state, f.view, "2020");
    f.view.Text1 = "B";
    // Option 3 shows every row despite the keyword, sets the year box to 全年度 and totals 5 + 6 =
    // 11.
    PressSearchButton(f.state, f.view, 3);
    QCOMPARE(f.Visible(Col::Person).size(), 2);
    QCOMPARE(f.view.Combo1Text, QStringLiteral("全年度"));
    QCOMPARE(f.view.Label5Text, QStringLiteral("確定申告：支払った医療費 11円   補填される金額　0円"));
}

void TransferViewTest::duplicateFinderColoursEveryPairAndHidesNothing() {
    TransferFixture f;
    MedicalExpenseRecord otherDepartment = Payment("2024/01/01", "A", 4);
    otherDepartment.Department = "外科";
    f.Show({Payment("2024/01/01", "A", 1), Payment("2024/01/01", "A", 2), Payment("2024/01/01", "A", 3),
            otherDepartment, Payment("2024/01/02", "A", 5)});
    Grid& g = f.Transfer();
    g.SetRowHidden(2, true);  // hidden rows take part as well
    f.view.Text1 = "重複";
    絞込検索(f.state, f.view);
    QCOMPARE(g.VisibleRowCount(), 5 /* header + 4 shown */);
    QVERIFY(g.RowHidden(2));
    // Rows 1–3 are equal: the first of each pair from column 1, the later from column 2.
    QCOMPARE(g.CellBackColour(1, 1), DuplicateColour);
    QCOMPARE(g.CellBackColour(2, 1), DuplicateColour);  // first of pair (2, 3)
    QVERIFY(!g.HasCellBackColour(3, 1));
    for (int row = 1; row <= 3; ++row)
        for (int col = 2; col <= 6; ++col) QCOMPARE(g.CellBackColour(row, col), DuplicateColour);
    // Colouring stops at the department column, and column 7 is never coloured.
    QVERIFY(!g.HasCellBackColour(1, 7));
    for (int row = 4; row <= 5; ++row)
        for (int col = 1; col <= 6; ++col) QVERIFY(!g.HasCellBackColour(row, col));
}

void TransferViewTest::duplicateFinderColoursAsPairwiseComparison_data() {
    QTest::addColumn<KeyRows>("rows");
    QTest::newRow("no pair") << KeyRows{"2024/01/01|A|X|内科", "2024/01/02|A|X|内科", "2024/01/01|B|X|内科"};
    QTest::newRow("three equal, one apart")
        << KeyRows{"2024/01/01|A|X|内科", "2024/01/01|B|X|内科", "2024/01/01|A|X|内科", "2024/01/01|A|X|内科"};
    QTest::newRow("two pairs interleaved")
        << KeyRows{"2024/01/01|A|X|", "2024/01/02|B|Y|", "2024/01/01|A|X|", "2024/01/02|B|Y|"};
    // The key is the four texts joined without a separator.
    QTest::newRow("joined texts that meet") << KeyRows{"2024/01/01|AB|C|", "2024/01/01|A|BC|", "2024/01/01|A|B|C"};
    // A deleted record is never the first of a pair, but is the later one.
    QTest::newRow("deleted rows")
        << KeyRows{"2024/01/01|削除|X|", "2024/01/01|削除|X|", "2024/01/01|削|除X|", "2024/01/01|削除|X|",
                   "2024/01/02|削除|Y|", "2024/01/02|削除|Y|"};
    QTest::newRow("deleted last of a lone key") << KeyRows{"2024/01/03|A|Z|", "2024/01/03|削除|Z|"};
    QTest::newRow("empty keys") << KeyRows{"|||", "|||", "2024/01/01|A||"};

    // Many rows over few keys, some of them deleted records.
    QRandomGenerator random(7);
    KeyRows many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("2024/01/0%1|%2|病院%3|%4")
                    .arg(1 + random.bounded(3))
                    .arg(random.bounded(6) == 0 ? QStringLiteral("削除") : QStringLiteral("高野"))
                    .arg(random.bounded(4))
                    .arg(random.bounded(2) == 0 ? QStringLiteral("内科") : QString());
    QTest::newRow("300 rows over 24 keys") << many;
}

void TransferViewTest::duplicateFinderColoursAsPairwiseComparison() {
    QFETCH(KeyRows, rows);
    TransferFixture f;
    Grid& g = f.Transfer();
    g.SetRows(int(rows.size()) + 1);
    g.SetCols(Col::Count);
    // Only the four key columns are written, one key part each, and the rest of every row stays
    // empty.
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList parts = rows[i].split(u'|');
        const std::array<int, 4> cols = {Col::PaymentDate, Col::Person, Col::FacilityName, Col::Department};
        for (int p = 0; p < 4; ++p) g.SetTextMatrix(i + 1, cols[size_t(p)], parts[p]);
    }
    f.view.Text1 = QStringLiteral("重複");
    絞込検索(f.state, f.view);

    std::set<std::pair<int, int>> coloured;
    for (int row = 1; row < g.Rows(); ++row)
        for (int col = 0; col < g.Cols(); ++col)
            if (g.HasCellBackColour(row, col)) {
                QCOMPARE(g.CellBackColour(row, col), DuplicateColour);
                coloured.insert({row, col});
            }
    QCOMPARE(CellNames(coloured), CellNames(PairwiseColouredCells(rows)));
    // The finder hides nothing: every row, header included, stays visible.
    QCOMPARE(g.VisibleRowCount(), g.Rows());
}

void TransferViewTest::headerClicksShareOneDirection() {
    TransferFixture f;
    MedicalExpenseRecord a = Payment("2024/01/01", "A", 1);
    a.FacilityName = "B病院";
    a.TreatmentContent = "あ";
    MedicalExpenseRecord b = Payment("2024/01/02", "B", 2);
    b.FacilityName = "A病院";
    b.TreatmentContent = "い";
    f.Show({a, b});
    // Each click reverses the direction shared by all columns. Facility sorts ascending (▲), the
    // next click on column 9 sorts descending (▼), and column 1 is ascending again.
    SortTransferByHeader(f.view, 5);
    QCOMPARE(f.Visible(5), (QStringList{"A病院", "B病院"}));
    QCOMPARE(f.Transfer().TextMatrix(0, 0), QStringLiteral("▲"));
    SortTransferByHeader(f.view, 9);
    QCOMPARE(f.Visible(9), (QStringList{"い", "あ"}));
    QCOMPARE(f.Transfer().TextMatrix(0, 0), QStringLiteral("▼"));
    SortTransferByHeader(f.view, 1);
    QCOMPARE(f.Visible(1), (QStringList{"2024/01/01", "2024/01/02"}));
    QVERIFY(f.Transfer().Visible());
}

void TransferViewTest::keysAndCellClickFillTheKeywordBox() {
    TransferFixture f;
    f.Show({Payment("2024/01/01", "A", 1, 10), Payment("2024/01/02", "乙", 2, 20)});
    // Clicking a cell copies its text into the keyword box.
    ClickTransferCell(f.view, 2, Col::Person);
    QCOMPARE(f.view.Text1, QStringLiteral("乙"));
    f.Transfer().SetRowHidden(2, true);
    f.view.Label5Text = "before";
    // Key 13 runs a full search, showing the hidden row again without touching the totals line.
    // Key 27 clears the box, and any other key is reported as not handled.
    QVERIFY(KeywordBoxKey(f.state, f.view, 13));  // 全検索 without the totals line
    QCOMPARE(f.Visible(Col::Person), QStringList{"乙"});
    QCOMPARE(f.view.Label5Text, QStringLiteral("before"));
    QVERIFY(KeywordBoxKey(f.state, f.view, 27));
    QVERIFY(f.view.Text1.isEmpty());
    QVERIFY(!KeywordBoxKey(f.state, f.view, 65));
}

void TransferViewTest::outputChoicesShowFrameAndTotalsLine() {
    TransferState view;
    // The frame shows only outside tax-return mode. There the totals line shows only while option
    // 3 is chosen.
    SetTaxReturnOutput(view, false);
    QVERIFY(view.Frame2Visible);
    QVERIFY(!view.Label5Visible);
    ChooseOutputOption(view, 3);
    QVERIFY(view.Label5Visible);
    ChooseOutputOption(view, 2);
    QVERIFY(!view.Label5Visible);
    SetTaxReturnOutput(view, true);
    QVERIFY(!view.Frame2Visible);
    QVERIFY(view.Label5Visible);
    ChooseOutputOption(view, 3);
    // After option 3 in tax-return mode, leaving that mode keeps the line visible.
    SetTaxReturnOutput(view, false);
    QVERIFY(view.Label5Visible);
}


void TransferViewTest::amountColumnsFitTheAmountsAsShown() {
    TransferFixture f;
    // A measure where only digits and separators take room, so the widest
    // text of an amount column is its largest amount.
    f.Transfer().SetTextMeasure([](const QString& text, const GridFont&) {
        int width = 0;
        for (const QChar c : text) width += c.isDigit() || c == QLatin1Char(',') ? 300 : 10;
        return width;
    });
    f.Show({Payment("2024/05/01", "高野　誠", 1, 1234567), Payment("2024/06/01", "高野　誠", 2, 800)});
    QCOMPARE(f.Transfer().DisplayText(1, Col::TotalPaid), QStringLiteral("1,234,567"));
    // "1,234,567" is nine characters of 300 each, and the column adds 50 to that width.
    QCOMPARE(f.Transfer().ColWidth(Col::TotalPaid), 9 * 300 + 50);
    QCOMPARE(f.Transfer().ColWidth(Col::MedicalCost), 9 * 300 + 50);
}

QTEST_GUILESS_MAIN(TransferViewTest)
#include "tst_transferview.moc"
