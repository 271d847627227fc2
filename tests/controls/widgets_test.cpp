// Label, Button, CheckBox and Layout: what they paint and how they take keys; and every control
// painting only what lies on the screen.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/layout.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/render.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::CheckBox;
using Controls::EditBox;
using Controls::Label;
using Controls::Layout;
using Controls::Menu;
using Controls::MenuBar;
using Controls::MenuItem;

constexpr short kAllKeys[] = {kEnter, kSpace, kBackspace, kEscape, kLeft, kUp, kRight, kDown};
constexpr short kInertKeys[] = {kBackspace, kEscape, kLeft, kUp, kRight, kDown};

class WidgetTest : public ConsoleTest {
  protected:
    // A window whose screen rectangle starts at (left, top); controls placed in it draw there.
    Window* PlacedWindow(uint32_t left, uint32_t top) {
        window = std::make_unique<Window>(app.get());
        window->SetPosition(left, top);
        // Borderless and reaching past the screen's right edge: what a control shows is cut
        // there, by the screen, as it is by the window's own edges elsewhere.
        window->SetSize(20, 80);
        window->ComputeBounds(screen());
        return window.get();
    }
    void Paint(Control& control) {
        screen()->Clear();
        control.Draw(screen());
    }
    std::unique_ptr<Window> window;
};

// ---- Label ----

struct LabelCase {
    const char* name;
    std::optional<std::pair<uint32_t, uint32_t>> windowAt;
    uint32_t x, y;
    std::u16string text;
    bool visible, focused;
    std::vector<TextRun> painted;
};

TEST_F(WidgetTest, LabelPaintsItsTextOnOneRow) {
    const std::u16string alphabet = u"ABCDEFGHIJKLMNOPQRST";
    const LabelCase cases[] = {
        {"in a window at (10, 2), label at (3, 5)",
         std::pair{10u, 2u},
         3,
         5,
         u"Ahoj",
         true,
         false,
         {{13, 7, u"Ahoj", 0x8F}}},
        {"without a window: absolute",
         std::nullopt,
         4,
         1,
         u"Ahoj",
         true,
         false,
         {{4, 1, u"Ahoj", 0x8F}}},
        {"focused: focusColor", std::nullopt, 4, 1, u"Ahoj", true, true, {{4, 1, u"Ahoj", 0xEC}}},
        {"hidden: nothing", std::nullopt, 4, 1, u"Ahoj", false, false, {}},
        {"empty: nothing", std::nullopt, 4, 1, u"", true, false, {}},
        {"accents are one cell each",
         std::nullopt,
         0,
         0,
         u"Zadejte text: ěščř",
         true,
         false,
         {{0, 0, u"Zadejte text: ěščř", 0x8F}}},
        // x + k up to the width (80) is written; column 80 is past the grid and stays there.
        {"x 70, twenty characters: the row ends at the edge",
         std::nullopt,
         70,
         3,
         alphabet,
         true,
         false,
         {{70, 3, u"ABCDEFGHIJ", 0x8F}}},
        {"window at 10, x 65: own column is tested, not the screen's",
         std::pair{10u, 2u},
         65,
         1,
         alphabet,
         true,
         false,
         {{75, 3, u"ABCDE", 0x8F}}},
    };
    ExpectPaints(screen(), cases, [&](const LabelCase& c) {
        Label label(c.text);
        label.SetPosition(c.x, c.y);
        label.SetSize(1, 5);  // no effect on what is drawn
        label.SetVisible(c.visible);
        label.SetFocused(c.focused);
        if (c.windowAt) label.SetWindow(PlacedWindow(c.windowAt->first, c.windowAt->second));
        label.Draw(screen());
    });
}

TEST_F(WidgetTest, LabelIgnoresEveryKey) {
    Label label(u"Ahoj");
    label.SetPosition(1, 1);
    for (short key : kAllKeys) label.HandleKey(key);
    Paint(label);
    EXPECT_EQ(label.GetText(), u"Ahoj");
    EXPECT_FALSE(label.IsFocused());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(1, 1, u"Ahoj", 0x8F)));
}

// ---- Button ----

struct ButtonCase {
    const char* name;
    std::u16string text;
    uint32_t height, width;
    bool visible, focused;
    std::vector<TextRun> painted;  // the button sits at screen (8, 12)
};

