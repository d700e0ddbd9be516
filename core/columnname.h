#pragma once
// The letters of a column as every cell name shows them.
#include "toolkit/tools/string.h"

#include <cstdint>

/// "A" to "Z" for columns 0 to 25, then two letters: "AA" to "IV" for 26 to 255. Callers append
/// the row counted from 1 themselves. Columns above 255 give letters past "IV" by the same rule.
String GetColumnName(uint16_t column);

/// A cell's name: its column letters and its row counted from 1 ("C7" for column 2, row 6),
/// with "$" before both parts when absolute ("$C$7").
String GetCellName(int32_t column, int32_t row, bool absolute = false);
