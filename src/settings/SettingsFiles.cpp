/*
 * Turns lists of values into comma-separated settings lines and back, and reads and writes whole
 * settings files with them. ReadSettings runs at start-up: it first creates each missing file with
 * its default, then reads it back through ReadIntegers or ReadFavouritePages, so a new file passes
 * the same checks as an old one. A file that fails those checks gives its default in the state and
 * is listed as damaged without being rewritten. A file that cannot be created is reported once,
 * after all files were tried. The writers rewrite one file each from the values they are given.
 */
#include "SettingsFiles.h"

#include "common/Failure.h"
#include "common/Paths.h"
#include "store/Cp932.h"
#include "store/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cmath>

#include "common/SafeWrite.h"

namespace harumoa {

QString SettingsFolder() { return ProgramFolder() + QStringLiteral("設定ファイル/"); }

QString SettingsFilePath(const QString& fileName) { return SettingsFolder() + fileName; }

QString VariousSettingsFilePath() {
    return UserDataFolder() + SettingsFileName::VariousSettings;
}

// ---- The line format.

namespace {

// Picks the text by the value's stored type. A string is quoted, and any inner double quote
// becomes a single quote, so the parser never meets a quote inside a value. Doubles and floats
// keep up to 15 significant digits. Every other type, including int, goes through toLongLong, so
// 2024 comes out bare.
QString ValueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString: {
        QString text = value.toString();
        text.replace(u'"', u'\'');
        return u'"' + text + u'"';
    }
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
    default: return QString::number(value.toLongLong());
    }
}

}  // namespace

QByteArray SettingsLine(const QVariantList& values) {
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values) texts.append(ValueText(value));
    // Values are joined by commas with no blanks, and the whole line is encoded at once: {400,
    // 400, "x"} gives 400,400,"x" and then CR LF.
    return EncodeCp932(texts.join(u',')) + QByteArrayLiteral("\r\n");
}

// inQuotes says the walk is between quotes; quoted says the current value began with a quote,
// which keeps its inner blanks, while an unquoted value is trimmed in finish. For ` 12 , "a b" `
// the result is "12" and "a b".
QStringList ParseSettingsLine(const QString& line) {
    QStringList values;
    QString current;
    bool inQuotes = false;
    bool quoted = false;
    const auto finish = [&] {
        values.append(quoted ? current : current.trimmed());
        current.clear();
        quoted = false;
    };
    for (const QChar c : line) {
        if (c == u'"') {
            // Only a value's first quote clears what came before it. A later quote only toggles
            // inQuotes, so "a""b" reads as ab.
            if (!inQuotes && !quoted) {
                // A quote opens the value; blanks before it are dropped.
                current.clear();
                quoted = true;
            }
            inQuotes = !inQuotes;
        } else if (c == u',' && !inQuotes) {
            finish();
        } else if (!inQuotes && quoted) {
            // Blanks between the closing quote and the comma are dropped.
            if (!c.isSpace()) current += c;
        } else {
            current += c;
        }
    }
    // An empty line gives no values at all, while "1," gives "1" and a last empty value.
    if (!line.isEmpty()) finish();
    return values;
}

std::vector<QStringList> ReadSettingsFile(const QString& path) {
    QFile file(path);
    // A missing path, or one naming a folder, gives FileNotFound; only an existing file that fails
    // to open gives PathFileAccessError.
    if (!QFileInfo(path).isFile()) throw Failure::WithCode(ErrorCode::FileNotFound);
    if (!file.open(QIODevice::ReadOnly)) throw Failure::WithCode(ErrorCode::PathFileAccessError);
    const QString text = DecodeCp932(file.readAll());
    // Splitting at LF and then chopping one CR per line reads both CR LF and bare LF endings. The
    // empty piece after the final line end is dropped.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    std::vector<QStringList> result;
    result.reserve(size_t(lines.size()));
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        result.push_back(ParseSettingsLine(line));
    }
    return result;
}

void WriteSettingsFile(const QString& path, const std::vector<QVariantList>& lines) {
    if (!QFileInfo(path).absoluteDir().exists()) throw Failure::WithCode(ErrorCode::PathNotFound);
    QByteArray content;
    for (const QVariantList& line : lines) content += SettingsLine(line);
    WriteWholeFile(path, content);
}

// The text is read as a double and kept only when it is finite and has no fraction. "2024.0" gives
// 2024, while "2024.5" or "abc" give none. The bounds are compared before the cast, so the cast
// only sees values inside them.
std::optional<qint64> SettingsInteger(const QString& value, qint64 lowest, qint64 highest) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number != std::floor(number)) return std::nullopt;
    if (number < double(lowest) || number > double(highest)) return std::nullopt;
    return qint64(number);
}

// ---- The files.

