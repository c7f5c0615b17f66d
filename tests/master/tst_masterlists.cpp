// The master lists: loading, adding, deleting, saving, saving a new order,
// the duplicate and list checks, the fare totals, the relations and the
// regeneration of the default keyword lists, checked on the files they write.

#include "common/Paths.h"
#include "common/SharedState.h"
#include "master/MasterLists.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "FakeUi.h"
#include "FileSizeLimit.h"
#include "TestFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>

using namespace harumoa;
using namespace harumoa::test;

// Lets MasterList travel in QVariant, which QTest::addColumn and QFETCH need for the data-driven
// tests.
Q_DECLARE_METATYPE(harumoa::SharedState::MasterList)

// ---- A rename that can be made to fail -------------------------------------
// A file rebuilt whole is written to a temporary file that is then renamed over
// the old one. Failing that rename stands in for a crash after the temporary
// file was written and before it replaced the old one.
namespace {
// When true, renames whose target ends in 家族.dat fail with EIO; interruptedDeletionLeavesOldFile
// sets it only around one call.
std::atomic<bool> failRenameOntoFamily{false};
// Size of the source file seen by the last refused rename, so the test can check that the
// temporary file was complete. It is -1 until such a rename happens.
std::atomic<qint64> sizeOfRenamedTemporary{-1};
}  // namespace

// Replaces the C library rename for the whole test binary, since the dynamic linker resolves calls
// to this definition first. Every other rename is passed to the next definition, found with
// dlsym(RTLD_NEXT).
extern "C" int rename(const char* from, const char* to) {
    // Compares the target's bytes with the UTF-8 form of the file name, so the match assumes paths
    // reach rename in UTF-8.
    if (failRenameOntoFamily && QByteArray(to).endsWith(QStringLiteral("家族.dat").toUtf8())) {
        struct stat info {};
        // The temporary file's size is taken before refusing, while it still sits at its own path.
        if (stat(from, &info) == 0) sizeOfRenamedTemporary = info.st_size;
        // Failure is reported as a real rename reports it, with errno set and -1 returned, so the
        // caller takes its ordinary error path.
        errno = EIO;
        return -1;
    }
    using RenameFunction = int (*)(const char*, const char*);
    // Looked up on the first call and kept for later ones.
    static const auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

namespace {

// Record with only the name and relation given.
FamilyRecord Family(const QString& name, const QString& relation) { return {name, relation}; }

// Facility with a fixed doctor and address and two routes whose fares are fare1 and fare2. The
// total is passed separately and is not computed from the fares, so callers keep it consistent
// themselves, e.g. 400 and 220 with 620.
InstitutionRecord Facility(const QString& kind, const QString& name, const QString& department,
                           const QString& fare1 = {}, const QString& fare2 = {}, qint32 total = 0) {
    InstitutionRecord r;
    r.FacilityKind = kind;
    r.FacilityName = name;
    r.Department = department;
    r.Doctor = QStringLiteral("山田医師");
    r.Address = QStringLiteral("東京都千代田区1-1");
    r.Route[0] = {QStringLiteral("電車"), QStringLiteral("新宿-東京"), fare1};
    r.Route[1] = {QStringLiteral("バス"), QStringLiteral("東京駅-病院"), fare2};
    r.FareTotal = total;
    return r;
}

// One keyword record per word, in the given order.
std::vector<KeywordRecord> Keywords(const QStringList& words) {
    std::vector<KeywordRecord> records;
    for (const QString& w : words) records.push_back({w});
    return records;
}

// Splits a record file into fixed-length records. Trailing bytes shorter than Record::Length are
// ignored, so a short file gives fewer records rather than a failure.
template <class Record>
std::vector<Record> StoredRecords(const QString& path) {
    const QByteArray bytes = ReadFileBytes(path);
    std::vector<Record> records;
    for (int at = 0; at + Record::Length <= bytes.size(); at += Record::Length)
        records.push_back(Decoded<Record>(bytes.mid(at, Record::Length)));
    return records;
}

// Texts of one column from row 1 down, leaving out header row 0.
QStringList ColumnTexts(const Grid& grid, int col) {
    QStringList texts;
    for (int row = 1; row < grid.Rows(); ++row) texts << grid.TextMatrix(row, col);
    return texts;
}

// Builds message text in the expected layout: each line, the last one included, is followed by CR,
// two spaces and CR.
QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r  \r");
    return text;
}

// Expected text of the refusal shown when a save finds blocking duplicates.
const QString DuplicateRefusal =
    Lines({QStringLiteral("重複データがあります。"), QStringLiteral("修正をお願いします。")});

}  // namespace

// init() gives each test a fresh temporary home, fake UI, shared state and master state, and
// cleanup() releases them. As a result, files, answers and notifications do not carry over from
// one test to the next.
class MasterListsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadersFillTablesFromTheFiles();
    void loaderFailureIsReportedUnderItsLabel();
    void addRowTwiceGivesOnePendingRow_data();
    void addRowTwiceGivesOnePendingRow();
    void addedRowDeletedWithoutQuestionLeavesFile();
    void unchangedSaveWritesNothing_data();
    void unchangedSaveWritesNothing();
    void newAndChangedRowsAreWritten();
    void duplicatesAreMarkedAndBlockOrNot_data();
    void duplicatesAreMarkedAndBlockOrNot();
    void facilityKindsAreChecked_data();
    void facilityKindsAreChecked();
    void fareCellsAreChecked();
    void fareEditKeepsLeadingNumberAndTotal_data();
    void fareEditKeepsLeadingNumberAndTotal();
    void emptyKeywordIsRefused();
    void deletionRebuildsFileInTableOrder();
    void deletionAnsweredNoChangesNothing();
    void deletingOnlyFamilyMemberLeavesEmptyFile();
    void deletionKeepsEveryRowBeyond3000();
    void interruptedDeletionLeavesOldFile();
    void fullDiskDeletionKeepsTheList();
    void fullDiskRegenerationIsNotAnnounced();
    void confirmedRowMoveRewritesInNewOrder();
    void rowMoveAnsweredNoLeavesFile();
    void headerClicksSortUpThenDown();
    void relationsFromListAndFile();
    void regenerationReplacesBothFolders();
    void regenerationStopsAtSecondNo();

