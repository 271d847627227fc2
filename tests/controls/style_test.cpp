// Controls and windows in styles beside their attributes: each state (resting, focused,
// disabled) draws its own style, the console is told every style a cell shows, and a style that
// is an attribute of the sixteen colours is that attribute.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/screen/style_table.h>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;

const Style kResting{Color::Rgb(0x20, 0x30, 0x40), Color::Rgb(0xF0, 0xE0, 0xD0)};
const Style kFocused{Color::Index(226), Color::Index(19), true};
const Style kDisabled{Color::Default(), Color::Rgb(0x80, 0x80, 0x80), false, true};
const Style kWindow{Color::Rgb(0xFF, 0xFF, 0xFF), Color::Rgb(0x10, 0x10, 0x30)};

// A style as the in-memory console reports what a cell shows.
Console::CellStyle Shown(const Style& s) {
    const auto flags = static_cast<uint8_t>(
        (s.bold ? Console::kStyleBold : 0) | (s.italic ? Console::kStyleItalic : 0) |
        (s.underline ? Console::kStyleUnderline : 0) | (s.reverse ? Console::kStyleReverse : 0));
    return {s.foreground.Value(), s.background.Value(), flags};
}

class StyleTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window.SetPosition(0, 0);
        window.SetSize(6, 30);
        window.SetStyle(kWindow);
        for (Button* b : {&one, &two}) {
            b->SetStyle(kResting);
            b->SetFocusStyle(kFocused);
            b->SetDisabledStyle(kDisabled);
            window.AddControl(b);
        }
        one.SetPosition(2, 1);
        two.SetPosition(2, 3);
        one.SetFocused(true);
    }
    // The window drawn and flushed to the console.
    void Show() {
        screen()->Clear();
        window.Draw(screen());
        ASSERT_TRUE(screen()->Flush());
    }

  public:
    Window window{app.get()};
    Button one{u"one"}, two{u"two"};
};

TEST_F(StyleTest, EachStateDrawsItsOwnStyle) {
    struct Case {
        const char* name;
        std::function<void(StyleTest&)> change;
        Style first, second;
    };
    const Case cases[] = {
        {"first focused", [](StyleTest&) {}, kFocused, kResting},
        {"focus moved on", [](StyleTest& t) { t.window.HandleKey(kTab); }, kResting, kFocused},
        {"second disabled", [](StyleTest& t) { t.two.SetEnabled(false); }, kResting, kDisabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        Show();
        EXPECT_EQ(VC::StyleAt(3, 1), Shown(c.first));
        EXPECT_EQ(VC::StyleAt(3, 3), Shown(c.second));
        EXPECT_EQ(one.GetStyle(), kResting);
        EXPECT_EQ(one.GetFocusStyle(), kFocused);
        EXPECT_EQ(one.GetDisabledStyle(), kDisabled);
    }
    // The window's inside, beside the buttons.
    EXPECT_EQ(VC::StyleAt(20, 2), Shown(kWindow));
}

TEST_F(StyleTest, AStyleOfTheSixteenIsItsAttribute) {
    one.SetStyle({Colors::kWhite, Colors::kBlue});
    one.SetFocusStyle({Colors::kBrightRed, Colors::kBrightYellow});
    EXPECT_EQ(one.GetColor(), 0x1F);
    EXPECT_EQ(one.GetFocusColor(), 0xEC);
    Show();
    EXPECT_EQ(VC::AttributeAt(3, 1), 0xEC);
    // An attribute set the old way reads back as its style.
    two.SetColor(0x70);
    EXPECT_EQ(two.GetStyle(), (Style{Colors::kBlack, Colors::kGray}));
}

}  // namespace
}  // namespace Zavlin::Testing
