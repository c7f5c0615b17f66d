/*
 * Tests the xlsx template writer: column naming, moving formulas by an offset, filling the tax
 * agency's own workbook and the program's generated template, the failure codes for bad templates
 * or output folders, and workbooks whose parts are damaged. Writes go through XlsxTemplateWorkbook
 * (Open, SelectSheet, SetCell, SaveAs) or FillTemplateWorkbook, and results are checked with
 * ReadSheetCells, with the raw zip parts and, when python3 with openpyxl exists, by reading cells
 * back through it. FailureCode turns a thrown Failure into its code, and AddressSpaceLimit caps
 * memory around the oversized-entry check.
 */
#include "common/Failure.h"
#include "common/Paths.h"
#include "transfer/TaxReturnWorkbook.h"
#include "transfer/XlsxTemplate.h"
#include "TestFolders.h"
#include "ZipBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <sys/resource.h>

using namespace harumoa;
using namespace harumoa::test;

namespace {

int FailureCode(const std::function<void()>& action) {
    // Returns the code of a thrown Failure, or 0 when the action finishes; any other exception
    // passes through.
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}

QString NtaFixture() { return WithBackslash(FixturesFolder()) + QStringLiteral("iryouhi_form_v3.1.xlsx"); }
const QString NtaSheet = QStringLiteral("医療費集計フォーム");

// A python that has openpyxl, or empty.
QString PythonWithOpenpyxl() {
    QProcess probe;
    // Only the system python3 is tried; it has 30 seconds to import openpyxl.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // An empty result makes the callers skip their openpyxl checks.
    if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return QStringLiteral("/usr/bin/python3");
    return {};
}

// Reads cells of a sheet with openpyxl: {"A1": [type, value, number format]}.
QJsonObject ReadBack(const QString& python, const QString& path, const QString& sheet,
                     const QStringList& cells) {
    // The script gets the workbook path, the sheet name and then cell references as arguments, and
    // prints the sheet names under "sheets" plus, per reference, the value's type name, the value
    // and the number format; values with isoformat, such as dates, are turned into strings so json
    // can hold them.
    static const char* const reader = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book[sys.argv[2]]
out = {"sheets": book.sheetnames}
for ref in sys.argv[3:]:
    c = sheet[ref]
    out[ref] = [type(c.value).__name__, c.value if not hasattr(c.value, "isoformat") else str(c.value), c.number_format]
print(json.dumps(out, ensure_ascii=False))
)";
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(reader), path, sheet} + cells);
    // A timeout or a failing script gives an empty object after its error output is logged.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

}  // namespace

class XlsxTemplateTest : public QObject {
    Q_OBJECT

private slots:
    void columnNames();
    void movedFormulas_data();
    void movedFormulas();
    void fillsTheAgencyFormKeepingItsStylesAndFormulas();
    void newCellsTakeTheColumnStyleAndStayInOrder();
    void failures_data();
    void failures();
    void craftedWorkbooks();
};

void XlsxTemplateTest::columnNames() {
    // Names are bijective base 26 with no zero digit: 26 is Z, 27 is AA, 702 is 26×26+26 = ZZ and
    // 703 starts three letters.
    QCOMPARE(XlsxColumnName(1), QStringLiteral("A"));
    QCOMPARE(XlsxColumnName(26), QStringLiteral("Z"));
    QCOMPARE(XlsxColumnName(27), QStringLiteral("AA"));
    QCOMPARE(XlsxColumnName(702), QStringLiteral("ZZ"));
    QCOMPARE(XlsxColumnName(703), QStringLiteral("AAA"));
}

