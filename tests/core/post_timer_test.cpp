// Work handed to the loop from other threads, and timers, on real threads and the virtual clock.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/edit_box.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;
using VC::Tick;

class PostTimerTest : public ProbeWindowsTest {
  protected:
    // The thread the loop of the window shown now runs on, recorded by a post from it.
    std::thread::id loopThread;
};

TEST_F(PostTimerTest, WorkPostedFromTheLoopThreadRunsAtOnceWithARepaint) {
    Window* w = MakeWindow(1, 1, u'a');
    std::vector<uint64_t> ranAt;
    int writesBefore = -1;
    uint64_t postedAt = 0;
    // Ten milliseconds past a tick, so work that waited for the next tick would record a later
    // time than postedAt.
    VC::RunAt(Tick(2) + 10, [&] {
        // Counted just before the post, so the paints made since Show cannot pass for the repaint
        // checked below.
        writesBefore = VC::WriteCount();
        postedAt = VC::Now();
        EXPECT_TRUE(app->Post([&] {
            ranAt.push_back(VC::Now());
            Probe(w).glyph = u'b';
            Probe(w).SetColor(0x8E);
        }));
    });
    VC::RunAt(Tick(4), [&] { w->Close(); });
    w->Show();
    ASSERT_EQ(ranAt.size(), 1u);
    EXPECT_EQ(ranAt[0], postedAt) << "the wake: no tick waited for";
    EXPECT_EQ(VC::CharAt(2, 2), u'b');
    EXPECT_GT(VC::WriteCount(), writesBefore) << "repainted after the work";
}

// Posted work belongs to the application: queued while no loop runs (before the first Show,
// between windows), it runs at the first step of the next loop, in the order it was posted.
TEST_F(PostTimerTest, WorkPostedWhileNoLoopRunsRunsAtTheNextLoopsFirstStepInOrder) {
    std::vector<int> order;
    EXPECT_FALSE(app->Post(nullptr));
    EXPECT_TRUE(app->Post([&] { order.push_back(1); }));
    std::thread([&] { EXPECT_TRUE(app->Post([&] { order.push_back(2); })); }).join();
    Window* w = MakeWindow(1, 1, u'a');
    EXPECT_TRUE(app->Post([&] { order.push_back(3); }));
    uint64_t ranAt = 1;
    EXPECT_TRUE(app->Post([&] { ranAt = VC::Now(); }));
    VC::RunAt(Tick(1), [&] {
        order.push_back(4);
        w->Close();
    });
    w->Show();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ranAt, 0u) << "at the loop's first step, before any tick";
    // After the last window: for the next one.
    std::thread([&] { EXPECT_TRUE(app->Post([&] { order.push_back(5); })); }).join();
    EXPECT_EQ(order.size(), 4u);
    VC::RunAt(Tick(2), [&] { w->Close(); });
    w->Show();
    EXPECT_EQ(order.back(), 5);
}

// A worker that is done before its window is shown closes it all the same.
TEST_F(PostTimerTest, ACloseBeforeTheShowMakesThatShowReturnAtOnce) {
    Window* w = MakeWindow(1, 1, u'a');
    std::thread([&] { w->Close(); }).join();
    const int writes = VC::WriteCount();
    w->Show();
    EXPECT_EQ(VC::Now(), 0u);
    EXPECT_EQ(VC::WriteCount(), writes) << "nothing shown";
    EXPECT_FALSE(w->IsVisible());
    EXPECT_TRUE(app->GetShownWindows().empty());
    // Once: the Show after it shows the window.
    VC::RunAt(Tick(1), [&] {
        EXPECT_TRUE(w->IsVisible());
        w->Close();
        w->Close();  // a second Close while its loop ends is not one for the next Show
    });
    w->Show();
    EXPECT_EQ(VC::Now(), Tick(1));
    VC::RunAt(Tick(2), [&] { w->Close(); });
    w->Show();
    EXPECT_EQ(VC::Now(), Tick(2));
}

TEST_F(PostTimerTest, WorkQueuedWhenTheApplicationGoesIsNeverRun) {
    Window* w = MakeWindow(1, 1, u'a');
    int ran = 0;
    // Queued just before the window closes: the loop ends before it would take it.
    VC::RunAt(Tick(1), [&] {
        // A true from Post means the work was queued, not that it will run.
        EXPECT_TRUE(app->Post([&] { ++ran; }));
        w->Close();
    });
    w->Show();
    windows.clear();
    // The count is read only after the application is destroyed, so work run by its destructor
    // would be noticed too.
    app.reset();
    EXPECT_EQ(ran, 0);
}

