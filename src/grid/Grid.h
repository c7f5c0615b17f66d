#pragma once

// Grid: the table model behind every table of the program.
//
// A Grid holds rows and columns of texts, counted from 0, with fixed header
// rows and columns, the look of every column and cell, the current cell, the
// scroll position and the flags that decide how a view lets the user edit,
// merge and drag. It needs no display: the operations of the program fill,
// sort, hide and read grids directly, and app/GridView shows one on screen and
// turns the user's actions back into Grid calls and grid events.
//
// Conventions
// - All values are texts. Numbers are written as plain decimal text; a column
//   number format ("###,###,###") changes only what is shown.
// - Sizes and positions are in twips (1440 per inch).
// - Index −1 means "all" where a description says so (ColWidth, RowHeight,
//   ColAlignment, ColFormat, ColDataType, RowHidden, ColHidden).
// - An index outside the grid throws Failure (SubscriptOutOfRange); a count
//   below zero or another impossible value throws Failure
//   (InvalidProcedureCall). The operations that use a grid run guarded and
//   report such a failure with their own label.
// - Every change is announced by the Grid's signals so that a view can repaint.

#include "common/Colours.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace harumoa {

class GridView;
class GridModel;

// Where a text sits in its cell (the numbering of the original grid control).
// General puts numbers to the right and other texts to the left, vertically
// centred.
enum class GridAlignment {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9,
};

// Sorts of the non-fixed rows by the current column. Every sort is stable:
// rows with equal keys keep their order.
// - GenericAscending / GenericDescending: two numeric texts compare as
//   numbers, two dates compare as dates in a date column, other texts compare
//   as texts. Empty cells come first (ascending), then numbers, then dates,
//   then other texts, so the order is always consistent.
// - NumericAscending / NumericDescending: every cell read as a number: a
//   numeric text by its value, a time "h:mm" by its hours (9:30 → 9.5),
//   anything else by the number at its start (0 when there is none).
enum class GridSortOrder {
    None = 0,
    GenericAscending = 1,
    GenericDescending = 2,
    NumericAscending = 3,
    NumericDescending = 4,
};

// Whether the user may type into the non-fixed cells.
enum class GridEditable {
    None = 0,           // only through EditCell
    Keyboard = 1,       // typing or F2 starts the editor
    KeyboardMouse = 2,  // typing, F2 or a double click starts the editor
};

// Which flagged rows and columns merge neighbouring cells of equal text.
enum class GridMergeMode {
    Never = 0,      // no merging at all
    Free = 1,       // merge rows / merge columns anywhere
    FixedOnly = 2,  // merge rows / merge columns, fixed cells only
};

enum class GridDataType {
    Text = 0,
    Date = 1,  // generic sorts compare dates as dates
};

// A block of cells: rows row1..row2 and columns col1..col2, both ends
// included. The ends may be given in either order.
struct CellRange {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;

    CellRange() = default;
    CellRange(int row, int col) : row1(row), col1(col), row2(row), col2(col) {}
    CellRange(int firstRow, int firstCol, int lastRow, int lastCol)
        : row1(firstRow), col1(firstCol), row2(lastRow), col2(lastCol) {}

    // The same block with row1 <= row2 and col1 <= col2.
    CellRange Normalized() const;
    bool Contains(int row, int col) const;
    bool IsSingleCell() const { return row1 == row2 && col1 == col2; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// The font a cell is drawn with.
struct GridFont {
    QString name;
    double size = 9.0;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const GridFont&, const GridFont&) = default;
};

// The text as a column number format shows it. Numeric patterns are made of
// '#' (a digit when there is one), '0' (a digit always), ',' (thousands
// separators) and '.' (decimals), with any literal text before and after
// ("###,###,###", "#,##0", "0.00", "###,###,##0円"). A numeric text is
// rounded to the pattern's decimals and formatted; zero under a pattern
// without '0' shows as "". A text that is not a number, or an empty pattern,
// or a pattern without digits, leaves the text unchanged.
QString FormatCellText(const QString& text, const QString& format);

class Grid : public QObject {
    Q_OBJECT

public:
    // Measures a text in twips as drawn with a font (used by AutoSize). The
    // view installs one that measures with the screen's fonts; without one the
    // grid estimates: a full-width character is one em, others a little over
    // half an em.
    using TextMeasure = std::function<int(const QString& text, const GridFont& font)>;

