/*
 * Recognises, registers and fills the tax agency's medical-expense workbook. NtaFormProblem
 * identifies a workbook by reading its form sheet and comparing fixed header cells, and
 * registration copies a chosen file whole to NtaFormPath only after that check passes. Filling
 * starts from the transfer grid: NtaFormRows picks visible rows marked for transfer, optionally
 * merged per facility. Range and length checks then stop the run or shorten names, and
 * WriteNtaForms splits the rows into chunks of NtaFormRowCapacity, each filled by FillNtaForm into
 * its own copy. The screen operations wrap these steps in messages and questions through state.ui.
 */
#include "NtaForm.h"

#include "common/ErrorReport.h"
#include "common/Failure.h"
#include "common/OpenOutput.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "settings/SettingsFiles.h"
#include "store/SampleData.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
#include <tuple>

namespace harumoa {

namespace {

// The header cells of the published form that tell it apart from any other
// workbook: (row, column, text).
struct HeaderCell {
    int row;
    int column;
    const char16_t* text;
};
// Each entry is compared with the cell's text trimmed of surrounding spaces, and all nine must
// match. A failed entry is reported by column letter and row, so row 6 column 2 appears as B6.
constexpr HeaderCell kHeaderCells[] = {
    {6, 2, u"医療を受けた人"},     {6, 3, u"病院・薬局などの名称"},
    {6, 8, u"支払った医療費の金額"}, {6, 9, u"左のうち、補填される金額"},
    {6, 10, u"支払年月日"},         {7, 4, u"診療・治療"},
    {7, 5, u"医薬品購入"},          {7, 6, u"介護保険サービス"},
    {7, 7, u"その他の医療費"},
};

// A form is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kLargestForm = 20 * 1024 * 1024;

// Settings file name shared by ReadNtaFormPerFacility and WriteNtaFormPerFacility.
const QString PerFacilityFileName = QStringLiteral("国税庁フォーム集計.csv");

// The same limits as RowsWithLongNames and RowsWithAmountsOutOfRange together. Lengths count
// UTF-16 code units, so a character outside the basic plane uses two of the ten or twenty.
bool FitsForm(const TaxReturnFields& row) {
    return row.person.size() <= NtaFormPersonLength && row.payee.size() <= NtaFormPayeeLength &&
           row.paid >= 0 && row.paid <= NtaFormAmountMax && row.reimbursed >= 0 &&
           row.reimbursed <= NtaFormAmountMax;
}

// The form's cells B to J of one row.
std::vector<XlsxValue> FormCells(const TaxReturnFields& f) {
    // The order matches columns B to J, because FillNtaForm writes element k into column 2 + k;
    // the amounts go as doubles and the date as text.
    return {f.person, f.payee, f.medicalCare, f.medicine, f.nursingCare, f.otherCosts,
            double(f.paid), double(f.reimbursed), f.paymentDate};
}

// One line per listed row for a message: date (when there is one), person,
// facility and amounts; at most `most` rows, then how many more.
QStringList ListedRows(const std::vector<TaxReturnFields>& rows, const std::vector<int>& indexes,
                       int most) {
    QStringList lines;
    // Stops after `most` entries: with 11 indexes and most 8, there are eight row lines and then
    // 「ほか 3 件」.
    for (size_t i = 0; i < indexes.size() && int(i) < most; ++i) {
        const TaxReturnFields& f = rows[size_t(indexes[i])];
        QString line = QStringLiteral("　");
        if (!f.paymentDate.isEmpty()) line += f.paymentDate + u' ';
        line += f.person + QStringLiteral(" / ") + f.payee;
        line += QStringLiteral(" / %1円").arg(f.paid);
        lines.append(line);
    }
    if (int(indexes.size()) > most)
        lines.append(QStringLiteral("　ほか %1 件").arg(int(indexes.size()) - most));
    return lines;
}

// The same checks as the tax-return CSV: date order, rows without a date
// hidden for good, at least one row and exactly one year. Returns whether the
// selection can go to the form.
bool SelectionIsOneYear(SharedState& state, Grid& grid) {
    // Sorting and hiding come first, so the visibility and year checks below see only dated rows
    // in date order; row 0 is never examined.
    SortByDateHidingOthers(grid);
    bool anyVisible = false;
    for (int r = 1; r < grid.Rows() && !anyVisible; ++r) anyVisible = !grid.RowHidden(r);
    if (!anyVisible) {
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("転送するデータがありません。"),
                                                     QStringLiteral("処理を中止します。")}),
                         MessageIcon::Error);
        return false;
    }
    const QStringList years = VisibleYears(grid);
    // Any count other than exactly one stops the run, and the message lists every visible year.
    if (years.size() != 1) {
        QString listed;
        for (const QString& year : years) listed += year + u' ';
        state.ui.Message(
            state.MessageLines.Compose({listed + QStringLiteral("複数の年度が選択されています。"),
                                        QStringLiteral(" 確定申告用として出力する場合は"),
                                        QStringLiteral("単一の年度に限定されます。"),
                                        QStringLiteral("プルダウンメニューで年度を設定してください。"),
                                        QStringLiteral("処理を中止します。")}),
            MessageIcon::Error);
        return false;
    }
    return true;
}

