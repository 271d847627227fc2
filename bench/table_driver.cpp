// Keys and repaints of a table of COUNT rows made on demand, each key and its repaint inside
// BenchTableKey, so that a profiler counts them alone:
//   valgrind --tool=callgrind --toggle-collect=BenchTableKey zavlin-bench-table 1000000 70 [down]
// With "down" every key is Down (the selection walking down, the view scrolling under it);
// without it a round of every moving key.
// table_callgrind.sh runs it for 1 000 and 1 000 000 rows and prints instructions per key and the
// peak resident memory of each run, which must not grow with the count.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/table.h>
#include <zavlin/platform/console.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_console.h"

using namespace Zavlin;

namespace {

// The keys of one round, polled ones through HandleKey, the others as events: down and up by
// rows and pages, to the end and back, the columns right and left.
struct Key {
    short code;
    bool polled;
};
constexpr Key kRound[] = {
    {Console::kVkDown, true},  {Console::kVkDown, true},   {Console::kVkNext, false},
    {Console::kVkUp, true},    {Console::kVkPrior, false}, {Console::kVkEnd, false},
    {Console::kVkHome, false}, {Console::kVkRight, true},  {Console::kVkLeft, true},
};

std::u16string Cell(size_t row, size_t column) {
    const std::string digits = std::to_string(row * 3 + column);
    return u"cell " + std::u16string(digits.begin(), digits.end());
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

extern "C" __attribute__((noinline)) void BenchTableKey(Window* window, Application* app,
                                                        const Key* key) {
    if (key->polled)
        window->HandleKey(key->code);
    else
        window->HandleEvent(InputEvent::Key(key->code));
    app->Repaint();
}

int main(int argc, char** argv) {
    const bool args = argc == 3 || (argc == 4 && std::string(argv[3]) == "down");
    const long long count = args ? std::atoll(argv[1]) : -1;
    const int keys = args ? std::atoi(argv[2]) : 0;
    if (count < 0 || keys < 1) {
        std::fprintf(stderr, "usage: %s COUNT KEYS [down]\n", argv[0]);
        return 2;
    }
    constexpr Key kDown{Console::kVkDown, true};
    BenchConsole::Start(80, 25);
    auto* app = new Application();
    auto* window = new Window(app);
    window->SetFullScreen(true);
    window->SetBorderStyle(1);
    auto* list = new Controls::Table();
    list->SetPosition(2, 2);
    list->SetSize(20, 60);
    list->AddColumn(u"Name");
    list->AddColumn(u"Size", Size::Fixed(12));
    list->AddColumn(u"Note", Size::Flex().Min(30));
    list->SetRowSource(static_cast<size_t>(count), &Cell);
    window->AddControl(list);
    list->SetFocused(true);
    window->SetVisible(true);
    app->OnVisibilityChanged(window);
    window->SetFocused(true);
    // Warm: one round, so every buffer the keys and repaints use exists before counting.
    for (const Key& key : kRound) BenchTableKey(window, app, &key);
    for (int i = 0; i < keys; ++i)
        BenchTableKey(window, app,
                      argc == 4 ? &kDown : &kRound[static_cast<size_t>(i) % std::size(kRound)]);
    std::printf("%lld rows: %d keys, selected %lld, peak %ld kB\n", count, keys,
                static_cast<long long>(list->GetSelectedRow()), PeakKilobytes());
    window->SetVisible(false);
    app->OnVisibilityChanged(window);
    delete window;
    delete list;
    delete app;
    return 0;
}
