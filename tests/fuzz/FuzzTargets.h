#pragma once

// What the fuzz driver (and the libFuzzer entries, with clang) feed damaged
// bytes to: every reader of a file that comes from outside the program. A
// target may throw Failure (the file is refused); anything else (a crash, a
// sanitizer report, another exception) is a fault.

#include <QByteArray>

namespace harumoa::fuzz {

// The bytes as records of every record layout, as the record files of a data
// folder read at start-up, and as code page 932 text.
void RecordFiles(const QByteArray& bytes);
// The bytes as each settings file, read as at start-up.
void SettingsFiles(const QByteArray& bytes);
// The bytes as a template workbook: opened, filled and saved, and read back.
void TemplateWorkbook(const QByteArray& bytes);

}  // namespace harumoa::fuzz