// Amounts the form would refuse stop the filling; names that are too long
// are cut when the user agrees. Returns whether the rows can be written.
bool RowsFitForm(SharedState& state, std::vector<TaxReturnFields>& rows) {
    // Amounts are checked before names, so a row that cannot be fixed stops the run before the
    // user is asked about shortening.
    const std::vector<int> outOfRange = RowsWithAmountsOutOfRange(rows);
    if (!outOfRange.empty()) {
        QStringList lines = {QStringLiteral("国税庁フォームに記入できない金額があります。"),
                             QStringLiteral("フォームが受け付ける金額は 0 ～ 999,999,999 円です。")};
        lines += ListedRows(rows, outOfRange, 8);
        lines += {QStringLiteral("金額を確かめてください。"), QStringLiteral("処理を中止します。")};
        state.ui.Message(state.MessageLines.Compose(lines), MessageIcon::Error);
        return false;
    }
    const std::vector<int> longNames = RowsWithLongNames(rows);
    if (longNames.empty()) return true;
    QStringList lines = {QStringLiteral("次の行の名前が国税庁フォームの文字数を超えています。"),
                         QStringLiteral("（医療を受けた人は10文字、病院・薬局などの名称は20文字まで）")};
    lines += ListedRows(rows, longNames, 8);
    lines += {QStringLiteral("超えた部分を切り詰めて記入しますか?"),
              QStringLiteral("「いいえ」で記入を中止します。")};
    // Declining stops without writing. Agreeing shortens in place, so the caller's rows come back
    // changed.
    if (!state.ui.Ask(state.MessageLines.Compose(lines))) return false;
    ShortenNames(rows);
    return true;
}

}  // namespace

QString NtaFormPath() { return ProgramFolder() + QStringLiteral("DataCabinet/国税庁フォーム.xlsx"); }

QString NtaFormProblem(const QString& path) {
    const QFileInfo info(path);
    // Checks run cheapest first: existence, then size, then parsing the workbook.
    if (!info.isFile()) return QStringLiteral("ファイルが見つかりません。");
    if (info.size() > kLargestForm) return QStringLiteral("ファイルが大きすぎます。");
    std::map<std::pair<int, int>, XlsxCell> cells;
    try {
        cells = ReadSheetCells(path, NtaFormSheetName);
    } catch (const Failure& failure) {
        // A missing sheet is told apart from an unreadable file by the failure's code.
        if (failure.Code() == ErrorCode::SubscriptOutOfRange)
            return QStringLiteral("シート「%1」がありません。").arg(NtaFormSheetName);
        return QStringLiteral("エクセルのブック（xlsx）として読めません。");
    }
    for (const HeaderCell& header : kHeaderCells) {
        const auto found = cells.find({header.row, header.column});
        const QString expected = QString::fromUtf16(header.text);
        // The first header that is missing or different ends the check, so only one problem is
        // ever reported.
        if (found == cells.end() || found->second.text.trimmed() != expected)
            return QStringLiteral("%1%2 に「%3」がありません。")
                .arg(XlsxColumnName(header.column))
                .arg(header.row)
                .arg(expected);
    }
    return {};
}

std::vector<TaxReturnFields> NtaFormRows(const Grid& grid, bool perFacility) {
    std::vector<TaxReturnFields> rows;
    // A grid without the transfer column yields no rows rather than reading past its columns.
    if (grid.Cols() <= TransferColumn::Transfer) return rows;
    for (int r = 1; r < grid.Rows(); ++r) {
        // Hidden rows are skipped, so whatever filter or date hiding the grid carries narrows what
        // goes to the form.
        if (grid.RowHidden(r) || grid.TextMatrix(r, TransferColumn::Transfer) != TransferMark) continue;
        rows.push_back(TaxReturnFieldsOfRow(grid, r));
    }
    return perFacility ? SummarisePerFacility(rows) : rows;
}

