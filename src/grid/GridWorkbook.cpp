/*
 * Writes a grid's visible cells to a one-sheet xlsx workbook through libxlsxwriter.
 * SaveGridWorkbook checks the sheet name, maps the path to its .xlsx name and reserves a scratch
 * file in the target folder. It then builds the workbook there: one bold format for header rows,
 * one number format per column whose grid format has a digit pattern, pixel column widths, and
 * each non-empty cell as a number or a string. WorkbookHandle closes the workbook on every way
 * out, and CommitArchive moves the scratch file to the target only after a clean close.
 */
#include "GridWorkbook.h"

#include "Grid.h"
#include "common/Failure.h"
#include "common/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include <xlsxwriter.h>

namespace harumoa {

namespace {

// "1234", "-12", "1,234,567", "0.5"; not "007", "+1", " 12", "1,23".
bool IsPlainDecimal(const QString& text) {
    // Compiled once. The integer part is a lone 0, digits without a leading zero, or one to three
    // digits followed by comma groups of exactly three. So "1,234,567" matches by the third branch
    // and "1,23" by none. A fraction needs at least one digit after the point.
    static const QRegularExpression plain(QStringLiteral(
        "^-?(0|[1-9]\\d*|[1-9]\\d{0,2}(,\\d{3})+)(\\.\\d+)?$"));
    return plain.match(text).hasMatch();
}

// A column format as an Excel number format: the digit pattern stays, literal
// text is quoted. Empty when the format holds no digit pattern.
QString ExcelNumberFormat(const QString& format) {
    // A format with no # or 0, such as "円" or ".", gives no number format, and that column's
    // numbers are written unformatted.
    if (!format.contains(u'#') && !format.contains(u'0')) return {};
    QString result;
    QString literal;
    const auto flush = [&] {
        if (literal.isEmpty()) return;
        // Double quotes are dropped from the literal because they would end the quoted run early.
        result += u'"' + QString(literal).replace(u'"', QString()) + u'"';
        literal.clear();
    };
    // Worked example: "#,##0円" keeps #,##0 and quotes the trailing literal, giving #,##0"円", while
    // "¥#,##0" gives "¥"#,##0; a lone comma or point counts as pattern, not literal.
    for (const QChar c : format) {
        if (c == u'#' || c == u'0' || c == u',' || c == u'.') {
            flush();
            result += c;
        } else {
            literal += c;
        }
    }
    flush();
    return result;
}

void CheckSheetName(const QString& name) {
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    // Length counts code points, so a character outside the BMP counts once; 31 characters pass
    // and a 32nd throws InvalidProcedureCall, as does a leading or trailing apostrophe.
    if (name.isEmpty() || name.toUcs4().size() > 31 || name.contains(forbidden) ||
        name.startsWith(u'\'') || name.endsWith(u'\''))
        throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
}

// Closes the workbook on every path out.
struct WorkbookHandle {
    // Null until workbook_new succeeds and again after Close, so the destructor never closes a
    // workbook twice.
    lxw_workbook* book = nullptr;
    ~WorkbookHandle() {
        if (book) workbook_close(book);
    }
    // The explicit close reports its error code; libxlsxwriter writes the file out at close time,
    // so this is where a full disk shows.
    lxw_error Close() {
        lxw_error result = workbook_close(book);
        book = nullptr;
        return result;
    }
};

}  // namespace

// Only the last four characters are compared: "Report.XLS" becomes "Report.xlsx", while "a.xlsx"
// or "a.xls.bak" stay as they are.
QString WorkbookFileName(const QString& path) {
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return path.chopped(4) + QStringLiteral(".xlsx");
    return path;
}

QString SaveGridWorkbook(const Grid& grid, const QString& path, const QString& sheetName,
                         const GridWorkbookOptions& options) {
    CheckSheetName(sheetName);
    const QString target = WorkbookFileName(path);
    const QFileInfo targetInfo(target);
    const QDir folder = targetInfo.absoluteDir();
    // Checked before anything is created, so a missing folder throws PathNotFound without leaving
    // a file behind.
    if (!folder.exists()) throw Failure::WithCode(ErrorCode::PathNotFound);

    // QTemporaryFile replaces XXXXXX with unique characters; the scratch sits in the target's own
    // folder, e.g. ".book.xlsx.a1B2c3.part" for book.xlsx.
    QTemporaryFile scratch(folder.filePath(QStringLiteral(".%1.XXXXXX.part").arg(targetInfo.fileName())));
    if (!scratch.open()) {
        const QFileInfo folderInfo(folder.absolutePath());
        // When the open fails, a writable folder points to some other file error and an unwritable
        // one to a permission problem.
        throw Failure::WithCode(folderInfo.isWritable() ? ErrorCode::PathFileAccessError
                                                        : ErrorCode::PermissionDenied);
    }
    const QString scratchPath = scratch.fileName();
    scratch.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Closed so that workbook_new can create the file at this path itself; the QTemporaryFile
    // object keeps the name reserved until the function returns.
    scratch.close();

    // Indices of the visible rows and columns. Their positions in these vectors, not the grid
    // indices, become sheet coordinates, so hidden ones leave no gap.
    std::vector<int> rows;
    for (int r = 0; r < grid.Rows(); ++r)
        if (!grid.RowHidden(r)) rows.push_back(r);
    std::vector<int> cols;
    for (int c = 0; c < grid.Cols(); ++c)
        if (!grid.ColHidden(c)) cols.push_back(c);

    {
        WorkbookHandle handle;
        handle.book = workbook_new(QFile::encodeName(scratchPath).constData());
        // A null book throws here; the handle's destructor then has nothing to close.
        if (!handle.book) throw Failure::WithCode(ErrorCode::PathFileAccessError);
        lxw_worksheet* sheet =
            workbook_add_worksheet(handle.book, sheetName.toUtf8().constData());
        if (!sheet) throw Failure::WithCode(ErrorCode::InvalidProcedureCall);

        lxw_format* bold = workbook_add_format(handle.book);
        format_set_bold(bold);
        // Only columns with a digit pattern get an entry; lookups for other columns find nothing
        // and write numbers with no format.
        std::map<int, lxw_format*> numberFormats;  // by grid column
        for (const int c : cols) {
            const QString excel = ExcelNumberFormat(grid.ColFormat(c));
            if (excel.isEmpty()) continue;
            lxw_format* format = workbook_add_format(handle.book);
            format_set_num_format(format, excel.toUtf8().constData());
            numberFormats[c] = format;
        }

        for (size_t x = 0; x < cols.size(); ++x) {
            // Grid widths are divided by 15 and rounded to whole pixels, e.g. 1500 becomes 100 and
            // 700 becomes 47.
            const int pixels = int(std::lround(grid.ColWidth(cols[x]) / 15.0));
            worksheet_set_column_pixels(sheet, lxw_col_t(x), lxw_col_t(x), uint32_t(pixels),
                                        nullptr);
        }
        for (size_t y = 0; y < rows.size(); ++y) {
            // Header rows count among written rows. With headerRows 1 and grid row 0 hidden, the
            // first visible row becomes the header.
            const bool header = int(y) < options.headerRows;
            for (size_t x = 0; x < cols.size(); ++x) {
                const QString text = grid.TextMatrix(rows[y], cols[x]);
                if (text.isEmpty()) continue;
                lxw_error written;
                // Header cells are never numbers, so a header reading "100" stays text in bold.
                if (!header && IsPlainDecimal(text)) {
                    const auto found = numberFormats.find(cols[x]);
                    // Commas are removed before conversion, so "1,234.5" is stored as 1234.5.
                    written = worksheet_write_number(
                        sheet, lxw_row_t(y), lxw_col_t(x), QString(text).remove(u',').toDouble(),
                        found == numberFormats.end() ? nullptr : found->second);
                } else {
                    written = worksheet_write_string(sheet, lxw_row_t(y), lxw_col_t(x),
                                                     text.toUtf8().constData(),
                                                     header ? bold : nullptr);
                }
                if (written != LXW_NO_ERROR) {
                    QFile::remove(scratchPath);
                    throw Failure(ErrorCode::PathFileAccessError,
                                  QString::fromUtf8(lxw_strerror(written)));
                }
            }
        }
        // Only a clean close lets the scratch file go on to the target.
        const lxw_error closed = handle.Close();
        if (closed != LXW_NO_ERROR) {
            QFile::remove(scratchPath);
            throw Failure::WithCode(CodeOfUnfinishedScratch(QFileInfo(target).absolutePath(), 0));
        }
    }

    // Runs after the handle's scope has closed the workbook, and moves the finished scratch file
    // over the target.
    CommitArchive(scratchPath, target);
    return target;
}

}  // namespace harumoa
