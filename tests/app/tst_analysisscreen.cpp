// The database-analysis screen driven through its widgets: ticking keywords
// by click and space key, the selection list, moving between the lists by
// keys, the aggregation with its results frame and zero notice, the header
// sort, the frames' dragging, the outputs and the help sentences.

#include "AnalysisCharts.h"
#include "AnalysisScreen.h"
#include "GridView.h"
#include "analysis/KeywordAggregation.h"
#include "common/SharedState.h"
#include "store/RecordFiles.h"
#include "store/RecordLayouts.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QSvgRenderer>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Builds one expense record for the fixture: relation and transfer flag are fixed, and the total
// paid is always medical plus medicine, so a pharmacy row such as (0, 200) totals 200.
MedicalExpenseRecord Payment(const QString& date, const QString& person, const QString& kind,
                             const QString& facility, const QString& treatment, qint32 medical,
                             qint32 medicine = 0) {
    MedicalExpenseRecord r;
    r.PaymentDate = date;
    r.PersonName = person;
    r.Relation = QStringLiteral("本人");
    r.FacilityKind = kind;
    r.FacilityName = facility;
    r.TreatmentContent = treatment;
    r.MedicalCost = medical;
    r.MedicineCost = medicine;
    r.TotalPaid = medical + medicine;
    r.TransferFlag = QStringLiteral("1");
    return r;
}

// Sends a button-less mouse move straight to the widget through sendEvent, without moving the real
// cursor, so hover handlers such as the help sentence and caption colour run.
void MoveOver(QWidget* widget, QPoint pos = QPoint(3, 3)) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Texts of every row in display order, used to check which keywords a list was filled with.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

// Texts of the ticked rows only; ticking is read from the item check state, not from the
// selection, which the tests keep separate.
QStringList Checked(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) items << list->item(i)->text();
    return items;
}

}  // namespace

// Each slot runs on a fresh fixture from init, so ticks, frames and files written by one test
// never reach another.
class AnalysisScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingFillsGridAndLists();
    void tickAggregateAndGoBack();
    void selectionListActsOnCurrentList();
    void keysMoveBetweenLists();
    void zeroTotalShowsNoticeOnScreen();
    void headerClickSorts();
    void framesFollowTheDraggingMouse();
    void csvButtonWritesShownRows();
    void helpSentencesAndCaptionColours();
    void conditionsButtonRebuildsLists();
    void developerButtonAndHighContrast();
    void chartsFollowTheResultAndChosenYear();
    void chartsSavedAsPngAndSvg();

private:
    // Data folder under the temporary program folder; init creates it and both the files and
    // SharedState point at it.
    QString Data() const { return home_->Path() + QStringLiteral("DataCabinet/"); }
    // Clicks near the label's top-left corner, inside even a short caption, rather than at its
    // centre.
    void ClickLabel(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3)); }
    // Clicks go to the viewport at the item's centre, because a list widget takes mouse input on
    // its viewport; the row must exist or item(row) is null.
    void ClickItem(QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Reads record numbers of visible grid rows in display order; row 0 is the header, so the scan
    // starts at 1 and sorting or filtering shows up as a changed or shorter list.
    QList<int> ShownRecords() const {
        QList<int> shown;
        const Grid& g = screen_->Analysis().VSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.RowHidden(r)) shown << g.TextMatrix(r, AnalysisColumn::RecordNo).toInt();
        return shown;
    }

    // Released in cleanup in reverse order of construction, since each later object is built on a
    // reference to an earlier one.
    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<AnalysisScreen> screen_;
};

void AnalysisScreenTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    // Fixed day for every test; the output files are expected to carry it as 2024_06_01 in their
    // names.
    ui_->SetToday(QDate(2024, 6, 1));
    state_ = std::make_unique<SharedState>(*ui_);
    QDir().mkpath(Data());
    state_->DataFolder = Data();
    const QString hospital = QStringLiteral("医療機関");
    const QString pharmacy = QStringLiteral("薬局");
    // Four payments: record 3, with 削除 as its person, is the one the tests expect left out of the
    // grid, so the grid shows records 1, 2 and 4 and the paid total is 1000 + 200 + 30 = 1230.
    state_->Files.Rewrite(
        FileKind::Expense, Data(),
        std::vector<MedicalExpenseRecord>{
            Payment("2020/04/01", "山田", hospital, "中央病院", "診察", 1000),
            Payment("2021/04/01", "鈴木", pharmacy, "青空薬局", "", 0, 200),
            Payment("2021/05/01", "削除", hospital, "中央病院", "診察", 9999),
            Payment("2021/06/01", "山田", hospital, "北医院", "検査", 30),
        });
    screen_ = std::make_unique<AnalysisScreen>(*state_);
    // Large enough that the lists, frames and grid columns the tests click lie inside the window.
    screen_->resize(1300, 820);
    screen_->show();
    screen_->activateWindow();
    // The window must be active before focus checks such as hasFocus after a key press can pass;
    // the test stops here if it never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    // Called after show, so the grid and keyword lists are filled before any test body runs.
    screen_->PrepareToShow();
}

