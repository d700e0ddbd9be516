/*
 * Keeps a sheet's cells in a sparse table of blocks and answers lookups, walks and pixel geometry
 * from it. A position becomes a block key and a slot, and an absent slot reached through
 * GetCellInBlock is filled from the row default, else the column default, else the sheet default.
 * Blocks enter and leave the table through SetBlock, which keeps the block count, the key bitmap
 * and the validity of the cached formula list in step, so the walks can rely on the bitmap. Column
 * widths and row heights are even 16-bit values, and positions in the window are sums over them.
 * Reset has to run before sizes, font 0 and the progress timer are usable; Clear empties the store
 * but leaves the sizes alone.
 */
#include "core/sheetmodel.h"

#include "toolkit/tools/link.h"
#include "toolkit/tools/memory.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>
#include <new>

namespace {

const int32_t DEFAULT_COLUMN_CHARS = 9; // a column is nine characters wide
const int64_t MAX_CELL_SIZE_PX = 65534; // the largest even size a u16 holds

// Sizes are kept even: clamp into 0..MAX_CELL_SIZE_PX and round down.
int32_t EvenSize(int64_t size)
{
    // For example 63 gives 62, -5 gives 0 and 70000 gives 65534. The clamp runs in 64 bits, before
    // the narrowing, so a large product cannot wrap into a plausible size.
    return int32_t(std::clamp<int64_t>(size, 0, MAX_CELL_SIZE_PX)) & ~1;
}

// Sets every size of a table by doubling copies: a dozen steps for the 8192 rows, where a
// loop over them costs a check per row in the instrumented test builds.
template <size_t N> void FillSizes(uint16_t (&sizes)[N], uint16_t size)
{
    sizes[0] = size;
    // The filled part doubles each time (1, 2, 4, ...), so source and target never overlap, as
    // memcpy requires. The min cuts the last copy short when N is not a power of two.
    for (size_t done = 1; done < N; done *= 2)
        std::memcpy(sizes + done, sizes, std::min(done, N - done) * sizeof(uint16_t));
}

// Suspends the out-of-memory handler for its lifetime and then restores the state it found,
// so that a caller which had suspended it already keeps it suspended.
class MemoryHandlerSuspension
{
public:
    MemoryHandlerSuspension() : m_wasActive(IsMemoryHandlerActive()) { ControlMemoryReserve(0); }
    ~MemoryHandlerSuspension()
    {
        if (m_wasActive)
            ControlMemoryReserve(1);
    }
    MemoryHandlerSuspension(const MemoryHandlerSuspension&) = delete;
    MemoryHandlerSuspension& operator=(const MemoryHandlerSuspension&) = delete;

private:
    bool m_wasActive;
};

} // namespace

SheetModel::SheetModel()
    : m_columnBounds(0, MAX_COLUMNS - 1), m_rowBounds(0, MAX_ROWS - 1), m_visibleRange(0, 0, 0, 0),
      m_usedArea(0, 0, 0, 0)
{
    // Complete already, so that a model used before Reset still makes sound cells.
    InitSheetDefault();
}

SheetModel::~SheetModel()
{
    FinishAreaIteration(); // a model going away in the middle of an operation ends its wait
    m_progressTimer.Stop();
    Clear();
    // Clear puts font 0 back into the list. It is taken out again because m_defaultFont, the later
    // member, is destroyed before m_fonts, which would otherwise still point to it.
    m_fonts.Clear();
    delete[] m_formulaCells;
}

