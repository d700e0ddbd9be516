#pragma once
// The sheet the benchmarks fill, as the program makes a new one, and the settings they show
// their texts in.
#include "core/cell.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

#include <memory>

/// Columns 90 pixels wide (9 x 10), rows 18 high, cells at most 400 x 300; font 0 "Courier" 12
/// high.
inline std::unique_ptr<SheetModel> MakeBenchSheet()
{
    auto sheet = std::make_unique<SheetModel>();
    sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return sheet;
}

/// The US settings for the texts the cells show.
inline void UseUsSettings()
{
    International::SetSystem(International::MakeUS());
    Cell::ResetDisplayFormat(International::MakeUS());
}
