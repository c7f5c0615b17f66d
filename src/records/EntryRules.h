#pragma once

// The rules of the data-entry screen (Form1): which input is highlighted and
// which pick list is shown, the facility kind and the labels that apply to
// it, the automatic move to the next group of inputs, the amount keypad, the
// picks from the lists into the inputs, the total, the date controls and the
// help sentences. They act on the inputs of the shared state (state.Entry)
// and on the screen's own controls (EntryControls) and need no display; the
// screen shows what the two say.

#include "common/Colours.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "records/DateEntry.h"
#include "records/EntryState.h"

#include <QString>
#include <array>

namespace harumoa {

inline const QString MoveToNextGroupLabel = QStringLiteral("次メニューに移動 :  9746");
inline const QString EntryStartLabel = QStringLiteral("Form1 StartUp");

// The pick-list frames Frame1(1..5) in their container.
namespace PickFrame {
inline constexpr int Date = 1;      // ①支払年月日: the calendar and date controls
inline constexpr int Family = 2;    // ②受診者/続柄: VSFlexGrid2
inline constexpr int Facility = 3;  // ③医療機関/薬局: VSFlexGrid3
inline constexpr int Keyword = 4;   // ④治療・検査内容/結果: VSFlexGrid4, VSFlexGrid5
inline constexpr int Keypad = 5;    // ⑤金額入力
inline constexpr int Count = 5;
}  // namespace PickFrame

// The keypad targets Option3(t): input t + 10. Item 5 (the total) is no target.
namespace AmountTargetOption {
inline constexpr int MedicalCost = 1;
inline constexpr int MedicineCost = 2;
inline constexpr int CareServiceCost = 3;
inline constexpr int TransportCost = 4;
inline constexpr int Reimbursed = 6;
}  // namespace AmountTargetOption

inline constexpr int FacilityFrameWidth = 10300;  // twips, when shown for inputs 4–8

inline constexpr Colour SelectedInputColour = Rgb(0, 192, 192);
inline constexpr Colour InactiveLabelColour = Rgb(192, 192, 192);
inline constexpr Colour InactiveAmountColour = Rgb(192, 192, 192);
inline constexpr Colour ActiveLabelColour = Rgb(0, 0, 0);
inline constexpr Colour InputWhite = Rgb(255, 255, 255);

// The controls of the data-entry screen beyond its inputs (EntryState): the
// highlighted input, the shown pick-list frame, the keypad, the labels of the
// inputs, the toolbar captions, the date controls with the entry calendar.
struct EntryControls {
    EntryControls();
    EntryControls(const EntryControls&) = delete;
    EntryControls& operator=(const EntryControls&) = delete;

    // CurrentInput: the highlighted input; AmountTarget: the amount the
    // keypad's AC empties (input AmountTarget + 10).
    int CurrentInput = EntryState::PaymentDate;
    int AmountTarget = AmountTargetOption::MedicalCost;

    // Check1 自動改行 and the value that mirrors it ("ON" / "OFF").
    bool Check1 = true;
    QString AutoAdvance = QStringLiteral("ON");

    // Which pick-list frames are shown (items 1..5; index 0 unused).
    std::array<bool, PickFrame::Count + 1> Frame1Visible{};
    int Frame3Width = FacilityFrameWidth;

    // Image1, shown while input 1–3 or 11–16 was clicked last.
    bool Image1Visible = true;

    // The keypad: the selected target Option3 (1–4 or 6) and the display Text3.
    int Option3 = AmountTargetOption::MedicalCost;
    QString Text3;

    // The typed-date box Text2 (at most 10 characters).
    QString Text2;

    // The label of input 5: 医療機関名, 薬局名 or その他施設名.
    QString Input5Caption = QStringLiteral("医療機関名");
    // The labels of inputs 5..16: active (bold) or not, and their colour
    // (indexes below 5 unused).
    std::array<bool, EntryState::InputCount + 1> LabelActive{};
    std::array<Colour, EntryState::InputCount + 1> LabelColour{};

    // The toolbar's captions Label3(1..5) (index 0 unused).
    std::array<Colour, 6> ToolbarCaptionColour{};

    // Text colour of the inputs and of the group captions (white in high
    // contrast).
    Colour InputForeColour = Rgb(0, 0, 0);
    Colour FrameCaptionColour = Rgb(0, 0, 0);