private:
    // Data folder inside the temporary home; the trailing slash lets file names be appended
    // directly.
    QString Data() const { return home_->Path() + QStringLiteral("DataCabinet/"); }
    QString PathOf(FileKind kind) const { return Data() + RecordFileName(kind); }
    void WriteFamily(const std::vector<FamilyRecord>& records) {
        // Files are written through the program's own Rewrite, so each test starts from files in
        // the stored record format.
        state_->Files.Rewrite(FileKind::Family, Data(), records);
    }
    void WriteFacilities(const std::vector<InstitutionRecord>& records) {
        state_->Files.Rewrite(FileKind::Institution, Data(), records);
    }
    void WriteKeywords(FileKind kind, const QStringList& words) {
        state_->Files.Rewrite(kind, Data(), Keywords(words));
    }
    // Backdates a file so that any write shows in its modification time.
    void Backdate(const QString& path) {
        // Three days back, so any write made during the test gives a clearly newer time.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                 QFileDevice::FileModificationTime));
    }
    // The list actions called later take no list argument and work on the list stored in Shown, so
    // it is set before loading.
    void Show(MasterList list) {
        master_->Shown = list;
        LoadMasterList(*state_, *master_, list);
    }

    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<MasterState> master_;
    std::vector<MasterList> notified_;
};

// The data folder is created before DataFolder points at it. The MasterListChanged callback
// records each notification, so tests can check which lists were announced and in what order.
void MasterListsTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    state_ = std::make_unique<SharedState>(*ui_);
    master_ = std::make_unique<MasterState>();
    QDir().mkpath(Data());
    state_->DataFolder = Data();
    notified_.clear();
    state_->MasterListChanged.push_back([this](MasterList list) { notified_.push_back(list); });
}

// Released in reverse order of creation, since the shared state was built with a reference to the
// fake UI.
void MasterListsTest::cleanup() {
    master_.reset();
    state_.reset();
    ui_.reset();
    home_.reset();
}

// Loads all four lists from freshly written files, then checks contents, headers, widths, heights,
// alignment, fonts and editing settings of each table.
void MasterListsTest::loadersFillTablesFromTheFiles() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻"))});
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("中央病院"),
                              QStringLiteral("内科"), QStringLiteral("400"), QStringLiteral("220"),
                              620)});
    WriteKeywords(FileKind::Content, {QStringLiteral("血液検査")});
    WriteKeywords(FileKind::Result, {QStringLiteral("異常なし"), QStringLiteral("要再検査")});
    LoadAllMasterLists(*state_, *master_);
    // No message means every loader succeeded.
    QVERIFY(ui_->messages.empty());

    const Grid& family = master_->VSFlexGrid2;
    QCOMPARE(family.Rows(), 3);
    QCOMPARE(family.Cols(), 3);
    QCOMPARE(family.TextMatrix(0, 1), QStringLiteral("受診者"));
    QCOMPARE(family.TextMatrix(0, 2), QStringLiteral("続柄"));
    // Column 0 numbers the rows from 1 in file order.
    QCOMPARE(ColumnTexts(family, 0), QStringList({"1", "2"}));
    QCOMPARE(ColumnTexts(family, 1),
             QStringList({QStringLiteral("山田　太郎"), QStringLiteral("山田　花子")}));
    QCOMPARE(family.ColWidth(0), 600);
    QCOMPARE(family.ColWidth(1), 1500);
    QCOMPARE(family.ColWidth(2), 500);
    QCOMPARE(family.RowHeight(0), 350);
    QCOMPARE(family.RowHeight(1), 500);
    QCOMPARE(family.ColAlignment(0), GridAlignment::RightCenter);
    QCOMPARE(family.CellAlignment(0, 1), GridAlignment::CenterCenter);
    QVERIFY(family.RowDragging());
    QCOMPARE(family.Editable(), GridEditable::KeyboardMouse);

    const Grid& facilities = master_->VSFlexGrid3;
    QCOMPARE(facilities.Cols(), 18);
    QStringList headers;
    for (int col = 0; col < 18; ++col) headers << facilities.TextMatrix(0, col);
    QCOMPARE(headers, QStringList({"", "医療機関/薬局区分", "医療機関名/薬局名", "診察科名",
                                   "担当医師名", "所在地", "交通機関1", "出発-到着1",
                                   "往復交通費1", "交通機関2", "出発-到着2", "往復交通費2",
                                   "交通機関3", "出発-到着3", "往復交通費3", "往復交通費計", "Rec",
                                   ""}));
    QCOMPARE(facilities.TextMatrix(1, 8), QStringLiteral("400"));
    QCOMPARE(facilities.TextMatrix(1, 11), QStringLiteral("220"));
    QCOMPARE(facilities.TextMatrix(1, 15), QStringLiteral("620"));
    QCOMPARE(facilities.TextMatrix(1, 16), QStringLiteral("1"));
    // Column 16, headed Rec, holds the record number and is hidden.
    QVERIFY(facilities.ColHidden(16));
    QCOMPARE(facilities.ColWidth(0), 700);
    QCOMPARE(facilities.ColWidth(5), 2500);
    QCOMPARE(facilities.CellFontSize(0, 2), 8.0);
    QCOMPARE(facilities.CellFontName(1, 2), QStringLiteral("Meiryo UI"));

    QCOMPARE(ColumnTexts(master_->VSFlexGrid4, 1), QStringList({QStringLiteral("血液検査")}));
    QCOMPARE(master_->VSFlexGrid5.TextMatrix(0, 1), QStringLiteral("治療・検査結果"));
    // The header plus the two stored results.
    QCOMPARE(master_->VSFlexGrid5.Rows(), 3);
    QCOMPARE(master_->VSFlexGrid5.ColWidth(0), 700);
}

// With a data folder that does not exist both loaders fail. Each reports once, under the title
// エラー発生表示, with its own routine name in the message.
void MasterListsTest::loaderFailureIsReportedUnderItsLabel() {
    state_->DataFolder = home_->Path() + QStringLiteral("missing/");
    SetVsgrid22(*state_, *master_);
    SetVsgrid25(*state_, *master_);
    QCOMPARE(ui_->messages.size(), size_t(2));
    QVERIFY(ui_->messages[0].text.contains(QStringLiteral("エラーの場所： SetVsgrid22 :  9105")));
    QVERIFY(ui_->messages[0].text.contains(QStringLiteral("エラー番号： 76")));
    QVERIFY(ui_->messages[1].text.contains(QStringLiteral("SetVsgrid25 :  4803")));
    QCOMPARE(ui_->messages[0].title, QStringLiteral("エラー発生表示"));
}

void MasterListsTest::addRowTwiceGivesOnePendingRow_data() {
    QTest::addColumn<int>("members");
    QTest::newRow("empty list") << 0;
    QTest::newRow("two members") << 2;
}

