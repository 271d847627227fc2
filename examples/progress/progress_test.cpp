// The progress window on the in-memory console: the worker is a real thread, and the session
// holds it after each piece of news it posts until the test waits for the next, so every
// picture comes at a known moment.
#include "progress.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

namespace {

using Zavlin::Testing::Session;

TEST(ProgressTest, ShowsEachChunkAsTheWorkerReportsItAndTheResultAtTheEnd) {
    Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR);
    Session session(80, 25);
    Zavlin::Application app;
    ProgressWindow window(app, 1000, 4);
    auto program = session.Start(app, [&] { window.Run(); });

    const bool at25 = session.WaitForPosts(1).GetScreen().Shows("25 %");
    EXPECT_SNAPSHOT(session.GetScreen(), "quarter");
    const bool at75 = session.WaitForPosts(2).GetScreen().Shows("75 %");
    const auto end = session.WaitForPosts(2).GetScreen();  // the last chunk, and the result
    const bool result = end.Shows("168 primes below 1000") && end.Shows("Close");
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
    ProgressWindow window(app, 1000, 4);
    auto program = session.Start(app, [&] { window.Run(); });

    session.WaitForPosts(1).Press("Enter");                      // Cancel, after the first chunk
    const auto cancelled = session.WaitForPosts(1).GetScreen();  // the worker finds the stop
    const bool cancelledShown =
        cancelled.Shows("Cancelled after 53 primes") && cancelled.Shows("Close");
    session.Press("Enter");  // Close
    session.Finish();

    EXPECT_TRUE(window.Cancelled());
    EXPECT_TRUE(cancelledShown) << "53 primes below 250, the first chunk";
}

}  // namespace
