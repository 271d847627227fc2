// MenuItem, Menu and MenuBar on their own: layout, colours and keys, driven by direct calls.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Menu;
using Controls::MenuBar;
using Controls::MenuItem;
using VirtualConsole::Tick;

class MenuTest : public ConsoleTest {
  protected:
    Window* PlacedWindow(uint32_t left, uint32_t top, uint32_t height = 10, uint32_t width = 40) {
        window = std::make_unique<Window>(app.get());
        window->SetPosition(left, top);
        window->SetSize(height, width);
        window->ComputeBounds(screen());
        return window.get();
    }
    void Paint(Control& control) {
        screen()->Clear();
        control.Draw(screen());
    }
    std::unique_ptr<Window> window;
};

std::vector<std::string> events;
Menu* watchedMenu = nullptr;
MenuItem* watchedItem = nullptr;
void OnFirst(Component*) {
    events.push_back(std::string("first menuOpen=") +
                     (watchedMenu && watchedMenu->IsVisible() ? "1" : "0") +
                     " itemFocused=" + (watchedItem && watchedItem->IsFocused() ? "1" : "0"));
}
void OnSecond(Component*) { events.push_back("second"); }

// ---- MenuItem ----

struct ItemCase {
    const char* name;
    std::u16string text;
    uint32_t width;
    bool centered, focused, visible;
    std::vector<TextRun> painted;  // the item sits at screen (11, 6)
};

TEST_F(MenuTest, ItemPaintsLeftAlignedOrCentredAndNeverPastItsCells) {
    const ItemCase cases[] = {
        {"left-aligned: blank, text, width - n blanks",
         u"Alpha",
         12,
         false,
         false,
         true,
         {{11, 6, u" Alpha       ", 0x8F}}},
        {"centred, odd blank after the text",
         u"abc",
         8,
         true,
         false,
         true,
         {{11, 6, u"  abc   ", 0x8F}}},
        {"centred, even", u"abc", 7, true, false, true, {{11, 6, u"  abc  ", 0x8F}}},
        {"focused", u"abc", 5, false, true, true, {{11, 6, u" abc  ", 0xEC}}},
        {"hidden still paints", u"abc", 5, false, false, false, {{11, 6, u" abc  ", 0x8F}}},
        {"text longer than the width, left-aligned",
         u"abcdefgh",
         3,
         false,
         false,
         true,
         {{11, 6, u" abc", 0x8F}}},
        {"text longer than the width, centred",
         u"abcdefgh",
         3,
         true,
         false,
         true,
         {{11, 6, u"abc", 0x8F}}},
        {"width 0, left-aligned", u"abc", 0, false, false, true, {{11, 6, u" ", 0x8F}}},
        {"width 0, centred", u"abc", 0, true, false, true, {}},
    };
    ExpectPaints(screen(), cases, [&](const ItemCase& c) {
        MenuItem item(c.text);
        item.SetPosition(1, 2);
        item.SetSize(1, c.width);
        item.SetTextCentered(c.centered);
        item.SetFocused(c.focused);
        item.SetVisible(c.visible);
        item.SetWindow(PlacedWindow(10, 4, 10, 12));
        item.Draw(screen());
    });
}

TEST_F(MenuTest, ItemEnterOpensItsClosedSubMenuWithoutRaisingOnClick) {
    Menu menu;
    MenuItem inner(u"Inner");
    menu.AddItem(&inner);
    MenuItem item(u"File");
    item.SetSubMenu(&menu);
    item.onClick.AddHandler(&OnSecond);
    events.clear();
    item.HandleKey(kEnter);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_TRUE(events.empty());
}

