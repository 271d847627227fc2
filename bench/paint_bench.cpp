// Time per frame and per cell of the two benchmark scenes at four console sizes: the paint
// alone, the steady repaint of an unchanged picture, and the full frame. See README.md.
#include <benchmark/benchmark.h>
#include <zavlin/platform/console.h>

#include "bench_console.h"
#include "demo.h"
#include "scenes.h"

namespace {

using namespace Zavlin;
using Bench::Scene;
using Bench::SceneKind;
using Bench::Work;

constexpr int kSizes[][2] = {{80, 25}, {120, 30}, {250, 80}, {500, 200}};

void Frames(benchmark::State& state, SceneKind kind, Work work) {
    Scene scene(kind, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    size_t bytes = 0;
    for (auto _ : state) bytes += scene.Frame(work);
    const double cells = scene.Cells();
    state.counters["cells"] = cells;
    // Time per cell: the frame's time divided by the cells of the screen.
    state.counters["per_cell"] = benchmark::Counter(
        cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// An open menu closed again: two handled keys and two repaints on the demonstration's screen.
void OpenAndCloseAMenu(benchmark::State& state) {
    BenchConsole::Start(120, 30);
    auto* app = new Application();
    auto* demo = Demo::BuildDemo(app);
    demo->mainWindow->SetVisible(true);
    app->OnVisibilityChanged(demo->mainWindow);
    demo->mainBar->SetFocused(true);
    for (auto _ : state) {
        demo->mainWindow->HandleKey(Console::kVkReturn);  // opens "Soubor"
        app->Repaint();
        demo->mainWindow->HandleKey(Console::kVkEscape);  // closes it
        app->Repaint();
    }
    demo->mainWindow->SetVisible(false);
    app->OnVisibilityChanged(demo->mainWindow);
    Demo::DestroyDemo(demo);
    delete app;
}
BENCHMARK(OpenAndCloseAMenu);

// Named scene/work, e.g. "S/steady/120/30".
const int registered = [] {
    for (SceneKind kind : {SceneKind::kDemo, SceneKind::kFramed, SceneKind::kText, SceneKind::kWide,
                           SceneKind::kMarks})
        for (Work work : {Work::kPaint, Work::kSteady, Work::kFull}) {
            const std::string name =
                std::string(Bench::SceneName(kind)) + "/" + Bench::WorkName(work);
            auto* b = benchmark::RegisterBenchmark(name.c_str(), Frames, kind, work);
            b->ArgNames({"", ""});
            for (const auto& size : kSizes) b->Args({size[0], size[1]});
        }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
