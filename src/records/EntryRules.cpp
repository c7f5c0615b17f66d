/*
 * Turns the data-entry screen's events (clicks on inputs, list picks, keypad keys, toolbar items)
 * into changes of the shared inputs in state.Entry and of the screen's EntryControls. SelectInput
 * is the common step that highlights an input and shows the pick-list frame it belongs to. A pick
 * writes into Text1 and may call MoveToNextGroup, which steps to the next frame while Check1 is
 * ticked. Every change to an amount ends in RecomputeTotal, and keypad target t always stands for
 * input t + 10. In high contrast most painting is skipped and ApplyEntryHighContrast and
 * KeepHighContrast recolour afterwards; PrepareEntryScreen must run before any other call here.
 */
#include "records/EntryRules.h"

#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "common/ValueHelpers.h"
#include "records/PickLists.h"
#include "records/RecordList.h"
#include "records/RecordOperations.h"

#include <QDate>
#include <cmath>

namespace harumoa {
namespace {

// Covers inputs 11 to 16, the total 15 included, so callers that must not touch the total exclude
// it themselves.
bool IsAmountInput(int input) {
    return input >= EntryState::MedicalCost && input <= EntryState::Reimbursed;
}
// Targets run 1..6; excluding TotalPaid - 10 (that is 5) keeps the keypad from ever addressing the
// total, input 15.
bool IsTarget(int target) {
    return target >= AmountTargetOption::MedicalCost && target <= AmountTargetOption::Reimbursed &&
           target != EntryState::TotalPaid - 10;
}
// Facility kinds run from 医療機関 to その他施設 (1..3); anything else is refused before it can become the
// selected kind.
bool ValidKind(int kind) {
    return kind >= EntryState::MedicalInstitution && kind <= EntryState::OtherFacility;
}
// Input numbers index Text1 and Text1BackColour directly, so 0 and anything above InputCount are
// refused.
bool ValidInput(int input) { return input >= 1 && input <= EntryState::InputCount; }

// A click on a data cell of a pick list.
bool IsDataCell(const Grid& grid, int row, int col) {
    // Row 0 and column 0 are the fixed header cells; only cells inside both bounds count as a
    // pick.
    return row >= 1 && col >= 1 && row < grid.Rows() && col < grid.Cols();
}

// Every frame is hidden first; a frame number outside 1..Count leaves all of them hidden, and item
// 0 is never set.
void ShowOnlyFrame(EntryControls& controls, int frame) {
    controls.Frame1Visible.fill(false);
    if (frame >= 1 && frame <= PickFrame::Count) controls.Frame1Visible[size_t(frame)] = true;
}

// The frame an input's pick list lives in.
int FrameOfInput(int input) {
    // The bounds are checked in ascending order, so each test only catches inputs above the
    // previous bound: input 5 fails the Relation test and passes the Address test, giving the
    // facility frame.
    if (input == EntryState::PaymentDate) return PickFrame::Date;
    if (input <= EntryState::Relation) return PickFrame::Family;
    if (input <= EntryState::Address) return PickFrame::Facility;
    if (input <= EntryState::TreatmentResult) return PickFrame::Keyword;
    return PickFrame::Keypad;
}

// The amount inputs in their plain look: white, the total grey, target t
// light cyan.
void PaintAmountInputs(EntryState& entry, int target) {
    // The total is skipped because callers give it its own colour; with target 0 (as SelectInput
    // passes) nothing is highlighted.
    for (int i = EntryState::MedicalCost; i <= EntryState::Reimbursed; ++i) {
        if (i == EntryState::TotalPaid) continue;
        entry.Text1BackColour[size_t(i)] = InputWhite;
    }
    // Target 2, for example, lights input 12.
    if (IsTarget(target)) entry.Text1BackColour[size_t(target + 10)] = QBColor(11);
}

// Weighted sum of red, green and blue with the 0.299/0.587/0.114 luma weights, giving 0..255 for
// 8-bit channels.
double Luminance(Colour c) { return 0.299 * RedOf(c) + 0.587 * GreenOf(c) + 0.114 * BlueOf(c); }

// The family list's relation column is 400 twips narrow: its two-character
// relations (本人, 長男) are drawn a little smaller so that they fit.
void FitFamilyList(Grid& family) {
    // Needs column 2 and at least one data row; only rows 1..Rows-1 of column 2 shrink, so the
    // header keeps its size.
    if (family.Cols() > 2 && family.Rows() > 1)
        family.SetCellFontSize(CellRange(1, 2, family.Rows() - 1, 2), 7.5);
}

}  // namespace

// The screen starts on the date frame, with every label active in black and every toolbar caption
// white.
EntryControls::EntryControls() {
    Frame1Visible[PickFrame::Date] = true;
    LabelActive.fill(true);
    LabelColour.fill(ActiveLabelColour);
    ToolbarCaptionColour.fill(Rgb(255, 255, 255));
}

// ---- Inputs and pick lists ---------------------------------------------------

void SelectInput(SharedState& state, EntryControls& controls, int input) {
    if (!ValidInput(input)) return;
    EntryState& entry = state.Entry;
    // Showing a pick list always hides the record list, and the toggle caption switches back to
    // offering the pick lists.
    entry.VSFlexGrid8.SetVisible(false);
    entry.PickListsVisible = true;
    entry.ListToggleCaption = ShowPickListsCaption;
    controls.CurrentInput = input;

    // Inputs 1..10 are white except the selected one; the amounts are reset with no target, the
    // selected amount (not the total) goes light cyan, and the total is painted last because
    // PaintAmountInputs leaves it alone.
    if (!state.IsHighContrast()) {
        for (int i = EntryState::PaymentDate; i <= EntryState::TreatmentResult; ++i)
            entry.Text1BackColour[size_t(i)] = i == input ? SelectedInputColour : InputWhite;
        PaintAmountInputs(entry, 0);
        if (IsAmountInput(input) && input != EntryState::TotalPaid)
            entry.Text1BackColour[size_t(input)] = QBColor(11);
        entry.Text1BackColour[EntryState::TotalPaid] = TotalInputColour;
    }

    const int frame = FrameOfInput(input);
    ShowOnlyFrame(controls, frame);
    // The facility frame gets its width back each time it is shown for inputs 4 to 8.
    if (frame == PickFrame::Facility) controls.Frame3Width = FacilityFrameWidth;
    // Input 13, for example, selects target 3, which repaints the amounts with input 13 lit and
    // moves Option3 and AmountTarget.
    if (IsAmountInput(input) && input != EntryState::TotalPaid)
        SelectAmountTarget(state, controls, input - 10);
}

void ClickInput(SharedState& state, EntryControls& controls, int input) {
    if (!ValidInput(input)) return;
    // SelectInput already moves AmountTarget for amounts other than the total; the line below also
    // covers input 15, setting AmountTarget to 5.
    SelectInput(state, controls, input);
    // Only an amount input moves the keypad's AC target: the keypad never
    // empties a date, name or list field.
    if (IsAmountInput(input)) controls.AmountTarget = input - 10;
    controls.Image1Visible = input <= EntryState::Relation || IsAmountInput(input);
}

void FocusAmountInput(SharedState& state, EntryControls& controls, int input) {
    // The colour follows LabelActive as last set by SetAmountLabels for the current facility kind;
    // the total and high contrast are left alone.
    if (!IsAmountInput(input) || input == EntryState::TotalPaid || state.IsHighContrast()) return;
    state.Entry.Text1BackColour[size_t(input)] =
        controls.LabelActive[size_t(input)] ? QBColor(11) : InactiveAmountColour;
}

// Any kind other than 薬局 or その他施設, unknown numbers included, gets 医療機関.
QString FacilityKindName(int kind) {
    switch (kind) {
    case EntryState::Pharmacy: return QStringLiteral("薬局");
    case EntryState::OtherFacility: return QStringLiteral("その他施設");
    default: return QStringLiteral("医療機関");
    }
}

// Column 1 holds each row's kind as text, compared after trimming; the grid is hidden while rows
// change and given back its earlier visibility.
void FilterFacilityList(Grid& facilities, int kind) {
    const QString medical = FacilityKindName(EntryState::MedicalInstitution);
    const QString pharmacy = FacilityKindName(EntryState::Pharmacy);
    const QString caption = FacilityKindName(kind);
    if (facilities.Cols() < 2) return;
    const bool wasVisible = facilities.Visible();
    facilities.SetVisible(false);
    for (int r = 1; r < facilities.Rows(); ++r) {
        const QString rowKind = facilities.TextMatrix(r, 1).trimmed();
        // For その他施設 every row that is neither 医療機関 nor 薬局 stays visible, a blank kind included;
        // the header row 0 is never hidden.
        const bool shown = kind == EntryState::OtherFacility
                               ? rowKind != medical && rowKind != pharmacy
                               : rowKind == caption;
        facilities.SetRowHidden(r, !shown);
    }
    facilities.SetVisible(wasVisible);
}

// ShowingListRecord must be false for the kind to change, which is why PrepareEntryScreen clears
// it before calling here.
void ChooseFacilityKind(SharedState& state, EntryControls& controls, int kind) {
    if (controls.ShowingListRecord || !ValidKind(kind)) return;
    EntryState& entry = state.Entry;
    entry.FacilityKind = kind;
    const QString caption = FacilityKindName(kind);
    entry.Text1[EntryState::FacilityKindInput] = caption;
    FilterFacilityList(entry.VSFlexGrid3, kind);
    // Selecting input 5 also shows the facility frame, so the filtered list is in view at once.
    SelectInput(state, controls, EntryState::FacilityName);
    controls.Input5Caption = caption + QStringLiteral("名");
    if (entry.PickListsVisible) SetAmountLabels(state, controls, kind);
}

bool LabelAppliesTo(int kind, int input) {
    // For 薬局, for example, input 12 (MedicineCost) applies while input 11 (MedicalCost) does not;
    // an unknown kind marks every input as applying.
    switch (kind) {
    case EntryState::MedicalInstitution:
        return input != EntryState::MedicineCost && input != EntryState::CareServiceCost;
    case EntryState::Pharmacy:
        return input != EntryState::Department && input != EntryState::Doctor &&
               input != EntryState::TreatmentContent && input != EntryState::TreatmentResult &&
               input != EntryState::MedicalCost && input != EntryState::CareServiceCost;
    case EntryState::OtherFacility:
        return input != EntryState::Department && input != EntryState::Doctor &&
               input != EntryState::TreatmentContent && input != EntryState::TreatmentResult &&
               input != EntryState::MedicalCost && input != EntryState::MedicineCost;
    default: return true;
    }
}

// LabelActive is recorded even in high contrast, where every label is drawn in PaperColour
// whatever its state.
void SetAmountLabels(SharedState& state, EntryControls& controls, int kind) {
    const bool contrast = state.IsHighContrast();
    for (int i = EntryState::FacilityName; i <= EntryState::Reimbursed; ++i) {
        const bool active = LabelAppliesTo(kind, i);
        controls.LabelActive[size_t(i)] = active;
        controls.LabelColour[size_t(i)] =
            contrast ? state.PaperColour : active ? ActiveLabelColour : InactiveLabelColour;
    }
}

// 医療機関 at frame 3 goes to 4; 薬局 at frame 3 skips to 5, while at frame 2 it still goes to 3; frame
// 5 and above stay at 5.
int NextPickFrame(int kind, int frame) {
    if (frame >= PickFrame::Keypad) return PickFrame::Keypad;
    if (kind == EntryState::MedicalInstitution || frame < PickFrame::Facility) return frame + 1;
    return PickFrame::Keypad;
}

// Unknown kinds fall back to 支払医療費, matching FacilityKindName's fallback.
int KeypadTargetFor(int kind) {
    switch (kind) {
    case EntryState::Pharmacy: return AmountTargetOption::MedicineCost;
    case EntryState::OtherFacility: return AmountTargetOption::CareServiceCost;
    default: return AmountTargetOption::MedicalCost;
    }
}

void MoveToNextGroup(SharedState& state, EntryControls& controls) {
    // With Check1 off nothing happens, not even the total recomputation at the end.
    if (!controls.Check1) return;
    EntryState& entry = state.Entry;
    Guarded(state, MoveToNextGroupLabel, [&] {
        int shown = 0;
        // Only the lowest-numbered visible frame counts; the loop stops at the first one found.
        for (int g = 1; g <= PickFrame::Count && shown == 0; ++g)
            if (controls.Frame1Visible[size_t(g)]) shown = g;
        // With no frame shown the move is skipped, but the total is still recomputed below.
        if (shown == 0) return;
        const int kind = entry.FacilityKind;
        const int next = NextPickFrame(kind, shown);
        // For 薬局 and その他施設, leaving frame 3 or 4 clears content and result, since those fields do
        // not apply to these kinds.
        if (kind != EntryState::MedicalInstitution &&
            (shown == PickFrame::Facility || shown == PickFrame::Keyword)) {
            entry.Text1[EntryState::TreatmentContent].clear();
            entry.Text1[EntryState::TreatmentResult].clear();
        }
        ShowOnlyFrame(controls, next);
        // The kind's keypad target is selected on every move, even when the next frame is not the
        // keypad.
        SelectAmountTarget(state, controls, KeypadTargetFor(kind));
    });
    RecomputeTotal(entry);
}

// Check1 and the "ON"/"OFF" text are set together so the two never disagree.
void SetAutoAdvance(EntryControls& controls, bool on) {
    controls.Check1 = on;
    controls.AutoAdvance = on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

bool PickFamily(SharedState& state, EntryControls& controls, int row, int col) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid2;
    if (!IsDataCell(grid, row, col)) return false;
    // Column 1 gives the person; a list without column 2 leaves the relation empty.
    entry.Text1[EntryState::Person] = grid.TextMatrix(row, 1);
    entry.Text1[EntryState::Relation] = grid.Cols() > 2 ? grid.TextMatrix(row, 2) : QString();
    MoveToNextGroup(state, controls);
    return true;
}

bool PickFacility(SharedState& state, EntryControls& controls, int row, int col) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid3;
    // FillFacilityInputs reads columns 1 to 6, so at least 7 columns are needed.
    if (!IsDataCell(grid, row, col) || grid.Cols() < 7) return false;
    FillFacilityInputs(entry, row);
    // The fare lands in input 14, which is part of the total; recomputing here keeps the total
    // right even when Check1 is off.
    RecomputeTotal(entry);
    MoveToNextGroup(state, controls);
    return true;
}

