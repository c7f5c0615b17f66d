/*
 * Writes grids to workbooks and opens them for the user. The transfer screen's エクセル出力 runs under
 * GuardedExport and goes either to the tax-return workbook or to one of three exports: the first
 * two set column visibility on the transfer grid, copy its visible part into the scratch grid and
 * save that, while the third sorts the grid by date, collects the tax-return rows and writes them
 * as nine packed columns. ExportShownGrid serves the appointment and analysis grids, saving them
 * straight under a name from UniqueOutputName. Every path ends in ExportGridWorkbook, and
 * OpenIfExists then opens the result.
 */
#include "XlsxGridOutputs.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/OpenOutput.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "grid/GridWorkbook.h"

#include <QFileInfo>
#include <algorithm>

namespace harumoa {

namespace {

// Runs an export of the transfer screen: a workbook in use elsewhere (75)
// shows the in-use text in Text2 for 1.1 seconds, any other failure the error
// report; the notice box is hidden first.
template <class Body>
void GuardedExport(SharedState& state, const QString& label, const TransferOutputBoxes& boxes,
                   const QString& inUseText, Body&& body) {
    // Anything thrown inside body is caught here, so no export lets an exception reach the screen.
    try {
        body();
    } catch (...) {
        // The notice box is hidden before any message, so a stage notice such as "2/3" never stays
        // up behind the report.
        const Failure failure = FailureFromCurrentException();
        boxes.Hide();
        // Only a path/file access failure is treated as a workbook in use, and only when a
        // FlashMessage callback exists; every other failure, or that one without a callback, goes
        // to ReportError under label.
        if (failure.Code() == ErrorCode::PathFileAccessError && boxes.FlashMessage)
            boxes.FlashMessage(inUseText, 1.1);
        else
            ReportError(state, label, failure);
    }
}

// Opens the written workbook; when nothing can open it the user is told
// where it is. A workbook opened straight away is named in the notice box.
void OpenIfExists(SharedState& state, const QString& path, const TransferOutputBoxes* boxes = nullptr) {
    // An empty or unwritten path also fails this test, so the user gets the missing-workbook
    // message instead of an attempt to open it.
    if (!QFileInfo(path).isFile()) {
        state.ui.Message(state.MessageLines.Compose({WorkbookMissingText}));
        return;
    }
    // The notice naming the file appears only when OpenWrittenFile reports success and boxes were
    // passed; ExportShownGrid passes none and so shows no notice.
    if (OpenWrittenFile(state.ui, state.MessageLines, path) && boxes) {
        boxes->Show(WrittenWorkbookNotice(path));
        state.ui.WaitSeconds(1.2);
        boxes->Hide();
    }
}

// The scratch grid emptied and sized like the transfer grid, every row and
// column shown and without formats.
void ResetScratch(Grid& scratch, const Grid& like) {
    // Fixed rows and columns are set to zero so that TextMatrix row 0 is the first copied row, the
    // header, exactly as CopyVisible writes it.
    scratch.Clear();
    scratch.SetFixedRows(0);
    scratch.SetFixedCols(0);
    scratch.SetRows(like.Rows());
    scratch.SetCols(like.Cols());
    // The -1 calls are made only when the grid has rows or columns, so an empty transfer grid
    // leaves an empty scratch grid untouched.
    if (scratch.Rows() > 0) scratch.SetRowHidden(-1, false);
    if (scratch.Cols() > 0) {
        scratch.SetColHidden(-1, false);
        scratch.SetColFormat(-1, QString());
    }
}

// Copies the visible rows (header first) and, within them, the visible
// columns from 1 into the scratch grid, packed from column 1; column 0 of the
// scratch stays empty and is left out of the workbook.
void CopyVisible(const Grid& from, Grid& scratch) {
    // The scratch grid starts as large as the source, so n and k never run past its rows or
    // columns; it is shrunk afterwards.
    ResetScratch(scratch, from);
    int n = 0;
    for (int r = 0; r < from.Rows(); ++r) {
        if (from.RowHidden(r)) continue;
        int k = 1;
        for (int c = 1; c < from.Cols(); ++c) {
            if (from.ColHidden(c)) continue;
            scratch.SetTextMatrix(n, k, from.TextMatrix(r, c));
            // Formats are copied once, on the first copied row, into the packed position: with
            // column 3 hidden, source column 4 lands in scratch column 3 and takes column 4's
            // format.
            if (n == 0) scratch.SetColFormat(k, from.ColFormat(c));
            ++k;
        }
        ++n;
    }
    // Shrinks to the rows actually copied; 100 rows with 40 hidden leave 60, header included.
    scratch.SetRows(n);
    if (scratch.Cols() > 0) scratch.SetColHidden(0, true);
}

// エクセル出力全項目 and エクセル出力治療検査項目: the transfer grid's columns
// shown but the given ones, the visible part copied and saved.
QString ExportVisibleItems(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                           const QStringList& question, const std::vector<int>& hiddenColumns,
                           const TransferOutputBoxes& boxes) {
    // Declining returns an empty path and leaves the transfer grid's columns as they were.
    if (!state.ui.Ask(state.MessageLines.Compose(question))) return {};
    // Every column is shown again first, so columns hidden by an earlier export do not carry over;
    // listed columns past the grid's last are skipped. The new visibility stays on the transfer
    // grid after the export.
    if (transferGrid.Cols() > 0) transferGrid.SetColHidden(-1, false);
    for (const int c : hiddenColumns)
        if (c < transferGrid.Cols()) transferGrid.SetColHidden(c, true);
    CopyVisible(transferGrid, scratchGrid);
    // One header row is passed because the first copied row is the transfer grid's header row.
    const QString written = ExportGridWorkbook(scratchGrid, ProgramFolder() + CheckWorkbookName,
                                               QStringLiteral("表示出力"), 1);
    OpenIfExists(state, written, &boxes);
    return written;
}

// 予約エクセル出力起動 and エクセル出力起動.
QString ExportShownGrid(SharedState& state, Grid& grid, const QString& label, const QString& question,
                        const QString& folder, const QString& base, const QString& sheetName) {
    // written stays empty when the user declines, when no output name is chosen, or when Guarded
    // catches a failure.
    QString written;
    Guarded(state, label, [&] {
        if (!state.ui.Ask(state.MessageLines.Compose({question, QStringLiteral("実行しますか?")}))) return;
        MakeFolderPath(folder);
        const QString path = UniqueOutputName(state.ui, OutputFolderKind::SameFolder, folder + base);
        if (path.isEmpty()) return;
        // One header row when the grid has any fixed row, none otherwise; a grid with two fixed
        // rows still gets only one header row.
        written = ExportGridWorkbook(grid, path, sheetName, std::min(grid.FixedRows(), 1));
        // The offer to open comes only after a successful write; declining leaves the file written
        // but unopened.
        if (state.ui.Ask(state.MessageLines.Compose({written, QStringLiteral("でエクセルファイルを出力しました。"),
                                                     QStringLiteral("データを表示しますか？"),
                                                     QStringLiteral("マイクロソフトエクセルが必要です。")})))
            OpenIfExists(state, written);
    });
    return written;
}

}  // namespace

QString ExportGridWorkbook(Grid& grid, const QString& path, const QString& sheetName, int headerRows) {
    // Columns 1 to the last are fitted with 50 extra; with one column or none there is nothing
    // past column 0 to fit.
    if (grid.Cols() > 1) grid.AutoSize(1, grid.Cols() - 1, 50);
    // std::min keeps a zero-column grid at zero fixed columns; fixed rows are cleared after the
    // callers have used them for headerRows.
    grid.SetFixedCols(std::min(1, grid.Cols()));
    grid.SetFixedRows(0);
    GridWorkbookOptions options;
    options.headerRows = headerRows;
    return SaveGridWorkbook(grid, path, sheetName, options);
}

void エクセル出力(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                  const ExcelOutputChoice& choice, const TransferOutputBoxes& boxes) {
    GuardedExport(state, QStringLiteral("エクセル出力 :  8156   "), boxes, ExcelInUseText, [&] {
        // The tax-return box wins over the option: with Check2 ticked, Option1 is not looked at.
        if (choice.taxReturn) {
            確定申告出力Main(state, transferGrid, boxes);
            return;
        }
        switch (choice.option) {
        case 1: エクセル出力全項目(state, transferGrid, scratchGrid, boxes); break;
        case 2: エクセル出力治療検査項目(state, transferGrid, scratchGrid, boxes); break;
        case 3: エクセル出力確定申告(state, transferGrid, scratchGrid, boxes); break;
        // Option 0, or any value other than 1 to 3, writes nothing and shows nothing.
        default: break;
        }
    });
}

QString エクセル出力全項目(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                           const TransferOutputBoxes& boxes) {
    QString written;
    // The outer エクセル出力 guard never sees failures thrown here, since this inner guard catches them
    // and returns the still-empty path.
    GuardedExport(state, QStringLiteral("エクセル出力全項目 :  9048"), boxes, ExportInUseText, [&] {
        written = ExportVisibleItems(state, transferGrid, scratchGrid,
                                     {QStringLiteral("表示されている全項目をエクセルに出力します。"),
                                      QStringLiteral("エクセルが起動している場合は閉じてから実行してください。"),
                                      QStringLiteral("実行しますか?")},
                                     {TransferColumn::Reimbursed}, boxes);
    });
    return written;
}

QString エクセル出力治療検査項目(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                                 const TransferOutputBoxes& boxes) {
    QString written;
    GuardedExport(state, QStringLiteral("エクセル出力治療検査項目 :  5102"), boxes, ExportInUseText, [&] {
        written = ExportVisibleItems(
            state, transferGrid, scratchGrid,
            {QStringLiteral("日付、医療機関名、治療・検査など最小項目をエクセルに出力します。"),
             QStringLiteral("エクセルが起動している場合は閉じてから実行してください。"),
             QStringLiteral("実行しますか?")},
            MinimalItemsHiddenColumns, boxes);
    });
    return written;
}

QString エクセル出力確定申告(SharedState& state, Grid& transferGrid, Grid& scratchGrid,
                             const TransferOutputBoxes& boxes) {
    QString written;
    Ui& ui = state.ui;
    GuardedExport(state, QStringLiteral("エクセル出力確定申告 :  3371"), boxes, ExportInUseText, [&] {
        if (!ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("確定申告用の項目をエクセル出力します。"),
                 QStringLiteral("エクセルが起動している場合は閉じてから実行してください。"),
                 QStringLiteral("検索で支払年月日を当該年度に絞り込んでください。"),
                 QStringLiteral("起動後範囲をコピーして国税庁フォーマットに貼り付けてください。"),
                 QStringLiteral("実行しますか?")})))
            return;
        // The payment-date column is marked as a date before the sort, so the generic ascending
        // sort orders the rows by date; the transfer grid stays sorted afterwards.
        transferGrid.SetColDataType(TransferColumn::PaymentDate, GridDataType::Date);
        transferGrid.Sort(GridSortOrder::GenericAscending, TransferColumn::PaymentDate);
        boxes.Show(QStringLiteral("転送するデータを集計しています。  １/3"));
        // Each stage notice is followed by a short wait so the screen can show it before the next
        // step runs.
        ui.WaitSeconds(0.2);
        const std::vector<TaxReturnFields> rows = CollectTaxReturnRows(transferGrid);
        // With no rows the notice is hidden, the user is told that nothing will be output, and the
        // returned path stays empty.
        if (rows.empty()) {
            boxes.Hide();
            ui.Message(state.MessageLines.Compose({QStringLiteral("出力するデータが０件です。"),
                                                   QStringLiteral("処理を中止します。")}),
                       MessageIcon::Information);
            return;
        }
        boxes.Show(QStringLiteral("エクセルにデータを転送しています。  2/3"));
        ui.WaitSeconds(0.05);
        // filled only gives ResetScratch a ten-column shape: column 0 stays empty and columns 1 to
        // 9 take the nine fields.
        Grid filled;
        filled.SetCols(10);
        ResetScratch(scratchGrid, filled);
        scratchGrid.SetRows(int(rows.size()));
        for (int j = 0; j < int(rows.size()); ++j) {
            const TaxReturnFields& f = rows[size_t(j)];
            // The fields go in this order into columns 1 to 9; paid and reimbursed are written as
            // plain numbers, so 12345 is stored as "12345" and shown as 12,345 through the #,##0
            // format on columns 7 and 8.
            const QString cells[9] = {f.person,      f.payee,      f.medicalCare,
                                      f.medicine,    f.nursingCare, f.otherCosts,
                                      QString::number(f.paid), QString::number(f.reimbursed),
                                      f.paymentDate};
            for (int k = 0; k < 9; ++k) scratchGrid.SetTextMatrix(j, k + 1, cells[k]);
        }
        scratchGrid.SetColFormat(7, QStringLiteral("#,##0"));
        scratchGrid.SetColFormat(8, QStringLiteral("#,##0"));
        // Column 0 is hidden so the workbook starts with the person field; headerRows 0 because
        // these rows have no header.
        scratchGrid.SetColHidden(0, true);
        boxes.Show(QStringLiteral("エクセルを起動しています。  3/3"));
        ui.WaitSeconds(0.1);
        written = ExportGridWorkbook(scratchGrid, ProgramFolder() + TaxReturnItemsWorkbookName,
                                     QStringLiteral("確定申告出力"), 0);
        // The stage notice is hidden before opening, since OpenIfExists may show its own notice in
        // the same box.
        boxes.Hide();
        OpenIfExists(state, written, &boxes);
    });
    return written;
}

QString 予約エクセル出力起動(SharedState& state, Grid& appointmentGrid) {
    return ExportShownGrid(state, appointmentGrid, QStringLiteral("予約エクセル出力起動 : 2520  "),
                           QStringLiteral("表示データをエクセルフォーマットで出力します。"),
                           ProgramFolder() + QStringLiteral("予約出力/"),
                           QStringLiteral("予約データ出力.xlsx"), QStringLiteral("予約出力"));
}

QString エクセル出力起動(SharedState& state, Grid& analysisGrid) {
    return ExportShownGrid(state, analysisGrid, QStringLiteral("エクセル出力起動 : 1620  "),
                           QStringLiteral("DB解析結果の出力をエクセルフォーマット出力します。"),
                           ProgramFolder() + QStringLiteral("DB解析出力/エクセル出力/"),
                           QStringLiteral("DB解析出力.xlsx"), QStringLiteral("表示出力"));
}

}  // namespace harumoa
