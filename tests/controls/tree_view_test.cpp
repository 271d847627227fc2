// TreeView on the testing kit: the rows a user sees as keys and clicks expand, collapse and move
// through the tree, the events they raise, disabled and hidden trees, wide text, a tree in a
// layout, and a source of a million nodes asked only for what is expanded.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/panel.h>
#include <zavlin/controls/tree_view.h>
#include <zavlin/testing/session.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

using Controls::TreeView;
using Item = TreeView::Item;

// Alpha holds a1 (which holds x) and a2; Beta holds b1; Gamma is a leaf.
std::vector<Item> Family(const TreeView::Path& path) {
    static const std::map<std::u16string, std::vector<Item>> kChildren = {
        {u"", {{"Alpha", true}, {"Beta", true}, {"Gamma"}}},
        {u"Alpha", {{"a1", true}, {"a2"}}},
        {u"Alpha/a1", {{"x"}}},
        {u"Beta", {{"b1"}}},
    };
    std::u16string key;
    for (const auto& text : path) key += (key.empty() ? u"" : u"/") + text;
    const auto found = kChildren.find(key);
    return found == kChildren.end() ? std::vector<Item>{} : found->second;
}

// A full-screen window without a frame holding the tree at (0, 0), 6 rows by 20 columns.
struct TreeWindow {
    explicit TreeWindow(Application& app) : window(&app) {
        window.SetFullScreen(true);
        tree.SetPosition(0, 0);
        tree.SetSize(6, 20);
        tree.SetChildSource(&Family);
        tree.onActivate.AddHandler([this] { ++activations; });
        tree.onSelect.AddHandler([this] { ++selections; });
        window.AddControl(&tree);
        window.onKey.On(Console::kVkEscape, [this] { window.Close(); });
    }
    Window window;
    TreeView tree;
    int activations = 0, selections = 0;
};

