/*
 * Writes the transfer screen's two CSV outputs. CSV出力 picks one by Check2. The tax-return path
 * sorts the grid by date, hides undated rows and insists on a single year. The check path writes
 * the visible grid while the option frame is disabled. Both hand off to 確定申告CSV出力 or 通常CSV出力,
 * which show a notice in Text6, build the lines, take a fresh name under TransferCsvFolder and
 * write the file through WriteCsvFile. Failures inside those workers are reported there under
 * their own label. Failures that reach CSV出力 get a brief file-in-use note or a report labelled
 * CsvOutputLabel.
 */
#include "CsvOutputs.h"

#include "TransferView.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "store/Cp932.h"

#include <QRegularExpression>

namespace harumoa {
namespace {

namespace Col = TransferGridColumn;

const QString PreparingTaxReturn =
    QStringLiteral("確定申告用のファイルをCSVフォーマットで出力する準備をしています。");
const QString PreparingCheck =
    QStringLiteral("表示データをCSVフォーマットで出力する準備をしています。");
const QString Writing = QStringLiteral("CSV形式でデータを転送しています。  ");
const QString Written = QStringLiteral("でCSVデータを転送しました。");

// The notice box is Text6. NotifyChanged follows every change so the view redraws with the new
// state.
void ShowNoticeBox(TransferState& view, const QString& text) {
    view.Text6 = text;
    view.Text6Visible = true;
    view.NotifyChanged();
}

void HideNoticeBox(TransferState& view) {
    view.Text6Visible = false;
    view.NotifyChanged();
}

QString Compose(SharedState& state, const QStringList& lines) {
    return state.MessageLines.Compose(lines);
}

bool AskExplorer(SharedState& state) {
    return state.ui.Ask(Compose(state, {QStringLiteral("CSVファイルの保存先をエクスプローラで"),
                                        QStringLiteral("表示しますか?")}));
}

// The folder is created before UniqueOutputName runs. An empty name from it becomes a BadFileName
// failure, so nothing is written.
QString NewOutputPath(SharedState& state, const QString& folder, const QString& name) {
    MakeFolderPath(folder);
    const QString path = UniqueOutputName(state.ui, OutputFolderKind::SameFolder, folder + name);
    if (path.isEmpty()) throw Failure::WithCode(ErrorCode::BadFileName);
    return path;
}

// Text a spreadsheet would take for a formula gets a leading apostrophe, so
// it stays text when the file is opened; plain numbers ("-1,200", "+3") stay
// as they are.
QString CsvSafeText(const QString& text) {
    // Matches signed whole or decimal numbers with optional thousands commas, such as "-1,200",
    // "+3" and "12.5". It does not match "-abc" or "=SUM(A1)".
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9,]*(\\.[0-9]+)?$"));
    // A lone sign is a placeholder, not a formula.
    if (text.isEmpty() || text == u"-" || text == u"+") return text;
    const QChar first = text.front();
    // For example, "=SUM(A1)" becomes "'=SUM(A1)" and "@x" becomes "'@x", while "-1,200" is kept
    // because the number pattern matches it.
    const bool formulaStart = first == u'=' || first == u'+' || first == u'-' || first == u'@' ||
                              first == u'\t' || first == u'\r';
    if (!formulaStart || number.match(text).hasMatch()) return text;
    return u'\'' + text;
}

// The four integer types are printed bare through toLongLong. Every other type, QString included,
// goes through toString, the formula guard and quote doubling, so a"b is written as "a""b".
QString CsvField(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default: {
        QString text = CsvSafeText(value.toString());
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    }
}

// Any nonzero amount, negative ones included, marks the category as applicable. Zero leaves the
// field empty.
QString Applicable(qint64 amount) { return amount != 0 ? ApplicableText : QString(); }

// Disables the option frame while the check CSV is asked for and written,
// and enables it again however that ends.
struct FrameDisabled {
    // The destructor re-enables the frame on every exit: a No answer, a normal return, or an
    // exception.
    explicit FrameDisabled(TransferState& v) : view(v) {
        view.Frame2Enabled = false;
        view.NotifyChanged();
    }
    ~FrameDisabled() {
        view.Frame2Enabled = true;
        view.NotifyChanged();
    }
    TransferState& view;
};

void TaxReturnCsvOutput(SharedState& state, TransferState& view) {
    Grid& grid = view.VSFlexGrid1;
    if (!state.ui.Ask(Compose(state, {QStringLiteral("確定申告用の項目でCSVフォーマット出力します。"),
                                      QStringLiteral("実行しますか?")})))
        return;

    // The column is typed as dates before sorting so that rows order by date and not by text. Rows
    // whose date text does not parse are then hidden, and they stay hidden on the screen's grid
    // afterwards.
    grid.SetColDataType(Col::PaymentDate, GridDataType::Date);
    grid.Sort(GridSortOrder::GenericAscending, Col::PaymentDate);
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        if (!IsDateText(grid.TextMatrix(row, Col::PaymentDate))) grid.SetRowHidden(row, true);

    bool anyVisible = false;
    // The loop stops at the first visible row.
    for (int row = grid.FixedRows(); row < grid.Rows() && !anyVisible; ++row)
        anyVisible = !grid.RowHidden(row);
    if (!anyVisible) {
        state.ui.Message(Compose(state, {QStringLiteral("転送するCSVデータがありません。"),
                                         QStringLiteral("処理を中止します。")}),
                         MessageIcon::Error);
        return;
    }

    QStringList years;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.RowHidden(row)) continue;
        // Every visible row passed IsDateText above, so its date text parses here.
        const QString year = QString::number(ParseDateText(grid.TextMatrix(row, Col::PaymentDate))->year());
        if (!years.contains(year)) years.append(year);
    }
    // With rows from 2023 and 2024, the message begins "2023 2024 " and nothing is written.
    if (years.size() != 1) {
        QString yearText;
        for (const QString& year : years) yearText += year + u' ';
        state.ui.Message(Compose(state, {yearText + QStringLiteral("複数の年度が選択されています。"),
                                         QStringLiteral(" 確定申告用として出力する場合は"),
                                         QStringLiteral("単一の年度に限定されます。"),
                                         QStringLiteral("プルダウンメニューで年度を設定してください。"),
                                         QStringLiteral("処理を中止します。")}),
                         MessageIcon::Error);
        return;
    }

    // The explorer question is asked whatever the worker returned.
    確定申告CSV出力(state, view);
    if (AskExplorer(state)) state.ui.ShowFolder(TransferCsvFolder());
}

