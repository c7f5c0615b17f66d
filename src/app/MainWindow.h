#pragma once

// The main window MDIForm1: the menu bar of picture buttons (Picture2 with
// the entries Picture1(i)), the mouse-help area (Picture4 with Label2), the
// label サンプルデータ表示中 (Label9), the developer panel (Frame1) and,
// below them, one screen at a time.

#include "MenuBar.h"
#include "Screens.h"
#include "StartUpSteps.h"
#include "settings/SettingsFiles.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <map>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;

namespace harumoa {

class NoticeWindow;
class QtUi;
struct SharedState;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SharedState& state, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The menu indices that have an entry, in screen order.
    static constexpr std::array<int, 7> MenuIndices = {1, 2, 3, 4, 5, 8, 9};
    // The indices that open a screen.
    static constexpr std::array<int, 6> ScreenIndices = {1, 2, 3, 4, 5, 8};

    // Where the screens and the menu join the start-up (StartUpSteps.h).
    StartUpSteps Steps;
    // Runs StartUp again (set by the start-up routine).
    std::function<void()> RunStartUp;
    // Ends the program after My_End; empty: the application quits.
    std::function<void()> EndProgram;

    // ---- Menu and screens.

    // ShowScreen(i): CurrentScreen := i, every screen hidden, entry i
    // highlighted, the screen of entry i prepared and shown in front.
    void ShowScreen(int index);
    // HighlightMenu(i): entry i bold and light cyan, the others white; the
    // help area shows entry i's sentence ("" for another number).
    void HighlightMenu(int index);
    // The entries from left 300 twips, 50 twips apart, Label9 200 twips after
    // entry 8, entry 9 at the right.
    void LayoutMainMenu();
    // Menu back colours: RGB(11, 51, 65) (high contrast: InkColour).
    void ApplyMenuColours();
    // Entry 9 at 1680 twips left of the window's right edge.
    void PlaceExitEntry();
    void SetExitEntryVisible(bool visible);

    // A click on entry i's caption (with the confirmation and the display
    // year) and on its picture or icon (without them).
    void ClickMenuCaption(int index);
    void ClickMenuPicture(int index);
    // The key that opens menu entry i (Alt+1 … Alt+6 in menu order, Ctrl+Q
    // for 終了).
    static QKeySequence MenuShortcut(int index);

    // The screen of menu entry i, created on first use (nullptr for an
    // index without a screen), and whether it exists yet.
    QWidget* Screen(int index);
    QWidget* ExistingScreen(int index) const;
    // A window that every menu switch hides as well (the appointment
    // calendar window, Form9).
    void HideOnScreenSwitch(QWidget* window);

    // ---- Data set, settings, end.

    // SwitchDataSet(mode): 1 sample data, 2 user data, after the question;
    // writes データ区分.csv and runs the start-up again. Returns whether the
    // data set was switched.
    bool SwitchDataSet(int mode);
    // The label サンプルデータ表示中.
    void ShowSampleDataLabel(bool visible);

    // The window's position and size in twips (the values last applied when
    // the window was not moved since), and its state.
    WindowGeometry CurrentGeometryTwips() const;
    WindowState CurrentWindowState() const;
    // Puts the window into its normal state at the given twips.
    void ApplyGeometryTwips(const WindowGeometry& geometry);
    // A window rectangle in pixels made to fit the screen's available area:
    // shrunk in its proportions when larger, moved onto the screen.
    QRect FitIntoScreen(const QRect& wanted) const;
    // SaveWindowSettings for this window, guarded (a failure is reported).
    bool SaveWindowSettings();
    // F4 on the notice window, answered Yes: normal state at 1500/1500 twips
    // and the window settings saved.
    void ResetWindowPosition();

    // My_End: hides the window, saves the window settings, closes the other
    // windows and this one, and ends the program. Asks nothing.
    void My_End();
    bool IsEnding() const { return ending_; }

    // ---- Looks and help.

    // The help area's text (what ShowMouseHelp writes).
    void SetMouseHelpText(const QString& text);
    // High-contrast repaint: help text RGB(63, 242, 63) at 13 points, a
    // plain menu bar; the screens repaint on HighContrastApplied.
    void ApplyHighContrast();
    bool HighContrastApplied() const { return highContrastApplied_; }
    // Flips the developer panels (Frame1 and, through the signal, the
    // screens' own).
    void ToggleDeveloperPanels();

    // The year label the start-up computed, used until the data-entry
    // screen provides its own.
    void SetStartYearLabel(const QString& text) { startYearLabel_ = text; }
    QString EntryYearLabelText() const;

    // Start-up helpers: the window is not drawn while the start-up runs and
    // restored to its normal state at the end.
    void BeginStartUp();
    void FinishStartUp();

    QLabel* VersionLabel() const { return versionLabel_; }
    // The button in the help area that opens Harumoaについて, and the box
    // while it is open.
    QPushButton* AboutButton() const { return aboutButton_; }
    void ShowAbout();
    QDialog* About() const;
    NoticeWindow* Form6() const { return form6_; }

    // Controls, named as on the window definition (arrays by menu index).
    std::array<MenuEntry*, 10> Picture1{};
    std::array<QLabel*, 10> Image1{};
    std::array<QLabel*, 10> Label1{};
    QWidget* Picture2 = nullptr;  // the menu bar
    QWidget* Picture4 = nullptr;  // the help area
    QLabel* Label2 = nullptr;     // the help text
    QLabel* Label9 = nullptr;     // サンプルデータ表示中
    QFrame* Frame1 = nullptr;     // developer panel
    std::array<QPushButton*, 4> Command10{};  // 1 開発メモ, 2 取説下書き, 3 デバッグリスト
    QLabel* Label3 = nullptr;
    QLabel* Label10 = nullptr;

    // The developer documents opened by Command10(1..3).
    static QString DeveloperDocument(int index);

signals:
    // The developer panels were flipped; visible tells their new state.
    void DeveloperPanelsToggled(bool visible);
    // ApplyHighContrast ran: the screens repaint in InkColour/PaperColour.
    void HighContrastRepaint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        enum Kind { None, EntryPicture, EntryCaption, Bar, HelpArea, SampleLabel, About } kind = None;
        int index = 0;
    };
    Target TargetOf(QObject* object) const;
    void BuildMenuBar();
    void BuildShortcuts();
    // The screen entry `step` places after the current one, round the menu.
    int NeighbourScreen(int step) const;
    // A menu entry run from the keyboard: as a caption click, then the focus
    // goes into the screen shown.
    void SwitchScreenByKey(int index);
    void BuildHelpArea(QWidget* parent);
    void BuildDeveloperPanel(QWidget* parent);
    void MenuClick(int index);
    void PrepareEnd();
    void EndNow();
    void OpenDeveloperDocument(int index);

    SharedState& state_;
    QLabel* versionLabel_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QPointer<QDialog> about_;
    NoticeWindow* form6_ = nullptr;
    QWidget* screenArea_ = nullptr;
    std::map<int, ScreenSlot> screens_;
    std::vector<QPointer<QWidget>> hiddenOnSwitch_;
    QString startYearLabel_;
    WindowGeometry appliedTwips_;
    QRect appliedPixels_;
    bool ending_ = false;
    bool highContrastApplied_ = false;
};

// Routes the Ui port's mouse help into the window's help area.
void RouteMouseHelp(QtUi& ui, MainWindow& window);

}  // namespace harumoa
