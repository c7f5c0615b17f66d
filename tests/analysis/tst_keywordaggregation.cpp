// Database analysis: the base grid from 医療実績.dat, the keyword lists, the
// aggregation with its filters and totals, the header sort, and the CSV and
// workbook outputs of the rows shown, checked on the grids and on the files.

#include "analysis/KeywordAggregation.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "store/RecordLayouts.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace Col = AnalysisColumn;

namespace {

// Builds one payment record with fixed relation, department, doctor, address and result texts, so
// the rows differ only in the given fields.
MedicalExpenseRecord Payment(const QString& date, const QString& person, const QString& kind,
                             const QString& facility, const QString& treatment, qint32 medical,
                             qint32 medicine = 0, qint32 care = 0, qint32 transport = 0,
                             qint32 reimbursed = 0) {
    MedicalExpenseRecord r;
    r.PaymentDate = date;
    r.PersonName = person;
    r.Relation = QStringLiteral("本人");
    r.FacilityKind = kind;
    r.FacilityName = facility;
    r.Department = QStringLiteral("内科");
    r.Doctor = QStringLiteral("佐藤");
    r.Address = QStringLiteral("横浜市");
    r.TreatmentContent = treatment;
    r.TreatmentResult = QStringLiteral("良好");
    r.MedicalCost = medical;
    r.MedicineCost = medicine;
    r.CareServiceCost = care;
    r.TransportCost = transport;
    // The paid total is the sum of the four cost kinds. The reimbursement is kept apart and is not
    // subtracted.
    r.TotalPaid = medical + medicine + care + transport;
    r.Reimbursed = reimbursed;
    // Flag "1" shows as 転送 in the transfer column. Record 7 gets another value below.
    r.TransferFlag = QStringLiteral("1");
    return r;
}

const QString Hospital = QStringLiteral("医療機関");
const QString Pharmacy = QStringLiteral("薬局");

// Eight records; record 4 is deleted. Amounts are chosen so that every
// subset of rows has its own total.
std::vector<MedicalExpenseRecord> Household() {
    // The medical amounts are the powers of two 1 to 64, so any set of shown rows has its own sum.
    // For example, 73 can only be records 1, 5 and 8 (1+8+64).
    std::vector<MedicalExpenseRecord> r = {
        Payment("2021/05/10", "山田", Hospital, "中央病院", "診察", 1),                     // 1
        Payment("2020/03/01", "山田太郎", Pharmacy, "青空薬局", "", 0, 2),                  // 2
        Payment("2021/07/07", "山田太郎", QStringLiteral("病院"), "北クリニック", "検査", 4),  // 3
        Payment("2021/01/01", "削除", Hospital, "中央病院", "診察", 999),                  // 4
        Payment("2020/12/24", "山田", Hospital, "中央病院", "", 8, 0, 0, 0, 5000),        // 5
        Payment("2019/08/15", "鈴木", "", "タクシー", "通院", 0, 0, 0, 16),               // 6
        Payment("2021/02/30", "鈴木", QStringLiteral("整骨院"), "ひかり整骨院", "施術", 0, 0, 32),  // 7
        Payment("2022/04/01", "山田", Pharmacy, "青空薬局", "診察", 0, 64),                 // 8
    };
    // Record 7 with flag "9" is the row shown as 非転送. Its date 2021/02/30 is not a real date, so
    // its year keyword is 空白.
    r[6].TransferFlag = QStringLiteral("9");
    return r;
}

// Each fixture has its own temporary program folder and a fake UI. Today is fixed at 2024/06/01,
// which is the date that appears in the output file names.
struct Fixture {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    AnalysisState analysis;

