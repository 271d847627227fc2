// The multi-line editor and the text view: editing by keys as a table of cases (text, cursor and
// selection before; keys; after), undo and redo, the clipboard, wide text, what is drawn, and a
// view that follows what is appended.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/text_editor.h>
#include <zavlin/controls/text_view.h>

#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using Controls::TextEditor;
using Controls::TextPosition;
using Controls::TextSelection;
using Controls::TextView;
namespace C = Console;

InputEvent K(short key, uint8_t mods = 0) { return InputEvent::Key(key, mods); }
InputEvent T(std::u16string text) {
    const short key = text.size() == 1 ? Console::KeyOfCharacter(text[0]) : short{0};
    return InputEvent::Key(key, 0, std::move(text));
}
InputEvent Ctrl(char letter, uint8_t more = 0) {
    return InputEvent::Key(static_cast<short>(letter), static_cast<uint8_t>(kCtrl | more),
                           std::u16string(1, static_cast<char16_t>(letter - 'A' + 1)));
}

struct EditCase {
    const char* name;
    std::u16string text;
    TextSelection before;
    std::vector<InputEvent> keys;
    std::u16string after;
    TextSelection selected;  // after the keys
};

// An editor in a window of the application, so that the clipboard is the application's.
class EditorTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window = std::make_unique<Window>(app.get());
        window->SetSize(12, 40);
        editor.SetSize(6, 20);
        window->AddControl(&editor);
        editor.SetWindow(window.get());
        editor.SetFocused(true);
        window->ComputeBounds(screen());
    }
    void Type(const std::vector<InputEvent>& keys) {
        for (const auto& key : keys) editor.HandleEvent(key);
    }
    std::unique_ptr<Window> window;
    TextEditor editor;
};

