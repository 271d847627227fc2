// ListBox: what it paints (rows, selection, scroll bar), how keys, letters, clicks and the wheel
// move the selection and the view, its items kept or made on demand, and a shown window's clicks
// and double clicks on the virtual clock.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/platform/console.h>

#include <memory>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::ListBox;
using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// "i00", "i01"...
std::u16string Numbered(size_t index) {
    const std::string digits = index < 10 ? "0" + std::to_string(index) : std::to_string(index);
    return u"i" + std::u16string(digits.begin(), digits.end());
}

void Fill(ListBox& list, size_t count) {
    for (size_t i = 0; i < count; ++i) list.AddItem(Numbered(i));
}

// ---- Painting ----

struct PaintCase {
    const char* name;
    size_t count;  // items "i00"...; 1 000 000 comes from a source
    uint32_t rows, columns;
    int64_t selected;
    bool focused;
    std::vector<TextRun> painted;  // the list sits at screen (3, 2)
};

TEST_F(ConsoleTest, ListBoxPaintsTheRowsInViewTheSelectionAndAScrollBarWhenTheItemsDoNotFit) {
    const PaintCase cases[] = {
        {"fits: focused selection, blank rows below",
         3,
         4,
         6,
         1,
         true,
         {{3, 2, u"i00   ", 0x8F},
          {3, 3, u"i01   ", 0xEC},
          {3, 4, u"i02   ", 0x8F},
          {3, 5, u"      ", 0x8F}}},
        {"fits: unfocused selection in the selection colour",
         2,
         2,
         4,
         0,
         false,
         {{3, 2, u"i00 ", 0x5E}, {3, 3, u"i01 ", 0x8F}}},
        {"texts cut at the width", 1, 1, 2, 0, false, {{3, 2, u"i0", 0x5E}}},
        {"empty", 0, 2, 3, -1, true, {{3, 2, u"   ", 0x8F}, {3, 3, u"   ", 0x8F}}},
        {"10 in 4, first page: a one-row thumb on the top row",
         10,
         4,
         5,
         0,
         true,
         {{3, 2, u"i00 █", 0x8F},
          {3, 2, u"i00 ", 0xEC},
          {3, 3, u"i01 │", 0x8F},
          {3, 4, u"i02 │", 0x8F},
          {3, 5, u"i03 │", 0x8F}}},
        {"10 in 4, last page: the thumb on the bottom row",
         10,
         4,
         5,
         9,
         true,
         {{3, 2, u"i06 │", 0x8F},
          {3, 3, u"i07 │", 0x8F},
          {3, 4, u"i08 │", 0x8F},
          {3, 5, u"i09 █", 0x8F},
          {3, 5, u"i09 ", 0xEC}}},
        {"6 in 4, second row selected: a two-row thumb at the top",
         6,
         4,
         4,
         1,
         false,
         {{3, 2, u"i00█", 0x8F},
          {3, 3, u"i01█", 0x8F},
          {3, 3, u"i01", 0x5E},
          {3, 4, u"i02│", 0x8F},
          {3, 5, u"i03│", 0x8F}}},
        {"a million made on demand, last page",
         1'000'000,
         2,
         8,
         999'999,
         true,
         {{3, 2, u"i999998│", 0x8F}, {3, 3, u"i999999█", 0x8F}, {3, 3, u"i999999", 0xEC}}},
    };
    ExpectPaints(screen(), cases, [this](const PaintCase& c) {
        ListBox list;
        list.SetPosition(3, 2);
        list.SetSize(c.rows, c.columns);
        list.SetSelectionColor(0x5E);
        if (c.count >= 1'000'000)
            list.SetItemSource(c.count, &Numbered);
        else
            Fill(list, c.count);
        list.SetSelectedIndex(c.selected);
        list.SetFocused(c.focused);
        list.Draw(screen());
    });
}

TEST_F(ConsoleTest, ListBoxThumbFollowsTheViewInProportion) {
    // 100 items in 10 rows: a one-row thumb over nine rows of track, the view's top in 0..90.
    ListBox list;
    list.SetPosition(0, 0);
    list.SetSize(10, 5);
    Fill(list, 100);
    const std::pair<int64_t, int> cases[] = {{0, 0}, {9, 0}, {49, 4}, {89, 8}, {99, 9}};
    for (const auto& [selected, thumbRow] : cases) {
        SCOPED_TRACE(selected);
        list.SetSelectedIndex(0);  // back to the top, then down to the selected one
        list.SetSelectedIndex(selected);
        screen()->Clear();
        list.Draw(screen());
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(Grid().At(4, row).Char, row == thumbRow ? u'█' : u'│') << "row " << row;
    }
}

