/*
 * Builds the tax-return workbook from the transfer grid. Visible rows marked 転送 become nine form
 * fields, then cells, which are written into a copy of the template, saved under a unique name and
 * opened. 確定申告出力Main first sorts the grid by date and hides undated rows. It then refuses an empty
 * view or one spanning several years, and asks before calling 確定申告出力. The template itself is
 * written with libxlsxwriter into a scratch file beside the target, and the target path is touched
 * only by CommitArchive after the workbook closes without error.
 */
#include "TaxReturnWorkbook.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/OpenOutput.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "store/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include <xlsxwriter.h>

namespace harumoa {

namespace {

// Any nonzero amount, negative included, marks the column: 1200 gives "該当する", 0 gives "".
QString Marker(qint64 amount) { return amount != 0 ? ApplicableMark : QString(); }

// Closes the workbook on every path out.
struct WorkbookHandle {
    lxw_workbook* book = nullptr;
    ~WorkbookHandle() {
        if (book) workbook_close(book);
    }
};

// Turns a libxlsxwriter error into a Failure carrying the library's message, so the template write
// stops at the first failing layout call.
void Check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw Failure(ErrorCode::PathFileAccessError, QString::fromUtf8(lxw_strerror(error)));
}

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

// Catches every exception, turns it into a Failure, hides the notice box and only then reports
// under label. Nothing is rethrown, so the caller carries on as if body had returned normally.
void GuardedHidingNotice(SharedState& state, const QString& label, const TransferOutputBoxes& boxes,
                         const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        const Failure failure = FailureFromCurrentException();
        boxes.Hide();
        ReportError(state, label, failure);
    }
}

TaxReturnFields TaxReturnFieldsOfRow(const Grid& grid, int row) {
    using namespace TransferColumn;
    const auto amount = [&](int col) { return AmountTextValue(grid.TextMatrix(row, col)); };
    TaxReturnFields fields;
    fields.person = grid.TextMatrix(row, Person);
    fields.payee = grid.TextMatrix(row, Facility);
    fields.medicalCare = Marker(amount(MedicalCare));
    fields.medicine = Marker(amount(Medicine));
    fields.nursingCare = Marker(amount(NursingCare));
    fields.otherCosts = Marker(amount(OtherCosts));
    fields.paid = amount(Paid);
    fields.reimbursed = amount(Reimbursed);
    // A date that parses is rewritten through DateText. Otherwise the cell text goes out
    // unchanged, so a bad date still reaches the output.
    const QString date = grid.TextMatrix(row, PaymentDate);
    const auto parsed = ParseDateText(date);
    fields.paymentDate = parsed ? DateText(*parsed) : date;
    return fields;
}

// Row 0 is the header, so the scan starts at 1. The limit is checked before push_back, so exactly
// TaxReturnRowLimit rows pass and the next qualifying row throws. Hidden or unmarked rows never
// count toward the limit.
std::vector<TaxReturnFields> CollectTaxReturnRows(const Grid& grid) {
    std::vector<TaxReturnFields> rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        if (grid.RowHidden(r) || grid.TextMatrix(r, TransferColumn::Transfer) != TransferMark)
            continue;
        if (int(rows.size()) >= TaxReturnRowLimit)
            throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
        rows.push_back(TaxReturnFieldsOfRow(grid, r));
    }
    return rows;
}

// One cell list per row in the form's column order A to I. The two amounts are passed as doubles
// so they are written as numbers, not text.
XlsxRows TaxReturnCells(const std::vector<TaxReturnFields>& rows) {
    XlsxRows cells;
    cells.reserve(rows.size());
    for (const TaxReturnFields& f : rows) {
        cells.push_back({f.person, f.payee, f.medicalCare, f.medicine, f.nursingCare, f.otherCosts,
                         double(f.paid), double(f.reimbursed), f.paymentDate});
    }
    return cells;
}

QString TaxReturnTemplatePath() {
    return ProgramFolder() + QStringLiteral("DataCabinet/テンプレート.xlsx");
}