void SheetModel::Reset(int32_t charWidth, int32_t rowHeight, const Pair& maxCellSize,
                       const Font& defaultFont)
{
    m_visibleRange = Rectangle(0, 0, 0, 0);
    m_cursor = Pair(0, 0);
    m_mark = Rectangle();

    // Multiplied in 64 bits so that a large charWidth cannot overflow; a charWidth of 7 gives 63,
    // stored as 62.
    const uint16_t width = uint16_t(EvenSize(int64_t(charWidth) * DEFAULT_COLUMN_CHARS));
    const uint16_t height = uint16_t(EvenSize(rowHeight));
    FillSizes(m_columnWidths, width);
    FillSizes(m_rowHeights, height);
    // Every row has just received the default height, so none counts as sized.
    m_sizedRowCount = 0;
    m_maxCellSize = Pair(EvenSize(maxCellSize.A()), EvenSize(maxCellSize.B()));
    m_defaultCellSize = Pair(width, height);

    InitSheetDefault();

    m_progressTimer.ChangeTimeoutHdl(Link(this, &SheetModel::ProgressTimerHdl));
    m_progressTimer.ChangeTimeout(AREA_TIMER_MS);

    m_defaultFont = defaultFont;
    m_defaultFont.ChangeTransparent(true);
    m_defaultFont.ChangeCharSet(0);
    // The list holds a pointer to m_defaultFont, so a second Reset changes font 0 in place and
    // must not insert it again. Position 0 matters because a font's number is its position.
    if (m_fonts.GetPos(&m_defaultFont) == LIST_ENTRY_NOTFOUND)
        m_fonts.Insert(&m_defaultFont, 0);
}

void SheetModel::InitSheetDefault()
{
    Cell& d = m_sheetDefault;
    // Released before the fields are overwritten, because setting codeLength to 0 frees nothing.
    d.ReleaseCode();
    d.column = ROW_DEFAULT_COLUMN;
    d.row = COLUMN_DEFAULT_ROW;
    d.value.SetEmpty();
    d.format = FK_GENERAL;
    d.horzAlign = HA_STANDARD;
    d.vertAlign = VA_TOP;
    d.decimals = 0;
    d.codeLength = 0;
    d.font = 0;
    d.frame = 0;
    d.flags = CF_PRESENT | CF_COMPUTED;
    d.SetBackground(COL_WHITE);
}

void SheetModel::Clear()
{
    // Releasing a block clears only its own bit, so searching on from key + 1 still finds every
    // later block.
    for (uint32_t key = NextBlockKey(0); key < BLOCK_COUNT; key = NextBlockKey(key + 1))
        ReleaseBlock(key); // each record releases its value and code
    for (uint32_t i = 0; i < m_columnDefaults.Count(); ++i)
        delete m_columnDefaults.GetObject(i);
    m_columnDefaults.Clear();
    for (uint32_t i = 0; i < m_rowDefaults.Count(); ++i)
        delete m_rowDefaults.GetObject(i);
    m_rowDefaults.Clear();

    // Font 0 is part of the model; every other font is a heap copy owned by the list.
    const bool hasDefaultFont = m_fonts.GetPos(&m_defaultFont) != LIST_ENTRY_NOTFOUND;
    // Until the list is emptied below it holds pointers to deleted fonts, so nothing may look a
    // font up in between.
    for (uint32_t i = 0; i < m_fonts.Count(); ++i) {
        Font* font = m_fonts.GetObject(i);
        if (font != &m_defaultFont)
            delete font;
    }
    m_fonts.Clear();
    // Only when it was there before: a model that was never Reset keeps an empty font list.
    if (hasDefaultFont)
        m_fonts.Insert(&m_defaultFont);

    // An empty rectangle, not (0, 0, 0, 0), which would be the single cell (0, 0); GrowUsedArea
    // then starts from the next cell made.
    m_usedArea = Rectangle();
    m_operationArea = Rectangle();
    // Ends a walk in progress: NextCell finds nothing until a new FirstCell or FirstFormulaCell.
    m_iterKey = BLOCK_COUNT;
    m_iterSlot = 0;
}

// ---- Cell store

Cell* SheetModel::GetCellInBlock(int32_t column, int32_t row)
{
    if (!IsCellPosition(column, row))
        return nullptr;
    CellBlock* block = m_blocks[GetBlockKey(column, row)];
    if (!block)
        return nullptr;
    Cell& cell = block->cells[GetBlockSlot(column, row)];
    if (!cell.IsPresent())
        MakePresent(cell, *block, column, row);
    return &cell;
}

void SheetModel::MakePresent(Cell& cell, CellBlock& block, int32_t column, int32_t row)
{
    // The slot is absent, so the record that governs the position is a default record, never
    // the slot itself.
    cell.AssignAt(GetGoverningDefault(column, row), column, row);
    // Set after the copy, so the slot counts as present whatever flags the default record passed
    // on. The count goes up exactly once per slot because the caller comes here only for absent
    // ones.
    cell.flags |= CF_PRESENT;
    ++block.presentCount;
    // Every cell that exists lies in the used area: ranges, printing, export and the line
    // operations all stop at its edges.
    GrowUsedArea(column, row);
}