std::vector<TaxReturnFields> SummarisePerFacility(const std::vector<TaxReturnFields>& rows) {
    std::vector<TaxReturnFields> summary;
    using Key = std::tuple<QString, QString, QString, QString, QString, QString>;
    std::map<Key, size_t> at;
    for (const TaxReturnFields& row : rows) {
        // The key omits the amounts and the date. Two rows for the same person, facility and marks
        // paying 3,000 and 2,000 become one row paid 5,000 with no date, while a row with a
        // different mark stays separate.
        const Key key{row.person,   row.payee,       row.medicalCare,
                      row.medicine, row.nursingCare, row.otherCosts};
        const auto found = at.find(key);
        if (found == at.end()) {
            // The stored position lets later matches add into the first row, which keeps the order
            // of first appearance.
            at.emplace(key, summary.size());
            summary.push_back(row);
            summary.back().paymentDate.clear();
        } else {
            summary[found->second].paid += row.paid;
            summary[found->second].reimbursed += row.reimbursed;
        }
    }
    return summary;
}

std::vector<int> RowsWithLongNames(const std::vector<TaxReturnFields>& rows) {
    std::vector<int> indexes;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].person.size() > NtaFormPersonLength || rows[i].payee.size() > NtaFormPayeeLength)
            indexes.push_back(int(i));
    return indexes;
}

std::vector<int> RowsWithAmountsOutOfRange(const std::vector<TaxReturnFields>& rows) {
    std::vector<int> indexes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TaxReturnFields& f = rows[i];
        if (f.paid < 0 || f.paid > NtaFormAmountMax || f.reimbursed < 0 || f.reimbursed > NtaFormAmountMax)
            indexes.push_back(int(i));
    }
    return indexes;
}

void ShortenNames(std::vector<TaxReturnFields>& rows) {
    // A cut never leaves half of a surrogate pair behind.
    const auto cut = [](QString& text, int length) {
        if (text.size() <= length) return;
        int keep = length;
        // When the last kept unit is a high surrogate, one fewer unit is kept, so a cut to 10 can
        // leave 9.
        if (text.at(keep - 1).isHighSurrogate()) --keep;
        text.truncate(keep);
    };
    for (TaxReturnFields& row : rows) {
        cut(row.person, NtaFormPersonLength);
        cut(row.payee, NtaFormPayeeLength);
    }
}

int NtaFormCopies(size_t rowCount) {
    // Ceiling division with a floor of one: 0 rows give 1 copy, 995 give 1, and 996 give 2.
    return std::max(1, int((rowCount + NtaFormRowCapacity - 1) / NtaFormRowCapacity));
}

QStringList NtaFormCopyPaths(const QString& path, int copies) {
    if (copies <= 1) return {path};
    const SplitPathResult split = SplitPath(path);
    // With dot > 0, a name whose only dot is its first character keeps the whole name as its stem.
    // For example, 記入.xlsx split into 2 copies becomes 記入_1.xlsx and 記入_2.xlsx.
    const qsizetype dot = split.name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? split.name.left(dot) : split.name;
    const QString extension = dot > 0 ? split.name.mid(dot) : QString();
    QStringList paths;
    for (int k = 1; k <= copies; ++k)
        paths.append(split.folder + stem + QStringLiteral("_%1").arg(k) + extension);
    return paths;
}

void FillNtaForm(const QString& formPath, const std::vector<TaxReturnFields>& rows,
                 const QString& outputPath) {
    // These checks repeat those of WriteNtaForms, so a direct caller also gets a throw before the
    // template is opened and outputPath is left alone.
    if (int(rows.size()) > NtaFormRowCapacity) throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
    for (const TaxReturnFields& row : rows)
        if (!FitsForm(row)) throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
    XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(formPath);
    book.SelectSheet(NtaFormSheetName);
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::vector<XlsxValue> cells = FormCells(rows[i]);
        for (size_t k = 0; k < cells.size(); ++k)
            book.SetCell(NtaFormFirstRow + int(i), 2 + int(k), cells[k]);
    }
    book.SaveAs(outputPath);
}

