/*
 * Connects the transfer screen's output buttons to the workbook and tax-form outputs by passing
 * them the screen's grids, its output choice and a set of callbacks over its notice boxes.
 * OutputBoxesOf is the bridge: each callback writes into the TransferState fields and calls
 * NotifyChanged, so the screen can redraw before the output carries on or waits. The per-facility
 * choice lives in the state and is also written to the settings file under Guarded.
 */
#include "TransferViewOutputs.h"

#include "NtaForm.h"
#include "XlsxGridOutputs.h"
#include "TransferView.h"
#include "common/ErrorReport.h"
#include "common/SharedState.h"

namespace harumoa {

namespace {

// Text2 is shown, kept for the given seconds and hidden again; NotifyChanged follows each change
// so the screen draws the box before the wait and removes it after.
void FlashText2(SharedState& state, TransferState& view, const QString& text, double seconds) {
    view.Text2 = text;
    view.Text2Visible = true;
    view.NotifyChanged();
    state.ui.WaitSeconds(seconds);
    view.Text2Visible = false;
    view.NotifyChanged();
}

}  // namespace

TransferOutputBoxes OutputBoxesOf(SharedState& state, TransferState& view) {
    TransferOutputBoxes boxes;
    // Every callback captures view (and FlashMessage also state) by reference, so the returned
    // boxes may only be used while both still exist.
    boxes.ShowNotice = [&view](const QString& text) {
        view.Text6 = text;
        view.Text6Visible = true;
        view.NotifyChanged();
    };
    boxes.HideNotice = [&view] {
        view.Text6Visible = false;
        view.NotifyChanged();
    };
    boxes.SetNoticeColours = [&view](Colour back, Colour fore) {
        view.Text6Back = back;
        view.Text6Fore = fore;
        view.NotifyChanged();
    };
    boxes.RestoreNoticeColours = [&view] {
        // A freshly built TransferState supplies the starting colours, so the restore always
        // matches the member defaults rather than a second copy of them.
        const TransferState defaults;
        view.Text6Back = defaults.Text6Back;
        view.Text6Fore = defaults.Text6Fore;
        view.NotifyChanged();
    };
    boxes.FlashMessage = [&state, &view](const QString& text, double seconds) {
        FlashText2(state, view, text, seconds);
    };
    return boxes;
}

void ExcelOutputButton(SharedState& state, TransferState& view) {
    エクセル出力(state, view.VSFlexGrid1, view.VSFlexGrid2, ExcelOutputChoice{view.Check2, view.Option1},
                 OutputBoxesOf(state, view));
}

void NtaFormButton(SharedState& state, TransferState& view) {
    国税庁フォーム起動(state, OutputBoxesOf(state, view));
}

void NtaFormFillButton(SharedState& state, TransferState& view) {
    国税庁フォームに記入(state, view.VSFlexGrid1, view.NtaPerFacility, OutputBoxesOf(state, view));
}

void NtaFormReplaceButton(SharedState& state) { 国税庁フォーム取得(state, true); }

void LoadNtaPerFacility(TransferState& view) { view.NtaPerFacility = ReadNtaFormPerFacility(); }

// The choice is stored before the write, so when the write fails Guarded reports it and the view
// still holds the new value.
void SetNtaPerFacility(SharedState& state, TransferState& view, bool perFacility) {
    view.NtaPerFacility = perFacility;
    Guarded(state, QStringLiteral("国税庁フォーム集計設定 :  7303"), [&] { WriteNtaFormPerFacility(perFacility); });
}

}  // namespace harumoa
