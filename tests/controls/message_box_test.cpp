// ShowMessageBox: the dialog of each button set as it appears on a 120 x 30 console, its focus
// and Tab order, the code it returns, and the window below it afterwards.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/dialogs/message_box.h>

#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using VirtualConsole::Tick;
namespace VC = VirtualConsole;

// Console attribute with the background in the high four bits and the text colour in the low four.
// It fills the dialog and draws its frame; the title, message and unfocused buttons use 0x8F, the
// focused button 0xEC.
constexpr uint16_t kDialog = 0xCF;
constexpr int kLeft = 35;  // (120 - 50) / 2
constexpr int kTop = 10;   // (30 - 10) / 2

// Expected pictures are composed here from fixed positions and colours, then compared with what
// the console shows, so a change to the dialog's layout must be repeated in these helpers.
class MessageBoxTest : public ConsoleTest {
  protected:
    // Right and bottom are inclusive, so 119 and 29 give the 120 x 30 console on which kLeft and
    // kTop are based.
    void SetUp() override { StartConsole({0, 0, 119, 29}); }

    // The dialog as painted, 50 x 10, with the focus on button `focused` (columns `xs`).
    static ScreenImage Dialog(const std::u16string& title, const std::u16string& text,
                              const std::vector<std::u16string>& captions,
                              const std::vector<int>& xs, size_t focused) {
        const std::u16string line(48, u'═');
        // Ten rows hold a one-line message only. MessageWrap draws its own frame because its boxes
        // vary in height.
        ScreenImage dialog(50, 10, kDialog);
        dialog.Text(0, 0, u"╔" + line + u"╗", kDialog).Text(0, 9, u"╚" + line + u"╝", kDialog);
        for (int r = 1; r < 9; ++r) dialog.Put(0, r, u'║', kDialog).Put(49, r, u'║', kDialog);
        dialog.Text(2, 2, title, 0x8F).Text(2, 4, text, 0x8F);
        // Each button is 10 columns wide with its caption centred, and an odd blank goes to the
        // right: "Yes" leaves 7 blanks, 3 before and 4 after. A caption must not exceed 10
        // characters, or the unsigned subtraction wraps round, and `xs` needs an entry for each
        // caption.
        for (size_t i = 0; i < captions.size(); ++i) {
            const size_t blanks = 10 - captions[i].size();
            dialog.Text(xs[i], 8, Blanks(blanks / 2) + captions[i] + Blanks(blanks - blanks / 2),
                        uint16_t(i == focused ? 0xEC : 0x8F));
        }
        return dialog;
    }
    // The ten console rows the dialog covers, on a console nothing else was painted on.
    static ScreenImage DialogRows(const ScreenImage& dialog) {
        // The vertical offset is 0, not kTop, because the picture it is compared with is a band
        // already cut out from row kTop.
        return ScreenImage(120, 10).Overlay(kLeft, 0, dialog);
    }
};

struct SetCase {
    const char* name;
    MessageBoxButtons set;
    std::vector<std::u16string> captions;
    // Buttons are spaced with equal gaps: 50 columns less 10 per button, divided by one more than
    // the number of buttons. One button starts at 20; two have gaps of 10 and start at 10 and 30;
    // three have gaps of 5 and start at 5, 20 and 35.
    std::vector<int> xs;  // columns inside the dialog
    int tabs;             // before the Enter
    MessageBoxResult result;
};

// GoogleTest finds this overload through the namespace of SetCase and prints the case's name in
// place of its raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class ButtonSet : public MessageBoxTest, public ::testing::WithParamInterface<SetCase> {};

// ShowMessageBox returns only once the dialog is answered, so all keys and screenshots are
// scheduled by tick before the call and the pictures are examined after it.
TEST_P(ButtonSet, ShowsCentredStartsOnTheFirstButtonAndReturnsThePressedOne) {
    const auto& c = GetParam();
    // One key per tick, with Enter last. For two Tabs that is Tab at ticks 1 and 2 and Enter at
    // tick 3.
    for (int i = 0; i < c.tabs; ++i) VC::PressKey(kTab, Tick(static_cast<uint64_t>(1 + i)));
    VC::PressKey(kEnter, Tick(static_cast<uint64_t>(1 + c.tabs)));
    std::vector<std::shared_ptr<Shot>> shots;
    // Shot i shares its tick with the next key but is expected to show only the i Tabs before it.
    // The last shot therefore still has the dialog up, although Enter arrives on that same tick.
    for (int i = 0; i <= c.tabs; ++i) shots.push_back(ShotAt(Tick(static_cast<uint64_t>(1 + i))));

    const auto result = ShowMessageBox(app.get(), u"Titulek", u"Zpráva pro uživatele", c.set);

    EXPECT_EQ(result, c.result);
    // The remainder models the focus wrapping round: with Yes and No, shots 0, 1 and 2 expect the
    // focus on buttons 0, 1 and 0.
    for (int i = 0; i <= c.tabs; ++i) {
        SCOPED_TRACE("after " + std::to_string(i) + " Tab");
        EXPECT_TRUE(
            SameScreen(shots[static_cast<size_t>(i)]->picture.Band(kTop, 10),
                       DialogRows(Dialog(u"Titulek", u"Zpráva pro uživatele", c.captions, c.xs,
                                         static_cast<size_t>(i) % c.captions.size()))));
    }
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_TRUE(app->GetHiddenWindows().empty());  // the dialog is gone from both lists
}