void CheckCsvOutput(SharedState& state, TransferState& view) {
    FrameDisabled disabled(view);
    if (!state.ui.Ask(Compose(state, {QStringLiteral("表示データを全項目固定でCSVフォーマット出力します。"),
                                      QStringLiteral("実行しますか？")})))
        return;
    通常CSV出力(state, view);
    view.Frame2Enabled = true;
    view.NotifyChanged();
    if (AskExplorer(state)) state.ui.ShowFolder(TransferCsvFolder());
}

}  // namespace

QString TransferCsvFolder() {
    return ProgramFolder() + QStringLiteral("控除申告出力/転送データ/CSVデータ/");
}


// For example, {"A", 3} becomes "\"A\",3" followed by CR LF, encoded in code page 932.
QByteArray CsvLine(const QVariantList& fields) {
    QStringList texts;
    texts.reserve(fields.size());
    for (const QVariant& field : fields) texts.append(CsvField(field));
    return EncodeCp932(texts.join(u',')) + QByteArrayLiteral("\r\n");
}

std::vector<QVariantList> TaxReturnCsvLines(const Grid& grid) {
    std::vector<QVariantList> lines;
    // A grid without the Transfer column yields no lines, which the worker reports as zero data.
    if (grid.Cols() <= Col::Transfer) return lines;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        // Only visible rows whose Transfer cell is exactly TransferredText are taken.
        if (grid.RowHidden(row) || grid.TextMatrix(row, Col::Transfer) != TransferredText) continue;
        const QString dateCell = grid.TextMatrix(row, Col::PaymentDate);
        const auto date = ParseDateText(dateCell);
        // The four category fields carry only 該当する or empty text. The date is rewritten through
        // DateText when it parses, otherwise the cell text is passed through unchanged.
        lines.push_back({grid.TextMatrix(row, Col::Person), grid.TextMatrix(row, Col::FacilityName),
                         Applicable(TransferAmount(grid, row, Col::MedicalCost)),
                         Applicable(TransferAmount(grid, row, Col::MedicineCost)),
                         Applicable(TransferAmount(grid, row, Col::CareServiceCost)),
                         Applicable(TransferAmount(grid, row, Col::TransportCost)),
                         TransferAmount(grid, row, Col::TotalPaid),
                         TransferAmount(grid, row, Col::Reimbursed),
                         date ? DateText(*date) : dateCell});
    }
    return lines;
}

