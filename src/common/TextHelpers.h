#pragma once

#include <QString>
#include <utility>

namespace harumoa {

// The text before its first NUL, without leading and trailing ASCII spaces.
QString CleanFieldText(const QString& text);

// Removes leading and trailing ASCII spaces only (full-width spaces stay).
QString TrimAsciiSpaces(const QString& text);

// The comparison form of a user text: a–z and ａ–ｚ upper-cased, ASCII spaces
// trimmed, full-width ASCII, the ideographic space and full-width katakana
// turned half-width (ガ → ｶﾞ). Hiragana and kanji stay as they are.
QString MatchKey(const QString& text);

template <class T>
void SwapValues(T& a, T& b) {
    using std::swap;
    swap(a, b);
}

}  // namespace harumoa