TEST_F(EditorTest, KeysEditTheTextAndMoveTheCursorAndTheSelection) {
    const TextPosition p00{0, 0};
    const EditCase cases[] = {
        {"typing goes in at the cursor",
         u"xy",
         {p00, p00},
         {T(u"a"), T(u"b")},
         u"abxy",
         {{0, 2}, {0, 2}}},
        {"Enter splits the line",
         u"hello",
         {{0, 2}, {0, 2}},
         {K(C::kVkReturn)},
         u"he\nllo",
         {{1, 0}, {1, 0}}},
        {"Backspace at a line's start joins it to the one before",
         u"ab\ncd",
         {{1, 0}, {1, 0}},
         {K(C::kVkBack)},
         u"abcd",
         {{0, 2}, {0, 2}}},
        {"Delete at a line's end joins the next",
         u"ab\ncd",
         {{0, 2}, {0, 2}},
         {K(C::kVkDelete)},
         u"abcd",
         {{0, 2}, {0, 2}}},
        {"Shift+Right selects, typing replaces the selection",
         u"abcd",
         {{0, 1}, {0, 1}},
         {K(C::kVkRight, kShift), K(C::kVkRight, kShift), T(u"X")},
         u"aXd",
         {{0, 2}, {0, 2}}},
        {"Shift+Down selects down to the same column",
         u"abc\ndef",
         {{0, 1}, {0, 1}},
         {K(C::kVkDown, kShift)},
         u"abc\ndef",
         {{0, 1}, {1, 1}}},
        {"Up and Down keep the column over a shorter line",
         u"abcdef\nx\nabcdef",
         {{0, 4}, {0, 4}},
         {K(C::kVkDown), K(C::kVkDown)},
         u"abcdef\nx\nabcdef",
         {{2, 4}, {2, 4}}},
        {"Home and End, Ctrl+Home and Ctrl+End",
         u"ab\ncd\nef",
         {{1, 1}, {1, 1}},
         {K(C::kVkEnd), K(C::kVkHome, kShift)},
         u"ab\ncd\nef",
         {{1, 2}, {1, 0}}},
        {"Ctrl+End then Ctrl+Shift+Home selects everything",
         u"ab\ncd",
         {p00, p00},
         {K(C::kVkEnd, kCtrl), K(C::kVkHome, kCtrl | kShift)},
         u"ab\ncd",
         {{1, 2}, {0, 0}}},
        {"Ctrl+A and Delete empty the text",
         u"ab\ncd",
         {p00, p00},
         {Ctrl('A'), K(C::kVkDelete)},
         u"",
         {p00, p00}},
        {"Tab inserts a tab", u"ab", {{0, 1}, {0, 1}}, {K(C::kVkTab)}, u"a\tb", {{0, 2}, {0, 2}}},
        {"Insert toggles overwrite",
         u"abc",
         {p00, p00},
         {K(C::kVkInsert), T(u"X"), T(u"Y")},
         u"XYc",
         {{0, 2}, {0, 2}}},
        {"a wide character and a letter with its mark are one step each",
         u"漢e\u0301x",
         {p00, p00},
         {K(C::kVkRight), K(C::kVkRight), K(C::kVkBack)},
         u"漢x",
         {{0, 1}, {0, 1}}},
        {"a character outside the BMP goes whole",
         u"a\U0001F600b",
         {{0, 3}, {0, 3}},
         {K(C::kVkBack)},
         u"ab",
         {{0, 1}, {0, 1}}},
        {"Left and Right with a selection go to its ends",
         u"abcd",
         {{0, 1}, {0, 3}},
         {K(C::kVkLeft)},
         u"abcd",
         {{0, 1}, {0, 1}}},
        {"a typed control character is no text",
         u"ab",
         {p00, p00},
         {T(u"\x07")},
         u"ab",
         {p00, p00}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor.SetText(c.text);
        editor.SetSelection(c.before);
        Type(c.keys);
        EXPECT_EQ(editor.GetText(), c.after);
        EXPECT_EQ(editor.GetSelection().anchor, c.selected.anchor);
        EXPECT_EQ(editor.GetSelection().caret, c.selected.caret);
    }
    // Ctrl+Right and Ctrl+Left go by word.
    editor.SetText(u"one two  three");
    editor.SetCursor({0, 0});
    std::vector<size_t> stops;
    for (int i = 0; i < 3; ++i) {
        editor.HandleEvent(K(C::kVkRight, kCtrl));
        stops.push_back(editor.GetCursor().unit);
    }
    editor.HandleEvent(K(C::kVkLeft, kCtrl));
    stops.push_back(editor.GetCursor().unit);
    EXPECT_EQ(stops, (std::vector<size_t>{4, 9, 14, 9})) << "the starts of words, then the end";
}

TEST_F(EditorTest, UndoAndRedoGoStepByStepWithTheCursorAndTheSelection) {
    editor.SetText(u"");
    Type({T(u"a"), T(u"b"), T(u"c")});  // one run of typing
    Type({K(C::kVkReturn)});
    Type({T(u"d")});
    Type({K(C::kVkLeft, kShift), K(C::kVkDelete)});  // a deletion of the selection
    EXPECT_EQ(editor.GetText(), u"abc\n");
    std::vector<std::u16string> texts;
    std::vector<TextSelection> selections;
    for (int i = 0; i < 4; ++i) {
        editor.HandleEvent(Ctrl('Z'));
        texts.push_back(editor.GetText());
        selections.push_back(editor.GetSelection());
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"abc\nd", u"abc\n", u"abc", u""}));
    EXPECT_EQ(selections[0].anchor, (TextPosition{1, 1})) << "the selection as it was";
    EXPECT_EQ(selections[0].caret, (TextPosition{1, 0}));
    EXPECT_EQ(selections[3].caret, (TextPosition{0, 0}));
    editor.HandleEvent(Ctrl('Y'));
    editor.HandleEvent(Ctrl('Z', kShift));
    EXPECT_EQ(editor.GetText(), u"abc\n");
    EXPECT_EQ(editor.GetCursor(), (TextPosition{1, 0}));
    editor.HandleEvent(T(u"x"));  // a new step: nothing left to redo
    editor.HandleEvent(Ctrl('Y'));
    EXPECT_EQ(editor.GetText(), u"abc\nx");
}

