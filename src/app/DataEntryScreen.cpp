/*
 * Builds the data-entry screen and keeps it in step with the shared state. It creates the toolbar,
 * the numbered input column, the stacked pick-list frames (calendar, family, facility, keywords,
 * keypad), the receipt strip, the record list and a hidden developer panel. Every user action goes
 * through Act, which runs a records-layer function on state_ and controls_ and then calls Refresh;
 * Refresh rewrites every widget's text, checks, colours and visibility from that state. The screen
 * is also the event filter for the inputs, the typed-date box, the contents and each widget given
 * to SetHelp, where it handles help sentences, focus moves, Enter and Escape, and file drops. The
 * pick-list geometry is kept in twips and recomputed by LayoutPickLists on resize, on show and
 * when high contrast turns on or off.
 */
#include "DataEntryScreen.h"

#include "CommandKeys.h"
#include "DataEntryScreenWidgets.h"
#include "InkAndPaper.h"
#include "GridView.h"
#include "QtUi.h"
#include "ReceiptReadingController.h"
#include "ReceiptStrip.h"
#include "Twips.h"
#include "common/SharedState.h"
#include "records/DateEntry.h"
#include "records/EntryRules.h"
#include "records/RecordList.h"
#include "records/ReceiptArchive.h"
#include "records/RecordOperations.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QDropEvent>
#include <QMimeData>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace harumoa {
namespace {

// Colours of the screen's own look.
constexpr Colour BarColour = Rgb(11, 51, 65);      // the toolbar, as the main menu
constexpr Colour ScreenColour = Rgb(236, 242, 245);
constexpr Colour SaveButtonColour = Rgb(31, 111, 139);
constexpr Colour BorderColour = Rgb(150, 178, 188);
constexpr Colour NoticeColour = Rgb(255, 246, 200);

// Turns a Colour into the "#rrggbb" text that the style sheets below take, by way of QColor::name.
QString Css(Colour colour) { return QColor::fromRgb(colour).name(); }

// Refresh calls this for dozens of widgets on every pass, and again every 40 ms while an action
// runs. Setting a style sheet re-polishes the widget, so a sheet that has not changed is not
// assigned again.
void SetCss(QWidget* widget, const QString& css) {
    if (widget->styleSheet() != css) widget->setStyleSheet(css);
}

// The screen's fonts. They are given in the contents' style sheet, so that
// controls with a style sheet of their own keep them too (such a control
// would otherwise fall back to the application's font). Controls pick a
// larger look with the property "look".
QString FontCss(const QString& family) {
    // An empty family leaves the rule out, so the application's family stays in force. With family
    // F the result begins QWidget{font-family:"F";font-size:9pt;}, matching the 9 pt the
    // constructor gives the screen's font.
    const QString familyRule =
        family.isEmpty() ? QString() : QStringLiteral("font-family:\"%1\";").arg(family);
    return QStringLiteral("QWidget{%1font-size:9pt;}"
                          "*[look=\"date\"]{font-size:15pt;font-weight:bold;}"
                          "*[look=\"display\"]{font-size:15pt;font-weight:bold;}"
                          "*[look=\"key\"]{font-size:12pt;font-weight:bold;}")
        .arg(familyRule);
}

// Refresh writes every input from entry.Text1 after each action. Skipping an equal text keeps the
// cursor and selection of an input the user is typing in, because textEdited has already stored
// that same text.
void SetText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    edit->setText(text);
    // A long address or name shows its beginning.
    if (edit->isReadOnly()) edit->setCursorPosition(0);
}
// Skips equal text for the same reason as the QLineEdit overload, so labels are not relaid out on
// every pass.
void SetText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

// Used for both check boxes and radio buttons. A null button is allowed because Option3 has no
// button at index 5. setChecked emits toggled but never clicked, and the handlers here connect
// only to clicked, so Refresh setting a mark does not start another Act.
template <class Button>
void SetChecked(Button* button, bool checked) {
    if (button && button->isChecked() != checked) button->setChecked(checked);
}

// %1 is the back colour, %2 the text colour and %3 an optional bold rule. For example,
// ButtonCss(white, black, true) gives the bold white digit keys of the keypad.
QString ButtonCss(Colour back, Colour text, bool bold = false) {
    return QStringLiteral(
               "QPushButton{background:%1;color:%2;border:1px solid #8fa9b3;border-radius:3px;"
               "padding:1px 2px;%3}"
               "QPushButton:hover{border:1px solid #2b7a94;}"
               "QPushButton:pressed{background:#b8dbe6;}"
               "QPushButton:disabled{color:#8c9aa0;}")
        .arg(Css(back), Css(text), bold ? QStringLiteral("font-weight:bold;") : QString());
}

// The captions of the keypad targets Option3(1..6); 5 (the total) has none.
const std::array<QString, 7> TargetCaptions = {
    QString(),
    QStringLiteral("支払医療費"),
    QStringLiteral("支払医薬品"),
    QStringLiteral("支払介護サービス"),
    QStringLiteral("支払その他交通費"),
    QString(),
    QStringLiteral("補填される金額"),
};

// Labels of inputs 6..16 (input 5's follows the facility kind).
const std::array<QString, 17> InputCaptions = {
    QString(), QString(), QString(), QString(), QString(), QString(),
    QStringLiteral("診療科名"),
    QStringLiteral("医師名"),
    QStringLiteral("所在地"),
    QStringLiteral("内容"),
    QStringLiteral("結果"),
    QStringLiteral("支払医療費"),
    QStringLiteral("支払医薬品"),
    QStringLiteral("支払介護サービス"),
    QStringLiteral("支払その他交通費"),
    QStringLiteral("支払った医療費金額"),
    QStringLiteral("補填される金額"),
};

// These two widths are layout pixels and go through Px. The constants after them are twips and go
// through Twips or TwipsY against the pick-list container.
constexpr int LabelColumnWidth = 118;   // pixels
constexpr int InputColumnWidth = 348;   // pixels
constexpr int FrameLeft = 100;          // twips, the pick-list frames
constexpr int FrameTop = 200;
constexpr int DateFrameWidth = 6300;
constexpr int DateFrameHeight = 4700;
constexpr int FamilyFrameWidth = 3600;
constexpr int KeywordPanelWidth = 2900;
constexpr int KeywordGridWidth = 2500;
// Two keyword panels side by side plus a margin: 2 × 2900 + 300 = 6100 twips.
constexpr int KeywordFrameWidth = 2 * KeywordPanelWidth + 300;
constexpr int KeypadFrameWidth = 6300;
constexpr int KeypadFrameHeight = 4500;
constexpr int CalendarLeft = 120;
// Measured from the frame's outer top edge. LayoutPickLists subtracts the caption strip, because
// the calendar grid sits in the frame's body below that strip.
constexpr int CalendarTop = 1560;       // twips from the frame's top edge

// The notice box at the toolbar's end breaks its text into lines, but must
// not tell the layout so: a label that reports a height for its width makes
// the whole scrolled contents ask for their preferred height from the first
// notice on, and the screen grows scroll bars at the default window size.
class NoticeLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

// ---- Construction --------------------------------------------------------------

template <class Action>
void DataEntryScreen::Act(Action&& action) {
    // acting_ counts nested actions, so only the outermost Act starts and stops the live-refresh
    // timer. With one Act inside another, acting_ goes 0→1 (start), 1→2, 2→1 (no stop, Refresh),
    // then 1→0 (stop, Refresh). The timer only fires if the action lets the event loop run, such
    // as during a question or a wait, and the screen then shows its progress.
    if (acting_++ == 0) liveRefresh_->start();
    action();
    if (--acting_ == 0) liveRefresh_->stop();
    Refresh();
}