    // A new grid has 50 rows and 10 columns, one fixed row and one fixed
    // column, and its current cell is (1, 1).
    explicit Grid(QObject* parent = nullptr);
    ~Grid() override;

    // ---- Rows and columns -------------------------------------------------
    // Writing a count keeps the cells that remain; new rows and columns are
    // empty, visible and of the default size.
    int Rows() const { return int(rows_.size()); }
    void SetRows(int count);
    int Cols() const { return int(columns_.size()); }
    void SetCols(int count);
    // Header rows and columns: not sorted, not scrolled, not editable.
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    bool IsFixedCell(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

    // ---- Texts ------------------------------------------------------------
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Writes the same text into every cell of the block.
    void SetCellText(const CellRange& range, const QString& text);
    // The text as shown: the stored text through the column's number format.
    QString DisplayText(int row, int col) const;
    // The text of the current cell.
    QString Text() const;
    void SetText(const QString& text);

    // ---- Current cell -----------------------------------------------------
    // Any cell may be made current, fixed ones included (a sort reads the
    // current column). −1 when the grid has no rows / columns.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    // Makes (row, col) the current cell.
    void Select(int row, int col);
    // Opens the in-place editor on the current cell, whatever Editable says
    // (not on a fixed cell). Without a view it only emits editCellRequested.
    void EditCell();

    // ---- Scrolling --------------------------------------------------------
    // The first non-fixed row / column shown. Setting it scrolls the view;
    // values are kept between FixedRows and the last row.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);

    // ---- Mouse ------------------------------------------------------------
    // The row and column under the mouse, as the view last saw them: 0 and up
    // for a cell (0 is the header row / column), −1 where there is no cell.
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }
    void SetMousePosition(int row, int col);

