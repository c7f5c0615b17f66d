// The master registration screen driven through its widgets: the pick list of
// the facility table, typing into it, header sorting, row dragging, the tab
// and button actions, the help sentences, the data captions and the layout.

#include "GridView.h"
#include "MasterScreen.h"
#include "Twips.h"
#include "common/SharedState.h"
#include "master/MasterLists.h"
#include "store/RecordFiles.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Builds an institution record with department 内科 and two route legs whose fares are strings;
// FareTotal is taken as given rather than summed, so callers pass the sum of the fares, as in 400
// + 220 = 620.
InstitutionRecord Facility(const QString& kind, const QString& name, const QString& fare1,
                           const QString& fare2, qint32 total) {
    InstitutionRecord r;
    r.FacilityKind = kind;
    r.FacilityName = name;
    r.Department = QStringLiteral("内科");
    r.Route[0] = {QStringLiteral("電車"), QStringLiteral("新宿-東京"), fare1};
    r.Route[1] = {QStringLiteral("バス"), QStringLiteral("東京駅-病院"), fare2};
    r.FareTotal = total;
    return r;
}

// The centre is used as a position on CellSurface(row, col), which is where ClickCell clicks.
QPoint Centre(const GridView& view, int row, int col) { return view.CellRect(row, col).center(); }

void ClickCell(GridView& view, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    // CellSurface is null for a cell that is not shown; the failed check then returns from this
    // helper.
    QWidget* surface = view.CellSurface(row, col);
    QVERIFY2(surface, qPrintable(QStringLiteral("cell %1,%2 is not shown").arg(row).arg(col)));
    QTest::mouseClick(surface, button, {}, Centre(view, row, col));
}

// The mouse resting over a widget (a move without buttons).
void MoveOver(QWidget* widget, QPoint pos = QPoint(5, 5)) {
    // A move with no buttons pressed, sent straight to the widget and handled before sendEvent
    // returns.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The first visible line edit in the table's viewport is the open cell editor; with none open it
// gives null.
QLineEdit* OpenEditor(const GridView& view) {
    for (QLineEdit* editor : view.viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible()) return editor;
    return nullptr;
}

// The caption colour as the screen stores it in the captionColour property.
Colour CaptionColour(const QLabel* label) { return label->property("captionColour").toUInt(); }

template <class Record>
std::vector<Record> StoredRecords(const QString& path) {
    const QByteArray bytes = ReadFileBytes(path);
    std::vector<Record> records;
    for (int at = 0; at + Record::Length <= bytes.size(); at += Record::Length)
        records.push_back(Decoded<Record>(bytes.mid(at, Record::Length)));
    return records;
}

}  // namespace

class MasterScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pickedKindIsSaved();
    void emptyPickEmptiesKindAndSaveRefuses();
    void pickListStaysAboveTableBottom();
    void pickListOpensOnPartlyShownRowAtItsTop();
    void kindIsNotTypedButFaresAre();
    void headerClicksSortAndCellsOpenEditor();
    void draggedRowAnsweredNoThenReloaded();
    void buttonsActOnShownList();
    void mouseOverHelpAndColours();
    void dataCaptionsRequestSwitch();
    void layoutFollowsShownList();

private:
    // DataCabinet/ under the temporary program folder holds every record file in these tests.
    QString Data() const { return home_->Path() + QStringLiteral("DataCabinet/"); }
    QString PathOf(FileKind kind) const { return Data() + RecordFileName(kind); }
    // Clicks at (3,3), near the label's top-left corner.
    void ClickLabel(QLabel* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3)); }

    // Rebuilt by init for each test and reset by cleanup in the reverse order, so the screen goes
    // before the state and UI it uses, and the folder goes last.
    std::unique_ptr<TempProgramFolder> home_;
    std::unique_ptr<FakeUi> ui_;
    std::unique_ptr<SharedState> state_;
    std::unique_ptr<MasterScreen> screen_;
};

