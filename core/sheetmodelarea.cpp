// SheetModel: operations over the marked area (attribute changes, deletion), the walk over
// its records and the walk over a formula range.
#include "core/sheetmodel.h"

#include "core/sheethost.h"
#include "resources/commandids.h"
#include "resources/resourceids.h"
#include "toolkit/tools/memory.h"

#include <algorithm>
#include <bitset>

namespace {

const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;

const Rectangle GRID(0, 0, LAST_COLUMN, LAST_ROW);

} // namespace

// What a preparation made (line defaults, cells), so that a stop or a failure can take it
// back and leave the sheet as it was. Everything it made is a copy of the record that
// governed the place, so the sheet looks the same meanwhile.
class AreaUndo
{
public:
    explicit AreaUndo(SheetModel& model) : m_model(model), m_usedArea(model.m_usedArea) {}
    ~AreaUndo() { delete[] m_madeCells; }
    AreaUndo(const AreaUndo&) = delete;
    AreaUndo& operator=(const AreaUndo&) = delete;

    /// Room to note the cells made within cells (inside the grid); false when memory runs out.
    [[nodiscard]] bool Track(const Rectangle& cells)
    {
        const size_t count = size_t(cells.GetWidth()) * size_t(cells.GetHeight());
        m_madeCells = TryNewArray<uint64_t>((count + 63) / 64);
        if (!m_madeCells)
            return false;
        m_cells = cells;
        return true;
    }
    void NoteCell(int32_t column, int32_t row)
    {
        const size_t i = Index(column, row);
        m_madeCells[i / 64] |= uint64_t(1) << (i % 64);
    }
    void NoteColumnDefault(int32_t column) { m_columnDefaults.set(size_t(column)); }
    void NoteRowDefault(int32_t row) { m_rowDefaults.set(size_t(row)); }

    void Undo()
    {
        if (m_madeCells) {
            const int32_t width = m_cells.GetWidth();
            const size_t count = size_t(width) * size_t(m_cells.GetHeight());
            for (size_t i = 0; i < count; ++i) {
                if (m_madeCells[i / 64] & (uint64_t(1) << (i % 64)))
                    m_model.RemoveCell(Pair(m_cells.Left() + int32_t(i % size_t(width)),
                                            m_cells.Top() + int32_t(i / size_t(width))));
            }
            // Blocks reserved for the area that hold no cell now go as well.
            m_model.ReleaseEmptyBlocks(m_cells);
        }
        for (int32_t column = 0; column < MAX_COLUMNS; ++column) {
            if (m_columnDefaults.test(size_t(column)))
                m_model.RemoveColumnDefault(column);
        }
        if (m_rowDefaults.any()) {
            for (int32_t row = 0; row < MAX_ROWS; ++row) {
                if (m_rowDefaults.test(size_t(row)))
                    m_model.RemoveRowDefault(row);
            }
        }
        m_model.m_usedArea = m_usedArea;
    }

private:
    size_t Index(int32_t column, int32_t row) const
    {
        return size_t(row - m_cells.Top()) * size_t(m_cells.GetWidth()) +
               size_t(column - m_cells.Left());
    }

    SheetModel& m_model;
    Rectangle m_usedArea;
    Rectangle m_cells;
    uint64_t* m_madeCells = nullptr; // one bit per position of m_cells, row by row
    std::bitset<MAX_COLUMNS> m_columnDefaults;
    std::bitset<MAX_ROWS> m_rowDefaults;
};

// ---- Running an operation

void SheetModel::StartAreaOperation(const Link& timerHdl)
{
    m_wholeSheet = 0;
    m_wholeLines = 0;
    m_stopRequest = 0;
    m_areaSteps = 0;
    m_areaStoppable = 1;
    m_areaEnd = AREA_RUNNING;
    if (!m_areaRunning) {
        m_areaRunning = 1;
        GetSheetHost().SetWait(true);
    }
    m_progressTimer.ChangeTimeoutHdl(timerHdl);
    m_progressTimer.ChangeTimeout(AREA_TIMER_MS);
    m_progressTimer.Start();
}

