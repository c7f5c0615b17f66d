// The program used with the keyboard alone: a payment entered and saved,
// the transfer screen opened and its CSV written with key events on the
// real widgets; the shortcuts; the commands as assistive tools see them;
// Tab in reading order.

#include "AnalysisScreen.h"
#include "DataEntryScreen.h"
#include "DataEntryScreenWidgets.h"
#include "FakeUi.h"
#include "GridView.h"
#include "MainWindow.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TestFolders.h"
#include "TransferScreen.h"
#include "common/SharedState.h"
#include "records/EntryRules.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "transfer/CsvOutputs.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// The program after a normal start (sample data) over a temporary folder.
struct Program {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    SingleInstance instance;
    MainWindow window{state};
    StartUpRoutine startUp{state, window, instance};
    int ended = 0;

    Program() {
        ui.SetToday(QDate(2024, 3, 5));
        state.HighContrastQuery = [] { return false; };
        window.EndProgram = [this] { ++ended; };
        if (!startUp.Run()) qFatal("start-up failed");
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qWarning("main window not active");
        QCoreApplication::processEvents();
        ui.Clear();
    }

    // The payment records on disk.
    int Payments() const {
        const QString path = state.DataFolder + RecordFileName(FileKind::Expense);
        return int(QFileInfo(path).size() / RecordLength(FileKind::Expense));
    }
    DataEntryScreen& Entry() { return *static_cast<DataEntryScreen*>(window.Screen(1)); }
    TransferScreen& Transfer() { return *static_cast<TransferScreen*>(window.Screen(3)); }
};

QWidget* Focus() { return QApplication::focusWidget(); }

QString NameOf(const QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("(none)"); }

// One key press where the keyboard's focus is (the window when nothing has it).
void Key(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focus() ? Focus() : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// Presses Tab until target has the focus; false when it never comes.
bool TabTo(QWidget* window, const QWidget* target, int limit = 120) {
    for (int i = 0; i < limit && Focus() != target; ++i) Key(window, Qt::Key_Tab);
    return Focus() == target;
}

// Moves a grid's current cell with the arrow keys to (row, col).
void ArrowTo(QWidget* window, GridView* view, int row, int col) {
    for (int guard = 0; guard < 60 && view->Table().Row() != row; ++guard)
        Key(window, view->Table().Row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int guard = 0; guard < 60 && view->Table().Col() != col; ++guard)
        Key(window, view->Table().Col() < col ? Qt::Key_Right : Qt::Key_Left);
}

// The cell of the calendar grid that shows the given day of its month.
QPair<int, int> DayCell(const Grid& calendar, int day) {
    for (int r = 1; r < calendar.Rows(); ++r)
        for (int c = 0; c < calendar.Cols(); ++c)
            if (calendar.TextMatrix(r, c).trimmed() == QString::number(day)) return {r, c};
    return {-1, -1};
}

// Every widget that takes the keyboard's focus while it lives.
struct FocusLog {
    QList<QWidget*> seen;
    QMetaObject::Connection connection = QObject::connect(
        qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) { if (now) seen.append(now); });
    ~FocusLog() { QObject::disconnect(connection); }
    // The menu entries among them.
    QStringList MenuEntries(const MainWindow& window) const {
        QStringList names;
        for (QWidget* widget : seen)
            for (int index : MainWindow::MenuIndices)
                if (widget == window.Picture1[size_t(index)]) names << widget->objectName();
        return names;
    }
};

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void firstPaymentAndCsvWithKeysOnly();
    void menuShortcuts_data();
    void menuShortcuts();
    void deleteKeyAsksOnlyOutsideTyping();
    void commandsAreNamedButtonsWithTheirShortcut();
    void tabFollowsReadingOrder();
    void inputsAreNamedByTheirLabels();
    void closingListsAndPanelsKeepTheFocusNearby();
    void everyFocusableWidgetHasAName_data();
    void everyFocusableWidgetHasAName();
};

