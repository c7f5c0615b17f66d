/*
 * Tests the code that fills the tax agency's medical-expense summary workbook. It covers
 * recognising the form, writing rows into it while keeping its formulas, protection, validations
 * and styles, splitting the output into numbered copies, refusing rows or files the form would
 * reject, summarising per person and facility, and the UI flows that fetch, copy, open and fill
 * the form. Tests that inspect a written workbook hand it to a Python script using openpyxl;
 * initTestCase looks for the interpreter once, and those tests skip if none is found. The UI flows
 * run against a fake UI whose scripted answers and chosen files drive them, and whose recorded
 * messages and openings the tests check. A Boxes helper records each notice shown and whether one
 * is still up.
 */
#include "common/Failure.h"
#include "common/OpenOutput.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "settings/SettingsFiles.h"
#include "transfer/NtaForm.h"
#include "TransferFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Records every notice text passed to ShowNotice. visible is true from a ShowNotice until the next
// HideNotice, so a flow that ends with it false has cleared its notice.
struct Boxes {
    QStringList shown;
    bool visible = false;
    // The callbacks capture this, so the Boxes object must outlive every call made through the
    // returned boxes.
    TransferOutputBoxes Get() {
        TransferOutputBoxes boxes;
        boxes.ShowNotice = [this](const QString& text) {
            shown.append(text);
            visible = true;
        };
        boxes.HideNotice = [this] { visible = false; };
        return boxes;
    }
};

QString Fixture() { return FixturePath(QStringLiteral("iryouhi_form_v3.1.xlsx")); }

// Puts a copy of the fixture where NtaFormPath points, creating the DataCabinet folder first.
// QFile::copy does not overwrite an existing file, so this is meant for a fresh program folder.
void InstallForm() {
    MakeFolderPath(ProgramFolder() + QStringLiteral("DataCabinet/"));
    QVERIFY(QFile::copy(Fixture(), NtaFormPath()));
}

// Builds one input row. Exactly one of medicine or medicalCare gets the marker, chosen by the
// flag. The other fields keep their defaults, and the date defaults to a valid payment date.
TaxReturnFields Row(const QString& person, const QString& payee, qint64 paid, qint64 reimbursed = 0,
                    const QString& date = QStringLiteral("2024/05/01"), bool medicine = false) {
    TaxReturnFields f;
    f.person = person;
    f.payee = payee;
    (medicine ? f.medicine : f.medicalCare) = QStringLiteral("該当する");
    f.paid = paid;
    f.reimbursed = reimbursed;
    f.paymentDate = date;
    return f;
}

// Reads a filled form back with openpyxl: the rows 9… up to the last one
// with a person (each as [type, value] for B to J), the totals formulas, the
// protection, the data validations, the print settings and the formats of row 9.
const char* const kReader = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book["医療費集計フォーム"]
rows = []
for r in range(9, 1004):
    cells = [sheet.cell(row=r, column=c).value for c in range(2, 11)]
    if cells[0] is None:
        break
    rows.append([[type(v).__name__, v] for v in cells])
validations = sorted([[v.type, str(v.sqref), v.formula1, v.formula2]
                      for v in sheet.data_validations.dataValidation])
print(json.dumps({
    "rows": rows,
    "after": [sheet.cell(row=9 + len(rows), column=c).value for c in range(2, 11)],
    "c3": sheet["C3"].value, "c4": sheet["C4"].value, "a1003": sheet["A1003"].value,
    "sheetProtected": bool(sheet.protection.sheet),
    "structureLocked": bool(book.security is not None and book.security.lockStructure),
    "validations": validations,
    "printArea": str(sheet.print_area), "printTitles": str(sheet.print_title_rows),
    "formats": [sheet.cell(row=9, column=c).number_format for c in range(2, 11)],
    "sheets": book.sheetnames,
}, ensure_ascii=False))
)";

