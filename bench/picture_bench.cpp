// Recorded drawings and pictures: recording and playing a drawing of 100,000 actions (as
// actions, as an SVGDI stream, as a Windows metafile), and writing and reading a BMP of 4
// megapixels. The drawing and the bitmap are built outside the timed loops from fixed data.
#include "objects/bmpfile.h"
#include "objects/svgdi.h"
#include "toolkit/system/wmfplayer.h"
#include "toolkit/system/wmfwriter.h"
#include "toolkit/tools/stream.h"
#include "toolkit/win/bitmap.h"
#include "toolkit/win/gdimetafile.h"
#include "toolkit/win/virtualdevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// Draw makes exactly one device call per step, so a recording of it must hold this many actions.
// BM_RecordActions and BM_SvgdiWriteAndRead abort when the count differs, so a step added to Draw
// that makes two calls, or none, breaks them. The same number turns the timings into actions per
// second.
constexpr int ACTIONS = 100000;

// 100,000 actions: shapes of many kinds with an attribute change every tenth.
void Draw(OutputDevice& dev)
{
    for (int i = 0; i < ACTIONS; ++i) {
        // The start point sweeps 300 columns, then moves down a row, and is back at (0, 0) at i =
        // 60000. For i = 60307 it is x = 7, y = 1. The widest shapes stay inside the 320 x 240
        // device: a pie at x = 297 ends at 313, and one at y = 199 ends at 215.
        const int32_t x = i % 300, y = (i / 300) % 200;
        switch (i % 10) {
        case 0:
            dev.ChangePen(Pen(Color(ColorName(i % 16)), uint16_t(i % 3)));
            break;
        case 1:
        case 2:
            dev.DrawLine(Point(x, y), Point(x + 20, y + 7));
            break;
        case 3:
            dev.DrawRect(Rectangle(x, y, x + 12, y + 9));
            break;
        case 4:
            dev.DrawEllipse(Rectangle(x, y, x + 10, y + 10));
            break;
        case 5: {
            const Point pts[3] = {Point(x, y), Point(x + 9, y), Point(x + 4, y + 8)};
            dev.DrawPolygon(Polygon(3, pts));
            break;
        }
        case 6:
            // i / 10 rises by one from one brush change to the next, so all 16 colours take their
            // turn; i % 16 would give only the even ones here, as i - 6 is a multiple of 10.
            dev.ChangeFillInBrush(Brush(Color(ColorName((i / 10) % 16))));
            break;
        case 7:
            dev.DrawPie(Rectangle(x, y, x + 16, y + 16), Point(x + 16, y + 8), Point(x + 8, y));
            break;
        case 8:
            dev.DrawPixel(Point(x, y), Color(COL_RED));
            break;
        default:
            dev.InvertRect(Rectangle(x, y, x + 3, y + 3));
            break;
        }
    }
}

struct Device : VirtualDevice
{
    Device()
    {
        // A constructor has no result to return, so a device without its pixel area ends the
        // program before anything is timed.
        if (!SetOutputSizePixel(Size(320, 240)))
            std::abort();
    }
};

const GDIMetaFile& Drawing()
{
    // Built on the first call and shared after that. The callers fetch it before their loops, so
    // the building is never timed.
    static const GDIMetaFile mtf = [] {
        GDIMetaFile m;
        m.ChangePrefMapMode(MapMode(MAP_PIXEL));
        // The same size that the playing benchmarks pass to Play.
        m.ChangePrefSize(Size(320, 240));
        Device dev;
        dev.EnableOutput(false);
        m.Record(dev);
        Draw(dev);
        m.Stop();
        return m;
    }();
    return mtf;
}

void BM_RecordActions(benchmark::State& state)
{
    Device dev;
    dev.EnableOutput(false); // the recording, not the pixels
    for (auto _ : state) {
        // A fresh metafile for each pass, so the count checked below covers one run of Draw only.
        GDIMetaFile mtf;
        mtf.Record(dev);
        Draw(dev);
        mtf.Stop();
        if (mtf.GetActionCount() != ACTIONS)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * ACTIONS);
}
BENCHMARK(BM_RecordActions)->Unit(benchmark::kMillisecond);

void BM_PlayActions(benchmark::State& state)
{
    const GDIMetaFile& mtf = Drawing();
    // Output stays enabled here, unlike in the recording, so the drawing itself is part of the
    // time.
    Device dev;
    for (auto _ : state)
        mtf.Play(dev, Point(), Size(320, 240));
    state.SetItemsProcessed(state.iterations() * ACTIONS);
}
BENCHMARK(BM_PlayActions)->Unit(benchmark::kMillisecond);

void BM_SvgdiWriteAndRead(benchmark::State& state)
{
    const GDIMetaFile& mtf = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        MemoryStream out;
        WriteMetaFile(out, mtf);
        MemoryStream in(out.TakeData());
        // The size of the whole stream, reported after the loop as a counter.
        bytes = in.GetSize();
        GDIMetaFile read;
        ReadMetaFile(in, read);
        // A stream error and a wrong number of actions are both checked; the contents of the
        // actions are not compared.
        if (!in.IsOk() || read.GetActionCount() != ACTIONS)
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * ACTIONS);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SvgdiWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_WmfWriteAndPlay(benchmark::State& state)
{
    const GDIMetaFile& mtf = Drawing();
    Device dev;
    size_t bytes = 0;
    // Writing and playing are timed together as one item.
    for (auto _ : state) {
        const std::vector<uint8_t> wmf = WmfWriter::Write(mtf);
        bytes = wmf.size();
        if (!WmfPlayer::Play(wmf.data(), uint32_t(wmf.size()), dev, Point(), Size(320, 240)))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * ACTIONS);
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WmfWriteAndPlay)->Unit(benchmark::kMillisecond);

// 2048 x 2048 pixels of 24 bits: 12 MB.
const Bitmap& FourMegapixels()
{
    static const Bitmap bmp = [] {
        std::vector<uint32_t> rgb(2048u * 2048u);
        // The multiplier is odd, so the low 24 bits differ for all 2^22 indices and no colour
        // occurs twice: index 0 gives 0, index 1 gives 0x3779B1, index 2 gives 0x6EF362.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint32_t(i * 2654435761u) & 0xFFFFFFu;
        return Bitmap::FromRgb(2048, 2048, rgb.data());
    }();
    return bmp;
}

void BM_WriteBmp(benchmark::State& state)
{
    const Bitmap& bmp = FourMegapixels();
    for (auto _ : state) {
        MemoryStream out;
        WriteBmp(out, bmp);
        if (!out.IsOk())
            std::abort();
        // Keeps the compiler from dropping the written bytes as unused.
        benchmark::DoNotOptimize(out.GetData().data());
    }
    // Counts the bitmap's own bits, while BM_ReadBmp counts the bytes of the whole file, so the
    // two rates have slightly different bases.
    state.SetBytesProcessed(state.iterations() * int64_t(bmp.GetBits().size()));
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond);

void BM_ReadBmp(benchmark::State& state)
{
    MemoryStream out;
    WriteBmp(out, FourMegapixels());
    // The file is written once before the loop, and each pass reads it from the start through a
    // new stream.
    const std::vector<uint8_t> file = out.GetData();
    for (auto _ : state) {
        MemoryStream in(file);
        Bitmap bmp;
        ReadBmp(in, bmp);
        if (!in.IsOk() || bmp.GetSizePixel() != Size(2048, 2048))
            std::abort();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK(BM_ReadBmp)->Unit(benchmark::kMillisecond);

} // namespace
