// Keys and repaints of a tree whose one expanded node holds COUNT children given by count and
// index, each key and its repaint inside BenchTreeKey, so that a profiler counts them alone:
//   valgrind --tool=callgrind --toggle-collect=BenchTreeKey zavlin-bench-tree 1000000 70 [vector]
// With "vector" the same tree comes from a source of whole vectors of children, for comparison.
// A child near the end is expanded too, so that the rows are found past an expanded node deep in
// the range. Every round moves by rows and pages, to the end and back, and expands and collapses.
// tree_callgrind.sh runs it for 1 000 and 1 000 000 children and prints instructions per key and
// the peak resident memory of each run, which must not grow with the count.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/tree_view.h>
#include <zavlin/platform/console.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_console.h"

using namespace Zavlin;

namespace {

// The keys of one round, polled ones through HandleKey, the others as events.
struct Key {
    short code;
    bool polled;
};
constexpr Key kRound[] = {
    {Console::kVkDown, true}, {Console::kVkDown, true},   {Console::kVkNext, false},
    {Console::kVkUp, true},   {Console::kVkRight, true},  {Console::kVkLeft, true},
    {Console::kVkEnd, false}, {Console::kVkPrior, false}, {Console::kVkHome, false},
};

// The peak resident set of this process, in kB (VmHWM), or 0 where /proc does not tell.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

extern "C" __attribute__((noinline)) void BenchTreeKey(Window* window, Application* app,
                                                       const Key* key) {
    if (key->polled)
        window->HandleKey(key->code);
    else
        window->HandleEvent(InputEvent::Key(key->code));
    app->Repaint();
}

int main(int argc, char** argv) {
    const bool args = argc == 3 || (argc == 4 && std::string(argv[3]) == "vector");
    const long long count = args ? std::atoll(argv[1]) : -1;
    const int keys = args ? std::atoi(argv[2]) : 0;
    if (count < 2 || keys < 1) {
        std::fprintf(stderr, "usage: %s COUNT KEYS [vector]\n", argv[0]);
        return 2;
    }
    BenchConsole::Start(80, 25);
    auto* app = new Application();
    auto* window = new Window(app);
    window->SetFullScreen(true);
    window->SetBorderStyle(1);
    auto* tree = new Controls::TreeView();
    tree->SetPosition(2, 2);
    tree->SetSize(20, 60);
    const auto children = static_cast<size_t>(count);
    const auto counted = [children](const Controls::TreeView::Path& path) -> size_t {
        return path.empty() ? 2 : path.size() == 1 ? children : 5;
    };
    const auto item = [](const Controls::TreeView::Path& path,
                         size_t index) -> Controls::TreeView::Item {
        if (path.empty()) return {index == 0 ? "folder" : "after", index == 0};
        return {"entry " + std::to_string(index), path.size() == 1};
    };
    if (argc == 4)
        tree->SetChildSource([&](const Controls::TreeView::Path& path) {
            std::vector<Controls::TreeView::Item> items;
            for (size_t i = 0; i < counted(path); ++i) items.push_back(item(path, i));
            return items;
        });
    else
        tree->SetChildSource(counted, item);
    tree->Expand(0);
    tree->Expand(children - 1);  // the child before the last
    window->AddControl(tree);
    tree->SetFocused(true);
    window->SetVisible(true);
    app->OnVisibilityChanged(window);
    window->SetFocused(true);
    // Warm: one round, so every buffer the keys and repaints use exists before counting.
    for (const Key& key : kRound) BenchTreeKey(window, app, &key);
    for (int i = 0; i < keys; ++i)
        BenchTreeKey(window, app, &kRound[static_cast<size_t>(i) % std::size(kRound)]);
    std::printf("%lld children: %d keys, %zu rows, %zu nodes kept, peak %ld kB\n", count, keys,
                tree->GetRowCount(), tree->GetKeptNodeCount(), PeakKilobytes());
    window->SetVisible(false);
    app->OnVisibilityChanged(window);
    delete window;
    delete tree;
    delete app;
    return 0;
}