// A second AddListRow while a new row is pending adds nothing. One red marker row sits at the top,
// and the stored rows are shifted down by one.
void MasterListsTest::addRowTwiceGivesOnePendingRow() {
    QFETCH(int, members);
    std::vector<FamilyRecord> records;
    for (int i = 1; i <= members; ++i) records.push_back(Family(QStringLiteral("人%1").arg(i), "本人"));
    WriteFamily(records);
    Show(MasterList::Family);
    AddListRow(*state_, *master_);
    AddListRow(*state_, *master_);

    const Grid& grid = master_->VSFlexGrid2;
    // Stored rows plus header plus the single new row, e.g. 2 + 1 + 1 = 4.
    QCOMPARE(grid.Rows(), members + 2);
    QCOMPARE(ColumnTexts(grid, 0).count(NewRowMarker), 1);
    QCOMPARE(grid.TextMatrix(1, 0), NewRowMarker);
    QCOMPARE(grid.CellForeColour(1, 0), Rgb(255, 0, 0));
    QCOMPARE(grid.RowHeight(1), 500);
    QCOMPARE(grid.TopRow(), 1);
    QVERIFY(grid.TextMatrix(1, 1).isEmpty());
    if (members > 0) QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("人1"));
    // While a new row is pending, row dragging is off in every table, not only the shown one.
    for (const MasterList list : AllMasterLists) QVERIFY(!master_->Table(list).RowDragging());
}

// Row 2, a stored entry, is selected, yet the delete removes the pending new row without asking
// and without touching the file.
void MasterListsTest::addedRowDeletedWithoutQuestionLeavesFile() {
    WriteKeywords(FileKind::Result, {QStringLiteral("異常なし"), QStringLiteral("要経過観察")});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Result));
    Show(MasterList::Result);
    AddListRow(*state_, *master_);
    master_->VSFlexGrid5.SetTextMatrix(1, 1, QStringLiteral("打ちかけ"));
    master_->VSFlexGrid5.Select(2, 1);
    DeleteListRow(*state_, *master_);

    QVERIFY(ui_->messages.empty());
    QCOMPARE(ColumnTexts(master_->VSFlexGrid5, 1),
             QStringList({QStringLiteral("異常なし"), QStringLiteral("要経過観察")}));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Result)), before);
    // No notification, because the file was not rewritten.
    QVERIFY(notified_.empty());
    // No row is current any more: a second press asks for one.
    DeleteListRow(*state_, *master_);
    QCOMPARE(ui_->MessageTexts(), QStringList({QStringLiteral("行を選択してください。")}));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::None);
}

// Each row names a list, a column and an edit. An empty edit saves the table untouched; the others
// only add trailing spaces to a stored value.
void MasterListsTest::unchangedSaveWritesNothing_data() {
    QTest::addColumn<MasterList>("list");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("edit");
    QTest::newRow("family") << MasterList::Family << 1 << QString();
    QTest::newRow("family name with trailing spaces")
        << MasterList::Family << 1 << QStringLiteral("山田　太郎   ");
    QTest::newRow("facilities") << MasterList::Institution << 4 << QString();
    QTest::newRow("facility doctor with trailing spaces")
        << MasterList::Institution << 4 << QStringLiteral("山田医師  ");
    QTest::newRow("contents") << MasterList::Content << 1 << QString();
    QTest::newRow("result with trailing spaces")
        << MasterList::Result << 1 << QStringLiteral("異常なし ");
}

// Saving compares cleaned fields: nothing differs, so no record is written,
// the file keeps its bytes and time, and only the facility table reloads.
void MasterListsTest::unchangedSaveWritesNothing() {
    QFETCH(MasterList, list);
    QFETCH(int, col);
    QFETCH(QString, edit);
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻"))});
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("中央病院"),
                              QStringLiteral("内科"), QStringLiteral("400"), QString(), 400)});
    WriteKeywords(FileKind::Content, {QStringLiteral("血液検査"), QStringLiteral("尿検査")});
    WriteKeywords(FileKind::Result, {QStringLiteral("異常なし"), QStringLiteral("要再検査")});
    // Backdated, so an unwanted write would show in the modification time as well as in the bytes.
    const QString path = PathOf(FileKindOf(list));
    Backdate(path);
    const QByteArray bytes = ReadFileBytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    Show(list);
    Grid& grid = master_->Table(list);
    if (!edit.isEmpty()) grid.SetTextMatrix(1, col, edit);
    // The spy is attached after loading and editing, so it counts only reloads made by the save.
    QSignalSpy reloads(&grid, &Grid::structureChanged);
    SaveList(*state_, *master_);

    QVERIFY(ui_->messages.empty());
    QVERIFY(ui_->waits.empty());
    QCOMPARE(ReadFileBytes(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QVERIFY(notified_.empty());
    QCOMPARE(reloads.isEmpty(), list != MasterList::Institution);
    // The trailing spaces stay in the cell; only the comparison with the file ignores them.
    if (!edit.isEmpty() && list != MasterList::Institution) QCOMPARE(grid.TextMatrix(1, col), edit);
}

// Adds a facility and edits a stored one, then saves once. Only the new and the changed records
// are written, the untouched first record reads back equal, and the list reloads.
void MasterListsTest::newAndChangedRowsAreWritten() {
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("中央病院"),
                              QStringLiteral("内科"), QStringLiteral("400"), QString(), 400),
                     Facility(QStringLiteral("薬局"), QStringLiteral("駅前薬局"), QString())});
    Show(MasterList::Institution);
    AddListRow(*state_, *master_);
    Grid& grid = master_->VSFlexGrid3;
    // The new row is row 1, so the two stored facilities are now rows 2 and 3.
    grid.SetTextMatrix(1, FacilityColumn::Kind, QStringLiteral("クリニック"));
    grid.SetTextMatrix(1, FacilityColumn::Name, QStringLiteral("さくらクリニック"));
    grid.SetTextMatrix(1, FacilityColumn::Address, QStringLiteral(" 東京都港区１－２　サクラビル "));
    // Fare 1 is typed with a thousands comma and is stored with it, as the check on Route[0]
    // shows.
    grid.SetTextMatrix(1, FacilityColumn::Fare(1), QStringLiteral("1,200"));
    grid.SetTextMatrix(1, FacilityColumn::Fare(2), QStringLiteral("120.5"));
    // Row 3 is record 2, changed; row 2 (record 1) stays as it is.
    grid.SetTextMatrix(3, FacilityColumn::Doctor, QStringLiteral("佐藤"));
    SaveList(*state_, *master_);

    QVERIFY(ui_->messages.empty());
    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    QCOMPARE(stored.size(), size_t(3));
    QCOMPARE(stored[0], Facility(QStringLiteral("病院"), QStringLiteral("中央病院"),
                                 QStringLiteral("内科"), QStringLiteral("400"), QString(), 400));
    QCOMPARE(stored[1].Doctor, QStringLiteral("佐藤"));
    QCOMPARE(stored[2].FacilityName, QStringLiteral("さくらクリニック"));
    // The address as typed, only the blanks around it gone: full-width
    // digits, the ideographic space and katakana stay (サクラビル is
    // 83 54 83 4E 83 89 83 72 83 8B in code page 932).
    QCOMPARE(stored[2].Address, QStringLiteral("東京都港区１－２　サクラビル"));
    QVERIFY(ReadFileBytes(PathOf(FileKind::Institution))
                .contains(QByteArray("\x82\x50\x81\x7c\x82\x51\x81\x40\x83\x54\x83\x4e\x83\x89\x83\x72\x83\x8b")));
    QCOMPARE(stored[2].Route[0].Fare, QStringLiteral("1,200"));
    // 1200 + 121 (a half rounds away from zero).
    QCOMPARE(stored[2].FareTotal, 1321);
    // Two rows written, each flashed for 0.2 seconds; the list reloaded.
    QCOMPARE(ui_->waits, std::vector<double>({0.2, 0.2}));
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Institution}));
    // After the reload the new record is number 3, and the rows follow file order.
    QCOMPARE(ColumnTexts(grid, 0), QStringList({"1", "2", "3"}));
    // Column 15 shows the recomputed total, 1321.
    QCOMPARE(grid.TextMatrix(3, 15), QStringLiteral("1321"));
    // Dragging is back on once no new row is pending.
    QVERIFY(grid.RowDragging());
}

