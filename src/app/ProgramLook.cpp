#include "ProgramLook.h"

#include <QApplication>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QTranslator>

// HARUMOA_APP_ID (the desktop entry's and the icon's name) comes from CMake.

namespace harumoa {

QIcon ProgramIcon() {
    QIcon icon;
    // The PNG sizes are compiled in (resource /icons/<size>/apps/), so the icon
    // shows from the build tree as well as after an install.
    QDirIterator sizes(QStringLiteral(":/icons"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (sizes.hasNext()) {
        const QString file = sizes.next() + QStringLiteral("/apps/" HARUMOA_APP_ID ".png");
        if (QFile::exists(file)) icon.addFile(file);
    }
    return icon;
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool LoadQtJapanese(QCoreApplication& app, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder)) {
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}

void ApplyProgramLook(QApplication& app) {
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(HARUMOA_APP_ID));
    // The messages tell the user to press 「はい」 or 「いいえ」, whatever
    // language the desktop speaks.
    LoadQtJapanese(app, QtTranslationsFolder());
}

}  // namespace harumoa
