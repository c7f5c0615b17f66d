/*
 * Builds and filters the database-analysis screen's grids. LoadAnalysisGrid fills the base grid
 * VSFlexGrid1 with one row per expense record whose patient is not 削除, and keeps the record
 * numbers in RecordRowMap. SetKeywordLists then derives the six keyword lists from that grid, so
 * the grid must be loaded first. AggregateByKeywords hides the base rows that the ticked keywords
 * do not match and writes the cost sums into VSFlexGrid2. The CSV and workbook outputs each call
 * BuildOutputGrid to copy the visible rows into VSFlexGrid3 and then write that grid.
 */
#include "analysis/KeywordAggregation.h"

#include "common/Failure.h"
#include "common/OpenOutput.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/GridWorkbook.h"
#include "settings/SettingsFiles.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "transfer/CsvOutputs.h"

#include <QFileInfo>
#include <QVariant>
#include <algorithm>

namespace harumoa {

namespace {

namespace Col = AnalysisColumn;

// Compared with the cleaned patient name, so a deleted record gets neither a grid row nor a
// RecordRowMap entry.
const QString DeletedPerson = QStringLiteral("削除");
const QString AmountFormat = QStringLiteral("###,###,###");
// Added to the record count when sizing RecordRowMap, along with entry 0, which is never filled.
constexpr int SpareEntries = 100;
constexpr int RowHeight = 400;
constexpr int HeaderHeight = 350;
// Counts the header line too, so at most 2000 data rows fit; one more throws before any file is
// written.
constexpr int CsvLineLimit = 2001;
constexpr int CsvColumnLimit = 25;

// A width of 0 hides the column, but the column still gets OtherWidth, so it has a usable width if
// it is ever shown.
struct ColumnLook {
    const char16_t* header;
    int width;  // twips; 0: hidden
};

constexpr int OtherWidth = 1100;
// Indexed by the AnalysisColumn numbers, so entries must stay in column order: headers and widths
// are applied by position.
constexpr std::array<ColumnLook, Col::Count> Columns = {{
    {u"", 700},
    {u"支払年月", OtherWidth},
    {u"受療者", 1200},
    {u"続柄", 0},
    {u"医療機関/薬局別", 0},
    {u"医療機関名/薬局名", 2500},
    {u"診察科名", 0},
    {u"担当医師名", 0},
    {u"所在地", 0},
    {u"治療・検査内容", 2700},
    {u"治療・検査結果", 0},
    {u"医療費", OtherWidth},
    {u"医薬品", OtherWidth},
    {u"介護サービス", OtherWidth},
    {u"交通費", OtherWidth},
    {u"医療費計", OtherWidth},
    {u"補填金額", OtherWidth},
    {u"申告書へ転送・非転送", 0},
    {u"#Rec", 0},
    {u"", 200},
}};

// The base-grid column a list tests.
int ColumnOfCategory(int category) {
    // Institution, Pharmacy and OtherFacility all fall to the default and read the facility name;
    // KeywordOfRow decides which of those lists a row belongs to.
    switch (category) {
    case KeywordCategory::Year: return Col::PaymentDate;
    case KeywordCategory::Person: return Col::Person;
    case KeywordCategory::Treatment: return Col::Treatment;
    default: return Col::FacilityName;
    }
}

// Keeps index 0 of the caption table and of List1 out of reach.
bool ValidCategory(int category) {
    return category >= KeywordCategory::First && category <= KeywordCategory::Last;
}

// Keys are wrapped so a contains() test matches whole keywords: "*山田*" is not found in "*山田太郎*".
QString Wrapped(const QString& value) { return u'*' + value + u'*'; }

// The keyword a cell matches as: its year (list 1) or its whole text, "空白"
// for an empty cell or a date that is not a date.
QString CellKeyword(const Grid& grid, int row, int category) {
    // For the year list the date cell's parsed year is the keyword, e.g. "2024"; every other list
    // uses the raw cell text.
    const QString text = grid.TextMatrix(row, ColumnOfCategory(category));
    if (category == KeywordCategory::Year) {
        const auto date = ParseDateText(text);
        return date ? QString::number(date->year()) : BlankKeyword;
    }
    return text.isEmpty() ? BlankKeyword : text;
}

}  // namespace

QStringList ListActionCaptions() {
    return {QStringLiteral("全選択"), QStringLiteral("全解除"), QStringLiteral("反転")};
}

// Ticked may be shorter than Items, and a missing flag counts as unticked.
QStringList KeywordList::TickedItems() const {
    QStringList ticked;
    for (int i = 0; i < Items.size(); ++i)
        if (size_t(i) < Ticked.size() && Ticked[size_t(i)]) ticked << Items[i];
    return ticked;
}

int KeywordList::TickedCount() const { return int(std::count(Ticked.begin(), Ticked.end(), true)); }

QStringList AnalysisHeaders() {
    QStringList headers;
    for (const ColumnLook& look : Columns) headers << QString::fromUtf16(look.header);
    return headers;
}

QString KeywordCaption(int category) {
    static const std::array<const char16_t*, 7> captions = {
        u"", u"支払年", u"受療者", u"医療機関名", u"薬局名", u"その他施設", u"治療・検査内容"};
    // Returns an empty QString for 0 or any number outside 1..6, even though captions[0] exists.
    return ValidCategory(category) ? QString::fromUtf16(captions[size_t(category)]) : QString();
}

QStringList TotalsCaptions() {
    return {QStringLiteral("医療費"), QStringLiteral("医薬品"), QStringLiteral("介護サービス"),
            QStringLiteral("その他交通費"), QStringLiteral("合計")};
}

QString KeywordListHelp(int category) {
    return KeywordCaption(category) + QStringLiteral("にチェックをいれて選択します。");
}

// Only exact texts match, so an empty or unknown kind goes to OtherFacility.
int FacilityCategory(const QString& kind) {
    if (kind == QStringLiteral("医療機関") || kind == QStringLiteral("病院"))
        return KeywordCategory::Institution;
    if (kind == QStringLiteral("薬局")) return KeywordCategory::Pharmacy;
    return KeywordCategory::OtherFacility;
}

QString KeywordOfRow(const Grid& grid, int row, int category) {
    if (!ValidCategory(category)) return {};
    // A row whose facility kind belongs to another facility list yields an empty keyword, which
    // SetKeywordLists skips.
    if (category >= KeywordCategory::Institution && category <= KeywordCategory::OtherFacility &&
        FacilityCategory(grid.TextMatrix(row, Col::FacilityKind)) != category)
        return {};
    return CellKeyword(grid, row, category);
}

void SortKeywords(QStringList& values, int category) {
    if (category == KeywordCategory::Year) {
        // Years by their value; "空白" (any text that is not a year) after them.
        std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
            bool aYear = false;
            bool bYear = false;
            const int ya = a.toInt(&aYear);
            const int yb = b.toInt(&bYear);
            // A number sorts before any text that is not a number; two non-numbers fall back to
            // byte order.
            if (aYear != bYear) return aYear;
            if (aYear) return ya < yb;
            return EncodeCp932(a) < EncodeCp932(b);
        });
        return;
    }
    // Compares the CP932 byte strings, not Unicode code points.
    std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        return EncodeCp932(a) < EncodeCp932(b);
    });
}

