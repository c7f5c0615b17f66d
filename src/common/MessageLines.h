#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace harumoa {

// The shared lines of every dialog text: slots 1..20, a message ends at the
// slot holding exactly "*". Nothing clears the slots between messages, so a
// shorter message leaves the tail of a longer one behind the marker.
class MessageLineArray {
public:
    static constexpr int SlotCount = 21;
    static inline const QString EndMarker = QStringLiteral("*");

    QString& operator[](int slot) { return slots_.at(slot); }
    const QString& operator[](int slot) const { return slots_.at(slot); }

    // Writes the lines into slots 1..N and the marker into N+1 (at most 19
    // lines are kept), then returns the joined text.
    QString Compose(const QStringList& lines);

private:
    std::array<QString, SlotCount> slots_;
};

// Each line followed by CR, two spaces, CR; stops at the "*" slot, or joins
// all 20 slots when none holds the marker.
QString JoinMessageLines(const MessageLineArray& lines);

}  // namespace harumoa
