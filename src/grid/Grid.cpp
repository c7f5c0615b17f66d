#include "Grid.h"

#include "common/Failure.h"
#include "common/ValueHelpers.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace harumoa {

namespace {

[[noreturn]] void ThrowOutOfRange() { throw Failure::WithCode(ErrorCode::SubscriptOutOfRange); }
[[noreturn]] void ThrowInvalidValue() { throw Failure::WithCode(ErrorCode::InvalidProcedureCall); }

// The digits and literal parts of a numeric format pattern.
struct NumberPattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minimumIntegerDigits = 0;
    int decimals = 0;
    int minimumDecimals = 0;
};

std::optional<NumberPattern> ParseNumberPattern(const QString& format) {
    const auto isPatternChar = [](QChar c) {
        return c == u'#' || c == u'0' || c == u',' || c == u'.';
    };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (isPatternChar(format[i])) {
            if (first < 0) first = i;
            last = i;
        } else if (first >= 0) {
            break;  // the digits end at the first literal after them
        }
    }
    if (first < 0) return std::nullopt;
    NumberPattern pattern;
    pattern.prefix = format.left(first);
    pattern.suffix = format.mid(last + 1);
    const QString core = format.mid(first, last - first + 1);
    const qsizetype point = core.indexOf(u'.');
    const QString whole = point < 0 ? core : core.left(point);
    const QString fraction = point < 0 ? QString() : core.mid(point + 1);
    bool anyDigit = false;
    for (const QChar c : whole) {
        if (c == u',') pattern.grouping = true;
        if (c == u'0') ++pattern.minimumIntegerDigits;
        if (c == u'0' || c == u'#') anyDigit = true;
    }
    for (const QChar c : fraction) {
        if (c == u'0' || c == u'#') {
            anyDigit = true;
            ++pattern.decimals;
            if (c == u'0') pattern.minimumDecimals = pattern.decimals;
        }
    }
    if (!anyDigit) return std::nullopt;
    return pattern;
}

