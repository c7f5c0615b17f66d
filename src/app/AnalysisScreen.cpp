/*
 * Builds and drives the DB analysis screen. It has a grid of analysis rows filling the window, a
 * toolbar of picture buttons, a draggable frame of keyword lists (one per category, with a list
 * for select all, clear all or invert) and a draggable results frame with the conditions and a
 * totals grid. Its data lives in analysis_, which free functions load, aggregate and export; the
 * screen copies that state into widgets and feeds clicks and keys back. Mouse and key events on
 * watched widgets pass through eventFilter into Hover, Click or the category keys. The chart
 * window is created when first opened and redrawn whenever it is visible and the data or colours
 * change.
 */
#include "app/AnalysisScreen.h"

#include "app/AnalysisCharts.h"
#include "app/CommandKeys.h"
#include "app/GridView.h"
#include "app/PictureButton.h"
#include "app/TextFit.h"
#include "app/Twips.h"
#include "common/Colours.h"
#include "common/SharedState.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace harumoa {

namespace {

const Colour ButtonBack = PictureButtonBack;
const Colour FrameBack = Rgb(214, 228, 238);
// Back colour of the current category's caption; in high contrast the blue one is used instead,
// with white text (see PaintCurrentList).
const Colour CurrentCaptionBack = Rgb(0, 255, 255);
const Colour CurrentCaptionBackHighContrast = Rgb(0, 0, 255);

// Positions and sizes in twips.
constexpr int ButtonWidth = 1700;
constexpr int ButtonHeight = 450;
constexpr int ListWidth = 1700;
constexpr int ListGap = 100;
constexpr int ListTop = 550;
constexpr int ListHeight = 3500;
constexpr int SelectionTop = 4150;
constexpr int HintTop = 5300;
// Leaves room for six lists: a 200-twip margin plus 6 × (1,700 + 100) comes to 11,000 twips.
constexpr int Frame2Width = 200 + 6 * (ListWidth + ListGap);
constexpr int Frame2Height = 6500;
constexpr int Frame6Width = 9800;
constexpr int Frame6Height = 3800;
constexpr int TotalsColWidth = 1200;
constexpr int GridTop = 700;

// Index 0 gives the bare name and any other index gives "name(index)", such as List1(3).
QString ObjectName(const QString& name, int index) {
    return index > 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

QString ColourName(Colour colour) { return QColor::fromRgba(colour).name(); }

// Category 1 starts at 200 twips and each next one 1,800 twips further, so category 3 starts at
// 3,800.
int ListLeft(int category) { return 200 + (category - 1) * (ListWidth + ListGap); }

// Without autoFillBackground, the palette's Window colour would not be painted behind the
// children.
void PaintBackground(QWidget* widget, Colour colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    widget->setPalette(palette);
}

}  // namespace

AnalysisScreen::AnalysisScreen(SharedState& state, QWidget* parent)
    : ScreenBase(state, parent) {
    setObjectName(QStringLiteral("Form5"));
    setMouseTracking(true);

    // The toolbar.
    const std::array<QString, 3> toolCaptions = {QString(), QStringLiteral("再表示"),
                                                 QStringLiteral("集計条件")};
    const std::array<int, 3> toolIcons = {0, int(QStyle::SP_BrowserReload),
                                          int(QStyle::SP_FileDialogListView)};
    const std::array<Action, 3> toolActions = {Action::None, Action::Reload, Action::Conditions};
    // The arrays start at index 1, matching the control indexes; slot 0 of each array is never
    // used.
    for (int i = 1; i <= 2; ++i) {
        Picture1[size_t(i)] = MakeButton(this, QStringLiteral("1"), i, toolCaptions[size_t(i)],
                                         toolIcons[size_t(i)], Image1[size_t(i)], Label1[size_t(i)],
                                         {toolActions[size_t(i)], i});
        // The two toolbar buttons sit 1,800 twips apart: at x 100 and x 1,900.
        Picture1[size_t(i)]->setGeometry(
            TwipsRect(100 + (i - 1) * (ButtonWidth + 100), 100, ButtonWidth, ButtonHeight, this));
    }
    const std::array<QString, 4> outputCaptions = {QString(), QStringLiteral("エクセル出力"),
                                                   QStringLiteral("CSV出力"), QStringLiteral("グラフ")};
    const std::array<Action, 4> outputActions = {Action::None, Action::Workbook, Action::Csv, Action::Chart};
    const std::array<int, 4> outputIcons = {0, int(QStyle::SP_DialogSaveButton), int(QStyle::SP_DialogSaveButton),
                                            int(QStyle::SP_FileDialogContentsView)};
    for (int i = 1; i <= 3; ++i) {
        Picture4[size_t(i)] = MakeButton(this, QStringLiteral("4"), i, outputCaptions[size_t(i)],
                                         outputIcons[size_t(i)], Image4[size_t(i)],
                                         Label4[size_t(i)], {outputActions[size_t(i)], i});
        // The output buttons follow after a 200-twip gap: i = 1 at 100 + 2 × 1,800 + 200 = 3,900
        // twips, then 5,700 and 7,500.
        Picture4[size_t(i)]->setGeometry(TwipsRect(100 + (i + 1) * (ButtonWidth + 100) + 200, 100,
                                                   ButtonWidth, ButtonHeight, this));
    }
    // Stays hidden until SetDeveloperPanelVisible shows it.
    Command1 = new QPushButton(QStringLiteral("Colへ連番"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(TwipsRect(100 + 5 * (ButtonWidth + 100) + 400, 100, 1400, ButtonHeight, this));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { ShowColumnNumbers(state_, analysis_); });

    Text1 = MakeNoticeBox(this, QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(100 + 6 * (ButtonWidth + 100) + 200, 100, 6000, ButtonHeight, this));
    // The state reports notices through this callback. Before a notice appears, the frames are
    // brought in line with the visibility flags in analysis_.
    analysis_.NoticeBox = [this](const QString& text, bool visible) {
        if (visible) SyncFrames();
        ShowNoticeBox(text, visible);
    };

    // The base grid.
    VSFlexGrid1 = new GridView(analysis_.VSFlexGrid1, this);
    VSFlexGrid1->setAccessibleName(QStringLiteral("DB解析データ"));
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    // A left click on row 0 sorts by the clicked column; negative columns are ignored.
    connect(VSFlexGrid1, &GridView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int row, int col, QPoint) {
                if (button == Qt::LeftButton && row == 0 && col >= 0)
                    SortAnalysisGrid(state_, analysis_, col);
            });
    // The grid's key presses come through eventFilter, so the category keys still work while the
    // grid has the focus.
    VSFlexGrid1->installEventFilter(this);

    // Frame2: the keyword lists.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setGeometry(TwipsRect(400, 1000, Frame2Width, Frame2Height, this));
    // The frame itself is a watched target, so pressing on its empty area starts a drag in
    // eventFilter.
    Watch(Frame2, {Action::KeywordFrame, 0});
    for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) {
        auto* caption = new QLabel(KeywordCaption(i), Frame2);
        caption->setObjectName(ObjectName(QStringLiteral("Label5"), i));
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(TwipsRect(ListLeft(i), 150, ListWidth, 330, this));
        Watch(caption, {Action::KeywordList, i});
        Label5[size_t(i)] = caption;

        auto* list = new QListWidget(Frame2);
        list->setObjectName(ObjectName(QStringLiteral("List1"), i));
        list->setGeometry(TwipsRect(ListLeft(i), ListTop, ListWidth, ListHeight, this));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        Watch(list, {Action::KeywordList, i});
        // The viewport is watched as well, because mouse events over the items arrive at the
        // viewport, not at the list.
        Watch(list->viewport(), {Action::KeywordList, i});
        connect(list, &QListWidget::itemClicked, this,
                [this, i, list](QListWidgetItem* item) { ToggleItem(i, list->row(item)); });
        // Cursor moves by the user are remembered in analysis_; moves made while filling_ is set,
        // during a refill or a focus change, are not.
        connect(list, &QListWidget::currentRowChanged, this, [this, i](int row) {
            if (!filling_ && row >= 0) analysis_.List1[size_t(i)].CursorRow = row;
        });
        List1[size_t(i)] = list;
    }
    // Frame3 holds List2 under the lists; PaintCurrentList moves it sideways so that it sits under
    // the current category's list.
    Frame3 = new QFrame(Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(TwipsRect(ListLeft(1), SelectionTop, ListWidth, 1000, this));
    List2 = new QListWidget(Frame3);
    List2->setAccessibleName(QStringLiteral("全選択・全解除・反転"));
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(0, 0, Twips(ListWidth, this), TwipsY(1000, this));
    Watch(List2, {Action::SelectionList, 0});
    Watch(List2->viewport(), {Action::SelectionList, 0});
    connect(List2, &QListWidget::itemClicked, this, &AnalysisScreen::OnSelectionChosen);

    const std::array<QString, 4> hints = {
        QString(), QStringLiteral("選択/非選択　クリックまたはスペースキー"),
        QStringLiteral("上下移動　↑↓キー"), QStringLiteral("左右移動　F4/F5 or ← →")};
    for (int i = 1; i <= 3; ++i) {
        auto* hint = new QLabel(hints[size_t(i)], Frame2);
        hint->setObjectName(ObjectName(QStringLiteral("Label6"), i));
        // Each hint as wide as its text, the next one after it.
        const int left = i == 1 ? Twips(200, this) : Label6[size_t(i - 1)]->geometry().right() + 1 + Twips(100, this);
        PlaceInRow(hint, left, TwipsY(HintTop, this), Twips(3500, this), TwipsY(330, this));
        hint->setMouseTracking(true);
        Label6[size_t(i)] = hint;
    }
    const std::array<QString, 3> frameCaptions = {QString(), QStringLiteral("集計開始"),
                                                  QStringLiteral("戻る")};
    const std::array<int, 3> frameIcons = {0, int(QStyle::SP_DialogApplyButton),
                                           int(QStyle::SP_ArrowBack)};
    const std::array<Action, 3> frameActions = {Action::None, Action::Aggregate, Action::Back};
    for (int i = 1; i <= 2; ++i) {
        Picture2[size_t(i)] = MakeButton(Frame2, QStringLiteral("2"), i, frameCaptions[size_t(i)],
                                         frameIcons[size_t(i)], Image2[size_t(i)], Label2[size_t(i)],
                                         {frameActions[size_t(i)], i});
        // The two frame buttons sit at the right edge: i = 1 at 11,000 − 2 × 1,900 = 7,200 twips
        // and i = 2 at 9,100.
        Picture2[size_t(i)]->setGeometry(TwipsRect(Frame2Width - 2 * (ButtonWidth + 200) + (i - 1) * (ButtonWidth + 200),
                                                   5850, ButtonWidth, ButtonHeight, this));
    }

    // Frame6: the results.
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::Box);
    Frame6->setGeometry(TwipsRect(1400, 1600, Frame6Width, Frame6Height, this));
    Watch(Frame6, {Action::ResultsFrame, 0});
    List3 = new QListWidget(Frame6);
    List3->setAccessibleName(QStringLiteral("集計条件"));
    List3->setObjectName(QStringLiteral("List3"));
    List3->setGeometry(TwipsRect(200, 200, 2800, 3300, this));
    List3->setSelectionMode(QAbstractItemView::NoSelection);
    Watch(List3, {Action::ConditionsList, 0});
    Watch(List3->viewport(), {Action::ConditionsList, 0});
    // The totals grid is configured in analysis_ before its view exists. Row 0 gets the captions,
    // so TotalsCaptions must return at least five.
    Grid& totals = analysis_.VSFlexGrid2;
    totals.SetRows(2);
    totals.SetCols(5);
    totals.SetFixedRows(0);
    totals.SetFixedCols(0);
    totals.SetColWidth(-1, TotalsColWidth);
    totals.SetRowHeight(-1, 400);
    totals.SetColAlignment(-1, GridAlignment::CenterCenter);
    const QStringList captions = TotalsCaptions();
    for (int c = 0; c < 5; ++c) totals.SetTextMatrix(0, c, captions[c]);
    VSFlexGrid2 = new GridView(totals, Frame6);
    VSFlexGrid2->setAccessibleName(QStringLiteral("集計結果"));
    VSFlexGrid2->setObjectName(QStringLiteral("VSFlexGrid2"));
    // Five columns wide, plus 100 twips of slack.
    VSFlexGrid2->setGeometry(TwipsRect(3200, 400, 5 * TotalsColWidth + 100, 900, this));
    Picture3 = MakeButton(Frame6, QStringLiteral("3"), 0, QStringLiteral("戻る"),
                          int(QStyle::SP_ArrowBack), Image3, Label3, {Action::ResultsBack, 0});
    Picture3->setGeometry(TwipsRect(Frame6Width - ButtonWidth - 300, 3000, ButtonWidth, ButtonHeight, this));

