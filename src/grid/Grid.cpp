/*
 * Grid holds a table of cell texts and looks for a view to draw, plus its column, row, scroll and
 * placement settings. Cell texts are kept as numbers into a shared text table and cell looks as
 * numbers into a table of distinct formats, each row holding only the looks its cells own; both
 * tables are compacted when unused entries pile up, and every stored number is then renumbered.
 * Setters check their indexes and values, throwing a Failure on bad ones, change the state and
 * emit signals, while the Note methods record what the view reports without emitting. Display
 * texts, sorting and merged blocks are computed from the stored texts on demand.
 */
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

// Failures raised for indexes outside the grid and for values a setter refuses.
[[noreturn]] void ThrowOutOfRange() { throw Failure::WithCode(ErrorCode::SubscriptOutOfRange); }
[[noreturn]] void ThrowInvalidValue() { throw Failure::WithCode(ErrorCode::InvalidProcedureCall); }

// The digits and literal parts of a numeric format pattern.
struct NumberPattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    // The number of 0 places before the point: integer digits are padded to at least this many.
    int minimumIntegerDigits = 0;
    // Every # or 0 after the point counts, and the value is rounded to this many places.
    int decimals = 0;
    // The place of the last 0 after the point; fraction zeros beyond it are dropped.
    int minimumDecimals = 0;
};

// Splits a pattern at its first run of #, 0, comma and point: "¥#,##0円" gives prefix "¥", suffix
// "円", grouping, one minimum integer digit and no decimals. A text with no # or 0 in that run,
// such as "General" or ",", gives nothing.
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
    // The suffix keeps any pattern characters after the first literal: "0円0" has suffix "円0".
    pattern.suffix = format.mid(last + 1);
    const QString core = format.mid(first, last - first + 1);
    const qsizetype point = core.indexOf(u'.');
    const QString whole = point < 0 ? core : core.left(point);
    // Only the first point splits; commas and further points in the fraction are ignored by the
    // loop below.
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
            // In "0.0#" decimals is 2 and the minimum 1; in "0.#0" both are 2.
            if (c == u'0') pattern.minimumDecimals = pattern.decimals;
        }
    }
    if (!anyDigit) return std::nullopt;
    return pattern;
}

// Expects unsigned digits: "1234567" becomes "1,234,567".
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

// Only the field matching kind is set; day holds a Julian day number.
struct SortKey {
    KeyClass kind = KeyClass::Empty;
    double number = 0.0;
    qint64 day = 0;
    QString text;
};

// Every comma goes before reading, so "1,234.5" gives 1234.5.
double PlainNumber(const QString& text) { return LeadingNumber(QString(text).remove(u',')); }

// A numeric text is classed as a number before any date test, and only date columns try dates, so
// there date texts compare by day rather than character by character, where a month 10 would sort
// before a month 9.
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

// Every text becomes a number: a time counts as hours, "1:30" as 1.5, and anything else by its
// leading number, so "12円" is 12 and an empty or wordy text is 0, sorting among the numbers rather
// than first.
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
    // Two less-than tests give 0 for equal values, which leaves ties to the stable sort.
    case KeyClass::Number: return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case KeyClass::Date: return a.day < b.day ? -1 : (b.day < a.day ? 1 : 0);
    case KeyClass::Text: {
        // A case-sensitive comparison of UTF-16 code units, independent of locale.
        const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

}  // namespace

// ---- CellRange --------------------------------------------------------------

CellRange CellRange::Normalized() const {
    // Orders the corners: (5, 3, 2, 1) becomes (2, 1, 5, 3).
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
    // Thread-local, so threads formatting at once do not overwrite each other's cache; the
    // returned reference stays valid only until this thread's next call.
    thread_local QString lastFormat;
    thread_local std::optional<NumberPattern> lastPattern;
    // A null QString equals an empty one, so the isNull test makes the first call parse rather
    // than return the unset pattern.
    if (format != lastFormat || lastFormat.isNull()) {
        lastPattern = ParseNumberPattern(format);
        lastFormat = format;
    }
    return lastPattern;
}

