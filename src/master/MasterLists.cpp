/*
 * Loads, edits, checks and saves four master lists, Family, Institution, Content and Result, each
 * shown in its own grid of MasterState. In each grid, row 0 is the header and column 0 holds the
 * row's record number, or NewRowMarker for a row not yet stored. Loading reads every record of the
 * list's file into the grid and styles it. SaveList runs duplicate and list-specific checks and
 * then writes only the rows whose fingerprint differs from the stored record, while deleting and
 * saving the order rewrite the whole file from the grid. Each operation runs inside Guarded under
 * its label, and flags set inside tell afterwards what happened; a completed write reloads the
 * grid and calls NotifyMasterListChanged.
 */
#include "master/MasterLists.h"

#include "common/Failure.h"
#include "common/Paths.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "store/TextCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace harumoa {
namespace {

// Heights for data rows and the header row; AddListRow reuses DataRowHeight for an inserted row.
constexpr int DataRowHeight = 500;
constexpr int HeaderRowHeight = 350;
// The longest carrier, section and fare text a save keeps; InstitutionFromRow cuts longer ones
// with left().
constexpr int RouteTextLength = 22;

// LightRed marks refused or duplicate cells and the new-row marker, LightCyan flashes a written
// row, and White and Black are the colours checked or flashed cells go back to.
const Colour LightRed = QBColor(12);
const Colour LightCyan = QBColor(11);
const Colour White = QBColor(15);
const Colour Black = QBColor(0);

// Columns per list, column 0 included. Family has the number, name and relation; Content and
// Result have the number and one keyword. The return after the switch serves values outside the
// enumerators.
int ColumnCount(MasterList list) {
    switch (list) {
    case MasterList::Family: return 3;
    case MasterList::Institution: return FacilityColumn::Count;
    case MasterList::Content:
    case MasterList::Result: return 2;
    }
    return 2;
}

// The label each list's load runs under in Guarded.
const QString& LoaderLabel(MasterList list) {
    switch (list) {
    case MasterList::Family: return SetVsgrid22Label;
    case MasterList::Institution: return SetVsgrid23Label;
    case MasterList::Content: return SetVsgrid24Label;
    case MasterList::Result: return SetVsgrid25Label;
    }
    return SetVsgrid22Label;
}

// Header texts from column 0 on, with column 0 blank above the row numbers. The facility list has
// five fixed fields, three legs of three texts (nine), then the total, Rec and a blank: 18 texts
// in all.
QStringList Headers(MasterList list) {
    switch (list) {
    case MasterList::Family:
        return {QString(), QStringLiteral("受診者"), QStringLiteral("続柄")};
    case MasterList::Institution: {
        QStringList headers{QString(), QStringLiteral("医療機関/薬局区分"),
                            QStringLiteral("医療機関名/薬局名"), QStringLiteral("診察科名"),
                            QStringLiteral("担当医師名"), QStringLiteral("所在地")};
        for (int leg = 1; leg <= 3; ++leg)
            headers << QStringLiteral("交通機関%1").arg(leg)
                    << QStringLiteral("出発-到着%1").arg(leg)
                    << QStringLiteral("往復交通費%1").arg(leg);
        headers << QStringLiteral("往復交通費計") << QStringLiteral("Rec") << QString();
        return headers;
    }
    case MasterList::Content: return {QString(), QStringLiteral("治療・検査内容")};
    case MasterList::Result: return {QString(), QStringLiteral("治療・検査結果")};
    }
    return {};
}

// Hides a grid while many of its rows change and shows it again on every way
// out, failures included.
class HiddenWhileChanging {
public:
    // The previous visibility is kept, so a grid that was already hidden stays hidden after the
    // change.
    explicit HiddenWhileChanging(Grid& grid) : grid_(grid), wasVisible_(grid.Visible()) {
        grid_.SetVisible(false);
    }
    ~HiddenWhileChanging() { grid_.SetVisible(wasVisible_); }
    HiddenWhileChanging(const HiddenWhileChanging&) = delete;
    HiddenWhileChanging& operator=(const HiddenWhileChanging&) = delete;

private:
    Grid& grid_;
    bool wasVisible_;
};

// Rows below the header; max keeps a grid with no rows at 0 instead of -1.
int DataRows(const Grid& grid) { return std::max(0, grid.Rows() - 1); }

// Columns 1 to the last of one row, leaving out the number column.
CellRange DataCellsOfRow(const Grid& grid, int row) {
    return CellRange(row, 1, row, grid.Cols() - 1);
}

// ---- Records and table rows ----------------------------------------------------

void FillRow(Grid& grid, int row, const FamilyRecord& record) {
    grid.SetTextMatrix(row, 1, record.PersonName);
    grid.SetTextMatrix(row, 2, record.Relation);
}

// The total goes in as plain integer text, e.g. 1200 as "1200".
void FillRow(Grid& grid, int row, const InstitutionRecord& record) {
    grid.SetTextMatrix(row, FacilityColumn::Kind, record.FacilityKind);
    grid.SetTextMatrix(row, FacilityColumn::Name, record.FacilityName);
    grid.SetTextMatrix(row, FacilityColumn::Department, record.Department);
    grid.SetTextMatrix(row, FacilityColumn::Doctor, record.Doctor);
    grid.SetTextMatrix(row, FacilityColumn::Address, record.Address);
    for (int leg = 1; leg <= 3; ++leg) {
        const RouteLeg& route = record.Route[size_t(leg - 1)];
        grid.SetTextMatrix(row, FacilityColumn::Carrier(leg), route.Carrier);
        grid.SetTextMatrix(row, FacilityColumn::Section(leg), route.Section);
        grid.SetTextMatrix(row, FacilityColumn::Fare(leg), route.Fare);
    }
    grid.SetTextMatrix(row, FacilityColumn::FareTotal, QString::number(record.FareTotal));
}

void FillRow(Grid& grid, int row, const KeywordRecord& record) {
    grid.SetTextMatrix(row, 1, record.Keyword);
}

// A fare total as a whole number of yen: the leading number of the text,
// rounded half away from zero. A total beyond the record's range is an
// overflow, not a silently wrong number.
qint32 WholeFare(double value) {
    const qint64 whole = RoundWhole(value);
    if (whole > std::numeric_limits<qint32>::max() || whole < std::numeric_limits<qint32>::min())
        throw Failure::WithCode(ErrorCode::Overflow);
    return qint32(whole);
}

// How a row becomes a record: as the cells stand (deletion, new order), or
// as a save stores it (the address as typed without blanks around it, route
// texts cut to 22 characters). The comparison form is for comparing only:
// what the user typed is what flows into the payment records.
enum class RowForm { AsTheyStand, ForSave };

FamilyRecord FamilyFromRow(const Grid& grid, int row) {
    FamilyRecord record;
    record.PersonName = grid.TextMatrix(row, 1);
    record.Relation = grid.TextMatrix(row, 2);
    return record;
}

// Only ForSave trims and cuts: a 30-character carrier keeps its first 22 characters, and an
// address with spaces around it loses them. Both forms read the total through LeadingNumber and
// WholeFare.
InstitutionRecord InstitutionFromRow(const Grid& grid, int row, RowForm form) {
    InstitutionRecord record;
    record.FacilityKind = grid.TextMatrix(row, FacilityColumn::Kind);
    record.FacilityName = grid.TextMatrix(row, FacilityColumn::Name);
    record.Department = grid.TextMatrix(row, FacilityColumn::Department);
    record.Doctor = grid.TextMatrix(row, FacilityColumn::Doctor);
    record.Address = grid.TextMatrix(row, FacilityColumn::Address);
    if (form == RowForm::ForSave) record.Address = TrimAsciiSpaces(record.Address);
    for (int leg = 1; leg <= 3; ++leg) {
        RouteLeg& route = record.Route[size_t(leg - 1)];
        route.Carrier = grid.TextMatrix(row, FacilityColumn::Carrier(leg));
        route.Section = grid.TextMatrix(row, FacilityColumn::Section(leg));
        route.Fare = grid.TextMatrix(row, FacilityColumn::Fare(leg));
        if (form == RowForm::ForSave) {
            route.Carrier = route.Carrier.left(RouteTextLength);
            route.Section = route.Section.left(RouteTextLength);
            route.Fare = route.Fare.left(RouteTextLength);
        }
    }
    // WholeFare throws Overflow for a total outside qint32. That stops the whole encode or save,
    // not only this row.
    record.FareTotal = WholeFare(LeadingNumber(grid.TextMatrix(row, FacilityColumn::FareTotal)));
    return record;
}

KeywordRecord KeywordFromRow(const Grid& grid, int row) {
    KeywordRecord record;
    record.Keyword = grid.TextMatrix(row, 1);
    return record;
}

// The records of rows 1..n in table order, encoded for the list's file.
std::vector<QByteArray> EncodedRows(const Grid& grid, MasterList list) {
    // Rows are encoded AsTheyStand, so a rewrite keeps facility addresses and route texts uncut,
    // unlike the changed-row save. Table row n becomes record n of the file.
    std::vector<QByteArray> records;
    records.reserve(size_t(DataRows(grid)));
    for (int row = 1; row < grid.Rows(); ++row) {
        switch (list) {
        case MasterList::Family: records.push_back(Encode(FamilyFromRow(grid, row))); break;
        case MasterList::Institution:
            records.push_back(Encode(InstitutionFromRow(grid, row, RowForm::AsTheyStand)));
            break;
        case MasterList::Content:
        case MasterList::Result: records.push_back(Encode(KeywordFromRow(grid, row))); break;
        }
    }
    return records;
}

// ---- Loading ---------------------------------------------------------------

template <class Record>
void FillFromFile(SharedState& state, Grid& grid, MasterList list) {
    // The grid stays hidden through reading and styling, and its visibility comes back even when a
    // read throws.
    HiddenWhileChanging hidden(grid);
    {
        // The braces close the record file once every record is read, before the styling below.
        OpenedRecordFile file(state, FileKindOf(list));
        const int count = file.Count();
        // One row per record plus the header row.
        grid.SetRows(count + 1);
        grid.SetCols(ColumnCount(list));
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.Clear();
        const QStringList headers = Headers(list);
        for (int col = 0; col < headers.size(); ++col) grid.SetTextMatrix(0, col, headers[col]);
        for (int n = 1; n <= count; ++n) {
            const Record& record = file.Read<Record>(n);
            // Column 0 holds the record number, which WriteChangedRows reads back to find a row's
            // stored record; the facility list keeps a copy in its hidden RecordNo column.
            grid.SetTextMatrix(n, 0, QString::number(n));
            FillRow(grid, n, record);
            if (list == MasterList::Institution)
                grid.SetTextMatrix(n, FacilityColumn::RecordNo, QString::number(n));
        }
    }
    // The presentation.
    const int lastCol = grid.Cols() - 1;
    // In high contrast, ink and paper swap roles between background and text.
    if (state.IsHighContrast()) {
        grid.SetBackColour(state.InkColour);
        grid.SetForeColour(state.PaperColour);
    } else {
        grid.SetBackColour(state.PaperColour);
        grid.SetForeColour(Rgb(0, 0, 0));
    }
    grid.SetRowHeight(-1, DataRowHeight);
    grid.SetRowHeight(0, HeaderRowHeight);
    grid.SetColAlignment(0, GridAlignment::RightCenter);
    grid.SetCellAlignment(CellRange(0, 1, 0, lastCol), GridAlignment::CenterCenter);
    switch (list) {
    case MasterList::Family:
        grid.SetColWidth(0, 600);
        grid.SetColWidth(1, 1500);
        // The relation column: 500 twips, or wider when its header or a
        // relation would not fit.
        grid.AutoSize(2, 2, 50);
        grid.SetColWidth(2, std::max(500, grid.ColWidth(2)));
        break;
    case MasterList::Institution: {
        const CellRange all(0, 0, grid.Rows() - 1, lastCol);
        grid.SetFontName(QStringLiteral("Meiryo UI"));
        grid.SetCellFontName(all, QStringLiteral("Meiryo UI"));
        grid.SetCellFontUnderline(all, false);
        grid.SetCellFontStrikethrough(all, false);
        grid.SetCellFontSize(CellRange(0, 0, 0, lastCol), 8);
        // Widths come from the contents first; then the number and address columns get fixed
        // widths and RecordNo is hidden.
        grid.AutoSize(1, lastCol, 50);
        grid.SetColWidth(0, 700);
        grid.SetColWidth(FacilityColumn::Address, 2500);
        grid.SetColHidden(FacilityColumn::RecordNo, true);
        break;
    }
    case MasterList::Content:
    case MasterList::Result:
        grid.AutoSize(1, 1, 50);
        grid.SetColWidth(0, 700);
        break;
    }
    // Editing and row dragging are switched on after each load; the list operations turn dragging
    // off for all four tables through RowDraggingOff.
    grid.SetEditable(GridEditable::KeyboardMouse);
    grid.SetRowDragging(true);
}

void LoadInto(SharedState& state, Grid& grid, MasterList list) {
    // Each list is read with its own record type, and Content and Result share KeywordRecord.
    Guarded(state, LoaderLabel(list), [&] {
        switch (list) {
        case MasterList::Family: FillFromFile<FamilyRecord>(state, grid, list); break;
        case MasterList::Institution: FillFromFile<InstitutionRecord>(state, grid, list); break;
        case MasterList::Content:
        case MasterList::Result: FillFromFile<KeywordRecord>(state, grid, list); break;
        }
    });
}

void RowDraggingOff(MasterState& master) {
    for (const MasterList list : AllMasterLists) master.Table(list).SetRowDragging(false);
}

// Ends an edit in progress, when a callback is set, so its text is in the cells before a save
// reads them.
void EndCellEdit(MasterState& master) {
    if (master.EndCellEdit) master.EndCellEdit();
}

void ShowDuplicateRefusal(SharedState& state) {
    state.ui.Message(state.MessageLines.Compose({QStringLiteral("重複データがあります。"),
                                                 QStringLiteral("修正をお願いします。")}),
                     MessageIcon::Error, MessageButtons::Ok);
}

// The amount cells of the facility table (fares 1–3 and their total).
constexpr std::array<int, 4> AmountColumns = {FacilityColumn::Fare(1), FacilityColumn::Fare(2),
                                              FacilityColumn::Fare(3), FacilityColumn::FareTotal};

// The value a save reads from a fare cell: the number the text reads as
// (separators allowed), rounded to whole yen; 0 when it is no number.
double RoundedFare(const QString& text) {
    // Example: "1,234.4" gives 1234, and text IsNumericText rejects, such as "abc", counts as 0.
    if (!IsNumericText(text)) return 0.0;
    return double(RoundWhole(QString(text).remove(u',').trimmed().toDouble()));
}

// SaveList uses RoundedFares and SaveListOrder uses LeadingNumbers.
enum class TotalRule { RoundedFares, LeadingNumbers };

// The fare check of a facility save: cells with text that is no number are
// painted light red; every row's total is recomputed. Returns whether every
// amount cell passed (else the refusal is shown).
bool CheckFares(SharedState& state, Grid& grid, TotalRule rule) {
    // Totals are rewritten in every row even when the check fails, e.g. fares "300" and "1,200"
    // give "1500" under RoundedFares. Empty amount cells pass. A red cell stays red until
    // ResetBackgrounds runs at the next duplicate check.
    int wrong = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        for (const int col : AmountColumns) {
            const QString text = grid.TextMatrix(row, col).trimmed();
            if (!text.isEmpty() && !IsNumericText(text)) {
                grid.SetCellBackColour(CellRange(row, col), LightRed);
                ++wrong;
            }
        }
        double total = 0.0;
        for (int leg = 1; leg <= 3; ++leg) {
            const QString fare = grid.TextMatrix(row, FacilityColumn::Fare(leg));
            total += rule == TotalRule::RoundedFares ? RoundedFare(fare) : LeadingNumber(fare);
        }
        grid.SetTextMatrix(row, FacilityColumn::FareTotal, NumberText(total));
    }
    if (wrong == 0) return true;
    state.ui.Message(
        QStringLiteral("金額の項目に文字が入力されています。　保存を中止します。"),
        MessageIcon::None, MessageButtons::Ok);
    return false;
}