bool LoadAnalysisGrid(SharedState& state, AnalysisState& analysis) {
    Grid& grid = analysis.VSFlexGrid1;
    // Declared outside the lambda so the failure path below knows how many rows were written
    // before the throw.
    int rows = 0;
    const bool completed = Guarded(state, LoadAnalysisGridLabel, [&] {
        // 1. The columns.
        grid.SetCols(Col::Count);
        grid.SetRows(1);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.Clear();
        grid.SetEditable(GridEditable::None);
        // Hidden columns are still given OtherWidth rather than 0, and every format is reset
        // before the amount and date formats are set.
        for (int c = 0; c < Col::Count; ++c) {
            grid.SetTextMatrix(0, c, QString::fromUtf16(Columns[size_t(c)].header));
            const int width = Columns[size_t(c)].width;
            grid.SetColHidden(c, width == 0);
            grid.SetColWidth(c, width == 0 ? OtherWidth : width);
            grid.SetColFormat(c, QString());
        }
        // Columns 11 to 16, the four cost kinds plus the total paid and the reimbursed amount.
        for (int c = Col::MedicalCost; c <= Col::Reimbursed; ++c) grid.SetColFormat(c, AmountFormat);
        grid.SetColFormat(Col::PaymentDate, QStringLiteral("yyyy/mm"));
        grid.SetCellAlignment(CellRange(0, 0, 0, Col::Count - 1), GridAlignment::CenterCenter);

        // 2. Hidden while it fills.
        grid.SetVisible(false);
        // The short wait lets the hidden grid be redrawn before the record file is read.
        state.ui.WaitSeconds(0.05);

        // 3.–4. The records that are not deleted.
        OpenedRecordFile file(state, FileKind::Expense);
        const int count = file.Count();
        // Indexed by grid row, holding the record number. Since deleted records are skipped, a
        // row's number never exceeds its record's: with record 2 deleted, rows 1 and 2 map to
        // records 1 and 3.
        analysis.RecordRowMap.assign(size_t(count + SpareEntries + 1), 0);
        // Sized for every record up front; step 5 cuts it to the rows actually written.
        grid.SetRows(count + 1);
        for (int n = 1; n <= count; ++n) {
            const MedicalExpenseRecord& record = file.Read<MedicalExpenseRecord>(n);
            if (CleanFieldText(record.PersonName) == DeletedPerson) continue;
            const int r = ++rows;
            // Order must match columns PaymentDate to Result, because the loop below writes entry
            // i to column PaymentDate + i.
            const std::array<QString, 10> texts = {
                record.PaymentDate,  record.PersonName, record.Relation, record.FacilityKind,
                record.FacilityName, record.Department, record.Doctor,   record.Address,
                record.TreatmentContent, record.TreatmentResult};
            // Likewise mapped onto columns MedicalCost to Reimbursed by position.
            const std::array<qint32, 6> amounts = {record.MedicalCost,   record.MedicineCost,
                                                   record.CareServiceCost, record.TransportCost,
                                                   record.TotalPaid,     record.Reimbursed};
            grid.SetTextMatrix(r, Col::Number, QString::number(r));
            for (int i = 0; i < 10; ++i)
                grid.SetTextMatrix(r, Col::PaymentDate + i, CleanFieldText(texts[size_t(i)]));
            for (int i = 0; i < 6; ++i)
                grid.SetTextMatrix(r, Col::MedicalCost + i, QString::number(amounts[size_t(i)]));
            // Only a cleaned flag of exactly "1" reads 転送; any other value, an empty one included,
            // reads 非転送.
            grid.SetTextMatrix(r, Col::Transfer,
                               CleanFieldText(record.TransferFlag) == QStringLiteral("1")
                                   ? QStringLiteral("転送")
                                   : QStringLiteral("非転送"));
            grid.SetTextMatrix(r, Col::RecordNo, QString::number(n));
            analysis.RecordRowMap[size_t(r)] = n;
        }

        // 5. Cut to the rows written, every row shown.
        grid.SetRows(rows + 1);
        // A column is never narrower than its header or its longest text
        // as drawn (介護サービス, a long facility name); the blank last one
        // stays as it is.
        grid.WidenToFit(0, Col::RecordNo, 150);
        grid.SetRowHidden(-1, false);
        grid.SetRowHeight(-1, RowHeight);
        grid.SetRowHeight(0, HeaderHeight);
        grid.SetTopRow(1);
        grid.SetVisible(true);
    });
    if (!completed) {
        // The grid keeps the rows read before the failure and is shown again.
        if (grid.Rows() > rows + 1 && grid.Cols() == Col::Count) grid.SetRows(rows + 1);
        grid.SetVisible(true);
    }
    return completed;
}

