#pragma once
// The strip of column names above the grid pane.
#include "app/sheetheader.h"

/// The column header: names A to IV, marking whole columns, dragging a column's right border.
class ColumnHeader : public SheetHeader
{
public:
    ColumnHeader(Window* parent, SheetModel* model);
    ~ColumnHeader() override;

    /// The column under x (negative x counts as 0; at most 255).
    int32_t ColumnFromX(int32_t x) const { return LineFromPos(x); }
    /// The header's label of a column ("A" .. "IV").
    static String ColumnName(uint16_t column);
};