TEST_F(MenuTest, ItemKeysThatChangeNothing) {
    struct Case {
        const char* name;
        bool hasSubMenu;
        short key;
    };
    const Case cases[] = {
        {"Enter, no sub-menu, no handler", false, kEnter},
        {"Escape, no sub-menu", false, kEscape},
        {"Escape, sub-menu closed", true, kEscape},
        {"Space, sub-menu closed", true, kSpace},
        {"Down, sub-menu closed", true, kDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu;
        MenuItem inner(u"Inner");
        menu.AddItem(&inner);
        MenuItem item(u"File");
        if (c.hasSubMenu) item.SetSubMenu(&menu);
        item.SetFocused(true);
        item.HandleKey(c.key);
        EXPECT_EQ(menu.IsVisible(), !c.hasSubMenu);  // a detached menu keeps its default
        EXPECT_TRUE(item.IsFocused());
    }
}

TEST_F(MenuTest, ItemPassesOnlyEnterAndEscapeToItsOpenSubMenu) {
    Menu menu;
    MenuItem a(u"A"), b(u"B");
    menu.AddItem(&a);
    menu.AddItem(&b);
    MenuItem item(u"File");
    item.SetSubMenu(&menu);
    item.HandleKey(kEnter);  // opens
    item.HandleKey(kDown);   // not passed on
    EXPECT_EQ(menu.GetSelectedItem(), &a);
    item.HandleKey(kEscape);
    EXPECT_FALSE(menu.IsVisible());
}

TEST_F(MenuTest, ItemWithoutBarActivatesItsHandlers) {
    MenuItem item(u"Quit");
    item.onClick.AddHandler(&OnFirst);
    item.onClick.AddHandler(&OnSecond);
    watchedMenu = nullptr;
    watchedItem = &item;
    item.SetFocused(true);
    events.clear();
    item.HandleKey(kEnter);
    EXPECT_EQ(events, (std::vector<std::string>{"second", "first menuOpen=0 itemFocused=1"}));
}

// An open menu attached to an item starts closed: the item paints itself and not the menu, and
// the first Enter opens it.
TEST_F(MenuTest, SetSubMenuClosesAnOpenMenu) {
    Menu menu;
    MenuItem inner(u"Inner");
    menu.AddItem(&inner);
    menu.SetVisible(true);
    MenuItem item(u"File");
    item.SetSubMenu(&menu);
    Paint(item);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u" File    ", 0x8F)));
    item.HandleKey(kEnter);
    EXPECT_TRUE(menu.IsVisible());
}

TEST_F(MenuTest, CloseSubMenuClosesTheChainInnermostFirstAndKeepsSelections) {
    MenuItem root(u"Root");
    Menu outer, inner;
    MenuItem first(u"first"), more(u"more"), deep(u"deep");
    outer.AddItem(&first);
    outer.AddItem(&more);
    inner.AddItem(&deep);
    root.SetSubMenu(&outer);
    more.SetSubMenu(&inner);
    outer.SetVisible(true);
    outer.HandleKey(kDown);  // "more" selected
    inner.SetVisible(true);
    for (Component* c : std::initializer_list<Component*>{&root, &outer, &more, &inner, &deep})
        c->SetFocused(true);

    root.CloseSubMenu();
    for (Component* c : std::initializer_list<Component*>{&root, &outer, &more, &inner, &deep}) {
        EXPECT_FALSE(c->IsFocused());
    }
    EXPECT_FALSE(outer.IsVisible());
    EXPECT_FALSE(inner.IsVisible());
    EXPECT_EQ(outer.GetSelectedItem(), &more);

    MenuItem lone(u"lone");
    lone.SetFocused(true);
    lone.CloseSubMenu();
    EXPECT_FALSE(lone.IsFocused());
}

// ---- Menu ----

class MenuPaint : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (MenuItem* item : {&alpha, &settings, &end}) menu.AddItem(item);
        menu.SetWindow(PlacedWindow(2, 1));
    }
    // The three-item menu as painted from window (2, 1), item `selected` highlighted.
    ScreenImage ThreeItems(int selected) {
        const std::u16string texts[] = {u" Alpha       ", u" Nastavení   ", u" Kon         "};
        ScreenImage expected =
            Blank().Paint({{2, 2, u"╔═════════════╗", 0x8F}, {2, 6, u"╚═════════════╝", 0x8F}});
        for (int i = 0; i < 3; ++i)
            expected.Paint({{2, 3 + i, u"║", 0x8F},
                            {3, 3 + i, texts[i], uint16_t(i == selected ? 0xEC : 0x8F)},
                            {16, 3 + i, u"║", 0x8F}});
        return expected;
    }
    Menu menu;
    MenuItem alpha{u"Alpha"}, settings{u"Nastavení"}, end{u"Kon"};
};