QString GroupThousands(const QString& digits) {
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

// Whether a character takes a full em in a Japanese font.
bool IsWideCharacter(char32_t c) {
    if (c >= 0xFF61 && c <= 0xFF9F) return false;  // half-width katakana
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2160 && c <= 0x217F) ||
           (c >= 0x2190 && c <= 0x21FF) || (c >= 0x2460 && c <= 0x26FF) ||
           (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

// Sort keys. Classes keep the generic order consistent: empty < number <
// date (date columns only) < other text.
enum class KeyClass { Empty = 0, Number = 1, Date = 2, Text = 3 };

struct SortKey {
    KeyClass kind = KeyClass::Empty;
    double number = 0.0;
    qint64 day = 0;
    QString text;
};

double PlainNumber(const QString& text) { return LeadingNumber(QString(text).remove(u',')); }

SortKey GenericKey(const QString& text, bool dateColumn) {
    SortKey key;
    if (text.isEmpty()) return key;
    if (IsNumericText(text)) {
        key.kind = KeyClass::Number;
        key.number = PlainNumber(text);
        return key;
    }
    if (dateColumn) {
        if (const auto date = ParseDateText(text)) {
            key.kind = KeyClass::Date;
            key.day = date->toJulianDay();
            return key;
        }
    }
    key.kind = KeyClass::Text;
    key.text = text;
    return key;
}

SortKey NumericKey(const QString& text) {
    SortKey key;
    key.kind = KeyClass::Number;
    if (IsNumericText(text)) {
        key.number = PlainNumber(text);
    } else if (const auto time = ParseTimeText(text)) {
        key.number = time->msecsSinceStartOfDay() / 3600000.0;
    } else {
        key.number = LeadingNumber(text);
    }
    return key;
}

// −1, 0 or 1.
int CompareKeys(const SortKey& a, const SortKey& b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case KeyClass::Empty: return 0;
    case KeyClass::Number: return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case KeyClass::Date: return a.day < b.day ? -1 : (b.day < a.day ? 1 : 0);
    case KeyClass::Text: {
        const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

}  // namespace

// ---- CellRange --------------------------------------------------------------

CellRange CellRange::Normalized() const {
    return CellRange(std::min(row1, row2), std::min(col1, col2), std::max(row1, row2),
                     std::max(col1, col2));
}

bool CellRange::Contains(int row, int col) const {
    const CellRange n = Normalized();
    return row >= n.row1 && row <= n.row2 && col >= n.col1 && col <= n.col2;
}

// ---- Number formats ---------------------------------------------------------

// The parsed pattern of the last format asked for: a grid formats column
// after column of cells in one format, and parsing it per cell would cost
// more than the formatting itself.
static const std::optional<NumberPattern>& PatternOf(const QString& format) {
    thread_local QString lastFormat;
    thread_local std::optional<NumberPattern> lastPattern;
    if (format != lastFormat || lastFormat.isNull()) {
        lastPattern = ParseNumberPattern(format);
        lastFormat = format;
    }
    return lastPattern;
}

QString FormatCellText(const QString& text, const QString& format) {
    // A date pattern such as "yyyy/mm" shows a date text in it (m is the
    // month, as in the number patterns' date forms); other texts stay.
    if (format.startsWith(QStringLiteral("yy"), Qt::CaseInsensitive)) {
        const std::optional<QDate> date = ParseDateText(text);
        if (!date) return text;
        return date->toString(QString(format).replace(u'm', u'M').replace(u'D', u'd').replace(u'Y', u'y'));
    }
    if (format.isEmpty() || !IsNumericText(text)) return text;
    const std::optional<NumberPattern>& pattern = PatternOf(format);
    if (!pattern) return text;
    const double value = PlainNumber(text);
    const double scaled = std::abs(value) * std::pow(10.0, pattern->decimals);
    if (!std::isfinite(scaled) || scaled >= 9.0e18) return text;
    const qint64 units = RoundWhole(scaled);
    QString digits = QString::number(units);
    if (digits.size() <= pattern->decimals)
        digits = QString(pattern->decimals - digits.size() + 1, u'0') + digits;
    QString whole = digits.left(digits.size() - pattern->decimals);
    QString fraction = digits.right(pattern->decimals);
    while (fraction.size() > pattern->minimumDecimals && fraction.endsWith(u'0')) fraction.chop(1);
    qsizetype zeros = 0;
    while (zeros < whole.size() && whole[zeros] == u'0') ++zeros;
    whole.remove(0, zeros);
    if (whole.size() < pattern->minimumIntegerDigits)
        whole = QString(pattern->minimumIntegerDigits - whole.size(), u'0') + whole;
    if (pattern->grouping) whole = GroupThousands(whole);
    QString number = whole;
    if (!fraction.isEmpty()) number += u'.' + fraction;
    const bool negative = value < 0 && units != 0;
    return pattern->prefix + (negative ? QStringLiteral("-") : QString()) + number +
           pattern->suffix;
}

// ---- Construction -----------------------------------------------------------

Grid::Grid(QObject* parent) : QObject(parent) {
    columns_.resize(10);
    rows_.resize(50);
    for (RowData& row : rows_) row.cells.resize(columns_.size());
}

Grid::~Grid() = default;

// ---- Checks -----------------------------------------------------------------

void Grid::CheckRow(int row) const {
    if (row < 0 || row >= Rows()) ThrowOutOfRange();
}

void Grid::CheckCol(int col) const {
    if (col < 0 || col >= Cols()) ThrowOutOfRange();
}

void Grid::CheckRowOrAll(int row) const {
    if (row != -1) CheckRow(row);
}

void Grid::CheckColOrAll(int col) const {
    if (col != -1) CheckCol(col);
}

CellRange Grid::CheckedRange(const CellRange& range) const {
    const CellRange n = range.Normalized();
    CheckRow(n.row1);
    CheckRow(n.row2);
    CheckCol(n.col1);
    CheckCol(n.col2);
    return n;
}

Grid::CellFormat& Grid::FormatOf(int row, int col) {
    Cell& cell = CellAt(row, col);
    if (!cell.format) cell.format = std::make_unique<CellFormat>();
    return *cell.format;
}

const Grid::CellFormat* Grid::FormatIf(int row, int col) const {
    return CellAt(row, col).format.get();
}

template <class Apply>
void Grid::ForEachCell(const CellRange& range, Apply&& apply) {
    const CellRange n = CheckedRange(range);
    for (int r = n.row1; r <= n.row2; ++r)
        for (int c = n.col1; c <= n.col2; ++c) apply(r, c);
    EmitCells(n);
}

void Grid::EmitCells(const CellRange& range) {
    emit cellsChanged(range.row1, range.col1, range.row2, range.col2);
}

void Grid::EmitAllCells() {
    if (Rows() > 0 && Cols() > 0) emit cellsChanged(0, 0, Rows() - 1, Cols() - 1);
}

void Grid::KeepPositionsInside() {
    const auto keep = [](int value, int count, int fixed) {
        if (count == 0) return -1;
        if (value < 0) return std::min(fixed, count - 1);
        return std::min(value, count - 1);
    };
    row_ = keep(row_, Rows(), fixedRows_);
    col_ = keep(col_, Cols(), fixedCols_);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, Rows() - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, Cols() - 1));
}

// ---- Rows and columns -------------------------------------------------------

void Grid::SetRows(int count) {
    if (count < 0) ThrowInvalidValue();
    emit structureAboutToChange();
    const size_t old = rows_.size();
    rows_.resize(size_t(count));
    for (size_t r = old; r < rows_.size(); ++r) rows_[r].cells.resize(columns_.size());
    fixedRows_ = std::min(fixedRows_, count);
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::SetCols(int count) {
    if (count < 0) ThrowInvalidValue();
    emit structureAboutToChange();
    columns_.resize(size_t(count));
    for (RowData& row : rows_) row.cells.resize(size_t(count));
    fixedCols_ = std::min(fixedCols_, count);
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::SetFixedRows(int count) {
    if (count < 0 || count > Rows()) ThrowInvalidValue();
    emit structureAboutToChange();
    fixedRows_ = count;
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::SetFixedCols(int count) {
    if (count < 0 || count > Cols()) ThrowInvalidValue();
    emit structureAboutToChange();
    fixedCols_ = count;
    KeepPositionsInside();
    emit structureChanged();
}

// ---- Texts ------------------------------------------------------------------

QString Grid::TextMatrix(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    return CellAt(row, col).text;
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    CheckRow(row);
    CheckCol(col);
    CellAt(row, col).text = text;
    EmitCells(CellRange(row, col));
}

void Grid::SetCellText(const CellRange& range, const QString& text) {
    ForEachCell(range, [&](int r, int c) { CellAt(r, c).text = text; });
}

QString Grid::DisplayText(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    return FormatCellText(CellAt(row, col).text, columns_[size_t(col)].format);
}

QString Grid::Text() const {
    if (row_ < 0 || col_ < 0) ThrowOutOfRange();
    return TextMatrix(row_, col_);
}

void Grid::SetText(const QString& text) {
    if (row_ < 0 || col_ < 0) ThrowOutOfRange();
    SetTextMatrix(row_, col_, text);
}

// ---- Current cell -----------------------------------------------------------

void Grid::SetRow(int row) {
    CheckRow(row);
    row_ = row;
    emit currentCellMoved(row_, col_);
}

void Grid::SetCol(int col) {
    CheckCol(col);
    col_ = col;
    emit currentCellMoved(row_, col_);
}

void Grid::Select(int row, int col) {
    CheckRow(row);
    CheckCol(col);
    row_ = row;
    col_ = col;
    emit currentCellMoved(row_, col_);
}

void Grid::EditCell() {
    if (row_ < 0 || col_ < 0 || IsFixedCell(row_, col_)) return;
    emit editCellRequested(row_, col_);
}

void Grid::NoteCurrentCell(int row, int col) {
    row_ = row;
    col_ = col;
}

// ---- Scrolling --------------------------------------------------------------

void Grid::SetTopRow(int row) {
    if (Rows() == 0) return;
    topRow_ = std::clamp(row, fixedRows_, std::max(fixedRows_, Rows() - 1));
    emit topRowMoved(topRow_);
}

void Grid::SetLeftCol(int col) {
    if (Cols() == 0) return;
    leftCol_ = std::clamp(col, fixedCols_, std::max(fixedCols_, Cols() - 1));
    emit leftColMoved(leftCol_);
}

void Grid::NoteScroll(int topRow, int leftCol) {
    topRow_ = topRow;
    leftCol_ = leftCol;
}

void Grid::SetMousePosition(int row, int col) {
    mouseRow_ = row;
    mouseCol_ = col;
}

// ---- Sizes ------------------------------------------------------------------

int Grid::ColWidth(int col) const {
    if (col == -1) return defaultColWidth_;
    CheckCol(col);
    const int width = columns_[size_t(col)].width;
    return width < 0 ? defaultColWidth_ : width;
}

void Grid::SetColWidth(int col, int twips) {
    CheckColOrAll(col);
    if (twips < -1) ThrowInvalidValue();
    if (col == -1) {
        for (ColumnData& column : columns_) column.width = twips;
    } else {
        columns_[size_t(col)].width = twips;
    }
    emit colLayoutChanged(col);
}

int Grid::RowHeight(int row) const {
    if (row == -1) return defaultRowHeight_;
    CheckRow(row);
    const int height = rows_[size_t(row)].height;
    return height < 0 ? defaultRowHeight_ : height;
}

void Grid::SetRowHeight(int row, int twips) {
    CheckRowOrAll(row);
    if (twips < -1) ThrowInvalidValue();
    if (row == -1) {
        for (RowData& r : rows_) r.height = twips;
    } else {
        rows_[size_t(row)].height = twips;
    }
    emit rowLayoutChanged(row);
}

void Grid::SetDefaultColWidth(int twips) {
    if (twips < 0) ThrowInvalidValue();
    defaultColWidth_ = twips;
    emit colLayoutChanged(-1);
}

void Grid::SetDefaultRowHeight(int twips) {
    if (twips < 0) ThrowInvalidValue();
    defaultRowHeight_ = twips;
    emit rowLayoutChanged(-1);
}

void Grid::SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }

int Grid::EstimateTextWidth(const QString& text, const GridFont& font) const {
    const double em = font.size * 20.0 * (font.bold ? 1.05 : 1.0);
    double width = 0.0;
    for (const char32_t c : text.toUcs4()) width += IsWideCharacter(c) ? em : em * 0.55;
    constexpr int padding = 60;  // the cell's margins
    return int(std::ceil(width)) + padding;
}

void Grid::WidenToFit(int col1, int col2, int extraTwips) {
    CheckCol(col1);
    CheckCol(col2);
    for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
        if (ColHidden(c)) continue;
        const int least = ColWidth(c);
        AutoSize(c, c, extraTwips);
        if (ColWidth(c) < least) SetColWidth(c, least);
    }
}

void Grid::AutoSize(int col1, int col2, int extraTwips) {
    CheckCol(col1);
    CheckCol(col2);
    if (col1 > col2) std::swap(col1, col2);
    const std::vector<CellRange> merged = MergedRanges();
    const auto inWideBlock = [&](int r, int c) {
        for (const CellRange& block : merged)
            if (block.col1 != block.col2 && block.Contains(r, c)) return true;
        return false;
    };
    // Each distinct text is measured once per font: a column repeats its
    // dates, names and amounts many times, and measuring costs far more than
    // looking a width up.
    const GridFont gridFont{fontName_, fontSize_};
    QHash<QString, int> gridFontWidths;
    std::vector<std::pair<GridFont, QHash<QString, int>>> otherFonts;
    const auto widthOf = [&](const QString& shown, const GridFont& font) {
        QHash<QString, int>* widths = &gridFontWidths;
        if (!(font == gridFont)) {
            auto it = std::find_if(otherFonts.begin(), otherFonts.end(),
                                   [&](const auto& entry) { return entry.first == font; });
            if (it == otherFonts.end()) it = otherFonts.insert(otherFonts.end(), {font, {}});
            widths = &it->second;
        }
        const auto found = widths->constFind(shown);
        if (found != widths->constEnd()) return *found;
        const int width = measure_ ? measure_(shown, font) : EstimateTextWidth(shown, font);
        widths->insert(shown, width);
        return width;
    };
    for (int c = col1; c <= col2; ++c) {
        int widest = 0;
        const QString& format = columns_[size_t(c)].format;
        // The widths of this column's stored texts in the grid's font, so a
        // repeated amount is neither formatted nor looked up by its shown
        // text again.
        QHash<QString, int> storedWidths;
        for (int r = 0; r < Rows(); ++r) {
            const Cell& cell = CellAt(r, c);
            if (cell.text.isEmpty()) continue;  // an empty text shows as nothing
            if (!merged.empty() && inWideBlock(r, c)) continue;
            if (!cell.format) {
                if (const auto known = storedWidths.constFind(cell.text); known != storedWidths.constEnd()) {
                    widest = std::max(widest, *known);
                    continue;
                }
            }
            const QString shown = FormatCellText(cell.text, format);
            const int width = shown.isEmpty() ? 0 : widthOf(shown, cell.format ? CellFont(r, c) : gridFont);
            if (!cell.format) storedWidths.insert(cell.text, width);
            widest = std::max(widest, width);
        }
        if (widest == 0) widest = measure_ ? measure_(QString(), GridFont{fontName_, fontSize_})
                                           : EstimateTextWidth(QString(), GridFont{fontName_, fontSize_});
        columns_[size_t(c)].width = std::max(0, widest + extraTwips);
    }
    emit colLayoutChanged(-1);
}

// ---- Column presentation ----------------------------------------------------

GridAlignment Grid::ColAlignment(int col) const {
    if (col == -1) return Cols() > 0 ? columns_[0].alignment : GridAlignment::General;
    CheckCol(col);
    return columns_[size_t(col)].alignment;
}

void Grid::SetColAlignment(int col, GridAlignment alignment) {
    CheckColOrAll(col);
    for (int c = col == -1 ? 0 : col; c < (col == -1 ? Cols() : col + 1); ++c)
        columns_[size_t(c)].alignment = alignment;
    if (Rows() > 0 && Cols() > 0)
        EmitCells(col == -1 ? CellRange(0, 0, Rows() - 1, Cols() - 1)
                            : CellRange(0, col, Rows() - 1, col));
}

QString Grid::ColFormat(int col) const {
    if (col == -1) return Cols() > 0 ? columns_[0].format : QString();
    CheckCol(col);
    return columns_[size_t(col)].format;
}

void Grid::SetColFormat(int col, const QString& format) {
    CheckColOrAll(col);
    for (int c = col == -1 ? 0 : col; c < (col == -1 ? Cols() : col + 1); ++c)
        columns_[size_t(c)].format = format;
    if (Rows() > 0 && Cols() > 0)
        EmitCells(col == -1 ? CellRange(0, 0, Rows() - 1, Cols() - 1)
                            : CellRange(0, col, Rows() - 1, col));
}

GridDataType Grid::ColDataType(int col) const {
    if (col == -1) return Cols() > 0 ? columns_[0].type : GridDataType::Text;
    CheckCol(col);
    return columns_[size_t(col)].type;
}

void Grid::SetColDataType(int col, GridDataType type) {
    CheckColOrAll(col);
    for (int c = col == -1 ? 0 : col; c < (col == -1 ? Cols() : col + 1); ++c)
        columns_[size_t(c)].type = type;
}

// ---- Hidden rows and columns ------------------------------------------------

bool Grid::RowHidden(int row) const {
    if (row == -1)
        return !rows_.empty() &&
               std::all_of(rows_.begin(), rows_.end(), [](const RowData& r) { return r.hidden; });
    CheckRow(row);
    return rows_[size_t(row)].hidden;
}

void Grid::SetRowHidden(int row, bool hidden) {
    CheckRowOrAll(row);
    if (row == -1) {
        for (RowData& r : rows_) r.hidden = hidden;
    } else {
        if (rows_[size_t(row)].hidden == hidden) return;
        rows_[size_t(row)].hidden = hidden;
    }
    emit rowLayoutChanged(row);
}

bool Grid::ColHidden(int col) const {
    if (col == -1)
        return !columns_.empty() && std::all_of(columns_.begin(), columns_.end(),
                                                [](const ColumnData& c) { return c.hidden; });
    CheckCol(col);
    return columns_[size_t(col)].hidden;
}

void Grid::SetColHidden(int col, bool hidden) {
    CheckColOrAll(col);
    if (col == -1) {
        for (ColumnData& c : columns_) c.hidden = hidden;
    } else {
        if (columns_[size_t(col)].hidden == hidden) return;
        columns_[size_t(col)].hidden = hidden;
    }
    emit colLayoutChanged(col);
}

int Grid::VisibleRowCount() const {
    return int(std::count_if(rows_.begin(), rows_.end(), [](const RowData& r) { return !r.hidden; }));
}

// ---- Cell properties --------------------------------------------------------

void Grid::SetCellAlignment(const CellRange& range, GridAlignment alignment) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).alignment = alignment; });
}