void SetKeywordLists(SharedState& state, AnalysisState& analysis) {
    (void)state;
    // The keyword frame stays hidden while the lists are rebuilt and is shown at the end.
    analysis.Frame2Visible = false;
    const Grid& grid = analysis.VSFlexGrid1;
    for (int category = KeywordCategory::First; category <= KeywordCategory::Last; ++category) {
        QString keyString;
        QStringList values;
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
            const QString value = KeywordOfRow(grid, row, category);
            // Each distinct keyword is kept once, and the key string of wrapped values records
            // which ones have been seen.
            if (value.isEmpty() || keyString.contains(Wrapped(value))) continue;
            keyString += Wrapped(value);
            values << value;
        }
        SortKeywords(values, category);
        KeywordList& list = analysis.List1[size_t(category)];
        list.Items = values;
        list.Ticked.assign(size_t(values.size()), false);
        // Keeps the cursor inside the new list: a cursor of 5 over 3 items becomes 2, and an empty
        // list gives −1.
        list.CursorRow = std::min<int>(list.CursorRow, int(values.size()) - 1);
    }
    analysis.Frame2Visible = true;
}

void ShowAggregationConditions(SharedState& state, AnalysisState& analysis) {
    // Sized Last + 1 so it is indexed by category, like List1.
    std::array<QStringList, KeywordCategory::Last + 1> ticked;
    for (int category = KeywordCategory::First; category <= KeywordCategory::Last; ++category)
        ticked[size_t(category)] = analysis.List1[size_t(category)].TickedItems();
    SetKeywordLists(state, analysis);
    for (int category = KeywordCategory::First; category <= KeywordCategory::Last; ++category) {
        KeywordList& list = analysis.List1[size_t(category)];
        for (qsizetype i = 0; i < list.Items.size(); ++i)
            if (ticked[size_t(category)].contains(list.Items[i])) list.Ticked[size_t(i)] = true;
    }
    analysis.Frame6Visible = false;
    analysis.Frame2Visible = true;
}