    // ---- Sizes (twips) ----------------------------------------------------
    int ColWidth(int col) const;             // −1: the default width
    void SetColWidth(int col, int twips);    // −1: every column
    int RowHeight(int row) const;            // −1: the default height
    void SetRowHeight(int row, int twips);   // −1: every row
    // The size of rows and columns that were never given one (also those
    // added later).
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int twips);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int twips);
    // Fits columns col1..col2 to the widest shown text of their cells (every
    // row, fixed and hidden ones included; merged blocks wider than one column
    // are left out), plus extraTwips.
    void AutoSize(int col1, int col2, int extraTwips = 50);
    // As AutoSize, but a column only grows: its width stays the least it
    // takes. Hidden columns are left alone.
    void WidenToFit(int col1, int col2, int extraTwips = 50);
    void SetTextMeasure(TextMeasure measure);

    // ---- Column presentation ---------------------------------------------
    GridAlignment ColAlignment(int col) const;
    void SetColAlignment(int col, GridAlignment alignment);  // −1: every column
    QString ColFormat(int col) const;
    void SetColFormat(int col, const QString& format);       // −1: every column
    GridDataType ColDataType(int col) const;
    void SetColDataType(int col, GridDataType type);         // −1: every column

    // ---- Hidden rows and columns -----------------------------------------
    // Hidden rows and columns stay in the grid with their texts; sorts carry
    // a row's hidden state with it. Outputs skip hidden rows.
    bool RowHidden(int row) const;           // −1: whether every row is hidden
    void SetRowHidden(int row, bool hidden); // −1: every row
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    int VisibleRowCount() const;

    // ---- Cell properties --------------------------------------------------
    // Set over one cell or a block; read from one cell. A cell without its
    // own value shows the grid's (fixed or normal) colours and font and its
    // column's alignment; the getters return that effective value.
    void SetCellAlignment(const CellRange& range, GridAlignment alignment);
    GridAlignment CellAlignment(int row, int col) const;
    void SetCellBackColour(const CellRange& range, Colour colour);
    Colour CellBackColour(int row, int col) const;
    void SetCellForeColour(const CellRange& range, Colour colour);
    Colour CellForeColour(int row, int col) const;
    void SetCellFontName(const CellRange& range, const QString& name);
    QString CellFontName(int row, int col) const;
    void SetCellFontSize(const CellRange& range, double points);
    double CellFontSize(int row, int col) const;
    void SetCellFontBold(const CellRange& range, bool bold);
    bool CellFontBold(int row, int col) const;
    void SetCellFontItalic(const CellRange& range, bool italic);
    void SetCellFontUnderline(const CellRange& range, bool underline);
    void SetCellFontStrikethrough(const CellRange& range, bool strikethrough);
    // The whole font of a cell.
    GridFont CellFont(int row, int col) const;
    // Whether the cell has a back colour of its own.
    bool HasCellBackColour(int row, int col) const;
    // Drops every own property of the cells (they look like the grid again).
    void ClearCellFormat(const CellRange& range);

    // ---- Grid-wide look ---------------------------------------------------
    Colour BackColour() const { return backColour_; }
    void SetBackColour(Colour colour);
    Colour ForeColour() const { return foreColour_; }
    void SetForeColour(Colour colour);
    Colour FixedBackColour() const { return fixedBackColour_; }
    void SetFixedBackColour(Colour colour);
    Colour FixedForeColour() const { return fixedForeColour_; }
    void SetFixedForeColour(Colour colour);
    Colour GridLineColour() const { return gridLineColour_; }
    void SetGridLineColour(Colour colour);
    // The default font of every cell ("Meiryo UI", 9 points).
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name);
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points);

    // ---- Sorting ----------------------------------------------------------
    // Sorts the non-fixed rows by the current column. Rows move whole: texts,
    // cell properties, height and hidden state.
    void Sort(GridSortOrder order);
    // Makes col the current column and sorts by it.
    void Sort(GridSortOrder order, int col);

    // ---- Adding and removing rows ----------------------------------------
    // Inserts a row at position (−1: after the last row) and fills its cells
    // from the tab-separated item, column 0 first.
    void AddItem(const QString& item = {}, int position = -1);
    // Inserts an empty row at position.
    void InsertRow(int position) { AddItem({}, position); }
    void RemoveItem(int row);
    // Moves a row so that it ends up at index to (what dragging a row does).
    void MoveRow(int from, int to);
    // Empties every cell and drops every cell property. Counts, sizes, hidden
    // states, column settings and flags stay.
    void Clear();

    // ---- Editing, merging, dragging ---------------------------------------
    GridEditable Editable() const { return editable_; }
    void SetEditable(GridEditable editable);

    GridMergeMode MergeCells() const { return mergeMode_; }
    void SetMergeCells(GridMergeMode mode);
    bool MergeRow(int row) const;
    void SetMergeRow(int row, bool merge);  // −1: every row
    bool MergeCol(int col) const;
    void SetMergeCol(int col, bool merge);  // −1: every column
    // The block drawn as one with (row, col); the cell itself when it is not
    // merged. In a merge row, neighbouring cells of the same non-empty text
    // merge across; in a merge column, down. Blocks never cross between fixed
    // and non-fixed cells.
    CellRange MergedRange(int row, int col) const;
    // Every block of more than one cell.
    std::vector<CellRange> MergedRanges() const;

    // Whether the user may drag a non-fixed row by its column-0 cell.
    bool RowDragging() const { return rowDragging_; }
    void SetRowDragging(bool on);

    // ---- Position on the screen (twips) -----------------------------------
    // −1 until set; a view places itself where they say and writes back where
    // its layout put it.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

signals:
    // Counts or fixed counts are about to change / have changed: a view
    // rebuilds itself.
    void structureAboutToChange();
    void structureChanged();
    // Texts or looks of a block of cells changed.
    void cellsChanged(int row1, int col1, int row2, int col2);
    // Height, hidden state or order of a row changed (−1: of any row).
    void rowLayoutChanged(int row);
    // Width or hidden state of a column changed (−1: of any column).
    void colLayoutChanged(int col);
    // Editable, merging, dragging or the grid-wide look changed.
    void settingsChanged();
    void currentCellMoved(int row, int col);
    void topRowMoved(int row);
    void leftColMoved(int col);
    void editCellRequested(int row, int col);
    void placementChanged();
    void visibilityChanged(bool visible);

