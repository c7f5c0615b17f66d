/*
 * Checks SaveGridWorkbook and WorkbookFileName by writing a Grid to an .xlsx file in a temporary
 * folder and reading it back through an external python3 with openpyxl. The reader script prints
 * the sheet names, cell types and values, bold flags, number formats and column widths as JSON.
 * initTestCase looks for that interpreter once and keeps it in python_. The tests that need it
 * skip through NEED_READER when none is found, while the failure and file-name tests run without
 * it. FailureCode turns a thrown Failure into its code so QCOMPARE can check it.
 */
#include "common/Failure.h"
#include "grid/Grid.h"
#include "grid/GridWorkbook.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace harumoa;

namespace {

// Reads a workbook back with openpyxl and reports it as JSON: the sheet
// names, and for the first sheet every cell as [type, value], the bold flag
// and number format of every cell, and the column widths.
const char* const kReader = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book[book.sheetnames[0]]
rows = []
for row in sheet.iter_rows():
    rows.append([{"type": type(c.value).__name__, "value": c.value, "bold": bool(c.font.b),
                  "format": c.number_format} for c in row])
widths = {key: dim.width for key, dim in sheet.column_dimensions.items()}
print(json.dumps({"sheets": book.sheetnames, "rows": rows, "widths": widths}, ensure_ascii=False))
)";

// A python that has openpyxl, or empty.
QString PythonWithOpenpyxl() {
    // The absolute path is tried first, then whatever python3 PATH finds. A candidate counts only
    // if importing openpyxl exits normally with code 0 within 30 seconds, so a missing interpreter
    // and a missing module both fall through to the next candidate.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return candidate;
    }
    // An empty string tells initTestCase that no reader exists, which makes NEED_READER skip.
    return {};
}

// Runs the reader script with the workbook path as sys.argv[1] and parses its standard output as
// one JSON object.
QJsonObject ReadBack(const QString& python, const QString& path) {
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    // A 60-second timeout or a non-zero exit logs the script's error output and yields an empty
    // object, which callers catch with isEmpty checks or empty arrays.
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    // Output that is not a JSON object also gives an empty object here.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Returns the code of a thrown Failure, or 0 when the action throws nothing; other exception types
// are not caught and reach the test framework.
int FailureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}

}  // namespace

class TestGridWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void writesVisibleCellsTextsAndNumbers();
    void replacesAnEarlierFileWhole();
    void failures();
    void fileNames();

private:
    // Interpreter found by initTestCase; empty when no python3 with openpyxl was found.
    QString python_;
};

void TestGridWorkbook::initTestCase() { python_ = PythonWithOpenpyxl(); }

// Must be the first statement of a test: QSKIP returns from the calling function, so nothing after
// it runs without a reader.
#define NEED_READER()                                                   \
    if (python_.isEmpty()) QSKIP("python3 with openpyxl is not installed")

