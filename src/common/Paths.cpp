/*
 * Builds and splits the program's folder and file paths, keeping every folder ending in the
 * separator, and creates folders and uniquely named output files. ProgramFolder and OutputFolder
 * give the base folders, and SplitPath cuts a path at its last separator. UniqueOutputName counts
 * up a dated suffix until no file has that name. CopyFileOrThrow checks the source and the
 * destination, then writes through WriteWholeFile; CopyFile wraps it so that a Failure is reported
 * to the user rather than thrown.
 */
#include "Paths.h"

#include "ErrorReport.h"
#include "Failure.h"
#include "SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace harumoa {

QString& AddBackslash(QString& path) {
    if (!path.endsWith(PathSeparator)) path += PathSeparator;
    return path;
}

QString WithBackslash(QString path) { return AddBackslash(path); }

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("HARUMOA_HOME");
    if (folder.isEmpty()) {
        QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
        // WithBackslash makes "/data" and "/data/" both give "/data/Harumoa".
        folder = WithBackslash(dataHome) + QStringLiteral("Harumoa");
    }
    return AddBackslash(folder);
}

SplitPathResult SplitPath(const QString& fullPath) {
    const qsizetype cut = fullPath.lastIndexOf(PathSeparator);
    if (cut < 0) return {QString(), fullPath};
    // "/a/b.csv" gives "/a/" and "b.csv"; a path ending in the separator gives an empty name.
    return {fullPath.left(cut + 1), fullPath.mid(cut + 1)};
}

void MakeFolderPath(const QString& path) {
    // The added separator makes the last piece empty, so "/a/b" splits into "", "a", "b", "" and
    // the loop tries "/", "/a/" and "/a/b/".
    const QStringList pieces = WithBackslash(path).split(PathSeparator);
    QString level;
    QDir dir;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        level += pieces[i] + PathSeparator;
        dir.mkdir(level);  // an existing level or a refusal is ignored
    }
}

namespace {

QString OutputFolder(OutputFolderKind kind, const QString& givenFolder) {
    switch (kind) {
    case OutputFolderKind::TaxReturn: return ProgramFolder() + QStringLiteral("控除申告出力/");
    case OutputFolderKind::TransferData:
        return ProgramFolder() + QStringLiteral("控除申告出力/転送データ/");
    case OutputFolderKind::SameFolder: return givenFolder;
    }
    // Reached only for a value outside the enumeration.
    return givenFolder;
}

}  // namespace

QString UniqueOutputName(Ui& ui, OutputFolderKind kind, const QString& nameOrPath) {
    const SplitPathResult parts = SplitPath(nameOrPath);
    const QString date = ui.Today().toString(QStringLiteral("yyyy_MM_dd"));
    // The first dot splits base from extension, so "a.b.csv" keeps ".b.csv" as its extension.
    const qsizetype dot = parts.name.indexOf(u'.');
    if (dot < 0) {
        ui.Message(QStringLiteral("エラー　ファイル名異常"), MessageIcon::None, MessageButtons::Ok);
        return {};
    }
    const QString folder = OutputFolder(kind, parts.folder);
    const QString base = parts.name.left(dot);
    const QString extension = parts.name.mid(dot);
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = folder + base + u'_' + date + u'_' +
                                  QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')) + extension;
        // The lowest free number is taken, so a number freed by a removed file is used again.
        if (!QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

void CopyFileOrThrow(const QString& source, const QString& destination) {
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        throw Failure::WithCode(ErrorCode::FileNotFound);
    if (!QFileInfo(destination).absoluteDir().exists())
        throw Failure::WithCode(ErrorCode::PathNotFound);
    // A folder cannot be replaced by the copy (70, as the system's copy says).
    if (QFileInfo(destination).isDir()) throw Failure::WithCode(ErrorCode::PermissionDenied);
    // The whole source is read into memory before anything is written.
    const QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError) throw Failure::WithCode(ErrorCode::DeviceIoError);
    // Written beside the destination and renamed over it, so a failed copy
    // leaves the earlier destination as it was.
    WriteWholeFile(destination, content);
}

bool CopyFile(Ui& ui, MessageLineArray& lines, const QString& source, const QString& destination) {
    return Guarded(ui, lines, QStringLiteral("Sub CopyFile :  2142   "),
                   [&] { CopyFileOrThrow(source, destination); });
}

}  // namespace harumoa
