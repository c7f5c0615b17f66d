/*
 * Builds the transfer-data screen from fixed twip positions, copies a TransferState (view_) into
 * its widgets, and turns each user action into a call on the free transfer functions. Each action
 * is followed by Refresh, so the widgets catch up with the state. Picture buttons are a frame, an
 * icon and a caption, each registered through Watch with the button's caption and help.
 * eventFilter turns a mouse move into caption highlighting and help, and a left release inside a
 * part into PressButton. PressButton finds the button by the caption's index in Label1 or Label2.
 * view_.Changed also calls Refresh, refreshing_ stops a Refresh from running inside itself, and
 * Arrange keeps the grid filling the window with the totals row, estimate button and per-facility
 * box placed around it.
 */
#include "TransferScreen.h"

#include "DeductionEstimatePanel.h"
#include "PictureButton.h"

#include "GridView.h"
#include "InkAndPaper.h"
#include "TextFit.h"
#include "Twips.h"
#include "common/SharedState.h"
#include "transfer/CsvOutputs.h"
#include "transfer/NtaForm.h"
#include "transfer/Totals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace harumoa {
namespace {

// Places and sizes (twips).
constexpr int GridLeft = 300;
constexpr int GridTop = 1300;
// Space Arrange leaves right of and below the grid. The totals line sits 150 twips under the grid
// and is 400 high, so it ends 550 twips down, inside this 700-twip margin.
constexpr int GridMargin = 700;
constexpr int ButtonTop = 150;
constexpr int ButtonHeight = 450;
constexpr int SearchButtonLeft = 4500;
constexpr int SearchButtonWidth = 1400;
constexpr int OutputButtonLeft = 8950;
constexpr int OutputButtonWidth = 2300;
constexpr int ButtonGap = 50;

const Colour ButtonBack = PictureButtonBack;

// Index 0 of every caption and help array is empty, so entry i matches the button or option
// numbered i, as in Picture1[i], Picture2[i] and Option1[i].
const std::array<QString, 4> SearchCaptions = {QString(), QStringLiteral("全検索"),
                                               QStringLiteral("絞込検索"), QStringLiteral("再表示")};
const std::array<QString, 4> SearchHelp = {QString(), TransferHelp::FullSearch,
                                           TransferHelp::NarrowSearch, TransferHelp::Redisplay};
const std::array<QString, 6> OutputCaptions = {QString(), QStringLiteral("エクセル出力"),
                                               QStringLiteral("国税庁フォーム起動"),
                                               QStringLiteral("CSV出力"),
                                               QStringLiteral("国税庁フォームに記入"),
                                               QStringLiteral("フォーム差し替え")};
// Entries 4 and 5 belong to the buttons the constructor puts on a second row; their help comes
// from NtaFormFillHelp and NtaFormReplaceHelp instead of TransferHelp.
const std::array<QString, 6> OutputHelp = {QString(),           TransferHelp::ExcelOutput,
                                           TransferHelp::NtaForm, TransferHelp::CsvOutput,
                                           NtaFormFillHelp,       NtaFormReplaceHelp};
const std::array<QString, 4> OptionCaptions = {QString(), QStringLiteral("全項目"),
                                               QStringLiteral("治療・検査項目"),
                                               QStringLiteral("確定申告項目")};
const std::array<QString, 4> OptionHelp = {QString(), TransferHelp::AllItems,
                                           TransferHelp::TreatmentItems, TransferHelp::TaxReturnItems};

// Index 0 gives the bare name; any other index is appended in parentheses, so ("Option1", 2) gives
// "Option1(2)".
QString ObjectName(const QString& name, int index) {
    return index > 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

// Returns the position of object in array, skipping the unused slot 0, or 0 when it is absent.
// Because 0 means absent, PressButton can use the result directly as the condition of an if with
// initializer.
template <class Array>
int IndexIn(const Array& array, const QObject* object) {
    for (size_t i = 1; i < array.size(); ++i)
        if (array[i] == object) return int(i);
    return 0;
}

}  // namespace

TransferScreen::TransferScreen(SharedState& state, QWidget* parent) : ScreenBase(state, parent) {
    setObjectName(QStringLiteral("Form3"));
    // Tracking lets mouseMoveEvent see moves over the bare form with no button held, so highlights
    // and help can be cleared there.
    setMouseTracking(true);
    setAutoFillBackground(true);

    Combo1 = new QComboBox(this);
    // The year list, the keyword box and the table have no label beside
    // them: their names say what the screen shows them for.
    Combo1->setAccessibleName(QStringLiteral("年度"));
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsRect(300, 200, 1800, 380, this));
    // activated is emitted only for a choice made by the user, and Refresh also blocks Combo1's
    // signals, so setting the index there never calls OnYearPicked.
    connect(Combo1, &QComboBox::activated, this, &TransferScreen::OnYearPicked);
    Watch(Combo1, {nullptr, TransferHelp::YearList});