// Worked example of the number path: "1234.56" in "#,##0.0円" scales to 12345.6, rounds to 12346
// units, splits into "1234" and "6", and groups to "1,234.6円".
QString FormatCellText(const QString& text, const QString& format) {
    // A date pattern such as "yyyy/mm" shows a date text in it (m is the
    // month, as in the number patterns' date forms); other texts stay.
    if (format.startsWith(QStringLiteral("yy"), Qt::CaseInsensitive)) {
        const std::optional<QDate> date = ParseDateText(text);
        if (!date) return text;
        // Qt reads lowercase m as minutes, so m becomes M; D and Y are lowered to Qt's day and
        // year letters.
        return date->toString(QString(format).replace(u'm', u'M').replace(u'D', u'd').replace(u'Y', u'y'));
    }
    // An empty format, or a text that is not wholly a number, is shown as stored.
    if (format.isEmpty() || !IsNumericText(text)) return text;
    const std::optional<NumberPattern>& pattern = PatternOf(format);
    if (!pattern) return text;
    const double value = PlainNumber(text);
    const double scaled = std::abs(value) * std::pow(10.0, pattern->decimals);
    // Beyond about 9e18 the units no longer fit RoundWhole's qint64, so such values keep their
    // stored text.
    if (!std::isfinite(scaled) || scaled >= 9.0e18) return text;
    const qint64 units = RoundWhole(scaled);
    QString digits = QString::number(units);
    // Pads so at least one digit stays before the decimals: 5 units with 2 decimals become "005",
    // split into "0" and "05".
    if (digits.size() <= pattern->decimals)
        digits = QString(pattern->decimals - digits.size() + 1, u'0') + digits;
    QString whole = digits.left(digits.size() - pattern->decimals);
    // In "#,##0.##" the value 1.50 gives units 150 and fraction "50", trimmed below to "5" and
    // shown as "1.5".
    QString fraction = digits.right(pattern->decimals);
    while (fraction.size() > pattern->minimumDecimals && fraction.endsWith(u'0')) fraction.chop(1);
    qsizetype zeros = 0;
    while (zeros < whole.size() && whole[zeros] == u'0') ++zeros;
    whole.remove(0, zeros);
    // Leading zeros are stripped and then restored up to the pattern's minimum: "#.##" shows 0.5
    // as ".5", "0.##" as "0.5".
    if (whole.size() < pattern->minimumIntegerDigits)
        whole = QString(pattern->minimumIntegerDigits - whole.size(), u'0') + whole;
    if (pattern->grouping) whole = GroupThousands(whole);
    QString number = whole;
    if (!fraction.isEmpty()) number += u'.' + fraction;
    // No minus sign when rounding reaches zero: -0.04 in "0.0" is 0 units and shows "0.0".
    const bool negative = value < 0 && units != 0;
    return pattern->prefix + (negative ? QStringLiteral("-") : QString()) + number +
           pattern->suffix;
}

// ---- Text table -------------------------------------------------------------

Grid::TextTable::TextTable() { Reset(); }

// Id 0 is the empty text and is never placed in the slots; clearing the slots makes the next
// Intern rehash to 64.
void Grid::TextTable::Reset() {
    texts_.assign(1, QString());
    slots_.clear();
    std::fill(byData_.begin(), byData_.end(), 0);
}

// FNV-1a over the UTF-16 units: grid texts are short, and Qt's seeded string
// hash costs several times more per cell.
static size_t SlotOf(const QString& text, size_t slotCount) {
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ull;
    }
    // The shift folds high bits into the low ones the mask keeps; the mask needs a power-of-two
    // slot count, which every count used here is.
    return size_t(hash ^ (hash >> 29)) & (slotCount - 1);
}

static size_t DataSlotOf(const QString& text, size_t slotCount) {
    // Keys on the address of the characters, so a QString sharing a held text's data is found
    // without reading its characters.
    return (quintptr(text.constData()) >> 4) & (slotCount - 1);
}

// Linear probing; a slot holds id + 1 so that 0 marks a free slot.
void Grid::TextTable::Place(quint32 id) {
    size_t slot = SlotOf(texts_[id], slots_.size());
    while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = id + 1;
}

void Grid::TextTable::Rehash(size_t slotCount) {
    slots_.assign(slotCount, 0);
    for (quint32 id = 1; id < texts_.size(); ++id) Place(id);
}

