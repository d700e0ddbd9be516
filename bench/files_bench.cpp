// Saving and loading whole sheets in each format, and importing a dBASE table. Each sheet and
// file is built outside the timed loop from fixed data; the answer is checked once after it.
// The counters give the file size and the heap the loaded sheet holds (bytes in use after the
// load less before, the file's own bytes not counted); a reader needs no more than that and its
// fixed buffers (64 KB, and 64 KB for a worksheet record).
#include "bench/benchsheet.h"
#include "core/cell.h"
#include "core/formulacode.h"
#include "core/sheetmodel.h"
#include "files/csvreader.h"
#include "files/csvwriter.h"
#include "files/dbfreader.h"
#include "files/docfilter.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "files/wksreader.h"
#include "files/wkswriter.h"
#include "tests/files/dbftable.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Shape
{
    NUMBERS = 0,
    FORMULAS = 1
}; // 8192 x 32 numbers; 8192 x 5 numbers + 40,000 formulas

const int32_t FORMULA_COUNT = 40000;
// The export writes the texts the cells show, so the separators are those of the settings.
const CsvSeparators SEPARATORS = CsvSeparators::FromInternational(International());

// =<column - 5><row> + <column - 4><row>, relative.
void SetSumFormula(Cell& cell)
{
    const uint8_t code[] = {OP_REF, 0xFB, 0xBF, 0x00, 0x80,   OP_REF,
                            0xFC,   0xBF, 0x00, 0x80, OP_ADD, OP_END};
    if (!cell.SetCode(code, sizeof(code)))
        std::abort();
    cell.value.SetPending();
    cell.flags &= uint8_t(~CF_COMPUTED);
}

std::unique_ptr<SheetModel> BuildSheet(Shape shape)
{
    auto sheet = MakeBenchSheet();
    const int32_t numberColumns = shape == NUMBERS ? 32 : 5;
    for (int32_t row = 0; row < MAX_ROWS; ++row) {
        for (int32_t column = 0; column < numberColumns; ++column)
            sheet->GetOrCreateCell(column, row)->SetNumber(row * 0.25 + column);
    }
    if (shape == FORMULAS) {
        for (int32_t i = 0; i < FORMULA_COUNT; ++i)
            SetSumFormula(*sheet->GetOrCreateCell(5 + i / MAX_ROWS, i % MAX_ROWS));
    }
    return sheet;
}

uint32_t CountCells(SheetModel& sheet)
{
    uint32_t count = 0;
    for (Cell* c = sheet.FirstCell(); c; c = sheet.NextCell())
        ++count;
    return count;
}

