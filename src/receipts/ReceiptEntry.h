#pragma once

// A receipt's proposals put into the data-entry inputs, as the user's own
// picks would put them, and marked as proposed. Nothing is saved: only the
// user's own save writes the payment.

#include "ReceiptProposals.h"
#include "common/Colours.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;
struct EntryControls;
class Grid;

// The back colour of a proposed input: a light amber that none of the
// input colours of the screen uses.
inline constexpr Colour ProposedInputColour = Rgb(255, 232, 160);
// The help sentence of a proposed input.
inline const QString ProposedInputHelp =
    QStringLiteral("領収書から読み取った提案です。内容を確かめてから保存してください。");
// The notice after a reading: what was proposed, or that nothing was found.
inline const QString ProposalsMadeNotice =
    QStringLiteral("領収書から読み取った値を色付きの欄に入れました。確かめてから保存してください。");
inline const QString NoProposalNotice =
    QStringLiteral("領収書から支払年月日・金額・医療機関名を読み取れませんでした。");

// The facility names of the facility pick list (column 2), in list order.
QStringList FacilityNames(const Grid& facilities);

// Puts the proposals into state.Entry: the date into input 1; the facility
// as a pick from the facility list (its kind chosen first when it differs,
// then inputs 4–8 and its fare into 支払その他交通費); the amount into the
// amount input of the facility kind (支払医療費 for 医療機関). The total is
// computed again. Returns the inputs filled with a text, each painted
// ProposedInputColour (except in high contrast, where colours are the
// screen's own); an input without a proposal keeps its text.
QList<int> ProposeIntoEntry(SharedState& state, EntryControls& controls, const ReceiptProposals& proposals);

}  // namespace harumoa
