// The progress window on the in-memory console: the worker is a real thread, paced by the test
// chunk by chunk from the window's loop, so every picture comes at a known virtual time.
#include "progress.h"

#include <gtest/gtest.h>
#include <zavlin/platform/virtual_console.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

namespace VC = Zavlin::VirtualConsole;
constexpr int kEnter = 13;

// Lets the worker run a given number of chunks, and waits until it has run them.
class Pace {
  public:
    // On the worker, before each chunk.
    void Chunk() {
        std::unique_lock lock(mutex);
        waiting = true;
        changed.notify_all();
        changed.wait(lock, [this] { return permits > 0; });
        --permits;
        waiting = false;
    }
    // On the test's side: `n` more chunks, then back when the worker waits at its next stop (its
    // news for the window posted by then); with `last`, at once.
    void Run(int n, bool last = false) {
        std::unique_lock lock(mutex);
        permits += n;
        changed.notify_all();
        if (!last) changed.wait(lock, [this] { return permits == 0 && waiting; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
    bool waiting = false;
};

std::u16string Screen() {
    std::u16string out;
    for (int y = 0; y < VC::PictureSize().Y; ++y) out += VC::Row(y) + u"\n";
    return out;
}

bool Shows(const std::u16string& text) { return Screen().find(text) != std::u16string::npos; }

TEST(ProgressTest, ShowsEachChunkAsTheWorkerReportsItAndTheResultAtTheEnd) {
    VC::Reset({0, 0, 79, 24});
    Zavlin::Application app;
    Pace pace;
    ProgressWindow window(app, 1000, 4, [&] { pace.Chunk(); });
    bool at25 = false, at75 = false, result = false;
    VC::RunAt(VC::Tick(1), [&] { pace.Run(1); });
    VC::RunAt(VC::Tick(2), [&] { at25 = Shows(u"25 %"); });
    VC::RunAt(VC::Tick(3), [&] { pace.Run(2); });
    VC::RunAt(VC::Tick(4), [&] { at75 = Shows(u"75 %"); });
    VC::RunAt(VC::Tick(5), [&] { pace.Run(1); });  // the last chunk, and the result
    VC::RunAt(VC::Tick(6), [&] {
        result = Shows(u"168 primes below 1000") && Shows(u"Close");
        pace.Run(1, true);  // the worker ends
    });
    VC::PressKey(kEnter, VC::Tick(7));  // Close
    window.Run();
    EXPECT_TRUE(at25) << "after one chunk of four";
    EXPECT_TRUE(at75) << "after three";
    EXPECT_TRUE(result) << "the count, and the button now closes";
    EXPECT_FALSE(window.Cancelled());
    EXPECT_EQ(window.Primes(), 168u);
}

TEST(ProgressTest, CancelStopsTheWorkerBeforeItsNextChunk) {
    VC::Reset({0, 0, 79, 24});
    Zavlin::Application app;
    Pace pace;
    ProgressWindow window(app, 1000, 4, [&] { pace.Chunk(); });
    bool cancelledShown = false;
    VC::RunAt(VC::Tick(1), [&] { pace.Run(1); });
    VC::PressKey(kEnter, VC::Tick(2));             // Cancel
    VC::RunAt(VC::Tick(3), [&] { pace.Run(1); });  // the worker finds the stop
    VC::RunAt(VC::Tick(4), [&] {
        cancelledShown = Shows(u"Cancelled after 53 primes") && Shows(u"Close");
        pace.Run(1, true);  // the worker ends
    });
    VC::PressKey(kEnter, VC::Tick(6));  // Close
    window.Run();
    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(cancelledShown) << "53 primes below 250, the first chunk";
}

}  // namespace