QStringList WriteNtaForms(const QString& formPath, const std::vector<TaxReturnFields>& rows,
                          const QString& outputPath) {
    // The form is checked again here, so a form changed since a caller's check is refused, with
    // the problem in the message.
    const QString problem = NtaFormProblem(formPath);
    if (!problem.isEmpty())
        throw Failure(ErrorCode::PathFileAccessError,
                      QStringLiteral("国税庁フォームではありません: %1 (%2)").arg(formPath, problem));
    // Every row is checked before any copy is written, so a bad row in a later chunk cannot leave
    // earlier copies behind.
    for (const TaxReturnFields& row : rows)
        if (!FitsForm(row)) throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
    const QStringList paths = NtaFormCopyPaths(outputPath, NtaFormCopies(rows.size()));
    for (int k = 0; k < paths.size(); ++k) {
        // Chunk k covers rows k×995 up to min(size, (k+1)×995): with 1000 rows, copy 1 gets 0–994
        // and copy 2 gets 995–999. No rows still give one copy with no entries.
        const size_t first = size_t(k) * NtaFormRowCapacity;
        const size_t last = std::min(rows.size(), first + NtaFormRowCapacity);
        FillNtaForm(formPath,
                    std::vector<TaxReturnFields>(rows.begin() + qsizetype(first), rows.begin() + qsizetype(last)),
                    paths[k]);
    }
    return paths;
}

bool ReadNtaFormPerFacility() {
    try {
        const std::vector<QStringList> lines = ReadSettingsFile(SettingsFilePath(PerFacilityFileName));
        // Only the first field of the first line counts; a missing file, a read failure or a value
        // outside 0 to 1 all read as false.
        if (lines.empty() || lines.front().isEmpty()) return false;
        return SettingsInteger(lines.front().front(), 0, 1).value_or(0) == 1;
    } catch (const Failure&) {
        return false;
    }
}

void WriteNtaFormPerFacility(bool perFacility) {
    // The folder is made first, so writing also works when the settings folder does not yet exist.
    MakeFolderPath(SettingsFolder());
    WriteSettingsFile(SettingsFilePath(PerFacilityFileName), {{perFacility ? 1 : 0}});
}

bool 国税庁フォーム取得(SharedState& state, bool replacing) {
    Ui& ui = state.ui;
    bool copied = false;
    // copied is set only after the file is written, so a throw inside Guarded leaves the result
    // false.
    Guarded(state, NtaFormGetLabel, [&] {
        QStringList intro;
        if (replacing)
            intro = {QStringLiteral("国税庁フォーム（医療費集計フォーム）を新しいものに差し替えます。"),
                     QStringLiteral("国税庁が公開している新しいフォームをダウンロードしてから選んでください。")};
        else
            intro = {QStringLiteral("国税庁フォーム（医療費集計フォーム）がまだ登録されていません。")};
        intro += {QStringLiteral("医療費集計フォームは国税庁が公開しているエクセルファイルで、"),
                  QStringLiteral("記入したものを確定申告書等作成コーナーの医療費控除の画面で読み込めます。"),
                  QStringLiteral("フォームは確定申告書等作成コーナーからダウンロードできます。"),
                  NtaFilingCornerAddress, QString(),
                  QStringLiteral("確定申告書等作成コーナーをブラウザで開きますか?")};
        // A browser that cannot be opened only brings up the address; the question about choosing
        // a file follows either way.
        if (ui.Ask(state.MessageLines.Compose(intro)) && ui.OpenWebAddress(NtaFilingCornerAddress) <= 32)
            ui.Message(state.MessageLines.Compose({QStringLiteral("ブラウザを開けませんでした。"),
                                                   QStringLiteral("次のアドレスを開いてください。"),
                                                   NtaFilingCornerAddress}),
                       MessageIcon::Error);
        if (!ui.Ask(state.MessageLines.Compose(
                {QStringLiteral("ダウンロードした医療費集計フォーム（xlsx）のファイルを選びますか?")})))
            return;
        const QString chosen =
            ui.ChooseFile(QStringLiteral("医療費集計フォームを選択"),
                          QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                          QStringLiteral("医療費集計フォーム (*.xlsx);;すべてのファイル (*)"));
        if (chosen.isEmpty()) return;
        const QString problem = NtaFormProblem(chosen);
        if (!problem.isEmpty()) {
            ui.Message(state.MessageLines.Compose({chosen, QStringLiteral("は国税庁の医療費集計フォームではありません。"),
                                                   problem, QStringLiteral("ファイルは登録しませんでした。")}),
                       MessageIcon::Error);
            return;
        }
        QFile source(chosen);
        if (!source.open(QIODevice::ReadOnly)) throw Failure::WithCode(ErrorCode::PathFileAccessError);
        const QByteArray bytes = source.readAll();
        // A short read counts as an access error, so a partial file is never registered.
        if (bytes.size() != source.size()) throw Failure::WithCode(ErrorCode::PathFileAccessError);
        MakeFolderPath(UserDataFolder());
        // The bytes always go to NtaFormPath whatever the chosen file is called, so registering
        // again overwrites the registered form.
        WriteWholeFile(NtaFormPath(), bytes);
        copied = true;
        ui.Message(state.MessageLines.Compose({QStringLiteral("国税庁フォームを登録しました。"), NtaFormPath()}),
                   MessageIcon::Information);
    });
    return copied;
}

