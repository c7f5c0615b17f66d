#pragma once

// The four master lists and the operations that move them between their
// record files and the tables of the master registration screen:
//
//   family       家族.dat          FamilyRecord       VSFlexGrid2  SetVsgrid22
//   facilities   医療機関薬局.dat  InstitutionRecord  VSFlexGrid3  SetVsgrid23
//   contents     検査内容.dat      KeywordRecord      VSFlexGrid4  SetVsgrid24
//   results      検査結果.dat      KeywordRecord      VSFlexGrid5  SetVsgrid25
//
// A table is the working copy of its file: row 0 holds the headers, rows 1..n
// one entry each. Column 0 is the row marker: the record number for a loaded
// row, "新規" for the pending new row. In the facility table column 0 is a
// serial number and the record number lives in the hidden column 16.
//
// Every operation that touches a file or a grid runs guarded: a failure is
// shown by the error report under the operation's label and the operation
// stops there. After any write of a list file the table is loaded again and
// SharedState::NotifyMasterListChanged tells the data-entry screen to reload
// its copy of that list.

#include "common/SharedState.h"
#include "grid/Grid.h"
#include "store/RecordLayouts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace harumoa {

using MasterList = SharedState::MasterList;

// Location labels of the error report.
inline const QString SetVsgrid22Label = QStringLiteral("SetVsgrid22 :  9105");
inline const QString SetVsgrid23Label = QStringLiteral("SetVsgrid23 :  4028");
inline const QString SetVsgrid24Label = QStringLiteral("SetVsgrid24 :  7753");
inline const QString SetVsgrid25Label = QStringLiteral("SetVsgrid25 :  4803");
inline const QString AddListRowLabel = QStringLiteral("AddListRow :  5120");
inline const QString DeleteListRowLabel = QStringLiteral("DeleteListRow :  5164");
inline const QString ReloadListLabel = QStringLiteral("ReloadList :  5231");
inline const QString SaveListLabel = QStringLiteral("SaveList :  5307");
inline const QString SaveListOrderLabel = QStringLiteral("SaveListOrder :  5388");
inline const QString HeaderSortLabel = QStringLiteral("HeaderSort :  5436");
inline const QString RegenerateKeywordListsLabel = QStringLiteral("RegenerateKeywordLists :  5472");
inline const QString StoredRelationOfLabel = QStringLiteral("StoredRelationOf :  5519");

// Column 0 of the pending new row.
inline const QString NewRowMarker = QStringLiteral("新規");
// The fingerprint a pending row is compared with.
inline const QString NewRowFingerprint = QStringLiteral("NewData");
// StoredRelationOf for a name that is not in 家族.dat.
inline const QString UnregisteredRelation = QStringLiteral("未登録");

// Columns of the facility table.
namespace FacilityColumn {
inline constexpr int Kind = 1;
inline constexpr int Name = 2;
inline constexpr int Department = 3;
inline constexpr int Doctor = 4;
inline constexpr int Address = 5;
// Leg k (1..3): carrier 3k + 3, section 3k + 4, fare 3k + 5.
inline constexpr int Carrier(int leg) { return 3 * leg + 3; }
inline constexpr int Section(int leg) { return 3 * leg + 4; }
inline constexpr int Fare(int leg) { return 3 * leg + 5; }
inline constexpr int FareTotal = 15;
inline constexpr int RecordNo = 16;  // hidden
inline constexpr int Spare = 17;     // always empty
inline constexpr int Count = 18;
}  // namespace FacilityColumn

// The master registration screen's tables and table states, as data. The
// screen shows them; the operations below change only this and the files.
struct MasterState {
    MasterState() = default;
    MasterState(const MasterState&) = delete;
    MasterState& operator=(const MasterState&) = delete;

    Grid VSFlexGrid2;  // family
    Grid VSFlexGrid3;  // facilities
    Grid VSFlexGrid4;  // treatment contents
    Grid VSFlexGrid5;  // treatment results

    // The list whose table is shown; every list operation acts on it.
    MasterList Shown = MasterList::Family;

    // Each table's sort direction: 0 before the first header click, then
    // alternately 1 (ascending) and −1 (descending).
    std::array<int, 4> SortDirection{0, 0, 0, 0};

    // Set by the screen: commits a cell edit in progress into its grid.
    std::function<void()> EndCellEdit;

    Grid& Table(MasterList list);
    const Grid& Table(MasterList list) const;
    Grid& ShownTable() { return Table(Shown); }
    int& SortDirectionOf(MasterList list) { return SortDirection.at(size_t(list)); }
};

