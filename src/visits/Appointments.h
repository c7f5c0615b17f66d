#pragma once

// Appointments (受診予約.dat) and the appointment list VSFlexGrid2 of the
// hospital-visit screen's first page: loading, the new row, selection, cell
// edits written at once, the duplicate rules, saving a new appointment,
// patient and facility picks, deletion, header sorts and row writes.
//
// Every operation works on the shared state's record files and on the
// visit-screen state; messages, notices and waits go through state.ui.
// Failures of the record files are reported by the shared error report under
// the operation's label.

#include "store/RecordLayouts.h"
#include "visits/VisitState.h"

#include <QString>
#include <optional>

namespace harumoa {

struct SharedState;

inline const QString LoadAppointmentListLabel = QStringLiteral("LoadAppointmentList :  6102");
inline const QString EditAppointmentCellLabel = QStringLiteral("EditAppointmentCell :  6180");
inline const QString SaveNewAppointmentLabel = QStringLiteral("SaveNewAppointment :  6251");
inline const QString SetAppointmentPatientLabel = QStringLiteral("SetAppointmentPatient :  6310");
inline const QString SetAppointmentFacilityLabel = QStringLiteral("SetAppointmentFacility :  6344");
inline const QString DeleteAppointmentLabel = QStringLiteral("DeleteAppointment :  6402");
inline const QString SortAppointmentListLabel = QStringLiteral("SortAppointmentList :  6466");
inline const QString WriteAppointmentRowLabel = QStringLiteral("WriteAppointmentRow :  6520");

inline const QString DuplicateFound = QStringLiteral("重複あり");
inline const QString NoDuplicate = QStringLiteral("重複なし");
inline const QString InvalidDataText = QStringLiteral("無効なデータ");
inline const QString SortAscendingMark = QStringLiteral("▲");
inline const QString SortDescendingMark = QStringLiteral("▼");

// The field widths (bytes) of the appointment texts compared by the
// duplicate rule.
inline constexpr int AppointmentPersonBytes = 12;
inline constexpr int AppointmentFacilityBytes = 42;
inline constexpr int AppointmentDepartmentBytes = 42;
inline constexpr int AppointmentDateBytes = 12;

// Header texts and widths (twips) of the 13 columns.
QStringList AppointmentListHeaders();
int AppointmentListColumnWidth(int col);

// The comparison key of an appointment: the ExpenseKey of its date, person,
// facility and department.
QString AppointmentKey(const AppointmentRecord& record);

// Why row `row` of the list may not be written as it stands: an empty
// person, facility or date, a date that is no date or a time that is no
// time; the empty text when it may.
QString AppointmentRowFault(const Grid& grid, int row);

// Empty list: 21 rows, 13 columns, headers, widths, alignments, 450-twip
// rows, columns 9 and 10 hidden, the header colours.
void SetVsgridAppointments(SharedState& state, VisitState& visits);
// Rebuilds the list from the file: rows by date and time, deleted records
// hidden, running numbers, the selection reset. Guarded.
void LoadAppointmentList(SharedState& state, VisitState& visits);
// Colours the list: data cells, column 0 and header row, header texts; the
// row `currentRow` (when ≥ 1) as the selected row.
void ColourAppointmentList(const SharedState& state, VisitState& visits, int currentRow = 0);

// 行追加: one new row at the top, selected.
void AddAppointmentRow(SharedState& state, VisitState& visits);
// The selection: NowRow, NowCol, NowRec and 治療実績Rec from the row.
void SelectAppointmentCell(VisitState& visits, int row, int col);
// What the list does when its current cell moves or it is pressed with the
// mouse: the editable columns follow the column; while no new row is
// selected the selection and the current-row colour follow the cell.
void AppointmentListCellChanged(SharedState& state, VisitState& visits, int row, int col);

// After the user typed into cell (row, col). Returns false when the entry
// was refused as invalid (the editor is opened again on the cell).
bool EditAppointmentCell(SharedState& state, VisitState& visits, int row, int col);
// Whether another stored appointment has the same person, facility,
// department and date as the appointment in the record buffer: "重複あり"
// or "重複なし". Record `excluded` is not compared (NowRec when none is
// given). The buffer is kept. Failures pass to the caller.
QString FindDuplicateAppointment(SharedState& state, VisitState& visits, std::optional<int> excluded = {});
// 保存: stores the new row.
void SaveNewAppointment(SharedState& state, VisitState& visits);
// A name picked from Combo1.
void SetAppointmentPatient(SharedState& state, VisitState& visits, const QString& name);
// A row of VSFlexGrid8 pressed: its name, department and doctor.
void SetAppointmentFacility(SharedState& state, VisitState& visits, const QString& name,
                            const QString& department, const QString& doctor);
// 削除 of the selected appointment (and of its linked payment record).
void DeleteAppointment(SharedState& state, VisitState& visits);
// Marks record rec deleted and drops its link. Failures pass to the caller.
void MarkAppointmentDeleted(SharedState& state, int rec);
// Left press on the header cell of col (ignored while the new row is selected).
void SortAppointmentList(SharedState& state, VisitState& visits, int col);
// Esc in the list: the selected cell of a stored appointment shows its
// stored text again; a cell of the pending new row is emptied and opened.
void ClearAppointmentCell(SharedState& state, VisitState& visits);
// Writes the row whose column 9 holds rec as record rec. Failures pass to the caller.
void WriteAppointmentRow(SharedState& state, VisitState& visits, int rec);

// Copies row `row` of the list into an appointment record.
AppointmentRecord AppointmentFromRow(const Grid& grid, int row);

}  // namespace harumoa