TEST_F(MenuPaint, FramesItsItemsUnderTheBarRowSelectionHighlighted) {
    Paint(menu);
    EXPECT_TRUE(SameScreen(Grid(), ThreeItems(0)));
    EXPECT_EQ(menu.GetMaxTextLength(), 9u);
}

TEST_F(MenuPaint, UpAndDownMoveTheSelectionAndWrap) {
    struct Case {
        const char* name;
        std::vector<short> keys;
        int selected;
    };
    const Case cases[] = {
        {"Down", {kDown}, 1},
        {"Down from the last wraps to the first", {kDown, kDown, kDown}, 0},
        {"Up from the first wraps to the last", {kUp}, 2},
        {"Up, Up", {kUp, kUp}, 1},
        {"Down, Up", {kDown, kUp}, 0},
        {"other keys change nothing", {kLeft, kRight, kSpace, kBackspace, kTab}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Menu fresh;
        for (MenuItem* item : {&alpha, &settings, &end}) {
            item->SetFocused(false);
            fresh.AddItem(item);
        }
        fresh.SetWindow(window.get());
        Paint(fresh);
        for (short key : c.keys) fresh.HandleKey(key);
        MenuItem* all[] = {&alpha, &settings, &end};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i]->IsFocused(), i == c.selected) << i;
        Paint(fresh);
        EXPECT_TRUE(SameScreen(Grid(), ThreeItems(c.selected)));
        EXPECT_TRUE(fresh.IsVisible());
    }
}

TEST_F(MenuPaint, EscapeClosesTheMenuAndAClosedMenuPaintsNothing) {
    menu.SetFocused(true);
    menu.HandleKey(kEscape);
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FALSE(menu.IsFocused());
    Paint(menu);
    EXPECT_TRUE(SameScreen(Grid(), Blank()));
}

TEST_F(MenuPaint, EnterOnAnItemWithoutHandlersLeavesTheMenuOpen) {
    menu.HandleKey(kEnter);
    EXPECT_TRUE(menu.IsVisible());
    Paint(menu);
    EXPECT_TRUE(SameScreen(Grid(), ThreeItems(0)));
}

TEST_F(MenuPaint, EnterWithoutABarClosesThisMenuThenRunsTheHandlers) {
    settings.onClick.AddHandler(&OnFirst);
    watchedMenu = &menu;
    watchedItem = &settings;
    events.clear();
    Paint(menu);  // painted straight, not from a bar item: no bar
    ASSERT_EQ(menu.GetBar(), nullptr);
    menu.HandleKey(kDown);
    menu.HandleKey(kEnter);
    EXPECT_EQ(events, (std::vector<std::string>{"first menuOpen=0 itemFocused=0"}));
    EXPECT_FALSE(menu.IsVisible());
}

TEST_F(MenuPaint, AlwaysFramedWithDoubleLines) {
    menu.SetBorderStyle(1);
    Paint(menu);
    EXPECT_TRUE(SameScreen(Grid(), ThreeItems(0)));
}

TEST_F(MenuTest, OneItemStaysSelectedWhateverTheKey) {
    Menu menu;
    MenuItem only(u"Only");
    menu.AddItem(&only);
    menu.SetWindow(PlacedWindow(0, 0));
    for (short key : {kUp, kDown, kDown}) menu.HandleKey(key);
    Paint(menu);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Paint({{0, 1, u"╔════════╗", 0x8F},
                                                  {0, 2, u"║", 0x8F},
                                                  {1, 2, u" Only   ", 0xEC},
                                                  {9, 2, u"║", 0x8F},
                                                  {0, 3, u"╚════════╝", 0x8F}})));
}