// For each case, the data gives the stored texts and the stored entry expected to be marked. It
// also gives how many columns from column 1 get marked, the mark colour, and whether the save is
// refused.
void MasterListsTest::duplicatesAreMarkedAndBlockOrNot_data() {
    QTest::addColumn<MasterList>("list");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("markedRow");
    QTest::addColumn<int>("markedCols");
    QTest::addColumn<Colour>("mark");
    QTest::addColumn<bool>("blocks");
    // Full-width lower-case and half-width upper-case letters count as the same family name, so
    // entries 2 and 4 clash and entry 2 is marked.
    QTest::newRow("family ｙａｍａｄａ / YAMADA")
        << MasterList::Family
        << QStringList({QStringLiteral("佐藤"), QStringLiteral("ｙａｍａｄａ"),
                        QStringLiteral("鈴木"), QStringLiteral("YAMADA")})
        << 2 << 1 << Rgb(255, 0, 0) << true;
    // Kind, name and department are compared with half-width and full-width kana treated alike:
    // ﾅｲｶ matches ナイカ, and entry 3 is marked across three columns.
    QTest::newRow("facilities, same kind, name and department")
        << MasterList::Institution
        << QStringList({QStringLiteral("病院|中央病院|内科"), QStringLiteral("病院|中央病院|外科"),
                        QStringLiteral("病院|中央病院|ﾅｲｶ"), QStringLiteral("病院|中央病院|ナイカ")})
        << 3 << 3 << Rgb(255, 0, 0) << true;
    // The same characters split differently over name and department are no duplicate, so the
    // fields are compared one by one, not joined.
    QTest::newRow("facilities, pieces that only join alike")
        << MasterList::Institution
        << QStringList({QStringLiteral("病院|中央|病院内科"), QStringLiteral("病院|中央病院|内科")})
        << 0 << 0 << Rgb(0, 0, 0) << false;
    // Content duplicates are marked in their own colour but do not stop the save.
    QTest::newRow("contents")
        << MasterList::Content
        << QStringList({QStringLiteral("血液検査"), QStringLiteral("尿検査"),
                        QStringLiteral("尿検査")})
        << 2 << 1 << Rgb(0, 0, 128) << false;
    // Unlike family names, contents are compared without folding character width.
    QTest::newRow("contents differing in width only are no duplicates")
        << MasterList::Content << QStringList({QStringLiteral("CT"), QStringLiteral("ＣＴ")}) << 0
        << 0 << Rgb(0, 0, 0) << false;
    // Result duplicates stop the save, and the first of the two matching entries is marked.
    QTest::newRow("results")
        << MasterList::Result
        << QStringList({QStringLiteral("異常なし"), QStringLiteral("要再検査"),
                        QStringLiteral("異常なし")})
        << 1 << 1 << Rgb(0, 128, 0) << true;
}

// The texts are the stored entries (facilities as kind|name|department); a
// new entry is added above them and the list saved.
void MasterListsTest::duplicatesAreMarkedAndBlockOrNot() {
    QFETCH(MasterList, list);
    QFETCH(QStringList, texts);
    QFETCH(int, markedRow);
    QFETCH(int, markedCols);
    QFETCH(Colour, mark);
    QFETCH(bool, blocks);
    const QString path = PathOf(FileKindOf(list));
    switch (list) {
    case MasterList::Family: {
        std::vector<FamilyRecord> records;
        for (const QString& name : texts) records.push_back(Family(name, QStringLiteral("本人")));
        WriteFamily(records);
        break;
    }
    case MasterList::Institution: {
        std::vector<InstitutionRecord> records;
        for (const QString& text : texts) {
            const QStringList parts = text.split(u'|');
            records.push_back(Facility(parts[0], parts[1], parts[2]));
        }
        WriteFacilities(records);
        break;
    }
    default: WriteKeywords(FileKindOf(list), texts); break;
    }
    const QByteArray before = ReadFileBytes(path);
    Show(list);
    AddListRow(*state_, *master_);
    Grid& grid = master_->Table(list);
    // The new entry matches none of the stored ones, so any mark comes from the stored entries
    // alone.
    grid.SetTextMatrix(1, 1, list == MasterList::Institution ? QStringLiteral("病院")
                                                            : QStringLiteral("新しい項目"));
    if (list == MasterList::Institution) grid.SetTextMatrix(1, 2, QStringLiteral("新病院"));

    // The returned flag tells whether the duplicates stop a save, and the marked cells are
    // coloured as the check runs.
    QCOMPARE(FindDuplicateRows(*state_, *master_, list), blocks);
    // The new entry is row 1, so a stored entry k is row k + 1.
    const int marked = markedRow > 0 ? markedRow + 1 : 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        for (int col = 1; col < grid.Cols(); ++col) {
            // Only the marked row's first markedCols columns carry the colour; every other cell
            // stays white.
            const bool expected = row == marked && col <= markedCols;
            QCOMPARE(grid.CellBackColour(row, col), expected ? mark : Rgb(255, 255, 255));
        }
    }
    // The marked row is scrolled to the top.
    if (marked > 0) QCOMPARE(grid.TopRow(), marked);
    // Family and facility duplicates also become the current row.
    if (marked > 0 && (list == MasterList::Family || list == MasterList::Institution))
        QCOMPARE(grid.Row(), marked);

    // The save runs the same check, so a blocking duplicate refuses it and keeps the mark.
    SaveList(*state_, *master_);
    if (blocks) {
        QCOMPARE(ui_->MessageTexts(), QStringList({DuplicateRefusal}));
        QCOMPARE(ui_->LastMessage().icon, MessageIcon::Error);
        QCOMPARE(ReadFileBytes(path), before);
        QCOMPARE(grid.CellBackColour(marked, 1), mark);
    } else {
        QVERIFY(ui_->messages.empty());
        // A save that goes through appends exactly one record, the new entry.
        QCOMPARE(QFileInfo(path).size(), before.size() + RecordLength(FileKindOf(list)));
    }
}

