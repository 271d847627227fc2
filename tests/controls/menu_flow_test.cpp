// Menus driven through a shown window on its own loop thread: keys scripted on the virtual
// clock, the console picture checked between ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;
using VirtualConsole::Tick;

constexpr uint16_t kWindow = 0x1F;
constexpr uint16_t kItem = 0x8F;
constexpr uint16_t kFocus = 0xEC;

struct Tree;
Tree* tree = nullptr;
std::vector<std::string> log;

// A window at (2, 1), 12 rows by 40 columns, single frame, with a bar and a button:
//   "Soubor"   -> "Nový", "Konec" (two handlers), "Další" -> "Hluboko" (handler)
//   "Úpravy"   -> "Kopírovat", "Vložit" (no handlers)
//   "Nápověda" (no menu, a handler)
struct Tree {
    explicit Tree(Application* app) : window(app) {
        window.SetPosition(2, 1);
        window.SetSize(12, 40);
        window.SetColor(kWindow);
        window.SetBorderStyle(1);
        for (MenuItem* item : {&soubor, &upravy, &napoveda}) bar.AddItem(item);
        for (MenuItem* item : {&novy, &konec, &dalsi}) souborMenu.AddItem(item);
        for (MenuItem* item : {&kopirovat, &vlozit}) upravyMenu.AddItem(item);
        dalsiMenu.AddItem(&hluboko);
        soubor.SetSubMenu(&souborMenu);
        upravy.SetSubMenu(&upravyMenu);
        dalsi.SetSubMenu(&dalsiMenu);
        konec.onClick.AddHandler(&OnKonecFirst);
        konec.onClick.AddHandler(&OnKonecLast);
        hluboko.onClick.AddHandler(&OnHluboko);
        napoveda.onClick.AddHandler(&OnNapoveda);
        button.SetPosition(3, 8);
        button.SetSize(1, 10);
        window.AddControl(&bar);
        window.AddControl(&button);
    }

    // Which menus are open and how the bar's entries are highlighted at this moment.
    static std::string State(const char* who) {
        auto flag = [](const Component& c) { return c.IsVisible() ? "1" : "0"; };
        return std::string(who) + " soubor=" + flag(tree->souborMenu) +
               " dalsi=" + flag(tree->dalsiMenu) + " upravy=" + flag(tree->upravyMenu) +
               " highlight=" + (tree->bar.GetCurrentItem()->IsFocused() ? "1" : "0");
    }
    static void OnKonecFirst(Component*) { log.push_back(State("konec-first")); }
    static void OnKonecLast(Component* c) {
        log.push_back(State(c == &tree->konec ? "konec-last" : "konec-last(wrong owner)"));
    }
    static void OnHluboko(Component*) { log.push_back(State("hluboko")); }
    static void OnNapoveda(Component*) { log.push_back(State("napoveda")); }

    Window window;
    MenuBar bar;
    MenuItem soubor{u"Soubor"}, upravy{u"Úpravy"}, napoveda{u"Nápověda"};
    Menu souborMenu, upravyMenu, dalsiMenu;
    MenuItem novy{u"Nový"}, konec{u"Konec"}, dalsi{u"Další"};
    MenuItem kopirovat{u"Kopírovat"}, vlozit{u"Vložit"}, hluboko{u"Hluboko"};
    Button button{u"Zavřít"};
};

void Put(std::vector<RowImage>& rows, int y, const Cells& cells) {
    for (size_t k = 0; k < cells.text.size(); ++k) {
        rows[y].text[cells.x + k] = cells.text[k];
        rows[y].attributes[cells.x + k] = cells.attribute;
    }
}