    // A frame that closes with the focus inside hands it to what the user
    // goes on with: the results when they replace the lists, else the
    // button that opens the lists again.
    FocusOnHide(Frame2, [this] { return Frame6->isVisible() ? static_cast<QWidget*>(VSFlexGrid2) : Picture1[2]; });
    FocusOnHide(Frame6, [this] { return Picture1[2]; });

    // Both frames start hidden; later, SyncFrames shows them according to the flags in analysis_.
    Frame2->hide();
    Frame6->hide();
    PaintCaptions(nullptr);
    ApplyHighContrast();
    PaintCurrentList();
    Layout();
}

AnalysisScreen::~AnalysisScreen() {
    // The grids live in analysis_, which goes before the views do; the
    // chart window reads it too.
    delete Charts;
    delete VSFlexGrid1;
    delete Frame6;
}

// ---- Buttons and watched controls ---------------------------------------------

void AnalysisScreen::PaintCaptions(QLabel* highlighted) {
    // Only the label equal to highlighted is painted as highlighted, so passing nullptr paints
    // every caption plain.
    const auto paint = [&](QLabel* label) { PaintCaption(label, label == highlighted); };
    for (int i = 1; i <= 2; ++i) {
        paint(Label1[size_t(i)]);
        paint(Label2[size_t(i)]);
    }
    for (int i = 1; i <= 3; ++i) paint(Label4[size_t(i)]);
    paint(Label3);
}