// Every kind from AcceptedFacilityKinds is accepted; empty, trailing-space and unknown kinds are
// refused.
void MasterListsTest::facilityKindsAreChecked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    for (const QString& kind : AcceptedFacilityKinds()) QTest::newRow(qPrintable(kind)) << kind << true;
    QTest::newRow("empty") << QString() << false;
    // The kind is compared as typed, so a trailing space is not trimmed away.
    QTest::newRow("with a trailing space") << QStringLiteral("病院 ") << false;
    QTest::newRow("hospital") << QStringLiteral("hospital") << false;
}

void MasterListsTest::facilityKindsAreChecked() {
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    WriteFacilities({Facility(QStringLiteral("薬局"), QStringLiteral("駅前薬局"), QString())});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Institution));
    Show(MasterList::Institution);
    AddListRow(*state_, *master_);
    Grid& grid = master_->VSFlexGrid3;
    grid.SetTextMatrix(1, FacilityColumn::Kind, kind);
    grid.SetTextMatrix(1, FacilityColumn::Name, QStringLiteral("中央病院"));
    // onMessage fires while the message is shown, catching the kind cell's colour at that moment.
    Colour shownWhileAsked = 0;
    ui_->onMessage = [&](const FakeUi::ShownMessage&) { shownWhileAsked = grid.CellBackColour(1, 1); };
    SaveList(*state_, *master_);

    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    if (accepted) {
        QVERIFY(ui_->messages.empty());
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1].FacilityKind, kind);
        return;
    }
    QCOMPARE(ui_->MessageTexts(),
             QStringList({QStringLiteral("1列目の医療機関/薬局区分が不適切です。 \r"
                                         "右クリックでメニューから選択してください。")}));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::None);
    // The bad cell is red while the message is up and white again after it closes.
    QCOMPARE(shownWhileAsked, Rgb(255, 0, 0));
    QCOMPARE(grid.CellBackColour(1, 1), Rgb(255, 255, 255));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Institution)), before);
}

// One fare holding text stops the save. The fare with spaces and a comma is not marked, and the
// total counts 400 and 1000.
void MasterListsTest::fareCellsAreChecked() {
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("中央病院"), "内科",
                              QStringLiteral("400"), QString(), 400)});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Institution));
    Show(MasterList::Institution);
    Grid& grid = master_->VSFlexGrid3;
    grid.SetTextMatrix(1, FacilityColumn::Fare(2), QStringLiteral("片道"));
    grid.SetTextMatrix(1, FacilityColumn::Fare(3), QStringLiteral(" 1,000 "));
    SaveList(*state_, *master_);
    QCOMPARE(ui_->MessageTexts(),
             QStringList({QStringLiteral("金額の項目に文字が入力されています。　保存を中止します。")}));
    QCOMPARE(grid.CellBackColour(1, FacilityColumn::Fare(2)), Rgb(255, 0, 0));
    QCOMPARE(grid.CellBackColour(1, FacilityColumn::Fare(3)), Rgb(255, 255, 255));
    // 400 + 1000 = 1400, with 片道 counting as nothing.
    QCOMPARE(grid.TextMatrix(1, FacilityColumn::FareTotal), QStringLiteral("1400"));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Institution)), before);
}

// col is the edited column, typed the text put in, kept the cell text after RecalcFareTotal, and
// total the expected total column.
void MasterListsTest::fareEditKeepsLeadingNumberAndTotal_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("total");
    // Only the number at the start is kept: the full-width comma ends it after １, so the cell
    // becomes 1 and the total 1 + 220 = 221.
    QTest::newRow("full-width １，２００") << 8 << QStringLiteral("１，２００") << "1" << "221";
    // Text after the digits is dropped: 1200 + 220 = 1420.
    QTest::newRow("1200円") << 8 << QStringLiteral("1200円") << "1200" << "1420";
    // An emptied fare becomes 0, so the total is 400 + 0 = 400.
    QTest::newRow("emptied") << 11 << QString() << "0" << "400";
    // Decimals stay: 400 + 220 + 15.5 = 635.5.
    QTest::newRow("third fare 15.5") << 14 << QStringLiteral("15.5") << "15.5" << "635.5";
    // A number typed into the total column is replaced by the sum of the fares, 620.
    QTest::newRow("total typed over") << 15 << QStringLiteral("9999") << "620" << "620";
    // Column 7 is a route text, not a fare, so the text stays and the total is unchanged.
    QTest::newRow("not an amount column") << 7 << QStringLiteral("1200円") << "1200円" << "620";
}

void MasterListsTest::fareEditKeepsLeadingNumberAndTotal() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, total);
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("中央病院"), "内科",
                              QStringLiteral("400"), QStringLiteral("220"), 620)});
    Show(MasterList::Institution);
    Grid& grid = master_->VSFlexGrid3;
    grid.SetTextMatrix(1, col, typed);
    RecalcFareTotal(grid, 1, col);
    QCOMPARE(grid.TextMatrix(1, col), kept);
    QCOMPARE(grid.TextMatrix(1, FacilityColumn::FareTotal), total);
}