// controls_ must exist before any Build* call, because the builders bind views to its grids and
// the lambdas read it.
DataEntryScreen::DataEntryScreen(SharedState& state, QWidget* parent)
    : QWidget(parent), state_(state), controls_(std::make_unique<EntryControls>()) {
    setObjectName(QStringLiteral("Form1"));
    // Its timeout is connected to Refresh. Act starts and stops it, and it is never started
    // anywhere else.
    liveRefresh_ = new QTimer(this);
    liveRefresh_->setInterval(40);
    connect(liveRefresh_, &QTimer::timeout, this, [this] { Refresh(); });
    QFont screenFont = font();
    if (!DataEntryFontFamily().isEmpty()) screenFont.setFamily(DataEntryFontFamily());
    screenFont.setPointSizeF(9.0);
    setFont(screenFont);
    // Px multiplies every pixel size by scale_, so fixed sizes grow with a font whose character at
    // 0x3042 is wider than 12 pixels, and never shrink below 1.0. An advance of 15 gives scale_
    // 1.25, so Px(96) = 120.
    scale_ = std::max(1.0, QFontMetricsF(screenFont).horizontalAdvance(QChar(0x3042)) / 12.0);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("Form1Scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The contents fill the viewport. The minimum size set after building makes scroll bars appear
    // only when the window is smaller than that.
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll_);

    // The contents get the screen's font before any control is built in them.
    content_ = new QWidget(this);
    content_->setFont(screenFont);
    content_->setObjectName(QStringLiteral("Form1Contents"));
    // Without this attribute a plain QWidget does not paint the #Form1Contents background rule
    // that Refresh sets.
    content_->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    column->addWidget(BuildToolbar());

    body_ = new QWidget(content_);
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(BuildInputs(), 0, Qt::AlignTop);
    // Beside the inputs: the pick lists, and below them the receipts of the
    // shown payment.
    auto* side = new QWidget(body_);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(6);
    // This must run before the next line, because it creates PickListFrame. The frame is built
    // with body_ as its parent, and adding it to sideColumn reparents it into side.
    BuildPickLists();
    sideColumn->addWidget(PickListFrame, 1);
    sideColumn->addWidget(BuildReceiptFrame(side));
    row->addWidget(side, 1);
    column->addWidget(body_, 1);

    // The record list lies over the pick-list container while it is shown.
    VSFlexGrid8 = new GridView(state_.Entry.VSFlexGrid8, content_);
    VSFlexGrid8->setObjectName(QStringLiteral("VSFlexGrid8"));
    VSFlexGrid8->setAccessibleName(QStringLiteral("作成データ"));
    // The record list and the pick lists take turns in the same place, so the grid's visibility
    // starts as the opposite of PickListsVisible; Refresh keeps them opposite.
    state_.Entry.VSFlexGrid8.SetVisible(!state_.Entry.PickListsVisible);
    // ShowingListRecord is true only while ShowListRow runs. The last argument tells ShowListRow
    // whether the press was with the left button.
    connect(VSFlexGrid8, &GridView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int row, int col, QPoint) {
                Act([&] {
                    controls_->ShowingListRecord = true;
                    ShowListRow(state_, row, col, button == Qt::LeftButton);
                    controls_->ShowingListRecord = false;
                });
            });
    // Hover over the list only updates the help sentence, so it bypasses Act and causes no
    // Refresh.
    connect(VSFlexGrid8, &GridView::mouseMove, this,
            [this](Qt::MouseButtons, Qt::KeyboardModifiers, int row, int col, QPoint) {
                ShowRecordListHelp(state_, row, col);
            });

    // BuildShortcuts needs Command7 and Picture3, which BuildToolbar has already created.
    BuildDeveloperPanel();
    BuildShortcuts();

    scroll_->setWidget(content_);
    // Worked width: the input column, plus the 8-pixel row spacing, plus the pick-list frame's
    // minimum, plus 12 for the 6-pixel left and right margins of the contents column.
    content_->setMinimumSize(Px(InputColumnWidth) + 8 + PickListFrame->minimumWidth() + 12, Px(600));
    // The filter on content_ handles resizes; see eventFilter.
    content_->installEventFilter(this);
    // An empty help function for the screen and its contents means entering the bare background
    // shows an empty help sentence, not the last control's one.
    SetHelp(this, [] { return QString(); });
    SetHelp(content_, [] { return QString(); });

    // The notice box reaches QtUi's notices; the pick lists follow the
    // master lists.
    if (auto* qtUi = dynamic_cast<QtUi*>(&state_.ui)) {
        // The sink is stored in QtUi and may outlive the screen. The QPointer turns a late notice
        // into a no-op.
        QPointer<DataEntryScreen> self(this);
        qtUi->SetNoticeSink([self](const QString& text, bool visible) {
            if (self) self->ShowNotice(text, visible);
        });
    }
    QPointer<DataEntryScreen> self(this);
    // This callback is appended and never removed, so after the screen is destroyed it still runs;
    // the QPointer check stops it there.
    state_.MasterListChanged.push_back([self](SharedState::MasterList list) {
        if (!self) return;
        self->Act([&] { ReloadPickList(self->state_, *self->controls_, list); });
    });

    // This first Refresh applies state to the freshly built widgets.
    Refresh();
}

// The order of destruction matters. The destructor body runs, then controls_ (which owns the
// calendar grid) is destroyed, and only after that does QWidget delete the children.
DataEntryScreen::~DataEntryScreen() {
    // The input that has the focus loses it while the controls are going:
    // nothing of the screen runs any more.
    destroying_ = true;
    // The views of the calendar and the lists go before the grids they show.
    delete scroll_;
    scroll_ = nullptr;
}

QWidget* DataEntryScreen::BuildToolbar() {
    auto* bar = new QWidget(content_);
    bar->setObjectName(QStringLiteral("ToolbarBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 4, 8, 4);
    layout->setSpacing(4);

    const std::array<QString, 6> captions = {
        QString(), QStringLiteral("上書保存"), QStringLiteral("新規保存"),
        QStringLiteral("全データクリア"), QStringLiteral("削除"), ShowPickListsCaption};
    // Index 0 of captions is unused; the toolbar items are numbered 1 to 5 to match Picture3 and
    // the ToolbarItem values.
    for (int i = 1; i <= 5; ++i) {
        Picture3[size_t(i)] = new DataEntryPictureButton(i, DataEntryToolbarPicture(i, Px(30)),
                                                         captions[size_t(i)], bar);
        auto* button = Picture3[size_t(i)];
        // Item 5 is the record-list toggle, whose caption Refresh replaces with ListToggleCaption,
        // so it gets 104 pixels instead of 92.
        button->setMinimumWidth(Px(i == 5 ? 104 : 92));
        layout->addWidget(button);
        // FocusRefusedAmount runs after Act has returned and refreshed, so it reads the state the
        // save left behind.
        connect(button, &DataEntryPictureButton::pressed, this,
                [this, i] {
                    Act([&] { ClickToolbar(state_, *controls_, i); });
                    if (i == ToolbarItem::Overwrite || i == ToolbarItem::New) FocusRefusedAmount();
                });
        // A hover counts as an action, so the toolbar's help and colours refresh at once.
        connect(button, &DataEntryPictureButton::hovered, this,
                [this, i] { Act([&] { HoverToolbar(state_, *controls_, i); }); });
    }
    layout->addSpacing(10);

    // The save buttons under their own label: they check the input first.
    auto* saves = new QWidget(bar);
    auto* savesLayout = new QVBoxLayout(saves);
    savesLayout->setContentsMargins(0, 0, 0, 0);
    savesLayout->setSpacing(4);
    const std::array<QString, 3> saveCaptions = {QString(), QStringLiteral("上書保存"),
                                                 QStringLiteral("新規保存")};
    for (int i = 1; i <= 2; ++i) {
        // Command7(1) and Command7(2) are the overwrite and new-save buttons; BuildShortcuts also
        // binds them to the standard save and new keys.
        Command7[size_t(i)] = new QPushButton(saveCaptions[size_t(i)], saves);
        QPushButton* button = Command7[size_t(i)];
        button->setObjectName(QStringLiteral("Command7(%1)").arg(i));
        button->setFixedSize(Px(96), Px(24));
        button->setCursor(Qt::PointingHandCursor);
        savesLayout->addWidget(button);
        // The handler is the same for a mouse click and for QAbstractButton::click() from a
        // shortcut. After the save, the focus goes to any amount input the save refused.
        connect(button, &QPushButton::clicked, this,
                [this, i] {
                    Act([&] { ClickSaveButton(state_, *controls_, i); });
                    FocusRefusedAmount();
                });
        // The help text is chosen by button number when the mouse enters or the focus arrives by
        // key.
        SetHelp(button, [i] { return SaveButtonHelp(i); });
    }
    layout->addWidget(saves);
    layout->addSpacing(8);

    auto* checks = new QWidget(bar);
    auto* checksLayout = new QVBoxLayout(checks);
    checksLayout->setContentsMargins(0, 0, 0, 0);
    checksLayout->setSpacing(6);
    Check1 = new QCheckBox(QStringLiteral("自動改行"), checks);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check4 = new QCheckBox(QStringLiteral("保存後入力表示をクリア"), checks);
    Check4->setObjectName(QStringLiteral("Check4"));
    checksLayout->addWidget(Check1);
    checksLayout->addWidget(Check4);
    connect(Check1, &QCheckBox::clicked, this,
            [this](bool on) { Act([&] { SetAutoAdvance(*controls_, on); }); });
    // The choice is written straight into the shared state; nothing else derives from it here.
    connect(Check4, &QCheckBox::clicked, this,
            [this](bool on) { Act([&] { state_.Entry.ClearAfterSave = on; }); });
    SetHelp(Check1, [] { return AutoAdvanceHelp; });
    SetHelp(Check4, [] { return ClearAfterSaveHelp; });
    layout->addWidget(checks);
    layout->addSpacing(8);

    // Browsing: ↑ ↓ and the position label.
    auto* steps = new QWidget(bar);
    auto* stepsLayout = new QGridLayout(steps);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    stepsLayout->setHorizontalSpacing(6);
    stepsLayout->setVerticalSpacing(4);
    const std::array<QString, 3> arrows = {QString(), QStringLiteral("↑"), QStringLiteral("↓")};
    for (int i = 1; i <= 2; ++i) {
        Command9[size_t(i)] = new QPushButton(arrows[size_t(i)], steps);
        QPushButton* button = Command9[size_t(i)];
        button->setObjectName(QStringLiteral("Command9(%1)").arg(i));
        button->setFixedSize(Px(30), Px(24));
        stepsLayout->addWidget(button, i - 1, 0);
        // Button 1 (↑) steps −1 and button 2 (↓) steps +1 through the records.
        const int direction = i == 1 ? -1 : 1;
        connect(button, &QPushButton::clicked, this,
                [this, direction] { Act([&] { StepRecord(state_, direction); }); });
        SetHelp(button, [] { return StepButtonsHelp; });
    }
    Label4 = new QLabel(steps);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setMinimumWidth(Px(64));
    Label4->setAlignment(Qt::AlignCenter);
    // The position label spans both rows of the arrow grid, to the right of the arrows.
    stepsLayout->addWidget(Label4, 0, 1, 2, 1);
    layout->addWidget(steps);
    layout->addSpacing(8);

    noticeBox_ = new NoticeLabel(bar);
    noticeBox_->setObjectName(QStringLiteral("コメント表示"));
    noticeBox_->setAlignment(Qt::AlignCenter);
    noticeBox_->setWordWrap(true);
    // The notice takes the room left at the toolbar's end, whatever its
    // text: it never widens or heightens the toolbar (that pushed the
    // inputs down and out of the window), and its text breaks into lines.
    QSizePolicy keep(QSizePolicy::Ignored, QSizePolicy::Ignored);
    keep.setRetainSizeWhenHidden(true);
    keep.setHorizontalStretch(1);
    noticeBox_->setSizePolicy(keep);
    // The notice has Ignored size policies, so this minimum is the only width it claims.
    noticeBox_->setMinimumWidth(Px(150));
    // It stays hidden until ShowNotice shows it; retainSizeWhenHidden keeps its room in the
    // toolbar meanwhile.
    noticeBox_->hide();
    layout->addWidget(noticeBox_, 1);
    return bar;
}

// Each input is stored in Text1[index], and the screen filters its events; eventFilter finds the
// index by searching Text1.
QLineEdit* DataEntryScreen::MakeInput(int index, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Text1(%1)").arg(index));
    edit->setFixedHeight(Px(24));
    edit->installEventFilter(this);
    Text1[size_t(index)] = edit;
    // Indexes from MedicalCost on are amounts; those before it are filled by picks.
    const bool amount = index >= EntryState::MedicalCost;
    // Inputs 1–10 are filled from the lists and the calendar; the total is
    // computed.
    edit->setReadOnly(!amount || index == EntryState::TotalPaid);
    if (amount) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedWidth(Px(132));
        // textEdited fires only for the user's typing, not for setText from Refresh. The typed
        // text goes into the state, the total is recomputed and EditCounter counts the edit for
        // the developer panel. The Refresh that follows finds the same text and leaves the cursor
        // alone.
        connect(edit, &QLineEdit::textEdited, this, [this, index](const QString& text) {
            Act([&] {
                state_.Entry.Text1[size_t(index)] = text;
                RecomputeTotal(state_.Entry);
                ++controls_->EditCounter;
            });
        });
    }
    // FacilityKind is read when the help is shown, so the help for input 5 follows the kind chosen
    // at that moment.
    SetHelp(edit, [this, index] { return InputHelp(index, state_.Entry.FacilityKind); });
    return edit;
}

QLabel* DataEntryScreen::MakeLabel(int index, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("InputLabel(%1)").arg(index));
    label->setFixedWidth(Px(LabelColumnWidth));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // InputLabel keeps the label by input number; Refresh colours it and sets input 5's caption.
    InputLabel[size_t(index)] = label;
    return label;
}

