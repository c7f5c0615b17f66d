#pragma once

// The output buttons of the transfer-data screen that write workbooks:
// エクセル出力 (the tax-return workbook when 確定申告出力 is ticked, else the
// export of the chosen option) and 国税庁フォーム起動, over the screen's state.

#include "transfer/TaxReturnWorkbook.h"

#include <QString>
#include <functional>

namespace harumoa {

struct SharedState;
struct TransferState;

inline const QString ExcelOutputLabel = QStringLiteral("エクセル出力 :  8156   ");
inline const QString ExcelInUseNote =
    QStringLiteral("エクセルファイルが使われています。閉じてから転送してください。");

// The notice box Text6 and the box Text2 of the screen's state as the
// workbook outputs use them.
TransferOutputBoxes OutputBoxesOf(SharedState& state, TransferState& view);

// The export of output option 1, 2 or 3 (全項目, 治療・検査項目, 確定申告項目).
using ExcelOptionExport = std::function<void(SharedState&, TransferState&, int option)>;

// エクセル出力: with 確定申告出力 ticked runs 確定申告出力Main, otherwise the
// export of the chosen option (nothing while none is given). A file in use
// (75) shows ExcelInUseNote in Text2 for 1.1 seconds; any other failure is
// reported under "エクセル出力 :  8156   ".
void エクセル出力(SharedState& state, TransferState& view, const ExcelOptionExport& optionExport);

// The 国税庁フォーム起動 button.
void NtaFormButton(SharedState& state, TransferState& view);

}  // namespace harumoa
