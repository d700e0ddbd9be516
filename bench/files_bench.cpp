// Saving and loading whole sheets in each format, and importing a dBASE table. Each sheet and
// file is built outside the timed loop from fixed data; the answer is checked once after it.
// The counters give the file size and the heap the loaded sheet holds (bytes in use after the
// load less before, the file's own bytes not counted); a reader needs no more than that and its
// fixed buffers (64 KB, and 64 KB for a worksheet record).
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
#include "toolkit/tools/international.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/font.h"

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

std::unique_ptr<SheetModel> MakeSheet()
{
    auto sheet = std::make_unique<SheetModel>();
    sheet->Reset(10, 18, Pair(401, 301), Font(String("Courier"), Size(0, 12)));
    return sheet;
}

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
    auto sheet = MakeSheet();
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
        auto sheet = MakeSheet();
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
        auto back = MakeSheet();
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

// A dBASE table of 8191 records of 10 fields: names, amounts, flags and dates.
std::vector<uint8_t> BuildTable()
{
    struct Field
    {
        const char* name;
        char type;
        uint8_t length;
        uint8_t decimals;
    };
    const Field fields[10] = {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AMOUNT", 'N', 10, 2},
                              {"COUNT", 'N', 6, 0}, {"PAID", 'L', 1, 0},  {"DAY", 'D', 8, 0},
                              {"CODE", 'C', 5, 0},  {"RATE", 'N', 8, 4},  {"NOTE", 'M', 10, 0},
                              {"DONE", 'L', 1, 0}};
    std::vector<uint8_t> b = {0x03, 95, 3, 15};
    auto u16 = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    u16(8191);
    u16(0);
    u16(32 + 32 * 10 + 1);
    u16(1 + 20 + 15 + 10 + 6 + 1 + 8 + 5 + 8 + 10 + 1);
    b.insert(b.end(), 20, 0);
    for (const Field& f : fields) {
        std::string name = f.name;
        name.resize(11, '\0');
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(uint8_t(f.type));
        b.insert(b.end(), 4, 0);
        b.push_back(f.length);
        b.push_back(f.decimals);
        b.insert(b.end(), 14, 0);
    }
    b.push_back(0x0D);
    char text[128];
    for (int r = 0; r < 8191; ++r) {
        std::snprintf(text, sizeof(text), " %-20s%-15s%10.2f%6d%c%04d%02d%02d%-5s%8.4f%010d%c",
                      ("Name " + std::to_string(r)).c_str(), "Springfield", r * 1.25, r % 1000,
                      r % 2 ? 'T' : 'F', 1950 + r % 100, 1 + r % 12, 1 + r % 28, "AB", r / 8191.0,
                      r, r % 3 ? 'J' : 'N');
        b.insert(b.end(), text, text + std::strlen(text));
    }
    b.push_back(0x1A);
    return b;
}

void BM_DbfImport(benchmark::State& state)
{
    const std::vector<uint8_t> file = BuildTable();
    uint32_t cells = 0;
    for (auto _ : state) {
        auto sheet = MakeSheet();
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