    Text1 = new QLineEdit(this);
    Text1->setAccessibleName(QStringLiteral("検索キーワード"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(TwipsRect(2200, 200, 2200, 380, this));
    // Only the user's typing reaches view_.Text1 here: the setText in Refresh does not emit
    // textEdited, so the two cannot feed each other.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) { view_.Text1 = text; });
    Watch(Text1, {nullptr, TransferHelp::KeywordBox});

    const std::array<int, 4> searchIcons = {0, int(QStyle::SP_FileDialogContentsView),
                                            int(QStyle::SP_FileDialogDetailedView),
                                            int(QStyle::SP_BrowserReload)};
    // Search buttons 1 to 3 share the top row. At 96 DPI the first one starts at 4500 twips = 300
    // px, and each later one starts one ButtonGap after the previous button's real right edge.
    for (int i = 1; i <= 3; ++i) {
        Picture1[size_t(i)] = MakeButton(QStringLiteral("1"), i, SearchCaptions[size_t(i)],
                                         searchIcons[size_t(i)], Image1[size_t(i)], Label1[size_t(i)]);
        // A caption wider than its button widens it; the next one follows.
        const int left = i == 1 ? Twips(SearchButtonLeft, this)
                                : Picture1[size_t(i - 1)]->geometry().right() + 1 + Twips(ButtonGap, this);
        PlaceInRow(Picture1[size_t(i)], left, TwipsY(ButtonTop, this), Twips(SearchButtonWidth, this),
                   TwipsY(ButtonHeight, this));
    }
    const std::array<int, 6> outputIcons = {0, int(QStyle::SP_FileIcon), int(QStyle::SP_DialogOpenButton),
                                            int(QStyle::SP_DialogSaveButton), int(QStyle::SP_DialogApplyButton),
                                            int(QStyle::SP_BrowserReload)};
    for (int i = 1; i <= 5; ++i) {
        Picture2[size_t(i)] = MakeButton(QStringLiteral("2"), i, OutputCaptions[size_t(i)],
                                         outputIcons[size_t(i)], Image2[size_t(i)], Label2[size_t(i)]);
        // The form's own buttons make a second row below the first.
        const bool first = i == 1 || i == 4;
        // Buttons 1 to 3 sit at ButtonTop = 150 twips. Buttons 4 and 5 sit at 150 + 450 + 50 = 650
        // twips, and each row starts again at OutputButtonLeft.
        const int top = i <= 3 ? ButtonTop : ButtonTop + ButtonHeight + ButtonGap;
        const int left = first ? Twips(OutputButtonLeft, this)
                               : Picture2[size_t(i - 1)]->geometry().right() + 1 + Twips(ButtonGap, this);
        PlaceInRow(Picture2[size_t(i)], left, TwipsY(top, this), Twips(OutputButtonWidth, this),
                   TwipsY(ButtonHeight, this));
    }
    CheckPerFacility = new QCheckBox(NtaFormPerFacilityCaption, this);
    CheckPerFacility->setObjectName(QStringLiteral("CheckPerFacility"));
    // Starting place: two button widths and gaps right of OutputButtonLeft (8950 + 2 × 2350 =
    // 13650 twips), level with the second row. PlacePerFacilityCheck later moves it using the
    // width its caption really needs.
    CheckPerFacility->setGeometry(TwipsRect(OutputButtonLeft + 2 * (OutputButtonWidth + ButtonGap),
                                            ButtonTop + ButtonHeight + ButtonGap, 3600, ButtonHeight, this));
    // clicked comes only from the user. The new choice goes into both state_ and view_, and
    // Refresh then shows it.
    connect(CheckPerFacility, &QCheckBox::clicked, this, [this](bool ticked) {
        SetNtaPerFacility(state_, view_, ticked);
        Refresh();
    });
    Watch(CheckPerFacility, {nullptr, NtaFormPerFacilityHelp});
    // Loads the stored per-facility choice into view_ so the first Refresh shows it ticked or not.
    LoadNtaPerFacility(view_);

    Check2 = new QCheckBox(QStringLiteral("確定申告出力"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(TwipsRect(300, 750, 1800, 380, this));
    connect(Check2, &QCheckBox::clicked, this, [this](bool ticked) {
        SetTaxReturnOutput(view_, ticked);
        Refresh();
    });
    Watch(Check2, {nullptr, TransferHelp::TaxReturnCheck});

    Frame2 = new QGroupBox(QStringLiteral("出力項目選択"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(TwipsRect(2200, 560, 5600, 680, this));
    // The three options are laid out side by side inside the group box, so only the box needs a
    // twip geometry; the side margins are 100 twips each.
    auto* options = new QHBoxLayout(Frame2);
    options->setContentsMargins(Twips(100, this), 0, Twips(100, this), 0);
    for (int i = 1; i <= 3; ++i) {
        auto* option = new QRadioButton(OptionCaptions[size_t(i)], Frame2);
        option->setObjectName(ObjectName(QStringLiteral("Option1"), i));
        options->addWidget(option);
        // Each option captures its own number i, 1 to 3, and passes it to ChooseOutputOption as
        // the chosen item set.
        connect(option, &QRadioButton::clicked, this, [this, i] {
            ChooseOutputOption(view_, i);
            Refresh();
        });
        Watch(option, {nullptr, OptionHelp[size_t(i)]});
        Option1[size_t(i)] = option;
    }

    // The widget shows the Grid model view_.VSFlexGrid1. Its place is set in twips on that model,
    // not on the widget.
    VSFlexGrid1 = new GridView(view_.VSFlexGrid1, this);
    VSFlexGrid1->setAccessibleName(QStringLiteral("転送データ"));
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    // Sets the model's left and top before any resize, so Arrange uses them; Arrange falls back to
    // GridLeft and GridTop only when they are negative.
    view_.VSFlexGrid1.Move(GridLeft, GridTop);
    connect(VSFlexGrid1, &GridView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int row, int col, QPoint) {
                OnGridMouseDown(button, row, col);
            });
    connect(VSFlexGrid1, &GridView::cellClicked, this, [this](int row, int col) {
        ClickTransferCell(view_, row, col);
        Refresh();
    });
    // Moving over the grid clears every button highlight and shows the grid help, since the grid's
    // own moves are not filtered through Hover.
    connect(VSFlexGrid1, &GridView::mouseMove, this, [this](Qt::MouseButtons, Qt::KeyboardModifiers, int, int, QPoint) {
        PaintCaptions(nullptr);
        ShowMouseHelp(state_.ui, TransferHelp::Grid);
    });

    // Bold totals line; Refresh sets its text and visibility, and Arrange sets its geometry under
    // the grid.
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont totalsFont = Label5->font();
    totalsFont.setBold(true);
    Label5->setFont(totalsFont);
    Watch(Label5, {nullptr, TransferHelp::TotalsLine});
    EstimateButton = new QPushButton(QStringLiteral("控除の見積り"), this);
    EstimateButton->setObjectName(QStringLiteral("EstimateButton"));
    Watch(EstimateButton,
          {nullptr, QStringLiteral("転送する支払いから、医療費控除とセルフメディケーション控除の見込み額を計算します。")});
    connect(EstimateButton, &QPushButton::clicked, this, &TransferScreen::OpenEstimatePanel);

    // Centred notice box drawn over the grid. Refresh sets its text, colours and visibility from
    // view_, and FitLabelText sets its size.
    Text6 = new QLabel(this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setAutoFillBackground(true);
    Text6->setFrameShape(QFrame::Box);
    Text6->setAlignment(Qt::AlignCenter);
    Text6->setGeometry(TwipsRect(GridLeft + 1000, GridTop + 1000, 7500, 600, this));
    Text6->hide();

    Text2 = new QLabel(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAutoFillBackground(true);
    Text2->setFrameShape(QFrame::Box);
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setStyleSheet(QStringLiteral("background: #ffffff; color: #ff0000;"));
    // The note spans the three top-row output buttons: 3 × 2300 + 2 × 50 = 7000 twips from
    // OutputButtonLeft. Its top at 700 is just under that row, which ends at 150 + 450 = 600.
    Text2->setGeometry(TwipsRect(OutputButtonLeft, 700, 3 * OutputButtonWidth + 2 * ButtonGap, 450, this));
    Text2->hide();

    // Return, Enter and Escape typed in the keyword box are caught in eventFilter before the box
    // handles them.
    Text1->installEventFilter(this);
    // A Changed raised while a Refresh is already running is dropped by the refreshing_ guard, so
    // only changes from outside a Refresh reach the widgets.
    view_.Changed = [this] {
        Refresh();
        // The boxes must show before the operation waits.
        if (Text6->isVisible()) Text6->repaint();
        if (Text2->isVisible()) Text2->repaint();
    };
    // Tax-return output starts ticked, set before the first Refresh shows it.
    SetTaxReturnOutput(view_, true);
    PaintCaptions(nullptr);
    if (state_.IsHighContrast()) ApplyHighContrast();
    Refresh();
}

TransferScreen::~TransferScreen() {
    // Cleared first, so a state change during destruction no longer calls Refresh on widgets being
    // torn down.
    view_.Changed = nullptr;
    ForgetWatched();
    // The view goes before the grid it shows.
    GridView* doomed = VSFlexGrid1;
    // The member is nulled before the delete, so code that reads VSFlexGrid1 while the widget is
    // being destroyed finds nullptr.
    VSFlexGrid1 = nullptr;
    delete doomed;
}

// Builds one picture button and returns its icon and caption through the reference arguments. All
// three parts are watched with the same caption and help, so hovering or pressing any of them acts
// on the same button. Name "1" takes search help, and any other name takes output help.
QFrame* TransferScreen::MakeButton(const QString& name, int index, const QString& caption, int iconKind,
                                   QLabel*& image, QLabel*& label) {
    const PictureButtonParts parts = MakePictureButton(this, name, index, caption, iconKind);
    image = parts.image;
    label = parts.label;
    const QString help = name == QStringLiteral("1") ? SearchHelp[size_t(index)] : OutputHelp[size_t(index)];
    Watch(parts.picture, {label, help});
    Watch(image, {label, help});
    Watch(label, {label, help});
    return parts.picture;
}

// Paints each search and output caption in QBColor(11) when it is the highlighted one and in
// QBColor(15) otherwise; nullptr highlights none.
void TransferScreen::PaintCaptions(const QLabel* highlighted) {
    for (int i = 1; i <= 3; ++i)
        SetCaptionColour(Label1[size_t(i)], Label1[size_t(i)] == highlighted ? QBColor(11) : QBColor(15));
    for (int i = 1; i <= 5; ++i)
        SetCaptionColour(Label2[size_t(i)], Label2[size_t(i)] == highlighted ? QBColor(11) : QBColor(15));
}

void TransferScreen::Hover(QObject* watched) {
    // Controls that were never watched are ignored. A watched control that is not a button has a
    // null caption, so hovering it clears every highlight while still showing its own help.
    if (!Watches(watched)) return;
    const Target target = TargetOf(watched);
    PaintCaptions(target.caption);
    ShowHelp(target.help);
}

void TransferScreen::PressButton(QObject* watched) {
    const Target target = TargetOf(watched);
    if (!target.caption) return;
    // The caption's place in Label1 picks a search button; otherwise its place in Label2 picks an
    // output button. For example, caption Label2[3] runs OnOutputButton(3), CSV output.
    if (const int search = IndexIn(Label1, target.caption)) {
        PressSearchButton(state_, view_, search);
        Refresh();
    } else if (const int output = IndexIn(Label2, target.caption)) {
        OnOutputButton(output);
    }
}

bool TransferScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter become 13 and Escape becomes 27, the codes KeywordBoxKey takes. Any
        // other key falls through to the normal handling below.
        const int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
                         : key->key() == Qt::Key_Escape                             ? 27
                                                                                    : 0;
        if (code != 0) {
            // Copies the box first, so the key acts on the text as typed even if textEdited has
            // not run.
            view_.Text1 = Text1->text();
            KeywordBoxKey(state_, view_, code);
            Refresh();
            return true;
        }
    }
    // Buttons act on release, not on press: press and double-click on a button part are swallowed.
    const bool isButton = TargetOf(watched).caption != nullptr;
    switch (event->type()) {
    case QEvent::MouseMove:
        Hover(watched);
        break;
    case QEvent::MouseButtonRelease: {
        if (!isButton) break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // Only a left release that is still inside the part that was pressed runs the button, so
        // dragging off before releasing cancels it.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            PressButton(watched);
        // Every release over a button part is consumed, whether or not it ran the button.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (isButton) return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TransferScreen::mouseMoveEvent(QMouseEvent* event) {
    // A move a control did not take reaches the form too; only the empty
    // form clears the line.
    if (childAt(event->position().toPoint())) return QWidget::mouseMoveEvent(event);
    PaintCaptions(nullptr);
    // Passes an empty help text for the bare form.
    ShowMouseHelp(state_.ui, QString());
    QWidget::mouseMoveEvent(event);
}

void TransferScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize lays out the grid and the row beneath it again.
    Arrange();
}

// Worked example at 96 DPI, a 1000 × 700 px window and the grid at 300,1300: width = 15000 − 300 −
// 700 = 14000 twips and height = 10500 − 1300 − 700 = 8500. The totals line is 14000 − 1800 − 100
// = 12100 wide at 1300 + 8500 + 150 = 9950.
void TransferScreen::Arrange() {
    Grid& grid = view_.VSFlexGrid1;
    const int left = grid.Left() >= 0 ? grid.Left() : GridLeft;
    const int top = grid.Top() >= 0 ? grid.Top() : GridTop;
    // Clamped at 0 when the window is smaller than the grid's offset plus margin.
    const int width = std::max(0, PixelsToTwips(this->width(), this) - left - GridMargin);
    const int height = std::max(0, PixelsToTwipsY(this->height(), this) - top - GridMargin);
    grid.Move(left, top, width, height);
    constexpr int EstimateButtonWidth = 1800;
    // The totals row treats the grid as at least 8000 twips wide, so the totals line keeps at
    // least 8000 − 1900 = 6100 twips on a narrow window.
    const int totalsWidth = std::max(width, 8000) - EstimateButtonWidth - 100;
    Label5->setGeometry(TwipsRect(left, top + height + 150, totalsWidth, 400, this));
    EstimateButton->setGeometry(TwipsRect(left + totalsWidth + 100, top + height + 150, EstimateButtonWidth, 400, this));
    PlacePerFacilityCheck();
}

// Uses the check's size hint and the form-button row's top and height, replacing the geometry set
// in the constructor.
void TransferScreen::PlacePerFacilityCheck() {
    // Right of the form's buttons, whose choice it is; where the window is
    // too narrow for its caption there, just left of them.
    const QRect form = Picture2[4]->geometry();
    const QRect last = Picture2[5]->geometry();
    const int width = CheckPerFacility->sizeHint().width();
    const int gap = Twips(ButtonGap * 2, this);
    int x = last.right() + 1 + gap;
    // Worked example at 96 DPI: gap = 100 twips ≈ 7 px. If button 5 ends at 900 px and the check
    // needs 200 px, x = 907; in a 1000 px window 907 + 200 > 1000, so the check moves to
    // form.left() − 7 − 200.
    if (x + width > this->width()) x = form.left() - gap - width;
    CheckPerFacility->setGeometry(x, form.top(), width, form.height());
}

int TransferScreen::EstimateYear() const {
    bool picked = false;
    const int year = view_.Combo1Text.toInt(&picked);
    // A year text that does not parse as a number, or is not above 0, falls back to the display
    // year, and when that is not positive, to today's year.
    if (picked && year > 0) return year;
    return state_.DisplayYear > 0 ? state_.DisplayYear : state_.ui.Today().year();
}

void TransferScreen::OpenEstimatePanel() {
    // The panel is made on the first press and kept. Later presses reuse it, show it the current
    // rows and year, and bring it to the front.
    if (!EstimatePanel) EstimatePanel = new DeductionEstimatePanel(state_, this);
    EstimatePanel->ShowYear(view_.VSFlexGrid1, EstimateYear());
    EstimatePanel->show();
    EstimatePanel->raise();
}

void TransferScreen::PrepareToShow() {
    // Fills view_ from the data first, then shows it in the widgets.
    S転送データ表示(state_, view_);
    Refresh();
}

void TransferScreen::ApplyHighContrast() {
    Grid& grid = view_.VSFlexGrid1;
    // In high contrast the style sheet picks controls by object name (#Form3, #Frame2, Label5), so
    // renaming those objects drops their colours.
    if (state_.IsHighContrast()) {
        grid.SetBackColour(state_.InkColour);
        grid.SetForeColour(state_.PaperColour);
        // The boxes keep a paper border, so an empty one still shows.
        setStyleSheet(QStringLiteral("#Form3 { background: %1; } #Form3 > QCheckBox, #Form3 > QLabel#Label5,"
                                     " #Frame2, #Frame2 QRadioButton { color: %2; }")
                          .arg(QColor::fromRgba(state_.InkColour).name(),
                               QColor::fromRgba(state_.PaperColour).name()) +
                      OutlinedInputCss(QStringLiteral("#Form3 > QLineEdit"), state_.InkColour, state_.PaperColour) +
                      TickBoxCss(QStringLiteral("#Form3 > QCheckBox"), state_.InkColour, state_.PaperColour));
    } else {
        // Outside high contrast, the grid goes back to white with black text and the style sheet
        // is cleared.
        grid.SetBackColour(Rgb(255, 255, 255));
        grid.SetForeColour(Rgb(0, 0, 0));
        setStyleSheet(QString());
    }
    // A panel that was never made has nothing to repaint; one that exists follows the same mode,
    // shown or not.
    if (EstimatePanel) EstimatePanel->ApplyHighContrast();
}

void TransferScreen::Refresh() {
    // Any call made while a Refresh is running returns at once.
    if (refreshing_) return;
    refreshing_ = true;
    {
        // Signal blockers keep these programmatic changes from running the user handlers, which
        // would write the state again and call Refresh.
        const QSignalBlocker blockCombo(Combo1);
        QStringList items;
        for (int i = 0; i < Combo1->count(); ++i) items.append(Combo1->itemText(i));
        // The list is rebuilt only when its items differ, so an unchanged list keeps its open
        // state and scroll.
        if (items != view_.Combo1Items) {
            Combo1->clear();
            Combo1->addItems(view_.Combo1Items);
        }
        // A year text that is not among the items gives index −1, which shows the placeholder; the
        // placeholder is set to that same text, so it still appears.
        Combo1->setPlaceholderText(view_.Combo1Text);
        Combo1->setCurrentIndex(int(view_.Combo1Items.indexOf(view_.Combo1Text)));
    }
    // Set only on a difference, so the cursor position in the box is not reset on every refresh.
    if (Text1->text() != view_.Text1) Text1->setText(view_.Text1);
    {
        const QSignalBlocker blockCheck(Check2);
        Check2->setChecked(view_.Check2);
        const QSignalBlocker blockPerFacility(CheckPerFacility);
        CheckPerFacility->setChecked(view_.NtaPerFacility);
    }
    for (int i = 1; i <= 3; ++i) {
        const QSignalBlocker blockOption(Option1[size_t(i)]);
        Option1[size_t(i)]->setChecked(view_.Option1 == i);
    }
    Frame2->setVisible(view_.Frame2Visible);
    Frame2->setEnabled(view_.Frame2Enabled);
    Label5->setText(view_.Label5Text);
    Label5->setVisible(view_.Label5Visible);
    Text6->setText(view_.Text6);
    Text6->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                             .arg(QColor::fromRgba(view_.Text6Back).name(),
                                  QColor::fromRgba(view_.Text6Fore).name()));
    // Fitted after the new text is set, so its size follows that text.
    FitLabelText(Text6);
    Text6->setVisible(view_.Text6Visible);
    // Raised so a shown notice stays above the grid.
    if (view_.Text6Visible) Text6->raise();
    Text2->setText(view_.Text2);
    Text2->setVisible(view_.Text2Visible);
    if (view_.Text2Visible) Text2->raise();
    // An open estimate follows the year and the rows the screen now holds.
    if (EstimatePanel && EstimatePanel->isVisible())
        Guarded(state_, EstimatePanelLabel, [&] { EstimatePanel->ShowYear(view_.VSFlexGrid1, EstimateYear()); });
    refreshing_ = false;
}

void TransferScreen::OnYearPicked(int index) {
    // An index of −1 or past the end of the items is ignored.
    if (index < 0 || index >= view_.Combo1Items.size()) return;
    ChooseYear(state_, view_, view_.Combo1Items[index]);
    Refresh();
}

void TransferScreen::OnGridMouseDown(Qt::MouseButton button, int row, int col) {
    // Only a left press on header row 0 at a real column sorts. The sort works on view_, and no
    // Refresh follows here.
    if (button != Qt::LeftButton || row != 0 || col < 0) return;
    SortTransferByHeader(view_, col);
}

void TransferScreen::OnOutputButton(int index) {
    // Copies the keyword box into view_ first, so every output sees the text as it stands even
    // without Return. Index 5 passes only state_, and any index outside 1 to 5 just refreshes.
    view_.Text1 = Text1->text();
    switch (index) {
    case 1: ExcelOutputButton(state_, view_); break;
    case 2: NtaFormButton(state_, view_); break;
    case 3: CSV出力(state_, view_); break;
    case 4: NtaFormFillButton(state_, view_); break;
    case 5: NtaFormReplaceButton(state_); break;
    default: break;
    }
    Refresh();
}

}  // namespace harumoa
