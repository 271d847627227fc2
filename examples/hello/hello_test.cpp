// The hello window on the in-memory console, tested with the testing kit: keys by name, each
// handled before the next; what the screen shows between them, read back and compared with the
// snapshot files in snapshots/. The window runs as in the real program, on its own loop thread.
#include "hello.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

namespace {

using Zavlin::Testing::Session;

class Hello : public ::testing::Test {
  protected:
    void SetUp() override { Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR); }
};

TEST_F(Hello, GreetsTheNameTypedInAMessageBox) {
    Session session(80, 25);  // before the Application, which takes its size from it
    Zavlin::Application app;
    HelloWindow hello(app);
    auto program = session.Start(app, [&] { hello.Run(); });

    session.Press("Enter");  // the name box has the focus: Enter opens it for typing
    session.Type("Ada");
    session.Press("Enter");      // closes the edit
    session.Press("Tab Enter");  // Greet: the message box opens, with a loop of its own
    session.WaitUntilShows("Hello, Ada!");
    EXPECT_SNAPSHOT(session.GetScreen(), "greeting");
    EXPECT_EQ(session.ShownWindows().size(), 2u) << "the message box over the window";
    EXPECT_EQ(session.GetScreen().ColorAt(15, 9), "white on bright red") << "the message box";
    session.Press("Enter");      // its OK closes it
    session.Press("Tab Enter");  // Quit
    session.Finish();

    EXPECT_EQ(hello.LastGreeting(), u"Hello, Ada!");
    EXPECT_FALSE(session.GetScreen().Shows("Hello, Ada!")) << "the message box is gone";
}

TEST_F(Hello, StartsOnTheNameBoxAndQuitsWithoutAGreeting) {
    Session session(80, 25);
    Zavlin::Application app;
    HelloWindow hello(app);
    auto program = session.Start(app, [&] { hello.Run(); });

    // The 12 x 60 window is centred: its top-left corner at column 10, row 6; the name box at
    // (16, 3) inside it, so at (26, 9) on the screen, drawn in the focus colour.
    const auto start = session.GetScreen();
    EXPECT_SNAPSHOT(start, "start");
    EXPECT_EQ(start.AttributeAt(26, 9), 0xEC) << "a focused control's default colour";
    EXPECT_EQ(start.ColorAt(26, 9), "bright red on bright yellow");
    EXPECT_EQ(session.FocusedArea().x, 26);
    session.Press("Tab Tab Enter");  // Greet, Quit, pressed
    session.Finish();

    EXPECT_TRUE(start.Shows("Your name:"));
    EXPECT_EQ(hello.LastGreeting(), u"");
}

}  // namespace
