// The one UI lock seen from other threads: Suspend with a window above, lends and invokes from
// workers, posts while windows nest deep, a timer that shows a box, an exception in a batch of
// posts, and the thread rule of debug builds. Real threads on the virtual clock; meant for
// ThreadSanitizer as much as for the plain build.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/label.h>
#include <zavlin/dialogs/message_box.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;
using VC::Tick;

class UiLockTest : public ProbeWindowsTest {
  protected:
    void SetUp() override {
        ProbeWindowsTest::SetUp();
        VC::SetScriptSlack(uint64_t{1} << 50);  // the loops run on while the threads work
    }
    // A label in `w` at (1, 2).
    Controls::Label& AddLabel(Window* w) {
        label.SetPosition(1, 2);
        label.SetSize(1, 4);
        w->AddControl(&label);
        return label;
    }
    Controls::Label label;
};

// The worker suspends the window below while the one above repaints every 10 ms: it holds the
// lock at once (B stays up all along), no loop paints while it holds it, and what it set shows
// after Resume.
TEST_F(UiLockTest, SuspendWithAWindowAboveHoldsEveryLoopStillWhileItChangesALabel) {
    Window* a = MakeWindow(0, 0, u'A');
    a->SetSize(4, 8);
    AddLabel(a);
    Window* b = MakeWindow(10, 5, u'B');
    On(a, kEnter, [b] { b->Show(); });
    VC::PressKey(kEnter, Tick(1));
    std::atomic<int> paintedWhileHeld{0}, topMissing{0};
    std::thread worker;
    app->SetTimer(10ms, [&] { Probe(b).glyph = Probe(b).glyph == u'B' ? u'b' : u'B'; });
    VC::RunAt(Tick(2), [&] {
        worker = std::thread([&] {
            for (int i = 0; i < 300; ++i) {
                a->Suspend();
                const int writes = VC::WriteCount();
                if (app->GetShownWindows().front() != b) ++topMissing;
                label.SetText(std::to_string(i));
                if (VC::WriteCount() != writes) ++paintedWhileHeld;
                a->Resume();
            }
            app->CloseAllWindows();
        });
    });
    a->Show();
    worker.join();
    EXPECT_EQ(paintedWhileHeld, 0) << "no loop painted while the worker held the lock";
    EXPECT_EQ(topMissing, 0) << "Suspend did not wait for the window above to close";
    EXPECT_EQ(label.GetText(), u"299");
}

// Lends from a worker are carried out by the loop, between its steps, while a 5 ms timer keeps
// changing a label.
TEST_F(UiLockTest, LendsFromAWorkerRunOnTheLoopWithTheConsoleGivenBack) {
    Window* w = MakeWindow(0, 0, u'A');
    w->SetSize(4, 8);
    AddLabel(w);
    std::atomic<std::thread::id> loopThread{};
    int ticks = 0;
    app->SetTimer(5ms, [&] {
        loopThread = std::this_thread::get_id();
        label.SetText(std::to_string(++ticks));
    });
    std::atomic<int> lends{0}, elsewhere{0}, active{0};
    std::thread worker;
    VC::RunAt(Tick(1), [&] {
        worker = std::thread([&] {
            for (int i = 0; i < 100; ++i) {
                app->LendConsole([&] {
                    ++lends;
                    if (std::this_thread::get_id() != loopThread.load()) ++elsewhere;
                    if (VC::ScreenBufferActive()) ++active;
                });
                if (!VC::ScreenBufferActive()) ++active;
            }
            w->Close();
        });
    });
    w->Show();
    worker.join();
    EXPECT_EQ(lends, 100);
    EXPECT_EQ(elsewhere, 0) << "every lend on the loop thread";
    EXPECT_EQ(active, 0) << "given back for each lend, taken back before LendConsole returned";
    EXPECT_TRUE(VC::ScreenBufferActive());
}

// Eight threads post and invoke while windows are shown 200 deep and closed again: each item
// runs once, in its thread's order, on the loop on top; every Invoke returns after its work.
TEST_F(UiLockTest, PostsAndInvokesFromEightThreadsWhileWindowsNest200Deep) {
    constexpr size_t kThreads = 8;
    constexpr uint64_t kEach = 400;
    constexpr size_t kDepth = 200;
    Window* main = MakeWindow(0, 0, u'm');
    std::vector<Window*> nested;
    for (size_t i = 0; i < kDepth; ++i) nested.push_back(MakeWindow(2, 2, u'n'));
    std::vector<uint64_t> next(kThreads, 0), wrong(kThreads, 0);
    std::atomic<uint64_t> ran{0}, invokedEarly{0};
    std::atomic<bool> workersDone{false};
    size_t depth = 0, deepest = 0;
    bool down = false;
    std::function<void()> cycle;
    cycle = [&] {
        app->SetTimer(1ms, cycle, false);
        if (!down && depth < kDepth) {
            deepest = std::max(deepest, ++depth);
            nested[depth - 1]->Show();
            return;
        }
        down = true;
        if (depth > 0) {
            nested[--depth]->Close();
            return;
        }
        if (workersDone && ran == kThreads * kEach) app->CloseAllWindows();
    };
    app->SetTimer(1ms, cycle, false);
    std::vector<std::thread> workers;
    for (size_t t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (uint64_t i = 0; i < kEach; ++i) {
                const auto item = [&, t, i] {
                    if (next[t] != i) ++wrong[t];
                    next[t] = i + 1;
                    ++ran;
                };
                if (i % 8 == 0) {
                    bool done = false;
                    EXPECT_TRUE(app->Invoke([&] {
                        item();
                        done = true;
                    }));
                    if (!done) ++invokedEarly;
                } else {
                    EXPECT_TRUE(app->Post(item));
                }
            }
        });
    std::thread joiner([&] {
        for (auto& w : workers) w.join();
        workersDone = true;
        app->Post([] {});
    });
    main->Show();
    joiner.join();
    EXPECT_EQ(deepest, kDepth);
    EXPECT_EQ(ran.load(), kThreads * kEach);
    EXPECT_EQ(invokedEarly, 0u) << "Invoke returned before its work had run";
    for (size_t t = 0; t < kThreads; ++t) {
        EXPECT_EQ(next[t], kEach) << "thread " << t;
        EXPECT_EQ(wrong[t], 0u) << "thread " << t << ": out of order or twice";
    }
}