// Three tries in order: the address cache, then a probe by characters, then appending a new id.
quint32 Grid::TextTable::Intern(const QString& text) {
    if (text.isEmpty()) return 0;
    // The same characters in memory as a held text: the same text, since the
    // table keeps its characters alive.
    quint32& recent = byData_[DataSlotOf(text, byData_.size())];
    if (recent != 0 && texts_[recent].constData() == text.constData() &&
        texts_[recent].size() == text.size())
        return recent;
    // Kept at most half full, so a probe ends soon at a free slot.
    if ((texts_.size() + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(64, slots_.size() * 2));
    // With 64 slots and 32 texts held, (32 + 1) × 2 = 66 > 64 has already doubled the slots to 128
    // before this probe.
    size_t slot = SlotOf(text, slots_.size());
    while (const quint32 held = slots_[slot]) {
        if (texts_[held - 1] == text) {
            // The address cache now points at the held text for this buffer's next lookup.
            recent = held - 1;
            return recent;
        }
        slot = (slot + 1) & (slots_.size() - 1);
    }
    const auto id = quint32(texts_.size());
    texts_.push_back(text);
    slots_[slot] = id + 1;
    recent = id;
    return id;
}

// Ids are renumbered in their old order with 0 kept for the empty text; the caller must rewrite
// every stored id through the returned map. For 100 kept texts the slot count grows from 64 to
// 256.
std::vector<quint32> Grid::TextTable::Compact(const std::vector<bool>& kept) {
    std::vector<quint32> newId(texts_.size(), 0);
    std::vector<QString> remaining(1);
    for (quint32 id = 1; id < texts_.size(); ++id) {
        if (!kept[id]) continue;
        newId[id] = quint32(remaining.size());
        remaining.push_back(std::move(texts_[id]));
    }
    texts_ = std::move(remaining);
    // The address cache holds old ids, so it is wiped.
    std::fill(byData_.begin(), byData_.end(), 0);
    size_t slotCount = 64;
    while (slotCount < texts_.size() * 2) slotCount *= 2;
    Rehash(slotCount);
    return newId;
}

Grid::TextId Grid::IdFor(const QString& text) {
    if (text.isEmpty()) return 0;
    // Overwritten and removed cells leave texts behind; once they could
    // outnumber the cells, drop them.
    const size_t cells = rows_.size() * columns_.size();
    // For the default 50 by 10 grid, compaction starts once the table holds more than 2 × 500 +
    // 1024 = 2024 texts.
    if (texts_.Size() > 2 * cells + 1024) CompactTexts();
    return texts_.Intern(text);
}

// Marks each id some cell holds, compacts the table, then remaps every cell through the new
// numbering.
void Grid::CompactTexts() {
    std::vector<bool> kept(texts_.Size(), false);
    for (const RowData& row : rows_)
        for (const TextId id : row.texts) kept[id] = true;
    const std::vector<quint32> newId = texts_.Compact(kept);
    for (RowData& row : rows_)
        for (TextId& id : row.texts) id = newId[id];
}

Grid::RowData Grid::NewRow() const {
    RowData row;
    row.texts.resize(columns_.size(), 0);
    return row;
}

// ---- Construction -----------------------------------------------------------

Grid::Grid(QObject* parent) : QObject(parent) {
    // Starts at 10 columns and 50 rows, every cell holding the empty text id 0.
    columns_.resize(10);
    rows_.resize(50);
    for (RowData& row : rows_) row.texts.resize(columns_.size());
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

const Grid::CellFormat* Grid::FormatIf(int row, int col) const {
    const LookId look = LookIdAt(row, col);
    // The pointer is into looks_ and lasts until that table changes.
    return look == 0 ? nullptr : &looks_[look];
}

Grid::LookId Grid::LookIdAt(int row, int col) const {
    // A row's looks are sorted by column, so the scan stops at the first column past the one
    // sought.
    for (const CellLook& own : rows_[size_t(row)].looks) {
        if (own.col == col) return own.look;
        if (own.col > col) break;
    }
    return 0;
}

void Grid::SetLookId(int row, int col, LookId look) {
    // Binary search keeps the sorted order; look 0 removes the cell's entry, so rows hold only
    // cells that own a look.
    std::vector<CellLook>& looks = rows_[size_t(row)].looks;
    auto at = std::lower_bound(looks.begin(), looks.end(), col,
                               [](const CellLook& own, int c) { return own.col < c; });
    const bool held = at != looks.end() && at->col == col;
    if (look == 0) {
        if (held) looks.erase(at);
    } else if (held) {
        at->look = look;
    } else {
        looks.insert(at, CellLook{col, look});
    }
}

static size_t HashOfLook(const std::optional<GridAlignment>& alignment,
                         const std::optional<Colour>& back, const std::optional<Colour>& fore,
                         const std::optional<QString>& fontName) {
    // Each part is stored plus one so a set value of 0 differs from an unset one; font size, bold
    // and the other flags are left out, so looks differing only there share a hash and are told
    // apart by the comparison in LookIdFor.
    size_t hash = alignment ? size_t(*alignment) + 1 : 0;
    hash = hash * 1000003u ^ (back ? size_t(*back) + 1 : 0);
    hash = hash * 1000003u ^ (fore ? size_t(*fore) + 1 : 0);
    hash = hash * 1000003u ^ (fontName ? qHash(*fontName) + 1 : 0);
    return hash;
}

Grid::LookId Grid::LookIdFor(const CellFormat& format) {
    // The empty format maps to look 0 without a search.
    if (format == CellFormat{}) return 0;
    const size_t hash = HashOfLook(format.alignment, format.back, format.fore, format.fontName);
    const auto [first, last] = lookIndex_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (looks_[it->second] == format) return it->second;
    const auto look = LookId(looks_.size());
    looks_.push_back(format);
    lookIndex_.emplace(hash, look);
    return look;
}

// Looks no cell has any more are dropped once the table has doubled since
// the last count.
void Grid::CompactLooksIfLarge() {
    if (looks_.size() <= lookLimit_) return;
    // newId first marks the looks any cell uses with 1, then holds each survivor's new number;
    // look 0 stays 0.
    std::vector<LookId> newId(looks_.size(), 0);
    for (const RowData& row : rows_)
        for (const CellLook& own : row.looks) newId[own.look] = 1;
    std::vector<CellFormat> remaining{CellFormat{}};
    lookIndex_.clear();
    for (LookId look = 1; look < looks_.size(); ++look) {
        if (newId[look] == 0) continue;
        newId[look] = LookId(remaining.size());
        const CellFormat& format = looks_[look];
        lookIndex_.emplace(HashOfLook(format.alignment, format.back, format.fore, format.fontName),
                           newId[look]);
        remaining.push_back(format);
    }
    looks_ = std::move(remaining);
    for (RowData& row : rows_)
        for (CellLook& own : row.looks) own.look = newId[own.look];
    // The next compaction waits until the table exceeds twice the survivors, and at least 256: 40
    // looks in use leave 41 entries and a limit of 256.
    lookLimit_ = std::max<size_t>(256, looks_.size() * 2);
}

template <class Change>
void Grid::ChangeLooks(const CellRange& range, Change&& change) {
    CheckedRange(range);
    // Compacts before the loop, so look numbers do not change while cells are read; LookIdFor only
    // appends.
    CompactLooksIfLarge();
    // A block usually holds a few distinct looks: each is changed once.
    std::vector<std::pair<LookId, LookId>> changed;
    ForEachCell(range, [&](int r, int c) {
        const LookId old = LookIdAt(r, c);
        auto known = std::find_if(changed.begin(), changed.end(),
                                  [&](const auto& entry) { return entry.first == old; });
        if (known == changed.end()) {
            CellFormat format = looks_[old];
            change(format);
            // A change that leaves the empty format gives look 0, which SetLookId turns into
            // removing the cell's entry.
            known = changed.insert(changed.end(), {old, LookIdFor(format)});
        }
        SetLookId(r, c, known->second);
    });
}

template <class Apply>
void Grid::ForEachCell(const CellRange& range, Apply&& apply) {
    // Cells are visited row by row over the normalized block, and one cellsChanged covers the
    // whole block afterwards.
    const CellRange n = CheckedRange(range);
    for (int r = n.row1; r <= n.row2; ++r)
        for (int c = n.col1; c <= n.col2; ++c) apply(r, c);
    EmitCells(n);
}

void Grid::EmitCells(const CellRange& range) {
    emit cellsChanged(range.row1, range.col1, range.row2, range.col2);
}

void Grid::EmitAllCells() {
    // No signal for a grid without rows or columns, since no cell range exists.
    if (Rows() > 0 && Cols() > 0) emit cellsChanged(0, 0, Rows() - 1, Cols() - 1);
}

void Grid::KeepPositionsInside() {
    // No rows or columns gives -1; an unset position goes to the first movable line (the last line
    // if all are fixed); a set one is cut to the last line. With 5 rows and 1 fixed, -1 becomes 1
    // and 7 becomes 4.
    const auto keep = [](int value, int count, int fixed) {
        if (count == 0) return -1;
        if (value < 0) return std::min(fixed, count - 1);
        return std::min(value, count - 1);
    };
    row_ = keep(row_, Rows(), fixedRows_);
    col_ = keep(col_, Cols(), fixedCols_);
    // The max keeps the clamp bounds in order even with no movable rows.
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, Rows() - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, Cols() - 1));
}