QWidget* DataEntryScreen::BuildInputs() {
    auto* inputs = new QWidget(body_);
    inputs->setObjectName(QStringLiteral("InputColumn"));
    inputs->setFixedWidth(Px(InputColumnWidth));
    auto* column = new QVBoxLayout(inputs);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    const std::array<QString, 7> captions = {
        QString(),
        QStringLiteral("①支払年月日"),
        QStringLiteral("②医療を受けた人・続柄"),
        QStringLiteral("③医療機関/薬局・診察科・担当医師"),
        QStringLiteral("④治療・検査内容/結果"),
        QStringLiteral("⑤金額入力"),
        QStringLiteral("⑥申告書へ転送"),
    };
    // All six group frames exist before any block fills them, because the first block places ① and
    // ② together.
    for (int g = 1; g <= 6; ++g) {
        Group[size_t(g)] = new DataEntryFrame(captions[size_t(g)], inputs);
        Group[size_t(g)]->setObjectName(QStringLiteral("Group(%1)").arg(g));
        SetHelp(Group[size_t(g)], [] { return QString(); });
    }
    // The grids of groups ① to ⑤ share these margins and spacing; ⑥ uses its own line.
    const auto bodyGrid = [](DataEntryFrame* frame) {
        auto* grid = new QGridLayout(frame->Body());
        grid->setContentsMargins(6, 5, 8, 6);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        return grid;
    };

    // ① and ② side by side.
    {
        auto* first = new QWidget(inputs);
        auto* line = new QHBoxLayout(first);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(5);
        auto* date = bodyGrid(Group[1]);
        date->addWidget(MakeInput(EntryState::PaymentDate, Group[1]->Body()), 0, 0);
        // Group ① holds only the date input, so it is fixed narrow and ② takes the rest of the
        // line.
        Group[1]->setFixedWidth(Px(118));

        Check2 = new QCheckBox(QStringLiteral("固定"));
        Check2->setObjectName(QStringLiteral("Check2"));
        Group[2]->AddToCaptionStrip(Check2);
        // Like every other option here, it reacts to clicked, so Refresh setting the mark from
        // entry.Check2 does not echo back.
        connect(Check2, &QCheckBox::clicked, this,
                [this](bool on) { Act([&] { state_.Entry.Check2 = on; }); });
        auto* person = bodyGrid(Group[2]);
        person->addWidget(MakeInput(EntryState::Person, Group[2]->Body()), 0, 0);
        person->addWidget(MakeInput(EntryState::Relation, Group[2]->Body()), 0, 1);
        // The relation input is fixed narrow, and the person input takes the rest of the grid's
        // width.
        Text1[EntryState::Relation]->setFixedWidth(Px(62));
        Text1[EntryState::Person]->setPlaceholderText(QStringLiteral("受診者"));
        Text1[EntryState::Relation]->setPlaceholderText(QStringLiteral("続柄"));
        line->addWidget(Group[1]);
        line->addWidget(Group[2], 1);
        column->addWidget(first);
    }

    // ③ the facility with its kind.
    {
        Check3 = new QCheckBox(QStringLiteral("固定"));
        Check3->setObjectName(QStringLiteral("Check3"));
        Group[3]->AddToCaptionStrip(Check3);
        connect(Check3, &QCheckBox::clicked, this,
                [this](bool on) { Act([&] { state_.Entry.Check3 = on; }); });
        auto* grid = bodyGrid(Group[3]);
        auto* kinds = new QWidget(Group[3]->Body());
        auto* kindsLine = new QHBoxLayout(kinds);
        kindsLine->setContentsMargins(0, 0, 0, 0);
        kindsLine->setSpacing(8);
        // The button group makes the three kinds exclusive. Its ids are the kind numbers 1 to 3,
        // the same range Refresh checks before marking one.
        auto* kindGroup = new QButtonGroup(this);
        for (int k = 1; k <= 3; ++k) {
            Option2[size_t(k)] = new QRadioButton(FacilityKindName(k), kinds);
            Option2[size_t(k)]->setObjectName(QStringLiteral("Option2(%1)").arg(k));
            kindGroup->addButton(Option2[size_t(k)], k);
            kindsLine->addWidget(Option2[size_t(k)]);
            connect(Option2[size_t(k)], &QRadioButton::clicked, this,
                    [this, k] { Act([&] { ChooseFacilityKind(state_, *controls_, k); }); });
        }
        kindsLine->addStretch(1);
        // The facility-kind input shares the line with the radio buttons, after a stretch.
        kindsLine->addWidget(MakeInput(EntryState::FacilityKindInput, kinds));
        Text1[EntryState::FacilityKindInput]->setFixedWidth(Px(92));
        grid->addWidget(kinds, 0, 0, 1, 2);
        // Rows are i − 4, placing these labelled inputs in the rows below the kinds strip, which
        // holds row 0.
        for (int i = EntryState::FacilityName; i <= EntryState::Address; ++i) {
            grid->addWidget(MakeLabel(i, InputCaptions[size_t(i)], Group[3]->Body()), i - 4, 0);
            grid->addWidget(MakeInput(i, Group[3]->Body()), i - 4, 1);
        }
        column->addWidget(Group[3]);
    }

    // ④ content and result.
    {
        auto* grid = bodyGrid(Group[4]);
        // Rows are i − 9, so the first keyword input is in row 0 of group ④.
        for (int i = EntryState::TreatmentContent; i <= EntryState::TreatmentResult; ++i) {
            grid->addWidget(MakeLabel(i, InputCaptions[size_t(i)], Group[4]->Body()), i - 9, 0);
            grid->addWidget(MakeInput(i, Group[4]->Body()), i - 9, 1);
        }
        column->addWidget(Group[4]);
    }

    // ⑤ the amounts.
    {
        auto* grid = bodyGrid(Group[5]);
        for (int i = EntryState::MedicalCost; i <= EntryState::Reimbursed; ++i) {
            // Each amount takes row r with its label, its input and a yen mark; the stretch in
            // column 3 keeps the fixed-width inputs to the left.
            const int r = i - EntryState::MedicalCost;
            grid->addWidget(MakeLabel(i, InputCaptions[size_t(i)], Group[5]->Body()), r, 0);
            grid->addWidget(MakeInput(i, Group[5]->Body()), r, 1);
            auto* yen = new QLabel(QStringLiteral("円"), Group[5]->Body());
            grid->addWidget(yen, r, 2);
        }
        grid->setColumnStretch(3, 1);
        column->addWidget(Group[5]);
    }

    // ⑥ the transfer choice.
    {
        auto* line = new QHBoxLayout(Group[6]->Body());
        line->setContentsMargins(12, 5, 8, 6);
        line->setSpacing(18);
        auto* transferGroup = new QButtonGroup(this);
        const std::array<QString, 3> names = {QString(), QStringLiteral("転送"),
                                              QStringLiteral("非転送")};
        for (int k = 1; k <= 2; ++k) {
            Option1[size_t(k)] = new QRadioButton(names[size_t(k)], Group[6]->Body());
            Option1[size_t(k)]->setObjectName(QStringLiteral("Option1(%1)").arg(k));
            transferGroup->addButton(Option1[size_t(k)], k);
            line->addWidget(Option1[size_t(k)]);
            // The transfer choice goes straight into the state as 1 or 2, the only values Refresh
            // marks.
            connect(Option1[size_t(k)], &QRadioButton::clicked, this,
                    [this, k] { Act([&] { state_.Entry.TransferChoice = k; }); });
            SetHelp(Option1[size_t(k)], [] { return TransferChoiceHelp; });
        }
        line->addStretch(1);
        column->addWidget(Group[6]);
    }
    column->addStretch(1);
    // Names for assistive tools: each input its label (input 5's follows
    // the facility kind); the first four have their group's words.
    const std::array<QString, 5> firstNames = {QString(), QStringLiteral("支払年月日"), QStringLiteral("受診者"),
                                               QStringLiteral("続柄"), QStringLiteral("医療機関/薬局の区分")};
    // The first four inputs have no label of their own, so they get fixed names for assistive
    // tools.
    for (int i = 1; i <= 4; ++i) Text1[size_t(i)]->setAccessibleName(firstNames[size_t(i)]);
    // The labels from FacilityName on name their inputs through buddy; indexes with no label are
    // skipped.
    for (int i = EntryState::FacilityName; i <= EntryState::InputCount; ++i)
        if (InputLabel[size_t(i)]) InputLabel[size_t(i)]->setBuddy(Text1[size_t(i)]);
    return inputs;
}