void KeyboardTest::firstPaymentAndCsvWithKeysOnly() {
    Program p;
    DataEntryScreen& entry = p.Entry();
    QVERIFY(entry.isVisible());
    const int recordsBefore = p.Payments();

    // Tab into the date input, whose help sentence comes with the focus;
    // Enter leads into the calendar.
    QVERIFY2(TabTo(&p.window, entry.Text1[1]), qPrintable(NameOf(Focus())));
    QVERIFY(!p.ui.mouseHelp.isEmpty());
    QCOMPARE(p.ui.mouseHelp.last(), InputHelp(1, p.state.Entry.FacilityKind));
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid1));
    const auto [dayRow, dayCol] = DayCell(entry.Controls().VSFlexGrid1, 12);
    QVERIFY(dayRow > 0);
    ArrowTo(&p.window, entry.VSFlexGrid1, dayRow, dayCol);
    Key(&p.window, Qt::Key_Space);
    QCOMPARE(entry.Text1[1]->text(), QStringLiteral("2024/03/12"));

    // The pick moved on to the family list, and the focus with it.
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid2));
    ArrowTo(&p.window, entry.VSFlexGrid2, 1, 1);
    Key(&p.window, Qt::Key_Return);
    const QString person = p.state.Entry.VSFlexGrid2.TextMatrix(1, 1);
    QCOMPARE(entry.Text1[2]->text(), person);

    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid3));
    ArrowTo(&p.window, entry.VSFlexGrid3, 1, 2);
    Key(&p.window, Qt::Key_Return);
    const QString facility = p.state.Entry.VSFlexGrid3.TextMatrix(1, 2);
    QVERIFY(!facility.isEmpty());
    QCOMPARE(entry.Text1[5]->text(), facility);

    // Content, then Tab to the result list beside it.
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid4));
    ArrowTo(&p.window, entry.VSFlexGrid4, 1, 1);
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(entry.Text1[9]->text(), p.state.Entry.VSFlexGrid4.TextMatrix(1, 1));
    Key(&p.window, Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid5));
    ArrowTo(&p.window, entry.VSFlexGrid5, 1, 1);
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(entry.Text1[10]->text(), p.state.Entry.VSFlexGrid5.TextMatrix(1, 1));

    // The keypad frame: the focus waits in 支払医療費.
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.Text1[11]));
    entry.Text1[11]->selectAll();
    QTest::keyClicks(Focus(), QStringLiteral("4321"));
    // The facility's fare came along into その他交通費.
    const int fare = entry.Text1[14]->text().remove(QLatin1Char(',')).toInt();
    QVERIFY(fare > 0);
    Key(&p.window, Qt::Key_N, Qt::ControlModifier);  // 新規保存
    QCOMPARE(p.Payments(), recordsBefore + 1);
    OpenRecordFile(p.state, FileKind::Expense);
    ReadRecord(p.state, FileKind::Expense, recordsBefore + 1);
    CloseRecordFile(p.state, FileKind::Expense);
    const MedicalExpenseRecord saved = p.state.Files.Expense;
    QCOMPARE(saved.PaymentDate, QStringLiteral("2024/03/12"));
    QCOMPARE(saved.PersonName, person);
    QCOMPARE(saved.FacilityName, facility);
    QCOMPARE(saved.MedicalCost, 4321);

    // Alt+3 opens the transfer screen; the year list and CSV出力 by keys.
    Key(&p.window, Qt::Key_3, Qt::AltModifier);
    TransferScreen& transfer = p.Transfer();
    QVERIFY(transfer.isVisible());
    QVERIFY(TabTo(&p.window, transfer.Combo1));
    const int year = transfer.Combo1->findText(QStringLiteral("2024"));
    QVERIFY(year >= 0);
    while (transfer.Combo1->currentIndex() != year)
        Key(&p.window, transfer.Combo1->currentIndex() < year ? Qt::Key_Down : Qt::Key_Up);
    QVERIFY(TabTo(&p.window, transfer.Picture2[3]));
    p.ui.AnswerYes(3);
    Key(&p.window, Qt::Key_Return);

    const QStringList written = QDir(TransferCsvFolder()).entryList({"*.csv"}, QDir::Files);
    QCOMPARE(written.size(), 1);
    const QString csv = DecodeCp932(ReadFileBytes(TransferCsvFolder() + written[0]));
    const QString line =
        QStringLiteral("\"%1\",\"%2\",\"該当する\",\"\",\"\",\"該当する\",%3,0,\"2024/03/12\"\r\n")
            .arg(person, facility)
            .arg(4321 + fare);
    QStringList ours;
    for (const QString& written : csv.split(QStringLiteral("\r\n")))
        if (written.contains(QStringLiteral("2024/03/12"))) ours << written;
    QCOMPARE(ours, QStringList{line.chopped(2)});
    QCOMPARE(p.ui.unscriptedQuestions, 0);
}

