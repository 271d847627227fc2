// An edit box being edited, driven by key events on a shown window: the cursor keys, typing at
// the cursor, Backspace and Delete, surrogate pairs, the view that follows the cursor, and a
// resize in the middle of the typing.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>

#include <string>
#include <vector>

#include "form_support.h"
#include "script.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;

const std::u16string kGrin = u"\U0001F600";  // two UTF-16 units
// Two code points of two units each: four units that the cases below treat as one character, two
// columns wide.
const std::u16string kFlag = u"\U0001F1E8\U0001F1FF";
// Three emoji with a joiner between neighbours: eight units, for which the cases below expect two
// columns and a single step of the cursor.
const std::u16string kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467";

// Strings are held in UTF-16 units, but `width` and `cursor` count columns, so the blanks in
// `shown` must be worked out from columns. For example, u"ab" + kGrin fills 2 + 2 of 12 columns
// and leaves Blanks(8), although the pair is two units of one character.
struct CursorCase {
    const char* name;
    std::u16string initial;
    uint32_t width;
    std::vector<Input> typed;  // after the Enter that opens the edit
    std::u16string text;       // after the typing
    std::u16string shown;      // the box's cells while the edit is still open
    int cursor;                // the cursor's cell in the box
};

// An Input is a callable that takes a time and puts its key into the script for that time. Nothing
// happens until ScriptAt calls it, so one constant can serve many cases and appear several times
// in one list.
const Input kHome = Key(Console::kVkHome);
const Input kEnd = Key(Console::kVkEnd);
const Input kDelete = Key(Console::kVkDelete);
const Input kLeftKey = Key(kLeft);
const Input kRightKey = Key(kRight);
const Input kBack = Key(kBackspace);