DataEntryFrame* DataEntryScreen::BuildReceiptFrame(QWidget* parent) {
    ReceiptFrame = new DataEntryFrame(QStringLiteral("領収書"), parent);
    ReceiptFrame->setObjectName(QStringLiteral("ReceiptFrame"));
    auto* line = new QHBoxLayout(ReceiptFrame->Body());
    line->setContentsMargins(6, 4, 6, 4);
    Receipts = new ReceiptStrip(ReceiptFrame->Body());
    line->addWidget(Receipts);
    SetHelp(ReceiptFrame, [] {
        return QStringLiteral("支払データに付けた領収書です。ダブルクリックで開き、右クリックで外せます。");
    });
    SetHelp(Receipts->ChooseButton, [] {
        return QStringLiteral("領収書の画像・PDFを選んで支払データに付けます。ファイルを画面にドロップしても付けられます。");
    });
    // Each receipt request runs through Act, so the strip is redrawn by Refresh's ShowReceipts
    // afterwards.
    connect(Receipts, &ReceiptStrip::chooseRequested, this, [this] { Act([&] { ChooseAndAddReceipt(state_); }); });
    connect(Receipts, &ReceiptStrip::openRequested, this,
            [this](const QString& path) { Act([&] { OpenReceipt(state_, path); }); });
    connect(Receipts, &ReceiptStrip::removeRequested, this,
            [this](const QString& path) { Act([&] { RemoveShownReceipt(state_, path); }); });
    // Reading a receipt: from a chosen image, or from a thumbnail's menu.
    auto* reading = new ReceiptReadingController(state_, *this, this);
    ReadReceiptButton = reading->CreateReadButton(Receipts);
    Receipts->AddSideButton(ReadReceiptButton);
    SetHelp(ReadReceiptButton, [] { return ReadReceiptButtonHelp; });
    connect(Receipts, &ReceiptStrip::readRequested, reading, &ReceiptReadingController::readReceipt);
    // Drops on the screen reach dropEvent. Drops on an input are handled first in eventFilter,
    // because a QLineEdit takes text drops itself.
    setAcceptDrops(true);
    return ReceiptFrame;
}

void DataEntryScreen::DropReceiptFiles(const QStringList& paths) {
    // An empty list does nothing, so a drag with no local files never runs an action.
    if (paths.isEmpty()) return;
    Act([&] { AddReceipts(state_, paths); });
}