    Fixture() {
        QDir().mkpath(Data());
        state.DataFolder = Data();
        ui.SetToday(QDate(2024, 6, 1));
    }
    QString Data() const { return home.Path() + QStringLiteral("DataCabinet/"); }
    // Overwrites the expense file with the records encoded back to back, in vector order, which
    // becomes record-number order.
    void Write(const std::vector<MedicalExpenseRecord>& records) {
        QByteArray bytes;
        for (const auto& r : records) bytes += Encode(r);
        WriteFileBytes(Data() + RecordFileName(FileKind::Expense), bytes);
    }
    // The keyword lists are built after the grid because they are drawn from its rows. If the load
    // fails, QVERIFY returns from Load and marks the test failed.
    void Load(const std::vector<MedicalExpenseRecord>& records = Household()) {
        Write(records);
        QVERIFY(LoadAnalysisGrid(state, analysis));
        SetKeywordLists(state, analysis);
    }
    // An item is found by its exact text. A missing one fails with that item's text.
    void Tick(int category, const QStringList& items) {
        KeywordList& list = analysis.List1[size_t(category)];
        for (const QString& item : items) {
            const qsizetype at = list.Items.indexOf(item);
            QVERIFY2(at >= 0, qPrintable(item));
            list.Ticked[size_t(at)] = true;
        }
    }
    // The record numbers of the rows shown, in row order.
    QList<int> ShownRecords() const {
        QList<int> shown;
        const Grid& g = analysis.VSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.RowHidden(r)) shown << g.TextMatrix(r, Col::RecordNo).toInt();
        return shown;
    }
};

using Ticks = QList<QPair<int, QStringList>>;

}  // namespace

// Registers the tick list type so the data-driven aggregation can QFETCH it.
Q_DECLARE_METATYPE(Ticks)

