#pragma once
// The walk of the range functions over the present cells of a range.
#include "core/cell.h"
#include "toolkit/tools/rectangle.h"

#include <cstdint>

class SheetModel;

/// Visits the present cells of a rectangle of a sheet: the rectangle ordered and limited to
/// the sheet's used area, row by row from the top, each row from the left; positions without
/// a cell are skipped. Missing blocks are skipped eight columns at a time, so a range over a
/// sparse sheet costs about the cells that exist, not its area. Nothing is allocated; the
/// sheet's own iteration state (FirstCell and its siblings, which the recalculation uses) is
/// not touched. The sheet must not gain or lose cells while a walk runs.
class RangeWalk
{
public:
    RangeWalk(SheetModel& sheet, const Rectangle& range);

    /// The part of range a walk visits: ordered, within the used area and the grid. False when
    /// nothing is left (an empty range or used area included).
    static bool Clip(const Rectangle& range, const Rectangle& used, int32_t& left, int32_t& top,
                     int32_t& right, int32_t& bottom)
    {
        if (used.IsEmpty() || range.IsEmpty())
            return false;
        const auto larger = [](int32_t a, int32_t b) { return a > b ? a : b; };
        const auto smaller = [](int32_t a, int32_t b) { return a < b ? a : b; };
        left = larger(larger(smaller(range.Left(), range.Right()), used.Left()), 0);
        top = larger(larger(smaller(range.Top(), range.Bottom()), used.Top()), 0);
        right =
            smaller(smaller(larger(range.Left(), range.Right()), used.Right()), MAX_COLUMNS - 1);
        bottom = smaller(smaller(larger(range.Top(), range.Bottom()), used.Bottom()), MAX_ROWS - 1);
        return left <= right && top <= bottom;
    }

    /// The next present cell, or nullptr at the end.
    Cell* Next()
    {
        while (m_slot != m_runEnd) {
            Cell* cell = m_slot++;
            if (cell->IsPresent())
                return cell;
        }
        return NextRun();
    }

private:
    /// Finds the next slots of one row within one block and returns their first present cell;
    /// nullptr at the end.
    Cell* NextRun();

    SheetModel& m_sheet;
    Cell* m_slot = nullptr;   // the next slot of the current run
    Cell* m_runEnd = nullptr; // one past its last slot
    int32_t m_left = 0;
    int32_t m_right = -1;
    int32_t m_bottom = -1;
    int32_t m_column = 0; // the first position after the current run
    int32_t m_row = 0;
};
