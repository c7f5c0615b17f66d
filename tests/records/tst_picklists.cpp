// The data-entry screen's pick lists filled from the master files, ReadData
// with its failure report, and the refresh after a master list was written.

#include "RecordsFixture.h"

#include "records/PickLists.h"

#include <QTest>
#include <memory>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Gathers each cell text of one row, column 0 first, so a whole row can be checked in a single
// QCOMPARE against a QStringList.
QStringList RowTexts(const Grid& grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c) texts << grid.TextMatrix(row, c);
    return texts;
}

// Lists the column widths in column order, so the layout checks can compare them one by one and
// add them up into a grid width.
std::vector<int> Widths(const Grid& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.Cols(); ++c) widths.push_back(grid.ColWidth(c));
    return widths;
}

// Builds a facility record in which only kind, name and fare vary. Department, doctor and address
// are fixed, so rows differ only in what the tests check.
InstitutionRecord Institution(const QString& kind, const QString& name, qint32 fare) {
    InstitutionRecord r;
    r.FacilityKind = kind;
    r.FacilityName = name;
    r.Department = QStringLiteral("内科");
    r.Doctor = QStringLiteral("山田");
    r.Address = QStringLiteral("横浜市");
    r.FareTotal = fare;
    return r;
}

// One keyword record type serves both the content master file and the result master file.
KeywordRecord Keyword(const QString& text) { return KeywordRecord{text}; }

}  // namespace

// init builds a fresh fixture before each test and cleanup drops it, so master files written by
// one test never reach the next.
class PickListsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { f_.reset(); }

    void listsHoldTheMasterRecordsInFileOrder();
    void listLayouts();
    void readDataKeepsTheListsLoadedBeforeAFailure();
    void masterChangeReloadsItsList();

private:
    std::unique_ptr<RecordsFixture> f_;
};

// Writes all four master files plus five expenses with known counts: 2 family, 2 facilities, 3
// contents and 1 result. The lists should then hold a header row plus one row per record: 3, 3, 4
// and 2 rows, and the record list 6.
void PickListsTest::init() {
    f_ = std::make_unique<RecordsFixture>();
    WriteFileBytes(f_->PathOf(FileKind::Family),
                   EncodeAll(std::vector<FamilyRecord>{{QStringLiteral("高野　誠"), QStringLiteral("本人")},
                                                       {QStringLiteral("高野　花子"), QStringLiteral("妻")}}));
    WriteFileBytes(f_->PathOf(FileKind::Institution),
                   EncodeAll(std::vector{Institution(QStringLiteral("薬局"), QStringLiteral("みなと薬局"), 0),
                                         Institution(QStringLiteral("医療機関"), QStringLiteral("ABC医院"), 1200)}));
    WriteFileBytes(f_->PathOf(FileKind::Content),
                   EncodeAll(std::vector{Keyword(QStringLiteral("診察")), Keyword(QStringLiteral("血液検査")),
                                         Keyword(QStringLiteral("処方"))}));
    WriteFileBytes(f_->PathOf(FileKind::Result), EncodeAll(std::vector{Keyword(QStringLiteral("異常なし"))}));
    f_->WriteExpenses(FiveExpenses());
}