void WriteTaxReturnTemplate(const QString& path) {
    const QFileInfo targetInfo(path);
    const QDir folder = targetInfo.absoluteDir();
    // The folder is not created here; EnsureTaxReturnTemplate makes it before calling.
    if (!folder.exists()) throw Failure::WithCode(ErrorCode::PathNotFound);
    QTemporaryFile scratch(
        folder.filePath(QStringLiteral(".%1.XXXXXX.part").arg(targetInfo.fileName())));
    // When the scratch file cannot be created, a writable folder means some other access error and
    // an unwritable one means permission is denied.
    if (!scratch.open()) {
        const QFileInfo folderInfo(folder.absolutePath());
        throw Failure::WithCode(folderInfo.isWritable() ? ErrorCode::PathFileAccessError
                                                        : ErrorCode::PermissionDenied);
    }
    const QString scratchPath = scratch.fileName();
    scratch.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The scratch file is closed so workbook_new can reopen it by name. The QTemporaryFile object
    // itself lives until the function returns.
    scratch.close();

    {
        // The inner block ends the handle's life before CommitArchive, so the workbook is always
        // closed before the file is moved.
        WorkbookHandle handle;
        handle.book = workbook_new(QFile::encodeName(scratchPath).constData());
        if (!handle.book) throw Failure::WithCode(ErrorCode::PathFileAccessError);
        lxw_workbook* book = handle.book;
        lxw_worksheet* data = workbook_add_worksheet(book, Utf8(TaxReturnSheetName).constData());
        lxw_worksheet* guide = workbook_add_worksheet(book, Utf8(QStringLiteral("使い方")).constData());
        if (!data || !guide) throw Failure::WithCode(ErrorCode::PathFileAccessError);

        // The columns of the tax agency's form from 医療を受けた人 to 支払年月日:
        // texts as text, the two amounts as whole-yen numbers.
        lxw_format* text = workbook_add_format(book);
        format_set_num_format(text, "@");
        lxw_format* yen = workbook_add_format(book);
        format_set_num_format(yen, "#,##0");
        // Widths and formats of columns A to I. Only G and H, the paid and reimbursed amounts, get
        // the "#,##0" yen format; every other column is text "@".
        const struct {
            double width;
            lxw_format* format;
        } columns[9] = {{16, text}, {30, text}, {11, text}, {11, text}, {15, text},
                        {13, text}, {14, yen},  {14, yen},  {12, text}};
        // A column format applies to the whole column, so values written or pasted into it later
        // take text or yen formatting.
        for (int c = 0; c < 9; ++c)
            Check(worksheet_set_column(data, lxw_col_t(c), lxw_col_t(c), columns[c].width,
                                       columns[c].format));

        lxw_format* heading = workbook_add_format(book);
        format_set_bold(heading);
        format_set_font_size(heading, 14);
        Check(worksheet_set_column(guide, 0, 0, 100, nullptr));
        const QStringList lines = {
            QStringLiteral("確定申告用の転送データ"),
            QStringLiteral(""),
            QStringLiteral("シート「表示出力」の1行目から、申告書へ転送する医療費が1件1行で入ります。"),
            QStringLiteral("列の並びは国税庁の医療費集計フォームと同じです:"),
            QStringLiteral("　A 医療を受けた人　B 病院・薬局などの名称　C 診療・治療　D 医薬品購入"),
            QStringLiteral("　E 介護保険サービス　F その他の医療費　G 支払った医療費の金額"),
            QStringLiteral("　H 左のうち、補填される金額　I 支払年月日"),
            QStringLiteral(""),
            QStringLiteral("範囲コピー:"),
            QStringLiteral("　1. シート「表示出力」のA1セルから、データのある最後の行のI列までを選択してコピーします。"),
            QStringLiteral("　2. 国税庁フォーム（医療費集計フォーム）を開き、「医療を受けた人」の最初の入力欄（B9セル）を選択します。"),
            QStringLiteral("　3. 「値の貼り付け」で貼り付けます。"),
        };
        // The list index is the sheet row, so empty lines leave blank rows. Only row 0 gets the
        // heading format.
        for (int r = 0; r < lines.size(); ++r) {
            if (lines[r].isEmpty()) continue;
            Check(worksheet_write_string(guide, lxw_row_t(r), 0, Utf8(lines[r]).constData(),
                                         r == 0 ? heading : nullptr));
        }
        // Makes 表示出力 the active sheet, so the saved workbook opens on the data rather than on the
        // guide.
        worksheet_activate(data);
        // The close result is kept and the handle cleared before Check. A failing close then
        // throws without the destructor closing the workbook a second time.
        const lxw_error closed = workbook_close(book);
        handle.book = nullptr;
        Check(closed);
    }

    CommitArchive(scratchPath, path);
}

