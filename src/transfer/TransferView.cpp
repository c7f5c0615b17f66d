#include "TransferView.h"

#include "Totals.h"
#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "records/RecordList.h"
#include "records/ReceiptArchive.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace harumoa {
namespace {

namespace Col = TransferGridColumn;

constexpr int RunningNoWidth = 700;
constexpr int FitExtra = 50;
constexpr int ScrollBackRows = 10;
const QString DeletedPerson = QStringLiteral("削除");

// Shows the grid again when the operation ends, however it ends.
struct HiddenWhileWorking {
    explicit HiddenWhileWorking(Grid& g) : grid(g) { grid.SetVisible(false); }
    ~HiddenWhileWorking() { grid.SetVisible(true); }
    Grid& grid;
};

void ApplyLayout(Grid& grid) {
    grid.SetColWidth(Col::RunningNo, RunningNoWidth);
    // The amounts are measured as shown, with their separators.
    for (int c = Col::MedicalCost; c <= Col::Reimbursed; ++c) grid.SetColFormat(c, AmountPattern);
    grid.AutoSize(1, Col::Count - 1, FitExtra);
    grid.SetColHidden(Col::OwnRecordNo, true);
    grid.SetColHidden(Col::LinkedAppointment, true);
    grid.SetCellAlignment(CellRange(0, 1, 0, Col::Count - 1), GridAlignment::CenterCenter);
}

void ShowAllRows(Grid& grid) {
    if (grid.Rows() > 0) grid.SetRowHidden(-1, false);
}

void SearchKeyword(Grid& grid, const QString& keyword) {
    const int lastCol = std::min(grid.Cols() - 1, Col::Count - 1);
    // The rows repeat their names, facilities, dates and amounts, and the
    // grid hands out one shared copy of each distinct text: each is put in
    // its comparison form and searched once, found again by where its
    // characters lie (the grid keeps them in place during the search).
    QHash<std::pair<const QChar*, qsizetype>, bool> holdsKeyword;
    const auto holds = [&](const QString& text) {
        const std::pair place{text.constData(), text.size()};
        auto known = holdsKeyword.constFind(place);
        if (known == holdsKeyword.constEnd())
            known = holdsKeyword.insert(place, MatchKey(text).contains(keyword));
        return *known;
    };
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.RowHidden(row)) continue;
        bool found = false;
        for (int col = 1; col <= lastCol && !found; ++col) found = holds(grid.TextMatrix(row, col));
        if (!found) grid.SetRowHidden(row, true);
    }
}

QString DuplicateKeyOf(const Grid& grid, int row) {
    return grid.TextMatrix(row, Col::PaymentDate) + grid.TextMatrix(row, Col::Person) +
           grid.TextMatrix(row, Col::FacilityName) + grid.TextMatrix(row, Col::Department);
}

// Every pair of rows i < k with equal keys, where row i is not a deleted
// record, colours row i from the date and row k from the patient. Grouping
// the rows by key colours the same cells in linear time: a row is coloured
// from the date when it is not deleted and a later row shares its key, and
// from the patient when an earlier row that is not deleted shares it.
void MarkDuplicates(Grid& grid) {
    const int last = grid.Rows() - 1;
    if (last < 2) return;
    std::vector<QString> keys(size_t(grid.Rows()));
    for (int row = 1; row <= last; ++row) keys[size_t(row)] = DuplicateKeyOf(grid, row);
    std::vector<bool> hasLater(size_t(grid.Rows()), false);
    QSet<QString> seen;
    for (int row = last; row >= 1; --row) {
        const QString& key = keys[size_t(row)];
        if (seen.contains(key))
            hasLater[size_t(row)] = true;
        else
            seen.insert(key);
    }
    QSet<QString> keptEarlier;  // keys of rows seen so far that are not deleted
    for (int row = 1; row <= last; ++row) {
        const QString& key = keys[size_t(row)];
        const bool deleted = grid.TextMatrix(row, Col::Person) == DeletedPerson;
        if (!deleted && hasLater[size_t(row)])
            grid.SetCellBackColour(CellRange(row, Col::PaymentDate, row, Col::Department), DuplicateColour);
        else if (keptEarlier.contains(key))
            grid.SetCellBackColour(CellRange(row, Col::Person, row, Col::Department), DuplicateColour);
        if (!deleted) keptEarlier.insert(key);
    }
}

void FullSearch(SharedState& state, TransferState& view) {
    ShowAllRows(view.VSFlexGrid1);
    絞込検索(state, view);
}

}  // namespace

qint64 TransferAmount(const Grid& grid, int row, int col) {
    return AmountTextValue(grid.TextMatrix(row, col));
}