// Builds a 5x6 grid with a header row and four data rows, then hides one row and one column. The
// sheet must hold only the visible cells. Whole numbers such as -777 and 1,500 come back as
// numbers, while 007, the dates and 09:30 stay strings.
void TestGridWorkbook::writesVisibleCellsTextsAndNumbers() {
    NEED_READER();
    test::TempProgramFolder folder;
    Grid grid;
    grid.SetRows(5);
    grid.SetCols(6);
    const QStringList header = {"", "①支払年月日", "②医療を受けた人", "自分Rec", "医療費", "備考"};
    for (int c = 0; c < 6; ++c) grid.SetTextMatrix(0, c, header[c]);
    const QList<QStringList> rows = {
        {"1", "2024/01/05", "田中　太郎", "12", "1234567", "007"},
        {"2", "2024/10/01", "削除", "13", "5", "x"},  // hidden row
        {"3", "2024/02/01", "田中　花子", "14", "0", "-777"},
        {"4", "", "1,500", "15", "", "09:30"},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 6; ++c) grid.SetTextMatrix(r + 1, c, rows[r][c]);
    // Row 2 holds the 削除 entry and column 3 the 自分Rec column. Neither appears in the expected
    // cells, so later rows move up and later columns move left.
    grid.SetRowHidden(2, true);
    grid.SetColHidden(3, true);
    // Only column 4 (医療費, sheet column D) gets a pattern; the check below expects it there and
    // General elsewhere.
    grid.SetColFormat(4, QStringLiteral("###,###,###"));
    // Column -1 is given 1000 twips, which the width check expects on sheet columns A, D and E,
    // the ones not widened next.
    grid.SetColWidth(-1, 1000);
    grid.SetColWidth(1, 1500);
    grid.SetColWidth(2, 3000);
    // Fixed rows are zero, yet row 0 is still expected bold, so the bolding here does not come
    // from the grid's fixed rows.
    grid.SetFixedRows(0);

    // An .xls name is passed in. The save writes under the .xlsx name it returns and leaves no
    // .xls file behind.
    const QString written = SaveGridWorkbook(grid, folder.Path() + QStringLiteral("データ確認用出力.xls"),
                                             QStringLiteral("表示出力"));
    QCOMPARE(written, folder.Path() + QStringLiteral("データ確認用出力.xlsx"));
    QVERIFY(QFile::exists(written));
    QVERIFY(!QFile::exists(folder.Path() + QStringLiteral("データ確認用出力.xls")));

    const QJsonObject book = ReadBack(python_, written);
    QVERIFY(!book.isEmpty());
    // The sheet name given to the save becomes the workbook's only sheet.
    QCOMPARE(book[QStringLiteral("sheets")].toArray(), QJsonArray({QStringLiteral("表示出力")}));

    // Expected cells: [type, value] per visible row and column, hidden ones
    // packed away.
    const auto s = [](const char* text) {
        return QJsonArray({QStringLiteral("str"), QString::fromUtf8(text)});
    };
    // The reader prints Python type names, so the expected type depends on whether the value has a
    // fraction: n(1234567) expects int.
    const auto n = [](double value) {
        return QJsonArray({(value == qint64(value) ? QStringLiteral("int") : QStringLiteral("float")),
                           value});
    };
    // An empty cell reads back as None, which json.dumps writes as null, matching a null
    // QJsonValue.
    const QJsonArray none = {QStringLiteral("NoneType"), QJsonValue()};
    const QList<QList<QJsonArray>> expected = {
        {none, s("①支払年月日"), s("②医療を受けた人"), s("医療費"), s("備考")},
        {n(1), s("2024/01/05"), s("田中　太郎"), n(1234567), s("007")},
        {n(3), s("2024/02/01"), s("田中　花子"), n(0), n(-777)},
        {n(4), none, n(1500), none, s("09:30")},
    };
    const QJsonArray sheetRows = book[QStringLiteral("rows")].toArray();
    // Four rows are expected, so a hidden row that leaked into the sheet would change this count.
    QCOMPARE(sheetRows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        const QJsonArray cells = sheetRows[r].toArray();
        QCOMPARE(cells.size(), expected[r].size());
        for (int c = 0; c < cells.size(); ++c) {
            const QJsonObject cell = cells[c].toObject();
            const QJsonArray got = {cell[QStringLiteral("type")], cell[QStringLiteral("value")]};
            // The message names the cell and prints what was read, so a mismatch shows its value.
            QVERIFY2(got == expected[r][c],
                     qPrintable(QStringLiteral("cell %1,%2: %3").arg(r).arg(c).arg(
                         QString::fromUtf8(QJsonDocument(got).toJson(QJsonDocument::Compact)))));
            const bool bold = cell[QStringLiteral("bold")].toBool();
            // Only header cells with text are bold; the blank corner cell and every data cell are
            // not.
            QCOMPARE(bold, r == 0 && c > 0);
        }
    }
    // The amount column keeps its pattern; the others are General.
    QCOMPARE(sheetRows[1].toArray()[3].toObject()[QStringLiteral("format")].toString(),
             QStringLiteral("###,###,###"));
    // Column A, the row numbers, stays General, so the amount pattern is not applied to the other
    // columns.
    QCOMPARE(sheetRows[1].toArray()[0].toObject()[QStringLiteral("format")].toString(),
             QStringLiteral("General"));

    // Widths follow the grid: 1000, 1500, 3000, 1000, 1000 twips are 67,
    // 100, 200, 67, 67 pixels; the file stores pixels / 7 (the character
    // width with the cell padding).
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    // The 0.05 tolerance absorbs the rounding of twips to whole pixels, e.g. 1000 twips to 67
    // pixels, stored as 67 / 7 ≈ 9.571.
    const QList<QPair<QString, double>> expectedWidths = {
        {"A", 67 / 7.0}, {"B", 100 / 7.0}, {"C", 200 / 7.0}, {"D", 67 / 7.0}, {"E", 67 / 7.0}};
    for (const auto& [column, width] : expectedWidths)
        QVERIFY2(qAbs(widths[column].toDouble() - width) < 0.05,
                 qPrintable(column + QStringLiteral(" ") + QString::number(widths[column].toDouble())));
}

