#pragma once

// Consultation cards (診察券.dat) and the card list VSFlexGrid5 of the
// hospital-visit screen's second page: loading, the new row, patient and
// facility picks, cell edits, saving the whole list, deleting a card (the
// file is rewritten without it) and opening a card's booking web page.

#include "store/RecordLayouts.h"
#include "visits/VisitState.h"

#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;

inline const QString LoadCardListLabel = QStringLiteral("LoadCardList :  7502");
inline const QString EditCardCellLabel = QStringLiteral("EditCardCell :  7561");
inline const QString SaveCardsLabel = QStringLiteral("SaveCards :  7610");
inline const QString DeleteCardLabel = QStringLiteral("DeleteCard :  7688");
inline const QString OpenReservationUrlLabel = QStringLiteral("OpenReservationUrl :  7740");

// Header texts and widths (twips) of the 7 columns.
QStringList CardListHeaders();
int CardListColumnWidth(int col);

// The empty list for the records of 診察券.dat. Failures pass to the caller.
void SetVsgridCards(SharedState& state, VisitState& visits);
// Rebuilds the list from the file. Guarded.
void LoadCardList(SharedState& state, VisitState& visits);
// Colours the list: data cells, column 0 and header row, header texts from
// column 3 on; `currentRow` (when ≥ 1) as the selected row.
void ColourCardList(const SharedState& state, VisitState& visits, int currentRow = 0);

// 行追加 on the card page.
void AddCardRow(SharedState& state, VisitState& visits);
// A mouse press on the card list: a data cell becomes CardRow / CardCol.
void CardListPressed(VisitState& visits, int row, int col);
// The current cell moved: the editable columns follow, the row is coloured.
void CardListCellChanged(SharedState& state, VisitState& visits, int row, int col);
// A name picked from Combo2: it goes into the new row (made when missing).
void SetCardPatient(SharedState& state, VisitState& visits, const QString& name);
// A press on row `facilityRow` of the facility list VSFlexGrid4: its facility
// name goes into the card row CardRow (not written).
void SetCardFacility(SharedState& state, VisitState& visits, int facilityRow);
// After the user typed into cell (row, col).
void EditCardCell(SharedState& state, VisitState& visits, int row, int col);
// 保存: writes every shown row, the new one appended.
void SaveCards(SharedState& state, VisitState& visits);
// 削除 of the card in row CardRow.
void DeleteCard(SharedState& state, VisitState& visits);
// Rewrites 診察券.dat without record rec. Failures pass to the caller.
void RemoveCardRecord(SharedState& state, int rec);
// F5: opens the booking address of the card in row CardRow after a question.
void OpenReservationUrl(SharedState& state, VisitState& visits);

}  // namespace harumoa