GridAlignment Grid::CellAlignment(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    return f && f->alignment ? *f->alignment : columns_[size_t(col)].alignment;
}

void Grid::SetCellBackColour(const CellRange& range, Colour colour) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).back = colour; });
}

Colour Grid::CellBackColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    if (f && f->back) return *f->back;
    return IsFixedCell(row, col) ? fixedBackColour_ : backColour_;
}

bool Grid::HasCellBackColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    return f && f->back;
}

void Grid::SetCellForeColour(const CellRange& range, Colour colour) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).fore = colour; });
}

Colour Grid::CellForeColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    if (f && f->fore) return *f->fore;
    return IsFixedCell(row, col) ? fixedForeColour_ : foreColour_;
}

void Grid::SetCellFontName(const CellRange& range, const QString& name) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).fontName = name; });
}

QString Grid::CellFontName(int row, int col) const { return CellFont(row, col).name; }

void Grid::SetCellFontSize(const CellRange& range, double points) {
    if (!(points > 0)) ThrowInvalidValue();
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).fontSize = points; });
}

double Grid::CellFontSize(int row, int col) const { return CellFont(row, col).size; }

void Grid::SetCellFontBold(const CellRange& range, bool bold) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).bold = bold; });
}

bool Grid::CellFontBold(int row, int col) const { return CellFont(row, col).bold; }

