#pragma once

// The output buttons of the transfer-data screen that write workbooks:
// エクセル出力 (the tax-return workbook when 確定申告出力 is ticked, else the
// export of the chosen option) and 国税庁フォーム起動, over the screen's state.

#include "transfer/TaxReturnWorkbook.h"

#include <QString>

namespace harumoa {

struct SharedState;
struct TransferState;

// The notice box Text6 and the box Text2 of the screen's state as the
// workbook outputs use them.
TransferOutputBoxes OutputBoxesOf(SharedState& state, TransferState& view);

// The エクセル出力 button: the tax-return workbook when 確定申告出力 is
// ticked, otherwise the workbook export of the chosen option (none: nothing).
void ExcelOutputButton(SharedState& state, TransferState& view);

// The 国税庁フォーム起動 button.
void NtaFormButton(SharedState& state, TransferState& view);
// The 国税庁フォームに記入 button: the shown year into copies of the form,
// one row per payment or, with NtaPerFacility, per person and facility.
void NtaFormFillButton(SharedState& state, TransferState& view);
// The button that replaces the form with a newer one.
void NtaFormReplaceButton(SharedState& state);
// The per-facility choice: NtaPerFacility from the settings file, and a
// change written back to it (a failure is reported; the choice still holds).
void LoadNtaPerFacility(TransferState& view);
void SetNtaPerFacility(SharedState& state, TransferState& view, bool perFacility);

}  // namespace harumoa