private:
    friend class GridView;
    friend class GridModel;

    struct CellFormat {
        std::optional<GridAlignment> alignment;
        std::optional<Colour> back;
        std::optional<Colour> fore;
        std::optional<QString> fontName;
        std::optional<double> fontSize;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strikethrough;
        friend bool operator==(const CellFormat&, const CellFormat&) = default;
    };
    // The texts of a grid, each distinct text once: a cell holds the number
    // of its text (4 bytes instead of a string per cell), equal texts have
    // equal numbers, and number 0 is the empty text. Texts no cell holds any
    // more are dropped when the table has grown to twice the cells (Grid
    // compacts it), so memory stays in proportion to the cells.
    class TextTable {
    public:
        TextTable();
        quint32 Intern(const QString& text);
        const QString& At(quint32 id) const { return texts_[id]; }
        quint32 Size() const { return quint32(texts_.size()); }
        // Keeps only the texts kept[id] says; returns each old id's new id.
        std::vector<quint32> Compact(const std::vector<bool>& kept);
        void Reset();

    private:
        void Rehash(size_t slotCount);
        void Place(quint32 id);
        std::vector<QString> texts_;
        std::vector<quint32> slots_;  // open addressing: id + 1, 0 = free
        // The id last found for a text, by where its characters lie: a text
        // copied from another grid arrives sharing its characters and is
        // found again without hashing them.
        std::vector<quint32> byData_ = std::vector<quint32>(1024, 0);
    };
    using TextId = quint32;
    // The looks of cells, each distinct look once (a list colours thousands
    // of cells alike); number 0 is "no look of its own".
    using LookId = quint32;
    struct CellLook {
        int col;
        LookId look;
    };
    // A row: the text number of each cell, and only for the cells that have a
    // look of their own, its number (sorted by column).
    struct RowData {
        std::vector<TextId> texts;
        std::vector<CellLook> looks;
        int height = -1;  // −1: the default height
        bool hidden = false;
        bool merge = false;
    };
    struct ColumnData {
        int width = -1;  // −1: the default width
        bool hidden = false;
        bool merge = false;
        GridAlignment alignment = GridAlignment::General;
        QString format;
        GridDataType type = GridDataType::Text;
    };

    void CheckRow(int row) const;
    void CheckCol(int col) const;
    void CheckRowOrAll(int row) const;
    void CheckColOrAll(int col) const;
    CellRange CheckedRange(const CellRange& range) const;
    TextId IdAt(int row, int col) const { return rows_[size_t(row)].texts[size_t(col)]; }
    const QString& TextAt(int row, int col) const { return texts_.At(IdAt(row, col)); }
    // The number of a text for storing it in a cell; may compact the table
    // first, so ids read before it are stale after it.
    TextId IdFor(const QString& text);
    void CompactTexts();
    RowData NewRow() const;
    const CellFormat* FormatIf(int row, int col) const;
    LookId LookIdAt(int row, int col) const;
    void SetLookId(int row, int col, LookId look);
    LookId LookIdFor(const CellFormat& format);
    void CompactLooksIfLarge();
    // Changes the own look of every cell of the block.
    template <class Change>
    void ChangeLooks(const CellRange& range, Change&& change);
    template <class Apply>
    void ForEachCell(const CellRange& range, Apply&& apply);
    void EmitCells(const CellRange& range);
    void EmitAllCells();
    void KeepPositionsInside();
    int EstimateTextWidth(const QString& text, const GridFont& font) const;

    // Used by the view: record what the user did without echoing it back.
    void NoteCurrentCell(int row, int col);
    void NoteScroll(int topRow, int leftCol);
    void NotePlacement(int left, int top, int width, int height);
    void NoteVisible(bool visible);

    std::vector<RowData> rows_;
    std::vector<ColumnData> columns_;
    TextTable texts_;
    std::vector<CellFormat> looks_{CellFormat{}};
    std::unordered_multimap<size_t, LookId> lookIndex_;  // by a hash of the look
    size_t lookLimit_ = 256;
    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    int topRow_ = 1;
    int leftCol_ = 1;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
    int defaultColWidth_ = 960;
    int defaultRowHeight_ = 300;
    Colour backColour_ = Rgb(255, 255, 255);
    Colour foreColour_ = Rgb(0, 0, 0);
    Colour fixedBackColour_ = Rgb(240, 240, 240);
    Colour fixedForeColour_ = Rgb(0, 0, 0);
    Colour gridLineColour_ = Rgb(192, 192, 192);
    QString fontName_ = QStringLiteral("Meiryo UI");
    double fontSize_ = 9.0;
    GridEditable editable_ = GridEditable::None;
    GridMergeMode mergeMode_ = GridMergeMode::Never;
    bool rowDragging_ = false;
    int left_ = -1;
    int top_ = -1;
    int width_ = -1;
    int height_ = -1;
    bool visible_ = true;
    TextMeasure measure_;
};

}  // namespace harumoa