void RebuildAnalysisLists(SharedState& state, AnalysisState& analysis) {
    // The lists are rebuilt only when the grid loaded completely, so a failed load leaves the
    // previous lists in place.
    if (LoadAnalysisGrid(state, analysis)) SetKeywordLists(state, analysis);
}

void SetCurrentCategory(AnalysisState& analysis, int category) {
    // Values outside the range are pulled back in: 0 becomes 1 and 7 becomes 6.
    analysis.CurrentCategory = std::clamp(category, KeywordCategory::First, KeywordCategory::Last);
}

void StepCategory(AnalysisState& analysis, int delta) {
    SetCurrentCategory(analysis, analysis.CurrentCategory + delta);
}

void ApplyListAction(AnalysisState& analysis, ListAction action) {
    KeywordList& list = analysis.List1[size_t(analysis.CurrentCategory)];
    // Ticked is first made exactly as long as Items, with new flags false, so the action covers
    // every item and nothing more.
    list.Ticked.resize(size_t(list.Items.size()), false);
    for (size_t i = 0; i < list.Ticked.size(); ++i) {
        switch (action) {
        case ListAction::SelectAll: list.Ticked[i] = true; break;
        case ListAction::ClearAll: list.Ticked[i] = false; break;
        case ListAction::Invert: list.Ticked[i] = !list.Ticked[i]; break;
        }
    }
}