namespace {

// The local files a drag carries (none for text or web addresses).
QStringList DroppedFiles(const QMimeData* data) {
    QStringList paths;
    // Only drags carrying URLs count, and of those only local files, so a dragged web address
    // yields an empty list.
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

}  // namespace

bool DataEntryScreen::HandleFileDrop(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag with no local files is not accepted here, so it falls through to the default
        // handling, such as a text drop into an input.
        if (DroppedFiles(drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if (paths.isEmpty()) return false;
        // The drop is accepted before the action runs, so the source sees it accepted even if
        // adding the receipts shows a question.
        drop->acceptProposedAction();
        DropReceiptFiles(paths);
        return true;
    }
    default: return false;
    }
}

void DataEntryScreen::dragEnterEvent(QDragEnterEvent* event) {
    // The three drag overrides use the same test as the input filter and pass anything else to
    // QWidget.
    if (!HandleFileDrop(event)) QWidget::dragEnterEvent(event);
}
void DataEntryScreen::dragMoveEvent(QDragMoveEvent* event) {
    if (!HandleFileDrop(event)) QWidget::dragMoveEvent(event);
}
void DataEntryScreen::dropEvent(QDropEvent* event) {
    if (!HandleFileDrop(event)) QWidget::dropEvent(event);
}

void DataEntryScreen::BuildPickLists() {
    PickListFrame = new QWidget(body_);
    PickListFrame->setObjectName(QStringLiteral("PickListFrame"));
    // The minimum fits the widest frame (facility) and the tallest (date) at their twips origin,
    // plus 8 pixels.
    PickListFrame->setMinimumSize(Twips(FrameLeft + FacilityFrameWidth) + 8,
                                  TwipsY(FrameTop + DateFrameHeight) + 8);
    // The inputs keep their place while the record list replaces the frames.
    QSizePolicy keep = PickListFrame->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    PickListFrame->setSizePolicy(keep);
    SetHelp(PickListFrame, [] { return QString(); });

    // Image1 is created before the frames so that, lowered in LayoutPickLists, it lies beneath
    // them.
    Image1 = new QLabel(PickListFrame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(DataEntryImage1Picture(QSize(Px(230), Px(200))));
    Image1->setFixedSize(Px(230), Px(200));

    Frame1[PickFrame::Date] = BuildDateFrame();
    Frame1[PickFrame::Family] = BuildFamilyFrame();
    Frame1[PickFrame::Facility] = BuildFacilityFrame();
    Frame1[PickFrame::Keyword] = BuildKeywordFrame();
    Frame1[PickFrame::Keypad] = BuildKeypadFrame();
    for (int g = 1; g <= PickFrame::Count; ++g) {
        Frame1[size_t(g)]->setObjectName(QStringLiteral("Frame1(%1)").arg(g));
        // The frames are stacked at one origin; raise keeps them above Image1, and Refresh's
        // visibility flags choose which one shows.
        Frame1[size_t(g)]->raise();
        SetHelp(Frame1[size_t(g)], [] { return QString(); });
    }
    // A frame or list that closes after its pick leaves the focus in the
    // input it filled, never on the menu; the keys carry it on from there
    // to the list shown next.
    const auto filled = [this] { return InputFilledFrom(QApplication::focusWidget()); };
    for (int g = 1; g <= PickFrame::Count; ++g) FocusOnHide(Frame1[size_t(g)], filled);
    // The keyword panels hide on their own when one list gives way to the other, so each gets its
    // own keeper.
    for (QWidget* panel : keywordPanel_) FocusOnHide(panel, filled);
}

DataEntryFrame* DataEntryScreen::BuildDateFrame() {
    auto* frame = new DataEntryFrame(QStringLiteral("①支払年月日"), PickListFrame);
    QWidget* body = frame->Body();

    // This view shows controls_->VSFlexGrid1, the calendar grid; the other lists show grids in
    // state_.Entry.
    VSFlexGrid1 = new GridView(controls_->VSFlexGrid1, body);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->setAccessibleName(QStringLiteral("支払年月日"));
    VSFlexGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A pick made with the keyboard arrives here too, because PickWithKeys emits cellClicked.
    connect(VSFlexGrid1, &GridView::cellClicked, this, [this](int row, int col) {
        Act([&] { PickCalendarDate(state_, *controls_, row, col); });
    });
    SetHelp(VSFlexGrid1, [] { return QString(); });
    PickFromKeyboard(VSFlexGrid1);

    // The month buttons, like side, are children of the body with no layout; LayoutPickLists sets
    // their geometry in twips.
    for (int m = 1; m <= 12; ++m) {
        Command12[size_t(m)] = new QPushButton(QString::number(m), body);
        Command12[size_t(m)]->setObjectName(QStringLiteral("Command12(%1)").arg(m));
        connect(Command12[size_t(m)], &QPushButton::clicked, this, [this, m] {
            Act([&] {
                ClickMonthButton(state_, state_.Holidays, controls_->Date, controls_->VSFlexGrid1, m);
            });
        });
    }

    // The date labels, the period, the holiday, the year buttons and the
    // typed-date box, right of the month buttons and the calendar.
    auto* side = new QWidget(body);
    side->setObjectName(QStringLiteral("DateSide"));
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* dateLine = new QWidget(side);
    auto* dateLayout = new QHBoxLayout(dateLine);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->setSpacing(2);
    const std::array<QString, 4> units = {QString(), QStringLiteral("年"), QStringLiteral("月"),
                                          QStringLiteral("日")};
    for (int i = 1; i <= 3; ++i) {
        Label6[size_t(i)] = new QLabel(dateLine);
        Label6[size_t(i)]->setObjectName(QStringLiteral("Label6(%1)").arg(i));
        // The "date" look selects the 15 pt bold rule in FontCss.
        Label6[size_t(i)]->setProperty("look", QStringLiteral("date"));
        Label6[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        dateLayout->addWidget(Label6[size_t(i)]);
        auto* unit = new QLabel(units[size_t(i)], dateLine);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        dateLayout->addWidget(unit);
    }
    dateLayout->addStretch(1);
    layout->addWidget(dateLine);

    Label5 = new QLabel(side);
    Label5->setObjectName(QStringLiteral("Label5"));
    layout->addWidget(Label5);
    Label8 = new QLabel(side);
    Label8->setObjectName(QStringLiteral("Label8"));
    // This height is in plain pixels, not Px, so the label keeps its room even when no holiday is
    // shown.
    Label8->setMinimumHeight(22);
    QFont holiday = font();
    holiday.setBold(true);
    Label8->setFont(holiday);
    layout->addWidget(Label8);
    layout->addSpacing(6);

    auto* years = new QWidget(side);
    auto* yearsLayout = new QHBoxLayout(years);
    yearsLayout->setContentsMargins(0, 0, 0, 0);
    yearsLayout->setSpacing(5);
    Command5[1] = new QPushButton(QStringLiteral("昨年"), years);
    Command5[2] = new QPushButton(QStringLiteral("本年"), years);
    Command6 = new QPushButton(QStringLiteral("＜"), years);
    Command5[1]->setObjectName(QStringLiteral("Command5(1)"));
    Command5[2]->setObjectName(QStringLiteral("Command5(2)"));
    Command6->setObjectName(QStringLiteral("Command6"));
    // Command5(1) moves to last year, Command5(2) to this year and Command6 one year back. All
    // three act on the calendar grid held in controls_.
    for (QPushButton* button : {Command5[1], Command5[2], Command6}) {
        button->setFixedHeight(Px(26));
        yearsLayout->addWidget(button);
    }
    Command6->setFixedWidth(Px(34));
    connect(Command5[1], &QPushButton::clicked, this, [this] {
        Act([&] { ClickLastYear(state_, state_.Holidays, controls_->Date, controls_->VSFlexGrid1); });
    });
    connect(Command5[2], &QPushButton::clicked, this, [this] {
        Act([&] { ClickThisYear(state_, state_.Holidays, controls_->Date, controls_->VSFlexGrid1); });
    });
    connect(Command6, &QPushButton::clicked, this, [this] {
        Act([&] { ClickYearBack(state_, state_.Holidays, controls_->Date, controls_->VSFlexGrid1); });
    });
    layout->addWidget(years);
    layout->addSpacing(8);

    auto* typed = new QLabel(QStringLiteral("日付手入力"), side);
    layout->addWidget(typed);
    Text2 = new QLineEdit(side);
    Text2->setObjectName(QStringLiteral("Text2"));
    // The typed date has at most 10 characters.
    Text2->setMaxLength(10);
    Text2->setFixedHeight(Px(26));
    Text2->installEventFilter(this);
    // Typing only copies the text into controls_ and does not run Act. Enter copies it again in
    // eventFilter before EnterDateBox reads it.
    connect(Text2, &QLineEdit::textEdited, this,
            [this](const QString& text) { controls_->Text2 = text; });
    layout->addWidget(Text2);
    layout->addStretch(1);
    return frame;
}

DataEntryFrame* DataEntryScreen::BuildFamilyFrame() {
    auto* frame = new DataEntryFrame(QStringLiteral("②受診者/続柄"), PickListFrame);
    // The family list shows state_.Entry.VSFlexGrid2, whose column widths LayoutPickLists sums to
    // size it.
    VSFlexGrid2 = new GridView(state_.Entry.VSFlexGrid2, frame->Body());
    VSFlexGrid2->setObjectName(QStringLiteral("VSFlexGrid2"));
    VSFlexGrid2->setAccessibleName(QStringLiteral("受診者/続柄"));
    connect(VSFlexGrid2, &GridView::cellClicked, this, [this](int row, int col) {
        Act([&] { PickFamily(state_, *controls_, row, col); });
    });
    SetHelp(VSFlexGrid2, [] { return FamilyListHelp; });
    PickFromKeyboard(VSFlexGrid2);
    return frame;
}

DataEntryFrame* DataEntryScreen::BuildFacilityFrame() {
    auto* frame = new DataEntryFrame(QStringLiteral("③医療機関/薬局"), PickListFrame);
    VSFlexGrid3 = new GridView(state_.Entry.VSFlexGrid3, frame->Body());
    VSFlexGrid3->setObjectName(QStringLiteral("VSFlexGrid3"));
    VSFlexGrid3->setAccessibleName(QStringLiteral("医療機関/薬局"));
    connect(VSFlexGrid3, &GridView::cellClicked, this, [this](int row, int col) {
        Act([&] { PickFacility(state_, *controls_, row, col); });
    });
    SetHelp(VSFlexGrid3, [] { return FacilityListHelp; });
    PickFromKeyboard(VSFlexGrid3);
    return frame;
}

DataEntryFrame* DataEntryScreen::BuildKeywordFrame() {
    auto* frame = new DataEntryFrame(QStringLiteral("④治療・検査内容/結果"), PickListFrame);
    for (int p = 0; p < 2; ++p) {
        // Panel 0 holds the content list and panel 1 the result list. LayoutPickLists sets them
        // side by side, 2900 twips apart.
        keywordPanel_[p] = new QWidget(frame->Body());
        keywordPanel_[p]->setObjectName(p == 0 ? QStringLiteral("ContentPanel")
                                               : QStringLiteral("ResultPanel"));
    }
    VSFlexGrid4 = new GridView(state_.Entry.VSFlexGrid4, keywordPanel_[0]);
    VSFlexGrid4->setObjectName(QStringLiteral("VSFlexGrid4"));
    VSFlexGrid4->setAccessibleName(QStringLiteral("治療・検査内容"));
    VSFlexGrid5 = new GridView(state_.Entry.VSFlexGrid5, keywordPanel_[1]);
    VSFlexGrid5->setObjectName(QStringLiteral("VSFlexGrid5"));
    VSFlexGrid5->setAccessibleName(QStringLiteral("治療・検査結果"));
    connect(VSFlexGrid4, &GridView::cellClicked, this, [this](int row, int col) {
        Act([&] { PickContent(state_, *controls_, row, col); });
    });
    connect(VSFlexGrid5, &GridView::cellClicked, this, [this](int row, int col) {
        Act([&] { PickResult(state_, *controls_, row, col); });
    });
    SetHelp(VSFlexGrid4, [] { return ContentListHelp; });
    SetHelp(VSFlexGrid5, [] { return ResultListHelp; });
    PickFromKeyboard(VSFlexGrid4);
    PickFromKeyboard(VSFlexGrid5);
    return frame;
}

DataEntryFrame* DataEntryScreen::BuildKeypadFrame() {
    auto* frame = new DataEntryFrame(QStringLiteral("⑤金額入力"), PickListFrame);
    auto* layout = new QHBoxLayout(frame->Body());
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(18);

    auto* targets = new QWidget(frame->Body());
    targets->setObjectName(QStringLiteral("KeypadTargets"));
    auto* targetsLayout = new QVBoxLayout(targets);
    targetsLayout->setContentsMargins(0, 0, 0, 0);
    targetsLayout->setSpacing(8);
    auto* targetGroup = new QButtonGroup(this);
    for (int t = 1; t <= 6; ++t) {
        // Target 5 has no caption and so no button; Option3[5] stays null, and Refresh checks for
        // that.
        if (TargetCaptions[size_t(t)].isEmpty()) continue;
        Option3[size_t(t)] = new QRadioButton(TargetCaptions[size_t(t)], targets);
        Option3[size_t(t)]->setObjectName(QStringLiteral("Option3(%1)").arg(t));
        targetGroup->addButton(Option3[size_t(t)], t);
        targetsLayout->addWidget(Option3[size_t(t)]);
        connect(Option3[size_t(t)], &QRadioButton::clicked, this,
                [this, t] { Act([&] { SelectAmountTarget(state_, *controls_, t); }); });
    }
    targetsLayout->addStretch(1);
    layout->addWidget(targets);

    auto* pad = new QWidget(frame->Body());
    pad->setObjectName(QStringLiteral("Keypad"));
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    Text3 = new QLineEdit(pad);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAccessibleName(QStringLiteral("金額入力"));
    Text3->setReadOnly(true);
    Text3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text3->setFixedHeight(Px(36));
    Text3->setProperty("look", QStringLiteral("display"));
    grid->addWidget(Text3, 0, 0, 1, 4);

    // Each digit's grid row and column, with row 0 taken by the display. For example 7 is at
    // (1,0), 1 at (3,0) and 0 at (4,0).
    const int digitPlace[10][2] = {{4, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 0},
                                   {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int d = 0; d <= 9; ++d) {
        Command2[size_t(d)] = new QPushButton(QString::number(d), pad);
        QPushButton* button = Command2[size_t(d)];
        button->setObjectName(QStringLiteral("Command2(%1)").arg(d));
        button->setProperty("look", QStringLiteral("key"));
        // The 0 key spans three columns, so its width is three 52-pixel keys plus two 6-pixel
        // gaps: 52 × 3 + 12 = 168 before scaling.
        button->setFixedSize(Px(d == 0 ? 52 * 3 + 12 : 52), Px(40));
        grid->addWidget(button, digitPlace[d][0], digitPlace[d][1], 1, d == 0 ? 3 : 1);
        connect(button, &QPushButton::clicked, this,
                [this, d] { Act([&] { PressKeypadDigit(*controls_, d); }); });
    }
    Command4 = new QPushButton(QStringLiteral("AC"), pad);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setProperty("look", QStringLiteral("key"));
    Command4->setFixedSize(Px(60), Px(40));
    grid->addWidget(Command4, 1, 3);
    Command3 = new QPushButton(QStringLiteral("Enter"), pad);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setProperty("look", QStringLiteral("key"));
    Command3->setFixedWidth(Px(60));
    // Enter is vertically Expanding so it fills the three rows (2 to 4) it spans beside the
    // digits.
    Command3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->addWidget(Command3, 2, 3, 3, 1);
    connect(Command4, &QPushButton::clicked, this,
            [this] { Act([&] { PressKeypadClear(state_, *controls_); }); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { Act([&] { PressKeypadEnter(state_, *controls_); }); });
    layout->addWidget(pad, 0, Qt::AlignTop);
    layout->addStretch(1);
    return frame;
}

void DataEntryScreen::BuildDeveloperPanel() {
    // The panel floats on content_ outside any layout and starts hidden; SetDeveloperPanelVisible
    // places it in the bottom-right corner.
    auto* panel = new QFrame(content_);
    panel->setObjectName(QStringLiteral("Frame8"));
    panel->setAttribute(Qt::WA_StyledBackground);
    SetCss(panel, QStringLiteral(
        "#Frame8{background:#fff8e6;border:1px solid #c8a860;border-radius:4px;}"));
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setHorizontalSpacing(8);
    auto* caption = new QLabel(QStringLiteral("Information for Debug"), panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption, 0, 0, 1, 4);
    Command1 = new QPushButton(QStringLiteral("Index"), panel);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, [this] { ShowInputIndexes(); });
    layout->addWidget(Command1, 1, 0);
    // These labels show the displayed record number, the developer link label and EditCounter,
    // each written by Refresh.
    Rec8Label = new QLabel(panel);
    Rec8Label->setObjectName(QStringLiteral("Rec8"));
    Rec7Label = new QLabel(panel);
    Rec7Label->setObjectName(QStringLiteral("Rec7"));
    EditLabel = new QLabel(panel);
    EditLabel->setObjectName(QStringLiteral("EditFrg01"));
    layout->addWidget(Rec8Label, 1, 1);
    layout->addWidget(Rec7Label, 1, 2);
    layout->addWidget(EditLabel, 1, 3);
    panel->adjustSize();
    panel->hide();
    Frame8 = panel;
}

void DataEntryScreen::SetHelp(QWidget* widget, std::function<QString()> help) {
    // The filter makes Enter and FocusIn on this widget reach eventFilter. Installing the same
    // filter again moves it rather than adding it twice, so inputs set up by MakeInput do not see
    // events twice.
    help_.insert(widget, std::move(help));
    widget->installEventFilter(this);
}

// ---- Public operations -------------------------------------------------------

void DataEntryScreen::PrepareEntryScreen(const EntryStartDate& date) {
    // The harumoa:: qualifier calls the free function of the same name, not this member. The
    // frames are laid out after the action, once the state is prepared.
    Act([&] { harumoa::PrepareEntryScreen(state_, *controls_, date.Labels, date.CurrentMonth); });
    LayoutPickLists();
}

void DataEntryScreen::ArrangeEntryScreen() {
    // The order is layout first and the record list after, because PlaceRecordList reads
    // PickListFrame's position.
    LayoutPickLists();
    PlaceRecordList();
    Act([&] { controls_->Image1Visible = true; });
}

void DataEntryScreen::FinishEntryScreen() {
    // The payment date input is selected before the record list is placed.
    Act([&] { SelectInput(state_, *controls_, EntryState::PaymentDate); });
    PlaceRecordList();
}

void DataEntryScreen::PrepareAtStart() {
    // The data is read before the screen is prepared from it; then the start-up steps run in their
    // usual order.
    Act([&] {
        ReadData(state_);
        harumoa::PrepareEntryScreen(state_, *controls_);
    });
    ArrangeEntryScreen();
    FinishEntryScreen();
}

void DataEntryScreen::PrepareToShow() {
    EntryState& entry = state_.Entry;
    // When the record list is not shown, the pick lists are marked visible and the toggle's
    // caption reset. Refresh then applies this without running an action.
    if (!entry.VSFlexGrid8.Visible()) {
        entry.ListToggleCaption = ShowPickListsCaption;
        entry.PickListsVisible = true;
    }
    Refresh();
}

void DataEntryScreen::ApplyHighContrast() {
    Act([&] { ApplyEntryHighContrast(state_, *controls_); });
}

void DataEntryScreen::SetDeveloperPanelVisible(bool visible) {
    // Showing the panel also makes Refresh show the record list's record-number columns, which
    // follow Frame8's hidden state.
    Frame8->setVisible(visible);
    if (visible) {
        Frame8->adjustSize();
        // The panel keeps an 8-pixel margin from the contents' bottom-right corner; eventFilter
        // moves it again on resize.
        Frame8->move(content_->width() - Frame8->width() - 8, content_->height() - Frame8->height() - 8);
        Frame8->raise();
    }
    Refresh();
}

QString DataEntryScreen::YearLabelText() const { return controls_->Date.Label6[1]; }

void DataEntryScreen::ShowNotice(const QString& text, bool visible) {
    SetText(noticeBox_, text);
    noticeBox_->setVisible(visible);
    // repaint paints at once instead of at the next return to the event loop, so a notice raised
    // during a long action is seen before the action ends.
    if (visible) noticeBox_->repaint();
}

// ---- Showing the state -------------------------------------------------------

void DataEntryScreen::Refresh() {
    SharedState& state = state_;
    EntryState& entry = state.Entry;
    EntryControls& controls = *controls_;
    const bool contrast = state.IsHighContrast();
    // In high contrast the helper runs first, so the colours read below are already adjusted.
    if (contrast) KeepHighContrast(state, controls);

    // The screen's own colours.
    const Colour ink = state.InkColour;
    const Colour paper = state.PaperColour;
    // Ordinary text is black, or the paper colour in high contrast where the backs are ink.
    const Colour text = contrast ? paper : Rgb(0, 0, 0);
    // In high contrast the option and check marks are drawn ink on paper.
    const QString marks =
        contrast ? QStringLiteral(
                       "QRadioButton::indicator{width:11px;height:11px;"
                       "border:1px solid %1;background:%2;}"
                       "QRadioButton::indicator{border-radius:6px;}"
                       "QRadioButton::indicator:checked{background:qradialgradient(cx:0.5,cy:0.5,"
                       "radius:0.5,fx:0.5,fy:0.5,stop:0 %1,stop:0.5 %1,stop:0.6 %2,stop:1 %2);}"
                       )
                           .arg(Css(paper), Css(ink)) +
                       TickBoxCss(QStringLiteral("QCheckBox"), ink, paper)
                 : QString();
    // The font rules go first in the contents' sheet so controls with a sheet of their own keep
    // the screen's font.
    SetCss(content_, FontCss(DataEntryFontFamily()) +
                         QStringLiteral("#Form1Contents{background:%1;} QLabel{color:%2;}"
                                        "QRadioButton{color:%2;} QCheckBox{color:%2;}")
                             .arg(Css(contrast ? ink : ScreenColour), Css(text)) +
                         marks);
    // The group frames and the receipt frame share a light body back; the pick-list frames below
    // use white.
    for (DataEntryFrame* frame : Group)
        if (frame)
            frame->SetColours(Css(contrast ? paper : controls.FrameCaptionColour),
                              contrast ? Css(ink) : QStringLiteral("#d3e5eb"),
                              contrast ? Css(ink) : QStringLiteral("#f7fbfc"), Css(BorderColour));
    ReceiptFrame->SetColours(Css(contrast ? paper : controls.FrameCaptionColour),
                             contrast ? Css(ink) : QStringLiteral("#d3e5eb"),
                             contrast ? Css(ink) : QStringLiteral("#f7fbfc"), Css(BorderColour));
    Receipts->SetColours(Css(contrast ? paper : Rgb(0, 0, 0)), Css(contrast ? ink : Rgb(255, 255, 255)));
    SetCss(Receipts->ChooseButton, contrast ? ButtonCss(ink, paper, true) : QString());
    SetCss(ReadReceiptButton, contrast ? ButtonCss(ink, paper, true) : QString());
    // The receipts of the shown payment are redrawn on every pass.
    Receipts->ShowReceipts(ShownReceipts(state), ReceiptsArePending(state));
    for (DataEntryFrame* frame : Frame1)
        if (frame)
            frame->SetColours(Css(contrast ? paper : controls.FrameCaptionColour),
                              contrast ? Css(ink) : QStringLiteral("#d3e5eb"),
                              contrast ? Css(ink) : QStringLiteral("#ffffff"), Css(BorderColour));

    // The inputs and their labels.
    for (int i = 1; i <= EntryState::InputCount; ++i) {
        QLineEdit* edit = Text1[size_t(i)];
        SetText(edit, entry.Text1[size_t(i)]);
        // In high contrast the selected input is marked by a thick border,
        // as its back colour is ink like every other.
        const bool marked = contrast && i == controls.CurrentInput;
        // The border and padding always add up to 5 pixels (3 + 2 when marked, 1 + 4 otherwise),
        // so the text does not shift when an input is marked.
        SetCss(edit, QStringLiteral("QLineEdit{background:%1;color:%2;border:%3px solid %4;"
                                    "border-radius:3px;padding:0px %5px;}")
                         .arg(Css(entry.Text1BackColour[size_t(i)]), Css(controls.InputForeColour))
                         .arg(marked ? 3 : 1)
                         .arg(Css(contrast ? paper : BorderColour))
                         .arg(marked ? 2 : 4));
    }
    // Input 5's label follows the facility kind, so its text comes from controls rather than
    // InputCaptions.
    SetText(InputLabel[EntryState::FacilityName], controls.Input5Caption);
    for (int i = EntryState::FacilityName; i <= EntryState::Reimbursed; ++i) {
        SetCss(InputLabel[size_t(i)],
               QStringLiteral("color:%1;font-weight:%2;")
                   .arg(Css(controls.LabelColour[size_t(i)]),
                        controls.LabelActive[size_t(i)] ? QStringLiteral("bold")
                                                        : QStringLiteral("normal")));
    }

    // Choices and check boxes.
    if (entry.TransferChoice >= 1 && entry.TransferChoice <= 2)
        SetChecked(Option1[size_t(entry.TransferChoice)], true);
    if (entry.FacilityKind >= 1 && entry.FacilityKind <= 3)
        SetChecked(Option2[size_t(entry.FacilityKind)], true);
    SetChecked(Check1, controls.Check1);
    SetChecked(Check2, entry.Check2);
    SetChecked(Check3, entry.Check3);
    SetChecked(Check4, entry.ClearAfterSave);
    SetCss(Check2, QStringLiteral("color:%1;").arg(Css(contrast ? paper : entry.Check2CaptionColour)));
    SetCss(Check3, QStringLiteral("color:%1;").arg(Css(contrast ? paper : entry.Check3CaptionColour)));

    // The toolbar, the save buttons and the position.
    SetCss(findChild<QWidget*>(QStringLiteral("ToolbarBar")),
           QStringLiteral("#ToolbarBar{background:%1;border-radius:4px;}"
                          "#ToolbarBar QCheckBox{color:#ffffff;}"
                          "#ToolbarBar QLabel#Label4{color:#ffffff;}")
                   .arg(Css(contrast ? ink : BarColour)) +
               // A tick that looks like one on the dark bar.
               TickBoxCss(QStringLiteral("#ToolbarBar QCheckBox"), contrast ? ink : Rgb(255, 255, 255),
                          contrast ? paper : Rgb(0, 0, 0)));
    for (int i = 1; i <= 5; ++i) {
        DataEntryPictureButton* button = Picture3[size_t(i)];
        const bool save = i == ToolbarItem::Overwrite || i == ToolbarItem::New;
        // The save items of the toolbar are disabled, and take the save caption colour, while the
        // save buttons are.
        button->setEnabled(!save || entry.SaveButtonsEnabled);
        const Colour caption = save && !entry.SaveButtonsEnabled
                                   ? entry.SaveCaptionColour
                                   : controls.ToolbarCaptionColour[size_t(i)];
        button->SetCaptionColour(Css(caption));
    }
    // The record-list toggle shows the caption the state gives it.
    Picture3[ToolbarItem::RecordList]->SetCaption(entry.ListToggleCaption);
    for (int i = 1; i <= 2; ++i) {
        Command7[size_t(i)]->setEnabled(entry.SaveButtonsEnabled);
        SetCss(Command7[size_t(i)],
               QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid #9cc7d6;"
                              "border-radius:3px;font-weight:bold;}"
                              "QPushButton:hover{background:%3;}"
                              "QPushButton:pressed{background:#0d4052;}")
                   .arg(Css(contrast ? ink : SaveButtonColour),
                        Css(contrast ? paper : entry.SaveCaptionColour),
                        Css(contrast ? ink : Rgb(45, 135, 165))));
    }
    // The browsing arrows: paper on ink in high contrast.
    for (int i = 1; i <= 2; ++i)
        SetCss(Command9[size_t(i)], contrast ? ButtonCss(ink, paper, true) : QString());
    SetText(Label4, entry.PositionLabel);
    QFont position = Label4->font();
    position.setBold(entry.PositionLabelBold);
    if (Label4->font() != position) Label4->setFont(position);
    SetCss(noticeBox_, QStringLiteral("background:%1;color:%2;border:1px solid #d8b64c;"
                                      "border-radius:4px;font-weight:bold;padding:2px 6px;")
                           .arg(Css(contrast ? ink : NoticeColour), Css(contrast ? paper : Rgb(0, 0, 0))));

    // The pick lists or the record list.
    PickListFrame->setVisible(entry.PickListsVisible);
    for (int g = 1; g <= PickFrame::Count; ++g)
        Frame1[size_t(g)]->setVisible(controls.Frame1Visible[size_t(g)]);
    Image1->setVisible(controls.Image1Visible);
    if (entry.VSFlexGrid8.Visible() == entry.PickListsVisible)
        entry.VSFlexGrid8.SetVisible(!entry.PickListsVisible);
    // The record list is raised so it lies over the space the pick lists keep while hidden.
    if (!entry.PickListsVisible) {
        PlaceRecordList();
        VSFlexGrid8->raise();
    }

    // The keypad.
    for (int t = 1; t <= 6; ++t)
        if (Option3[size_t(t)]) SetChecked(Option3[size_t(t)], controls.Option3 == t);
    SetText(Text3, controls.Text3);
    SetCss(Text3, QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;"
                                 "border-radius:3px;padding:0px 6px;}")
                      .arg(Css(contrast ? ink : Rgb(255, 255, 255)), Css(contrast ? paper : Rgb(0, 0, 0)),
                           Css(BorderColour)));
    for (QPushButton* key : Command2) SetCss(key, ButtonCss(contrast ? ink : Rgb(255, 255, 255), text, true));
    SetCss(Command3, ButtonCss(contrast ? ink : Rgb(214, 236, 244), text, true));
    SetCss(Command4, ButtonCss(contrast ? ink : Rgb(255, 228, 228), text, true));

    // The date controls.
    for (int i = 1; i <= 3; ++i) SetText(Label6[size_t(i)], controls.Date.Label6[size_t(i)]);
    SetText(Label5, controls.Date.Label5);
    SetCss(Label5, contrast ? QStringLiteral("background:%1;color:%2;").arg(Css(ink), Css(paper))
                            : QString());
    SetText(Label8, controls.Date.Label8);
    SetCss(Label8, QStringLiteral("color:%1;").arg(Css(contrast ? paper : Rgb(200, 0, 0))));
    // In high contrast the month shown is the inverted button.
    const int shownMonth = controls.Date.Label6[2].toInt();
    for (int m = 1; m <= 12; ++m)
        SetCss(Command12[size_t(m)], contrast && m == shownMonth
                                         ? ButtonCss(paper, ink, true)
                                         : ButtonCss(controls.Date.Command12BackColour[size_t(m)], text));
    for (int i = 1; i <= 2; ++i)
        SetCss(Command5[size_t(i)], ButtonCss(controls.Date.Command5BackColour[size_t(i)], text));
    SetCss(Command6, ButtonCss(controls.Date.Command6BackColour, text));
    SetText(Text2, controls.Text2);
    SetCss(Text2, QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;"
                                 "border-radius:3px;padding:0px 4px;}")
                      .arg(Css(contrast ? ink : Rgb(255, 255, 255)), Css(text), Css(BorderColour)));

    // The developer panel, and with it the record list's record numbers.
    Grid& list = entry.VSFlexGrid8;
    // The record-number columns are hidden exactly when the developer panel is hidden. This
    // applies only once the list has all its columns.
    if (list.Cols() == RecordListColumn::Count) {
        for (int col : {RecordListColumn::OwnRecordNo, RecordListColumn::LinkedAppointment})
            if (list.ColHidden(col) != Frame8->isHidden()) list.SetColHidden(col, Frame8->isHidden());
    }
    SetText(Rec8Label, QStringLiteral("Rec8: %1").arg(state.DisplayedRecordNo));
    SetText(Rec7Label, QStringLiteral("Rec7: %1").arg(entry.DeveloperLinkLabel));
    SetText(EditLabel, QStringLiteral("EditFrg01: %1").arg(controls.EditCounter));

    // High contrast changes the frames' look, so the pick lists are laid out again; this happens
    // only when the mode flips, not on every pass.
    if (contrast != highContrast_) {
        highContrast_ = contrast;
        LayoutPickLists();
    }
}

void DataEntryScreen::LayoutPickLists() {
    EntryControls& controls = *controls_;
    const QWidget* w = PickListFrame;
    // All five frames share one origin in twips and are shown one at a time. fullHeight is at
    // least the date frame's height.
    const int left = Twips(FrameLeft, w);
    const int top = TwipsY(FrameTop, w);
    const int fullHeight = std::max(PickListFrame->height() - top - 4, TwipsY(DateFrameHeight, w));

    Frame1[PickFrame::Date]->setGeometry(left, top, Twips(DateFrameWidth, w), TwipsY(DateFrameHeight, w));
    Frame1[PickFrame::Family]->setGeometry(left, top, Twips(FamilyFrameWidth, w), fullHeight);
    Frame1[PickFrame::Facility]->setGeometry(left, top, Twips(controls.Frame3Width, w), fullHeight);
    Frame1[PickFrame::Keyword]->setGeometry(left, top, Twips(KeywordFrameWidth, w), fullHeight);
    Frame1[PickFrame::Keypad]->setGeometry(left, top, Twips(KeypadFrameWidth, w),
                                           TwipsY(KeypadFrameHeight, w));

    // The calendar and the month buttons, in twips from the frame's top edge.
    DataEntryFrame* dateFrame = Frame1[PickFrame::Date];
    // The caption strip's height plus 1 pixel, in twips. It is subtracted because the grid and
    // buttons are placed in the body below the strip.
    const int strip = PixelsToTwipsY(dateFrame->CaptionHeight() + 1, dateFrame);
    for (int k = 1; k <= 6; ++k) {
        // x = −375 + 495k: k = 1 gives 120 (matching CalendarLeft), k = 2 gives 615. Each button
        // is 470 wide, leaving a 25-twip gap. Months 1 to 6 go in the row at 660 and months 7 to
        // 12 in the row at 1080.
        const int x = Twips(-375 + 495 * k, w);
        Command12[size_t(k)]->setGeometry(x, TwipsY(660 - strip, w), Twips(470, w), TwipsY(380, w));
        Command12[size_t(k + 6)]->setGeometry(x, TwipsY(1080 - strip, w), Twips(470, w),
                                              TwipsY(380, w));
    }
    Grid& calendar = controls.VSFlexGrid1;
    // The grid is moved only when its place differs, since Move is called again on each layout.
    if (calendar.Left() != CalendarLeft || calendar.Top() != CalendarTop - strip)
        calendar.Move(CalendarLeft, CalendarTop - strip);
    auto* side = dateFrame->findChild<QWidget*>(QStringLiteral("DateSide"));
    // The date labels, year buttons and typed-date box start 3300 twips across, right of the
    // calendar, and fill the frame to 150 twips from its right edge.
    const int sideLeft = Twips(3300, w);
    side->setGeometry(sideLeft, TwipsY(120, w), dateFrame->width() - sideLeft - Twips(150, w),
                      dateFrame->height() - dateFrame->CaptionHeight() - TwipsY(250, w));

    // The lists fill their frames' height.
    const auto listHeight = [&](DataEntryFrame* frame) {
        // The frame's body height in twips, less 300, but never under 600 twips.
        return std::max(PixelsToTwipsY(frame->height() - frame->CaptionHeight() - 2, frame) - 300, 600);
    };
    // Like the calendar, each list is moved only when some value differs.
    const auto place = [](Grid& grid, int left, int top, int width, int height) {
        if (grid.Left() != left || grid.Top() != top || grid.Width() != width || grid.Height() != height)
            grid.Move(left, top, width, height);
    };
    Grid& family = state_.Entry.VSFlexGrid2;
    int familyWidth = 0;
    for (int c = 0; c < family.Cols(); ++c) familyWidth += family.ColWidth(c);
    // With three columns the family list is as wide as its columns plus 500 twips; with any other
    // column count it is 3000.
    place(family, 200, 120, family.Cols() == 3 ? familyWidth + 500 : 3000,
          listHeight(Frame1[PickFrame::Family]));
    place(state_.Entry.VSFlexGrid3, 150, 120, 10000, listHeight(Frame1[PickFrame::Facility]));
    const int keywordHeight = listHeight(Frame1[PickFrame::Keyword]);
    // Panel p starts p × 2900 twips across and fills the keyword frame's body height.
    for (int p = 0; p < 2; ++p)
        keywordPanel_[p]->setGeometry(Twips(p * KeywordPanelWidth, w), 0, Twips(KeywordPanelWidth, w),
                                      Frame1[PickFrame::Keyword]->height() -
                                          Frame1[PickFrame::Keyword]->CaptionHeight() - 2);
    place(state_.Entry.VSFlexGrid4, 200, 120, KeywordGridWidth, keywordHeight);
    place(state_.Entry.VSFlexGrid5, 200, 120, KeywordGridWidth, keywordHeight);

    // Image1 in the free corner beside the narrow frames.
    Image1->move(std::max(PickListFrame->width() - Image1->width() - 16, Twips(DateFrameWidth + 300, w)),
                 std::max(PickListFrame->height() - Image1->height() - 16, top));
    // Lowered so any frame shown over the corner covers it.
    Image1->lower();
}

void DataEntryScreen::PlaceRecordList() {
    const QWidget* w = content_;
    // The record list takes PickListFrame's place, converted to twips in content_; its width runs
    // to 600 twips short of the contents' right edge.
    const QPoint origin = PickListFrame->mapTo(content_, QPoint(0, 0));
    const int left = PixelsToTwips(origin.x(), w);
    const int top = PixelsToTwipsY(origin.y(), w);
    const int width = PixelsToTwips(content_->width(), w) - left - 600;
    // Down to the receipts, which stay in view below the list.
    const int receipts = ReceiptFrame->mapTo(content_, QPoint(0, 0)).y();
    // The height ends 6 pixels above the receipt frame or 600 twips above the contents' bottom,
    // whichever is higher. Width and height are each at least 600 twips.
    const int height = std::min(PixelsToTwipsY(content_->height(), w) - 600, PixelsToTwipsY(receipts - 6, w)) - top;
    Grid& list = state_.Entry.VSFlexGrid8;
    if (list.Left() != left || list.Top() != top || list.Width() != width || list.Height() != height)
        list.Move(left, top, std::max(width, 600), std::max(height, 600));
}

// ---- Events ------------------------------------------------------------------

bool DataEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    // Set by the destructor; focus changes while the controls are deleted are ignored.
    if (destroying_) return false;
    if (watched == content_ && event->type() == QEvent::Resize) {
        // The contents' width in twips is kept in the state on every resize.
        state_.Entry.ScreenWidth = PixelsToTwips(content_->width(), content_);
        LayoutPickLists();
        if (!state_.Entry.PickListsVisible) PlaceRecordList();
        if (!Frame8->isHidden())
            Frame8->move(content_->width() - Frame8->width() - 8,
                         content_->height() - Frame8->height() - 8);
        return false;
    }
    // The help sentence follows the mouse, and the focus when it comes by
    // key, so a keyboard user reads what the control does too.
    const bool focusByKey = event->type() == QEvent::FocusIn &&
                            static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason;
    if (event->type() == QEvent::Enter || focusByKey) {
        const auto help = help_.constFind(watched);
        if (help != help_.constEnd()) state_.ui.ShowMouseHelp((*help)());
    }