// Tries the absolute path first, then the python3 found on PATH. A candidate counts only if
// importing openpyxl finishes within 30 seconds, exits normally and returns code 0. An empty
// result makes the openpyxl-based tests skip.
QString PythonWithOpenpyxl() {
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// Runs the reader script with the workbook path as its argument and parses its JSON output. On a
// timeout of 120 seconds or a nonzero exit code it logs stderr and returns an empty object, which
// callers check with isEmpty.
QJsonObject ReadBack(const QString& python, const QString& path) {
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Returns the Code of a Failure thrown by action, or 0 if action returns normally. Any other
// exception type escapes and fails the test.
int FailureCode(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.Code();
    }
    return 0;
}

// A copy of the real form with one cell changed.
QString FormWithCell(const QString& folder, int row, int column, const QString& text) {
    // Edits one cell of the fixture through the template workbook on the form's sheet. One edit is
    // enough to break recognition or to fake a newer version of the form.
    const QString path = folder + QStringLiteral("changed.xlsx");
    XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(Fixture());
    book.SelectSheet(NtaFormSheetName);
    book.SetCell(row, column, text);
    book.SaveAs(path);
    return path;
}

// Persons cycle through 4 names and payees through 7, and row i pays 1000 + i. Since 4 and 7 share
// no factor, the person and payee pairs repeat only every 28 rows, which is why summarising 1200
// rows gives 28.
std::vector<TaxReturnFields> ManyRows(int count) {
    std::vector<TaxReturnFields> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(Row(QStringLiteral("家族%1").arg(i % 4), QStringLiteral("病院%1").arg(i % 7), 1000 + i));
    return rows;
}

}  // namespace

class NtaFormTest : public QObject {
    Q_OBJECT

private slots:
    // Looked up once, so each test only checks whether python_ is empty.
    void initTestCase() { python_ = PythonWithOpenpyxl(); }

    void recognisesOnlyTheForm();
    void fillsTheRealFormKeepingEverythingElse();
    void splitsIntoNumberedCopiesBeyond995Rows();
    void refusesRowsAndFilesTheFormWouldNot();
    void summarisesPerPersonFacilityAndKind();
    void shortensNamesToTheFormsLengths();
    void remembersThePerFacilityChoice();

    void opensADatedCopyOfTheForm();
    void missingFormIsFetchedOnceThroughTheChooser();
    void chosenFileThatIsNotTheFormIsNotCopied();
    void unopenableOutputSaysWhereItIs();
    void fillButtonWritesTheShownYear();
    void fillButtonRefusesWhatTheFormCannotTake();

private:
    QString python_;
};

// Each expected message matches one kind of rejection: a missing file, bytes that are not an xlsx,
// a workbook without the form's sheet, and a form whose header cell was changed. An empty string
// means the file is accepted.
void NtaFormTest::recognisesOnlyTheForm() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    const QString text = folder.Path() + QStringLiteral("notes.xlsx");
    WriteFileBytes(text, "just some text");
    const QString otherBook = folder.Path() + QStringLiteral("other.xlsx");
    WriteTaxReturnTemplate(otherBook);
    // Overwrites B6, which is row 6 and column 2, so the header text expected there is gone.
    const QString moved = FormWithCell(folder.Path(), 6, 2, QStringLiteral("氏名"));

    QCOMPARE(NtaFormProblem(Fixture()), QString());
    QCOMPARE(NtaFormProblem(folder.Path() + QStringLiteral("none.xlsx")), QStringLiteral("ファイルが見つかりません。"));
    QCOMPARE(NtaFormProblem(text), QStringLiteral("エクセルのブック（xlsx）として読めません。"));
    QCOMPARE(NtaFormProblem(otherBook), QStringLiteral("シート「医療費集計フォーム」がありません。"));
    QCOMPARE(NtaFormProblem(moved), QStringLiteral("B6 に「医療を受けた人」がありません。"));
}