// Precondition: row is a data row of a grid with at least 7 columns; nothing here checks bounds.
void FillFacilityInputs(EntryState& entry, int row) {
    const Grid& grid = entry.VSFlexGrid3;
    for (int i = EntryState::FacilityKindInput; i <= EntryState::Address; ++i)
        entry.Text1[size_t(i)] = grid.TextMatrix(row, i - 3);
    entry.Text1[EntryState::TransportCost] = FormatThousands(grid.TextMatrix(row, 6));
}

bool PickContent(SharedState& state, EntryControls& controls, int row, int col) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid4;
    if (!IsDataCell(grid, row, col)) return false;
    entry.Text1[EntryState::TreatmentContent] = grid.TextMatrix(row, 1);
    // The move waits until a result is also filled, so picking the content first keeps frame ④
    // open for the result.
    if (!entry.Text1[EntryState::TreatmentResult].isEmpty()) MoveToNextGroup(state, controls);
    return true;
}

bool PickResult(SharedState& state, EntryControls& controls, int row, int col) {
    EntryState& entry = state.Entry;
    const Grid& grid = entry.VSFlexGrid5;
    if (!IsDataCell(grid, row, col)) return false;
    entry.Text1[EntryState::TreatmentResult] = grid.TextMatrix(row, 1);
    MoveToNextGroup(state, controls);
    return true;
}

