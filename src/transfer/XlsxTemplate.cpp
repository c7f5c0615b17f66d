/*
 * Reads and fills xlsx workbooks by working directly on their zip package with libzip and pugixml.
 * XlsxTemplateWorkbook keeps the template's bytes in memory: Open checks that the workbook, its
 * relationships and the content types can be read; SelectSheet parses one sheet into an XML
 * document; SetCell edits that document in place, creating rows and cells in their sorted
 * positions; SaveAs copies the template bytes into a temporary file beside the target, replaces
 * the changed parts in it, drops any calculation chain, asks for full recalculation on load and
 * passes the file to CommitArchive. SelectSheet must come before SetCell. ReadSheetCells,
 * WorkbookPartNames and WorkbookPart only read an existing workbook.
 */
#include "XlsxTemplate.h"

#include "common/Failure.h"
#include "common/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <pugixml.hpp>
#include <zip.h>

namespace harumoa {

namespace {

// The size of a sheet.
constexpr int XlsxMaxRow = 1048576;
constexpr int XlsxMaxColumn = 16384;
// No part of a workbook this program reads comes near this; a larger entry
// is refused before anything is allocated for it.
constexpr zip_uint64_t MaxWorkbookPartBytes = 64 * 1024 * 1024;

// The namespace URI that RelationshipAttribute looks for when finding the prefix of a sheet's id
// attribute.
constexpr char kRelationshipNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Every unreadable-package case is reported with the path/file access code, with the workbook path
// in the message.
Failure NotAWorkbook(const QString& path) {
    return Failure(ErrorCode::PathFileAccessError,
                   QStringLiteral("ブックを読み込めません: %1").arg(path));
}

// An open package; discarded (not written) unless Commit is called.
class ZipArchive {
public:
    // On failure archive_ stays null and libzip's error number is dropped; callers check IsOpen.
    ZipArchive(const QString& path, int flags) {
        int error = 0;
        archive_ = zip_open(QFile::encodeName(path).constData(), flags, &error);
    }
    // Reading from bytes in memory, which must outlive the archive.
    explicit ZipArchive(const QByteArray& bytes) {
        zip_error_t error;
        zip_error_init(&error);
        // The buffer source neither copies nor frees the bytes, which is why they must outlive the
        // archive; when opening fails the source is freed here because no archive took it.
        zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!archive_) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~ZipArchive() {
        // zip_discard closes without writing, so an archive that was never committed leaves its
        // file as it was.
        if (archive_) zip_discard(archive_);
    }
    // The moved-from archive is left null so only one destructor discards; OpenForReading needs
    // this to return its archive.
    ZipArchive(ZipArchive&& other) noexcept
        : archive_(std::exchange(other.archive_, nullptr)), kept_(std::move(other.kept_)) {}
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ZipArchive& operator=(ZipArchive&&) = delete;

    bool IsOpen() const { return archive_ != nullptr; }
    zip_t* Get() const { return archive_; }