// ---- Rows and columns -------------------------------------------------------

void Grid::SetRows(int count) {
    if (count < 0) ThrowInvalidValue();
    emit structureAboutToChange();
    const size_t old = rows_.size();
    rows_.resize(size_t(count));
    // Only added rows need sizing; rows cut off take their texts and looks with them.
    for (size_t r = old; r < rows_.size(); ++r) rows_[r].texts.resize(columns_.size());
    fixedRows_ = std::min(fixedRows_, count);
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::SetCols(int count) {
    if (count < 0) ThrowInvalidValue();
    emit structureAboutToChange();
    columns_.resize(size_t(count));
    for (RowData& row : rows_) {
        row.texts.resize(size_t(count), 0);
        // Looks for removed columns go too, so a later SetCols growing the grid does not bring
        // them back.
        std::erase_if(row.looks, [&](const CellLook& own) { return own.col >= count; });
    }
    fixedCols_ = std::min(fixedCols_, count);
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::SetFixedRows(int count) {
    // Every row may be fixed; the count may equal Rows().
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
    // The stored text; DisplayText gives it through the column's format.
    return TextAt(row, col);
}

void Grid::SetTextMatrix(int row, int col, const QString& text) {
    CheckRow(row);
    CheckCol(col);
    const TextId id = IdFor(text);
    rows_[size_t(row)].texts[size_t(col)] = id;
    EmitCells(CellRange(row, col));
}

void Grid::SetCellText(const CellRange& range, const QString& text) {
    CheckedRange(range);
    // One intern serves every cell of the block.
    const TextId id = IdFor(text);
    ForEachCell(range, [&](int r, int c) { rows_[size_t(r)].texts[size_t(c)] = id; });
}

QString Grid::DisplayText(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    return FormatCellText(TextAt(row, col), columns_[size_t(col)].format);
}

QString Grid::Text() const {
    // Without a current cell (either index -1) this throws instead of reading.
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
    // No request without a current cell or on a fixed cell.
    if (row_ < 0 || col_ < 0 || IsFixedCell(row_, col_)) return;
    emit editCellRequested(row_, col_);
}

void Grid::NoteCurrentCell(int row, int col) {
    // Records the current cell without checks or signals.
    row_ = row;
    col_ = col;
}

// ---- Scrolling --------------------------------------------------------------

void Grid::SetTopRow(int row) {
    if (Rows() == 0) return;
    // Kept between the first movable row and the last row; with no rows the request is ignored.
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
    // Column -1 stands for the default width; a stored width below 0 means the column uses that
    // default.
    if (col == -1) return defaultColWidth_;
    CheckCol(col);
    const int width = columns_[size_t(col)].width;
    return width < 0 ? defaultColWidth_ : width;
}

void Grid::SetColWidth(int col, int twips) {
    CheckColOrAll(col);
    // -1 resets to the default width; lower values are refused.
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

// A width in twips without a font: an em is the point size × 20, 5% more when bold; wide
// characters take an em and others 0.55. At 10 points, "AB漢" gives 110 + 110 + 200 = 420, plus 60
// padding: 480.
int Grid::EstimateTextWidth(const QString& text, const GridFont& font) const {
    const double em = font.size * 20.0 * (font.bold ? 1.05 : 1.0);
    double width = 0.0;
    for (const char32_t c : text.toUcs4()) width += IsWideCharacter(c) ? em : em * 0.55;
    constexpr int padding = 60;  // the cell's margins
    return int(std::ceil(width)) + padding;
}

// Like AutoSize per column but never narrower than the width before, and hidden columns are
// skipped.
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

// Each column becomes as wide as its widest shown text plus extraTwips, at least 0. Cells inside a
// merged block spanning columns are left out, and cells with their own look are measured in their
// own font.
void Grid::AutoSize(int col1, int col2, int extraTwips) {
    CheckCol(col1);
    CheckCol(col2);
    if (col1 > col2) std::swap(col1, col2);
    // Computed once, since MergedRanges rebuilds its blocks on every call.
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
        // A measure set by SetTextMeasure is used when present, else the estimate.
        const int width = measure_ ? measure_(shown, font) : EstimateTextWidth(shown, font);
        widths->insert(shown, width);
        return width;
    };
    // The widths of the texts in the grid's font by text number, one table
    // per column format: a stored text is formatted and looked up once, however
    // many cells and columns repeat it.
    std::vector<std::pair<QString, std::vector<int>>> widthsByFormat;
    for (int c = col1; c <= col2; ++c) {
        int widest = 0;
        const QString& format = columns_[size_t(c)].format;
        auto known = std::find_if(widthsByFormat.begin(), widthsByFormat.end(),
                                  [&](const auto& entry) { return entry.first == format; });
        // Sized by the text count; nothing here interns a text, so every id read below stays in
        // range.
        if (known == widthsByFormat.end())
            known = widthsByFormat.insert(widthsByFormat.end(),
                                          {format, std::vector<int>(texts_.Size(), -1)});
        std::vector<int>& widthById = known->second;
        for (int r = 0; r < Rows(); ++r) {
            const TextId id = IdAt(r, c);
            if (id == 0) continue;  // an empty text shows as nothing
            if (!merged.empty() && inWideBlock(r, c)) continue;
            // A cell with a look that sets only colours still has the grid's font and shares the
            // width cache by text id.
            const GridFont font = FormatIf(r, c) ? CellFont(r, c) : gridFont;
            if (font == gridFont) {
                int& width = widthById[id];
                if (width < 0) {
                    const QString shown = FormatCellText(texts_.At(id), format);
                    width = shown.isEmpty() ? 0 : widthOf(shown, gridFont);
                }
                widest = std::max(widest, width);
                continue;
            }
            const QString shown = FormatCellText(texts_.At(id), format);
            widest = std::max(widest, shown.isEmpty() ? 0 : widthOf(shown, font));
        }
        // A column with no shown text gets the width of an empty text, the estimate's 60 twips of
        // padding when no measure is set.
        if (widest == 0) widest = measure_ ? measure_(QString(), GridFont{fontName_, fontSize_})
                                           : EstimateTextWidth(QString(), GridFont{fontName_, fontSize_});
        columns_[size_t(c)].width = std::max(0, widest + extraTwips);
    }
    emit colLayoutChanged(-1);
}

// ---- Column presentation ----------------------------------------------------

GridAlignment Grid::ColAlignment(int col) const {
    // For -1 the first column's value stands for all.
    if (col == -1) return Cols() > 0 ? columns_[0].alignment : GridAlignment::General;
    CheckCol(col);
    return columns_[size_t(col)].alignment;
}

void Grid::SetColAlignment(int col, GridAlignment alignment) {
    CheckColOrAll(col);
    for (int c = col == -1 ? 0 : col; c < (col == -1 ? Cols() : col + 1); ++c)
        columns_[size_t(c)].alignment = alignment;
    // Repaints the changed column, or every cell for -1; an empty grid emits nothing.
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
    // No signal: the type is read when sorting, where a date column orders its date texts by day.
    for (int c = col == -1 ? 0 : col; c < (col == -1 ? Cols() : col + 1); ++c)
        columns_[size_t(c)].type = type;
}

// ---- Hidden rows and columns ------------------------------------------------

bool Grid::RowHidden(int row) const {
    // For -1, true only when rows exist and all of them are hidden.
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
        // A single row emits nothing when unchanged; the -1 form always emits.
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
    // Only alignment changes; each cell keeps the rest of its own look.
    ChangeLooks(range, [&](CellFormat& format) { format.alignment = alignment; });
}

GridAlignment Grid::CellAlignment(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    // The cell's own alignment if it has one, else the column's.
    return f && f->alignment ? *f->alignment : columns_[size_t(col)].alignment;
}

void Grid::SetCellBackColour(const CellRange& range, Colour colour) {
    ChangeLooks(range, [&](CellFormat& format) { format.back = colour; });
}

Colour Grid::CellBackColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    if (f && f->back) return *f->back;
    // Without an own colour, fixed cells take the fixed colour and others the grid's.
    return IsFixedCell(row, col) ? fixedBackColour_ : backColour_;
}

bool Grid::HasCellBackColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    // True only for a colour the cell owns, not a grid default.
    return f && f->back;
}

