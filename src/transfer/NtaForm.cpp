#include "NtaForm.h"

#include "common/Paths.h"
#include "common/SharedState.h"

#include <QFileInfo>

namespace harumoa {

QString NtaFormPath() { return ProgramFolder() + QStringLiteral("DataCabinet/国税庁フォーム.xlsx"); }

QString 国税庁フォーム起動(SharedState& state, const TransferOutputBoxes& boxes) {
    Ui& ui = state.ui;
    boxes.Show(NtaFormNotice);
    const QString form = NtaFormPath();
    if (!QFileInfo(form).isFile()) {
        ui.Message(state.MessageLines.Compose({QStringLiteral("国税庁フォームにアクセスできません。"), form,
                                               QStringLiteral("ファイルが削除または移動された可能性があります。"),
                                               QStringLiteral("確認をお願いします。"),
                                               QStringLiteral("処理を中止します。")}),
                   MessageIcon::Error);
        boxes.Hide();
        return {};
    }
    MakeFolderPath(ProgramFolder() + QStringLiteral("控除申告出力/"));
    const QString copy = UniqueOutputName(ui, OutputFolderKind::TaxReturn, SplitPath(form).name);
    // A copy that could not be made (reported by the copy itself) is not opened.
    if (copy.isEmpty() || !CopyFile(ui, state.MessageLines, form, copy)) {
        boxes.Hide();
        return {};
    }
    ui.OpenDocument(copy);
    ui.WaitSeconds(0.2);
    boxes.Hide();
    return copy;
}

}  // namespace harumoa