// The result may be a default shared by many positions; writing to it changes how all of them
// look. A caller that wants to change one cell goes through GetOrCreateCell.
Cell* SheetModel::GetEffectiveCell(int32_t column, int32_t row)
{
    if (Cell* cell = GetCell(column, row))
        return cell;
    return &GetGoverningDefault(column, row);
}

// Rows win over columns. With defaults for row 5 and column 3, position (3, 5) gets the row's and
// (3, 6) the column's. Each index is checked by itself, so (256, 5) still finds row 5's default.
Cell& SheetModel::GetGoverningDefault(int32_t column, int32_t row)
{
    if (row >= 0 && row < MAX_ROWS && m_rowDefaults.Count() != 0) {
        if (Cell* rowDefault = m_rowDefaults.Get(uint32_t(row)))
            return *rowDefault;
    }
    if (column >= 0 && column < MAX_COLUMNS && m_columnDefaults.Count() != 0) {
        if (Cell* columnDefault = m_columnDefaults.Get(uint32_t(column)))
            return *columnDefault;
    }
    return m_sheetDefault;
}

Cell* SheetModel::GetOrCreateDefault(Table<Cell>& table, uint32_t key, const Pair& pos)
{
    if (Cell* existing = table.Get(key))
        return existing;
    Cell* record = TryNew<Cell>();
    if (!record)
        return nullptr;
    // A new line default copies the sheet default, not the record that governed before.
    record->AssignAt(m_sheetDefault, pos);
    // The record belongs to the table only once the insertion succeeds; until then it has to be
    // deleted here.
    if (!table.Insert(key, record)) {
        delete record;
        return nullptr;
    }
    return record;
}

Cell* SheetModel::GetOrCreateCell(int32_t column, int32_t row)
{
    if (column < 0 || row < 0)
        return nullptr;
    // Both limits are tested together first, or (256, 8192) would be taken for a row default with
    // a row outside the grid.
    if (column >= MAX_COLUMNS && row >= MAX_ROWS)
        return &m_sheetDefault;
    if (column >= MAX_COLUMNS)
        return GetOrCreateDefault(m_rowDefaults, uint32_t(row), Pair(ROW_DEFAULT_COLUMN, row));
    if (row >= MAX_ROWS)
        return GetOrCreateDefault(m_columnDefaults, uint32_t(column),
                                  Pair(column, COLUMN_DEFAULT_ROW));

    Cell* cell = GetCellInBlock(column, row);
    // The position is inside the grid here, so nullptr can only mean a missing block. After
    // AllocateBlock the second call finds the block and makes the slot present.
    if (!cell) {
        if (!AllocateBlock(column, row))
            return nullptr;
        cell = GetCellInBlock(column, row);
    }
    GrowUsedArea(column, row);
    return cell;
}

// The used area does not shrink, and the slot keeps its old value. When the last cell goes, the
// whole block is deleted, so pointers to any of its slots become invalid.
void SheetModel::RemoveCell(const Pair& pos)
{
    const int32_t column = pos.A();
    const int32_t row = pos.B();
    if (!IsCellPosition(column, row))
        return;
    const uint32_t key = GetBlockKey(column, row);
    CellBlock* block = m_blocks[key];
    if (!block)
        return;
    Cell& cell = block->cells[GetBlockSlot(column, row)];
    if (!cell.IsPresent())
        return;
    cell.ReleaseCode();
    cell.flags &= uint8_t(~CF_PRESENT);
    // presentCount is unsigned: without the test a count of 0 would wrap to 65535 and the block
    // would not be released.
    if (block->presentCount > 0)
        --block->presentCount;
    if (block->presentCount != 0)
        return;
    // The count says the block is empty; make sure before releasing it, in case a slot was
    // made present behind the model's back.
    const auto present = std::count_if(std::begin(block->cells), std::end(block->cells),
                                       [](const Cell& c) { return c.IsPresent(); });
    if (present != 0) {
        block->presentCount = uint16_t(present);
        return;
    }
    ReleaseBlock(key);
}

void SheetModel::ReleaseBlock(uint32_t key)
{
    // Deleted first, since SetBlock only overwrites the pointer. A key without a block is allowed:
    // both steps then do nothing.
    delete m_blocks[key];
    SetBlock(key, nullptr);
}

