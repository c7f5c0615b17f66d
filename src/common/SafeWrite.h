#pragma once

#include <QByteArray>
#include <QString>

namespace harumoa {

// Replaces the whole content of `path` with `content`: written unbuffered into
// a temporary file beside it, synced, then renamed over it. Throws Failure
// (76 folder missing, 75 not writable, 61 disk full) when any byte did not
// reach the disk; the earlier file then stays as it was and no temporary
// file is left behind. Every whole-file write of the program goes through it.
void WriteWholeFile(const QString& path, const QByteArray& content);

}  // namespace harumoa
