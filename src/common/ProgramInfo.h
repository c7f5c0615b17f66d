#pragma once

#include <QString>

namespace harumoa {

// What the program says about itself: on the command line, in the About box
// and in the desktop files.
inline const QString ProgramName = QStringLiteral("Harumoa");
inline const QString ProgramPurpose = QStringLiteral("医療費控除のための医療費の記録と集計");
inline const QString ProgramLicence = QStringLiteral("プロプライエタリ（再配布には許諾が必要です）");

// "Harumoa 1.0.0": what --version prints and the About box shows.
QString ProgramVersionLine();

}  // namespace harumoa