// ---- Amounts -----------------------------------------------------------------

void RecomputeTotal(EntryState& entry) {
    // Inputs 11 to 14 are added up; 補填される金額 (16) lies outside the range. Empty or unparsable texts
    // count 0: "1,200", "", "abc", "300" give 1500.
    qint64 total = 0;
    for (int i = EntryState::MedicalCost; i <= EntryState::TransportCost; ++i)
        total += ParseAmountText(entry.Text1[size_t(i)]).value_or(0);
    entry.Text1[EntryState::TotalPaid] = FormatThousands(double(total));
}

// Input 15 passes the check too, but RecomputeTotal then overwrites whatever was written.
void ReformatAmount(EntryState& entry, int input) {
    if (!IsAmountInput(input)) return;
    // A text that is no amount stays as typed, so the save can name it.
    if (const std::optional<qint64> amount = ParseAmountText(entry.Text1[size_t(input)]))
        entry.Text1[size_t(input)] = FormatThousands(double(*amount));
    RecomputeTotal(entry);
}

// Escaping the total has no lasting effect, because RecomputeTotal refills it at once.
void EscapeInput(EntryState& entry, int input) {
    if (!ValidInput(input)) return;
    entry.Text1[size_t(input)].clear();
    RecomputeTotal(entry);
}

