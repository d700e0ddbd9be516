/*
 * Each run covers the slots of one row inside one block; NextRun finds it and leaves the unread
 * rest in m_slot and m_runEnd for Next to drain.
 */
#include "core/rangewalk.h"

#include "core/sheetmodel.h"

#include <algorithm>

RangeWalk::RangeWalk(SheetModel& sheet, const Rectangle& range) : m_sheet(sheet)
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    if (!Clip(range, sheet.GetUsedArea(), left, top, right, bottom))
        return; // m_row > m_bottom: nothing to visit
    m_left = left;
    m_right = right;
    m_bottom = bottom;
    m_column = m_left;
    m_row = top;
}

Cell* RangeWalk::NextRun()
{
    while (m_row <= m_bottom) {
        // At this point (m_column, m_row) is the next position not yet looked at.
        while (m_column <= m_right) {
            const int32_t first = m_column;
            // OR with the low bits gives the block's last column, which needs a power-of-two
            // width: from column 10 with m_right 20, the run is 10..15 and the next starts at 16.
            const int32_t last = std::min(m_right, first | (BLOCK_COLUMNS - 1));
            m_column = last + 1;
            CellBlock* block = m_sheet.GetBlockByKey(GetBlockKey(first, m_row));
            if (!block)
                continue; // eight columns at a time
            m_slot = &block->cells[GetBlockSlot(first, m_row)];
            m_runEnd = m_slot + (last - first + 1);
            while (m_slot != m_runEnd) {
                Cell* cell = m_slot++;
                if (cell->IsPresent())
                    return cell;
            }
        }
        ++m_row;
        m_column = m_left;
    }
    // The run is empty and m_row stays past m_bottom, so further calls return nullptr too.
    return nullptr;
}