    bool Has(const std::string& name) const {
        return zip_name_locate(archive_, name.c_str(), 0) >= 0;
    }
    // The bytes of an entry; nullopt when it is missing or cannot be read.
    std::optional<std::string> Read(const std::string& name) const {
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0) return std::nullopt;
        // The size comes from the archive's directory, which a damaged or
        // crafted file can make up: nothing is allocated beyond the bound.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > MaxWorkbookPartBytes) return std::nullopt;
        zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
        if (!file) return std::nullopt;
        // The buffer is allocated only after the size passed the bound above.
        std::string bytes(size_t(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        // A short read or a read error yields nullopt rather than a truncated part.
        if (read < 0 || zip_uint64_t(read) != stat.size) return std::nullopt;
        return bytes;
    }
    // Replaces or adds an entry; the bytes are kept until the archive closes.
    bool Write(const std::string& name, std::string bytes) {
        // libzip reads buffer sources only when the archive closes, so the bytes are kept in kept_
        // until then; unique_ptr keeps each string's address fixed while the vector grows.
        kept_.push_back(std::make_unique<std::string>(std::move(bytes)));
        const std::string& stored = *kept_.back();
        zip_source_t* source = zip_source_buffer(archive_, stored.data(), stored.size(), 0);
        if (!source) return false;
        // ZIP_FL_OVERWRITE replaces an entry of the same name; when adding fails the source is
        // freed here because the archive did not take it.
        if (zip_file_add(archive_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    }
    bool Remove(const std::string& name) {
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        // A missing entry counts as removed, so removal succeeds whether or not the part was
        // there.
        return index < 0 || zip_delete(archive_, zip_uint64_t(index)) == 0;
    }
    bool Commit() {
        // When closing fails archive_ is kept, so the destructor still discards it and the file is
        // not left half written.
        const bool written = zip_close(archive_) == 0;
        if (written) archive_ = nullptr;
        return written;
    }

private:
    zip_t* archive_ = nullptr;
    std::vector<std::unique_ptr<std::string>> kept_;
};

// Besides the defaults, the declaration is kept and whitespace-only text is kept as text nodes, so
// a cell text of a single space survives a round trip.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

pugi::xml_document ParseXml(const std::string& bytes, const QString& path) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8))
        throw NotAWorkbook(path);
    return document;
}

std::string SaveXml(const pugi::xml_document& document) {
    std::ostringstream out;
    // Saved raw, with no indentation added and without writing an XML declaration.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// The namespace prefix of an element name ("x:" of "x:row"), or "".
std::string PrefixOf(const pugi::xml_node& node) {
    // "x:row" gives "x:", "row" gives ""; lookups prepend it to local names so a workbook that
    // uses a prefix for the main namespace still matches.
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(0, colon + 1);
}

std::string LocalName(const pugi::xml_node& node) {
    const std::string name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The attribute in the relationships namespace ("r:id") of an element.
pugi::xml_attribute RelationshipAttribute(const pugi::xml_node& node, const char* local) {
    // Find the prefix bound to the relationships namespace on the root.
    std::string prefix = "r";
    // The attributes of the document's first child are scanned for an xmlns: binding to the
    // relationships namespace; the last such binding wins, and without one the prefix stays "r".
    for (pugi::xml_attribute attribute : node.root().first_child().attributes()) {
        const std::string name = attribute.name();
        if (name.rfind("xmlns:", 0) == 0 && std::strcmp(attribute.value(), kRelationshipNs) == 0)
            prefix = name.substr(6);
    }
    return node.attribute((prefix + ":" + local).c_str());
}

// "xl/worksheets/sheet1.xml" from the target of a relationship in xl/.
std::string ResolvePart(const std::string& baseFolder, const std::string& target) {
    // A leading slash means a path from the package root; otherwise the target is joined to
    // baseFolder, "." pieces are dropped and ".." removes the previous piece, so
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "../x.xml" becomes "x.xml".
    if (!target.empty() && target.front() == '/') return target.substr(1);
    std::vector<std::string> parts;
    std::string joined = baseFolder + target;
    size_t start = 0;
    while (start <= joined.size()) {
        const size_t slash = joined.find('/', start);
        const std::string piece =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string result;
    for (const std::string& piece : parts) result += (result.empty() ? "" : "/") + piece;
    return result;
}

// The package part of the named sheet.
std::string SheetPart(const ZipArchive& archive, const QString& path, const QString& sheetName) {
    const auto workbookBytes = archive.Read("xl/workbook.xml");
    const auto relationBytes = archive.Read("xl/_rels/workbook.xml.rels");
    if (!workbookBytes || !relationBytes) throw NotAWorkbook(path);
    const pugi::xml_document workbook = ParseXml(*workbookBytes, path);
    const pugi::xml_document relations = ParseXml(*relationBytes, path);

    const pugi::xml_node root = workbook.document_element();
    const std::string prefix = PrefixOf(root);
    const std::string wanted = sheetName.toStdString();
    std::string id;
    // The first sheet element whose name equals sheetName exactly is taken; its relationship id
    // leads to the part.
    for (pugi::xml_node sheet : root.child((prefix + "sheets").c_str()).children()) {
        if (LocalName(sheet) != "sheet" || wanted != sheet.attribute("name").value()) continue;
        id = RelationshipAttribute(sheet, "id").value();
        break;
    }
    // A missing sheet is reported with its name as a subscript error; a sheet whose relationship
    // is missing counts as an unreadable workbook.
    if (id.empty())
        throw Failure(ErrorCode::SubscriptOutOfRange,
                      QStringLiteral("シート %1 がありません。").arg(sheetName));
    for (pugi::xml_node relation : relations.document_element().children()) {
        if (LocalName(relation) == "Relationship" && id == relation.attribute("Id").value())
            return ResolvePart("xl/", relation.attribute("Target").value());
    }
    throw NotAWorkbook(path);
}

// Upper-case letters then digits only: "C12" gives column 3 row 12, "AA1" gives column 27 row 1;
// "$A$1", lower case or trailing text fail and leave both at 0.
bool ParseCellReference(const char* reference, int& row, int& column) {
    row = 0;
    column = 0;
    const char* p = reference;
    // Beyond the last column (XFD) or row of a sheet the reference is no
    // cell; the loops stop there, before the numbers could overflow.
    while (*p >= 'A' && *p <= 'Z' && column <= XlsxMaxColumn) column = column * 26 + (*p++ - 'A' + 1);
    while (*p >= '0' && *p <= '9' && row <= XlsxMaxRow) row = row * 10 + (*p++ - '0');
    if (*p == '\0' && row > 0 && column > 0 && row <= XlsxMaxRow && column <= XlsxMaxColumn) return true;
    row = 0;
    column = 0;
    return false;
}

// Builds the A1 form of a position: row 12, column 3 gives "C12".
std::string CellReference(int row, int column) {
    return (XlsxColumnName(column) + QString::number(row)).toStdString();
}

// The texts of the shared-string table, in order.
std::vector<QString> SharedStrings(const ZipArchive& archive, const QString& path) {
    std::vector<QString> strings;
    const auto bytes = archive.Read("xl/sharedStrings.xml");
    // Without a shared-string part the list is empty, and shared-string cells then read with no
    // text.
    if (!bytes) return strings;
    const pugi::xml_document document = ParseXml(*bytes, path);
    for (pugi::xml_node item : document.document_element().children()) {
        if (LocalName(item) != "si") continue;
        QString text;
        // Plain text (<t>) or rich text runs (<r><t>); phonetic runs are left out.
        for (pugi::xml_node part : item.children()) {
            if (LocalName(part) == "t") {
                text += QString::fromUtf8(part.text().get());
            } else if (LocalName(part) == "r") {
                for (pugi::xml_node run : part.children())
                    if (LocalName(run) == "t") text += QString::fromUtf8(run.text().get());
            }
        }
        strings.push_back(text);
    }
    return strings;
}

// Inline strings are gathered the same way as shared strings, from every is child of the cell.
QString InlineText(const pugi::xml_node& cell) {
    QString text;
    for (pugi::xml_node is : cell.children()) {
        if (LocalName(is) != "is") continue;
        for (pugi::xml_node part : is.children()) {
            if (LocalName(part) == "t") {
                text += QString::fromUtf8(part.text().get());
            } else if (LocalName(part) == "r") {
                for (pugi::xml_node run : part.children())
                    if (LocalName(run) == "t") text += QString::fromUtf8(run.text().get());
            }
        }
    }
    return text;
}

// The style a new cell of the column takes from the sheet's column table.
int ColumnStyle(const pugi::xml_node& worksheet, const std::string& prefix, int column) {
    // The element names live in locals: a range over children(name) keeps
    // only the pointer to the name.
    const std::string colsName = prefix + "cols";
    const std::string colName = prefix + "col";
    // The first col range whose min and max enclose the column gives its style; with none the
    // style is 0.
    for (pugi::xml_node cols : worksheet.children(colsName.c_str())) {
        for (pugi::xml_node col : cols.children(colName.c_str())) {
            if (column >= col.attribute("min").as_int() && column <= col.attribute("max").as_int())
                return col.attribute("style").as_int();
        }
    }
    return 0;
}

}  // namespace

// Shifts the relative parts of A1 references by rows and columns while $-marked parts and quoted
// texts are kept; moving "A1+$B$2" by 2 rows and 1 column gives "B3+$B$2". Results are clamped to
// row and column 1, so A1 moved up by one stays A1.
QString MovedFormula(const QString& formula, int rows, int columns) {
    static const QRegularExpression reference(
        QStringLiteral("(\\$?)([A-Z]{1,3})(\\$?)([0-9]+)"));
    QString result;
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == u'"') {  // a text, "" inside it is a quote
            // A doubled quote is stepped over as two characters; an unterminated text runs to the
            // end of the formula and is copied whole.
            qsizetype end = i + 1;
            while (end < formula.size()) {
                if (formula[end] == u'"' && (end + 1 >= formula.size() || formula[end + 1] != u'"')) break;
                end += formula[end] == u'"' ? 2 : 1;
            }
            result += formula.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        // A reference may start only at the formula's start or after a character that cannot
        // belong to a name, so the digits in "X1A2" or text after a dot are not taken as a
        // reference.
        const bool boundary = i == 0 || !(formula[i - 1].isLetterOrNumber() || formula[i - 1] == u'_' ||
                                          formula[i - 1] == u'.');
        const QRegularExpressionMatch match =
            boundary ? reference.match(formula, i, QRegularExpression::NormalMatch,
                                       QRegularExpression::AnchorAtOffsetMatchOption)
                     : QRegularExpressionMatch();
        const qsizetype after = match.hasMatch() ? match.capturedEnd(0) : 0;
        // A match followed by a letter, digit, underscore or "(" is part of a name or function,
        // such as LOG10(, and is copied unchanged.
        if (match.hasMatch() &&
            !(after < formula.size() && (formula[after].isLetterOrNumber() || formula[after] == u'_' ||
                                         formula[after] == u'('))) {
            int column = 0;
            for (const QChar letter : match.captured(2)) column = column * 26 + (letter.unicode() - u'A' + 1);
            int row = match.captured(4).toInt();
            // An empty $ group marks the part as relative, and only relative parts are shifted.
            if (match.captured(1).isEmpty()) column += columns;
            if (match.captured(3).isEmpty()) row += rows;
            result += match.captured(1) + XlsxColumnName(std::max(column, 1)) + match.captured(3) +
                      QString::number(std::max(row, 1));
            i = after;
            continue;
        }
        result += c;
        ++i;
    }
    return result;
}

namespace {

// Before the master cell of a shared formula loses its formula, every cell
// that shares it gets the formula as its own.
void UnshareFormula(pugi::xml_node cell, const std::string& prefix) {
    const pugi::xml_node f = cell.child((prefix + "f").c_str());
    // Only a master has the ref attribute; a cell that merely shares the formula returns here
    // unchanged.
    if (std::string(f.attribute("t").value()) != "shared" || !f.attribute("ref")) return;
    const std::string index = f.attribute("si").value();
    const QString formula = QString::fromUtf8(f.text().get());
    int masterRow = 0;
    int masterColumn = 0;
    // A master whose reference cannot be parsed is left alone, and its sharers with it.
    if (!ParseCellReference(cell.attribute("r").value(), masterRow, masterColumn)) return;
    // The cell's parent is its row and the row's parent is sheetData, so the whole sheet is
    // searched for sharers.
    const pugi::xml_node sheetData = cell.parent().parent();
    const std::string rowName = prefix + "row";
    const std::string cellName = prefix + "c";
    for (pugi::xml_node row : sheetData.children(rowName.c_str())) {
        for (pugi::xml_node other : row.children(cellName.c_str())) {
            pugi::xml_node shared = other.child((prefix + "f").c_str());
            if (other == cell || std::string(shared.attribute("t").value()) != "shared" ||
                index != shared.attribute("si").value())
                continue;
            int r = 0;
            int c = 0;
            if (!ParseCellReference(other.attribute("r").value(), r, c)) continue;
            shared.remove_attribute("t");
            shared.remove_attribute("si");
            shared.remove_attribute("ref");
            while (pugi::xml_node child = shared.first_child()) shared.remove_child(child);
            shared.text().set(MovedFormula(formula, r - masterRow, c - masterColumn).toUtf8().constData());
        }
    }
}

// Writes one value over whatever the cell held; any shared formula on the cell is first handed to
// the cells that share it, so they keep working after this cell's formula is removed.
void WriteCellValue(pugi::xml_node cell, const std::string& prefix, const XlsxValue& value) {
    UnshareFormula(cell, prefix);
    // Drop the old value, formula and type; the style stays.
    cell.remove_attribute("t");
    cell.remove_attribute("cm");
    cell.remove_attribute("vm");
    while (pugi::xml_node child = cell.first_child()) cell.remove_child(child);
    // Numbers go into v without a type attribute, with 15 significant digits, so 0.1 is written as
    // "0.1".
    if (const double* number = std::get_if<double>(&value)) {
        cell.append_child((prefix + "v").c_str())
            .text()
            .set(QString::number(*number, 'g', 15).toUtf8().constData());
        return;
    }
    const QString& text = std::get<QString>(value);
    // An empty text leaves the cell with its style only, so the cell keeps its formatting and
    // shows blank.
    if (text.isEmpty()) return;
    cell.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = cell.append_child((prefix + "is").c_str()).append_child((prefix + "t").c_str());
    // Leading or trailing whitespace is marked to be preserved, or readers may drop it.
    if (text.front().isSpace() || text.back().isSpace())
        t.append_attribute("xml:space").set_value("preserve");
    // Characters XML cannot hold are written the way spreadsheets escape
    // them (_xHHHH_); so is a text that would read as such an escape.
    static const QRegularExpression escapeLike(QStringLiteral("_x[0-9A-Fa-f]{4}_"));
    QString stored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Character 0x1F, for example, is stored as "_x001F_"; tab, line feed and carriage return
        // are kept as they are.
        if ((ch.unicode() < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') || ch.unicode() == 0xFFFE ||
            ch.unicode() == 0xFFFF)
            stored += QStringLiteral("_x%1_").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toUpper().replace(
                QStringLiteral("_X"), QStringLiteral("_x"));
        else if (ch == u'_' && escapeLike.match(text, i, QRegularExpression::NormalMatch,
                                                QRegularExpression::AnchorAtOffsetMatchOption).hasMatch())
            stored += QStringLiteral("_x005F_");
        else
            stored += ch;
    }
    t.text().set(stored.toUtf8().constData());
}

// Whitespace text nodes are kept by the parse options, so the last child may not be an element;
// those are skipped.
pugi::xml_node LastElement(const pugi::xml_node& parent) {
    pugi::xml_node node = parent.last_child();
    while (node && node.type() != pugi::node_element) node = node.previous_sibling();
    return node;
}

// The <row r="number"> of sheetData, made in order when missing.
pugi::xml_node RowNode(pugi::xml_node sheetData, const std::string& prefix, int number) {
    // Rows are mostly written in order: look at the last row first.
    const pugi::xml_node last = LastElement(sheetData);
    if (last && LocalName(last) == "row") {
        const int r = last.attribute("r").as_int();
        if (r == number) return last;
        if (r > 0 && r < number) {
            pugi::xml_node row = sheetData.append_child((prefix + "row").c_str());
            row.append_attribute("r").set_value(number);
            return row;
        }
    }
    pugi::xml_node before;
    const std::string rowName = prefix + "row";
    for (pugi::xml_node row : sheetData.children(rowName.c_str())) {
        const int r = row.attribute("r").as_int();
        if (r == number) return row;
        if (r > number) {
            before = row;
            break;
        }
    }
    pugi::xml_node row = before ? sheetData.insert_child_before((prefix + "row").c_str(), before)
                                : sheetData.append_child((prefix + "row").c_str());
    row.append_attribute("r").set_value(number);
    return row;
}

// The <c> of the column in the row, made in order when missing.
pugi::xml_node CellNode(pugi::xml_node row, const pugi::xml_node& worksheet,
                        const std::string& prefix, int rowNumber, int column) {
    pugi::xml_node before;
    // Cells are mostly written left to right: past the last cell, append.
    const pugi::xml_node last = LastElement(row);
    int lastRow = 0;
    int lastColumn = 0;
    // When the new column lies past the last cell's column the loop starts empty and the cell is
    // appended; otherwise the row is scanned from its first cell.
    const bool appendAtEnd = last && LocalName(last) == "c" &&
                             ParseCellReference(last.attribute("r").value(), lastRow, lastColumn) &&
                             lastColumn < column;
    for (pugi::xml_node cell = appendAtEnd ? pugi::xml_node() : row.child((prefix + "c").c_str()); cell;
         cell = cell.next_sibling((prefix + "c").c_str())) {
        int r = 0;
        int c = 0;
        // An unparseable reference leaves c at 0, so such a cell is passed over as lying before
        // every column.
        ParseCellReference(cell.attribute("r").value(), r, c);
        if (c == column) return cell;
        if (c > column) {
            before = cell;
            break;
        }
    }
    pugi::xml_node cell = before ? row.insert_child_before((prefix + "c").c_str(), before)
                                 : row.append_child((prefix + "c").c_str());
    cell.append_attribute("r").set_value(CellReference(rowNumber, column).c_str());
    int style = 0;
    // A new cell takes the row's style when the row has customFormat, else the column's style;
    // style 0 is not written.
    if (row.attribute("customFormat").as_bool()) style = row.attribute("s").as_int();
    else style = ColumnStyle(worksheet, prefix, column);
    if (style != 0) cell.append_attribute("s").set_value(style);
    return cell;
}

// Widens the dimension to include the written cell, with its start always at A1: "B2:D5" after
// SetCell(7, 3) becomes "A1:D7".
void GrowDimension(pugi::xml_node worksheet, const std::string& prefix, int lastRow, int lastCol) {
    pugi::xml_node dimension = worksheet.child((prefix + "dimension").c_str());
    // A sheet without a dimension element, or one whose reference cannot be parsed below, keeps
    // its dimension unchanged.
    if (!dimension || lastRow == 0 || lastCol == 0) return;
    const std::string reference = dimension.attribute("ref").value();
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    const size_t colon = reference.find(':');
    if (colon == std::string::npos) {
        if (!ParseCellReference(reference.c_str(), r1, c1)) return;
        r2 = r1;
        c2 = c1;
    } else if (!ParseCellReference(reference.substr(0, colon).c_str(), r1, c1) ||
               !ParseCellReference(reference.substr(colon + 1).c_str(), r2, c2)) {
        return;
    }
    r1 = std::min(r1, 1);
    c1 = std::min(c1, 1);
    r2 = std::max(r2, lastRow);
    c2 = std::max(c2, lastCol);
    dimension.attribute("ref").set_value(
        (CellReference(r1, c1) + ":" + CellReference(r2, c2)).c_str());
}

// workbook.xml without a calculation chain's trace and with a full
// recalculation on load.
std::string RecalculatingWorkbook(const std::string& bytes, const QString& path) {
    // SetCell changes values without updating cached formula results, so the workbook is marked
    // for full recalculation on load.
    pugi::xml_document document = ParseXml(bytes, path);
    pugi::xml_node root = document.document_element();
    const std::string prefix = PrefixOf(root);
    pugi::xml_node calcPr = root.child((prefix + "calcPr").c_str());
    if (!calcPr) {
        // calcPr follows these elements when they are present.
        static const char* const kBefore[] = {"definedNames", "externalReferences", "functionGroups",
                                              "sheets",       "bookViews",          "workbookProtection",
                                              "workbookPr",   "fileSharing",        "fileVersion"};
        pugi::xml_node after;
        // The first name of the list present in the workbook is the element calcPr is placed
        // after; with none of them it becomes the root's first child.
        for (const char* name : kBefore) {
            after = root.child((prefix + name).c_str());
            if (after) break;
        }
        calcPr = after ? root.insert_child_after((prefix + "calcPr").c_str(), after)
                       : root.prepend_child((prefix + "calcPr").c_str());
    }
    // The attribute is added if missing and then set to "1" in both cases.
    if (!calcPr.attribute("fullCalcOnLoad")) calcPr.append_attribute("fullCalcOnLoad");
    calcPr.attribute("fullCalcOnLoad").set_value("1");
    return SaveXml(document);
}

std::string WithoutCalcChainRelation(const std::string& bytes, const QString& path) {
    pugi::xml_document document = ParseXml(bytes, path);
    pugi::xml_node root = document.document_element();
    for (pugi::xml_node relation = root.first_child(); relation;) {
        // next is taken before a removal, because a removed node can no longer lead to its
        // sibling.
        pugi::xml_node next = relation.next_sibling();
        const std::string type = relation.attribute("Type").value();
        // Any relationship whose Type ends in "/calcChain" goes, since SaveAs removes the chain
        // part itself.
        if (LocalName(relation) == "Relationship" && type.size() >= 10 &&
            type.compare(type.size() - 10, 10, "/calcChain") == 0)
            root.remove_child(relation);
        relation = next;
    }
    return SaveXml(document);
}

std::string WithoutCalcChainType(const std::string& bytes, const QString& path) {
    pugi::xml_document document = ParseXml(bytes, path);
    pugi::xml_node root = document.document_element();
    for (pugi::xml_node entry = root.first_child(); entry;) {
        pugi::xml_node next = entry.next_sibling();
        // The content-type override of the removed chain part goes too, so no entry names a part
        // that is gone.
        if (LocalName(entry) == "Override" &&
            std::string(entry.attribute("PartName").value()) == "/xl/calcChain.xml")
            root.remove_child(entry);
        entry = next;
    }
    return SaveXml(document);
}

ZipArchive OpenForReading(const QString& path) {
    // A missing file gets FileNotFound; a file libzip cannot open as a zip counts as an unreadable
    // workbook.
    if (!QFileInfo(path).isFile()) throw Failure::WithCode(ErrorCode::FileNotFound);
    ZipArchive archive(path, ZIP_RDONLY);
    if (!archive.IsOpen()) throw NotAWorkbook(path);
    return archive;
}

}  // namespace

// Bijective base 26: 1 gives "A", 26 "Z", 27 "AA", 28 "AB"; zero or a negative column gives "".
QString XlsxColumnName(int column) {
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// templateBytes holds the whole template and is reopened by SelectSheet and SaveAs; the three XML
// parts are kept as text for SaveAs to rewrite; sheet and sheetPart hold the one sheet being
// edited.
struct XlsxTemplateWorkbook::Impl {
    QString templatePath;
    QByteArray templateBytes;
    std::string workbookXml;
    std::string relationsXml;
    std::string typesXml;
    bool hasCalcChain = false;
    std::string sheetPart;
    pugi::xml_document sheet;
    bool sheetSelected = false;
};

XlsxTemplateWorkbook::XlsxTemplateWorkbook() : impl_(std::make_unique<Impl>()) {}
XlsxTemplateWorkbook::~XlsxTemplateWorkbook() = default;
// Moving hands over impl_, so a moved-from book has no Impl and must not be used.
XlsxTemplateWorkbook::XlsxTemplateWorkbook(XlsxTemplateWorkbook&&) noexcept = default;
XlsxTemplateWorkbook& XlsxTemplateWorkbook::operator=(XlsxTemplateWorkbook&&) noexcept = default;

// The template is read into memory once, so later changes to the file on disk do not reach this
// book; no sheet is chosen yet.
XlsxTemplateWorkbook XlsxTemplateWorkbook::Open(const QString& templatePath) {
    if (!QFileInfo(templatePath).isFile()) throw Failure::WithCode(ErrorCode::FileNotFound);
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    XlsxTemplateWorkbook book;
    Impl& d = *book.impl_;
    d.templatePath = templatePath;
    d.templateBytes = file.readAll();
    ZipArchive archive(d.templateBytes);
    if (!archive.IsOpen()) throw NotAWorkbook(templatePath);
    const auto workbook = archive.Read("xl/workbook.xml");
    const auto relations = archive.Read("xl/_rels/workbook.xml.rels");
    const auto types = archive.Read("[Content_Types].xml");
    if (!workbook || !relations || !types) throw NotAWorkbook(templatePath);
    d.workbookXml = *workbook;
    d.relationsXml = *relations;
    d.typesXml = *types;
    d.hasCalcChain = archive.Has("xl/calcChain.xml");
    return book;
}

// A second call replaces the sheet document, so edits made to the previous sheet are lost; only
// one sheet part is saved.
void XlsxTemplateWorkbook::SelectSheet(const QString& sheetName) {
    Impl& d = *impl_;
    ZipArchive archive(d.templateBytes);
    if (!archive.IsOpen()) throw NotAWorkbook(d.templatePath);
    const std::string part = SheetPart(archive, d.templatePath, sheetName);
    const auto bytes = archive.Read(part);
    if (!bytes) throw NotAWorkbook(d.templatePath);
    pugi::xml_document document = ParseXml(*bytes, d.templatePath);
    const pugi::xml_node worksheet = document.document_element();
    // A sheet without sheetData is refused here because SetCell builds its rows inside that
    // element.
    if (!worksheet.child((PrefixOf(worksheet) + "sheetData").c_str())) throw NotAWorkbook(d.templatePath);
    d.sheet.reset(document);
    d.sheetPart = part;
    d.sheetSelected = true;
}

void XlsxTemplateWorkbook::SetCell(int row, int column, const XlsxValue& value) {
    Impl& d = *impl_;
    // SetCell before SelectSheet fails as an invalid call; rows and columns are 1-based and
    // limited to the sheet size.
    if (!d.sheetSelected) throw Failure::WithCode(ErrorCode::InvalidProcedureCall);
    if (row < 1 || row > XlsxMaxRow || column < 1 || column > XlsxMaxColumn)
        throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    pugi::xml_node worksheet = d.sheet.document_element();
    const std::string prefix = PrefixOf(worksheet);
    pugi::xml_node sheetData = worksheet.child((prefix + "sheetData").c_str());
    pugi::xml_node rowNode = RowNode(sheetData, prefix, row);
    // The spans hint is dropped because the new cell may fall outside the span the row recorded.
    rowNode.remove_attribute("spans");
    WriteCellValue(CellNode(rowNode, worksheet, prefix, row, column), prefix, value);
    GrowDimension(worksheet, prefix, row, column);
}

void XlsxTemplateWorkbook::SaveAs(const QString& outputPath) {
    Impl& d = *impl_;
    std::map<std::string, std::string> changed;
    // The sheet part is replaced only when a sheet was chosen; workbook.xml is always rewritten,
    // while the relationships and content types are rewritten only when a calculation chain is
    // removed.
    if (d.sheetSelected) changed[d.sheetPart] = SaveXml(d.sheet);
    changed["xl/workbook.xml"] = RecalculatingWorkbook(d.workbookXml, d.templatePath);
    if (d.hasCalcChain) {
        changed["xl/_rels/workbook.xml.rels"] = WithoutCalcChainRelation(d.relationsXml, d.templatePath);
        changed["[Content_Types].xml"] = WithoutCalcChainType(d.typesXml, d.templatePath);
    }

    const QFileInfo targetInfo(outputPath);
    const QDir folder = targetInfo.absoluteDir();
    if (!folder.exists()) throw Failure::WithCode(ErrorCode::PathNotFound);
    // The scratch file sits in the target's folder under a hidden ".part" name; QTemporaryFile
    // fills in the X's, and if a later step throws, the file is removed when scratch goes out of
    // scope.
    QTemporaryFile scratch(
        folder.filePath(QStringLiteral(".%1.XXXXXX.part").arg(targetInfo.fileName())));
    if (!scratch.open()) {
        const QFileInfo folderInfo(folder.absolutePath());
        // When the scratch file cannot be made, an unwritable folder is reported as permission
        // denied and any other cause as a path/file access error.
        throw Failure::WithCode(folderInfo.isWritable() ? ErrorCode::PathFileAccessError
                                                        : ErrorCode::PermissionDenied);
    }
    const QString scratchPath = scratch.fileName();
    const auto unfinished = [&] {
        return Failure::WithCode(CodeOfUnfinishedScratch(folder.absolutePath(), d.templateBytes.size()));
    };
    // The template is copied byte for byte first; libzip then edits that copy in place, so
    // unchanged parts are carried over as they were.
    if (scratch.write(d.templateBytes) != d.templateBytes.size() || !scratch.flush()) throw unfinished();
    scratch.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The file is closed before libzip opens it by its path.
    scratch.close();
    {
        // The inner scope closes the archive, committed or discarded, before CommitArchive is
        // given the scratch file.
        ZipArchive copy(scratchPath, 0);
        if (!copy.IsOpen()) throw NotAWorkbook(d.templatePath);
        for (auto& [name, bytes] : changed)
            if (!copy.Write(name, std::move(bytes))) throw unfinished();
        // The chain part is removed only when the template had one, matching the rewritten
        // relationships and content types.
        if (d.hasCalcChain && !copy.Remove("xl/calcChain.xml")) throw unfinished();
        if (!copy.Commit()) throw unfinished();
    }
    CommitArchive(scratchPath, outputPath);
}

// rows[j][k] goes to sheet row j + 1, column k + 1; rows may differ in length, and an empty rows
// list still saves a copy of the template with recalculation set.
void FillTemplateWorkbook(const QString& templatePath, const QString& sheetName,
                          const XlsxRows& rows, const QString& outputPath) {
    XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(templatePath);
    book.SelectSheet(sheetName);
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t k = 0; k < rows[j].size(); ++k) book.SetCell(int(j) + 1, int(k) + 1, rows[j][k]);
    book.SaveAs(outputPath);
}

// Cells are keyed by (row, column); cells with unparseable references are skipped, and a repeated
// reference keeps the last one read.
std::map<std::pair<int, int>, XlsxCell> ReadSheetCells(const QString& workbookPath,
                                                       const QString& sheetName) {
    ZipArchive archive = OpenForReading(workbookPath);
    const std::string part = SheetPart(archive, workbookPath, sheetName);
    const auto bytes = archive.Read(part);
    if (!bytes) throw NotAWorkbook(workbookPath);
    const std::vector<QString> strings = SharedStrings(archive, workbookPath);
    const pugi::xml_document document = ParseXml(*bytes, workbookPath);
    const pugi::xml_node worksheet = document.document_element();
    const std::string prefix = PrefixOf(worksheet);

    std::map<std::pair<int, int>, XlsxCell> cells;
    for (pugi::xml_node row : worksheet.child((prefix + "sheetData").c_str()).children()) {
        if (LocalName(row) != "row") continue;
        for (pugi::xml_node c : row.children()) {
            if (LocalName(c) != "c") continue;
            int r = 0;
            int col = 0;
            if (!ParseCellReference(c.attribute("r").value(), r, col)) continue;
            XlsxCell cell;
            cell.type = QString::fromUtf8(c.attribute("t").value());
            cell.style = c.attribute("s").as_int();
            cell.formula = QString::fromUtf8(c.child((prefix + "f").c_str()).text().get());
            const QString value = QString::fromUtf8(c.child((prefix + "v").c_str()).text().get());
            // Text comes from the inline string, from the shared-string table by index, or else
            // from v as written; a shared index outside the table leaves the text empty.
            if (cell.type == QStringLiteral("inlineStr")) {
                cell.text = InlineText(c);
            } else if (cell.type == QStringLiteral("s")) {
                const int index = value.toInt();
                if (index >= 0 && size_t(index) < strings.size()) cell.text = strings[size_t(index)];
            } else {
                cell.text = value;
            }
            cells[{r, col}] = cell;
        }
    }
    return cells;
}

// The names of every entry, in the order libzip indexes them.
std::vector<QString> WorkbookPartNames(const QString& workbookPath) {
    ZipArchive archive = OpenForReading(workbookPath);
    std::vector<QString> names;
    const zip_int64_t count = zip_get_num_entries(archive.Get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        names.push_back(QString::fromUtf8(zip_get_name(archive.Get(), zip_uint64_t(i), 0)));
    return names;
}

QByteArray WorkbookPart(const QString& workbookPath, const QString& partName) {
    ZipArchive archive = OpenForReading(workbookPath);
    const auto bytes = archive.Read(partName.toStdString());
    // A missing part, or one that could not be read or exceeds the size bound, gives an empty
    // array, the same as an empty part.
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

}  // namespace harumoa
