#pragma once
// One sheet's data: the cell store, the default records, column widths and row heights, the
// font list and the navigation state the windows show.
#include "core/cell.h"
#include "core/rangewalk.h"
#include "toolkit/tools/list.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/rectangle.h"
#include "toolkit/tools/table.h"
#include "toolkit/win/font.h"
#include "toolkit/win/timer.h"

#include <cstdint>
#include <optional>

// Cells are kept in blocks of 8 columns by 32 rows. The key of a block is
// column / 8 + (row / 32) * 32 (0..8191), the slot of a cell in its block
// (row % 32) * 8 + column % 8: the 32 rows of a block follow one another, 8 slots each.
constexpr int32_t BLOCK_COLUMNS = 8;
constexpr int32_t BLOCK_ROWS = 32;
constexpr int32_t BLOCK_SLOTS = BLOCK_COLUMNS * BLOCK_ROWS;
constexpr uint32_t BLOCKS_PER_BAND = MAX_COLUMNS / BLOCK_COLUMNS;
constexpr uint32_t BLOCK_COUNT = BLOCKS_PER_BAND * (MAX_ROWS / BLOCK_ROWS);

/// True for a position of the grid (0..255, 0..8191).
inline bool IsCellPosition(int32_t column, int32_t row)
{
    return column >= 0 && column < MAX_COLUMNS && row >= 0 && row < MAX_ROWS;
}
/// Block key and slot of a grid position (the caller has checked it with IsCellPosition).
inline uint32_t GetBlockKey(int32_t column, int32_t row)
{
    return uint32_t(column / BLOCK_COLUMNS) + uint32_t(row / BLOCK_ROWS) * BLOCKS_PER_BAND;
}
inline uint32_t GetBlockSlot(int32_t column, int32_t row)
{
    return uint32_t(row % BLOCK_ROWS) * BLOCK_COLUMNS + uint32_t(column % BLOCK_COLUMNS);
}

/// What the last navigation of a sheet changed; the view update repaints after it.
enum ChangeKind : uint16_t
{
    CK_ALL = 0,     // the whole sheet was marked
    CK_CURSOR = 1,  // the cursor or the scroll origin moved
    CK_MARK = 2,    // the mark was set, extended or removed
    CK_COLUMNS = 3, // whole columns were marked
    CK_ROWS = 4     // whole rows were marked
};

/// 256 cell records for 8 columns by 32 rows. A slot holds a cell while its CF_PRESENT flag is
/// set; an absent slot keeps its last value until it is reused or the block is released.
/// presentCount is kept by the model (slots become present through GetCellInBlock and absent
/// through RemoveCell) so that the last removal is found without a scan.
struct CellBlock
{
    // Given, so that a new block is not zeroed first: every slot starts as a fresh Cell.
    CellBlock() {}
    Cell cells[BLOCK_SLOTS];
    uint16_t presentCount = 0;
};

class AreaUndo;
class CodeShare;
class PasteStage;

/// True when two fonts look the same in a cell: family, pitch, weight, italic, underline,
/// strikeout, colour, size (width and height) and name are equal. The character set and the
/// drawing details (fill colour, transparency, alignment, orientation) are not compared.
bool FontsEqual(const Font& a, const Font& b);

/// How many steps of a long area operation pass between two runs of the message loop
/// (SheetHost::Reschedule); the stop request is looked at on every step.
constexpr uint32_t AREA_RESCHEDULE_STEPS = 32;
/// The period of a model's progress timer during area operations.
constexpr uint32_t AREA_TIMER_MS = 600;

/// A sheet. Owned by its sheet window (and once more by the main frame as the copy buffer).
/// It owns its blocks, every cell's formula code, its default records, the fonts of its list
/// but font 0 (its own default font) and its progress timer. Positions are (column, row);
/// operations that take a position from a caller check it: outside the grid they find
/// nothing and change nothing (GetOrCreateCell alone maps columns above 255 and rows above
/// 8191 to the default records).
class SheetModel
{
public:
    SheetModel();
    ~SheetModel();
    SheetModel(const SheetModel&) = delete;
    SheetModel& operator=(const SheetModel&) = delete;

