// EditBox: what it shows, how it takes typed characters as the window hands them on, and the
// whole open-type-close cycle through a shown window on its loop thread.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::Button;
using Controls::EditBox;
using VirtualConsole::Tick;
namespace VC = VirtualConsole;

struct Change {
    std::u16string text;
    bool editing, focused;
};
std::vector<Change> changes;
void RecordChange(Component* c) {
    auto* box = static_cast<EditBox*>(c);
    changes.push_back({box->GetText(), box->IsEditing(), box->IsFocused()});
}

// ---- Painting ----

struct PaintCase {
    const char* name;
    uint32_t height, width;
    std::u16string text;
    bool visible, focused;
    std::vector<TextRun> painted;  // the box sits at screen (13, 7)
};

TEST_F(ConsoleTest, EditBoxShowsTheEndOfItsTextThatFits) {
    const PaintCase cases[] = {
        {"3 characters in 20",
         1,
         20,
         u"abc",
         true,
         false,
         {{13, 7, u"abc" + std::u16string(17, u' '), 0x8F}}},
        {"4 in 5: text and a blank", 1, 5, u"abcd", true, false, {{13, 7, u"abcd ", 0x8F}}},
        {"5 in 5: first scrolled out", 1, 5, u"abcde", true, false, {{13, 7, u"bcde ", 0x8F}}},
        {"6 in 5", 1, 5, u"abcdef", true, false, {{13, 7, u"cdef ", 0x8F}}},
        {"width 1 is always a blank", 1, 1, u"abc", true, false, {{13, 7, u" ", 0x8F}}},
        {"height 4 paints one row", 4, 6, u"ab", true, false, {{13, 7, u"ab    ", 0x8F}}},
        {"focused", 1, 4, u"ab", true, true, {{13, 7, u"ab  ", 0xEC}}},
        {"hidden", 1, 4, u"ab", false, false, {}},
        {"height 0", 0, 4, u"ab", true, false, {}},
        {"width 0", 1, 0, u"ab", true, false, {}},
    };
    Window window(app.get());
    window.SetPosition(10, 2);
    window.SetSize(20, 60);
    window.ComputeBounds(screen());
    ExpectPaints(screen(), cases, [&](const PaintCase& c) {
        EditBox box(c.text);
        box.SetPosition(3, 5);
        box.SetSize(c.height, c.width);
        box.SetVisible(c.visible);
        box.SetFocused(c.focused);
        box.SetWindow(&window);
        box.Draw(screen());
    });
}

TEST_F(ConsoleTest, EditBoxThatCannotBeSeenStartsNoInputLoop) {
    // With nothing typed, a character read would stop the test program.
    struct Case {
        const char* name;
        bool visible;
        uint32_t height, width;
    };
    for (const Case& c :
         {Case{"hidden", false, 1, 5}, Case{"height 0", true, 0, 5}, Case{"width 0", true, 1, 0}}) {
        SCOPED_TRACE(c.name);
        EditBox box(u"ab");
        box.SetVisible(c.visible);
        box.SetSize(c.height, c.width);
        box.SetFocused(true);
        box.HandleKey(kEnter);
        box.Draw(screen());
        EXPECT_EQ(VC::InputFlushCount(), 0);
        EXPECT_FALSE(VC::CursorVisible());
    }
}

// ---- Typed characters, handed on by the window ----