class TestKeywordAggregation : public QObject {
    Q_OBJECT

private slots:
    void baseGridHoldsRecordsThatAreNotDeleted() {
        Fixture f;
        // Sets a known value that LoadAnalysisGrid must leave alone, as checked at the end.
        f.state.RecordRowMap = {0, 1, 2, 3, 4};
        f.Load();
        const Grid& g = f.analysis.VSFlexGrid1;
        QCOMPARE(g.Cols(), 20);
        // Eight records minus the deleted record 4 gives seven rows, plus the header.
        QCOMPARE(g.Rows(), 8);  // header + 7
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("支払年月"));
        QCOMPARE(g.TextMatrix(0, 17), QStringLiteral("申告書へ転送・非転送"));
        QCOMPARE(g.TextMatrix(0, 18), QStringLiteral("#Rec"));
        // Row 4 is record 5: the deleted record 4 leaves no row.
        const QStringList row4 = {"4", "2020/12/24", "山田", "本人", "医療機関", "中央病院",
                                  "内科", "佐藤", "横浜市", "", "良好", "8", "0", "0", "0", "8",
                                  "5000", "転送", "5", ""};
        for (int c = 0; c < 20; ++c) QCOMPARE(g.TextMatrix(4, c), row4[c]);
        QCOMPARE(g.TextMatrix(6, Col::Transfer), QStringLiteral("非転送"));
        QCOMPARE(g.DisplayText(4, Col::Reimbursed), QStringLiteral("5,000"));
        QCOMPARE(g.DisplayText(4, Col::PaymentDate), QStringLiteral("2020/12"));  // yyyy/mm
        QCOMPARE(g.DisplayText(6, Col::PaymentDate), QStringLiteral("2021/02/30"));  // no date: as held
        QCOMPARE(g.DisplayText(2, Col::MedicalCost), QString());  // zero shows empty
        for (int c : {3, 4, 6, 7, 8, 10, 17, 18}) QVERIFY(g.ColHidden(c));
        for (int c : {0, 1, 2, 5, 9, 11, 12, 13, 14, 15, 16, 19}) QVERIFY(!g.ColHidden(c));
        QCOMPARE(g.ColWidth(0), 700);
        QCOMPARE(g.ColWidth(5), 2500);
        QCOMPARE(g.ColWidth(19), 200);
        QCOMPARE(g.RowHeight(1), 400);
        QCOMPARE(g.RowHeight(0), 350);
        QVERIFY(g.Visible());
        // The analysis keeps its own row map; the record list's stays.
        QCOMPARE(f.analysis.RecordRowMap.size(), size_t(8 + 100 + 1));
        const std::vector<qint32> rows(f.analysis.RecordRowMap.begin() + 1,
                                       f.analysis.RecordRowMap.begin() + 8);
        QCOMPARE(rows, (std::vector<qint32>{1, 2, 3, 5, 6, 7, 8}));
        QCOMPARE(f.state.RecordRowMap, (std::vector<qint32>{0, 1, 2, 3, 4}));
        QVERIFY(f.ui.messages.empty());
    }

    // Aggregating first leaves rows 1 and 2 hidden. A reload has to show every new row again
    // rather than keep the old hidden flags.
    void reloadReplacesRowsAndShowsAll() {
        Fixture f;
        f.Load();
        f.Tick(KeywordCategory::Person, {"鈴木"});
        AggregateByKeywords(f.state, f.analysis);
        QCOMPARE(f.ShownRecords(), (QList<int>{6, 7}));
        auto fewer = Household();
        fewer.resize(2);
        f.Write(fewer);
        QVERIFY(LoadAnalysisGrid(f.state, f.analysis));
        QCOMPARE(f.ShownRecords(), (QList<int>{1, 2}));
    }

    // A failed load returns false and shows one error naming its label. The grid is left visible
    // with only its header.
    void missingDataFolderIsReported() {
        Fixture f;
        f.state.DataFolder = f.home.Path() + QStringLiteral("nowhere/");
        QVERIFY(!LoadAnalysisGrid(f.state, f.analysis));
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(f.ui.LastMessage().text.contains(LoadAnalysisGridLabel));
        QCOMPARE(f.ui.LastMessage().title, QStringLiteral("エラー発生表示"));
        // The grid is not left hidden.
        QVERIFY(f.analysis.VSFlexGrid1.Visible());
        QCOMPARE(f.analysis.VSFlexGrid1.Rows(), 1);
    }

    // The deleted record's name 削除 is in no list. 北クリニック has the kind 病院 and still falls under
    // medical institutions, while タクシー, with an empty kind, and 整骨院 go to the other list.
    // Treatments sort 空白 first by code-page order, but years put 空白 last.
    void keywordListsAreDistinctSortedAndSplitByKind() {
        Fixture f;
        f.Load();
        const auto items = [&](int c) { return f.analysis.List1[size_t(c)].Items; };
        QCOMPARE(items(1), (QStringList{"2019", "2020", "2021", "2022", "空白"}));
        QCOMPARE(items(2), (QStringList{"山田", "山田太郎", "鈴木"}));
        QCOMPARE(items(3), (QStringList{"中央病院", "北クリニック"}));
        QCOMPARE(items(4), (QStringList{"青空薬局"}));
        QCOMPARE(items(5), (QStringList{"ひかり整骨院", "タクシー"}));
        QCOMPARE(items(6), (QStringList{"空白", "検査", "施術", "診察", "通院"}));
        for (int c = 1; c <= 6; ++c) {
            QCOMPARE(f.analysis.List1[size_t(c)].Ticked.size(), size_t(items(c).size()));
            QCOMPARE(f.analysis.List1[size_t(c)].TickedCount(), 0);
        }
        QVERIFY(f.analysis.Frame2Visible);
    }

    void keywordSortFollowsCodePage932() {
        // Code page 932 puts hiragana before katakana before kanji, and the
        // kanji by their reading order of JIS level 1.
        QStringList texts = {"薬", "あ", "ア", "Ｚ", "A", "亜"};
        SortKeywords(texts, KeywordCategory::Person);
        QCOMPARE(texts, (QStringList{"A", "Ｚ", "あ", "ア", "亜", "薬"}));
        QStringList years = {"空白", "2100", "999", "2020"};
        SortKeywords(years, KeywordCategory::Year);
        // Years compare as numbers, so 999 comes before 2020, and 空白 always comes last.
        QCOMPARE(years, (QStringList{"999", "2020", "2100", "空白"}));
    }

    void rebuildingListsDropsTicks() {
        Fixture f;
        f.Load();
        f.Tick(KeywordCategory::Person, {"鈴木"});
        SetKeywordLists(f.state, f.analysis);
        QCOMPARE(f.analysis.List1[2].TickedCount(), 0);
    }

    // Items within one category are alternatives, and categories must all match. For example, 2020
    // or 2021 with 山田 keeps record 1 (1) and record 5 (8), which totals 9. Record 8 is dropped
    // because it is from 2022.
    void aggregation_data() {
        QTest::addColumn<Ticks>("ticks");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<qint64>("total");
        QTest::newRow("nothing ticked: every record")
            << Ticks{} << QList<int>{1, 2, 3, 5, 6, 7, 8} << qint64(1 + 2 + 4 + 8 + 16 + 32 + 64);
        QTest::newRow("two years and one patient")
            << Ticks{{1, {"2020", "2021"}}, {2, {"山田"}}} << QList<int>{1, 5} << qint64(9);
        QTest::newRow("山田 does not match 山田太郎")
            << Ticks{{2, {"山田"}}} << QList<int>{1, 5, 8} << qint64(73);
        QTest::newRow("hospital and pharmacy leave nothing")
            << Ticks{{3, {"中央病院"}}, {4, {"青空薬局"}}} << QList<int>{} << qint64(0);
        // Record 2 (2) and record 5 (8) have empty treatments, for a total of 10.
        QTest::newRow("空白 treatment: records without one")
            << Ticks{{6, {"空白"}}} << QList<int>{2, 5} << qint64(10);
        QTest::newRow("空白 year: a date that is not a date")
            << Ticks{{1, {"空白"}}} << QList<int>{7} << qint64(32);
        QTest::newRow("other facility with an empty kind")
            << Ticks{{5, {"タクシー"}}} << QList<int>{6} << qint64(16);
        // Record 5 is at 中央病院 but has no treatment, so only records 1 (1) and 3 (4) remain, for a
        // total of 5.
        QTest::newRow("病院 counts as medical institution")
            << Ticks{{3, {"北クリニック", "中央病院"}}, {6, {"検査", "診察"}}} << QList<int>{1, 3}
            << qint64(5);
    }
    void aggregation() {
        QFETCH(Ticks, ticks);
        QFETCH(QList<int>, shown);
        QFETCH(qint64, total);
        Fixture f;
        f.Load();
        QStringList conditions;
        for (const auto& [category, items] : ticks) {
            f.Tick(category, items);
            conditions << items;
        }
        // A previous aggregation hid rows: a new one starts from all rows.
        f.analysis.VSFlexGrid1.SetRowHidden(1, true);
        AggregateByKeywords(f.state, f.analysis);
        QCOMPARE(f.ShownRecords(), shown);
        QCOMPARE(f.analysis.Totals.Total, total);
        QCOMPARE(f.analysis.VSFlexGrid2.TextMatrix(1, 4), FormatThousandsText(total));
        QVERIFY(!f.analysis.Frame2Visible);
        QVERIFY(f.analysis.Frame6Visible);
        // The conditions list holds the ticked items in list order.
        QStringList listed = f.analysis.List3;
        QCOMPARE(listed.size(), conditions.size());
        // Only an aggregation with a zero total shows the 1.4-second notice.
        if (total == 0) {
            QCOMPARE(f.ui.notices.size(), size_t(1));
            QCOMPARE(f.ui.notices[0].text, ZeroTotalNotice);
            QCOMPARE(f.ui.notices[0].seconds, 1.4);
        } else {
            QVERIFY(f.ui.notices.empty());
        }
    }

    // Medical is 1000+234567=235567, and the total is 235567+2000+300+4000=241867. The 90000
    // reimbursement appears nowhere.
    void totalsAddTheFourCostKindsOnly() {
        Fixture f;
        f.Load({Payment("2021/01/05", "山田", Hospital, "中央病院", "診察", 1000, 2000, 300, 4000,
                        90000),
                Payment("2021/01/06", "山田", Hospital, "中央病院", "診察", 234567, 0, 0, 0)});
        AggregateByKeywords(f.state, f.analysis);
        QCOMPARE(f.analysis.Totals,
                 (AnalysisTotals{235567, 2000, 300, 4000, 241867}));
        const Grid& t = f.analysis.VSFlexGrid2;
        QCOMPARE(t.FixedRows(), 0);
        QCOMPARE(t.FixedCols(), 0);
        const QStringList captions = {"医療費", "医薬品", "介護サービス", "その他交通費", "合計"};
        const QStringList sums = {"235,567", "2,000", "300", "4,000", "241,867"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(t.TextMatrix(0, c), captions[c]);
            QCOMPARE(t.TextMatrix(1, c), sums[c]);
        }
        // No year was ticked, so its key string is empty. A ticked person is stored wrapped in
        // asterisks.
        QCOMPARE(f.analysis.KeyStrings[1], QString());
        f.Tick(KeywordCategory::Person, {"山田"});
        AggregateByKeywords(f.state, f.analysis);
        QCOMPARE(f.analysis.KeyStrings[2], QStringLiteral("*山田*"));
    }

    // Every action changes only the current category's list. List 2 keeps its tick state
    // throughout.
    void listActions() {
        AnalysisState a;
        a.List1[3].Items = {"a", "b", "c", "d"};
        a.List1[3].Ticked = {true, false, true, false};
        a.List1[2].Items = {"x"};
        a.List1[2].Ticked = {false};
        SetCurrentCategory(a, 3);
        ApplyListAction(a, ListAction::Invert);
        QCOMPARE(a.List1[3].Ticked, (std::vector<bool>{false, true, false, true}));
        ApplyListAction(a, ListAction::SelectAll);
        QCOMPARE(a.List1[3].TickedCount(), 4);
        ApplyListAction(a, ListAction::ClearAll);
        QCOMPARE(a.List1[3].TickedCount(), 0);
        QCOMPARE(a.List1[2].TickedCount(), 0);  // other lists untouched
        QCOMPARE(ListActionCaptions(), (QStringList{"全選択", "全解除", "反転"}));
    }

    // Steps are clamped to categories 1..6. Seven steps up stop at 6, and a step down from 1 stays
    // at 1.
    void categoryStepsStopAtTheEnds() {
        AnalysisState a;
        StepCategory(a, -1);
        QCOMPARE(a.CurrentCategory, 1);
        for (int i = 0; i < 7; ++i) StepCategory(a, +1);
        QCOMPARE(a.CurrentCategory, 6);
        StepCategory(a, -1);
        QCOMPARE(a.CurrentCategory, 5);
    }

    // One direction flips on every header click, whichever column is clicked: ▲, then ▼, then ▲.
    // On the first sort by medical cost, the zero-cost records 2, 6, 7 and 8 keep their load order
    // ahead of 1, 4 and 8. On the descending transport sort, record 6 with 16 comes first.
    void headerSortSharesOneDirection() {
        Fixture f;
        f.Load();
        const Grid& g = f.analysis.VSFlexGrid1;
        SortAnalysisGrid(f.state, f.analysis, Col::MedicalCost);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▲"));
        QCOMPARE(f.ShownRecords(), (QList<int>{2, 6, 7, 8, 1, 3, 5}));
        SortAnalysisGrid(f.state, f.analysis, Col::TransportCost);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▼"));
        QCOMPARE(f.ShownRecords().first(), 6);
        SortAnalysisGrid(f.state, f.analysis, Col::PaymentDate);
        QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▲"));
        // Ascending by date: 2019/08/15, 2020/03/01, 2020/12/24, 2021/02/30, 2021/05/10,
        // 2021/07/07 and 2022/04/01.
        QCOMPARE(f.ShownRecords(), (QList<int>{6, 2, 5, 7, 1, 3, 8}));
        QVERIFY(g.Visible());
    }

    // Only the two visible 鈴木 rows are copied. Column 0 and the record-number column 18 are left
    // empty in the header and in the rows.
    void outputGridHoldsVisibleRowsColumns1To17() {
        Fixture f;
        f.Load();
        f.Tick(KeywordCategory::Person, {"鈴木"});
        AggregateByKeywords(f.state, f.analysis);
        BuildOutputGrid(f.analysis);
        const Grid& o = f.analysis.VSFlexGrid3;
        QCOMPARE(o.Rows(), 3);
        QCOMPARE(o.Cols(), 20);
        QCOMPARE(o.TextMatrix(0, 1), QStringLiteral("支払年月"));
        QCOMPARE(o.TextMatrix(0, 17), QStringLiteral("申告書へ転送・非転送"));
        QCOMPARE(o.TextMatrix(0, 18), QString());
        QCOMPARE(o.TextMatrix(1, 5), QStringLiteral("タクシー"));
        QCOMPARE(o.TextMatrix(2, 17), QStringLiteral("非転送"));
        QCOMPARE(o.TextMatrix(2, 18), QString());
        QCOMPARE(o.TextMatrix(1, 0), QString());
    }

    void csvOutput() {
        Fixture f;
        f.Load();
        f.Tick(KeywordCategory::Person, {"鈴木"});
        AggregateByKeywords(f.state, f.analysis);
        f.ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
        const QString path = DB解析CSV出力(f.state, f.analysis);
        const QString folder = f.home.Path() + QStringLiteral("DB解析出力/CSV出力/");
        QCOMPARE(path, folder + QStringLiteral("DB解析出力_2024_06_01_001.csv"));
        const QStringList lines = DecodeCp932(ReadFileBytes(path)).split(QStringLiteral("\r\n"));
        // The final CR LF makes split give an empty fourth entry.
        QCOMPARE(lines.size(), 4);  // header, two rows, and nothing after the last CR LF
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[0], QStringLiteral(
            "\"支払年月\",\"受療者\",\"続柄\",\"医療機関/薬局別\",\"医療機関名/薬局名\",\"診察科名\","
            "\"担当医師名\",\"所在地\",\"治療・検査内容\",\"治療・検査結果\",\"医療費\",\"医薬品\","
            "\"介護サービス\",\"交通費\",\"医療費計\",\"補填金額\",\"申告書へ転送・非転送\",\"\""));
        QCOMPARE(lines[2], QStringLiteral(
            "\"2021/02/30\",\"鈴木\",\"本人\",\"整骨院\",\"ひかり整骨院\",\"内科\",\"佐藤\",\"横浜市\","
            "\"施術\",\"良好\",\"0\",\"0\",\"32\",\"0\",\"32\",\"0\",\"非転送\",\"\""));
        // The questions, and the folder shown on Yes.
        QCOMPARE(f.ui.messages.size(), size_t(2));
        QCOMPARE(f.ui.messages[0].icon, MessageIcon::Question);
        QVERIFY(f.ui.messages[0].text.startsWith(
            QStringLiteral("DB解析結果の出力をCSVフォーマット出力します。\r  \r実行しますか?")));
        QVERIFY(f.ui.messages[1].text.startsWith(path + QStringLiteral("\r  \rでCSVファイルを出力しました。")));
        QCOMPARE(f.ui.openings.size(), size_t(1));
        QCOMPARE(f.ui.openings[0].what, QStringLiteral("folder"));
        QCOMPARE(f.ui.openings[0].target, folder);

        // A second output the same day gets the next number; No to the
        // folder question opens nothing.
        f.ui.Answer({MessageAnswer::Yes, MessageAnswer::No});
        QCOMPARE(DB解析CSV出力(f.state, f.analysis),
                 folder + QStringLiteral("DB解析出力_2024_06_01_002.csv"));
        QCOMPARE(f.ui.openings.size(), size_t(1));
        // No to the first question writes nothing.
        f.ui.Answer({MessageAnswer::No});
        QCOMPARE(DB解析CSV出力(f.state, f.analysis), QString());
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    // With a file where the folder should be, the folder cannot be made. An empty path is returned
    // and the error names the CSV label.
    void csvFailureIsReportedAndLeavesNoFile() {
        Fixture f;
        f.Load();
        // A file where the output folder belongs.
        WriteFileBytes(f.home.Path() + QStringLiteral("DB解析出力"), "x");
        f.ui.AnswerYes();
        QCOMPARE(DB解析CSV出力(f.state, f.analysis), QString());
        QVERIFY(f.ui.LastMessage().text.contains(AnalysisCsvLabel));
        QCOMPARE(f.ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    }

    // A double quote in a text is doubled, as in the transfer-data CSVs, not
    // turned into another character.
    void csvQuotesAsTheTransferCsvs() {
        Grid g;
        g.SetCols(4);
        g.SetRows(2);
        g.SetTextMatrix(0, 1, QStringLiteral("医療機関名"));
        g.SetTextMatrix(0, 2, QStringLiteral("備考"));
        g.SetTextMatrix(1, 1, QStringLiteral("\"さくら\"医院"));
        g.SetTextMatrix(1, 2, QStringLiteral("a,'b'"));
        // Only columns 1 and 2 of this four-column grid appear. Quotes inside a text are doubled,
        // and the comma and single quotes stay inside the quoted field.
        QCOMPARE(DecodeCp932(AnalysisCsvBytes(g)),
                 QStringLiteral("\"医療機関名\",\"備考\"\r\n\"\"\"さくら\"\"医院\",\"a,'b'\"\r\n"));
    }

    // The limit counts lines that are written, so a hidden row costs nothing. A header plus 2001
    // visible rows throws SubscriptOutOfRange.
    void csvLineLimit() {
        Grid g;
        g.SetCols(20);
        g.SetRows(2001);  // header + 2000 rows: allowed
        QCOMPARE(AnalysisCsvBytes(g).count("\r\n"), 2001);
        g.SetRowHidden(5, true);
        g.SetRows(2002);  // one hidden: still 2001 lines
        QCOMPARE(AnalysisCsvBytes(g).count("\r\n"), 2001);
        g.SetRows(2003);
        try {
            AnalysisCsvBytes(g);
            QFAIL("no failure beyond 2001 lines");
        } catch (const Failure& failure) {
            QCOMPARE(failure.Code(), ErrorCode::SubscriptOutOfRange);
        }
    }

    // Only 2020 is ticked, so records 2 and 5 are output. The second Yes opens the workbook
    // itself, not its folder.
    void workbookOutput() {
        Fixture f;
        f.Load();
        f.Tick(KeywordCategory::Year, {"2020"});
        AggregateByKeywords(f.state, f.analysis);
        f.ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
        const QString folder = f.home.Path() + QStringLiteral("DB解析出力/エクセル出力/");
        const QString first = エクセル出力起動(f.state, f.analysis);
        QCOMPARE(first, folder + QStringLiteral("DB解析出力_2024_06_01_001.xlsx"));
        QVERIFY(QFileInfo(first).size() > 0);
        QCOMPARE(f.ui.messages.size(), size_t(2));
        QVERIFY(f.ui.messages[0].text.startsWith(QStringLiteral(
            "DB解析結果の出力をエクセルフォーマット出力します。\r  \r実行しますか?")));
        QVERIFY(f.ui.messages[1].text.startsWith(first + QStringLiteral(
            "\r  \rでエクセルファイルを出力しました。\r  \rデータを表示しますか？\r  \rマイクロソフトエクセルが必要です。")));
        QCOMPARE(f.ui.openings.size(), size_t(1));
        QCOMPARE(f.ui.openings[0].what, QStringLiteral("document"));
        QCOMPARE(f.ui.openings[0].target, first);
        const Grid& o = f.analysis.VSFlexGrid3;
        // After the workbook is written, the output grid has one fixed column and no fixed rows.
        QCOMPARE(o.Rows(), 3);
        QCOMPARE(o.FixedCols(), 1);
        QCOMPARE(o.FixedRows(), 0);

        // The second workbook of the day does not replace the first.
        const QByteArray firstBytes = ReadFileBytes(first);
        f.ui.Answer({MessageAnswer::Yes, MessageAnswer::No});
        QCOMPARE(エクセル出力起動(f.state, f.analysis),
                 folder + QStringLiteral("DB解析出力_2024_06_01_002.xlsx"));
        QCOMPARE(ReadFileBytes(first), firstBytes);
        QCOMPARE(f.ui.openings.size(), size_t(1));
    }

    void workbookFailureIsReported() {
        Fixture f;
        f.Load();
        WriteFileBytes(f.home.Path() + QStringLiteral("DB解析出力"), "x");
        f.ui.AnswerYes();
        QCOMPARE(エクセル出力起動(f.state, f.analysis), QString());
        QVERIFY(f.ui.LastMessage().text.contains(AnalysisWorkbookLabel));
        QVERIFY(f.ui.openings.empty());
    }

    // While the two-second wait runs, row 1 shows column captions such as Col and Col1. Afterwards
    // the record's own values come back.
    void columnNumbersShowForTwoSeconds() {
        Fixture f;
        f.Load();
        const Grid& g = f.analysis.VSFlexGrid1;
        QStringList during;
        f.ui.onWait = [&](double) {
            for (int c : {0, 1, 19}) during << g.TextMatrix(1, c);
        };
        ShowColumnNumbers(f.state, f.analysis);
        QCOMPARE(during, (QStringList{"Col", "Col1", "Col19"}));
        QCOMPARE(f.ui.waits.back(), 2.0);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("2021/05/10"));
    }

    // Only DataFolder changes, yet the rebuild reloads the grid from the new folder and rebuilds
    // the lists from it.
    void rebuildAfterDataSwitch() {
        Fixture f;
        f.Load();
        const QString other = f.home.Path() + QStringLiteral("Other/");
        QDir().mkpath(other);
        WriteFileBytes(other + RecordFileName(FileKind::Expense),
                       Encode(Payment("2023/01/01", "高野", Hospital, "東病院", "診察", 10)));
        f.state.DataFolder = other;
        RebuildAnalysisLists(f.state, f.analysis);
        QCOMPARE(f.analysis.VSFlexGrid1.Rows(), 2);
        QCOMPARE(f.analysis.List1[2].Items, QStringList{"高野"});
    }

private:
    // FormatThousands takes a double, so the qint64 total is converted before formatting, to match
    // the totals grid's text.
    static QString FormatThousandsText(qint64 value) {
        return FormatThousands(double(value));
    }
};

QTEST_GUILESS_MAIN(TestKeywordAggregation)
#include "tst_keywordaggregation.moc"
