// W2: recalculation only. Each sheet is built outside the timed loop; every iteration is one
// RecomputeSheet of the whole sheet (it clears the computed flags itself). The answers are
// checked once after the loop.
#include "bench/benchsheet.h"
#include "core/cell.h"
#include "core/evaluator.h"
#include "core/formulacompiler.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/pair.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::string CellName(int32_t column, int32_t row)
{
    std::string name;
    if (column >= 26)
        name += static_cast<char>('A' + column / 26 - 1);
    name += static_cast<char>('A' + column % 26);
    return name + std::to_string(row + 1);
}

// Compiles text for the cell and stores it as the entry does: value pending, not computed.
bool SetFormula(SheetModel& sheet, FormulaCompiler& compiler, int32_t column, int32_t row,
                const std::string& text)
{
    Cell* cell = sheet.GetOrCreateCell(column, row);
    if (!cell || compiler.Compile(String(text.c_str()), Pair(column, row)) != 0 ||
        !cell->SetCode(compiler.GetCode(), compiler.GetCodeLength()))
        return false;
    cell->value.SetPending();
    cell->flags = static_cast<uint8_t>(cell->flags & ~(CF_COMPUTED | CF_COMPUTING));
    return true;
}

// Stores a copy of already compiled code (the same bytes serve every cell of a relative
// pattern, as a fill command would copy them).
bool CopyFormula(SheetModel& sheet, int32_t column, int32_t row, const uint8_t* code,
                 uint16_t length)
{
    Cell* cell = sheet.GetOrCreateCell(column, row);
    if (!cell || !cell->SetCode(code, length))
        return false;
    cell->value.SetPending();
    cell->flags = static_cast<uint8_t>(cell->flags & ~(CF_COMPUTED | CF_COMPUTING));
    return true;
}

void SetNumber(SheetModel& sheet, int32_t column, int32_t row, double number)
{
    if (Cell* cell = sheet.GetOrCreateCell(column, row))
        cell->SetNumber(number);
}

double NumberAt(SheetModel& sheet, int32_t column, int32_t row)
{
    const Cell* cell = sheet.GetCell(column, row);
    return cell && cell->value.IsNumber() ? cell->value.GetVal() : -1.0;
}

// count independent formulas $A(r)*2+1 in columns B onwards, 8192 to a column; column A
// holds r in row r.
bool FillIndependent(SheetModel& sheet, int count)
{
    FormulaCompiler compiler;
    if (compiler.Compile(String("$A1*2+1"), Pair(1, 0)) != 0)
        return false;
    const uint16_t length = compiler.GetCodeLength();
    for (int32_t row = 0; row < MAX_ROWS; ++row)
        SetNumber(sheet, 0, row, row);
    for (int i = 0; i < count; ++i)
        if (!CopyFormula(sheet, 1 + i / MAX_ROWS, i % MAX_ROWS, compiler.GetCode(), length))
            return false;
    return true;
}