// An existing file returns at once. Otherwise the result is rechecked after the guarded write, so
// a reported failure yields false.
bool EnsureTaxReturnTemplate(SharedState& state) {
    const QString path = TaxReturnTemplatePath();
    if (QFileInfo(path).isFile()) return true;
    Guarded(state, QStringLiteral("テンプレート作成 :  2130"), [&] {
        MakeFolderPath(SplitPath(path).folder);
        WriteTaxReturnTemplate(path);
    });
    return QFileInfo(path).isFile();
}

// Rows whose date does not parse are skipped. Years come out in first-appearance order: dates
// 2024/03, 2023/12, 2024/05 give "2024", "2023".
QStringList VisibleYears(const Grid& grid) {
    QStringList years;
    for (int r = 1; r < grid.Rows(); ++r) {
        if (grid.RowHidden(r)) continue;
        const auto date = ParseDateText(grid.TextMatrix(r, TransferColumn::PaymentDate));
        if (!date) continue;
        const QString year = QString::number(date->year());
        if (!years.contains(year)) years.append(year);
    }
    return years;
}

// The grid is sorted ascending on the date column. Undated rows are then hidden, and nothing here
// shows them again.
void SortByDateHidingOthers(Grid& grid) {
    grid.SetColDataType(TransferColumn::PaymentDate, GridDataType::Date);
    grid.Select(grid.Rows() > 1 ? 1 : 0, TransferColumn::PaymentDate);
    grid.Sort(GridSortOrder::GenericAscending, TransferColumn::PaymentDate);
    for (int r = 1; r < grid.Rows(); ++r)
        if (!IsDateText(grid.TextMatrix(r, TransferColumn::PaymentDate))) grid.SetRowHidden(r, true);
}

void 確定申告出力Main(SharedState& state, Grid& transferGrid, const TransferOutputBoxes& boxes) {
    GuardedHidingNotice(state, TaxReturnMainLabel, boxes, [&] {
        SortByDateHidingOthers(transferGrid);
        bool anyVisible = false;
        // The loop stops at the first visible row.
        for (int r = 1; r < transferGrid.Rows() && !anyVisible; ++r)
            anyVisible = !transferGrid.RowHidden(r);
        if (!anyVisible) {
            state.ui.Message(state.MessageLines.Compose({QStringLiteral("転送するデータがありません。"),
                                                         QStringLiteral("処理を中止します。")}),
                             MessageIcon::Error);
            return;
        }
        const QStringList years = VisibleYears(transferGrid);
        // With two years the message starts "2023 2024 ", each year followed by a space.
        if (years.size() != 1) {
            QString listed;
            for (const QString& year : years) listed += year + u' ';
            state.ui.Message(
                state.MessageLines.Compose({listed + QStringLiteral("複数の年度が選択されています。"),
                                            QStringLiteral(" 確定申告用として出力する場合は"),
                                            QStringLiteral("単一の年度に限定されます。"),
                                            QStringLiteral("プルダウンメニューで年度を再度設定してください。"),
                                            QStringLiteral("処理を中止します。")}),
                MessageIcon::Error);
            return;
        }
        // Declining returns without writing anything.
        if (!state.ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("現在表示されているデータを確定申告用として出力します。"),
                 QStringLiteral("国税庁フォームへの貼り付け方は、出力したブックの"),
                 QStringLiteral("シート「使い方」にあります。"),
                 QStringLiteral("実行しますか?")})))
            return;
        // 確定申告出力 has its own guard, so its failures are reported under TaxReturnLabel rather than
        // this label.
        確定申告出力(state, transferGrid, boxes);
    });
}