void NtaFormTest::fillsTheRealFormKeepingEverythingElse() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    if (python_.isEmpty()) QSKIP("python3 with openpyxl is not installed");
    TempProgramFolder folder;
    // This row has both medical care and, below, other costs marked, so the row written to the
    // form carries two markers.
    TaxReturnFields both = Row(QStringLiteral("高野　誠"), QStringLiteral("ABCクリニック"), 5800, 1200,
                               QStringLiteral("2024/01/09"));
    both.otherCosts = QStringLiteral("該当する");
    // The second row pays exactly the form's maximum of 999,999,999 for medicine. The third has
    // zero amounts and no date, to check that zeros are written while an empty date leaves its
    // cell blank.
    const std::vector<TaxReturnFields> rows = {
        both,
        Row(QStringLiteral("高野　花子"), QStringLiteral("さくら薬局"), 999'999'999, 0, QStringLiteral("2024/02/10"), true),
        Row(QStringLiteral("高野　誠"), QStringLiteral("みどり病院"), 0, 0, QString()),
    };
    const QString output = folder.Path() + QStringLiteral("filled.xlsx");
    QCOMPARE(WriteNtaForms(Fixture(), rows, output), QStringList{output});

    const QJsonObject book = ReadBack(python_, output);
    QVERIFY(!book.isEmpty());
    // cell(r, c) indexes from sheet row 9 and column B. So c = 2 is D, 6 is H (paid), 7 is I
    // (reimbursed) and 8 is J (date). Each cell is a [type name, value] pair.
    const auto cell = [&](int row, int col) { return book["rows"].toArray()[row].toArray()[col].toArray(); };
    QCOMPARE(book["rows"].toArray().size(), 3);
    const QJsonArray expectedFirst = QJsonDocument::fromJson(
        R"([["str","高野　誠"],["str","ABCクリニック"],["str","該当する"],["NoneType",null],["NoneType",null],
            ["str","該当する"],["int",5800],["int",1200],["str","2024/01/09"]])").array();
    QCOMPARE(book["rows"].toArray()[0].toArray(), expectedFirst);
    QCOMPARE(cell(1, 3)[1].toString(), QStringLiteral("該当する"));
    // Column D, medical care, stays empty for the medicine row.
    QCOMPARE(cell(1, 2)[0].toString(), QStringLiteral("NoneType"));
    // JSON numbers come back as doubles, so the maximum is compared as one.
    QCOMPARE(cell(1, 6)[1].toDouble(), 999'999'999.0);
    QCOMPARE(cell(2, 6)[1].toInt(), 0);
    QCOMPARE(cell(2, 8)[0].toString(), QStringLiteral("NoneType"));  // no date: J stays empty
    // The row right after the last filled one must be blank from B to J, which shows that nothing
    // was written past the input.
    for (const QJsonValue& value : book["after"].toArray()) QVERIFY(value.isNull());

    // The form itself is as the agency made it.
    QCOMPARE(book["c3"].toString(), QStringLiteral("=IF(0=SUM(H9:H1003),\"\",SUM(H9:H1003))"));
    QCOMPARE(book["c4"].toString(), QStringLiteral("=IF(0=SUM(I9:I1003),\"\",SUM(I9:I1003))"));
    QCOMPARE(book["a1003"].toString(), QStringLiteral("=ROW()-8"));
    QVERIFY(book["sheetProtected"].toBool());
    QVERIFY(book["structureLocked"].toBool());
    // The reader sorts the validations, so this order follows their type names and ranges rather
    // than the sheet's order.
    const QJsonArray validations = QJsonDocument::fromJson(
        R"([["list","D9:G1003","$L$2:$M$2",null],["textLength","B9:B1003","0","10"],
            ["textLength","C9:C1003","0","20"],["whole","H9:I1003","0","999999999"]])").array();
    QCOMPARE(book["validations"].toArray(), validations);
    // Only the range is required, since the string may hold more than the range.
    QVERIFY2(book["printArea"].toString().contains(QStringLiteral("$A$1:$J$38")),
             qPrintable(book["printArea"].toString()));
    QCOMPARE(book["printTitles"].toString(), QStringLiteral("$1:$7"));
    const QJsonArray formats = QJsonDocument::fromJson(
        R"(["@","@","@","@","@","@","#,##0","#,##0","@"])").array();
    QCOMPARE(book["formats"].toArray(), formats);

    // Every formula of the form is still there, cell by cell; the chain of
    // calculation is gone and the workbook recalculates when opened.
    const auto original = ReadSheetCells(Fixture(), NtaFormSheetName);
    const auto filled = ReadSheetCells(output, NtaFormSheetName);
    int formulas = 0;
    for (const auto& [at, c] : original) {
        // Cells without a formula are skipped, except column A of rows 9 to 1003, which must still
        // be present in the filled sheet.
        if (c.formula.isEmpty() && !(at.second == 1 && at.first >= 9 && at.first <= 1003)) continue;
        QVERIFY2(filled.count(at), qPrintable(XlsxColumnName(at.second) + QString::number(at.first)));
        QCOMPARE(filled.at(at).formula, c.formula);
        ++formulas;
    }
    // 995 cells from A9 to A1003 plus the C3 and C4 totals give at least 997.
    QVERIFY(formulas >= 997);
    QVERIFY(!WorkbookPartNames(output).empty());
    // With calcChain.xml removed and fullCalcOnLoad set, the totals are recomputed when the filled
    // book is opened.
    for (const QString& part : WorkbookPartNames(output)) QVERIFY(part != QStringLiteral("xl/calcChain.xml"));
    QVERIFY(WorkbookPart(output, QStringLiteral("xl/workbook.xml")).contains("fullCalcOnLoad=\"1\""));
    // The styles and the second sheet must be byte-identical to the fixture, so filling touches
    // only the form's sheet.
    QCOMPARE(WorkbookPart(output, QStringLiteral("xl/styles.xml")), WorkbookPart(Fixture(), QStringLiteral("xl/styles.xml")));
    QCOMPARE(WorkbookPart(output, QStringLiteral("xl/worksheets/sheet2.xml")),
             WorkbookPart(Fixture(), QStringLiteral("xl/worksheets/sheet2.xml")));
}