    // Set-up
    /// Every column 9 * charWidth and every row rowHeight pixels wide and high, both rounded
    /// down to even; the maximum cell size is maxCellSize rounded down to even; the sheet
    /// default, the progress timer and font 0 (a transparent copy of defaultFont with
    /// character set 0) are set up; visible range, cursor and mark start over.
    void Reset(int32_t charWidth, int32_t rowHeight, const Pair& maxCellSize,
               const Font& defaultFont);
    /// Releases every cell with its value and code, every block, every column and row default
    /// and every font but font 0; the used area and the operation area become empty. Widths,
    /// heights, the sheet default, cursor, mark and flags stay.
    void Clear();

    // Cell store
    /// The present cell at a position; nullptr outside the grid, without block or cell.
    Cell* GetCell(int32_t column, int32_t row)
    {
        if (!IsCellPosition(column, row))
            return nullptr;
        CellBlock* block = m_blocks[GetBlockKey(column, row)];
        if (!block)
            return nullptr;
        Cell& cell = block->cells[GetBlockSlot(column, row)];
        return cell.IsPresent() ? &cell : nullptr;
    }
    const Cell* GetCell(int32_t column, int32_t row) const
    {
        return const_cast<SheetModel*>(this)->GetCell(column, row);
    }
    /// When the position's block exists, its cell; an absent slot becomes a cell now, a copy
    /// of the record that governs the position (Cell::Assign) at this position, and the used
    /// area grows to it. nullptr outside the grid or without block.
    Cell* GetCellInBlock(int32_t column, int32_t row);
    /// The record that governs a position: its cell, else its row's default, else its
    /// column's default, else the sheet default. Never nullptr; positions outside the grid
    /// find the default records of their row or column where those exist (256, 8192 is the
    /// sheet default).
    Cell* GetEffectiveCell(int32_t column, int32_t row);
    const Cell* GetEffectiveCell(int32_t column, int32_t row) const
    {
        return const_cast<SheetModel*>(this)->GetEffectiveCell(column, row);
    }
    /// The record for a position, created when missing: a column above 255 with a row above
    /// 8191 is the sheet default; a column above 255 the row's default, a row above 8191 the
    /// column's default (a new default starts as a copy of the sheet default); any other
    /// position the cell (its block allocated when missing), and the used area grows to it.
    /// nullptr for a negative position or when memory runs out (nothing is left half-made).
    Cell* GetOrCreateCell(int32_t column, int32_t row);
    /// Removes the cell at pos.A() column, pos.B() row: its code is released and the slot
    /// becomes absent; a block left without cells is released. Nothing happens where no cell is.
    void RemoveCell(const Pair& pos);

    // Blocks
    CellBlock* GetBlock(int32_t column, int32_t row) const
    {
        return IsCellPosition(column, row) ? m_blocks[GetBlockKey(column, row)] : nullptr;
    }
    /// A new block with all slots absent for a position's block key; nullptr outside the
    /// grid, when the block exists already or when memory runs out.
    CellBlock* AllocateBlock(int32_t column, int32_t row);
    /// Makes sure every block touching area (clipped to the grid) exists, all or nothing: false
    /// when memory ran out, and then no block made by this call remains. The out-of-memory
    /// handler is suspended meanwhile, so a failure simply fails.
    [[nodiscard]] bool AllocateAreaBlocks(const Rectangle& area);
    uint32_t GetBlockCount() const { return m_blockCount; }
    /// The block under a key (0..BLOCK_COUNT - 1), or nullptr.
    CellBlock* GetBlockByKey(uint32_t key) const
    {
        return key < BLOCK_COUNT ? m_blocks[key] : nullptr;
    }

    // Iteration over present cells, in block-key order and within a block in slot order: band
    // by band of 32 rows, within a band by groups of 8 columns, within a group row by row.
    // Both pairs share one iteration state; cells may be removed meanwhile.
    Cell* FirstCell();
    Cell* NextCell();
    /// The same, restricted to cells that hold formula code.
    Cell* FirstFormulaCell();
    Cell* NextFormulaCell();
    /// Clears CF_COMPUTED of every present cell that holds formula code.
    void ClearComputedFlags();
    /// The cells that hold formula code, in the order of FirstFormulaCell and NextFormulaCell,
    /// for the recalculation, which visits only these. The list is kept from call to call
    /// while no record gains, loses or exchanges code (Cell::GetCodeEpoch) and no block comes
    /// or goes, so a sheet recalculated again is not searched again. A cell whose present flag
    /// was changed behind the model's back may be listed while absent: the caller checks.
    /// False when no memory was had for the list; the caller walks the store then.
    [[nodiscard]] bool GetFormulaCells(Cell* const*& cells, uint32_t& count);
    /// The number of the next recalculation of this sheet (Cell::pass); 0 once the count wraps
    /// around, after which the evaluator clears every formula cell's number and asks again.
    uint32_t NextRecalcPass() { return ++m_recalcPass; }

