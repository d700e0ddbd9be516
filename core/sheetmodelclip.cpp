// SheetModel: the copy buffer (copy, cut and paste through a second model), deleting and
// clearing the records of an area, and the font list.
#include "core/sheetmodel.h"

#include "core/codeshare.h"
#include "core/sheethost.h"
#include "resources/resourceids.h"
#include "toolkit/tools/memory.h"
#include "toolkit/tools/resid.h"
#include "toolkit/tools/string.h"

#include <algorithm>
#include <bitset>

namespace {

const int32_t LAST_COLUMN = MAX_COLUMNS - 1;
const int32_t LAST_ROW = MAX_ROWS - 1;
const uint16_t NO_FONT = 0xFFFF;        // a font number not mapped yet
const uint32_t MAX_FONT_COUNT = 0xFFFF; // font numbers are 16-bit

// A text value whose String could not be had becomes ERROR (CellValue's rule); a copy must
// notice that rather than keep the wrong value.
bool IsValueCopied(const Cell& target, const Cell& source)
{
    return !source.value.IsText() || target.value.IsText();
}

void ShowOutOfMemory()
{
    GetSheetHost().ShowError(BOX_OUT_OF_MEMORY);
}

} // namespace

// ---- Fonts

bool FontsEqual(const Font& a, const Font& b)
{
    return a.GetFamily() == b.GetFamily() && a.GetPitch() == b.GetPitch() &&
           a.GetWeight() == b.GetWeight() && a.IsItalic() == b.IsItalic() &&
           a.GetUnderline() == b.GetUnderline() && a.GetStrikeout() == b.GetStrikeout() &&
           a.GetColor() == b.GetColor() && a.GetSize() == b.GetSize() && a.GetName() == b.GetName();
}

// Font numbers count from the default font; a model used before Reset gets it now.
void SheetModel::EnsureFontZero()
{
    if (m_fonts.Count() == 0)
        m_fonts.Insert(&m_defaultFont);
}

const Font* SheetModel::GetFontAt(uint16_t number) const
{
    if (number == 0)
        return &m_defaultFont;
    return m_fonts.GetObject(number);
}

const Font& SheetModel::GetFont(uint16_t number) const
{
    if (const Font* font = GetFontAt(number))
        return *font;
    GetSheetHost().ShowInfo(String("Font No:") + String(int32_t(number)));
    return m_defaultFont;
}

bool SheetModel::FindOrAddFontNumber(const Font& font, uint16_t& number)
{
    EnsureFontZero();
    for (uint32_t i = 0; i < m_fonts.Count(); ++i) {
        if (FontsEqual(*m_fonts.GetObject(i), font)) {
            number = uint16_t(i);
            return true;
        }
    }
    if (m_fonts.Count() >= MAX_FONT_COUNT)
        return false;
    Font* copy = TryNew<Font>(font);
    if (!copy)
        return false;
    number = uint16_t(m_fonts.Count());
    m_fonts.Insert(copy);
    return true;
}

uint16_t SheetModel::FindOrAddFont(const Font& font)
{
    uint16_t number = 0;
    return FindOrAddFontNumber(font, number) ? number : 0;
}

uint16_t SheetModel::AddFont(const Font& font)
{
    EnsureFontZero();
    if (m_fonts.Count() >= MAX_FONT_COUNT)
        return 0;
    Font* copy = TryNew<Font>(font);
    if (!copy)
        return 0;
    const uint16_t number = uint16_t(m_fonts.Count());
    m_fonts.Insert(copy);
    return number;
}

bool SheetModel::CopyFonts(const SheetModel& other)
{
    EnsureFontZero();
    for (uint32_t n = 1; n < other.m_fonts.Count(); ++n) {
        if (m_fonts.Count() >= MAX_FONT_COUNT)
            return false;
        Font* copy = TryNew<Font>(*other.m_fonts.GetObject(n));
        if (!copy)
            return false;
        m_fonts.Insert(copy, n);
    }
    return true;
}