// The form holds 995 rows (9 to 1003), so 1200 rows go into two copies of 995 and 205.
void NtaFormTest::splitsIntoNumberedCopiesBeyond995Rows() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    if (python_.isEmpty()) QSKIP("python3 with openpyxl is not installed");
    TempProgramFolder folder;
    const std::vector<TaxReturnFields> rows = ManyRows(1200);
    const QString output = folder.Path() + QStringLiteral("form.xlsx");
    const QStringList written = WriteNtaForms(Fixture(), rows, output);
    // When more than one copy is needed, each gets a _1, _2 suffix and the plain output name is
    // not written.
    QCOMPARE(written, (QStringList{folder.Path() + QStringLiteral("form_1.xlsx"),
                                   folder.Path() + QStringLiteral("form_2.xlsx")}));
    QVERIFY(!QFileInfo::exists(output));
    const QJsonObject first = ReadBack(python_, written[0]);
    const QJsonObject second = ReadBack(python_, written[1]);
    QCOMPARE(first["rows"].toArray().size(), 995);
    QCOMPARE(second["rows"].toArray().size(), 205);
    // Row i pays 1000 + i, so the first copy ends at index 994 and the second continues at 995
    // with no row lost or repeated.
    QCOMPARE(first["rows"].toArray()[994].toArray()[6].toArray()[1].toInt(), 1000 + 994);
    QCOMPARE(second["rows"].toArray()[0].toArray()[6].toArray()[1].toInt(), 1000 + 995);
    QVERIFY(second["sheetProtected"].toBool());
    QCOMPARE(NtaFormProblem(written[1]), QString());

    // Summarised per person and facility the same year fits one form.
    const std::vector<TaxReturnFields> summary = SummarisePerFacility(rows);
    // 28 distinct person and payee pairs, as ManyRows builds them.
    QCOMPARE(summary.size(), size_t(28));
    const QString single = folder.Path() + QStringLiteral("summary.xlsx");
    QCOMPARE(WriteNtaForms(Fixture(), summary, single), QStringList{single});
    const QJsonObject book = ReadBack(python_, single);
    QCOMPARE(book["rows"].toArray().size(), 28);
    qint64 total = 0;
    for (const QJsonValue& row : book["rows"].toArray()) total += row.toArray()[6].toArray()[1].toInteger();
    // The sum of 1000 + i for i from 0 to 1199 is 1,200,000 + 719,400 = 1,919,400, so summarising
    // loses no yen.
    QCOMPARE(total, qint64(1200 * 1000 + 1199 * 1200 / 2));
}