    // Default records (owned by the model)
    Cell& GetSheetDefault() { return m_sheetDefault; }
    const Cell& GetSheetDefault() const { return m_sheetDefault; }
    /// The column's or row's default record, or nullptr.
    Cell* GetColumnDefault(int32_t column) const;
    Cell* GetRowDefault(int32_t row) const;
    /// The tables themselves, keyed by column and by row, for walks in ascending order.
    Table<Cell>& GetColumnDefaults() { return m_columnDefaults; }
    Table<Cell>& GetRowDefaults() { return m_rowDefaults; }
    /// Releases a column's or row's default record, if any.
    void RemoveColumnDefault(int32_t column);
    void RemoveRowDefault(int32_t row);

    // Geometry, in pixels
    /// 0 outside the grid.
    uint16_t GetColumnWidth(int32_t column) const
    {
        return column >= 0 && column < MAX_COLUMNS ? m_columnWidths[column] : 0;
    }
    uint16_t GetRowHeight(int32_t row) const
    {
        return row >= 0 && row < MAX_ROWS ? m_rowHeights[row] : 0;
    }
    /// Rounded down to even and capped at the maximum cell size; a negative size becomes 0.
    /// Positions outside the grid change nothing.
    void SetColumnWidth(int32_t column, int32_t width);
    void SetRowHeight(int32_t row, int32_t height);
    /// The column width and row height Reset gave (the file writers store only other sizes).
    const Pair& GetDefaultCellSize() const { return m_defaultCellSize; }
    /// Rows whose height differs from the default one (a writer stops looking after them).
    uint32_t GetSizedRowCount() const { return m_sizedRowCount; }
    /// The largest column width (A) and row height (B).
    const Pair& GetMaxCellSize() const { return m_maxCellSize; }
    /// Stores the grid pane's size and computes the last visible column and row: the first
    /// that reaches or passes the pane's right (bottom) edge, at most 255 (8191).
    Rectangle UpdateVisibleRange(const Pair& windowSize);
    const Pair& GetWindowSize() const { return m_windowSize; }
    /// Offset of a cell's top-left corner from that of the scroll origin's cell; negative
    /// for cells before the origin.
    Pair GetCellPos(int32_t column, int32_t row) const;
    /// Offset of a's top-left corner from b's (A column, B row each). Positions are taken as
    /// lying within 0..256 and 0..8192 (the edge after the last column or row); results are
    /// full 32-bit sums and never wrap.
    Pair GetDistance(const Pair& a, const Pair& b) const;

    // Navigation state; the scroll, cursor and mark operations move it
    /// Left and top: the scroll origin; right and bottom: the last column and row shown.
    const Rectangle& GetVisibleRange() const { return m_visibleRange; }
    const Pair& GetColumnBounds() const { return m_columnBounds; }
    const Pair& GetRowBounds() const { return m_rowBounds; }
    const Pair& GetCursor() const { return m_cursor; }
    const Pair& GetMarkAnchor() const { return m_markAnchor; }
    const Pair& GetMarkEnd() const { return m_markEnd; }
    /// Normalised; empty when nothing is marked.
    const Rectangle& GetMark() const { return m_mark; }
    ChangeKind GetChangeKind() const { return m_changeKind; }
    void SetChangeKind(ChangeKind kind) { m_changeKind = kind; }
    /// The column or row whose size the user is dragging (written by the headers).
    int16_t GetSizingLine() const { return m_sizingLine; }
    void SetSizingLine(int16_t line) { m_sizingLine = line; }

    // Scrolling: the origin moves by one line within the grid and the last visible column and
    // row follow from the window size; the change kind is not touched
    void ScrollRight();
    void ScrollLeft();
    void ScrollDown();
    void ScrollUp();
    /// The origin becomes the cell (limited to the grid); CK_CURSOR.
    void SetOrigin(const Pair& cell);

    // Cursor; each sets CK_CURSOR, also when the cursor cannot move
    /// The cursor becomes the cell (limited to the grid).
    void SetCursor(const Pair& cell);
    void CursorUp();
    void CursorDown();
    void CursorLeft();
    void CursorRight();