TEST_F(PostTimerTest, PostsFromManyThreadsRunOnceEachInTheOrderOfEachThread) {
    constexpr size_t kThreads = 4;
    constexpr int kEach = 2000;
    Window* w = MakeWindow(1, 1, u'a');
    VC::SetScriptSlack(uint64_t{1} << 50);  // the loop sleeps on while the threads post
    // Needs no lock: the loop thread alone appends, one work at a time, and the lists are read
    // after Show has returned.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    VC::RunAt(Tick(1), [&] {
        // Set before the first worker starts, so each posted work finds it written.
        loopThread = std::this_thread::get_id();
        for (size_t t = 0; t < kThreads; ++t)
            workers.emplace_back([&, t] {
                // A number is posted again until Post accepts it, so i is queued before i + 1 is
                // tried and none is lost.
                for (int i = 0; i < kEach; ++i)
                    while (!app->Post([&, t, i] {
                        EXPECT_EQ(std::this_thread::get_id(), loopThread);
                        seen[t].push_back(i);
                        // The 8000th work (4 x 2000) closes the window. Every post has been
                        // accepted by then, so no worker is left retrying against a closed loop.
                        if (++done == kThreads * kEach) w->Close();
                    })) {
                    }
            });
    });
    w->Show();
    // Joined before the vector goes out of scope: destroying a joinable std::thread ends the
    // program.
    for (auto& worker : workers) worker.join();
    for (size_t t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        // Order is promised within one thread only; how the threads interleave is not checked.
        for (int i = 0; i < kEach; ++i)
            ASSERT_EQ(seen[t][static_cast<size_t>(i)], i) << "thread " << t;
    }
}

TEST_F(PostTimerTest, APeriodicTimerKeepsItsRhythmForAnHour) {
    Window* w = MakeWindow(1, 1, u'a');
    std::vector<uint64_t> calls;
    constexpr uint64_t kStart = Tick(2);
    VC::RunAt(kStart, [&] { app->SetTimer(1s, [&] { calls.push_back(VC::Now()); }); });
    // One millisecond after the last call due: 3,600,000 / 1000 gives call 3600 at exactly kStart
    // + 3,600,000.
    VC::RunAt(kStart + 3'600'000 + 1, [&] { w->Close(); });
    w->Show();
    ASSERT_EQ(calls.size(), 3600u);
    // Each time is measured from the start and not from the call before, so a delay that adds up
    // from call to call would fail here.
    for (size_t n = 0; n < calls.size(); ++n)
        ASSERT_EQ(calls[n], kStart + (n + 1) * 1000) << "call " << n + 1;
}

TEST_F(PostTimerTest, APeriodicTimerThatFellBehindGoesOnOnItsRhythmWithoutABurst) {
    // The loop is busy for 100 ms, ten calls' worth: in another timer's action, or in the
    // periodic timer's own second call.
    for (const bool ownCall : {false, true}) {
        SCOPED_TRACE(ownCall ? "its own call was slow" : "another step was slow");
        if (ownCall) {  // a fresh console and application for the second case
            windows.clear();
            probeOf.clear();
            probes.clear();
            app.reset();
            StartConsole();
        }
        Window* w = MakeWindow(1, 1, u'a');
        std::vector<uint64_t> calls;
        constexpr uint64_t kStart = Tick(1);
        VC::RunAt(kStart, [&] {
            app->SetTimer(10ms, [&] {
                calls.push_back(VC::Now() - kStart);
                if (ownCall && calls.size() == 2) Console::Sleep(100);
            });
            if (!ownCall)
                app->SetTimer(
                    25ms, [] { Console::Sleep(100); }, false);
        });
        VC::RunAt(kStart + 145, [&] { w->Close(); });
        w->Show();
        const std::vector<uint64_t> expected = ownCall
                                                   ? std::vector<uint64_t>{10, 20, 130, 140}
                                                   : std::vector<uint64_t>{10, 20, 125, 130, 140};
        EXPECT_EQ(calls, expected)
            << "one late call at most when the loop is free again, then the rhythm";
    }
}