void NtaFormTest::refusesRowsAndFilesTheFormWouldNot() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    const QString output = folder.Path() + QStringLiteral("out.xlsx");
    // Each case breaks one limit: a person of 11 characters against 10, a facility of 21 against
    // 20, paid one over the maximum, and a negative reimbursement.
    const struct {
        const char* name;
        TaxReturnFields row;
    } cases[] = {
        {"person of 11", Row(QStringLiteral("あいうえおかきくけこさ"), QStringLiteral("病院"), 1)},
        {"facility of 21", Row(QStringLiteral("高野"), QString(21, u'病'), 1)},
        {"paid over the limit", Row(QStringLiteral("高野"), QStringLiteral("病院"), NtaFormAmountMax + 1)},
        {"negative reimbursed", Row(QStringLiteral("高野"), QStringLiteral("病院"), 1, -1)},
    };
    for (const auto& c : cases) {
        // Each bad row must raise InvalidProcedureCall before any output file is created.
        QVERIFY2(FailureCode([&] { WriteNtaForms(Fixture(), {c.row}, output); }) ==
                     ErrorCode::InvalidProcedureCall, c.name);
        QVERIFY2(!QFileInfo::exists(output), c.name);
    }
    // RowsWithLongNames returns the indexes of offending rows, here the first and the third.
    QCOMPARE(RowsWithLongNames({cases[0].row, Row(QStringLiteral("高野"), QStringLiteral("病院"), 1), cases[1].row}),
             (std::vector<int>{0, 2}));
    // Both an amount over the maximum and a negative one count. The long-name row in the middle is
    // not reported, because its amount is fine.
    QCOMPARE(RowsWithAmountsOutOfRange({cases[2].row, cases[0].row, cases[3].row}), (std::vector<int>{0, 2}));
    // FillNtaForm fills a single copy, so 996 rows, one over capacity, are refused rather than
    // split.
    QCOMPARE(FailureCode([&] { FillNtaForm(Fixture(), ManyRows(996), output); }), ErrorCode::InvalidProcedureCall);

    // A workbook that is not the form is not filled.
    const QString otherBook = folder.Path() + QStringLiteral("other.xlsx");
    WriteTaxReturnTemplate(otherBook);
    // A workbook that is not the form is refused with PathFileAccessError, and no output is left
    // behind.
    QCOMPARE(FailureCode([&] { WriteNtaForms(otherBook, ManyRows(2), output); }), ErrorCode::PathFileAccessError);
    QVERIFY(!QFileInfo::exists(output));
    // Nor an output in a folder that is not there.
    QCOMPARE(FailureCode([&] { WriteNtaForms(Fixture(), ManyRows(2), folder.Path() + QStringLiteral("no/out.xlsx")); }),
             ErrorCode::PathNotFound);
}

// Rows are grouped by person, facility and kind of cost. Amounts are summed within each group, and
// the result is checked in order of first appearance.
void NtaFormTest::summarisesPerPersonFacilityAndKind() {
    TaxReturnFields transport = Row(QStringLiteral("誠"), QStringLiteral("A病院"), 700, 0, QStringLiteral("2024/01/03"));
    transport.otherCosts = QStringLiteral("該当する");
    const std::vector<TaxReturnFields> rows = {
        Row(QStringLiteral("誠"), QStringLiteral("A病院"), 1000, 100, QStringLiteral("2024/01/01")),
        Row(QStringLiteral("花子"), QStringLiteral("A病院"), 300, 0, QStringLiteral("2024/01/02")),
        transport,
        Row(QStringLiteral("誠"), QStringLiteral("A病院"), 2000, 50, QStringLiteral("2024/02/01")),
        Row(QStringLiteral("誠"), QStringLiteral("A病院"), 500, 0, QStringLiteral("2024/02/02"), true),
    };
    // The five rows form four groups: the first person's medical care (rows 0 and 3), the second
    // person, the first person's other costs, and the first person's medicine.
    const std::vector<TaxReturnFields> summary = SummarisePerFacility(rows);
    QCOMPARE(summary.size(), size_t(4));
    // The expected merged row is 1000 + 2000 = 3000 paid and 100 + 50 = 150 reimbursed, with the
    // date cleared because it no longer names one payment.
    TaxReturnFields care = rows[0];
    care.paid = 3000;
    care.reimbursed = 150;
    care.paymentDate.clear();
    QCOMPARE(summary[0], care);
    QCOMPARE(summary[1].person, QStringLiteral("花子"));
    QCOMPARE(summary[2].paid, 700);
    QCOMPARE(summary[2].otherCosts, QStringLiteral("該当する"));
    QCOMPARE(summary[3].medicine, QStringLiteral("該当する"));
    // The medicine group has a single row, yet its date is still empty, so summaries carry no
    // dates at all.
    QCOMPARE(summary[3].paymentDate, QString());
}

// Names are cut to the form's limits of 10 for the person and 20 for the facility.
void NtaFormTest::shortensNamesToTheFormsLengths() {
    std::vector<TaxReturnFields> rows = {
        Row(QStringLiteral("あいうえおかきくけこさし"), QString(25, u'病'), 1),
        Row(QStringLiteral("あいうえおかきくけ𠮷"), QStringLiteral("ABC"), 1),  // 𠮷 is two UTF-16 units
    };
    ShortenNames(rows);
    QCOMPARE(rows[0].person, QStringLiteral("あいうえおかきくけこ"));
    QCOMPARE(rows[0].payee, QString(20, u'病'));
    // The second name is 9 characters plus a surrogate pair, 11 UTF-16 units. A cut at 10 units
    // would split the pair, so the whole character is dropped and 9 remain.
    QCOMPARE(rows[1].person, QStringLiteral("あいうえおかきくけ"));
    QVERIFY(RowsWithLongNames(rows).empty());
}

