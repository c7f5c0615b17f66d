// harumoa-bench: times the program's steps on generated households.
//
// The parent run starts one child process per household (so each reports its
// own peak memory), collects their figures and prints one table: operation,
// milliseconds per household (median of the repetitions) and the ratio to the
// reference, reading and decoding the payment file once.
//
// Each child writes its household into a temporary program folder through the
// program's own record writers and drives the real main window and screens on
// the platform it was given (offscreen in scripts/bench.sh). Waits the program
// asks for (notices, the search pause) are not slept, so the figures are the
// work itself. A step whose first run takes longer than five seconds is not
// repeated.

#include "AnalysisScreen.h"
#include "DataEntryScreen.h"
#include "DataEntryScreenWidgets.h"
#include "GridModel.h"
#include "GridView.h"
#include "Household.h"
#include "MainWindow.h"
#include "MasterScreen.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TransferScreen.h"
#include "common/SharedState.h"
#include "common/Ui.h"
#include "records/EntryRules.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "transfer/Totals.h"
#include "transfer/TransferView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace harumoa;
using namespace harumoa::bench;

namespace {

// The fixed year behind BenchUi's clock, the display-year file, the transfer year filter, the
// analysis year tick and the new-save dates; it equals HouseholdSize's default lastYear, so the
// generated current-year share of payments falls in this year.
constexpr int CurrentYear = 2026;
// Time and TimeStartUp stop repeating a step once one run exceeds this, and PrintTable then stars
// the figure because its run count is below the requested repetitions.
constexpr double RepeatLimitMs = 5000.0;

// Answers every question Yes, opens nothing, never sleeps; counts the error
// reports so a failing step cannot pass for a fast one.
class BenchUi : public Ui {
public:
    BenchUi() : Ui(QStringLiteral("Harumoa")) {}
    void ShowNotice(const QString&, double) override {}
    void ShowMouseHelp(const QString&) override {}
    // Runs pending events once instead of waiting, so a pause the program asks for costs only that
    // event pass.
    void WaitSeconds(double) override { QCoreApplication::processEvents(); }
    int OpenDocument(const QString&) override { return ShellResult::Success; }
    int OpenWebAddress(const QString&) override { return ShellResult::Success; }
    int ShowFolder(const QString&) override { return ShellResult::Success; }
    int StartProgram(const QString&) override { return ShellResult::Success; }
    QString ChooseFile(const QString&, const QString&, const QString&) override { return {}; }
    // A fixed clock of 1 December CurrentYear, 10:00, so anything the program dates from it comes
    // out the same in every run and every child.
    QDateTime Now() const override { return QDateTime(QDate(CurrentYear, 12, 1), QTime(10, 0)); }