TEST_F(PostTimerTest, TimersOneShotKilledFromTheirOwnActionAndUnknown) {
    Window* w = MakeWindow(1, 1, u'a');
    std::vector<uint64_t> once, periodic;
    TimerId every = 0;
    bool killedItself = false;
    VC::RunAt(Tick(1), [&] {
        // The last argument, false, makes the timer one-shot; a periodic one would call again at
        // 80 ms, well before the close.
        app->SetTimer(
            40ms, [&] { once.push_back(VC::Now()); }, false);
        // The action reads the id through a reference when it runs, 70 ms later at the earliest,
        // when SetTimer has long stored it.
        every = app->SetTimer(70ms, [&] {
            periodic.push_back(VC::Now());
            // The third call comes at 3 x 70 = 210 ms; the loop runs on to Tick(6), so a call at
            // 280 ms would show up in the list.
            if (periodic.size() == 3) killedItself = app->KillTimer(every);
        });
    });
    VC::RunAt(Tick(6), [&] {
        EXPECT_FALSE(app->KillTimer(every)) << "stopped already";
        EXPECT_FALSE(app->KillTimer(12345)) << "never set";
        w->Close();
    });
    w->Show();
    EXPECT_EQ(once, (std::vector<uint64_t>{Tick(1) + 40}));
    EXPECT_EQ(periodic, (std::vector<uint64_t>{Tick(1) + 70, Tick(1) + 140, Tick(1) + 210}));
    EXPECT_TRUE(killedItself);
}

TEST_F(PostTimerTest, ATimerStoppedFromAnotherThreadIsNotCalledAgain) {
    Window* w = MakeWindow(1, 1, u'a');
    std::atomic<int> calls{0};
    TimerId id = 0;
    VC::RunAt(Tick(1), [&] { id = app->SetTimer(10ms, [&] { ++calls; }); });
    VC::RunAt(Tick(2), [&] {
        bool killed = false;
        // The join holds up the loop thread until KillTimer returns, so KillTimer must not wait
        // for the loop. It also makes the plain bool readable afterwards.
        std::thread([&] { killed = app->KillTimer(id); }).join();
        EXPECT_TRUE(killed);
    });
    int atKill = -1;
    // Sampled just after the kill; the loop then runs to Tick(5), time enough for a timer still
    // alive to raise the count.
    VC::RunAt(Tick(2) + 1, [&] { atKill = calls; });
    VC::RunAt(Tick(5), [&] { w->Close(); });
    w->Show();
    EXPECT_EQ(calls, atKill);
    // A tick is 150 ms, so 15 calls fall due from Tick(1) to Tick(2), the last at Tick(2) itself,
    // where the kill comes first.
    EXPECT_EQ(atKill, 14) << "every 10 ms from Tick(1), the one due at Tick(2) not made";
}

TEST_F(PostTimerTest, TheLoopServesPostsAndTimersWhileAnEditIsBeingTyped) {
    Window* w = MakeWindow(1, 1, u'a');
    Controls::EditBox box;
    box.SetSize(1, 4);
    w->AddControl(&box);
    Probe(w).SetVisible(false);  // the box takes the focus
    int ticks = 0;
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"ab", Tick(2));  // and no Enter: the edit stays open
    VC::RunAt(Tick(2), [&] { app->SetTimer(20ms, [&] { ++ticks; }); });
    VC::RunAt(Tick(3), [&] {
        std::thread([&] { w->Close(); }).join();  // from outside the toolkit
    });
    w->Show();
    // Closing the window neither ends the edit nor drops the typed text.
    EXPECT_TRUE(box.IsEditing());
    EXPECT_EQ(box.GetText(), u"ab");
    // Calls at 20, 40, ... 140 ms make seven; the eighth, at 160 ms, would fall after the close at
    // 150 ms.
    EXPECT_EQ(ticks, 7) << "every 20 ms from Tick(2) until Tick(3)";
}

TEST_F(PostTimerTest, SuspendFromAnotherThreadStopsPaintingAndResumeRepaints) {
    Window* w = MakeWindow(1, 1, u'a');
    int writesWhileSuspended = -1;
    VC::RunAt(Tick(1), [&] {
        // Joined at once, so the suspension is in force before the writes are counted and the cell
        // is dirtied.
        std::thread([&] { w->Suspend(); }).join();
        writesWhileSuspended = VC::WriteCount();
        app->GetScreenBuffer()->WriteCell(0, 0, 7, u'x');  // dirty: would repaint
    });
    int writesAtResume = -1;
    VC::RunAt(Tick(3), [&] {
        EXPECT_EQ(VC::WriteCount(), writesWhileSuspended) << "nothing painted while suspended";
        writesAtResume = VC::WriteCount();
        std::thread([&] { w->Resume(); }).join();
    });
    // Well before the next tick, so the one new write comes from Resume and not from a regular
    // tick of the loop.
    VC::RunAt(Tick(3) + 1, [&] {
        EXPECT_EQ(VC::WriteCount(), writesAtResume + 1) << "Resume repaints";
        w->Close();
    });
    w->Show();
}

}  // namespace
}  // namespace Zavlin::Testing
