/*
 * Sets up the entry state's starting look (record list hidden, white inputs with a grey total) and
 * the two ways of emptying the inputs, one narrowed by the keep boxes.
 */
#include "records/EntryState.h"

namespace harumoa {

EntryState::EntryState() { VSFlexGrid8.SetVisible(false); }

QString EntryState::FacilityKindCaption() const {
    switch (FacilityKind) {
    case Pharmacy: return QStringLiteral("薬局");
    case OtherFacility: return QStringLiteral("その他施設");
    // Any value other than Pharmacy or OtherFacility, MedicalInstitution included, gives 医療機関.
    default: return QStringLiteral("医療機関");
    }
}

void EntryState::ClearInputs() {
    Text1[PaymentDate].clear();
    if (!Check2) {
        for (int i = Person; i <= Relation; ++i) Text1[size_t(i)].clear();
    }
    if (!Check3) {
        for (int i = FacilityKindInput; i <= Address; ++i) Text1[size_t(i)].clear();
    }
    // The total (15) is emptied here too; its grey back colour is left as it is.
    for (int i = TreatmentContent; i <= Reimbursed; ++i) Text1[size_t(i)].clear();
    PendingReceipts.clear();
}

void EntryState::EmptyInputs() {
    for (QString& text : Text1) text.clear();
    PendingReceipts.clear();
}

std::array<Colour, EntryState::InputCount + 1> EntryState::DefaultInputColours() {
    std::array<Colour, InputCount + 1> colours;
    // Index 0 is filled white as well, though no input uses it.
    colours.fill(Rgb(255, 255, 255));
    colours[TotalPaid] = TotalInputColour;
    return colours;
}

}  // namespace harumoa