void AggregateByKeywords(SharedState& state, AnalysisState& analysis) {
    // 1.–2. The conditions and the key strings.
    analysis.Frame2Visible = false;
    // Collects the ticked items of all lists into one flat list, in list order.
    analysis.List3.clear();
    std::array<QStringList, 7> ticked;
    for (int category = KeywordCategory::First; category <= KeywordCategory::Last; ++category) {
        ticked[size_t(category)] = analysis.List1[size_t(category)].TickedItems();
        analysis.List3 << ticked[size_t(category)];
        QString keyString;
        for (const QString& item : ticked[size_t(category)]) keyString += Wrapped(item);
        analysis.KeyStrings[size_t(category)] = keyString;
    }

    // 3.–7. Every row shown, then the lists in order hide what they do not
    // match. Whole cell texts are compared, so 山田 never matches 山田太郎.
    Grid& grid = analysis.VSFlexGrid1;
    grid.SetRowHidden(-1, false);
    // A list with nothing ticked sets no condition. Rows already hidden by an earlier list are
    // skipped, which makes conditions AND across lists and OR within one, e.g. year 2023 and
    // patient 山田 leaves only 山田's 2023 rows.
    for (int category = KeywordCategory::First; category <= KeywordCategory::Last; ++category) {
        const QStringList& keys = ticked[size_t(category)];
        if (keys.isEmpty()) continue;
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
            if (grid.RowHidden(row)) continue;
            // This test reads the facility name through CellKeyword and does not check the
            // facility kind the way KeywordOfRow does.
            if (!keys.contains(CellKeyword(grid, row, category))) grid.SetRowHidden(row, true);
        }
    }

    // 8. The four cost kinds of the rows shown; the amount paid and the
    // reimbursed amount take no part.
    AnalysisTotals totals;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.RowHidden(row)) continue;
        // Amounts are read back from the cell texts, so each visible row adds its four displayed
        // cost values.
        totals.MedicalCost += AmountTextValue(grid.TextMatrix(row, Col::MedicalCost));
        totals.MedicineCost += AmountTextValue(grid.TextMatrix(row, Col::MedicineCost));
        totals.CareServiceCost += AmountTextValue(grid.TextMatrix(row, Col::CareServiceCost));
        totals.TransportCost += AmountTextValue(grid.TextMatrix(row, Col::TransportCost));
    }
    // Total is the sum of the four kinds, not the total-paid column.
    totals.Total =
        totals.MedicalCost + totals.MedicineCost + totals.CareServiceCost + totals.TransportCost;
    analysis.Totals = totals;

    // 9. The totals grid and the results.
    Grid& sums = analysis.VSFlexGrid2;
    // No fixed rows: row 0 holds the five captions and row 1 the amounts, in the same order.
    sums.SetFixedRows(0);
    sums.SetFixedCols(0);
    sums.SetRows(2);
    sums.SetCols(5);
    const QStringList captions = TotalsCaptions();
    const std::array<qint64, 5> values = {totals.MedicalCost, totals.MedicineCost,
                                          totals.CareServiceCost, totals.TransportCost, totals.Total};
    for (int c = 0; c < 5; ++c) {
        sums.SetTextMatrix(0, c, captions[c]);
        sums.SetTextMatrix(1, c, FormatThousands(double(values[size_t(c)])));
    }
    state.ui.WaitSeconds(0.1);
    analysis.Frame6Visible = true;

    // 10. Nothing paid.
    if (totals.Total != 0) return;
    // The screen's own box is shown, held for 1.4 seconds and hidden; without one, the Ui notice
    // is given the same duration.
    if (analysis.NoticeBox) {
        analysis.NoticeBox(ZeroTotalNotice, true);
        state.ui.WaitSeconds(1.4);
        analysis.NoticeBox(ZeroTotalNotice, false);
    } else {
        state.ui.ShowNotice(ZeroTotalNotice, 1.4);
    }
}