// The tree's rows as they show, blanks at the end left off.
std::vector<std::string> Rows(const Screen& screen, int count = 6, int columns = 20) {
    std::vector<std::string> rows;
    for (int y = 0; y < count; ++y) {
        std::string row = screen.RowText(y, 0, columns);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// One step: keys by name, or (starting with '=') text typed.
void Step(Session& session, const std::string& step) {
    if (step.starts_with('='))
        session.Type(std::string_view(step).substr(1));
    else
        session.Press(step);
}

struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::string> rows;  // what the tree shows afterwards
    std::string selected;
    int activations;
};

const std::vector<std::string> kCollapsed = {"+ Alpha", "+ Beta", "  Gamma", "", "", ""};
const std::vector<std::string> kAlphaOpen = {"- Alpha", "├─+ a1",  "└── a2",
                                             "+ Beta",  "  Gamma", ""};

TEST(TreeView, KeysExpandCollapseAndMoveTheSelection) {
    const Case cases[] = {
        {"at start: the top level, collapsed", {}, kCollapsed, "Alpha", 0},
        {"Right expands", {"Right"}, kAlphaOpen, "Alpha", 0},
        {"Right on an expanded node goes to its first child", {"Right Right"}, kAlphaOpen, "a1", 0},
        {"Left collapses", {"Right Left"}, kCollapsed, "Alpha", 0},
        {"Left on a child goes to its parent", {"Right Down Down Left"}, kAlphaOpen, "Alpha", 0},
        {"Left on a top-level leaf stays", {"End Left"}, kCollapsed, "Gamma", 0},
        {"the lines join a grandchild to its ancestors",
         {"Right Right Right"},
         {"- Alpha", "├─- a1", "│ └── x", "└── a2", "+ Beta", "  Gamma"},
         "a1",
         0},
        {"Enter expands and activates", {"Enter"}, kAlphaOpen, "Alpha", 1},
        {"Enter again collapses", {"Enter Enter"}, kCollapsed, "Alpha", 2},
        {"Enter on a leaf activates only", {"End Enter"}, kCollapsed, "Gamma", 1},
        {"'+' expands, '-' collapses", {"=+"}, kAlphaOpen, "Alpha", 0},
        {"'-' collapses", {"=+", "=-"}, kCollapsed, "Alpha", 0},
        {"Down, End and Home over the rows in view", {"Right End"}, kAlphaOpen, "Gamma", 0},
        {"Home", {"Right End Home"}, kAlphaOpen, "Alpha", 0},
        {"a typed letter: the next row starting with it", {"=g"}, kCollapsed, "Gamma", 0},
        {"upper and lower case alike, among expanded rows",
         {"Down Right", "=B"},
         {"+ Alpha", "- Beta", "└── b1", "  Gamma", "", ""},
         "b1",
         0},
        {"round past the end",
         {"Down Right", "=bb"},
         {"+ Alpha", "- Beta", "└── b1", "  Gamma", "", ""},
         "Beta",
         0},
        {"a letter no row starts with moves nothing", {"=z"}, kCollapsed, "Alpha", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(40, 10);
        Application app;
        TreeWindow w(app);
        auto program = session.Start(app, [&] { w.window.Show(); });
        for (const std::string& step : c.steps) Step(session, step);
        const Screen screen = session.GetScreen();
        EXPECT_EQ(Rows(screen), c.rows);
        EXPECT_EQ(w.tree.GetTextUtf8(static_cast<size_t>(w.tree.GetSelectedRow())), c.selected);
        EXPECT_EQ(w.activations, c.activations);
        // The selected row's text in the focus colour, its lines in the tree's.
        const int row = static_cast<int>(w.tree.GetSelectedRow());
        const int text = static_cast<int>(2 * w.tree.GetDepth(static_cast<size_t>(row)) + 2);
        EXPECT_EQ(screen.AttributeAt(text, row), w.tree.GetFocusColor());
        EXPECT_EQ(screen.AttributeAt(0, row), w.tree.GetColor());
        session.Press("Escape");
        session.Finish();
    }
}

TEST(TreeView, ClicksSelectToggleOnTheMarkerAndActivateTwice) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> clicks;  // screen cells, 100 ms apart
        std::vector<std::string> rows;
        std::string selected;
        int activations;
    } cases[] = {
        {"a click on a text selects", {{4, 1}}, kCollapsed, "Beta", 0},
        {"a click on the marker expands", {{0, 0}}, kAlphaOpen, "Alpha", 0},
        {"a second click on it collapses", {{0, 0}, {0, 0}}, kCollapsed, "Alpha", 0},
        {"a child's marker",
         {{0, 0}, {2, 1}},
         {"- Alpha", "├─- a1", "│ └── x", "└── a2", "+ Beta", "  Gamma"},
         "a1",
         0},
        {"collapsing the node of the selected row selects the node",
         {{0, 0}, {5, 2}, {0, 0}},
         kCollapsed,
         "Alpha",
         0},
        {"two clicks on a text: a double click is Enter", {{4, 0}, {4, 0}}, kAlphaOpen, "Alpha", 1},
        {"below the rows: nothing", {{4, 5}}, kCollapsed, "Alpha", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(40, 10);
        Application app;
        TreeWindow w(app);
        auto program = session.Start(app, [&] { w.window.Show(); });
        for (const auto& [x, y] : c.clicks) {
            session.Click(x, y);
            session.Advance(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(Rows(session.GetScreen()), c.rows);
        EXPECT_EQ(w.tree.GetTextUtf8(static_cast<size_t>(w.tree.GetSelectedRow())), c.selected);
        EXPECT_EQ(w.activations, c.activations);
        session.Press("Escape");
        session.Finish();
    }
}

TEST(TreeView, AScrollBarAndTheWheelWhenTheRowsDoNotFit) {
    Session session(40, 10);
    Application app;
    TreeWindow w(app);
    w.tree.SetSize(3, 20);
    auto program = session.Start(app, [&] { w.window.Show(); });
    session.Press("Right Down Right");  // Alpha and a1 open: 6 rows in 3
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(0, 19, 1), "█");
    EXPECT_EQ(screen.RowText(2, 19, 1), "│");
    session.Wheel(5, 1, 3);  // down, as far as it goes; the selection stays
    screen = session.GetScreen();
    EXPECT_EQ(w.tree.GetTopRow(), 3u);
    EXPECT_EQ(Rows(screen, 3, 19), (std::vector<std::string>{"└── a2", "+ Beta", "  Gamma"}));
    EXPECT_EQ(screen.RowText(2, 19, 1), "█");
    EXPECT_EQ(w.tree.GetTextUtf8(static_cast<size_t>(w.tree.GetSelectedRow())), "a1");
    session.Press("Down");  // the selection comes back into view
    EXPECT_EQ(w.tree.GetTopRow(), 2u);
    EXPECT_EQ(w.selections, 2);
    session.Press("Escape");
    session.Finish();
}

TEST(TreeView, DisabledItTakesNoKeysOrClicksAndShowsGreyHiddenNothing) {
    Session session(40, 10);
    Application app;
    TreeWindow w(app);
    Controls::Button ok{u"OK"};
    ok.SetPosition(30, 0);
    w.window.AddControl(&ok);
    w.tree.SetEnabled(false);
    auto program = session.Start(app, [&] { w.window.Show(); });
    EXPECT_EQ(session.FocusedControl(), &ok) << "the focus passes over a disabled tree";
    session.Click(0, 0).Press("Right");
    Screen screen = session.GetScreen();
    EXPECT_EQ(Rows(screen), kCollapsed);
    EXPECT_EQ(screen.AttributeAt(2, 0), w.tree.GetDisabledColor()) << "the selection too";
    session.Run([&] { w.tree.SetVisible(false); }).Press("Down");
    EXPECT_FALSE(session.GetScreen().Shows("Alpha"));
    session.Press("Escape");
    session.Finish();
}

TEST(TreeView, WideTextIsCutByDisplayWidth) {
    Session session(40, 10);
    Application app;
    TreeWindow w(app);
    w.tree.SetSize(4, 9);
    w.tree.SetChildSource([](const TreeView::Path& path) -> std::vector<Item> {
        if (path.empty()) return {{"Žluťoučký kůň", true}, {"東京都庁舎"}};
        return {{"漢字"}};
    });
    auto program = session.Start(app, [&] { w.window.Show(); });
    session.Press("Right");
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(0, 0, 9), "- Žluťouč");
    EXPECT_EQ(screen.RowText(1, 0, 9), "└── 漢字 ");
    EXPECT_EQ(screen.RowText(2, 0, 9), "  東京都 ") << "a character cut in two leaves a blank";
    session.Press("Escape");
    session.Finish();
}

TEST(TreeView, InALayoutItFillsItsPanelAndReflows) {
    Session session(40, 10);
    Application app;
    TreeWindow w(app);
    Controls::Panel panel(u"Tree", &w.tree);
    Column page{{&panel, Size::Flex()}};
    w.window.SetLayout(&page);
    auto program = session.Start(app, [&] { w.window.Show(); });
    session.Press("Right");
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(1, 1, 7), "- Alpha");
    EXPECT_EQ(screen.RowText(2, 1, 6), "├─+ a1");
    EXPECT_EQ(screen.RowText(9, 39, 1), "┘") << "the panel fills the screen";
    session.Resize(30, 4);  // two rows inside: the selection stays in view, a scroll bar
    screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(1, 1, 7), "- Alpha");
    EXPECT_EQ(screen.RowText(1, 28, 1), "█");
    session.Press("End");
    EXPECT_EQ(session.GetScreen().RowText(2, 1, 7), "  Gamma");
    session.Press("Escape");
    session.Finish();
}

