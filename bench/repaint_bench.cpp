// How long a full repaint of the demonstration's screens takes: the toolkit redraws the whole grid
// after every handled key, so this bounds how quickly it can follow the keyboard.
#include <benchmark/benchmark.h>

#include "demo.h"
#include <zavlin/platform/virtual_console.h>

namespace {

using namespace Zavlin;

void RepaintMainWindow(benchmark::State& state) {
    VirtualConsole::Reset(
        {0, 0, static_cast<int16_t>(state.range(0) - 1), static_cast<int16_t>(state.range(1) - 1)});
    auto* app = new Application();
    auto* demo = Demo::BuildDemo(app);
    demo->mainWindow->SetVisible(true);
    app->OnVisibilityChanged(demo->mainWindow);
    demo->mainBar->SetFocused(true);
    for (auto _ : state) app->Repaint();
    state.SetItemsProcessed(state.iterations());
    demo->mainWindow->SetVisible(false);
    app->OnVisibilityChanged(demo->mainWindow);
    Demo::DestroyDemo(demo);
    delete app;
}
BENCHMARK(RepaintMainWindow)->Args({80, 25})->Args({120, 30})->Args({250, 80});

void OpenAndCloseAMenu(benchmark::State& state) {
    VirtualConsole::Reset({0, 0, 119, 29});
    auto* app = new Application();
    auto* demo = Demo::BuildDemo(app);
    demo->mainWindow->SetVisible(true);
    app->OnVisibilityChanged(demo->mainWindow);
    demo->mainBar->SetFocused(true);
    for (auto _ : state) {
        demo->mainWindow->HandleKey(13);  // opens "Soubor"
        app->Repaint();
        demo->mainWindow->HandleKey(27);  // closes it
        app->Repaint();
    }
    demo->mainWindow->SetVisible(false);
    app->OnVisibilityChanged(demo->mainWindow);
    Demo::DestroyDemo(demo);
    delete app;
}
BENCHMARK(OpenAndCloseAMenu);

}  // namespace
