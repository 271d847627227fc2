// Menus driven through a shown window on its own loop thread: keys scripted on the virtual
// clock, the console picture checked between ticks.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Which menus a screen shows open over the window, and which of their items is selected.
enum class Open { kNone, kSoubor, kSouborAndDalsi, kUpravy };

// The whole screen: the window with bar entry `current` highlighted when the bar has the focus
// (otherwise the button is focused), and the open menus.
struct View {
    int current = 0;
    bool barFocused = true;
    Open open = Open::kNone;
    int selected = 0;  // in the outermost open menu
};

// A menu frame at screen column 2, row 2 with its items, `selected` highlighted.
void PutMenu(ScreenImage& s, const std::vector<std::u16string>& items, int selected) {
    size_t longest = 0;
    for (const auto& item : items) longest = std::max(longest, item.size());
    const std::u16string line(longest + 4, u'═');
    const int right = static_cast<int>(longest) + 7;
    s.Text(2, 2, u"╔" + line + u"╗", kItem);
    for (size_t i = 0; i < items.size(); ++i) {
        const int y = 3 + static_cast<int>(i);
        s.Put(2, y, u'║', kItem).Put(right, y, u'║', kItem);
        s.Text(3, y, u" " + items[i] + Blanks(longest + 3 - items[i].size()),
               static_cast<int>(i) == selected ? kFocus : kItem);
    }
    s.Text(2, 3 + static_cast<int>(items.size()), u"╚" + line + u"╝", kItem);
}

ScreenImage Screen(const View& v) {
    ScreenImage s(80, 25);
    s.Text(2, 1, u"┌" + std::u16string(38, u'─') + u"┐", kWindow);
    for (int y = 2; y < 12; ++y) s.Text(2, y, u"│" + Blanks(38) + u"│", kWindow);
    s.Text(2, 12, u"└" + std::u16string(38, u'─') + u"┘", kWindow);
    const std::u16string entries[] = {u" Soubor ", u" Úpravy ", u" Nápověda "};
    int column = 2;
    for (int i = 0; i < 3; ++i) {
        s.Text(column, 1, entries[i], i == v.current && v.barFocused ? kFocus : kItem);
        column += static_cast<int>(entries[i].size());
    }
    s.Text(column, 1, Blanks(static_cast<size_t>(42 - column)), kItem);
    s.Text(5, 9, u"  Zavřít  ", v.barFocused ? kItem : kFocus);
    if (v.open == Open::kSoubor || v.open == Open::kSouborAndDalsi)
        PutMenu(s, {u"Nový", u"Konec", u"Další"}, v.selected);
    if (v.open == Open::kSouborAndDalsi) PutMenu(s, {u"Hluboko"}, 0);  // over its parent
    if (v.open == Open::kUpravy) PutMenu(s, {u"Kopírovat", u"Vložit"}, v.selected);
    return s;
}

// One tick of a flow: an optional action of the program, then a key, then the screen that the
// repaint leaves (checked before the next tick polls).
struct Step {
    const char* what;
    std::function<void()> action;
    int key;
    std::optional<View> after;
};

struct FlowCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> log;  // what the handlers saw, in the order they ran
    std::function<void()> check;   // anything else to check at the end
};

void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

void OpenDalsi() { tree->dalsiMenu.SetVisible(true); }

class MenuFlow : public ConsoleTest, public ::testing::WithParamInterface<FlowCase> {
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

    std::unique_ptr<Tree> built;
};

TEST_P(MenuFlow, ScreensAndHandlers) {
    const FlowCase& c = GetParam();
    auto shown = ShotAt(Tick(1));
    std::vector<std::shared_ptr<Shot>> shots;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        if (step.action) VirtualConsole::RunAt(Tick(i + 1), step.action);
        VirtualConsole::PressKey(step.key, Tick(i + 1));
        shots.push_back(ShotAt(Tick(i + 2)));
    }
    Run(c.steps.size() + 2);

    EXPECT_TRUE(SameScreen(shown->picture, Screen({}))) << "as first shown";
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(c.steps[i].what);
        ASSERT_TRUE(shots[i]->taken);
        if (c.steps[i].after) {
            EXPECT_TRUE(SameScreen(shots[i]->picture, Screen(*c.steps[i].after)));
        }
    }
    EXPECT_EQ(log, c.log);
    if (c.check) c.check();
}