// 1 000 top-level nodes of 1 000 children each: what the tree asks for, and so keeps, follows
// what was expanded, never the million.
TEST(TreeView, AMillionNodesCostWhatIsExpanded) {
    size_t asked = 0, made = 0;
    TreeView tree;
    tree.SetSize(10, 30);
    tree.SetChildSource([&](const TreeView::Path& path) {
        ++asked;
        std::vector<Item> items;
        const std::string prefix = path.empty() ? "n" : ToUtf8(path[0]) + ".";
        for (int i = 0; i < 1000; ++i) items.emplace_back(prefix + std::to_string(i), path.empty());
        made += items.size();
        return items;
    });
    EXPECT_EQ(tree.GetRowCount(), 1000u);
    tree.Expand(0);
    tree.Expand(1999);  // the last top-level node, below the first one's children
    EXPECT_EQ(tree.GetRowCount(), 3000u);
    EXPECT_EQ(tree.GetTextUtf8(2999), "n999.999");
    EXPECT_EQ(tree.GetPath(1500), (TreeView::Path{u"n500"}));
    EXPECT_EQ(tree.GetPath(2000), (TreeView::Path{u"n999", u"n999.0"}));
    EXPECT_EQ(tree.GetDepth(2000), 1u);

    // Moving, typing and drawing ask nothing more.
    tree.HandleEvent(InputEvent::Key(Console::kVkEnd));
    tree.HandleEvent(InputEvent::Key(0, 0, u"n"));  // round to the first row
    EXPECT_EQ(tree.GetSelectedRow(), 0);
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(made, 3000u);

    // Collapsing drops the children: expanding again asks for them again.
    tree.Collapse(0);
    EXPECT_EQ(tree.GetRowCount(), 2000u);
    EXPECT_EQ(tree.GetTextUtf8(1), "n1");
    tree.Expand(0);
    EXPECT_EQ(asked, 4u);
    tree.Expand(5000);  // past the end: nothing
    tree.Collapse(5000);
    EXPECT_EQ(tree.GetRowCount(), 3000u);
    tree.SetChildSource(nullptr);
    EXPECT_EQ(tree.GetRowCount(), 0u);
    EXPECT_EQ(tree.GetSelectedRow(), TreeView::kNoSelection);
    EXPECT_TRUE(tree.GetSelectedPath().empty());
    tree.HandleKey(Console::kVkDown);  // an empty tree takes keys without harm
    EXPECT_FALSE(tree.HandleEvent(InputEvent::Key(0, 0, u"+")));
}

