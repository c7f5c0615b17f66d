/*
 * Finds the characters of the given texts that code page 932 cannot encode. If there are any, it
 * lists them and asks the user whether to save anyway.
 */
#include "store/TextCheck.h"

#include "common/SharedState.h"
#include "store/Cp932.h"

namespace harumoa {

QString CharactersOutsideCp932(const QStringList& texts) {
    QString found;
    for (const QString& text : texts) {
        for (qsizetype i = 0; i < text.size();) {
            // One character: a surrogate pair stays together.
            const qsizetype length =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            const QString character = text.mid(i, length);
            // contains on the accumulated string keeps each character once; a pair is matched as a
            // two-unit substring.
            if (!IsCp932Encodable(character) && !found.contains(character)) found += character;
            i += length;
        }
    }
    return found;
}

bool ConfirmStorableTexts(SharedState& state, const QStringList& texts) {
    const QString outside = CharactersOutsideCp932(texts);
    // When every character can be stored, no question is shown.
    if (outside.isEmpty()) return true;
    return state.ui.Ask(state.MessageLines.Compose(
        {QStringLiteral("次の文字は保存できません。"), outside,
         QStringLiteral("「?」に置き換えて保存しますか?"),
         QStringLiteral("「いいえ」で保存をやめて入力を直せます。")}));
}

}  // namespace harumoa