void KeyboardTest::menuShortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("screen");
    QTest::newRow("Alt+2 master") << int(Qt::Key_2) << int(Qt::AltModifier) << 2;
    QTest::newRow("Alt+5 analysis") << int(Qt::Key_5) << int(Qt::AltModifier) << 5;
    QTest::newRow("Alt+6 settings") << int(Qt::Key_6) << int(Qt::AltModifier) << 8;
    QTest::newRow("Ctrl+PageDown next") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+PageUp wraps to the last") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 8;
}

void KeyboardTest::menuShortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, screen);
    Program p;
    QCOMPARE(p.state.CurrentScreen, qint16(1));
    Key(&p.window, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(p.state.CurrentScreen, qint16(screen));
    QVERIFY(p.window.Screen(screen)->isVisible());
    QVERIFY(!p.window.Screen(1)->isVisible());

    // F1 opens the manual (here: not installed, so the message says so);
    // Ctrl+Q ends as 終了 does.
    Key(&p.window, Qt::Key_F1);
    QCOMPARE(int(p.ui.messages.size()) + int(p.ui.openings.size()), 1);
    QCOMPARE(p.ended, 0);
    Key(&p.window, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(p.ended, 1);
}

void KeyboardTest::deleteKeyAsksOnlyOutsideTyping() {
    Program p;
    DataEntryScreen& entry = p.Entry();
    const int records = p.Payments();
    QVERIFY(records > 0);

    // In an amount that is being typed, Delete removes a character.
    entry.Text1[11]->setFocus(Qt::OtherFocusReason);
    entry.Text1[11]->setText(QStringLiteral("123"));
    entry.Text1[11]->setCursorPosition(0);
    Key(&p.window, Qt::Key_Delete);
    QCOMPARE(entry.Text1[11]->text(), QStringLiteral("23"));
    QVERIFY(p.ui.messages.empty());

    // Elsewhere it is 削除 with its question; No keeps the record.
    entry.Text1[2]->setFocus(Qt::OtherFocusReason);
    p.ui.AnswerNo();
    Key(&p.window, Qt::Key_Delete);
    QCOMPARE(int(p.ui.messages.size()), 1);
    QCOMPARE(p.ui.LastMessage().buttons, MessageButtons::YesNo);
    QCOMPARE(p.Payments(), records);
}

void KeyboardTest::commandsAreNamedButtonsWithTheirShortcut() {
    Program p;
    for (int index : MainWindow::ScreenIndices) p.window.Screen(index);
    // Every picture button of every screen and the menu: a button that Tab
    // reaches, named by its caption.
    int commands = 0;
    for (QWidget* widget : p.window.findChildren<QWidget*>()) {
        if (!widget->property("harumoaCommand").toBool()) continue;
        ++commands;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        QVERIFY(widget->focusPolicy() & Qt::TabFocus);
        QVERIFY(face->actionInterface());
        // The caption shown is the name read.
        for (QLabel* label : widget->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->pixmap().isNull())
                QCOMPARE(face->text(QAccessible::Name), label->text());
    }
    QVERIFY(commands > 20);

    DataEntryScreen& entry = p.Entry();
    const QList<QPair<QWidget*, QString>> tips = {
        {p.window.Picture1[1], QStringLiteral("データ入力 (Alt+1)")},
        {p.window.Picture1[8], QStringLiteral("各種設定 (Alt+6)")},
        {p.window.Picture1[9], QStringLiteral("終了 (Ctrl+Q)")},
        {entry.Command7[1], QStringLiteral("上書保存 (Ctrl+S)")},
        {entry.Command7[2], QStringLiteral("新規保存 (Ctrl+N)")},
        {entry.Picture3[4], QStringLiteral("削除 (Del)")},
    };
    for (const auto& [widget, tip] : tips) QCOMPARE(widget->toolTip(), tip);

    // The press action of an assistive tool runs the command: 各種設定.
    QAccessible::queryAccessibleInterface(p.window.Picture1[8])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(p.state.CurrentScreen, qint16(8));
}

void KeyboardTest::tabFollowsReadingOrder() {
    Program p;
    DataEntryScreen& entry = p.Entry();
    p.window.ShowScreen(1);
    QCoreApplication::processEvents();
    // Walk the whole chain once from the first menu entry.
    p.window.Picture1[1]->setFocus(Qt::TabFocusReason);
    QList<QWidget*> seen;
    for (int i = 0; i < 200 && !seen.contains(Focus()); ++i) {
        seen.append(Focus());
        Key(&p.window, Qt::Key_Tab);
    }
    const auto at = [&](const QWidget* widget) { return seen.indexOf(const_cast<QWidget*>(widget)); };
    // The menu left to right, then the toolbar, then the inputs ① to ⑤ in
    // their numbered order, then the pick list beside them.
    QList<QWidget*> expected;
    for (int index : MainWindow::MenuIndices) expected.append(p.window.Picture1[size_t(index)]);
    for (int i = 1; i <= 5; ++i) expected.append(entry.Picture3[size_t(i)]);
    expected.append(entry.Command7[1]);
    expected.append(entry.Command7[2]);
    for (int i = 1; i <= 16; ++i) expected.append(entry.Text1[size_t(i)]);
    int previous = -1;
    for (QWidget* widget : expected) {
        QVERIFY2(at(widget) > previous, qPrintable(NameOf(widget)));
        previous = at(widget);
    }
    // Tab into input 16 showed the keypad beside the inputs.
    QVERIFY(at(entry.Option3[1]) > at(entry.Text1[16]));
}

void KeyboardTest::inputsAreNamedByTheirLabels() {
    Program p;
    p.window.ShowScreen(1);
    QCoreApplication::processEvents();
    // Every text box of the data-entry screen has a name a screen reader
    // can say.
    QStringList unnamed;
    for (QLineEdit* input : p.Entry().findChildren<QLineEdit*>()) {
        if (!input->isVisible()) continue;
        if (QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << input->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

    // The names are the labels' words, and follow a label that changes.
    DataEntryScreen& entry = p.Entry();
    const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    QCOMPARE(name(entry.Text1[2]), QStringLiteral("受診者"));
    QCOMPARE(name(entry.Text1[11]), QStringLiteral("支払医療費"));
    QCOMPARE(name(entry.Text1[5]), QStringLiteral("医療機関名"));
    QTest::mouseClick(entry.Option2[2], Qt::LeftButton);
    QCOMPARE(name(entry.Text1[5]), QStringLiteral("薬局名"));
}

void KeyboardTest::closingListsAndPanelsKeepTheFocusNearby() {
    Program p;
    DataEntryScreen& entry = p.Entry();
    FocusLog log;
    const auto noMenuEntry = [&] { return log.MenuEntries(p.window).join(", "); };

    // Each pick list closes after its pick; the focus goes on to the list
    // shown next without passing the menu.
    QVERIFY(TabTo(&p.window, entry.Text1[1]));
    log.seen.clear();
    Key(&p.window, Qt::Key_Return);
    const auto [dayRow, dayCol] = DayCell(entry.Controls().VSFlexGrid1, 12);
    ArrowTo(&p.window, entry.VSFlexGrid1, dayRow, dayCol);
    Key(&p.window, Qt::Key_Space);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid2));
    ArrowTo(&p.window, entry.VSFlexGrid2, 1, 1);
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid3));
    ArrowTo(&p.window, entry.VSFlexGrid3, 1, 2);
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid4));
    ArrowTo(&p.window, entry.VSFlexGrid4, 1, 1);
    Key(&p.window, Qt::Key_Return);
    Key(&p.window, Qt::Key_Tab);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.VSFlexGrid5));
    ArrowTo(&p.window, entry.VSFlexGrid5, 1, 1);
    Key(&p.window, Qt::Key_Return);
    QCOMPARE(Focus(), static_cast<QWidget*>(entry.Text1[11]));
    QCOMPARE(noMenuEntry(), QString());

    // A save by key keeps the focus on the screen.
    QTest::keyClicks(Focus(), QStringLiteral("1234"));
    log.seen.clear();
    Key(&p.window, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(noMenuEntry(), QString());
    QVERIFY2(entry.isAncestorOf(Focus()), qPrintable(NameOf(Focus())));

    // A screen chosen by key takes the focus into itself.
    log.seen.clear();
    Key(&p.window, Qt::Key_3, Qt::AltModifier);
    QVERIFY2(p.Transfer().isAncestorOf(Focus()), qPrintable(NameOf(Focus())));
    Key(&p.window, Qt::Key_1, Qt::AltModifier);

    // The analysis screen: 集計開始 hands the focus to the totals, the
    // results' 戻る back to the current keyword list, the lists' 戻る to
    // 集計条件 that opens them again.
    Key(&p.window, Qt::Key_5, Qt::AltModifier);
    auto& analysis = *static_cast<AnalysisScreen*>(p.window.Screen(5));
    QVERIFY(analysis.Frame2->isVisible());
    const auto pressIn = [&](QWidget* command) {
        if (!TabTo(&p.window, command)) return false;
        log.seen.clear();
        Key(&p.window, Qt::Key_Return);
        return true;
    };
    QVERIFY(pressIn(analysis.Picture2[1]));
    QVERIFY(analysis.Frame6->isVisible());
    QCOMPARE(Focus(), static_cast<QWidget*>(analysis.VSFlexGrid2));
    QCOMPARE(noMenuEntry(), QString());
    QVERIFY(pressIn(analysis.Picture3));
    QVERIFY(analysis.Frame2->isVisible());
    QCOMPARE(Focus(), static_cast<QWidget*>(analysis.List1[size_t(analysis.Analysis().CurrentCategory)]));
    QCOMPARE(noMenuEntry(), QString());
    QVERIFY(pressIn(analysis.Picture2[2]));
    QVERIFY(!analysis.Frame2->isVisible());
    QCOMPARE(Focus(), static_cast<QWidget*>(analysis.Picture1[2]));
    QCOMPARE(noMenuEntry(), QString());
}

void KeyboardTest::everyFocusableWidgetHasAName_data() {
    QTest::addColumn<int>("screen");
    for (int index : MainWindow::ScreenIndices) QTest::newRow(qPrintable(QString::number(index))) << index;
}

void KeyboardTest::everyFocusableWidgetHasAName() {
    // Whatever Tab reaches on a screen, a screen reader can say what it is.
    QFETCH(int, screen);
    Program p;
    p.window.ShowScreen(screen);
    QCoreApplication::processEvents();
    // What the screen shows now, and what it hides until asked for (a
    // results frame, another page, the next pick list).
    QWidget* current = p.window.Screen(screen);
    QStringList unnamed;
    int focusable = 0;
    for (QWidget* widget : p.window.findChildren<QWidget*>()) {
        if (!widget->isVisible() && !current->isAncestorOf(widget)) continue;
        if (!widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
        if (widget->focusProxy() || qobject_cast<QComboBox*>(widget->parentWidget())) continue;
        ++focusable;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
    }
    QVERIFY(focusable > 5);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
