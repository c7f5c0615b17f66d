#pragma once

// The check before text is saved into a record file: a character that code
// page 932 cannot hold would be stored as "?", so the user is shown which
// ones and decides before anything is written.

#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;

// The characters of the texts that code page 932 cannot hold, each once, in
// the order they first appear ("𠮷🙂").
QString CharactersOutsideCp932(const QStringList& texts);

// When the texts hold such characters, names them and asks whether to save
// with "?" in their place. True when there are none or the user agrees;
// false when the user wants to change the text first (nothing is saved then).
bool ConfirmStorableTexts(SharedState& state, const QStringList& texts);

}  // namespace harumoa
