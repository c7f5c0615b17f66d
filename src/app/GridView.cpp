/*
 * Shows a Grid in a QTableView, with three extra table views laid over the margins for the fixed
 * rows, the fixed columns and their corner. All four share one GridModel, and each has its own
 * GridDelegate that draws the cells. The view follows the grid's signals; while it is hidden it
 * only sets pending_ and catches up in one SyncAll when shown or when an edit is requested.
 * Scrolling, the current cell, placement and visibility are written back into the grid. Mouse, key
 * and edit activity becomes the view's own signals, including dragging a row by column 0 when the
 * grid allows it.
 */
#include "GridView.h"

#include "GridModel.h"
#include "Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRubberBand>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <map>
#include <memory>
#include <optional>

namespace harumoa {

namespace {

constexpr int TextMargin = 3;  // pixels between a cell's edge and its text

QColor ToColor(Colour colour) { return QColor::fromRgba(colour); }

// Settings shared by the main table and the three parts: one cell selected at a time and no
// built-in grid lines, since the delegate draws its own. Scrolling goes by whole rows and columns,
// which ScrollToGridPosition counts on, and section sizes change only when set from the grid.
// Mouse tracking is on, so moves without a button still reach HandleMove.
void ConfigureTable(QTableView* view) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setTabKeyNavigation(false);
    view->setDragEnabled(false);
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setHighlightSections(false);
    }
    view->viewport()->setMouseTracking(true);
}

// Header changes made while updates are off skip the header's repaint
// arithmetic, which walks every section before it: one such change per row
// would cost time quadratic in the rows. Only the outermost batch switches
// updates back on, which repaints once.
class BatchedHeaderChanges {
public:
    explicit BatchedHeaderChanges(QWidget* view) : view_(view), enabled_(view->updatesEnabled()) {
        if (enabled_) view_->setUpdatesEnabled(false);
    }
    ~BatchedHeaderChanges() {
        if (enabled_) view_->setUpdatesEnabled(true);
    }
    BatchedHeaderChanges(const BatchedHeaderChanges&) = delete;
    BatchedHeaderChanges& operator=(const BatchedHeaderChanges&) = delete;

private:
    QWidget* view_;
    bool enabled_;
};

// The height most rows have, in pixels: the header's default section size, so
// that only the rows of another height need a call of their own.
int CommonRowHeight(const Grid& grid, const QWidget* view) {
    // Counts the rows per height in twips and takes the most frequent height. Ties go to the
    // smaller height, because std::map visits heights in rising order and only a larger count
    // replaces the choice. For example, heights 300, 300 and 450 give 300; with no rows the grid's
    // default height is used.
    std::map<int, int> counts;
    for (int r = 0; r < grid.Rows(); ++r) ++counts[grid.RowHeight(r)];
    int twips = grid.DefaultRowHeight(), most = 0;
    for (const auto& [height, count] : counts) {
        if (count > most) {
            most = count;
            twips = height;
        }
    }
    return TwipsY(twips, view);
}

}  // namespace

// Draws the cells of a grid and provides the in-place editor.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(Grid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    // Draws each cell by hand: the background, then the shown text on one line inset by
    // TextMargin, then lines on the right and bottom edges only, so neighbouring cells supply the
    // left and top ones. Fixed cells get a darker line, and the focused cell gets a dotted frame
    // in its text colour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int r = index.row(), c = index.column();
        // Indexes past the grid's live size draw nothing; they occur when the grid shrank before
        // the model was published again.
        if (r >= grid_.Rows() || c >= grid_.Cols()) return;
        const QRect rect = option.rect;
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, ToColor(grid_.CellBackColour(r, c)));
        const QString text = grid_.DisplayText(r, c);
        if (!text.isEmpty()) {
            painter->setFont(ScreenFont(grid_.CellFont(r, c)));
            painter->setPen(ToColor(grid_.CellForeColour(r, c)));
            const QRect textRect = rect.adjusted(TextMargin, 0, -TextMargin - 1, -1);
            painter->drawText(textRect,
                              int(QtAlignment(grid_.CellAlignment(r, c), text)) | Qt::TextSingleLine,
                              text);
        }
        QColor line = ToColor(grid_.GridLineColour());
        if (grid_.IsFixedCell(r, c)) line = line.darker(140);
        painter->setPen(line);
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        if (option.state & QStyle::State_HasFocus) {
            QPen focus(ToColor(grid_.CellForeColour(r, c)));
            focus.setStyle(Qt::DotLine);
            painter->setPen(focus);
            painter->drawRect(rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    // The editor takes the cell's font and only the horizontal part of its alignment, so what is
    // typed sits where the shown text sat.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (index.row() < grid_.Rows() && index.column() < grid_.Cols()) {
            editor->setFont(ScreenFont(grid_.CellFont(index.row(), index.column())));
            editor->setAlignment(QtAlignment(grid_.CellAlignment(index.row(), index.column()),
                                             grid_.DisplayText(index.row(), index.column())) &
                                 Qt::AlignHorizontal_Mask);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }

    // Writes through GridModel::setData, which notes the cell for afterEdit.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            model->setData(index, line->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // One pixel smaller on the right and bottom, so the cell's own grid lines stay visible
        // around the editor.
        editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
    }