class MenuFlow : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        built = std::make_unique<Tree>(app.get());
        tree = built.get();
        log.clear();
    }
    void TearDown() override { tree = nullptr; }

    // Shows the window; it is closed at the start of tick `closeAt`.
    void Run(uint64_t closeAt) {
        VirtualConsole::RunAt(Tick(closeAt), [] { tree->window.Close(); });
        tree->window.Show();
    }

    // The whole screen with the window and no menu: bar entry `current` highlighted when the bar
    // has the focus, otherwise the button is focused.
    std::vector<RowImage> Screen(int current, bool barFocused) {
        std::vector<RowImage> rows(25, Compose(80, {}));
        Put(rows, 1, {2, u"┌" + std::u16string(38, u'─') + u"┐", kWindow});
        for (int y = 2; y < 12; ++y) Put(rows, y, {2, u"│" + Blanks(38) + u"│", kWindow});
        Put(rows, 12, {2, u"└" + std::u16string(38, u'─') + u"┘", kWindow});
        const std::u16string entries[] = {u" Soubor ", u" Úpravy ", u" Nápověda "};
        uint32_t column = 2;
        for (int i = 0; i < 3; ++i) {
            Put(rows, 1, {column, entries[i], i == current && barFocused ? kFocus : kItem});
            column += static_cast<uint32_t>(entries[i].size());
        }
        Put(rows, 1, {column, Blanks(42 - column), kItem});
        Put(rows, 9, {5, u"  Zavřít  ", barFocused ? kItem : kFocus});
        return rows;
    }
    // A menu frame at screen column 2, row 2 with its items, `selected` highlighted.
    static void PutMenu(std::vector<RowImage>& rows, const std::vector<std::u16string>& items,
                        int selected) {
        size_t longest = 0;
        for (const auto& item : items) longest = std::max(longest, item.size());
        const std::u16string line(longest + 4, u'═');
        Put(rows, 2, {2, u"╔" + line + u"╗", kItem});
        for (size_t i = 0; i < items.size(); ++i) {
            Put(rows, 3 + i, {2, u"║", kItem});
            Put(rows, 3 + i,
                {3, u" " + items[i] + Blanks(longest + 3 - items[i].size()),
                 static_cast<int>(i) == selected ? kFocus : kItem});
            Put(rows, 3 + i, {static_cast<uint32_t>(longest + 7), u"║", kItem});
        }
        Put(rows, 3 + items.size(), {2, u"╚" + line + u"╝", kItem});
    }
    static std::vector<RowImage> WithSoubor(std::vector<RowImage> rows, int selected) {
        PutMenu(rows, {u"Nový", u"Konec", u"Další"}, selected);
        return rows;
    }

    std::unique_ptr<Tree> built;
};

TEST_F(MenuFlow, EnterOpensUpDownWrapAndEnterClosesTheMenusBeforeTheHandlersRun) {
    VirtualConsole::PressKey(kEnter, Tick(1));
    VirtualConsole::PressKey(kUp, Tick(2));
    VirtualConsole::PressKey(kDown, Tick(3));
    VirtualConsole::PressKey(kDown, Tick(4));
    VirtualConsole::PressKey(kEnter, Tick(5));
    auto shown = ShotAt(Tick(1), 0, 25);
    auto opened = ShotAt(Tick(2), 0, 25);
    auto wrappedUp = ShotAt(Tick(3), 0, 25);
    auto wrappedDown = ShotAt(Tick(4), 0, 25);
    auto onKonec = ShotAt(Tick(5), 0, 25);
    auto after = ShotAt(Tick(6), 0, 25);
    Run(7);

    EXPECT_EQ(shown->rows, Screen(0, true));
    EXPECT_EQ(opened->rows, WithSoubor(Screen(0, true), 0));
    EXPECT_EQ(wrappedUp->rows, WithSoubor(Screen(0, true), 2));
    EXPECT_EQ(wrappedDown->rows, WithSoubor(Screen(0, true), 0));
    EXPECT_EQ(onKonec->rows, WithSoubor(Screen(0, true), 1));
    // Last added runs first; both see every menu closed and the entry's highlight cleared.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "konec-last soubor=0 dalsi=0 upravy=0 highlight=0",
                       "konec-first soubor=0 dalsi=0 upravy=0 highlight=0",
                   }));
    // The next paint highlights the entry again.
    EXPECT_EQ(after->rows, Screen(0, true));
}