// A blank keyword of two spaces stops the save of either keyword list with a message naming that
// list, and neither file changes.
void MasterListsTest::emptyKeywordIsRefused() {
    WriteKeywords(FileKind::Content, {QStringLiteral("血液検査")});
    WriteKeywords(FileKind::Result, {QStringLiteral("異常なし")});
    const QByteArray contents = ReadFileBytes(PathOf(FileKind::Content));
    const QByteArray results = ReadFileBytes(PathOf(FileKind::Result));
    for (const MasterList list : {MasterList::Content, MasterList::Result}) {
        Show(list);
        AddListRow(*state_, *master_);
        master_->Table(list).SetTextMatrix(1, 1, QStringLiteral("  "));
        SaveList(*state_, *master_);
    }
    QCOMPARE(ui_->MessageTexts(),
             QStringList({QStringLiteral("治療・検査内容の登録がないので処理を中止します。     "),
                          QStringLiteral("治療・検査結果の登録がないので処理を中止します。     ")}));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Content)), contents);
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Result)), results);
}

// A deletion stores the table as it stands: the other rows' unsaved edits
// too, in table order, numbered from 1.
void MasterListsTest::deletionRebuildsFileInTableOrder() {
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("A病院"), "内科",
                              QStringLiteral("400"), QString(), 400),
                     Facility(QStringLiteral("薬局"), QStringLiteral("B薬局"), QString()),
                     Facility(QStringLiteral("医院"), QStringLiteral("C医院"), "眼科",
                              QStringLiteral("300"), QStringLiteral("200"), 500)});
    Show(MasterList::Institution);
    Grid& grid = master_->VSFlexGrid3;
    // Unsaved edit on row 3 (C医院), which the deletion must still store.
    grid.SetTextMatrix(3, FacilityColumn::Doctor, QStringLiteral("未保存の医師"));
    // Row 2, B薬局, is the row to delete.
    grid.Select(2, 3);
    Colour shownWhileAsked = 0;
    // Records row 2's colour while the question is shown, which must be red.
    ui_->onMessage = [&](const FakeUi::ShownMessage&) { shownWhileAsked = grid.CellBackColour(2, 5); };
    ui_->AnswerYes();
    DeleteListRow(*state_, *master_);

    QCOMPARE(ui_->MessageTexts(),
             QStringList({Lines({QStringLiteral("現在選択されている行のデータを削除します。"),
                                 QStringLiteral("実行しますか?")})}));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::Question);
    QCOMPARE(shownWhileAsked, Rgb(255, 0, 0));
    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0].FacilityName, QStringLiteral("A病院"));
    QCOMPARE(stored[1].FacilityName, QStringLiteral("C医院"));
    QCOMPARE(stored[1].Doctor, QStringLiteral("未保存の医師"));
    QCOMPARE(stored[1].FareTotal, 500);
    // The remaining records are renumbered 1 and 2 in the hidden record column.
    QCOMPARE(ColumnTexts(grid, 16), QStringList({"1", "2"}));
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Institution}));
    // Nothing is left of the temporary file.
    QCOMPARE(QDir(Data()).entryList(QDir::Files), QStringList({RecordFileName(FileKind::Institution)}));
}

// Answering No leaves the rows and the file as they were and removes the red mark again.
void MasterListsTest::deletionAnsweredNoChangesNothing() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻"))});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Family));
    Show(MasterList::Family);
    Grid& grid = master_->VSFlexGrid2;
    grid.Select(2, 1);
    ui_->AnswerNo();
    DeleteListRow(*state_, *master_);
    QCOMPARE(ui_->messages.size(), size_t(1));
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.CellBackColour(2, 1), Rgb(255, 255, 255));
    QCOMPARE(grid.CellBackColour(2, 2), Rgb(255, 255, 255));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Family)), before);
    QVERIFY(notified_.empty());
}

// Deleting the only family member writes an empty file. An error message then asks for at least
// one member.
void MasterListsTest::deletingOnlyFamilyMemberLeavesEmptyFile() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人"))});
    Show(MasterList::Family);
    master_->VSFlexGrid2.Select(1, 1);
    ui_->AnswerYes();
    DeleteListRow(*state_, *master_);
    QVERIFY(QFileInfo::exists(PathOf(FileKind::Family)));
    QCOMPARE(QFileInfo(PathOf(FileKind::Family)).size(), 0);
    QCOMPARE(master_->VSFlexGrid2.Rows(), 1);
    // The question, then the error message.
    QCOMPARE(ui_->messages.size(), size_t(2));
    QCOMPARE(ui_->LastMessage().text, Lines({QStringLiteral("受診者名が登録されていません。"),
                                             QStringLiteral("最低1名の登録をお願いします。")}));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::Error);
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Family}));
}

// A list longer than 3000 entries loses only the selected one. Row 5 is 検査5, so 3199 records
// remain, with 検査4 followed by 検査6 and the last entry kept.
void MasterListsTest::deletionKeepsEveryRowBeyond3000() {
    QStringList words;
    for (int i = 1; i <= 3200; ++i) words << QStringLiteral("検査%1").arg(i);
    WriteKeywords(FileKind::Content, words);
    Show(MasterList::Content);
    master_->VSFlexGrid4.Select(5, 1);
    ui_->AnswerYes();
    DeleteListRow(*state_, *master_);
    const auto stored = StoredRecords<KeywordRecord>(PathOf(FileKind::Content));
    QCOMPARE(stored.size(), size_t(3199));
    QCOMPARE(stored[3].Keyword, QStringLiteral("検査4"));
    QCOMPARE(stored[4].Keyword, QStringLiteral("検査6"));
    QCOMPARE(stored.back().Keyword, QStringLiteral("検査3200"));
}

// The rename onto the family file is made to fail after the temporary file is written. The old
// file must stay intact, the temporary file must be gone, and an error report names DeleteListRow.
void MasterListsTest::interruptedDeletionLeavesOldFile() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻")),
                 Family(QStringLiteral("山田　一郎"), QStringLiteral("長男"))});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Family));
    Show(MasterList::Family);
    master_->VSFlexGrid2.Select(1, 1);
    ui_->AnswerYes();
    // Reset before arming, so a size left from earlier cannot pass the check below.
    sizeOfRenamedTemporary = -1;
    failRenameOntoFamily = true;
    DeleteListRow(*state_, *master_);
    failRenameOntoFamily = false;

    // The new file was complete when it was to replace the old one.
    QCOMPARE(sizeOfRenamedTemporary.load(), qint64(2 * FamilyRecord::Length));
    // Three records were stored, and the failed replace leaves all three.
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Family)), before);
    // No temporary file is left beside the family file.
    QCOMPARE(QDir(Data()).entryList(QDir::Files), QStringList({RecordFileName(FileKind::Family)}));
    // The question, then the error report.
    QCOMPARE(ui_->messages.size(), size_t(2));
    QVERIFY(ui_->LastMessage().text.contains(QStringLiteral("エラーの場所： DeleteListRow")));
    QCOMPARE(ui_->LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(notified_.empty());
}

