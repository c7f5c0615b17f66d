#include "store/Cp932.h"

#include "common/Failure.h"
#include "common/TextHelpers.h"

#include <QtEndian>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace harumoa {
namespace {

// One iconv conversion descriptor per direction and thread, opened on first
// use and closed when the thread ends.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw Failure(ErrorCode::Unexpected,
                          QStringLiteral("文字コード変換 %1 → %2 を開けません。")
                              .arg(QLatin1String(from), QLatin1String(to)));
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Back to the initial state (code page 932 has no shift states, but a
    // failed call may leave a half-read character behind).
    iconv_t Reset() {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return handle_;
    }

private:
    iconv_t handle_;
};

Converter& Decoder() {
    thread_local Converter converter("UTF-16LE", "CP932");
    return converter;
}

Converter& Encoder() {
    thread_local Converter converter("CP932", "UTF-16LE");
    return converter;
}

constexpr char16_t ReplacementCharacter = 0xFFFD;

void AppendUtf16Le(QString& out, const char* begin, const char* end) {
    const qsizetype units = (end - begin) / 2;
    if (units <= 0) return;
    const qsizetype old = out.size();
    out.resize(old + units);
    qFromLittleEndian<quint16>(begin, units, out.data() + old);
}

// The code page 932 bytes of one character given as one or two UTF-16 code
// units; empty when it has none.
QByteArray EncodeOneCharacter(const char16_t* units, int count) {
    char input[4];
    for (int i = 0; i < count; ++i) qToLittleEndian<quint16>(units[i], input + 2 * i);
    char output[8];
    char* in = input;
    size_t inLeft = size_t(count) * 2;
    char* out = output;
    size_t outLeft = sizeof output;
    const iconv_t cd = Encoder().Reset();
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1) || inLeft != 0) return {};
    return QByteArray(output, out - output);
}

// Calls visit(bytes) for each character of the text in turn, with "?" for a
// character without a code page 932 form; stops when visit returns false.
template <class Visit>
void ForEachEncodedCharacter(const QString& text, int* unencodable, Visit&& visit) {
    int replaced = 0;
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        QByteArray bytes;
        int used = 1;
        if (unit < 0x80) {
            bytes = QByteArray(1, char(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(units[i + 1])) {
            used = 2;
            bytes = EncodeOneCharacter(units + i, 2);
        } else if (!QChar::isSurrogate(unit)) {
            bytes = EncodeOneCharacter(units + i, 1);
        }
        if (bytes.isEmpty()) {
            bytes = QByteArrayLiteral("?");
            ++replaced;
        }
        i += used;
        if (!visit(bytes)) break;
    }
    if (unencodable) *unencodable = replaced;
}

}  // namespace

namespace {

// iconv's own decoding, one call per run of valid characters.
QString DecodeThroughIconv(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    if (bytes.isEmpty()) return out;
    const iconv_t cd = Decoder().Reset();
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        AppendUtf16Le(out, buffer, outPtr);
        if (result != size_t(-1)) break;
        if (error == E2BIG) continue;
        // EILSEQ: a byte that starts no character; EINVAL: a lead byte cut off
        // at the end. Either way one byte becomes U+FFFD and is skipped.
        out += QChar(ReplacementCharacter);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// What iconv makes of every one- and two-byte sequence, asked once: a record
// file holds hundreds of thousands of short fields, and one iconv call per
// field costs more than the decoding. Code page 932 has no shift states, so
// a character decodes the same wherever it stands.
class DecodeTable {
public:
    static constexpr char16_t NoCharacter = 0xFFFF;  // never the result of a decoding

    DecodeTable() : pairs_(size_t(256) * 256, NoCharacter) {
        single_.fill(NoCharacter);
        lead_.fill(false);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const Result result = Convert(QByteArrayView(&byte, 1), &single_[size_t(b)]);
            lead_[size_t(b)] = result == Result::Incomplete;
            if (result == Result::Other) complete_ = false;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!lead_[size_t(lead)]) continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const Result result = Convert(QByteArrayView(pair, 2), &pairs_[size_t(lead * 256 + trail)]);
                // Only a whole character or a refusal are expected of two bytes.
                if (result == Result::Incomplete || result == Result::Other) complete_ = false;
            }
        }
    }

    // False when iconv answered something the table cannot hold (a character
    // of two UTF-16 units); decoding then stays with iconv.
    bool Complete() const { return complete_; }

    QString Decode(QByteArrayView bytes) const {
        QString out(bytes.size(), Qt::Uninitialized);
        char16_t* units = reinterpret_cast<char16_t*>(out.data());
        qsizetype written = 0;
        const auto* p = reinterpret_cast<const uchar*>(bytes.data());
        const qsizetype size = bytes.size();
        for (qsizetype i = 0; i < size;) {
            const uchar b = p[i];
            if (single_[b] != NoCharacter) {
                units[written++] = single_[b];
                ++i;
            } else if (lead_[b] && i + 1 < size && pairs_[size_t(b) * 256 + p[i + 1]] != NoCharacter) {
                units[written++] = pairs_[size_t(b) * 256 + p[i + 1]];
                i += 2;
            } else {
                // A byte that starts no character, or a lead byte without a
                // valid second byte: U+FFFD, and the next byte starts anew.
                units[written++] = ReplacementCharacter;
                ++i;
            }
        }
        out.truncate(written);
        return out;
    }

private:
    enum class Result { Character, Incomplete, Invalid, Other };

    static Result Convert(QByteArrayView input, char16_t* unit) {
        const iconv_t cd = Decoder().Reset();
        char* in = const_cast<char*>(input.data());
        size_t inLeft = size_t(input.size());
        char output[16];
        char* out = output;
        size_t outLeft = sizeof output;
        const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        if (result == size_t(-1)) {
            if (error == EINVAL) return Result::Incomplete;
            if (error == EILSEQ) return Result::Invalid;
            return Result::Other;
        }
        if (out - output != 2 || inLeft != 0) return Result::Other;
        const char16_t decoded = qFromLittleEndian<quint16>(output);
        if (decoded == NoCharacter) return Result::Other;
        if (unit) *unit = decoded;
        return Result::Character;
    }

    std::array<char16_t, 256> single_;
    std::array<bool, 256> lead_;
    std::vector<char16_t> pairs_;
    bool complete_ = true;
};

}  // namespace

QString DecodeCp932(QByteArrayView bytes) {
    // One table per thread, as the iconv descriptors are.
    thread_local const DecodeTable table;
    if (!table.Complete()) return DecodeThroughIconv(bytes);
    return table.Decode(bytes);
}

QByteArray EncodeCp932(const QString& text, int* unencodable) {
    QByteArray out;
    out.reserve(text.size() * 2);
    ForEachEncodedCharacter(text, unencodable, [&](const QByteArray& bytes) {
        out += bytes;
        return true;
    });
    return out;
}

QByteArray EncodeCp932Field(const QString& text, int width, int* unencodable) {
    QByteArray out;
    if (width <= 0) {
        if (unencodable) *unencodable = 0;
        return out;
    }
    out.reserve(width);
    ForEachEncodedCharacter(text, unencodable, [&](const QByteArray& bytes) {
        if (out.size() + bytes.size() > width) return false;
        out += bytes;
        return true;
    });
    out.append(width - out.size(), ' ');
    return out;
}

bool IsCp932Encodable(const QString& text) {
    int replaced = 0;
    EncodeCp932(text, &replaced);
    return replaced == 0;
}

QString StoredFieldText(const QString& text, int width) {
    return CleanFieldText(DecodeCp932(EncodeCp932Field(text, width)));
}

}  // namespace harumoa
