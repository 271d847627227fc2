#include <gtest/gtest.h>
#include <zavlin/components/window.h>

#include <iterator>
#include <vector>

#include "support/console_fixture.h"
#include "support/probe_control.h"

namespace Zavlin::Testing {
namespace {

using WindowTest = ConsoleTest;

// Every key the loop polls, Tab left out.
constexpr short kKeysButTab[] = {kEnter, kSpace, kBackspace, kEscape, kLeft, kUp, kRight, kDown};

struct BoundsCase {
    const char* name;
    bool fullScreen, centered;
    uint32_t x, y, height, width;
    Bounds expected;
};

TEST_F(WindowTest, BoundsArePlacedCentredOrFullScreen) {
    const BoundsCase cases[] = {
        {"full screen ignores own geometry", true, false, 5, 5, 3, 3, {0, 0, 25, 80}},
        {"full screen wins over centred", true, true, 5, 5, 3, 3, {0, 0, 25, 80}},
        {"centred", false, true, 0, 0, 12, 65, {7, 6, 12, 65}},
        {"centred, odd differences round down", false, true, 9, 9, 10, 50, {15, 7, 10, 50}},
        {"placed", false, false, 5, 5, 12, 65, {5, 5, 12, 65}},
        {"centred, larger than the screen, starts at its edge",
         false,
         true,
         0,
         0,
         30,
         90,
         {0, 0, 30, 90}},
        {"centred, wider only", false, true, 0, 0, 10, 81, {0, 7, 10, 81}},
    };
    for (const auto& c : cases) {
        Window w(app.get());
        w.SetFullScreen(c.fullScreen);
        w.SetCentered(c.centered);
        w.SetPosition(c.x, c.y);
        w.SetSize(c.height, c.width);
        w.ComputeBounds(screen());
        uint32_t left, top, height, width;
        w.GetPosition(left, top);
        w.GetSize(height, width);
        EXPECT_EQ(left, c.expected.left) << c.name;
        EXPECT_EQ(top, c.expected.top) << c.name;
        EXPECT_EQ(height, c.expected.height) << c.name;
        EXPECT_EQ(width, c.expected.width) << c.name;
    }
}

struct FrameCase {
    const char* name;
    std::vector<int> styles;  // set one after the other
    uint32_t height, width;
    std::vector<std::u16string> rows;  // as painted from (2, 1)
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class WindowFrame : public ConsoleTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(WindowFrame, PaintsTheBoxRuleOverItsWholeRectangle) {
    const auto& c = GetParam();
    // Something below the window must be covered by it.
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 12; ++col) screen()->WriteCell(col, r, 0x07, u'.');
    Window w(app.get());
    w.SetPosition(2, 1);
    w.SetSize(c.height, c.width);
    w.SetColor(0x1E);
    for (int style : c.styles) w.SetBorderStyle(style);
    w.Draw(screen());
    // Covered exactly over its rectangle; around it the cells below are as they were.
    ScreenImage expected = Blank().Fill(0, 0, 12, 8, u'.', 0x07);
    for (size_t r = 0; r < c.rows.size(); ++r)
        expected.Text(2, 1 + static_cast<int>(r), c.rows[r], 0x1E);
    EXPECT_TRUE(SameScreen(Grid(), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowFrame,
    ::testing::Values(
        FrameCase{"double 4x6", {2}, 4, 6, {u"╔════╗", u"║    ║", u"║    ║", u"╚════╝"}},
        FrameCase{"single 3x3", {1}, 3, 3, {u"┌─┐", u"│ │", u"└─┘"}},
        FrameCase{"no border", {0}, 2, 4, {u"    ", u"    "}},
        FrameCase{"never set: no border", {}, 2, 4, {u"    ", u"    "}},
        FrameCase{"1x1", {2}, 1, 1, {u"╔"}}, FrameCase{"one row", {2}, 1, 4, {u"╔══╗"}},
        FrameCase{"one column", {2}, 4, 1, {u"╔", u"║", u"║", u"╚"}},
        FrameCase{"2x2", {2}, 2, 2, {u"╔╗", u"╚╝"}},
        FrameCase{"single after double", {2, 1}, 3, 3, {u"┌─┐", u"│ │", u"└─┘"}},
        FrameCase{"none after single", {1, 0}, 2, 3, {u"   ", u"   "}},
        FrameCase{
            "an unknown style keeps the frame it had", {2, 7}, 3, 3, {u"╔═╗", u"║ ║", u"╚═╝"}},
        FrameCase{"an unknown style first: blanks", {5}, 2, 3, {u"   ", u"   "}}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST_F(WindowTest, ZeroSizedWindowWritesNoCellButDrawsItsControls) {
    Window w(app.get());
    w.SetBorderStyle(2);
    ProbeControl c;
    w.AddControl(&c);
    w.Draw(screen());
    EXPECT_EQ(c.draws, 1);
    EXPECT_EQ(Grid().Units(0, 0, 2), u"* ");
}

TEST_F(WindowTest, ControlsAreDrawnBackToFrontRelativeToTheWindow) {
    Window w(app.get());
    w.SetPosition(10, 2);
    w.SetSize(5, 20);
    std::vector<char16_t> order;
    ProbeControl c1(u'1'), c2(u'2'), c3(u'3');
    for (auto* c : {&c1, &c2, &c3}) {
        c->SetPosition(1, 1);  // all on one cell: the last drawn shows
        w.AddControl(c);
    }
    w.Draw(screen());
    EXPECT_EQ(Grid().Units(3, 11, 1), u"1") << "the front control is drawn last, on top";
    EXPECT_EQ(c3.GetWindow(), &w);
}

TEST_F(WindowTest, FocusStepRotatesTheListAndHandsOverTheFlag) {
    Window w(app.get());
    ProbeControl c1, c2, c3;
    w.AddControl(&c1);
    w.AddControl(&c2);
    w.AddControl(&c2);  // a second add is ignored
    w.AddControl(&c3);
    ASSERT_EQ(w.GetControls(), (std::list<Control*>{&c1, &c2, &c3}));
    c1.SetFocused(true);
    w.HandleKey(kTab);
    EXPECT_EQ(w.GetControls(), (std::list<Control*>{&c2, &c3, &c1}));
    EXPECT_FALSE(c1.IsFocused());
    EXPECT_TRUE(c2.IsFocused());
    EXPECT_TRUE(c1.keys.empty() && c2.keys.empty()) << "Tab is never passed to a control";
}

TEST_F(WindowTest, OtherKeysReachOnlyTheFrontControl) {
    Window w(app.get());
    ProbeControl c1, c2;
    w.AddControl(&c1);
    w.AddControl(&c2);
    for (short key : kKeysButTab) w.HandleKey(key);
    EXPECT_EQ(c1.keys, (std::vector<short>(std::begin(kKeysButTab), std::end(kKeysButTab))));
    EXPECT_TRUE(c2.keys.empty());
    EXPECT_EQ(w.GetControls().front(), &c1);
}

TEST_F(WindowTest, KeysInAWindowWithoutControlsDoNothing) {
    Window w(app.get());
    w.HandleKey(kTab);
    for (short key : kKeysButTab) w.HandleKey(key);
    EXPECT_TRUE(w.GetControls().empty());
}

// Hidden until shown, placed where it was put (neither full-screen nor centred), black and
// without a frame.
TEST_F(WindowTest, ANewWindowIsNotPaintedAndDrawsABlackUnframedRectangleWhereItWasPut) {
    Window w(app.get());
    w.SetPosition(2, 1);
    w.SetSize(3, 4);
    app->AddWindow(&w);
    app->Repaint();
    EXPECT_EQ(VC::WriteCount(), 0) << "a hidden window is not painted";
    for (int r = 0; r < 8; ++r)
        for (int col = 0; col < 12; ++col) screen()->WriteCell(col, r, 0x07, u'.');
    w.Draw(screen());
    EXPECT_TRUE(
        SameScreen(Grid(), Blank().Fill(0, 0, 12, 8, u'.', 0x07).Fill(2, 1, 4, 3, u' ', 0)));
}

}  // namespace
}  // namespace Zavlin::Testing