TEST_F(MenuTest, EmptyMenuPaintsItsFrameAndIgnoresEveryKey) {
    Menu menu;
    menu.SetWindow(PlacedWindow(4, 2));
    for (short key : {kUp, kDown, kEnter, kEscape}) menu.HandleKey(key);
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(menu.GetSelectedItem(), nullptr);
    Paint(menu);
    EXPECT_TRUE(
        SameScreen(Grid(), Blank().Paint({{4, 3, u"╔════╗", 0x8F}, {4, 4, u"╚════╝", 0x8F}})));
}

TEST_F(MenuTest, WidthFollowsTheLongestTextEverAdded) {
    Menu menu;
    MenuItem longer(u"Dlouhá"), shorter(u"x");
    menu.AddItem(&longer);
    menu.AddItem(&shorter);
    EXPECT_EQ(menu.GetMaxTextLength(), 6u);
    menu.SetWindow(PlacedWindow(0, 0));
    Paint(menu);
    EXPECT_TRUE(SameScreen(
        Grid().Row(3),
        Row(80, {{0, 0, u"║", 0x8F}, {1, 0, u" x        ", 0x8F}, {11, 0, u"║", 0x8F}})));
}

TEST_F(MenuTest, CentredItemLeavesTheLastInsideColumnToTheMenu) {
    Menu menu;
    MenuItem item(u"abcde");
    item.SetTextCentered(true);
    menu.AddItem(&item);
    menu.SetColor(0x1F);
    menu.SetFocusColor(0x2E);
    menu.SetWindow(PlacedWindow(0, 0));
    Paint(menu);
    // Inside columns 1 to 9; the centred item is 8 wide and leaves column 9 to the menu.
    EXPECT_TRUE(SameScreen(Grid().Row(2), Row(80, {{0, 0, u"║", 0x1F},
                                                   {1, 0, u" abcde  ", 0x2E},
                                                   {9, 0, u" ", 0x1F},
                                                   {10, 0, u"║", 0x1F}})));
}

TEST_F(MenuTest, ItemTextLengthenedAfterAddItemStaysInsideTheFrame) {
    Menu menu;
    MenuItem item(u"ab");
    menu.AddItem(&item);
    item.SetText(u"abcdefghij");
    menu.SetWindow(PlacedWindow(0, 0));
    Paint(menu);
    EXPECT_TRUE(SameScreen(
        Grid().Row(2), Row(80, {{0, 0, u"║", 0x8F}, {1, 0, u" abcde", 0xEC}, {7, 0, u"║", 0x8F}})));
}

TEST_F(MenuTest, KeysGoToTheOpenSubMenuOfTheSelectedItem) {
    Menu outer, inner;
    MenuItem first(u"first"), more(u"more"), deep1(u"deep1"), deep2(u"deep2");
    outer.AddItem(&more);
    outer.AddItem(&first);
    inner.AddItem(&deep1);
    inner.AddItem(&deep2);
    more.SetSubMenu(&inner);
    inner.SetVisible(true);  // a sub-menu inside a menu opens only when the program says so

    outer.HandleKey(kDown);
    EXPECT_EQ(outer.GetSelectedItem(), &more);
    EXPECT_EQ(inner.GetSelectedItem(), &deep2);
    outer.HandleKey(kEscape);  // closes only the innermost
    EXPECT_FALSE(inner.IsVisible());
    EXPECT_TRUE(outer.IsVisible());
    outer.HandleKey(kDown);
    EXPECT_EQ(outer.GetSelectedItem(), &first);
    outer.HandleKey(kUp);
    outer.HandleKey(kEnter);  // never opens the item's own sub-menu
    EXPECT_FALSE(inner.IsVisible());
}

// ---- MenuBar ----

class BarPaint : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (MenuItem* item : {&file, &view, &x}) bar.AddItem(item);
        bar.SetWindow(PlacedWindow(0, 0, 5, 20));
    }
    // Row 0 with entry `current` in `attribute`: " abc " 0-4, " abcde " 5-11, " x " 12-14.
    static ScreenImage Row0(int current, uint16_t attribute) {
        const std::u16string texts[] = {u" abc ", u" abcde ", u" x "};
        const int at[] = {0, 5, 12};
        std::vector<TextRun> runs;
        for (int i = 0; i < 3; ++i)
            runs.push_back({at[i], 0, texts[i], uint16_t(i == current ? attribute : 0x8F)});
        runs.push_back({15, 0, Blanks(5), 0x8F});
        return Row(80, runs);
    }
    MenuBar bar;
    MenuItem file{u"abc"}, view{u"abcde"}, x{u"x"};
};