void Grid::SetCellFontItalic(const CellRange& range, bool italic) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).italic = italic; });
}

void Grid::SetCellFontUnderline(const CellRange& range, bool underline) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).underline = underline; });
}

void Grid::SetCellFontStrikethrough(const CellRange& range, bool strikethrough) {
    ForEachCell(range, [&](int r, int c) { FormatOf(r, c).strikethrough = strikethrough; });
}

GridFont Grid::CellFont(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    GridFont font{fontName_, fontSize_};
    if (const CellFormat* f = FormatIf(row, col)) {
        if (f->fontName) font.name = *f->fontName;
        if (f->fontSize) font.size = *f->fontSize;
        if (f->bold) font.bold = *f->bold;
        if (f->italic) font.italic = *f->italic;
        if (f->underline) font.underline = *f->underline;
        if (f->strikethrough) font.strikethrough = *f->strikethrough;
    }
    return font;
}

void Grid::ClearCellFormat(const CellRange& range) {
    ForEachCell(range, [&](int r, int c) { CellAt(r, c).format.reset(); });
}

// ---- Grid-wide look ---------------------------------------------------------

void Grid::SetBackColour(Colour colour) {
    backColour_ = colour;
    emit settingsChanged();
}

void Grid::SetForeColour(Colour colour) {
    foreColour_ = colour;
    emit settingsChanged();
}

