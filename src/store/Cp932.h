#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace harumoa {

// Code page 932 (Shift_JIS as Windows writes it), through glibc iconv "CP932".
//
// Decoding never fails: a byte that starts no valid character, and a lead
// byte cut off at the end of the input, each become U+FFFD and are skipped.
// NUL bytes decode to U+0000, which CleanFieldText treats as the end.
QString DecodeCp932(QByteArrayView bytes);

// Encodes character by character. A character that code page 932 cannot hold
// (🙂, 𠮷, a lone surrogate) becomes "?"; unencodable, when given, receives
// how many characters were replaced that way.
QByteArray EncodeCp932(const QString& text, int* unencodable = nullptr);

// A text field of exactly `width` bytes: the encoded text, left-aligned, cut
// after the last whole character that fits (a double-byte character is never
// split; a space takes the freed byte) and padded with ASCII spaces. Never
// contains NUL bytes written by the program.
QByteArray EncodeCp932Field(const QString& text, int width, int* unencodable = nullptr);

// Whether every character of the text has a code page 932 form.
bool IsCp932Encodable(const QString& text);

// The text a field of that width reads back after the text was written into
// it: cut, replaced where unencodable, decoded and cleaned (CleanFieldText).
// Compare this with texts read from records, not the text as typed.
QString StoredFieldText(const QString& text, int width);

}  // namespace harumoa