// A typed letter looks kLetterReach rows on at the most, however many are expanded.
TEST(TreeView, ATypedLetterLooksOnlySoFar) {
    const size_t count = TreeView::kLetterReach + 2;
    TreeView tree;
    tree.SetChildSource([count](const TreeView::Path&) {
        std::vector<Item> items(count, Item("a"));
        items[TreeView::kLetterReach].text = u"near";
        items.back().text = u"far";
        return items;
    });
    EXPECT_TRUE(tree.HandleEvent(InputEvent::Key(0, 0, u"n")));
    EXPECT_EQ(tree.GetSelectedRow(), static_cast<int64_t>(TreeView::kLetterReach));
    tree.SetSelectedRow(0);
    EXPECT_FALSE(tree.HandleEvent(InputEvent::Key(0, 0, u"f"))) << "beyond the reach";
    EXPECT_EQ(tree.GetSelectedRow(), 0);
}

// A node the source gives no children after all loses its marker.
TEST(TreeView, ANodeWithoutChildrenAfterAllLosesItsMarker) {
    size_t asked = 0;
    TreeView tree;
    tree.SetChildSource([&](const TreeView::Path& path) -> std::vector<Item> {
        ++asked;
        if (path.empty()) return {{"empty", true}, {"leaf"}};
        return {};
    });
    tree.Expand(0);
    EXPECT_FALSE(tree.IsExpanded(0));
    EXPECT_EQ(tree.GetRowCount(), 2u);
    tree.Expand(0);
    EXPECT_EQ(asked, 2u) << "asked once, then known to be empty";
}