void Grid::SetFixedBackColour(Colour colour) {
    fixedBackColour_ = colour;
    emit settingsChanged();
}

void Grid::SetFixedForeColour(Colour colour) {
    fixedForeColour_ = colour;
    emit settingsChanged();
}

void Grid::SetGridLineColour(Colour colour) {
    gridLineColour_ = colour;
    emit settingsChanged();
}

void Grid::SetFontName(const QString& name) {
    fontName_ = name;
    emit settingsChanged();
}

void Grid::SetFontSize(double points) {
    if (!(points > 0)) ThrowInvalidValue();
    fontSize_ = points;
    emit settingsChanged();
}

// ---- Sorting ----------------------------------------------------------------

void Grid::Sort(GridSortOrder order) {
    if (order == GridSortOrder::None || col_ < 0 || col_ >= Cols()) return;
    const int first = fixedRows_;
    const int count = Rows() - first;
    if (count < 2) return;
    const bool dateColumn = columns_[size_t(col_)].type == GridDataType::Date;
    const bool numeric =
        order == GridSortOrder::NumericAscending || order == GridSortOrder::NumericDescending;
    const bool descending =
        order == GridSortOrder::GenericDescending || order == GridSortOrder::NumericDescending;

    std::vector<SortKey> keys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString& text = CellAt(first + i, col_).text;
        keys[size_t(i)] = numeric ? NumericKey(text) : GenericKey(text, dateColumn);
    }
    std::vector<int> sequence(static_cast<size_t>(count));
    std::iota(sequence.begin(), sequence.end(), 0);
    std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) {
        const int c = CompareKeys(keys[size_t(a)], keys[size_t(b)]);
        return descending ? c > 0 : c < 0;
    });

    std::vector<RowData> sorted;
    sorted.reserve(size_t(count));
    for (const int i : sequence) sorted.push_back(std::move(rows_[size_t(first + i)]));
    for (int i = 0; i < count; ++i) rows_[size_t(first + i)] = std::move(sorted[size_t(i)]);
    emit rowLayoutChanged(-1);
    EmitAllCells();
}