// The kind check of a facility save: the first row with a kind that is not
// accepted is painted light red while the refusal is shown.
bool CheckFacilityKinds(SharedState& state, Grid& grid) {
    // The kind must match one of AcceptedFacilityKinds exactly. Rows that pass are painted white,
    // and the check stops at the first row that fails, whose cell is red only while the message is
    // shown.
    for (int row = 1; row < grid.Rows(); ++row) {
        const CellRange cell(row, FacilityColumn::Kind);
        if (IsAcceptedFacilityKind(grid.TextMatrix(row, FacilityColumn::Kind))) {
            grid.SetCellBackColour(cell, White);
            continue;
        }
        grid.SetCellBackColour(cell, LightRed);
        state.ui.Message(QStringLiteral("1列目の医療機関/薬局区分が不適切です。 \r"
                                        "右クリックでメニューから選択してください。"),
                         MessageIcon::None, MessageButtons::Ok);
        grid.SetCellBackColour(cell, White);
        return false;
    }
    return true;
}

// A single row whose keyword is empty or only ASCII spaces refuses the whole save, with the
// message for its list.
bool CheckKeywordsPresent(SharedState& state, const Grid& grid, MasterList list) {
    for (int row = 1; row < grid.Rows(); ++row) {
        if (!TrimAsciiSpaces(grid.TextMatrix(row, 1)).isEmpty()) continue;
        state.ui.Message(list == MasterList::Content
                             ? QStringLiteral("治療・検査内容の登録がないので処理を中止します。     ")
                             : QStringLiteral("治療・検査結果の登録がないので処理を中止します。     "),
                         MessageIcon::None, MessageButtons::Ok);
        return false;
    }
    return true;
}

