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
              kRight = C::kVkRight, kDown = C::kVkDown;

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
        tick += VC::MarksLeftBy(typed);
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
    keys.Press(kTab);    // to the bar (the status line is passed over)
    keys.Press(kTab);    // to the first item
    keys.Press(kSpace);  // ticked
    keys.Then([&] { listed = Screen(); });
    keys.Press(kTab, 3);               // second item, edit box, bar
    keys.Press(kRight, 2);             // Help
    keys.Press(kEnter).Press(kEnter);  // its menu, About: the second window
    keys.Then([&] { about = Screen(); });
    keys.Press(kEnter);  // its Close button
    keys.Press(kRight);  // from Help round to File
    QuitFromTheBar(keys);
    todo.Run();

    ASSERT_EQ(todo.Items().size(), 2u);
    EXPECT_EQ(todo.Items()[0]->GetText(), u"Buy milk");
    EXPECT_TRUE(todo.Items()[0]->IsChecked());
    EXPECT_EQ(todo.Items()[1]->GetText(), u"Write docs");
    EXPECT_FALSE(todo.Items()[1]->IsChecked());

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
    keys.Press(kTab);  // back to the bar
    QuitFromTheBar(keys);
    todo.Run();

    EXPECT_TRUE(Shows(confirmation, u"Close the to-do list?"));
    EXPECT_FALSE(Shows(afterNo, u"Close the to-do list?"));
    EXPECT_TRUE(Shows(afterNo, u"Nothing to do."));
    ASSERT_EQ(todo.Items().size(), 1u);
    EXPECT_EQ(todo.Items()[0]->GetText(), u"Still here");
}

TEST_F(Todo, EditMenuMarksAndUnmarksEveryItem) {
    Zavlin::Application app;
    TodoApp todo(app);
    Keys keys;
    size_t doneAfterMark = 0;
    std::u16string marked;

    keys.Press(kTab);
    for (const char16_t* text : {u"One", u"Two", u"Three"}) keys.Press(kEnter).Type(text);
    keys.Press(kTab);                                // bar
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

}  // namespace