    // Run prints this count as the "errors" line; the parent then fails the whole run if any
    // household reports one.
    int errors = 0;

protected:
    // Only an Error icon with a lone OK button counts. YesNo questions get Yes, so every
    // confirmation goes ahead, and every other kind gets Ok. The text goes to stderr with carriage
    // returns turned into spaces, so it stays on one line; the parent forwards the child's stderr.
    MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString&) override {
        // A refusal or failure (a question is answered and counts as none).
        if (icon == MessageIcon::Error && buttons == MessageButtons::Ok) {
            ++errors;
            std::fprintf(stderr, "message: %s\n", qPrintable(QString(text).replace(u'\r', u' ')));
        }
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
};

// Lets every pending event run, paints included.
void Settle() {
    // Events posted while one pass runs are picked up by the next pass, so handlers that post
    // further events still finish before timing moves on.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The program as main() builds it, started over the program folder.
struct Program {
    // Members are built in declaration order and destroyed in reverse: state needs ui, window
    // needs state, and startUp needs state, window and instance, so this order must stay.
    BenchUi ui;
    SharedState state{ui};
    SingleInstance instance;
    MainWindow window{state};
    StartUpRoutine startUp{state, window, instance};

    // High contrast is reported as off and EndProgram is replaced with an empty function. A
    // refused start-up aborts the child. Because the closing Settle is inside the constructor,
    // TimeStartUp's timing of make_unique includes the first paints.
    Program() {
        state.HighContrastQuery = [] { return false; };
        window.EndProgram = [] {};
        if (!startUp.Run()) qFatal("start-up refused to run");
        Settle();
    }
    // The cast is unchecked, so index and type must match the screens used here: 1 data entry, 2
    // master, 3 transfer, 5 analysis.
    template <class Screen>
    Screen& At(int index) {
        return *static_cast<Screen*>(window.Screen(index));
    }
    void Switch(int index) {
        // Switches screens the way a user does, by clicking the window's Label1 entry for that
        // index.
        QTest::mouseClick(window.Label1[size_t(index)], Qt::LeftButton);
        Settle();
    }
};

void Click(QWidget* widget) {
    // Clicks at (3,3), just inside the top-left corner, so even a small label gets the click at a
    // known point.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    Settle();
}

void PressToolbar(DataEntryScreen& screen, int item) {
    // A separate press and release at the centre of the caption label's geometry reach the picture
    // button at the spot a user would click.
    DataEntryPictureButton* button = screen.Picture3[size_t(item)];
    const QPoint at = button->CaptionLabel()->geometry().center();
    QTest::mousePress(button, Qt::LeftButton, {}, at);
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    Settle();
}

void ClickCell(GridView& view, int row, int col) {
    // Settles first so the grid has laid out its current rows before CellSurface is asked. A cell
    // with no surface aborts rather than being timed as a click that did nothing.
    Settle();
    QWidget* surface = view.CellSurface(row, col);
    if (!surface) qFatal("cell %d,%d is not shown", row, col);
    QTest::mouseClick(surface, Qt::LeftButton, {}, view.CellRect(row, col).center());
    Settle();
}

// Replaces the text of a box as typing would (the screens follow edits, not
// texts set by the program).
void Type(QLineEdit* box, const QString& text) {
    // Select-all plus Delete empties the box through editing. Each character is then sent as a key
    // event with Key_unknown and the character as its text, so full-width and Japanese characters
    // with no key code still arrive as typed input. If the final text differs, for example because
    // the box refused a character, the child aborts.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &release);
    }
    if (box->text() != text) qFatal("typing into %s gave %s", qPrintable(box->objectName()), qPrintable(box->text()));
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak of the whole process, so 204800 kilobytes gives 200.0. This is why
    // every household runs in a child of its own.
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// One household in this process; prints "name<TAB>milliseconds" lines.
class HouseholdRun {
public:
    // Appointments are payments/20 clamped to 20..500, and facilities are payments/50 clamped to
    // 10..200. For example, 10000 and 100000 payments both give 500 and 200, while 200 payments
    // give 20 (10 raised) and 10 (4 raised).
    HouseholdRun(int payments, int repetitions) : repetitions_(repetitions) {
        size_.payments = payments;
        size_.appointments = std::min(500, std::max(20, payments / 20));
        size_.facilities = std::min(200, std::max(10, payments / 50));
    }

    int Run() {
        if (!home_.isValid()) qFatal("no temporary folder");
        // The variable is set, with a trailing slash, before the folder is prepared or the program
        // starts, so both see the temporary folder.
        qputenv("HARUMOA_HOME", QFile::encodeName(home_.path() + u'/'));
        PrepareFolder();

        // The reference runs first, so its name is the first "op" line, which PrintTable divides
        // every step by.
        Time("reference: read and decode the payment file", [] {}, [&] { ReadPaymentsOnce(); });
        TimeStartUp();
        // Later steps use the program left by the last start-up run, and each step starts from the
        // screen the previous one left. The entry steps, which change the payment file, come last.
        Program& p = *program_;

        auto& entry = p.At<DataEntryScreen>(1);
        // Prepare hides the record list, so each timed press shows it from hidden; the
        // HideRecordList after it leaves the list closed for the screen switches.
        Time("作成データ表示 (record list shown)", [&] { HideRecordList(entry); },
             [&] { PressToolbar(entry, ToolbarItem::RecordList); });
        HideRecordList(entry);
        // Only the first visit to a screen is a first visit, so it is timed once; later visits are
        // timed by switching away to screen 1 in prepare.
        TimeOnce("switch to 転送データ表示, first", [&] { p.Switch(3); });
        Time("switch to 転送データ表示, later", [&] { p.Switch(1); }, [&] { p.Switch(3); });
        TransferSteps(p);
        TimeOnce("switch to DB解析, first", [&] { p.Switch(5); });
        Time("switch to DB解析, later", [&] { p.Switch(1); }, [&] { p.Switch(5); });
        AnalysisSteps(p);
        Time("switch to 受診予約", [&] { p.Switch(1); }, [&] { p.Switch(4); });
        Time("switch to 環境設定", [&] { p.Switch(1); }, [&] { p.Switch(8); });
        Time("switch to マスター登録", [&] { p.Switch(1); }, [&] { p.Switch(2); });
        // Selects the facility list on the master screen before its save is timed.
        Click(p.At<MasterScreen>(2).Label1[2]);  // the facility list
        Time("master list save (facilities)", [] {}, [&] { Click(p.At<MasterScreen>(2).Label2); });
        Time("switch to データ入力", [&] { p.Switch(2); }, [&] { p.Switch(1); });
        EntrySteps(p);

        QTextStream out(stdout);
        // RunChild reads these "peak" and "errors" lines; the program is destroyed before
        // returning, while QApplication still exists.
        out << "peak\t" << PeakMegabytes() << '\n';
        out << "errors\t" << p.ui.errors << '\n';
        program_.reset();
        return 0;
    }

private:
    // Uses its own BenchUi and SharedState, so nothing here reaches the program's error count. The
    // data folder is set and created before WriteHousehold, which needs it to exist.
    void PrepareFolder() {
        BenchUi ui;
        SharedState state(ui);
        QDir().mkpath(SampleDataFolder());
        QDir().mkpath(SettingsFolder());
        WriteSampleDataSet(state);
        WriteDataModeFile(2);
        WriteImportPreviousFile(0);
        WriteDisplayYearFile(qint16(CurrentYear));
        state.DataFolder = UserDataFolder();
        QDir().mkpath(state.DataFolder);
        WriteHousehold(state, size_);
        // The tax agency's form comes from outside the project; without it
        // the step that opens it is left out.
        const QString form = qEnvironmentVariable("HARUMOA_FIXTURES") + QStringLiteral("/iryouhi_form_v3.1.xlsx");
        // The copy result decides whether TransferSteps times the form step.
        ntaFormCopied_ = QFile::exists(form) &&
                         QFile::copy(form, UserDataFolder() + QStringLiteral("国税庁フォーム.xlsx"));
    }

    // Reading every record from 1 to Count and summing TotalPaid makes the decode real work; a
    // zero sum aborts, so an empty or unread file cannot pass as a fast reference.
    void ReadPaymentsOnce() {
        BenchUi ui;
        SharedState state(ui);
        state.DataFolder = UserDataFolder();
        OpenedRecordFile file(state, FileKind::Expense);
        qint64 sum = 0;
        for (int n = 1; n <= file.Count(); ++n) sum += file.Read<MedicalExpenseRecord>(n).TotalPaid;
        if (sum == 0) qFatal("the payment file reads as empty");
    }

    // The previous program is destroyed and events are settled before the timer starts, so
    // teardown is not counted. The last program built stays in program_ for all later steps.
    void TimeStartUp() {
        std::vector<double> runs;
        for (int i = 0; i < repetitions_; ++i) {
            program_.reset();
            Settle();
            QElapsedTimer timer;
            timer.start();
            program_ = std::make_unique<Program>();
            runs.push_back(timer.nsecsElapsed() / 1e6);
            if (runs.back() > RepeatLimitMs) break;
        }
        Report("start-up to idle (notice wait excluded)", runs);
    }

    void TransferSteps(Program& p) {
        auto& screen = p.At<TransferScreen>(3);
        TransferState& view = screen.Transfer();
        // findText gives the combo item holding the current year. Emitting activated imitates a
        // user's choice, which setCurrentIndex alone would not signal.
        const int yearItem = screen.Combo1->findText(QString::number(CurrentYear));
        // Clicking Label1[3] restores the full list; prepare steps call it first, so no filter
        // carries over from an earlier run.
        const auto showAll = [&] { Click(screen.Label1[3]); };  // 再表示
        Time("year filter", showAll, [&] {
            emit screen.Combo1->activated(yearItem);
            Settle();
        });
        // Prepare types the keyword, and only the click on Label1[1] is timed.
        Time("keyword search (全検索)", [&] {
            showAll();
            Type(screen.Text1, QStringLiteral("ＭＲＩ"));
        }, [&] { Click(screen.Label1[1]); });
        // If the search left as many rows visible as the grid has, it did nothing and its time
        // would mean nothing, so the child aborts.
        if (view.VSFlexGrid1.VisibleRowCount() >= view.VSFlexGrid1.Rows()) qFatal("the search hid nothing");
        // Clicks header row 0, column 5, to sort.
        Time("header sort", showAll, [&] { ClickCell(*screen.VSFlexGrid1, 0, 5); });
        Time("重複 (duplicate finder)", [&] {
            showAll();
            Type(screen.Text1, QStringLiteral("重複"));
        }, [&] { Click(screen.Label1[1]); });
        // The scan starts below the header at row 1 and stops at the first row with a background
        // colour in column 2.
        bool coloured = false;
        for (int r = 1; r < view.VSFlexGrid1.Rows() && !coloured; ++r)
            coloured = view.VSFlexGrid1.HasCellBackColour(r, 2);
        if (!coloured) qFatal("the duplicate finder coloured nothing");
        Time("totals line", [] {}, [&] {
            UpdateTotalsLine(view);
            Settle();
        });

        // The outputs of the current year.
        Type(screen.Text1, QString());
        showAll();
        emit screen.Combo1->activated(yearItem);
        Settle();
        // Sets Check2 to taxReturn, and for option 1 to 3 selects that Option1 button; option 0
        // leaves the radio buttons as they are.
        const auto tick = [&](bool taxReturn, int option) {
            if (screen.Check2->isChecked() != taxReturn) Click(screen.Check2);
            if (option > 0 && !screen.Option1[size_t(option)]->isChecked())
                Click(screen.Option1[size_t(option)]);
        };
        Time("CSV出力 of the year", [&] { tick(true, 0); }, [&] { Click(screen.Label2[3]); });
        Time("エクセル出力, 確定申告出力", [&] { tick(true, 0); }, [&] { Click(screen.Label2[1]); });
        Time("エクセル出力, 全項目", [&] { tick(false, 1); }, [&] { Click(screen.Label2[1]); });
        Time("エクセル出力, 治療・検査項目", [&] { tick(false, 2); }, [&] { Click(screen.Label2[1]); });
        Time("エクセル出力, 確定申告項目", [&] { tick(false, 3); }, [&] { Click(screen.Label2[1]); });
        if (ntaFormCopied_)
            Time("国税庁フォーム起動", [] {}, [&] { Click(screen.Label2[2]); });
        // Ticks Check2 again and shows all rows, leaving the screen as the outputs found it.
        tick(true, 0);
        showAll();
    }

    // Prepare clicks Label1[2], which lists the conditions anew with nothing ticked, then ticks
    // only the CurrentYear entry of List1[1]. The CSV output is timed after the last aggregation
    // run and works on its result.
    void AnalysisSteps(Program& p) {
        auto& screen = p.At<AnalysisScreen>(5);
        QListWidget* years = screen.List1[1];
        Time("analysis aggregation (集計開始, one year)", [&] {
            Click(screen.Label1[2]);  // 集計条件: the lists anew, nothing ticked
            for (int i = 0; i < years->count(); ++i)
                if (years->item(i)->text() == QString::number(CurrentYear))
                    years->item(i)->setCheckState(Qt::Checked);
        }, [&] { Click(screen.Label2[1]); });
        Time("analysis CSV出力", [] {}, [&] { Click(screen.Label4[2]); });
    }

    // showRow opens the record list if needed, finds the first row from 1 that is not hidden,
    // scrolls it to the top so it has a cell surface, and clicks column 3 to load it. Each delete
    // removes a record, so every repetition loads the next shown row.
    void EntrySteps(Program& p) {
        auto& screen = p.At<DataEntryScreen>(1);
        EntryState& entry = p.state.Entry;
        const Grid& list = entry.VSFlexGrid8;
        int row = 0;
        // A shown row of the record list in the inputs.
        const auto showRow = [&] {
            if (!list.Visible()) PressToolbar(screen, ToolbarItem::RecordList);
            row = 1;
            while (row < list.Rows() && list.RowHidden(row)) ++row;
            entry.VSFlexGrid8.SetTopRow(row);
            ClickCell(*screen.VSFlexGrid8, row, 3);
        };
        Time("overwrite (上書保存)", showRow, [&] { PressToolbar(screen, ToolbarItem::Overwrite); });
        Time("delete (削除)", showRow, [&] { PressToolbar(screen, ToolbarItem::Delete); });
        int saved = 0;
        // The counter gives each saved record its own person, such as ベンチ1 and ベンチ2. setText does
        // not count as an edit, so the same texts are also written into EntryState.
        Time("new save (新規保存)", [&] {
            ++saved;
            const QString date = QStringLiteral("%1/12/01").arg(CurrentYear);
            const QString person = QStringLiteral("ベンチ%1").arg(saved);
            screen.Text1[EntryState::PaymentDate]->setText(date);
            screen.Text1[EntryState::Person]->setText(person);
            entry.Text1[EntryState::PaymentDate] = date;
            entry.Text1[EntryState::Person] = person;
        }, [&] { PressToolbar(screen, ToolbarItem::New); });
    }

    void HideRecordList(DataEntryScreen& entry) {
        // Reads visibility from the shared state and presses the toolbar toggle only when the list
        // is shown, so calling it twice cannot reopen the list.
        if (program_->state.Entry.VSFlexGrid8.Visible())
            PressToolbar(entry, ToolbarItem::RecordList);
    }

    // A single run with no prepare and no Settle beforehand; its count of 1 gets no star because
    // the name contains "first".
    void TimeOnce(const char* name, const std::function<void()>& step) {
        QElapsedTimer timer;
        timer.start();
        step();
        Report(name, {timer.nsecsElapsed() / 1e6});
    }

    // prepare and Settle stay outside the timer. The step's own helpers settle after their clicks,
    // so the timed figure includes the events and paints the step causes.
    void Time(const char* name, const std::function<void()>& prepare,
              const std::function<void()>& step) {
        std::vector<double> runs;
        for (int i = 0; i < repetitions_; ++i) {
            prepare();
            Settle();
            QElapsedTimer timer;
            timer.start();
            step();
            runs.push_back(timer.nsecsElapsed() / 1e6);
            if (runs.back() > RepeatLimitMs) break;
        }
        Report(name, runs);
    }

    // The median is the element at size/2 after sorting: [4, 5, 9] gives 5, and two runs [4, 9]
    // give 9. The line is "op", name, median with one decimal and run count, separated by tabs.
    static void Report(const char* name, std::vector<double> runs) {
        std::sort(runs.begin(), runs.end());
        const double median = runs[runs.size() / 2];
        QTextStream out(stdout);
        out << "op\t" << QString::fromUtf8(name) << '\t' << QString::number(median, 'f', 1) << '\t'
            << runs.size() << '\n';
        out.flush();
    }

    HouseholdSize size_;
    int repetitions_;
    bool ntaFormCopied_ = false;
    // The temporary folder is removed when HouseholdRun is destroyed. program_ is declared later,
    // so it is destroyed first, although Run already resets it.
    QTemporaryDir home_;
    std::unique_ptr<Program> program_;
};

// ops holds the child's steps in reported order, each paired with its median in ms and its run
// count. ok is set only when at least one "op" line was parsed.
struct Column {
    QString title;
    std::vector<std::pair<QString, std::pair<double, int>>> ops;
    std::optional<double> peak;
    int errors = 0;
    bool ok = false;
};

// Starts this same executable in child mode with no time limit. Child stderr is forwarded live,
// while stdout is read in full after the exit. A failed start or non-zero exit returns a column
// with no ops, shown as "-" in the table.
Column RunChild(const QString& program, int payments, int repetitions, const QString& title) {
    Column column;
    column.title = title;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--household"), QString::number(payments),
                          QStringLiteral("--repetitions"), QString::number(repetitions)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s run failed\n", qPrintable(title));
        return column;
    }
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        // Lines other than "op" with at least four fields, "peak" and "errors" are ignored, such
        // as the empty line after the final newline.
        const QStringList f = line.split(u'\t');
        if (f.value(0) == QStringLiteral("op") && f.size() >= 4)
            column.ops.push_back({f[1], {f[2].toDouble(), f[3].toInt()}});
        else if (f.value(0) == QStringLiteral("peak"))
            column.peak = f.value(1).toDouble();
        else if (f.value(0) == QStringLiteral("errors"))
            column.errors = f.value(1).toInt();
    }
    column.ok = !column.ops.empty();
    return column;
}

