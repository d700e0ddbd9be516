#include "core/referenceshift.h"

#include "core/cell.h"
#include "core/formulacode.h"

#include <cstring>

// What one walker does: its axis, when a relative word changes (before the point or from it
// on) and by how much, and how much an absolute word from the point on changes.
struct ShiftRule
{
    bool column;
    bool relativeBeforePoint;
    int8_t relativeDelta;
    int8_t absoluteDelta;
};

namespace {

const ShiftRule COLUMN_INSERTED_CELL_MOVED = {true, true, -1, +1};
const ShiftRule ROW_INSERTED_CELL_MOVED = {false, true, -1, +1};
const ShiftRule COLUMN_INSERTED = {true, false, +1, +1};
const ShiftRule ROW_INSERTED = {false, false, +1, +1};
const ShiftRule COLUMN_DELETED_CELL_MOVED = {true, true, +1, -1};
const ShiftRule ROW_DELETED_CELL_MOVED = {false, true, +1, -1};
const ShiftRule COLUMN_DELETED = {true, false, -1, -1};
const ShiftRule ROW_DELETED = {false, false, -1, -1};

const uint16_t KEEP_HIGH_BITS = 0xC000;
const uint16_t ABSOLUTE_COLUMN_BITS = 0x00FF;
const uint16_t ABSOLUTE_ROW_BITS = 0x1FFF;

// Bits 0..13 of a reference word as a signed 14-bit number.
int32_t GetWordValue(uint16_t word)
{
    const int32_t v = word & REF_VALUE_MASK;
    return (v & 0x2000) ? v - 0x4000 : v;
}

uint16_t SetWordValue(uint16_t word, int32_t v)
{
    return uint16_t((word & KEEP_HIGH_BITS) | (uint32_t(v) & REF_VALUE_MASK));
}

} // namespace

bool ReferenceShift::IsWalkable(const uint8_t* code, uint16_t length)
{
    if (!code || length == 0 || length > MAX_CODE_LENGTH)
        return false;
    uint16_t pos = 0;
    for (;;) {
        uint16_t size = 0;
        if (!FormulaCode::GetItemSize(code, length, pos, size))
            return false;
        if (code[pos] == OP_END)
            return pos == length - 1;
        pos = uint16_t(pos + size);
    }
}

// At this point the code is known to be walkable: each item's operands lie inside it, and
// the walk ends at its one OP_END. Numbers, strings, names and count bytes are passed over as
// whole items, so their bytes are never read as references.
bool ReferenceShift::Walk(uint8_t* code, uint16_t length, const Pair& formulaCell,
                          const ShiftRule& rule)
{
    if (!IsWalkable(code, length))
        return false;
    m_formulaCell = formulaCell;
    uint16_t pos = 0;
    while (code[pos] != OP_END) {
        m_codePos = code + pos;
        uint16_t size = 1;
        (void)FormulaCode::GetItemSize(code, length, pos, size);
        if (code[pos] == OP_REF) {
            ShiftReference(code + pos + 1, rule);
        } else if (code[pos] == OP_RANGE) {
            ShiftReference(code + pos + 1, rule); // first corner
            ShiftReference(code + pos + 5, rule); // second corner
        }
        pos = uint16_t(pos + size);
    }
    m_codePos = code + pos;
    return true;
}

// One reference: a column word, then a row word; the walker changes its own word only.
void ReferenceShift::ShiftReference(uint8_t* reference, const ShiftRule& rule) const
{
    uint8_t* wordPos = rule.column ? reference : reference + 2;
    uint16_t word = FormulaCode::ReadWord(wordPos);
    const int32_t v = GetWordValue(word);
    const int32_t point = rule.column ? m_pointColumn : m_pointRow;
    if (FormulaCode::IsRelative(word)) {
        const int32_t own = rule.column ? m_formulaCell.A() : m_formulaCell.B();
        const int32_t t = v + own;
        if (rule.relativeBeforePoint ? t < point : t >= point)
            word = SetWordValue(word, v + rule.relativeDelta);
    } else {
        if (v >= point)
            word = SetWordValue(word, v + rule.absoluteDelta);
        // An absolute line pushed off the sheet comes back at the other edge.
        word = uint16_t((word & KEEP_HIGH_BITS) |
                        (word & (rule.column ? ABSOLUTE_COLUMN_BITS : ABSOLUTE_ROW_BITS)));
    }
    FormulaCode::WriteWord(wordPos, word);
}

