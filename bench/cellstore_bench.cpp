// The cell store: filling a sheet, finding cells, governing records and display texts, and
// the memory a full sheet costs per cell.
#include "core/cell.h"
#include "core/sheetmodel.h"
#include "toolkit/tools/international.h"
#include "toolkit/tools/string.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The checks below write the last cell as 255, 8191, which makes this 256 * 8192 = 2,097,152
// cells; those literals must follow if the limits change.
const int32_t FULL_CELLS = MAX_COLUMNS * MAX_ROWS;
const int TEXT_COLUMNS = 32;
const size_t LOOKUPS = 1 << 16;
const int DISPLAY_COUNT = 1000000;

std::unique_ptr<SheetModel> NewModel()
{
    auto model = std::make_unique<SheetModel>();
    model->Reset(8, 18, Pair(1000, 1000), Font(String("Courier"), Size(0, 12)));
    return model;
}

// A different value for each cell while columns stay below 256: column 3, row 2 gives 2 * 256 + 3
// + 0.5 = 515.5. All values are multiples of one half, so even the sum of 65,536 of them is exact
// in a double and can be compared with ==.
double NumberAt(int32_t column, int32_t row)
{
    return row * 256.0 + column + 0.5;
}

// Row by row, as a file reader or a fill does; false when a cell cannot be made.
bool FillNumbers(SheetModel& model)
{
    for (int32_t row = 0; row < MAX_ROWS; ++row) {
        for (int32_t column = 0; column < MAX_COLUMNS; ++column) {
            Cell* cell = model.GetOrCreateCell(column, row);
            if (!cell)
                return false;
            cell->SetNumber(NumberAt(column, row));
        }
    }
    return true;
}

// The model itself keeps the place between FirstCell and NextCell, so the count comes from a full
// walk of the store and not from a stored total.
int64_t CountCells(SheetModel& model)
{
    int64_t count = 0;
    for (Cell* c = model.FirstCell(); c; c = model.NextCell())
        ++count;
    return count;
}

// The count finds missing or surplus cells, the last cell's number a wrong fill, and the used area
// wrong bounds.
bool FullSheetIsRight(SheetModel& model)
{
    if (CountCells(model) != FULL_CELLS)
        return false;
    const Cell* last = model.GetCell(255, 8191);
    return last && last->value.GetVal() == NumberAt(255, 8191) &&
           model.GetUsedArea() == Rectangle(0, 0, 255, 8191);
}

// Large blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both are
// needed. Only the difference of two calls is of use.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_FillNumbers(benchmark::State& state)
{
    // Memory of one full sheet, model included, measured outside the timed loop.
    const size_t before = HeapInUse();
    auto measured = NewModel();
    if (!FillNumbers(*measured)) {
        state.SkipWithError("out of memory");
        return;
    }
    const double bytes = double(HeapInUse() - before);
    // Whole blocks at their plain size, without the allocator's overhead, to set against the
    // measured figure.
    const double computed =
        double(measured->GetBlockCount()) * sizeof(CellBlock) + double(sizeof(SheetModel));
    // Freed before the timed loop, so that two full sheets are never held at once.
    measured.reset();

    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = NewModel();
        state.ResumeTiming();
        // The fill stands first so that it runs, and is timed, even after an earlier iteration
        // went wrong.
        right = FillNumbers(*model) && right;
        benchmark::DoNotOptimize(model->GetCell(255, 8191));
        state.PauseTiming();
        right = right && FullSheetIsRight(*model);
        // Destroyed while the clock is stopped; left to the end of the scope, it would be timed.
        model.reset();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("wrong sheet content");
    state.SetItemsProcessed(state.iterations() * FULL_CELLS);
    state.counters["bytes_per_cell"] = bytes / FULL_CELLS;
    state.counters["bytes_per_cell_computed"] = computed / FULL_CELLS;
    state.counters["sizeof_cell"] = double(sizeof(Cell));
}
BENCHMARK(BM_FillNumbers)->Unit(benchmark::kMillisecond);