// Sets user-data mode with DataCabinet/ as the data folder and writes three family, two
// institution, one content and one result record before the screen is built.
void MasterScreenTest::init() {
    home_ = std::make_unique<TempProgramFolder>();
    ui_ = std::make_unique<FakeUi>();
    state_ = std::make_unique<SharedState>(*ui_);
    QDir().mkpath(Data());
    state_->DataFolder = Data();
    state_->DataMode = 2;
    state_->Files.Rewrite(FileKind::Family, Data(),
                          std::vector<FamilyRecord>{{QStringLiteral("山田　太郎"), QStringLiteral("本人")},
                                                    {QStringLiteral("山田　花子"), QStringLiteral("妻")},
                                                    {QStringLiteral("山田　一郎"), QStringLiteral("長男")}});
    state_->Files.Rewrite(
        FileKind::Institution, Data(),
        std::vector<InstitutionRecord>{
            Facility(QStringLiteral("病院"), QStringLiteral("中央病院"), "400", "220", 620),
            Facility(QStringLiteral("医院"), QStringLiteral("さくら医院"), "", "", 0)});
    state_->Files.Rewrite(FileKind::Content, Data(),
                          std::vector<KeywordRecord>{{QStringLiteral("血液検査")}});
    state_->Files.Rewrite(FileKind::Result, Data(),
                          std::vector<KeywordRecord>{{QStringLiteral("異常なし")}});
    screen_ = std::make_unique<MasterScreen>(*state_);
    // 1300 × 820 pixels is the size the layout checks start from; Prepare runs only after the
    // window is active.
    screen_->resize(1300, 820);
    screen_->show();
    screen_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    screen_->Prepare();
}

void MasterScreenTest::cleanup() {
    screen_.reset();
    state_.reset();
    ui_.reset();
    home_.reset();
}

void MasterScreenTest::pickedKindIsSaved() {
    // Label1[2] switches to the facilities tab and shows its frame.
    ClickLabel(screen_->Label1[2]);
    QVERIFY(screen_->Frame1[2]->isVisible());
    GridView& view = *screen_->VSFlexGrid3;
    // A right click on the Kind column opens List1 with three kinds and an empty last entry.
    ClickCell(view, 1, FacilityColumn::Kind, Qt::RightButton);
    QListWidget* list = screen_->List1;
    QVERIFY(list->isVisible());
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    QCOMPARE(items, QStringList({QStringLiteral("医療機関"), QStringLiteral("薬局"),
                                 QStringLiteral("その他"), QString()}));
    // The list for Kind is 960 twips high; the transport list is 1800.
    QCOMPARE(list->height(), TwipsY(960, screen_.get()));
    // The list's corner sits where the mouse was.
    const QPoint mouse = view.CellSurface(1, 1)->mapTo(screen_.get(), Centre(view, 1, 1));
    QCOMPARE(list->pos(), mouse);
    // Label11 and Label12 both read 1 for this click on row 1 in column 1.
    QCOMPARE(screen_->Label11->text(), QStringLiteral("1"));
    QCOMPARE(screen_->Label12->text(), QStringLiteral("1"));

    // Picking item 1 writes it into the cell, hides the list and records one wait of 0.2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(screen_->Master().VSFlexGrid3.TextMatrix(1, 1), QStringLiteral("薬局"));
    QVERIFY(!list->isVisible());
    QCOMPARE(ui_->waits, std::vector<double>({0.2}));

    // Save writes the new kind into the first record without a message and leaves the second
    // record as it was.
    ClickLabel(screen_->Label2);
    QVERIFY(ui_->messages.empty());
    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[0].FacilityKind, QStringLiteral("薬局"));
    QCOMPARE(stored[0].FacilityName, QStringLiteral("中央病院"));
    QCOMPARE(stored[1].FacilityKind, QStringLiteral("医院"));
}

