/*
 * Tests message text building. JoinMessageLines and MessageLineArray::Compose turn numbered slots
 * into one string, with E after each line, stopping at a slot that is exactly "*". ReportError
 * turns a Failure into one error box shown through the UI, and Guarded runs a function, reports
 * anything it throws and returns whether it finished. FakeUi records each box so that its title,
 * icon, buttons and text can be checked.
 */
#include "FakeUi.h"
#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/MessageLines.h"

#include <QTest>

using namespace harumoa;

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void join_data();
    void join();
    void composeLeavesOlderTailBehindMarker();
    void reportError_data();
    void reportError();
    void guardedStopsAndReports();
};

// E follows every joined line, the last one included.
static const QString E = QStringLiteral("\r  \r");

void MessagesTest::join_data() {
    QTest::addColumn<QStringList>("given");  // slots 1.. in order
    QTest::addColumn<QString>("expected");
    QTest::newRow("two lines") << QStringList{"A", "B", "*"} << QString("A" + E + "B" + E);
    QTest::newRow("empty line") << QStringList{"A", "", "*"} << QString("A" + E + E);
    // With the marker in slot 1, the result is empty even though later slots hold text.
    QTest::newRow("marker first") << QStringList{"*", "left", "over"} << QString();
    QTest::newRow("leftovers after marker") << QStringList{"A", "*", "old", "older"}
                                            << QString("A" + E);
    // Only a slot that is exactly "*" ends the text; a space or a second asterisk makes it an
    // ordinary line.
    QTest::newRow("near-markers are lines") << QStringList{" *", "**", "* ", "*"}
                                            << QString(" *" + E + "**" + E + "* " + E);
}

void MessagesTest::join() {
    QFETCH(QStringList, given);
    QFETCH(QString, expected);
    MessageLineArray lines;
    // Slot 0 is left unused; given[0] goes to slot 1.
    for (int i = 0; i < given.size(); ++i) lines[i + 1] = given[i];
    QCOMPARE(JoinMessageLines(lines), expected);
}

void MessagesTest::composeLeavesOlderTailBehindMarker() {
    MessageLineArray lines;
    QString all;
    for (int i = 1; i <= 20; ++i) {
        lines[i] = QString::number(i);
        all += QString::number(i) + E;
    }
    // No marker anywhere: all twenty slots are joined.
    QCOMPARE(JoinMessageLines(lines), all);

    // Compose fills slots 1 and 2 and puts the marker in slot 3, so joining stops after "y" while
    // slots 4 to 20 keep their old text.
    QCOMPARE(lines.Compose({"x", "y"}), QString("x" + E + "y" + E));
    QCOMPARE(lines[3], QString("*"));
    QCOMPARE(lines[4], QString("4"));  // nothing clears the slots between messages
}

void MessagesTest::reportError_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("contentLine");
    QTest::addColumn<QString>("remedyLine");
    // For codes 53, 70 and 75 the content line comes from the code, not from the given
    // description, and code 53 gets an empty remedy. Unlisted code 13 shows its description as the
    // content.
    QTest::newRow("53") << 53 << QString("whatever")
                        << QString("　エラー内容： 指定のファイルが見つかりません。")
                        << QString("　エラー処置： ");
    QTest::newRow("70") << 70 << QString()
                        << QString("　エラー内容： ファイルが使われています。")
                        << QString("　エラー処置： ファイルを終了させて　再度プログラムを実行してください。");
    QTest::newRow("75") << 75 << QString() << QString("　エラー内容： パス名が無効です。")
                        << QString("　エラー処置： ファイルを開いている場合は閉じてから実行して下さい。");
    QTest::newRow("unlisted") << 13 << QString("型が一致しません。")
                              << QString("　エラー内容： 型が一致しません。")
                              << QString("　エラー処置： ");
}

void MessagesTest::reportError() {
    QFETCH(int, code);
    QFETCH(QString, description);
    QFETCH(QString, contentLine);
    QFETCH(QString, remedyLine);
    test::FakeUi ui;
    MessageLineArray lines;
    // The location text is shown unchanged after "エラーの場所：".
    ReportError(ui, lines, "ReadData :  4669", Failure(code, description));

    QCOMPARE(ui.messages.size(), size_t(1));
    const auto& box = ui.LastMessage();
    QCOMPARE(box.title, QString("エラー発生表示"));
    QCOMPARE(box.icon, MessageIcon::Information);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    // The box is a header, location, number, content, remedy and restart advice, each followed by
    // E, plus one extra E at the end.
    const QString expected = "===== Subroutine　Error ====" + E + "エラーの場所： ReadData :  4669" + E +
                             "　エラー番号： " + QString::number(code) + E + contentLine + E +
                             remedyLine + E +
                             "操作で復旧できない場合は プログラムの再起動をお願いします。" + E + E;
    QCOMPARE(box.text, expected);
}

void MessagesTest::guardedStopsAndReports() {
    test::FakeUi ui;
    MessageLineArray lines;
    int reached = 0;
    // The throw leaves the lambda, so reached stays 1 and Guarded returns false.
    const bool finished = Guarded(ui, lines, "Sub X :  1   ", [&] {
        reached = 1;
        throw Failure::WithCode(ErrorCode::PathNotFound);
        reached = 2;
    });
    QVERIFY(!finished);
    QCOMPARE(reached, 1);
    QVERIFY(ui.LastMessage().text.contains("エラーの場所： Sub X :  1   \r"));
    QVERIFY(ui.LastMessage().text.contains("指定のディレクトリは見当たりません。"));

    // A standard exception is reported too, with a code of its own.
    QVERIFY(!Guarded(ui, lines, "L", [] { throw std::out_of_range("index"); }));
    QVERIFY(ui.LastMessage().text.contains("　エラー番号： 9\r"));
    // A function that returns normally gives true and shows no box, leaving two boxes in all.
    QVERIFY(Guarded(ui, lines, "L", [] {}));
    QCOMPARE(ui.messages.size(), size_t(2));
}

QTEST_GUILESS_MAIN(MessagesTest)
#include "tst_messages.moc"