    // Mark; the mark is set from the anchor and the end, normalised
    /// Without a mark the first step marks the cursor cell alone (anchor and end become the
    /// cursor); with one the end moves by one line within the grid. CK_MARK.
    void ExtendMarkUp();
    void ExtendMarkDown();
    void ExtendMarkLeft();
    void ExtendMarkRight();
    /// Without a mark the anchor becomes the cursor; the end becomes the cell (limited to the
    /// grid); when anchor and end are the same cell the mark becomes empty. CK_MARK.
    void SetMarkEnd(const Pair& cell);
    /// Marks (0, 0)-(255, 8191); anchor and end stay. CK_ALL.
    void MarkAll();
    /// Marks the whole column: anchor (c, 0), end (c, 8191), cursor (c, origin row). CK_COLUMNS.
    void MarkColumn(int32_t column);
    /// Marks the whole row: anchor (0, r), end (255, r), cursor (origin column, r). CK_ROWS.
    void MarkRow(int32_t row);
    /// Without a mark as MarkColumn; with one the end becomes (c, 8191). CK_COLUMNS.
    void ExtendMarkToColumn(int32_t column);
    /// Without a mark as MarkRow; with one the end becomes (255, r). CK_ROWS.
    void ExtendMarkToRow(int32_t row);
    /// Empties the mark; the change kind is the caller's.
    void ClearMark() { m_mark = Rectangle(); }
    /// The area of a sheet command: the mark, or the cursor cell when nothing is marked.
    Rectangle GetMarkOrCursor() const;

    // Areas
    /// Covers every cell made present; the single cell (0, 0) at first, empty after Clear.
    const Rectangle& GetUsedArea() const { return m_usedArea; }
    /// Grows the used area to hold a cell of the grid that may hold nothing, such as the
    /// anchor cell of a sheet object (so that printing and saving reach it); a position
    /// outside the grid is ignored.
    void IncludeInUsedArea(int32_t column, int32_t row)
    {
        if (IsCellPosition(column, row))
            GrowUsedArea(column, row);
    }
    /// The area of the running area operation or range iteration.
    const Rectangle& GetOperationArea() const { return m_operationArea; }
    const Pair& GetIterationPos() const { return m_iterationPos; }
    bool IsWholeSheet() const { return m_wholeSheet != 0; }
    bool IsWholeLines() const { return m_wholeLines != 0; }