void AnalysisScreenTest::cleanup() {
    // The screen goes first because it was built on *state_, and the state was built on *ui_.
    screen_.reset();
    state_.reset();
    ui_.reset();
    home_.reset();
}

void AnalysisScreenTest::openingFillsGridAndLists() {
    QCOMPARE(screen_->objectName(), QStringLiteral("Form5"));
    // Record 3 is absent while records 1, 2 and 4 keep file order before any sort.
    QCOMPARE(ShownRecords(), (QList<int>{1, 2, 4}));
    QVERIFY(screen_->Frame2->isVisible());
    QVERIFY(!screen_->Frame6->isVisible());
    QCOMPARE(Items(screen_->List1[1]), (QStringList{"2020", "2021"}));
    QCOMPARE(Items(screen_->List1[3]), (QStringList{"中央病院", "北医院"}));
    QCOMPARE(Items(screen_->List1[4]), (QStringList{"青空薬局"}));
    // The fifth list stays empty because no fixture record has an empty facility kind; only the
    // data switch in conditionsButtonRebuildsLists fills it.
    QCOMPARE(Items(screen_->List1[5]), QStringList());
    // The empty treatment content of record 2 is listed as 空白, ahead of the other keywords.
    QCOMPARE(Items(screen_->List1[6]), (QStringList{"空白", "検査", "診察"}));
    QCOMPARE(Items(screen_->List2), (QStringList{"全選択", "全解除", "反転"}));
    QCOMPARE(screen_->Label5[6]->text(), QStringLiteral("治療・検査内容"));
    QCOMPARE(screen_->Label6[3]->text(), QStringLiteral("左右移動　F4/F5 or ← →"));
    // Lists are indexed 1 to 6; nothing is ticked or selected on opening.
    for (int i = 1; i <= 6; ++i) {
        QCOMPARE(Checked(screen_->List1[size_t(i)]), QStringList());
        QVERIFY(screen_->List1[size_t(i)]->selectedItems().isEmpty());
    }
    QCOMPARE(screen_->VSFlexGrid1->Table().TextMatrix(0, 2), QStringLiteral("受療者"));
}

void AnalysisScreenTest::tickAggregateAndGoBack() {
    // Clicking also makes list 2 the current category, which the selection list and key moves act
    // on.
    ClickItem(screen_->List1[2], 0);  // 山田
    QCOMPARE(Checked(screen_->List1[2]), QStringList{"山田"});
    QCOMPARE(screen_->Analysis().CurrentCategory, 2);
    // A second click unticks, a third ticks again.
    ClickItem(screen_->List1[2], 0);
    QCOMPARE(Checked(screen_->List1[2]), QStringList());
    ClickItem(screen_->List1[2], 0);
    ClickItem(screen_->List1[1], 1);  // 2021

    // Person and year conditions must both hold: only record 4 is from 2021 for that person, so
    // one row stays and the totals row reads 30.
    ClickLabel(screen_->Label2[1]);  // 集計開始
    QCOMPARE(ShownRecords(), QList<int>{4});
    QVERIFY(!screen_->Frame2->isVisible());
    QVERIFY(screen_->Frame6->isVisible());
    QCOMPARE(Items(screen_->List3), (QStringList{"2021", "山田"}));
    const Grid& totals = screen_->VSFlexGrid2->Table();
    QCOMPARE(totals.TextMatrix(0, 3), QStringLiteral("その他交通費"));
    QCOMPARE(totals.TextMatrix(1, 0), QStringLiteral("30"));
    // A zero medicine sum is left blank rather than written as 0.
    QCOMPARE(totals.TextMatrix(1, 1), QString());
    QCOMPARE(totals.TextMatrix(1, 4), QStringLiteral("30"));
    QVERIFY(ui_->notices.empty());

    ui_->waits.clear();
    ClickLabel(screen_->Label3);  // 戻る on the results
    QVERIFY(!screen_->Frame6->isVisible());
    QVERIFY(screen_->Frame2->isVisible());
    // The back action is expected to wait 0.2 seconds, recorded by the fake UI.
    QCOMPARE(ui_->waits, std::vector<double>{0.2});
    // The ticks stay for the next aggregation.
    QCOMPARE(Checked(screen_->List1[2]), QStringList{"山田"});

    // Closing the lists frame does not restore the hidden rows; only 再表示 does.
    ClickLabel(screen_->Label2[2]);  // 戻る on the lists
    QVERIFY(!screen_->Frame2->isVisible());
    // 再表示 shows every row again.
    ClickLabel(screen_->Label1[1]);
    QCOMPARE(ShownRecords(), (QList<int>{1, 2, 4}));
}