// ---- Keys ----

// One key: a polled one through HandleKey, any other through HandleEvent.
struct Press {
    short key;
    char16_t letter = 0;  // a typed letter instead of a key
};
InputEvent EventOf(const Press& p) {
    return p.letter ? InputEvent::Key(0, 0, std::u16string(1, p.letter)) : InputEvent::Key(p.key);
}
void Send(ListBox& list, const Press& p) {
    if (!p.letter && (p.key == kUp || p.key == kDown || p.key == kEnter))
        list.HandleKey(p.key);
    else
        EXPECT_TRUE(list.HandleEvent(EventOf(p)));
}

struct KeyCase {
    const char* name;
    int64_t start;
    std::vector<Press> presses;
    int64_t selected;
    size_t top;
    int changes;
};

TEST_F(ConsoleTest, ListBoxKeysMoveTheSelectionAndKeepItInView) {
    constexpr short kPgUp = Console::kVkPrior, kPgDn = Console::kVkNext;
    constexpr short kHome = Console::kVkHome, kEnd = Console::kVkEnd;
    const KeyCase cases[] = {
        {"Down twice", 0, {{kDown}, {kDown}}, 2, 0, 2},
        {"Up at the first item stays", 0, {{kUp}}, 0, 0, 0},
        {"Down at the last item stays", 19, {{kDown}}, 19, 15, 0},
        {"Down past the last row scrolls one row", 4, {{kDown}}, 5, 1, 1},
        {"Up above the top row scrolls one row", 10, {{kUp}, {kUp}, {kUp}, {kUp}, {kUp}}, 5, 5, 5},
        {"Page Down: the rows in view", 0, {{kPgDn}}, 5, 1, 1},
        {"Page Down twice", 0, {{kPgDn}, {kPgDn}}, 10, 6, 2},
        {"Page Down near the end stops at the last", 17, {{kPgDn}}, 19, 15, 1},
        {"Page Up", 12, {{kPgUp}}, 7, 7, 1},
        {"Page Up near the start stops at the first", 3, {{kPgUp}}, 0, 0, 1},
        {"End, then Home", 0, {{kEnd}, {kHome}}, 0, 0, 2},
        {"End", 0, {{kEnd}}, 19, 15, 1},
        {"Home at the first item changes nothing", 0, {{kHome}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListBox list;
        list.SetSize(5, 10);
        Fill(list, 20);
        list.SetSelectedIndex(c.start);
        int changes = 0;
        list.onChange.AddHandler([&changes](Component*) { ++changes; });
        for (const Press& p : c.presses) Send(list, p);
        EXPECT_EQ(list.GetSelectedIndex(), c.selected);
        EXPECT_EQ(list.GetTopIndex(), c.top);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(ConsoleTest, ListBoxTypedLetterSelectsTheNextItemStartingWithItWhateverTheCase) {
    const std::u16string items[] = {u"Apple",     u"banana",  u"Čaj",
                                    u"Blueberry", u"avocado", u"čokoláda"};
    struct Case {
        const char* name;
        int64_t start;
        std::u16string letters;
        int64_t selected;
    };
    const Case cases[] = {
        {"the next one down", 0, u"b", 1},
        {"again: the one after it", 0, u"bb", 3},
        {"round past the end", 0, u"bbb", 1},
        {"upper case finds lower", 0, u"A", 4},
        {"Czech letters fold", 0, u"čČ", 5},
        {"the selected item itself is the last one tried", 1, u"b", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListBox list;
        for (const auto& item : items) list.AddItem(item);
        list.SetSelectedIndex(c.start);
        for (char16_t letter : c.letters) EXPECT_TRUE(list.HandleEvent(EventOf({0, letter})));
        EXPECT_EQ(list.GetSelectedIndex(), c.selected);
    }
    ListBox list;
    for (const auto& item : items) list.AddItem(item);
    EXPECT_FALSE(list.HandleEvent(EventOf({0, u'z'})));  // no item: not used, nothing moves
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key('B', kAlt)));
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key(Console::kVkNext, kCtrl)));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
}

TEST_F(ConsoleTest, ListBoxEnterRaisesOnClickWithTheSelectionAndAnEmptyListTakesNoKeys) {
    ListBox list;
    std::vector<int64_t> clicked;
    int changes = 0;
    list.onClick.AddHandler([&clicked](Component* c) {
        clicked.push_back(static_cast<ListBox*>(c)->GetSelectedIndex());
    });
    list.onChange.AddHandler([&changes](Component*) { ++changes; });
    list.HandleKey(kEnter);
    list.HandleKey(kDown);
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key(Console::kVkEnd)));
    EXPECT_FALSE(list.HandleEvent(EventOf({0, u'a'})));
    EXPECT_EQ(list.GetSelectedIndex(), ListBox::kNoSelection);
    EXPECT_TRUE(clicked.empty());

    Fill(list, 3);
    list.HandleKey(kDown);
    list.HandleKey(kEnter);
    EXPECT_EQ(clicked, (std::vector<int64_t>{1}));
    EXPECT_EQ(changes, 1);
}

