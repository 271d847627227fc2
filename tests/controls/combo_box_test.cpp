// ComboBox on the testing kit: its keys and clicks closed and open, the list over other controls
// (above the field where there is no room below), the editable field, wide text, disabled,
// hidden and laid out.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/testing/session.h>

#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::ComboBox;
using Controls::Label;

// A 12 x 40 window at (0, 0): the box at (2, 2), 14 columns, five towns; a button under it at
// (2, 4), which the open list covers; Ctrl+Q closes the window.
struct Towns {
    explicit Towns(Application& application, uint32_t row = 2) : window(&application) {
        window.SetSize(12, 40);
        window.SetBorderStyle(1);
        box.SetPosition(2, row);
        box.SetWidth(14);
        box.SetItems({u"Praha", u"Brno", u"Ostrava", u"Plzeň", u"Liberec"});
        box.onChange.AddHandler([this] { ++changes; });
        button.SetPosition(2, 4);
        window.onKey.AddHandler([this] {
            if (window.onKey.GetKey().Is('Q', kCtrl)) window.Close();
        });
        window.AddControl(&box);
        window.AddControl(&button);
        application.AddWindow(&window);
    }
    void Run() { window.Show(); }

    Window window;
    ComboBox box;
    Button button{u"Under"};
    int changes = 0;
};

struct Outcome {
    bool open;
    int selected;
    std::u16string text;
    int changes;
};

void ExpectOutcome(const Towns& towns, const Outcome& expected) {
    EXPECT_EQ(towns.box.IsOpen(), expected.open);
    EXPECT_EQ(towns.box.GetSelectedIndex(), expected.selected);
    EXPECT_EQ(towns.box.GetText(), expected.text);
    EXPECT_EQ(towns.changes, expected.changes);
}