uint32_t ExpectedCells(Shape shape)
{
    return shape == NUMBERS ? MAX_ROWS * 32 : MAX_ROWS * 5 + FORMULA_COUNT;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

enum Format
{
    DOC,
    WK1,
    CSV
};

bool Write(Format format, SheetModel& sheet, Stream& out)
{
    switch (format) {
    case DOC: {
        DocWriter writer(out, sheet, LengthScale());
        return writer.WriteAll();
    }
    case WK1: {
        WksWriter writer(out, sheet, true, 8);
        return writer.WriteAll();
    }
    default: {
        CsvWriter writer(out, sheet, SEPARATORS);
        return writer.Export();
    }
    }
}

void Read(Format format, Stream& in, SheetModel& sheet)
{
    switch (format) {
    case DOC: {
        DocReader reader(in, sheet, LengthScale());
        reader.ReadAll();
        break;
    }
    case WK1: {
        WksReader reader(in, sheet, 8, 2);
        reader.ReadAll();
        break;
    }
    default: {
        CsvReader reader(in, sheet, SEPARATORS);
        (void)reader.Import();
        break;
    }
    }
}

// range(0): the format, range(1): the shape.
void BM_Save(benchmark::State& state)
{
    const Format format = Format(state.range(0));
    const Shape shape = Shape(state.range(1));
    auto sheet = BuildSheet(shape);
    size_t bytes = 0;
    for (auto _ : state) {
        MemoryStream out;
        if (!Write(format, *sheet, out)) {
            state.SkipWithError("write failed");
            return;
        }
        bytes = out.GetData().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.SetItemsProcessed(int64_t(state.iterations() * ExpectedCells(shape)));
    state.counters["file_bytes"] = double(bytes);
}

void BM_Load(benchmark::State& state)
{
    const Format format = Format(state.range(0));
    const Shape shape = Shape(state.range(1));
    std::vector<uint8_t> file;
    {
        auto sheet = BuildSheet(shape);
        MemoryStream out;
        if (!Write(format, *sheet, out)) {
            state.SkipWithError("write failed");
            return;
        }
        file = out.GetData();
    }
    uint32_t cells = 0;
    size_t sheetHeap = 0;
    for (auto _ : state) {
        MemoryStream in(file);
        const size_t before = HeapInUse();
        auto sheet = MakeBenchSheet();
        Read(format, in, *sheet);
        sheetHeap = HeapInUse() - before;
        cells = CountCells(*sheet);
        benchmark::DoNotOptimize(cells);
        state.PauseTiming(); // releasing the sheet is not loading
        sheet.reset();
        state.ResumeTiming();
    }
    // CSV carries no formulas: the formula cells come back empty and make no cell.
    const uint32_t expected =
        format == CSV && shape == FORMULAS ? MAX_ROWS * 5 : ExpectedCells(shape);
    if (cells != expected)
        state.SkipWithError("wrong number of cells");
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
    state.SetItemsProcessed(int64_t(state.iterations() * cells));
    state.counters["sheet_heap_bytes"] = double(sheetHeap);
    state.counters["file_bytes"] = double(file.size());
}

// The whole save and load of a document through the filter and a file on disk (the save
// syncs the new file and renames it over the old one).
void BM_DocFilterSaveLoad(benchmark::State& state)
{
    const Shape shape = Shape(state.range(0));
    auto sheet = BuildSheet(shape);
    const char* tmp = std::getenv("TMPDIR");
    const String path((std::string(tmp && *tmp ? tmp : "/tmp") + "/tabrix-files-bench.tb").c_str());
    uint32_t cells = 0;
    for (auto _ : state) {
        DocFilter saver(*sheet);
        if (!saver.OpenWrite(path) || !saver.WriteAll()) {
            state.SkipWithError("save failed");
            return;
        }
        saver.CloseFile();
        auto back = MakeBenchSheet();
        DocFilter loader(*back);
        if (!loader.OpenRead(path)) {
            state.SkipWithError("open failed");
            return;
        }
        while (loader.ReadRecord() == 1) {
        }
        loader.CloseFile();
        cells = CountCells(*back);
    }
    std::remove(path.GetStr());
    if (cells != ExpectedCells(shape))
        state.SkipWithError("wrong number of cells");
}

void BM_DbfImport(benchmark::State& state)
{
    const std::vector<uint8_t> file = dbftable::BuildTable(8191);
    uint32_t cells = 0;
    for (auto _ : state) {
        auto sheet = MakeBenchSheet();
        MemoryStream in(file);
        DbfReader reader(in, *sheet, 8);
        if (!reader.Import()) {
            state.SkipWithError("import failed");
            return;
        }
        cells = CountCells(*sheet);
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    if (cells != 10 * 8192)
        state.SkipWithError("wrong number of cells");
    state.SetBytesProcessed(int64_t(state.iterations() * file.size()));
    state.SetItemsProcessed(int64_t(state.iterations() * 8191 * 10));
}

} // namespace

BENCHMARK(BM_Save)
    ->ArgsProduct({{DOC, WK1, CSV}, {NUMBERS, FORMULAS}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->ArgsProduct({{DOC, WK1, CSV}, {NUMBERS, FORMULAS}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocFilterSaveLoad)->Arg(NUMBERS)->Arg(FORMULAS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfImport)->Unit(benchmark::kMillisecond);
