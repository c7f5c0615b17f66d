/*
 * Normalises user text for storage and comparison: it cuts text at a NUL, trims ASCII spaces and
 * builds a match key that folds case and width. MatchKey upper-cases first, then trims, then maps
 * each character through arithmetic on the full-width ASCII range or through a katakana table
 * built once.
 */
#include "TextHelpers.h"

#include <unordered_map>

namespace harumoa {

QString TrimAsciiSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

QString CleanFieldText(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // The text is cut at the NUL before trimming, so the spaces just before it go too: "ab \0x"
    // gives "ab".
    return TrimAsciiSpaces(nul < 0 ? text : text.left(nul));
}

namespace {

// Full-width katakana and Japanese punctuation with a half-width form.
const std::unordered_map<char16_t, QString>& HalfWidthKana() {
    // Built on first use; a function-local static is initialised once, even across threads.
    static const std::unordered_map<char16_t, QString> table = [] {
        std::unordered_map<char16_t, QString> map;
        const char16_t* full =
            u"ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノハヒフヘホ"
            u"マミムメモャヤュユョヨラリルレロワヲンー・「」、。゛゜";
        const char16_t* half =
            u"ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎ"
            u"ﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝｰ･｢｣､｡ﾞﾟ";
        // The two strings pair up by position, so they must keep the same length and order.
        for (int i = 0; full[i] != 0; ++i) map.emplace(full[i], QString(QChar(half[i])));
        const QString voicedMark = QStringLiteral("ﾞ");
        const QString semiVoicedMark = QStringLiteral("ﾟ");
        const char16_t* voiced = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボ";
        const char16_t* voicedBase = u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
        for (int i = 0; voiced[i] != 0; ++i)
            map.emplace(voiced[i], QChar(voicedBase[i]) + voicedMark);
        const char16_t* semiVoiced = u"パピプペポ";
        const char16_t* semiVoicedBase = u"ﾊﾋﾌﾍﾎ";
        for (int i = 0; semiVoiced[i] != 0; ++i)
            map.emplace(semiVoiced[i], QChar(semiVoicedBase[i]) + semiVoicedMark);
        map.emplace(u'ヴ', QStringLiteral("ｳ") + voicedMark);
        map.emplace(u'ヷ', QStringLiteral("ﾜ") + voicedMark);
        map.emplace(u'ヺ', QStringLiteral("ｦ") + voicedMark);
        return map;
    }();
    return table;
}

}  // namespace

QString MatchKey(const QString& text) {
    QString upper = text;
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        // Subtracting 0x20 maps a..z to A..Z and ａ..ｚ to Ａ..Ｚ; the full-width capitals are then
        // turned half-width below.
        if ((u >= u'a' && u <= u'z') || (u >= u'ａ' && u <= u'ｚ')) c = QChar(char16_t(u - 0x20));
    }
    // Trimming comes before the width mapping, so a leading ideographic space becomes an ASCII
    // space that stays in the key.
    const QString trimmed = TrimAsciiSpaces(upper);
    QString key;
    key.reserve(trimmed.size());
    const auto& kana = HalfWidthKana();
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            // U+FF01..FF5E lie 0xFEE0 above ASCII 0x21..0x7E, so Ａ (FF21) becomes A (41).
            key += QChar(char16_t(u - 0xFF01 + 0x21));
        } else if (u == 0x3000) {
            key += u' ';
        } else if (auto it = kana.find(u); it != kana.end()) {
            key += it->second;
        } else {
            key += c;
        }
    }
    return key;
}

}  // namespace harumoa