private:
    Grid& grid_;
};

// ---- Construction -----------------------------------------------------------

GridView::GridView(QWidget* parent)
    : QTableView(parent), ownedGrid_(std::make_unique<harumoa::Grid>()) {
    // Without a grid passed in, the view makes one and owns it for its lifetime.
    grid_ = ownedGrid_.get();
    Build();
}

// The grid is borrowed here and must outlive the view.
GridView::GridView(harumoa::Grid& grid, QWidget* parent) : QTableView(parent), grid_(&grid) {
    Build();
}

GridView::~GridView() {
    // A borrowed grid lives on after the view, so its measuring function from Build, which holds
    // this view's font cache, is replaced by an empty one.
    if (!ownedGrid_) grid_->SetTextMeasure({});
}

void GridView::Build() {
    model_ = new GridModel(*grid_, this);
    delegate_ = new GridDelegate(*grid_, this);
    setModel(model_);
    setItemDelegate(delegate_);
    ConfigureTable(this);
    horizontalHeader()->hide();
    verticalHeader()->hide();

    const auto makePart = [this](const char* name) {
        auto* part = new QTableView(this);
        part->setObjectName(QString::fromLatin1(name));
        part->setModel(model_);
        // A delegate of its own: a delegate's editor signals go to every view
        // that uses it.
        part->setItemDelegate(new GridDelegate(*grid_, part));
        ConfigureTable(part);
        part->horizontalHeader()->hide();
        part->verticalHeader()->hide();
        part->setFrameShape(QFrame::NoFrame);
        part->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        part->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Parts never select, edit or take focus. Mouse input on their viewports goes through
        // eventFilter, which handles it as if it came from the main table.
        part->setSelectionMode(QAbstractItemView::NoSelection);
        part->setEditTriggers(QAbstractItemView::NoEditTriggers);
        part->setFocusPolicy(Qt::NoFocus);
        part->viewport()->installEventFilter(this);
        part->hide();
        return part;
    };
    top_ = makePart("FixedRows");
    left_ = makePart("FixedCols");
    corner_ = makePart("FixedCorner");
    // A line over the main viewport that marks where a dragged row would land.
    dropLine_ = new QRubberBand(QRubberBand::Line, viewport());
    dropLine_->hide();

    // Measures with the screen font; the metrics of the last font are kept,
    // as AutoSize measures column after column of cells in the same font.
    // The widths found in the grid's own font are kept too: a grid that is
    // refilled and fitted again (the transfer and analysis views on every
    // visit) mostly holds the texts it held before, and laying a text out
    // costs far more than looking its width up.
    struct LastFont {
        GridFont font;
        std::optional<QFontMetrics> metrics;
        GridFont widthsFont;
        QHash<QString, int> widths;
    };
    constexpr qsizetype KeptWidths = 400000;  // beyond it, start again
    auto last = std::make_shared<LastFont>();
    grid_->SetTextMeasure([last, grid = grid_](const QString& text, const GridFont& font) {
        // Only texts in the grid's own font use the width cache; any other font is measured every
        // time.
        const bool gridFont = font == GridFont{grid->FontName(), grid->FontSize()};
        if (gridFont) {
            // The cache starts again when the grid's font differs from the one it was filled in,
            // or once it holds more than KeptWidths texts.
            if (!(last->widthsFont == font) || last->widths.size() > KeptWidths) {
                last->widths.clear();
                last->widthsFont = font;
            }
            if (const auto known = last->widths.constFind(text); known != last->widths.constEnd())
                return *known;
        }
        if (!last->metrics || !(last->font == font)) {
            last->font = font;
            last->metrics.emplace(ScreenFont(font));
        }
        // The width in twips is the text's advance plus TextMargin on both sides plus one pixel
        // for the grid line, matching paint's inset. For example, 60 pixels of text gives
        // PixelsToTwips(67).
        const int width = PixelsToTwips(last->metrics->horizontalAdvance(text) + 2 * TextMargin + 1);
        if (gridFont) last->widths.insert(text, width);
        return width;
    });

    // Most grid signals act at once, or only mark the view pending while it is hidden. Edit
    // requests, placement and visibility are acted on even then.
    connect(grid_, &Grid::structureChanged, this, [this] {
        if (!Deferred()) SyncAll();
    });
    connect(grid_, &Grid::cellsChanged, this, &GridView::OnCellsChanged);
    connect(grid_, &Grid::rowLayoutChanged, this, &GridView::OnRowLayoutChanged);
    connect(grid_, &Grid::colLayoutChanged, this, &GridView::OnColLayoutChanged);
    connect(grid_, &Grid::settingsChanged, this, [this] {
        if (!Deferred()) SyncSettings();
    });
    connect(grid_, &Grid::currentCellMoved, this, [this] {
        if (!Deferred()) SyncCurrent();
    });
    connect(grid_, &Grid::topRowMoved, this, [this] {
        if (!Deferred()) ScrollToGridPosition();
    });
    connect(grid_, &Grid::leftColMoved, this, [this] {
        if (!Deferred()) ScrollToGridPosition();
    });
    connect(grid_, &Grid::editCellRequested, this, &GridView::OnEditCellRequested);
    connect(grid_, &Grid::placementChanged, this, &GridView::ApplyPlacement);
    connect(grid_, &Grid::visibilityChanged, this, [this](bool visible) { setVisible(visible); });

    // Takes over the grid's visibility and any placement it already has; a negative placement
    // value means unset.
    if (!grid_->Visible()) hide();
    if (grid_->Left() >= 0 || grid_->Top() >= 0 || grid_->Width() >= 0 || grid_->Height() >= 0)
        ApplyPlacement();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::OnScrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::OnScrolled);
    // The fixed areas scroll with the main area.
    connect(left_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { left_->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
    // A range change can clamp a part's scroll value, so the value is set again from the main
    // table each time.
    connect(top_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); });
}

