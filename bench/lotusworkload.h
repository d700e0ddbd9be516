#pragma once
// The Lotus workload both the load, recalculation and export benchmark and the window's
// opening benchmark use: a WK1 worksheet of 8192 rows, each with 5 numbers and 12 formulas
// (sums, averages, conditions, extremes, rounding, roots, remainders, powers, texts), built
// from fixed data.
#include "bench/benchsheet.h"
#include "core/cell.h"
#include "core/formulacompiler.h"
#include "core/sheetmodel.h"
#include "files/wkswriter.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <cstdint>
#include <vector>

namespace lotusworkload {

const int32_t ROWS = MAX_ROWS;
const int32_t NUMBER_COLUMNS = 5;
// The formulas of row 1, in columns F to Q; every row holds the same relative pattern.
inline const char* const FORMULAS[] = {"SUM(A1:E1)",
                                       "AVG(A1:E1)",
                                       "IF(A1>B1;A1-B1;B1-A1)",
                                       "MAX(A1:E1)-MIN(A1:E1)",
                                       "ROUND(C1/7;2)",
                                       "SQRT(ABS(D1-E1))",
                                       "MOD(A1*100;7)",
                                       "INT(E1/3)",
                                       "B1^2",
                                       "\"R\"&A1",
                                       "F1*G1+H1",
                                       "(A1+B1)*(C1-D1)/2"};
const int32_t FORMULA_COLUMNS = int32_t(sizeof(FORMULAS) / sizeof(FORMULAS[0]));
const int32_t FORMULA_COUNT = ROWS * FORMULA_COLUMNS;

/// The number in a cell of the first five columns: two decimals, 0 to 999.99.
inline double NumberAt(int32_t column, int32_t row)
{
    return double((row * 7919 + column * 104729) % 100000) / 100.0;
}

/// The worksheet's bytes; empty when a formula did not compile or the writing failed.
inline std::vector<uint8_t> BuildWorksheet()
{
    auto sheet = MakeBenchSheet();
    for (int32_t row = 0; row < ROWS; ++row)
        for (int32_t column = 0; column < NUMBER_COLUMNS; ++column)
            sheet->GetOrCreateCell(column, row)->SetNumber(NumberAt(column, row));
    FormulaCompiler compiler;
    for (int32_t f = 0; f < FORMULA_COLUMNS; ++f) {
        const int32_t column = NUMBER_COLUMNS + f;
        if (compiler.Compile(String(FORMULAS[f]), Pair(column, 0)) != 0)
            return {};
        for (int32_t row = 0; row < ROWS; ++row)
            if (!sheet->GetOrCreateCell(column, row)
                     ->SetCode(compiler.GetCode(), compiler.GetCodeLength()))
                return {};
    }
    MemoryStream out;
    WksWriter writer(out, *sheet, true, 8);
    return writer.WriteAll() ? out.GetData() : std::vector<uint8_t>();
}

/// True when the sheet holds the workload recalculated: the sum of the last row is right.
inline bool IsRecalculated(SheetModel& sheet)
{
    const Cell* sum = sheet.GetCell(NUMBER_COLUMNS, ROWS - 1);
    double expected = 0.0;
    for (int32_t column = 0; column < NUMBER_COLUMNS; ++column)
        expected += NumberAt(column, ROWS - 1);
    return sum && sum->value.IsNumber() && sum->value.GetVal() == expected;
}

} // namespace lotusworkload
