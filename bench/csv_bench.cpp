// W4: comma-separated text of 8192 lines by 255 numbers, imported into a sheet and exported
// from one, each direction on its own. The text and the sheet are built once outside the
// timed loops from fixed data; the answers are checked once after them.
#include "bench/benchsheet.h"
#include "core/cell.h"
#include "core/sheetmodel.h"
#include "files/csvreader.h"
#include "files/csvseparators.h"
#include "files/csvwriter.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const int32_t ROWS = MAX_ROWS;

// Amounts with up to two decimals, 0 to 99999.99.
double NumberAt(int32_t column, int32_t row)
{
    return double((uint64_t(row) * 255 + column) * 2654435761u % 10000000u) / 100.0;
}

const CsvSeparators& Separators()
{
    static const CsvSeparators separators{',', ',', '.'};
    return separators;
}

std::unique_ptr<SheetModel> BuildSheet(int32_t columns)
{
    UseUsSettings();
    auto sheet = MakeBenchSheet();
    for (int32_t row = 0; row < ROWS; ++row)
        for (int32_t column = 0; column < columns; ++column)
            sheet->GetOrCreateCell(column, row)->SetNumber(NumberAt(column, row));
    return sheet;
}

std::vector<uint8_t> Export(SheetModel& sheet)
{
    MemoryStream out;
    CsvWriter writer(out, sheet, Separators());
    if (!writer.Export())
        return {};
    return out.GetData();
}

bool HasTheNumbers(SheetModel& sheet, int32_t columns)
{
    const int32_t probes[][2] = {
        {0, 0}, {columns - 1, 0}, {columns / 2, ROWS / 2}, {0, ROWS - 1}, {columns - 1, ROWS - 1}};
    for (const auto& probe : probes) {
        const Cell* cell = sheet.GetCell(probe[0], probe[1]);
        if (!cell || !cell->value.IsNumber() ||
            cell->value.GetVal() != NumberAt(probe[0], probe[1]))
            return false;
    }
    return sheet.GetUsedArea() == Rectangle(0, 0, columns - 1, ROWS - 1);
}

void BM_CsvImport(benchmark::State& state)
{
    const int32_t columns = int32_t(state.range(0));
    std::vector<uint8_t> text;
    {
        auto sheet = BuildSheet(columns);
        text = Export(*sheet);
    }
    std::unique_ptr<SheetModel> sheet;
    for (auto _ : state) {
        state.PauseTiming(); // releasing the last sheet is not importing
        sheet = MakeBenchSheet();
        state.ResumeTiming();
        MemoryStream in(text);
        CsvReader reader(in, *sheet, Separators());
        (void)reader.Import(); // the last line fills the sheet, which may count as full
        benchmark::DoNotOptimize(sheet.get());
    }
    if (text.empty() || !HasTheNumbers(*sheet, columns))
        state.SkipWithError("wrong cells");
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * ROWS * columns);
}
BENCHMARK(BM_CsvImport)->Arg(255)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state)
{
    const int32_t columns = int32_t(state.range(0));
    auto sheet = BuildSheet(columns);
    std::vector<uint8_t> text;
    for (auto _ : state) {
        text = Export(*sheet);
        benchmark::DoNotOptimize(text.data());
    }
    // Read back, the text must give the same numbers.
    auto back = MakeBenchSheet();
    MemoryStream in(text);
    CsvReader reader(in, *back, Separators());
    (void)reader.Import();
    if (text.empty() || !HasTheNumbers(*back, columns))
        state.SkipWithError("wrong text");
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * ROWS * columns);
}
BENCHMARK(BM_CsvExport)->Arg(255)->Unit(benchmark::kMillisecond);

} // namespace