void MasterScreenTest::emptyPickEmptiesKindAndSaveRefuses() {
    screen_->ShowTab(2);
    GridView& view = *screen_->VSFlexGrid3;
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Institution));
    // Carrier(2) gives the seven transport entries.
    ClickCell(view, 2, FacilityColumn::Carrier(2), Qt::RightButton);
    QListWidget* list = screen_->List1;
    QCOMPARE(list->count(), 7);
    QCOMPARE(list->item(3)->text(), QStringLiteral("モノレール"));
    QCOMPARE(list->height(), TwipsY(1800, screen_.get()));
    // A right click on a column without a list hides it.
    ClickCell(view, 2, FacilityColumn::Doctor, Qt::RightButton);
    QVERIFY(!list->isVisible());

    // Picking the empty entry clears the kind; Save then refuses with a message naming the row and
    // leaves the file unchanged byte for byte.
    ClickCell(view, 2, FacilityColumn::Kind, Qt::RightButton);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(3)).center());
    QCOMPARE(screen_->Master().VSFlexGrid3.TextMatrix(2, 1), QString());
    ClickLabel(screen_->Label2);
    QCOMPARE(ui_->MessageTexts(),
             QStringList({QStringLiteral("1列目の医療機関/薬局区分が不適切です。 \r"
                                         "右クリックでメニューから選択してください。")}));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Institution)), before);
}

void MasterScreenTest::pickListStaysAboveTableBottom() {
    std::vector<InstitutionRecord> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(Facility(QStringLiteral("病院"), QStringLiteral("病院%1").arg(i), "", "", 0));
    state_->Files.Rewrite(FileKind::Institution, Data(), many);
    screen_->Prepare();
    screen_->ShowTab(2);
    GridView& view = *screen_->VSFlexGrid3;
    // The lowest row shown in full.
    int lowest = 1;
    // The last row whose rectangle ends above the viewport's bottom edge is the lowest row shown
    // in full.
    for (int row = 1; row <= 40; ++row) {
        const QRect rect = view.CellRect(row, 1);
        if (!rect.isEmpty() && rect.bottom() < view.viewport()->height()) lowest = row;
    }
    // The list's top may not lie lower than 1500 twips above the table's bottom; the check that
    // follows ensures the click falls below that line, so the limit is really applied.
    const int limit = view.height() - TwipsY(1500, screen_.get());
    const QPoint mouse = view.CellSurface(lowest, 1)->mapTo(&view, Centre(view, lowest, 1));
    QVERIFY2(mouse.y() > limit, "the lowest row must lie within 1500 twips of the bottom");
    ClickCell(view, lowest, 1, Qt::RightButton);
    // The list opens at the mouse's x and at the limiting y, mapped into screen coordinates.
    QCOMPARE(screen_->List1->pos(), view.mapTo(screen_.get(), QPoint(mouse.x(), limit)));

    // Scrolling the table hides the list.
    QVERIFY(screen_->List1->isVisible());
    // Scrolling the table hides the list; QTRY waits for the scroll to be handled.
    screen_->Master().VSFlexGrid3.SetTopRow(10);
    QTRY_VERIFY(!screen_->List1->isVisible());
}