TEST_F(MenuFlow, EscapeClosesOnlyTheInnermostMenu) {
    VirtualConsole::PressKey(kEnter, Tick(1));
    VirtualConsole::PressKey(kUp, Tick(2));  // "Další"
    // The program opens the sub-menu of "Další" (Enter never does inside a menu).
    VirtualConsole::RunAt(Tick(3), [] { tree->dalsiMenu.SetVisible(true); });
    VirtualConsole::PressKey(kSpace, Tick(3));  // a key that changes nothing, for the repaint
    VirtualConsole::PressKey(kEscape, Tick(4));
    VirtualConsole::PressKey(kEscape, Tick(5));
    VirtualConsole::PressKey(kRight, Tick(6));
    auto nested = ShotAt(Tick(4), 0, 25);
    auto innerClosed = ShotAt(Tick(5), 0, 25);
    auto allClosed = ShotAt(Tick(6), 0, 25);
    auto moved = ShotAt(Tick(7), 0, 25);
    Run(8);

    auto nestedExpected = WithSoubor(Screen(0, true), 2);
    PutMenu(nestedExpected, {u"Hluboko"}, 0);  // painted over its parent, at the same place
    EXPECT_EQ(nested->rows, nestedExpected);
    EXPECT_EQ(innerClosed->rows, WithSoubor(Screen(0, true), 2));
    EXPECT_EQ(allClosed->rows, Screen(0, true));
    EXPECT_EQ(moved->rows, Screen(1, true));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuFlow, EnterInANestedMenuClosesTheWholeChainFirst) {
    VirtualConsole::PressKey(kEnter, Tick(1));
    VirtualConsole::PressKey(kUp, Tick(2));
    VirtualConsole::RunAt(Tick(3), [] { tree->dalsiMenu.SetVisible(true); });
    VirtualConsole::PressKey(kSpace, Tick(3));  // the repaint links the sub-menu to the bar
    VirtualConsole::PressKey(kEnter, Tick(4));
    auto after = ShotAt(Tick(5), 0, 25);
    Run(6);

    EXPECT_EQ(log, (std::vector<std::string>{"hluboko soubor=0 dalsi=0 upravy=0 highlight=0"}));
    EXPECT_EQ(after->rows, Screen(0, true));
}

TEST_F(MenuFlow, EntriesWithoutHandlersLeaveTheMenuOpenUntilEscape) {
    VirtualConsole::PressKey(kRight, Tick(1));
    VirtualConsole::PressKey(kEnter, Tick(2));
    VirtualConsole::PressKey(kDown, Tick(3));
    VirtualConsole::PressKey(kEnter, Tick(4));
    VirtualConsole::PressKey(kLeft, Tick(5));  // nothing while a menu is open
    auto stillOpen = ShotAt(Tick(6), 0, 25);
    VirtualConsole::PressKey(kEscape, Tick(6));
    auto closed = ShotAt(Tick(7), 0, 25);
    Run(8);

    auto expected = Screen(1, true);
    PutMenu(expected, {u"Kopírovat", u"Vložit"}, 1);
    EXPECT_EQ(stillOpen->rows, expected);
    EXPECT_EQ(closed->rows, Screen(1, true));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuFlow, EnterOnAnEntryWithoutMenuRunsItsHandlerWithTheHighlightCleared) {
    VirtualConsole::PressKey(kLeft, Tick(1));  // wraps to "Nápověda"
    VirtualConsole::PressKey(kEnter, Tick(2));
    auto after = ShotAt(Tick(3), 0, 25);
    Run(4);

    EXPECT_EQ(log, (std::vector<std::string>{"napoveda soubor=0 dalsi=0 upravy=0 highlight=0"}));
    EXPECT_EQ(after->rows, Screen(2, true));
}

TEST_F(MenuFlow, TabAwayFromAnOpenMenuClosesItAndTabBackShowsTheSameEntry) {
    VirtualConsole::PressKey(kRight, Tick(1));
    VirtualConsole::PressKey(kEnter, Tick(2));
    VirtualConsole::PressKey(kTab, Tick(3));
    VirtualConsole::PressKey(kTab, Tick(4));
    auto open = ShotAt(Tick(3), 0, 25);
    auto away = ShotAt(Tick(4), 0, 25);
    auto back = ShotAt(Tick(5), 0, 25);
    Run(6);

    auto expected = Screen(1, true);
    PutMenu(expected, {u"Kopírovat", u"Vložit"}, 0);
    EXPECT_EQ(open->rows, expected);
    EXPECT_EQ(away->rows, Screen(1, false));
    EXPECT_FALSE(tree->upravyMenu.IsVisible());
    EXPECT_EQ(back->rows, Screen(1, true));
}

TEST_F(MenuFlow, ShowingTheWindowClosesAMenuLeftOpenOnItsBackBar) {
    // The bar is the back control here, so the first-focus Tab starts on it.
    Window window(app.get());
    window.SetPosition(2, 1);
    window.SetSize(12, 40);
    Button first(u"first");
    MenuBar bar;
    MenuItem entry(u"E");
    Menu menu;
    MenuItem inside(u"x");
    menu.AddItem(&inside);
    entry.SetSubMenu(&menu);
    bar.AddItem(&entry);
    window.AddControl(&first);
    window.AddControl(&bar);
    bar.HandleKey(kEnter);
    ASSERT_TRUE(menu.IsVisible());
    VirtualConsole::RunAt(Tick(1), [&window] { window.Close(); });
    window.Show();
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_TRUE(first.IsFocused());
    EXPECT_FALSE(bar.IsFocused());
}

}  // namespace
}  // namespace Zavlin::Testing