TEST(ComboBox, ShowsTheChosenItemWithAMarkerAndOpensItsListOverTheControlsBelow) {
    Session session(80, 25);
    Application app;
    Towns towns(app);
    auto program = session.Start(app, [&] { towns.Run(); });
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(2, 2, 14), "Praha        ▼");
    EXPECT_EQ(screen.ColorAt(2, 2), "bright red on bright yellow") << "focused";
    EXPECT_TRUE(screen.Shows("Under"));
    session.Press("Enter Down");
    screen = session.GetScreen();
    const char* rows[] = {"Praha         ", "Brno          ", "Ostrava       ", "Plzeň         ",
                          "Liberec       "};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(screen.RowText(3 + r, 2, 14), rows[r]) << r;
    EXPECT_EQ(screen.ColorAt(2, 3), "black on gray");
    EXPECT_EQ(screen.ColorAt(2, 4), "white on blue") << "the highlighted item";
    EXPECT_EQ(screen.RowText(8, 2, 14), "              ") << "nothing below the last item";
    EXPECT_FALSE(screen.Shows("Under"));
    session.Press("Escape");
    EXPECT_TRUE(session.GetScreen().Shows("Under")) << "closed: drawn again";
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, KeysOpenMoveChooseAndCloseTheList) {
    struct Case {
        const char* keys;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Enter", {true, 0, u"Praha", 0}},
        {"Alt+Down", {true, 0, u"Praha", 0}},
        {"F4 F4", {false, 0, u"Praha", 0}},
        {"Enter Down Enter", {false, 1, u"Brno", 1}},
        {"Enter Down Down Escape", {false, 0, u"Praha", 0}},
        {"Alt+Down Down Alt+Up", {false, 0, u"Praha", 0}},
        {"Enter End Up Enter", {false, 3, u"Plzeň", 1}},
        {"Enter PageDown Enter", {false, 4, u"Liberec", 1}},
        {"Enter Down Down PageUp Enter", {false, 0, u"Praha", 0}},
        {"Enter o Enter", {false, 2, u"Ostrava", 1}},
        {"Enter x Enter", {false, 0, u"Praha", 0}},
        {"Down", {false, 1, u"Brno", 1}},
        {"Up", {false, 0, u"Praha", 0}},
        {"End Down", {false, 4, u"Liberec", 1}},
        {"p", {false, 3, u"Plzeň", 1}},
        {"p p", {false, 0, u"Praha", 2}},
        {"Enter Down Tab", {false, 0, u"Praha", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Session session(80, 25);
        Application app;
        Towns towns(app);
        auto program = session.Start(app, [&] { towns.Run(); });
        session.Press(c.keys);
        ExpectOutcome(towns, c.outcome);
        session.Press("Ctrl+Q");
        session.Finish();
    }
}

TEST(ComboBox, TabClosesTheListAndPassesTheFocusOn) {
    Session session(80, 25);
    Application app;
    Towns towns(app);
    auto program = session.Start(app, [&] { towns.Run(); });
    session.Press("Enter Tab");
    EXPECT_EQ(session.FocusedControl(), &towns.button);
    EXPECT_FALSE(towns.box.IsOpen());
    EXPECT_TRUE(session.GetScreen().Shows("Under"));
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, AClickOpensTheListChoosesAnItemOrClosesIt) {
    struct Case {
        std::vector<std::pair<int, int>> clicks;
        Outcome outcome;
        const char* why;
    };
    const Case cases[] = {
        {{{5, 2}}, {true, 0, u"Praha", 0}, "on the field"},
        {{{15, 2}}, {true, 0, u"Praha", 0}, "on the marker"},
        {{{5, 2}, {5, 2}}, {false, 0, u"Praha", 0}, "the field again"},
        {{{5, 2}, {3, 5}}, {false, 2, u"Ostrava", 1}, "an item"},
        {{{5, 2}, {15, 7}}, {false, 4, u"Liberec", 1}, "the last cell of the last item"},
        {{{5, 2}, {5, 8}}, {false, 0, u"Praha", 0}, "below the list"},
        {{{5, 2}, {30, 3}}, {false, 0, u"Praha", 0}, "beside it"},
        {{{5, 2}, {60, 20}}, {false, 0, u"Praha", 0}, "outside the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Session session(80, 25);
        Application app;
        Towns towns(app);
        auto program = session.Start(app, [&] { towns.Run(); });
        session.Press("Tab");  // from elsewhere: the click gives the box the focus
        for (const auto& [x, y] : c.clicks) session.Click(x, y);
        ExpectOutcome(towns, c.outcome);
        EXPECT_EQ(session.FocusedControl(), &towns.box);
        session.Press("Ctrl+Q");
        session.Finish();
    }
}

TEST(ComboBox, ALongListScrollsWithAScrollBarAndTheWheel) {
    Session session(80, 25);
    Application app;
    Towns towns(app);
    towns.box.SetListRows(3);
    auto program = session.Start(app, [&] { towns.Run(); });
    session.Press("Enter End");
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(3, 2, 14), "Ostrava      │");
    EXPECT_EQ(screen.RowText(5, 2, 14), "Liberec      █");
    session.Wheel(5, 4, -1);
    screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(3, 2, 14), "Praha        █");
    session.Click(4, 4);  // Brno, in view after the wheel
    EXPECT_EQ(towns.box.GetText(), u"Brno");
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, OpensAboveTheFieldWhenTheWindowHasNoRoomBelow) {
    Session session(80, 25);
    Application app;
    Towns towns(app, 9);
    auto program = session.Start(app, [&] { towns.Run(); });
    session.Press("Enter");
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(4, 2, 14), "Praha         ");
    EXPECT_EQ(screen.RowText(8, 2, 14), "Liberec       ");
    EXPECT_EQ(screen.RowText(9, 2, 14), "Praha        ▼");
    EXPECT_EQ(screen.ColorAt(2, 4), "white on blue");
    session.Click(3, 6);
    EXPECT_EQ(towns.box.GetText(), u"Ostrava");
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, DisabledOrHiddenTheListClosesAndKeysAndClicksDoNothing) {
    Session session(80, 25);
    Application app;
    Towns towns(app);
    auto program = session.Start(app, [&] { towns.Run(); });
    session.Press("Enter");
    session.Run([&] {
        towns.box.SetEnabled(false);
        towns.window.Repaint();
    });
    EXPECT_FALSE(towns.box.IsOpen());
    Screen screen = session.GetScreen();
    EXPECT_TRUE(screen.Shows("Under"));
    EXPECT_EQ(screen.ColorAt(2, 2), "gray on dark gray");
    session.Press("Down Enter").Click(5, 2);
    EXPECT_EQ(towns.box.GetSelectedIndex(), 0);
    EXPECT_FALSE(towns.box.IsOpen());
    session.Run([&] {
        towns.box.SetEnabled(true);
        towns.window.FocusControl(&towns.box);
    });
    session.Press("Enter");
    EXPECT_TRUE(towns.box.IsOpen());
    session.Run([&] { towns.box.SetVisible(false); });
    session.Press("Down");  // the hidden box passes the focus on
    EXPECT_FALSE(towns.box.IsOpen());
    EXPECT_EQ(session.FocusedControl(), &towns.button);
    screen = session.GetScreen();
    EXPECT_FALSE(screen.Shows("Praha"));
    EXPECT_EQ(towns.box.GetSelectedIndex(), 0);
    EXPECT_EQ(towns.changes, 0);
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, AnEditableFieldTakesTypedTextFiltersTheListAndKeepsTextThatIsNoItem) {
    struct Case {
        const char* typed;
        const char* keys;
        Outcome outcome;
        const char* why;
    };
    const Case cases[] = {
        {"os", "", {true, -1, u"os", 2}, "the letters filter the list"},
        {"os", "Enter", {false, 2, u"Ostrava", 3}, "Enter takes the item"},
        {"p", "Down Enter", {false, 3, u"Plzeň", 2}, "the second of two that match"},
        {"Kladno", "", {false, -1, u"Kladno", 6}, "no item matches: the list closes"},
        {"Kladno", "Enter", {true, -1, u"Kladno", 6}, "Enter opens the whole list"},
        {"br", "Escape", {false, -1, u"", 3}, "Escape puts back what was there"},
        {"Brnox", "Backspace", {false, 1, u"Brno", 6}, "back to an item's text"},
        {"ab", "Left Left Delete", {false, -1, u"b", 3}, "Delete at the caret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Session session(80, 25);
        Application app;
        Towns towns(app);
        towns.box.SetEditable(true);
        towns.box.SetText(u"");
        auto program = session.Start(app, [&] { towns.Run(); });
        session.Type(c.typed);
        if (*c.keys) session.Press(c.keys);
        ExpectOutcome(towns, c.outcome);
        session.Press("Ctrl+Q");
        session.Finish();
    }
}

TEST(ComboBox, AnEditableFieldShowsTheCaretAndTakesAPaste) {
    Session session(80, 25);
    Application app;
    Towns towns(app);
    towns.box.SetEditable(true);
    auto program = session.Start(app, [&] { towns.Run(); });
    session.Press("End").Type(u" 漢字");
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(2, 2, 14), "Praha 漢字   ▼");
    EXPECT_EQ(screen.GetCursor().x, 2 + 10);
    EXPECT_EQ(screen.GetCursor().y, 2);
    session.Press("Home").Paste(u"Nové\r\nMěsto nad Metují ");
    EXPECT_EQ(towns.box.GetText(), u"Nové Město nad Metují Praha 漢字");
    screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(2, 2, 14), "nad Metují P ▼") << "the view follows the caret";
    EXPECT_EQ(screen.GetCursor().x, 2 + 11);
    session.Press("Tab");
    EXPECT_FALSE(session.GetScreen().GetCursor().visible);
    EXPECT_EQ(session.GetScreen().RowText(2, 2, 14), "Nové Město n ▼");
    session.Press("Ctrl+Q");
    session.Finish();
}