// ---- Keeping up with the grid -----------------------------------------------

bool GridView::Deferred() {
    // Once pending, the view stays pending until SyncAll clears it. Being hidden marks it pending,
    // so from the first change while hidden on, every later one is skipped until the catch-up.
    if (pending_) return true;
    if (!isVisible()) pending_ = true;
    return pending_;
}

void GridView::Refresh() { SyncAll(); }

void GridView::SyncAll() {
    // syncing_ counts nested syncs; while it is non-zero, the view's own scroll and current-cell
    // changes are not reported back as user actions.
    ++syncing_;
    pending_ = false;
    BatchedHeaderChanges batch(this);
    // Default sizes are set before Publish, so the reset builds sections at the common height and
    // SyncRows only touches the rows that differ. Publish comes before the row and column passes,
    // because those walk the published counts.
    const int rowHeight = CommonRowHeight(*grid_, this);
    const int colWidth = Twips(grid_->DefaultColWidth(), this);
    for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_}) {
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setDefaultSectionSize(colWidth);
    }
    model_->Publish();
    SyncRows(-1);
    SyncCols(-1);
    SyncSettings();
    SyncCurrent();
    updateGeometries();
    ScrollToGridPosition();
    --syncing_;
}

// A row's height and hidden state in one of the tables; only what differs is
// changed. A hidden row keeps whatever height it had: it gets the grid's
// height when it is shown again.
static void ApplyRow(QTableView* view, int row, int height, bool hidden) {
    if (view->isRowHidden(row) != hidden) view->setRowHidden(row, hidden);
    if (!hidden && view->rowHeight(row) != height) view->setRowHeight(row, height);
}