std::vector<QVariantList> GridCsvLines(const Grid& grid) {
    std::vector<QVariantList> lines;
    // Column 0 and the last column are left out. With 27 columns lastCol is 25, which is allowed;
    // with 28 columns it is 26, which throws.
    const int lastCol = grid.Cols() - 2;
    if (lastCol > GridCsvMaxColumns) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    // Row 0, the header, is kept even when hidden. Other rows, including any further fixed rows,
    // are skipped when hidden.
    for (int row = 0; row < grid.Rows(); ++row) {
        if (row > 0 && grid.RowHidden(row)) continue;
        QVariantList fields;
        for (int col = 1; col <= lastCol; ++col) fields.append(grid.TextMatrix(row, col));
        lines.push_back(fields);
    }
    return lines;
}

void WriteCsvFile(const QString& path, const std::vector<QVariantList>& lines, int maxLines) {
    // The count is checked before any bytes are built, so an oversized list writes nothing.
    if (int(lines.size()) > maxLines) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    QByteArray content;
    for (const QVariantList& line : lines) content += CsvLine(line);
    WriteWholeFile(path, content);
}

void CSV出力(SharedState& state, TransferState& view) {
    try {
        if (view.Check2)
            TaxReturnCsvOutput(state, view);
        else
            CheckCsvOutput(state, view);
    } catch (...) {
        const Failure failure = FailureFromCurrentException();
        // A file that cannot be accessed shows FileInUseNote in Text2 for about 1.1 seconds
        // instead of an error report.
        if (failure.Code() == ErrorCode::PathFileAccessError) {
            view.Text2 = FileInUseNote;
            view.Text2Visible = true;
            view.NotifyChanged();
            state.ui.WaitSeconds(1.1);
            view.Text2Visible = false;
            view.NotifyChanged();
        } else {
            ReportError(state, CsvOutputLabel, failure);
        }
    }
}

// Returns empty text when there are zero lines or when any failure is caught here. The caller sees
// no exception from this function.
QString 確定申告CSV出力(SharedState& state, TransferState& view) {
    QString written;
    try {
        // The short waits let each notice show before the work starts. CommandLineUi's WaitSeconds
        // returns at once.
        ShowNoticeBox(view, PreparingTaxReturn);
        state.ui.WaitSeconds(0.2);
        const std::vector<QVariantList> lines = TaxReturnCsvLines(view.VSFlexGrid1);
        if (lines.empty()) {
            HideNoticeBox(view);
            state.ui.Message(Compose(state, {QStringLiteral("出力するデータが０件です。"),
                                             QStringLiteral("処理を中止します。")}),
                             MessageIcon::Information);
            return {};
        }
        // The limit is checked before a file name is taken, so no new name is used up.
        if (int(lines.size()) > TaxReturnCsvMaxLines) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
        const QString path = NewOutputPath(state, TransferCsvFolder(), TaxReturnCsvName);
        ShowNoticeBox(view, Writing);
        state.ui.WaitSeconds(0.05);
        WriteCsvFile(path, lines, TaxReturnCsvMaxLines);
        written = path;
        HideNoticeBox(view);
        state.ui.Message(Compose(state, {path, Written}), MessageIcon::Information);
    } catch (...) {
        HideNoticeBox(view);
        ReportError(state, TaxReturnCsvLabel, FailureFromCurrentException());
    }
    return written;
}

// Unlike the tax-return worker, this one has no zero-data message. The header row is always
// written whenever the grid has rows.
QString 通常CSV出力(SharedState& state, TransferState& view) {
    QString written;
    try {
        ShowNoticeBox(view, PreparingCheck);
        state.ui.WaitSeconds(0.2);
        const std::vector<QVariantList> lines = GridCsvLines(view.VSFlexGrid1);
        if (int(lines.size()) > GridCsvMaxLines) throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
        const QString path = NewOutputPath(state, TransferCsvFolder(), CheckCsvName);
        ShowNoticeBox(view, Writing);
        state.ui.WaitSeconds(0.05);
        WriteCsvFile(path, lines, GridCsvMaxLines);
        written = path;
        HideNoticeBox(view);
        state.ui.Message(Compose(state, {path, Written}), MessageIcon::Information);
    } catch (...) {
        HideNoticeBox(view);
        ReportError(state, CheckCsvLabel, FailureFromCurrentException());
    }
    return written;
}

}  // namespace harumoa