TEST_F(BarPaint, LaysOutEntriesLeftToRightAndFillsTheRow) {
    bar.SetFocused(true);
    Paint(bar);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Overlay(0, 0, Row0(0, 0xEC))));
    bar.SetFocused(false);
    Paint(bar);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Overlay(0, 0, Row0(0, 0x8F))));
}

TEST_F(BarPaint, LeftAndRightMoveTheCurrentEntryAndWrap) {
    struct Case {
        const char* name;
        std::vector<short> keys;
        int current;
    };
    const Case cases[] = {
        {"Right", {kRight}, 1},
        {"Right on the last wraps to the first", {kRight, kRight, kRight}, 0},
        {"Left on the first wraps to the last", {kLeft}, 2},
        {"Left, Left", {kLeft, kLeft}, 1},
        {"no menu open: Escape, Up, Down, Space, Backspace do nothing",
         {kEscape, kUp, kDown, kSpace, kBackspace},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuBar fresh;
        for (MenuItem* item : {&file, &view, &x}) fresh.AddItem(item);
        fresh.SetWindow(window.get());
        fresh.SetFocused(true);
        Paint(fresh);
        for (short key : c.keys) fresh.HandleKey(key);
        Paint(fresh);
        EXPECT_TRUE(SameScreen(Grid(), Blank().Overlay(0, 0, Row0(c.current, 0xEC))));
    }
}

TEST_F(MenuTest, BarWithOneEntryKeepsItCurrent) {
    MenuBar bar;
    MenuItem only(u"abc");
    bar.AddItem(&only);
    bar.SetWindow(PlacedWindow(0, 0, 5, 10));
    bar.SetFocused(true);
    for (short key : {kRight, kLeft, kRight}) {
        bar.HandleKey(key);
        Paint(bar);
        EXPECT_TRUE(
            SameScreen(Grid().Row(0), Row(80, {{0, 0, u" abc ", 0xEC}, {5, 0, Blanks(5), 0x8F}})));
    }
}

TEST_F(BarPaint, EnterOpensTheMenuUnderTheBarAndWhileOpenLeftRightDoNothing) {
    Menu menu;
    MenuItem one(u"one"), two(u"two");
    menu.AddItem(&one);
    menu.AddItem(&two);
    view.SetSubMenu(&menu);
    bar.SetFocused(true);
    bar.HandleKey(kRight);
    bar.HandleKey(kEnter);
    EXPECT_TRUE(menu.IsVisible());
    for (short key : {kLeft, kRight, kSpace, kBackspace}) bar.HandleKey(key);
    bar.HandleKey(kDown);
    Paint(bar);
    EXPECT_TRUE(SameScreen(
        Grid(),
        Blank()
            .Overlay(0, 0, Row0(1, 0xEC))
            .Overlay(0, 1, Row(80, {{0, 0, u"╔═══════╗", 0x8F}}))
            .Overlay(0, 2,
                     Row(80, {{0, 0, u"║", 0x8F}, {1, 0, u" one   ", 0x8F}, {8, 0, u"║", 0x8F}}))
            .Overlay(0, 3,
                     Row(80, {{0, 0, u"║", 0x8F}, {1, 0, u" two   ", 0xEC}, {8, 0, u"║", 0x8F}}))
            .Overlay(0, 4, Row(80, {{0, 0, u"╚═══════╝", 0x8F}}))));

    bar.HandleKey(kEscape);
    EXPECT_FALSE(menu.IsVisible());
    bar.HandleKey(kRight);  // moves along the bar again
    Paint(bar);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Overlay(0, 0, Row0(2, 0xEC))));
}