// Chooses the caption to highlight and the help text for the target. Lists and frames highlight no
// caption, and ResultsBack has no help text of its own.
void AnalysisScreen::Hover(const Target& target) {
    QLabel* caption = nullptr;
    QString help;
    switch (target.action) {
    case Action::Reload: caption = Label1[1]; help = ReloadHelp; break;
    case Action::Conditions: caption = Label1[2]; help = ConditionsButtonHelp; break;
    case Action::Aggregate: caption = Label2[1]; help = AggregateHelp; break;
    case Action::Back: caption = Label2[2]; help = BackHelp; break;
    case Action::ResultsBack: caption = Label3; break;
    case Action::Workbook: caption = Label4[1]; help = WorkbookOutputHelp; break;
    case Action::Csv: caption = Label4[2]; help = CsvOutputHelp; break;
    case Action::Chart: caption = Label4[3]; help = ChartButtonHelp; break;
    case Action::KeywordList: help = KeywordListHelp(target.index); break;
    case Action::SelectionList: help = SelectionListHelp; break;
    case Action::ConditionsList: help = ConditionsListHelp; break;
    case Action::KeywordFrame:
    case Action::ResultsFrame: help = FrameDragHelp; break;
    // None returns before anything is painted, so the captions and the help stay as they were.
    case Action::None: return;
    }
    PaintCaptions(caption);
    ShowMouseHelp(state_.ui, help);
}