    int index = 0;
    // The loop stops at the first match; index stays 0 for any widget other than an input.
    for (int i = 1; i <= EntryState::InputCount && index == 0; ++i)
        if (watched == Text1[size_t(i)]) index = i;

    if (index > 0) {
        // Files dropped on an input are receipts, not text for it.
        if (HandleFileDrop(event)) return true;
        switch (event->type()) {
        // The press selects the input and then still reaches the QLineEdit, since the filter
        // returns false.
        case QEvent::MouseButtonPress: InputPressed(index); break;
        case QEvent::FocusIn: {
            // Reaching an input by Tab selects it as a click does.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Tab and Backtab select the input as a click would. Every focus-in, whatever its
            // reason, then runs FocusAmountInput.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) InputPressed(index);
            Act([&] { FocusAmountInput(state_, *controls_, index); });
            break;
        }
        case QEvent::FocusOut:
            // Leaving an amount input reformats its text.
            if (index >= EntryState::MedicalCost) {
                Act([&] { ReformatAmount(state_.Entry, index); });
            }
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // These three keys are consumed and never reach the QLineEdit. For inputs filled from
            // a list, Enter then moves the focus to the list now shown.
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                InputKey(index, key);
                // Inputs 1–10 are filled from their list or the calendar:
                // after its own work Enter goes there.
                if (key != Qt::Key_Escape && index < EntryState::MedicalCost)
                    FocusShownPickList();
                return true;
            }
            break;
        }
        default: break;
        }
        return false;
    }

    if (watched == Text2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The box's current text is copied again before EnterDateBox reads controls_->Text2.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Act([&] {
                controls_->Text2 = Text2->text();
                EnterDateBox(state_, *controls_);
            });
            return true;
        }
        // Escape empties the typed date; Refresh then clears the box.
        if (key == Qt::Key_Escape) {
            Act([&] { controls_->Text2.clear(); });
            return true;
        }
    }
    // The base filter returns false, so every other event goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