// A row of -1 means every published row; a single row past the published count is ignored. Fixed
// rows are hidden in the main and left tables and shown in the top and corner ones, so each fixed
// row appears once, over the margin. The fixed area is measured again only for all rows or a fixed
// one.
void GridView::SyncRows(int row) {
    const int fixed = grid_->FixedRows();
    const auto apply = [&](int r) {
        const int height = TwipsY(grid_->RowHeight(r), this);
        const bool hidden = grid_->RowHidden(r);
        for (QTableView* view : {static_cast<QTableView*>(this), left_})
            ApplyRow(view, r, height, hidden || r < fixed);
        if (r < fixed) {
            for (QTableView* view : {top_, corner_}) ApplyRow(view, r, height, hidden);
        }
    };
    const int rows = model_->rowCount();
    if (row == -1) {
        BatchedHeaderChanges batch(this);
        for (int r = 0; r < rows; ++r) apply(r);
    } else if (row < rows) {
        apply(row);
    }
    if (row == -1 || row < fixed) SyncFixedArea();
}

// The column counterpart of SyncRows: widths are set even on hidden columns, and the fixed area is
// measured again for all columns or a fixed one.
void GridView::SyncCols(int col) {
    const int fixed = grid_->FixedCols();
    const auto apply = [&](int c) {
        const int width = Twips(grid_->ColWidth(c), this);
        const bool hidden = grid_->ColHidden(c);
        for (QTableView* view : {static_cast<QTableView*>(this), top_}) {
            view->setColumnWidth(c, width);
            view->setColumnHidden(c, hidden || c < fixed);
        }
        if (c < fixed) {
            for (QTableView* view : {left_, corner_}) {
                view->setColumnWidth(c, width);
                view->setColumnHidden(c, hidden);
            }
        }
    };
    const int cols = model_->columnCount();
    if (col == -1) {
        for (int c = 0; c < cols; ++c) apply(c);
    } else if (col < cols) {
        apply(col);
    }
    if (col == -1 || col < fixed) SyncFixedArea();
}

// Every span is cleared, then each merged block is set in the table that holds its top-left cell.
// A block reaching past the published counts is skipped until a later sync.
void GridView::SyncSpans() {
    for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_})
        view->clearSpans();
    const int rows = model_->rowCount(), cols = model_->columnCount();
    for (const CellRange& block : grid_->MergedRanges()) {
        if (block.row2 >= rows || block.col2 >= cols) continue;
        PartView(PartOf(block.row1, block.col1))
            ->setSpan(block.row1, block.col1, block.row2 - block.row1 + 1,
                      block.col2 - block.col1 + 1);
    }
}

// Keyboard editing starts on any key or the platform edit key; KeyboardMouse adds a double click.
void GridView::SyncSettings() {
    switch (grid_->Editable()) {
    case GridEditable::None: setEditTriggers(NoEditTriggers); break;
    case GridEditable::Keyboard: setEditTriggers(AnyKeyPressed | EditKeyPressed); break;
    case GridEditable::KeyboardMouse:
        setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked);
        break;
    }
    const QFont font = ScreenFont(GridFont{grid_->FontName(), grid_->FontSize()});
    // Font and palette are assigned only when they differ from the present ones; the viewports are
    // repainted either way.
    if (font != this->font()) setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToColor(grid_->BackColour()));
    for (QTableView* view : {static_cast<QTableView*>(this), top_, left_, corner_}) {
        if (view->palette() != colours) view->setPalette(colours);
        view->viewport()->update();
    }
    SyncSpans();
}