void SortAnalysisGrid(SharedState& state, AnalysisState& analysis, int col) {
    (void)state;
    Grid& grid = analysis.VSFlexGrid1;
    // A column outside the grid is ignored; the grid is not hidden and the direction does not
    // change.
    if (col < 0 || col >= grid.Cols()) return;
    grid.SetVisible(false);
    grid.SetCol(col);
    // Unset counts as descending, so the first click sorts ascending.
    analysis.SortDirection = analysis.SortDirection == 1 ? 2 : 1;
    if (analysis.SortDirection == 1) {
        grid.Sort(GridSortOrder::GenericAscending, col);
        grid.SetTextMatrix(0, 0, QStringLiteral("▲"));
    } else {
        grid.Sort(GridSortOrder::GenericDescending, col);
        grid.SetTextMatrix(0, 0, QStringLiteral("▼"));
    }
    // Scrolls back to the first data row only when the grid has more than 10 rows.
    if (grid.Rows() > 10) grid.SetTopRow(grid.FixedRows());
    grid.SetVisible(true);
}

void BuildOutputGrid(AnalysisState& analysis) {
    const Grid& base = analysis.VSFlexGrid1;
    Grid& out = analysis.VSFlexGrid3;
    int visible = 0;
    for (int row = base.FixedRows(); row < base.Rows(); ++row)
        if (!base.RowHidden(row)) ++visible;
    const int cols = base.Cols();
    // Emptied first so no text from an earlier output remains.
    out.SetRows(0);
    out.SetCols(0);
    out.SetRows(visible + 1);
    out.SetCols(cols);
    // The min keeps the fixed counts valid even when the grid has no rows or columns.
    out.SetFixedRows(std::min(1, out.Rows()));
    out.SetFixedCols(std::min(1, cols));
    out.SetRowHidden(-1, false);
    out.SetColHidden(-1, false);
    // With the base grid's 20 columns this is 17 (Transfer), so RecordNo and Blank are not copied;
    // column 0 is left empty too.
    const int last = cols - 3;
    for (int c = 1; c <= last; ++c) out.SetTextMatrix(0, c, base.TextMatrix(0, c));
    int target = 0;
    for (int row = base.FixedRows(); row < base.Rows(); ++row) {
        if (base.RowHidden(row)) continue;
        ++target;
        for (int c = 1; c <= last; ++c) out.SetTextMatrix(target, c, base.TextMatrix(row, c));
    }
}

QByteArray AnalysisCsvBytes(const Grid& grid) {
    // For a 20-column grid this gives columns 1 to 18, within the 25-column limit.
    const int lastCol = grid.Cols() - 2;
    if (lastCol > CsvColumnLimit) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    QByteArray bytes;
    int lines = 0;
    for (int row = 0; row < grid.Rows(); ++row) {
        // Row 0, the header, is always written; only hidden data rows are skipped.
        if (row > 0 && grid.RowHidden(row)) continue;
        if (++lines > CsvLineLimit) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
        QVariantList fields;
        for (int c = 1; c <= lastCol; ++c) fields << QVariant(grid.TextMatrix(row, c));
        bytes += CsvLine(fields);  // quoted as the transfer-data CSVs are
    }
    return bytes;
}

QString AnalysisFolder(const QString& sub) {
    return ProgramFolder() + QStringLiteral("DB解析出力/") + sub + u'/';
}

QString NewOutputName(SharedState& state, const QString& folder, const QString& baseName) {
    const QString name = UniqueOutputName(state.ui, OutputFolderKind::SameFolder, folder + baseName);
    // Every running number of the day is taken.
    if (name.isEmpty()) throw Failure::WithCode(ErrorCode::BadFileName);
    return name;
}