// The result is rounded: with scale_ 1.25, Px(24) is 30 and Px(62) is 77.5, rounded to 78.
int DataEntryScreen::Px(int pixels) const { return int(std::lround(pixels * scale_)); }

void DataEntryScreen::InputPressed(int index) {
    Act([&] { ClickInput(state_, *controls_, index); });
}

void DataEntryScreen::InputKey(int index, int key) {
    // Escape undoes the input. Enter acts only on the payment date; for other inputs the action is
    // empty, but Act still refreshes.
    Act([&] {
        if (key == Qt::Key_Escape) {
            EscapeInput(state_.Entry, index);
        } else if (index == EntryState::PaymentDate) {
            EnterDateInput(state_, *controls_);
        }
    });
}

void DataEntryScreen::FocusRefusedAmount() {
    // A save refused for an amount that reads as no amount: the user
    // corrects it where it is.
    if (const int input = RefusedAmountInput(state_.Entry); input > 0)
        Text1[size_t(input)]->setFocus(Qt::OtherFocusReason);
}

void DataEntryScreen::ShowInputIndexes() {
    // The inputs show their own numbers for one second. The Refresh after the wait puts back the
    // state's texts, since nothing was written to the state.
    for (int i = 1; i <= EntryState::InputCount; ++i) Text1[size_t(i)]->setText(QString::number(i));
    state_.ui.WaitSeconds(1.0);
    Refresh();
}