// Between them the cases press every button of the three-button AbortRetryIgnore and YesNoCancel
// sets, and two cases Tab past the last button to land on the first again. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, ButtonSet,
    ::testing::Values(SetCase{"OK", MessageBoxButtons::OK, {u"OK"}, {20}, 0, MessageBoxResult::OK},
                      SetCase{"YesNo_Tab",
                              MessageBoxButtons::YesNo,
                              {u"Yes", u"No"},
                              {10, 30},
                              1,
                              MessageBoxResult::No},
                      SetCase{"YesNo_Tab_wraps",
                              MessageBoxButtons::YesNo,
                              {u"Yes", u"No"},
                              {10, 30},
                              2,
                              MessageBoxResult::Yes},
                      SetCase{"RetryCancel",
                              MessageBoxButtons::RetryCancel,
                              {u"Retry", u"Cancel"},
                              {10, 30},
                              0,
                              MessageBoxResult::Retry},
                      SetCase{"OKCancel_Tab",
                              MessageBoxButtons::OKCancel,
                              {u"OK", u"Cancel"},
                              {10, 30},
                              1,
                              MessageBoxResult::Cancel},
                      SetCase{"AbortRetryIgnore",
                              MessageBoxButtons::AbortRetryIgnore,
                              {u"Abort", u"Retry", u"Ignore"},
                              {5, 20, 35},
                              0,
                              MessageBoxResult::Abort},
                      SetCase{"AbortRetryIgnore_Tab_Tab",
                              MessageBoxButtons::AbortRetryIgnore,
                              {u"Abort", u"Retry", u"Ignore"},
                              {5, 20, 35},
                              2,
                              MessageBoxResult::Ignore},
                      SetCase{"AbortRetryIgnore_Tab",
                              MessageBoxButtons::AbortRetryIgnore,
                              {u"Abort", u"Retry", u"Ignore"},
                              {5, 20, 35},
                              1,
                              MessageBoxResult::Retry},
                      SetCase{"YesNoCancel_Tab",
                              MessageBoxButtons::YesNoCancel,
                              {u"Yes", u"No", u"Cancel"},
                              {5, 20, 35},
                              1,
                              MessageBoxResult::No},
                      SetCase{"YesNoCancel_three_Tabs_wrap",
                              MessageBoxButtons::YesNoCancel,
                              {u"Yes", u"No", u"Cancel"},
                              {5, 20, 35},
                              3,
                              MessageBoxResult::Yes},
                      SetCase{"YesNoCancel_Tab_Tab",
                              MessageBoxButtons::YesNoCancel,
                              {u"Yes", u"No", u"Cancel"},
                              {5, 20, 35},
                              2,
                              MessageBoxResult::Cancel}),
    [](const auto& test) { return std::string(test.param.name); });

// Escape comes first, so a dialog that closed on it with another result would fail the comparison.
// Yes also means that the first button still had the focus when the answer was given.
TEST_F(MessageBoxTest, EscapeAndTheArrowsDoNotEndTheDialog) {
    VC::PressKey(kEscape, Tick(1));
    VC::PressKey(kLeft, Tick(2));
    VC::PressKey(kSpace, Tick(3));
    VC::PressKey(kEnter, Tick(4));
    EXPECT_EQ(ShowMessageBox(app.get(), u"t", u"m", MessageBoxButtons::YesNo),
              MessageBoxResult::Yes);
}