// Writes the row at its record number when it differs from the stored record
// and flashes it; returns whether it was written.
template <class Record>
bool WriteIfChanged(SharedState& state, OpenedRecordFile& file, Grid& grid, int row,
                    const Record& filled, int recordNo, const QString& oldFingerprint,
                    MasterList list) {
    // Equal fingerprints mean nothing to write, so an unchanged row is neither written nor
    // flashed. A written row flashes for 0.2 seconds and then goes back to white for Family and to
    // black for the other lists.
    if (RowFingerprint(filled) == oldFingerprint) return false;
    file.Write(recordNo, filled);
    const CellRange cell(row, 1);
    grid.SetCellBackColour(cell, LightCyan);
    state.ui.WaitSeconds(0.2);
    grid.SetCellBackColour(cell, list == MasterList::Family ? White : Black);
    return true;
}

// Step 4 of a save: every new or changed row written. Returns how many.
int WriteChangedRows(SharedState& state, Grid& grid, MasterList list) {
    // Rows are visited in table order, and each is either appended or written at its record
    // number. AddListRow never marks a second pending row, so countAtOpen + 1 names exactly one
    // record past the file's end.
    OpenedRecordFile file(state, FileKindOf(list));
    const int countAtOpen = file.Count();
    int written = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        const bool pending = IsPendingRow(grid, row);
        int recordNo = 0;
        if (pending) {
            recordNo = countAtOpen + 1;
            // The marker's red is reset; its text stays until the reload after the save.
            grid.SetCellForeColour(CellRange(row, 0), Black);
        } else {
            const int numberCol = list == MasterList::Institution ? FacilityColumn::RecordNo : 0;
            // The record number comes from the text of column 0, or of the hidden RecordNo column
            // for facilities, e.g. "7" writes back to record 7.
            recordNo = int(LeadingNumber(grid.TextMatrix(row, numberCol)));
        }
        switch (list) {
        case MasterList::Family: {
            const QString old =
                pending ? NewRowFingerprint : RowFingerprint(file.Read<FamilyRecord>(recordNo));
            written += WriteIfChanged(state, file, grid, row, FamilyFromRow(grid, row), recordNo,
                                      old, list);
            break;
        }
        case MasterList::Institution: {
            const QString old = pending ? NewRowFingerprint
                                        : RowFingerprint(file.Read<InstitutionRecord>(recordNo));
            // Facility rows are compared and written in the ForSave form.
            written += WriteIfChanged(state, file, grid, row,
                                      InstitutionFromRow(grid, row, RowForm::ForSave), recordNo,
                                      old, list);
            break;
        }
        case MasterList::Content:
        case MasterList::Result: {
            const QString old =
                pending ? NewRowFingerprint : RowFingerprint(file.Read<KeywordRecord>(recordNo));
            written += WriteIfChanged(state, file, grid, row, KeywordFromRow(grid, row), recordNo,
                                      old, list);
            break;
        }
        }
    }
    return written;
}