void Grid::SetCellForeColour(const CellRange& range, Colour colour) {
    ChangeLooks(range, [&](CellFormat& format) { format.fore = colour; });
}

Colour Grid::CellForeColour(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    const CellFormat* f = FormatIf(row, col);
    if (f && f->fore) return *f->fore;
    return IsFixedCell(row, col) ? fixedForeColour_ : foreColour_;
}

void Grid::SetCellFontName(const CellRange& range, const QString& name) {
    ChangeLooks(range, [&](CellFormat& format) { format.fontName = name; });
}

QString Grid::CellFontName(int row, int col) const { return CellFont(row, col).name; }

void Grid::SetCellFontSize(const CellRange& range, double points) {
    // Written as !(points > 0) so NaN is refused along with zero and negatives.
    if (!(points > 0)) ThrowInvalidValue();
    ChangeLooks(range, [&](CellFormat& format) { format.fontSize = points; });
}

double Grid::CellFontSize(int row, int col) const { return CellFont(row, col).size; }

void Grid::SetCellFontBold(const CellRange& range, bool bold) {
    ChangeLooks(range, [&](CellFormat& format) { format.bold = bold; });
}

bool Grid::CellFontBold(int row, int col) const { return CellFont(row, col).bold; }

void Grid::SetCellFontItalic(const CellRange& range, bool italic) {
    ChangeLooks(range, [&](CellFormat& format) { format.italic = italic; });
}