struct TypingCase {
    const char* name;
    std::u16string initial;
    std::u16string typed;  // ends with the Enter that ends the typing and closes the edit
    std::u16string result;
    int repaints;  // keys the box used, each followed by the loop's repaint
    bool changed;  // onChange raised when the edit is closed
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public ConsoleTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, KeepsWhatIsTextAndRepaintsAfterEveryChange) {
    const auto& c = GetParam();
    // A shown window, so that every refresh reaches the console.
    Window window(app.get());
    window.SetSize(3, 30);
    window.SetVisible(true);
    app->AddWindow(&window);
    EditBox box(c.initial);
    box.SetPosition(1, 1);
    box.SetSize(1, 10);
    box.SetFocused(true);
    box.onChange.AddHandler(&RecordChange);
    window.AddControl(&box);
    changes.clear();

    box.HandleKey(kEnter);
    VC::TypeText(c.typed);
    app->Repaint();  // the box's Draw starts the typing
    // What the window's loop does next: one key a step, while the box takes typed text, and a
    // repaint after each key that was used.
    Console::ReadInputEvent(nullptr);
    while (box.TakesTypedInput() && Console::KbHit())
        if (window.PollKeyboard() || window.DispatchEvent()) app->Repaint();
    EXPECT_EQ(box.GetText(), c.result);
    EXPECT_EQ(VC::WriteCount(), c.repaints + 1);
    EXPECT_EQ(VC::CharactersLeft(), 0u);
    EXPECT_EQ(VC::InputFlushCount(), 0) << "nothing typed before the Enter is left to discard";
    EXPECT_FALSE(box.IsEditing()) << "the typed Enter closes the edit";
    EXPECT_FALSE(VC::CursorVisible());
    EXPECT_EQ(changes.size(), c.changed ? 1u : 0u);
}

const std::u16string kGrin = u"\U0001F600";  // two UTF-16 units

INSTANTIATE_TEST_SUITE_P(
    EditBox, Typing,
    ::testing::Values(
        TypingCase{"letters", u"", u"abc\r", u"abc", 4, true},
        TypingCase{"nothing_typed", u"", u"\r", u"", 1, false},
        TypingCase{"letter_then_backspace_still_counts", u"", u"a\b\r", u"", 3, true},
        TypingCase{"backspace_on_empty_is_ignored", u"", u"\b\r", u"", 2, false},
        TypingCase{"backspace_past_the_start", u"ab", u"\b\b\b\r", u"", 4, true},
        TypingCase{"tab_ignored", u"", u"a\tb\r", u"ab", 4, true},
        TypingCase{"escape_not_appended", u"",
                   u"a\x1b"
                   u"b\r",
                   u"ab", 4, true},
        TypingCase{"control_characters_not_appended", u"", u"\x01\x07\x1f\r", u"", 1, false},
        TypingCase{"arrow_key_with_prefix_0", u"", std::u16string(u"a\0Hb\r", 5), u"ab", 4, true},
        TypingCase{"a_grave_is_a_letter", u"", u"x\u00E0yz\r", u"x\u00E0yz", 5, true},
        TypingCase{"a_grave_then_enter_ends_the_loop", u"", u"\u00E0\r", u"\u00E0", 2, true},
        TypingCase{"function_key_with_prefix_0", u"", std::u16string(u"\0;x\r", 4), u"x", 2, true},
        TypingCase{"czech_letters", u"", u"ěščřžýáíé\r", u"ěščřžýáíé", 10, true},
        TypingCase{"outside_the_bmp_is_one_change_of_two_units", u"", u"x" + kGrin + u"\r",
                   u"x" + kGrin, 3, true},
        TypingCase{"backspace_removes_a_whole_pair", u"x", kGrin + u"\b\r", u"x", 3, true},
        TypingCase{"backspace_on_a_pair_in_the_initial_text", u"a" + kGrin, u"\b\r", u"a", 2, true},
        TypingCase{"backspace_on_a_text_of_one_pair", kGrin, u"\b\r", u"", 2, true},
        TypingCase{"lone_high_surrogate_dropped", u"",
                   u"\xD83D"
                   u"a\r",
                   u"a", 2, true},
        TypingCase{"lone_low_surrogate_dropped", u"",
                   u"\xDE00"
                   u"b\r",
                   u"b", 2, true},
        TypingCase{"high_surrogate_then_enter_ends_the_loop", u"", u"\xD83D\r", u"", 1, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, EditBoxWithoutAWindowEditsWithoutRepaints) {
    EditBox box;
    box.SetPosition(2, 1);
    box.SetSize(1, 6);
    box.SetFocused(true);
    box.HandleKey(kEnter);
    box.Draw(screen());
    for (const char16_t* typed : {u"a", u"b"})
        EXPECT_TRUE(box.HandleEvent(InputEvent::Key(0, 0, typed)));
    EXPECT_EQ(VC::CursorPosition().X, 4) << "the box moves the cursor itself";
    EXPECT_TRUE(box.HandleEvent(InputEvent::Key(kEnter, 0, u"\r")));
    box.Draw(screen());
    EXPECT_EQ(box.GetText(), u"ab");
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(VC::WriteCount(), 0);
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(2, 1, u"ab    ", 0xEC)));
    EXPECT_EQ(VC::CursorPosition().X, 0);
    EXPECT_EQ(VC::CursorPosition().Y, 0);
    EXPECT_FALSE(VC::CursorVisible());
}

