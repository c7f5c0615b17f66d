/*
 * Builds zip archives byte by byte for tests, with every entry stored uncompressed, and supplies
 * the parts of a minimal one-sheet workbook to put in them. For each entry, StoredZip writes a
 * local header followed by the name and content. It also collects a matching central directory
 * record that points back at that header's offset. It then appends the directory and a closing
 * record that counts the entries and locates the directory. A ZipEntry may claim another
 * uncompressed size in the directory only, so a reader can be handed headers that disagree.
 */
#pragma once

// Zip archives built byte by byte in a test (entries stored, not
// compressed), so a test can make the damaged or crafted workbooks a reader
// must survive, and see every byte it feeds in.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace harumoa::test {

// Table-driven CRC-32 as zip uses it. The 256-entry table is built once on the first call, and the
// register starts at all ones and is inverted at the end, so empty input gives 0.
inline quint32 Crc32(const QByteArray& bytes) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes) crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Appends the low `bytes` bytes of value, least significant first, and drops any higher bytes. For
// example, 0x0800 with 2 bytes appends 0x00 and then 0x08.
inline void PutLE(QByteArray& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

struct ZipEntry {
    QByteArray name;
    QByteArray content;
    // The uncompressed size the central directory claims; -1: the real one.
    qint64 claimedSize = -1;
};

inline QByteArray StoredZip(const std::vector<ZipEntry>& entries) {
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        const quint32 crc = Crc32(e.content);
        // The offset is taken before the header is written, so the directory record can point at
        // it.
        const quint64 offset = quint64(out.size());
        PutLE(out, 0x04034b50, 4);
        PutLE(out, 20, 2);  // version needed
        PutLE(out, 0x0800, 2);  // names in UTF-8
        PutLE(out, 0, 2);  // stored
        PutLE(out, 0, 4);  // time, date
        PutLE(out, crc, 4);
        // Compressed and uncompressed sizes are equal because entries are stored.
        PutLE(out, quint64(e.content.size()), 4);
        PutLE(out, quint64(e.content.size()), 4);
        PutLE(out, quint64(e.name.size()), 2);
        PutLE(out, 0, 2);
        out += e.name + e.content;

        PutLE(directory, 0x02014b50, 4);
        PutLE(directory, 20, 2);
        PutLE(directory, 20, 2);
        PutLE(directory, 0x0800, 2);
        PutLE(directory, 0, 2);
        PutLE(directory, 0, 4);
        PutLE(directory, crc, 4);
        PutLE(directory, quint64(e.content.size()), 4);
        // Only the directory's uncompressed size can differ from the real one; the local header
        // always carries the real size.
        PutLE(directory, e.claimedSize >= 0 ? quint64(e.claimedSize) : quint64(e.content.size()), 4);
        PutLE(directory, quint64(e.name.size()), 2);
        PutLE(directory, 0, 2);  // extra
        PutLE(directory, 0, 2);  // comment
        PutLE(directory, 0, 2);  // disk
        PutLE(directory, 0, 2);  // internal attributes
        PutLE(directory, 0, 4);  // external attributes
        PutLE(directory, offset, 4);
        directory += e.name;
    }
    // The directory's offset and size go into the end record, which writes the entry count twice,
    // once for this disk and once in total.
    const quint64 directoryOffset = quint64(out.size());
    out += directory;
    PutLE(out, 0x06054b50, 4);
    PutLE(out, 0, 4);
    PutLE(out, entries.size(), 2);
    PutLE(out, entries.size(), 2);
    PutLE(out, quint64(directory.size()), 4);
    PutLE(out, directoryOffset, 4);
    PutLE(out, 0, 2);
    return out;
}

// The parts of the smallest workbook with one sheet named `sheetName` whose
// sheet XML is `sheetXml`.
inline std::vector<ZipEntry> SmallWorkbook(const QString& sheetName, const QByteArray& sheetXml) {
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
         "Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "</Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"" +
             sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
}

// Wraps row XML, as given, in a worksheet's sheetData; the result is meant to be passed as
// sheetXml to SmallWorkbook.
inline QByteArray SheetXml(const QByteArray& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

}  // namespace harumoa::test
