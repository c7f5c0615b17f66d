#pragma once

// The settings files: one-line (お好みHP.csv: five-line) text files in
// ProgramFolder + 設定ファイル/ that remember the display year, the main
// window's position and size, the favourite web pages, the import offer and
// the data set shown.
//
// Line format: values separated by commas, texts in double quotes, numbers
// bare in decimal with "." as decimal point, every line ending in CR LF,
// code page 932. Every write replaces the whole file through a temporary
// file that is renamed over the old one, so a crash or a full disk never
// leaves a half-written settings file.

#include "common/SharedState.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace harumoa {

// File names.
namespace SettingsFileName {
inline const QString DisplayYear = QStringLiteral("表示年度.csv");
inline const QString WindowPosition = QStringLiteral("画面座標.csv");
inline const QString FavouritePages = QStringLiteral("お好みHP.csv");
inline const QString ImportPrevious = QStringLiteral("前Verデータ取得.csv");
inline const QString DataMode = QStringLiteral("データ区分.csv");
inline const QString HighContrast = QStringLiteral("ハイコントラスト.csv");
inline const QString VariousSettings = QStringLiteral("各種設定.csv");
}  // namespace SettingsFileName

// Error-report labels of the settings operations.
inline const QString ReadSettingsLabel = QStringLiteral("ReadSettings");
inline const QString SaveWindowSettingsLabel = QStringLiteral("SaveWindowSettings");

// ProgramFolder + 設定ファイル/.
QString SettingsFolder();
// SettingsFolder() + the file name.
QString SettingsFilePath(const QString& fileName);
// ProgramFolder + DataCabinet/各種設定.csv.
QString VariousSettingsFilePath();

// ---- The line format.

// One line: QString values quoted, integer and floating values bare; CR LF
// at the end; encoded in code page 932. A double quote inside a text cannot
// be written and becomes a single quote.
QByteArray SettingsLine(const QVariantList& values);

// Splits one line (without its line end) at the commas outside quotes, drops
// the quotes and the blanks around unquoted values.
QStringList ParseSettingsLine(const QString& line);

// The lines of a settings file, each split into its values; an empty last
// line is dropped. Throws Failure 53 when the file is missing and 75 when it
// cannot be read.
std::vector<QStringList> ReadSettingsFile(const QString& path);

// Writes the lines as the file's whole content (temporary file + rename).
// Throws Failure 76 when the folder is missing, 75/70 when it cannot be
// written; the old file is then left as it was.
void WriteSettingsFile(const QString& path, const std::vector<QVariantList>& lines);

// A whole number written as a settings value, between the bounds: "2024",
// " 2024 ", "2024.0". Anything else (a text, a fraction, out of range) is none.
std::optional<qint64> SettingsInteger(const QString& value, qint64 lowest, qint64 highest);

// ---- The files.

// The main window's position and size in twips.
struct WindowGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowGeometry&) const = default;
};
inline constexpr WindowGeometry DefaultWindowGeometry{400, 400, 16200, 11200};

enum class WindowState { Normal, Maximized, Minimized };

// Whether a remembered window (in pixels) can be used on a screen with this
// available area: no larger than the area and its top-left corner inside it.
// Anything else (a damaged file, a screen that went away) gives the default
// geometry, so the window is never placed out of reach or made huge.
bool WindowFitsScreen(const QRect& window, const QRect& available);

// The bounds of the remembered position and size in twips; a value outside
// them makes 画面座標.csv count as damaged.
inline constexpr qint64 WindowPositionLimit = 1'000'000;

// The default favourite pages (entries 1..5).
std::array<SharedState::FavouritePage, 6> DefaultFavouritePages();

// What ReadSettings found.
struct SettingsReadResult {
    // The remembered window geometry (the default when the file is damaged).
    WindowGeometry Geometry = DefaultWindowGeometry;
    // The files that could not be read as they should be (too few values, a
    // text where a number belongs): their defaults were used and the files
    // were left untouched.
    QStringList DamagedFiles;
    // Whether every file was there or could be created.
    bool Completed = false;
};

// ReadSettings: creates the settings folder and every missing file with its
// default (画面座標.csv 400,400,16200,11200; お好みHP.csv the five default
// pages; 前Verデータ取得.csv, データ区分.csv and ハイコントラスト.csv 1),
// then reads FavouritePages, ImportPreviousAtStart and DataMode into the
// state and returns the window geometry. A damaged or unreadable file gives
// its default and stays as it is. A file that cannot be created is reported
// once under "ReadSettings" and gives its default; the others are still read.
SettingsReadResult ReadSettings(SharedState& state);

// The display year of 表示年度.csv, or none when the file is missing or holds
// no whole number that fits the year's 16-bit value.
std::optional<qint16> ReadDisplayYearFile();

// The geometry SaveWindowSettings stores for a window state: normal as it
// is, maximized 250 twips inside on each side (500 smaller each way),
// minimized nothing.
std::optional<WindowGeometry> StoredWindowGeometry(WindowState windowState,
                                                   const WindowGeometry& geometry);

// SaveWindowSettings: writes DisplayYear into 表示年度.csv and the window
// geometry into 画面座標.csv (see StoredWindowGeometry; a minimized window
// leaves the file unchanged); the settings folder is made when missing.
// Throws Failure; callers guard it under
// "SaveWindowSettings".
void SaveWindowSettings(const SharedState& state, WindowState windowState,
                        const WindowGeometry& geometry);

// The single-file writers; each rewrites its whole file. Throw Failure.
void WriteDisplayYearFile(qint16 displayYear);
void WriteDataModeFile(qint16 dataMode);
void WriteImportPreviousFile(qint16 importPreviousAtStart);
void WriteFavouritePagesFile(const std::array<SharedState::FavouritePage, 6>& pages);
// DataCabinet/各種設定.csv after a completed import: the line 2.
void WriteVariousSettingsFile();

}  // namespace harumoa