void S転送データ表示(SharedState& state, TransferState& view) {
    Grid& grid = view.VSFlexGrid1;
    const Grid& list = state.Entry.VSFlexGrid8;
    HiddenWhileWorking hidden(grid);
    Guarded(state, TransferViewLabel, [&] {
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetRows(std::max(list.Rows(), 1));
        grid.SetCols(Col::Count);
        // A fresh view: no row stays hidden or coloured from a search over
        // the rows that were here before, since they now hold other records.
        grid.Clear();
        ShowAllRows(grid);
        grid.SetEditable(GridEditable::None);
        const int copiedCols = std::min(list.Cols(), Col::Count);
        for (int c = 1; c < copiedCols; ++c) grid.SetTextMatrix(0, c, list.TextMatrix(0, c));

        int n = 0;
        for (int row = 1; row < list.Rows(); ++row) {
            if (list.TextMatrix(row, Col::Person) == DeletedPerson) continue;
            ++n;
            for (int c = 1; c < copiedCols; ++c) grid.SetTextMatrix(n, c, list.TextMatrix(row, c));
        }

        view.Combo1Items = QStringList{AllYears};
        view.Combo1Text = YearListPrompt;
        grid.SetRows(n + 1);

        // The years in the order they first appear; the rows share one copy
        // of each date text, so each distinct date is read once.
        QHash<std::pair<const QChar*, qsizetype>, int> yearOfDate;  // 0: not a date
        std::vector<int> listedYears;
        for (int row = 1; row <= n; ++row) {
            const QString text = grid.TextMatrix(row, Col::PaymentDate);
            const std::pair place{text.constData(), text.size()};
            auto known = yearOfDate.constFind(place);
            if (known == yearOfDate.constEnd()) {
                const auto date = ParseDateText(text);
                known = yearOfDate.insert(place, date ? date->year() : 0);
            }
            const int year = *known;
            if (year == 0 || std::find(listedYears.begin(), listedYears.end(), year) != listedYears.end())
                continue;
            listedYears.push_back(year);
            view.Combo1Items.append(QString::number(year));
        }

        grid.SetColDataType(Col::PaymentDate, GridDataType::Date);
        grid.Sort(GridSortOrder::GenericAscending, Col::PaymentDate);
        const QSet<int> withReceipts = RecordsWithReceipts(ShownReceiptDataSet(state));
        for (int row = 1; row <= n; ++row) {
            const bool receipt = withReceipts.contains(int(LeadingNumber(grid.TextMatrix(row, Col::OwnRecordNo))));
            grid.SetTextMatrix(row, Col::RunningNo, QString::number(row) + (receipt ? ReceiptMark : QString()));
        }
        ApplyLayout(grid);
    });
}

void ChooseYear(SharedState& state, TransferState& view, const QString& picked) {
    Grid& grid = view.VSFlexGrid1;
    view.Combo1Text = picked;
    {
        HiddenWhileWorking hidden(grid);
        Guarded(state, TransferViewLabel, [&] {
            ShowAllRows(grid);
            if (picked == AllYears) return;
            const int year = int(LeadingNumber(picked));
            for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
                const auto date = ParseDateText(grid.TextMatrix(row, Col::PaymentDate));
                if (date && date->year() != year) grid.SetRowHidden(row, true);
            }
        });
    }
    UpdateTotalsLine(view);
}

void 絞込検索(SharedState& state, TransferState& view) {
    Grid& grid = view.VSFlexGrid1;
    Guarded(state, KeywordSearchLabel, [&] {
        const QString keyword = MatchKey(view.Text1);
        grid.SetVisible(false);
        if (keyword == DuplicateKeyword)
            MarkDuplicates(grid);
        else
            SearchKeyword(grid, keyword);
        state.ui.WaitSeconds(0.1);
        grid.SetVisible(true);
    });
    grid.SetVisible(true);
}

void PressSearchButton(SharedState& state, TransferState& view, int index) {
    switch (index) {
    case 1:
        FullSearch(state, view);
        break;
    case 2:
        絞込検索(state, view);
        break;
    case 3:
        ShowAllRows(view.VSFlexGrid1);
        view.Combo1Text = AllYears;
        break;
    default:
        return;
    }
    UpdateTotalsLine(view);
}

bool KeywordBoxKey(SharedState& state, TransferState& view, int keyCode) {
    if (keyCode == 13) {
        FullSearch(state, view);
        return true;
    }
    if (keyCode == 27) {
        view.Text1.clear();
        return true;
    }
    return false;
}

void ClickTransferCell(TransferState& view, int row, int col) {
    const Grid& grid = view.VSFlexGrid1;
    if (row < grid.FixedRows() || row >= grid.Rows() || col < 0 || col >= grid.Cols()) return;
    view.Text1 = grid.TextMatrix(row, col);
}

void SortTransferByHeader(TransferState& view, int col) {
    Grid& grid = view.VSFlexGrid1;
    if (col < 0 || col >= grid.Cols() || grid.Rows() < 1) return;
    HiddenWhileWorking hidden(grid);
    if (col == Col::PaymentDate) grid.SetColDataType(Col::PaymentDate, GridDataType::Date);
    view.SortDirection = view.SortDirection > 0 ? -1 : 1;
    if (view.SortDirection > 0) {
        grid.Sort(GridSortOrder::GenericAscending, col);
        grid.SetTextMatrix(0, 0, QStringLiteral("▲"));
    } else {
        grid.Sort(GridSortOrder::GenericDescending, col);
        grid.SetTextMatrix(0, 0, QStringLiteral("▼"));
    }
    if (grid.Rows() > ScrollBackRows) grid.SetTopRow(grid.FixedRows());
}

void SetTaxReturnOutput(TransferState& view, bool ticked) {
    view.Check2 = ticked;
    view.Frame2Visible = !ticked;
    view.Label5Visible = ticked || view.Option1 == 3;
}

void ChooseOutputOption(TransferState& view, int option) {
    if (option < 1 || option > 3) return;
    view.Option1 = option;
    view.Label5Visible = option == 3;
}

}  // namespace harumoa