// Keeps at most limit items in their order, e.g. 150 defaults with limit 100 give the first 100.
template <class Items>
std::vector<KeywordRecord> KeywordRecords(const Items& keywords, int limit) {
    std::vector<KeywordRecord> records;
    for (const QString& keyword : keywords) {
        if (int(records.size()) >= limit) break;
        records.push_back(KeywordRecord{keyword});
    }
    return records;
}

}  // namespace

// ---- MasterState and small helpers -------------------------------------------

Grid& MasterState::Table(MasterList list) {
    // Maps each list to its grid; the return after the switch serves values outside the
    // enumerators.
    switch (list) {
    case MasterList::Family: return VSFlexGrid2;
    case MasterList::Institution: return VSFlexGrid3;
    case MasterList::Content: return VSFlexGrid4;
    case MasterList::Result: return VSFlexGrid5;
    }
    return VSFlexGrid2;
}

const Grid& MasterState::Table(MasterList list) const {
    // Reuses the non-const lookup, which changes nothing.
    return const_cast<MasterState*>(this)->Table(list);
}

FileKind FileKindOf(MasterList list) {
    switch (list) {
    case MasterList::Family: return FileKind::Family;
    case MasterList::Institution: return FileKind::Institution;
    case MasterList::Content: return FileKind::Content;
    case MasterList::Result: return FileKind::Result;
    }
    return FileKind::Family;
}