// The first right-click on a row that is only partly shown opens the list,
// and the list always opens with its first entries in view.
void MasterScreenTest::pickListOpensOnPartlyShownRowAtItsTop() {
    std::vector<InstitutionRecord> many;
    for (int i = 1; i <= 40; ++i)
        many.push_back(Facility(QStringLiteral("病院"), QStringLiteral("病院%1").arg(i), "", "", 0));
    state_->Files.Rewrite(FileKind::Institution, Data(), many);
    screen_->Prepare();
    screen_->ShowTab(2);
    GridView& view = *screen_->VSFlexGrid3;
    QCoreApplication::processEvents();
    int partly = 0;
    // The first row whose rectangle crosses the viewport's bottom edge is the partly shown row.
    for (int row = 1; row <= 40 && partly == 0; ++row) {
        const QRect rect = view.CellRect(row, 1);
        if (!rect.isEmpty() && rect.top() < view.viewport()->height() &&
            rect.bottom() >= view.viewport()->height())
            partly = row;
    }
    QVERIFY2(partly > 0, "a row must be cut by the table's bottom edge");
    const QRect cut = view.CellRect(partly, FacilityColumn::Carrier(1));
    // Clicked 2 pixels below the cell's top, inside the part of the row that is shown.
    QTest::mouseClick(view.CellSurface(partly, FacilityColumn::Carrier(1)), Qt::RightButton, {},
                      QPoint(cut.center().x(), cut.top() + 2));
    QCoreApplication::processEvents();
    QListWidget* list = screen_->List1;
    QVERIFY(list->isVisible());
    QCOMPARE(list->item(0)->text(), QStringLiteral("電車"));
    // Label11 shows the number of the clicked row.
    QCOMPARE(screen_->Label11->text(), QString::number(partly));

    // Scrolled to its end, closed, opened again: the first entry shows.
    QVERIFY2(list->verticalScrollBar()->maximum() > 0, "the transport list must scroll");
    // The list is scrolled away from its start before it is closed.
    list->scrollToBottom();
    QVERIFY(list->verticalScrollBar()->value() > 0);
    // A left click on another cell closes the list; opened again on Carrier(2), it must be
    // scrolled back to 0.
    ClickCell(view, partly, FacilityColumn::Doctor);
    QVERIFY(!list->isVisible());
    ClickCell(view, partly, FacilityColumn::Carrier(2), Qt::RightButton);
    QCoreApplication::processEvents();
    QVERIFY(list->isVisible());
    QCOMPARE(list->verticalScrollBar()->value(), 0);
}

void MasterScreenTest::kindIsNotTypedButFaresAre() {
    screen_->ShowTab(2);
    GridView& view = *screen_->VSFlexGrid3;
    Grid& grid = screen_->Master().VSFlexGrid3;
    // On the Kind column no key opens an editor, not even F2, and the text stays as it was.
    ClickCell(view, 1, FacilityColumn::Kind);
    QTest::keyClick(&view, Qt::Key_A);
    QTest::keyClick(&view, Qt::Key_F2);
    QVERIFY(!OpenEditor(view));
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("病院"));

    ClickCell(view, 1, FacilityColumn::Fare(1));
    // Typing a digit on a fare cell opens an editor that already holds that digit.
    QTest::keyClick(&view, Qt::Key_1);
    QLineEdit* editor = OpenEditor(view);
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("200"));
    editor->insert(QStringLiteral("円"));  // as an input method would
    QCOMPARE(editor->text(), QStringLiteral("1200円"));
    // Return keeps only the number, 1200, and the total becomes 1200 + 220 = 1420 from the row's
    // two fares.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(grid.TextMatrix(1, FacilityColumn::Fare(1)), QStringLiteral("1200"));
    QCOMPARE(grid.TextMatrix(1, FacilityColumn::FareTotal), QStringLiteral("1420"));

    // Saved as shown.
    ClickLabel(screen_->Label2);
    const auto stored = StoredRecords<InstitutionRecord>(PathOf(FileKind::Institution));
    QCOMPARE(stored[0].Route[0].Fare, QStringLiteral("1200"));
    QCOMPARE(stored[0].FareTotal, 1420);
}

void MasterScreenTest::headerClicksSortAndCellsOpenEditor() {
    GridView& view = *screen_->VSFlexGrid2;
    Grid& grid = screen_->Master().VSFlexGrid2;
    // A header click on column 2 sorts the rows and marks the direction in cell 0,0: ▲ first, ▼
    // after the second click.
    ClickCell(view, 0, 2);
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("▲"));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("妻"));
    ClickCell(view, 0, 2);
    QCOMPARE(grid.TextMatrix(0, 0), QStringLiteral("▼"));
    QCOMPARE(grid.TextMatrix(1, 2), QStringLiteral("長男"));

    // A click on a cell starts editing it; Save stores the edit in progress.
    ClickCell(view, 2, 1);
    // QTRY, because the editor appears only after the click has been handled.
    QTRY_VERIFY(OpenEditor(view));
    OpenEditor(view)->setText(QStringLiteral("山田　次郎"));
    ClickLabel(screen_->Label2);
    const auto stored = StoredRecords<FamilyRecord>(PathOf(FileKind::Family));
    QCOMPARE(stored.size(), size_t(3));
    const QStringList names{stored[0].PersonName, stored[1].PersonName, stored[2].PersonName};
    // The sort decides which person row 2 held, so only the presence of the new name is checked.
    QVERIFY2(names.contains(QStringLiteral("山田　次郎")), qPrintable(names.join(u',')));
    QVERIFY(ui_->messages.empty());
}