void Grid::SetCellFontUnderline(const CellRange& range, bool underline) {
    ChangeLooks(range, [&](CellFormat& format) { format.underline = underline; });
}

void Grid::SetCellFontStrikethrough(const CellRange& range, bool strikethrough) {
    ChangeLooks(range, [&](CellFormat& format) { format.strikethrough = strikethrough; });
}

GridFont Grid::CellFont(int row, int col) const {
    CheckRow(row);
    CheckCol(col);
    // Starts from the grid's font, then each field the cell's look sets replaces the grid's.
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
    ForEachCell(range, [&](int r, int c) {
        // Removes only looks; texts stay.
        SetLookId(r, c, 0);
    });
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
    // Sorts the rows below the fixed ones by the current column; without one, or with fewer than
    // two movable rows, nothing changes.
    if (order == GridSortOrder::None || col_ < 0 || col_ >= Cols()) return;
    const int first = fixedRows_;
    const int count = Rows() - first;
    if (count < 2) return;
    const bool dateColumn = columns_[size_t(col_)].type == GridDataType::Date;
    const bool numeric =
        order == GridSortOrder::NumericAscending || order == GridSortOrder::NumericDescending;
    const bool descending =
        order == GridSortOrder::GenericDescending || order == GridSortOrder::NumericDescending;

    // One key per distinct text: a column repeats its dates and amounts, and
    // reading a date or a number costs more than looking its key up.
    std::vector<SortKey> keys;
    // Keys are built once per distinct text id and shared by every row holding it.
    std::vector<int> keyOfText(texts_.Size(), -1);
    std::vector<int> rowKeys(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TextId id = IdAt(first + i, col_);
        int& key = keyOfText[id];
        if (key < 0) {
            const QString& text = texts_.At(id);
            key = int(keys.size());
            keys.push_back(numeric ? NumericKey(text) : GenericKey(text, dateColumn));
        }
        rowKeys[size_t(i)] = key;
    }
    std::vector<int> sequence(static_cast<size_t>(count));
    std::iota(sequence.begin(), sequence.end(), 0);
    // Stable in both directions: descending uses c > 0, not a reversal, so rows with equal keys
    // keep their order. Sorting by one column and then another orders by the second column, ties
    // by the first.
    std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) {
        const int c = CompareKeys(keys[size_t(rowKeys[size_t(a)])], keys[size_t(rowKeys[size_t(b)])]);
        return descending ? c > 0 : c < 0;
    });

    std::vector<RowData> sorted;
    sorted.reserve(size_t(count));
    // Whole rows move, so texts, looks, heights, hidden and merge flags travel with them.
    for (const int i : sequence) sorted.push_back(std::move(rows_[size_t(first + i)]));
    for (int i = 0; i < count; ++i) rows_[size_t(first + i)] = std::move(sorted[size_t(i)]);
    emit rowLayoutChanged(-1);
    EmitAllCells();
}