// A handler sees every menu closed and the entry's highlight cleared.
const std::string kAllClosed = " soubor=0 dalsi=0 upravy=0 highlight=0";

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuFlow,
    ::testing::Values(
        FlowCase{"EnterOpensUpDownWrapAndEnterClosesTheMenusBeforeTheHandlersRun",
                 {{"Enter opens", {}, kEnter, View{0, true, Open::kSoubor, 0}},
                  {"Up wraps to the last", {}, kUp, View{0, true, Open::kSoubor, 2}},
                  {"Down wraps to the first", {}, kDown, View{0, true, Open::kSoubor, 0}},
                  {"Down", {}, kDown, View{0, true, Open::kSoubor, 1}},
                  // The next paint highlights the entry again.
                  {"Enter on Konec", {}, kEnter, View{}}},
                 // Last added runs first.
                 {"konec-last" + kAllClosed, "konec-first" + kAllClosed},
                 {}},
        FlowCase{"EscapeClosesOnlyTheInnermostMenu",
                 {{"Enter opens", {}, kEnter, std::nullopt},
                  {"Up: Další", {}, kUp, std::nullopt},
                  // The program opens the sub-menu of "Další" (Enter never does inside a menu);
                  // Space changes nothing and makes the repaint.
                  {"the sub-menu painted over its parent", OpenDalsi, kSpace,
                   View{0, true, Open::kSouborAndDalsi, 2}},
                  {"Escape closes the sub-menu", {}, kEscape, View{0, true, Open::kSoubor, 2}},
                  {"Escape closes the menu", {}, kEscape, View{}},
                  {"Right moves along the bar again", {}, kRight, View{1}}},
                 {},
                 {}},
        FlowCase{"EnterInANestedMenuClosesTheWholeChainFirst",
                 {{"Enter opens", {}, kEnter, std::nullopt},
                  {"Up: Další", {}, kUp, std::nullopt},
                  {"the repaint links the sub-menu to the bar", OpenDalsi, kSpace, std::nullopt},
                  {"Enter on Hluboko", {}, kEnter, View{}}},
                 {"hluboko" + kAllClosed},
                 {}},
        FlowCase{
            "EntriesWithoutHandlersLeaveTheMenuOpenUntilEscape",
            {{"Right: Úpravy", {}, kRight, std::nullopt},
             {"Enter opens", {}, kEnter, std::nullopt},
             {"Down: Vložit", {}, kDown, std::nullopt},
             {"Enter on Vložit does nothing", {}, kEnter, View{1, true, Open::kUpravy, 1}},
             {"Left does nothing while a menu is open", {}, kLeft, View{1, true, Open::kUpravy, 1}},
             {"Escape closes it", {}, kEscape, View{1}}},
            {},
            {}},
        FlowCase{"EnterOnAnEntryWithoutMenuRunsItsHandlerWithTheHighlightCleared",
                 {{"Left wraps to Nápověda", {}, kLeft, std::nullopt},
                  {"Enter on Nápověda", {}, kEnter, View{2}}},
                 {"napoveda" + kAllClosed},
                 {}},
        FlowCase{"TabAwayFromAnOpenMenuClosesItAndTabBackShowsTheSameEntry",
                 {{"Right: Úpravy", {}, kRight, std::nullopt},
                  {"Enter opens", {}, kEnter, View{1, true, Open::kUpravy, 0}},
                  {"Tab to the button closes the menu", {}, kTab, View{1, false}},
                  {"Tab back to the bar", {}, kTab, View{1}}},
                 {},
                 [] { EXPECT_FALSE(tree->upravyMenu.IsVisible()); }}),
    [](const auto& test) { return std::string(test.param.name); });

