#pragma once

// The tax agency's medical-expense form (医療費集計フォーム Ver.3.1): a dated
// copy of DataCabinet/国税庁フォーム.xlsx in 控除申告出力/, opened for the user.

#include "transfer/TaxReturnWorkbook.h"

#include <QString>

namespace harumoa {

struct SharedState;

// ProgramFolder + DataCabinet/国税庁フォーム.xlsx.
QString NtaFormPath();

inline const QString NtaFormNotice =
    QStringLiteral("国税庁　医療費フォームのエクセルファイルを起動します。");
inline const QString NtaFormHelp =
    QStringLiteral("国税庁フォームを起動します。 (医療費集計フォーム  Ver.3.1)");

// The 国税庁フォーム起動 button: shows the notice, copies the form to a new
// dated name in 控除申告出力/ and opens the copy; a missing form is refused
// with an error message. Returns the copy's path, "" when none was made (a
// failed copy is reported by the file copy and nothing is opened).
QString 国税庁フォーム起動(SharedState& state, const TransferOutputBoxes& boxes);

}  // namespace harumoa
