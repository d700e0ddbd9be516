#pragma once
// Rewrites the cell references of formula code when a whole row or column is inserted into
// the sheet or removed from it, so that every reference leads to the cell that now holds what
// it led to before. Nothing is compiled again: the reference words are changed in place.
#include "core/codeshare.h"
#include "toolkit/tools/pair.h"

#include <cstdint>

struct Cell;
struct ShiftRule;

/// The shifter of one insert or remove command. The point is the inserted line (the line at
/// which the new one goes in) or the removed line; the column walkers read its column and
/// change only column words, the row walkers its row and row words.
///
/// For each reference word of the walker's axis: v is bits 0..13 as a signed 14-bit number,
/// t is v plus the formula cell's column or row for a relative word (a plain sum, not reduced
/// to the grid) and v itself for an absolute one; P is the point.
///
///   walker                     formula cell      relative word        absolute word
///   ColumnInsertedCellMoved    moved one right   t < P: v - 1         t >= P: v + 1
///   RowInsertedCellMoved       moved one down    t < P: v - 1         t >= P: v + 1
///   ColumnInserted             stayed            t >= P: v + 1        t >= P: v + 1
///   RowInserted                stayed            t >= P: v + 1        t >= P: v + 1
///   ColumnDeletedCellMoved     moved one left    t < P: v + 1         t >= P: v - 1
///   RowDeletedCellMoved        moved one up      t < P: v + 1         t >= P: v - 1
///   ColumnDeleted              stayed            t >= P: v - 1        t >= P: v - 1
///   RowDeleted                 stayed            t >= P: v - 1        t >= P: v - 1
///
/// A changed value is written as (v +- 1) AND 0x3FFF with bits 14 and 15 kept. An absolute
/// word then keeps only the grid's bits (a column its low 8, a row its low 13), so an
/// absolute line pushed off the sheet comes back at the other edge; a relative word is an
/// offset and wraps when it is decoded. So a reference into a removed line leads to the line
/// before it afterwards, and one into the last line, which an insertion drops, to the first.
///
/// The formula cell handed to a "CellMoved" walker is the position the cell had before the
/// command moved it. Each walker returns false, and changes nothing, for code whose items do
/// not fit its length (code from outside that failed no check yet): it never reads or writes
/// past the code. Every byte but the reference words stays as it was.
class ReferenceShift
{
public:
    ReferenceShift() = default;
    /// (column, 0) for a column command, (0, row) for a row command.
    explicit ReferenceShift(const Pair& point)
        : m_pointColumn(int16_t(point.A())), m_pointRow(int16_t(point.B()))
    {
    }
    void SetPoint(const Pair& point)
    {
        m_pointColumn = int16_t(point.A());
        m_pointRow = int16_t(point.B());
    }
    int16_t GetPointColumn() const { return m_pointColumn; }
    int16_t GetPointRow() const { return m_pointRow; }

    // The walkers, over length bytes of code of the cell at formulaCell (column, row)
    [[nodiscard]] bool ColumnInsertedCellMoved(uint8_t* code, uint16_t length,
                                               const Pair& formulaCell);
    [[nodiscard]] bool RowInsertedCellMoved(uint8_t* code, uint16_t length,
                                            const Pair& formulaCell);
    [[nodiscard]] bool ColumnInserted(uint8_t* code, uint16_t length, const Pair& formulaCell);
    [[nodiscard]] bool RowInserted(uint8_t* code, uint16_t length, const Pair& formulaCell);
    [[nodiscard]] bool ColumnDeletedCellMoved(uint8_t* code, uint16_t length,
                                              const Pair& formulaCell);
    [[nodiscard]] bool RowDeletedCellMoved(uint8_t* code, uint16_t length, const Pair& formulaCell);
    [[nodiscard]] bool ColumnDeleted(uint8_t* code, uint16_t length, const Pair& formulaCell);
    [[nodiscard]] bool RowDeleted(uint8_t* code, uint16_t length, const Pair& formulaCell);

    /// The same over a cell's code; a cell without code is left alone (true). Code that other
    /// records share changes for this cell alone (the cells of the command whose code shifts
    /// to the same bytes share the result); false, with the code as it was, when memory for
    /// that ran out or the code is not walkable.
    [[nodiscard]] bool ColumnInsertedCellMoved(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool RowInsertedCellMoved(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool ColumnInserted(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool RowInserted(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool ColumnDeletedCellMoved(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool RowDeletedCellMoved(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool ColumnDeleted(Cell& cell, const Pair& formulaCell);
    [[nodiscard]] bool RowDeleted(Cell& cell, const Pair& formulaCell);

    /// True when a cell walker of this shifter found no memory for a shifted copy.
    bool RanOutOfMemory() const { return m_outOfMemory; }

    /// True when every item of the code lies inside length bytes and OP_END is its last
    /// byte: what a walk needs to stay inside the code.
    static bool IsWalkable(const uint8_t* code, uint16_t length);

private:
    bool Walk(uint8_t* code, uint16_t length, const Pair& formulaCell, const ShiftRule& rule);
    bool WalkCell(Cell& cell, const Pair& formulaCell, const ShiftRule& rule);
    void ShiftReference(uint8_t* reference, const ShiftRule& rule) const;

    int16_t m_pointColumn = 0;
    int16_t m_pointRow = 0;
    Pair m_formulaCell;                 // the cell whose code is walked, before it moved
    const uint8_t* m_codePos = nullptr; // the item being looked at during a walk
    CodeShare m_share;                  // the shifted codes of this command
    bool m_outOfMemory = false;
};