// Seven kinds; IsAcceptedFacilityKind matches them exactly.
QStringList AcceptedFacilityKinds() {
    return {QStringLiteral("医療機関"), QStringLiteral("医院"),   QStringLiteral("クリニック"),
            QStringLiteral("診療所"),   QStringLiteral("病院"),   QStringLiteral("薬局"),
            QStringLiteral("その他")};
}

bool IsAcceptedFacilityKind(const QString& text) {
    return AcceptedFacilityKinds().contains(text);
}

// Fingerprints join cleaned field texts and serve only to tell whether a row differs from its
// stored record.
QString RowFingerprint(const FamilyRecord& record) {
    return CleanFieldText(record.PersonName) + CleanFieldText(record.Relation);
}

QString RowFingerprint(const InstitutionRecord& record) {
    QString print = CleanFieldText(record.FacilityKind) + CleanFieldText(record.FacilityName) +
                    CleanFieldText(record.Department) + CleanFieldText(record.Doctor) +
                    CleanFieldText(record.Address);
    // The three carriers come first, then the three sections, then the three fares, and last the
    // total as a number.
    for (const int item : {RouteItem::Carrier, RouteItem::Section, RouteItem::Fare})
        for (int leg = 1; leg <= 3; ++leg) print += CleanFieldText(record.RouteText(leg, item));
    return print + QString::number(record.FareTotal);
}

QString RowFingerprint(const KeywordRecord& record) { return CleanFieldText(record.Keyword); }

// Bounds are checked here, so any row number may be passed; row 0 never counts as pending.
bool IsPendingRow(const Grid& grid, int row) {
    return row >= 1 && row < grid.Rows() && grid.Cols() > 0 &&
           grid.TextMatrix(row, 0) == NewRowMarker;
}

Colour NormalBackColour(const SharedState& state) {
    return state.IsHighContrast() ? state.InkColour : state.PaperColour;
}

// Data cells only: the header row and the number column keep their colours, and a table without a
// data cell is left alone.
void ResetBackgrounds(const SharedState& state, Grid& grid) {
    if (grid.Rows() < 2 || grid.Cols() < 2) return;
    grid.SetCellBackColour(CellRange(1, 1, grid.Rows() - 1, grid.Cols() - 1),
                           NormalBackColour(state));
}

// Whole finite values below 1e15 print without a fraction, so 1200.0 gives "1200". Other values
// use the 15-digit form: 12.5 gives "12.5" and 1e16 gives "1e+16".
QString NumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// ---- Loading -----------------------------------------------------------------

void SetVsgrid22(SharedState& state, MasterState& master) {
    LoadInto(state, master.VSFlexGrid2, MasterList::Family);
}
void SetVsgrid23(SharedState& state, MasterState& master) {
    LoadInto(state, master.VSFlexGrid3, MasterList::Institution);
}
void SetVsgrid24(SharedState& state, MasterState& master) {
    LoadInto(state, master.VSFlexGrid4, MasterList::Content);
}
void SetVsgrid25(SharedState& state, MasterState& master) {
    LoadInto(state, master.VSFlexGrid5, MasterList::Result);
}

void LoadMasterList(SharedState& state, MasterState& master, MasterList list) {
    LoadInto(state, master.Table(list), list);
}

// Loads Family, Institution, Content and Result in that order, each under its own label.
void LoadAllMasterLists(SharedState& state, MasterState& master) {
    SetVsgrid22(state, master);
    SetVsgrid23(state, master);
    SetVsgrid24(state, master);
    SetVsgrid25(state, master);
}

// ---- The list operations -------------------------------------------------------

void AddListRow(SharedState& state, MasterState& master) {
    // A new row always goes to row 1, marked by NewRowMarker in column 0 and scrolled into view.
    Guarded(state, AddListRowLabel, [&] {
        RowDraggingOff(master);
        Grid& grid = master.ShownTable();
        const auto markNewRow = [&] {
            grid.SetTextMatrix(1, 0, NewRowMarker);
            grid.SetCellForeColour(CellRange(1, 0), LightRed);
            grid.SetRowHeight(1, DataRowHeight);
            grid.SetTopRow(1);
        };
        // An empty table grows to one blank data row instead of inserting one; this path returns
        // before ResetBackgrounds.
        if (DataRows(grid) == 0) {
            grid.SetRows(2);
            for (int col = 0; col < grid.Cols(); ++col) grid.SetTextMatrix(1, col, QString());
            markNewRow();
            return;
        }
        bool hasPending = false;
        for (int row = 1; row < grid.Rows(); ++row) hasPending = hasPending || IsPendingRow(grid, row);
        // With a pending row already present nothing is inserted, so at most one new row exists at
        // a time.
        if (!hasPending) {
            grid.InsertRow(1);
            markNewRow();
        }
        ResetBackgrounds(state, grid);
    });
}

