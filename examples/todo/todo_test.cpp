// The to-do list on the in-memory console, driven as a user drives it: keys scripted on the
// virtual clock, one per tick of the window's loop, and the screen read between them.
#include "todo.h"

#include <gtest/gtest.h>
#include <zavlin/platform/virtual_console.h>

#include <functional>
#include <string>

namespace {

namespace VC = Zavlin::VirtualConsole;

// The keys, by the names of the console contract.
namespace C = Zavlin::Console;
constexpr int kTab = C::kVkTab, kEnter = C::kVkReturn, kSpace = C::kVkSpace, kLeft = C::kVkLeft,
              kRight = C::kVkRight, kUp = C::kVkUp, kDown = C::kVkDown, kDelete = C::kVkDelete;

// The keys of one run, each handled at its own tick.
class Keys {
  public:
    Keys& Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) VC::PressKey(key, VC::Tick(++tick));
        return *this;
    }
    // Types `text` and Enter into the edit box that the last key opened. The box reads all of it
    // at once; the polled keys among it (Enter, Space, Tab, Backspace, Escape) are reported
    // afterwards once each, one per tick, and that Enter closes the edit.
    Keys& Type(const std::u16string& text) {
        const std::u16string typed = text + u"\r";
        VC::TypeText(typed);
        tick += static_cast<uint64_t>(VC::MarksLeftBy(typed));
        return *this;
    }
    // A key beyond the nine polled ones (Delete, say): an input event of its own tick.
    Keys& Event(int key) {
        C::InputEvent event;
        event.kind = C::InputKind::Key;
        event.virtualKey = static_cast<int16_t>(key);
        VC::SendEvent(event, VC::Tick(++tick));
        return *this;
    }
    // Runs `look` on the toolkit's thread once the keys so far are handled, before the next one.
    Keys& Then(std::function<void()> look) {
        VC::RunAt(VC::Tick(tick + 1), std::move(look));
        return *this;
    }

  private:
    uint64_t tick = 0;
};

// The last picture the console received, one line per row.
std::u16string Screen() {
    std::u16string out;
    for (int y = 0; y < VC::PictureSize().Y; ++y) out += VC::Row(y) + u"\n";
    return out;
}

bool Shows(const std::u16string& screen, const std::u16string& text) {
    return screen.find(text) != std::u16string::npos;
}

class Todo : public ::testing::Test {
  protected:
    void SetUp() override { VC::Reset({0, 0, 79, 24}); }  // 80 x 25

    // The menu bar has the focus; File > Quit, then Yes in the confirmation.
    static void QuitFromTheBar(Keys& keys) { keys.Press(kEnter).Press(kEnter).Press(kEnter); }
};

TEST_F(Todo, TypedTextBecomesItemsThatTick) {
    Zavlin::Application app;
    TodoApp todo(app);
    Keys keys;
    std::u16string listed, about;

    keys.Press(kTab);  // from the menu bar to the edit box
    keys.Press(kEnter).Type(u"Buy milk");
    keys.Press(kEnter).Type(u"Write docs");
    keys.Press(kTab);    // to the list (the status line is passed over), on the newest item
    keys.Press(kUp);     // the first item
    keys.Press(kSpace);  // ticked
    keys.Then([&] { listed = Screen(); });
    keys.Press(kTab);                  // the bar
    keys.Press(kRight, 2);             // Help
    keys.Press(kEnter).Press(kEnter);  // its menu, About: the second window
    keys.Then([&] { about = Screen(); });
    keys.Press(kEnter);  // its Close button
    keys.Press(kRight);  // from Help round to File
    QuitFromTheBar(keys);
    todo.Run();

    ASSERT_EQ(todo.Items().size(), 2u);
    EXPECT_EQ(todo.Items()[0].text, u"Buy milk");
    EXPECT_TRUE(todo.Items()[0].done);
    EXPECT_EQ(todo.Items()[1].text, u"Write docs");
    EXPECT_FALSE(todo.Items()[1].done);

    EXPECT_TRUE(Shows(listed, u"[X] Buy milk")) << "the list after ticking";
    EXPECT_TRUE(Shows(listed, u"[ ] Write docs"));
    EXPECT_TRUE(Shows(listed, u"1 of 2 done"));
    EXPECT_TRUE(Shows(about, u"1 of 2 items done.")) << "the About window";
}