TEST(ComboBox, WideItemsAreMeasuredAndCutByDisplayColumns) {
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetSize(10, 30);
    window.SetBorderStyle(1);
    ComboBox box({"Čeština", "日本語のテキスト"});
    box.SetPosition(1, 1);
    box.SetWidth(10);
    Button quit(u"Quit");
    quit.SetPosition(1, 6);
    quit.onClick.AddHandler([&] { window.Close(); });
    window.AddControl(&box);
    window.AddControl(&quit);
    app.AddWindow(&window);
    EXPECT_EQ(box.GetNaturalSize().width, 16u + 2u) << "the widest item and the marker";
    auto program = session.Start(app, [&] { window.Show(); });
    session.Press("Enter");
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(1, 1, 10), "Čeština  ▼");
    EXPECT_EQ(screen.RowText(2, 1, 10), "Čeština   ");
    EXPECT_EQ(screen.RowText(3, 1, 10), "日本語のテ") << "whole characters, in ten columns";
    session.Press("Down Enter");
    EXPECT_EQ(session.GetScreen().RowText(1, 1, 10), "日本語の ▼")
        << "eight columns of text, a blank and the marker";
    session.Press("Tab Enter");
    session.Finish();
}

TEST(ComboBox, InALayoutItTakesTheWidestItemAndTheMarker) {
    Session session(60, 10);
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    window.SetBorderStyle(0);
    Label label(u"Town:");
    ComboBox box({"Praha", "Brno", "Ostrava"});
    Button quit(u"Quit");
    quit.onClick.AddHandler([&] { window.Close(); });
    Row row;
    row.SetGap(1);
    row.Add(&label).Add(&box).Add(&quit);
    window.SetLayout(&row);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });
    EXPECT_EQ(box.GetRect(), (Rect{6, 0, 9, 1}));
    session.Press("Enter");
    EXPECT_EQ(session.GetScreen().RowText(3, 6, 9), "Ostrava  ");
    session.Click(8, 2);
    EXPECT_EQ(box.GetText(), u"Brno");
    session.Press("Tab Enter");
    session.Finish();
}