void BM_RecalcIndependent(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto sheet = MakeBenchSheet();
    if (!InitEvaluator() || !FillIndependent(*sheet, count)) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        RecomputeSheet(*sheet);
        benchmark::ClobberMemory();
    }
    const int last = count - 1;
    const int32_t row = last % MAX_ROWS;
    if (NumberAt(*sheet, 1 + last / MAX_ROWS, row) != row * 2.0 + 1 ||
        NumberAt(*sheet, 1, 0) != 1.0 || IsCircular())
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecalcIndependent)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A chain of count formulas down column A, each adding 1 to its neighbour. Forward (range(1)
// 0): A(r) = A(r-1) + 1, computed in the store's order. Backward (1): A(r) = A(r+1) + 1, so
// the first formula waits for the whole chain through the list of pending cells.
void BM_RecalcChain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const bool backward = state.range(1) != 0;
    auto sheet = MakeBenchSheet();
    FormulaCompiler compiler;
    // Compiled for A2: the reference is to the row above (forward) or below (backward).
    const std::string pattern = backward ? "A3+1" : "A1+1";
    if (!InitEvaluator() || compiler.Compile(String(pattern.c_str()), Pair(0, 1)) != 0) {
        state.SkipWithError("set-up failed");
        return;
    }
    const int32_t start = backward ? count : 0; // the constant at the chain's far end
    SetNumber(*sheet, 0, start, 0);
    for (int i = 1; i <= count; ++i) {
        const int32_t row = backward ? count - i : i;
        if (!CopyFormula(*sheet, 0, row, compiler.GetCode(), compiler.GetCodeLength())) {
            state.SkipWithError("set-up failed");
            return;
        }
    }
    for (auto _ : state) {
        RecomputeSheet(*sheet);
        benchmark::ClobberMemory();
    }
    const int32_t end = backward ? 0 : count;
    if (NumberAt(*sheet, 0, end) != count || IsCircular())
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RecalcChain)->Args({8000, 0})->Args({8000, 1})->Unit(benchmark::kMillisecond);

// count formulas SUM($A$1:$J$100) over 1000 constants 1 .. 1000.
void BM_RecalcSums(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto sheet = MakeBenchSheet();
    FormulaCompiler compiler;
    if (!InitEvaluator() || compiler.Compile(String("SUM($A$1:$J$100)"), Pair(12, 0)) != 0) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (int32_t row = 0; row < 100; ++row)
        for (int32_t column = 0; column < 10; ++column)
            SetNumber(*sheet, column, row, row * 10 + column + 1);
    for (int i = 0; i < count; ++i)
        if (!CopyFormula(*sheet, 12 + i / MAX_ROWS, i % MAX_ROWS, compiler.GetCode(),
                         compiler.GetCodeLength())) {
            state.SkipWithError("set-up failed");
            return;
        }
    for (auto _ : state) {
        RecomputeSheet(*sheet);
        benchmark::ClobberMemory();
    }
    if (NumberAt(*sheet, 12, 0) != 500500 || NumberAt(*sheet, 12, count - 1) != 500500)
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * count * 1000);
}
BENCHMARK(BM_RecalcSums)->Arg(1000)->Unit(benchmark::kMillisecond);

// A ring of count formulas down column A (A1 = A(count) + 1, every other A(r) = A(r-1) + 1)
// beside 10000 independent formulas: the ring is broken where the pass met it first.
void BM_RecalcCircular(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto sheet = MakeBenchSheet();
    FormulaCompiler compiler;
    bool ok = InitEvaluator() && FillIndependent(*sheet, 0);
    ok = ok && SetFormula(*sheet, compiler, 2, 0, CellName(2, count - 1) + "+1");
    for (int32_t row = 1; ok && row < count; ++row)
        ok = SetFormula(*sheet, compiler, 2, row, CellName(2, row - 1) + "+1");
    ok = ok && compiler.Compile(String("$A1*2+1"), Pair(3, 0)) == 0;
    for (int i = 0; ok && i < 10000; ++i)
        ok = CopyFormula(*sheet, 3 + i / MAX_ROWS, i % MAX_ROWS, compiler.GetCode(),
                         compiler.GetCodeLength());
    if (!ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        RecomputeSheet(*sheet);
        benchmark::ClobberMemory();
    }
    // C1 waits for the whole ring, C2 reads C1 as 0 (being computed): C(count) = count - 1.
    if (!IsCircular() || NumberAt(*sheet, 2, 0) != count || NumberAt(*sheet, 2, 1) != 1 ||
        NumberAt(*sheet, 3, 9999 % MAX_ROWS) != (9999 % MAX_ROWS) * 2.0 + 1)
        state.SkipWithError("wrong result");
    state.SetItemsProcessed(state.iterations() * (count + 10000));
}
BENCHMARK(BM_RecalcCircular)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