// ---- Items ----

TEST_F(ConsoleTest, ListBoxSelectionFollowsItsItemThroughInsertsAndRemovals) {
    ListBox list;
    EXPECT_EQ(list.GetSelectedIndex(), ListBox::kNoSelection);
    list.AddItem(u"b");
    EXPECT_EQ(list.GetSelectedIndex(), 0);  // the first item selected
    list.AddItem(u"d");
    list.SetSelectedIndex(1);
    list.InsertItem(0, u"a");  // before the selected: it moves down with its item
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"d");
    list.InsertItem(2, u"c");
    list.InsertItem(99, u"e");  // past the end: appended
    ASSERT_EQ(list.GetItemCount(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetItem(i), std::u16string(1, static_cast<char16_t>(u'a' + i)));
    EXPECT_EQ(list.GetItem(5), u"");
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"d");

    list.RemoveItem(3);  // the selected one: the item that took its place is selected
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"e");
    list.RemoveItem(3);  // the selected last one: the new last one
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"c");
    list.RemoveItem(0);  // before the selected
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"c");
    list.RemoveItem(7);  // past the end: nothing
    EXPECT_EQ(list.GetItemCount(), 2u);
    list.SetSelectedIndex(5);  // outside: nothing
    list.SetSelectedIndex(-3);
    EXPECT_EQ(list.GetItem(static_cast<size_t>(list.GetSelectedIndex())), u"c");
    list.RemoveItem(0);
    list.RemoveItem(0);
    EXPECT_EQ(list.GetSelectedIndex(), ListBox::kNoSelection);

    list.AddItem(u"x");
    list.Clear();
    EXPECT_EQ(list.GetItemCount(), 0u);
    EXPECT_EQ(list.GetSelectedIndex(), ListBox::kNoSelection);
}

TEST_F(ConsoleTest, ListBoxSourceIsAskedOnlyForTheRowsInView) {
    std::vector<size_t> asked;
    ListBox list;
    list.SetSize(4, 10);
    list.AddItem(u"own");
    list.SetItemSource(1'000'000, [&asked](size_t i) {
        asked.push_back(i);
        return Numbered(i);
    });
    EXPECT_EQ(list.GetItemCount(), 1'000'000u);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    list.AddItem(u"ignored");  // the source's items only
    list.RemoveItem(0);
    EXPECT_EQ(list.GetItemCount(), 1'000'000u);

    list.HandleKey(kDown);
    list.HandleEvent(InputEvent::Key(Console::kVkEnd));
    list.HandleEvent(InputEvent::Key(Console::kVkPrior));
    EXPECT_TRUE(asked.empty());  // moving costs no item
    list.Draw(screen());
    EXPECT_EQ(asked,
              (std::vector<size_t>{999'995, 999'996, 999'997, 999'998}));  // Page Up from the end
    EXPECT_EQ(VC::Now(), 0u);

    list.SetItemSource(10, &Numbered);  // shrunk: the selection and the view stay inside
    EXPECT_EQ(list.GetSelectedIndex(), 9);
    EXPECT_EQ(list.GetTopIndex(), 6u);
    EXPECT_EQ(list.GetItem(9), u"i09");
    list.SetItemSource(0, nullptr);
    EXPECT_EQ(list.GetItemCount(), 0u);
    list.AddItem(u"own again");
    EXPECT_EQ(list.GetItem(0), u"own again");
}