TEST_F(EditorTest, ThreeLinesTheMiddleOneCutWithShiftDownAndPastedAtTheEndThenUndoneTwice) {
    editor.SetText(u"");
    for (const char16_t* line : {u"one", u"two", u"three"}) {
        Type({T(line)});
        if (line[0] != u't' || line[1] != u'h') Type({K(C::kVkReturn)});
    }
    ASSERT_EQ(editor.GetText(), u"one\ntwo\nthree");
    editor.SetCursor({1, 0});
    Type({K(C::kVkDown, kShift), Ctrl('X')});
    EXPECT_EQ(editor.GetText(), u"one\nthree");
    EXPECT_EQ(app->GetClipboard().GetText(), u"two\n");
    Type({K(C::kVkEnd, kCtrl), K(C::kVkReturn), Ctrl('V')});
    EXPECT_EQ(editor.GetText(), u"one\nthree\ntwo\n");
    Type({Ctrl('Z'), Ctrl('Z')});
    EXPECT_EQ(editor.GetText(), u"one\nthree");
    // Ctrl+C without a selection is left to the window (it ends the program there).
    EXPECT_FALSE(editor.HandleEvent(Ctrl('C')));
    Type({K(C::kVkHome, kCtrl), K(C::kVkEnd, kShift), K(C::kVkInsert, kCtrl)});
    EXPECT_EQ(app->GetClipboard().GetText(), u"one");
    Type({K(C::kVkEnd, kCtrl), K(C::kVkInsert, kShift)});
    EXPECT_EQ(editor.GetText(), u"one\nthreeone");
}

TEST_F(EditorTest, CopiedTextReachesTheSystemsClipboardAndWhatAnotherProgramCopiedIsPasted) {
    editor.SetText(u"copy me");
    Type({Ctrl('A'), Ctrl('C')});
    std::u16string system;
    ASSERT_TRUE(Console::GetClipboardText(&system));
    EXPECT_EQ(system, u"copy me");
    const std::u16string fromElsewhere = u"elsewhere";
    Console::SetClipboardText(fromElsewhere.data(), fromElsewhere.size());
    Type({K(C::kVkEnd, kCtrl), Ctrl('V')});
    EXPECT_EQ(editor.GetText(), u"copy meelsewhere");
}

TEST_F(EditorTest, APasteKeepsItsLineBreaksAndLeavesOutControlCharacters) {
    editor.SetText(u"ab");
    editor.SetCursor({0, 1});
    InputEvent paste;
    paste.kind = InputKind::Paste;
    paste.text = u"x\r\ny\x1b\tz\xD800";
    EXPECT_TRUE(editor.HandleEvent(paste));
    EXPECT_EQ(editor.GetText(), u"ax\ny\tzb");
    EXPECT_EQ(editor.GetCursor(), (TextPosition{1, 3}));
}

TEST_F(EditorTest, TabMovesTheFocusWhenTheProgramSaysSoAndAltIsTheMenus) {
    editor.SetText(u"ab");
    editor.SetTabMovesFocus(true);
    EXPECT_FALSE(editor.HandleEvent(K(C::kVkTab)));
    EXPECT_FALSE(editor.HandleEvent(InputEvent::Key('S', kAlt)));
    EXPECT_FALSE(editor.HandleEvent(K(C::kVkEscape)));
    EXPECT_EQ(editor.GetText(), u"ab");
}

TEST_F(EditorTest, DrawsTabsWideTextTheSelectionTheScrollBarAndTheCursor) {
    editor.SetPosition(0, 0);
    editor.SetSize(3, 12);
    editor.SetColor(0x07);
    editor.SetSelectionColor(0x70);
    editor.SetText(u"a\tb\n漢字x\nthird\nfourth");
    editor.SetSelection({{1, 1}, {1, 3}});  // 字x
    screen()->Clear();
    editor.Draw(screen());
    const ScreenImage grid = Grid();
    EXPECT_EQ(grid.Units(0, 0, 12), u"a       b  █") << "a tab to column 8; the thumb at the top";
    EXPECT_EQ(grid.At(4, 1).Attributes, 0x70) << "the selection";
    EXPECT_EQ(grid.At(0, 1).Attributes & 0xFF, 0x07);
    EXPECT_EQ(grid.At(11, 2).Char, u'│') << "four lines in three rows: the bar";
    EXPECT_TRUE(VC::CursorVisible());
    EXPECT_EQ(VC::CursorPosition().X, 5) << "after 漢字x, by columns";
    EXPECT_EQ(VC::CursorPosition().Y, 1);
}