void XlsxTemplateTest::movedFormulas_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("moved");
    QTest::newRow("no references") << "ROW()-8" << 5 << 0 << "ROW()-8";
    // Moving 2 rows and 1 column turns H9 into I11 and H1003 into I1005.
    QTest::newRow("relative range") << "SUM(H9:H1003)" << 2 << 1 << "SUM(I11:I1005)";
    // A $ pins its part: $A1 moves only its row, B$2 only its column, $C$3 nothing.
    QTest::newRow("absolute parts stay") << "$A1+B$2+$C$3" << 1 << 1 << "$A2+C$2+$C$3";
    QTest::newRow("texts and function names stay")
        << "IF(LOG10(A1)=0,\"B2 \"\"C3\"\"\",D4)" << 1 << 0 << "IF(LOG10(A2)=0,\"B2 \"\"C3\"\"\",D5)";
    // The sheet prefix is kept while its reference moves from A1 to C4.
    QTest::newRow("other sheet") << "'表示出力'!A1*2" << 3 << 2 << "'表示出力'!C4*2";
}

void XlsxTemplateTest::movedFormulas() {
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, moved);
    QCOMPARE(MovedFormula(formula, rows, columns), moved);
}

// The tax agency's own workbook: shared strings, formulas, a calculation
// chain, a second sheet. Written cells keep the template's styles, nothing
// else changes, and the template stays as it was.
void XlsxTemplateTest::fillsTheAgencyFormKeepingItsStylesAndFormulas() {
    HARUMOA_REQUIRE_FIXTURE(NtaFixture());
    TempProgramFolder folder;
    // The template's bytes are kept to show SaveAs leaves it untouched.
    const QByteArray before = ReadFileBytes(NtaFixture());
    const auto original = ReadSheetCells(NtaFixture(), NtaSheet);
    const auto originalGuide = ReadSheetCells(NtaFixture(), QStringLiteral("ご利用に当たって"));
    QVERIFY(WorkbookPartNames(NtaFixture()).size() > 0);
    // A9 holds a formula, which the writes around it must keep.
    QVERIFY(original.count({9, 1}) && !original.at({9, 1}).formula.isEmpty());

    const QString output = folder.Path() + QStringLiteral("filled.xlsx");
    XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(NtaFixture());
    book.SelectSheet(NtaSheet);
    book.SetCell(9, 2, QStringLiteral("山田　太郎"));
    // Leading and trailing spaces must survive.
    book.SetCell(9, 3, QStringLiteral(" 東 病院 "));
    book.SetCell(9, 4, QStringLiteral("該当する"));
    book.SetCell(9, 8, 5800.0);
    book.SetCell(9, 9, 0.0);
    book.SetCell(9, 10, QStringLiteral("2024/03/05"));
    book.SetCell(10, 1, QStringLiteral("上書き"));  // replaces the formula =ROW()-8
    book.SetCell(11, 1, 42.0);  // the formula A12:A74 share
    book.SetCell(10, 2, QStringLiteral("bell\x07 and _x0041_"));
    book.SaveAs(output);

    QCOMPARE(ReadFileBytes(NtaFixture()), before);
    const auto cells = ReadSheetCells(output, NtaSheet);
    // Looks up a cell, giving an empty XlsxCell when it was not written.
    const auto at = [&](int r, int c) { return cells.count({r, c}) ? cells.at({r, c}) : XlsxCell{}; };
    QCOMPARE(at(9, 2).text, QStringLiteral("山田　太郎"));
    QCOMPARE(at(9, 2).type, QStringLiteral("inlineStr"));
    QCOMPARE(at(9, 3).text, QStringLiteral(" 東 病院 "));
    // A character XML cannot hold, and a text that reads like an escape, are
    // stored escaped as spreadsheets read them.
    QCOMPARE(at(10, 2).text, QStringLiteral("bell_x0007_ and _x005F_x0041_"));
    QCOMPARE(at(9, 8).text, QStringLiteral("5800"));
    // An empty type marks a number cell.
    QCOMPARE(at(9, 8).type, QString());
    QCOMPARE(at(9, 9).text, QStringLiteral("0"));
    QCOMPARE(at(9, 10).text, QStringLiteral("2024/03/05"));
    QCOMPARE(at(10, 1).text, QStringLiteral("上書き"));
    QVERIFY(at(10, 1).formula.isEmpty());
    // Styles of the written cells are the template's.
    for (const auto& [r, c] : {std::pair{9, 2}, {9, 3}, {9, 8}, {9, 10}, {10, 1}}) {
        QVERIFY(original.count({r, c}));
        QCOMPARE(at(r, c).style, original.at({r, c}).style);
    }
    // Every other cell is as it was, formulas included; so is the other sheet.
    for (const auto& [key, cell] : original) {
        // Skips the cells written above and A11 to A74, whose shared formula is checked below.
        if ((key.first == 9 && key.second >= 2 && key.second <= 10) || key == std::pair{10, 1} ||
            key == std::pair{10, 2} ||
            (key.second == 1 && key.first >= 11 && key.first <= 74))
            continue;
        QVERIFY2(cells.count(key) && cells.at(key) == cell,
                 qPrintable(XlsxColumnName(key.second) + QString::number(key.first)));
    }
    QVERIFY(ReadSheetCells(output, QStringLiteral("ご利用に当たって")) == originalGuide);
    // The cells that shared A11's formula keep it as their own.
    QCOMPARE(at(11, 1).text, QStringLiteral("42"));
    QVERIFY(at(11, 1).formula.isEmpty());
    // A11 was overwritten with 42, yet A12 to A74 still compute ROW()-8 with their own styles.
    for (int r = 12; r <= 74; ++r) {
        QCOMPARE(at(r, 1).formula, QStringLiteral("ROW()-8"));
        QCOMPARE(at(r, 1).style, original.at({r, 1}).style);
    }
    // No cell in the sheet refers to shared formula index 0 any more.
    QVERIFY(!WorkbookPart(output, QStringLiteral("xl/worksheets/sheet1.xml")).contains("si=\"0\""));

    // No calculation chain; a full recalculation is asked for.
    const auto parts = WorkbookPartNames(output);
    // Dropping the calculation chain needs three places cleaned: the part itself, its content type
    // and its relationship.
    QVERIFY(std::find(parts.begin(), parts.end(), QStringLiteral("xl/calcChain.xml")) == parts.end());
    QVERIFY(!WorkbookPart(output, QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    QVERIFY(!WorkbookPart(output, QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    QVERIFY(WorkbookPart(output, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
    // No scratch file is left beside the output.
    QCOMPARE(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("filled.xlsx")});

    const QString python = PythonWithOpenpyxl();
    // Everything above ran without python; only the openpyxl read-back is skipped.
    if (python.isEmpty()) QSKIP("python3 with openpyxl is not installed");
    const QJsonObject read = ReadBack(python, output, NtaSheet,
                                      {"B9", "H9", "J9", "C3", "A11", "A40"});
    QCOMPARE(read["B9"].toArray()[1].toString(), QStringLiteral("山田　太郎"));
    // The number is read back as an int and keeps the template's thousands format.
    QCOMPARE(read["H9"].toArray()[0].toString(), QStringLiteral("int"));
    QCOMPARE(read["H9"].toArray()[1].toInt(), 5800);
    QCOMPARE(read["H9"].toArray()[2].toString(), QStringLiteral("#,##0"));
    // J9, given a date text, keeps the template's text format.
    QCOMPARE(read["J9"].toArray()[2].toString(), QStringLiteral("@"));
    // C3's formula is read back untouched.
    QCOMPARE(read["C3"].toArray()[1].toString(), QStringLiteral("=IF(0=SUM(H9:H1003),\"\",SUM(H9:H1003))"));
    QCOMPARE(read["A11"].toArray()[1].toInt(), 42);
    QCOMPARE(read["A40"].toArray()[1].toString(), QStringLiteral("=ROW()-8"));
}

// In the program's own template the cells are new: they take their column's
// style, and rows and cells are stored in order whatever order they are
// written in.
void XlsxTemplateTest::newCellsTakeTheColumnStyleAndStayInOrder() {
    TempProgramFolder folder;
    const QString templatePath = folder.Path() + QStringLiteral("template.xlsx");
    // The template is generated afresh in the temporary folder.
    WriteTaxReturnTemplate(templatePath);
    const QString output = folder.Path() + QStringLiteral("out.xlsx");

    XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(templatePath);
    book.SelectSheet(TaxReturnSheetName);
    // Cells are written out of row and column order, and A3 twice.
    book.SetCell(3, 7, 1200.0);
    book.SetCell(3, 1, QStringLiteral("三行目"));
    book.SetCell(1, 9, QStringLiteral("2024/01/31"));
    book.SetCell(1, 1, QStringLiteral("一行目"));
    book.SetCell(3, 1, QStringLiteral("三行目改"));
    book.SaveAs(output);

    const QByteArray xml = WorkbookPart(output, QStringLiteral("xl/worksheets/sheet1.xml"));
    const qsizetype a1 = xml.indexOf("r=\"A1\""), i1 = xml.indexOf("r=\"I1\""),
                    a3 = xml.indexOf("r=\"A3\""), g3 = xml.indexOf("r=\"G3\"");
    // In the sheet XML, A1 precedes I1 in row 1 and row 3 follows with A3 before G3.
    QVERIFY(a1 > 0 && a1 < i1 && i1 < a3 && a3 < g3);
    // The second write to A3 replaced the first cell instead of adding one.
    QCOMPARE(xml.count("r=\"A3\""), 1);
    const auto cells = ReadSheetCells(output, TaxReturnSheetName);
    QCOMPARE(cells.size(), size_t(4));
    QCOMPARE(cells.at({3, 1}).text, QStringLiteral("三行目改"));
    // G3 takes its column's style, a number format different from column A's.
    QVERIFY(cells.at({3, 7}).style != 0);
    QVERIFY(cells.at({3, 7}).style != cells.at({3, 1}).style);

    const QString python = PythonWithOpenpyxl();
    if (python.isEmpty()) QSKIP("python3 with openpyxl is not installed");
    const QJsonObject read = ReadBack(python, output, TaxReturnSheetName, {"A1", "I1", "G3"});
    QCOMPARE(read["sheets"].toArray().first().toString(), TaxReturnSheetName);
    // Column A's style is the text format.
    QCOMPARE(read["A1"].toArray()[2].toString(), QStringLiteral("@"));
    QCOMPARE(read["I1"].toArray()[1].toString(), QStringLiteral("2024/01/31"));
    QCOMPARE(read["G3"].toArray()[1].toInt(), 1200);
    QCOMPARE(read["G3"].toArray()[2].toString(), QStringLiteral("#,##0"));
}

void XlsxTemplateTest::failures_data() {
    QTest::addColumn<QString>("templateKind");  // good, missing, garbage
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("outputFolderExists");
    QTest::addColumn<int>("code");
    // Each case fails with its own error code before anything is written.
    QTest::newRow("missing template") << "missing" << "表示出力" << true << int(ErrorCode::FileNotFound);
    QTest::newRow("not a workbook") << "garbage" << "表示出力" << true << int(ErrorCode::PathFileAccessError);
    QTest::newRow("no such sheet") << "good" << "表示" << true << int(ErrorCode::SubscriptOutOfRange);
    QTest::newRow("no output folder") << "good" << "表示出力" << false << int(ErrorCode::PathNotFound);
}

void XlsxTemplateTest::failures() {
    QFETCH(QString, templateKind);
    QFETCH(QString, sheet);
    QFETCH(bool, outputFolderExists);
    QFETCH(int, code);
    TempProgramFolder folder;
    const QString templatePath = folder.Path() + QStringLiteral("template.xlsx");
    if (templateKind == QStringLiteral("good")) WriteTaxReturnTemplate(templatePath);
    // Starts like a zip but is not one.
    if (templateKind == QStringLiteral("garbage")) WriteFileBytes(templatePath, "PK not really a zip");
    // Missing templates give empty bytes and skip the unchanged check below.
    const QByteArray before = QFileInfo::exists(templatePath) ? ReadFileBytes(templatePath) : QByteArray();
    // The gone/ subfolder is never created.
    const QString outputFolder = folder.Path() + (outputFolderExists ? QString() : QStringLiteral("gone/"));
    const QString output = outputFolder + QStringLiteral("out.xlsx");

    QCOMPARE(FailureCode([&] {
                 FillTemplateWorkbook(templatePath, sheet, {{QStringLiteral("x")}}, output);
             }),
             code);
    // A failure leaves no output, the template as it was and no scratch file in the folder.
    QVERIFY(!QFileInfo::exists(output));
    if (!before.isEmpty()) QCOMPARE(ReadFileBytes(templatePath), before);
    QStringList left = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("template.xlsx"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
}

namespace {

// Caps the address space while it lives, so that an allocation of gigabytes
// fails at once instead of filling the machine's memory. A sanitizer build
// reserves terabytes for its own use and gets no cap.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t extraBytes) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_UNDEFINED__)
        getrlimit(RLIMIT_AS, &previous_);
        rlimit limit = previous_;
        // The hard limit is kept; only the soft limit is lowered to the current size plus
        // extraBytes.
        limit.rlim_cur = CurrentSize() + extraBytes;
        // Only a successful setrlimit marks the limit active, so the destructor restores nothing
        // otherwise.
        active_ = setrlimit(RLIMIT_AS, &limit) == 0;
#else
        Q_UNUSED(extraBytes);
#endif
    }
    ~AddressSpaceLimit() {
        if (active_) setrlimit(RLIMIT_AS, &previous_);
    }

private:
    static rlim_t CurrentSize() {
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        // The first field of /proc/self/statm is the total size in pages; e.g. 50000 pages of 4096
        // bytes give 204800000 bytes.
        return rlim_t(status.readAll().split(' ').value(0).toULongLong()) * rlim_t(::getpagesize());
    }
    rlimit previous_{};
    bool active_ = false;
};

}  // namespace

void XlsxTemplateTest::craftedWorkbooks() {
    TempProgramFolder folder;
    const QString path = folder.Path() + QStringLiteral("template.xlsx");
    const QString output = folder.Path() + QStringLiteral("out.xlsx");
    const QString sheet = QStringLiteral("表示出力");

    // The small workbook itself is filled, so the damage below is what is
    // refused. Cells whose references run past the sheet (and would
    // overflow an int) are left out rather than read.
    WriteFileBytes(path, StoredZip(SmallWorkbook(
                             sheet, SheetXml("<row r=\"1\"><c r=\"B99999999999999999999\"/>"
                                             "<c r=\"AAAAAAAAAAAAAAAAAAAAAAAAA1\"/><c r=\"XFE1\"/></row>"))));
    // The one row of two values fills A1 and B1.
    FillTemplateWorkbook(path, sheet, {{QStringLiteral("x"), QStringLiteral("y")}}, output);
    const auto cells = ReadSheetCells(output, sheet);
    // Only A1 and B1 are there: the three out-of-range cells were dropped, XFE being one column
    // past XFD, the last a sheet may have.
    QCOMPARE(cells.size(), size_t(2));
    QCOMPARE(cells.at({1, 1}).text, QStringLiteral("x"));
    QCOMPARE(cells.at({1, 2}).text, QStringLiteral("y"));

    // The directory claims 3.9 GB for the sheet: refused before anything is
    // allocated for it.
    std::vector<ZipEntry> parts = SmallWorkbook(sheet, SheetXml(""));
    // The sheet is the last part of the small workbook; only its size in the zip directory is
    // changed.
    parts.back().claimedSize = 0xF0000000;
    WriteFileBytes(path, StoredZip(parts));
    // The output from the first fill is removed so its absence can be checked.
    QFile::remove(output);
    // Current size plus 512 MB is far below the 0xF0000000 bytes claimed.
    AddressSpaceLimit limit(512 * 1024 * 1024);
    QCOMPARE(FailureCode([&] { FillTemplateWorkbook(path, sheet, {{QStringLiteral("x")}}, output); }),
             int(ErrorCode::PathFileAccessError));
    // Reading the sheet refuses the same entry with the same code.
    QCOMPARE(FailureCode([&] { ReadSheetCells(path, sheet); }), int(ErrorCode::PathFileAccessError));
    QVERIFY(!QFileInfo::exists(output));
}

QTEST_GUILESS_MAIN(XlsxTemplateTest)
#include "tst_xlsxtemplate.moc"