QString 国税庁フォーム起動(SharedState& state, const TransferOutputBoxes& boxes) {
    Ui& ui = state.ui;
    boxes.Show(NtaFormNotice);
    const QString form = NtaFormPath();
    if (!QFileInfo(form).isFile() && !国税庁フォーム取得(state, false)) {
        boxes.Hide();
        return {};
    }
    MakeFolderPath(ProgramFolder() + QStringLiteral("控除申告出力/"));
    // An empty name here, like a failed copy, hides the notice and returns "" without opening
    // anything.
    const QString copy = UniqueOutputName(ui, OutputFolderKind::TaxReturn, SplitPath(form).name);
    // A copy that could not be made (reported by the copy itself) is not opened.
    if (copy.isEmpty() || !CopyFile(ui, state.MessageLines, form, copy)) {
        boxes.Hide();
        return {};
    }
    // The confirmation and the 1.5 s wait happen only when the copy opened; the copy's path is
    // returned either way.
    if (OpenWrittenFile(ui, state.MessageLines, copy)) {
        boxes.Show(QStringLiteral("国税庁フォームのコピーを開きました: %1").arg(copy));
        ui.WaitSeconds(1.5);
    }
    boxes.Hide();
    return copy;
}

QStringList 国税庁フォームに記入(SharedState& state, Grid& transferGrid, bool perFacility,
                                 const TransferOutputBoxes& boxes) {
    Ui& ui = state.ui;
    QStringList written;
    GuardedHidingNotice(state, NtaFormFillLabel, boxes, [&] {
        // The selection check sorts and hides rows in transferGrid itself, so the screen's grid
        // stays changed after this call.
        if (!SelectionIsOneYear(state, transferGrid)) return;
        std::vector<TaxReturnFields> rows = NtaFormRows(transferGrid, perFacility);
        if (rows.empty()) {
            ui.Message(state.MessageLines.Compose({QStringLiteral("出力するデータが０件です。"),
                                                   QStringLiteral("処理を中止します。")}),
                       MessageIcon::Information);
            return;
        }
        // The form is sought only once there are rows to write, so an empty year never asks for
        // it.
        if (!QFileInfo(NtaFormPath()).isFile() && !国税庁フォーム取得(state, false)) return;
        if (!RowsFitForm(state, rows)) return;

        boxes.Show(QStringLiteral("国税庁フォームに記入しています。"));
        ui.WaitSeconds(0.05);
        MakeFolderPath(ProgramFolder() + QStringLiteral("控除申告出力/"));
        const QString base =
            UniqueOutputName(ui, OutputFolderKind::TaxReturn, QStringLiteral("国税庁フォーム記入.xlsx"));
        // Without a base name nothing is written and the returned list stays empty.
        if (base.isEmpty()) {
            boxes.Hide();
            return;
        }
        // The base name gets numbered by NtaFormCopyPaths when the rows exceed one form.
        written = WriteNtaForms(NtaFormPath(), rows, base);
        boxes.Hide();

        QStringList lines;
        if (written.size() == 1) {
            lines = {written.front(),
                     QStringLiteral("に国税庁フォームを記入しました（%1 行）。").arg(rows.size())};
        } else {
            lines = {QStringLiteral("記入する %1 行が国税庁フォームの %2 行を超えるため、")
                         .arg(rows.size())
                         .arg(NtaFormRowCapacity),
                     QStringLiteral("%1 個のフォームに分けて記入しました。").arg(written.size())};
            // At most ten paths are listed, however many copies were written.
            for (int k = 0; k < written.size() && k < 10; ++k) lines.append(written[k]);
            if (!perFacility)
                lines.append(QStringLiteral("「%1」を選ぶと行数が減ります。").arg(NtaFormPerFacilityCaption));
        }
        lines.append(QStringLiteral("確定申告書等作成コーナーの医療費控除の画面で読み込めます。"));
        ui.Message(state.MessageLines.Compose(lines), MessageIcon::Information);
        // Only the first copy is opened.
        OpenWrittenFile(ui, state.MessageLines, written.front());
    });
    return written;
}

}  // namespace harumoa