void SelectAmountTarget(SharedState& state, EntryControls& controls, int target) {
    // Target 5 and numbers outside 1..6 change nothing; otherwise Option3 and AmountTarget always
    // move together.
    if (!IsTarget(target)) return;
    controls.Option3 = target;
    controls.AmountTarget = target;
    if (!state.IsHighContrast()) PaintAmountInputs(state.Entry, target);
}

void PressKeypadDigit(EntryControls& controls, int digit) {
    if (digit < 0 || digit > 9) return;
    // The whole display, old separators included, goes through FormatThousands after each digit is
    // appended.
    controls.Text3 = FormatThousands(controls.Text3 + QString::number(digit));
}

void PressKeypadEnter(SharedState& state, EntryControls& controls) {
    // The target comes from Option3, the selected option, rather than from AmountTarget.
    const int target = controls.Option3;
    if (!IsTarget(target)) return;
    controls.AmountTarget = target;
    EntryState& entry = state.Entry;
    entry.Text1[size_t(target + 10)] = FormatThousands(controls.Text3);
    // Targets 1 to 3 advance by one; 4 jumps to 6 over the total, and 6 stays at 6.
    const int next = target >= AmountTargetOption::TransportCost ? AmountTargetOption::Reimbursed
                                                                 : target + 1;
    SelectAmountTarget(state, controls, next);
    // The display is emptied only after its text was written into the target input.
    controls.Text3.clear();
    RecomputeTotal(entry);
}

