// The progress window on the in-memory console: the worker is a real thread, paced by the test
// chunk by chunk, and the session waits after each until the window has shown the worker's news,
// so every picture comes at a known moment.
#include "progress.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

using Zavlin::Testing::Session;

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

TEST(ProgressTest, ShowsEachChunkAsTheWorkerReportsItAndTheResultAtTheEnd) {
    Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR);
    Session session(80, 25);
    Zavlin::Application app;
    Pace pace;
    ProgressWindow window(app, 1000, 4, [&] { pace.Chunk(); });
    auto program = session.Start(app, [&] { window.Run(); });
    session.Advance(std::chrono::milliseconds(150));  // the window starts its worker

    pace.Run(1);
    const bool at25 = session.Settle().GetScreen().Shows("25 %");
    EXPECT_SNAPSHOT(session.GetScreen(), "quarter");
    pace.Run(2);
    const bool at75 = session.Settle().GetScreen().Shows("75 %");
    pace.Run(1);  // the last chunk, and the result
    const auto end = session.Settle().GetScreen();
    const bool result = end.Shows("168 primes below 1000") && end.Shows("Close");
    pace.Run(1, true);       // the worker ends
    session.Press("Enter");  // Close
    session.Finish();

    EXPECT_TRUE(at25) << "after one chunk of four";
    EXPECT_TRUE(at75) << "after three";
    EXPECT_TRUE(result) << "the count, and the button now closes";
    EXPECT_FALSE(window.Cancelled());
    EXPECT_EQ(window.Primes(), 168u);
}

TEST(ProgressTest, CancelStopsTheWorkerBeforeItsNextChunk) {
    Session session(80, 25);
    Zavlin::Application app;
    Pace pace;
    ProgressWindow window(app, 1000, 4, [&] { pace.Chunk(); });
    auto program = session.Start(app, [&] { window.Run(); });
    session.Advance(std::chrono::milliseconds(150));  // the window starts its worker

    pace.Run(1);
    session.Settle().Press("Enter");  // Cancel
    pace.Run(1);                      // the worker finds the stop
    const auto cancelled = session.Settle().GetScreen();
    const bool cancelledShown =
        cancelled.Shows("Cancelled after 53 primes") && cancelled.Shows("Close");
    pace.Run(1, true);       // the worker ends
    session.Press("Enter");  // Close
    session.Finish();

    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(cancelledShown) << "53 primes below 250, the first chunk";
}

}  // namespace
