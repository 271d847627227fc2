// Many threads posting work while windows are shown, nested and closed over and over: every item
// runs exactly once, in the order its thread posted it, on the loop thread of the window on top.
// Meant for ThreadSanitizer as much as for the plain build. The size fits CI by default;
// ZAVLIN_STRESS_POSTS and ZAVLIN_STRESS_CYCLES set it (scripts/stress-posts.sh runs the full one).
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    return std::strtoull(value, nullptr, 10);
}

class PostStressTest : public ProbeWindowsTest {};

TEST_F(PostStressTest, PostsFromEightThreadsWhileWindowsNestAndCloseRunOnceEachInOrder) {
    constexpr size_t kThreads = 8;
    const uint64_t each = FromEnvironment("ZAVLIN_STRESS_POSTS", 5000);
    const uint64_t cycles = FromEnvironment("ZAVLIN_STRESS_CYCLES", 200);
    VC::SetScriptSlack(uint64_t{1} << 50);  // the loops sleep on while the threads post

    Window* main = MakeWindow(0, 0, u'm');
    std::vector<Window*> nested = {MakeWindow(2, 2, u'1'), MakeWindow(4, 4, u'2'),
                                   MakeWindow(6, 6, u'3')};
    // Written only on the loop threads, one at a time; read after the last Show has returned.
    std::vector<uint64_t> next(kThreads, 0);
    std::vector<uint64_t> wrong(kThreads, 0);
    std::atomic<uint64_t> ran{0};
    std::atomic<bool> workersDone{false};
    uint64_t shown = 0;
    size_t depth = 0;

    // Every millisecond of the console's clock: show the next window above, or close the top
    // one; once the cycles are done and every item has run, close everything. A one-shot timer
    // set anew at each call, since a periodic one is not called again while its action (the
    // Show) is still running.
    std::function<void()> cycle;
    cycle = [&] {
        app->SetTimer(1ms, cycle, false);
        if (shown >= cycles) {
            if (workersDone && ran == kThreads * each) app->CloseAllWindows();
            return;
        }
        if (depth < nested.size() && (shown % 2 == 0 || depth == 0)) {
            Window* w = nested[depth++];
            ++shown;
            w->Show();  // returns when a later call closes it
            return;
        }
        nested[--depth]->Close();
    };
    app->SetTimer(1ms, cycle, false);

    std::vector<std::thread> workers;
    for (size_t t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (uint64_t i = 0; i < each; ++i) {
                const auto item = [&, t, i] {
                    if (next[t] != i) ++wrong[t];
                    next[t] = i + 1;
                    ++ran;
                };
                EXPECT_TRUE(app->Post(item)) << "queued, also while no loop runs";
            }
        });
    std::thread joiner([&] {
        for (auto& w : workers) w.join();
        workersDone = true;
        app->Post([] {});  // a last wake for the loop that closes everything
    });

    main->Show();
    joiner.join();
    EXPECT_EQ(ran.load(), kThreads * each);
    for (size_t t = 0; t < kThreads; ++t) {
        EXPECT_EQ(next[t], each) << "thread " << t;
        EXPECT_EQ(wrong[t], 0u) << "thread " << t << ": items out of order or run twice";
    }
    EXPECT_GE(shown, cycles);
}

}  // namespace
}  // namespace Zavlin::Testing