void PressKeypadClear(SharedState& state, EntryControls& controls) {
    controls.Text3.clear();
    // AmountTarget 1 addresses input 11; anything whose input falls outside 11..16 clears only the
    // display.
    const int input = controls.AmountTarget + 10;
    if (IsAmountInput(input)) state.Entry.Text1[size_t(input)].clear();
    RecomputeTotal(state.Entry);
}

// ---- Dates ---------------------------------------------------------------

bool PickCalendarDate(SharedState& state, EntryControls& controls, int row, int col) {
    EntryState& entry = state.Entry;
    // Input 1 and input 16 are passed by reference, so a picked day writes the date and sets
    // 補填される金額 directly.
    if (!ClickEntryCalendar(state.Holidays, controls.Date, controls.VSFlexGrid1, row, col,
                            entry.Text1[EntryState::PaymentDate],
                            entry.Text1[EntryState::Reimbursed]))
        return false;
    MoveToNextGroup(state, controls);
    return true;
}

// The period label Label5 supplies the year for the MMDD and m/d forms.
bool EnterDateBox(SharedState& state, EntryControls& controls) {
    return EnterTypedDate(controls.Text2, state.Entry.Text1[EntryState::PaymentDate],
                          controls.Date.Label5);
}

// A copy serves as the box, so BadDate lands in the discarded copy and input 1 changes only when
// the text is a date.
bool EnterDateInput(SharedState& state, EntryControls& controls) {
    QString& input = state.Entry.Text1[EntryState::PaymentDate];
    QString box = input;
    return EnterTypedDate(box, input, controls.Date.Label5);
}

// ---- Toolbar and buttons -------------------------------------------------

void ClickToolbar(SharedState& state, EntryControls& controls, int item) {
    EntryState& entry = state.Entry;
    switch (item) {
    case ToolbarItem::Overwrite:
    case ToolbarItem::New:
        // The two saves call SaveRecord directly, with no CheckEntry, and only while the save
        // buttons are enabled.
        if (!entry.SaveButtonsEnabled) return;
        SaveRecord(state, item);
        break;
    case ToolbarItem::Clear: ClearEntryInputs(state); break;
    case ToolbarItem::Delete: DeleteRecord(state); break;
    case ToolbarItem::RecordList: ToggleRecordList(state); break;
    // An unknown item leaves and skips the total recomputation.
    default: return;
    }
    (void)controls;
    RecomputeTotal(entry);
}

