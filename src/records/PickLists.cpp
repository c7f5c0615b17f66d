/*
 * Fills the four pick-list grids of the entry state from their master record files and reloads
 * them when a master list is written. Each loader opens the record file, sizes and heads its grid
 * through PrepareList, writes one row per record with the record number in column 0, then widens
 * the text columns and shows the grid. The two keyword lists share LoadKeywordList and differ only
 * in grid, file kind and header. RefreshPickListsOnMasterChange hooks the loaders to the shared
 * state's change handlers.
 */
#include "records/PickLists.h"

#include "common/SharedState.h"
#include "common/ValueHelpers.h"
#include "records/RecordOperations.h"

#include <initializer_list>

namespace harumoa {
namespace {

// Sizes the grid to the file's records plus the header row and writes the
// headers and widths; the look shared by every pick list.
void PrepareList(Grid& grid, int records, std::initializer_list<QString> headers,
                 std::initializer_list<int> widths, int rowHeight) {
    // The grid stays hidden while it is resized and filled; each loader shows it again only once
    // its rows are written.
    grid.SetVisible(false);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetCols(int(headers.size()));
    // One row per record plus the header row, so an empty file leaves only the header.
    grid.SetRows(records + 1);
    grid.Clear();
    grid.SetRowHidden(-1, false);
    grid.SetEditable(GridEditable::None);
    int col = 0;
    for (const QString& header : headers) grid.SetTextMatrix(0, col++, header);
    col = 0;
    for (const int width : widths) grid.SetColWidth(col++, width);
    grid.SetRowHeight(-1, rowHeight);
    // Only the header row is centred across all columns; the data rows get their alignment from
    // the loaders.
    grid.SetCellAlignment(CellRange(0, 0, 0, grid.Cols() - 1), GridAlignment::CenterCenter);
}

int SumOfWidths(const Grid& grid) {
    int sum = 0;
    for (int c = 0; c < grid.Cols(); ++c) sum += grid.ColWidth(c);
    return sum;
}

// The text columns widen beyond their set widths where a header or an entry
// needs it, so no name is cut; a list wider than its place scrolls sideways.
void WidenTextColumns(Grid& grid) { grid.WidenToFit(1, grid.Cols() - 1, 100); }

// Column 0 right-aligned and the texts left-aligned (family and keyword lists).
void AlignNumberAndTexts(Grid& grid) {
    grid.SetColAlignment(0, GridAlignment::RightCenter);
    for (int c = 1; c < grid.Cols(); ++c) grid.SetColAlignment(c, GridAlignment::LeftCenter);
}

void LoadKeywordList(SharedState& state, Grid& grid, FileKind kind, const QString& header) {
    OpenedRecordFile file(state, kind);
    // Grid row n holds record n: the number column is the record number itself, not a running
    // count of shown rows.
    PrepareList(grid, file.Count(), {QString(), header}, {500, 1500}, 450);
    for (int n = 1; n <= file.Count(); ++n) {
        const KeywordRecord& record = file.Read<KeywordRecord>(n);
        grid.SetTextMatrix(n, 0, QString::number(n));
        grid.SetTextMatrix(n, 1, record.Keyword);
    }
    WidenTextColumns(grid);
    AlignNumberAndTexts(grid);
    grid.SetLeft(200);
    grid.SetVisible(true);
}

}  // namespace

void LoadFamilyPickList(SharedState& state) {
    Grid& grid = state.Entry.VSFlexGrid2;
    OpenedRecordFile file(state, FileKind::Family);
    PrepareList(grid, file.Count(), {QString(), QStringLiteral("受診者"), QStringLiteral("続柄")},
                {600, 1500, 400}, 450);
    for (int n = 1; n <= file.Count(); ++n) {
        const FamilyRecord& record = file.Read<FamilyRecord>(n);
        grid.SetTextMatrix(n, 0, QString::number(n));
        grid.SetTextMatrix(n, 1, record.PersonName);
        grid.SetTextMatrix(n, 2, record.Relation);
    }
    WidenTextColumns(grid);
    AlignNumberAndTexts(grid);
    grid.SetLeft(200);
    // The width follows the columns after widening, plus 500; with the set widths 600 + 1500 + 400
    // and nothing widened, that is 3000.
    grid.SetWidth(SumOfWidths(grid) + 500);
    grid.SetVisible(true);
}

void LoadFacilityPickList(SharedState& state) {
    Grid& grid = state.Entry.VSFlexGrid3;
    OpenedRecordFile file(state, FileKind::Institution);
    PrepareList(grid, file.Count(),
                {QString(), QStringLiteral("区分"), QStringLiteral("医療機関/薬局名"),
                 QStringLiteral("診察科名"), QStringLiteral("医師名"), QStringLiteral("住所"),
                 QStringLiteral("交通費")},
                {600, 1000, 2000, 1100, 1200, 2800, 200}, 400);
    for (int n = 1; n <= file.Count(); ++n) {
        const InstitutionRecord& record = file.Read<InstitutionRecord>(n);
        grid.SetTextMatrix(n, 0, QString::number(n));
        grid.SetTextMatrix(n, 1, record.FacilityKind);
        grid.SetTextMatrix(n, 2, record.FacilityName);
        grid.SetTextMatrix(n, 3, record.Department);
        grid.SetTextMatrix(n, 4, record.Doctor);
        grid.SetTextMatrix(n, 5, record.Address);
        // The fare total is turned into a double for FormatThousands.
        grid.SetTextMatrix(n, 6, FormatThousands(double(record.FareTotal)));
    }
    WidenTextColumns(grid);
    // Unlike the other lists, the facility list gets a fixed width, no left position and no column
    // alignment from AlignNumberAndTexts.
    grid.SetWidth(10000);
    grid.SetVisible(true);
}

void LoadContentPickList(SharedState& state) {
    LoadKeywordList(state, state.Entry.VSFlexGrid4, FileKind::Content,
                    QStringLiteral("治療・検査内容"));
}

void LoadResultPickList(SharedState& state) {
    LoadKeywordList(state, state.Entry.VSFlexGrid5, FileKind::Result,
                    QStringLiteral("治療・検査結果"));
}

void RefreshPickListsOnMasterChange(SharedState& state) {
    // Each call adds one more handler, so calling it twice reloads each list twice; the handler
    // keeps a reference to state, which must outlive the handler list.
    state.MasterListChanged.push_back([&state](SharedState::MasterList list) {
        // Guarded reports a failure under ReadDataLabel instead of letting it leave the change
        // handler.
        Guarded(state, ReadDataLabel, [&] {
            switch (list) {
            case SharedState::MasterList::Family: LoadFamilyPickList(state); break;
            case SharedState::MasterList::Institution: LoadFacilityPickList(state); break;
            case SharedState::MasterList::Content: LoadContentPickList(state); break;
            case SharedState::MasterList::Result: LoadResultPickList(state); break;
            }
        });
    });
}

}  // namespace harumoa
