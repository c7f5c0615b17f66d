#pragma once

#include <QString>

namespace harumoa {

struct ProgramVersion {
    int major;
    int minor;
    int revision;
};

// The build's version (the CMake project version).
ProgramVersion CurrentVersion();

// "Ver." + major as three digits + "." + minor as two digits: Ver.001.05
QString NoticeVersionText(const ProgramVersion& version);
// major + "." + minor as two digits + "." + revision as three digits: 1.05.012
QString MainWindowVersionText(const ProgramVersion& version);

}  // namespace harumoa
