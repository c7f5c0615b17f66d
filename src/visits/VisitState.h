#pragma once

// The hospital-visit screen (Form4) as data: the appointment list, the card
// list, the hours grid, the three facility lists and the selection state of
// each page. The operations of the visits module change only this state and
// the record files, so they run without a display; the screen shows what this
// says.

#include "common/Colours.h"
#include "grid/Grid.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace harumoa {

struct SharedState;

// The mark of the new row in the record-number column of a list; never
// written to a file.
inline constexpr int NewRowRecordNo = -777;
inline const QString NewRowText = QStringLiteral("-777");
inline const QString NewRowCaption = QStringLiteral("新規");
// Column 10 of an appointment that is not linked to a payment record.
inline const QString NotLinkedText = QStringLiteral("非同期");
// Column 11 of a linked appointment (U+25EF).
inline const QString LinkedMark = QStringLiteral("\u25EF");
// The placeholder of the patient lists Combo1 and Combo2.
inline const QString PatientPlaceholder = QStringLiteral("受診者名を選択");
// Label24 while no facility is chosen on the hours page.
inline const QString NoHoursFacilityCaption = QStringLiteral(" 医療機関・担当医師");
inline const QString SavedLabelText = QStringLiteral("修正保存しました。");

// The columns of the appointment list VSFlexGrid2.
namespace AppointmentColumn {
inline constexpr int Number = 0;
inline constexpr int Person = 1;
inline constexpr int Facility = 2;
inline constexpr int Department = 3;
inline constexpr int Doctor = 4;
inline constexpr int Date = 5;
inline constexpr int Weekday = 6;
inline constexpr int Time = 7;
inline constexpr int Note = 8;
inline constexpr int RecordNo = 9;    // hidden
inline constexpr int LinkedNo = 10;   // hidden
inline constexpr int LinkedFlag = 11;
inline constexpr int SortKey = 12;    // scratch
inline constexpr int Count = 13;
}  // namespace AppointmentColumn

// The columns of the card list VSFlexGrid5.
namespace CardColumn {
inline constexpr int Number = 0;
inline constexpr int Person = 1;
inline constexpr int Facility = 2;
inline constexpr int CardNumber = 3;
inline constexpr int Phone = 4;
inline constexpr int BookingUrl = 5;
inline constexpr int RecordNo = 6;  // hidden
inline constexpr int Count = 7;
}  // namespace CardColumn

struct VisitState {
    VisitState();
    VisitState(const VisitState&) = delete;
    VisitState& operator=(const VisitState&) = delete;

    // ---- Page 1: appointments
    Grid VSFlexGrid2;  // the appointment list
    Grid VSFlexGrid8;  // facility list of page 1
    // The patient list Combo1: its shown text (the placeholder until a name
    // is picked) and its names.
    QString Combo1Text = PatientPlaceholder;
    QStringList Combo1Items;
    // Label16 "修正保存しました。" is shown.
    bool Label16Visible = false;

    int NowRow = 0;
    int NowCol = 0;
    int NowRec = 0;
    int 治療実績Rec = 0;
    // The sort direction shared by every column: 0 before the first header
    // click, then 1 (ascending) or −1 (descending).
    int AppointmentSortDirection = 0;

    // ---- Page 2: consultation cards
    Grid VSFlexGrid5;  // the card list
    Grid VSFlexGrid4;  // facility list of page 2
    QString Combo2Text = PatientPlaceholder;
    QStringList Combo2Items;
    bool Label6Visible = false;
    int CardRow = 0;
    int CardCol = 0;

    // ---- Page 3: consultation hours
    Grid VSFlexGrid7;  // the hours grid
    Grid VSFlexGrid6;  // facility list of page 3
    int HoursRec = 0;
    int HoursFacilityRow = 0;
    QString Label24 = NoHoursFacilityCaption;
    QString Label9 = QStringLiteral("記憶した医療機関名");
    // The hours kept by 表示データを記憶, indexed like HoursTable::Cells.
    std::array<QString, 32> RememberedHours;

    // The visible page, 1 to 3.
    int VisiblePage = 1;
};

}  // namespace harumoa