// The area of a command, clipped to the grid; whole columns reach to their defaults in row
// 8192, whole rows to theirs in column 256, the whole sheet to both.
void SheetModel::SetOperationArea(const Rectangle& area)
{
    Rectangle a = area;
    a.Justify();
    a.Intersection(GRID);
    if (a.IsEmpty())
        a = Rectangle(0, 0, 0, 0);
    if (a == GRID)
        m_wholeSheet = 1;
    if (a.GetHeight() == MAX_ROWS) {
        m_wholeLines = 1;
        a.Bottom() = COLUMN_DEFAULT_ROW;
    }
    if (a.GetWidth() == MAX_COLUMNS) {
        m_wholeLines = 1;
        a.Right() = ROW_DEFAULT_COLUMN;
    }
    m_operationArea = a;
    m_iterationPos = Pair(a.Left(), a.Top());
}

void SheetModel::FinishAreaIteration()
{
    if (m_areaEnd == AREA_RUNNING)
        m_areaEnd = AREA_DONE;
    m_wholeSheet = 0; // the sheet default is taken before the walk, or not at all
    if (!m_areaRunning)
        return;
    m_areaRunning = 0;
    m_progressTimer.Stop();
    GetSheetHost().SetWait(false);
}

void SheetModel::EndAreaIteration()
{
    FinishAreaIteration();
}

// One step of a long operation: the message loop runs now and then (timers fire there, and
// Escape or low memory may set the stop request); while the operation may still be stopped,
// a stop request is asked at once.
bool SheetModel::AreaStep()
{
    if (m_areaSteps++ % AREA_RESCHEDULE_STEPS == 0)
        GetSheetHost().Reschedule();
    if (!m_stopRequest || !m_areaStoppable)
        return true;
    if (!AskStopOperation())
        return true;
    m_areaEnd = AREA_STOPPED;
    return false;
}

bool SheetModel::AskStopOperation()
{
    const bool stop = GetSheetHost().AskStopOperation();
    m_stopRequest = 0;
    return stop;
}

long SheetModel::ProgressTimerHdl(AutoTimer*)
{
    GetSheetHost().SendCommand(CMD_SHOW_PROGRESS);
    return 0;
}

long SheetModel::WaitTimerHdl(AutoTimer*)
{
    GetSheetHost().SendCommand(CMD_SHOW_WAIT);
    return 0;
}

// ---- Preparations

bool SheetModel::PrepareAreaAttributes()
{
    StartAreaOperation(Link(this, &SheetModel::WaitTimerHdl));
    SetOperationArea(GetMarkOrCursor());

    AreaUndo undo(*this);
    bool ok = true;
    if (!m_wholeSheet) {
        if (m_operationArea.Bottom() == COLUMN_DEFAULT_ROW)
            ok = PrepareWholeColumns(undo);
        else if (m_operationArea.Right() == ROW_DEFAULT_COLUMN)
            ok = PrepareWholeRows(undo);
        else
            ok = PrepareCells(undo);
    }
    if (!ok) {
        if (m_areaEnd == AREA_RUNNING)
            m_areaEnd = AREA_NO_MEMORY;
        undo.Undo();
        FinishAreaIteration();
        if (m_areaEnd == AREA_NO_MEMORY)
            GetSheetHost().ShowError(BOX_OUT_OF_MEMORY);
        return false;
    }
    // From here on the change only writes attributes into records that exist: it cannot
    // fail, and stopping it halfway would leave half the area changed.
    m_areaStoppable = 0;
    m_iterationPos = Pair(m_operationArea.Left(), m_operationArea.Top());
    m_progressTimer.ChangeTimeoutHdl(Link(this, &SheetModel::ProgressTimerHdl));
    return true;
}

// Makes the cell at an absent position as a copy of its governing record.
bool SheetModel::MakeAreaCell(int32_t column, int32_t row, AreaUndo& undo)
{
    const Cell& governing = *GetEffectiveCell(column, row); // a default record: stays put
    const bool text = governing.value.IsText();
    Cell* cell = GetOrCreateCell(column, row);
    if (!cell)
        return false;
    undo.NoteCell(column, row);
    return !text || cell->value.IsText();
}

