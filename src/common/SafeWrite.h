#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace harumoa {

// Replaces the whole content of `path` with `content`: written unbuffered into
// a hidden temporary file beside it (".name.XXXXXX.part"), synced, then renamed
// over it. Throws Failure (76 folder missing, 75 not writable, 61 disk full)
// when any byte did not reach the disk; the earlier file then stays as it was
// and no temporary file is left behind. Every whole-file write of the program
// goes through it.
void WriteWholeFile(const QString& path, const QByteArray& content);

// The hidden temporary name beside `path` that a whole-file write or a
// workbook writer uses before the rename ("XXXXXX" for QTemporaryFile).
QString TemporaryNameTemplate(const QString& path);

// Moves a finished zip archive (a workbook written under a temporary name by
// a library) to `target` through WriteWholeFile: the archive must end in its
// central directory, else it was cut short and Failure 61 is thrown. The
// temporary file is removed on every path.
void CommitArchive(const QString& scratchPath, const QString& target);

// The failure code for a temporary file in `folder` that a library could not
// finish writing (it reports no reason): 61 when the file system lacks room
// for `needed` more bytes, else 75.
int CodeOfUnfinishedScratch(const QString& folder, qint64 needed);

// The leftovers of whole-file writes that were interrupted (killed, power
// lost) below `folder`: hidden ".name.XXXXXX.part" files and the
// "name.dat.XXXXXX"-style files of earlier versions, and folders of an
// interrupted sample set. Removes them and returns the paths removed.
QStringList RemoveInterruptedWrites(const QString& folder);

// Whether files can be made in the folder (made first when missing): a
// temporary file is created there and removed again.
bool FolderIsWritable(const QString& folder);

// The steps of a whole-file write, for the fault tests: a hook installed here
// is called before each step and may throw or end the process there.
enum class WriteStep { CreateTemporary, WriteChunk, Sync, Rename };
using WriteStepHook = std::function<void(WriteStep)>;
void SetWriteStepHook(WriteStepHook hook);

// Bytes handed to one write() call; a larger content is written in chunks.
inline constexpr qsizetype WriteChunkSize = 64 * 1024;

}  // namespace harumoa
