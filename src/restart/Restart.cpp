/*
 * Restarts the main program found through MainProgramPath in the given folder, or tells the user
 * why it could not. A missing program file gives one error message; a start that fails gives a
 * message with the result code, followed by an error message.
 */
#include "Restart.h"

#include "common/ProgramFiles.h"

#include <QFileInfo>

namespace harumoa {

void RestartMainProgram(Ui& ui, MessageLineArray& lines, const QString& ownFolder) {
    const QString path = MainProgramPath(ownFolder);
    if (!QFileInfo::exists(path)) {
        const QString text = lines.Compose({path + QStringLiteral(" が"),
                                            QStringLiteral("指定場所に存在しません。"),
                                            QStringLiteral("再起動出来ないので処理を中止します。")});
        ui.Message(text, MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    const int result = ui.StartProgram(path);
    // A result of 33 or ShellResult::Success returns with no message. Any other value is shown as
    // Res=<value> before the error text.
    if (result == 33 || result == ShellResult::Success) return;

    ui.Message(path + QStringLiteral(" にアクセスができませんでした。Res=") + QString::number(result),
               MessageIcon::None, MessageButtons::Ok);
    const QString text = lines.Compose({path + QStringLiteral(" に"),
                                        QStringLiteral("アクセス出来ません。"),
                                        QStringLiteral("処理再起動を失敗しました。")});
    ui.Message(text, MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace harumoa