// A file size limit makes the shortened file unwritable, so the file and the table both keep the
// two rows and nothing is announced.
void MasterListsTest::fullDiskDeletionKeepsTheList() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻"))});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Family));
    Show(MasterList::Family);
    master_->VSFlexGrid2.Select(1, 1);
    ui_->AnswerYes();
    {
        // Less than the one record that stays: the small file cannot be written.
        FileSizeLimit full(FamilyRecord::Length / 2);
        // The limit holds only inside this block and ends before the checks read the file.
        DeleteListRow(*state_, *master_);
    }
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Family)), before);
    // The list shows what the file holds: both rows.
    QCOMPARE(master_->VSFlexGrid2.Rows(), 3);
    QCOMPARE(master_->VSFlexGrid2.TextMatrix(1, 1), QStringLiteral("山田　太郎"));
    QCOMPARE(QDir(Data()).entryList(QDir::Files | QDir::Hidden), QStringList({RecordFileName(FileKind::Family)}));
    QVERIFY(ui_->LastMessage().text.contains(QStringLiteral("エラー番号： 61")));
    QVERIFY(notified_.empty());
}

// Gives the sample results and the user contents custom entries, then runs regeneration under a
// 4096-byte file limit with all three questions answered Yes.
void MasterListsTest::fullDiskRegenerationIsNotAnnounced() {
    const QString sample = SampleDataFolder();
    QDir().mkpath(sample);
    WriteKeywords(FileKind::Content, {QStringLiteral("自作の内容")});
    state_->Files.Rewrite(FileKind::Result, sample, Keywords({QStringLiteral("自作の結果")}));
    const QByteArray sampleResults = ReadFileBytes(sample + RecordFileName(FileKind::Result));
    const QByteArray userContents = ReadFileBytes(PathOf(FileKind::Content));
    ui_->AnswerYes(3);
    {
        FileSizeLimit full(4096);
        RegenerateKeywordLists(*state_);
    }
    // The error report, then which lists are new: the sample contents fit
    // below the limit, the sample results did not.
    QVERIFY(ui_->messages.size() >= 2);
    // The message before the last is the error report.
    QVERIFY(ui_->messages[ui_->messages.size() - 2].text.contains(QStringLiteral("エラー番号： 61")));
    const QString partial = ui_->LastMessage().text;
    QVERIFY(partial.contains(QStringLiteral("サンプルデータの検査内容.dat")));
    QVERIFY(!partial.contains(QStringLiteral("検査結果.dat")));
    // The last message lists only what was replaced and says the other files are unchanged.
    QVERIFY(!partial.contains(QStringLiteral("ユーザーデータ")));
    QVERIFY(partial.contains(QStringLiteral("ほかのファイルは元のままです。")));
    // Both custom files keep their bytes.
    QCOMPARE(ReadFileBytes(sample + RecordFileName(FileKind::Result)), sampleResults);
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Content)), userContents);
}

// Moving row 3 to row 1 and confirming rewrites the file in the new order, renumbers the rows and
// announces the list.
void MasterListsTest::confirmedRowMoveRewritesInNewOrder() {
    WriteFacilities({Facility(QStringLiteral("病院"), QStringLiteral("A病院"), "内科",
                              QStringLiteral("400"), QString(), 400),
                     Facility(QStringLiteral("薬局"), QStringLiteral("B薬局"), QString()),
                     Facility(QStringLiteral("医院"), QStringLiteral("C医院"), "眼科",
                              QStringLiteral("300"), QStringLiteral("200"), 500)});
    Backdate(PathOf(FileKind::Institution));
    const QDateTime modified = QFileInfo(PathOf(FileKind::Institution)).lastModified();
    Show(MasterList::Institution);
    Grid& grid = master_->VSFlexGrid3;
    // C医院 moves above A病院 and B薬局.
    grid.MoveRow(3, 1);
    ui_->AnswerYes();
    AfterRowMove(*state_, *master_);

    QCOMPARE(ui_->MessageTexts(), QStringList({Lines({QStringLiteral("行の入れ替えがありました。"),
                                                      QStringLiteral("この状態を保存しますか？"),
                                                      QStringLiteral("　入替を戻すのは再読込をクリック")})}));
    QCOMPARE(ColumnTexts(grid, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(ColumnTexts(grid, 2),
             QStringList({QStringLiteral("C医院"), QStringLiteral("A病院"), QStringLiteral("B薬局")}));
    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    QCOMPARE(stored.size(), size_t(3));
    QCOMPARE(stored[0], Facility(QStringLiteral("医院"), QStringLiteral("C医院"), "眼科",
                                 QStringLiteral("300"), QStringLiteral("200"), 500));
    QCOMPARE(stored[1], Facility(QStringLiteral("病院"), QStringLiteral("A病院"), "内科",
                                 QStringLiteral("400"), QString(), 400));
    QCOMPARE(stored[2].FacilityName, QStringLiteral("B薬局"));
    // The backdating makes the rewrite show as a newer time.
    QVERIFY(QFileInfo(PathOf(FileKind::Institution)).lastModified() > modified);
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Institution}));

    // The family table asks with two lines.
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻"))});
    Show(MasterList::Family);
    // The family list asks without the line about undoing by reloading.
    master_->VSFlexGrid2.MoveRow(2, 1);
    ui_->AnswerYes();
    AfterRowMove(*state_, *master_);
    QCOMPARE(ui_->LastMessage().text, Lines({QStringLiteral("行の入れ替えがありました。"),
                                             QStringLiteral("この状態を保存しますか？")}));
    QCOMPARE(StoredRecords<FamilyRecord>(PathOf(FileKind::Family)).front().PersonName,
             QStringLiteral("山田　花子"));
}