TEST_F(EditorTest, LongLinesWrapAtBlanksOrScrollSideways) {
    editor.SetPosition(0, 0);
    editor.SetSize(3, 10);
    editor.SetText(u"the quick brown fox");
    editor.SetWrap(true);
    screen()->Clear();
    editor.Draw(screen());
    EXPECT_EQ(Grid().Units(0, 0, 10), u"the quick ");
    EXPECT_EQ(Grid().Units(1, 0, 10), u"brown fox ");
    editor.HandleEvent(K(C::kVkDown));
    EXPECT_EQ(editor.GetCursor(), (TextPosition{0, 10})) << "Down goes to the next row";
    editor.SetWrap(false);
    editor.HandleEvent(K(C::kVkEnd));
    screen()->Clear();
    editor.Draw(screen());
    EXPECT_EQ(Grid().Units(0, 0, 10), u"brown fox ") << "the view follows the cursor";
}

TEST_F(ConsoleTest, ATextViewFollowsWhatIsAppendedWhileItsEndIsInSightAndFindsText) {
    TextView view(u"line 0");
    view.SetSize(3, 20);
    for (int i = 1; i < 6; ++i) view.AppendText(u"\nline " + Utf16(std::to_string(i)));
    EXPECT_EQ(view.GetTopLine(), 3u) << "the last three lines in view";
    view.SetCursor({0, 0});
    EXPECT_EQ(view.GetTopLine(), 0u);
    view.AppendText(u"\nline 6");
    EXPECT_EQ(view.GetTopLine(), 0u) << "scrolled back: the view stays";
    EXPECT_TRUE(view.Find(u"line 4"));
    EXPECT_EQ(view.GetSelection().anchor, (TextPosition{4, 0}));
    EXPECT_EQ(view.GetSelectedText(), u"line 4");
    EXPECT_TRUE(view.Find(u"line 0")) << "round from the start again";
    EXPECT_EQ(view.GetCursor(), (TextPosition{0, 6}));
    EXPECT_FALSE(view.Find(u"nowhere"));
    EXPECT_FALSE(view.HandleEvent(InputEvent::Key('X', 0, u"x"))) << "read-only";
    EXPECT_FALSE(view.HandleEvent(InputEvent::Key('Z', kCtrl, u"\x1a")));
    EXPECT_EQ(view.GetLineCount(), 7u);
}

TEST_F(EditorTest, AClickPlacesTheCursorADragSelectsADoubleClickTakesAWord) {
    editor.SetPosition(0, 0);
    editor.SetSize(4, 20);
    editor.SetText(u"hello world\nsecond");
    auto mouse = [](MouseAction action, int x, int y) {
        return InputEvent::Mouse(action, x, y, MouseButton::Left);
    };
    editor.HandleEvent(mouse(MouseAction::Press, 3, 0));
    editor.HandleEvent(mouse(MouseAction::Move, 2, 1));
    editor.HandleEvent(mouse(MouseAction::Release, 2, 1));
    EXPECT_EQ(editor.GetSelection().anchor, (TextPosition{0, 3}));
    EXPECT_EQ(editor.GetSelection().caret, (TextPosition{1, 2}));
    editor.HandleEvent(mouse(MouseAction::Press, 8, 0));
    editor.HandleEvent(mouse(MouseAction::Release, 8, 0));
    editor.HandleEvent(mouse(MouseAction::Press, 8, 0));
    EXPECT_EQ(editor.GetSelectedText(), u"world");
}

}  // namespace
}  // namespace Zavlin::Testing