void HoverToolbar(SharedState& state, EntryControls& controls, int item) {
    // Items 1 to 5 are repainted; an item outside that range leaves every caption white, and
    // ToolbarHelp gives it an empty sentence.
    for (int i = 1; i <= 5; ++i)
        controls.ToolbarCaptionColour[size_t(i)] = i == item ? QBColor(11) : Rgb(255, 255, 255);
    state.ui.ShowMouseHelp(ToolbarHelp(item));
}

void ClickSaveButton(SharedState& state, EntryControls& controls, int item) {
    (void)controls;
    // Unlike the toolbar, these buttons go through CheckEntry before anything is saved.
    if (item != SaveMode::Overwrite && item != SaveMode::New) return;
    if (!state.Entry.SaveButtonsEnabled) return;
    CheckEntry(state, item);
}

// ---- Help sentences ------------------------------------------------------

QString InputHelp(int input, int kind) {
    // Any kind other than 薬局 and その他施設, unknown ones included, gets the 医療機関 sentences.
    const bool medical = kind != EntryState::Pharmacy && kind != EntryState::OtherFacility;
    const bool pharmacy = kind == EntryState::Pharmacy;
    switch (input) {
    case EntryState::PaymentDate:
        return QStringLiteral("支払年月日をカレンダーから選択します。手入力はできません。");
    case EntryState::Person: return QStringLiteral("該当者をリストから選択します。手入力はできません。");
    case EntryState::Relation: return QStringLiteral("続柄はリストから転送されます。手入力はできません。");
    case EntryState::FacilityName:
    case EntryState::Address:
        if (medical)
            return QStringLiteral(
                "病院などの医療機関をリストから選択します。診察科、医師、所在地が同時に転送されます。手入力はできません。");
        if (pharmacy)
            return QStringLiteral("薬局をリストから選択します。所在地が同時に転送されます。手入力はできません。");
        return QStringLiteral("施設名をリストから選択します。所在地が同時に転送されます。手入力はできません。");
    case EntryState::Department:
    // Department and doctor reuse the facility-name sentence for 医療機関 and have none for the other
    // kinds.
    case EntryState::Doctor: return medical ? InputHelp(EntryState::FacilityName, kind) : QString();
    case EntryState::TreatmentContent:
        return medical ? QStringLiteral("治療内容をリストから選択してください。　手入力できません。")
                       : QStringLiteral("手入力できません。必要に応じてリストに追加してください。");
    case EntryState::TreatmentResult:
        return medical ? QStringLiteral("治療結果をリストから選択してください。　手入力できません。")
                       : QStringLiteral("手入力できません。必要に応じてリストに追加してください。");
    // An amount that does not apply to the kind gets an empty sentence, like the labels
    // LabelAppliesTo marks inactive.
    case EntryState::MedicalCost:
        return medical ? QStringLiteral("支払医療費を入力してください。手入力もできます。") : QString();
    case EntryState::MedicineCost:
        return pharmacy ? QStringLiteral("薬など支払医薬品金額を入力してください。手入力もできます。")
                        : QString();
    case EntryState::CareServiceCost:
        return kind == EntryState::OtherFacility
                   ? QStringLiteral("介護サービスなどの費用を入力してください。手入力もできます。")
                   : QString();
    case EntryState::TransportCost:
        return pharmacy ? QStringLiteral(
                              "その他の経費を入力してください。交通費は医療機関で計上してください。手入力できます。")
                        : QStringLiteral("交通費などその他の経費を入力してください。手入力できます。");
    case EntryState::TotalPaid:
        return medical ? QStringLiteral("支払った医療費を自動集計します。")
                       : QStringLiteral("支払った金額を自動集計します。");
    case EntryState::Reimbursed: return QStringLiteral("補填される金額を入力してください。");
    default: return {};
    }
}

