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
#include "toolkit/win/font.h"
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
        for (auto _ : *state) {
            SheetWindow* window = new SheetWindow(path, String("WK?"));
            Reschedule(); // the first paint
            state->PauseTiming();
            failed = failed || !IsRecalculated(GetSheetModel(*window));
            delete window;
            Reschedule();
            state->ResumeTiming();
        }
        Stop();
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

void BM_OpenDocumentHeadless(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ready || !InitEvaluator()) {
        state.SkipWithError("set-up failed");
        return;
    }
    bool loaded = true;
    for (auto _ : state) {
        std::unique_ptr<SheetModel> sheet = MakeSheet();
        FileStream in;
        if (!in.OpenRead(String(scene.path.c_str()))) {
            state.SkipWithError("open failed");
            return;
        }
        WksReader reader(in, *sheet, 8, 2);
        loaded = reader.ReadAll() && loaded;
        RecomputeSheet(*sheet);
        state.PauseTiming();
        loaded = loaded && IsRecalculated(*sheet);
        sheet.reset();
        state.ResumeTiming();
    }
    if (!loaded)
        state.SkipWithError("wrong sheet");
}
BENCHMARK(BM_OpenDocumentHeadless)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