TEST_F(ConsoleTest, EditBoxSetTextIsShownButIsNoChange) {
    EditBox box(u"old");
    box.SetSize(1, 6);
    box.SetFocused(true);
    box.onChange.AddHandler(&RecordChange);
    changes.clear();
    box.SetText(u"new");
    box.HandleKey(kEnter);
    VC::TypeText(u"\r");
    box.Draw(screen());
    box.HandleKey(kEnter);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u"new   ", 0xEC)));
}

TEST_F(ConsoleTest, EditBoxIgnoresEveryKeyButEnter) {
    EditBox box(u"ab");
    box.onChange.AddHandler(&RecordChange);
    changes.clear();
    for (short key : {kSpace, kBackspace, kEscape, kLeft, kUp, kRight, kDown}) box.HandleKey(key);
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(box.GetText(), u"ab");
    EXPECT_TRUE(changes.empty());
}

// ---- Through a shown window ----

// What the console showed at one repaint: the box's cells and the cursor.
struct Seen {
    int writes;
    std::u16string box;
    int cursorX, cursorY;
    bool cursorVisible;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{writes " << s.writes << ", \"" << Utf8(s.box) << "\", cursor " << s.cursorX << ","
        << s.cursorY << (s.cursorVisible ? " shown" : " hidden") << "}";
}

class EditFlow : public ConsoleTest {
  protected:
    // A window at (2, 1), 6 x 30; the box at (3, 2) is screen column 5, row 3, 20 wide; then a
    // button; then a recorder that notes what the console showed each time the window is drawn.
    void SetUp() override {
        ConsoleTest::SetUp();
        window = std::make_unique<Window>(app.get());
        window->SetPosition(2, 1);
        window->SetSize(6, 30);
        window->SetColor(0x1F);
        window->SetBorderStyle(1);
        box.SetPosition(3, 2);
        box.SetSize(1, 20);
        box.onChange.AddHandler(&RecordChange);
        button.SetPosition(3, 4);
        recorder.onDraw = [this] {
            const auto cursor = VC::CursorPosition();
            seen.push_back({VC::WriteCount(), VC::RowSlice(3, 5, 20), cursor.X, cursor.Y,
                            VC::CursorVisible()});
        };
        window->AddControl(&box);
        window->AddControl(&button);
        window->AddControl(&recorder);
        changes.clear();
    }
    void Run(uint64_t closeAt) {
        VC::RunAt(Tick(closeAt), [this] { window->Close(); });
        window->Show();
    }
    std::unique_ptr<Window> window;
    EditBox box;
    Button button{u"OK"};
    DrawRecorder recorder;
    std::vector<Seen> seen;
};

TEST_F(EditFlow, EnterOpensTypingRepaintsWithTheCursorAtTheEndEnterClosesAndRaises) {
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"ab\r");  // read by the loop once the repaint after Enter has started the typing
    auto closed = ShotAt(Tick(3));
    Run(4);

    EXPECT_EQ(seen, (std::vector<Seen>{
                        {0, u"", 0, 0, false},  // Show
                        // the repaint after Enter, before the box; the hidden cursor where
                        // the repaint at Show left it, on the box's caret
                        {1, Blanks(20), 5, 3, false},
                        {2, Blanks(20), 5, 3, true},           // refresh after "a"
                        {3, u"a" + Blanks(19), 6, 3, true},    // refresh after "b"
                        {4, u"ab" + Blanks(18), 0, 0, false},  // after the typed Enter
                    }));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].text, u"ab");
    EXPECT_FALSE(changes[0].editing);
    EXPECT_TRUE(changes[0].focused);
    EXPECT_EQ(VC::TextAttribute(), 0xEC);  // set for typing and not restored
    EXPECT_EQ(VC::InputFlushCount(), 0) << "nothing typed before the Enter is left to discard";
    EXPECT_EQ(VC::WriteCount(), 5);
    EXPECT_TRUE(SameScreen(closed->picture.Row(3), ScreenImage(80, 1)
                                                       .Text(2, 0, u"│" + Blanks(28) + u"│", 0x1F)
                                                       .Text(5, 0, u"ab" + Blanks(18), 0xEC)));
}