void AnalysisScreen::Click(const Target& target) {
    switch (target.action) {
    case Action::Reload:
        // Reloading the grid closes the results frame and redraws an open chart window from the
        // new rows.
        LoadAnalysisGrid(state_, analysis_);
        analysis_.Frame6Visible = false;
        SyncFrames();
        RefreshCharts();
        break;
    case Action::Conditions:
        // Hiding the frame, waiting briefly and showing it again makes an already open frame
        // visibly close and reopen.
        Frame2->hide();
        state_.ui.WaitSeconds(0.1);
        Frame2->show();
        ShowAggregationConditions(state_, analysis_);
        FillLists();
        SyncFrames();
        // Moves the focus into the current category's list, so the keys carry on there.
        MakeCurrent(analysis_.CurrentCategory, true);
        break;
    case Action::Aggregate:
        // After aggregation, the results list is refilled, the frames are synced and an open chart
        // window is redrawn.
        AggregateByKeywords(state_, analysis_);
        ShowResults();
        RefreshCharts();
        break;
    case Action::Back:
        analysis_.Frame2Visible = false;
        SyncFrames();
        break;
    case Action::ResultsBack: {
        // Read before the frame is hidden, because hiding it hands the focus elsewhere through
        // FocusOnHide.
        const bool hadFocus = Frame6->isAncestorOf(QApplication::focusWidget());
        analysis_.Frame6Visible = false;
        SyncFrames();
        state_.ui.WaitSeconds(0.2);
        analysis_.Frame2Visible = true;
        SyncFrames();
        // Back by keys: the keys go on in the current list.
        if (hadFocus) MakeCurrent(analysis_.CurrentCategory, true);
        break;
    }
    case Action::Workbook: エクセル出力起動(state_, analysis_); break;
    case Action::Csv: DB解析CSV出力(state_, analysis_); break;
    case Action::Chart: OpenCharts(); break;
    default: break;
    }
}