struct WrapCase {
    const char* name;
    std::u16string title, text;
    std::vector<std::u16string> lines;  // the message as shown, from row 4
    std::u16string shownTitle;
    // Nine more than the number of message lines: four rows above the message, three blank rows
    // below it, the button row and the bottom frame. Two lines give 11 rows, and 21 lines give 30,
    // the full console height.
    int rows;  // the box's height
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class MessageWrap : public MessageBoxTest, public ::testing::WithParamInterface<WrapCase> {};

// The frame, title and message keep their places from the top edge, while the button row and
// bottom frame are placed from the box's height.
TEST_P(MessageWrap, TheBoxGrowsDownwardsToHoldTheWrappedMessage) {
    const auto& c = GetParam();
    VC::PressKey(kEnter, Tick(1));
    auto shot = ShotAt(Tick(1));
    ShowMessageBox(app.get(), c.title, c.text, MessageBoxButtons::OK);

    const std::u16string line(48, u'═');
    ScreenImage dialog(50, c.rows, kDialog);
    dialog.Text(0, 0, u"╔" + line + u"╗", kDialog).Text(0, c.rows - 1, u"╚" + line + u"╝", kDialog);
    for (int r = 1; r < c.rows - 1; ++r) dialog.Put(0, r, u'║', kDialog).Put(49, r, u'║', kDialog);
    dialog.Text(2, 2, c.shownTitle, 0x8F);
    // An empty line draws nothing but still uses up its row, which is how the line-feed case
    // expects "four" on row 7.
    for (size_t i = 0; i < c.lines.size(); ++i)
        dialog.Text(2, 4 + static_cast<int>(i), c.lines[i], 0x8F);
    dialog.Text(20, c.rows - 2, Blanks(4) + u"OK" + Blanks(4), 0xEC);
    // The box stays centred, so its top moves up as it grows: 10 rows start at row 10, 11 rows at
    // row 9 (19 / 2 rounded down), 13 at row 8 and 30 at row 0.
    const int top = (30 - c.rows) / 2;
    EXPECT_TRUE(SameScreen(shot->picture.Band(top, c.rows),
                           ScreenImage(120, c.rows).Overlay(kLeft, 0, dialog)));
}

// `times` counts pieces, not columns: 23 ideographs take 46 columns. Zero or less gives an empty
// string.
std::u16string Repeat(const std::u16string& piece, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Both ends are included, and `from` above `to` gives no lines. The digits are ASCII, so widening
// them one by one to char16_t is enough.
std::vector<std::u16string> Numbered(int from, int to) {
    std::vector<std::u16string> lines;
    for (int i = from; i <= to; ++i) {
        const std::string digits = std::to_string(i);
        lines.emplace_back(digits.begin(), digits.end());
    }
    return lines;
}

// The line feed goes before each line once there is some text, so none trails at the end. The
// first line must not be empty, or the feed after it would be missing.
std::u16string Joined(const std::vector<std::u16string>& lines) {
    std::u16string out;
    for (const auto& line : lines) out += (out.empty() ? u"" : u"\n") + line;
    return out;
}

// A line holds 47 columns, from column 2 up to the right frame. In the last-blank case 40 + 1 + 6
// fill exactly 47, and the two blanks at the break belong to neither line. A carriage return
// before a line feed is not shown. In the blank-by-columns case 40 + 1 + 10 make 51, so the break
// falls at the blank although there are only 26 characters. Titles are cut at the same width and
// never wrapped.
INSTANTIATE_TEST_SUITE_P(
    MessageBox, MessageWrap,
    ::testing::Values(
        WrapCase{"one_line_as_ever", u"t", u"Hello", {u"Hello"}, u"t", 10},
        WrapCase{"a_full_line_still_fits", u"t", Repeat(u"x", 47), {Repeat(u"x", 47)}, u"t", 10},
        WrapCase{"two_blanks_inside_a_line_stay", u"t", u"a  b", {u"a  b"}, u"t", 10},
        WrapCase{"a_word_longer_than_a_line_is_cut",
                 u"t",
                 Repeat(u"x", 50),
                 {Repeat(u"x", 47), u"xxx"},
                 u"t",
                 11},
        WrapCase{"wrapped_at_the_last_blank_that_fits",
                 u"t",
                 Repeat(u"a", 40) + u" bbbbbb  " + Repeat(u"c", 10) + u" d",
                 {Repeat(u"a", 40) + u" bbbbbb", Repeat(u"c", 10) + u" d"},
                 u"t",
                 11},
        WrapCase{"a_blank_right_after_a_full_line",
                 u"t",
                 Repeat(u"a", 47) + u" b",
                 {Repeat(u"a", 47), u"b"},
                 u"t",
                 11},
        WrapCase{"line_feeds_break_lines_an_empty_one_too",
                 u"t",
                 u"one\ntwo\r\n\nfour",
                 {u"one", u"two", u"", u"four"},
                 u"t",
                 13},
        WrapCase{"never_taller_than_the_screen_the_rest_cut", u"t", Joined(Numbered(1, 40)),
                 Numbered(1, 21), u"t", 30},
        WrapCase{"a_long_title_is_cut", Repeat(u"T", 60), u"m", {u"m"}, Repeat(u"T", 47), 10},
        // By columns: 23 ideographs fill 46 of the 47, the 24th would need two more.
        WrapCase{"ideographs_wrap_by_columns",
                 u"t",
                 Repeat(u"漢", 30),
                 {Repeat(u"漢", 23), Repeat(u"漢", 7)},
                 u"t",
                 11},
        WrapCase{"wrapped_at_a_blank_by_columns",
                 u"t",
                 Repeat(u"字", 20) + u" " + Repeat(u"字", 5),
                 {Repeat(u"字", 20), Repeat(u"字", 5)},
                 u"t",
                 11},
        WrapCase{"a_wide_title_is_cut_between_characters",
                 Repeat(u"題", 30),
                 u"m",
                 {u"m"},
                 Repeat(u"題", 23),
                 10}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MessageBoxTest, OnAConsoleSmallerThanTheDialogItIsClippedNotLost) {
    // This takes the place of the 120 x 30 console from SetUp, so the rows below are compared at a
    // width of 30.
    StartConsole({0, 0, 29, 7});  // 30 x 8: the dialog starts at the corner and is cut off
    VC::PressKey(kEnter, Tick(1));
    auto shot = ShotAt(Tick(1));
    // The buttons belong on row 8, below the last visible row 7, yet Enter must still press the
    // first one.
    EXPECT_EQ(ShowMessageBox(app.get(), u"Title", u"m", MessageBoxButtons::YesNo),
              MessageBoxResult::Yes);
    // Only the left corner and 29 of the 48 frame characters fit; the right corner is cut off.
    EXPECT_TRUE(SameScreen(shot->picture.Row(0),
                           Row(30, {{0, 0, u"╔" + std::u16string(29, u'═'), kDialog}})));
    EXPECT_TRUE(SameScreen(shot->picture.Row(2),
                           Row(30, {{0, 0, u"║" + Blanks(29), kDialog}, {2, 0, u"Title", 0x8F}})));
}

// No key is scheduled, so a dialog that did open would have nothing to answer it.
TEST_F(MessageBoxTest, WithoutAnApplicationNothingIsShown) {
    EXPECT_EQ(ShowMessageBox(nullptr, u"t", u"m", MessageBoxButtons::YesNo),
              MessageBoxResult::None);
    // No write and no key query together show that the call returned before painting or polling.
    EXPECT_EQ(VC::WriteCount(), 0);
    EXPECT_TRUE(VC::KeyQueries().empty());
}

TEST_F(MessageBoxTest, AnUnknownButtonSetShowsNothingAndReturnsNone) {
    // One application serves all three codes, so the counts must still be zero after each call,
    // not only after the first.
    for (int code : {-1, 6, 100}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ShowMessageBox(app.get(), u"t", u"m", static_cast<MessageBoxButtons>(code)),
                  MessageBoxResult::None);
        EXPECT_EQ(VC::WriteCount(), 0);
        EXPECT_TRUE(VC::KeyQueries().empty());
        EXPECT_TRUE(app->GetShownWindows().empty());
        EXPECT_TRUE(app->GetHiddenWindows().empty());
    }
}

// A window whose button asks a Yes/No question; what the handler saw afterwards.
Application* askApp = nullptr;
// The handler is a plain function that receives only a Component, so it reaches the test's objects
// through these globals. They must be set before the window is shown.
Window* askWindow = nullptr;
// The defaults differ from every value the test expects, so a handler that never ran fails all the
// checks.
struct Asked {
    MessageBoxResult result = MessageBoxResult::None;
    bool windowActive = false;
    std::list<Window*> shown;
} asked;
// The state is recorded as soon as ShowMessageBox returns, so the dialog must already have left
// the shown list and given the focus back by then.
void OnAsk(Component*) {
    asked.result = ShowMessageBox(askApp, u"Otázka", u"Pokračovat?", MessageBoxButtons::YesNo);
    asked.windowActive = askWindow->IsFocused();
    asked.shown = askApp->GetShownWindows();
}

TEST_F(MessageBoxTest, TheWindowBelowIsActiveAgainAndRepaintedAfterwards) {
    Window window(app.get());
    // Position is column then row, but size is height then width. The window covers rows 8 to 21
    // and columns 30 to 89 and so surrounds the dialog, at rows 10 to 19 and columns 35 to 84, on
    // all sides.
    window.SetPosition(30, 8);
    window.SetSize(14, 60);
    window.SetColor(0x1F);
    window.SetBorderStyle(1);
    Controls::Button ask(u"Ask");
    ask.SetPosition(5, 12);
    ask.onClick.AddHandler(&OnAsk);
    window.AddControl(&ask);
    app->AddWindow(&window);
    askApp = app.get();
    askWindow = &window;
    // Globals outlive a test run, so results from an earlier repetition are cleared here.
    asked = {};

    VC::PressKey(kEnter, Tick(1));  // the window's button opens the dialog
    VC::PressKey(kTab, Tick(2));    // the dialog polls from here on
    VC::PressKey(kEnter, Tick(3));  // "No"
    auto during = ShotAt(Tick(3));
    // Taken on the tick of the Enter that opens the dialog, this still shows the window alone and
    // serves as the reference for the other two pictures.
    auto before = ShotAt(Tick(1));
    auto after = ShotAt(Tick(4));
    // Closing the window is what lets Show return. The picture `after` is due on the same tick and
    // must still show the window.
    VC::RunAt(Tick(4), [&window] { window.Close(); });
    window.Show();

    EXPECT_EQ(asked.result, MessageBoxResult::No);
    EXPECT_TRUE(asked.windowActive);
    EXPECT_EQ(asked.shown, (std::list<Window*>{&window}));
    auto dialog = Dialog(u"Otázka", u"Pokračovat?", {u"Yes", u"No"}, {10, 30}, 1);
    // The window's frame, columns 30 and 89, beside the dialog on every one of its rows.
    EXPECT_EQ(before->picture.Units(kTop, 30, 60), u"│" + Blanks(58) + u"│");
    // The dialog is laid over a copy because before->picture is needed unchanged for the next
    // comparison. Comparing whole screens also proves that nothing outside the dialog was touched.
    EXPECT_TRUE(
        SameScreen(during->picture, ScreenImage(before->picture).Overlay(kLeft, kTop, dialog)));
    EXPECT_TRUE(SameScreen(after->picture, before->picture))
        << "the dialog has vanished, the window is as it was";
}

TEST_F(MessageBoxTest, AMessageBoxShownWhileAnotherIsUpReturnsItsOwnResult) {
    // Something on the outer dialog's loop thread, a timer of the program, asks its own question
    // while the outer dialog waits for an answer.
    MessageBoxResult inner = MessageBoxResult::None;
    // The callback runs inside the outer dialog's loop and does not return until the inner dialog
    // is answered at tick 3. Capturing `inner` by reference works because the outer call ends
    // before this test does.
    VC::RunAt(Tick(1), [&] {
        inner = ShowMessageBox(app.get(), u"Vnitřní", u"Otázka uvnitř", MessageBoxButtons::YesNo);
    });
    VC::PressKey(kTab, Tick(2));    // the inner dialog: "No"
    VC::PressKey(kEnter, Tick(3));  // it answers and goes
    // The two Tabs count from "Yes", which shows that the inner dialog's Tab did not reach the
    // outer one: a third Tab would have wrapped round to "Yes".
    VC::PressKey(kTab, Tick(4));    // the outer dialog: "No", then "Cancel"
    VC::PressKey(kTab, Tick(5));
    VC::PressKey(kEnter, Tick(6));
    auto innerShown = ShotAt(Tick(2));
    // By tick 4 the inner dialog has been answered, so the outer one must be visible again.
    auto outerAgain = ShotAt(Tick(4));

    const auto outer =
        ShowMessageBox(app.get(), u"Vnější", u"Otázka venku", MessageBoxButtons::YesNoCancel);

    EXPECT_EQ(inner, MessageBoxResult::No);
    EXPECT_EQ(outer, MessageBoxResult::Cancel);
    const std::u16string inside = u"║" + Blanks(48) + u"║";
    // Both dialogs cover the same place, so the title row tells which one is on top.
    EXPECT_TRUE(
        SameScreen(innerShown->picture.Row(kTop + 2),
                   Row(120, {{kLeft, 0, inside, kDialog}, {kLeft + 2, 0, u"Vnitřní", 0x8F}})));
    // The inner title is one letter longer than the outer one, so this row also fails if its last
    // letter is left behind.
    EXPECT_TRUE(
        SameScreen(outerAgain->picture.Row(kTop + 2),
                   Row(120, {{kLeft, 0, inside, kDialog}, {kLeft + 2, 0, u"Vnější", 0x8F}})));
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_TRUE(app->GetHiddenWindows().empty());
}

}  // namespace
}  // namespace Zavlin::Testing