void DataEntryScreen::BuildShortcuts() {
    // Only while this screen is in front: a hidden widget's shortcut never
    // fires. An input that is being typed in keeps its own Delete.
    const auto add = [this](const QKeySequence& keys, std::function<void()> run) {
        // A WindowShortcut on this widget fires only while the screen is visible in its window.
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    // click() emits clicked, so a shortcut runs the same handler as the mouse, refused-amount
    // focus included.
    add(QKeySequence::Save, [this] { Command7[1]->click(); });
    add(QKeySequence::New, [this] { Command7[2]->click(); });
    // ActivateCommand sends a press and release to the picture button; it does nothing unless the
    // button was made a keyboard command and is enabled.
    add(QKeySequence(Qt::Key_Delete), [this] { ActivateCommand(Picture3[4]); });
    // The save buttons' tooltips name their shortcut after the caption, in parentheses.
    SetCommandName(Command7[1], Command7[1]->text(), QKeySequence::Save);
    SetCommandName(Command7[2], Command7[2]->text(), QKeySequence::New);
    Picture3[4]->SetShortcut(QKeySequence(Qt::Key_Delete));
}

void DataEntryScreen::PickFromKeyboard(GridView* list) {
    // PickWithKeys connects first, so on Enter or Space its mouseDown and cellClicked run before
    // the slot below; by then the pick has been made and refreshed.
    PickWithKeys(list);
    // After the pick the focus follows to whatever the pick showed next.
    connect(list, &GridView::keyDown, this, [this, list](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) return;
        // If the pick hid this list, the focus moves on to whatever list or input is shown now.
        if (!list->isVisibleTo(this)) FocusShownPickList();
    });
}

void DataEntryScreen::FocusShownPickList() {
    if (!state_.Entry.PickListsVisible) return;
    // With the keypad shown the focus goes to its target input: Option3 from 1 to 6 gives inputs
    // 11 to 16, so Option3 = 6 focuses Text1[16]. Values outside that range are clamped first.
    if (!Frame1[PickFrame::Keypad]->isHidden()) {
        const int target = std::clamp(controls_->Option3, 1, 6);
        Text1[size_t(target + 10)]->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    for (GridView* list : {VSFlexGrid1, VSFlexGrid2, VSFlexGrid3, VSFlexGrid4, VSFlexGrid5}) {
        if (!list->isVisibleTo(this)) continue;
        // The result list when its input was the one entered.
        if (list == VSFlexGrid4 && controls_->CurrentInput == EntryState::TreatmentResult) continue;
        list->setFocus(Qt::ShortcutFocusReason);
        return;
    }
}

QWidget* DataEntryScreen::InputFilledFrom(const QWidget* focus) const {
    // A null focus matches no frame, so the payment date input is returned.
    const auto inside = [focus](const QWidget* w) { return focus && (w == focus || w->isAncestorOf(focus)); };
    int input = EntryState::PaymentDate;
    // The result panel is tested before the keyword frame that contains it; otherwise a focus in
    // the result list would map to the content input.
    if (inside(Frame1[PickFrame::Family])) input = EntryState::Person;
    else if (inside(Frame1[PickFrame::Facility])) input = EntryState::FacilityName;
    else if (inside(keywordPanel_[1])) input = EntryState::TreatmentResult;
    else if (inside(Frame1[PickFrame::Keyword])) input = EntryState::TreatmentContent;
    else if (inside(Frame1[PickFrame::Keypad])) input = std::clamp(controls_->Option3, 1, 6) + 10;
    return Text1[size_t(input)];
}

void DataEntryScreen::showEvent(QShowEvent* event) {
    // Layout and Refresh run again on each show, since sizes and state may have changed while the
    // screen was hidden.
    QWidget::showEvent(event);
    LayoutPickLists();
    Refresh();
}

}  // namespace harumoa