// Unknown items give an empty sentence, which HoverToolbar passes on as is.
QString ToolbarHelp(int item) {
    switch (item) {
    case ToolbarItem::Overwrite:
        return QStringLiteral("表示されているデータで現在のレコード番号に上書き保存します｡");
    case ToolbarItem::New:
        return QStringLiteral("新しいレコード番号を取得して表示されているデータを「新規」に登録します｡");
    case ToolbarItem::Clear:
        return QStringLiteral(
            "表示されているデータを消去します。「固定]にチェックがあるエリアは消去されません。");
    case ToolbarItem::Delete:
        return QStringLiteral("表示されているデータをデータベースから削除します。元に戻すことはできません｡");
    case ToolbarItem::RecordList:
        return QStringLiteral(
            "登録されているデータの一覧を表示します。行クリックで修正画面へ内容を転送します。新規登録時便利です。");
    default: return {};
    }
}

// Only the two save modes have a sentence; others are empty.
QString SaveButtonHelp(int item) {
    switch (item) {
    case SaveMode::Overwrite:
        return QStringLiteral(
            "表示されているデータで現在のレコード番号に上書き保存します｡　上にあるボタンと同一機能です。");
    case SaveMode::New:
        return QStringLiteral(
            "新しいレコード番号を取得して表示されているデータを「新規」に登録します｡上にあるボタンと同一機能です。");
    default: return {};
    }
}

// ---- Start and repaint ---------------------------------------------------

void PrepareEntryScreen(SharedState& state, EntryControls& controls) {
    const QDate today = state.ui.Today();
    EntryCalendarLabels labels;
    labels.Label6[1] = QString::number(today.year());
    labels.Label6[2] = QString::number(today.month());
    labels.Label6[3] = QString::number(today.day());
    // The period label follows today's year even when DisplayYear replaces the year label below.
    labels.Label5 = PeriodLabelText(today.year());
    // A DisplayYear outside 2011..2035 is ignored and today's year stays.
    if (state.DisplayYear >= 2011 && state.DisplayYear <= 2035)
        labels.Label6[1] = QString::number(state.DisplayYear);
    PrepareEntryScreen(state, controls, labels, today.month());
}

void PrepareEntryScreen(SharedState& state, EntryControls& controls,
                        const EntryCalendarLabels& labels, int currentMonth) {
    EntryState& entry = state.Entry;
    // The holiday table must be built before 暦表示 draws the calendar with it.
    BuildHolidayTable(state.Holidays);
    FitFamilyList(entry.VSFlexGrid2);

    // The date labels and the current month's button.
    controls.Date = PaymentDateControls();
    controls.Date.Label6 = labels.Label6;
    controls.Date.Label5 = labels.Label5;
    controls.Date.Label8.clear();
    if (currentMonth >= 1 && currentMonth <= 12)
        controls.Date.Command12BackColour[size_t(currentMonth)] = SelectedDateButtonColour();
    // The calendar grid is set up before 暦表示 fills it.
    SetVsgridCalendar(controls.VSFlexGrid1);
    暦表示(state, state.Holidays, controls.Date, controls.VSFlexGrid1);

    // The keypad, the date box and the facility kind.
    controls.Text3.clear();
    controls.Text2.clear();
    // Cleared before ChooseFacilityKind, which does nothing while the flag is set.
    controls.ShowingListRecord = false;
    ChooseFacilityKind(state, controls, EntryState::MedicalInstitution);
    SetAmountLabels(state, controls, EntryState::MedicalInstitution);

    Guarded(state, EntryStartLabel, [&] { BuildExpenseKeyListFromRecordList(state); });

    // The first record of the file, or empty inputs.
    Grid& list = entry.VSFlexGrid8;
    entry.CurrentRow = 0;
    // Only a list with exactly RecordListColumn::Count columns and at least one data row counts as
    // having a record.
    if (list.Cols() == RecordListColumn::Count && list.Rows() > 1) {
        // The flag makes ChooseFacilityKind ignore any call made while row 1 is put into the
        // inputs.
        controls.ShowingListRecord = true;
        ShowListRow(state, 1, 1);
        controls.ShowingListRecord = false;
    } else {
        entry.EmptyInputs();
        state.DisplayedRecordNo = 0;
        // With no record the position label reads "0/" followed by RecordTotal.
        entry.PositionLabel = QString::number(entry.CurrentRow) + u'/' +
                              QString::number(entry.RecordTotal);
    }
    RecomputeTotal(entry);

    // Input 1 and the date frame are selected last, after the pick lists and record have been set.
    SelectInput(state, controls, EntryState::PaymentDate);
    controls.Image1Visible = true;
    // High contrast comes last so that it overrides every colour painted above.
    if (state.IsHighContrast()) ApplyEntryHighContrast(state, controls);
}