// Sums the pixel heights of the shown fixed rows and the pixel widths of the shown fixed columns,
// counting only the published ones.
void GridView::SyncFixedArea() {
    const int rows = model_->rowCount(), cols = model_->columnCount();
    int height = 0;
    for (int r = 0; r < std::min(grid_->FixedRows(), rows); ++r)
        if (!grid_->RowHidden(r)) height += TwipsY(grid_->RowHeight(r), this);
    int width = 0;
    for (int c = 0; c < std::min(grid_->FixedCols(), cols); ++c)
        if (!grid_->ColHidden(c)) width += Twips(grid_->ColWidth(c), this);
    // Nothing changes when both sizes and the headers' visibility already match, so repeated syncs
    // do not lay the table out again.
    if (height == fixedHeight_ && width == fixedWidth_ &&
        horizontalHeader()->isHidden() == (height == 0) &&
        verticalHeader()->isHidden() == (width == 0))
        return;
    fixedHeight_ = height;
    fixedWidth_ = width;
    // The table's own headers are only spacers: they make room for the fixed
    // areas, which are drawn over them.
    horizontalHeader()->setFixedHeight(height);
    horizontalHeader()->setVisible(height > 0);
    verticalHeader()->setFixedWidth(width);
    verticalHeader()->setVisible(width > 0);
    updateGeometries();
}

// Every layout pass of the table also places the fixed parts over the margins its headers reserve.
void GridView::updateGeometries() {
    QTableView::updateGeometries();
    PlaceParts();
}