// Takes the list back to its first count fonts (what an unfinished paste added).
void SheetModel::TruncateFonts(uint32_t count)
{
    while (m_fonts.Count() > count) {
        Font* font = m_fonts.Remove(m_fonts.Count() - 1);
        if (font != &m_defaultFont)
            delete font;
    }
}

// ---- Deleting and clearing

void SheetModel::DeleteAreaCells()
{
    (void)PrepareAreaDelete();
    m_modified = 1;
    while (Cell* cell = NextAreaCell())
        RemoveCell(Pair(cell->column, cell->row));
}

// Only records that exist are cleared: a position without a cell shows nothing already.
void SheetModel::ClearAreaValues()
{
    BeginAreaIteration();
    m_areaStoppable = 0; // emptying values allocates nothing; it runs to its end
    m_modified = 1;
    while (Cell* record = NextAreaCell()) {
        record->value.SetEmpty();
        record->ReleaseCode(); // a constant now, and constants are computed
    }
}

// ---- Copy

// The copy's code is its own (a source without code, or with a length its code lacks, leaves
// a constant, which is always computed); the copied cells that shared a block share a copy.
bool SheetModel::CopyRecordFrom(const Cell& source, int32_t column, int32_t row, CodeShare& share)
{
    Cell* target = GetOrCreateCell(column, row);
    if (!target)
        return false;
    target->Assign(source);
    return IsValueCopied(*target, source) && share.CopyCode(*target, source);
}

bool SheetModel::CopyAreaFrom(SheetModel& source, const Point& origin)
{
    CodeShare share;
    if (!source.m_wholeLines) {
        // Every position, also where the source has no cell: a paste then empties the cells
        // it covers.
        while (Cell* record = source.NextAreaCellOrDefault()) {
            if (!CopyRecordFrom(*record, record->column - origin.X(), record->row - origin.Y(),
                                share))
                return false;
        }
    } else {
        // The cells of the lines and their defaults (rows 8192 and column 256 stay, since
        // whole columns start at row 0 and whole rows at column 0).
        while (Cell* record = source.NextAreaCell()) {
            if (!CopyRecordFrom(*record, record->column - origin.X(), record->row - origin.Y(),
                                share))
                return false;
        }
    }
    return source.m_areaEnd == AREA_DONE;
}

bool SheetModel::CopyMarkFrom(SheetModel& source)
{
    if (&source == this)
        return false;
    Clear();
    Rectangle area = source.GetMarkOrCursor();
    area.Justify();
    area.Intersection(Rectangle(0, 0, LAST_COLUMN, LAST_ROW));
    if (area.IsEmpty())
        return false;
    const Point origin = area.TopLeft();

    source.BeginAreaIteration();
    Rectangle reserve = area.GetIntersection(source.m_usedArea);
    reserve.Move(-origin.X(), -origin.Y());
    const bool ok =
        AllocateAreaBlocks(reserve) && CopyFonts(source) && CopyAreaFrom(source, origin);
    if (!ok) {
        const bool stopped = source.m_areaEnd == AREA_STOPPED;
        source.EndAreaIteration();
        Clear();
        if (!stopped)
            ShowOutOfMemory();
        return false;
    }
    m_operationArea = Rectangle(0, 0, area.GetWidth() - 1, area.GetHeight() - 1);
    m_mark = m_operationArea;
    return true;
}

bool SheetModel::CutMarkFrom(SheetModel& source)
{
    // The source loses its records only once the copy buffer holds all of them.
    if (!CopyMarkFrom(source))
        return false;
    source.DeleteAreaCells();
    return true;
}

// ---- Paste

