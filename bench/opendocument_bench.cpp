// Opening a large Lotus worksheet as a document in a sheet window until it is painted, beside
// the headless load and recalculation of the same file: what the window adds (status window,
// message loop, first paint) shows as the difference. The worksheet (8192 rows of 5 numbers
// and 12 formulas) is written once to a file in the temporary directory; the application runs
// as the program runs it, on the platform QT_QPA_PLATFORM names (offscreen for make bench).
#include "app/sheetaccess.h"
#include "app/sheetapplication.h"
#include "app/sheetwindow.h"
#include "bench/lotusworkload.h"
#include "core/cell.h"
#include "core/evaluator.h"
#include "core/sheetmodel.h"
#include "files/wksreader.h"
#include "toolkit/system/regdb.h"
#include "toolkit/tools/direntry.h"
#include "toolkit/tools/stream.h"
#include "toolkit/tools/string.h"
#include "toolkit/win/config.h"
#include "toolkit/win/outputdevice.h"
#include "toolkit/win/toolkitmain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace lotusworkload;

// The worksheet on disk, written once, and the settings and registration files of the
// application kept in the temporary directory.
struct Scene
{
    std::string path;
    bool ready = false;

    Scene()
    {
        const DirEntry temp = DirEntry::GetTempDir();
        const std::string pid = std::to_string(getpid());
        RegDb::SetFile(temp.Join(String(("tabrix_bench_regdb_" + pid).c_str())).GetFull());
        Config::SetDirectory(temp.GetFull());
        OutputDevice::SetScreenDPI(96);
        path = temp.Join(String(("tabrix_bench_" + pid + ".wk1").c_str())).GetFull().GetStr();
        UseUsSettings();
        const std::vector<uint8_t> file = BuildWorksheet();
        FILE* out = std::fopen(path.c_str(), "wb");
        ready =
            out && !file.empty() && std::fwrite(file.data(), 1, file.size(), out) == file.size();
        if (out)
            ready = std::fclose(out) == 0 && ready;
    }
    ~Scene() { std::remove(path.c_str()); }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// The program's application object, whose Main runs the timed loop of the benchmark that
// starts it (ToolkitMain creates the Qt application and calls Main), as the program runs:
// started, a document opened, the loop turned until the window has painted.
class BenchApplication : public SheetApplication
{
public:
    void Main(int argc, char* argv[]) override
    {
        if (!state || !Start(argc, argv)) {
            failed = true;
            return;
        }
        const String path(GetScene().path.c_str());
        // As the user meets it: the frame and its empty sheet shown and painted, and the
        // document opened once before (as the headless side reads it once before it counts).
        for (int i = 0; i < 5; ++i)
            Reschedule();
        failed = !OpenAndClose(path, nullptr);
        for (auto _ : *state)
            failed = !OpenAndClose(path, state) || failed;
        Stop();
    }

    // Opens the document in a window, turns the loop for the first paint and closes it again;
    // only the opening and painting count.
    bool OpenAndClose(const String& path, benchmark::State* timed)
    {
        SheetWindow* window = new SheetWindow(path, String("WK?"));
        Reschedule(); // the first paint
        if (timed)
            timed->PauseTiming();
        const bool shown = IsRecalculated(GetSheetModel(*window));
        delete window;
        Reschedule();
        if (timed)
            timed->ResumeTiming();
        return shown;
    }

    benchmark::State* state = nullptr;
    bool failed = false;
};

BenchApplication g_application;

void BM_OpenDocumentWindow(benchmark::State& state)
{
    if (!GetScene().ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    static char name[] = "opendocument_bench";
    char* argv[] = {name, nullptr};
    g_application.state = &state;
    ToolkitMain(1, argv);
    g_application.state = nullptr;
    if (g_application.failed)
        state.SkipWithError("the window did not show the sheet");
}
// Once through Main: the Qt application lives for one run of the benchmark function.
BENCHMARK(BM_OpenDocumentWindow)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the worksheet into a fresh sheet and recalculates it; freeing the sheet does not
// count.
bool LoadAndRecalculate(const std::string& path, benchmark::State* timed)
{
    std::unique_ptr<SheetModel> sheet = MakeBenchSheet();
    FileStream in;
    if (!in.OpenRead(String(path.c_str())))
        return false;
    WksReader reader(in, *sheet, 8, 2);
    bool loaded = reader.ReadAll();
    RecomputeSheet(*sheet);
    if (timed)
        timed->PauseTiming();
    loaded = loaded && IsRecalculated(*sheet);
    sheet.reset();
    if (timed)
        timed->ResumeTiming();
    return loaded;
}

void BM_OpenDocumentHeadless(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready || !InitEvaluator()) {
        state.SkipWithError("set-up failed");
        return;
    }
    bool loaded = LoadAndRecalculate(scene.path, nullptr);
    for (auto _ : state)
        loaded = LoadAndRecalculate(scene.path, &state) && loaded;
    if (!loaded)
        state.SkipWithError("wrong sheet");
}
BENCHMARK(BM_OpenDocumentHeadless)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
