/*
 * Carries out the settings screen's maintenance and favourite-page actions: button captions and
 * help texts, the user manual, the high-contrast restart, opening or registering a favourite page,
 * and reloading the sample data. Each action talks to the user through state.ui and builds
 * multi-line messages with state.MessageLines.Compose. The actions that write files run inside
 * Guarded, so a failure is reported under their label and comes back as false.
 */
#include "settings/SettingsScreenRules.h"

#include "common/Paths.h"
#include "common/SharedState.h"
#include "settings/HighContrast.h"
#include "settings/SettingsFiles.h"
#include "store/SampleData.h"

#include <QFileInfo>

namespace harumoa {

// An unknown button number gives an empty caption, and MaintenanceHelp answers it the same way.
QString MaintenanceCaption(int button) {
    switch (button) {
    case MaintenanceButton::Help: return QStringLiteral("ヘルプ");
    case MaintenanceButton::HighContrast: return QStringLiteral("ハイコントラスト対応");
    case MaintenanceButton::Keywords: return QStringLiteral("検査内容/結果データ生成");
    case MaintenanceButton::PreviousImport: return QStringLiteral("前バージョンデータ読込");
    case MaintenanceButton::Backup: return QStringLiteral("バックアップ作成");
    default: return {};
    }
}

QString MaintenanceHelp(int button) {
    switch (button) {
    case MaintenanceButton::Help:
        return QStringLiteral("ユーザーマニュアルを表示します。　PDF閲覧ソフトが必要です。");
    case MaintenanceButton::HighContrast:
        return QStringLiteral("アプリ起動中にハイコントラストを有効にした場合に実行してください。");
    case MaintenanceButton::Keywords:
        return QStringLiteral(
            "検査内容と検査結果のリストを生成します。　注意：追加や編集をした場合は破棄されます。");
    case MaintenanceButton::PreviousImport:
        return QStringLiteral("前バージョンのMinaseruをお使いの方用の機能です。データを読み込みます。");
    case MaintenanceButton::Backup:
        return QStringLiteral("データのバックアップを実行します。バックアップは手動で戻します。");
    default: return {};
    }
}

QString UserManualPath() { return ProgramFolder() + QStringLiteral("【ユーザーマニュアル】Harumoa.pdf"); }

void OpenUserManual(SharedState& state) {
    const QString path = UserManualPath();
    if (QFileInfo(path).isFile()) {
        state.ui.OpenDocument(path);
        state.ui.WaitSeconds(0.5);
    } else {
        state.ui.Message(QStringLiteral("起動するファイルの存在を確認できません。 "));
    }
}

RestartOutcome HighContrastRestart(SharedState& state, const QString& restartProgram) {
    // ReadHighContrast runs before IsHighContrast is asked, so the first message reflects the
    // state it has just read.
    ReadHighContrast(state);
    // The desktop's own setting takes the place of a Windows key combination.
    const QString shortcut = QStringLiteral("デスクトップの設定（アクセシビリティ）で切り替えます。");
    const QString shown =
        state.IsHighContrast()
            ? state.MessageLines.Compose({QStringLiteral("デスクトップ画面のハイコントラストは ONです。"),
                                          QStringLiteral("解除するには"), shortcut})
            : state.MessageLines.Compose({QStringLiteral("デスクトップ画面はノーマルです。"),
                                          QStringLiteral("デスクトップ画面をハイコントラストにするには"),
                                          shortcut});
    state.ui.Message(shown, MessageIcon::Question, MessageButtons::Ok);

    if (!state.ui.Ask(state.MessageLines.Compose(
            {QStringLiteral("アプリを再起動することで"), QStringLiteral("現在のハイコントラスト状態に対応できます。"),
             QStringLiteral("注意： 再起動すると保存していない修正中の"), QStringLiteral("データは失われます。"),
             QStringLiteral("再起動しますか？")})))
        return RestartOutcome::Declined;

    // The restart program is checked before it is started, so a missing file gets its own message
    // and the outcome Missing.
    if (!QFileInfo(restartProgram).isFile()) {
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("再起動を制御する　Restova が"),
                                                     QStringLiteral("指定場所に存在しません。"),
                                                     QStringLiteral("再起動できないので処理を中止します。"),
                                                     QStringLiteral("手動で再起動してください。")}),
                         MessageIcon::Error);
        return RestartOutcome::Missing;
    }
    const int result = state.ui.StartProgram(restartProgram);
    if (result != 33 && result != ShellResult::Success) {
        state.ui.Message(state.MessageLines.Compose({restartProgram + QStringLiteral(" に"),
                                                     QStringLiteral("アクセスできません。"),
                                                     QStringLiteral("アプリの再起動に失敗しました。")}),
                         MessageIcon::Error);
        return RestartOutcome::StartFailed;
    }
    return RestartOutcome::Started;
}

QString FavouritePageHelp(const QString& address) {
    // An empty address gives no help text; a longer one is cut to its first 100 characters before
    // the suffix is added.
    if (address.isEmpty()) return {};
    return address.left(100) + QStringLiteral(" にアクセスします。");
}

PageClick PageClickOf(Qt::KeyboardModifiers modifiers) {
    // The keypad flag says where a key lies, not that a modifier is held.
    modifiers &= ~Qt::KeypadModifier;
    // Only a bare click opens a page, and only Shift alone registers one; Ctrl, Alt or Shift with
    // another modifier does nothing.
    if (modifiers == Qt::NoModifier) return PageClick::Open;
    if (modifiers == Qt::ShiftModifier) return PageClick::Register;
    return PageClick::Nothing;
}

bool OpenFavouritePage(SharedState& state, int page, const NoticeBox& notice) {
    // at() checks the page number, so one outside 0..5 throws. The notice stays up during the
    // wait, 5 seconds after opening or 2 when there is no address, and is then cleared.
    const SharedState::FavouritePage& entry = state.FavouritePages.at(page);
    const bool opening = !entry.Address.isEmpty();
    if (opening) {
        notice(entry.Name + QStringLiteral("にアクセスしています。"), true);
        state.ui.OpenWebAddress(entry.Address);
        state.ui.WaitSeconds(5);
    } else {
        notice(QStringLiteral("URLが登録されていません。"), true);
        state.ui.WaitSeconds(2);
    }
    notice(QString(), false);
    return opening;
}

bool RegisterFavouritePage(SharedState& state, int page, const QString& name,
                           const QString& address) {
    // The state changes before the write, so the new entry stays in memory even when writing
    // お好みHP.csv fails and false is returned. The whole file is rewritten from all five entries.
    state.FavouritePages.at(page) = {name, address};
    return Guarded(state, RegisterFavouritePageLabel, [&] {
        MakeFolderPath(SettingsFolder());
        WriteFavouritePagesFile(state.FavouritePages);
    });
}

bool ReloadSampleData(SharedState& state) {
    // DataFolder is put back after Guarded returns, whether the write succeeded or not, so
    // whatever WriteSampleDataSet does to it, the folder shown before comes back.
    const QString shown = state.DataFolder;
    const bool written = Guarded(state, ReloadSampleDataLabel, [&] { WriteSampleDataSet(state); });
    state.DataFolder = shown;
    if (!written) return false;
    state.ui.Message(state.MessageLines.Compose(
        {QStringLiteral("Sample data loading is complete."), QStringLiteral("Start a reboot.")}));
    return true;
}

}  // namespace harumoa