    // Flags
    bool HasGridLines() const { return m_gridLines != 0; }
    void SetGridLines(bool on) { m_gridLines = on ? 1 : 0; }
    bool IsAutoRecalc() const { return m_autoRecalc != 0; }
    void SetAutoRecalc(bool on) { m_autoRecalc = on ? 1 : 0; }
    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool on) { m_modified = on ? 1 : 0; }
    /// Set while memory is low or the user pressed Escape during a long operation.
    bool IsStopRequested() const { return m_stopRequest != 0; }
    void SetStopRequest(bool on) { m_stopRequest = on ? 1 : 0; }

    // Fonts
    /// Font 0, the sheet's default font.
    const Font& GetDefaultFont() const { return m_defaultFont; }
    /// Fonts in the list, font 0 included (0 before Reset).
    uint32_t GetFontCount() const { return m_fonts.Count(); }

    /// The font of that number; for a number without font an information box shows
    /// "Font No:" and the number, and font 0 is returned. Paint paths use GetFontAt.
    const Font& GetFont(uint16_t number) const;
    /// The font of that number, or nullptr.
    const Font* GetFontAt(uint16_t number) const;
    /// The number of the first font (from 0 on) equal to font by FontsEqual; else a copy is
    /// appended and its number returned. 0 when memory runs out.
    uint16_t FindOrAddFont(const Font& font);
    /// Appends a copy and returns its number; 0 when memory runs out.
    uint16_t AddFont(const Font& font);
    /// For n = 1, 2, ... while other has a font n, a copy is inserted at position n here.
    /// False when a copy cannot be made.
    [[nodiscard]] bool CopyFonts(const SheetModel& other);

    // Area operations. One at a time per model: they share the operation area and the
    // iteration position. The area is the mark, or the cursor cell without a mark. Whole
    // columns reach to row 8192 (their column defaults), whole rows to column 256 (their row
    // defaults); the whole sheet is (0, 0)-(256, 8192). While an operation runs the
    // application is in the wait state and the progress timer sends its command every
    // 600 ms; the operation lets the message loop run between steps.
    //
    // Every operation is all or nothing: what can fail (memory) or be stopped by the user
    // (the stop request, asked through the host) happens before the sheet changes, and a
    // stop or a failure there takes back what was prepared. The steps that change the sheet
    // allocate nothing and run to their end; a stop request raised meanwhile is not asked.
    //
    /// Starts an attribute change. Whole sheet: nothing is made; whole columns: the missing
    /// column defaults are made (copies of the sheet default) and the cells in rows with a row
    /// default, which that default governs, are made from it; whole rows: the missing row
    /// defaults are made, and where a row gets its default now, the cells that a column
    /// default governed are made from it first; any other area: its blocks are reserved and
    /// every position becomes a cell. None of this changes how the sheet looks. False when the
    /// user stopped or memory ran out (BOX_OUT_OF_MEMORY); the sheet is then as before, the timer
    /// stopped and the wait state ended. On true apply the change to every record of
    /// TakeSheetDefault, then of NextAreaCell.
    [[nodiscard]] bool PrepareAreaAttributes();
    /// Starts deleting the records of the area: the line defaults of whole columns or rows
    /// (all of them for the whole sheet) are deleted and the operation area is limited to the
    /// used area. Allocates nothing and offers no stop, so it always returns true.
    bool PrepareAreaDelete();
    /// Sets up the operation area from the area without making or deleting anything, enters
    /// the wait state and starts the timer. NextAreaCell and NextAreaCellOrDefault then offer
    /// to stop when the stop request is set.
    void BeginAreaIteration();
    /// Sets up a formula range: the rectangle normalised and limited to the used area; clears
    /// the stop request. No wait state, no timer.
    void BeginRangeIteration(const Rectangle& range);
    /// While the whole sheet is worked on: the sheet default, once; otherwise nullptr.
    Cell* TakeSheetDefault();
    /// The next record of the operation area: row by row the present cells from left to right
    /// and, for whole rows, the row's default last; for whole columns their defaults after all
    /// rows. Lines without records are skipped, also beyond the used area, so every line
    /// default of the area is reached. nullptr at the end or when the user stopped (see
    /// WasAreaStopped); then the timer stops and the wait state ends.
    Cell* NextAreaCell();
    /// The next position of the operation area as a record: the present cell, or else a
    /// scratch copy of the governing record carrying the position (one scratch record,
    /// overwritten by every call). nullptr at the end or on a stop, as NextAreaCell.
    Cell* NextAreaCellOrDefault();
    /// The next present cell of a range (the range functions' walk); no message loop, no
    /// question, no timer.
    Cell* NextRangeCell() { return m_rangeWalk ? m_rangeWalk->Next() : nullptr; }
    /// The record an area iteration finds at a position: the row's default at column 256, the
    /// column's default at row 8192, nothing at (256, 8192), else the present cell.
    Cell* GetAreaCell(const Pair& pos);
    /// Asks the stop question (BOX_STOP_FUNCTION) through the host; true when the user chose to
    /// stop. Either answer clears the stop request.
    bool AskStopOperation();
    /// Ends the running area operation early: the timer stops and the wait state ends.
    void EndAreaIteration();
    /// True when the last area iteration ended because the user chose to stop.
    bool WasAreaStopped() const { return m_areaEnd == AREA_STOPPED; }

    // Copy buffer (called on the main frame's ClipStore) and clearing
    /// Copies the source's area into this model, emptied first: the records with their
    /// attributes, values, code and fonts, the area's top-left corner at (0, 0). For an
    /// ordinary area every position becomes a record; for whole lines the existing cells and
    /// the line defaults. The copied rectangle moved to (0, 0) becomes the operation area and
    /// the mark. False when memory ran out (BOX_OUT_OF_MEMORY) or the user stopped; this model is
    /// then empty. The source does not change.
    [[nodiscard]] bool CopyMarkFrom(SheetModel& source);
    /// CopyMarkFrom, and only when it succeeded the source's area is deleted
    /// (DeleteAreaCells). False when nothing was cut.
    [[nodiscard]] bool CutMarkFrom(SheetModel& source);
    /// Pastes this model's copy at the target's cursor, all or nothing: false with
    /// "Area is to small." (STR_AREA_TOO_SMALL) when it does not fit into the grid, with
    /// BOX_OUT_OF_MEMORY when memory runs out, or when the user stopped; the target is then
    /// unchanged. Fonts are matched into the target's font list; font 0 stays the target's font 0.
    /// Nothing happens (false) when this model holds no copy. The caller sets the target's
    /// modified flag and recalculates.
    [[nodiscard]] bool PasteInto(SheetModel& target);
    /// Deletes the records of the area, line defaults included (PrepareAreaDelete); sets the
    /// modified flag.
    void DeleteAreaCells();
    /// Empties the values of the area's records and drops their code, so they are constants
    /// and computed; attributes stay. Sets the modified flag.
    void ClearAreaValues();

    // Progress
    AutoTimer& GetProgressTimer() { return m_progressTimer; }
    /// Handlers of the 600 ms timer: the progress one sends CMD_SHOW_PROGRESS, the
    /// wait one (during a preparation) CMD_SHOW_WAIT.
    long ProgressTimerHdl(AutoTimer* timer);
    long WaitTimerHdl(AutoTimer* timer);

