// The hello example tested with doctest instead of GoogleTest: the testing kit reports through
// plain results and exceptions, so any framework takes it. The snapshots are the GoogleTest
// test's own files.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include "hello.h"

using Zavlin::Testing::Session;

TEST_CASE("hello greets the name typed, in a message box") {
    Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR);
    Session session(80, 25);
    Zavlin::Application app;
    HelloWindow hello(app);
    auto program = session.Start(app, [&] { hello.Run(); });

    const auto start = Zavlin::Testing::MatchSnapshot(session.GetScreen(), "start");
    CHECK_MESSAGE(start, start.Message());
    session.Press("Enter").Type("Ada").Press("Enter").Press("Tab Enter");
    session.WaitUntilShows("Hello, Ada!");
    const auto greeting = Zavlin::Testing::MatchSnapshot(session.GetScreen(), "greeting");
    CHECK_MESSAGE(greeting, greeting.Message());
    CHECK(session.GetScreen().ColorAt(15, 9) == "white on bright red");
    session.Press("Enter").Press("Tab Enter");
    session.Finish();
    CHECK(hello.LastGreeting() == u"Hello, Ada!");
}

TEST_CASE("a wait that times out fails with the screen") {
    Session session(80, 25);
    Zavlin::Application app;
    HelloWindow hello(app);
    auto program = session.Start(app, [&] { hello.Run(); });
    CHECK_THROWS_WITH_AS(session.WaitUntilShows("Goodbye", std::chrono::seconds(1)),
                         doctest::Contains("Your name:"), Zavlin::Testing::Failure);
}
