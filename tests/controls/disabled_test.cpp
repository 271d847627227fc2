// Disabled controls: drawn in the disabled colour, passed over by Tab, Shift+Tab, the mouse and
// hotkeys, deaf to keys and clicks; the focus leaves a control that is disabled; a disabled menu
// item is passed over by Up and Down and never runs.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;

class DisabledTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window.SetPosition(0, 0);
        window.SetSize(10, 40);
        first.SetPosition(1, 1);
        middle.SetPosition(1, 2);
        last.SetPosition(1, 3);
        for (Control* c : {static_cast<Control*>(&first), static_cast<Control*>(&middle),
                           static_cast<Control*>(&last)})
            window.AddControl(c);
        first.SetFocused(true);
        middle.onChange.AddHandler([this](Component*) { ++flips; });
        window.Draw(screen());
    }
    void Click(int x, int y) {
        window.HandleEvent(InputEvent::Mouse(MouseAction::Press, x, y));
        window.HandleEvent(InputEvent::Mouse(MouseAction::Release, x, y));
    }
    Window window{app.get()};
    Button first{u"one"}, last{u"three"};
    CheckBox middle{u"two"};
    int flips = 0;
};

TEST_F(DisabledTest, TabShiftTabAndTheMousePassOverIt) {
    middle.SetEnabled(false);
    window.HandleKey(kTab);
    EXPECT_TRUE(last.IsFocused());
    window.HandleEvent(InputEvent::Key(Console::kVkTab, kShift));
    EXPECT_TRUE(first.IsFocused());
    EXPECT_FALSE(window.FocusControl(&middle));
    Click(2, 2);  // on the check box
    EXPECT_TRUE(first.IsFocused());
    EXPECT_FALSE(middle.IsChecked());
    EXPECT_EQ(window.GetControlAt(2, 2), nullptr);

    middle.SetEnabled(true);
    Click(2, 2);
    EXPECT_TRUE(middle.IsFocused());
    EXPECT_TRUE(middle.IsChecked());
}

TEST_F(DisabledTest, AFocusedControlDisabledPassesTheFocusOnAndTakesNoKeys) {
    window.HandleKey(kTab);
    ASSERT_TRUE(middle.IsFocused());
    middle.SetEnabled(false);
    middle.HandleKey(kSpace);  // even asked directly
    EXPECT_FALSE(middle.HandleEvent(InputEvent::Mouse(MouseAction::Release, 2, 2)));
    window.HandleKey(kSpace);  // the window passes the focus on first, then the key goes there
    EXPECT_TRUE(last.IsFocused());
    EXPECT_FALSE(middle.IsFocused());
    EXPECT_EQ(flips, 0);

    // The only control that could have it: it keeps the flag but gets no key.
    first.SetEnabled(false);
    last.SetEnabled(false);
    window.HandleKey(kTab);
    window.HandleKey(kSpace);
    EXPECT_EQ(flips, 0);
}

TEST_F(DisabledTest, DrawnInTheDisabledColourFocusedOrNot) {
    struct Case {
        const char* name;
        bool focused;
        uint16_t disabledColor;
    };
    const Case cases[] = {{"default", false, 0}, {"focused", true, 0}, {"own colour", false, 0x70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckBox box(u"x");
        box.SetPosition(2, 1);
        if (c.disabledColor) box.SetDisabledColor(c.disabledColor);
        box.SetFocused(c.focused);
        box.SetEnabled(false);
        screen()->Clear();
        box.Draw(screen());
        const uint16_t expected = c.disabledColor ? c.disabledColor : 0x87;
        EXPECT_TRUE(SameScreen(Grid(), Blank().Text(2, 1, u"[ ] x", expected)));
        EXPECT_NE(expected, box.GetFocusColor());
    }
    ListBox list;
    list.SetSize(2, 3);
    list.AddItem(u"a");
    list.SetFocused(true);
    list.SetEnabled(false);
    screen()->Clear();
    list.Draw(screen());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u"a  ", 0x87).Text(0, 1, u"   ", 0x87)));
}

TEST_F(ConsoleTest, ADisabledMenuItemIsPassedOverByUpAndDownAndNeverRuns) {
    Window window(app.get());
    window.SetFullScreen(true);
    MenuBar bar;
    MenuItem file(u"File"), edit(u"Edit"), open(u"Open"), save(u"Save"), quit(u"Quit");
    Menu menu;
    menu.AddItem(&open);
    menu.AddItem(&save);
    menu.AddItem(&quit);
    file.SetSubMenu(&menu);
    bar.AddItem(&file);
    bar.AddItem(&edit);
    window.AddControl(&bar);
    int runs = 0;
    for (MenuItem* item : {&open, &save, &quit, &edit})
        item->onClick.AddHandler([&runs](Component*) { ++runs; });
    bar.SetFocused(true);
    save.SetEnabled(false);
    edit.SetEnabled(false);

    EXPECT_FALSE(window.HandleEvent(InputEvent::Key('E', kAlt)));  // its hotkey: nothing
    bar.HandleKey(kEnter);                                         // File's menu open
    ASSERT_TRUE(menu.IsVisible());
    bar.HandleKey(kDown);
    EXPECT_EQ(menu.GetSelectedItem(), &quit);
    bar.HandleKey(kUp);
    EXPECT_EQ(menu.GetSelectedItem(), &open);
    EXPECT_FALSE(window.HandleEvent(InputEvent::Key('S', 0, u"s")));  // its letter: nothing
    window.Draw(screen());
    EXPECT_EQ(Grid().At(2, 3).Attributes, 0x87);  // "Save", greyed
    menu.Select(&save);
    bar.HandleKey(kEnter);
    save.Choose();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(menu.IsVisible());

    quit.SetEnabled(false);  // with no other item enabled, the selection stays
    menu.Select(&open);
    bar.HandleKey(kDown);
    EXPECT_EQ(menu.GetSelectedItem(), &open);
    bar.HandleKey(kEnter);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace Zavlin::Testing
