#pragma once
// The strip of row numbers left of the grid pane.
#include "app/sheetheader.h"

/// The row header: numbers 1 to 8192, marking whole rows, dragging a row's bottom border.
class RowHeader : public SheetHeader
{
public:
    RowHeader(Window* parent, SheetModel* model);
    ~RowHeader() override;

    /// The row under y (negative y counts as 0; at most 8191).
    int32_t RowFromY(int32_t y) const { return LineFromPos(y); }
};