void MasterScreenTest::draggedRowAnsweredNoThenReloaded() {
    GridView& view = *screen_->VSFlexGrid2;
    Grid& grid = screen_->Master().VSFlexGrid2;
    const QByteArray before = ReadFileBytes(PathOf(FileKind::Family));
    // No becomes the answer to the question that the drop asks.
    ui_->AnswerNo();
    QWidget* surface = view.CellSurface(3, 0);
    // Drags by the fixed column from row 3 up to row 1, with a move just above row 1 before the
    // final one.
    QTest::mousePress(surface, Qt::LeftButton, {}, Centre(view, 3, 0));
    QTest::mouseMove(surface, Centre(view, 1, 0) + QPoint(0, -3));
    QTest::mouseMove(surface, Centre(view, 1, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, Centre(view, 1, 0));

    QCOMPARE(ui_->messages.size(), size_t(1));
    QCOMPARE(ui_->LastMessage().text, QStringLiteral("行の入れ替えがありました。\r  \r"
                                                     "この状態を保存しますか？\r  \r"));
    // Answered No, the moved row stays on screen at row 1, but the file is unchanged.
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("山田　一郎"));
    QCOMPARE(ReadFileBytes(PathOf(FileKind::Family)), before);

    // Label4[3] reloads the table from the file, waits 0.4 and leaves its own caption lit.
    ClickLabel(screen_->Label4[3]);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("山田　太郎"));
    QCOMPARE(ui_->waits, std::vector<double>({0.4}));
    QCOMPARE(CaptionColour(screen_->Label4[3]), QBColor(11));
}

void MasterScreenTest::buttonsActOnShownList() {
    // Add row on the contents tab, type, save: a third keyword file record.
    ClickLabel(screen_->Label1[3]);
    QVERIFY(screen_->Frame1[3]->isVisible());
    QVERIFY(!screen_->Frame1[1]->isVisible());
    // Label4[1] adds a row whose fixed cell holds NewRowMarker.
    ClickLabel(screen_->Label4[1]);
    Grid& contents = screen_->Master().VSFlexGrid4;
    QCOMPARE(contents.TextMatrix(1, 0), NewRowMarker);
    contents.SetTextMatrix(1, 1, QStringLiteral("胃カメラ"));
    ClickLabel(screen_->Label2);
    const auto stored = StoredRecords<KeywordRecord>(PathOf(FileKind::Content));
    // Save writes both keywords, the typed one second.
    QCOMPARE(stored.size(), size_t(2));
    QCOMPARE(stored[1].Keyword, QStringLiteral("胃カメラ"));

    // Delete row on the results tab asks, then rebuilds 検査結果.dat.
    ClickLabel(screen_->Label1[4]);
    Grid& results = screen_->Master().VSFlexGrid5;
    // Selects the only result row; the Yes answer confirms the delete.
    results.Select(1, 1);
    ui_->AnswerYes();
    ClickLabel(screen_->Label4[2]);
    // The results file is rewritten empty, the table keeps only its header row, and the contents
    // file keeps its two records.
    QCOMPARE(QFileInfo(PathOf(FileKind::Result)).size(), 0);
    QCOMPARE(results.Rows(), 1);
    QCOMPARE(StoredRecords<KeywordRecord>(PathOf(FileKind::Content)).size(), size_t(2));
}

