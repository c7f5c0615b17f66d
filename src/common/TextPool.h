#pragma once

#include <QSet>
#include <QString>

namespace harumoa {

// One shared copy of each distinct text. A grid built from many records
// repeats its names, facilities, dates and amounts thousands of times; taking
// them from a pool keeps each distinct text in memory once (QString shares
// its characters between copies).
class TextPool {
public:
    const QString& Shared(const QString& text) {
        const auto found = pool_.constFind(text);
        if (found != pool_.constEnd()) return *found;
        return *pool_.insert(text);
    }

private:
    QSet<QString> pool_;
};

}  // namespace harumoa