void DeleteListRow(SharedState& state, MasterState& master) {
    const MasterList list = master.Shown;
    Grid& grid = master.ShownTable();
    bool removed = false;
    bool rewritten = false;
    Guarded(state, DeleteListRowLabel, [&] {
        RowDraggingOff(master);
        ResetBackgrounds(state, grid);
        // A pending row is only taken off the grid; the file is not touched and no reload follows.
        for (int row = 1; row < grid.Rows(); ++row) {
            if (!IsPendingRow(grid, row)) continue;
            grid.RemoveItem(row);
            grid.SetRow(0);
            return;
        }
        const int current = grid.Row();
        if (current < 1 || current >= grid.Rows()) {
            state.ui.Message(QStringLiteral("行を選択してください。"), MessageIcon::None,
                             MessageButtons::Ok);
            return;
        }
        // Colours are saved so that a no answer puts them back, with backs[col - 1] belonging to
        // column col.
        std::vector<Colour> backs;
        for (int col = 1; col < grid.Cols(); ++col) backs.push_back(grid.CellBackColour(current, col));
        grid.SetCellBackColour(DataCellsOfRow(grid, current), LightRed);
        const bool yes = state.ui.Ask(state.MessageLines.Compose(
            {QStringLiteral("現在選択されている行のデータを削除します。"),
             QStringLiteral("実行しますか?")}));
        if (!yes) {
            for (int col = 1; col < grid.Cols(); ++col)
                grid.SetCellBackColour(CellRange(current, col), backs[size_t(col - 1)]);
            return;
        }
        // The row leaves the grid before the rewrite, so EncodedRows no longer holds it, and the
        // records after it move up one number in the file.
        grid.RemoveItem(current);
        removed = true;
        // The file is rebuilt from every remaining row, however many, in a
        // temporary file that replaces the old one only once it is complete.
        RewriteRecordFile(state, FileKindOf(list), EncodedRows(grid, list));
        rewritten = true;
    });
    if (removed && !rewritten) {
        // The file kept the row (full disk, say): the list shows it again,
        // so that the screen never claims a deletion the file did not take.
        Guarded(state, ReloadListLabel, [&] { LoadMasterList(state, master, list); });
        return;
    }
    if (!rewritten) return;
    // Reloading renumbers the rows from the rewritten file.
    LoadMasterList(state, master, list);
    state.NotifyMasterListChanged(list);
    // A Family list left empty gets a warning after the deletion, which is already stored by then.
    if (list == MasterList::Family && DataRows(grid) == 0) {
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("受診者名が登録されていません。"),
                                                     QStringLiteral("最低1名の登録をお願いします。")}),
                         MessageIcon::Error, MessageButtons::Ok);
    }
}

// Reloading drops every unsaved edit, a pending new row included.
void ReloadList(SharedState& state, MasterState& master) {
    Guarded(state, ReloadListLabel, [&] {
        LoadMasterList(state, master, master.Shown);
        state.NotifyMasterListChanged(master.Shown);
    });
}

// Earlier marks are cleared first; with fewer than two data rows there can be no duplicate.
bool FindDuplicateRows(SharedState& state, MasterState& master, MasterList list) {
    Grid& grid = master.Table(list);
    ResetBackgrounds(state, grid);
    const int rows = DataRows(grid);
    if (rows < 2) return false;
    // Index 0 stays unused so that keys[row] lines up with grid rows.
    std::vector<QString> keys(size_t(rows + 1));
    for (int row = 1; row <= rows; ++row) {
        switch (list) {
        // Family rows compare by name alone, so one name entered twice with different relations
        // still counts as a duplicate.
        case MasterList::Family: keys[size_t(row)] = MatchKey(grid.TextMatrix(row, 1)); break;
        case MasterList::Institution:
            // Joined with a separator no cell holds, so that "AB" + "C" and
            // "A" + "BC" stay different.
            keys[size_t(row)] = MatchKey(grid.TextMatrix(row, FacilityColumn::Kind)) + u'\x1f' +
                                MatchKey(grid.TextMatrix(row, FacilityColumn::Name)) + u'\x1f' +
                                MatchKey(grid.TextMatrix(row, FacilityColumn::Department));
            break;
        case MasterList::Content:
        // Keyword lists compare raw cell text, without MatchKey.
        case MasterList::Result: keys[size_t(row)] = grid.TextMatrix(row, 1); break;
        }
    }
    // Pairs are compared in order and the scan stops at the first match, marking the earlier row
    // i. For example, with rows 2 and 5 equal, row 2 is painted and scrolled to the top.
    for (int i = 1; i < rows; ++i) {
        for (int j = i + 1; j <= rows; ++j) {
            if (keys[size_t(i)] != keys[size_t(j)]) continue;
            switch (list) {
            case MasterList::Family:
                grid.SetCellBackColour(CellRange(i, 1), LightRed);
                grid.SetRow(i);
                break;
            case MasterList::Institution:
                grid.SetCellBackColour(CellRange(i, 1, i, 3), LightRed);
                grid.SetRow(i);
                break;
            case MasterList::Content: grid.SetCellBackColour(CellRange(i, 1), QBColor(1)); break;
            case MasterList::Result: grid.SetCellBackColour(CellRange(i, 1), QBColor(2)); break;
            }
            grid.SetTopRow(i);
            return list != MasterList::Content;
        }
    }
    return false;
}