// written is set only after SaveAs returns, so every early stop or failure before saving returns
// "". Once the file is saved, its path is returned even if opening it then fails.
QString 確定申告出力(SharedState& state, const Grid& transferGrid, const TransferOutputBoxes& boxes) {
    Ui& ui = state.ui;
    QString written;
    // Each progress text is shown and then held for the given seconds so the user can read it.
    const auto progress = [&](const QString& text, double seconds) {
        boxes.Show(text);
        ui.WaitSeconds(seconds);
    };
    GuardedHidingNotice(state, TaxReturnLabel, boxes, [&] {
        progress(QStringLiteral("確定申告用のファイルをエクセルに転送する準備をしています。"), 0.2);
        const std::vector<TaxReturnFields> rows = CollectTaxReturnRows(transferGrid);
        // No marked rows is reported as information, not as an error.
        if (rows.empty()) {
            boxes.Hide();
            ui.Message(state.MessageLines.Compose({QStringLiteral("出力するデータが０件です。"),
                                                   QStringLiteral("処理を中止します。")}),
                       MessageIcon::Information);
            return;
        }
        MakeFolderPath(UserDataFolder());
        MakeFolderPath(ProgramFolder() + QStringLiteral("控除申告出力/転送データ/"));
        const QString templatePath = TaxReturnTemplatePath();
        if (!QFileInfo(templatePath).isFile()) {
            boxes.Hide();
            ui.Message(state.MessageLines.Compose(
                           {templatePath + u'\r' + QStringLiteral(" にアクセスできません。"),
                            QStringLiteral("ファイルが削除または移動された可能性があります。"),
                            QStringLiteral("確認をお願いします。"), QStringLiteral("処理を中止します。")}),
                       MessageIcon::Error);
            return;
        }
        // An empty name stops quietly, with only the notice hidden.
        const QString output = UniqueOutputName(ui, OutputFolderKind::TransferData, TaxReturnOutputBase);
        if (output.isEmpty()) {
            boxes.Hide();
            return;
        }
        const QString step = QStringLiteral("エクセルにデータを転送しています。  %1/5");
        progress(step.arg(1), 0.05);
        XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(templatePath);
        progress(step.arg(2), 0.05);
        book.SelectSheet(TaxReturnSheetName);
        progress(step.arg(3), 0);
        const XlsxRows cells = TaxReturnCells(rows);
        // Cells are 1-based: field k of row j goes to sheet row j+1, column k+1, so the first
        // field lands in A1 as the guide sheet says.
        for (size_t j = 0; j < cells.size(); ++j)
            for (size_t k = 0; k < cells[j].size(); ++k)
                book.SetCell(int(j) + 1, int(k) + 1, cells[j][k]);
        progress(step.arg(4), 0.1);
        book.SaveAs(output);
        written = output;
        progress(step.arg(5), 0.1);
        // If the file cannot be opened, the notice is hidden and the saved path is still returned.
        if (!OpenWrittenFile(ui, state.MessageLines, output)) {
            boxes.Hide();
            return;
        }
        progress(QStringLiteral("エクセルを起動します。　5/5"), 0.1);

        // The colour callbacks may be empty, hence the checks. The colours are restored only after
        // the box is hidden.
        if (boxes.SetNoticeColours) boxes.SetNoticeColours(TaxReturnDoneBack, TaxReturnDoneFore);
        boxes.Show(TaxReturnDoneNotice + u'\n' + output);
        ui.WaitSeconds(1.2);
        boxes.Hide();
        if (boxes.RestoreNoticeColours) boxes.RestoreNoticeColours();
    });
    return written;
}

}  // namespace harumoa
