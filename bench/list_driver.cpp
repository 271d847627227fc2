// Keys and repaints of a list box of COUNT items made on demand, each key and its repaint inside
// BenchListKey, so that a profiler counts them alone:
//   valgrind --tool=callgrind --toggle-collect=BenchListKey zavlin-bench-list 1000000 70
// list_callgrind.sh runs it for 1 000 and 1 000 000 items and prints instructions per key and the
// peak resident memory of each run, which must not grow with the count.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/platform/console.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_console.h"

using namespace Zavlin;

namespace {

// The keys of one round, polled ones through HandleKey, the others as events: down and up by
// items and pages, to the end and back, a letter.
struct Key {
    short code;
    bool polled;
};
constexpr Key kRound[] = {
    {Console::kVkDown, true},  {Console::kVkDown, true},   {Console::kVkNext, false},
    {Console::kVkUp, true},    {Console::kVkPrior, false}, {Console::kVkEnd, false},
    {Console::kVkHome, false},
};

std::u16string Item(size_t index) {
    const std::string digits = std::to_string(index);
    return u"item " + std::u16string(digits.begin(), digits.end());
}

// The peak resident set of this process, in kB (VmHWM), or 0 where /proc does not tell.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

extern "C" __attribute__((noinline)) void BenchListKey(Window* window, Application* app,
                                                       const Key* key) {
    if (key->polled)
        window->HandleKey(key->code);
    else
        window->HandleEvent(InputEvent::Key(key->code));
    app->Repaint();
}

int main(int argc, char** argv) {
    const long long count = argc == 3 ? std::atoll(argv[1]) : -1;
    const int keys = argc == 3 ? std::atoi(argv[2]) : 0;
    if (count < 0 || keys < 1) {
        std::fprintf(stderr, "usage: %s COUNT KEYS\n", argv[0]);
        return 2;
    }
    BenchConsole::Start(80, 25);
    auto* app = new Application();
    auto* window = new Window(app);
    window->SetFullScreen(true);
    window->SetBorderStyle(1);
    auto* list = new Controls::ListBox();
    list->SetPosition(2, 2);
    list->SetSize(20, 40);
    list->SetItemSource(static_cast<size_t>(count), &Item);
    window->AddControl(list);
    list->SetFocused(true);
    window->SetVisible(true);
    app->OnVisibilityChanged(window);
    window->SetFocused(true);
    // Warm: one round, so every buffer the keys and repaints use exists before counting.
    for (const Key& key : kRound) BenchListKey(window, app, &key);
    for (int i = 0; i < keys; ++i)
        BenchListKey(window, app, &kRound[static_cast<size_t>(i) % std::size(kRound)]);
    std::printf("%lld items: %d keys, selected %lld, peak %ld kB\n", count, keys,
                static_cast<long long>(list->GetSelectedIndex()), PeakKilobytes());
    window->SetVisible(false);
    app->OnVisibilityChanged(window);
    delete window;
    delete list;
    delete app;
    return 0;
}