TEST_F(EditFlow, TabDuringAnEditIsSwallowedAndMovesTheFocusOnceTheEditIsClosed) {
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"a\tb\x1b\r");
    VC::PressKey(kTab, Tick(5));
    auto afterTab = ShotAt(Tick(3));
    auto afterTabOnClosedEdit = ShotAt(Tick(6));
    Run(6);

    // The typed Tab is swallowed, Escape ignored, the typed Enter closes the edit.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].text, u"ab");
    EXPECT_TRUE(changes[0].focused);
    const ScreenImage side = ScreenImage(80, 1).Text(2, 0, u"│" + Blanks(28) + u"│", 0x1F);
    EXPECT_TRUE(SameScreen(afterTab->picture.Row(3),
                           ScreenImage(side).Text(5, 0, u"ab" + Blanks(18), 0xEC)));
    EXPECT_TRUE(SameScreen(afterTabOnClosedEdit->picture.Row(3),
                           ScreenImage(side).Text(5, 0, u"ab" + Blanks(18), 0x8F)));
    EXPECT_TRUE(SameScreen(afterTabOnClosedEdit->picture.Row(5),
                           ScreenImage(side).Text(5, 0, u"   OK   ", 0xEC)));
    EXPECT_TRUE(button.IsFocused());
    EXPECT_EQ(VC::InputFlushCount(), 0);
}

TEST_F(EditFlow, EnterEnterWithNothingTypedRaisesNothing) {
    box.SetText(u"keep");
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"\r");
    Run(3);
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(box.IsEditing());
    EXPECT_EQ(box.GetText(), u"keep");
}

TEST(EditBoxNumber, ReadsWholeDecimalNumbersInTheirRangeAndNothingElse) {
    constexpr int64_t kMin = INT64_MIN, kMax = INT64_MAX;
    const struct {
        std::u16string text;
        int64_t minimum, maximum;
        std::optional<int64_t> number;
    } cases[] = {
        {u"0", 0, 9, 0},
        {u"-0", 0, 9, 0},
        {u"0042", 0, 99, 42},
        {u"9", 0, 9, 9},
        {u"10", 0, 9, std::nullopt},
        {u"-1", 0, 9, std::nullopt},
        {u"-17", -20, 0, -17},
        {u"9223372036854775807", kMin, kMax, kMax},
        {u"9223372036854775808", kMin, kMax, std::nullopt},
        {u"-9223372036854775808", kMin, kMax, kMin},
        {u"-9223372036854775809", kMin, kMax, std::nullopt},
        {u"99999999999999999999999", kMin, kMax, std::nullopt},
        {u"", kMin, kMax, std::nullopt},
        {u"-", kMin, kMax, std::nullopt},
        {u"+1", kMin, kMax, std::nullopt},
        {u" 1", kMin, kMax, std::nullopt},
        {u"1 ", kMin, kMax, std::nullopt},
        {u"0x10", kMin, kMax, std::nullopt},
        {u"--1", kMin, kMax, std::nullopt},
        {u"\u0661", kMin, kMax, std::nullopt},  // an Arabic-Indic one: no ASCII digit
        {u"\uFF11", kMin, kMax, std::nullopt},  // a full-width one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(Controls::EditBox::ParseNumber(c.text, c.minimum, c.maximum), c.number);
    }
    Controls::EditBox port(u"8080");
    EXPECT_EQ(port.GetNumber(1, 65535), 8080);
    EXPECT_EQ(port.GetNumber(1, 1023), std::nullopt);
}

}  // namespace
}  // namespace Zavlin::Testing