// Does not free a block it replaces. Swapping one block for another leaves count and bitmap as
// they are, but still drops the formula list, whose pointers lead into the old block.
void SheetModel::SetBlock(uint32_t key, CellBlock* block)
{
    const uint64_t bit = uint64_t(1) << (key % 64);
    if (m_blocks[key] == nullptr && block != nullptr) {
        ++m_blockCount;
        m_blockMap[key / 64] |= bit;
    } else if (m_blocks[key] != nullptr && block == nullptr) {
        --m_blockCount;
        m_blockMap[key / 64] &= ~bit;
    }
    if (m_blocks[key] != block)
        m_formulaListValid = false; // cells came or went
    m_blocks[key] = block;
}

// Masks off the bits below key in its word, then skips empty words. For key 70 that is word 1
// without bits 0 to 5; if bit 9 is the lowest one left, the result is 64 + 9 = 73. Walks pass key
// + 1, which may reach BLOCK_COUNT, hence the first test.
uint32_t SheetModel::NextBlockKey(uint32_t key) const
{
    if (key >= BLOCK_COUNT)
        return BLOCK_COUNT;
    uint32_t word = key / 64;
    uint64_t bits = m_blockMap[word] & (~uint64_t(0) << (key % 64));
    while (bits == 0) {
        if (++word == BLOCK_COUNT / 64)
            return BLOCK_COUNT;
        bits = m_blockMap[word];
    }
    return word * 64 + uint32_t(std::countr_zero(bits));
}

CellBlock* SheetModel::AllocateBlock(int32_t column, int32_t row)
{
    if (!IsCellPosition(column, row))
        return nullptr;
    const uint32_t key = GetBlockKey(column, row);
    // An existing block is refused, because replacing it would lose its cells and leak it.
    if (m_blocks[key])
        return nullptr;
    CellBlock* block = TryNew<CellBlock>();
    if (!block)
        return nullptr;
    SetBlock(key, block);
    return block;
}

bool SheetModel::AllocateAreaBlocks(const Rectangle& area)
{
    Rectangle clip(area);
    clip.Justify();
    clip.Intersection(Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1));
    if (clip.IsEmpty())
        return true;

    MemoryHandlerSuspension suspended; // a failure must fail, not ask the user for memory
    // Remembers which blocks are new, so that a failure releases these and not the ones that held
    // cells before. It has a fixed size and needs no allocation of its own.
    std::bitset<BLOCK_COUNT> made;
    // Steps must start on a block edge. For columns 13 to 18 the walk visits 8 and 16; starting at
    // 13 it would go on to 21 and miss the block of columns 16 to 23.
    const int32_t firstColumn = clip.Left() / BLOCK_COLUMNS * BLOCK_COLUMNS;
    const int32_t firstRow = clip.Top() / BLOCK_ROWS * BLOCK_ROWS;
    for (int32_t row = firstRow; row <= clip.Bottom(); row += BLOCK_ROWS) {
        for (int32_t column = firstColumn; column <= clip.Right(); column += BLOCK_COLUMNS) {
            const uint32_t key = GetBlockKey(column, row);
            if (m_blocks[key])
                continue;
            CellBlock* block = TryNew<CellBlock>();
            if (!block) {
                // All or nothing: no block of this call may stay behind.
                for (uint32_t k = 0; k < BLOCK_COUNT; ++k) {
                    if (made.test(k))
                        ReleaseBlock(k);
                }
                return false;
            }
            SetBlock(key, block);
            made.set(key);
        }
    }
    return true;
}

// ---- Iteration

void SheetModel::StartIteration()
{
    m_iterKey = BLOCK_COUNT;
    m_iterSlot = 0;
    for (uint32_t word = BLOCK_COUNT / 64; word-- > 0;) {
        if (m_blockMap[word]) {
            // The highest key in use: with bit 9 the top bit of word 1, countl_zero is 54 and the
            // key 64 + 63 - 54 = 73. Fixed at the start, it keeps blocks added beyond it out of
            // the walk.
            m_iterLastKey = word * 64 + 63 - uint32_t(std::countl_zero(m_blockMap[word]));
            m_iterKey = NextBlockKey(0);
            return;
        }
    }
}