// Mouse events return false for lists, so they keep handling their own clicks and scrolling. Other
// watched widgets are consumed, so only Click acts on them.
bool AnalysisScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The screen sees the list keys first; the grid still moves its
        // cursor with them.
        if (HandleKey(key->key())) return watched != VSFlexGrid1;
        // Space ticks or unticks the item under the cursor of a keyword list.
        for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) {
            if (watched == List1[size_t(i)] && key->key() == Qt::Key_Space) {
                ToggleItem(i, List1[size_t(i)]->currentRow());
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    const Target target = TargetOf(watched);
    if (target.action == Action::None) return QWidget::eventFilter(watched, event);
    const bool frame = target.action == Action::KeywordFrame || target.action == Action::ResultsFrame;
    const bool list = target.action == Action::KeywordList || target.action == Action::SelectionList ||
                      target.action == Action::ConditionsList;
    auto* mouse = dynamic_cast<QMouseEvent*>(event);  // null unless a mouse event
    switch (event->type()) {
    case QEvent::MouseMove:
        // dragStart_ is where the pointer was pressed, measured from the frame's top-left in
        // global coordinates; subtracting it keeps the same spot of the frame under the pointer.
        if (frame && dragged_ && (mouse->buttons() & Qt::LeftButton)) {
            dragged_->move(dragged_->parentWidget()->mapFromGlobal(
                mouse->globalPosition().toPoint() - dragStart_));
            return true;
        }
        Hover(target);
        // Lists keep their mouse moves for their own hover and selection.
        return list ? false : true;
    case QEvent::MouseButtonPress:
        if (frame) {
            if (mouse->button() == Qt::LeftButton) {
                dragged_ = static_cast<QWidget*>(watched);
                dragStart_ = mouse->globalPosition().toPoint() -
                             dragged_->parentWidget()->mapToGlobal(dragged_->pos());
            }
            return true;
        }
        if (target.action == Action::KeywordList) {
            // Pressing in a keyword list makes its category current without moving the focus;
            // returning false lets the list still select the item.
            MakeCurrent(target.index, false);
            return false;
        }
        return !list;
    // Double clicks are swallowed on buttons but passed on for lists and frames.
    case QEvent::MouseButtonDblClick: return !list && !frame;
    case QEvent::MouseButtonRelease: {
        if (frame) {
            dragged_ = nullptr;
            return true;
        }
        if (list) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Click fires on a release inside the widget, so a press dragged off a button does
        // nothing.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            Click(target);
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void AnalysisScreen::mouseMoveEvent(QMouseEvent* event) {
    ShowMouseHelp(state_.ui, QString());
    PaintCaptions(nullptr);
    QWidget::mouseMoveEvent(event);
}

void AnalysisScreen::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key())) QWidget::keyPressEvent(event);
}

// Left or F4 moves one category back, and Right or F5 moves one forward. The list takes the focus
// only while Frame2 is shown.
bool AnalysisScreen::HandleKey(int key) {
    int delta = 0;
    if (key == Qt::Key_Left || key == Qt::Key_F4) delta = -1;
    if (key == Qt::Key_Right || key == Qt::Key_F5) delta = +1;
    if (delta == 0) return false;
    Guarded(state_, AnalysisKeyDownLabel,
            [&] { MakeCurrent(analysis_.CurrentCategory + delta, !Frame2->isHidden()); });
    return true;
}

// ---- The keyword lists --------------------------------------------------------

void AnalysisScreen::MakeCurrent(int category, bool focusList) {
    // SetCurrentCategory may change the number it is given, so the category is read back from
    // analysis_ below.
    SetCurrentCategory(analysis_, category);
    PaintCurrentList();
    if (!focusList) return;
    const int current = analysis_.CurrentCategory;
    QListWidget* list = List1[size_t(current)];
    // Taking the focus would put the cursor on the first item; a list whose
    // cursor was never placed keeps no item highlighted.
    filling_ = true;
    list->setFocus();
    filling_ = false;
    const int row = analysis_.List1[size_t(current)].CursorRow;
    // A remembered row past the end of the list, as after a refill with fewer items, leaves no row
    // current.
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

// The current caption gets a cyan back with black text, or a blue back with white text in high
// contrast, in bold 10 pt. Every other caption takes the frame colour and the plain text colour at
// 9 pt.
void AnalysisScreen::PaintCurrentList() {
    const bool high = state_.IsHighContrast();
    const Colour frameBack = high ? Rgb(0, 0, 0) : FrameBack;
    const Colour text = high ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) {
        QLabel* caption = Label5[size_t(i)];
        const bool current = i == analysis_.CurrentCategory;
        const Colour back = current ? (high ? CurrentCaptionBackHighContrast : CurrentCaptionBack)
                                    : frameBack;
        const Colour fore = current && !high ? Rgb(0, 0, 0) : text;
        caption->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                   .arg(ColourName(back), ColourName(fore)));
        QFont font = caption->font();
        font.setBold(current);
        font.setPointSizeF(current ? 10.0 : 9.0);
        caption->setFont(font);
        caption->setProperty("backColour", QVariant::fromValue(quint32(back)));
    }
    // Only x changes, so List2 follows the current list along the row.
    Frame3->move(List1[size_t(analysis_.CurrentCategory)]->x(), Frame3->y());
}

