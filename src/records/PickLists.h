#pragma once

// The data-entry screen's pick lists, filled from the master files: family
// members (VSFlexGrid2), facilities (VSFlexGrid3), treatment contents
// (VSFlexGrid4) and treatment results (VSFlexGrid5). Each has a header row,
// the record number in column 0 and its rows in file order. Failures of the
// record files pass to the caller.

namespace harumoa {

struct SharedState;

// 受診者, 続柄 from 家族.dat.
void LoadFamilyPickList(SharedState& state);
// 区分, 医療機関/薬局名, 診察科名, 医師名, 住所, 交通費 (the fare total
// formatted "###,###,###") from 医療機関薬局.dat. Every row is shown.
void LoadFacilityPickList(SharedState& state);
// 治療・検査内容 from 検査内容.dat.
void LoadContentPickList(SharedState& state);
// 治療・検査結果 from 検査結果.dat.
void LoadResultPickList(SharedState& state);

// Reloads the pick list of a master list whenever that list's file was
// written (SharedState::MasterListChanged); a failure is reported under the
// label of ReadData.
void RefreshPickListsOnMasterChange(SharedState& state);

}  // namespace harumoa