TEST_F(ConsoleTest, ListBoxSourceThatClearsOrReplacesTheListWhileDrawnDrawsTheListAsItThenIs) {
    struct Case {
        const char* name;
        bool replace;  // SetItemSource from inside, else Clear
        std::vector<TextRun> painted;
    };
    const Case cases[] = {
        {"cleared at the second row",
         false,
         {{3, 2, u"made0 ", 0x1F}, {3, 3, Blanks(6), 0x8F}, {3, 4, Blanks(6), 0x8F}}},
        {"replaced at the second row",
         true,
         {{3, 2, u"made0 ", 0x1F}, {3, 3, u"made1 ", 0x8F}, {3, 4, u"new2  ", 0x8F}}},
    };
    ExpectPaints(screen(), cases, [&](const Case& c) {
        ListBox list;
        list.SetPosition(3, 2);
        list.SetSize(3, 6);
        // A prefix held by the running function, read after the list was changed under it.
        const std::u16string prefix = u"made";
        list.SetItemSource(3, [&list, prefix, replace = c.replace](size_t i) {
            if (i == 1 && replace)
                list.SetItemSource(3, [](size_t k) {
                    return u"new" + std::u16string(1, static_cast<char16_t>(u'0' + k));
                });
            else if (i == 1)
                list.Clear();
            return prefix + std::u16string(1, static_cast<char16_t>(u'0' + i));
        });
        list.Draw(screen());
    });
}

TEST_F(ConsoleTest, ListBoxSourceCountBeyondTheLargestIndexIsCappedAndTheSelectionStaysAnIndex) {
    ListBox list;
    list.SetSize(3, 12);
    list.SetItemSource(SIZE_MAX, &Numbered);
    EXPECT_EQ(list.GetItemCount(), ListBox::kMaxItems);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    list.HandleEvent(InputEvent::Key(Console::kVkEnd));
    EXPECT_EQ(list.GetSelectedIndex(), INT64_MAX - 1);
    list.SetItemSource(SIZE_MAX - 1, &Numbered);  // announced again: the selection stays
    EXPECT_EQ(list.GetSelectedIndex(), INT64_MAX - 1);
    list.HandleKey(kDown);
    EXPECT_EQ(list.GetSelectedIndex(), INT64_MAX - 1);
    list.HandleKey(kUp);
    EXPECT_EQ(list.GetSelectedIndex(), INT64_MAX - 2);
}

TEST_F(ConsoleTest, ListBoxTypedLetterAsksASourceForAWindowOfItemsOrTheProgramsOwnSearch) {
    size_t asked = 0;
    ListBox list;
    list.SetSize(3, 12);
    // "a..." everywhere but "z" at 2 000 and at 1 << 23.
    list.SetItemSource(size_t{1} << 24, [&asked](size_t i) {
        ++asked;
        return std::u16string(i == 2000 || i == size_t{1} << 23 ? u"zed" : u"abc");
    });
    EXPECT_TRUE(list.HandleEvent(InputEvent::Key('Z', 0, u"z")));
    EXPECT_EQ(list.GetSelectedIndex(), 2000) << "within the window after the selection";
    asked = 0;
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key('Z', 0, u"z")));
    EXPECT_EQ(list.GetSelectedIndex(), 2000) << "the next one lies past the window";
    EXPECT_EQ(asked, ListBox::kTypeAheadItems);

    // The program's own search: told the letter and the selection, asked nothing else.
    std::vector<std::pair<char16_t, size_t>> searches;
    list.SetLetterSearch([&searches](char16_t letter, size_t selected) -> int64_t {
        searches.emplace_back(letter, selected);
        return letter == u'z' ? int64_t{1} << 23 : letter == u'x' ? -1 : INT64_MAX;
    });
    int changes = 0;
    list.onChange.AddHandler([&changes] { ++changes; });
    asked = 0;
    EXPECT_TRUE(list.HandleEvent(InputEvent::Key('Z', 0, u"z")));
    EXPECT_EQ(list.GetSelectedIndex(), int64_t{1} << 23);
    EXPECT_EQ(list.GetTopIndex(), (size_t{1} << 23) - 2) << "scrolled into view";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key('X', 0, u"x"))) << "none found";
    EXPECT_FALSE(list.HandleEvent(InputEvent::Key('Q', 0, u"q"))) << "past the end: nothing";
    EXPECT_EQ(list.GetSelectedIndex(), int64_t{1} << 23);
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(searches, (std::vector<std::pair<char16_t, size_t>>{
                            {u'z', 2000}, {u'x', size_t{1} << 23}, {u'q', size_t{1} << 23}}));
}

// ---- A shown window: clicks, double clicks, the wheel, the colours ----