void AnalysisScreen::FillList(int category) {
    // filling_ stays set while the items are rebuilt, so the currentRowChanged handler does not
    // overwrite CursorRow. Ticked must hold at least as many entries as Items.
    filling_ = true;
    QListWidget* list = List1[size_t(category)];
    const KeywordList& keywords = analysis_.List1[size_t(category)];
    list->clear();
    for (int row = 0; row < keywords.Items.size(); ++row) {
        auto* item = new QListWidgetItem(keywords.Items[row], list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(keywords.Ticked[size_t(row)] ? Qt::Checked : Qt::Unchecked);
    }
    // A refilled list has no current row and no selection until the user or MakeCurrent places
    // one.
    list->setCurrentRow(-1);
    list->clearSelection();
    filling_ = false;
}

void AnalysisScreen::FillLists() {
    for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) FillList(i);
    // List2 is refilled too; its row order is what OnSelectionChosen turns into a ListAction.
    List2->clear();
    List2->addItems(ListActionCaptions());
}

void AnalysisScreen::ToggleItem(int category, int row) {
    KeywordList& keywords = analysis_.List1[size_t(category)];
    // Rows out of range are ignored, including -1 when the list has no current row.
    if (row < 0 || size_t(row) >= keywords.Ticked.size()) return;
    // The tick is flipped in analysis_ first and then copied to the item, and the row becomes the
    // remembered cursor.
    keywords.Ticked[size_t(row)] = !keywords.Ticked[size_t(row)];
    keywords.CursorRow = row;
    if (QListWidgetItem* item = List1[size_t(category)]->item(row))
        item->setCheckState(keywords.Ticked[size_t(row)] ? Qt::Checked : Qt::Unchecked);
}

void AnalysisScreen::OnSelectionChosen(QListWidgetItem* item) {
    const int row = List2->row(item);
    // Only rows 0 to 2 map to a ListAction; any other row does nothing.
    if (row < 0 || row > 2) return;
    for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) List1[size_t(i)]->hide();
    // After the action, only the current category's list is refilled from analysis_.
    ApplyListAction(analysis_, ListAction(row));
    FillList(analysis_.CurrentCategory);
    for (int i = KeywordCategory::First; i <= KeywordCategory::Last; ++i) List1[size_t(i)]->show();
}

