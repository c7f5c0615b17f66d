#pragma once

// The operations behind the settings screen (Form8): the user manual, the
// high-contrast restart, the favourite web pages and their registration,
// and the developer panel's data actions.

#include <QString>
#include <Qt>
#include <functional>

namespace harumoa {

struct SharedState;

// Error-report label of the favourite-page registration.
inline const QString RegisterFavouritePageLabel = QStringLiteral("RegisterFavouritePage");
// Error-report label of the developer panel's sample-data reload.
inline const QString ReloadSampleDataLabel = QStringLiteral("ReloadSampleData");

// The maintenance buttons (Label1 items 1..5), in screen order.
namespace MaintenanceButton {
inline constexpr int Help = 1;
inline constexpr int HighContrast = 2;
inline constexpr int Keywords = 3;
inline constexpr int PreviousImport = 4;
inline constexpr int Backup = 5;
}  // namespace MaintenanceButton

QString MaintenanceCaption(int button);
QString MaintenanceHelp(int button);

// Help texts of the frames.
inline const QString FavouriteFrameHelp = QStringLiteral("Shift+ボタン でURLの登録フォームが表示されます。");

// ---- The user manual.

// ProgramFolder + 【ユーザーマニュアル】Harumoa.pdf.
QString UserManualPath();
// Opens the manual with the desktop's viewer and waits 0.5 seconds, or says
// that the file is missing.
void OpenUserManual(SharedState& state);

// ---- The high-contrast restart.

enum class RestartOutcome {
    Declined,      // the question was answered No
    Missing,       // the restart program is not there
    StartFailed,   // it could not be started
    Started,       // it runs: the program must end now
};

// Reads the high-contrast state, shows it, asks whether to restart and
// starts the restart program. On Started the caller saves the window
// settings and ends the program at once.
RestartOutcome HighContrastRestart(SharedState& state, const QString& restartProgram);

// ---- The favourite web pages.

// The help of web-page button i: the first 100 characters of its address
// followed by " にアクセスします。", or empty when no address is set.
QString FavouritePageHelp(const QString& address);

enum class PageClick { Open, Register, Nothing };
// A click without modifier keys opens the page, Shift alone opens the
// registration form, any other combination does nothing.
PageClick PageClickOf(Qt::KeyboardModifiers modifiers);

// The settings screen's notice box: shown with a text, or hidden (empty
// text and false).
using NoticeBox = std::function<void(const QString& text, bool visible)>;

// Opens favourite page i (1..5): the notice "<name>にアクセスしています。" for
// 5 seconds while the address opens, or "URLが登録されていません。" for 2
// seconds when no address is set; then the notice is hidden. Returns whether
// an address was opened.
bool OpenFavouritePage(SharedState& state, int page, const NoticeBox& notice);

// Stores name and address as favourite page i (1..5) and rewrites
// お好みHP.csv with all five pages. A failed write is reported under
// "RegisterFavouritePage" and false returned; the pages in memory still
// change, as the screen shows them.
bool RegisterFavouritePage(SharedState& state, int page, const QString& name,
                           const QString& address);

// ---- The developer panel.

// The sample data set written again, then the completion message. A failed
// write is reported under "ReloadSampleData" and false returned. DataFolder
// stays as it was.
bool ReloadSampleData(SharedState& state);

}  // namespace harumoa