// A paste built aside before it goes in: a record for every record of the copy buffer, at its
// target position, with the target's font number and its own code, plus the line defaults,
// blocks and fonts the target needs for it. Until Commit the target looks as before; Commit
// swaps the records into place, which allocates nothing and cannot fail, and Undo removes what
// was made for it.
class PasteStage
{
public:
    PasteStage(SheetModel& clip, SheetModel& target, const Pair& offset, const Rectangle& dest)
        : m_clip(clip), m_target(target), m_offset(offset), m_dest(dest),
          m_targetFonts(target.m_fonts.Count())
    {
    }
    ~PasteStage()
    {
        delete[] m_records; // the target's former contents after Commit
        delete[] m_fontMap;
    }
    PasteStage(const PasteStage&) = delete;
    PasteStage& operator=(const PasteStage&) = delete;

    [[nodiscard]] bool Reserve(uint32_t count)
    {
        m_fontMapSize = m_clip.m_fonts.Count();
        if (m_fontMapSize) {
            m_fontMap = TryNewArray<uint16_t>(m_fontMapSize);
            if (!m_fontMap)
                return false;
            std::fill(m_fontMap, m_fontMap + m_fontMapSize, NO_FONT);
        }
        if (count == 0)
            return true;
        m_records = TryNewArray<Cell>(count);
        m_capacity = m_records ? count : 0;
        return m_records != nullptr;
    }

    [[nodiscard]] bool Add(const Cell& record)
    {
        int32_t column =
            record.column >= ROW_DEFAULT_COLUMN ? ROW_DEFAULT_COLUMN : record.column + m_offset.A();
        int32_t row =
            record.row >= COLUMN_DEFAULT_ROW ? COLUMN_DEFAULT_ROW : record.row + m_offset.B();
        if (m_count == m_capacity || !PrepareHolder(column, row))
            return false;
        Cell& staged = m_records[m_count++];
        staged.AssignAt(record, Pair(column, row));
        uint16_t font = 0;
        if (!IsValueCopied(staged, record) || !MapFont(record.font, font))
            return false;
        staged.font = font;
        return m_share.CopyCode(staged, record);
    }

    void Commit()
    {
        for (uint32_t i = 0; i < m_count; ++i)
            m_target.PlaceRecord(m_records[i]);
        m_target.ReleaseEmptyBlocks(m_dest);
    }

    void Undo()
    {
        for (int32_t column = 0; column < MAX_COLUMNS; ++column) {
            if (m_newColumnDefaults.test(size_t(column)))
                m_target.RemoveColumnDefault(column);
        }
        if (m_newRowDefaults.any()) {
            for (int32_t row = 0; row < MAX_ROWS; ++row) {
                if (m_newRowDefaults.test(size_t(row)))
                    m_target.RemoveRowDefault(row);
            }
        }
        m_target.TruncateFonts(m_targetFonts);
        m_target.ReleaseEmptyBlocks(m_dest);
    }

private:
    // Makes sure the target has the record or block the record will go into.
    bool PrepareHolder(int32_t column, int32_t row)
    {
        if (column == ROW_DEFAULT_COLUMN && row == COLUMN_DEFAULT_ROW)
            return true;
        if (column == ROW_DEFAULT_COLUMN || row == COLUMN_DEFAULT_ROW) {
            const bool exists = column == ROW_DEFAULT_COLUMN
                                    ? m_target.GetRowDefault(row) != nullptr
                                    : m_target.GetColumnDefault(column) != nullptr;
            if (exists)
                return true;
            if (!m_target.GetOrCreateCell(column, row))
                return false;
            if (column == ROW_DEFAULT_COLUMN)
                m_newRowDefaults.set(size_t(row));
            else
                m_newColumnDefaults.set(size_t(column));
            return true;
        }
        return m_target.GetBlock(column, row) || m_target.AllocateBlock(column, row);
    }

    // Font 0 is each sheet's own default font and stays 0; other fonts are found or added in
    // the target's list by what they look like.
    bool MapFont(uint16_t number, uint16_t& mapped)
    {
        if (number == 0) {
            mapped = 0;
            return true;
        }
        if (number < m_fontMapSize && m_fontMap[number] != NO_FONT) {
            mapped = m_fontMap[number];
            return true;
        }
        const Font* font = m_clip.GetFontAt(number);
        if (!font) {
            (void)m_clip.GetFont(number); // tells the user, once per number (below)
            mapped = 0;
        } else if (!m_target.FindOrAddFontNumber(*font, mapped)) {
            return false;
        }
        if (number < m_fontMapSize)
            m_fontMap[number] = mapped;
        return true;
    }