// Seven top-level nodes, four children under each that has them (those of even number with three
// leaves each); "empty" has none after all, "Many" has 300, every 50th with three leaves.
std::vector<Item> Generated(const TreeView::Path& path) {
    if (path.empty())
        return {{"Alpha", true}, {"Beta", true}, {"Gamma"},     {"Delta", true},
                {"empty", true}, {"Omega"},      {"Many", true}};
    if (path.back() == u"empty" || path.size() > 2) return {};
    std::vector<Item> items;
    if (path[0] == u"Many" && path.size() == 1) {
        for (int i = 0; i < 300; ++i) items.emplace_back("m" + std::to_string(i), i % 50 == 0);
    } else if (path.size() == 1) {
        const std::string first(1, static_cast<char>(std::tolower(path[0][0])));
        for (int i = 0; i < 4; ++i) items.emplace_back(first + std::to_string(i), i % 2 == 0);
    } else {
        for (const char* leaf : {"x", "y", "z"}) items.emplace_back(ToUtf8(path[1]) + leaf);
    }
    return items;
}

// Both sources on the same tree: one step at a time, what a user sees and the tree tells.
TEST(TreeView, ACountedSourceBehavesAsTheVectorOne) {
    const struct {
        const char* name;
        std::vector<std::string> steps;  // keys, '=' text typed, '@x,y' a click, '~x,y,n' wheel
    } cases[] = {
        {"expand, walk down into the children and back",
         {"Right", "Right", "Right", "Down", "Down", "Down", "Left", "Left", "Up"}},
        {"pages over nested rows",
         {"Right", "Down", "Right", "PageDown", "PageDown", "End", "PageUp", "Home"}},
        {"expand a lower node, then collapse the upper",
         {"Down", "Right", "Home", "Right", "Down", "Down", "Down", "Right", "Home", "Left"}},
        {"a node without children after all", {"Down Down Down Down", "Right", "Down", "Up"}},
        {"Enter, '+', '-' and letters", {"Enter", "=d", "=+", "=d", "=dd", "=-", "=o", "=a"}},
        {"clicks on texts and markers", {"@0,0", "@2,1", "@5,3", "@0,0", "@4,2", "@0,1"}},
        {"a double click", {"@4,0", "@4,0", "@4,1"}},
        {"the wheel, then a key", {"Right Down Right", "~3,1,2", "~3,1,-1", "Down"}},
        {"a long node, its rows let go of and made again on the way",
         {"End",      "Right",    "PageDown", "PageDown", "PageDown", "=m",     "=m",      "Right",
          "PageDown", "PageDown", "PageDown", "PageDown", "End",      "PageUp", "~3,1,-4", "@2,2",
          "=M",       "Home",     "End",      "Up",       "Left",     "Left",   "Left"}},
    };
    const auto run = [](const std::vector<std::string>& steps, bool counted) {
        Session session(40, 10);
        Application app;
        TreeWindow w(app);
        w.tree.SetSize(4, 20);
        if (counted)
            w.tree.SetChildSource(
                [](const TreeView::Path& path) { return Generated(path).size(); },
                [](const TreeView::Path& path, size_t index) { return Generated(path).at(index); });
        else
            w.tree.SetChildSource(&Generated);
        std::vector<std::string> seen;
        w.tree.onSelect.AddHandler([&] {  // what a handler reads, as the tree moves
            seen.push_back("selected " + w.tree.GetTextUtf8(w.tree.GetRowCount() - 1));
            for (const auto& text : w.tree.GetSelectedPath()) seen.back() += " " + ToUtf8(text);
        });
        auto program = session.Start(app, [&] { w.window.Show(); });
        for (const std::string& step : steps) {
            if (step.starts_with('@') || step.starts_with('~')) {
                int x = 0, y = 0, n = 0;
                std::sscanf(step.c_str() + 1, "%d,%d,%d", &x, &y, &n);
                if (step[0] == '@')
                    session.Click(x, y);
                else
                    session.Wheel(x, y, n);
                session.Advance(std::chrono::milliseconds(100));
            } else {
                Step(session, step);
            }
            std::string line = step + ":";
            for (const std::string& row : Rows(session.GetScreen(), 4)) line += " [" + row + "]";
            line += " row " + std::to_string(w.tree.GetSelectedRow()) + " of " +
                    std::to_string(w.tree.GetRowCount()) + " top " +
                    std::to_string(w.tree.GetTopRow()) + " path";
            for (const auto& text : w.tree.GetSelectedPath()) line += " " + ToUtf8(text);
            line += " select " + std::to_string(w.selections) + " activate " +
                    std::to_string(w.activations);
            seen.push_back(line);
        }
        session.Press("Escape");
        session.Finish();
        return seen;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.steps, true), run(c.steps, false));
    }
}