// The per-facility choice lives in a one-line CSV settings file. A missing file reads as false,
// true is written as 1 with CRLF, and other content such as a quoted yes reads as false.
void NtaFormTest::remembersThePerFacilityChoice() {
    TempProgramFolder folder;
    QVERIFY(!ReadNtaFormPerFacility());
    WriteNtaFormPerFacility(true);
    QVERIFY(ReadNtaFormPerFacility());
    QCOMPARE(ReadFileBytes(SettingsFilePath(QStringLiteral("国税庁フォーム集計.csv"))), QByteArray("1\r\n"));
    WriteNtaFormPerFacility(false);
    QVERIFY(!ReadNtaFormPerFacility());
    WriteFileBytes(SettingsFilePath(QStringLiteral("国税庁フォーム集計.csv")), "\"yes\"\r\n");
    QVERIFY(!ReadNtaFormPerFacility());
}

// A launch copies the installed form, byte for byte, to a dated name with a three-digit counter in
// the output folder, then opens it.
void NtaFormTest::opensADatedCopyOfTheForm() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    InstallForm();
    Boxes boxes;

    const QString first = 国税庁フォーム起動(state, boxes.Get());
    QCOMPARE(first, ProgramFolder() + QStringLiteral("控除申告出力/国税庁フォーム_2024_03_05_001.xlsx"));
    QCOMPARE(ReadFileBytes(first), ReadFileBytes(Fixture()));
    // The notice names the copy once it is open.
    QCOMPARE(boxes.shown, (QStringList{NtaFormNotice, QStringLiteral("国税庁フォームのコピーを開きました: ") + first}));
    // The notice is hidden again by the time the launch returns.
    QVERIFY(!boxes.visible);
    QCOMPARE(ui.openings.size(), size_t(1));
    QCOMPARE(ui.openings[0].what, QStringLiteral("document"));
    QCOMPARE(ui.openings[0].target, first);
    QVERIFY(ui.messages.empty());

    // A second launch on the same day takes the next counter, and the installed form itself is
    // left unchanged.
    const QString second = 国税庁フォーム起動(state, boxes.Get());
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("国税庁フォーム_2024_03_05_002.xlsx"));
    QCOMPARE(ReadFileBytes(NtaFormPath()), ReadFileBytes(Fixture()));
}

// With no form installed, the user is offered the filing site, then asked to choose the downloaded
// file, which is copied to NtaFormPath before a copy is opened.
void NtaFormTest::missingFormIsFetchedOnceThroughTheChooser() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Boxes boxes;
    // The first yes opens the filing site and the second accepts choosing the file.
    ui.AnswerYes(2);  // open the filing corner; choose the file
    ui.chosenFiles = {Fixture()};

    const QString copy = 国税庁フォーム起動(state, boxes.Get());
    // The three messages are the site offer, the chooser question, and an information message
    // naming where the form was stored.
    QCOMPARE(ui.messages.size(), size_t(3));
    QVERIFY(ui.messages[0].text.contains(QStringLiteral("確定申告書等作成コーナー")));
    QVERIFY(ui.messages[0].text.contains(NtaFilingCornerAddress));
    QCOMPARE(ui.messages[2].icon, MessageIcon::Information);
    QVERIFY(ui.messages[2].text.contains(NtaFormPath()));
    QCOMPARE(ReadFileBytes(NtaFormPath()), ReadFileBytes(Fixture()));
    // The openings are the web page, the file chooser, and finally the new copy.
    QCOMPARE(ui.openings.size(), size_t(3));
    QCOMPARE(ui.openings[0].what, QStringLiteral("web"));
    QCOMPARE(ui.openings[0].target, NtaFilingCornerAddress);
    QCOMPARE(ui.openings[1].what, QStringLiteral("choose"));
    QCOMPARE(ui.openings[2].target, copy);
    QCOMPARE(ReadFileBytes(copy), ReadFileBytes(Fixture()));

    // Once in place, the form is not asked for again.
    ui.Clear();
    // With the form now in place, a launch asks nothing.
    QVERIFY(!国税庁フォーム起動(state, boxes.Get()).isEmpty());
    QVERIFY(ui.messages.empty());

    // A newer form replaces it the same way.
    const QString newer = FormWithCell(folder.Path(), 1, 1, QStringLiteral("医療費集計フォーム  Ver.3.2"));
    // No to the site and Yes to choosing the file.
    ui.Answer({MessageAnswer::No, MessageAnswer::Yes});
    ui.chosenFiles = {newer};
    // Passing true replaces an installed form. The third message from the end announces the
    // replacement.
    QVERIFY(国税庁フォーム取得(state, true));
    QCOMPARE(ReadFileBytes(NtaFormPath()), ReadFileBytes(newer));
    QVERIFY(ui.messages[ui.messages.size() - 3].text.contains(QStringLiteral("差し替えます")));
}

