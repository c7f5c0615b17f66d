/*
 * Gives the build's version numbers and the two zero-padded texts shown for them.
 */
#include "Version.h"

namespace harumoa {

ProgramVersion CurrentVersion() {
    return {HARUMOA_VERSION_MAJOR, HARUMOA_VERSION_MINOR, HARUMOA_VERSION_PATCH};
}

QString NoticeVersionText(const ProgramVersion& version) {
    // Each arg sets a field width with '0' fill, so a minor version of 5 shows as "05".
    return QStringLiteral("Ver.%1.%2")
        .arg(version.major, 3, 10, QLatin1Char('0'))
        .arg(version.minor, 2, 10, QLatin1Char('0'));
}

QString MainWindowVersionText(const ProgramVersion& version) {
    return QStringLiteral("%1.%2.%3")
        .arg(version.major)
        .arg(version.minor, 2, 10, QLatin1Char('0'))
        .arg(version.revision, 3, 10, QLatin1Char('0'));
}

}  // namespace harumoa
