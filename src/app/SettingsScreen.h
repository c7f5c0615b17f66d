#pragma once

// SettingsScreen (Form8): the settings screen behind the menu entry 各種設定.
// Five maintenance buttons (user manual, high-contrast restart, keyword-list
// regeneration, previous-version import, backup), five favourite web-page
// buttons with their addresses and a registration form (Shift+click), the
// progress table of the previous-version import and, on the developer
// computer, a developer panel. The operations live in settings/; this screen
// turns the user's actions into them.
//
// A "button" is a picture box (Picture*), an icon (Image*) and a caption
// (Label*) that all react alike to the mouse.

#include "ScreenBase.h"
#include "grid/Grid.h"
#include "settings/PreviousImport.h"

#include <QWidget>
#include <array>
#include <functional>
#include <utility>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace harumoa {

class GridView;
struct SharedState;

// What a watched control of SettingsScreen stands for.
enum class SettingsScreenAction { None, Maintenance, Page, Back, Register, Developer, PageFrame, FormFrame, MaintenanceFrame };
struct SettingsScreenTarget {
    SettingsScreenAction action = SettingsScreenAction::None;
    int index = 0;
};

class SettingsScreen : public ScreenBase<SettingsScreenTarget> {
    Q_OBJECT

public:
    explicit SettingsScreen(SharedState& state, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    // Shows the favourite pages as they are in the state and paints every
    // caption white; the main window calls it each time it brings the screen
    // to the front.
    void PrepareToShow();

    // Start-up step 13: the folders of the previous-version import.
    void ShowImportFolders(const QString& previousDataFolder, const QString& userDataFolder);
    // Start-up step 24: offers the import while ImportPreviousAtStart is 1.
    void OfferPreviousImport();
    // The button 前バージョンデータ読込 and the offer: ImportPreviousVersion.
    PreviousImportOutcome RunPreviousImport();

    // What the main window does for this screen; an empty one is skipped.
    // The import brings this screen to the front in the normal window state
    // and hides the notice window (Form6).
    std::function<void()> ShowInFront;
    // The main window's label "サンプルデータ表示中" hidden.
    std::function<void()> HideSampleDataLabel;
    // The main window minimized and the start-up run again (after a
    // completed import and after the developer panel's data actions).
    std::function<void()> RunStartUp;
    // The restart program runs: hide the main window, save the window
    // settings and end the program at once.
    std::function<void()> EndForRestart;

    // The previous product's program file (its presence offers the import)
    // and the folder that holds the restart program Restova.
    QString PreviousProgramFile;
    QString RestartFolder;

    Grid& ProgressTable() { return progress_; }

    // Controls, named as on the form (index 0 of the arrays unused).
    QGroupBox* Frame3 = nullptr;  // 各種設定
    std::array<QFrame*, 6> Picture1{};
    std::array<QLabel*, 6> Image1{};
    std::array<QLabel*, 6> Label1{};
    QGroupBox* Frame1 = nullptr;  // お好みホームページ
    std::array<QFrame*, 6> Picture2{};
    std::array<QLabel*, 6> Image2{};
    std::array<QLabel*, 6> Label2{};
    std::array<QLineEdit*, 6> Text1{};
    QLabel* Label6 = nullptr;     // Shift+ボタンで登録画面
    QGroupBox* Frame2 = nullptr;  // お好みホームページ登録
    std::array<QLineEdit*, 3> Text2{};
    QLabel* Label5 = nullptr;     // the number of the page being registered
    std::array<QFrame*, 3> Picture3{};
    std::array<QLabel*, 3> Image3{};
    std::array<QLabel*, 3> Label3{};  // 戻る, 登録
    QLabel* コメント表示 = nullptr;
    QGroupBox* Frame4 = nullptr;
    GridView* VSFlexGrid1 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QGroupBox* Frame5 = nullptr;  // developer panel
    std::array<QFrame*, 4> Picture4{};
    std::array<QLabel*, 4> Image4{};
    std::array<QLabel*, 4> Label4{};

public slots:
    void SetDeveloperPanelVisible(bool visible);
    void ApplyHighContrast();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using Action = SettingsScreenAction;

    void Hover(const Target& target);
    void Click(const Target& target, Qt::KeyboardModifiers modifiers);
    void SetPictureColour(QFrame* picture, Colour colour);
    void PaintCaptions(const std::array<QLabel*, 6>& labels, int highlighted);
    void PaintFormCaptions(int highlighted);

    void ClickMaintenance(int button);
    void ClickPage(int page, Qt::KeyboardModifiers modifiers);
    void OpenRegistration(int page);
    void CloseRegistration();
    void RegisterPage();
    void ClickDeveloper(int button);
    void SetFrame1Height(int twips);

    Grid progress_;
};

}  // namespace harumoa
