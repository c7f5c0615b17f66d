/*
 * Checks the program's look inside one shared QApplication. A Japanese Qt translation that cannot
 * be loaded must leave Qt's English button texts. The program icon must offer every square size
 * from 16 to 256 and be drawn, and it must pass to windows without their own icon. Once the real
 * translations are loaded, standard buttons and line-edit menus must show Japanese. The tests
 * depend on their order because each one installs a translator or window icon into the
 * application, and the first one must run before any translation is loaded.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "ProgramLook.h"
#include "TestFolders.h"

using namespace harumoa;

namespace {

// Builds the line edit's standard context menu, which is owned here and deleted on return, and
// collects its action texts without separators so the test can search them for translated entries.
QStringList ActionTexts(QLineEdit& edit) {
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    return texts;
}

}  // namespace

// The functions run in this order: the application keeps what each installs.
class ProgramLookTest : public QObject {
    Q_OBJECT
private slots:
    void missingTranslationsLeaveQtsOwnTexts();
    void iconInEverySize();
    void standardButtonsAndMenusSpeakJapanese();
};

// Both a folder with no translation files and a path that does not exist must make LoadQtJapanese
// return false. The Yes button still reading "&Yes" shows that no translator was installed.
void ProgramLookTest::missingTranslationsLeaveQtsOwnTexts() {
    harumoa::test::TempProgramFolder empty;
    QVERIFY(!LoadQtJapanese(*qApp, empty.Path()));
    QVERIFY(!LoadQtJapanese(*qApp, empty.Path() + QStringLiteral("no such folder")));
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

void ProgramLookTest::iconInEverySize() {
    const QIcon icon = ProgramIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // Drawn, not blank: the corner is transparent, the middle is not.
    const QImage image = icon.pixmap(48, 48).toImage();
    // (0,0) is the corner and (24,24) the centre of the 48-pixel image. Alpha 0 there and 255 here
    // tells a drawn shape apart from an empty or fully filled pixmap.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(24, 24)), 255);

    // Every window without its own icon, dialogs included, takes it.
    ApplyProgramLook(*qApp);
    QMessageBox box;
    // A box created after ApplyProgramLook sets no icon of its own, so an equal size list shows
    // that it inherited the application-wide icon.
    QCOMPARE(box.windowIcon().availableSizes(), sizes);
}

void ProgramLookTest::standardButtonsAndMenusSpeakJapanese() {
    // The folder is printed on failure so that a missing Qt translations folder shows up in the
    // log.
    QVERIFY2(LoadQtJapanese(*qApp, QtTranslationsFolder()), qPrintable(QtTranslationsFolder()));

    QMessageBox question(QMessageBox::Question, QStringLiteral("Harumoa"), QStringLiteral("再起動しますか？"),
                         QMessageBox::Yes | QMessageBox::No);
    QVERIFY(question.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")));
    QVERIFY(question.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    // OK is compared exactly because the Japanese text is also "OK"; the other buttons only need
    // to start with their word.
    QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QVERIFY(buttons.button(QDialogButtonBox::Cancel)->text().startsWith(QStringLiteral("キャンセル")));
    QVERIFY(buttons.button(QDialogButtonBox::Close)->text().startsWith(QStringLiteral("閉じる")));

    QLineEdit edit(QStringLiteral("山田"));
    const QStringList menu = ActionTexts(edit);
    for (const QString& expected :
         {QStringLiteral("元に戻す"), QStringLiteral("切り取り"), QStringLiteral("貼り付け")})
        QVERIFY2(
            std::any_of(menu.begin(), menu.end(), [&](const QString& t) { return t.startsWith(expected); }),
            qPrintable(menu.join(QLatin1Char('|'))));
}

QTEST_MAIN(ProgramLookTest)
#include "tst_programlook.moc"
