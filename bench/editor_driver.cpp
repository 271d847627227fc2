// Keys and repaints of a text editor holding LINES lines (about 50 characters each), each key and
// its repaint inside BenchEditorKey, so that a profiler counts them alone:
//   valgrind --tool=callgrind --toggle-collect=BenchEditorKey zavlin-bench-editor 1000000 60
// editor_callgrind.sh runs it for 1 000, 100 000 and 1 000 000 lines and prints instructions per
// key, the time the text took to load, and the resident memory beside the text's size.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/text_editor.h>
#include <zavlin/platform/console.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_console.h"

using namespace Zavlin;

namespace {

// One round in the middle of the text: typing, a line broken and joined again, moves by
// character, word, line and page, a selection and its deletion undone.
const InputEvent kRound[] = {
    InputEvent::Key('A', 0, u"a"),
    InputEvent::Key('B', 0, u"b"),
    InputEvent::Key(Console::kVkReturn, 0, u"\r"),
    InputEvent::Key(Console::kVkBack, 0, u"\b"),
    InputEvent::Key(Console::kVkLeft),
    InputEvent::Key(Console::kVkRight, kCtrl),
    InputEvent::Key(Console::kVkDown),
    InputEvent::Key(Console::kVkNext),
    InputEvent::Key(Console::kVkPrior),
    InputEvent::Key(Console::kVkUp),
    InputEvent::Key(Console::kVkEnd, kShift),
    InputEvent::Key(Console::kVkDelete),
    InputEvent::Key('Z', kCtrl, u"\x1a"),
};

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::char_traits<char>::length(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
    return 0;
}

}  // namespace

extern "C" __attribute__((noinline)) void BenchEditorKey(Controls::TextEditor* editor,
                                                         Application* app, const InputEvent* key) {
    editor->HandleEvent(*key);
    app->Repaint();
}

int main(int argc, char** argv) {
    const long long lines = argc == 3 ? std::atoll(argv[1]) : -1;
    const int keys = argc == 3 ? std::atoi(argv[2]) : 0;
    if (lines < 1 || keys < 1) {
        std::fprintf(stderr, "usage: %s LINES KEYS\n", argv[0]);
        return 2;
    }
    std::u16string text;
    for (long long i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        text += u"line " + std::u16string(n.begin(), n.end()) +
                u": the quick brown fox jumps over the lazy dog\n";
    }
    BenchConsole::Start(80, 25);
    auto* app = new Application();
    auto* window = new Window(app);
    window->SetFullScreen(true);
    window->SetBorderStyle(1);
    auto* editor = new Controls::TextEditor();
    editor->SetPosition(1, 1);
    editor->SetSize(23, 78);
    const long before = StatusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    editor->SetText(std::u16string_view(text));
    const auto loaded = std::chrono::steady_clock::now();
    const long after = StatusKilobytes("VmRSS:");
    window->AddControl(editor);
    editor->SetFocused(true);
    editor->SetCursor({static_cast<size_t>(lines / 2), 10});
    window->SetVisible(true);
    app->OnVisibilityChanged(window);
    window->SetFocused(true);
    // Warm, outside what is counted: one round, so every buffer the keys and repaints use exists
    // and the text's gap stands where the keys are (its first move, a one-off, costs the lines
    // it passes).
    for (const InputEvent& key : kRound) {
        editor->HandleEvent(key);
        app->Repaint();
    }
    for (int i = 0; i < keys; ++i)
        BenchEditorKey(editor, app, &kRound[static_cast<size_t>(i) % std::size(kRound)]);
    const double ms = std::chrono::duration<double, std::milli>(loaded - start).count();
    std::printf("%lld lines: text %zu kB, load %.1f ms, editor %ld kB, %d keys\n", lines,
                text.size() * sizeof(char16_t) / 1024, ms, after - before, keys);
    window->SetVisible(false);
    app->OnVisibilityChanged(window);
    delete window;
    delete editor;
    delete app;
    return 0;
}