// Step names are merged across columns in first-seen order, so a step missing from one household
// still gets a row.
void PrintTable(const std::vector<Column>& columns, int repetitions) {
    QTextStream out(stdout);
    std::vector<QString> names;
    for (const Column& c : columns)
        for (const auto& [name, value] : c.ops)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    const auto find = [](const Column& c, const QString& name) -> std::optional<std::pair<double, int>> {
        for (const auto& [n, v] : c.ops)
            if (n == name) return v;
        return std::nullopt;
    };
    // Each child reports the reference first, so the first name is the reference step.
    const QString reference = names.empty() ? QString() : names.front();
    const auto cell = [](const QString& text, int width) { return text.leftJustified(width); };
    const int nameWidth = 44;
    QString header = cell(QStringLiteral("operation"), nameWidth);
    for (const Column& c : columns) header += cell(c.title + QStringLiteral(" ms"), 13);
    for (const Column& c : columns) header += cell(QStringLiteral("ratio ") + c.title, 13);
    out << header << '\n';
    bool single = false;
    for (const QString& name : names) {
        // Japanese names take two columns each on a terminal.
        int shown = 0;
        // Code points from U+1100 up count as two columns. For example, 重複 (duplicate finder)
        // counts 4 + 19 = 23, so it is padded with 21 spaces; padding is never less than one
        // space.
        for (const QChar ch : name) shown += ch.unicode() >= 0x1100 ? 2 : 1;
        QString line = name + QString(std::max(1, nameWidth - shown), u' ');
        for (const Column& c : columns) {
            const auto v = find(c, name);
            QString text = v ? QString::number(v->first, 'f', 1) : QStringLiteral("-");
            // A star marks a step that ran fewer times than asked, except "first" steps, which
            // always run once.
            if (v && v->second < repetitions && !name.contains(QStringLiteral("first"))) {
                text += u'*';
                single = true;
            }
            line += cell(text, 13);
        }
        for (const Column& c : columns) {
            const auto v = find(c, name);
            const auto r = find(c, reference);
            // The ratio is the step's median over the reference's median in the same column, for
            // example 120.0 / 40.0 gives 3.0. It shows "-" when either value is missing or the
            // reference is zero.
            line += cell(v && r && r->first > 0 ? QString::number(v->first / r->first, 'f', 1)
                                                : QStringLiteral("-"),
                         13);
        }
        out << line << '\n';
    }
    QString peak = QString(QStringLiteral("peak memory (MB)")).leftJustified(nameWidth);
    for (const Column& c : columns)
        peak += cell(c.peak ? QString::number(*c.peak, 'f', 0) : QStringLiteral("-"), 13);
    out << peak << '\n';
    if (single) out << "* one run only: the first run took longer than five seconds\n";
    for (const Column& c : columns)
        if (c.errors > 0) out << c.title << ": " << c.errors << " error messages during the run\n";
}

