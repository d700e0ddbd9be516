/*
 * Turns zero-based column and row numbers into the text of a cell name.
 */
#include "core/columnname.h"

String GetColumnName(uint16_t column)
{
    // Column 27 gives first 1 and remainder 1, so "AB".
    const uint16_t first = column / 26;
    String name;
    if (first > 0)
        name.Append(char(64 + first));
    name.Append(char('A' + column % 26));
    return name;
}

String GetCellName(int32_t column, int32_t row, bool absolute)
{
    String name;
    if (absolute)
        name.Append('$');
    name.Append(GetColumnName(uint16_t(column < 0 ? 0 : column)));
    if (absolute)
        name.Append('$');
    name.Append(String(row + 1));
    return name;
}