// ---- Showing the state ----------------------------------------------------------

void AnalysisScreen::ShowResults() {
    List3->clear();
    List3->addItems(analysis_.List3);
    SyncFrames();
}

void AnalysisScreen::OpenCharts() {
    // Created once, as a child of this screen, and reused afterwards. A later open calls Refresh,
    // because RefreshCharts skips a hidden window, so it may hold old figures.
    if (!Charts) Charts = new AnalysisCharts(state_, analysis_, this);
    else Charts->Refresh();
    Charts->show();
    Charts->raise();
    Charts->activateWindow();
}

void AnalysisScreen::RefreshCharts() {
    // A hidden chart window is not redrawn; OpenCharts refreshes it when it is shown again.
    if (Charts && Charts->isVisible()) Guarded(state_, ChartOutputLabel, [&] { Charts->Refresh(); });
}

void AnalysisScreen::SyncFrames() {
    // Shown before hidden, so that a frame closing with the focus can hand
    // it to the one that replaces it.
    if (analysis_.Frame2Visible) Frame2->show();
    if (analysis_.Frame6Visible) Frame6->show();
    if (!analysis_.Frame2Visible) Frame2->hide();
    if (!analysis_.Frame6Visible) Frame6->hide();
    // Raised last, so a shown frame stays above the grid, and Frame6 lies above Frame2 when both
    // are shown.
    if (analysis_.Frame2Visible) Frame2->raise();
    if (analysis_.Frame6Visible) Frame6->raise();
}

void AnalysisScreen::PrepareToShow() {
    // If the grid cannot be loaded, the lists, frames and charts are left as they were.
    if (!LoadAnalysisGrid(state_, analysis_)) return;
    SetKeywordLists(state_, analysis_);
    analysis_.Frame6Visible = false;
    FillLists();
    SyncFrames();
    MakeCurrent(analysis_.CurrentCategory, true);
    RefreshCharts();
}

void AnalysisScreen::RebuildAnalysisLists() {
    // The harumoa:: qualifier calls the free function that rebuilds the state; unqualified, the
    // name would resolve to this member and recurse.
    harumoa::RebuildAnalysisLists(state_, analysis_);
    analysis_.Frame6Visible = false;
    FillLists();
    SyncFrames();
    PaintCurrentList();
    RefreshCharts();
}

void AnalysisScreen::ApplyHighContrast() {
    const bool high = state_.IsHighContrast();
    // The grid colours are set on the grids in analysis_, which both views draw from.
    for (Grid* grid : {&analysis_.VSFlexGrid1, &analysis_.VSFlexGrid2}) {
        grid->SetBackColour(high ? state_.InkColour : Rgb(255, 255, 255));
        grid->SetForeColour(high ? state_.PaperColour : Rgb(0, 0, 0));
    }
    PaintBackground(Frame2, high ? Rgb(0, 0, 0) : FrameBack);
    PaintBackground(Frame6, high ? Rgb(0, 0, 0) : FrameBack);
    const QString hintColour = high ? QStringLiteral("white") : QStringLiteral("black");
    for (int i = 1; i <= 3; ++i)
        Label6[size_t(i)]->setStyleSheet(QStringLiteral("color: %1;").arg(hintColour));
    PaintCurrentList();
    RefreshCharts();
    PaintNoticeBox();
}

void AnalysisScreen::SetDeveloperPanelVisible(bool visible) { Command1->setVisible(visible); }

void AnalysisScreen::Layout() {
    // The grid fills the screen under the toolbar: a margin of 100 twips left, right and bottom,
    // and its top at 700. max(0, …) keeps the size from going negative in a very small window, and
    // lower() keeps the grid behind the frames.
    const int width = PixelsToTwips(this->width(), this);
    const int height = PixelsToTwipsY(this->height(), this);
    VSFlexGrid1->setGeometry(
        TwipsRect(100, GridTop, std::max(0, width - 200), std::max(0, height - GridTop - 100), this));
    VSFlexGrid1->lower();
}

void AnalysisScreen::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first; Layout then reads the new width and height.
    QWidget::resizeEvent(event);
    Layout();
}

}  // namespace harumoa
