// Lending the console to another program from a handler: the console given back while the work
// runs, taken back and repainted after it, whatever the work does.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using VC::Tick;

class LendConsoleTest : public ProbeWindowsTest {
  protected:
    // A at the top left, B over it, shown from A's Enter; B's Enter runs `onEnter`.
    void ShowNested(std::function<void()> onEnter) {
        Window* a = MakeWindow(0, 0, u'A');
        Window* b = MakeWindow(10, 5, u'B');
        On(a, kEnter, [b] { b->Show(); });
        On(b, kEnter, std::move(onEnter));
        On(b, kEscape, [this] { app->CloseAllWindows(); });
        VC::PressKey(kEnter, Tick(1));
        VC::PressKey(kEnter, Tick(2));
        VC::PressKey(kEscape, Tick(4));
        a->Show();
    }
    // What the console shows of both windows: their probes.
    static bool ShowsBoth() { return VC::CharAt(1, 1) == u'A' && VC::CharAt(11, 6) == u'B'; }
};

TEST_F(LendConsoleTest, AHandlerLendsTheConsoleAndEveryWindowIsRepaintedAfter) {
    bool activeWhileLent = true;
    int writesWhileLent = -1;
    int writesAfter = -1;
    bool bothAfter = false;
    ShowNested([&] {
        screen()->SetCursor(3, 4, true);
        app->LendConsole([&] {
            activeWhileLent = VC::ScreenBufferActive();
            writesWhileLent = VC::WriteCount();
            // The other program leaves the cursor elsewhere, hidden, and the picture blank.
            const Console::Handle own = Console::GetStdHandle(Console::kStdOutputHandle);
            const Console::CursorInfo hidden{25, false};
            Console::SetConsoleCursorInfo(own, &hidden);
            Console::SetConsoleCursorPosition(own, {0, 0});
        });
        writesAfter = VC::WriteCount();
        bothAfter = ShowsBoth();
        EXPECT_TRUE(VC::ScreenBufferActive());
        EXPECT_TRUE(VC::CursorVisible()) << "the cursor as the toolkit last set it";
        EXPECT_EQ(VC::CursorPosition(), (Console::Coord{3, 4}));
    });
    EXPECT_FALSE(activeWhileLent) << "the console is the program's ordinary output meanwhile";
    EXPECT_EQ(writesAfter, writesWhileLent + 1) << "one repaint when the console is back";
    EXPECT_TRUE(bothAfter) << "the window below is repainted too";
}

TEST_F(LendConsoleTest, AnExceptionFromTheWorkIsThrownOnWithTheConsoleBack) {
    const int before = VC::WriteCount();
    EXPECT_THROW(app->LendConsole([] { throw std::runtime_error("the editor failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(VC::ScreenBufferActive());
    EXPECT_EQ(VC::WriteCount(), before) << "nothing shown, nothing to write";
}

TEST_F(LendConsoleTest, ALendInsideALendKeepsTheConsoleLentUntilTheOuterEnds) {
    bool activeInside = true, activeBetween = true;
    app->LendConsole([&] {
        app->LendConsole([&] { activeInside = VC::ScreenBufferActive(); });
        activeBetween = VC::ScreenBufferActive();
    });
    EXPECT_FALSE(activeInside);
    EXPECT_FALSE(activeBetween) << "the inner lend does not take the console back";
    EXPECT_TRUE(VC::ScreenBufferActive());
}

// Two threads lending at once: one lend at a time, and the console is back after the last.
TEST_F(LendConsoleTest, LendsFromTwoThreadsTakeTurns) {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<int> activeInside{0};
    const auto lend = [&] {
        for (int i = 0; i < 50; ++i) {
            app->LendConsole([&] {
                const int now = ++inside;
                most = std::max(most.load(), now);
                if (VC::ScreenBufferActive()) ++activeInside;
                std::this_thread::yield();
                --inside;
            });
        }
    };
    std::thread other(lend);
    lend();
    other.join();
    EXPECT_EQ(most, 1);
    EXPECT_EQ(activeInside, 0) << "given back for every lend";
    EXPECT_TRUE(VC::ScreenBufferActive());
}

// Work posted from another thread while the console is lent waits for it: it runs on the loop
// afterwards, once, with the console back.
TEST_F(LendConsoleTest, WorkPostedWhileLentRunsAfterTheConsoleIsBack) {
    int ranWhileLent = 0, ran = 0;
    bool activeWhenRun = false;
    ShowNested([&] {
        app->LendConsole([&] {
            std::thread worker([&] {
                EXPECT_TRUE(app->Post([&] {
                    ++ran;
                    activeWhenRun = VC::ScreenBufferActive();
                }));
            });
            worker.join();
            ranWhileLent = ran;
        });
    });
    EXPECT_EQ(ranWhileLent, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(activeWhenRun);
}

}  // namespace
}  // namespace Zavlin::Testing
