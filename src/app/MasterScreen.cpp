/*
 * Builds the master registration screen and turns mouse and key input into the list operations on
 * master_. Each button is registered with Watch and a Target; eventFilter sends hovering to Hover
 * and a completed left click to Click, and both dispatch on the Target's action. The four list
 * frames each hold one GridView over a grid of master_. ShowTab shows one frame, records its list
 * in master_.Shown and reruns the twips layout, which resizeEvent also reruns. In the facility
 * table, the Kind column is filled only through List1; the target cell is kept as text in Label11
 * and Label12 between the right-click and the choice.
 */
#include "MasterScreen.h"

#include "PictureButton.h"

#include "GridView.h"
#include "Twips.h"
#include "common/SharedState.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace harumoa {
namespace {

const QString LayoutLabel = QStringLiteral("マスター登録画面切替 :  10091");

// Places and sizes of the controls not fixed by the layout rule (twips).
constexpr int ButtonHeight = 450;
// Tab buttons sit in one row, each 1900 twips wide with a 50-twip gap: tab 1 starts at 200 and tab
// 4 at 200 + 3 × 1950 = 6050.
constexpr int TabWidth = 1900;
constexpr int TabTop = 100;
constexpr int TabLeft = 200;
constexpr int ButtonGap = 50;
constexpr int InputButtonWidth = 1150;
constexpr int DataButtonWidth = 1900;
constexpr int Frame2Left = 200;
constexpr int Frame2Top = 700;
constexpr int PickListWidth = 1500;
// ShowPickList keeps the list's top at least this far above the facility table's bottom edge.
constexpr int PickListBottomMargin = 1500;

const Colour ButtonBack = PictureButtonBack;
const Colour DataModeOff = Rgb(164, 164, 164);

// These arrays are indexed from 1, like the controls. Entry 0 is an empty placeholder, so tab i
// reads TabCaptions[i].
const std::array<QString, 5> TabCaptions = {
    QString(), QStringLiteral("家族名登録"), QStringLiteral("病院薬局交通費"),
    QStringLiteral("治療・検査内容"), QStringLiteral("治療・検査結果")};
const std::array<QString, 5> FrameCaptions = {
    QString(), QStringLiteral("②受診者/続柄"), QStringLiteral("③医療機関/薬局"),
    QStringLiteral("④治療・検査内容"), QStringLiteral("⑤治療・検査結果")};
const std::array<QString, 5> TabSubjects = {
    QString(), QStringLiteral("家族名（扶養者)"),
    QStringLiteral("医療機関(病院,クリニック)、担当医師名、薬局、所在地、交通費など"),
    QStringLiteral("治療や検査内容"), QStringLiteral("治療診断結果や検査結果")};
const std::array<QString, 4> RowButtonCaptions = {QString(), QStringLiteral("行追加"),
                                                  QStringLiteral("行削除"), QStringLiteral("再読込")};
const std::array<QString, 4> RowButtonHelp = {
    QString(), QStringLiteral("新規登録用の行を追加します。空欄にキーワードを入力してください。"),
    QStringLiteral("選択されている行を削除します。元に戻すことはできません。"),
    QStringLiteral("保存していない編集を破棄して再読込します。")};
const std::array<QString, 3> DataCaptions = {QString(), QStringLiteral("サンプルデータ"),
                                             QStringLiteral("ユーザーデータ")};
const std::array<QString, 3> DataHelp = {QString(), QStringLiteral("データをサンプルデータに切り替えます。"),
                                         QStringLiteral("データをユーザーデータに切り替えます。")};
const QString SaveHelp = QStringLiteral("新規や修正したデータを保存します。");

const QString DragNote = QStringLiteral("連番の固定列をドラッグで順番を変更できます。");
// Each table help ends with DragNote and one trailing space.
const QString FamilyHelp = QStringLiteral("家族、続柄を登録してください。") + DragNote + u' ';
const QString ContentHelp = QStringLiteral("治療検査内容を登録してください。　") + DragNote + u' ';
const QString ResultHelp = QStringLiteral("治療検査結果を登録してください。 ") + DragNote + u' ';

// Index 3 gives "Frame1(3)"; index 0 or below gives the bare name.
QString ObjectName(const QString& name, int index) {
    return index > 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

// The three carrier columns share the transport pick list and its help text.
bool IsTransportColumn(int col) {
    return col == FacilityColumn::Carrier(1) || col == FacilityColumn::Carrier(2) ||
           col == FacilityColumn::Carrier(3);
}

}  // namespace

MasterScreen::MasterScreen(SharedState& state, QWidget* parent) : ScreenBase(state, parent) {
    setObjectName(QStringLiteral("Form2"));
    setMouseTracking(true);
    setAutoFillBackground(true);

    // Tab buttons.
    for (int i = 1; i <= 4; ++i) {
        // Every tab button uses the same icon; its Target carries the tab number that Click passes
        // to ShowTab.
        Picture1[size_t(i)] = MakeButton(this, QStringLiteral("1"), i, TabCaptions[size_t(i)],
                                         int(QStyle::SP_FileDialogDetailedView),
                                         Image1[size_t(i)], Label1[size_t(i)], {Action::Tab, i});
        Picture1[size_t(i)]->setGeometry(
            TwipsRect(TabLeft + (i - 1) * (TabWidth + ButtonGap), TabTop, TabWidth, ButtonHeight, this));
    }
    // The data captions and "Sample".
    const int dataLeft = TabLeft + 4 * (TabWidth + ButtonGap) + 250;
    const std::array<int, 3> dataIcons = {0, int(QStyle::SP_DirIcon), int(QStyle::SP_DirHomeIcon)};
    // The data buttons start 250 twips past where a fifth tab would sit: 200 + 4 × 1950 + 250 =
    // 8250 twips. dataIcons[0] is unused.
    for (int i = 1; i <= 2; ++i) {
        Picture3[size_t(i)] = MakeButton(this, QStringLiteral("3"), i, DataCaptions[size_t(i)],
                                         dataIcons[size_t(i)], Image3[size_t(i)], Label3[size_t(i)],
                                         {Action::DataSwitch, i});
        Picture3[size_t(i)]->setGeometry(TwipsRect(
            dataLeft + (i - 1) * (DataButtonWidth + ButtonGap), TabTop, DataButtonWidth, ButtonHeight, this));
    }
    Label5 = new QLabel(QStringLiteral("Sample"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(TwipsRect(dataLeft + 2 * (DataButtonWidth + ButtonGap) + 100, TabTop + 100, 800,
                                  300, this));
    // Clicking "Sample" has the same effect as the first data button: it requests data mode 1.
    Watch(Label5, {Action::DataSwitch, 1});

    // The input menu with its buttons, and the four list frames inside it.
    Frame2 = new QGroupBox(QStringLiteral("入力メニュー"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(TwipsRect(Frame2Left, Frame2Top, 5200, 6000, this));
    // Frame2 is watched so that moving over its empty area clears the help and the button
    // highlights.
    Watch(Frame2, {Action::InputFrame, 0});
    Picture2 = MakeButton(Frame2, QStringLiteral("2"), 0, QStringLiteral("保存"),
                          int(QStyle::SP_DialogSaveButton), Image2, Label2, {Action::Save, 0});
    Picture2->setGeometry(TwipsRect(200, 300, InputButtonWidth, ButtonHeight, this));
    const std::array<int, 4> rowIcons = {0, int(QStyle::SP_FileIcon), int(QStyle::SP_TrashIcon),
                                         int(QStyle::SP_BrowserReload)};
    const std::array<Action, 4> rowActions = {Action::None, Action::Add, Action::Delete, Action::Reload};
    for (int i = 1; i <= 3; ++i) {
        Picture4[size_t(i)] = MakeButton(Frame2, QStringLiteral("4"), i, RowButtonCaptions[size_t(i)],
                                         rowIcons[size_t(i)], Image4[size_t(i)], Label4[size_t(i)],
                                         {rowActions[size_t(i)], i});
        // Row buttons follow the save button in the same row: add at 1400, delete at 2600 and
        // reload at 3800 twips.
        Picture4[size_t(i)]->setGeometry(
            TwipsRect(200 + i * (InputButtonWidth + ButtonGap), 300, InputButtonWidth, ButtonHeight, this));
    }
    // All four list frames start hidden; ShowTab shows exactly one.
    for (int i = 1; i <= 4; ++i) {
        auto* frame = new QGroupBox(FrameCaptions[size_t(i)], Frame2);
        frame->setObjectName(ObjectName(QStringLiteral("Frame1"), i));
        Watch(frame, {Action::ListFrame, i});
        frame->hide();
        Frame1[size_t(i)] = frame;
    }
    // Each GridView shows its grid in master_ and is parented to the frame with the same list
    // number. TableView maps a list back to its view.
    VSFlexGrid2 = new GridView(master_.VSFlexGrid2, Frame1[1]);
    VSFlexGrid3 = new GridView(master_.VSFlexGrid3, Frame1[2]);
    VSFlexGrid4 = new GridView(master_.VSFlexGrid4, Frame1[3]);
    VSFlexGrid5 = new GridView(master_.VSFlexGrid5, Frame1[4]);
    VSFlexGrid2->setObjectName(QStringLiteral("VSFlexGrid2"));
    VSFlexGrid3->setObjectName(QStringLiteral("VSFlexGrid3"));
    VSFlexGrid4->setObjectName(QStringLiteral("VSFlexGrid4"));
    VSFlexGrid5->setObjectName(QStringLiteral("VSFlexGrid5"));
    for (const MasterList list : AllMasterLists) ConnectTable(TableView(list), list);
    // Column 1 of the facility table changes only through the pick list.
    VSFlexGrid3->installEventFilter(this);
    VSFlexGrid3->viewport()->installEventFilter(this);

    // The pick list and the cell it was opened for.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Named by what it offers; the header of the column it fills follows.
    List1->setAccessibleName(QStringLiteral("選択肢"));
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this, &MasterScreen::OnPickListChosen);
    // These hidden labels hold the row and column of the right-clicked cell as text;
    // OnPickListChosen parses them back.
    Label11 = new QLabel(QStringLiteral("NowRow"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->hide();
    Label12 = new QLabel(QStringLiteral("NowCol"), this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->hide();

    // Hands master_ a callback that commits any open cell editor through CommitCellEdit.
    master_.EndCellEdit = [this] { CommitCellEdit(); };
    for (int i = 1; i <= 4; ++i) SetCaptionColour(Label1[size_t(i)], QBColor(15));
    PaintInputCaptions(nullptr);
    SetDataModeCaptions(state_.DataMode);
    ShowTab(1);
}

// Each field is set to null before its view is deleted, so eventFilter's null checks on
// VSFlexGrid3 skip a view that is being destroyed.
MasterScreen::~MasterScreen() {
    // The views go before the grids they show; the event filter stops
    // looking at them first.
    ForgetWatched();
    for (GridView** view : {&VSFlexGrid2, &VSFlexGrid3, &VSFlexGrid4, &VSFlexGrid5}) {
        GridView* doomed = *view;
        *view = nullptr;
        delete doomed;
    }
}

// The highlighted tab gets QBColor(11) and the others QBColor(15). HoverBackground passes
// ShownTab() so the current tab stays marked.
void MasterScreen::PaintTabCaptions(int highlighted) {
    for (int i = 1; i <= 4; ++i)
        SetCaptionColour(Label1[size_t(i)], i == highlighted ? QBColor(11) : QBColor(15));
}

// Passing nullptr returns the save caption and the three row captions to QBColor(15).
void MasterScreen::PaintInputCaptions(QLabel* highlighted) {
    SetCaptionColour(Label2, Label2 == highlighted ? QBColor(11) : QBColor(15));
    for (int i = 1; i <= 3; ++i)
        SetCaptionColour(Label4[size_t(i)], Label4[size_t(i)] == highlighted ? QBColor(11) : QBColor(15));
}

// ---- Showing a list and the layout -------------------------------------------

MasterList MasterScreen::ListOfTab(int tab) const { return AllMasterLists.at(size_t(tab - 1)); }

int MasterScreen::TabOfList(MasterList list) const { return int(list) + 1; }

// Returns the tab whose frame is visible, or falls back to 1 when all four are hidden.
int MasterScreen::ShownTab() const {
    for (int i = 1; i <= 4; ++i)
        if (!Frame1[size_t(i)]->isHidden()) return i;
    return 1;
}

GridView* MasterScreen::TableView(MasterList list) const {
    switch (list) {
    case MasterList::Family: return VSFlexGrid2;
    case MasterList::Institution: return VSFlexGrid3;
    case MasterList::Content: return VSFlexGrid4;
    case MasterList::Result: return VSFlexGrid5;
    }
    // Reached only for a value outside the four enumerators.
    return VSFlexGrid2;
}

void MasterScreen::ShowTab(int tab) {
    // Tab numbers outside 1..4 are ignored.
    if (tab < 1 || tab > 4) return;
    HidePickList();
    QGroupBox* frame = Frame1[size_t(tab)];
    frame->move(Twips(180, this), TwipsY(600, this));
    // The new frame is shown before the others are hidden, so ShownTab inside the layout call
    // finds it.
    frame->show();
    for (int i = 1; i <= 4; ++i)
        if (i != tab) Frame1[size_t(i)]->hide();
    Frame2->resize(frame->width() + Twips(540, this), Frame2->height());
    // Records the shown list in master_, as the afterRowDrag handler also does before
    // AfterRowMove.
    master_.Shown = ListOfTab(tab);
    PaintTabCaptions(tab);
    マスター登録画面切替();
}

// Works in twips and converts back through TwipsRect. The facilities tab stretches the menu across
// the screen; the other tabs use a fixed width of 5200. Example: a 15000 × 9000-twip screen with
// Frame2 at (200, 700) gives a menu of 15000 − 400 − 400 = 14200 by 9000 − 700 − 500 = 7800.
// Inside it, the frame is 13800 by 6800 and the table is 13300 by 6300.
void MasterScreen::マスター登録画面切替() {
    Guarded(state_, LayoutLabel, [&] {
        const int tab = ShownTab();
        const bool facilities = tab == 2;
        const int screenWidth = PixelsToTwips(width(), this);
        const int screenHeight = PixelsToTwipsY(height(), this);
        const int left = PixelsToTwips(Frame2->x(), this);
        const int top = PixelsToTwipsY(Frame2->y(), this);
        int menuWidth = PixelsToTwips(Frame2->width(), this);
        int menuHeight = PixelsToTwipsY(Frame2->height(), this);
        if (facilities) {
            const int width = screenWidth - 2 * left - 400;
            // When the screen is too narrow, the menu keeps its current width instead of going to
            // zero or below.
            if (width > 0) menuWidth = width;
        } else {
            menuWidth = 5200;
        }
        if (screenHeight - top - 500 > 0) menuHeight = screenHeight - top - 500;
        Frame2->setGeometry(TwipsRect(left, top, menuWidth, menuHeight, this));

        QGroupBox* frame = Frame1[size_t(tab)];
        int frameHeight = PixelsToTwipsY(frame->height(), this);
        if (menuHeight - 1000 > 0) frameHeight = menuHeight - 1000;
        // std::max keeps the facilities frame at least 100 twips wide.
        const int frameWidth = facilities ? std::max(menuWidth, 500) - 400 : 4600;
        frame->setGeometry(TwipsRect(200, 900, frameWidth, frameHeight, this));

        GridView* table = TableView(ListOfTab(tab));
        // The table sits 200/300 twips inside its frame and is 500 twips smaller in each
        // direction, clamped at zero.
        table->setGeometry(TwipsRect(200, 300, std::max(0, frameWidth - 500),
                                     std::max(0, frameHeight - 500), this));
    });
}

// Resizing reruns the layout, so the shown table keeps filling the screen.
void MasterScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    マスター登録画面切替();
}

// Hides the pick list, reloads and repaints all tables, refreshes the data captions, then reshows
// the current tab so master_.Shown and the layout follow the new data.
void MasterScreen::Prepare() {
    HidePickList();
    LoadAllMasterLists(state_, master_);
    PaintTablesInkAndPaper();
    SetDataModeCaptions(state_.DataMode);
    ShowTab(ShownTab());
}

// The caption of the active mode gets QBColor(15) and the other gets DataModeOff; mode 0 greys
// both.
void MasterScreen::SetDataModeCaptions(int dataMode) {
    dataMode_ = dataMode;
    for (int i = 1; i <= 2; ++i)
        SetCaptionColour(Label3[size_t(i)], i == dataMode ? QBColor(15) : DataModeOff);
}

// Reads back each caption's "captionColour" property and returns the first mode whose caption
// holds QBColor(15).
int MasterScreen::CaptionDataMode() const {
    for (int i = 1; i <= 2; ++i)
        if (Label3[size_t(i)]->property("captionColour").toUInt() == QBColor(15)) return i;
    return 0;
}

// ---- Buttons, tabs and mouse help ---------------------------------------------

bool MasterScreen::eventFilter(QObject* watched, QEvent* event) {
    // The facility kind is chosen from the pick list, never typed.
    if (VSFlexGrid3 && watched == VSFlexGrid3 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Grid& grid = master_.VSFlexGrid3;
        // A key starts an edit if it produces text or is F2. Such a key is swallowed only in the
        // Kind column of a data row and without Ctrl or Alt, so shortcuts and Tab/Backtab
        // navigation still pass.
        const bool startsEdit = !key->text().isEmpty() || key->key() == Qt::Key_F2;
        if (grid.Col() == FacilityColumn::Kind && grid.Row() >= 1 && startsEdit &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return true;
        return false;
    }
    if (VSFlexGrid3 && watched == VSFlexGrid3->viewport() &&
        event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Double-clicking the Kind column is swallowed so that no editor opens there; other
        // columns pass through.
        return VSFlexGrid3->columnAt(mouse->position().toPoint().x()) == FacilityColumn::Kind;
    }

    // Every other object is looked up through TargetOf; unregistered objects go to the default
    // handling.
    const Target target = TargetOf(watched);
    if (target.action == Action::None) return QWidget::eventFilter(watched, event);
    const bool frame = target.action == Action::ListFrame || target.action == Action::InputFrame;
    switch (event->type()) {
    case QEvent::MouseMove:
        Hover(target);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses on buttons are consumed; presses on frames pass on so their children still get
        // them.
        return !frame;
    case QEvent::MouseButtonRelease: {
        if (frame) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // A click fires only on a left-button release inside the widget, so pressing and dragging
        // off a button cancels it.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            Click(target);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void MasterScreen::mouseMoveEvent(QMouseEvent* event) {
    // Moving over the bare screen clears the help, unmarks the input captions and marks only the
    // shown tab.
    HoverBackground();
    QWidget::mouseMoveEvent(event);
}

void MasterScreen::HoverBackground() {
    ShowMouseHelp(state_.ui, QString());
    PaintInputCaptions(nullptr);
    PaintTabCaptions(ShownTab());
}

void MasterScreen::Hover(const Target& target) {
    switch (target.action) {
    case Action::Tab:
        PaintTabCaptions(target.index);
        ShowMouseHelp(state_.ui, TabSubjects[size_t(target.index)] +
                                     QStringLiteral("の登録画面を表示します。"));
        break;
    case Action::Save:
        // Only the save caption is set here; leaving it goes back through InputFrame or
        // HoverBackground.
        SetCaptionColour(Label2, QBColor(11));
        ShowMouseHelp(state_.ui, SaveHelp);
        break;
    case Action::Add:
    case Action::Delete:
    case Action::Reload:
        for (int i = 1; i <= 3; ++i)
            SetCaptionColour(Label4[size_t(i)], i == target.index ? QBColor(11) : QBColor(15));
        ShowMouseHelp(state_.ui, RowButtonHelp[size_t(target.index)]);
        break;
    case Action::DataSwitch: ShowMouseHelp(state_.ui, DataHelp[size_t(target.index)]); break;
    case Action::ListFrame:
        // Over a list frame the row captions are unmarked but the help text is left as it is.
        for (int i = 1; i <= 3; ++i) SetCaptionColour(Label4[size_t(i)], QBColor(15));
        break;
    case Action::InputFrame:
        ShowMouseHelp(state_.ui, QString());
        PaintInputCaptions(nullptr);
        break;
    case Action::None: break;
    }
}

void MasterScreen::Click(const Target& target) {
    switch (target.action) {
    case Action::Tab: ShowTab(target.index); break;
    case Action::Save: SaveList(state_, master_); break;
    case Action::Add:
        // An open editor is committed first, so typed text reaches the grid before the rows
        // change.
        CommitCellEdit();
        AddListRow(state_, master_);
        break;
    case Action::Delete:
        CommitCellEdit();
        DeleteListRow(state_, master_);
        break;
    case Action::Reload: RunReload(); break;
    // The switch itself is left to whoever receives DataSwitchRequested.
    case Action::DataSwitch: emit DataSwitchRequested(target.index); break;
    default: break;
    }
}

void MasterScreen::RunReload() {
    HidePickList();
    QPointer<QLabel> caption(Label4[3]);
    // The reload caption shows QBColor(14) during the reload and for 0.4 s after, then
    // QBColor(11). The QPointer skips that last step if the caption was destroyed meanwhile.
    SetCaptionColour(caption, QBColor(14));
    ReloadList(state_, master_);
    state_.ui.WaitSeconds(0.4);
    if (caption) SetCaptionColour(caption, QBColor(11));
}

void MasterScreen::CommitCellEdit() {
    for (const MasterList list : AllMasterLists) {
        GridView* view = TableView(list);
        // A visible QLineEdit directly inside a viewport is an open cell editor. commitData must
        // run before closeEditor, or the typed text would be dropped.
        for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
            if (!editor->isVisible()) continue;
            emit view->itemDelegate()->commitData(editor);
            emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

// ---- The tables ----------------------------------------------------------------

void MasterScreen::ConnectTable(GridView* view, MasterList list) {
    // Each lambda captures its list, so one set of handlers serves all four tables.
    connect(view, &GridView::mouseDown, this,
            [this, list](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, int col,
                         QPoint position) { OnTableMouseDown(list, button, modifiers, row, col, position); });
    connect(view, &GridView::mouseMove, this,
            [this, list](Qt::MouseButtons, Qt::KeyboardModifiers, int row, int col, QPoint) {
                OnTableMouseMove(list, row, col);
            });
    connect(view, &GridView::currentCellChanged, this,
            [this, list](int row, int col) { OnCurrentCellChanged(list, row, col); });
    // A row drag hides the pick list and points master_.Shown at the dragged table before
    // AfterRowMove.
    connect(view, &GridView::afterRowDrag, this, [this, list](int, int) {
        HidePickList();
        master_.Shown = list;
        AfterRowMove(state_, master_);
    });
    if (list == MasterList::Institution) {
        connect(view, &GridView::afterEdit, this,
                [this](int row, int col) { RecalcFareTotal(master_.VSFlexGrid3, row, col); });
        connect(view, &GridView::afterScroll, this, [this](int, int) { HidePickList(); });
    }
}

void MasterScreen::OnTableMouseDown(MasterList list, Qt::MouseButton button,
                                    Qt::KeyboardModifiers modifiers, int row, int col,
                                    QPoint position) {
    Grid& grid = master_.Table(list);
    if (list != MasterList::Institution) {
        // For the other lists, a table with only a header row is ignored. Backgrounds are reset
        // for any button; a left press on the header sorts, and a left press on a data cell starts
        // editing.
        if (grid.Rows() < 2) return;
        ResetBackgrounds(state_, grid);
        if (button != Qt::LeftButton) return;
        if (row == 0 && col >= 0) {
            SortByHeader(state_, master_, list, col);
        } else if (row > 0 && col > 0) {
            OnCurrentCellChanged(list, row, col);
        }
        return;
    }
    // For facilities, presses outside any cell, or while the grid has no current cell, are
    // ignored.
    if (row < 0 || col < 0 || grid.Row() < 0 || grid.Col() < 0) return;
    if (button == Qt::LeftButton) {
        // A left press in a data column beyond 1 closes the pick list; a header press sorts by
        // that column.
        if (row > 0 && col > 1) HidePickList();
        if (row == 0) SortByHeader(state_, master_, list, col);
        return;
    }
    if (button == Qt::RightButton && modifiers == Qt::NoModifier && row > 0) {
        Label11->setText(QString::number(row));
        Label12->setText(QString::number(col));
        // A partly shown row is scrolled into view before the list opens:
        // the press would scroll it afterwards, and a scroll closes the list.
        const QRect before = VSFlexGrid3->CellRect(row, col);
        VSFlexGrid3->scrollTo(VSFlexGrid3->model()->index(row, col));
        // position is shifted by how far the cell moved. Example: a cell whose top goes from y =
        // 180 to y = 20 moves the list up by 160 px.
        position += VSFlexGrid3->CellRect(row, col).topLeft() - before.topLeft();
        ShowPickList(col, position);
    }
}

void MasterScreen::OnCurrentCellChanged(MasterList list, int row, int col) {
    // The facility table, the header row and column 0 never start an edit here.
    if (list == MasterList::Institution || row < 1 || col < 1) return;
    // Start editing once the view has finished moving to the cell.
    QTimer::singleShot(0, this, [this, list, row, col] {
        Grid& grid = master_.Table(list);
        GridView* view = TableView(list);
        if (row >= grid.Rows() || col >= grid.Cols() || !view->isVisible()) return;
        for (const QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>())
            if (editor->isVisible()) return;  // already editing
        grid.Select(row, col);
        grid.EditCell();
    });
}

void MasterScreen::OnTableMouseMove(MasterList list, int row, int col) {
    Q_UNUSED(row);
    QString help;
    switch (list) {
    case MasterList::Family: help = FamilyHelp; break;
    case MasterList::Content: help = ContentHelp; break;
    case MasterList::Result: help = ResultHelp; break;
    case MasterList::Institution:
        // Facility help depends on the column: the pick-list columns, the section columns,
        // otherwise the header text. Column 0 leaves help empty, which clears the help line.
        if (col == FacilityColumn::Kind)
            help = QStringLiteral("右クリックで医療機関などの選択リストが表示されます。 ") + DragNote;
        else if (IsTransportColumn(col))
            help = QStringLiteral("右クリックで公共交通機関のリストが表示されます。 ") + DragNote;
        else if (col == FacilityColumn::Section(1) || col == FacilityColumn::Section(2) ||
                 col == FacilityColumn::Section(3))
            help = QStringLiteral("出発および到着の駅名、場所を入力してください。 ") + DragNote;
        else if (col > 0 && col < master_.VSFlexGrid3.Cols())
            help = master_.VSFlexGrid3.TextMatrix(0, col) + QStringLiteral("を入力してください。");
        break;
    }
    ShowMouseHelp(state_.ui, help);
}

void MasterScreen::ShowPickList(int col, QPoint position) {
    QStringList items;
    int height = 0;
    if (col == FacilityColumn::Kind) {
        // Each choice list ends with an empty entry; the height in twips is sized to fit its
        // entries.
        items = {QStringLiteral("医療機関"), QStringLiteral("薬局"), QStringLiteral("その他"), QString()};
        height = 960;
    } else if (IsTransportColumn(col)) {
        items = {QStringLiteral("電車"),     QStringLiteral("地下鉄"), QStringLiteral("バス"),
                 QStringLiteral("モノレール"), QStringLiteral("その他"), QStringLiteral("タクシー"),
                 QString()};
        height = 1800;
    } else {
        // Columns without a choice list only close any open list.
        HidePickList();
        return;
    }
    List1->clear();
    List1->addItems(items);
    // The accessible name follows the header of the column being filled.
    List1->setAccessibleName(VSFlexGrid3->Table().TextMatrix(0, col).trimmed() + QStringLiteral("の選択肢"));
    // At the mouse, but at least 1500 twips above the table's bottom edge.
    QPoint corner = position;
    const int lowest = VSFlexGrid3->height() - TwipsY(PickListBottomMargin, this);
    // Example: with a 300 px table and a margin of 100 px, a click at y = 260 opens the list at y
    // = 200. The point is then mapped from table to screen coordinates.
    if (corner.y() > lowest) corner.setY(lowest);
    corner = VSFlexGrid3->mapTo(this, corner);
    List1->setGeometry(corner.x(), corner.y(), Twips(PickListWidth, this), TwipsY(height, this));
    List1->show();
    List1->raise();
    List1->scrollToTop();  // the first entries first, whatever was scrolled before
}

void MasterScreen::HidePickList() {
    // Tolerates a null List1.
    if (List1) List1->hide();
}

void MasterScreen::OnPickListChosen(QListWidgetItem* item) {
    if (!item) return;
    Grid& grid = master_.VSFlexGrid3;
    bool rowOk = false, colOk = false;
    const int row = Label11->text().toInt(&rowOk);
    const int col = Label12->text().toInt(&colOk);
    // The target cell comes from the hidden labels. The text is written only if both parse and
    // fall inside the data rows and columns.
    if (rowOk && colOk && row >= 1 && row < grid.Rows() && col >= 1 && col < grid.Cols())
        grid.SetTextMatrix(row, col, item->text());
    QPointer<QListWidget> list(List1);
    // The chosen entry stays visible for 0.2 s. The QPointer skips the hide if List1 was destroyed
    // during the wait.
    state_.ui.WaitSeconds(0.2);
    if (list) list->hide();
}

}  // namespace harumoa
