#pragma once

#include "common/Colours.h"
#include "grid/Grid.h"

#include <QString>
#include <QStringList>
#include <array>

namespace harumoa {

// The data-entry screen (Form1) as data: its inputs, choices, keep boxes,
// record-list position, toolbar and save-button states, and the grids of its
// pick lists and record list. The screen shows what this says and turns the
// user's actions into the operations of the records module; the operations
// change only this state (and the files), so they run without a display.
struct EntryState {
    // The record list starts hidden behind the pick lists.
    EntryState();
    EntryState(const EntryState&) = delete;
    EntryState& operator=(const EntryState&) = delete;

    static constexpr int InputCount = 16;

    // Input numbers (Text1 indices).
    enum Input {
        PaymentDate = 1,
        Person = 2,
        Relation = 3,
        FacilityKindInput = 4,
        FacilityName = 5,
        Department = 6,
        Doctor = 7,
        Address = 8,
        TreatmentContent = 9,
        TreatmentResult = 10,
        MedicalCost = 11,
        MedicineCost = 12,
        CareServiceCost = 13,
        TransportCost = 14,
        TotalPaid = 15,
        Reimbursed = 16,
    };

    // Option1: the transfer choice.
    enum TransferOption { Transfer = 1, NoTransfer = 2 };
    // Option2: the facility kind.
    enum FacilityOption { MedicalInstitution = 1, Pharmacy = 2, OtherFacility = 3 };

    // The sixteen inputs Text1(1..16); index 0 is unused.
    std::array<QString, InputCount + 1> Text1;
    // Back colours of the inputs (index 0 unused).
    std::array<Colour, InputCount + 1> Text1BackColour = DefaultInputColours();

    int TransferChoice = Transfer;          // Option1
    int FacilityKind = MedicalInstitution;  // Option2

    // Keep boxes (固定): Check2 keeps inputs 2–3, Check3 keeps inputs 4–8
    // when the inputs are cleared; their caption colours flash when the
    // record list releases them.
    bool Check2 = false;
    bool Check3 = false;
    Colour Check2CaptionColour = Rgb(0, 0, 0);
    Colour Check3CaptionColour = Rgb(0, 0, 0);
    // Check4 保存後入力表示をクリア.
    bool ClearAfterSave = false;

    // The record-list position: the row whose record is shown, the number
    // of rows, the sort direction of the header click (+1 / −1). The row
    // counters are as wide as a record number: a file may hold more than
    // 32,767 records.
    qint32 CurrentRow = 0;
    qint32 RecordTotal = 0;
    qint16 SortDirection = -1;
    // Label4, the position label "CurrentRow/RecordTotal", and its bold flash.
    QString PositionLabel;
    bool PositionLabelBold = false;

    // Toolbar item 5 caption: "作成データ表示" while the pick lists are shown,
    // "入力リスト表示" while the record list is shown.
    QString ListToggleCaption = QStringLiteral("作成データ表示");
    // Whether the pick-list container is shown (the record list is shown
    // when VSFlexGrid8 is visible).
    bool PickListsVisible = true;

    // The save buttons Command7(1), Command7(2) and the toolbar's 上書保存 /
    // 新規保存: enabled, and the colour of their captions.
    bool SaveButtonsEnabled = true;
    Colour SaveCaptionColour = Rgb(255, 255, 255);

    // The developer panel's label "Rec7": the shown record's appointment link.
    QString DeveloperLinkLabel;

    // Receipt files chosen while no saved record is shown: they are
    // attached by the 新規保存 that gives the payment its number, and dropped
    // with the inputs or when a record is shown.
    QStringList PendingReceipts;

    // The width of the screen in twips, when the screen knows it (0: unknown);
    // the record list is narrowed to fit it.
    int ScreenWidth = 0;

    // Pick lists: family, facility, treatment contents, treatment results.
    Grid VSFlexGrid2;
    Grid VSFlexGrid3;
    Grid VSFlexGrid4;
    Grid VSFlexGrid5;
    // The record list.
    Grid VSFlexGrid8;

    // The caption of the selected facility kind: 医療機関, 薬局 or その他施設.
    QString FacilityKindCaption() const;

    // 全データクリア: empties input 1, inputs 2–3 unless Check2 is ticked,
    // inputs 4–8 unless Check3 is ticked, and inputs 9–16; the waiting
    // receipts are dropped.
    void ClearInputs();
    // Empties every input and drops the waiting receipts.
    void EmptyInputs();

    static std::array<Colour, InputCount + 1> DefaultInputColours();
};

// The grey of the total input (15).
inline constexpr Colour TotalInputColour = Rgb(224, 224, 224);

}  // namespace harumoa