void NtaFormTest::chosenFileThatIsNotTheFormIsNotCopied() {
    TempProgramFolder folder;
    FakeUi ui;
    SharedState state(ui);
    Boxes boxes;
    const QString other = folder.Path() + QStringLiteral("template.xlsx");
    WriteTaxReturnTemplate(other);

    // Declined at the chooser question, cancelled in the chooser, a workbook
    // without the form's sheet: nothing is copied and nothing opened.
    ui.Answer({MessageAnswer::No, MessageAnswer::No});
    QCOMPARE(国税庁フォーム起動(state, boxes.Get()), QString());
    // Yes to choosing, but no file is queued, so the chooser returns nothing.
    ui.Answer({MessageAnswer::No, MessageAnswer::Yes});
    QCOMPARE(国税庁フォーム起動(state, boxes.Get()), QString());
    ui.Answer({MessageAnswer::No, MessageAnswer::Yes});
    ui.chosenFiles = {other};
    QCOMPARE(国税庁フォーム起動(state, boxes.Get()), QString());
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Error);
    // The error starts with the chosen path and also carries the reason NtaFormProblem gives, so
    // the user sees both the file and the reason.
    QVERIFY(ui.LastMessage().text.startsWith(other + QStringLiteral("\r  \rは国税庁の医療費集計フォームではありません。")));
    QVERIFY(ui.LastMessage().text.contains(QStringLiteral("シート「医療費集計フォーム」がありません。")));
    QVERIFY(!QFileInfo::exists(NtaFormPath()));
    // Only chooser openings happen; the site is declined each time and nothing is opened.
    for (const auto& opening : ui.openings) QVERIFY(opening.what == QStringLiteral("choose"));
    QVERIFY(!boxes.visible);
}

void NtaFormTest::unopenableOutputSaysWhereItIs() {
    TempProgramFolder folder;
    FakeUi ui;
    MessageLineArray lines;
    const QString path = folder.Path() + QStringLiteral("控除申告出力/x.xlsx");
    // The shell reports no program for the file, and the scripted yes accepts opening its folder
    // instead.
    ui.openResult = ShellResult::NoAssociation;
    ui.AnswerYes();
    // Returns false when the file itself could not be opened, after the message naming its path.
    QVERIFY(!OpenWrittenFile(ui, lines, path));
    QVERIFY(ui.messages[0].text.contains(path));
    QCOMPARE(ui.messages[0].buttons, MessageButtons::YesNo);
    // The first opening is the file attempt and the second is its containing folder.
    QCOMPARE(ui.openings.size(), size_t(2));
    QCOMPARE(ui.openings[1].what, QStringLiteral("folder"));
    QCOMPARE(ui.openings[1].target, folder.Path() + QStringLiteral("控除申告出力/"));
    // The folder could not be shown either: said so, with its path.
    QCOMPARE(ui.LastMessage().icon, MessageIcon::Error);
    // The fake's open result also applies to the folder, so the final error must name the folder's
    // path.
    QVERIFY(ui.LastMessage().text.contains(folder.Path() + QStringLiteral("控除申告出力/")));

    ui.Clear();
    ui.openResult = ShellResult::Success;
    // When opening succeeds, no message is shown and the result is true.
    QVERIFY(OpenWrittenFile(ui, lines, path));
    QVERIFY(ui.messages.empty());
}