    // Pick-list frame ①: the year, month and day labels, the period and
    // holiday labels, the month and year button colours, and the calendar.
    PaymentDateControls Date;
    Grid VSFlexGrid1;

    // Set while a record of the record list is being put into the inputs;
    // a facility-kind click is then ignored.
    bool ShowingListRecord = false;

    // The developer panel's edit counter "EditFrg01".
    int EditCounter = 0;
};

// ---- Inputs and pick lists ---------------------------------------------------

// Highlights input i and shows its pick list: the record list is hidden and
// the pick-list container shown; input i is marked (unless in high
// contrast); the frame of input i is shown and, for an amount, its keypad
// target selected.
void SelectInput(SharedState& state, EntryControls& controls, int input);
// A click into input i: SelectInput, then the keypad's AmountTarget follows an
// amount input, and Image1 is shown for inputs 1–3 and 11–16.
void ClickInput(SharedState& state, EntryControls& controls, int input);
// An amount input (11–14, 16) receives the focus: light cyan when its label
// applies to the facility kind, grey when not (not in high contrast).
void FocusAmountInput(SharedState& state, EntryControls& controls, int input);

// The facility-kind option Option2 (1 医療機関, 2 薬局, 3 その他施設): input 4
// and the label of input 5 take its caption, the facility list shows only its
// facilities, input 5 is selected and the labels are marked. Ignored while a
// record of the record list is being shown.
void ChooseFacilityKind(SharedState& state, EntryControls& controls, int kind);
// Hides the facility list's rows of other kinds: for 医療機関 and 薬局 the
// rows whose 区分 differs, for その他施設 the rows of 医療機関 and 薬局.
void FilterFacilityList(Grid& facilities, int kind);
// The caption of a facility kind: 医療機関, 薬局, その他施設.
QString FacilityKindName(int kind);

// Whether the label of input i (5–16) applies to facility kind k.
bool LabelAppliesTo(int kind, int input);
// Marks the labels of inputs 5–16 active or inactive for facility kind k.
void SetAmountLabels(SharedState& state, EntryControls& controls, int kind);

// The frame that follows frame g for a facility kind: ① → ② → ③ → ④ → ⑤ for
// 医療機関, ① → ② → ③ → ⑤ for the others; ⑤ stays.
int NextPickFrame(int kind, int frame);
// The keypad target a facility kind moves to: 支払医療費, 支払医薬品 or
// 支払介護サービス.
int KeypadTargetFor(int kind);
// 自動改行: hides the shown frame and shows the next one, selecting the
// kind's keypad target; for 薬局 and その他施設 the content and result are
// emptied when the move skips their frame. Only while Check1 is ticked.
void MoveToNextGroup(SharedState& state, EntryControls& controls);
// Check1 clicked.
void SetAutoAdvance(EntryControls& controls, bool on);

// Picks from the lists (a click on a data cell, row >= 1 and column >= 1;
// anything else does nothing). Return whether something was picked.
bool PickFamily(SharedState& state, EntryControls& controls, int row, int col);
bool PickFacility(SharedState& state, EntryControls& controls, int row, int col);
// What a pick of facility-list row `row` puts into the inputs: kind, name,
// department, doctor and address (inputs 4–8) and the fare (input 14).
void FillFacilityInputs(EntryState& entry, int row);
bool PickContent(SharedState& state, EntryControls& controls, int row, int col);
bool PickResult(SharedState& state, EntryControls& controls, int row, int col);

// ---- Amounts -----------------------------------------------------------------

// Input 15 := inputs 11 to 14 added up, "###,###,###".
void RecomputeTotal(EntryState& entry);
// An amount input lost the focus: its text is reformatted "###,###,###".
void ReformatAmount(EntryState& entry, int input);
// Esc in an input: empties it (and the total follows).
void EscapeInput(EntryState& entry, int input);

// Option3(t) clicked or selected: the keypad writes to input t + 10 next; the
// amount inputs are repainted (not in high contrast).
void SelectAmountTarget(SharedState& state, EntryControls& controls, int target);
// Digit d: the display grows by d, reformatted "###,###,###".
void PressKeypadDigit(EntryControls& controls, int digit);
// Enter: the display goes into the selected target, the next target is
// selected (after 支払その他交通費 and after 補填される金額: 補填される金額) and the
// display is emptied.
void PressKeypadEnter(SharedState& state, EntryControls& controls);
// AC: empties the display and the amount AmountTarget.
void PressKeypadClear(SharedState& state, EntryControls& controls);

// ---- Dates ---------------------------------------------------------------

// A click on the entry calendar: a day sets input 1, 補填される金額 := 0 and the
// holiday label, then MoveToNextGroup.
bool PickCalendarDate(SharedState& state, EntryControls& controls, int row, int col);
// Enter in the date box Text2: a date goes into input 1, otherwise the box
// shows BadDate.
bool EnterDateBox(SharedState& state, EntryControls& controls);
// Enter in input 1: its own text is normalized as a date; a text that is no
// date leaves input 1 as it was.
bool EnterDateInput(SharedState& state, EntryControls& controls);

// ---- Toolbar and buttons -------------------------------------------------

namespace ToolbarItem {
inline constexpr int Overwrite = 1;   // 上書保存
inline constexpr int New = 2;         // 新規保存
inline constexpr int Clear = 3;       // 全データクリア
inline constexpr int Delete = 4;      // 削除
inline constexpr int RecordList = 5;  // 作成データ表示 / 入力リスト表示
}  // namespace ToolbarItem

// The toolbar (mouse pressed): the saves without CheckEntry, clearing,
// deleting, and the record-list toggle.
void ClickToolbar(SharedState& state, EntryControls& controls, int item);
// The mouse over toolbar item i: its caption light cyan, the others white,
// and its help sentence.
void HoverToolbar(SharedState& state, EntryControls& controls, int item);
// The save buttons Command7(1) 上書保存 and (2) 新規保存: CheckEntry first.
void ClickSaveButton(SharedState& state, EntryControls& controls, int item);

// ---- Help sentences ------------------------------------------------------

// The help sentence of input i for facility kind k (empty where none).
QString InputHelp(int input, int kind);
QString ToolbarHelp(int item);
QString SaveButtonHelp(int item);
inline const QString AutoAdvanceHelp =
    QStringLiteral("メニューで項目をクリックすると自動で次のメニューに移動します。");
inline const QString ClearAfterSaveHelp = QStringLiteral(
    "チェックを入れると保存した後テキストボックをクリアします。固定にチェックがあるエリアはスキップします。");
inline const QString TransferChoiceHelp =
    QStringLiteral("登録下データを申告書へ転送/非転送のフラグを立てます。");
inline const QString FamilyListHelp = QStringLiteral("マスター登録で登録した受診者と続柄です。");
inline const QString FacilityListHelp =
    QStringLiteral("マスター登録で登録した医療機関、薬局、その他施設を表示していす。");
inline const QString ContentListHelp =
    QStringLiteral("マスター登録で登録した治療・検査内容を表示しています。");
inline const QString ResultListHelp =
    QStringLiteral("マスター登録で登録した治療・検査結果を表示しています。");

// ---- Start and repaint ---------------------------------------------------

// The start of the screen after ReadData: the date labels as given with the
// current month's button marked, the calendar drawn, the facility kind
// 医療機関 with its labels, ExpenseKeyList built, the first record in the
// inputs (all empty when there is none), input 1 selected and Image1 shown;
// the high-contrast colours when HighContrast is "ON".
void PrepareEntryScreen(SharedState& state, EntryControls& controls,
                        const EntryCalendarLabels& labels, int currentMonth);
// The same with the labels of today, the year label DisplayYear when that
// lies in 2011–2035.
void PrepareEntryScreen(SharedState& state, EntryControls& controls);
// Reloads the pick list of a master list that was written; the facility list
// keeps showing only the selected kind. Failures are reported under
// "ReadData :  4669".
void ReloadPickList(SharedState& state, EntryControls& controls, SharedState::MasterList list);
// The high-contrast colours: inputs, date buttons and the three grids
// (calendar, record list, family list) InkColour on PaperColour text, the
// captions PaperColour.
void ApplyEntryHighContrast(SharedState& state, EntryControls& controls);
// Keeps the high-contrast look after the program repainted parts of the
// screen (a redrawn calendar, a rebuilt or marked record list, an input
// painted white): white inputs and cells become ink, and text that would
// vanish in its cell takes the contrasting one of ink and paper.
void KeepHighContrast(SharedState& state, EntryControls& controls);
// The high-contrast look of one grid.
void PaintGridHighContrast(Grid& grid, Colour ink, Colour paper);

// The number shown in the year label (the calendar year).
int YearLabelNumber(const EntryControls& controls);

}  // namespace harumoa
