// Table on the testing kit: the titles and rows a user sees, the selection moved by keys, clicks
// and the wheel, sorting by a click on a title, columns scrolled sideways, disabled and hidden
// tables, wide text, a table in a layout, and a million rows made on demand.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/panel.h>
#include <zavlin/controls/table.h>
#include <zavlin/controls/tree_view.h>
#include <zavlin/testing/session.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

namespace Zavlin::Testing {
namespace {

using Controls::Table;
using Order = Table::SortOrder;

const std::vector<std::array<std::string, 3>> kFruit = {
    {"kiwi", "3", "green"}, {"apple", "12", "red or green"}, {"banana", "7", "yellow"},
    {"fig", "9", "purple"}, {"cherry", "1", "dark red"},     {"date", "5", "brown"},
    {"lime", "4", "green"}, {"mango", "8", "orange"},
};

// A full-screen window without a frame holding the table at (0, 0), 6 rows by 30 columns: the
// titles and five rows of eight; the program sorts its rows as the table asks.
struct TableWindow {
    explicit TableWindow(Application& app) : window(&app), order(kFruit.size()) {
        std::iota(order.begin(), order.end(), size_t{0});
        window.SetFullScreen(true);
        table.SetPosition(0, 0);
        table.SetSize(6, 30);
        table.AddColumn("Name");
        table.AddColumn("Size", Size::Fixed(6));
        table.AddColumn("Note", Size::Flex().Min(10));
        table.SetRowSourceUtf8(kFruit.size(), [this](size_t row, size_t column) {
            return kFruit[order[row]][column];
        });
        table.onActivate.AddHandler([this] { ++activations; });
        table.onSort.AddHandler([this] {
            const size_t c = table.GetSortColumn();
            const bool up = table.GetSortOrder() == Order::Ascending;
            std::ranges::sort(order, [c, up](size_t a, size_t b) {
                return up ? kFruit[a][c] < kFruit[b][c] : kFruit[b][c] < kFruit[a][c];
            });
        });
        window.AddControl(&table);
        window.onKey.On(Console::kVkEscape, [this] { window.Close(); });
    }
    // The name in the selected row.
    std::string Selected() const {
        const int64_t row = table.GetSelectedRow();
        return row < 0 ? "" : ToUtf8(table.GetCell(static_cast<size_t>(row), 0));
    }
    Window window;
    Table table;
    std::vector<size_t> order;
    int activations = 0;
};

TEST(Table, TitlesOverRowsInColumnsSizedFixedFittedAndFlexible) {
    Session session(40, 10);
    Application app;
    TableWindow w(app);
    auto program = session.Start(app, [&] { w.window.Show(); });
    const Screen screen = session.GetScreen();
    // Name fits "banana" (and its title with room for a marker), Size is 6, Note the rest of 29.
    EXPECT_EQ(screen.RowText(0, 0, 30), "Name  │Size  │Note            ");
    EXPECT_EQ(screen.RowText(1, 0, 30), "kiwi  │3     │green          █");
    EXPECT_EQ(screen.RowText(2, 0, 30), "apple │12    │red or green   █");
    EXPECT_EQ(screen.RowText(5, 0, 30), "cherry│1     │dark red       │");
    EXPECT_EQ(screen.AttributeAt(0, 0), w.table.GetHeaderColor());
    EXPECT_EQ(screen.AttributeAt(20, 1), w.table.GetFocusColor()) << "the whole selected row";
    EXPECT_EQ(screen.AttributeAt(20, 2), w.table.GetColor());
    EXPECT_EQ((std::vector<uint32_t>{w.table.GetColumnWidth(0), w.table.GetColumnWidth(1),
                                     w.table.GetColumnWidth(2)}),
              (std::vector<uint32_t>{6, 6, 15}));
    session.Press("Escape");
    session.Finish();
}

TEST(Table, KeysMoveTheSelectionAndKeepItInView) {
    const struct {
        const char* name;
        const char* keys;
        std::string selected;
        size_t top;
        int activations;
    } cases[] = {
        {"Down", "Down", "apple", 0, 0},
        {"Up at the first row stays", "Up", "kiwi", 0, 0},
        {"Down past the last row in view scrolls one row", "Down Down Down Down Down", "date", 1,
         0},
        {"Page Down: the rows in view", "PageDown", "date", 1, 0},
        {"Page Down at the end stops at the last", "PageDown PageDown", "mango", 3, 0},
        {"Page Up", "End PageUp", "banana", 2, 0},
        {"End, then Home", "End Home", "kiwi", 0, 0},
        {"Enter activates the selected row", "Down Enter", "apple", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(40, 10);
        Application app;
        TableWindow w(app);
        auto program = session.Start(app, [&] { w.window.Show(); });
        session.Press(c.keys);
        const Screen screen = session.GetScreen();
        EXPECT_EQ(w.Selected(), c.selected);
        EXPECT_EQ(w.table.GetTopRow(), c.top);
        EXPECT_EQ(w.activations, c.activations);
        const auto shown = screen.Find(c.selected);
        ASSERT_TRUE(shown.has_value()) << "the selected row in view";
        EXPECT_EQ(screen.AttributeAt(0, shown->y), w.table.GetFocusColor());
        session.Press("Escape");
        session.Finish();
    }
}

TEST(Table, ClicksSelectSortByATitleAndActivateTwice) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> clicks;  // screen cells, 100 ms apart
        std::string selected;
        std::string title;     // the title row afterwards
        std::string firstRow;  // the first row afterwards
        int activations;
    } cases[] = {
        {"a click on a row selects it", {{3, 3}}, "banana", "Name  │Size  │Note", "kiwi", 0},
        {"a click on a title sorts by it; the selection keeps its row",
         {{8, 0}},
         "cherry",
         "Name  │Size ▲│Note",
         "cherry│1",
         0},
        {"again: the other way", {{8, 0}, {8, 0}}, "fig", "Name  │Size ▼│Note", "fig   │9", 0},
        {"another title: ascending by it",
         {{8, 0}, {1, 0}},
         "apple",
         "Name ▲│Size  │Note",
         "apple",
         0},
        {"a separator is no title", {{6, 0}}, "kiwi", "Name  │Size  │Note", "kiwi", 0},
        {"two clicks on a row: activated",
         {{3, 2}, {3, 2}},
         "apple",
         "Name  │Size  │Note",
         "kiwi",
         1},
        {"the scroll bar is no row", {{29, 3}}, "kiwi", "Name  │Size  │Note", "kiwi", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(40, 10);
        Application app;
        TableWindow w(app);
        auto program = session.Start(app, [&] { w.window.Show(); });
        for (const auto& [x, y] : c.clicks) {
            session.Click(x, y);
            session.Advance(std::chrono::milliseconds(100));
        }
        const Screen screen = session.GetScreen();
        EXPECT_EQ(w.Selected(), c.selected);
        EXPECT_TRUE(screen.RowText(0).starts_with(c.title)) << screen.RowText(0);
        EXPECT_TRUE(screen.RowText(1).starts_with(c.firstRow)) << screen.RowText(1);
        EXPECT_EQ(w.activations, c.activations);
        session.Press("Escape");
        session.Finish();
    }
}

TEST(Table, TheWheelScrollsTheRowsAndLeavesTheSelection) {
    Session session(40, 10);
    Application app;
    TableWindow w(app);
    auto program = session.Start(app, [&] { w.window.Show(); });
    session.Wheel(5, 3, 2);  // six rows down: as far as it goes
    Screen screen = session.GetScreen();
    EXPECT_EQ(w.table.GetTopRow(), 3u);
    EXPECT_TRUE(screen.RowText(1).starts_with("fig"));
    EXPECT_EQ(screen.RowText(5, 29, 1), "█");
    EXPECT_EQ(w.Selected(), "kiwi");
    session.Wheel(5, 3, -1);
    EXPECT_EQ(w.table.GetTopRow(), 0u);
    session.Press("Escape");
    session.Finish();
}

TEST(Table, LeftAndRightScrollColumnsWiderThanTheView) {
    Session session(40, 10);
    Application app;
    TableWindow w(app);
    w.table.SetSize(3, 16);
    auto program = session.Start(app, [&] { w.window.Show(); });
    // Name 6, Size 6 and Note at least 10 in 15 cells: the view starts with a cell of Note.
    EXPECT_EQ(session.GetScreen().RowText(0, 0, 15), "Name  │Size  │N");
    session.Press("Right");
    EXPECT_EQ(w.table.GetFirstColumn(), 1u);
    EXPECT_EQ(session.GetScreen().RowText(0, 0, 15), "Size  │Note    ");
    EXPECT_EQ(session.GetScreen().RowText(1, 0, 15), "3     │green   ");
    session.Press("Right Right");  // Note alone fits: no further
    EXPECT_EQ(w.table.GetFirstColumn(), 2u);
    EXPECT_EQ(session.GetScreen().RowText(0, 0, 15), "Note           ");
    session.Press("Left Left");
    EXPECT_EQ(w.table.GetFirstColumn(), 0u);
    session.Press("Escape");
    session.Finish();
}

TEST(Table, DisabledItTakesNoKeysOrClicksAndShowsGreyHiddenNothing) {
    Session session(40, 10);
    Application app;
    TableWindow w(app);
    Controls::Button ok{u"OK"};
    ok.SetPosition(32, 0);
    w.window.AddControl(&ok);
    w.table.SetEnabled(false);
    auto program = session.Start(app, [&] { w.window.Show(); });
    EXPECT_EQ(session.FocusedControl(), &ok);
    session.Click(8, 0).Click(3, 3).Press("Down");
    const Screen screen = session.GetScreen();
    EXPECT_EQ(w.Selected(), "kiwi");
    EXPECT_EQ(w.table.GetSortOrder(), Order::None);
    EXPECT_EQ(screen.AttributeAt(0, 0), w.table.GetDisabledColor());
    EXPECT_EQ(screen.AttributeAt(0, 1), w.table.GetDisabledColor());
    session.Run([&] { w.table.SetVisible(false); }).Press("Down");
    EXPECT_FALSE(session.GetScreen().Shows("banana"));
    session.Press("Escape");
    session.Finish();
}

TEST(Table, WideTextIsCutByDisplayWidthInItsColumn) {
    Session session(40, 10);
    Application app;
    TableWindow w(app);
    Table& table = w.table;
    table.SetSize(3, 20);
    table.SetRowSourceUtf8(2, [](size_t row, size_t column) -> std::string {
        const char* cells[2][3] = {{"Žluťoučký", "A東京都庁", "kůň"}, {"čaj", "漢字", "ěšč"}};
        return cells[row][column];
    });
    auto program = session.Start(app, [&] { w.window.Show(); });
    const Screen screen = session.GetScreen();
    // Name fits the widest (9), Size is 6: three wide characters and a blank.
    EXPECT_EQ(screen.RowText(1, 0, 20), "Žluťoučký│A東京 │kůň");
    EXPECT_EQ(screen.RowText(2, 0, 20), "čaj      │漢字  │ěšč");
    session.Press("Escape");
    session.Finish();
}

TEST(Table, BesideATreeInALayoutEachFillsItsPanel) {
    Session session(60, 12);
    Application app;
    TableWindow w(app);
    Controls::TreeView tree;
    tree.SetChildSource([](const Controls::TreeView::Path&) {
        return std::vector<Controls::TreeView::Item>{{"one"}, {"two"}};
    });
    Controls::Panel left(u"Tree", &tree), right(u"Table", &w.table);
    Row panes{{&left, Size::Flex(1)}, {&right, Size::Flex(2)}};
    w.window.SetLayout(&panes);
    auto program = session.Start(app, [&] { w.window.Show(); });
    Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(1, 1, 5), "  one");
    EXPECT_TRUE(screen.RowText(1, 21).starts_with("Name  │Size  │Note")) << screen.RowText(1);
    EXPECT_TRUE(screen.RowText(8, 21).starts_with("lime")) << "ten rows inside: no scroll bar";
    EXPECT_EQ(session.FocusedControl(), &w.table) << "added before the layout: first";
    session.Press("Down");
    EXPECT_EQ(w.Selected(), "apple");
    session.Press("Tab Down");
    EXPECT_EQ(tree.GetSelectedRow(), 1);
    session.Resize(40, 6);  // three rows inside: the selection stays in view
    screen = session.GetScreen();
    EXPECT_TRUE(screen.Shows("apple"));
    session.Press("Escape");
    session.Finish();
}

TEST(Table, AMillionRowsCostTheRowsInView) {
    size_t asked = 0;
    Session session(40, 12);
    Application app;
    TableWindow w(app);
    w.table.SetRowSource(1'000'000, [&](size_t row, size_t column) {
        ++asked;
        return FromUtf8(std::to_string(row) + ":" + std::to_string(column));
    });
    const size_t measured = asked;
    EXPECT_EQ(measured, 0u) << "nothing made before it is drawn";
    auto program = session.Start(app, [&] { w.window.Show(); });
    // The fitted column measured over its first thousand rows, once; then 3 cells a row drawn.
    const size_t shown = asked;
    EXPECT_LE(shown, Table::kMeasuredRows + 5 * 3 + 5 * 3);
    session.Press("End");
    EXPECT_LE(asked - shown, 2 * 5 * 3u) << "End and its repaint: the rows in view";
    EXPECT_EQ(session.GetScreen().RowText(5, 0, 6), "999999");
    session.Press("PageUp Up");
    EXPECT_EQ(w.table.GetSelectedRow(), 999'993);
    session.Run(
        [&] { w.table.SetRowSource(3, [](size_t, size_t) { return std::u16string(u"x"); }); });
    EXPECT_EQ(w.table.GetSelectedRow(), 2) << "shrunk: the selection stays inside";
    EXPECT_EQ(w.table.GetTopRow(), 0u);
    session.Press("Escape");
    session.Finish();
}

TEST(Table, WithoutRowsOrColumnsNothingBreaks) {
    Table table;
    table.HandleKey(Console::kVkDown);
    table.HandleKey(Console::kVkRight);
    EXPECT_FALSE(table.HandleEvent(InputEvent::Key(Console::kVkEnd)));
    EXPECT_EQ(table.GetSelectedRow(), Table::kNoSelection);
    EXPECT_EQ(table.GetCell(0, 0), u"");
    table.SetSort(3, Order::Ascending);  // no such column
    EXPECT_EQ(table.GetSortOrder(), Order::None);
    table.AddColumn(u"Only");
    table.SetRowSource(5, nullptr);
    EXPECT_EQ(table.GetRowCount(), 0u);
    EXPECT_EQ(table.GetNaturalSize().width, 40u) << "its set size";
}

}  // namespace
}  // namespace Zavlin::Testing