void Grid::Sort(GridSortOrder order, int col) {
    // SetCol checks the column and emits currentCellMoved before sorting.
    SetCol(col);
    Sort(order);
}

// ---- Adding and removing rows -----------------------------------------------

void Grid::AddItem(const QString& item, int position) {
    // -1 appends; position may equal Rows() for the same effect.
    if (position == -1) position = Rows();
    if (position < 0 || position > Rows()) ThrowOutOfRange();
    emit structureAboutToChange();
    RowData row = NewRow();
    if (!item.isEmpty()) {
        const QStringList parts = item.split(u'\t');
        // Tab-separated parts fill columns left to right: "A\tB" in three columns gives A, B and
        // an empty cell; parts beyond the last column are dropped.
        for (int c = 0; c < Cols() && c < parts.size(); ++c) row.texts[size_t(c)] = IdFor(parts[c]);
    }
    rows_.insert(rows_.begin() + position, std::move(row));
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::RemoveItem(int row) {
    CheckRow(row);
    emit structureAboutToChange();
    rows_.erase(rows_.begin() + row);
    // Removing a fixed row leaves one fixed row fewer.
    if (row < fixedRows_) --fixedRows_;
    KeepPositionsInside();
    emit structureChanged();
}

void Grid::MoveRow(int from, int to) {
    CheckRow(from);
    CheckRow(to);
    if (from == to) return;
    if (from < to) {
        // Moving 2 to 5 shifts rows 3 to 5 up one and puts row 2 at 5; the other branch shifts the
        // rows between down.
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    } else {
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
    }
    // The current cell follows the moved row only when it was that row.
    if (row_ == from) row_ = to;
    emit rowLayoutChanged(-1);
    if (Cols() > 0) EmitCells(CellRange(std::min(from, to), 0, std::max(from, to), Cols() - 1));
}

void Grid::Clear() {
    // Rows, columns and their settings stay; only cell texts and looks are emptied, and both
    // tables restart so ids begin again.
    for (RowData& row : rows_) {
        std::fill(row.texts.begin(), row.texts.end(), 0);
        row.looks.clear();
    }
    texts_.Reset();
    looks_.assign(1, CellFormat{});
    lookIndex_.clear();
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
            // An empty text never extends a run, so blank cells never merge; a run needs two
            // neighbours with equal text.
            if (!text.isEmpty())
                while (stop < end && textAt(stop) == text) ++stop;
            if (stop - start > 1) emitRun(start, stop - 1);
            start = stop;
        }
    };
    for (int r = 0; r < Rows(); ++r) {
        if (!rows_[size_t(r)].merge) continue;
        const bool fixedRow = r < fixedRows_;
        const auto textAt = [&](int c) -> const QString& { return TextAt(r, c); };
        const auto add = [&](int c1, int c2) { blocks.emplace_back(r, c1, r, c2); };
        // Fixed and movable columns are scanned apart, so no run crosses between them; in
        // FixedOnly mode movable columns merge only in fixed rows.
        runs(0, fixedCols_, textAt, add);
        if (!fixedOnly || fixedRow) runs(fixedCols_, Cols(), textAt, add);
    }
    const auto covered = [&](int r, int c) {
        for (const CellRange& b : blocks)
            if (b.row1 == b.row2 && b.Contains(r, c)) return true;
        return false;
    };
    // Row blocks come first; during column merging a cell inside one reads as empty, which breaks
    // vertical runs so no cell joins two blocks.
    const size_t across = blocks.size();
    for (int c = 0; c < Cols(); ++c) {
        if (!columns_[size_t(c)].merge) continue;
        const bool fixedCol = c < fixedCols_;
        // Static, since the lambda returns a reference that must outlive the call.
        static const QString none;
        const auto textAt = [&](int r) -> const QString& {
            return across > 0 && covered(r, c) ? none : TextAt(r, c);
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
    // Rebuilds all blocks per call; a cell in no block gives its own one-cell range.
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
    // -1 for width or height keeps the current value; left and top are always set.
    if (width < -1 || height < -1) ThrowInvalidValue();
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    emit placementChanged();
}

void Grid::NotePlacement(int left, int top, int width, int height) {
    // Records the view's placement without checks or signal.
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void Grid::SetVisible(bool visible) {
    visible_ = visible;
    emit visibilityChanged(visible);
}

// Like SetVisible but without a signal.
void Grid::NoteVisible(bool visible) { visible_ = visible; }

}  // namespace harumoa