// Whole columns: their defaults take the change. Where a row default governs a position of
// the columns, it would hide the change, so that position becomes a cell of the row's look.
bool SheetModel::PrepareWholeColumns(AreaUndo& undo)
{
    const int32_t left = m_operationArea.Left();
    const int32_t right = std::min(m_operationArea.Right(), LAST_COLUMN);
    for (int32_t column = left; column <= right; ++column) {
        if (!GetColumnDefault(column)) {
            if (!GetOrCreateCell(column, COLUMN_DEFAULT_ROW))
                return false;
            undo.NoteColumnDefault(column);
        }
        if (!AreaStep())
            return false;
    }
    if (m_rowDefaults.Count() == 0)
        return true;
    if (!undo.Track(Rectangle(left, 0, right, LAST_ROW)))
        return false;
    for (uint32_t i = 0; i < m_rowDefaults.Count(); ++i) {
        const int32_t row = int32_t(m_rowDefaults.GetKey(i));
        for (int32_t column = left; column <= right; ++column) {
            if (!GetCell(column, row) && !MakeAreaCell(column, row, undo))
                return false;
        }
        if (!AreaStep())
            return false;
    }
    return true;
}

// Whole rows: their defaults take the change. A row that gets its default now would lose the
// look of the column defaults it crosses, so those positions become cells first. A row with a
// default of its own is governed by it already and keeps its look.
bool SheetModel::PrepareWholeRows(AreaUndo& undo)
{
    const int32_t top = m_operationArea.Top();
    const int32_t bottom = std::min(m_operationArea.Bottom(), LAST_ROW);
    if (m_columnDefaults.Count() != 0 && !undo.Track(Rectangle(0, top, LAST_COLUMN, bottom)))
        return false;
    for (int32_t row = top; row <= bottom; ++row) {
        if (!GetRowDefault(row)) {
            for (uint32_t i = 0; i < m_columnDefaults.Count(); ++i) {
                const int32_t column = int32_t(m_columnDefaults.GetKey(i));
                if (!GetCell(column, row) && !MakeAreaCell(column, row, undo))
                    return false;
            }
            if (!GetOrCreateCell(ROW_DEFAULT_COLUMN, row))
                return false;
            undo.NoteRowDefault(row);
        }
        if (!AreaStep())
            return false;
    }
    return true;
}

// Any other area: every position becomes a cell, in blocks reserved all at once.
bool SheetModel::PrepareCells(AreaUndo& undo)
{
    const Rectangle area = m_operationArea;
    if (!undo.Track(area) || !AllocateAreaBlocks(area))
        return false;
    for (int32_t row = area.Top(); row <= area.Bottom(); ++row) {
        for (int32_t column = area.Left(); column <= area.Right(); ++column) {
            if (!GetCell(column, row) && !MakeAreaCell(column, row, undo))
                return false;
        }
        if (!AreaStep())
            return false;
    }
    return true;
}

bool SheetModel::PrepareAreaDelete()
{
    StartAreaOperation(Link(this, &SheetModel::WaitTimerHdl));
    SetOperationArea(GetMarkOrCursor());
    // Removing records allocates nothing and is quick; it always runs to its end.
    m_areaStoppable = 0;
    const Rectangle& a = m_operationArea;
    if (m_wholeSheet) {
        for (uint32_t i = 0; i < m_columnDefaults.Count(); ++i)
            delete m_columnDefaults.GetObject(i);
        m_columnDefaults.Clear();
        for (uint32_t i = 0; i < m_rowDefaults.Count(); ++i)
            delete m_rowDefaults.GetObject(i);
        m_rowDefaults.Clear();
    } else if (a.Bottom() == COLUMN_DEFAULT_ROW) {
        for (int32_t column = a.Left(); column <= a.Right(); ++column)
            RemoveColumnDefault(column);
    } else if (a.Right() == ROW_DEFAULT_COLUMN) {
        for (int32_t row = a.Top(); row <= a.Bottom(); ++row)
            RemoveRowDefault(row);
    }
    // What is left are the cells; they lie in the used area.
    m_wholeSheet = 0;
    m_operationArea.Intersection(m_usedArea);
    m_iterationPos = Pair(m_operationArea.Left(), m_operationArea.Top());
    m_progressTimer.ChangeTimeoutHdl(Link(this, &SheetModel::ProgressTimerHdl));
    return true;
}