void MasterScreenTest::mouseOverHelpAndColours() {
    // Hovering a tab caption shows its help and lights it in QBColor(11), while the other captions
    // stay QBColor(15).
    MoveOver(screen_->Label1[2]);
    QCOMPARE(ui_->mouseHelp.last(),
             QStringLiteral("医療機関(病院,クリニック)、担当医師名、薬局、所在地、交通費など"
                            "の登録画面を表示します。"));
    QCOMPARE(CaptionColour(screen_->Label1[2]), QBColor(11));
    QCOMPARE(CaptionColour(screen_->Label1[1]), QBColor(15));
    // The tab's picture gives the help sentence for tab 1.
    MoveOver(screen_->Picture1[1]);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("家族名（扶養者)の登録画面を表示します。"));

    // Hovering a button's icon also lights that button's caption.
    MoveOver(screen_->Image4[2]);
    QCOMPARE(ui_->mouseHelp.last(),
             QStringLiteral("選択されている行を削除します。元に戻すことはできません。"));
    QCOMPARE(CaptionColour(screen_->Label4[2]), QBColor(11));
    MoveOver(screen_->Label2);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("新規や修正したデータを保存します。"));
    QCOMPARE(CaptionColour(screen_->Label2), QBColor(11));
    MoveOver(screen_->Label3[2]);
    QCOMPARE(ui_->mouseHelp.last(), QStringLiteral("データをユーザーデータに切り替えます。"));

    // The background clears the help and the buttons; the shown tab stays lit.
    MoveOver(screen_.get(), QPoint(screen_->width() - 5, screen_->height() - 5));
    QCOMPARE(ui_->mouseHelp.last(), QString());
    QCOMPARE(CaptionColour(screen_->Label2), QBColor(15));
    QCOMPARE(CaptionColour(screen_->Label4[2]), QBColor(15));
    // Tab 1, the one shown, stays lit; tab 2, which was only hovered, goes back to QBColor(15).
    QCOMPARE(CaptionColour(screen_->Label1[1]), QBColor(11));
    QCOMPARE(CaptionColour(screen_->Label1[2]), QBColor(15));

    // The tables.
    GridView& family = *screen_->VSFlexGrid2;
    // The cell help arrives only after the move is handled, hence QTRY.
    QTest::mouseMove(family.CellSurface(1, 1), Centre(family, 1, 1));
    QTRY_COMPARE(ui_->mouseHelp.last(),
                 QStringLiteral("家族、続柄を登録してください。連番の固定列をドラッグで順番を変更できます。 "));
    screen_->ShowTab(2);
    GridView& facilities = *screen_->VSFlexGrid3;
    // The help sentence expected for each facility column on row 1; column 0 gives an empty one.
    const struct {
        int col;
        QString help;
    } columns[] = {
        {1, QStringLiteral("右クリックで医療機関などの選択リストが表示されます。 連番の固定列をドラッグで順番を変更できます。")},
        {6, QStringLiteral("右クリックで公共交通機関のリストが表示されます。 連番の固定列をドラッグで順番を変更できます。")},
        {7, QStringLiteral("出発および到着の駅名、場所を入力してください。 連番の固定列をドラッグで順番を変更できます。")},
        {3, QStringLiteral("診察科名を入力してください。")},
        {0, QString()},
    };
    for (const auto& column : columns) {
        // Cleared each time, so QTRY waits for this column's own sentence.
        ui_->mouseHelp.clear();
        QWidget* surface = facilities.CellSurface(1, column.col);
        QVERIFY(surface);
        QTest::mouseMove(surface, Centre(facilities, 1, column.col));
        QTRY_VERIFY(!ui_->mouseHelp.isEmpty());
        QCOMPARE(ui_->mouseHelp.last(), column.help);
    }
    screen_->ShowTab(3);
    QTest::mouseMove(screen_->VSFlexGrid4->CellSurface(1, 1), Centre(*screen_->VSFlexGrid4, 1, 1));
    QTRY_COMPARE(ui_->mouseHelp.last(),
                 QStringLiteral("治療検査内容を登録してください。　連番の固定列をドラッグで順番を変更できます。 "));
}