void Grid::Sort(GridSortOrder order, int col) {
    SetCol(col);
    Sort(order);
}

// ---- Adding and removing rows -----------------------------------------------

void Grid::AddItem(const QString& item, int position) {
    if (position == -1) position = Rows();
    if (position < 0 || position > Rows()) ThrowOutOfRange();
    emit structureAboutToChange();
    RowData row;
    row.cells.resize(columns_.size());
    if (!item.isEmpty()) {
        const QStringList parts = item.split(u'\t');
        for (int c = 0; c < Cols() && c < parts.size(); ++c) row.cells[size_t(c)].text = parts[c];
    }
    rows_.insert(rows_.begin() + position, std::move(row));
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::RemoveItem(int row) {
    CheckRow(row);
    emit structureAboutToChange();
    rows_.erase(rows_.begin() + row);
    if (row < fixedRows_) --fixedRows_;
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::MoveRow(int from, int to) {
    CheckRow(from);
    CheckRow(to);
    if (from == to) return;
    if (from < to) {
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    } else {
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    }
    if (row_ == from) row_ = to;
    emit rowLayoutChanged(-1);
    if (Cols() > 0) EmitCells(CellRange(std::min(from, to), 0, std::max(from, to), Cols() - 1));
}

void Grid::Clear() {
    for (RowData& row : rows_) {
        for (Cell& cell : row.cells) {
            cell.text.clear();
            cell.format.reset();
        }
    }
    EmitAllCells();
}

// ---- Editing, merging, dragging ---------------------------------------------

void Grid::SetEditable(GridEditable editable) {
    editable_ = editable;
    emit settingsChanged();
}

void Grid::SetMergeCells(GridMergeMode mode) {
    mergeMode_ = mode;
    emit settingsChanged();
}

bool Grid::MergeRow(int row) const {
    CheckRow(row);
    return rows_[size_t(row)].merge;
}

void Grid::SetMergeRow(int row, bool merge) {
    CheckRowOrAll(row);
    if (row == -1) {
        for (RowData& r : rows_) r.merge = merge;
    } else {
        rows_[size_t(row)].merge = merge;
    }
    emit settingsChanged();
}

bool Grid::MergeCol(int col) const {
    CheckCol(col);
    return columns_[size_t(col)].merge;
}

void Grid::SetMergeCol(int col, bool merge) {
    CheckColOrAll(col);
    if (col == -1) {
        for (ColumnData& c : columns_) c.merge = merge;
    } else {
        columns_[size_t(col)].merge = merge;
    }
    emit settingsChanged();
}

std::vector<CellRange> Grid::MergedRanges() const {
    std::vector<CellRange> blocks;
    if (mergeMode_ == GridMergeMode::Never) return blocks;
    const bool fixedOnly = mergeMode_ == GridMergeMode::FixedOnly;
    // Runs of equal, non-empty text along [begin, end) of one line.
    const auto runs = [](int begin, int end, auto&& textAt, auto&& emitRun) {
        int start = begin;
        while (start < end) {
            const QString& text = textAt(start);
            int stop = start + 1;
            if (!text.isEmpty())
                while (stop < end && textAt(stop) == text) ++stop;
            if (stop - start > 1) emitRun(start, stop - 1);
            start = stop;
        }
    };
    for (int r = 0; r < Rows(); ++r) {
        if (!rows_[size_t(r)].merge) continue;
        const bool fixedRow = r < fixedRows_;
        const auto textAt = [&](int c) -> const QString& { return CellAt(r, c).text; };
        const auto add = [&](int c1, int c2) { blocks.emplace_back(r, c1, r, c2); };
        runs(0, fixedCols_, textAt, add);
        if (!fixedOnly || fixedRow) runs(fixedCols_, Cols(), textAt, add);
    }
    const auto covered = [&](int r, int c) {
        for (const CellRange& b : blocks)
            if (b.row1 == b.row2 && b.Contains(r, c)) return true;
        return false;
    };
    const size_t across = blocks.size();
    for (int c = 0; c < Cols(); ++c) {
        if (!columns_[size_t(c)].merge) continue;
        const bool fixedCol = c < fixedCols_;
        static const QString none;
        const auto textAt = [&](int r) -> const QString& {
            return across > 0 && covered(r, c) ? none : CellAt(r, c).text;
        };
        const auto add = [&](int r1, int r2) { blocks.emplace_back(r1, c, r2, c); };
        runs(0, fixedRows_, textAt, add);
        if (!fixedOnly || fixedCol) runs(fixedRows_, Rows(), textAt, add);
    }
    return blocks;
}

CellRange Grid::MergedRange(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    for (const CellRange& block : MergedRanges())
        if (block.Contains(row, col)) return block;
    return CellRange(row, col);
}

void Grid::SetRowDragging(bool on) {
    rowDragging_ = on;
    emit settingsChanged();
}

// ---- Position on the screen -------------------------------------------------

void Grid::SetLeft(int twips) {
    left_ = twips;
    emit placementChanged();
}

void Grid::SetTop(int twips) {
    top_ = twips;
    emit placementChanged();
}

void Grid::SetWidth(int twips) {
    if (twips < 0) ThrowInvalidValue();
    width_ = twips;
    emit placementChanged();
}

void Grid::SetHeight(int twips) {
    if (twips < 0) ThrowInvalidValue();
    height_ = twips;
    emit placementChanged();
}

void Grid::Move(int left, int top, int width, int height) {
    if (width < -1 || height < -1) ThrowInvalidValue();
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    emit placementChanged();
}

void Grid::NotePlacement(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void Grid::SetVisible(bool visible) {
    visible_ = visible;
    emit visibilityChanged(visible);
}

void Grid::NoteVisible(bool visible) { visible_ = visible; }

}  // namespace harumoa
