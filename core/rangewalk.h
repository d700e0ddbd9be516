#pragma once
// The walk of the range functions over the present cells of a range.
#include "toolkit/tools/rectangle.h"

#include <cstdint>

struct Cell;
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

    /// The next present cell, or nullptr at the end.
    Cell* Next();

private:
    SheetModel& m_sheet;
    int32_t m_left = 0;
    int32_t m_right = -1;
    int32_t m_bottom = -1;
    int32_t m_column = 0; // the next position to look at
    int32_t m_row = 0;
};