void ReloadPickList(SharedState& state, EntryControls& controls, SharedState::MasterList list) {
    (void)controls;
    Guarded(state, ReadDataLabel, [&] {
        switch (list) {
        case SharedState::MasterList::Family:
            // A reloaded family list loses its smaller relation font, so it is fitted again.
            LoadFamilyPickList(state);
            FitFamilyList(state.Entry.VSFlexGrid2);
            break;
        case SharedState::MasterList::Institution:
            LoadFacilityPickList(state);
            // A reloaded facility list shows every kind until it is filtered by the selected kind
            // again.
            FilterFacilityList(state.Entry.VSFlexGrid3, state.Entry.FacilityKind);
            break;
        case SharedState::MasterList::Content: LoadContentPickList(state); break;
        case SharedState::MasterList::Result: LoadResultPickList(state); break;
        }
    });
}

void ApplyEntryHighContrast(SharedState& state, EntryControls& controls) {
    if (!state.IsHighContrast()) return;
    EntryState& entry = state.Entry;
    // Every input, whatever colour it had, becomes ink with paper text, and the date buttons go to
    // ink as well.
    entry.Text1BackColour.fill(state.InkColour);
    controls.InputForeColour = state.PaperColour;
    controls.FrameCaptionColour = state.PaperColour;
    controls.LabelColour.fill(state.PaperColour);
    controls.Date.Command12BackColour.fill(state.InkColour);
    controls.Date.Command5BackColour.fill(state.InkColour);
    controls.Date.Command6BackColour = state.InkColour;
    KeepHighContrast(state, controls);
}

void KeepHighContrast(SharedState& state, EntryControls& controls) {
    if (!state.IsHighContrast()) return;
    EntryState& entry = state.Entry;
    // Only inputs still exactly InputWhite change; any other colour is left as it is.
    for (Colour& colour : entry.Text1BackColour)
        if (colour == InputWhite) colour = state.InkColour;
    // The calendar, record list and family list are recoloured; the other pick lists are left as
    // they are.
    for (Grid* grid : {&controls.VSFlexGrid1, &entry.VSFlexGrid8, &entry.VSFlexGrid2})
        PaintGridHighContrast(*grid, state.InkColour, state.PaperColour);
}

void PaintGridHighContrast(Grid& grid, Colour ink, Colour paper) {
    // Each colour is set only when it differs from the wanted one.
    if (grid.BackColour() != ink) grid.SetBackColour(ink);
    if (grid.ForeColour() != paper) grid.SetForeColour(paper);
    if (grid.FixedBackColour() != ink) grid.SetFixedBackColour(ink);
    if (grid.FixedForeColour() != paper) grid.SetFixedForeColour(paper);
    const Colour white = Rgb(255, 255, 255);
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            // Only white cell backs that were set explicitly turn to ink; fixed row and column 0
            // are included.
            if (grid.HasCellBackColour(r, c) && grid.CellBackColour(r, c) == white)
                grid.SetCellBackColour(CellRange(r, c), ink);
            const Colour back = grid.CellBackColour(r, c);
            const Colour fore = grid.CellForeColour(r, c);
            // Text too close to its back is swapped: back Rgb(0,0,0) (luminance 0) with fore
            // Rgb(0,0,128) (about 14.6) differ by under 60, and the dark back gives paper.
            if (std::abs(Luminance(back) - Luminance(fore)) < 60.0)
                grid.SetCellForeColour(CellRange(r, c), Luminance(back) < 128.0 ? paper : ink);
        }
    }
}


int YearLabelNumber(const EntryControls& controls) {
    // The year label's leading number is truncated to an int.
    return int(LeadingNumber(controls.Date.Label6[1]));
}

}  // namespace harumoa