void SheetModel::BeginAreaIteration()
{
    StartAreaOperation(Link(this, &SheetModel::ProgressTimerHdl));
    SetOperationArea(GetMarkOrCursor());
}

void SheetModel::BeginRangeIteration(const Rectangle& range)
{
    Rectangle r = range;
    r.Justify();
    r.Intersection(m_usedArea);
    m_operationArea = r;
    m_iterationPos = Pair(r.Left(), r.Top());
    m_stopRequest = 0;
    m_rangeWalk.emplace(*this, r);
}

// ---- Walking the area

Cell* SheetModel::TakeSheetDefault()
{
    if (!m_wholeSheet)
        return nullptr;
    m_wholeSheet = 0;
    return &m_sheetDefault;
}

Cell* SheetModel::NextAreaCell()
{
    if (!m_areaRunning)
        return nullptr;
    if (!AreaStep()) {
        FinishAreaIteration();
        return nullptr;
    }
    Cell* record = FindNextAreaRecord();
    if (!record)
        FinishAreaIteration();
    return record;
}

Cell* SheetModel::NextAreaCellOrDefault()
{
    if (!m_areaRunning)
        return nullptr;
    if (!AreaStep()) {
        FinishAreaIteration();
        return nullptr;
    }
    const Rectangle& a = m_operationArea;
    int32_t column = m_iterationPos.A();
    int32_t row = m_iterationPos.B();
    if (column > a.Right()) {
        column = a.Left();
        ++row;
    }
    if (a.IsEmpty() || row > a.Bottom() || row > COLUMN_DEFAULT_ROW) {
        FinishAreaIteration();
        return nullptr;
    }
    m_iterationPos = Pair(column + 1, row);
    if (Cell* cell = GetCell(column, row))
        return cell;
    const Cell& governing = *GetEffectiveCell(column, row);
    m_scratch.AssignAt(governing, Pair(column, row));
    if (governing.value.IsText() && !m_scratch.value.IsText()) {
        m_areaEnd = AREA_NO_MEMORY;
        FinishAreaIteration();
        return nullptr;
    }
    return &m_scratch;
}

Cell* SheetModel::GetAreaCell(const Pair& pos)
{
    const int32_t column = pos.A();
    const int32_t row = pos.B();
    if (column == ROW_DEFAULT_COLUMN && row == COLUMN_DEFAULT_ROW)
        return nullptr;
    if (column == ROW_DEFAULT_COLUMN)
        return GetRowDefault(row);
    if (row == COLUMN_DEFAULT_ROW)
        return GetColumnDefault(column);
    return GetCell(column, row);
}

// The first present cell of a row at or after column within the operation area, or nullptr.
// Cells exist only inside the used area; missing blocks are passed eight columns at a time.
Cell* SheetModel::FindCellInRow(int32_t row, int32_t& column)
{
    const Rectangle& u = m_usedArea;
    if (u.IsEmpty() || row < u.Top() || row > u.Bottom())
        return nullptr;
    int32_t c = std::max({column, m_operationArea.Left(), u.Left(), 0});
    const int32_t last = std::min({m_operationArea.Right(), u.Right(), LAST_COLUMN});
    while (c <= last) {
        CellBlock* block = m_blocks[GetBlockKey(c, row)];
        if (!block) {
            c = (c / BLOCK_COLUMNS + 1) * BLOCK_COLUMNS;
            continue;
        }
        Cell& cell = block->cells[GetBlockSlot(c, row)];
        if (cell.IsPresent()) {
            column = c;
            return &cell;
        }
        ++c;
    }
    return nullptr;
}

