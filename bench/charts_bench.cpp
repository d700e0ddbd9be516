// Charts: drawing a chart over 50 x 50 cells of each type (flat and in 3-D) on an off-screen
// image, and loading a document that holds 100 charts into a grid pane. The sheets, the image
// and the document are built outside the timed loop; the answer is checked once after it.
#include "app/cellwindow.h"
#include "app/sheetobjectrecords.h"
#include "bench/benchsheet.h"
#include "core/cell.h"
#include "core/sheetmodel.h"
#include "files/docreader.h"
#include "files/docwriter.h"
#include "objects/chartobject.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/test/testseam.h"
#include "toolkit/win/virtualdevice.h"
#include "toolkit/win/workwindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int32_t SIDE = 50;
const uint32_t CHART_COUNT = 100;

// Drawing needs the window system (fonts, images): the test seam's application, offscreen.
void StartWindowSystem()
{
    static bool started = false;
    if (started)
        return;
    static int argc = 1;
    static char name[] = "charts_bench";
    static char* argv[] = {name, nullptr};
    TestSeam::InitApplication(argc, argv);
    started = true;
}

// 50 x 50 numbers from B2, with labels in the first row and column; marked.
void FillRange(SheetModel& sheet)
{
    for (int32_t c = 1; c <= SIDE; ++c) {
        for (int32_t r = 1; r <= SIDE; ++r) {
            Cell* cell = sheet.GetOrCreateCell(c, r);
            if (!cell)
                std::abort();
            if (c == 1 || r == 1)
                cell->SetText(String("L") + String(c + r));
            else
                cell->SetNumber(double((c * 7 + r * 13) % 97) - 20);
        }
    }
    sheet.SetCursor(Pair(1, 1));
    sheet.SetMarkEnd(Pair(SIDE, SIDE));
}

// range(0): the chart type; range(1): 1 for 3-D.
void BM_DrawChart(benchmark::State& state)
{
    StartWindowSystem();
    auto sheet = MakeBenchSheet();
    FillRange(*sheet);
    WorkWindow frame(nullptr);
    ChartObject chart(&frame, nullptr, Rectangle(1, 1, 2, 2), Rectangle(0, 0, 99, 99), *sheet);
    chart.SetChartType(uint16_t(state.range(0)));
    chart.SetFlags(chart.HasTextRow(), chart.HasTextColumn(), state.range(1) != 0, false);
    VirtualDevice image;
    image.ChangeBackgroundBrush(Brush(Color(COL_WHITE)));
    if (!image.SetOutputSizePixel(Size(1024, 768)))
        std::abort();
    for (auto _ : state) {
        chart.Draw(image, Rectangle());
        benchmark::DoNotOptimize(chart.GetSum());
    }
    if (!chart.HasData() || chart.GetDataArea().GetWidth() != SIDE - 1)
        state.SkipWithError("the chart found no data");
    state.SetItemsProcessed(state.iterations() * int64_t(SIDE) * SIDE);
}
BENCHMARK(BM_DrawChart)
    ->ArgsProduct({{CT_PIE, CT_COLUMNS, CT_LINES, CT_PILE}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The document of a sheet with the range and 100 charts over it, as the program saves it.
std::vector<uint8_t> MakeDocument()
{
    auto sheet = MakeBenchSheet();
    FillRange(*sheet);
    WorkWindow frame(nullptr);
    CellWindow pane(&frame);
    pane.SetModel(sheet.get());
    for (uint32_t i = 0; i < CHART_COUNT; ++i) {
        const int32_t row = int32_t(i) * 3;
        pane.AddObject(new ChartObject(&pane, &pane, Rectangle(60, row, 61, row + 1),
                                       Rectangle(0, 0, 199, 149), *sheet));
    }
    SheetObjectRecords records(pane, *sheet, nullptr);
    MemoryStream out;
    DocWriter writer(out, *sheet, LengthScale(), &records);
    if (!writer.WriteAll())
        std::abort();
    return out.GetData();
}

void BM_LoadDocumentWithCharts(benchmark::State& state)
{
    StartWindowSystem();
    const std::vector<uint8_t> bytes = MakeDocument();
    WorkWindow frame(nullptr);
    uint32_t loaded = 0;
    for (auto _ : state) {
        auto sheet = MakeBenchSheet();
        CellWindow pane(&frame);
        pane.SetModel(sheet.get());
        SheetObjectRecords records(pane, *sheet, nullptr);
        MemoryStream in(bytes);
        DocReader reader(in, *sheet, LengthScale(), &records);
        if (!reader.ReadAll())
            state.SkipWithError("the document did not load");
        loaded = pane.GetObjectCount();
    }
    if (loaded != CHART_COUNT)
        state.SkipWithError("charts are missing");
    state.SetItemsProcessed(state.iterations() * CHART_COUNT);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadDocumentWithCharts)->Unit(benchmark::kMillisecond);

} // namespace