std::array<SharedState::FavouritePage, 6> DefaultFavouritePages() {
    // Entries 2 to 4 have this name and no address, which OpenFavouritePage treats as an
    // unregistered page; entry 0 stays empty.
    const QString empty = QStringLiteral("お好みHP");
    return {{
        {},
        {QStringLiteral("国税庁HP"), QStringLiteral("https://www.nta.go.jp/")},
        {empty, QString()},
        {empty, QString()},
        {empty, QString()},
        {QStringLiteral("セルフメディケーション"),
         QStringLiteral("https://www.nta.go.jp/taxes/shiraberu/taxanswer/shotoku/1129.htm")},
    }};
}

namespace {

std::vector<QVariantList> FavouritePageLines(const std::array<SharedState::FavouritePage, 6>& pages) {
    std::vector<QVariantList> lines;
    // Only entries 1 to 5 are stored, one line each, so ReadFavouritePages reads file line k
    // (counting from 0) back into entry k + 1.
    for (size_t i = 1; i < pages.size(); ++i) lines.push_back({pages[i].Name, pages[i].Address});
    return lines;
}

void WriteIfMissing(const QString& fileName, const std::vector<QVariantList>& lines) {
    const QString path = SettingsFilePath(fileName);
    // An existing file, even a damaged one, is left as it is; only a missing path gets the default
    // lines.
    if (!QFileInfo::exists(path)) WriteSettingsFile(path, lines);
}

// The first `count` values of the file's first line as whole numbers within
// the bounds, or none when the file is missing, unreadable or does not hold
// them.
std::optional<std::vector<qint64>> ReadIntegers(const QString& fileName, int count, qint64 lowest,
                                                qint64 highest) {
    std::vector<QStringList> lines;
    try {
        lines = ReadSettingsFile(SettingsFilePath(fileName));
    } catch (const Failure&) {
        return std::nullopt;
    }
    // With count 1 and bounds 1..2, a first line "2" gives {2}, while "3", "1.5" or an empty file
    // give none. Values past count are ignored.
    if (lines.empty() || lines.front().size() < count) return std::nullopt;
    std::vector<qint64> numbers;
    for (int i = 0; i < count; ++i) {
        const auto number = SettingsInteger(lines.front().at(i), lowest, highest);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// The five pages of お好みHP.csv, or none when the file does not hold five
// lines of name and address.
std::optional<std::array<SharedState::FavouritePage, 6>> ReadFavouritePages() {
    std::vector<QStringList> lines;
    try {
        lines = ReadSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages));
    } catch (const Failure&) {
        return std::nullopt;
    }
    // Extra lines and values are ignored. A line with only one value makes the whole file count as
    // damaged.
    if (lines.size() < 5) return std::nullopt;
    std::array<SharedState::FavouritePage, 6> pages;
    for (size_t i = 1; i <= 5; ++i) {
        if (lines[i - 1].size() < 2) return std::nullopt;
        pages[i] = {lines[i - 1].at(0), lines[i - 1].at(1)};
    }
    return pages;
}

// A file that is there but cannot be read as it should be. (A file that could
// not even be created has already been reported.)
void NoteDamaged(SettingsReadResult& result, const QString& fileName) {
    if (!QFileInfo::exists(SettingsFilePath(fileName))) return;
    qWarning("Harumoa: the settings file %s cannot be read as it should be; its default is "
             "used and the file is left as it is",
             qPrintable(fileName));
    result.DamagedFiles.append(fileName);
}

}  // namespace

