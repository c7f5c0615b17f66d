/*
 * Builds the main window as a vertical stack of four parts: the menu bar with its entries, the
 * help area, the hidden developer panel, and a screen area whose single grid cell holds every
 * screen. Mouse events on menu parts go through eventFilter and TargetOf: a move highlights an
 * entry, and a left release becomes ClickMenuCaption or ClickMenuPicture, then MenuClick and
 * ShowScreen, which creates each screen on first use and keeps it in screens_. Geometry is kept in
 * twips, with appliedTwips_ and appliedPixels_ remembering the last applied values. My_End and
 * closeEvent both end through PrepareEnd and EndNow, and ending_ keeps this from running twice.
 */
#include "MainWindow.h"

#include "Screens.h"

#include "AboutDialog.h"
#include "CommandKeys.h"
#include "InkAndPaper.h"
#include "NoticeWindow.h"
#include "QtUi.h"
#include "Twips.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "common/Version.h"
#include "settings/SettingsScreenRules.h"
#include "store/SampleData.h"

#include <QApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QAbstractButton>
#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace harumoa {

namespace {

// Sizes in twips, turned into vertical pixels for this window by TwipsY.
constexpr int BarHeightTwips = 720;
constexpr int EntryHeightTwips = 600;
constexpr int EntryTopTwips = 60;
constexpr int HelpAreaHeightTwips = 420;

// Gives the "#rrggbb" text of a Colour for use inside style sheets.
QString ColourName(Colour colour) {
    return QColor::fromRgb(colour).name();
}

// The bar behind the menu: a picture (a gradient in the menu colour), or a
// plain back colour in high-contrast mode.
class MenuBarPicture : public QWidget {
public:
    using QWidget::QWidget;
    // Calls update() so the next paint already uses the new mode.
    void SetPlain(bool plain, Colour colour) {
        plain_ = plain;
        plainColour_ = colour;
        update();
    }

protected:
    // Plain mode fills the whole widget with one colour; otherwise it draws a gradient with a
    // one-pixel line on the bottom row (height() - 1).
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (plain_) {
            painter.fillRect(rect(), QColor::fromRgb(plainColour_));
            return;
        }
        // Runs from y 0 to the widget's height, so the gradient changes from top to bottom only.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(24, 78, 96));
        gradient.setColorAt(1, QColor(11, 51, 65));
        painter.fillRect(rect(), gradient);
        painter.setPen(QColor(80, 150, 170));
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    bool plain_ = false;
    // Only read while plain_ is true.
    Colour plainColour_ = 0;
};

}  // namespace

MainWindow::MainWindow(SharedState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(state_.ui.ProgramTitle());

    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("MainArea"));
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new MenuBarPicture(centre);
    // Kept as a QWidget*; the static_casts back to MenuBarPicture in ApplyMenuColours and
    // ApplyHighContrast depend on this assignment.
    Picture2 = bar;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFixedHeight(TwipsY(BarHeightTwips, this));
    Picture2->setMouseTracking(true);
    // The filter lets moves over the bar's empty space restore the current screen's highlight.
    Picture2->installEventFilter(this);
    layout->addWidget(Picture2);
    // Runs after Picture2 exists, because every entry and Label9 are created as its children.
    BuildMenuBar();

    BuildHelpArea(centre);
    layout->addWidget(Picture4);
    BuildDeveloperPanel(centre);
    layout->addWidget(Frame1);

    screenArea_ = new QWidget(centre);
    screenArea_->setObjectName(QStringLiteral("ScreenArea"));
    auto* screens = new QGridLayout(screenArea_);
    screens->setContentsMargins(0, 0, 0, 0);
    // Stretch 1: the screens take all the height left after the fixed-height bar and help area.
    layout->addWidget(screenArea_, 1);
    setCentralWidget(centre);

    form6_ = new NoticeWindow(state_, this);
    form6_->OnResetWindowPosition = [this] { ResetWindowPosition(); };

    BuildShortcuts();
    // Comes before LayoutMainMenu, because PlaceExitEntry places entry 9 from the window's width.
    ApplyGeometryTwips(DefaultWindowGeometry);
    LayoutMainMenu();
    ApplyMenuColours();
    // No entry has index 0, so every caption starts in the normal look.
    HighlightMenu(0);
    ConnectStartUpScreens(*this);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenuBar() {
    for (const MenuEntryInfo& info : MenuEntries()) {
        auto* entry = new MenuEntry(info, Picture2);
        // Picture1, Image1 and Label1 have ten slots and are indexed by info.index, so each index
        // must be below 10.
        Picture1[size_t(info.index)] = entry;
        Image1[size_t(info.index)] = entry->Image();
        Label1[size_t(info.index)] = entry->Caption();
        // The entry, its image and its caption are filtered separately, so TargetOf can tell a
        // caption click from a picture click.
        for (QObject* part : {static_cast<QObject*>(entry), static_cast<QObject*>(entry->Image()),
                              static_cast<QObject*>(entry->Caption())})
            part->installEventFilter(this);
    }
    Label9 = new QLabel(SampleDataLabelText, Picture2);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setStyleSheet(QStringLiteral(
        "color: #ffe27a; font-weight: bold; border: 1px solid #ffe27a; border-radius: 3px;"
        " padding: 1px 5px; background: transparent; font-size: 9pt;"));
    // Sized now so LayoutMainMenu can centre it against entry 8; it stays hidden until
    // ShowSampleDataLabel(true).
    Label9->adjustSize();
    Label9->setMouseTracking(true);
    Label9->installEventFilter(this);
    Label9->hide();
}