// The top part sits above the viewport, the left part to its left and the corner where both meet.
// A part with no size is hidden. Scroll values are copied again, because a new geometry can change
// a part's range.
void GridView::PlaceParts() {
    // updateGeometries can run from inside Build, before the parts exist.
    if (!top_) return;
    const QRect area = viewport()->geometry();
    const auto place = [](QTableView* part, bool shown, const QRect& rect) {
        if (!shown || rect.isEmpty()) {
            part->hide();
            return;
        }
        part->setGeometry(rect);
        part->show();
        part->raise();
    };
    place(top_, fixedHeight_ > 0,
          QRect(area.left(), area.top() - fixedHeight_, area.width(), fixedHeight_));
    place(left_, fixedWidth_ > 0,
          QRect(area.left() - fixedWidth_, area.top(), fixedWidth_, area.height()));
    place(corner_, fixedHeight_ > 0 && fixedWidth_ > 0,
          QRect(area.left() - fixedWidth_, area.top() - fixedHeight_, fixedWidth_, fixedHeight_));
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

// Moves the table's current cell to the grid's with auto-scroll off, so nothing scrolls, and with
// syncing_ raised, so currentChanged reports nothing back. A grid cell outside the published
// counts is ignored.
void GridView::SyncCurrent() {
    const int r = grid_->Row(), c = grid_->Col();
    if (r < 0 || c < 0 || r >= model_->rowCount() || c >= model_->columnCount()) return;
    const QModelIndex index = model_->index(r, c);
    reportedCell_ = {r, c};
    // reportedCell_ is already set, so a later user move onto this cell counts as no change.
    if (currentIndex() == index) return;
    ++syncing_;
    const bool scroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(scroll);
    --syncing_;
}

void GridView::ScrollToGridPosition() {
    const int rows = model_->rowCount(), cols = model_->columnCount();
    // In per-item scrolling the scroll value counts the shown rows above.
    int rowValue = 0;
    // For example, with one fixed row, TopRow 5 and row 3 hidden, rows 1, 2 and 4 count, giving 3.
    for (int r = grid_->FixedRows(); r < std::min(grid_->TopRow(), rows); ++r)
        if (!isRowHidden(r)) ++rowValue;
    int colValue = 0;
    for (int c = grid_->FixedCols(); c < std::min(grid_->LeftCol(), cols); ++c)
        if (!isColumnHidden(c)) ++colValue;
    ++syncing_;
    // Geometry first, so the scroll bars have the ranges for the present sizes before the values
    // are set.
    updateGeometries();
    verticalScrollBar()->setValue(rowValue);
    horizontalScrollBar()->setValue(colValue);
    --syncing_;
    // The grid is told which row and column actually lead, since the bar may stop short of the
    // request near the end; -1 from an empty view keeps the old ones. afterScroll fires only when
    // these differ from the last report and no outer sync is running.
    const int top = rowAt(0), left = columnAt(0);
    const int oldTop = grid_->TopRow(), oldLeft = grid_->LeftCol();
    grid_->NoteScroll(top >= 0 ? top : oldTop, left >= 0 ? left : oldLeft);
    const bool moved = grid_->TopRow() != reportedTop_ || grid_->LeftCol() != reportedLeft_;
    reportedTop_ = grid_->TopRow();
    reportedLeft_ = grid_->LeftCol();
    if (moved && !syncing_) emit afterScroll(reportedTop_, reportedLeft_);
}

// Keeps the parts aligned on every scroll. Only scrolls the view did not cause itself go to the
// grid, and they are reported once per change of top row or left column.
void GridView::OnScrolled() {
    left_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    top_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    if (syncing_) return;
    const int top = rowAt(0), left = columnAt(0);
    grid_->NoteScroll(top >= 0 ? top : grid_->TopRow(), left >= 0 ? left : grid_->LeftCol());
    if (grid_->TopRow() == reportedTop_ && grid_->LeftCol() == reportedLeft_) return;
    reportedTop_ = grid_->TopRow();
    reportedLeft_ = grid_->LeftCol();
    emit afterScroll(reportedTop_, reportedLeft_);
}

// A negative grid value leaves that side of the present geometry as it is.
void GridView::ApplyPlacement() {
    QRect area = geometry();
    if (grid_->Left() >= 0) area.moveLeft(Twips(grid_->Left(), this));
    if (grid_->Top() >= 0) area.moveTop(TwipsY(grid_->Top(), this));
    if (grid_->Width() >= 0) area.setWidth(Twips(grid_->Width(), this));
    if (grid_->Height() >= 0) area.setHeight(TwipsY(grid_->Height(), this));
    setGeometry(area);
}

// Runs on every move and resize, so the grid's placement follows the widget, including moves made
// by ApplyPlacement itself.
void GridView::NotePlacement() {
    const QRect area = geometry();
    // Keep the grid's own twips when they give the same pixels.
    const auto keep = [](int stored, int pixels, int (*toPixels)(int, const QWidget*),
                         int (*toTwips)(int, const QWidget*), const QWidget* widget) {
        return stored >= 0 && toPixels(stored, widget) == pixels ? stored : toTwips(pixels, widget);
    };
    grid_->NotePlacement(keep(grid_->Left(), area.left(), Twips, PixelsToTwips, this),
                         keep(grid_->Top(), area.top(), TwipsY, PixelsToTwipsY, this),
                         keep(grid_->Width(), area.width(), Twips, PixelsToTwips, this),
                         keep(grid_->Height(), area.height(), TwipsY, PixelsToTwipsY, this));
}

// Main maps to this table itself.
QTableView* GridView::PartView(Part part) const {
    switch (part) {
    case Part::Top: return top_;
    case Part::Left: return left_;
    case Part::Corner: return corner_;
    case Part::Main: break;
    }
    return const_cast<GridView*>(this);
}

// A cell in both a fixed row and a fixed column belongs to the corner.
GridView::Part GridView::PartOf(int row, int col) const {
    const bool fixedRow = row < grid_->FixedRows();
    const bool fixedCol = col < grid_->FixedCols();
    if (fixedRow && fixedCol) return Part::Corner;
    if (fixedRow) return Part::Top;
    if (fixedCol) return Part::Left;
    return Part::Main;
}

void GridView::OnCellsChanged(int row1, int col1, int row2, int col2) {
    if (Deferred()) return;
    model_->CellsChanged(row1, col1, row2, col2);
    if (grid_->MergeCells() == GridMergeMode::Never) return;
    // Spans are redone only when some row or column of the block can merge. Both loops stop at the
    // first one that can, and at the grid's live size.
    bool merging = false;
    for (int r = row1; r <= row2 && r < grid_->Rows() && !merging; ++r) merging = grid_->MergeRow(r);
    for (int c = col1; c <= col2 && c < grid_->Cols() && !merging; ++c) merging = grid_->MergeCol(c);
    if (merging) SyncSpans();
}

void GridView::OnRowLayoutChanged(int row) {
    if (Deferred()) return;
    SyncRows(row);
    if (row == -1) SyncSpans();  // rows may have moved
}

void GridView::OnColLayoutChanged(int col) {
    if (Deferred()) return;
    SyncCols(col);
}

// Acts even while the view is deferred: a pending view is synced first so the cell exists in the
// model, then the current cell is moved and editing starts.
void GridView::OnEditCellRequested(int row, int col) {
    if (pending_) SyncAll();
    if (row >= model_->rowCount() || col >= model_->columnCount()) return;
    SyncCurrent();
    edit(model_->index(row, col));
}

// ---- Widget events ----------------------------------------------------------

void GridView::setVisible(bool visible) {
    // Every show and hide is written back to the grid, including those made in answer to the
    // grid's own visibilityChanged.
    QTableView::setVisible(visible);
    grid_->NoteVisible(visible);
}

void GridView::showEvent(QShowEvent* event) {
    // Catching up before the base show event lets the first paint see the present grid.
    if (pending_) SyncAll();
    QTableView::showEvent(event);
}

void GridView::resizeEvent(QResizeEvent* event) {
    // Runs after the base handler, so geometry() is already the new one.
    QTableView::resizeEvent(event);
    NotePlacement();
}

void GridView::moveEvent(QMoveEvent* event) {
    QTableView::moveEvent(event);
    NotePlacement();
}

// Moves made by the user go to the grid. currentCellChanged fires only for a cell other than the
// last reported one, and never during a sync.
void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || syncing_) return;
    grid_->NoteCurrentCell(current.row(), current.column());
    const QPair<int, int> cell(current.row(), current.column());
    if (cell == reportedCell_) return;
    reportedCell_ = cell;
    emit currentCellChanged(cell.first, cell.second);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Only an editor that wrote through setData leaves a cell to take; one closed without
    // committing emits no afterEdit.
    if (const auto edited = model_->TakeCommittedEdit())
        emit afterEdit(edited->first, edited->second);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    // A keyDown handler may delete the view; the guard sees that, and the key is then not handed
    // to the table.
    const QPointer<GridView> alive(this);
    emit keyDown(event->key(), event->modifiers());
    if (!alive) return;
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    // A press that arms a row drag is kept from the table, so it neither selects nor starts
    // editing.
    if (HandlePress(viewport(), event)) return;
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    HandleMove(viewport(), event);
    // While a row drag is armed, moves are kept from the table, so it does not drag-select.
    if (dragRow_ < 0) QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    // Read before HandleRelease clears dragRow_.
    const bool wasDragging = dragRow_ >= 0;
    HandleRelease(viewport(), event);
    if (!wasDragging) QTableView::mouseReleaseEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto [row, col] = CellUnder(viewport(), event->position().toPoint());
    // When rows can be dragged, a double click on column 0 opens no editor.
    if (grid_->RowDragging() && col == 0) return;
    QTableView::mouseDoubleClickEvent(event);
}

