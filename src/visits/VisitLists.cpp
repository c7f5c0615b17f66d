/*
 * Runs the hospital-visit screen's reloads, which each work through the appointment, card and
 * hours modules. LoadPatientLists empties the appointment grid, fills both patient combos from the
 * family file and then reloads the facility lists. The two revert operations hide a list, rebuild
 * it from its file and show it again after a short wait.
 */
#include "visits/VisitLists.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "store/RecordFiles.h"
#include "visits/Appointments.h"
#include "visits/ConsultationCards.h"
#include "visits/ConsultationHours.h"

namespace harumoa {

void LoadPatientLists(SharedState& state, VisitState& visits) {
    SetVsgridAppointments(state, visits);
    // Placeholders and items are reset before the guarded read, so a read that fails leaves empty
    // lists with the placeholder still shown.
    visits.Combo1Text = PatientPlaceholder;
    visits.Combo2Text = PatientPlaceholder;
    visits.Combo1Items.clear();
    visits.Combo2Items.clear();
    Guarded(state, LoadPatientListsLabel, [&] {
        OpenedRecordFile family(state, FileKind::Family);
        QStringList names;
        for (int n = 1; n <= family.Count(); ++n)
            names << CleanFieldText(family.Read<FamilyRecord>(n).PersonName);
        visits.Combo1Items = names;
        visits.Combo2Items = names;
    });
    // This call sits outside the guarded block, so the facility lists reload even when the family
    // file cannot be read.
    LoadFacilityLists(state, visits);
}

void RevertAppointmentList(SharedState& state, VisitState& visits) {
    // The list stays hidden while it is cleared and refilled, and comes back only after the
    // 0.2-second wait.
    visits.VSFlexGrid2.SetVisible(false);
    visits.VSFlexGrid2.Clear();
    LoadAppointmentList(state, visits);
    state.ui.WaitSeconds(0.2);
    visits.VSFlexGrid2.SetVisible(true);
}

void RevertCardList(SharedState& state, VisitState& visits) {
    visits.VSFlexGrid5.SetVisible(false);
    LoadCardList(state, visits);
    state.ui.WaitSeconds(0.2);
    visits.VSFlexGrid5.SetVisible(true);
}

void ShowVisitPage(VisitState& visits, int n) {
    // Any n outside 1..3 is ignored and the current page stays.
    if (n >= 1 && n <= 3) visits.VisiblePage = n;
}

}  // namespace harumoa