// Saves a three-row grid, shrinks it to two rows and saves again to the same path. The second file
// must hold only the new two rows, with nothing left over from the first save.
void TestGridWorkbook::replacesAnEarlierFileWhole() {
    NEED_READER();
    test::TempProgramFolder folder;
    const QString path = folder.Path() + QStringLiteral("予約データ出力.xlsx");
    Grid grid;
    grid.SetRows(3);
    grid.SetCols(2);
    grid.SetTextMatrix(0, 1, QStringLiteral("受診者"));
    grid.SetTextMatrix(1, 1, QStringLiteral("最初"));
    grid.SetTextMatrix(2, 1, QStringLiteral("二行目"));
    SaveGridWorkbook(grid, path, QStringLiteral("予約出力"));
    grid.SetRows(2);
    grid.SetTextMatrix(1, 1, QStringLiteral("二回目"));
    // The fourth argument {0} is expected to leave row 0 plain. The returned path equals the given
    // one because it already ends in .xlsx.
    QCOMPARE(SaveGridWorkbook(grid, path, QStringLiteral("予約出力"), {0}), path);

    const QJsonArray sheetRows = ReadBack(python_, path)[QStringLiteral("rows")].toArray();
    QCOMPARE(sheetRows.size(), 2);
    const QJsonObject second = sheetRows[1].toArray()[1].toObject();
    QCOMPARE(second[QStringLiteral("value")].toString(), QStringLiteral("二回目"));
    // No header rows asked for: the first row is not bold.
    QVERIFY(!sheetRows[0].toArray()[1].toObject()[QStringLiteral("bold")].toBool());
    // Nothing but the workbook is left in the folder.
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("予約データ出力.xlsx")}));
}

// Each refused save must throw a Failure with the expected code and leave no file in the folder;
// this test needs no reader.
void TestGridWorkbook::failures() {
    test::TempProgramFolder folder;
    Grid grid;
    grid.SetRows(2);
    grid.SetCols(2);
    // The subfolder 無い does not exist, so the file cannot be created in it.
    QCOMPARE(FailureCode([&] {
                 SaveGridWorkbook(grid, folder.Path() + QStringLiteral("無い/出力.xlsx"),
                                  QStringLiteral("表示出力"));
             }),
             ErrorCode::PathNotFound);
    // Sheet names that are empty, contain / or brackets, or are 32 characters long are all refused
    // with the same code.
    for (const QString& name : {QString(), QStringLiteral("a/b"), QStringLiteral("[x]"),
                                QString(32, u'あ')}) {
        QCOMPARE(FailureCode([&] { SaveGridWorkbook(grid, folder.Path() + "x.xlsx", name); }),
                 ErrorCode::InvalidProcedureCall);
    }
    // None of the refused saves may leave a partial or temporary file.
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A folder standing where the file should go cannot be replaced.
    QVERIFY(QDir(folder.Path()).mkdir(QStringLiteral("出力.xlsx")));
    QCOMPARE(FailureCode([&] {
                 SaveGridWorkbook(grid, folder.Path() + QStringLiteral("出力.xlsx"),
                                  QStringLiteral("表示出力"));
             }),
             ErrorCode::PathFileAccessError);
    // Only files are listed, so the folder standing in the way does not appear; no temporary file
    // is left after the failed replacement.
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Only an .xls ending, in any letter case, becomes .xlsx. An .xlsx name and other endings come
// back unchanged.
void TestGridWorkbook::fileNames() {
    QCOMPARE(WorkbookFileName(QStringLiteral("/a/DB解析出力_2024_05_01_001.xls")),
             QStringLiteral("/a/DB解析出力_2024_05_01_001.xlsx"));
    QCOMPARE(WorkbookFileName(QStringLiteral("/a/b.XLS")), QStringLiteral("/a/b.xlsx"));
    QCOMPARE(WorkbookFileName(QStringLiteral("/a/b.xlsx")), QStringLiteral("/a/b.xlsx"));
    QCOMPARE(WorkbookFileName(QStringLiteral("/a/b.csv")), QStringLiteral("/a/b.csv"));
}

// Runs without a GUI application object; no widgets are needed.
QTEST_GUILESS_MAIN(TestGridWorkbook)
#include "tst_gridworkbook.moc"