TEST_F(WidgetTest, ButtonCentresItsTextAndCutsWhatDoesNotFit) {
    const ButtonCase cases[] = {
        {"15 characters in 17",
         u"Zobrazit dialog",
         1,
         17,
         true,
         false,
         {{8, 12, u" Zobrazit dialog ", 0x8F}}},
        {"odd blank goes right", u"Hello", 1, 8, true, false, {{8, 12, u" Hello  ", 0x8F}}},
        {"exactly the width", u"12345678", 1, 8, true, false, {{8, 12, u"12345678", 0x8F}}},
        {"12 characters in 8", u"Hello, world", 1, 8, true, false, {{8, 12, u"Hello, .", 0x8F}}},
        {"width 1, long text", u"OK", 1, 1, true, false, {{8, 12, u".", 0x8F}}},
        {"empty text", u"", 1, 4, true, false, {{8, 12, u"    ", 0x8F}}},
        {"height 3: one row only", u"Yes", 3, 10, true, false, {{8, 12, u"   Yes    ", 0x8F}}},
        {"focused", u"Yes", 1, 10, true, true, {{8, 12, u"   Yes    ", 0xEC}}},
        {"height 0", u"Yes", 0, 10, true, false, {}},
        {"width 0", u"Yes", 1, 0, true, false, {}},
        {"hidden", u"Yes", 1, 10, false, false, {}},
    };
    ExpectPaints(screen(), cases, [&](const ButtonCase& c) {
        Button button(c.text);
        button.SetPosition(3, 7);
        button.SetSize(c.height, c.width);
        button.SetVisible(c.visible);
        button.SetFocused(c.focused);
        button.SetWindow(PlacedWindow(5, 5));
        button.Draw(screen());
    });
}

TEST(WidgetAlone, NewButtonIsOneRowEightColumns) {
    Button button(u"OK");
    EXPECT_SCREENS_EQ(Render(button, 8, 2), Screen::FromLines({"   OK   ", ""}, 0x8F));
    EXPECT_EQ(Render(button, 9, 1).AttributeAt(8, 0), 0) << "nothing past its eighth column";
}

std::vector<std::string> calls;
void HandlerA(Component* c) { calls.push_back("A:" + std::to_string(c != nullptr)); }
void HandlerB(Component*) { calls.push_back("B"); }
Component* lastOwner = nullptr;
void RecordOwner(Component* c) { lastOwner = c; }

TEST_F(WidgetTest, ButtonEnterRaisesHandlersLastAddedFirst) {
    Button button(u"OK");
    button.onClick.AddHandler(&HandlerA);
    button.onClick.AddHandler(&HandlerB);
    button.onClick.AddHandler(&RecordOwner);
    calls.clear();
    lastOwner = nullptr;
    for (short key : {kSpace, kBackspace, kEscape, kLeft, kUp, kRight, kDown})
        button.HandleKey(key);
    EXPECT_TRUE(calls.empty());
    button.HandleKey(kEnter);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A:1"}));
    EXPECT_EQ(lastOwner, &button);
}

TEST(WidgetAlone, ButtonEnterWithoutHandlersChangesNothing) {
    Button button(u"OK");
    button.HandleKey(kEnter);
    button.onClick.AddHandler(nullptr);  // ignored: nothing to call
    EXPECT_EQ(button.onClick.HandlerCount(), 0u);
    button.HandleKey(kEnter);
    EXPECT_SCREENS_EQ(Render(button, 8, 2), Screen::FromLines({"   OK   ", ""}, 0x8F));
}

Button* selfDeleting = nullptr;
void DeleteTheButton(Component*) { delete selfDeleting; }

TEST_F(WidgetTest, ButtonDeletedByItsOwnHandlerLeavesItsWindow) {
    Window* w = PlacedWindow(0, 0);
    selfDeleting = new Button(u"Pryč");
    selfDeleting->onClick.AddHandler(&DeleteTheButton);
    Button kept(u"Zůstává");
    kept.SetPosition(0, 2);
    w->AddControl(selfDeleting);
    w->AddControl(&kept);
    selfDeleting->SetFocused(true);
    w->HandleKey(kEnter);  // the front control, the doomed button, takes it
    EXPECT_EQ(w->GetControls(), (std::list<Control*>{&kept}));
    EXPECT_TRUE(kept.IsFocused()) << "the focus went on to the next control";
    screen()->Clear();
    w->Draw(screen());  // draws no freed button
    EXPECT_TRUE(SameScreen(Grid().Row(2), Row(80, {{0, 0, u"Zůstává ", 0xEC}})));
}

// ---- every control: painting limited to the screen ----

struct ClipCase {
    const char* name;
    std::function<std::unique_ptr<Control>()> make;
    bool inWindow;         // in a window whose rectangle starts at column 20, row 0
    std::u16string shown;  // the cells of screen row 0 from column 70 on; empty: nothing painted
};