// An empty message list after ReadData shows that every file was read without reaching the failure
// report.
void PickListsTest::listsHoldTheMasterRecordsInFileOrder() {
    ReadData(f_->state);
    QVERIFY(f_->ui.messages.empty());
    const EntryState& e = f_->state.Entry;

    // Two family records give 3 rows because row 0 is the header. Later rows carry a 1-based
    // running number in column 0, while the header leaves that cell empty.
    QCOMPARE(e.VSFlexGrid2.Rows(), 3);
    QCOMPARE(RowTexts(e.VSFlexGrid2, 0), (QStringList{"", "受診者", "続柄"}));
    QCOMPARE(RowTexts(e.VSFlexGrid2, 2), (QStringList{"2", "高野　花子", "妻"}));

    QCOMPARE(e.VSFlexGrid3.Rows(), 3);
    QCOMPARE(RowTexts(e.VSFlexGrid3, 0),
             (QStringList{"", "区分", "医療機関/薬局名", "診察科名", "医師名", "住所", "交通費"}));
    // A fare of 0 shows as an empty cell, while 1200 is written with a thousands separator as
    // "1,200".
    QCOMPARE(RowTexts(e.VSFlexGrid3, 1), (QStringList{"1", "薬局", "みなと薬局", "内科", "山田", "横浜市", ""}));
    QCOMPARE(RowTexts(e.VSFlexGrid3, 2),
             (QStringList{"2", "医療機関", "ABC医院", "内科", "山田", "横浜市", "1,200"}));

    QCOMPARE(e.VSFlexGrid4.Rows(), 4);
    QCOMPARE(RowTexts(e.VSFlexGrid4, 0), (QStringList{"", "治療・検査内容"}));
    QCOMPARE(RowTexts(e.VSFlexGrid4, 3), (QStringList{"3", "処方"}));
    QCOMPARE(e.VSFlexGrid5.Rows(), 2);
    QCOMPARE(RowTexts(e.VSFlexGrid5, 0), (QStringList{"", "治療・検査結果"}));
    QCOMPARE(RowTexts(e.VSFlexGrid5, 1), (QStringList{"1", "異常なし"}));

    // The record list comes last.
    QCOMPARE(e.VSFlexGrid8.Rows(), 6);
    // No record is shown yet, so the label counts 0 of the 5 loaded records.
    QCOMPARE(e.PositionLabel, QStringLiteral("0/5"));
}

void PickListsTest::listLayouts() {
    ReadData(f_->state);
    const EntryState& e = f_->state.Entry;

    // The set widths, widened where a header or an entry needs more: the
    // family list's 続柄 header and the fare header do.
    const auto atLeast = [](const Grid& grid, const std::vector<int>& least) {
        // A grid passes only if it has as many columns as the set widths and no column is narrower
        // than its set width. Column 0 must equal its set width exactly, so the number column is
        // never widened.
        const std::vector<int> widths = Widths(grid);
        if (widths.size() != least.size()) return false;
        for (size_t c = 0; c < least.size(); ++c)
            if (widths[c] < least[c]) return false;
        return widths[0] == least[0];
    };
    QVERIFY(atLeast(e.VSFlexGrid2, {600, 1500, 400}));
    // The 続柄 header needs more than the set 400, so column 2 must have grown.
    QVERIFY(e.VSFlexGrid2.ColWidth(2) > 400);
    // The family grid's width is its column widths plus 500. For example, widths 600, 1500 and 700
    // give 3300.
    int familyWidth = 500;
    for (int width : Widths(e.VSFlexGrid2)) familyWidth += width;
    QCOMPARE(e.VSFlexGrid2.Width(), familyWidth);
    QCOMPARE(e.VSFlexGrid2.Left(), 200);
    // Unlike the family grid, the facility grid keeps a fixed width of 10000 however its columns
    // grow.
    QVERIFY(atLeast(e.VSFlexGrid3, {600, 1000, 2000, 1100, 1200, 2800, 200}));
    QVERIFY(e.VSFlexGrid3.ColWidth(6) > 200);
    QCOMPARE(e.VSFlexGrid3.Width(), 10000);
    for (const Grid* g : {&e.VSFlexGrid4, &e.VSFlexGrid5}) {
        QVERIFY(atLeast(*g, {500, 1500}));
        QCOMPARE(g->Left(), 200);
    }
    for (const Grid* g : {&e.VSFlexGrid2, &e.VSFlexGrid4, &e.VSFlexGrid5}) {
        QCOMPARE(g->RowHeight(0), 450);
        QCOMPARE(g->RowHeight(1), 450);
        QCOMPARE(g->ColAlignment(0), GridAlignment::RightCenter);
        QCOMPARE(g->ColAlignment(1), GridAlignment::LeftCenter);
    }
    // The facility list's second data row is 400 high, not the 450 used by the other three lists.
    QCOMPARE(e.VSFlexGrid3.RowHeight(2), 400);
    // All four lists are read-only, have centred headers from column 1 on, and are visible after
    // ReadData.
    for (const Grid* g : {&e.VSFlexGrid2, &e.VSFlexGrid3, &e.VSFlexGrid4, &e.VSFlexGrid5}) {
        QCOMPARE(g->Editable(), GridEditable::None);
        for (int c = 1; c < g->Cols(); ++c) QCOMPARE(g->CellAlignment(0, c), GridAlignment::CenterCenter);
        QVERIFY(g->Visible());
    }

    // A long facility name widens its column as far as the name needs.
    const QString longName = QStringLiteral("しらかば大学医学部附属病院リハビリ外来");
    // Only the facility file is rewritten, and LoadFacilityPickList reloads that one list from it.
    WriteFileBytes(f_->PathOf(FileKind::Institution),
                   EncodeAll(std::vector{Institution(QStringLiteral("医療機関"), longName, 0)}));
    LoadFacilityPickList(f_->state);
    // 19 full-width characters: far more than the set 2000 twips.
    QVERIFY2(e.VSFlexGrid3.ColWidth(2) > 3000, qPrintable(QString::number(e.VSFlexGrid3.ColWidth(2))));
    // The column grew past 3000, yet the grid width stays 10000.
    QCOMPARE(e.VSFlexGrid3.Width(), 10000);
}