// The four lists in tab order, and the record file of each.
inline constexpr std::array<MasterList, 4> AllMasterLists = {
    MasterList::Family, MasterList::Institution, MasterList::Content, MasterList::Result};
FileKind FileKindOf(MasterList list);

// The facility kinds a save accepts (exact texts of column 1).
QStringList AcceptedFacilityKinds();
bool IsAcceptedFacilityKind(const QString& text);

// The concatenation of a record's cleaned text fields (facilities: also the
// fare total in decimal), what a save compares to decide whether a row
// changed.
QString RowFingerprint(const FamilyRecord& record);
QString RowFingerprint(const InstitutionRecord& record);
QString RowFingerprint(const KeywordRecord& record);

// Whether the row is the pending new row ("新規" in column 0).
bool IsPendingRow(const Grid& grid, int row);

// The normal back colour of data cells: InkColour in high contrast, else
// PaperColour.
Colour NormalBackColour(const SharedState& state);
// Paints every data cell (rows 1..n, columns 1..last) the normal back colour.
void ResetBackgrounds(const SharedState& state, Grid& grid);

// A number as the tables write it: whole numbers without a decimal point.
QString NumberText(double value);

// ---- Loading ---------------------------------------------------------------

// Refill a table from its file and apply its presentation; row dragging is on
// afterwards. Guarded under their own labels; after a failure the table keeps
// what was filled so far.
void SetVsgrid22(SharedState& state, MasterState& master);
void SetVsgrid23(SharedState& state, MasterState& master);
void SetVsgrid24(SharedState& state, MasterState& master);
void SetVsgrid25(SharedState& state, MasterState& master);
// The loader of the list.
void LoadMasterList(SharedState& state, MasterState& master, MasterList list);
// All four (what the screen does each time it is brought to the front).
void LoadAllMasterLists(SharedState& state, MasterState& master);

// ---- The list operations of the screen's buttons (on the shown list) -------

// A pending row at the top (at most one per table); row dragging off.
void AddListRow(SharedState& state, MasterState& master);
// Drops the pending row if there is one (nothing written); otherwise asks and
// removes the current row, then rebuilds the file from the table's rows in
// table order through the whole-file rewrite (a temporary file renamed over
// the old one). Every row is written, however many there are.
void DeleteListRow(SharedState& state, MasterState& master);
// The table refilled from the file, unsaved edits dropped; the data-entry
// screen's copy refreshed.
void ReloadList(SharedState& state, MasterState& master);
// Duplicate check, list checks, then every new or changed row written.
void SaveList(SharedState& state, MasterState& master);
// After a confirmed row move: every row written in table order, column 0
// renumbered from 1.
void SaveListOrder(SharedState& state, MasterState& master);

// After the user dragged a row to a new place: asks whether to keep the new
// order (the facility table adds a line on how to undo it); Yes runs
// SaveListOrder, No leaves the order on screen only.
void AfterRowMove(SharedState& state, MasterState& master);

// Compares every pair of rows from the top and marks the first duplicate
// (the upper row); returns whether it blocks a save. Contents duplicates are
// marked but do not block.
bool FindDuplicateRows(SharedState& state, MasterState& master, MasterList list);

// Facility table, after an edit of column 8, 11, 14 or 15: the edited cell
// becomes the leading number of its text (full-width forms read as
// half-width) and column 15 the sum of the three fares.
void RecalcFareTotal(Grid& grid, int row, int col);

// A left click on the header row of a table: sorts by that column, ascending
// on the first click, then alternately; column 0's header shows ▲ or ▼.
void SortByHeader(SharedState& state, MasterState& master, MasterList list, int col);

// Replaces 検査内容.dat and 検査結果.dat in the sample and the user data
// folder by the default lists, after the two questions.
void RegenerateKeywordLists(SharedState& state);

// The relation of the first family member of that exact name as the family
// list shows it, "" when there is none.
QString RelationOf(SharedState& state, const QString& name);
// The relation stored in 家族.dat for that name (the last record whose name
// has the same comparison form), "未登録" when no record matches.
QString StoredRelationOf(SharedState& state, const QString& name);
// The name as 家族.dat holds it for a name of the same comparison form
// (高野 美和 → 高野　美和), the empty text when no record matches.
QString StoredFamilyName(SharedState& state, const QString& name);

}  // namespace harumoa