TEST_F(Todo, NoInTheQuitConfirmationKeepsTheListOpen) {
    Zavlin::Application app;
    TodoApp todo(app);
    Keys keys;
    std::u16string confirmation, afterNo;

    keys.Press(kEnter).Press(kEnter);  // File, Quit
    keys.Then([&] { confirmation = Screen(); });
    keys.Press(kTab).Press(kEnter);  // No
    keys.Then([&] { afterNo = Screen(); });
    keys.Press(kTab);  // edit box
    keys.Press(kEnter).Type(u"Still here");
    keys.Press(kTab, 2);  // the list, then back to the bar
    QuitFromTheBar(keys);
    todo.Run();

    EXPECT_TRUE(Shows(confirmation, u"Close the to-do list?"));
    EXPECT_FALSE(Shows(afterNo, u"Close the to-do list?"));
    EXPECT_TRUE(Shows(afterNo, u"Nothing to do."));
    ASSERT_EQ(todo.Items().size(), 1u);
    EXPECT_EQ(todo.Items()[0].text, u"Still here");
}

TEST_F(Todo, EditMenuMarksAndUnmarksEveryItem) {
    Zavlin::Application app;
    TodoApp todo(app);
    Keys keys;
    size_t doneAfterMark = 0;
    std::u16string marked;

    keys.Press(kTab);
    for (const char16_t* text : {u"One", u"Two", u"Three"}) keys.Press(kEnter).Type(text);
    keys.Press(kTab, 2);                             // the list, the bar
    keys.Press(kRight).Press(kEnter).Press(kEnter);  // Edit, Mark all done
    keys.Then([&] {
        doneAfterMark = todo.DoneCount();
        marked = Screen();
    });
    keys.Press(kEnter).Press(kDown).Press(kEnter);  // Edit, Unmark all
    keys.Press(kLeft);                              // File
    QuitFromTheBar(keys);
    todo.Run();

    EXPECT_EQ(doneAfterMark, 3u);
    EXPECT_TRUE(Shows(marked, u"[X] One"));
    EXPECT_TRUE(Shows(marked, u"[X] Three"));
    EXPECT_TRUE(Shows(marked, u"3 of 3 done"));
    EXPECT_EQ(todo.DoneCount(), 0u);
}

TEST_F(Todo, DeleteRemovesTheSelectedItemAndTheListScrollsPastTheScreen) {
    Zavlin::Application app;
    TodoApp todo(app);
    Keys keys;
    std::u16string longList, afterDelete;

    // 25 items in a list of 19 rows on a 25-row console: the newest is scrolled into sight.
    keys.Press(kTab);
    for (int i = 1; i <= 25; ++i) {
        const std::string name = "Item " + std::to_string(100 + i);
        keys.Press(kEnter).Type(std::u16string(name.begin(), name.end()));
    }
    keys.Press(kTab);  // the list, on Item 125
    keys.Press(kSpace);
    keys.Then([&] { longList = Screen(); });
    keys.Press(kUp).Event(kDelete);  // Item 124 goes; Item 125 is selected in its place
    keys.Press(kSpace);              // and unticked again
    keys.Then([&] { afterDelete = Screen(); });
    keys.Press(kTab);  // from the list round to the bar
    QuitFromTheBar(keys);
    todo.Run();

    EXPECT_TRUE(Shows(longList, u"[X] Item 125")) << "the newest item, scrolled into sight";
    EXPECT_TRUE(Shows(longList, u"[ ] Item 107"));
    EXPECT_FALSE(Shows(longList, u"Item 106")) << "the first items scrolled out";
    EXPECT_TRUE(Shows(longList, u"1 of 25 done"));
    EXPECT_FALSE(Shows(afterDelete, u"Item 124"));
    EXPECT_TRUE(Shows(afterDelete, u"[ ] Item 125"));
    EXPECT_TRUE(Shows(afterDelete, u"0 of 24 done"));
    ASSERT_EQ(todo.Items().size(), 24u);
    EXPECT_EQ(todo.Items()[22].text, u"Item 123");
    EXPECT_EQ(todo.Items()[23].text, u"Item 125");
}

}  // namespace