private:
    friend class SheetModelTestAccess; // tests set the scroll origin directly
    friend class AreaUndo;             // takes back what a preparation made
    friend class PasteStage;           // builds a paste before it is put in place

    enum AreaEnd : uint8_t
    {
        AREA_RUNNING,
        AREA_DONE,
        AREA_STOPPED,  // the user chose to stop
        AREA_NO_MEMORY // a record of the iteration could not be made
    };

    // Navigation
    void SetOriginKeepKind(const Pair& cell);
    void SetMarkFromAnchor();
    void ExtendMarkBy(int32_t dColumn, int32_t dRow);
    // Area operations
    void StartAreaOperation(const Link& timerHdl);
    void SetOperationArea(const Rectangle& area);
    void FinishAreaIteration();
    [[nodiscard]] bool AreaStep();
    Cell* FindNextAreaRecord();
    uint32_t CountAreaRecords();
    Cell* FindCellInRow(int32_t row, int32_t& column);
    int32_t FindNextAreaRow(int32_t row);
    void PlaceRecord(Cell& record);
    void ReleaseEmptyBlocks(const Rectangle& area);
    [[nodiscard]] bool PrepareWholeColumns(AreaUndo& undo);
    [[nodiscard]] bool PrepareWholeRows(AreaUndo& undo);
    [[nodiscard]] bool PrepareCells(AreaUndo& undo);
    [[nodiscard]] bool MakeAreaCell(int32_t column, int32_t row, AreaUndo& undo);
    // Copy buffer and fonts
    [[nodiscard]] bool CopyRecordFrom(const Cell& source, int32_t column, int32_t row,
                                      CodeShare& share);
    [[nodiscard]] bool CopyAreaFrom(SheetModel& source, const Point& origin);
    [[nodiscard]] bool StagePaste(SheetModel& target, PasteStage& stage);
    [[nodiscard]] bool FindOrAddFontNumber(const Font& font, uint16_t& number);
    void EnsureFontZero();
    void TruncateFonts(uint32_t count);

    void InitSheetDefault();
    /// Makes the absent slot of a block a cell: a copy of the governing default record at
    /// the position.
    void MakePresent(Cell& cell, CellBlock& block, int32_t column, int32_t row);
    /// GetEffectiveCell for a position without a cell: the row's default, else the column's
    /// default, else the sheet default.
    Cell& GetGoverningDefault(int32_t column, int32_t row);
    void GrowUsedArea(int32_t column, int32_t row)
    {
        if (m_usedArea.IsEmpty()) {
            m_usedArea = Rectangle(column, row, column, row);
            return;
        }
        if (column < m_usedArea.Left())
            m_usedArea.Left() = column;
        if (row < m_usedArea.Top())
            m_usedArea.Top() = row;
        if (column > m_usedArea.Right())
            m_usedArea.Right() = column;
        if (row > m_usedArea.Bottom())
            m_usedArea.Bottom() = row;
    }
    void ReleaseBlock(uint32_t key);
    void SetBlock(uint32_t key, CellBlock* block); // keeps the count and the map in step
    /// The first key from key on that has a block; BLOCK_COUNT when none has.
    uint32_t NextBlockKey(uint32_t key) const;
    Cell* GetOrCreateDefault(Table<Cell>& table, uint32_t key, const Pair& pos);
    void StartIteration();
    Cell* NextMatching(bool formulasOnly);
    int32_t SumWidths(int32_t from, int32_t to) const;  // columns from..to-1
    int32_t SumHeights(int32_t from, int32_t to) const; // rows from..to-1

    uint16_t m_columnWidths[MAX_COLUMNS] = {};
    uint16_t m_rowHeights[MAX_ROWS] = {};
    uint32_t m_sizedRowCount = 0; // rows of m_rowHeights other than m_defaultCellSize.B()
    Pair m_columnBounds;
    Pair m_rowBounds;
    Pair m_cursor;
    Pair m_markAnchor;
    Pair m_markEnd;
    Rectangle m_visibleRange;
    Rectangle m_mark;
    Rectangle m_usedArea;
    Rectangle m_operationArea;
    Pair m_iterationPos;
    uint8_t m_wholeSheet = 0;
    Pair m_windowSize;
    Pair m_defaultCellSize;
    Pair m_maxCellSize;
    int16_t m_sizingLine = 0;
    // FirstCell and its siblings: the highest key when the walk began, the key and slot of
    // the next candidate.
    uint32_t m_iterLastKey = 0;
    uint32_t m_iterKey = BLOCK_COUNT;
    uint32_t m_iterSlot = 0;
    AutoTimer m_progressTimer;
    // The block table: a block per key or nullptr. A direct array (64 KB) makes a lookup one
    // index and an insertion infallible; m_blockCount counts the entries.
    CellBlock* m_blocks[BLOCK_COUNT] = {};
    uint32_t m_blockCount = 0;
    // A bit per key that has a block, so that walks skip the empty parts of the grid in
    // steps of 64 keys.
    uint64_t m_blockMap[BLOCK_COUNT / 64] = {};
    Table<Cell> m_columnDefaults; // keyed by column
    Table<Cell> m_rowDefaults;    // keyed by row
    List<Font> m_fonts;           // font n at position n; font 0 is m_defaultFont
    Font m_defaultFont;
    Cell m_sheetDefault;
    ChangeKind m_changeKind = CK_CURSOR;
    uint8_t m_wholeLines = 0;
    uint8_t m_gridLines = 1;
    uint8_t m_autoRecalc = 1;
    uint8_t m_modified = 0;
    uint8_t m_stopRequest = 0;
    // The running area operation: whether it runs (wait state and timer on), whether it may
    // still be stopped, how it ended, the steps taken (for the message loop) and the scratch
    // record of NextAreaCellOrDefault.
    uint8_t m_areaRunning = 0;
    uint8_t m_areaStoppable = 0;
    AreaEnd m_areaEnd = AREA_DONE;
    uint32_t m_areaSteps = 0;
    Cell m_scratch;
    std::optional<RangeWalk> m_rangeWalk; // the running formula range, if any
    // GetFormulaCells: the list, its room, and the code epoch it was built at; valid while the
    // blocks stay (a block coming or going clears it).
    Cell** m_formulaCells = nullptr;
    uint32_t m_formulaCount = 0;
    uint32_t m_formulaRoom = 0;
    uint32_t m_formulaEpoch = 0;
    bool m_formulaListValid = false;
    uint32_t m_recalcPass = 0; // the last recalculation's number
};

/// Calls visit (a Cell*, returning true to go on) for every present cell of range in
/// RangeWalk's order: the rectangle ordered and limited to the used area, row by row from the
/// left, missing blocks skipped eight columns at a time. False when visit stopped the walk.
/// The range functions walk this way, at a few instructions a cell; the sheet must not gain
/// or lose cells meanwhile.
template <class Visit> bool ForEachRangeCell(SheetModel& sheet, const Rectangle& range, Visit visit)
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    if (!RangeWalk::Clip(range, sheet.GetUsedArea(), left, top, right, bottom))
        return true;
    for (int32_t row = top; row <= bottom; ++row) {
        for (int32_t first = left; first <= right; first = (first | (BLOCK_COLUMNS - 1)) + 1) {
            CellBlock* block = sheet.GetBlockByKey(GetBlockKey(first, row));
            if (!block)
                continue;
            const int32_t last =
                right < (first | (BLOCK_COLUMNS - 1)) ? right : first | (BLOCK_COLUMNS - 1);
            Cell* slot = &block->cells[GetBlockSlot(first, row)];
            for (Cell* end = slot + (last - first + 1); slot != end; ++slot)
                if (slot->IsPresent() && !visit(slot))
                    return false;
        }
    }
    return true;
}
