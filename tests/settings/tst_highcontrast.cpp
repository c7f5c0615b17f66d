/*
 * Tests the high-contrast detection in three parts. A pure function decides from a theme name and
 * the text of a desktop settings query, another variant reads the theme variable from the
 * environment, and a reader stores ON or OFF in the shared state through a query that can be
 * replaced.
 */
#include "FakeUi.h"
#include "common/SharedState.h"
#include "settings/HighContrast.h"

#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

class HighContrastTest : public QObject {
    Q_OBJECT
private slots:
    void desktopSettings();
    void desktopSettings_data();
    void themeVariableDecides();
    void readHighContrastUsesTheQuery();
};

void HighContrastTest::desktopSettings_data() {
    QTest::addColumn<QString>("gtkTheme");
    QTest::addColumn<QString>("gsettings");
    QTest::addColumn<bool>("on");
    QTest::newRow("nothing") << "" << "" << false;
    QTest::newRow("key true") << "" << "true\n" << true;
    QTest::newRow("key false") << "" << "false\n" << false;
    QTest::newRow("key unreadable") << "" << "No such schema" << false;
    // A theme named for high contrast turns it on even when the key reads false.
    QTest::newRow("HighContrast theme") << "HighContrast" << "false\n" << true;
    QTest::newRow("inverse theme") << "HighContrastInverse" << "" << true;
    QTest::newRow("theme variant") << "Adwaita:HighContrast" << "" << true;
    // The letter case of the theme name does not matter.
    QTest::newRow("lower case") << "highcontrast" << "" << true;
    QTest::newRow("ordinary theme") << "Adwaita-dark" << "" << false;
}

void HighContrastTest::desktopSettings() {
    QFETCH(QString, gtkTheme);
    QFETCH(QString, gsettings);
    QFETCH(bool, on);
    QCOMPARE(HighContrastFromDesktop(gtkTheme, gsettings), on);
}

void HighContrastTest::themeVariableDecides() {
    // The variable is saved and restored so that the rest of the process sees the same
    // environment; a variable that was unset is removed again rather than left empty.
    const QByteArray previous = qgetenv("GTK_THEME");
    qputenv("GTK_THEME", "HighContrast");
    const bool on = DesktopHighContrast();
    if (previous.isEmpty())
        qunsetenv("GTK_THEME");
    else
        qputenv("GTK_THEME", previous);
    QVERIFY(on);
}

void HighContrastTest::readHighContrastUsesTheQuery() {
    FakeUi ui;
    SharedState state(ui);
    bool desktop = true;
    int asked = 0;
    // Replacing the query keeps the test away from the real desktop, and the counter shows that
    // each read asks again.
    state.HighContrastQuery = [&] {
        ++asked;
        return desktop;
    };
    ReadHighContrast(state);
    QCOMPARE(state.HighContrast, QStringLiteral("ON"));
    QVERIFY(state.IsHighContrast());
    desktop = false;
    ReadHighContrast(state);
    QCOMPARE(state.HighContrast, QStringLiteral("OFF"));
    QCOMPARE(asked, 2);
}

QTEST_GUILESS_MAIN(HighContrastTest)
#include "tst_highcontrast.moc"
