/*
 * Opens a written file through the UI port. When that fails, it asks with the composed message
 * lines whether to show the file's folder, and it reports when the folder cannot be shown either.
 */
#include "OpenOutput.h"

#include "Paths.h"

namespace harumoa {

QStringList NotOpenedLines(const QString& path) {
    return {QStringLiteral("ファイルを開けるプログラムが見つかりませんでした。"),
            QStringLiteral("ファイルは次の場所に保存されています。"), path,
            QStringLiteral("保存先のフォルダを開きますか?")};
}

bool OpenWrittenFile(Ui& ui, MessageLineArray& lines, const QString& path) {
    // Results above 32 are successes in the numbering the port reports.
    if (ui.OpenDocument(path) > 32) return true;
    if (ui.Ask(lines.Compose(NotOpenedLines(path)))) {
        // SplitPath keeps the trailing separator, so the folder that is shown and named ends with
        // it.
        const QString folder = SplitPath(path).folder;
        if (ui.ShowFolder(folder) <= 32)
            ui.Message(lines.Compose({QStringLiteral("フォルダを開けませんでした。"), folder}),
                       MessageIcon::Error);
    }
    return false;
}

}  // namespace harumoa
