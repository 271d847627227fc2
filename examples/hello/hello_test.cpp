// The hello window on the in-memory console: the keys a user presses, scripted on the virtual
// clock, and what the screen shows between them. The window runs as in the real program, on
// its own loop thread; Run returns when the script's last key has closed it.
#include "hello.h"

#include <gtest/gtest.h>
#include <zavlin/platform/virtual_console.h>

#include <string>

namespace {

namespace VC = Zavlin::VirtualConsole;
using VC::Tick;

// The keys, by the names of the console contract.
constexpr int kTab = Zavlin::Console::kVkTab;
constexpr int kEnter = Zavlin::Console::kVkReturn;

// Whether some row of the last picture the console received holds `text`.
bool ScreenShows(const std::u16string& text) {
    for (int y = 0; y < VC::PictureSize().Y; ++y)
        if (VC::Row(y).find(text) != std::u16string::npos) return true;
    return false;
}

class Hello : public ::testing::Test {
  protected:
    // An 80 x 25 console; the Application takes its size from it.
    void SetUp() override { VC::Reset({0, 0, 79, 24}); }
};

TEST_F(Hello, GreetsTheNameTypedInAMessageBox) {
    Zavlin::Application app;
    HelloWindow hello(app);

    // The window polls the keyboard once a tick (150 ms of virtual time); one key per tick.
    VC::PressKey(kEnter, Tick(1));  // the name box has the focus: Enter opens it for typing
    VC::TypeText(u"Ada\r");         // read by the open box; the typed Enter ends the typing
                                    // and, reported at tick 2, closes the edit
    VC::PressKey(kTab, Tick(3));    // to Greet
    VC::PressKey(kEnter, Tick(4));  // the message box opens, with a loop of its own
    bool greetingShown = false;
    VC::RunAt(Tick(5), [&] { greetingShown = ScreenShows(u"Hello, Ada!"); });
    VC::PressKey(kEnter, Tick(5));  // its OK closes it
    VC::PressKey(kTab, Tick(6));    // to Quit
    VC::PressKey(kEnter, Tick(7));
    hello.Run();

    EXPECT_TRUE(greetingShown);
    EXPECT_EQ(hello.LastGreeting(), u"Hello, Ada!");
    EXPECT_FALSE(ScreenShows(u"Hello, Ada!")) << "the message box is gone";
}

TEST_F(Hello, StartsOnTheNameBoxAndQuitsWithoutAGreeting) {
    Zavlin::Application app;
    HelloWindow hello(app);

    // The 12 x 60 window is centred: its top-left corner at column 10, row 6; the name box at
    // (16, 3) inside it, so at (26, 9) on the screen, drawn in the focus colour.
    uint16_t nameBoxAttribute = 0;
    VC::RunAt(Tick(1), [&] { nameBoxAttribute = VC::AttributeAt(26, 9); });
    VC::PressKey(kTab, Tick(1));  // to Greet
    VC::PressKey(kTab, Tick(2));  // to Quit
    VC::PressKey(kEnter, Tick(3));
    hello.Run();

    EXPECT_EQ(nameBoxAttribute, 0xEC) << "a focused control's default colour";
    EXPECT_TRUE(ScreenShows(u"Your name:"));
    EXPECT_EQ(hello.LastGreeting(), u"");
}

}  // namespace