// A 100 ms timer whose action shows a message box: one box while it is open, the rhythm again
// once it is closed.
TEST_F(UiLockTest, APeriodicTimerIsNotCalledAgainWhileItsActionShowsABox) {
    Window* w = MakeWindow(0, 0, u'A');
    std::vector<uint64_t> calls;
    size_t mostShown = 0;
    app->SetTimer(100ms, [&] {
        calls.push_back(VC::Now());
        ShowMessageBox(app.get(), u"Timer", u"Called", MessageBoxButtons::OK);
    });
    VC::RunAt(1000, [&] { mostShown = std::max(mostShown, app->GetShownWindows().size()); });
    VC::PressKey(kEnter, 1050);  // the box's OK
    VC::RunAt(1250, [&] { app->CloseAllWindows(); });
    w->Show();
    EXPECT_EQ(mostShown, 2u) << "one box over the window, not ten";
    EXPECT_EQ(calls, (std::vector<uint64_t>{100, 1100})) << "the calls due meanwhile skipped";
}

// A posted work that throws ends the loop through Show; the works posted after it in the same
// batch run once, at the next loop.
TEST_F(UiLockTest, AnExceptionFromAPostLeavesTheRestOfItsBatchToRunOnce) {
    Window* w = MakeWindow(0, 0, u'A');
    std::vector<int> ran;
    VC::RunAt(Tick(1), [&] {
        app->Post([&] { ran.push_back(1); });
        app->Post([] { throw std::runtime_error("posted"); });
        app->Post([&] { ran.push_back(3); });
        app->Post([&] { ran.push_back(4); });
    });
    EXPECT_THROW(w->Show(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    VC::RunAt(Tick(2), [&] { w->Close(); });
    w->Show();
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

// Invoke: on the loop from a worker, returning after its work (its exception thrown to the
// caller), and at once on the loop thread.
TEST_F(UiLockTest, InvokeRunsOnTheLoopAndReturnsAfterItsWork) {
    Window* w = MakeWindow(0, 0, u'A');
    std::thread::id loopThread, ranOn;
    bool atOnce = false;
    std::thread worker;
    VC::RunAt(Tick(1), [&] {
        loopThread = std::this_thread::get_id();
        bool inner = false;
        EXPECT_TRUE(app->Invoke([&] { inner = true; }));
        atOnce = inner;
        worker = std::thread([&] {
            EXPECT_TRUE(app->Invoke([&] { ranOn = std::this_thread::get_id(); }));
            EXPECT_THROW(app->Invoke([] { throw std::logic_error("to the caller"); }),
                         std::logic_error);
            w->Close();
        });
    });
    w->Show();
    worker.join();
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(ranOn, loopThread);
}

// What the program prints while no window is shown is held (the console would hide it), from
// the application's start to the first Show, between windows and after the last; a lend gives
// it out with the console.
TEST_F(UiLockTest, ProgramOutputIsHeldExactlyWhileNoWindowIsShown) {
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(10, 5, u'B');
    std::vector<bool> held;
    const auto note = [&] { held.push_back(VC::ProgramOutputHeld()); };
    note();
    On(a, kEnter, [&] {
        b->Show();
        note();  // b closed, a still shown
    });
    VC::RunAt(Tick(1), note);
    VC::PressKey(kEnter, Tick(2));
    VC::RunAt(Tick(3), [&] {
        note();
        b->Close();
    });
    VC::RunAt(Tick(4), [&] { a->Close(); });
    a->Show();
    note();
    app->LendConsole(note);
    note();
    EXPECT_EQ(held, (std::vector<bool>{true, false, false, false, true, false, true}));
}

#ifndef NDEBUG
// A setter called from a worker while the loop runs, without Suspend: one line and the end.
TEST_F(UiLockTest, AToolkitCallFromAnotherThreadWhileALoopRunsEndsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Window* w = MakeWindow(0, 0, u'A');
    EXPECT_DEATH(
        {
            VC::RunAt(Tick(1), [&] { std::thread([&] { Probe(w).SetVisible(false); }).join(); });
            VC::RunAt(Tick(2), [&] { w->Close(); });
            w->Show();
        },
        "zavlin: Component::SetVisible called from a thread that is not the window loop's");
    // With Suspend it is allowed.
    VC::RunAt(Tick(1), [&] {
        std::thread([&] {
            w->Suspend();
            Probe(w).SetVisible(false);
            w->Resume();
        }).join();
    });
    VC::RunAt(Tick(2), [&] { w->Close(); });
    w->Show();
    EXPECT_FALSE(Probe(w).IsVisible());
}
#endif

}  // namespace
}  // namespace Zavlin::Testing
