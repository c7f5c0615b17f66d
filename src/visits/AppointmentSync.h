#pragma once

// The link between an appointment and the payment record made from it:
// the transfer (転送), the release (同期を解除), the right-button press on the
// appointment list that offers them, and the copy of an appointment's changes
// into its linked payment record.
//
// A link is followed only when the other record links back: a payment record
// that was deleted, or whose number was reused by a record linked to another
// appointment or to none, is never changed through the link.

#include "store/RecordLayouts.h"
#include "visits/VisitState.h"

#include <QString>

namespace harumoa {

struct SharedState;

inline const QString TransferAppointmentLabel = QStringLiteral("TransferAppointment :  6611");
inline const QString ReleaseAppointmentSyncLabel = QStringLiteral("ReleaseAppointmentSync :  6690");

// Which fields of the appointment a copy carries into the payment record.
enum class CarryFields {
    Edit,      // date, person, relation, facility, department, doctor
    Patient,   // person, relation
    Facility,  // person, relation, facility, department, doctor
};

// Whether payment record n exists, is not deleted and links back to
// appointment m. Failures pass to the caller.
bool ExpenseLinksBack(SharedState& state, int n, int m);

// Copies the appointment's fields into payment record n when that record
// links back to appointment m; updates its ExpenseKeyList entry and reloads
// the data-entry screen's record list. Returns whether it was written.
// Failures pass to the caller.
bool CarryIntoLinkedExpense(SharedState& state, int m, int n, const AppointmentRecord& appointment,
                            CarryFields fields);

// Sets the data-entry screen to its input view: the toggle shows
// "作成データ表示", the record list is hidden, the inputs shown.
void ShowEntryInputView(SharedState& state);

// A mouse press with the right button (or another) on the appointment list
// over row `mouseRow`, with the list's current cell (currentRow, currentCol).
void AppointmentListRightPress(SharedState& state, VisitState& visits, int mouseRow, int currentRow,
                               int currentCol, bool rightButton, bool shift);
// Makes a payment record of the appointment in row NowRow and links both.
void TransferAppointment(SharedState& state, VisitState& visits);
// Releases the link of the appointment in `row` on both sides.
void ReleaseAppointmentSync(SharedState& state, VisitState& visits, int row);

}  // namespace harumoa
