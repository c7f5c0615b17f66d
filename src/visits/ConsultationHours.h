#pragma once

// Consultation hours (診察日.dat): the hours grid of the hospital-visit
// screen's third page, the three facility lists with their registration
// colours, the time entry rules, saving and the remembered hours.

#include "store/RecordLayouts.h"
#include "visits/VisitState.h"

#include <QString>
#include <QStringList>

namespace harumoa {

struct SharedState;

inline const QString LoadFacilityListsLabel = QStringLiteral("LoadFacilityLists :  7105");
inline const QString SelectHoursFacilityLabel = QStringLiteral("SelectHoursFacility :  7160");
inline const QString SaveHoursLabel = QStringLiteral("SaveHours :  7233");

// The closed mark of a period (U+00D7).
inline const QString ClosedMark = QStringLiteral("\u00D7");
// NormalizeTimeText's answer for a text that is no time.
inline const QString NotATime = QStringLiteral("NG");

// The day captions of the hours rows 2..9 and the facility kinds the
// facility lists show (in MatchKey form).
QStringList HoursDayCaptions();
QStringList ListedFacilityKinds();

// Builds an hours grid: 10 rows by 5 columns, the two header rows (午前 and
// 午後 merged over their columns), the day column, sizes, centred cells, the
// row-1 colour; every data cell empty.
void BuildHoursGrid(const SharedState& state, Grid& grid);
// SetVsgridHours: the hours page's grid VSFlexGrid7 built empty.
void SetVsgridHours(SharedState& state, VisitState& visits);
// Prepares an empty facility list (header row, three columns).
void SetVsgridFacilities(SharedState& state, Grid& list);
// Fills VSFlexGrid8, VSFlexGrid4 and VSFlexGrid6 with the medical facilities
// of 医療機関薬局.dat, names of facilities with registered hours drawn blue
// (green in high contrast). Guarded.
void LoadFacilityLists(SharedState& state, VisitState& visits);

// The first hours record of that facility, department and doctor (each
// compared in MatchKey form), 0 when none. Failures pass to the caller.
int FindHoursRecord(SharedState& state, const QString& facility, const QString& department,
                    const QString& doctor);
// A click on row r of the hours-page facility list. Guarded.
void SelectHoursFacility(SharedState& state, VisitState& visits, int r);

// A time as hh:mm from what was typed, or "NG": "9" → 09:00, "930" → 09:30,
// "1430" → 14:30, "9.5" → 09:05, "14:3" → 14:03; full-width digits count.
QString NormalizeTimeText(const QString& text);
// After the user typed into cell (row, col) of the hours grid.
void EditHoursCell(SharedState& state, VisitState& visits, int row, int col);
// F5 copies the row above into a day row; F6 marks a data cell closed.
// `key` is a Qt::Key value.
void HoursGridKey(VisitState& visits, int key, int row, int col);

// 保存 on the hours page. Guarded.
void SaveHours(SharedState& state, VisitState& visits);
// 表示データを記憶 and 記憶したデータを貼付.
void RememberHours(SharedState& state, VisitState& visits);
void PasteHours(SharedState& state, VisitState& visits);

}  // namespace harumoa