QKeySequence MainWindow::MenuShortcut(int index) {
    // Exit (9) gets Ctrl+Q; any other index gets Alt plus its position in ScreenIndices, e.g. 8 at
    // position 5 gives Alt+6, and an index not listed gets an empty sequence.
    if (index == 9) return QKeySequence(Qt::CTRL | Qt::Key_Q);
    for (size_t position = 0; position < ScreenIndices.size(); ++position)
        if (ScreenIndices[position] == index) return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + int(position)));
    return {};
}

void MainWindow::BuildShortcuts() {
    const auto add = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* shortcut = new QShortcut(keys, this);
        // WindowShortcut: the keys act while focus is anywhere inside this window.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    // Alt+1 … Alt+6 open the screens in menu order, Ctrl+PageUp/PageDown the
    // previous and next one; each acts as a click on the entry's caption.
    for (int index : ScreenIndices) add(MenuShortcut(index), [this, index] { SwitchScreenByKey(index); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { SwitchScreenByKey(NeighbourScreen(+1)); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { SwitchScreenByKey(NeighbourScreen(-1)); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { My_End(); });
    add(QKeySequence(Qt::Key_F1), [this] { OpenUserManual(state_); });
    // Each entry is named with its caption and its key, so entry 9 is named with Ctrl+Q and the
    // screen entries with their Alt keys.
    for (const MenuEntryInfo& info : MenuEntries())
        SetCommandName(Picture1[size_t(info.index)], info.caption, MenuShortcut(info.index));
}

void MainWindow::SwitchScreenByKey(int index) {
    ClickMenuCaption(index);
    // ConfirmMenuSwitch may refuse the switch, so the screen is looked up by CurrentScreen, not by
    // index.
    QWidget* screen = ExistingScreen(state_.CurrentScreen);
    // Nothing moves when the screen is missing or hidden, or when the focus is already inside it.
    if (!screen || !screen->isVisible() || screen->isAncestorOf(QApplication::focusWidget())) return;
    // The screen's first command in reading order: a button acts only when
    // pressed, where an input or list could act on taking the focus.
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        // Skips widgets outside the screen, hidden or disabled ones, and those Tab cannot reach.
        if (!screen->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!qobject_cast<QAbstractButton*>(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

int MainWindow::NeighbourScreen(int step) const {
    const int count = int(ScreenIndices.size());
    int position = 0;
    // A CurrentScreen not in ScreenIndices counts as position 0.
    for (int i = 0; i < count; ++i)
        if (ScreenIndices[size_t(i)] == state_.CurrentScreen) position = i;
    // The double modulo keeps the result in range: from position 0 with step -1, ((-1) % 6 + 6) %
    // 6 = 5 gives screen 8; from position 5 with step +1, 6 % 6 = 0 gives screen 1.
    return ScreenIndices[size_t(((position + step) % count + count) % count)];
}

void MainWindow::BuildHelpArea(QWidget* parent) {
    Picture4 = new QWidget(parent);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground, and the
    // #Picture4 rules depend on that.
    Picture4->setAttribute(Qt::WA_StyledBackground);
    Picture4->setFixedHeight(TwipsY(HelpAreaHeightTwips, this));
    Picture4->setMouseTracking(true);
    Picture4->installEventFilter(this);
    auto* row = new QHBoxLayout(Picture4);
    row->setContentsMargins(Twips(300, this), 0, Twips(300, this), 0);
    Label2 = new QLabel(QStringLiteral("MouseHelp"), Picture4);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setMouseTracking(true);
    Label2->installEventFilter(this);
    // Stretch 1 pushes the version label and the About button to the right end.
    row->addWidget(Label2, 1);
    versionLabel_ = new QLabel(MainWindowVersionText(CurrentVersion()), Picture4);
    versionLabel_->setObjectName(QStringLiteral("VersionLabel"));
    row->addWidget(versionLabel_);
    aboutButton_ = new QPushButton(QStringLiteral("Harumoaについて"), Picture4);
    aboutButton_->setObjectName(QStringLiteral("AboutButton"));
    aboutButton_->setFlat(true);
    // NoFocus keeps the button out of the Tab order; the filter below gives it mouse help.
    aboutButton_->setFocusPolicy(Qt::NoFocus);
    aboutButton_->setMouseTracking(true);
    aboutButton_->installEventFilter(this);
    connect(aboutButton_, &QPushButton::clicked, this, &MainWindow::ShowAbout);
    row->addWidget(aboutButton_);
}

void MainWindow::BuildDeveloperPanel(QWidget* parent) {
    Frame1 = new QFrame(parent);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(Frame1);
    Label3 = new QLabel(QStringLiteral("MouseHelpクリックでデバッグ表示"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    row->addWidget(Label3);
    // Slot 0 is empty so that button i gets caption i; Command10[0] stays null.
    const QString captions[] = {QString(), QStringLiteral("開発メモ"), QStringLiteral("取説下書き"),
                                QStringLiteral("デバッグリスト")};
    for (int i = 1; i <= 3; ++i) {
        auto* button = new QPushButton(captions[i], Frame1);
        button->setObjectName(QStringLiteral("Command10_%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { OpenDeveloperDocument(i); });
        Command10[size_t(i)] = button;
        row->addWidget(button);
    }
    Label10 = new QLabel(Frame1);
    Label10->setObjectName(QStringLiteral("Label10"));
    row->addWidget(Label10, 1);
    // Hidden until ToggleDeveloperPanels shows it.
    Frame1->hide();
}

// ---- Menu and screens.

void MainWindow::LayoutMainMenu() {
    // Each screen entry is laid out, placed, and then left advances by its width plus 50 twips.
    int left = Twips(300, this);
    const int top = TwipsY(EntryTopTwips, this);
    for (int index : ScreenIndices) {
        MenuEntry* entry = Picture1[size_t(index)];
        entry->LayOut(EntryHeightTwips);
        entry->move(left, top);
        left += entry->width() + Twips(50, this);
    }
    // Entry 8 is the last one in ScreenIndices, and Label9 follows it 200 twips to the right.
    MenuEntry* last = Picture1[8];
    Label9->adjustSize();
    Label9->move(last->geometry().right() + 1 + Twips(200, this),
                 top + (last->height() - Label9->height()) / 2);
    // Entry 9 is only sized here; PlaceExitEntry gives it its position.
    Picture1[9]->LayOut(EntryHeightTwips);
    PlaceExitEntry();
}

void MainWindow::PlaceExitEntry() {
    MenuEntry* exit = Picture1[9];
    // Picture1 starts all null, so this returns until BuildMenuBar has made entry 9.
    if (!exit) return;
    // Keeps entry 9 1680 twips from the right edge, at the same top as the other entries.
    exit->move(width() - Twips(1680, this), TwipsY(EntryTopTwips, this));
}

void MainWindow::SetExitEntryVisible(bool visible) { Picture1[9]->setVisible(visible); }

void MainWindow::ApplyMenuColours() {
    const bool contrast = state_.IsHighContrast();
    const Colour back = contrast ? state_.InkColour : MenuColour::Back;
    for (int index : MenuIndices) Picture1[size_t(index)]->SetBackColour(back);
    static_cast<MenuBarPicture*>(Picture2)->SetPlain(contrast, state_.InkColour);
    // The light style sheets are set only until ApplyHighContrast has run, so a later call keeps
    // the high-contrast looks.
    if (!highContrastApplied_) {
        Picture4->setStyleSheet(
            QStringLiteral("#Picture4 { background-color: #e6eef0; border-bottom: 1px solid #c5d3d8; }"));
        Label2->setStyleSheet(QStringLiteral("color: #0b3341;"));
        versionLabel_->setStyleSheet(QStringLiteral("color: #6b8591;"));
    }
}

void MainWindow::HighlightMenu(int index) {
    for (int i : MenuIndices) {
        const bool current = i == index;
        // Only the entry matching index gets the QBColor(11) look and the true flag; every other
        // entry gets the normal caption colour.
        Picture1[size_t(i)]->SetCaptionLook(current ? QBColor(11) : MenuColour::Caption, current);
    }
    // Once RouteMouseHelp has set the sink, this text reaches Label2 through SetMouseHelpText.
    state_.ui.ShowMouseHelp(MenuHelpSentence(index));
}

QWidget* MainWindow::ExistingScreen(int index) const {
    const auto found = screens_.find(index);
    // Looks a screen up without creating it.
    return found == screens_.end() ? nullptr : found->second.widget;
}

QWidget* MainWindow::Screen(int index) {
    if (QWidget* existing = ExistingScreen(index)) return existing;
    ScreenSlot slot = CreateScreen(index, state_, *this, screenArea_);
    // A failed creation is not stored, so a later call tries CreateScreen again.
    if (!slot.widget) return nullptr;
    slot.widget->hide();
    // Every screen shares cell (0, 0) and starts hidden; ShowScreen shows one at a time.
    static_cast<QGridLayout*>(screenArea_->layout())->addWidget(slot.widget, 0, 0);
    screens_[index] = slot;
    return slot.widget;
}

// Kept as QPointer, so a window deleted later is skipped in ShowScreen.
void MainWindow::HideOnScreenSwitch(QWidget* window) { hiddenOnSwitch_.emplace_back(window); }

void MainWindow::ShowScreen(int index) {
    // CurrentScreen changes even when the screen cannot be made; everything is hidden first either
    // way.
    state_.CurrentScreen = qint16(index);
    for (auto& [i, slot] : screens_) slot.widget->hide();
    for (const QPointer<QWidget>& window : hiddenOnSwitch_)
        if (window) window->hide();
    HighlightMenu(index);
    QWidget* screen = Screen(index);
    if (!screen) return;
    // The slot's prepare hook runs before the screen is shown.
    if (const ScreenSlot& slot = screens_[index]; slot.prepare) slot.prepare();
    screen->show();
    screen->raise();
    if (index == 8) screen->setFocus();
    // Tab follows the screen's reading order, and inputs are named by their
    // labels, once its layout has settled.
    QPointer<QWidget> centre = centralWidget();
    // A zero-delay timer runs after the pending layout events; the QPointer skips the work if the
    // central widget is already gone.
    QTimer::singleShot(0, this, [centre] {
        if (!centre) return;
        SetReadingTabOrder(centre);
        NameInputsByTheirLabels(centre);
    });
}

void MainWindow::MenuClick(int index) {
    // Entry 9 ends the program instead of showing a screen.
    if (index == 9) {
        My_End();
        return;
    }
    ShowScreen(index);
}

void MainWindow::ClickMenuCaption(int index) {
    // The confirmation hook can cancel the switch before anything changes.
    if (Steps.ConfirmMenuSwitch && !Steps.ConfirmMenuSwitch()) return;
    // qBound keeps the number inside −32768…32767 before the qint16 narrowing, so a year that is
    // too large becomes 32767 and does not wrap.
    state_.DisplayYear = qint16(qBound(-32768.0, LeadingNumber(EntryYearLabelText()), 32767.0));
    MenuClick(index);
}

// Unlike a caption click, this skips the confirmation and the display year.
void MainWindow::ClickMenuPicture(int index) { MenuClick(index); }

QString MainWindow::EntryYearLabelText() const {
    // The data-entry screen's own label wins once that screen sets the hook.
    return Steps.EntryYearLabel ? Steps.EntryYearLabel() : startYearLabel_;
}

// ---- Data set, settings, end.

bool MainWindow::SwitchDataSet(int mode) {
    // Invalid modes and the mode already in use return false without asking anything.
    if (mode != 1 && mode != 2) return false;
    if (mode == state_.DataMode) return false;
    const QString first = mode == 1 ? QStringLiteral("サンプルデータに切り替えます。")
                                    : QStringLiteral("ユーザーデータに切り替えます。");
    if (!state_.ui.Ask(state_.MessageLines.Compose({first, QStringLiteral("実行しますか?")})))
        return false;
    // The choice is written first: when it cannot be remembered, nothing is
    // switched.
    if (!Guarded(state_, QStringLiteral("SwitchDataSet"), [&] { WriteDataModeFile(qint16(mode)); }))
        return false;
    // DataMode and DataFolder change only after the file is written, and before RunStartUp is
    // called.
    if (Steps.ShowDataModeCaptions) Steps.ShowDataModeCaptions(mode);
    state_.DataMode = qint16(mode);
    // Sample mode uses SampleDataFolder(); user mode uses DataCabinet/ under the program folder.
    state_.DataFolder = mode == 1 ? SampleDataFolder() : ProgramFolder() + QStringLiteral("DataCabinet/");
    ShowSampleDataLabel(mode == 1);
    state_.RestartWhileRunning = 1;
    if (RunStartUp) RunStartUp();
    if (Steps.RebuildAnalysisLists) Steps.RebuildAnalysisLists();
    return true;
}

void MainWindow::ShowSampleDataLabel(bool visible) { Label9->setVisible(visible); }

WindowGeometry MainWindow::CurrentGeometryTwips() const {
    const QRect pixels(pos(), size());
    // An unmoved and unresized window reports the twips it was given, not a reconversion of its
    // pixels.
    if (pixels == appliedPixels_) return appliedTwips_;
    return {PixelsToTwips(pixels.x(), this), PixelsToTwipsY(pixels.y(), this),
            PixelsToTwips(pixels.width(), this), PixelsToTwipsY(pixels.height(), this)};
}

WindowState MainWindow::CurrentWindowState() const {
    if (isMinimized()) return WindowState::Minimized;
    // Full screen counts as maximized; a minimized window is checked first.
    if (isMaximized() || isFullScreen()) return WindowState::Maximized;
    return WindowState::Normal;
}

void MainWindow::ApplyGeometryTwips(const WindowGeometry& geometry) {
    // Leaves any maximized or minimized state, so move and resize set the normal geometry; a
    // hidden window changes state without being shown.
    if (isVisible())
        showNormal();
    else
        setWindowState(Qt::WindowNoState);
    const QRect pixels = TwipsRect(geometry.Left, geometry.Top, geometry.Width, geometry.Height, this);
    const QRect fitted = FitIntoScreen(pixels);
    move(fitted.topLeft());
    resize(fitted.size());
    // When the fit changed the rectangle, the stored twips are recomputed from the fitted pixels.
    appliedTwips_ = fitted == pixels ? geometry
                                     : WindowGeometry{PixelsToTwips(fitted.x(), this), PixelsToTwipsY(fitted.y(), this),
                                                      PixelsToTwips(fitted.width(), this),
                                                      PixelsToTwipsY(fitted.height(), this)};
    // Read back after move and resize, so CurrentGeometryTwips compares against what the window
    // actually took.
    appliedPixels_ = QRect(pos(), size());
}

QRect MainWindow::FitIntoScreen(const QRect& wanted) const {
    // wanted: the position of the window's frame and the size inside it,
    // as move() and resize() take them.
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    // Falls back to the window's own screen, and without any screen the rectangle stays unchanged.
    if (!screen) screen = this->screen();
    if (!screen) return wanted;
    // The frame the window system adds stays on the screen too.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QRect available = screen->availableGeometry();
    const QSize room = available.size() - frame;
    QRect fitted = wanted;
    // max(1, …) avoids division by zero; e.g. room 1600×860 and wanted 2000×1000 give scale min(1,
    // 0.8, 0.86) = 0.8, so the size becomes 1600×800.
    const double scale = std::min({1.0, double(room.width()) / std::max(1, wanted.width()),
                                   double(room.height()) / std::max(1, wanted.height())});
    // Too large: smaller in the same proportions.
    if (scale < 1.0) fitted.setSize(QSize(int(wanted.width() * scale), int(wanted.height() * scale)));
    // Then moved, as little as needed, to lie wholly on the screen.
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               std::max(available.left(), available.right() + 1 - fitted.width() - frame.width())));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - fitted.height() - frame.height())));
    return fitted;
}

bool MainWindow::SaveWindowSettings() {
    const WindowState windowState = CurrentWindowState();
    const WindowGeometry geometry = CurrentGeometryTwips();
    // Returns what Guarded returns, so the caller learns whether the save succeeded.
    return Guarded(state_, SaveWindowSettingsLabel,
                   [&] { harumoa::SaveWindowSettings(state_, windowState, geometry); });
}

void MainWindow::ResetWindowPosition() {
    // The normal state first, so the size kept is the normal one.
    if (isVisible() && windowState() != Qt::WindowNoState) showNormal();
    const WindowGeometry now = CurrentGeometryTwips();
    // Keeps the current size and moves the window to 1500, 1500 twips, fitted to the screen,
    // before saving.
    ApplyGeometryTwips({1500, 1500, now.Width, now.Height});
    SaveWindowSettings();
}

void MainWindow::My_End() {
    // A second call does nothing once ending has begun.
    if (ending_) return;
    PrepareEnd();
    // PrepareEnd has already set ending_, so the closeEvent this triggers returns early and saves
    // nothing again.
    close();
    EndNow();
}

void MainWindow::PrepareEnd() {
    // Set first, so closeEvent and My_End ignore the closes that follow.
    ending_ = true;
    const WindowState windowState = CurrentWindowState();
    // State and geometry are read while the window is still shown, before hide() changes them.
    const WindowGeometry geometry = CurrentGeometryTwips();
    hide();
    // Lets the hide reach the screen before the save runs.
    QCoreApplication::processEvents();
    // A failure is reported; the program still ends and the files keep
    // their old contents.
    Guarded(state_, SaveWindowSettingsLabel,
            [&] { harumoa::SaveWindowSettings(state_, windowState, geometry); });
    // findChildren searches all descendants; isWindow() picks out owned top-level windows such as
    // the notice window and the About box.
    for (QWidget* window : findChildren<QWidget*>()) {
        if (window->isWindow() && window->isVisible()) window->close();
    }
}

void MainWindow::EndNow() {
    // EndProgram replaces the plain quit when it is set.
    if (EndProgram)
        EndProgram();
    else
        QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Accepted in every case, so closing is never refused.
    event->accept();
    if (ending_) return;
    // Closing the window by any means ends the program as 終了 does.
    PrepareEnd();
    EndNow();
}

// ---- Looks and help.

void MainWindow::SetMouseHelpText(const QString& text) { Label2->setText(text); }

void MainWindow::ApplyHighContrast() {
    // Set first, so a later ApplyMenuColours does not put back the light style sheets.
    highContrastApplied_ = true;
    UseInkAndPaper(state_.InkColour, state_.PaperColour);
    Picture4->setStyleSheet(QStringLiteral("#Picture4 { background-color: %1; }")
                                .arg(ColourName(state_.InkColour)));
    Label2->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13pt;").arg(ColourName(MenuColour::HelpTextHighContrast)));
    versionLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(state_.PaperColour)));
    aboutButton_->setStyleSheet(QStringLiteral("color: %1;").arg(ColourName(state_.PaperColour)));
    static_cast<MenuBarPicture*>(Picture2)->SetPlain(true, state_.InkColour);
    // Emitted last, after the palette and style sheets are in place.
    emit HighContrastRepaint();
}

void MainWindow::ToggleDeveloperPanels() {
    // Reads the state before flipping it; the signal passes the new visibility.
    const bool visible = Frame1->isHidden();
    Frame1->setVisible(visible);
    // Refreshed on each toggle, so it shows the DataFolder in use at that moment.
    Label10->setText(state_.DataFolder);
    emit DeveloperPanelsToggled(visible);
}

QString MainWindow::DeveloperDocument(int index) {
    switch (index) {
    case 1: return ProgramFolder() + QStringLiteral("開発資料/開発メモ.XLSX");
    case 2: return ProgramFolder() + QStringLiteral("開発資料/取説下書_Harumoa.xlsx");
    // The third document lives under the home folder; the first two are under the program folder.
    case 3: return QDir::homePath() + QStringLiteral("/開発資料/デバッグリスト.xlsx");
    default: return {};
    }
}

void MainWindow::OpenDeveloperDocument(int index) {
    const QString path = DeveloperDocument(index);
    // An empty path from an unknown index also fails isFile(), so it is reported with an empty
    // name.
    if (!QFileInfo(path).isFile()) {
        state_.ui.Message(state_.MessageLines.Compose(
            {QStringLiteral("起動するファイルの存在を確認できません。 "), path}));
        return;
    }
    state_.ui.OpenDocument(path);
}

void MainWindow::BeginStartUp() {
    SetExitEntryVisible(false);
    // A running window is not drawn until the start-up has rebuilt it.
    if (isVisible()) setUpdatesEnabled(false);
}

void MainWindow::FinishStartUp() {
    showNormal();
    setUpdatesEnabled(true);
    // Screen 1 is created if needed and shown.
    if (QWidget* entry = Screen(1)) entry->show();
}

// Null again once the dialog is deleted on close.
QDialog* MainWindow::About() const { return about_.data(); }

void MainWindow::ShowAbout() {
    if (!about_) {
        // WA_DeleteOnClose deletes the box on close; the QPointer then becomes null, so the next
        // call makes a new one.
        about_ = new AboutDialog(state_, this);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Window-modal without a nested event loop: the main window waits, the
    // program does not.
    about_->open();
    about_->raise();
}

// ---- Events.

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Keeps entry 9 at its distance from the right edge after each resize.
    PlaceExitEntry();
}

MainWindow::Target MainWindow::TargetOf(QObject* object) const {
    for (int index : MenuIndices) {
        const MenuEntry* entry = Picture1[size_t(index)];
        // The caption is checked before the entry and its image, so a caption hit counts as a
        // caption click.
        if (object == entry->Caption()) return {Target::EntryCaption, index};
        if (object == entry || object == entry->Image()) return {Target::EntryPicture, index};
    }
    if (object == Picture2) return {Target::Bar, 0};
    if (object == Picture4 || object == Label2) return {Target::HelpArea, 0};
    if (object == Label9) return {Target::SampleLabel, 0};
    if (object == aboutButton_) return {Target::About, 0};
    return {};
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only moves, enters and releases are handled here; every other event passes through
    // unchanged.
    if (type != QEvent::MouseMove && type != QEvent::Enter && type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    const Target target = TargetOf(watched);
    if (target.kind == Target::None) return QMainWindow::eventFilter(watched, event);

    if (type == QEvent::MouseButtonRelease) {
        // Releases of the other buttons are swallowed.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        switch (target.kind) {
        case Target::EntryCaption: ClickMenuCaption(target.index); return true;
        case Target::EntryPicture: ClickMenuPicture(target.index); return true;
        case Target::HelpArea:
            // A click on the help area toggles the panels only on the developer computer;
            // elsewhere it is still consumed.
            if (state_.IsDeveloperComputer()) ToggleDeveloperPanels();
            return true;
        // The bar, the sample label and the About button pass the release on, so the button's own
        // clicked signal still fires.
        default: return QMainWindow::eventFilter(watched, event);
        }
    }

    // The mouse moved over a part of the menu or the help area.
    switch (target.kind) {
    case Target::EntryCaption:
    case Target::EntryPicture: HighlightMenu(target.index); break;
    // Moving from an entry onto the empty bar restores the current screen's highlight.
    case Target::Bar: HighlightMenu(state_.CurrentScreen); break;
    case Target::HelpArea:
        HighlightMenu(state_.CurrentScreen);
        // Comes after HighlightMenu, which had just written the entry sentence.
        state_.ui.ShowMouseHelp(HelpAreaSentence);
        break;
    case Target::SampleLabel: state_.ui.ShowMouseHelp(SampleDataLabelHelp); break;
    case Target::About: state_.ui.ShowMouseHelp(AboutButtonHelp); break;
    case Target::None: break;
    }
    // Handled here, so the bar beneath does not take the move as its own.
    return type == QEvent::MouseMove;
}

void RouteMouseHelp(QtUi& ui, MainWindow& window) {
    QPointer<MainWindow> target(&window);
    // The QPointer makes the sink do nothing once the window is destroyed.
    ui.SetMouseHelpSink([target](const QString& text) {
        if (target) target->SetMouseHelpText(text);
    });
}

}  // namespace harumoa