void AnalysisScreenTest::selectionListActsOnCurrentList() {
    // Category 6 is treatment content with rows 空白, 検査, 診察; clicking it makes it current for
    // List2.
    QListWidget* list = screen_->List1[6];
    ClickItem(list, 0);
    ClickItem(list, 2);
    QCOMPARE(Checked(list), (QStringList{"空白", "診察"}));
    // Inverting flips each tick of the current list: {空白, 診察} becomes {検査}.
    ClickItem(screen_->List2, 2);  // 反転
    QCOMPARE(Checked(list), QStringList{"検査"});
    QVERIFY(list->isVisible());
    ClickItem(screen_->List2, 0);  // 全選択
    QCOMPARE(Checked(list).size(), 3);
    QCOMPARE(Checked(screen_->List1[1]), QStringList());  // not the current list
    ClickItem(screen_->List2, 1);  // 全解除
    QCOMPARE(Checked(list), QStringList());
}

void AnalysisScreenTest::keysMoveBetweenLists() {
    QListWidget* years = screen_->List1[1];
    QListWidget* persons = screen_->List1[2];
    // Selecting row 1 also sets the cursor that returning with F4 later restores.
    ClickItem(years, 1);
    QTRY_VERIFY(years->hasFocus());
    QTest::keyClick(years, Qt::Key_Right);
    QCOMPARE(screen_->Analysis().CurrentCategory, 2);
    QTRY_VERIFY(persons->hasFocus());
    QTest::keyClick(persons, Qt::Key_Down);
    // Space ticks only the item under the cursor, moved to row 1 by the Down key, so exactly one
    // person is ticked.
    QTest::keyClick(persons, Qt::Key_Space);  // ticks the item under the cursor
    QCOMPARE(Checked(persons).size(), 1);
    QTest::keyClick(persons, Qt::Key_F4);
    QCOMPARE(screen_->Analysis().CurrentCategory, 1);
    QVERIFY(years->hasFocus());
    QCOMPARE(years->currentRow(), 1);  // the remembered cursor
    // Left at category 1 leaves it unchanged rather than wrapping to 6.
    QTest::keyClick(years, Qt::Key_Left);  // stops at the first list
    QCOMPARE(screen_->Analysis().CurrentCategory, 1);
    // Eight F5 presses from category 1 would overrun, but moving stops at 6; each key goes to
    // whichever list holds focus after the last move.
    for (int i = 0; i < 8; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(screen_->Analysis().CurrentCategory, 6);

    // The current caption is bold at 10 points on light cyan; List2 sits
    // under the current list.
    QVERIFY(screen_->Label5[6]->font().bold());
    QCOMPARE(screen_->Label5[6]->font().pointSizeF(), 10.0);
    QCOMPARE(screen_->Label5[6]->property("backColour").toUInt(), Rgb(0, 255, 255));
    QVERIFY(!screen_->Label5[1]->font().bold());
    QCOMPARE(screen_->Label5[1]->font().pointSizeF(), 9.0);
    QCOMPARE(screen_->Frame3->x(), screen_->List1[6]->x());
    // Moving through all the lists must raise no message box.
    QVERIFY(ui_->messages.empty());
}

void AnalysisScreenTest::zeroTotalShowsNoticeOnScreen() {
    // A hospital and a pharmacy are ticked in different lists; no record matches both, so the
    // result is empty and the total is zero.
    ClickItem(screen_->List1[3], 0);  // 中央病院
    ClickItem(screen_->List1[4], 0);  // 青空薬局
    bool shownDuringWait = false;
    bool resultsShownDuringWait = false;
    // The hook runs inside the screen's wait; only the 1.4 second wait is inspected, catching the
    // notice and results frame while they are on screen.
    ui_->onWait = [&](double seconds) {
        if (seconds == 1.4) {
            shownDuringWait = screen_->Text1->isVisible() &&
                              screen_->Text1->text() == ZeroTotalNotice;
            resultsShownDuringWait = screen_->Frame6->isVisible();
        }
    };
    ClickLabel(screen_->Label2[1]);
    QCOMPARE(ShownRecords(), QList<int>{});
    QVERIFY(shownDuringWait);
    QVERIFY(resultsShownDuringWait);
    // After the wait the notice is hidden again, and the total cell is left blank.
    QVERIFY(!screen_->Text1->isVisible());
    QCOMPARE(screen_->VSFlexGrid2->Table().TextMatrix(1, 4), QString());
}

void AnalysisScreenTest::headerClickSorts() {
    GridView& view = *screen_->VSFlexGrid1;
    const Grid& g = view.Table();
    // Clicks go to the header cell's own surface at its centre; column 2 is the person column, so
    // the first click sorts ascending and column 0 shows ▲.
    QTest::mouseClick(view.CellSurface(0, 2), Qt::LeftButton, {}, view.CellRect(0, 2).center());
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▲"));
    // The two rows of the same person keep their file order, 1 then 4, which suggests a stable
    // sort.
    QCOMPARE(ShownRecords(), (QList<int>{1, 4, 2}));  // 山田 山田 鈴木 by code page order
    // A click on another column flips the mark to ▼; these three rows keep the same order for
    // columns 11 and 12.
    QTest::mouseClick(view.CellSurface(0, 11), Qt::LeftButton, {}, view.CellRect(0, 11).center());
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▼"));
    QCOMPARE(ShownRecords(), (QList<int>{1, 4, 2}));
    QTest::mouseClick(view.CellSurface(0, 12), Qt::LeftButton, {}, view.CellRect(0, 12).center());
    QCOMPARE(ShownRecords(), (QList<int>{1, 4, 2}));
    QCOMPARE(g.TextMatrix(0, 0), QStringLiteral("▲"));
}

void AnalysisScreenTest::framesFollowTheDraggingMouse() {
    // Both frames are shown and raised so the press lands on the frame and not on a widget above
    // it.
    for (QFrame* frame : {screen_->Frame2, screen_->Frame6}) {
        frame->show();
        frame->raise();
        const QPoint start = frame->pos();
        // A spot of the frame itself, between its controls.
        const QPoint grip(frame->width() - 4, 4);
        QTest::mousePress(frame, Qt::LeftButton, {}, grip);
        // The move reports the left button as held, as during a drag, and is offset by (30, 20).
        QMouseEvent move(QEvent::MouseMove, grip + QPoint(30, 20),
                         frame->mapToGlobal(grip + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &move);
        // The release point is mapped back from the global position because the frame has moved by
        // then; the old local point would be wrong.
        QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromGlobal(move.globalPosition().toPoint()));
        QCOMPARE(frame->pos(), start + QPoint(30, 20));
    }
}

void AnalysisScreenTest::csvButtonWritesShownRows() {
    // Ticking the second person and aggregating leaves only record 2 shown.
    ClickItem(screen_->List1[2], 1);  // 鈴木
    ClickLabel(screen_->Label2[1]);
    // Two queued answers to the screen's questions; with them the export runs and no folder
    // opening is recorded.
    ui_->Answer({MessageAnswer::Yes, MessageAnswer::No});
    ClickLabel(screen_->Label4[2]);
    const QString folder = home_->Path() + QStringLiteral("DB解析出力/CSV出力/");
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // The name carries the fixed day and the number 001, being the first file in an empty folder.
    QCOMPARE(files, QStringList{"DB解析出力_2024_06_01_001.csv"});
    const QByteArray bytes = ReadFileBytes(folder + files[0]);
    // CRLF line ends: one for the header and one for the single shown row.
    QCOMPARE(bytes.count("\r\n"), 2);  // header and the one row shown
    QVERIFY(ui_->openings.empty());

    // Answers are queued again because the first pair was used by the CSV output.
    ui_->Answer({MessageAnswer::Yes, MessageAnswer::No});
    ClickLabel(screen_->Label4[1]);
    QVERIFY(QFileInfo::exists(home_->Path() +
                              QStringLiteral("DB解析出力/エクセル出力/DB解析出力_2024_06_01_001.xlsx")));
}

void AnalysisScreenTest::helpSentencesAndCaptionColours() {
    // Reads the caption colour the screen keeps as a property, not the painted palette.
    const auto colour = [](QLabel* label) { return label->property("captionColour").toUInt(); };
    MoveOver(screen_->Picture4[1]);
    QCOMPARE(ui_->mouseHelp.last(), WorkbookOutputHelp);
    // Hovering a button lights its caption with colour 11 and returns the others to 15.
    QCOMPARE(colour(screen_->Label4[1]), QBColor(11));
    QCOMPARE(colour(screen_->Label1[1]), QBColor(15));
    MoveOver(screen_->Label1[2]);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("集計するキーワードを桟託するフォームを表示します。"));
    QCOMPARE(colour(screen_->Label1[2]), QBColor(11));
    QCOMPARE(colour(screen_->Label4[1]), QBColor(15));
    MoveOver(screen_->List1[4]->viewport());
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("薬局名にチェックをいれて選択します。"));
    MoveOver(screen_->List2->viewport());
    QCOMPARE(ui_->mouseHelp.last(), SelectionListHelp);
    MoveOver(screen_->Frame2);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("このフォームはマウスでドラッグできます。"));
    MoveOver(screen_->Image2[1]);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("選択したキーワードで検索して集計します。"));
    // A spot near the window's top-right corner, taken to be clear of any control, clears the help
    // text and resets every caption colour.
    MoveOver(screen_.get(), QPoint(screen_->width() - 5, 5));
    QCOMPARE(ui_->mouseHelp.last(), QString());
    QCOMPARE(colour(screen_->Label2[1]), QBColor(15));
}