TEST(ComboBox, ProgramCallsChangeTheChoiceWithoutAnEventAndBadIndexesChangeNothing) {
    ComboBox box;
    int changes = 0;
    box.onChange.AddHandler([&] { ++changes; });
    EXPECT_EQ(box.GetSelectedIndex(), ComboBox::kNoSelection);
    box.AddItem(u"one");
    box.AddItem(std::string_view("dvě"));
    EXPECT_EQ(box.GetSelectedIndex(), 0) << "the first item is chosen";
    box.SetSelectedIndex(1);
    EXPECT_EQ(box.GetTextUtf8(), "dvě");
    for (const int bad : {2, -2, 1000}) {
        box.SetSelectedIndex(bad);
        EXPECT_EQ(box.GetSelectedIndex(), 1) << bad;
    }
    box.SetText(u"one");
    EXPECT_EQ(box.GetSelectedIndex(), 0);
    box.SetText(u"three");
    EXPECT_EQ(box.GetSelectedIndex(), ComboBox::kNoSelection);
    EXPECT_EQ(box.GetText(), u"") << "a box that is not editable shows only items";
    box.SetEditable(true);
    box.SetText(u"three");
    EXPECT_EQ(box.GetText(), u"three");
    box.SetSelectedIndex(ComboBox::kNoSelection);
    EXPECT_EQ(box.GetText(), u"");
    box.ClearItems();
    EXPECT_EQ(box.GetItemCount(), 0u);
    box.OpenList();
    EXPECT_FALSE(box.IsOpen()) << "never open without the focus or items";
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace Zavlin::Testing