Cell* SheetModel::NextMatching(bool formulasOnly)
{
    while (m_iterKey < BLOCK_COUNT && m_iterKey <= m_iterLastKey) {
        // Looked up afresh on every call: the block may have been released meanwhile.
        if (CellBlock* block = m_blocks[m_iterKey]) {
            while (m_iterSlot < uint32_t(BLOCK_SLOTS)) {
                // The slot advances before the cell is returned, so the next call resumes behind
                // it even if the caller has removed that cell.
                Cell& cell = block->cells[m_iterSlot++];
                if (cell.IsPresent() && (!formulasOnly || cell.HasFormula()))
                    return &cell;
            }
        }
        m_iterKey = NextBlockKey(m_iterKey + 1);
        m_iterSlot = 0;
    }
    return nullptr;
}

Cell* SheetModel::FirstCell()
{
    StartIteration();
    return NextMatching(false);
}

Cell* SheetModel::NextCell()
{
    return NextMatching(false);
}

Cell* SheetModel::FirstFormulaCell()
{
    StartIteration();
    return NextMatching(true);
}

Cell* SheetModel::NextFormulaCell()
{
    return NextMatching(true);
}

void SheetModel::ClearComputedFlags()
{
    // Walks by its own key instead of the shared iteration state, so a FirstCell walk in progress
    // is not disturbed.
    for (uint32_t key = NextBlockKey(0); key < BLOCK_COUNT; key = NextBlockKey(key + 1)) {
        for (Cell& cell : m_blocks[key]->cells) {
            if (cell.IsPresent() && cell.HasFormula())
                cell.flags &= uint8_t(~CF_COMPUTED);
        }
    }
}

bool SheetModel::GetFormulaCells(Cell* const*& cells, uint32_t& count)
{
    cells = m_formulaCells;
    count = m_formulaCount;
    // Both conditions are needed: the flag notices blocks coming or going, the epoch notices code
    // changing inside blocks that stay.
    if (m_formulaListValid && m_formulaEpoch == Cell::GetCodeEpoch())
        return true;
    // Marked invalid until the search completes, so a failure halfway cannot leave a partial list
    // in use. On false count is 0 and cells must not be read.
    m_formulaListValid = false;
    m_formulaCount = 0;
    count = 0;
    const uint32_t epoch = Cell::GetCodeEpoch();
    for (CellBlock* block : m_blocks) {
        if (!block)
            continue;
        for (Cell& cell : block->cells) {
            // The present flag is tested too, because an absent slot keeps its old contents.
            if (!cell.IsPresent() || !cell.HasFormula())
                continue;
            // Room grows from 1024 to 2048, 4096 and so on. It is kept when the list is rebuilt,
            // so a later search of a similar sheet allocates nothing.
            if (m_formulaCount == m_formulaRoom) {
                // A cache, not sheet data: without memory for it the caller walks the store,
                // so it takes no part in the out-of-memory handling.
                const uint32_t room = m_formulaRoom ? m_formulaRoom * 2 : 1024;
                Cell** grown = new (std::nothrow) Cell*[room];
                if (!grown)
                    return false;
                std::copy(m_formulaCells, m_formulaCells + m_formulaCount, grown);
                delete[] m_formulaCells;
                m_formulaCells = grown;
                m_formulaRoom = room;
            }
            m_formulaCells[m_formulaCount++] = &cell;
        }
    }
    m_formulaEpoch = epoch;
    m_formulaListValid = true;
    // Set again because growing the list may have moved it since the start of the call.
    cells = m_formulaCells;
    count = m_formulaCount;
    return true;
}

// ---- Default records

Cell* SheetModel::GetColumnDefault(int32_t column) const
{
    return column >= 0 && column < MAX_COLUMNS ? m_columnDefaults.Get(uint32_t(column)) : nullptr;
}

Cell* SheetModel::GetRowDefault(int32_t row) const
{
    return row >= 0 && row < MAX_ROWS ? m_rowDefaults.Get(uint32_t(row)) : nullptr;
}

// Cells already present keep the attributes copied into them; positions without a cell fall back
// to their row's default or the sheet default.
void SheetModel::RemoveColumnDefault(int32_t column)
{
    if (column >= 0 && column < MAX_COLUMNS)
        delete m_columnDefaults.Remove(uint32_t(column));
}