std::unique_ptr<Control> Placed(std::unique_ptr<Control> control, uint32_t x, uint32_t y,
                                uint32_t width) {
    control->SetPosition(x, y);
    control->SetSize(1, width);
    return control;
}

TEST_F(WidgetTest, EveryControlPaintsOnlyWhatLiesOnTheScreen) {
    constexpr uint32_t kHuge = 0xFFFFFFFF;
    // 16 columns short of 2^32: in a window at column 20 the control starts at column 2^32 + 4,
    // far right of the screen, and must not come round to column 4.
    constexpr uint32_t kWrapping = 0xFFFFFFF0;
    const std::u16string longText(1000, u'x');
    auto button = [] { return std::make_unique<Button>(u"OK"); };
    auto edit = [] { return std::make_unique<EditBox>(u"abc"); };
    auto item = [] { return std::make_unique<MenuItem>(u"abc"); };
    auto label = [&] { return std::make_unique<Label>(longText); };
    auto check = [&] { return std::make_unique<CheckBox>(longText); };
    const ClipCase cases[] = {
        {"button as wide as it gets", [&] { return Placed(button(), 70, 0, kHuge); }, false,
         Blanks(10)},
        {"edit box as wide as it gets", [&] { return Placed(edit(), 70, 0, kHuge); }, false,
         u"abc" + Blanks(7)},
        {"menu item as wide as it gets", [&] { return Placed(item(), 70, 0, kHuge); }, false,
         u" abc" + Blanks(6)},
        {"label with a long text", [&] { return Placed(label(), 70, 0, 1); }, false,
         std::u16string(10, u'x')},
        {"check box with a long text", [&] { return Placed(check(), 70, 0, 1); }, false,
         u"[ ] " + std::u16string(6, u'x')},
        {"button past 2^32", [&] { return Placed(button(), kWrapping, 0, 40); }, true, u""},
        {"edit box past 2^32", [&] { return Placed(edit(), kWrapping, 0, 40); }, true, u""},
        {"menu item past 2^32", [&] { return Placed(item(), kWrapping, 0, 40); }, true, u""},
        {"label past 2^32", [&] { return Placed(label(), kWrapping, 0, 1); }, true, u""},
        {"check box past 2^32", [&] { return Placed(check(), kWrapping, 0, 1); }, true, u""},
        {"button on the last row there is", [&] { return Placed(button(), 0, kHuge, 8); }, false,
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Control> control = c.make();
        if (c.inWindow) control->SetWindow(PlacedWindow(20, 0));
        Paint(*control);
        ScreenImage expected = Blank();
        if (!c.shown.empty()) expected.Text(70, 0, c.shown, 0x8F);
        EXPECT_TRUE(SameScreen(Grid(), expected));
    }
}

TEST_F(WidgetTest, DrawWithoutAScreenDoesNothing) {
    Label label(u"a");
    Button button(u"b");
    CheckBox check(u"c");
    EditBox edit(u"d");
    edit.SetSize(1, 5);
    edit.SetFocused(true);
    edit.HandleKey(kEnter);  // an open edit: no input is read without a screen either
    Layout layout;
    Menu menu;
    MenuItem item(u"e");
    MenuBar bar;
    Window shownNowhere(app.get());
    for (Component* c : std::initializer_list<Component*>{&label, &button, &check, &edit, &layout,
                                                          &menu, &item, &bar, &shownNowhere})
        c->Draw(nullptr);
    EXPECT_EQ(VC::CharactersLeft(), 0u);
    EXPECT_EQ(VC::InputFlushCount(), 0);
}

// ---- CheckBox ----

struct CheckBoxCase {
    const char* name;
    std::u16string text;
    bool checked, visible, focused;
    uint32_t height, width;
    std::vector<TextRun> painted;  // the box sits at screen (13, 7)
};

TEST_F(WidgetTest, CheckBoxPaintsMarkAndTextWhateverItsSize) {
    const CheckBoxCase cases[] = {
        {"new, width 10", u"CheckBox", false, true, false, 1, 10, {{13, 7, u"[ ] CheckBox", 0x8F}}},
        {"checked", u"CheckBox", true, true, false, 1, 10, {{13, 7, u"[X] CheckBox", 0x8F}}},
        {"focused", u"CheckBox", true, true, true, 1, 10, {{13, 7, u"[X] CheckBox", 0xEC}}},
        {"empty text", u"", false, true, false, 1, 10, {{13, 7, u"[ ] ", 0x8F}}},
        {"size 0 still drawn", u"ok", false, true, false, 0, 0, {{13, 7, u"[ ] ok", 0x8F}}},
        {"hidden", u"CheckBox", true, false, false, 1, 10, {}},
    };
    ExpectPaints(screen(), cases, [&](const CheckBoxCase& c) {
        CheckBox box(c.text);
        box.SetPosition(3, 5);
        box.SetSize(c.height, c.width);
        box.SetChecked(c.checked);
        box.SetVisible(c.visible);
        box.SetFocused(c.focused);
        box.SetWindow(PlacedWindow(10, 2));
        box.Draw(screen());
    });
}

std::vector<bool> seenStates;
void RecordState(Component* c) { seenStates.push_back(static_cast<CheckBox*>(c)->IsChecked()); }

TEST(WidgetAlone, CheckBoxSpaceAndEnterFlipAndRaiseWithTheNewState) {
    CheckBox box(u"CheckBox");
    box.onChange.AddHandler(&RecordState);
    seenStates.clear();
    for (short key : kInertKeys) box.HandleKey(key);
    EXPECT_TRUE(seenStates.empty());
    EXPECT_FALSE(box.IsChecked());

    box.HandleKey(kSpace);
    box.HandleKey(kEnter);
    box.HandleKey(kEnter);
    EXPECT_EQ(seenStates, (std::vector<bool>{true, false, true}));
    EXPECT_SCREENS_EQ(Render(box, 12, 2), Screen::FromLines({"[X] CheckBox", ""}, 0x8F));
}

TEST_F(WidgetTest, CheckBoxSetCheckedRaisesNothingAndHiddenBoxStillFlips) {
    CheckBox box(u"x");
    box.onChange.AddHandler(&RecordState);
    seenStates.clear();
    box.SetChecked(true);
    EXPECT_TRUE(seenStates.empty());
    box.SetVisible(false);
    box.HandleKey(kSpace);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(seenStates, (std::vector<bool>{false}));
}

// ---- Layout ----

struct LayoutCase {
    const char* name;
    int style;
    uint32_t height, width;
    bool visible;
    std::vector<std::u16string> rows;  // painted from screen column 5, row 3
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutBox : public WidgetTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutBox, PaintsTheBoxRuleInItsColour) {
    const auto& c = GetParam();
    Layout layout;
    layout.SetPosition(3, 2);
    layout.SetSize(c.height, c.width);
    layout.SetBorderStyle(c.style);
    layout.SetColor(0x1E);
    layout.SetFocusColor(0x4F);
    layout.SetFocused(true);  // never painted in focusColor
    layout.SetVisible(c.visible);
    layout.SetWindow(PlacedWindow(2, 1));
    Paint(layout);
    ScreenImage expected = Blank();
    for (size_t i = 0; i < c.rows.size(); ++i)
        expected.Text(5, 3 + static_cast<int>(i), c.rows[i], 0x1E);
    EXPECT_TRUE(SameScreen(Grid(), expected));
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutBox,
    ::testing::Values(
        LayoutCase{"single 3x4", 1, 3, 4, true, {u"┌──┐", u"│  │", u"└──┘"}},
        LayoutCase{"double 4x5", 2, 4, 5, true, {u"╔═══╗", u"║   ║", u"║   ║", u"╚═══╝"}},
        LayoutCase{"hidden still paints", 2, 2, 3, false, {u"╔═╗", u"╚═╝"}},
        LayoutCase{"no border: blanks", 0, 2, 3, true, {u"   ", u"   "}},
        LayoutCase{"one column", 1, 3, 1, true, {u"┌", u"│", u"└"}},
        LayoutCase{"one row", 1, 1, 4, true, {u"┌──┐"}}, LayoutCase{"1x1", 2, 1, 1, true, {u"╔"}},
        LayoutCase{"two columns", 1, 3, 2, true, {u"┌┐", u"││", u"└┘"}},
        LayoutCase{"height 0", 1, 0, 4, true, {}}, LayoutCase{"width 0", 1, 3, 0, true, {}}),
    [](const auto& test) {
        std::string name;
        for (const char* p = test.param.name; *p; ++p)
            name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return name;
    });

TEST_F(WidgetTest, LayoutIgnoresEveryKey) {
    Layout layout;
    layout.SetSize(2, 2);
    layout.SetBorderStyle(1);
    for (short key : kAllKeys) layout.HandleKey(key);
    Paint(layout);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u"┌┐", 0x8F).Text(0, 1, u"└┘", 0x8F)));
}

}  // namespace
}  // namespace Zavlin::Testing