// A node of a million children from a counted source: what is asked for, and kept, follows the
// rows shown, never the million; rows below an expanded node deep in the range move down.
TEST(TreeView, ACountedMillionCostsWhatIsShown) {
    constexpr size_t kMillion = 1'000'000;
    constexpr int kHeight = 6;
    size_t counted = 0, asked = 0;
    Session session(40, 10);
    Application app;
    TreeWindow w(app);
    w.tree.SetSize(kHeight, 12);
    w.tree.SetChildSource(
        [&](const TreeView::Path& path) -> size_t {
            ++counted;
            return path.empty() ? 2 : path.size() == 1 ? kMillion : 5;
        },
        [&](const TreeView::Path& path, size_t index) -> Item {
            ++asked;
            if (path.empty()) return index == 0 ? Item("big", true) : Item("after");
            if (path.size() == 1) return {"項目" + std::to_string(index), true};
            return {"leaf" + std::to_string(index)};
        });
    auto program = session.Start(app, [&] { w.window.Show(); });
    const struct {
        const char* keys;
        std::vector<std::string> rows;  // 11 columns, left of the scroll bar
        int64_t selected;
        size_t rowCount;
    } steps[] = {
        {"Right",
         {"- big", "├─+ 項目0", "├─+ 項目1", "├─+ 項目2", "├─+ 項目3", "├─+ 項目4"},
         0,
         kMillion + 2},
        {"End",
         {"├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "└─+ 項目999", "  after"},
         kMillion + 1,
         kMillion + 2},
        {"Up Up Right",
         {"├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "├─- 項目999", "│ ├── leaf0", "│ ├── leaf1"},
         kMillion - 1,
         kMillion + 7},
        {"PageUp",
         {"├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "├─+ 項目999", "├─+ 項目999"},
         kMillion - 1 - kHeight,
         kMillion + 7},
        {"Home Left", {"+ big", "  after", "", "", "", ""}, 0, 2},
    };
    size_t presses = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        session.Press(step.keys);
        presses += std::string_view(step.keys).size() / 4 + 1;  // a key name or two
        EXPECT_EQ(Rows(session.GetScreen(), kHeight, 11), step.rows);
        EXPECT_EQ(w.tree.GetSelectedRow(), step.selected);
        EXPECT_EQ(w.tree.GetRowCount(), step.rowCount);
        EXPECT_LE(asked, kHeight * (presses + 1)) << "rows shown by the steps";
        EXPECT_LE(w.tree.GetKeptNodeCount(), 4u * kHeight + 64) << "never the million";
        if (step.rowCount == kMillion + 7) {
            EXPECT_EQ(w.tree.GetTextUtf8(kMillion + 6), "after") << "moved down by the leaves";
            EXPECT_EQ(w.tree.GetPath(kMillion + 5), (TreeView::Path{u"big", u"項目999999"}));
            EXPECT_EQ(w.tree.GetPath(kMillion + 4),
                      (TreeView::Path{u"big", u"項目999998", u"leaf4"}));
            EXPECT_EQ(w.tree.GetDepth(kMillion + 4), 2u);
        }
    }
    EXPECT_EQ(w.tree.GetSelectedPath(), (TreeView::Path{u"big"}));
    EXPECT_EQ(counted, 3u) << "the top level, big and one child, each once";

    // Paging a long way makes the rows passed and lets go of them again.
    session.Press("Right");
    const size_t before = asked;
    for (int page = 1; page <= 100; ++page) {
        session.Press("PageDown");
        EXPECT_LE(w.tree.GetKeptNodeCount(), 4u * kHeight + 64) << page;
    }
    EXPECT_LE(asked - before, 100u * (kHeight + 1)) << "a page a step, and the row it left";
    EXPECT_EQ(w.tree.GetSelectedRow(), 100 * kHeight);
    EXPECT_EQ(Rows(session.GetScreen(), 1, 11)[0], "├─+ 項目594");
    session.Press("Home Left");
    session.Press("Escape");
    session.Finish();
}

// A typed letter over a counted source looks kLetterReach rows on at the most, and lets go of
// the rows it passed.
TEST(TreeView, ATypedLetterOverACountedSourceLooksOnlySoFar) {
    size_t asked = 0;
    TreeView tree;
    tree.SetChildSource([](const TreeView::Path&) { return TreeView::kLetterReach + 2; },
                        [&](const TreeView::Path&, size_t index) {
                            ++asked;
                            return Item(index == TreeView::kLetterReach       ? "near"
                                        : index == TreeView::kLetterReach + 1 ? "far"
                                                                              : "a");
                        });
    EXPECT_TRUE(tree.HandleEvent(InputEvent::Key(0, 0, u"n")));
    EXPECT_EQ(tree.GetSelectedRow(), static_cast<int64_t>(TreeView::kLetterReach));
    EXPECT_LE(asked, TreeView::kLetterReach + 1);
    EXPECT_LT(tree.GetKeptNodeCount(), 1000u);
    tree.SetSelectedRow(0);
    EXPECT_FALSE(tree.HandleEvent(InputEvent::Key(0, 0, u"f"))) << "beyond the reach";
    EXPECT_EQ(tree.GetSelectedRow(), 0);
    EXPECT_EQ(tree.GetTextUtf8(TreeView::kLetterReach + 1), "far");
    tree.SetChildSource(nullptr, nullptr);
    EXPECT_EQ(tree.GetRowCount(), 0u);
    EXPECT_EQ(tree.GetSelectedRow(), TreeView::kNoSelection);
}

// A click on a marker raises onSelect before it expands: a handler reading many rows there makes
// the tree let go of nodes, and the click still expands the right one.
TEST(TreeView, AClickedMarkerExpandsWhatAnOnSelectHandlerRead) {
    TreeView tree;
    tree.SetSize(4, 20);
    tree.SetChildSource(
        [](const TreeView::Path& path) { return path.empty() ? 1000u : 2u; },
        [](const TreeView::Path& path, size_t index) {
            return Item(ToUtf8(path.empty() ? u"n" : path[0] + u".") + std::to_string(index),
                        path.empty());
        });
    std::string last;
    tree.onSelect.AddHandler([&] {
        for (size_t row = 0; row < 500; ++row) last = tree.GetTextUtf8(row);
    });
    tree.HandleEvent(InputEvent::Mouse(MouseAction::Release, 0, 2, MouseButton::Left));
    EXPECT_EQ(last, "n499");
    EXPECT_TRUE(tree.IsExpanded(2));
    EXPECT_EQ(tree.GetPath(4), (TreeView::Path{u"n2", u"n2.1"}));
    EXPECT_EQ(tree.GetSelectedRow(), 2);
}

}  // namespace
}  // namespace Zavlin::Testing