// Answering No keeps the file and leaves the moved order in the table; only ReloadList brings back
// the stored order.
void MasterListsTest::rowMoveAnsweredNoLeavesFile() {
    WriteKeywords(FileKind::Result, {QStringLiteral("異常なし"), QStringLiteral("要再検査")});
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Result));
    Show(MasterList::Result);
    master_->VSFlexGrid5.MoveRow(2, 1);
    ui_->AnswerNo();
    AfterRowMove(*state_, *master_);
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Result)), before);
    // The row numbers travel with their rows, so the unsaved move shows as 2, 1.
    QCOMPARE(ColumnTexts(master_->VSFlexGrid5, 0), QStringList({"2", "1"}));
    ReloadList(*state_, *master_);
    QCOMPARE(ColumnTexts(master_->VSFlexGrid5, 1),
             QStringList({QStringLiteral("異常なし"), QStringLiteral("要再検査")}));
    // Only the reload notified, not the declined move.
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Result}));
}

// The first click on a header sorts up and shows ▲ in the corner cell; the second click sorts down
// and shows ▼.
void MasterListsTest::headerClicksSortUpThenDown() {
    WriteFamily({Family(QStringLiteral("B"), "本人"), Family(QStringLiteral("C"), "妻"),
                 Family(QStringLiteral("A"), "長男")});
    Show(MasterList::Family);
    const Grid& grid = master_->VSFlexGrid2;
    SortByHeader(*state_, *master_, MasterList::Family, 1);
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("▲"));
    QCOMPARE(ColumnTexts(grid, 1), QStringList({"A", "B", "C"}));
    // Row numbers stay with their rows, so A's number 3 comes first.
    QCOMPARE(ColumnTexts(grid, 0), QStringList({"3", "1", "2"}));
    SortByHeader(*state_, *master_, MasterList::Family, 1);
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("▼"));
    QCOMPARE(ColumnTexts(grid, 1), QStringList({"C", "B", "A"}));
    QVERIFY(grid.Visible());
    // The other tables keep their own direction.
    QCOMPARE(master_->SortDirectionOf(MasterList::Result), 0);
}

// RelationOf gives the relation of the first record with exactly that name, and nothing for a
// partial name. StoredRelationOf gives the relation of the last matching record, or 未登録 when none
// matches.
void MasterListsTest::relationsFromListAndFile() {
    WriteFamily({Family(QStringLiteral("山田　太郎"), QStringLiteral("本人")),
                 Family(QStringLiteral("山田　花子"), QStringLiteral("妻")),
                 Family(QStringLiteral("山田　太郎"), QStringLiteral("父"))});
    QCOMPARE(RelationOf(*state_, QStringLiteral("山田　太郎")), QStringLiteral("本人"));
    QCOMPARE(RelationOf(*state_, QStringLiteral("山田")), QString());
    QCOMPARE(StoredRelationOf(*state_, QStringLiteral("山田　太郎")), QStringLiteral("父"));
    QCOMPARE(StoredRelationOf(*state_, QStringLiteral("山田　花子")), QStringLiteral("妻"));
    QCOMPARE(StoredRelationOf(*state_, QStringLiteral("佐藤")), QStringLiteral("未登録"));
    QVERIFY(ui_->messages.empty());
}

// Three Yes answers replace both keyword files in the sample and the user folders with the default
// lists, then announce both lists.
void MasterListsTest::regenerationReplacesBothFolders() {
    const QString sample = SampleDataFolder();
    QDir().mkpath(sample);
    WriteKeywords(FileKind::Content, {QStringLiteral("自作の内容")});
    state_->Files.Rewrite(FileKind::Result, sample, Keywords({QStringLiteral("自作の結果")}));
    ui_->AnswerYes(3);
    RegenerateKeywordLists(*state_);

    // DataFolder points at the user folder again after the sample folder was handled.
    QCOMPARE(state_->DataFolder, Data());
    QCOMPARE(ui_->messages.size(), size_t(4));
    QCOMPARE(ui_->messages[0].text,
             Lines({QStringLiteral("ユーザーデータおよびサンプルデータの"),
                    QStringLiteral("検査内容.dat と検査結果.dat を削除して"),
                    QStringLiteral("デフォルトデータに置き換えます。"),
                    QStringLiteral("注意：ユーザーが登録したデータも削除されます。"),
                    QStringLiteral("実行しますか?")}));
    QCOMPARE(ui_->messages[1].text, Lines({QStringLiteral("検査結果.dat を削除して初期化します。"),
                                           QStringLiteral("実行しますか?")}));
    QCOMPARE(ui_->LastMessage().text, Lines({QStringLiteral("検査内容.dat および検査結果.dat を"),
                                             QStringLiteral("デフォルトデータに置き換えました。")}));
    QCOMPARE(ui_->LastMessage().icon, MessageIcon::Information);
    for (const QString& folder : {sample, Data()}) {
        const auto contents = StoredRecords<KeywordRecord>(folder + RecordFileName(FileKind::Content));
        const auto results = StoredRecords<KeywordRecord>(folder + RecordFileName(FileKind::Result));
        QCOMPARE(int(contents.size()), DefaultContentList().size());
        QCOMPARE(int(results.size()), DefaultResultList().size());
        QCOMPARE(contents.front().Keyword, DefaultContentList().front());
        QCOMPARE(results.back().Keyword, DefaultResultList().back());
    }
    QCOMPARE(notified_, std::vector<MasterList>({MasterList::Content, MasterList::Result}));
}

// A first No stops before anything is written. Yes then No replaces only the sample contents and
// stops before the sample results and the user files.
void MasterListsTest::regenerationStopsAtSecondNo() {
    const QString sample = SampleDataFolder();
    QDir().mkpath(sample);
    state_->Files.Rewrite(FileKind::Result, sample, Keywords({QStringLiteral("自作の結果")}));
    WriteKeywords(FileKind::Content, {QStringLiteral("自作の内容")});
    const QByteArray sampleResults = ReadFileBytes(sample + RecordFileName(FileKind::Result));
    const QByteArray userContents = ReadFileBytes(PathOf(FileKind::Content));

    ui_->AnswerNo();
    RegenerateKeywordLists(*state_);
    // The sample contents file did not exist before and still does not.
    QVERIFY(!QFileInfo::exists(sample + RecordFileName(FileKind::Content)));

    ui_->Answer({MessageAnswer::Yes, MessageAnswer::No});
    RegenerateKeywordLists(*state_);
    QCOMPARE(state_->DataFolder, Data());
    QCOMPARE(int(StoredRecords<KeywordRecord>(sample + RecordFileName(FileKind::Content)).size()),
             DefaultContentList().size());
    QCOMPARE(ReadFileBytes(sample + RecordFileName(FileKind::Result)), sampleResults);
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Content)), userContents);
    // One question in the first run and two in the second.
    QCOMPARE(ui_->messages.size(), size_t(3));
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(MasterListsTest)
#include "tst_masterlists.moc"
