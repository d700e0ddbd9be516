#include "core/rangewalk.h"

#include "core/sheetmodel.h"

#include <algorithm>

RangeWalk::RangeWalk(SheetModel& sheet, const Rectangle& range) : m_sheet(sheet)
{
    Rectangle area = Rectangle(range).Justify();
    area.Intersection(sheet.GetUsedArea());
    area.Intersection(Rectangle(0, 0, MAX_COLUMNS - 1, MAX_ROWS - 1));
    if (area.IsEmpty())
        return; // m_row > m_bottom: nothing to visit
    m_left = area.Left();
    m_right = area.Right();
    m_bottom = area.Bottom();
    m_column = m_left;
    m_row = area.Top();
}

Cell* RangeWalk::Next()
{
    while (m_row <= m_bottom) {
        // At this point (m_column, m_row) is the next position not yet looked at.
        while (m_column <= m_right) {
            const int32_t blockEnd =
                std::min(m_right, m_column / BLOCK_COLUMNS * BLOCK_COLUMNS + BLOCK_COLUMNS - 1);
            CellBlock* block = m_sheet.GetBlock(m_column, m_row);
            if (!block) {
                m_column = blockEnd + 1;
                continue;
            }
            while (m_column <= blockEnd) {
                Cell& cell = block->cells[GetBlockSlot(m_column, m_row)];
                ++m_column;
                if (cell.IsPresent())
                    return &cell;
            }
        }
        ++m_row;
        m_column = m_left;
    }
    return nullptr;
}