namespace {

// Every cell text of the table below its header row.
QStringList TableTexts(const Grid& grid) {
    // Column 0 and hidden columns are included, so every text in the data rows goes to
    // ConfirmStorableTexts.
    QStringList texts;
    for (int row = 1; row < grid.Rows(); ++row)
        for (int col = 0; col < grid.Cols(); ++col) texts.append(grid.TextMatrix(row, col));
    return texts;
}

}  // namespace

// The checks run in this order, and the first refusal ends the save with nothing written:
// duplicates, then the list's own rules, then storable texts.
void SaveList(SharedState& state, MasterState& master) {
    const MasterList list = master.Shown;
    Grid& grid = master.ShownTable();
    int written = 0;
    bool completed = false;
    Guarded(state, SaveListLabel, [&] {
        EndCellEdit(master);
        RowDraggingOff(master);
        if (FindDuplicateRows(state, master, list)) {
            ShowDuplicateRefusal(state);
            return;
        }
        switch (list) {
        case MasterList::Family: break;
        case MasterList::Institution:
            if (!CheckFacilityKinds(state, grid)) return;
            if (!CheckFares(state, grid, TotalRule::RoundedFares)) return;
            break;
        case MasterList::Content:
        case MasterList::Result:
            if (!CheckKeywordsPresent(state, grid, list)) return;
            break;
        }
        if (!ConfirmStorableTexts(state, TableTexts(grid))) return;
        written = WriteChangedRows(state, grid, list);
        completed = true;
    });
    // A check that refused, or a failure half-way, leaves the table as it is.
    if (!completed) return;
    // The facility table reloads even when nothing was written, so the totals CheckFares put into
    // the cells give way to the stored ones.
    if (written > 0 || list == MasterList::Institution) LoadMasterList(state, master, list);
    if (written > 0) state.NotifyMasterListChanged(list);
}

// Only duplicates and, for facilities, fares are checked here, and the whole file is rewritten
// instead of only the changed rows.
void SaveListOrder(SharedState& state, MasterState& master) {
    const MasterList list = master.Shown;
    Grid& grid = master.ShownTable();
    bool rewritten = false;
    Guarded(state, SaveListOrderLabel, [&] {
        EndCellEdit(master);
        if (FindDuplicateRows(state, master, list)) {
            ShowDuplicateRefusal(state);
            return;
        }
        if (list == MasterList::Institution && !CheckFares(state, grid, TotalRule::LeadingNumbers))
            return;
        // Column 0 is renumbered 1 to n to match the record numbers of the rewritten file; a
        // pending row's marker is overwritten as well.
        for (int row = 1; row < grid.Rows(); ++row) grid.SetTextMatrix(row, 0, QString::number(row));
        // Every record is written in table order. The file is rebuilt whole, so
        // a failure half-way can neither mix old and new order nor lose an
        // entry.
        RewriteRecordFile(state, FileKindOf(list), EncodedRows(grid, list));
        rewritten = true;
    });
    if (!rewritten) return;
    LoadMasterList(state, master, list);
    state.NotifyMasterListChanged(list);
}

// A no answer leaves the moved rows unsaved on screen; for facilities the message adds how to undo
// the move by reloading.
void AfterRowMove(SharedState& state, MasterState& master) {
    QStringList lines{QStringLiteral("行の入れ替えがありました。"),
                      QStringLiteral("この状態を保存しますか？")};
    if (master.Shown == MasterList::Institution)
        lines << QStringLiteral("　入替を戻すのは再読込をクリック");
    if (state.ui.Ask(state.MessageLines.Compose(lines))) SaveListOrder(state, master);
}

// Only amount cells of a data row in a full facility table count. The edited cell is rewritten as
// its number, and the total becomes the sum of the three fares' leading numbers, so an edit to the
// total cell itself is replaced by that sum.
void RecalcFareTotal(Grid& grid, int row, int col) {
    const bool amount = std::find(AmountColumns.begin(), AmountColumns.end(), col) != AmountColumns.end();
    if (!amount || row < 1 || row >= grid.Rows() || grid.Cols() < FacilityColumn::Count) return;
    grid.SetTextMatrix(row, col, NumberText(LeadingNumber(MatchKey(grid.TextMatrix(row, col)))));
    double total = 0.0;
    for (int leg = 1; leg <= 3; ++leg)
        total += LeadingNumber(grid.TextMatrix(row, FacilityColumn::Fare(leg)));
    grid.SetTextMatrix(row, FacilityColumn::FareTotal, NumberText(total));
}

// An empty table returns before the direction changes. The direction is kept per list and flips on
// each click, so from any value but 1 the next sort is ascending. The arrow in cell (0,0) shows
// the order.
void SortByHeader(SharedState& state, MasterState& master, MasterList list, int col) {
    Grid& grid = master.Table(list);
    if (DataRows(grid) == 0) return;
    Guarded(state, HeaderSortLabel, [&] {
        HiddenWhileChanging hidden(grid);
        grid.SetCol(col);
        int& direction = master.SortDirectionOf(list);
        direction = direction == 1 ? -1 : 1;
        grid.Sort(direction == 1 ? GridSortOrder::GenericAscending
                                 : GridSortOrder::GenericDescending);
        grid.SetTextMatrix(0, 0, direction == 1 ? QStringLiteral("▲") : QStringLiteral("▼"));
        if (grid.Rows() > 10) grid.SetTopRow(1);
    });
}