void AnalysisScreenTest::conditionsButtonRebuildsLists() {
    ClickItem(screen_->List1[2], 0);
    // A new record appears only after the lists are rebuilt.
    MedicalExpenseRecord extra = Payment("2022/01/01", "高野", QStringLiteral("薬局"), "駅前薬局", "", 0, 10);
    state_->Files.Open(FileKind::Expense, Data());
    state_->Files.Write(FileKind::Expense, 5, extra);
    state_->Files.Close(FileKind::Expense);
    // 再表示 reloads the grid from the file, adding record 5, but leaves the person list as it was.
    ClickLabel(screen_->Label1[1]);  // 再表示: the grid only
    QCOMPARE(ShownRecords(), (QList<int>{1, 2, 4, 5}));
    QCOMPARE(Items(screen_->List1[2]), (QStringList{"山田", "鈴木"}));
    ui_->waits.clear();
    // 集計条件 rebuilds the lists from the file, keeps existing ticks by text, and its first wait is
    // 0.1 seconds.
    ClickLabel(screen_->Label1[2]);  // 集計条件
    QCOMPARE(Items(screen_->List1[2]), (QStringList{"高野", "山田", "鈴木"}));
    QCOMPARE(Checked(screen_->List1[2]), QStringList{"山田"});  // the tick stays
    QVERIFY(screen_->Frame2->isVisible());
    QCOMPARE(ui_->waits.front(), 0.1);

    // 集計開始, then 集計条件: the lists come back on top of the results, the
    // ticks kept, and the next 集計開始 totals under the same condition.
    ClickLabel(screen_->Label2[1]);
    // With that person ticked, records 1 and 4 remain, totalling 1000 + 30 = 1,030 with a
    // thousands separator.
    QCOMPARE(ShownRecords(), (QList<int>{1, 4}));
    QVERIFY(screen_->Frame6->isVisible());
    ClickLabel(screen_->Label1[2]);
    QVERIFY(screen_->Frame2->isVisible());
    QVERIFY(!screen_->Frame6->isVisible());
    // Confirms the lists frame is on top: the point at list 2's second item hits the list
    // viewport, not the results frame.
    QCOMPARE(QApplication::widgetAt(screen_->List1[2]->mapToGlobal(
                 screen_->List1[2]->visualItemRect(screen_->List1[2]->item(1)).center())),
             screen_->List1[2]->viewport());
    QCOMPARE(Checked(screen_->List1[2]), QStringList{"山田"});
    ClickLabel(screen_->Label2[1]);
    QCOMPARE(ShownRecords(), (QList<int>{1, 4}));
    QCOMPARE(screen_->VSFlexGrid2->Table().TextMatrix(1, 4), QStringLiteral("1,030"));

    // After a data switch the main window rebuilds grid and lists.
    const QString other = home_->Path() + QStringLiteral("Other/");
    QDir().mkpath(other);
    // A one-record file with an empty facility kind, so the facility lands in list 5.
    state_->Files.Rewrite(FileKind::Expense, other,
                          std::vector<MedicalExpenseRecord>{Payment("2023/01/01", "佐藤", "", "整体院", "", 5)});
    state_->DataFolder = other;
    // Called directly, in the way the main window does after a data switch; it rereads the data
    // folder set just above.
    screen_->RebuildAnalysisLists();
    QCOMPARE(ShownRecords(), QList<int>{1});
    QCOMPARE(Items(screen_->List1[5]), QStringList{"整体院"});
}

