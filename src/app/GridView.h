#pragma once

// GridView: shows a Grid on screen and turns what the user does into grid
// events.
//
// The view draws the grid exactly: texts through the column number formats,
// hidden rows and columns, cell colours, fonts, bold and alignment, merged
// cells, and the fixed rows and columns, which stay in place while the rest
// scrolls (row by row, like the grid's TopRow). Sizes come from the grid in
// twips and are converted at the screen's DPI.
//
// Every change made to the Grid reaches the view. While the view is hidden it
// only notes that something changed and catches up once when it is shown
// again, so filling, sorting or filtering a hidden grid neither flickers nor
// costs a repaint per change; the grid keeps its TopRow, so the scroll
// position after showing is the one the grid says.
//
// Events (Qt signals). Rows and columns are grid indexes; for the mouse,
// values below 1 mean the header (0) or no cell at all (−1):
// - mouseDown / mouseMove: button(s), modifiers, the row and column under the
//   mouse (also stored in the grid's MouseRow / MouseCol) and the position in
//   the view's coordinates. mouseDown comes before the current cell moves.
// - cellClicked: after a press and release of the left button, with the cell
//   pressed.
// - currentCellChanged: the user moved the current cell (mouse, keys). Moves
//   the program makes through the Grid (Select, Row, Col) are shown but not
//   reported, so a handler that selects a cell does not call itself again.
// - keyDown: a key pressed while the view (not its editor) has the focus.
// - afterEdit: the in-place editor wrote its text into the cell.
// - afterRowDrag: the user dragged row `from` by its column-0 cell to `to`
//   (only while the grid allows row dragging); the grid rows are moved.
// - afterScroll: the first shown row or column changed.

#include "grid/Grid.h"

#include <QPoint>
#include <QTableView>
#include <memory>

class QRubberBand;

namespace harumoa {

class GridModel;
class GridDelegate;

class GridView : public QTableView {
    Q_OBJECT

public:
    // A view with a grid of its own.
    explicit GridView(QWidget* parent = nullptr);
    // A view of a grid that lives elsewhere; the grid must outlive the view.
    explicit GridView(harumoa::Grid& grid, QWidget* parent = nullptr);
    ~GridView() override;

    harumoa::Grid& Table() const { return *grid_; }

    // Brings the view up to date with the grid now instead of at the next
    // show.
    void Refresh();

    // Where a cell is drawn: the widget that shows it (the main area or one of
    // the fixed areas) and its rectangle there. nullptr and an empty rectangle
    // for a hidden or scrolled-out cell. Tests click there.
    QWidget* CellSurface(int row, int col) const;
    QRect CellRect(int row, int col) const;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, int col,
                   QPoint position);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int row, int col,
                   QPoint position);
    void cellClicked(int row, int col);
    void currentCellChanged(int row, int col);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void afterEdit(int row, int col);
    void afterRowDrag(int from, int to);
    void afterScroll(int topRow, int leftCol);

public:
    void setVisible(bool visible) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;

private:
    enum class Part { Main, Top, Left, Corner };

    void Build();
    bool Deferred();
    void SyncAll();
    void SyncRows(int row);
    void SyncCols(int col);
    void SyncSpans();
    void SyncSettings();
    void SyncFixedArea();
    void PlaceParts();
    void SyncCurrent();
    void ScrollToGridPosition();
    void ApplyPlacement();
    void NotePlacement();
    QTableView* PartView(Part part) const;
    Part PartOf(int row, int col) const;

    void OnCellsChanged(int row1, int col1, int row2, int col2);
    void OnRowLayoutChanged(int row);
    void OnColLayoutChanged(int col);
    void OnEditCellRequested(int row, int col);
    void OnScrolled();

    // Mouse handling shared by the main area and the fixed areas; pos is in
    // the coordinates of `surface`. Returns true when the press started a row
    // drag.
    QPair<int, int> CellUnder(const QWidget* surface, QPoint pos) const;
    bool HandlePress(QWidget* surface, QMouseEvent* event);
    void HandleMove(QWidget* surface, QMouseEvent* event);
    void HandleRelease(QWidget* surface, QMouseEvent* event);
    int DropRow(QPoint mainViewportPos) const;
    void ShowDropLine(int row);

    harumoa::Grid* grid_ = nullptr;
    std::unique_ptr<harumoa::Grid> ownedGrid_;
    GridModel* model_ = nullptr;
    GridDelegate* delegate_ = nullptr;
    QTableView* top_ = nullptr;
    QTableView* left_ = nullptr;
    QTableView* corner_ = nullptr;
    QRubberBand* dropLine_ = nullptr;

    bool pending_ = true;
    int syncing_ = 0;
    int fixedWidth_ = 0;
    int fixedHeight_ = 0;
    QPair<int, int> reportedCell_{-1, -1};
    int reportedTop_ = -1;
    int reportedLeft_ = -1;
    QPair<int, int> pressedCell_{-1, -1};
    bool leftPressed_ = false;
    int dragRow_ = -1;
    bool dragging_ = false;
    QPoint dragStart_;
};

}  // namespace harumoa