TEST_F(BarPaint, EnterOnAnEntryWithoutMenuClearsItsHighlightThenRunsItsHandlers) {
    file.onClick.AddHandler(&OnFirst);
    watchedMenu = nullptr;
    watchedItem = &file;
    events.clear();
    bar.SetFocused(true);
    Paint(bar);  // the bar links its items
    bar.HandleKey(kEnter);
    EXPECT_EQ(events, (std::vector<std::string>{"first menuOpen=0 itemFocused=0"}));
}

TEST_F(BarPaint, CoversTheWindowsTopFrameRowAndPaintsWhenHidden) {
    window->SetBorderStyle(2);
    window->SetColor(0x1F);
    window->AddControl(&bar);
    bar.SetVisible(false);
    screen()->Clear();
    window->Draw(screen());
    EXPECT_TRUE(SameScreen(Grid().Row(0), Row0(0, 0x8F)));
    EXPECT_TRUE(
        SameScreen(Grid().Row(1),
                   Row(80, {{0, 0, u"║", 0x1F}, {1, 0, Blanks(18), 0x1F}, {19, 0, u"║", 0x1F}})));
}

TEST_F(MenuTest, BarWithoutItemsPaintsOnlyTheFillAndIgnoresKeys) {
    MenuBar bar;
    bar.SetColor(0x3F);
    bar.SetWindow(PlacedWindow(5, 2, 4, 12));
    for (short key : {kEnter, kLeft, kRight, kEscape, kDown}) bar.HandleKey(key);
    bar.CloseMenus();
    EXPECT_EQ(bar.GetCurrentItem(), nullptr);
    Paint(bar);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Paint({{5, 2, Blanks(12), 0x3F}})));
}

TEST_F(MenuTest, BarEntriesWiderThanTheWindowRunPastItWithoutFill) {
    MenuBar bar;
    MenuItem a(u"abcdef"), b(u"ghijk");
    bar.AddItem(&a);
    bar.AddItem(&b);
    bar.SetWindow(PlacedWindow(70, 3, 4, 10));
    Paint(bar);
    // Columns 70 to 84 would be painted; the grid ends at 79 and nothing wraps to row 4.
    EXPECT_TRUE(SameScreen(Grid(), Blank().Paint({{70, 3, u" abcdef  g", 0x8F}})));
}

TEST_F(MenuTest, BarFillsTheLastCellWhenOnlyOneIsLeft) {
    MenuBar bar;
    MenuItem a(u"abc"), b(u"x");
    bar.AddItem(&a);
    bar.AddItem(&b);
    bar.SetWindow(PlacedWindow(10, 3, 4, 9));  // " abc " and " x " take 8 of the 9 columns
    // The last entry current: its trailing blank falls on the last cell, which the fill takes.
    bar.SetFocused(true);
    bar.HandleKey(kLeft);
    Paint(bar);
    EXPECT_TRUE(SameScreen(
        Grid(),
        Blank().Paint({{10, 3, u" abc ", 0x8F}, {15, 3, u" x ", 0xEC}, {18, 3, u" ", 0x8F}})));
}

// ---- null arguments, cycles, items and menus deleted while listed ----