void AnalysisScreenTest::developerButtonAndHighContrast() {
    QVERIFY(!screen_->Command1->isVisible());
    screen_->SetDeveloperPanelVisible(true);
    QVERIFY(screen_->Command1->isVisible());
    QStringList during;
    // Each wait records cell (1, 3); the developer button is expected to show the column name Col3
    // during its wait and restore the relation afterwards.
    ui_->onWait = [&](double) { during << screen_->VSFlexGrid1->Table().TextMatrix(1, 3); };
    QTest::mouseClick(screen_->Command1, Qt::LeftButton);
    QCOMPARE(during, QStringList{"Col3"});
    QCOMPARE(screen_->VSFlexGrid1->Table().TextMatrix(1, 3), QStringLiteral("本人"));

    // Takes effect only through ApplyHighContrast: the grid swaps to ink on paper, the current
    // caption turns blue and the others black.
    state_->HighContrast = QStringLiteral("ON");
    screen_->ApplyHighContrast();
    QCOMPARE(screen_->VSFlexGrid1->Table().BackColour(), state_->InkColour);
    QCOMPARE(screen_->VSFlexGrid1->Table().ForeColour(), state_->PaperColour);
    const int current = screen_->Analysis().CurrentCategory;
    QCOMPARE(screen_->Label5[size_t(current)]->property("backColour").toUInt(), Rgb(0, 0, 255));
    // current % 6 + 1 picks a different caption, wrapping from 6 to 1.
    QCOMPARE(screen_->Label5[size_t(current % 6 + 1)]->property("backColour").toUInt(), Rgb(0, 0, 0));
}