// Disabling closes what it disables; a disabled entry's items never run.
void DisableSoubor() { tree->soubor.SetEnabled(false); }
void DisableTheBar() { tree->bar.SetEnabled(false); }
void DisableDalsi() { tree->dalsi.SetEnabled(false); }
void DisableSouborAndShowItsMenu() {
    tree->soubor.SetEnabled(false);
    tree->souborMenu.SetVisible(true);
}
void SouborMenuClosed() { EXPECT_FALSE(tree->souborMenu.IsVisible()); }
void OnlyDalsiMenuClosed() {
    EXPECT_FALSE(tree->dalsiMenu.IsVisible());
    EXPECT_TRUE(tree->souborMenu.IsVisible());
}

INSTANTIATE_TEST_SUITE_P(
    DisabledWhileOpen, MenuFlow,
    ::testing::Values(
        FlowCase{"AnEntryDisabledWhileItsMenuIsOpenClosesItAndEnterRunsNothing",
                 {{"Enter opens", {}, kEnter, View{0, true, Open::kSoubor, 0}},
                  {"Down: Konec", {}, kDown, View{0, true, Open::kSoubor, 1}},
                  {"Soubor disabled, then Enter", DisableSoubor, kEnter, std::nullopt}},
                 {},
                 SouborMenuClosed},
        FlowCase{"TheBarDisabledWhileAMenuIsOpenClosesItAndEnterRunsNothing",
                 {{"Enter opens", {}, kEnter, View{0, true, Open::kSoubor, 0}},
                  {"Down: Konec", {}, kDown, View{0, true, Open::kSoubor, 1}},
                  {"the bar disabled, then Enter", DisableTheBar, kEnter, std::nullopt}},
                 {},
                 SouborMenuClosed},
        FlowCase{
            "AnItemDisabledWhileItsSubMenuIsOpenClosesItAndEnterRunsNothing",
            {{"Enter opens", {}, kEnter, std::nullopt},
             {"Up: Další", {}, kUp, std::nullopt},
             {"the sub-menu opened", OpenDalsi, kSpace, View{0, true, Open::kSouborAndDalsi, 2}},
             {"Další disabled, then Enter", DisableDalsi, kEnter, std::nullopt}},
            {},
            OnlyDalsiMenuClosed},
        FlowCase{"AMenuShownByTheProgramBelowADisabledEntryRunsNothing",
                 {{"Soubor disabled, its menu shown, then Down", DisableSouborAndShowItsMenu, kDown,
                   std::nullopt},
                  {"Enter", {}, kEnter, std::nullopt}},
                 {},
                 SouborMenuClosed}),
    [](const auto& test) { return std::string(test.param.name); });

class MenuWindow : public ConsoleTest {};

TEST_F(MenuWindow, AClickOnAnItemOfAMenuWhoseEntryWasDisabledRunsNothing) {
    enum class Disabled { kNothing, kEntry, kBar };
    for (const Disabled disabled : {Disabled::kNothing, Disabled::kEntry, Disabled::kBar}) {
        SCOPED_TRACE(static_cast<int>(disabled));
        Tree t(app.get());
        tree = &t;
        log.clear();
        VirtualConsole::PressKey(kEnter, VirtualConsole::Now() + Tick(1));  // Soubor opens
        VirtualConsole::RunAt(VirtualConsole::Now() + Tick(2), [&t, disabled] {
            if (disabled == Disabled::kBar) t.bar.SetEnabled(false);
            if (disabled == Disabled::kEntry) t.soubor.SetEnabled(false);
        });
        // Konec's row, as the open menu showed it.
        VirtualConsole::Click(5, 4, VirtualConsole::Now() + Tick(2));
        VirtualConsole::RunAt(VirtualConsole::Now() + Tick(3), [&t] { t.window.Close(); });
        t.window.Show();
        EXPECT_EQ(log.size(), disabled == Disabled::kNothing ? 2u : 0u);
        EXPECT_FALSE(t.souborMenu.IsVisible());
        tree = nullptr;
    }
}

TEST_F(MenuWindow, ShowingTheWindowClosesAMenuLeftOpenOnItsBackBar) {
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
