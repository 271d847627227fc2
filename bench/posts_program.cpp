// The program that posts_driver.cpp runs on a pseudo-terminal, on the real terminal backend:
//
//   zavlin-bench-posts posts COUNT MIN_MS MAX_MS SEED FILE
//       a window with a label; a worker thread posts the label's new text "post N" (N = 1 to
//       COUNT) after a random pause of MIN_MS to MAX_MS each, taking the steady clock
//       (CLOCK_MONOTONIC, the driver's clock) just before each Post; at the end the times go to
//       FILE ("post N NANOSECONDS" a line) and the window closes.
//   zavlin-bench-posts timers CALLS INTERVAL_MS FILE
//       a periodic timer of INTERVAL_MS for CALLS calls, each call's lateness against
//       n × INTERVAL_MS after SetTimer; then a one-shot timer of INTERVAL_MS set CALLS times
//       (each from the action of the one before), each against its own SetTimer. The steady
//       clock inside the program; at the end every lateness ("periodic N MS", "oneshot N MS")
//       goes to FILE and the window closes.
//   zavlin-bench-posts idle [TIMER_MS]
//       the demonstration's windows, as zavlin-demo shows them, with a periodic timer of
//       TIMER_MS that writes its count into the main window's label; runs until it is ended.
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/label.h>
#include <zavlin/screen/colors.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "demo.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Zavlin;
using namespace Zavlin::Colors;

std::u16string Text(const std::string& s) { return std::u16string(s.begin(), s.end()); }

int64_t Nanoseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A full-screen window with one label at column 2 of row 2, its text `text` at first.
struct LabelWindow {
    explicit LabelWindow(Application& app, const std::u16string& text) : window(&app), label(text) {
        window.SetFullScreen(true);
        window.SetBorderStyle(2);
        window.SetColor(Attribute(kWhite, kBlue));
        label.SetPosition(2, 2);
        label.SetSize(1, 20);
        label.SetColor(Attribute(kBrightYellow, kBlue));
        window.AddControl(&label);
        app.AddWindow(&window);
    }
    Window window;
    Controls::Label label;
};

int Posts(int count, int minMs, int maxMs, unsigned seed, const std::string& file) {
    Application app;
    LabelWindow shown(app, u"waiting");
    std::vector<int64_t> posted(static_cast<size_t>(count));
    std::atomic<bool> stop{false};
    std::thread worker;
    // The worker starts from the window's loop, once the window is shown, so that every post
    // finds it shown.
    app.SetTimer(
        std::chrono::milliseconds(1),
        [&] {
            worker = std::thread([&] {
                std::mt19937 random(seed);
                std::uniform_int_distribution<int> pause(minMs * 1000, maxMs * 1000);
                // A moment for the first picture to reach the terminal.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                for (int n = 1; n <= count && !stop; ++n) {
                    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                    const std::u16string text = Text("post " + std::to_string(n));
                    posted[static_cast<size_t>(n - 1)] = Nanoseconds(Clock::now());
                    if (!app.Post([&shown, text] { shown.label.SetText(text); })) return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                app.Post([&shown] { shown.window.Close(); });
            });
        },
        false);
    shown.window.Show();
    stop = true;
    if (worker.joinable()) worker.join();
    std::ofstream out(file);
    for (int n = 1; n <= count; ++n)
        out << "post " << n << " " << posted[static_cast<size_t>(n - 1)] << "\n";
    return out ? 0 : 1;
}

int Timers(int calls, int intervalMs, const std::string& file) {
    Application app;
    LabelWindow shown(app, u"timers");
    const auto interval = std::chrono::milliseconds(intervalMs);
    std::vector<double> periodic, oneShot;
    Clock::time_point start;
    TimerId periodicId = 0;
    std::function<void()> setOneShot;
    // Each one-shot call is timed against its own SetTimer, and sets the next.
    setOneShot = [&] {
        const auto set = Clock::now();
        app.SetTimer(
            interval,
            [&, set] {
                oneShot.push_back(Ms(Clock::now() - (set + interval)));
                shown.label.SetText(Text("one-shot " + std::to_string(oneShot.size())));
                if (static_cast<int>(oneShot.size()) < calls)
                    setOneShot();
                else
                    shown.window.Close();
            },
            false);
    };
    app.SetTimer(
        std::chrono::milliseconds(1),
        [&] {
            start = Clock::now();
            periodicId = app.SetTimer(interval, [&] {
                const auto n = static_cast<int64_t>(periodic.size()) + 1;
                periodic.push_back(Ms(Clock::now() - (start + n * interval)));
                shown.label.SetText(Text("periodic " + std::to_string(n)));
                if (n < calls) return;
                app.KillTimer(periodicId);
                setOneShot();
            });
        },
        false);
    shown.window.Show();
    std::ofstream out(file);
    for (size_t i = 0; i < periodic.size(); ++i)
        out << "periodic " << i + 1 << " " << periodic[i] << "\n";
    for (size_t i = 0; i < oneShot.size(); ++i)
        out << "oneshot " << i + 1 << " " << oneShot[i] << "\n";
    return out ? 0 : 1;
}

int Idle(int timerMs) {
    // Kept until the process ends: the idle figures include no teardown.
    auto* app = new Application();
    Demo::DemoObjects* objects = Demo::BuildDemo(app);
    uint64_t ticks = 0;
    if (timerMs > 0)
        app->SetTimer(std::chrono::milliseconds(timerMs), [objects, &ticks] {
            objects->mainLabel->SetText(Text("tick " + std::to_string(++ticks)));
        });
    objects->mainWindow->Show();
    Demo::DestroyDemo(objects);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    auto number = [&](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
    if (mode == "posts" && argc == 7 && number(2) > 0 && number(3) >= 0 && number(4) >= number(3))
        return Posts(number(2), number(3), number(4), static_cast<unsigned>(number(5)), argv[6]);
    if (mode == "timers" && argc == 5 && number(2) > 0 && number(3) > 0)
        return Timers(number(2), number(3), argv[4]);
    if (mode == "idle" && argc <= 3) return Idle(number(2));
    std::fprintf(stderr,
                 "usage: zavlin-bench-posts posts COUNT MIN_MS MAX_MS SEED FILE | timers CALLS "
                 "INTERVAL_MS FILE | idle [TIMER_MS]\n");
    return 2;
}
