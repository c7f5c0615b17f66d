#pragma once

#include "grid/Grid.h"

#include <QAbstractTableModel>
#include <QFont>
#include <optional>
#include <utility>

namespace harumoa {

// The screen font for a grid font: the named family when it is installed,
// else Noto Sans CJK JP (so "Meiryo UI" works on Linux desktops).
QFont ScreenFont(const GridFont& font);
QString ScreenFontFamily(const QString& name);

// Qt alignment flags for a grid alignment; General looks at the shown text.
Qt::Alignment QtAlignment(GridAlignment alignment, const QString& shownText);

// The item model through which GridView's table views read a Grid. Its row
// and column counts are those of the last Publish, so a hidden view can let
// many grid changes pass and catch up once when it is shown.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(Grid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes over the grid's present counts (a model reset).
    void Publish();
    // Repaints a block of cells (clipped to the published counts).
    void CellsChanged(int row1, int col1, int row2, int col2);
    // The cell the in-place editor last wrote, once.
    std::optional<std::pair<int, int>> TakeCommittedEdit();

private:
    bool Holds(int row, int col) const;

    Grid& grid_;
    int rows_ = 0;
    int cols_ = 0;
    std::optional<std::pair<int, int>> committed_;
};

}  // namespace harumoa