// Mouse events on the parts' viewports are handled here as on the main table and then consumed, so
// the parts do nothing of their own.
bool GridView::eventFilter(QObject* watched, QEvent* event) {
    QWidget* surface = qobject_cast<QWidget*>(watched);
    const bool part = surface && (surface == top_->viewport() || surface == left_->viewport() ||
                                  surface == corner_->viewport());
    if (!part) return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The parts never take focus, so a press on one gives focus to the main table.
        if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
        HandlePress(surface, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        HandleMove(surface, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        HandleRelease(surface, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::Wheel:
        // The wheel goes to the main viewport, whose scrolling moves all four tables.
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    default:
        return false;
    }
}

// ---- Mouse ------------------------------------------------------------------

QPair<int, int> GridView::CellUnder(const QWidget* surface, QPoint pos) const {
    // Hit-tests in the table whose viewport got the event; (-1, -1) when the point is on no cell.
    const QTableView* view = this;
    if (surface == top_->viewport()) view = top_;
    else if (surface == left_->viewport()) view = left_;
    else if (surface == corner_->viewport()) view = corner_;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid()) return {-1, -1};
    return {index.row(), index.column()};
}

// Records the pressed cell for cellClicked on release, whatever button it was. A mouseDown handler
// may delete the view, and the press then counts as handled.
bool GridView::HandlePress(QWidget* surface, QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const auto [row, col] = CellUnder(surface, pos);
    grid_->SetMousePosition(row, col);
    pressedCell_ = {row, col};
    leftPressed_ = event->button() == Qt::LeftButton;
    dragRow_ = -1;
    dragging_ = false;
    const QPointer<GridView> alive(this);
    emit mouseDown(event->button(), event->modifiers(), row, col, surface->mapTo(this, pos));
    if (!alive) return true;
    // Only a left press on column 0 of a non-fixed row arms a drag. True then tells the caller to
    // skip the table's own press handling.
    if (leftPressed_ && grid_->RowDragging() && col == 0 && row >= grid_->FixedRows() &&
        row < grid_->Rows()) {
        dragRow_ = row;
        dragStart_ = event->globalPosition().toPoint();
        return true;
    }
    return false;
}

void GridView::HandleMove(QWidget* surface, QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const auto [row, col] = CellUnder(surface, pos);
    grid_->SetMousePosition(row, col);
    const QPointer<GridView> alive(this);
    emit mouseMove(event->buttons(), event->modifiers(), row, col, surface->mapTo(this, pos));
    if (!alive || dragRow_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint global = event->globalPosition().toPoint();
    // The drag starts only after the platform's drag distance, so a plain click on column 0 stays
    // a click.
    if (!dragging_ && (global - dragStart_).manhattanLength() >= QApplication::startDragDistance())
        dragging_ = true;
    if (dragging_) ShowDropLine(DropRow(viewport()->mapFromGlobal(global)));
}

// A drag that moved ends in MoveRow and afterRowDrag. An armed drag that never moved falls through
// to an ordinary click.
void GridView::HandleRelease(QWidget* surface, QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (dragRow_ >= 0 && left) {
        const int from = dragRow_;
        const bool moved = dragging_;
        dragRow_ = -1;
        dragging_ = false;
        dropLine_->hide();
        if (moved) {
            leftPressed_ = false;
            const int to = DropRow(viewport()->mapFromGlobal(event->globalPosition().toPoint()));
            // A drop outside any row, or back on the dragged row, leaves the rows as they are and
            // emits no click either.
            if (to < 0 || to == from || from >= grid_->Rows()) return;
            grid_->MoveRow(from, to);
            emit afterRowDrag(from, to);
            return;
        }
    }
    Q_UNUSED(surface);
    // cellClicked names the pressed cell, not the one under the release, and needs a left press
    // earlier.
    if (left && leftPressed_) {
        leftPressed_ = false;
        emit cellClicked(pressedCell_.first, pressedCell_.second);
    }
}

// A point above the viewport gives the top shown row, and a point below the last row gives the
// last shown non-fixed row. Fixed rows are raised to the first non-fixed one. The result is -1
// when there are no non-fixed rows.
int GridView::DropRow(QPoint mainViewportPos) const {
    const int fixed = grid_->FixedRows();
    const int rows = model_->rowCount();
    if (rows <= fixed) return -1;
    int row = mainViewportPos.y() < 0 ? rowAt(0) : rowAt(mainViewportPos.y());
    if (row < 0) {
        for (int r = rows - 1; r >= fixed; --r)
            if (!isRowHidden(r)) return r;
        return -1;
    }
    return std::max(row, fixed);
}

void GridView::ShowDropLine(int row) {
    if (row < 0) {
        dropLine_->hide();
        return;
    }
    // When dragging downwards the line goes on the target row's bottom edge, otherwise on its top
    // edge, three pixels tall and centred on that edge.
    int y = rowViewportPosition(row);
    if (row > dragRow_) y += rowHeight(row);
    dropLine_->setGeometry(0, y - 1, viewport()->width(), 3);
    dropLine_->show();
}

// ---- Where cells are --------------------------------------------------------

QWidget* GridView::CellSurface(int row, int col) const {
    // Returns null when the cell is out of range, its part is hidden, or it is scrolled out of its
    // viewport.
    if (row < 0 || col < 0 || row >= model_->rowCount() || col >= model_->columnCount())
        return nullptr;
    QTableView* view = PartView(PartOf(row, col));
    if (view->isHidden()) return nullptr;
    const QRect rect = view->visualRect(model_->index(row, col));
    if (rect.isEmpty() || !view->viewport()->rect().intersects(rect)) return nullptr;
    return view->viewport();
}

QRect GridView::CellRect(int row, int col) const {
    // The rectangle is in the coordinates of the viewport that CellSurface returns, and empty when
    // there is none.
    if (!CellSurface(row, col)) return {};
    return PartView(PartOf(row, col))->visualRect(model_->index(row, col));
}

}  // namespace harumoa