void NtaFormTest::fillButtonWritesTheShownYear() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TransferFixture f;
    InstallForm();
    // The person's name here is 11 characters, one over the form's limit.
    MedicalExpenseRecord longName = Payment(QStringLiteral("2024/02/01"), QStringLiteral("高野　誠一郎太郎次郎三"), 2, 3000);
    f.Show({Payment(QStringLiteral("2024/03/01"), QStringLiteral("高野　誠"), 1, 5000, 500), longName,
            Payment(QStringLiteral("2024/04/01"), QStringLiteral("高野　誠"), 3, 800, 0, false),
            Payment(QStringLiteral("2023/12/01"), QStringLiteral("高野　誠"), 4, 900)});
    ChooseYear(f.state, f.view, QStringLiteral("2024"));
    Boxes boxes;
    // The only question asked is whether to shorten the long name, and yes lets the fill go on.
    f.ui.AnswerYes();  // shorten the long name

    // false means one form row per payment, not per facility.
    const QStringList written = 国税庁フォームに記入(f.state, f.Transfer(), false, boxes.Get());
    QCOMPARE(written, QStringList{ProgramFolder() + QStringLiteral("控除申告出力/国税庁フォーム記入_2024_03_05_001.xlsx")});
    QCOMPARE(f.ui.messages.size(), size_t(2));
    QVERIFY(f.ui.messages[0].text.contains(QStringLiteral("高野　誠一郎太郎次郎三")));
    QVERIFY(f.ui.messages[1].text.startsWith(written[0]));
    QCOMPARE(f.ui.openings.back().target, written[0]);
    const auto cells = ReadSheetCells(written[0], NtaFormSheetName);
    // Row 9 holds the earlier payment, although it was shown second, with its name cut to 10
    // characters.
    QCOMPARE(cells.at({9, 2}).text, QStringLiteral("高野　誠一郎太郎次郎"));
    QCOMPARE(cells.at({9, 10}).text, QStringLiteral("2024/02/01"));
    // Amounts are stored as plain numbers, without separators.
    QCOMPARE(cells.at({10, 8}).text, QStringLiteral("5000"));
    QCOMPARE(cells.at({10, 9}).text, QStringLiteral("500"));
    QVERIFY(cells.at({11, 2}).text.isEmpty());  // 非転送 and the other year stay out

    // Per facility: one row for 高野　誠 at the clinic, no date.
    f.ui.Clear();
    f.ui.AnswerYes();
    // Per facility, a single copy is written. Its second row is the summed row for the person
    // named there, without a date.
    const QStringList summary = 国税庁フォームに記入(f.state, f.Transfer(), true, boxes.Get());
    QCOMPARE(summary.size(), 1);
    const auto summed = ReadSheetCells(summary[0], NtaFormSheetName);
    QCOMPARE(summed.at({10, 2}).text, QStringLiteral("高野　誠"));
    QVERIFY(summed.at({10, 10}).text.isEmpty());
    QVERIFY(!boxes.visible);
}

void NtaFormTest::fillButtonRefusesWhatTheFormCannotTake() {
    HARUMOA_REQUIRE_FIXTURE(Fixture());
    TransferFixture f;
    InstallForm();
    const QString out = ProgramFolder() + QStringLiteral("控除申告出力/");
    f.Show({Payment(QStringLiteral("2024/03/01"), QStringLiteral("高野　誠一郎太郎次郎三"), 1, 5000),
            Payment(QStringLiteral("2023/03/01"), QStringLiteral("高野　誠"), 2, 5000)});
    Boxes boxes;

    // Two years shown.
    QVERIFY(国税庁フォームに記入(f.state, f.Transfer(), false, boxes.Get()).isEmpty());
    // The refusal lists every year shown before saying that more than one is selected.
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("2023 2024 複数の年度が選択されています。")));
    // One year, but the shortening declined.
    ChooseYear(f.state, f.view, QStringLiteral("2024"));
    // Declining the shortening stops the fill, and no file appears in the output folder.
    f.ui.AnswerNo();
    QVERIFY(国税庁フォームに記入(f.state, f.Transfer(), false, boxes.Get()).isEmpty());
    QCOMPARE(f.ui.LastMessage().buttons, MessageButtons::YesNo);
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());

    // An amount the form's validation would refuse.
    MedicalExpenseRecord huge = Payment(QStringLiteral("2024/03/01"), QStringLiteral("高野　誠"), 1, 1'000'000'000);
    f.Show({huge});
    f.ui.Clear();
    QVERIFY(国税庁フォームに記入(f.state, f.Transfer(), false, boxes.Get()).isEmpty());
    QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
    // The error quotes the amount in yen without separators, and nothing is written.
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("1000000000円")));
    QVERIFY(QDir(out).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(NtaFormTest)
#include "tst_ntaform.moc"