void SheetModel::RemoveRowDefault(int32_t row)
{
    if (row >= 0 && row < MAX_ROWS)
        delete m_rowDefaults.Remove(uint32_t(row));
}

// ---- Geometry

void SheetModel::SetColumnWidth(int32_t column, int32_t width)
{
    if (column < 0 || column >= MAX_COLUMNS)
        return;
    // Both operands are even, so the result is too: with a maximum of 80, a width of 101 becomes
    // 100 and then 80.
    m_columnWidths[column] = uint16_t(std::min(EvenSize(width), m_maxCellSize.A()));
}

void SheetModel::SetRowHeight(int32_t row, int32_t height)
{
    if (row < 0 || row >= MAX_ROWS)
        return;
    // Compared before and after the change, so the count moves only when the row crosses the
    // default. With a default of 20, going from 20 to 30 adds one, 30 to 40 changes nothing, and
    // 21, stored as 20, takes one off again.
    const bool wasSized = m_rowHeights[row] != m_defaultCellSize.B();
    m_rowHeights[row] = uint16_t(std::min(EvenSize(height), m_maxCellSize.B()));
    const bool isSized = m_rowHeights[row] != m_defaultCellSize.B();
    m_sizedRowCount = m_sizedRowCount + uint32_t(isSized) - uint32_t(wasSized);
}

// Has to be called again after the origin, a size or the window changes, since the right and
// bottom edges are only computed here.
Rectangle SheetModel::UpdateVisibleRange(const Pair& windowSize)
{
    m_windowSize = windowSize;

    int32_t column = std::clamp(m_visibleRange.Left(), 0, MAX_COLUMNS - 1);
    m_visibleRange.Left() = column;
    int64_t width = m_columnWidths[column];
    // With columns 62 wide and a window of 130 the sums are 62, 124, 186, so the third column,
    // partly visible, is the last. A window of exactly 124 stops at the second. The index test
    // keeps ++column inside the table.
    while (windowSize.A() > width && column < MAX_COLUMNS - 1)
        width += m_columnWidths[++column];
    m_visibleRange.Right() = column;

    int32_t row = std::clamp(m_visibleRange.Top(), 0, MAX_ROWS - 1);
    m_visibleRange.Top() = row;
    int64_t height = m_rowHeights[row];
    while (windowSize.B() > height && row < MAX_ROWS - 1)
        height += m_rowHeights[++row];
    m_visibleRange.Bottom() = row;

    return m_visibleRange;
}

// At most 256 * 65534 and 8192 * 65534 pixels: both fit in 32 bits.
int32_t SheetModel::SumWidths(int32_t from, int32_t to) const
{
    int32_t sum = 0;
    for (int32_t c = from; c < to; ++c)
        sum += m_columnWidths[c];
    return sum;
}

int32_t SheetModel::SumHeights(int32_t from, int32_t to) const
{
    int32_t sum = 0;
    for (int32_t r = from; r < to; ++r)
        sum += m_rowHeights[r];
    return sum;
}

Pair SheetModel::GetDistance(const Pair& a, const Pair& b) const
{
    // The upper limit is MAX_COLUMNS, not one less: the sums stop before their end index, so 256
    // stands for the right edge of the last column without being read.
    const int32_t ac = std::clamp(a.A(), 0, MAX_COLUMNS);
    const int32_t bc = std::clamp(b.A(), 0, MAX_COLUMNS);
    const int32_t ar = std::clamp(a.B(), 0, MAX_ROWS);
    const int32_t br = std::clamp(b.B(), 0, MAX_ROWS);
    // The sum always runs from the smaller index to the larger and the sign is added afterwards.
    // With columns 62 wide, a at 5 and b at 2 give columns 2 to 4, or 186; swapped they give -186.
    const int32_t x = ac >= bc ? SumWidths(bc, ac) : -SumWidths(ac, bc);
    const int32_t y = ar >= br ? SumHeights(br, ar) : -SumHeights(ar, br);
    return Pair(x, y);
}

Pair SheetModel::GetCellPos(int32_t column, int32_t row) const
{
    // The origin's cell is at (0, 0); the column just left of it is at minus its own width.
    return GetDistance(Pair(column, row), Pair(m_visibleRange.Left(), m_visibleRange.Top()));
}