SettingsReadResult ReadSettings(SharedState& state) {
    SettingsReadResult result;
    std::optional<Failure> firstFailure;
    // Creates one missing file; a failure is kept for the report and the
    // other files still get their turn.
    const auto create = [&](const QString& fileName, const std::vector<QVariantList>& lines) {
        try {
            WriteIfMissing(fileName, lines);
        } catch (...) {
            if (!firstFailure) firstFailure = FailureFromCurrentException();
        }
    };

    MakeFolderPath(SettingsFolder());

    const WindowGeometry g = DefaultWindowGeometry;
    create(SettingsFileName::WindowPosition, {{g.Left, g.Top, g.Width, g.Height}});
    // Left and top may be negative within the limit, but width and height must be above zero:
    // 400,400,0,11200 counts as damaged, and result keeps the default geometry.
    if (const auto numbers = ReadIntegers(SettingsFileName::WindowPosition, 4,
                                          -WindowPositionLimit, WindowPositionLimit);
        numbers && (*numbers)[2] > 0 && (*numbers)[3] > 0) {
        result.Geometry = {int((*numbers)[0]), int((*numbers)[1]), int((*numbers)[2]),
                           int((*numbers)[3])};
    } else {
        NoteDamaged(result, SettingsFileName::WindowPosition);
    }

    create(SettingsFileName::FavouritePages, FavouritePageLines(DefaultFavouritePages()));
    // A damaged file sets the default pages in the state but is not rewritten; the next
    // WriteFavouritePagesFile replaces it with all five pages.
    if (const auto pages = ReadFavouritePages()) {
        state.FavouritePages = *pages;
    } else {
        state.FavouritePages = DefaultFavouritePages();
        NoteDamaged(result, SettingsFileName::FavouritePages);
    }

    create(SettingsFileName::ImportPrevious, {{1}});
    create(SettingsFileName::DataMode, {{1}});
    create(SettingsFileName::HighContrast, {{1}});

    if (const auto numbers = ReadIntegers(SettingsFileName::ImportPrevious, 1, -32768, 32767)) {
        state.ImportPreviousAtStart = qint16(numbers->front());
    } else {
        state.ImportPreviousAtStart = 1;
        NoteDamaged(result, SettingsFileName::ImportPrevious);
    }
    // Only 1 (sample data) and 2 (user data) are data sets; anything else
    // counts as damage and shows the sample data.
    if (const auto numbers = ReadIntegers(SettingsFileName::DataMode, 1, 1, 2)) {
        state.DataMode = qint16(numbers->front());
    } else {
        state.DataMode = 1;
        NoteDamaged(result, SettingsFileName::DataMode);
    }
    // ハイコントラスト.csv is read and its value not used.
    if (!ReadIntegers(SettingsFileName::HighContrast, 1, -32768, 32767))
        NoteDamaged(result, SettingsFileName::HighContrast);

    // Completed is false when any file could not be created, even though defaults were then used
    // and the other files were still read.
    if (firstFailure) ReportError(state, ReadSettingsLabel, *firstFailure);
    result.Completed = !firstFailure;
    return result;
}

std::optional<qint16> ReadDisplayYearFile() {
    const QString path = SettingsFilePath(SettingsFileName::DisplayYear);
    // The missing case is handled before ReadIntegers, so only a file that exists but holds no
    // usable year is warned about.
    if (!QFileInfo::exists(path)) return std::nullopt;
    if (const auto numbers = ReadIntegers(SettingsFileName::DisplayYear, 1, -32768, 32767))
        return qint16(numbers->front());
    qWarning("Harumoa: the settings file %s holds no year; today's year is shown",
             qPrintable(SettingsFileName::DisplayYear));
    return std::nullopt;
}

bool WindowFitsScreen(const QRect& window, const QRect& available) {
    // On an area 1920×1040 at (0,0), a 1200×800 window with its top-left at (100,100) fits, while
    // one at (-10,100), or one 2000 wide, does not.
    return window.width() > 0 && window.height() > 0 && window.width() <= available.width() &&
           window.height() <= available.height() && available.contains(window.topLeft());
}

std::optional<WindowGeometry> StoredWindowGeometry(WindowState windowState,
                                                   const WindowGeometry& geometry) {
    switch (windowState) {
    case WindowState::Normal: return geometry;
    case WindowState::Maximized:
        // Maximized 0,0,19200,12000 is stored as 250,250,18700,11500.
        return WindowGeometry{geometry.Left + 250, geometry.Top + 250, geometry.Width - 500,
                              geometry.Height - 500};
    case WindowState::Minimized: return std::nullopt;
    }
    return std::nullopt;
}

void SaveWindowSettings(const SharedState& state, WindowState windowState,
                        const WindowGeometry& geometry) {
    // The folder is made at every start; it is made again if it went away
    // while the program ran.
    MakeFolderPath(SettingsFolder());
    // The year is written first: a failure there throws before the geometry is tried, while a
    // failure writing the geometry leaves the year already saved.
    WriteDisplayYearFile(state.DisplayYear);
    if (const auto stored = StoredWindowGeometry(windowState, geometry)) {
        WriteSettingsFile(SettingsFilePath(SettingsFileName::WindowPosition),
                          {{stored->Left, stored->Top, stored->Width, stored->Height}});
    }
}

void WriteDisplayYearFile(qint16 displayYear) {
    WriteSettingsFile(SettingsFilePath(SettingsFileName::DisplayYear), {{int(displayYear)}});
}

void WriteDataModeFile(qint16 dataMode) {
    WriteSettingsFile(SettingsFilePath(SettingsFileName::DataMode), {{int(dataMode)}});
}

void WriteImportPreviousFile(qint16 importPreviousAtStart) {
    WriteSettingsFile(SettingsFilePath(SettingsFileName::ImportPrevious),
                      {{int(importPreviousAtStart)}});
}

void WriteFavouritePagesFile(const std::array<SharedState::FavouritePage, 6>& pages) {
    WriteSettingsFile(SettingsFilePath(SettingsFileName::FavouritePages), FavouritePageLines(pages));
}

// The marker line holds the single value 2 and goes into the folder UserDataFolder() names, not
// into the settings folder.
void WriteVariousSettingsFile() { WriteSettingsFile(VariousSettingsFilePath(), {{2}}); }

}  // namespace harumoa