QString DB解析CSV出力(SharedState& state, AnalysisState& analysis) {
    QString written;
    Guarded(state, AnalysisCsvLabel, [&] {
        // The output grid is rebuilt before asking, so it is refreshed even if the user declines.
        BuildOutputGrid(analysis);
        if (!state.ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("DB解析結果の出力をCSVフォーマット出力します。"),
                 QStringLiteral("実行しますか?")})))
            return;
        const QString folder = AnalysisFolder(QStringLiteral("CSV出力"));
        MakeFolderPath(folder);
        const QString path = NewOutputName(state, folder, QStringLiteral("DB解析出力.csv"));
        // The bytes are complete before the write, so a line-limit failure leaves no file. written
        // is set only after the write returns.
        WriteWholeFile(path, AnalysisCsvBytes(analysis.VSFlexGrid3));
        written = path;
        if (state.ui.Ask(state.MessageLines.Compose(
                {path, QStringLiteral("でCSVファイルを出力しました。"),
                 QStringLiteral("出力先をエクスプローラで"), QStringLiteral("表示しますか?")})))
            state.ui.ShowFolder(folder);
    });
    return written;
}

QString エクセル出力起動(SharedState& state, AnalysisState& analysis) {
    QString written;
    Guarded(state, AnalysisWorkbookLabel, [&] {
        BuildOutputGrid(analysis);
        if (!state.ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("DB解析結果の出力をエクセルフォーマット出力します。"),
                 QStringLiteral("実行しますか?")})))
            return;
        const QString folder = AnalysisFolder(QStringLiteral("エクセル出力"));
        MakeFolderPath(folder);
        // The workbook is written as .xlsx, so the running number is taken
        // among the .xlsx names: a second output of the day never replaces
        // the first.
        const QString path = NewOutputName(state, folder, QStringLiteral("DB解析出力.xlsx"));
        Grid& grid = analysis.VSFlexGrid3;
        // Column sizing skips column 0, and is skipped entirely when the grid has no data columns.
        if (grid.Cols() > 1) grid.AutoSize(1, grid.Cols() - 1, 50);
        grid.SetFixedCols(std::min(1, grid.Cols()));
        grid.SetFixedRows(0);
        // The path shown and returned is whatever SaveGridWorkbook reports.
        written = SaveGridWorkbook(grid, path, QStringLiteral("表示出力"));
        if (state.ui.Ask(state.MessageLines.Compose(
                {written, QStringLiteral("でエクセルファイルを出力しました。"),
                 QStringLiteral("データを表示しますか？"),
                 QStringLiteral("マイクロソフトエクセルが必要です。")}))) {
            // The file is checked for before it is opened, and a message is given instead when it
            // cannot be found.
            if (QFileInfo::exists(written))
                OpenWrittenFile(state.ui, state.MessageLines, written);
            else
                state.ui.Message(QStringLiteral("起動するエクセルファイルにアクセスできません。"));
        }
    });
    return written;
}

void ShowColumnNumbers(SharedState& state, AnalysisState& analysis) {
    Grid& grid = analysis.VSFlexGrid1;
    // Needs a data row 1 to write into; a grid with only its header is left alone.
    if (grid.Rows() < 2) return;
    QStringList earlier;
    for (int c = 0; c < grid.Cols(); ++c) {
        earlier << grid.TextMatrix(1, c);
        // For these column numbers the text is e.g. "Col5"; the earlier cell texts are saved in
        // column order to be put back.
        grid.SetTextMatrix(1, c, QStringLiteral("Col") + FormatThousands(double(c)));
    }
    state.ui.WaitSeconds(2.0);
    // The wait lets other events run: a cell that no longer shows its
    // column number (the grid was rebuilt meanwhile) keeps its new text.
    if (grid.Rows() < 2) return;
    // Bounded by both the current column count and the number of saved texts, in case the grid
    // shrank during the wait.
    for (int c = 0; c < std::min<int>(grid.Cols(), int(earlier.size())); ++c)
        if (grid.TextMatrix(1, c) == QStringLiteral("Col") + FormatThousands(double(c)))
            grid.SetTextMatrix(1, c, earlier[c]);
}

}  // namespace harumoa
