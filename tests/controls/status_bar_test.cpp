// StatusBar on the testing kit: its keys from wherever the focus is, its clicks, the items of the
// focused control, the text at the right by display width, disabled, hidden and laid out.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/status_bar.h>
#include <zavlin/platform/console.h>
#include <zavlin/testing/session.h>

#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::EditBox;
using Controls::ListBox;
using Controls::StatusBar;
using Controls::StatusItem;

constexpr short kF2 = Console::kVkF1 + 1;

// A 8 x 40 window at (0, 0): a list (the focus), a button and a bar on the interior's bottom row,
// screen row 6, from column 1 to 38.
struct Bar {
    explicit Bar(Application& application) : window(&application) {
        window.SetSize(8, 40);
        window.SetBorderStyle(1);
        list.SetPosition(1, 1);
        list.SetSize(3, 10);
        list.AddItem(u"one");
        list.AddItem(u"two");
        button.SetPosition(14, 1);
        bar.SetItems({StatusItem(Console::kVkF1, u"Help", [this] { runs.push_back("F1"); }),
                      StatusItem('X', kAlt, u"Quit", [this] { runs.push_back("Alt+X"); }),
                      StatusItem(Console::kVkEscape, u"Back", [this] { runs.push_back("Esc"); }),
                      StatusItem(Console::kVkDown, u"Next", [this] { runs.push_back("Down"); }),
                      StatusItem(Console::kVkF10, u"Menu")});
        bar.SetText(u"Ln 1");
        window.onKey.AddHandler([this] {
            if (window.onKey.GetKey().Is('Q', kCtrl)) window.Close();
        });
        window.AddControl(&list);
        window.AddControl(&bar);
        window.AddControl(&button);
        application.AddWindow(&window);
    }
    void Run() { window.Show(); }

    Window window;
    ListBox list;
    Button button{u"OK"};
    StatusBar bar;
    std::vector<std::string> runs;
};

constexpr int kRow = 6;

