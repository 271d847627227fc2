// Windows shown one inside another, for the memory benchmark (bench/nested_memory.py), on the
// real terminal backend:
//
//   zavlin-bench-nested DEPTH
//       DEPTH framed windows, each shown from a timer's action on the loop of the one below, so
//       that DEPTH window loops run, each on its thread, the lower ones waiting in Show; then the
//       top window's label says "ready DEPTH" and the program waits until it is ended (SIGTERM).
//       The windows and their controls are made before the first Show, as a program that shows
//       ready-made dialogs does.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/label.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace Zavlin;
    const int depth = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc != 2 || depth < 1 || depth > 20) {
        std::fprintf(stderr, "usage: %s DEPTH (1 to 20)\n", argv[0]);
        return 2;
    }
    try {
        Application app;
        std::vector<std::unique_ptr<Window>> windows;
        std::vector<std::unique_ptr<Controls::Label>> labels;
        for (int i = 0; i < depth; ++i) {
            windows.push_back(std::make_unique<Window>(&app));
            Window& w = *windows.back();
            w.SetPosition(static_cast<uint32_t>(2 * i), static_cast<uint32_t>(i));
            w.SetSize(5, 24);
            w.SetBorderStyle(1);
            w.SetColor(0x1F);
            const std::string text = "window " + std::to_string(i + 1);
            labels.push_back(
                std::make_unique<Controls::Label>(std::u16string(text.begin(), text.end())));
            labels.back()->SetPosition(2, 1);
            w.AddControl(labels.back().get());
            app.AddWindow(&w);
        }
        int shown = 1;
        TimerId timer = 0;
        timer = app.SetTimer(std::chrono::milliseconds(1), [&] {
            if (shown < depth) {
                windows[static_cast<size_t>(shown++)]->Show();
                return;
            }
            app.KillTimer(timer);
            const std::string text = "ready " + std::to_string(depth);
            labels.back()->SetText(std::u16string(text.begin(), text.end()));
        });
        windows.front()->Show();
    } catch (const ConsoleError& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