// The グラフ button opens the chart window over the rows shown; a new result
// redraws it, a chosen year takes that year's rows whatever the result.
void AnalysisScreenTest::chartsFollowTheResultAndChosenYear() {
    QCOMPARE(screen_->Picture4[3]->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    MoveOver(screen_->Picture4[3]);
    QCOMPARE(ui_->mouseHelp.last(), ChartButtonHelp);
    ClickLabel(screen_->Label4[3]);
    AnalysisCharts* charts = screen_->Charts;
    QVERIFY(charts && charts->isVisible());
    // The total is taken from grid rows, 1000 + 200 + 30 = 1230.
    QCOMPARE(charts->Data().Paid, qint64(1230));  // the 削除 row is not in the grid
    // Months span the first to the last shown payment: 9 in 2020 plus 6 in 2021 make 15.
    QCOMPARE(charts->Data().Months.size(), size_t(15));  // 2020/04 to 2021/06
    QCOMPARE(charts->HeadingLabel->text(), QStringLiteral("表示中の行　支払った医療費 1,230円"));
    QStringList sources;
    for (int i = 0; i < charts->SourceBox->count(); ++i) sources << charts->SourceBox->itemText(i);
    QCOMPARE(sources, (QStringList{"表示中の行", "2020年", "2021年"}));

    // The open chart window follows a new result: with only record 2 left, people, facilities and
    // months collapse to one entry each.
    ClickItem(screen_->List1[2], 1);  // 鈴木
    ClickLabel(screen_->Label2[1]);
    QCOMPARE(charts->Data().People, (std::vector<NamedTotal>{{"鈴木", 200}}));
    QCOMPARE(charts->Data().Facilities, (std::vector<NamedTotal>{{"青空薬局", 200}}));
    QCOMPARE(charts->Data().Months.size(), size_t(1));

    // Index 2 in the source box is 2021; year data ignores the result, so it holds 200 + 30 = 230
    // over 12 months.
    charts->SourceBox->setCurrentIndex(2);  // 2021年
    QCOMPARE(charts->Data().Year, 2021);
    QCOMPARE(charts->Data().Paid, qint64(230));
    QCOMPARE(charts->Data().Months.size(), size_t(12));
    // A new result keeps the year chosen.
    ClickLabel(screen_->Label1[1]);  // 再表示
    QCOMPARE(charts->SourceBox->currentText(), QStringLiteral("2021年"));
    QCOMPARE(charts->Data().Paid, qint64(230));

    // Every control is reached by Tab and named for a screen reader.
    for (QWidget* control : std::initializer_list<QWidget*>{charts->SourceBox, charts->SaveButton, charts->CloseButton}) {
        QCOMPARE(control->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QVERIFY(!control->accessibleName().isEmpty());
    }
    for (QChartView* view : charts->Views) QVERIFY(!view->accessibleName().isEmpty());
    // Tab goes from the list to the save and close buttons, then the charts.
    QList<QWidget*> order;
    // Walks the focus chain once round from the source box, keeping visible controls of the chart
    // window that take Tab focus.
    for (QWidget* w = charts->SourceBox->nextInFocusChain(); w != charts->SourceBox; w = w->nextInFocusChain())
        if (w->window() == charts && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(charts)) order << w;
    QCOMPARE(order.mid(0, 3), (QList<QWidget*>{charts->SaveButton, charts->CloseButton, charts->Views[0]}));
}

void AnalysisScreenTest::chartsSavedAsPngAndSvg() {
    ClickLabel(screen_->Label4[3]);
    AnalysisCharts* charts = screen_->Charts;
    QVERIFY(QTest::qWaitForWindowExposed(charts));
    // Queued answers for the save: the expected message names the saved SVG file, and no folder
    // opening is recorded.
    ui_->Answer({MessageAnswer::Yes, MessageAnswer::No});
    // Space on the focused-style button saves, so the save is reachable by keyboard.
    QTest::keyClick(charts->SaveButton, Qt::Key_Space);
    const QString folder = home_->Path() + QStringLiteral("DB解析出力/グラフ/");
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             (QStringList{"DB解析グラフ_2024_06_01_001.png", "DB解析グラフ_2024_06_01_001.svg"}));
    QVERIFY(ui_->LastMessage().text.contains(folder + "DB解析グラフ_2024_06_01_001.svg"));
    QVERIFY(ui_->openings.empty());  // the folder was not asked for

    const QImage png(folder + "DB解析グラフ_2024_06_01_001.png", "PNG");
    QVERIFY(!png.isNull());
    // The image is twice the first chart view's viewport size plus 40 rows, so its size follows
    // the view on screen.
    QCOMPARE(png.size(), QSize(2 * charts->Views[0]->viewport()->width(), 40 + 2 * charts->Views[0]->viewport()->height()));
    // A picture, not an empty page: the bars' colours are in it.
    QHash<QRgb, int> colours;
    // Sampling every third pixel and counting more than 20 colours checks that the image holds
    // drawn charts, not a blank page.
    for (int y = 0; y < png.height(); y += 3)
        for (int x = 0; x < png.width(); x += 3) ++colours[png.pixel(x, y)];
    QVERIFY(colours.size() > 20);

    const QByteArray svg = ReadFileBytes(folder + "DB解析グラフ_2024_06_01_001.svg");
    // The file must parse as SVG, and the names must appear as text elements rather than pixels.
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    // Lines and texts, so the picture scales: the titles are text in it.
    QVERIFY(svg.contains(QStringLiteral(">中央病院</text>").toUtf8()));
    QVERIFY(svg.contains(QStringLiteral(">交通費</text>").toUtf8()));
}

QTEST_MAIN(AnalysisScreenTest)
#include "tst_analysisscreen.moc"
