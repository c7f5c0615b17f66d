/*
 * Builds the settings screen in twips: a column of maintenance buttons; a favourite-page frame
 * with five page buttons, read-only address boxes and a hidden registration form; the notice box;
 * a hidden import-progress table with two folder labels; and a developer panel. Every picture
 * button and frame is registered through Watch with an Action and an index. eventFilter turns
 * mouse events on them into Hover, which highlights a caption and sets the help line, and Click,
 * which dispatches to the action methods. The work itself is done by free functions on
 * SharedState, while the screen updates its widgets and calls the hooks the main window fills in.
 */
#include "SettingsScreen.h"
#include "InkAndPaper.h"

#include "PictureButton.h"

#include "GridView.h"
#include "Twips.h"
#include "common/ProgramFiles.h"
#include "common/SharedState.h"
#include "master/MasterLists.h"
#include "settings/Backup.h"
#include "settings/SettingsScreenRules.h"
#include "store/RecordFiles.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

namespace harumoa {
namespace {

// Places and sizes of the controls (twips).
constexpr int ButtonHeight = 450;
// With ButtonHeight 450, a step of 600 leaves a 150-twip gap between buttons.
constexpr int ButtonStep = 600;
constexpr int Frame3Left = 300;
constexpr int Frame3Top = 300;
constexpr int Frame3Width = 3300;
constexpr int Frame1Left = 3900;
constexpr int Frame1Top = 300;
constexpr int Frame1Width = 9200;
constexpr int Frame1Height = 4100;
// Frame2 starts at 4100 and is 3100 high, ending at 7200, so the 7400 height used while
// registering shows the whole form.
constexpr int Frame1RegisterHeight = 7400;
constexpr int Frame1AfterRegisterHeight = 4000;
constexpr int PageButtonWidth = 2800;
constexpr int Frame4Left = 3900;
constexpr int Frame4Top = 1600;

const Colour ButtonBack = PictureButtonBack;

// Entry 0 is empty so that positions 1 to 3 match the developer button numbers.
const std::array<QString, 4> DeveloperCaptions = {
    QString(), QStringLiteral("デバッグ用　ユーザーデータ削除"),
    QStringLiteral("デバッグ用　サンプルデータ読込"), QStringLiteral("Hide")};

// For example, ("Text1", 3) gives "Text1(3)", while an index of 0 or less gives the bare name.
QString ObjectName(const QString& name, int index) {
    return index > 0 ? QStringLiteral("%1(%2)").arg(name).arg(index) : name;
}

QGroupBox* MakeFrame(QWidget* parent, const QString& name, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

}  // namespace

SettingsScreen::SettingsScreen(SharedState& state, QWidget* parent)
    : ScreenBase(state, parent) {
    setObjectName(QStringLiteral("Form8"));
    setAttribute(Qt::WA_StyledBackground);
    setMouseTracking(true);
    PreviousProgramFile = PreviousProductProgramFile();
    RestartFolder = QCoreApplication::applicationDirPath();

    // The maintenance buttons.
    Frame3 = MakeFrame(this, QStringLiteral("Frame3"), QStringLiteral("各種設定"));
    // 350 + 5 × 600 = 3350 twips: the fifth button starts at 350 + 4 × 600 = 2750 and ends at
    // 3200.
    Frame3->setGeometry(TwipsRect(Frame3Left, Frame3Top, Frame3Width, 350 + 5 * ButtonStep, this));
    Watch(Frame3, {Action::MaintenanceFrame, 0});
    // Entry 0 is unused; entries 1 to 5 are the icons of maintenance buttons 1 to 5.
    const std::array<int, 6> icons = {0, int(QStyle::SP_DialogHelpButton), int(QStyle::SP_DesktopIcon),
                                      int(QStyle::SP_FileDialogListView), int(QStyle::SP_ArrowDown),
                                      int(QStyle::SP_DialogSaveButton)};
    for (int i = 1; i <= 5; ++i) {
        Picture1[size_t(i)] = MakeButton(Frame3, QStringLiteral("1"), i, MaintenanceCaption(i), icons[size_t(i)],
                                         Image1[size_t(i)], Label1[size_t(i)], {Action::Maintenance, i});
        Picture1[size_t(i)]->setGeometry(
            TwipsRect(150, 350 + (i - 1) * ButtonStep, Frame3Width - 300, ButtonHeight, this));
    }

    // The favourite web pages.
    Frame1 = MakeFrame(this, QStringLiteral("Frame1"), QStringLiteral("お好みホームページ"));
    Watch(Frame1, {Action::PageFrame, 0});
    for (int i = 1; i <= 5; ++i) {
        Picture2[size_t(i)] = MakeButton(Frame1, QStringLiteral("2"), i, QString(), int(QStyle::SP_DriveNetIcon),
                                         Image2[size_t(i)], Label2[size_t(i)], {Action::Page, i});
        Picture2[size_t(i)]->setGeometry(TwipsRect(150, 350 + (i - 1) * ButtonStep, PageButtonWidth, ButtonHeight, this));
        auto* address = new QLineEdit(Frame1);
        address->setObjectName(ObjectName(QStringLiteral("Text1"), i));
        address->setReadOnly(true);
        // Width 9200 − 2800 − 450 = 5950 puts the right edge at 150 + 2800 + 150 + 5950 = 9050,
        // which is 150 twips inside the frame.
        address->setGeometry(TwipsRect(150 + PageButtonWidth + 150, 350 + (i - 1) * ButtonStep,
                                       Frame1Width - PageButtonWidth - 450, ButtonHeight, this));
        Text1[size_t(i)] = address;
    }
    Label6 = new QLabel(QStringLiteral("Shift+ボタンで登録画面"), Frame1);
    Label6->setObjectName(QStringLiteral("Label6"));
    // It sits where a sixth button would go: 350 + 5 × 600 = 3350.
    Label6->setGeometry(TwipsRect(150, 350 + 5 * ButtonStep, PageButtonWidth + 1000, 300, this));

    // The registration form inside the web-page frame.
    Frame2 = MakeFrame(Frame1, QStringLiteral("Frame2"), QStringLiteral("お好みホームページ登録"));
    // The form is placed at the frame's normal height, below the visible area, until
    // OpenRegistration enlarges Frame1.
    Frame2->setGeometry(TwipsRect(150, Frame1Height, Frame1Width - 300, 3100, this));
    Watch(Frame2, {Action::FormFrame, 0});
    const std::array<QString, 3> fieldCaptions = {QString(), QStringLiteral("ボタンの名前を入力"),
                                                  QStringLiteral("URLをコピー貼付")};
    for (int i = 1; i <= 2; ++i) {
        auto* caption = new QLabel(fieldCaptions[size_t(i)], Frame2);
        caption->setGeometry(TwipsRect(150, 350 + (i - 1) * 800, 3000, 300, this));
        auto* field = new QLineEdit(Frame2);
        field->setObjectName(ObjectName(QStringLiteral("Text2"), i));
        field->setGeometry(TwipsRect(150, 650 + (i - 1) * 800, Frame1Width - 900, 400, this));
        Text2[size_t(i)] = field;
    }
    Label5 = new QLabel(QStringLiteral("No"), Frame2);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(TwipsRect(150, 2100, 600, 450, this));
    const std::array<QString, 3> formCaptions = {QString(), QStringLiteral("戻る"), QStringLiteral("登録")};
    const std::array<int, 3> formIcons = {0, int(QStyle::SP_ArrowBack), int(QStyle::SP_DialogApplyButton)};
    // Back and Register get indexes 1 and 2, the same positions PaintFormCaptions highlights in
    // Label3.
    const std::array<Action, 3> formActions = {Action::None, Action::Back, Action::Register};
    for (int i = 1; i <= 2; ++i) {
        Picture3[size_t(i)] = MakeButton(Frame2, QStringLiteral("3"), i, formCaptions[size_t(i)], formIcons[size_t(i)],
                                         Image3[size_t(i)], Label3[size_t(i)], {formActions[size_t(i)], i});
        Picture3[size_t(i)]->setGeometry(TwipsRect(900 + (i - 1) * 1700, 2100, 1500, ButtonHeight, this));
    }
    Frame2->hide();
    SetFrame1Height(Frame1Height);

    // The notice box.
    コメント表示 = MakeNoticeBox(this, QStringLiteral("コメント表示"));
    // Placed under Frame1: 300 + 4100 + 200 = 4600 twips from the top.
    コメント表示->setGeometry(TwipsRect(Frame1Left, Frame1Top + Frame1Height + 200, 5000, 600, this));

    // The progress table of the previous-version import and its folders.
    Frame4 = MakeFrame(this, QStringLiteral("Frame4"), QString());
    Frame4->setGeometry(TwipsRect(Frame4Left, Frame4Top, 9500, 4600, this));
    // The table is set up before the view is created on it.
    SetUpProgressTable(progress_);
    VSFlexGrid1 = new GridView(progress_, Frame4);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->setAccessibleName(QStringLiteral("前バージョンデータ読込"));
    VSFlexGrid1->setGeometry(TwipsRect(150, 300, 9200, 4150, this));
    Frame4->hide();
    Label21 = new QLabel(this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label22 = new QLabel(this);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label21->setGeometry(TwipsRect(Frame3Left, 7900, 12800, 300, this));
    Label22->setGeometry(TwipsRect(Frame3Left, 8250, 12800, 300, this));
    // These are the starting texts; a later ShowImportFolders call replaces them, and
    // RunPreviousImport reads the labels back as its folders.
    ShowImportFolders(PreviousProductDataFolder(), UserDataFolder());

    // The developer panel.
    Frame5 = MakeFrame(this, QStringLiteral("Frame5"), QStringLiteral("デバッグ用　リリース時削除します。"));
    // Starts at 4200, below the maintenance frame, which ends at 300 + 3350 = 3650.
    Frame5->setGeometry(TwipsRect(Frame3Left, 4200, Frame3Width, 350 + 3 * ButtonStep, this));
    for (int i = 1; i <= 3; ++i) {
        Picture4[size_t(i)] = MakeButton(Frame5, QStringLiteral("4"), i, DeveloperCaptions[size_t(i)],
                                         int(QStyle::SP_MessageBoxWarning), Image4[size_t(i)], Label4[size_t(i)],
                                         {Action::Developer, i});
        Picture4[size_t(i)]->setGeometry(
            TwipsRect(150, 350 + (i - 1) * ButtonStep, Frame3Width - 300, ButtonHeight, this));
        // The long developer captions fit in a smaller type.
        QFont font = Label4[size_t(i)]->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        Label4[size_t(i)]->setFont(font);
    }
    // The state sets the starting visibility. SetDeveloperPanelVisible and developer button 3
    // change it later.
    Frame5->setVisible(state_.IsDeveloperComputer());

    // The constructor ends by loading the page texts from the state and applying the colour
    // scheme.
    PrepareToShow();
}

SettingsScreen::~SettingsScreen() {
    // The view goes before the grid it shows; the event filter stops looking
    // at the controls first.
    ForgetWatched();
    // Members such as progress_ are destroyed right after this body, but the QWidget base deletes
    // child widgets only later. Without this explicit delete, the view would outlive the grid it
    // shows. The pointer is cleared first, so it is null while the view goes.
    GridView* doomed = VSFlexGrid1;
    VSFlexGrid1 = nullptr;
    delete doomed;
}

// The colour is set on the palette's Window role and also kept as a property, so ClickPage can
// read it back and restore it.
void SettingsScreen::SetPictureColour(QFrame* picture, Colour colour) {
    QPalette palette = picture->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    picture->setPalette(palette);
    picture->setProperty("pictureColour", QVariant::fromValue(quint32(colour)));
}

// Index 0 is never painted. For example, highlighted = 3 marks only the third caption, and 0
// returns all five to the plain colour.
void SettingsScreen::PaintCaptions(const std::array<QLabel*, 6>& labels, int highlighted) {
    for (int i = 1; i <= 5; ++i)
        SetCaptionColour(labels[size_t(i)], i == highlighted ? QBColor(11) : QBColor(15));
}

void SettingsScreen::PaintFormCaptions(int highlighted) {
    for (int i = 1; i <= 2; ++i)
        SetCaptionColour(Label3[size_t(i)], i == highlighted ? QBColor(11) : QBColor(15));
}

void SettingsScreen::SetFrame1Height(int twips) {
    Frame1->setGeometry(TwipsRect(Frame1Left, Frame1Top, Frame1Width, twips, this));
}

void SettingsScreen::PrepareToShow() {
    for (int i = 1; i <= 5; ++i) {
        Label2[size_t(i)]->setText(state_.FavouritePages[size_t(i)].Name);
        Text1[size_t(i)]->setText(state_.FavouritePages[size_t(i)].Address);
        // The cursor is moved to the start so a long address shows from its beginning.
        Text1[size_t(i)]->setCursorPosition(0);
        // The address box is named by the page's button beside it.
        Text1[size_t(i)]->setAccessibleName(state_.FavouritePages[size_t(i)].Name + QStringLiteral("のアドレス"));
    }
    PaintCaptions(Label1, 0);
    PaintCaptions(Label2, 0);
    PaintFormCaptions(0);
    ApplyHighContrast();
}

void SettingsScreen::ShowImportFolders(const QString& previousDataFolder, const QString& userDataFolder) {
    Label21->setText(previousDataFolder);
    Label22->setText(userDataFolder);
}

void SettingsScreen::SetDeveloperPanelVisible(bool visible) { Frame5->setVisible(visible); }

void SettingsScreen::ApplyHighContrast() {
    const bool on = state_.IsHighContrast();
    const CellRange all(0, 0, progress_.Rows() - 1, progress_.Cols() - 1);
    if (on) {
        progress_.SetCellBackColour(all, state_.InkColour);
        progress_.SetCellForeColour(all, state_.PaperColour);
        // The address and page boxes keep a paper border, so an empty one
        // still shows where it is.
        setStyleSheet(OutlinedInputCss(QStringLiteral("#Form8 QLineEdit"), state_.InkColour, state_.PaperColour));
    } else {
        // Clearing the formats also removes the header alignment, so header cells 1 to 7 of row 0
        // are centred again.
        progress_.ClearCellFormat(all);
        progress_.SetCellAlignment(CellRange(0, 1, 0, 7), GridAlignment::CenterCenter);
        // The empty style sheet removes the outlined-input rules set in high contrast.
        setStyleSheet(QString());
    }
    // The notice box follows the scheme whenever this runs.
    PaintNoticeBox();
}

// ---- Mouse --------------------------------------------------------------------

bool SettingsScreen::eventFilter(QObject* watched, QEvent* event) {
    const Target target = TargetOf(watched);
    // TargetOf gives a default Target for an object that is not watched. Only a target whose
    // action is None falls through to the base filter.
    if (target.action == Action::None) return QWidget::eventFilter(watched, event);
    const bool frame = target.action == Action::PageFrame || target.action == Action::FormFrame ||
                       target.action == Action::MaintenanceFrame;
    switch (event->type()) {
    case QEvent::MouseMove:
        Hover(target);
        // Moves over watched controls are consumed here, so the screen's own mouseMoveEvent, which
        // clears every highlight, only runs over the bare background.
        return true;
    case QEvent::MouseButtonPress:
    // Presses on buttons are swallowed so that the button acts on release; frames let presses and
    // releases through.
    case QEvent::MouseButtonDblClick: return !frame;
    case QEvent::MouseButtonRelease: {
        if (frame) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // A click counts only when the left button is released inside the widget, so dragging off
        // a button cancels it. The release is consumed either way.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            Click(target, mouse->modifiers());
        return true;
    }
    default: return QWidget::eventFilter(watched, event);
    }
}

void SettingsScreen::mouseMoveEvent(QMouseEvent* event) {
    // Moving over the background clears every highlight and empties the help line.
    PaintCaptions(Label1, 0);
    PaintCaptions(Label2, 0);
    PaintFormCaptions(0);
    ShowMouseHelp(state_.ui, QString());
    QWidget::mouseMoveEvent(event);
}

void SettingsScreen::Hover(const Target& target) {
    switch (target.action) {
    case Action::Maintenance:
        PaintCaptions(Label1, target.index);
        ShowMouseHelp(state_.ui, MaintenanceHelp(target.index));
        break;
    case Action::Page:
        PaintCaptions(Label2, target.index);
        // The help text is built from the address stored for that page.
        ShowMouseHelp(state_.ui, FavouritePageHelp(state_.FavouritePages[size_t(target.index)].Address));
        break;
    case Action::Back:
    case Action::Register: PaintFormCaptions(target.index); break;
    case Action::Developer: break;
    case Action::PageFrame:
        PaintCaptions(Label2, 0);
        PaintFormCaptions(0);
        ShowMouseHelp(state_.ui, FavouriteFrameHelp);
        break;
    case Action::FormFrame: PaintFormCaptions(0); break;
    case Action::MaintenanceFrame:
        PaintCaptions(Label1, 0);
        ShowMouseHelp(state_.ui, QString());
        break;
    case Action::None: break;
    }
}

void SettingsScreen::Click(const Target& target, Qt::KeyboardModifiers modifiers) {
    switch (target.action) {
    case Action::Maintenance: ClickMaintenance(target.index); break;
    case Action::Page: ClickPage(target.index, modifiers); break;
    case Action::Back: CloseRegistration(); break;
    case Action::Register: RegisterPage(); break;
    case Action::Developer: ClickDeveloper(target.index); break;
    default: break;
    }
}

// ---- Actions ------------------------------------------------------------------

void SettingsScreen::ClickMaintenance(int button) {
    switch (button) {
    case MaintenanceButton::Help: OpenUserManual(state_); break;
    case MaintenanceButton::HighContrast:
        // The program ends only when the restart reports Started and the main window has set
        // EndForRestart.
        if (HighContrastRestart(state_, RestartProgramPath(RestartFolder)) == RestartOutcome::Started &&
            EndForRestart)
            EndForRestart();
        break;
    case MaintenanceButton::Keywords: RegenerateKeywordLists(state_); break;
    case MaintenanceButton::PreviousImport:
        // At start-up a missing previous product is silently not offered;
        // a click on the button deserves an answer.
        if (RunPreviousImport() == PreviousImportOutcome::NotInstalled)
            state_.ui.Message(state_.MessageLines.Compose(
                                  {QStringLiteral("前バージョンのMinaseruが見つかりません。"),
                                   QStringLiteral("次の場所にあるときに読み込めます。"), PreviousProgramFile}),
                              MessageIcon::Information, MessageButtons::Ok);
        break;
    case MaintenanceButton::Backup: BackupUserData(state_); break;
    default: break;
    }
}

void SettingsScreen::ClickPage(int page, Qt::KeyboardModifiers modifiers) {
    switch (PageClickOf(modifiers)) {
    case PageClick::Open: {
        QFrame* picture = Picture2[size_t(page)];
        // The button shows another colour while OpenFavouritePage runs and gets its earlier colour
        // back afterwards. The lambda lets the call show or hide text in the notice box.
        const Colour before = Colour(picture->property("pictureColour").toUInt());
        SetPictureColour(picture, QBColor(8));
        OpenFavouritePage(state_, page, [this](const QString& text, bool visible) { ShowNoticeBox(text, visible); });
        SetPictureColour(picture, before);
        break;
    }
    case PageClick::Register: OpenRegistration(page); break;
    case PageClick::Nothing: break;
    }
}

void SettingsScreen::OpenRegistration(int page) {
    Frame2->show();
    Text2[1]->setText(state_.FavouritePages[size_t(page)].Name);
    Text2[2]->setText(state_.FavouritePages[size_t(page)].Address);
    // Label5 carries the page number from here to RegisterPage.
    Label5->setText(QString::number(page));
    SetFrame1Height(Frame1RegisterHeight);
}

void SettingsScreen::CloseRegistration() {
    SetFrame1Height(Frame1Height);
    Frame2->hide();
    PaintCaptions(Label2, 0);
}

void SettingsScreen::RegisterPage() {
    bool isNumber = false;
    const int page = Label5->text().toInt(&isNumber);
    // Only a form opened for one of the five buttons can store anything.
    if (!isNumber || page < 1 || page > 5) return;
    RegisterFavouritePage(state_, page, Text2[1]->text(), Text2[2]->text());
    // The caption and address are read back from the state, so they show what
    // RegisterFavouritePage stored rather than the raw field text.
    Label2[size_t(page)]->setText(state_.FavouritePages[size_t(page)].Name);
    QLineEdit* address = Text1[size_t(page)];
    address->setText(state_.FavouritePages[size_t(page)].Address);
    address->setCursorPosition(0);
    // The address box flashes for 0.2 seconds in another background, and then its earlier style
    // sheet is put back.
    const QString sheet = address->styleSheet();
    address->setStyleSheet(QStringLiteral("background: %1;").arg(QColor::fromRgba(QBColor(11)).name()));
    state_.ui.WaitSeconds(0.2);
    address->setStyleSheet(sheet);
    // After registering, the frame gets 4000 twips, unlike the 4100 that CloseRegistration
    // restores.
    SetFrame1Height(Frame1AfterRegisterHeight);
    Frame2->hide();
}

void SettingsScreen::ClickDeveloper(int button) {
    switch (button) {
    case 1:
        // If the deletion does not go ahead, nothing else runs. Otherwise the keyword lists are
        // rebuilt before the start-up callback.
        if (!DeleteAllUserData(state_)) return;
        RegenerateKeywordLists(state_);
        if (RunStartUp) RunStartUp();
        break;
    case 2:
        if (ReloadSampleData(state_) && RunStartUp) RunStartUp();
        break;
    case 3: Frame5->hide(); break;
    default: break;
    }
}

void SettingsScreen::OfferPreviousImport() {
    // Only the value 1 starts the import, and its outcome is ignored.
    if (state_.ImportPreviousAtStart == 1) RunPreviousImport();
}

PreviousImportOutcome SettingsScreen::RunPreviousImport() {
    // The hooks let ImportPreviousVersion hide and show parts of this screen without reaching its
    // widgets.
    PreviousImportHooks hooks;
    hooks.ShowSettingsScreen = [this] {
        if (ShowInFront) ShowInFront();
        Label21->hide();
        Label22->hide();
    };
    hooks.ShowProgressFrame = [this] {
        ApplyHighContrast();
        // Only the top-left corner of the zero-size rectangle is used, to turn the twips position
        // into pixels.
        Frame4->move(TwipsRect(Frame4Left, Frame4Top, 0, 0, this).topLeft());
        Frame4->show();
        Frame4->raise();
    };
    hooks.HideSettingsScreen = [this] { hide(); };
    hooks.HideSampleDataLabel = [this] {
        if (HideSampleDataLabel) HideSampleDataLabel();
    };
    hooks.HideImportFrame = [this] {
        Label21->hide();
        Label22->hide();
        Frame4->hide();
    };
    hooks.RunStartUp = [this] {
        if (RunStartUp) RunStartUp();
    };
    const PreviousImportOutcome outcome =
        ImportPreviousVersion(state_, progress_, PreviousProgramFile, Label21->text(), Label22->text(), hooks);
    // Colours are applied again after the import, whatever its outcome.
    ApplyHighContrast();
    return outcome;
}

}  // namespace harumoa