// The first row at or after row that may hold a record of the area: a row of the used area,
// or, when the area reaches the row defaults, a row that has one (these lie anywhere, also
// beyond the used area). After the last such row: 8192 when the area reaches the column
// defaults, else the row after the area.
int32_t SheetModel::FindNextAreaRow(int32_t row)
{
    const Rectangle& a = m_operationArea;
    const int32_t lastCellRow = std::min(a.Bottom(), LAST_ROW);
    const int32_t afterCells =
        a.Bottom() >= COLUMN_DEFAULT_ROW ? COLUMN_DEFAULT_ROW : a.Bottom() + 1;
    if (row > lastCellRow) // the default row 8192, or past the area
        return row > a.Bottom() ? a.Bottom() + 1 : row;

    int32_t next = afterCells;
    const Rectangle& u = m_usedArea;
    if (!u.IsEmpty() && row <= u.Bottom())
        next = std::max(row, u.Top());
    if (a.Right() >= ROW_DEFAULT_COLUMN && m_rowDefaults.Count() != 0 &&
        m_rowDefaults.Seek(uint32_t(row)))
        next = std::min(next, int32_t(m_rowDefaults.GetCurKey()));
    return next <= lastCellRow ? next : afterCells;
}

// The walk behind NextAreaCell and NextRangeCell, from the iteration position on.
Cell* SheetModel::FindNextAreaRecord()
{
    const Rectangle& a = m_operationArea;
    if (a.IsEmpty())
        return nullptr;
    int32_t column = m_iterationPos.A();
    int32_t row = m_iterationPos.B();
    // At this point (column, row) is the next position to look at; rows are those of the
    // area, the default row 8192 last.
    while (row <= a.Bottom() && row < MAX_ROWS) {
        if (column <= LAST_COLUMN) {
            if (Cell* cell = FindCellInRow(row, column)) {
                m_iterationPos = Pair(column + 1, row);
                return cell;
            }
            column = ROW_DEFAULT_COLUMN;
        }
        if (column == ROW_DEFAULT_COLUMN && a.Right() >= ROW_DEFAULT_COLUMN) {
            m_iterationPos = Pair(ROW_DEFAULT_COLUMN + 1, row);
            if (Cell* rowDefault = GetRowDefault(row))
                return rowDefault;
        }
        row = FindNextAreaRow(row + 1);
        column = a.Left();
    }
    if (row == COLUMN_DEFAULT_ROW && a.Bottom() >= COLUMN_DEFAULT_ROW) {
        const int32_t last = std::min(a.Right(), LAST_COLUMN);
        const int32_t from = std::max(column, a.Left());
        if (from <= last && m_columnDefaults.Count() != 0) {
            Cell* columnDefault = m_columnDefaults.Seek(uint32_t(from));
            const int32_t key = int32_t(m_columnDefaults.GetCurKey());
            if (columnDefault && key <= last) {
                m_iterationPos = Pair(key + 1, row);
                return columnDefault;
            }
        }
    }
    m_iterationPos = Pair(a.Left(), a.Bottom() + 1);
    return nullptr;
}

// How many records the walk yields from the iteration position on; the position stays.
uint32_t SheetModel::CountAreaRecords()
{
    const Pair start = m_iterationPos;
    uint32_t count = 0;
    while (FindNextAreaRecord())
        ++count;
    m_iterationPos = start;
    return count;
}

void SheetModel::ReleaseEmptyBlocks(const Rectangle& area)
{
    Rectangle clip = area;
    clip.Justify();
    clip.Intersection(GRID);
    if (clip.IsEmpty())
        return;
    const int32_t firstColumn = clip.Left() / BLOCK_COLUMNS * BLOCK_COLUMNS;
    const int32_t firstRow = clip.Top() / BLOCK_ROWS * BLOCK_ROWS;
    for (int32_t row = firstRow; row <= clip.Bottom(); row += BLOCK_ROWS) {
        for (int32_t column = firstColumn; column <= clip.Right(); column += BLOCK_COLUMNS) {
            const uint32_t key = GetBlockKey(column, row);
            CellBlock* block = m_blocks[key];
            if (!block || block->presentCount != 0)
                continue;
            const bool empty = std::none_of(std::begin(block->cells), std::end(block->cells),
                                            [](const Cell& c) { return c.IsPresent(); });
            if (empty)
                ReleaseBlock(key);
        }
    }
}