// Each case opens the edit, plays its keys, looks at the box just before the closing Enter and
// then checks what that Enter reported. Opening puts the cursor at the end of the initial text,
// which is why cases about the start begin with Home.
TEST_F(FormTest, TheCursorKeysMoveInTheTextAndTypingGoesInAtTheCursor) {
    // In the 6-column cases the view start can be worked out from the cursor. Typing "abcdefgh"
    // leaves the cursor at column 8, so the view starts at 3, shows "defgh" and a blank, and the
    // cursor is in cell 5. Home and six Rights reach column 6, so the view starts at 1. Three
    // Rights over ideographs also reach column 6, but the character there needs columns 6 and 7,
    // so the view starts at 2 and the cursor is in cell 4.
    const CursorCase cases[] = {
        {"typed at the end", u"", 12, {Typed(u"abc")}, u"abc", u"abc" + Blanks(9), 3},
        {"Home, then typing inserts at the start",
         u"xyz",
         12,
         {kHome, Typed(u"ab")},
         u"abxyz",
         u"abxyz" + Blanks(7),
         2},
        {"Left twice, then Backspace deletes before the cursor",
         u"abcd",
         12,
         {kLeftKey, kLeftKey, kBack},
         u"acd",
         u"acd" + Blanks(9),
         1},
        {"Delete deletes at the cursor",
         u"abcd",
         12,
         {kHome, kDelete, kDelete},
         u"cd",
         u"cd" + Blanks(10),
         0},
        {"Delete at the end does nothing", u"ab", 12, {kDelete}, u"ab", u"ab" + Blanks(10), 2},
        {"Backspace at the start does nothing",
         u"ab",
         12,
         {kHome, kBack},
         u"ab",
         u"ab" + Blanks(10),
         0},
        {"End after Home",
         u"abcd",
         12,
         {kHome, kEnd, Typed(u"e")},
         u"abcde",
         u"abcde" + Blanks(7),
         5},
        {"Right stops at the end",
         u"ab",
         12,
         {kRightKey, Typed(u"c")},
         u"abc",
         u"abc" + Blanks(9),
         3},
        {"Left stops at the start",
         u"ab",
         12,
         {kHome, kLeftKey, Typed(u"c")},
         u"cab",
         u"cab" + Blanks(9),
         1},
        {"the polled and the event form of an arrow are the same key",
         u"abc",
         12,
         {[](uint64_t t) { VC::PressKey(kLeft, t); }, Key(kLeft), Typed(u"x")},
         u"axbc",
         u"axbc" + Blanks(8),
         2},
        // Surrogate pairs: every move and deletion takes both halves.
        {"Left passes a pair whole",
         u"a" + kGrin,
         12,
         {kLeftKey, Typed(u"b")},
         u"ab" + kGrin,
         u"ab" + kGrin + Blanks(8),
         2},
        {"Right passes a pair whole",
         kGrin + u"c",
         12,
         {kHome, kRightKey, Typed(u"x")},
         kGrin + u"xc",
         kGrin + u"xc" + Blanks(8),
         3},
        {"Delete takes a whole pair",
         u"a" + kGrin + u"c",
         12,
         {kHome, kRightKey, kDelete},
         u"ac",
         u"ac" + Blanks(10),
         1},
        {"Backspace before the cursor takes a whole pair",
         kGrin + u"c",
         12,
         {kLeftKey, kBack},
         u"c",
         u"c" + Blanks(11),
         0},
        {"a pair typed between letters",
         u"ac",
         12,
         {kLeftKey, Typed(kGrin)},
         u"a" + kGrin + u"c",
         u"a" + kGrin + u"c" + Blanks(8),
         3},
        // Characters of several code points: a letter with its mark, a flag, a family of
        // emoji joined by zero-width joiners. Each moves and goes as one.
        {"a mark typed after its letter joins it",
         u"",
         12,
         {Typed(u"e\u0301x")},
         u"e\u0301x",
         u"e\u0301x" + Blanks(10),
         2},
        {"Backspace takes a letter with its mark",
         u"ae\u0301",
         12,
         {kBack},
         u"a",
         u"a" + Blanks(11),
         1},
        {"Left passes a flag whole",
         u"a" + kFlag,
         12,
         {kLeftKey, Typed(u"b")},
         u"ab" + kFlag,
         u"ab" + kFlag + Blanks(8),
         2},
        {"Delete takes a whole family",
         kFamily + u"c",
         12,
         {kHome, kDelete},
         u"c",
         u"c" + Blanks(11),
         0},
        {"Backspace takes a whole family", u"a" + kFamily, 12, {kBack}, u"a", u"a" + Blanks(11), 1},
        {"Right passes a family whole",
         kFamily + u"c",
         12,
         {kHome, kRightKey, Typed(u"x")},
         kFamily + u"xc",
         kFamily + u"xc" + Blanks(8),
         3},
        // Wide characters: two columns each, for the cursor and for the view.
        {"the cursor moves over an ideograph by two columns",
         u"漢字",
         12,
         {kLeftKey},
         u"漢字",
         u"漢字" + Blanks(8),
         2},
        {"full of ideographs at the end: whole ones shown, the last column blank",
         u"",
         6,
         {Typed(u"漢字漢字")},
         u"漢字漢字",
         u"漢字" + Blanks(2),
         4},
        {"Right keeps the ideograph at the cursor whole in sight",
         u"漢字漢字",
         6,
         {kHome, kRightKey, kRightKey},
         u"漢字漢字",
         u"漢字漢",
         4},
        {"Right past the edge scrolls by a whole ideograph",
         u"漢字漢字",
         6,
         {kHome, kRightKey, kRightKey, kRightKey},
         u"漢字漢字",
         u"字漢字",
         4},
        {"an ideograph cut by the box's edge is a blank",
         u"ab漢字",
         5,
         {kHome},
         u"ab漢字",
         u"ab漢 ",
         0},
        // The view: 6 cells; at the end the text's end shows with the last cell blank.
        {"full at the end: the end shown, the last cell blank",
         u"",
         6,
         {Typed(u"abcdefgh")},
         u"abcdefgh",
         u"defgh ",
         5},
        {"Home shows the start", u"abcdefghij", 6, {kHome}, u"abcdefghij", u"abcdef", 0},
        {"Home, then End shows the end again",
         u"abcdefghij",
         6,
         {kHome, kEnd},
         u"abcdefghij",
         u"fghij ",
         5},
        {"Right past the last cell scrolls by one",
         u"abcdefghij",
         6,
         {kHome, kRightKey, kRightKey, kRightKey, kRightKey, kRightKey, kRightKey},
         u"abcdefghij",
         u"bcdefg",
         5},
        {"Left from the end stays in the view",
         u"abcdefghij",
         6,
         {kLeftKey, kLeftKey},
         u"abcdefghij",
         u"fghij ",
         3},
        {"typing in the middle of a long text",
         u"abcdefghij",
         6,
         {kHome, Typed(u"XY")},
         u"XYabcdefghij",
         u"XYabcd",
         2},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new console, application and form for each case, so no text, log entry or scripted key
        // carries over from the one before. The reference is good only until the next Fresh, which
        // destroys the form.
        Form& form = Fresh();
        form.edit.SetText(c.initial);
        // The size is given as rows, then columns. The width replaces the 12 columns set by the
        // form, and the narrow cases depend on it to make the view scroll.
        form.edit.SetSize(1, c.width);
        // The edit box is the first tab stop, so it has the focus when the window is shown and
        // this Enter opens it. The whole script is queued before Run, because Show returns only
        // after the window has closed.
        VC::PressKey(kEnter, Tick(1));
        ScriptAt(Tick(2), c.typed);
        std::u16string shown, textWhileOpen;
        Console::Coord cursor{0, 0};
        bool cursorVisible = false;
        // The callback runs before the input of the same moment, so it sees the result of the
        // typing at Tick(2) with the edit still open, although the Enter that ends it is also set
        // for Tick(3).
        VC::RunAt(Tick(3), [&] {
            // The width asked for is in columns, so the string may have more or fewer units: the
            // case that ends in kFamily + u"xc" gives 8 + 2 + 8 = 18 units for 12 columns, and
            // u"漢字漢" is 3 units for 6.
            shown = VC::ShownRow(Form::kEditRow, Form::kEditColumn, static_cast<int>(c.width));
            textWhileOpen = form.edit.GetText();
            cursor = VC::CursorPosition();
            cursorVisible = VC::CursorVisible();
        });
        VC::PressKey(kEnter, Tick(3));
        form.Run(Tick(4));
        EXPECT_EQ(textWhileOpen, c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(cursorVisible);
        // The expected position is on the screen, not in the box: after one Left over u"漢字" the
        // cursor is in cell 2, so at screen column 12 + 2 = 14.
        EXPECT_EQ(cursor.X, Form::kEditColumn + c.cursor);
        EXPECT_EQ(cursor.Y, Form::kEditRow);
        const std::vector<std::string> changed{"edit " + Utf8(c.text)};
        // Ending the edit raises onChange only when the text differs from the initial one. The
        // cases that just move, or delete where there is nothing to delete, therefore expect an
        // empty log, while "abcd" turned into "acd" expects one entry, "edit acd".
        EXPECT_EQ(form.log, c.text == c.initial ? std::vector<std::string>{} : changed);
        EXPECT_FALSE(form.edit.IsEditing());
    }
}

TEST_F(FormTest, MovingTheCursorAloneIsNoChange) {
    f->edit.SetText(u"abc");
    VC::PressKey(kEnter, Tick(1));
    // The cursor goes to 0, 1, 3 and then 2, so the edit ends with the cursor somewhere other than
    // where it began. The handler must still stay silent.
    ScriptAt(Tick(2), {kHome, kRightKey, kEnd, kLeftKey});
    VC::PressKey(kEnter, Tick(3));
    f->Run(Tick(4));
    EXPECT_TRUE(f->log.empty());
    EXPECT_EQ(f->edit.GetText(), u"abc");
}

// The window is not centred, so it stays at (2, 1) and the box keeps its screen position when the
// console grows. Both the cursor's place in the text and its place on the screen must outlast the
// resize.
TEST_F(FormTest, AResizeDuringAnEditIsHandledAndTheTypingGoesOnAtTheCursor) {
    f->edit.SetText(u"abcd");
    VC::PressKey(kEnter, Tick(1));
    ScriptAt(Tick(2), {kHome, kRightKey});
    VC::Resize(100, 30, Tick(3));
    Console::Coord cursorAfterResize{0, 0};
    bool visibleAfterResize = false;
    Console::Coord size{0, 0};
    // This looks after the resize of Tick(3) and before the "x" of Tick(4), so a cursor that was
    // lost by the resize cannot be put right by the typing before it is checked.
    VC::RunAt(Tick(4), [&] {
        cursorAfterResize = VC::CursorPosition();
        visibleAfterResize = VC::CursorVisible();
        size = VC::PictureSize();
    });
    VC::TypeText(u"x", Tick(4));
    std::u16string shown;
    Console::Coord cursor{0, 0};
    VC::RunAt(Tick(5), [&] {
        shown = VC::RowSlice(Form::kEditRow, Form::kEditColumn, 12);
        cursor = VC::CursorPosition();
    });
    VC::PressKey(kEnter, Tick(5));
    f->Run(Tick(6));
    EXPECT_EQ(size.X, 100);
    EXPECT_EQ(size.Y, 30);
    EXPECT_TRUE(visibleAfterResize);
    // Home and Right left the cursor at 1, hence screen column 13. The "x" then goes in after the
    // "a" and moves the cursor on to 14.
    EXPECT_EQ(cursorAfterResize.X, Form::kEditColumn + 1);
    EXPECT_EQ(cursorAfterResize.Y, Form::kEditRow);
    EXPECT_EQ(shown, u"axbcd" + Blanks(7));
    EXPECT_EQ(cursor.X, Form::kEditColumn + 2);
    EXPECT_EQ(f->log, std::vector<std::string>{"edit axbcd"});
}

// Here the box itself moves on the screen, so Form's row and column constants, which assume a
// window at (2, 1), do not apply. The box is at (10, 2) in the window: column 20 + 10 = 30, row 6
// + 2 = 8 before the resize, and column 20, row 6 after it.
TEST_F(FormTest, AResizeDuringAnEditOfACentredWindowMovesTheCursorWithTheBox) {
    f->window.SetCentered(true);  // 40 columns by 12 rows on 80 x 25: left 20, top 6
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"ab", Tick(2));
    VC::Resize(60, 20, Tick(3));  // left 10, top 4
    Console::Coord cursor{0, 0};
    std::u16string shown;
    VC::RunAt(Tick(4), [&] {
        cursor = VC::CursorPosition();
        shown = VC::RowSlice(4 + 2, 10 + 10, 12);
    });
    // The carriage return ends the edit as Enter does, so one string both proves that typing still
    // works after the move and brings out the log entry.
    VC::TypeText(u"c\r", Tick(4));
    f->Run(Tick(6));
    EXPECT_EQ(shown, u"ab" + Blanks(10));
    EXPECT_EQ(cursor.X, 10 + 10 + 2);
    EXPECT_EQ(cursor.Y, 4 + 2);
    EXPECT_EQ(f->log, std::vector<std::string>{"edit abc"});
}

}  // namespace
}  // namespace Zavlin::Testing
