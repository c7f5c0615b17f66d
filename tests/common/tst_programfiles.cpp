#include "TestFolders.h"
#include "common/Paths.h"
#include "common/ProgramFiles.h"

#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

// Harumoa and Restova find each other side by side (build tree, a copied
// folder) and in the installed layout bin/ + libexec/harumoa/.
class ProgramFilesTest : public QObject {
    Q_OBJECT
private slots:
    void companions_data();
    void companions();
};

void ProgramFilesTest::companions_data() {
    QTest::addColumn<QStringList>("files");        // below the temporary folder
    QTest::addColumn<QString>("harumoaFolder");    // where Harumoa runs from
    QTest::addColumn<QString>("restova");          // what Harumoa starts
    QTest::addColumn<QString>("restovaFolder");    // where Restova runs from
    QTest::addColumn<QString>("harumoa");          // what Restova starts

    QTest::newRow("build tree") << QStringList{"bin/Harumoa", "bin/Restova"}
                                << "bin" << "bin/Restova" << "bin" << "bin/Harumoa";
    QTest::newRow("installed") << QStringList{"usr/bin/Harumoa", "usr/libexec/harumoa/Restova"}
                               << "usr/bin" << "usr/libexec/harumoa/Restova"
                               << "usr/libexec/harumoa" << "usr/bin/Harumoa";
    QTest::newRow("a copy beside wins over the installed one")
        << QStringList{"usr/bin/Harumoa", "usr/bin/Restova", "usr/libexec/harumoa/Restova",
                       "usr/libexec/harumoa/Harumoa"}
        << "usr/bin" << "usr/bin/Restova" << "usr/libexec/harumoa" << "usr/libexec/harumoa/Harumoa";
    // A missing program is named where it was looked for first.
    QTest::newRow("Restova missing") << QStringList{"usr/bin/Harumoa"} << "usr/bin" << "usr/bin/Restova"
                                     << "usr/libexec/harumoa" << "usr/bin/Harumoa";
    QTest::newRow("Harumoa missing") << QStringList{"usr/libexec/harumoa/Restova"} << "usr/bin"
                                     << "usr/libexec/harumoa/Restova" << "usr/libexec/harumoa"
                                     << "usr/libexec/harumoa/Harumoa";
    QTest::newRow("a folder is not a program")
        << QStringList{"usr/bin/Harumoa", "usr/bin/Restova/x", "usr/libexec/harumoa/Restova"}
        << "usr/bin" << "usr/libexec/harumoa/Restova" << "usr/libexec/harumoa" << "usr/bin/Harumoa";
}

void ProgramFilesTest::companions() {
    QFETCH(QStringList, files);
    QFETCH(QString, harumoaFolder);
    QFETCH(QString, restova);
    QFETCH(QString, restovaFolder);
    QFETCH(QString, harumoa);
    TempProgramFolder root;
    for (const QString& file : files) {
        MakeFolderPath(root.Path() + file.left(file.lastIndexOf('/') + 1));
        WriteFileBytes(root.Path() + file, "#!/bin/sh\n");
    }
    QCOMPARE(RestartProgramPath(root.Path() + harumoaFolder), root.Path() + restova);
    // Restova knows its folder without a trailing separator.
    QCOMPARE(MainProgramPath(root.Path() + restovaFolder), root.Path() + harumoa);
}

QTEST_GUILESS_MAIN(ProgramFilesTest)
#include "tst_programfiles.moc"