// ---- Default keyword lists ---------------------------------------------------------

void RegenerateKeywordLists(SharedState& state) {
    const bool go = state.ui.Ask(state.MessageLines.Compose(
        {QStringLiteral("ユーザーデータおよびサンプルデータの"),
         QStringLiteral("検査内容.dat と検査結果.dat を削除して"),
         QStringLiteral("デフォルトデータに置き換えます。"),
         QStringLiteral("注意：ユーザーが登録したデータも削除されます。"),
         QStringLiteral("実行しますか?")}));
    if (!go) return;
    const QString remembered = state.DataFolder;
    bool contentsWritten = false;
    bool resultsWritten = false;
    bool completed = false;
    bool declined = false;
    // Which files were replaced, so that a run stopped part-way (full disk)
    // can say which lists are new and which are still the user's own.
    QStringList replaced;
    Guarded(state, RegenerateKeywordListsLabel, [&] {
        // RewriteRecordFile takes no folder, so DataFolder is switched for each pass. This guard
        // puts the remembered folder back on every way out, failures included.
        struct RestoreFolder {
            SharedState& state;
            QString folder;
            ~RestoreFolder() { state.DataFolder = folder; }
        } restore{state, remembered};
        // Each folder gets Content first and then, after a second question, Result. Declining
        // there stops both passes, so declining in the sample folder leaves the user folder
        // untouched.
        for (const QString& folder : {SampleDataFolder(), UserDataFolder()}) {
            state.DataFolder = folder;
            const QString dataSet = folder == SampleDataFolder() ? QStringLiteral("サンプルデータの")
                                                                 : QStringLiteral("ユーザーデータの");
            // At most 100 content and 200 result keywords are written.
            RewriteRecordFile(state, FileKind::Content, KeywordRecords(DefaultContentList(), 100));
            contentsWritten = true;
            replaced << dataSet + RecordFileName(FileKind::Content);
            if (!state.ui.Ask(state.MessageLines.Compose(
                    {QStringLiteral("検査結果.dat を削除して初期化します。"),
                     QStringLiteral("実行しますか?")}))) {
                declined = true;
                return;
            }
            RewriteRecordFile(state, FileKind::Result, KeywordRecords(DefaultResultList(), 200));
            resultsWritten = true;
            replaced << dataSet + RecordFileName(FileKind::Result);
        }
        completed = true;
    });
    // The partial-run message appears only after a failure, not after a decline, and only when at
    // least one file was replaced.
    if (!completed && !declined && !replaced.isEmpty()) {
        QStringList lines{QStringLiteral("途中で中断しました。次のファイルだけをデフォルトデータに置き換えました。")};
        for (const QString& file : replaced) lines << QStringLiteral("　") + file;
        lines << QStringLiteral("ほかのファイルは元のままです。");
        state.ui.Message(state.MessageLines.Compose(lines), MessageIcon::Error, MessageButtons::Ok);
    }
    if (completed) {
        state.ui.Message(state.MessageLines.Compose({QStringLiteral("検査内容.dat および検査結果.dat を"),
                                                     QStringLiteral("デフォルトデータに置き換えました。")}),
                         MessageIcon::Information, MessageButtons::Ok);
    }
    // Whatever was replaced, the data-entry screen shows it.
    if (contentsWritten) state.NotifyMasterListChanged(MasterList::Content);
    if (resultsWritten) state.NotifyMasterListChanged(MasterList::Result);
}

// ---- Relations ---------------------------------------------------------------------

QString RelationOf(SharedState& state, const QString& name) {
    // Reads the family file into a grid that is never shown. The first row whose name equals name
    // exactly gives the relation, and no match gives an empty string.
    Grid family;
    LoadInto(state, family, MasterList::Family);
    for (int row = 1; row < family.Rows(); ++row)
        if (family.Cols() > 2 && family.TextMatrix(row, 1) == name) return family.TextMatrix(row, 2);
    return QString();
}

namespace {

// The family member of 家族.dat whose name has the comparison form of
// `name` (the last such record), nothing when none has.
std::optional<FamilyRecord> StoredFamilyMember(SharedState& state, const QString& name) {
    const QString wanted = MatchKey(CleanFieldText(name));
    std::optional<FamilyRecord> found;
    OpenedRecordFile file(state, FileKind::Family);
    for (int n = 1; n <= file.Count(); ++n) {
        const FamilyRecord& record = file.Read<FamilyRecord>(n);
        if (MatchKey(CleanFieldText(record.PersonName)) == wanted) found = record;
    }
    return found;
}

}  // namespace

QString StoredRelationOf(SharedState& state, const QString& name) {
    // UnregisteredRelation is returned when no member matches or the lookup fails inside Guarded.
    QString relation = UnregisteredRelation;
    Guarded(state, StoredRelationOfLabel, [&] {
        if (const auto member = StoredFamilyMember(state, name))
            relation = CleanFieldText(member->Relation);
    });
    return relation;
}

QString StoredFamilyName(SharedState& state, const QString& name) {
    // Empty when no member matches; otherwise the stored name in its cleaned form, which can
    // differ from name.
    QString stored;
    Guarded(state, StoredRelationOfLabel, [&] {
        if (const auto member = StoredFamilyMember(state, name))
            stored = CleanFieldText(member->PersonName);
    });
    return stored;
}

}  // namespace harumoa
