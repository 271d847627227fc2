// Which control Tab gives the focus to: exact labels and layouts are passed over, an open edit
// keeps the focus, and leaving a menu bar closes its menus first.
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

#include <memory>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;

// Derived classes get none of the treatment of their exact base.
class FancyLabel : public Label {
  public:
    FancyLabel() : Label(u"fancy") {}
};
class FancyLayout : public Layout {};
class FancyEditBox : public EditBox {};
class FancyMenuBar : public MenuBar {};

enum class Kind {
    Button,
    Label,
    Layout,
    Menu,
    CheckBox,
    EditBox,
    MenuBar,
    FancyLabel,
    FancyLayout
};

std::unique_ptr<Control> Make(Kind kind) {
    switch (kind) {
        case Kind::Button:
            return std::make_unique<Button>(u"b");
        case Kind::Label:
            return std::make_unique<Label>(u"l");
        case Kind::Layout:
            return std::make_unique<Layout>();
        case Kind::Menu:
            return std::make_unique<Menu>();
        case Kind::CheckBox:
            return std::make_unique<CheckBox>(u"c");
        case Kind::EditBox:
            return std::make_unique<EditBox>();
        case Kind::MenuBar:
            return std::make_unique<MenuBar>();
        case Kind::FancyLabel:
            return std::make_unique<FancyLabel>();
        case Kind::FancyLayout:
            return std::make_unique<FancyLayout>();
    }
    return nullptr;
}

struct TabCase {
    const char* name;
    std::vector<Kind> kinds;      // in AddControl order; the first one starts focused
    std::vector<int> focusAfter;  // index of the focused control after each Tab
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabOrder : public ConsoleTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, FocusVisitsControlsInAddOrderSkippingExactLabelsAndLayouts) {
    const auto& c = GetParam();
    Window window(app.get());
    std::vector<std::unique_ptr<Control>> controls;
    for (Kind kind : c.kinds) {
        controls.push_back(Make(kind));
        window.AddControl(controls.back().get());
    }
    controls.front()->SetFocused(true);
    for (size_t tab = 0; tab < c.focusAfter.size(); ++tab) {
        window.HandleKey(kTab);
        const int expected = c.focusAfter[tab];
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(controls[i]->IsFocused(), static_cast<int>(i) == expected)
                << "after Tab " << tab + 1 << ", control " << i;
        EXPECT_EQ(window.GetControls().front(), controls[static_cast<size_t>(expected)].get())
            << "after Tab " << tab + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tab, TabOrder,
    ::testing::Values(
        TabCase{"three_buttons", {Kind::Button, Kind::Button, Kind::Button}, {1, 2, 0, 1}},
        TabCase{"label_between_buttons", {Kind::Button, Kind::Label, Kind::Button}, {2, 0, 2}},
        TabCase{"only_labels_go_once_round", {Kind::Label, Kind::Label, Kind::Label}, {0, 0}},
        TabCase{"only_labels_and_layouts", {Kind::Layout, Kind::Label, Kind::Layout}, {0}},
        TabCase{"layout_skipped_menu_not", {Kind::Button, Kind::Layout, Kind::Menu}, {2, 0, 2}},
        TabCase{"derived_label_and_layout_take_focus",
                {Kind::Button, Kind::FancyLabel, Kind::FancyLayout},
                {1, 2, 0}},
        TabCase{"demo_main_window",
                {Kind::MenuBar, Kind::CheckBox, Kind::EditBox, Kind::Label},
                {1, 2, 0, 1}},
        TabCase{"message_box_yes_no_cancel",
                {Kind::Label, Kind::Label, Kind::Button, Kind::Button, Kind::Button},
                {2, 3, 4, 2}},
        TabCase{"single_button_keeps_focus", {Kind::Button}, {0, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, TabIsSwallowedWhileTheFocusedEditBoxIsEditing) {
    Window window(app.get());
    EditBox box;
    FancyEditBox fancy;
    Button button(u"b");
    window.AddControl(&box);
    window.AddControl(&button);
    window.AddControl(&fancy);
    box.SetFocused(true);
    box.HandleKey(kEnter);  // opens the edit
    ASSERT_TRUE(box.IsEditing());
    window.HandleKey(kTab);
    EXPECT_EQ(window.GetControls(), (std::list<Control*>{&box, &button, &fancy}));
    EXPECT_TRUE(box.IsFocused());

    box.HandleKey(kEnter);  // closes it
    window.HandleKey(kTab);
    window.HandleKey(kTab);
    fancy.HandleKey(kEnter);  // a derived box is not held back
    ASSERT_TRUE(fancy.IsEditing());
    window.HandleKey(kTab);
    EXPECT_TRUE(box.IsFocused());
    EXPECT_FALSE(fancy.IsFocused());
}

class BarTab : public ConsoleTest {
  protected:
    void Build(MenuBar& bar) {
        menu.AddItem(&entry);
        file.SetSubMenu(&menu);
        bar.AddItem(&edit);
        bar.AddItem(&file);
        window.AddControl(&bar);
        window.AddControl(&button);
        bar.SetFocused(true);
        bar.HandleKey(kRight);  // "File" current
        bar.HandleKey(kEnter);  // its menu open
        ASSERT_TRUE(menu.IsVisible());
    }
    Window window{app.get()};
    MenuItem edit{u"Edit"}, file{u"File"}, entry{u"Open"};
    Menu menu;
    Button button{u"b"};
};

TEST_F(BarTab, LeavingTheBarClosesItsMenuAndReturningShowsTheSameEntryClosed) {
    MenuBar bar;
    Build(bar);
    window.HandleKey(kTab);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_TRUE(button.IsFocused());
    EXPECT_FALSE(bar.IsFocused());
    window.HandleKey(kTab);
    EXPECT_TRUE(bar.IsFocused());
    EXPECT_EQ(bar.GetCurrentItem(), &file);

    window.SetFullScreen(true);
    screen()->Clear();
    window.Draw(screen());
    EXPECT_TRUE(SameScreen(
        Grid().Row(0),
        Row(80, {{0, 0, u" Edit ", 0x8F}, {6, 0, u" File ", 0xEC}, {12, 0, Blanks(68), 0x8F}})));
    EXPECT_TRUE(SameScreen(Grid().Row(1), ScreenImage(80, 1)));  // no menu under the bar
}

TEST_F(BarTab, ADerivedBarKeepsItsMenuOpen) {
    FancyMenuBar bar;
    Build(bar);
    window.HandleKey(kTab);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(button.IsFocused());
}

}  // namespace
}  // namespace Zavlin::Testing
