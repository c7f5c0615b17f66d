/*
 * Presents a Grid to Qt item views and maps grid fonts and alignments onto Qt's. Row and column
 * counts come from a snapshot taken by Publish, while each cell's text, colours, font, alignment
 * and flags are read from the grid on every request. Holds checks an index against the grid's live
 * size, because the grid may have shrunk since the last Publish. setData writes the edited text
 * into the grid and notes the cell, which GridView takes once through TakeCommittedEdit after its
 * editor closes.
 */
#include "GridModel.h"

#include "common/ValueHelpers.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>
#include <QHash>

namespace harumoa {

// The font database is asked once per name, and the answer is cached for the rest of the run. An
// empty or uninstalled name maps to Noto Sans CJK JP.
QString ScreenFontFamily(const QString& name) {
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(name);
    if (found != resolved.constEnd()) return *found;
    const QString family = !name.isEmpty() && QFontDatabase::hasFamily(name)
                               ? name
                               : QStringLiteral("Noto Sans CJK JP");
    resolved.insert(name, family);
    return family;
}

QFont ScreenFont(const GridFont& font) {
    QFont result(ScreenFontFamily(font.name));
    result.setPointSizeF(font.size);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikethrough);
    return result;
}

Qt::Alignment QtAlignment(GridAlignment alignment, const QString& shownText) {
    switch (alignment) {
    case GridAlignment::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case GridAlignment::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case GridAlignment::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case GridAlignment::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case GridAlignment::CenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridAlignment::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case GridAlignment::RightTop: return Qt::AlignRight | Qt::AlignTop;
    case GridAlignment::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case GridAlignment::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
    case GridAlignment::General: break;
    }
    // General alignment puts text that IsNumericText accepts on the right and any other text on
    // the left, both vertically centred.
    return (IsNumericText(shownText) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridModel::GridModel(Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

// A table model has no child rows, so any valid parent gets 0.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

bool GridModel::Holds(int row, int col) const {
    return row >= 0 && col >= 0 && row < grid_.Rows() && col < grid_.Cols();
}

// DisplayRole gives the grid's shown text, while EditRole gives the stored text that the in-place
// editor starts from. Colours are taken as ARGB values.
QVariant GridModel::data(const QModelIndex& index, int role) const {
    const int r = index.row(), c = index.column();
    if (!index.isValid() || !Holds(r, c)) return {};
    switch (role) {
    case Qt::DisplayRole: return grid_.DisplayText(r, c);
    case Qt::EditRole: return grid_.TextMatrix(r, c);
    case Qt::BackgroundRole: return QBrush(QColor::fromRgba(grid_.CellBackColour(r, c)));
    case Qt::ForegroundRole: return QBrush(QColor::fromRgba(grid_.CellForeColour(r, c)));
    case Qt::FontRole: return ScreenFont(grid_.CellFont(r, c));
    case Qt::TextAlignmentRole:
        return int(QtAlignment(grid_.CellAlignment(r, c), grid_.DisplayText(r, c)));
    default: return {};
    }
}

// Only EditRole writes. Returning true tells the view the value took, and the noted cell lets
// closeEditor emit afterEdit.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int r = index.row(), c = index.column();
    if (role != Qt::EditRole || !index.isValid() || !Holds(r, c)) return false;
    grid_.SetTextMatrix(r, c, value.toString());
    committed_ = std::make_pair(r, c);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !Holds(index.row(), index.column())) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A fixed cell gets no ItemIsEditable, so views never open an editor on it.
    if (!grid_.IsFixedCell(index.row(), index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

// The reset makes attached views drop their rows and columns and rebuild them from the grid's
// present counts. A noted edit is dropped, since its cell may no longer exist.
void GridModel::Publish() {
    beginResetModel();
    rows_ = grid_.Rows();
    cols_ = grid_.Cols();
    committed_.reset();
    endResetModel();
}

// The far corner is clipped to the published counts, and a block that then lies outside emits
// nothing. For example, rows 5..9 with rows_ 3 become 5..2 and are skipped; negative starts are
// also rejected.
void GridModel::CellsChanged(int row1, int col1, int row2, int col2) {
    row2 = std::min(row2, rows_ - 1);
    col2 = std::min(col2, cols_ - 1);
    if (row1 > row2 || col1 > col2 || row1 < 0 || col1 < 0) return;
    emit dataChanged(index(row1, col1), index(row2, col2));
}

// Hands out the noted cell and clears it, so a second call right after returns nothing.
std::optional<std::pair<int, int>> GridModel::TakeCommittedEdit() {
    auto edit = committed_;
    committed_.reset();
    return edit;
}

}  // namespace harumoa