class ListFlow : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window = std::make_unique<Window>(app.get());
        window->SetPosition(2, 1);
        window->SetSize(10, 30);
        window->SetColor(0x1F);
        window->SetBorderStyle(1);
        button.SetPosition(20, 2);
        list.SetPosition(2, 2);  // screen (4, 3); rows 3 to 6
        list.SetSize(4, 10);
        list.SetSelectionColor(0x5E);
        Fill(list, 20);
        list.onChange.AddHandler([this](Component*) {
            changes.push_back({VC::Now(), list.GetSelectedIndex()});
        });
        list.onClick.AddHandler([this](Component*) {
            clicks.push_back({VC::Now(), list.GetSelectedIndex()});
        });
        window->AddControl(&button);  // the focus starts on the button
        window->AddControl(&list);
    }
    void Run(uint64_t closeAt) {
        VC::RunAt(closeAt, [this] { window->Close(); });
        window->Show();
    }
    struct Seen {
        uint64_t at;
        int64_t index;
        bool operator==(const Seen&) const = default;
    };
    // The list's four rows as a picture shows them (screen columns 4 to 13, rows 3 to 6), and the
    // attribute of each row's first cell.
    static std::vector<std::u16string> ListCells(const ScreenImage& picture) {
        std::vector<std::u16string> rows;
        for (int row = 3; row < 7; ++row) rows.push_back(picture.Units(row, 4, 10));
        return rows;
    }
    static std::vector<uint16_t> ListAttributes(const ScreenImage& picture) {
        std::vector<uint16_t> attributes;
        for (int row = 3; row < 7; ++row) attributes.push_back(picture.At(4, row).Attributes);
        return attributes;
    }
    std::unique_ptr<Window> window;
    Button button{u"OK"};
    ListBox list;
    std::vector<Seen> changes, clicks;
};

TEST_F(ListFlow, AClickFocusesAndSelectsTwoOnOneItemWithinHalfASecondActivateIt) {
    VC::Click(5, 5, Tick(2));        // item 2: focus and selection
    VC::Click(5, 5, Tick(2) + 400);  // the same item 400 ms later: a double click
    VC::Click(5, 5, Tick(8));        // a third, long after: selects only
    VC::Click(5, 5, Tick(8) + 501);  // too late for a double click
    VC::Click(5, 4, Tick(14));       // another item, then the first one at once
    VC::Click(5, 5, Tick(14) + 100);
    VC::Click(13, 3, Tick(18));  // the scroll bar is no item
    auto focused = ShotAt(Tick(20));
    Run(Tick(21));

    EXPECT_EQ(changes, (std::vector<Seen>{{Tick(2), 2}, {Tick(14), 1}, {Tick(14) + 100, 2}}));
    EXPECT_EQ(clicks, (std::vector<Seen>{{Tick(2) + 400, 2}}));
    EXPECT_TRUE(list.IsFocused());
    ASSERT_TRUE(focused->taken);
    // The list's cells: texts and the bar; the selected row in the focus colour.
    EXPECT_EQ(
        ListCells(focused->picture),
        (std::vector<std::u16string>{u"i00      █", u"i01      │", u"i02      │", u"i03      │"}));
    EXPECT_EQ(ListAttributes(focused->picture), (std::vector<uint16_t>{0x8F, 0x8F, 0xEC, 0x8F}));
    EXPECT_EQ(focused->picture.At(13, 5).Attributes, 0x8F);  // the bar stays in the list's colour
}

TEST_F(ListFlow, TheWheelScrollsThreeRowsAndTheSelectionStaysAndShowsInItsOwnColour) {
    list.SetSelectedIndex(3);
    VC::Wheel(6, 4, 2, Tick(2));   // two notches down: six rows
    VC::Wheel(6, 4, -1, Tick(4));  // one up: three
    VC::Wheel(6, 4, 9, Tick(6));   // far down: the last page
    VC::Wheel(0, 0, 1, Tick(8));   // on the frame: not the list's
    auto down = ShotAt(Tick(3));
    auto back = ShotAt(Tick(5));
    Run(Tick(10));

    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    EXPECT_TRUE(button.IsFocused());  // the wheel gives no focus
    EXPECT_EQ(
        ListCells(down->picture),
        (std::vector<std::u16string>{u"i06      │", u"i07      █", u"i08      │", u"i09      │"}));
    EXPECT_EQ(ListAttributes(down->picture), (std::vector<uint16_t>(4, 0x8F)));
    EXPECT_EQ(ListCells(back->picture)[0], u"i03      █");
    EXPECT_EQ(ListAttributes(back->picture), (std::vector<uint16_t>{0x5E, 0x8F, 0x8F, 0x8F}));
    EXPECT_EQ(
        ListCells(ConsolePicture()),
        (std::vector<std::u16string>{u"i16      │", u"i17      │", u"i18      │", u"i19      █"}));
}

}  // namespace
}  // namespace Zavlin::Testing
