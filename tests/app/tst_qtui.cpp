/*
 * Drives QtUi against real Qt widgets. Message boxes are answered by a zero-delay timer that finds
 * the active modal box. A wait is checked against a clock, and notices go through a registered
 * sink. The main window is shown, checked for its name, title and version, and closed. Each test
 * builds its own QtUi titled "Harumoa". AnswerNextBox must be called before the blocking call it
 * answers.
 */
#include "MainWindow.h"
#include "QtUi.h"
#include "common/MessageLines.h"
#include "common/SharedState.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace harumoa;

class QtUiTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxShowsLinesAndAnswers();
    void waitLetsEventsRun();
    void noticeGoesToTheRegisteredBox();
    void mainWindowShowsTitleAndVersionAndCloses();
};

// Answers the next modal box with the given button and remembers what it showed.
static void AnswerNextBox(QMessageBox::StandardButton button, QString* text, QString* title,
                          QMessageBox::Icon* icon) {
    // The timer fires from inside the modal event loop of the Message or Ask call that follows, so
    // the box is already the active modal widget by then. The captured pointers must outlive that
    // call.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        *text = box->text();
        *title = box->windowTitle();
        *icon = box->icon();
        // Clicking the button closes the box and ends its loop, and that is what lets the blocking
        // call return the matching answer.
        box->button(button)->click();
    });
}

void QtUiTest::messageBoxShowsLinesAndAnswers() {
    QtUi ui(QStringLiteral("Harumoa"));
    MessageLineArray lines;
    const QString joined = lines.Compose({QStringLiteral("一行目"), QStringLiteral("二行目")});
    QString text, title;
    QMessageBox::Icon icon{};

    AnswerNextBox(QMessageBox::Yes, &text, &title, &icon);
    QCOMPARE(ui.Message(joined, MessageIcon::Question, MessageButtons::YesNo), MessageAnswer::Yes);
    // Compose follows each given line with a line of two spaces, so two lines become "一行目\n
    // \n二行目\n  \n". The box shows that text unchanged.
    QCOMPARE(text, QStringLiteral("一行目\n  \n二行目\n  \n"));
    QCOMPARE(title, QStringLiteral("Harumoa"));
    QCOMPARE(icon, QMessageBox::Question);

    AnswerNextBox(QMessageBox::No, &text, &title, &icon);
    // Ask returns false when No is clicked.
    QVERIFY(!ui.Ask(QStringLiteral("削除しますか？")));

    AnswerNextBox(QMessageBox::Ok, &text, &title, &icon);
    QCOMPARE(ui.Message(QStringLiteral("x"), MessageIcon::Error, MessageButtons::Ok,
                        QStringLiteral("エラー発生表示")),
             MessageAnswer::Ok);
    // The fourth argument replaces the default title, and MessageIcon::Error shows as
    // QMessageBox::Critical.
    QCOMPARE(title, QStringLiteral("エラー発生表示"));
    QCOMPARE(icon, QMessageBox::Critical);
}

void QtUiTest::waitLetsEventsRun() {
    QtUi ui(QStringLiteral("Harumoa"));
    bool ran = false;
    QTimer::singleShot(10, [&] { ran = true; });
    QElapsedTimer clock;
    clock.start();
    // The 10 ms timer must fire during the 0.2 s wait, which proves that events are processed
    // rather than the thread sleeping. The 190 ms check leaves 10 ms of slack for timer
    // granularity.
    ui.WaitSeconds(0.2);
    QVERIFY(ran);
    QVERIFY(clock.elapsed() >= 190);
}

void QtUiTest::noticeGoesToTheRegisteredBox() {
    QtUi ui(QStringLiteral("Harumoa"));
    QLabel box;
    ui.SetNoticeSink([&](const QString& text, bool visible) {
        box.setText(text);
        box.setVisible(visible);
    });
    // With -1 the sink shows the text. On the next call, the positive duration leaves the box
    // hidden as soon as ShowNotice returns.
    ui.ShowNotice(QStringLiteral("保存しました"), -1);
    QVERIFY(box.isVisible());
    QCOMPARE(box.text(), QStringLiteral("保存しました"));
    ui.ShowNotice(QStringLiteral("上書しました"), 0.05);
    QVERIFY(!box.isVisible());
}

void QtUiTest::mainWindowShowsTitleAndVersionAndCloses() {
    QtUi ui(QStringLiteral("Harumoa"));
    SharedState state(ui);
    auto* window = new MainWindow(state);
    // WA_DeleteOnClose makes close() delete the window, which the QPointer then sees as null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->objectName(), QStringLiteral("MDIForm1"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Harumoa"));
    // Minor is padded to two digits and patch to three, so version 1, 2, 3 reads "1.02.003".
    QCOMPARE(window->VersionLabel()->text(),
             QStringLiteral("%1.%2.%3")
                 .arg(HARUMOA_VERSION_MAJOR)
                 .arg(HARUMOA_VERSION_MINOR, 2, 10, QChar('0'))
                 .arg(HARUMOA_VERSION_PATCH, 3, 10, QChar('0')));
    // Closing the main window ends it: nothing keeps it alive or asks.
    QPointer<MainWindow> alive(window);
    QVERIFY(window->close());
    // QTRY_VERIFY polls because deletion on close is deferred to the event loop.
    QTRY_VERIFY(alive.isNull());
    QVERIFY(QApplication::quitOnLastWindowClosed());
}

QTEST_MAIN(QtUiTest)
#include "tst_qtui.moc"