void BM_FillTexts(benchmark::State& state)
{
    // Made before the loop, so that building the strings is not timed. The cells take them in turn
    // and start over after 1000.
    std::vector<String> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(String("Text ") + String(int32_t(i)));
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = NewModel();
        state.ResumeTiming();
        size_t n = 0;
        for (int32_t row = 0; row < MAX_ROWS; ++row) {
            for (int32_t column = 0; column < TEXT_COLUMNS; ++column) {
                Cell* cell = model->GetOrCreateCell(column, row);
                if (!cell) {
                    // Leaves only this row; the later rows are still tried, and the failure is
                    // reported after the loop.
                    right = false;
                    break;
                }
                cell->SetText(texts[n++ % texts.size()]);
            }
        }
        state.PauseTiming();
        const Cell* last = model->GetCell(TEXT_COLUMNS - 1, MAX_ROWS - 1);
        // With 8192 rows n ends at 262,144, so the last cell must hold texts[262143 % 1000], which
        // is "Text 143".
        right = right && CountCells(*model) == int64_t(MAX_ROWS) * TEXT_COLUMNS && last &&
                last->value.GetText() == texts[(n - 1) % texts.size()];
        model.reset();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("wrong sheet content");
    state.SetItemsProcessed(state.iterations() * MAX_ROWS * TEXT_COLUMNS);
}
BENCHMARK(BM_FillTexts)->Unit(benchmark::kMillisecond);

struct Position
{
    int32_t column, row;
};

std::vector<Position> RandomPositions(size_t count)
{
    // The fixed seed gives the same positions on each run of a build, so timings can be compared.
    // Positions may repeat; the expected sums count them as often as they occur.
    std::mt19937 random(20240517);
    std::uniform_int_distribution<int32_t> columns(0, MAX_COLUMNS - 1);
    std::uniform_int_distribution<int32_t> rows(0, MAX_ROWS - 1);
    std::vector<Position> positions(count);
    for (Position& p : positions)
        p = Position{columns(random), rows(random)};
    return positions;
}

void BM_GetCellRandom(benchmark::State& state)
{
    auto model = NewModel();
    if (!FillNumbers(*model)) {
        state.SkipWithError("out of memory");
        return;
    }
    const std::vector<Position> positions = RandomPositions(LOOKUPS);
    double expected = 0;
    for (const Position& p : positions)
        expected += NumberAt(p.column, p.row);

    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const Position& p : positions) {
            const Cell* cell = model->GetCell(p.column, p.row);
            // The right numbers add up to less than 1.4e11, so a single missing cell makes the sum
            // negative and it cannot match by chance.
            sum += cell ? cell->value.GetVal() : -1e12;
        }
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected)
        state.SkipWithError("wrong cells found");
    state.SetItemsProcessed(state.iterations() * int64_t(LOOKUPS));
}
BENCHMARK(BM_GetCellRandom);

