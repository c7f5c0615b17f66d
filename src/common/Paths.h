#pragma once

#include "MessageLines.h"
#include "Ui.h"

#include <QDate>
#include <QString>

namespace harumoa {

// Folder paths end with the separator throughout the program, so that a file
// name can be appended directly.
inline constexpr QChar PathSeparator = u'/';

// Appends the separator unless the path already ends with it; "" becomes "/".
QString& AddBackslash(QString& path);
QString WithBackslash(QString path);

// $HARUMOA_HOME when set, otherwise $XDG_DATA_HOME/Harumoa/ (by default
// ~/.local/share/Harumoa/); always ending with the separator.
QString ProgramFolder();

struct SplitPathResult {
    QString folder;  // up to and including the last separator, or ""
    QString name;
};
SplitPathResult SplitPath(const QString& fullPath);

// Creates every missing level of the path; failures are ignored.
void MakeFolderPath(const QString& path);

enum class OutputFolderKind {
    TaxReturn,     // ProgramFolder + 控除申告出力/
    TransferData,  // ProgramFolder + 控除申告出力/転送データ/
    SameFolder,    // the folder part of the given path
};

// base_yyyy_mm_dd_NNN.ext: the first free name for the given date, or "" when
// all 999 are taken or the name has no "." (then "エラー　ファイル名異常" is shown).
QString UniqueOutputName(Ui& ui, OutputFolderKind kind, const QString& nameOrPath);

// Copies a file, replacing the destination. A failure is shown by the error
// report under "Sub CopyFile :  2142   "; returns whether the copy was made.
bool CopyFile(Ui& ui, MessageLineArray& lines, const QString& source, const QString& destination);

// The copy itself; throws Failure 53 (no source), 76 (no destination folder)
// or 70 (the destination cannot be replaced or written).
void CopyFileOrThrow(const QString& source, const QString& destination);

}  // namespace harumoa
