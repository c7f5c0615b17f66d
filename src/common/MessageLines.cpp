/*
 * Fills the shared message slots from a list of lines and joins them into one dialog text, up to
 * the marker.
 */
#include "MessageLines.h"

namespace harumoa {

QString MessageLineArray::Compose(const QStringList& lines) {
    // Slot 0 and the marker slot are reserved, so a list of 25 lines keeps only the first 19.
    const int count = std::min<int>(lines.size(), SlotCount - 2);
    for (int i = 0; i < count; ++i) slots_[i + 1] = lines[i];
    slots_[count + 1] = EndMarker;
    return JoinMessageLines(*this);
}

QString JoinMessageLines(const MessageLineArray& lines) {
    static const QString lineEnd = QStringLiteral("\r  \r");
    QString text;
    for (int i = 1; i < MessageLineArray::SlotCount; ++i) {
        if (lines[i] == MessageLineArray::EndMarker) break;
        text += lines[i] + lineEnd;
    }
    return text;
}

}  // namespace harumoa