TEST_F(MenuTest, SetSubMenuWithNullDetachesTheMenu) {
    Menu menu;
    MenuItem inner(u"Inner");
    menu.AddItem(&inner);
    MenuItem item(u"File");
    item.SetSubMenu(&menu);
    item.onClick.AddHandler(&OnSecond);
    item.SetSubMenu(nullptr);
    EXPECT_EQ(item.GetSubMenu(), nullptr);
    events.clear();
    item.HandleKey(kEnter);  // activated now, nothing opened
    EXPECT_EQ(events, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(menu.IsVisible());
}

TEST_F(MenuTest, NullItemsAreNotAdded) {
    Menu menu;
    MenuBar bar;
    menu.AddItem(nullptr);
    bar.AddItem(nullptr);
    EXPECT_TRUE(menu.GetItems().empty());
    EXPECT_TRUE(bar.GetItems().empty());
    EXPECT_EQ(menu.GetSelectedItem(), nullptr);
    EXPECT_EQ(bar.GetCurrentItem(), nullptr);
    bar.SetWindow(PlacedWindow(0, 0, 5, 20));
    menu.SetWindow(window.get());
    Paint(bar);
    menu.Draw(screen());
    for (short key : {kEnter, kEscape, kUp, kDown, kLeft, kRight}) {
        menu.HandleKey(key);
        bar.HandleKey(key);
    }
    bar.CloseMenus();
    EXPECT_TRUE(SameScreen(Grid().Row(0), Row(80, {{0, 0, Blanks(20), 0x8F}})));
}

TEST_F(MenuTest, SubMenusThatWouldContainThemselvesAreRefused) {
    // top > item > sub > deep: attaching top or sub below deep, or adding to sub an item whose
    // menus hold sub, would close a loop.
    Menu top, sub, other;
    MenuItem item(u"item"), deep(u"deep"), carrier(u"carrier"), spare(u"spare");
    top.AddItem(&item);
    item.SetSubMenu(&sub);
    sub.AddItem(&deep);

    item.SetSubMenu(&top);  // its own menu
    EXPECT_EQ(item.GetSubMenu(), &sub) << "refused: the item keeps its sub-menu";
    deep.SetSubMenu(&top);  // two levels up
    deep.SetSubMenu(&sub);  // its own menu
    EXPECT_EQ(deep.GetSubMenu(), nullptr);
    carrier.SetSubMenu(&top);
    sub.AddItem(&carrier);  // carrier's menus hold sub already
    EXPECT_EQ(sub.GetItems(), (std::list<MenuItem*>{&deep}));
    top.AddItem(&carrier);  // top > carrier > top
    EXPECT_EQ(top.GetItems(), (std::list<MenuItem*>{&item}));

    // The same menu below two items is no loop.
    spare.SetSubMenu(&sub);
    other.AddItem(&spare);
    EXPECT_EQ(spare.GetSubMenu(), &sub);
    EXPECT_EQ(other.GetItems(), (std::list<MenuItem*>{&spare}));

    // Everything open: painting and keys reach an end.
    MenuItem root(u"root");
    root.SetSubMenu(&top);
    root.SetWindow(PlacedWindow(0, 0));
    top.SetVisible(true);
    sub.SetVisible(true);
    Paint(root);
    EXPECT_EQ(Grid().Units(1, 0, 11), u"╔════════╗ ");
    root.HandleKey(kEscape);
    root.CloseSubMenu();
    EXPECT_FALSE(top.IsVisible() || sub.IsVisible());
}

MenuItem* doomedItem = nullptr;
void DeleteTheItem(Component*) { delete doomedItem; }

TEST_F(MenuTest, AnItemDeletedByItsOwnHandlerLeavesItsMenu) {
    Menu menu;
    MenuItem kept(u"kept");
    doomedItem = new MenuItem(u"doomed");
    doomedItem->onClick.AddHandler(&DeleteTheItem);
    menu.AddItem(doomedItem);
    menu.AddItem(&kept);
    menu.SetVisible(true);
    menu.HandleKey(kEnter);  // the selected item, the doomed one
    EXPECT_EQ(menu.GetItems(), (std::list<MenuItem*>{&kept}));
    EXPECT_EQ(menu.GetSelectedItem(), &kept);
    menu.SetVisible(true);
    Paint(menu);
    EXPECT_EQ(Grid().Units(2, 0, 8), u"║ kept  ");
}

TEST_F(MenuTest, DeletedItemsLeaveTheirBarAndADeletedMenuItsItem) {
    MenuBar bar;
    MenuItem kept(u"kept");
    auto doomed = std::make_unique<MenuItem>(u"doomed");
    bar.AddItem(doomed.get());
    bar.AddItem(&kept);
    auto menu = std::make_unique<Menu>();
    kept.SetSubMenu(menu.get());
    doomed.reset();
    EXPECT_EQ(bar.GetItems(), (std::list<MenuItem*>{&kept}));
    EXPECT_EQ(bar.GetCurrentItem(), &kept);
    menu.reset();
    EXPECT_EQ(kept.GetSubMenu(), nullptr);
    bar.SetFocused(true);
    bar.SetWindow(PlacedWindow(0, 0, 5, 20));
    Paint(bar);
    bar.HandleKey(kEnter);
    EXPECT_TRUE(
        SameScreen(Grid().Row(0), Row(80, {{0, 0, u" kept ", 0xEC}, {6, 0, Blanks(14), 0x8F}})));
}

// The bar deleted first, as the ownership rules allow: a menu and an item painted from it no
// longer name it, and put into a window of their own they act as if painted without a bar.
TEST_F(MenuTest, NoEntryOrMenuOfABarKeepsAPointerToAWindowThatIsGone) {
    MenuBar bar;
    MenuItem entry(u"File");
    Menu menu;
    MenuItem open(u"Open");
    menu.AddItem(&open);
    entry.SetSubMenu(&menu);
    bar.AddItem(&entry);
    auto first = std::make_unique<Window>(app.get());
    first->SetPosition(5, 3);
    first->SetSize(10, 40);
    first->AddControl(&bar);
    entry.Choose();  // the menu open, so that its items are drawn too
    first->Draw(screen());
    ASSERT_EQ(open.GetWindow(), first.get());
    first.reset();
    for (const Control* control :
         {static_cast<const Control*>(&bar), static_cast<const Control*>(&entry),
          static_cast<const Control*>(&menu), static_cast<const Control*>(&open)})
        EXPECT_EQ(control->GetWindow(), nullptr);
    // Listed by another window before it draws: hit where it stood relative to the screen.
    Window second(app.get());
    second.SetPosition(20, 10);
    second.SetSize(10, 40);
    second.AddControl(&entry);
    EXPECT_EQ(second.GetControlAt(1, 0), &entry);
    EXPECT_EQ(second.GetControlAt(6, 3), nullptr);
}

TEST_F(MenuTest, MenusAndItemsOutlivingTheirBarWorkOnWithoutIt) {
    struct Case {
        const char* name;
        bool placeMenu;  // the menu into the window, else its item alone
        bool click;      // a click on the item, else Enter
    };
    const Case cases[] = {
        {"Enter on the open menu closes it and runs the item", true, false},
        {"Enter on the item runs it", false, false},
        {"a click on the item runs it", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu, sub;
        MenuItem inside(u"x"), deeper(u"y");
        int clicks = 0;
        inside.onClick.AddHandler([&clicks](Component*) { ++clicks; });
        sub.AddItem(&deeper);
        menu.AddItem(&inside);
        {
            MenuBar bar;
            MenuItem entry(u"E");
            entry.SetSubMenu(&menu);
            bar.AddItem(&entry);
            bar.SetWindow(PlacedWindow(0, 0, 5, 20));
            bar.HandleKey(kEnter);
            inside.SetSubMenu(&sub);
            inside.Choose();  // the sub-menu opens too, so the whole tree is painted from the bar
            Paint(bar);
            ASSERT_EQ(menu.GetBar(), &bar);
            ASSERT_EQ(inside.GetBar(), &bar);
            ASSERT_EQ(sub.GetBar(), &bar);
            ASSERT_EQ(deeper.GetBar(), &bar);
            inside.SetSubMenu(nullptr);
            sub.SetVisible(false);
        }
        EXPECT_EQ(menu.GetBar(), nullptr);
        EXPECT_EQ(inside.GetBar(), nullptr);
        EXPECT_EQ(sub.GetBar(), nullptr) << "detached before the bar went, still cleared";
        EXPECT_EQ(deeper.GetBar(), nullptr);

        Window own(app.get());
        own.SetPosition(2, 1);
        own.SetSize(8, 30);
        own.AddControl(c.placeMenu ? static_cast<Control*>(&menu) : &inside);
        if (c.click) {
            VirtualConsole::Click(2 + 2, 1 + 2, Tick(1));  // the item's row, past its blank
        } else {
            VirtualConsole::PressKey(kEnter, Tick(1));
        }
        VirtualConsole::RunAt(Tick(2), [&own] { own.Close(); });
        own.Show();
        EXPECT_EQ(clicks, 1);
        EXPECT_FALSE(c.placeMenu && menu.IsVisible()) << "Enter closes the menu it ran from";
    }
}

}  // namespace
}  // namespace Zavlin::Testing