void MasterScreenTest::dataCaptionsRequestSwitch() {
    // The screen only emits DataSwitchRequested; nothing is connected to it here, so no switch
    // follows.
    QSignalSpy requested(screen_.get(), &MasterScreen::DataSwitchRequested);
    QCOMPARE(screen_->CaptionDataMode(), 2);
    // In mode 2 the caption of data set 1 is drawn in Rgb(164,164,164).
    QCOMPARE(CaptionColour(screen_->Label3[1]), Rgb(164, 164, 164));
    ClickLabel(screen_->Label3[1]);
    QTest::mouseClick(screen_->Picture3[2], Qt::LeftButton, {}, QPoint(2, 2));
    ClickLabel(screen_->Label5);
    // Label3[1] and Label5 request mode 1 and Picture3[2] requests mode 2, in click order.
    QCOMPARE(requested.size(), 3);
    QCOMPARE(requested.at(0).at(0).toInt(), 1);
    QCOMPARE(requested.at(1).at(0).toInt(), 2);
    QCOMPARE(requested.at(2).at(0).toInt(), 1);
    // SetDataModeCaptions(1) moves that grey to the caption of data set 2.
    screen_->SetDataModeCaptions(1);
    QCOMPARE(screen_->CaptionDataMode(), 1);
    QCOMPARE(CaptionColour(screen_->Label3[2]), Rgb(164, 164, 164));
}

void MasterScreenTest::layoutFollowsShownList() {
    QWidget* screen = screen_.get();
    // Compared in twips with a 30-twip margin, since rounding to pixels rarely gives the exact
    // twips.
    const auto twips = [&](int pixels) { return PixelsToTwips(pixels, screen); };
    const auto near = [](int a, int b) { return std::abs(a - b) <= 30; };

    // Family: a 5200-wide menu, a 4600-wide frame at 200/900, the table inside.
    QVERIFY(near(twips(screen_->Frame2->width()), 5200));
    QGroupBox* family = screen_->Frame1[1];
    QVERIFY(near(twips(family->x()), 200));
    QVERIFY(near(PixelsToTwipsY(family->y(), screen), 900));
    QVERIFY(near(twips(family->width()), 4600));
    // The menu frame reaches down to 500 twips above the screen's bottom edge.
    QVERIFY(near(PixelsToTwipsY(screen_->Frame2->height(), screen),
                 PixelsToTwipsY(screen->height(), screen) - PixelsToTwipsY(screen_->Frame2->y(), screen) - 500));
    QVERIFY(near(twips(screen_->VSFlexGrid2->width()), 4600 - 500));

    // Facilities: as wide as the screen allows, following a resize.
    screen_->ShowTab(2);
    // On the facilities tab the menu is the screen width less twice its left margin and 400 twips;
    // the frame is 400 twips narrower than the menu and the table 500 narrower than the frame.
    const auto expectedMenu = [&] { return twips(screen->width()) - 2 * twips(screen_->Frame2->x()) - 400; };
    QVERIFY(near(twips(screen_->Frame2->width()), expectedMenu()));
    QVERIFY(near(twips(screen_->Frame1[2]->width()), twips(screen_->Frame2->width()) - 400));
    QVERIFY(!screen_->Frame1[1]->isVisible());
    // The same sums still hold after a resize to 1100 × 700.
    screen->resize(1100, 700);
    QVERIFY(near(twips(screen_->Frame2->width()), expectedMenu()));
    QVERIFY(near(twips(screen_->VSFlexGrid3->width()), twips(screen_->Frame1[2]->width()) - 500));

    // A look at the screen for the record.
    screen->resize(1300, 820);
    // The screenshots go next to the test executable; back on the family tab the menu returns to
    // 5200 twips.
    const QString grab = QCoreApplication::applicationDirPath() + QStringLiteral("/masterscreen_facilities.png");
    QVERIFY(screen->grab().save(grab));
    screen_->ShowTab(1);
    QVERIFY(near(twips(screen_->Frame2->width()), 5200));
    QVERIFY(screen->grab().save(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/masterscreen_family.png")));
}

QTEST_MAIN(MasterScreenTest)
#include "tst_masterscreen.moc"