// Returns 2, the exit code for an unknown argument.
int Usage() {
    std::fprintf(stderr,
                 "usage: harumoa-bench [--tiny] [--repetitions N] [--households N,N,...]\n"
                 "  default: households of 10000 and 100000 payments, 3 repetitions\n"
                 "  --tiny: one household of 200 payments, one repetition\n");
    return 2;
}

}  // namespace

// The offscreen platform's notes about window features it lacks say nothing
// about the program.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Drops every debug message and the two listed prefixes; everything else goes to stderr as one
    // line. It is installed before QApplication, so platform plugin messages pass through it too.
    if (type == QtDebugMsg || text.startsWith(QStringLiteral("This plugin does not support")) ||
        text.startsWith(QStringLiteral("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char* argv[]) {
    qInstallMessageHandler(QuietMessages);
    QApplication app(argc, argv);
    // The font is set for the whole application before any window is built, so every child
    // measures text the same way.
    QFont font(ScreenFontFamily(QStringLiteral("Meiryo UI")));
    font.setPointSize(10);
    QApplication::setFont(font);

    QStringList args = QCoreApplication::arguments().mid(1);
    int repetitions = 3;
    std::vector<int> households = {10000, 100000};
    std::optional<int> child;
    // Each option takes its value from the next argument; a missing or non-numeric value reads as
    // 0 and is raised to 1. Later options override earlier ones, so "--tiny --repetitions 3" gives
    // 200 payments with three runs.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString next = args.value(i + 1);
        if (a == QStringLiteral("--tiny")) {
            households = {200};
            repetitions = 1;
        } else if (a == QStringLiteral("--repetitions")) {
            repetitions = std::max(1, next.toInt());
            ++i;
        } else if (a == QStringLiteral("--households")) {
            households.clear();
            for (const QString& n : next.split(u',')) households.push_back(std::max(1, n.toInt()));
            ++i;
        } else if (a == QStringLiteral("--household")) {
            child = std::max(1, next.toInt());
            ++i;
        } else {
            return Usage();
        }
    }
    // --household means this process is a child: it times one household and exits.
    if (child) return HouseholdRun(*child, repetitions).Run();

    std::vector<Column> columns;
    bool ok = true;
    for (int payments : households) {
        // Names the column, for example 10000 becomes W10k, 100000 becomes W100k and 200 becomes
        // W200.
        const QString title = payments % 1000 == 0 ? QStringLiteral("W%1k").arg(payments / 1000)
                                                   : QStringLiteral("W%1").arg(payments);
        columns.push_back(RunChild(QCoreApplication::applicationFilePath(), payments, repetitions, title));
        // The exit code is 0 only if every household produced figures and reported no error
        // messages.
        ok = ok && columns.back().ok && columns.back().errors == 0;
    }
    QTextStream(stdout) << "median of up to " << repetitions << " runs, milliseconds; ratio = "
                        << "step ÷ reference\n";
    PrintTable(columns, repetitions);
    return ok ? 0 : 1;
}