TEST(StatusBar, ShowsItsItemsKeyNamesHighlightedAndItsTextAtTheRightOfTheBottomRow) {
    Session session(80, 25);
    Application app;
    Bar form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    const Screen screen = session.GetScreen();
    // Down Next and F10 Menu would run into the text: they are left out whole.
    EXPECT_EQ(screen.RowText(kRow, 0, 40), "│ F1 Help  Alt+X Quit  Esc Back   Ln 1 │");
    EXPECT_EQ(screen.ColorAt(2, kRow), "red on cyan") << "the key's name";
    EXPECT_EQ(screen.ColorAt(5, kRow), "black on cyan") << "its text";
    EXPECT_EQ(screen.ColorAt(38, kRow), "black on cyan") << "the bar runs to the interior's end";
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(StatusBar, AnItemsKeyRunsItOnceTheFocusedControlPassedItUp) {
    struct Case {
        const char* keys;
        std::vector<std::string> runs;
        const char* why;
    };
    const Case cases[] = {
        {"F1", {"F1"}, "a function key"},
        {"Alt+X", {"Alt+X"}, "a hotkey, before the focused control"},
        {"Escape Down", {}, "the nine keys are the focused control's"},
        {"Tab Escape", {}, "even where the control does nothing with them"},
        {"x F2 Ctrl+F1", {}, "no item has these keys"},
        {"F10", {}, "an item without an action runs nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Session session(80, 25);
        Application app;
        Bar form(app);
        auto program = session.Start(app, [&] { form.Run(); });
        session.Press(c.keys);
        EXPECT_EQ(form.runs, c.runs);
        session.Press("Ctrl+Q");
        session.Finish();
    }
}

TEST(StatusBar, AClickOnAnItemRunsItAndLeavesTheFocusWhereItWas) {
    struct Case {
        int x;
        std::vector<std::string> runs;
        const char* why;
    };
    const Case cases[] = {
        {2, {"F1"}, "the key's name"},       {8, {"F1"}, "the last cell of its text"},
        {9, {}, "the blanks between items"}, {28, {"Esc"}, "an item with one of the nine keys"},
        {14, {"Alt+X"}, "the second item"},  {36, {}, "the text at the right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Session session(80, 25);
        Application app;
        Bar form(app);
        auto program = session.Start(app, [&] { form.Run(); });
        session.Press("Tab");
        session.Click(c.x, kRow);
        EXPECT_EQ(form.runs, c.runs);
        EXPECT_EQ(session.FocusedControl(), &form.button);
        session.Press("Ctrl+Q");
        session.Finish();
    }
}

TEST(StatusBar, TakesNoFocusAndShowsTheItemsOfTheFocusedControl) {
    Session session(80, 25);
    Application app;
    Bar form(app);
    int oks = 0;
    form.bar.SetItemsFor(&form.button, {StatusItem(kF2, u"Press", [&] { ++oks; })});
    auto program = session.Start(app, [&] { form.Run(); });
    session.Press("Tab");
    EXPECT_EQ(session.FocusedControl(), &form.button);
    EXPECT_EQ(session.GetScreen().RowText(kRow, 1, 10), " F2 Press ");
    session.Press("F2 F1");
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(form.runs.empty()) << "the bar's own items do not work while hidden by others";
    session.Press("Tab");
    EXPECT_EQ(session.FocusedControl(), &form.list) << "Tab passes over the bar";
    EXPECT_EQ(session.GetScreen().RowText(kRow, 1, 8), " F1 Help");
    session.Press("F2");
    EXPECT_EQ(oks, 1);
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(StatusBar, DisabledItIsGreyAndDoesNothingHiddenItIsNotDrawn) {
    Session session(80, 25);
    Application app;
    Bar form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    session.Run([&] {
        form.bar.SetEnabled(false);
        form.window.Repaint();
    });
    session.Press("F1 Alt+X").Click(2, kRow);
    EXPECT_TRUE(form.runs.empty());
    EXPECT_EQ(session.GetScreen().ColorAt(2, kRow), "gray on dark gray");
    session.Run([&] {
        form.bar.SetEnabled(true);
        form.bar.SetVisible(false);
        form.window.Repaint();
    });
    session.Press("F1").Click(2, kRow);
    EXPECT_TRUE(form.runs.empty());
    EXPECT_FALSE(session.GetScreen().Shows("Help"));
    session.Run([&] { form.bar.SetVisible(true); });
    session.Press("F1");
    EXPECT_EQ(form.runs, std::vector<std::string>{"F1"});
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(StatusBar, WideTextTakesItsColumnsAndAWindowTooNarrowCutsTheText) {
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetSize(4, 34);
    window.SetBorderStyle(1);
    EditBox box;
    box.SetPosition(1, 1);
    box.SetSize(1, 10);
    StatusBar bar;
    bar.AddItem(StatusItem(Console::kVkF1, "Nápověda"));
    bar.AddItem(StatusItem(kF2, u"漢字", [&] { window.Close(); }));
    bar.SetText("Ř 3, 列 7");
    window.AddControl(&box);
    window.AddControl(&bar);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(2, 0, 34), "│ F1 Nápověda  F2 漢字 Ř 3, 列 7 │");
    session.Click(19, 2);  // the second column of 漢
    EXPECT_FALSE(session.Running());
    session.Finish();
}

TEST(StatusBar, ItemsThatDoNotFitBeforeTheTextAreLeftOutWhole) {
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetSize(3, 24);
    window.SetBorderStyle(1);
    Button quit(u"Quit");
    quit.SetPosition(20, 0);
    quit.onClick.AddHandler([&] { window.Close(); });
    StatusBar bar;
    bar.SetItems({StatusItem(Console::kVkF1, "Help"), StatusItem(kF2, "Save")});
    bar.SetText("Ln 12");
    window.AddControl(&quit);
    window.AddControl(&bar);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });
    EXPECT_EQ(session.GetScreen().RowText(1, 1, 22), " F1 Help        Ln 12 ");
    session.Run([&] {
        bar.SetText("a text wider than the whole bar");
        window.Repaint();
    });
    EXPECT_EQ(session.GetScreen().RowText(1, 0, 24), "│a text wider than the │");
    session.Press("Enter");
    session.Finish();
}

TEST(StatusBar, PlacedByHandItSitsAtItsPositionToTheInteriorsEdgeOrItsWidth) {
    struct Case {
        uint32_t x, y, width;
        int row;
        const char* shown;  // screen columns 0 to 23 of the row
    };
    const Case cases[] = {
        {3, 1, 0, 1, "│   F1 Help            │"},
        {3, 1, 9, 1, "│   F1 Help            │"},
        {0, 2, 0, 2, "│F1 Help               │"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Session session(80, 25);
        Application app;
        Window window(&app);
        window.SetSize(6, 24);
        window.SetBorderStyle(1);
        Button quit(u"Quit");
        quit.SetPosition(1, 4);
        quit.onClick.AddHandler([&] { window.Close(); });
        StatusBar bar;
        bar.AddItem(StatusItem(Console::kVkF1, "Help"));
        bar.SetPosition(c.x, c.y);
        bar.SetWidth(c.width);
        window.AddControl(&quit);
        window.AddControl(&bar);
        app.AddWindow(&window);
        auto program = session.Start(app, [&] { window.Show(); });
        const Screen screen = session.GetScreen();
        EXPECT_EQ(screen.RowText(c.row, 0, 24), c.shown);
        EXPECT_EQ(screen.ColorAt(12, c.row) == "black on cyan", c.width == 0)
            << "a width of its own ends it";
        EXPECT_EQ(screen.RowText(4).find("F1"), std::string::npos)
            << "the bottom row is left alone";
        session.Press("Enter");
        session.Finish();
    }
}

TEST(StatusBar, InALayoutItTakesTheRowItIsGiven) {
    Session session(40, 10);
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    window.SetBorderStyle(0);
    ListBox list;
    list.AddItem(u"a");
    StatusBar bar;
    bar.AddItem(StatusItem('Q', kCtrl, "Quit", [&] { window.Close(); }));
    bar.SetText("ok");
    Column layout;
    layout.Add(&bar).Add(&list, Size::Flex());
    window.SetLayout(&layout);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(0), " Ctrl+Q Quit                         ok ");
    EXPECT_EQ(screen.RowText(9, 0, 3), "   ");
    EXPECT_EQ(session.FocusedControl(), &list);
    session.Click(3, 0);
    EXPECT_FALSE(session.Running());
    session.Finish();
}

}  // namespace
}  // namespace Zavlin::Testing