// A formatted sheet: every third row has a row default, every even column a column default,
// and one position in ten is a cell.
void BM_GetEffectiveCell(benchmark::State& state)
{
    auto model = NewModel();
    bool built = true;
    for (int32_t row = 0; row < MAX_ROWS; row += 3) {
        Cell* d = model->GetOrCreateCell(ROW_DEFAULT_COLUMN, row);
        built = built && d;
        if (d)
            d->format = FK_DATE;
    }
    for (int32_t column = 0; column < MAX_COLUMNS; column += 2) {
        Cell* d = model->GetOrCreateCell(column, COLUMN_DEFAULT_ROW);
        built = built && d;
        if (d)
            d->format = FK_PERCENT;
    }
    std::mt19937 random(77);
    std::vector<uint8_t> isCell(FULL_CELLS);
    for (int32_t i = 0; i < FULL_CELLS / 10; ++i) {
        // Draws can repeat, so slightly fewer than a tenth of the positions become cells. Index
        // 515 is column 3, row 2, the same numbering that isCell is read with below.
        const int32_t index = int32_t(random() % FULL_CELLS);
        Cell* c = model->GetOrCreateCell(index % MAX_COLUMNS, index / MAX_COLUMNS);
        built = built && c;
        if (c)
            c->format = FK_FIXED;
        isCell[index] = 1;
    }
    if (!built) {
        state.SkipWithError("out of memory");
        return;
    }
    const std::vector<Position> positions = RandomPositions(LOOKUPS);
    int64_t expected = 0;
    for (const Position& p : positions) {
        // The order is the precedence being checked: the cell's own record, then the row default,
        // then the column default. Column 4, row 6 without a cell expects FK_DATE, although its
        // column has a default too. A position with none of them adds nothing, so its format must
        // count as 0.
        if (isCell[p.row * MAX_COLUMNS + p.column])
            expected += FK_FIXED;
        else if (p.row % 3 == 0)
            expected += FK_DATE;
        else if (p.column % 2 == 0)
            expected += FK_PERCENT;
    }

    int64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const Position& p : positions)
            sum += model->GetEffectiveCell(p.column, p.row)->format;
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected)
        state.SkipWithError("wrong governing records");
    state.SetItemsProcessed(state.iterations() * int64_t(LOOKUPS));
}
BENCHMARK(BM_GetEffectiveCell);

// What the last number of the run shows in each format kind (US settings, two decimals): the
// check that the timed work was the real one.
const char* const PROBE_TEXTS[FORMAT_KIND_COUNT] = {
    "43099.9869",                  // FK_GENERAL
    "43,099.99",                   // FK_FIXED
    "12/30/2017",                  // FK_DATE
    "Saturday, December 30, 2017", // FK_LONGDATE
    "12/30/17",                    // FK_DATE_SHORTYEAR
    "11:41 PM",                    // FK_TIME
    "11:41:08 PM",                 // FK_TIME_SECONDS
    "12/30/17 11:41:08 PM",        // FK_DATETIME
    "$ 43,099.99",                 // FK_CURRENCY
    "4,309,998.69 %",              // FK_PERCENT
};

// Numbers from 30000 on: day serials from 1982, so every date format has a real date.
double DisplayNumber(int i)
{
    // The last number, for i = 999,999, is 30000 + 13099.9869 = 43099.9869, the value behind the
    // probe texts.
    return 30000.0 + i * 0.0131;
}

void BM_DisplayText(benchmark::State& state)
{
    // The kind also indexes PROBE_TEXTS, so the table must stay in the order of the enum.
    const uint16_t kind = uint16_t(state.range(0));
    Cell::ResetDisplayFormat(International::MakeUS());
    Cell cell;
    cell.format = kind;
    cell.decimals = 2;
    int64_t length = 0;
    for (auto _ : state) {
        length = 0;
        for (int i = 0; i < DISPLAY_COUNT; ++i) {
            // One cell is reused without a sheet, and its number changes before each text is asked
            // for, so no text can be served from the previous one.
            cell.SetNumber(DisplayNumber(i));
            length += cell.GetDisplayText().Len();
        }
        benchmark::DoNotOptimize(length);
    }
    const int probe = DISPLAY_COUNT - 1;
    // Set again outside the timed loop, so the check does not depend on what the loop left behind.
    cell.SetNumber(DisplayNumber(probe));
    const String shown = cell.GetDisplayText();
    if (shown != String(PROBE_TEXTS[kind]))
        state.SkipWithError("wrong display text");
    state.SetItemsProcessed(state.iterations() * DISPLAY_COUNT);
    state.SetLabel(std::string("e.g. ") + shown.GetStr());
}
BENCHMARK(BM_DisplayText)->DenseRange(FK_GENERAL, FK_PERCENT)->Unit(benchmark::kMillisecond);

} // namespace