    SheetModel& m_clip;
    SheetModel& m_target;
    Pair m_offset;
    Rectangle m_dest;
    uint32_t m_targetFonts;
    Cell* m_records = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint16_t* m_fontMap = nullptr; // copy buffer font number -> target font number
    uint32_t m_fontMapSize = 0;
    std::bitset<MAX_COLUMNS> m_newColumnDefaults;
    std::bitset<MAX_ROWS> m_newRowDefaults;
    CodeShare m_share; // the paste's own blocks, one per distinct code
};

// Puts a staged record in place: its content goes into the target's record at its position
// (made present in its block, or the line or sheet default), and the former content comes
// back into the staged record to be released with it.
void SheetModel::PlaceRecord(Cell& record)
{
    const int32_t column = record.column;
    const int32_t row = record.row;
    Cell* holder = nullptr;
    if (column >= ROW_DEFAULT_COLUMN && row >= COLUMN_DEFAULT_ROW)
        holder = &m_sheetDefault;
    else if (column >= ROW_DEFAULT_COLUMN)
        holder = GetRowDefault(row);
    else if (row >= COLUMN_DEFAULT_ROW)
        holder = GetColumnDefault(column);
    else if (CellBlock* block = GetBlock(column, row)) {
        Cell& slot = block->cells[GetBlockSlot(column, row)];
        if (!slot.IsPresent()) {
            ++block->presentCount;
            slot.column = int16_t(column);
            slot.row = int16_t(row);
            GrowUsedArea(column, row);
        }
        holder = &slot;
    }
    if (!holder) // the stage made every holder; nothing in between removes one
        return;
    holder->SwapContent(record);
    holder->flags |= CF_PRESENT;
}

bool SheetModel::StagePaste(SheetModel& target, PasteStage& stage)
{
    if (!stage.Reserve(CountAreaRecords()))
        return false;
    while (Cell* record = NextAreaCell()) {
        // Escape and low memory reach the active sheet, which is the target.
        if (target.m_stopRequest && target.AskStopOperation()) {
            m_areaEnd = AREA_STOPPED;
            return false;
        }
        if (!stage.Add(*record))
            return false;
    }
    return m_areaEnd == AREA_DONE;
}

bool SheetModel::PasteInto(SheetModel& target)
{
    if (&target == this || m_operationArea.IsEmpty())
        return false;
    // The copied rectangle; the iteration below widens the operation area for whole lines,
    // and it must be the same for the next paste.
    const Rectangle copied = m_operationArea;
    const Pair offset = target.GetCursor();
    Rectangle dest = copied;
    dest.Move(offset.A(), offset.B());
    if (dest.Right() > LAST_COLUMN || dest.Bottom() > LAST_ROW) {
        GetSheetHost().ShowInfo(String(ResId(STR_AREA_TOO_SMALL)));
        return false;
    }
    Rectangle reserve = copied.GetIntersection(m_usedArea);
    reserve.Move(offset.A(), offset.B());
    if (!target.AllocateAreaBlocks(reserve)) {
        ShowOutOfMemory();
        return false;
    }

    PasteStage stage(*this, target, offset, dest);
    StartAreaOperation(Link(this, &SheetModel::ProgressTimerHdl));
    SetOperationArea(copied);
    const bool ok = StagePaste(target, stage);
    if (!ok) {
        const bool stopped = m_areaEnd == AREA_STOPPED;
        EndAreaIteration();
        stage.Undo();
        m_operationArea = copied;
        if (!stopped)
            ShowOutOfMemory();
        return false;
    }
    stage.Commit();
    m_operationArea = copied;
    return true;
}