// The walk runs over a copy: a block that other records share must not change for them. Code
// that the walk leaves as it was keeps its block; shifted code goes back in place into a block
// the cell holds alone, or else into a block of this command, which the cells whose code
// shifts the same way share.
bool ReferenceShift::WalkCell(Cell& cell, const Pair& formulaCell, const ShiftRule& rule)
{
    if (!cell.HasFormula())
        return true;
    const uint16_t length = cell.GetCodeLength();
    if (length > CodeBlock::GetLength(cell.code))
        return false;
    uint8_t shifted[MAX_CODE_LENGTH];
    std::memcpy(shifted, cell.code, length);
    if (!Walk(shifted, length, formulaCell, rule))
        return false;
    if (std::memcmp(shifted, cell.code, length) == 0)
        return true;
    if (length == CodeBlock::GetLength(cell.code)) {
        if (uint8_t* own = CodeBlock::GetWritable(cell.code)) {
            std::memcpy(own, shifted, length);
            return true;
        }
    }
    if (const uint8_t* block = m_share.Find(shifted, length)) {
        cell.ShareCode(block);
        return true;
    }
    const uint8_t* block = CodeBlock::Create(shifted, length);
    if (!block) {
        m_outOfMemory = true; // the code stays as it was
        return false;
    }
    cell.ShareCode(block);
    CodeBlock::Release(block); // the cell holds it now
    m_share.Add(block);
    return true;
}

bool ReferenceShift::ColumnInsertedCellMoved(uint8_t* code, uint16_t length,
                                             const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, COLUMN_INSERTED_CELL_MOVED);
}

bool ReferenceShift::RowInsertedCellMoved(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, ROW_INSERTED_CELL_MOVED);
}

bool ReferenceShift::ColumnInserted(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, COLUMN_INSERTED);
}

bool ReferenceShift::RowInserted(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, ROW_INSERTED);
}

bool ReferenceShift::ColumnDeletedCellMoved(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, COLUMN_DELETED_CELL_MOVED);
}

bool ReferenceShift::RowDeletedCellMoved(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, ROW_DELETED_CELL_MOVED);
}

bool ReferenceShift::ColumnDeleted(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, COLUMN_DELETED);
}

bool ReferenceShift::RowDeleted(uint8_t* code, uint16_t length, const Pair& formulaCell)
{
    return Walk(code, length, formulaCell, ROW_DELETED);
}

bool ReferenceShift::ColumnInsertedCellMoved(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, COLUMN_INSERTED_CELL_MOVED);
}

bool ReferenceShift::RowInsertedCellMoved(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, ROW_INSERTED_CELL_MOVED);
}

bool ReferenceShift::ColumnInserted(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, COLUMN_INSERTED);
}

bool ReferenceShift::RowInserted(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, ROW_INSERTED);
}

bool ReferenceShift::ColumnDeletedCellMoved(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, COLUMN_DELETED_CELL_MOVED);
}

bool ReferenceShift::RowDeletedCellMoved(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, ROW_DELETED_CELL_MOVED);
}

bool ReferenceShift::ColumnDeleted(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, COLUMN_DELETED);
}

bool ReferenceShift::RowDeleted(Cell& cell, const Pair& formulaCell)
{
    return WalkCell(cell, formulaCell, ROW_DELETED);
}