void PickListsTest::readDataKeepsTheListsLoadedBeforeAFailure() {
    // The facility file cannot be opened: a folder stands in its place.
    QFile::remove(f_->PathOf(FileKind::Institution));
    QVERIFY(QDir().mkpath(f_->PathOf(FileKind::Institution)));
    // The content list's row count is taken before ReadData, to prove that the list read after the
    // facility file is left as it was.
    const int untouchedRows = f_->state.Entry.VSFlexGrid4.Rows();

    ReadData(f_->state);
    // The failure is reported once and reading stops there. The family list, read before it, is
    // filled with 3 rows, while the content list, read after it, is untouched.
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    QCOMPARE(f_->ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("エラーの場所： ReadData :  4669")));
    QCOMPARE(f_->state.Entry.VSFlexGrid2.Rows(), 3);
    QCOMPARE(f_->state.Entry.VSFlexGrid4.Rows(), untouchedRows);
    // After the failure the facility file is not left open in the shared file table.
    QVERIFY(!f_->state.Files.IsOpen(FileKind::Institution));
}

void PickListsTest::masterChangeReloadsItsList() {
    ReadData(f_->state);
    // Sets up the reload on master-change notices before any notice is sent; the checks that
    // follow depend on it.
    RefreshPickListsOnMasterChange(f_->state);
    WriteFileBytes(f_->PathOf(FileKind::Result),
                   EncodeAll(std::vector{Keyword(QStringLiteral("異常なし")), Keyword(QStringLiteral("要再検査"))}));
    // The family file is emptied. Had the family list reloaded, it would drop to a header row
    // only, but it stays at 3.
    WriteFileBytes(f_->PathOf(FileKind::Family), QByteArray());

    // A Result notice reloads just the result list: 2 records give 3 rows, with the new keyword on
    // row 2.
    f_->state.NotifyMasterListChanged(SharedState::MasterList::Result);
    QCOMPARE(f_->state.Entry.VSFlexGrid5.Rows(), 3);
    QCOMPARE(f_->state.Entry.VSFlexGrid5.TextMatrix(2, 1), QStringLiteral("要再検査"));
    QCOMPARE(f_->state.Entry.VSFlexGrid2.Rows(), 3);  // only the written list reloads

    QFile::remove(f_->PathOf(FileKind::Content));
    // A folder in place of the content file makes the reload fail. The failure is reported with
    // the same ReadData place as a failed start-up read, and as one message only.
    QVERIFY(QDir().mkpath(f_->PathOf(FileKind::Content)));
    f_->state.NotifyMasterListChanged(SharedState::MasterList::Content);
    QCOMPARE(f_->ui.messages.size(), size_t(1));
    QVERIFY(f_->ui.LastMessage().text.contains(QStringLiteral("ReadData :  4669")));
}

QTEST_GUILESS_MAIN(PickListsTest)
#include "tst_picklists.moc"
