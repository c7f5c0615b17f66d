#pragma once

// What every window of Harumoa and Restova shares with the desktop: the
// program icon, Qt's own texts (standard buttons, context menus) in
// Japanese, and the desktop entry the windows belong to.

#include <QIcon>
#include <QString>

class QApplication;
class QCoreApplication;

namespace harumoa {

// The program icon in every size drawn for it.
QIcon ProgramIcon();

// Installs Qt's Japanese translations from the given folder. Returns false,
// and installs nothing, when the folder has none: the program then runs with
// Qt's English texts.
bool LoadQtJapanese(QCoreApplication& app, const QString& folder);
// The folder Qt's own translations are installed in.
QString QtTranslationsFolder();

// Icon, Japanese texts and desktop entry for the running application.
void ApplyProgramLook(QApplication& app);

}  // namespace harumoa
