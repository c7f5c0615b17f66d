#pragma once

// What the hospital-visit screen runs around the lists: the patient lists
// with the facility lists, the discarding reloads of 修正前に戻す, and the
// page switch.

#include "visits/VisitState.h"

namespace harumoa {

struct SharedState;

inline const QString LoadPatientListsLabel = QStringLiteral("LoadPatientLists :  7010");

// Empties the appointment list, fills Combo1 and Combo2 with the family
// members in file order (the placeholder shown) and reloads the facility
// lists. Guarded.
void LoadPatientLists(SharedState& state, VisitState& visits);
// 修正前に戻す on the appointment page: the list is hidden, rebuilt from
// the file, and shown again after 0.2 seconds.
void RevertAppointmentList(SharedState& state, VisitState& visits);
// 修正前に戻す on the card page.
void RevertCardList(SharedState& state, VisitState& visits);
// Makes page n (1..3) the visible one.
void ShowVisitPage(VisitState& visits, int n);

}  // namespace harumoa
