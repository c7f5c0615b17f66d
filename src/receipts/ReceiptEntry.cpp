#include "ReceiptEntry.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "records/EntryRules.h"

namespace harumoa {

namespace {

constexpr int KindColumn = 1;
constexpr int NameColumn = 2;

int FacilityRow(const Grid& facilities, const QString& name) {
    const QString key = MatchKey(name);
    for (int row = 1; row < facilities.Rows(); ++row)
        if (MatchKey(facilities.TextMatrix(row, NameColumn)) == key) return row;
    return 0;
}

int KindOfCaption(const QString& caption) {
    if (caption == FacilityKindName(EntryState::MedicalInstitution)) return EntryState::MedicalInstitution;
    if (caption == FacilityKindName(EntryState::Pharmacy)) return EntryState::Pharmacy;
    return EntryState::OtherFacility;
}

// The facility as the facility list's pick puts it: inputs 4–8 and the
// fare. False when the kind could not be chosen (a list record is shown).
bool ProposeFacility(SharedState& state, EntryControls& controls, int row, QList<int>& filled) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid3;
    const int kind = KindOfCaption(grid.TextMatrix(row, KindColumn));
    if (entry.FacilityKind != kind) ChooseFacilityKind(state, controls, kind);
    if (entry.FacilityKind != kind) return false;
    FillFacilityInputs(entry, row);
    // An empty field (no doctor listed) is emptied as a pick empties it,
    // but there is nothing in it to check.
    for (int i = EntryState::FacilityKindInput; i <= EntryState::Address; ++i)
        if (!entry.Text1[size_t(i)].isEmpty()) filled.append(i);
    if (!entry.Text1[EntryState::TransportCost].isEmpty()) filled.append(EntryState::TransportCost);
    return true;
}

}  // namespace

QStringList FacilityNames(const Grid& facilities) {
    QStringList names;
    if (facilities.Cols() <= NameColumn) return names;
    for (int row = 1; row < facilities.Rows(); ++row) {
        const QString name = facilities.TextMatrix(row, NameColumn);
        if (!name.trimmed().isEmpty()) names.append(name);
    }
    return names;
}

QList<int> ProposeIntoEntry(SharedState& state, EntryControls& controls, const ReceiptProposals& proposals) {
    EntryState& entry = state.Entry;
    QList<int> filled;
    // The facility first: choosing its kind selects input 5 and repaints the
    // inputs, and the kind decides which amount input takes the amount.
    if (!proposals.FacilityName.isEmpty()) {
        const int row = FacilityRow(entry.VSFlexGrid3, proposals.FacilityName);
        if (row > 0) ProposeFacility(state, controls, row, filled);
    }
    if (!proposals.PaymentDate.isEmpty()) {
        entry.Text1[EntryState::PaymentDate] = proposals.PaymentDate;
        filled.append(EntryState::PaymentDate);
    }
    if (proposals.AmountPaid) {
        const int input = KeypadTargetFor(entry.FacilityKind) + 10;
        entry.Text1[size_t(input)] = FormatThousands(double(*proposals.AmountPaid));
        filled.append(input);
    }
    if (filled.isEmpty()) return filled;
    RecomputeTotal(entry);
    if (!state.IsHighContrast())
        for (int input : filled) entry.Text1BackColour[size_t(input)] = ProposedInputColour;
    std::sort(filled.begin(), filled.end());
    return filled;
}

}  // namespace harumoa
