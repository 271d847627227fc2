// The to-do list on the in-memory console, driven as a user drives it with the testing kit: keys
// by name, each handled before the next, and the screen read between them.
#include "todo.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <string>

namespace {

using Zavlin::Testing::Session;

class Todo : public ::testing::Test {
  protected:
    void SetUp() override { Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR); }

    // The menu bar has the focus; File > Quit, then Yes in the confirmation.
    static void QuitFromTheBar(Session& session) {
        session.Press("Enter Enter Enter");
        session.Finish();
    }
    // Text typed into the edit box that has the focus, as a new item.
    static void Add(Session& session, const std::string& text) {
        session.Press("Enter").Type(text).Press("Enter");
    }
};

TEST_F(Todo, TypedTextBecomesItemsThatTick) {
    Session session(80, 25);
    Zavlin::Application app;
    TodoApp todo(app);
    auto program = session.Start(app, [&] { todo.Run(); });
    EXPECT_SNAPSHOT(session.GetScreen(), "start");

    session.Press("Tab");  // from the menu bar to the edit box
    Add(session, "Buy milk");
    Add(session, "Write docs");
    session.Press("Tab");    // to the list (the status line is passed over), on the newest item
    session.Press("Up");     // the first item
    session.Press("Space");  // ticked
    const auto listed = session.GetScreen();
    EXPECT_SNAPSHOT(listed, "two-items-one-done");
    session.Press("Tab");          // the bar
    session.Press("Right Right");  // Help
    session.Press("Enter Enter");  // its menu, About: the second window
    const auto about = session.GetScreen();
    EXPECT_SNAPSHOT(about, "about");
    session.Press("Enter");  // its Close button
    session.Press("Right");  // from Help round to File
    QuitFromTheBar(session);

    ASSERT_EQ(todo.Items().size(), 2u);
    EXPECT_EQ(todo.Items()[0].text, u"Buy milk");
    EXPECT_TRUE(todo.Items()[0].done);
    EXPECT_EQ(todo.Items()[1].text, u"Write docs");
    EXPECT_FALSE(todo.Items()[1].done);

    EXPECT_TRUE(listed.Shows("[X] Buy milk")) << "the list after ticking";
    EXPECT_TRUE(listed.Shows("[ ] Write docs"));
    EXPECT_TRUE(listed.Shows("1 of 2 done"));
    EXPECT_TRUE(about.Shows("1 of 2 items done.")) << "the About window";
}

TEST_F(Todo, NoInTheQuitConfirmationKeepsTheListOpen) {
    Session session(80, 25);
    Zavlin::Application app;
    TodoApp todo(app);
    auto program = session.Start(app, [&] { todo.Run(); });

    session.Press("Enter Enter");  // File, Quit
    const auto confirmation = session.GetScreen();
    EXPECT_EQ(session.ShownWindows().size(), 2u) << "the confirmation over the list";
    session.Press("Tab Enter");  // No
    const auto afterNo = session.GetScreen();
    session.Press("Tab");  // edit box
    Add(session, "Still here");
    session.Press("Tab Tab");  // the list, then back to the bar
    QuitFromTheBar(session);

    EXPECT_TRUE(confirmation.Shows("Close the to-do list?"));
    EXPECT_FALSE(afterNo.Shows("Close the to-do list?"));
    EXPECT_TRUE(afterNo.Shows("Nothing to do."));
    ASSERT_EQ(todo.Items().size(), 1u);
    EXPECT_EQ(todo.Items()[0].text, u"Still here");
}

TEST_F(Todo, EditMenuMarksAndUnmarksEveryItem) {
    Session session(80, 25);
    Zavlin::Application app;
    TodoApp todo(app);
    auto program = session.Start(app, [&] { todo.Run(); });

    session.Press("Tab");
    for (const char* text : {"One", "Two", "Three"}) Add(session, text);
    session.Press("Tab Tab");            // the list, the bar
    session.Press("Right Enter Enter");  // Edit, Mark all done
    const size_t doneAfterMark = todo.DoneCount();
    const auto marked = session.GetScreen();
    session.Press("Enter Down Enter");  // Edit, Unmark all
    session.Press("Left");              // File
    QuitFromTheBar(session);

    EXPECT_EQ(doneAfterMark, 3u);
    EXPECT_TRUE(marked.Shows("[X] One"));
    EXPECT_TRUE(marked.Shows("[X] Three"));
    EXPECT_TRUE(marked.Shows("3 of 3 done"));
    EXPECT_EQ(todo.DoneCount(), 0u);
}

TEST_F(Todo, DeleteRemovesTheSelectedItemAndTheListScrollsPastTheScreen) {
    Session session(80, 25);
    Zavlin::Application app;
    TodoApp todo(app);
    auto program = session.Start(app, [&] { todo.Run(); });

    // 25 items in a list of 18 rows on a 25-row console: the newest is scrolled into sight.
    session.Press("Tab");
    for (int i = 1; i <= 25; ++i) Add(session, "Item " + std::to_string(100 + i));
    session.Press("Tab");  // the list, on Item 125
    session.Press("Space");
    const auto longList = session.GetScreen();
    session.Press("Up Delete");  // Item 124 goes; Item 125 is selected in its place
    session.Press("Space");      // and unticked again
    const auto afterDelete = session.GetScreen();
    session.Press("Tab");  // from the list round to the bar
    QuitFromTheBar(session);

    EXPECT_TRUE(longList.Shows("[X] Item 125")) << "the newest item, scrolled into sight";
    EXPECT_TRUE(longList.Shows("[ ] Item 108"));
    EXPECT_FALSE(longList.Shows("Item 107")) << "the first items scrolled out";
    EXPECT_TRUE(longList.Shows("1 of 25 done"));
    EXPECT_FALSE(afterDelete.Shows("Item 124"));
    EXPECT_TRUE(afterDelete.Shows("[ ] Item 125"));
    EXPECT_TRUE(afterDelete.Shows("0 of 24 done"));
    ASSERT_EQ(todo.Items().size(), 24u);
    EXPECT_EQ(todo.Items()[22].text, u"Item 123");
    EXPECT_EQ(todo.Items()[23].text, u"Item 125");
}

}  // namespace
