// The real demonstration program in tmux at 120 x 30: what a user sees and how the terminal is
// left, driven by keys sent to the pane.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "read_back.h"
#include "support/pty_session.h"
#include "support/utf8.h"
#include "support/vt_screen.h"
#include "tmux_read_back.h"
#include "tmux_session.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;

// ANSI colours as the pane shows them (8-15 bright).
// Erased cells keep no foreground colour in tmux: where only the background counts.
constexpr int kAnyColour = -2;
constexpr int kBlack = 0, kBrightBlack = 8, kBrightRed = 9, kBrightYellow = 11, kBrightBlue = 12,
              kBrightWhite = 15;

// The pane as cells, from a capture with colours.
class Pane {
  public:
    explicit Pane(TmuxSession& tmux, int columns = 120, int lines = 30) : vt_(columns, lines) {
        const auto rows = tmux.Capture(true);
        for (size_t y = 0; y < rows.size() && y < static_cast<size_t>(lines); ++y)
            vt_.Feed("\x1b[" + std::to_string(y + 1) + "H" + rows[y]);
    }
    // The text of `count` cells from (x, y).
    std::string Text(int x, int y, int count) const {
        std::string s;
        for (int i = x; i < x + count; ++i) s += Utf8(vt_.At(i, y).glyph);
        return s;
    }
    const VtCell& At(int x, int y) const { return vt_.At(x, y); }
    // Every cell of the run has these colours.
    ::testing::AssertionResult Colours(int x, int y, int count, int fg, int bg) const {
        for (int i = x; i < x + count; ++i)
            if ((fg != kAnyColour && vt_.At(i, y).fg != fg) || vt_.At(i, y).bg != bg)
                return ::testing::AssertionFailure()
                       << "cell (" << i << ", " << y << ") has fg " << vt_.At(i, y).fg << " bg "
                       << vt_.At(i, y).bg << ", expected fg " << fg << " bg " << bg;
        return ::testing::AssertionSuccess();
    }

  private:
    VtScreen vt_;
};

// A frame of double lines around (left, top) to (right, bottom); a window's menu bar covers
// its top row.
::testing::AssertionResult Framed(const Pane& pane, int left, int top, int right, int bottom,
                                  bool barOnTop = true) {
    auto expect = [&](int x, int y, const char* glyph) -> bool {
        return pane.Text(x, y, 1) == glyph;
    };
    if ((!barOnTop && (!expect(left, top, "╔") || !expect(right, top, "╗"))) ||
        !expect(left, bottom, "╚") || !expect(right, bottom, "╝"))
        return ::testing::AssertionFailure() << "corners missing around (" << left << ", " << top
                                             << ")-(" << right << ", " << bottom << ")";
    for (int x = left + 1; x < right; ++x)
        if (!expect(x, bottom, "═"))
            return ::testing::AssertionFailure() << "bottom edge broken at column " << x;
    for (int y = top + 1; y < bottom; ++y)
        if (!expect(left, y, "║") || !expect(right, y, "║"))
            return ::testing::AssertionFailure() << "side broken on row " << y;
    return ::testing::AssertionSuccess();
}

class DemoInTmux : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zavlin-e2e-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The demo in a pane; the terminal's modes are saved before and after, its exit code after.
    void Start(int columns = 120, int rows = 30) {
        const std::string d = dir.string();
        const std::string command = "stty -g > '" + d + "/before'; sh -c 'echo $$ > \"" + d +
                                    "/pid\"; exec \"" + kDemo + "\"'; echo $? > '" + d +
                                    "/code'; stty -g > '" + d + "/after'; echo finished";
        tmux = std::make_unique<TmuxSession>(command, columns, rows);
        ASSERT_TRUE(tmux->WaitForText("╝")) << "the start screen did not appear";
        ASSERT_TRUE(tmux->WaitForText("Soubor"));
    }
    std::string Dump() {
        std::string s;
        for (const auto& row : tmux->Capture()) s += row + "\n";
        return s;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name);
        std::string s;
        std::getline(in, s);
        return s;
    }
    // Sends one key and waits until the pane shows `text` (or, with gone, no longer shows it).
    void Key(const std::string& key, const std::string& text, bool gone = false) {
        tmux->Keys({key});
        if (gone)
            ASSERT_TRUE(tmux->WaitForNoText(text)) << key << ": \"" << text << "\" stayed";
        else
            ASSERT_TRUE(tmux->WaitForText(text)) << key << ": \"" << text << "\" did not appear";
    }
    // A focused control is drawn on bright yellow.
    bool Focused(int x, int y) {
        return tmux->WaitFor([&](const auto&) { return Pane(*tmux).At(x, y).bg == kBrightYellow; });
    }
    // Where a text starts on the pane, or (-1, -1).
    std::pair<int, int> Find(const std::string& text) {
        const int cells = static_cast<int>(CodePoints(text));
        const Pane pane(*tmux);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x + cells <= 120; ++x)
                if (pane.Text(x, y, cells) == text) return {x, y};
        return {-1, -1};
    }
    void FocusMainEditBox() {
        tmux->Keys({"Tab"});
        ASSERT_TRUE(Focused(3, 3)) << "the check box has the focus";
        tmux->Keys({"Tab"});
        ASSERT_TRUE(Focused(3, 7)) << "the edit box has the focus";
    }
    void OpenSecondWindow() {
        tmux->Keys({"Right"});
        ASSERT_TRUE(Focused(9, 0)) << "Zobrazit is not highlighted";
        Key("Enter", "Okno v okně");
        Key("Enter", "Zobrazit dialog");
    }
    // After the demo has ended: the exit code, and the terminal as it was.
    void ExpectEndedAndRestored(const std::string& code) {
        ASSERT_TRUE(tmux->WaitForText("finished")) << "the demo did not end:\n" << Dump();
        EXPECT_EQ(Read("code"), code);
        EXPECT_FALSE(Read("before").empty());
        EXPECT_EQ(Read("after"), Read("before")) << "stty -g differs after the demo";
        EXPECT_EQ(tmux->Format("#{alternate_on}"), "0") << "still on the alternate screen";
        EXPECT_EQ(tmux->Format("#{cursor_flag}"), "1") << "the cursor stays hidden";
        EXPECT_EQ(tmux->Format("#{wrap_flag}"), "1") << "autowrap stays off";
    }

    std::filesystem::path dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_F(DemoInTmux, StartScreenFillsTheTerminal) {
    Start();
    const Pane pane(*tmux);
    EXPECT_EQ(pane.Text(0, 0, 27), " Soubor  Zobrazit  Možnosti");
    EXPECT_TRUE(pane.Colours(0, 0, 8, kBrightRed, kBrightYellow)) << "the focused entry";
    EXPECT_TRUE(pane.Colours(8, 0, 19, kBrightWhite, kBrightBlack)) << "the other entries";
    EXPECT_TRUE(Framed(pane, 0, 0, 119, 29));
    EXPECT_TRUE(pane.Colours(0, 1, 1, kBrightYellow, kBlack));
    EXPECT_TRUE(pane.Colours(119, 29, 1, kBrightYellow, kBlack)) << "the bottom-right corner";
    EXPECT_EQ(pane.Text(3, 3, 12), "[ ] CheckBox");
    EXPECT_EQ(pane.Text(3, 5, 13), "Zadejte text:");
    // The pane's terminal entry declares no way to turn autowrap off: the corner cell above is
    // written in the pending-wrap column, and the frame checked above shows nothing scrolled.
    EXPECT_EQ(tmux->Format("#{alternate_on} #{cursor_flag}"), "1 0")
        << "alternate screen, cursor hidden";
}

// The pane's terminal entry, tmux-256color, has sixteen colours and no colour erase.
TEST_F(DemoInTmux, FourScreensReadBackCellByCell) {
    Start();
    TakeTour([&](const std::vector<TourKey>& keys) { tmux->Keys(TmuxNames(keys)); },
             [&] { return tmux->Capture(true); }, Colours(16));
}

TEST_F(DemoInTmux, MenuOpensWithEnterAndClosesWithEscape) {
    Start();
    Key("Enter", "Konec");
    const Pane pane(*tmux);
    const auto [column, row] = Find("Konec");
    ASSERT_GE(row, 1);
    EXPECT_EQ(pane.Text(column - 2, row, 1), "║") << "the menu is framed";
    EXPECT_EQ(pane.Text(column - 2, row - 1, 1), "╔");
    Key("Escape", "Konec", true);
    EXPECT_EQ(Pane(*tmux).Text(3, 3, 12), "[ ] CheckBox") << "what the menu covered is back";
}

TEST_F(DemoInTmux, QuickDownDownMovesTheSelectionTwice) {
    Start();
    tmux->Keys({"Right"});
    ASSERT_TRUE(Focused(9, 0));
    tmux->Keys({"Right"});
    ASSERT_TRUE(Focused(19, 0)) << "Možnosti is not highlighted";
    Key("Enter", "Nabídka 3");
    const auto [x, y] = Find("Nabídka 3");
    ASSERT_GE(y, 0);
    ASSERT_TRUE(Focused(x, y - 2)) << "the first entry is selected";
    tmux->Keys({"Down", "Down"});  // both arrive within one tick of the program
    EXPECT_TRUE(Focused(x, y)) << "the selection did not reach the third entry";
    EXPECT_NE(Pane(*tmux).At(x, y - 1).bg, kBrightYellow);
}

TEST_F(DemoInTmux, SecondWindowOpensOverTheMainWindowAndCloses) {
    Start();
    OpenSecondWindow();
    const Pane pane(*tmux);
    EXPECT_TRUE(Framed(pane, 5, 5, 69, 16)) << "12 rows of 65 columns at column 5, row 5";
    EXPECT_TRUE(pane.Colours(5, 10, 1, kBrightWhite, kBrightBlue));
    EXPECT_TRUE(pane.Colours(69, 10, 1, kBrightWhite, kBrightBlue));
    EXPECT_TRUE(pane.Colours(5, 10, 65, kAnyColour, kBrightBlue)) << "its background";
    EXPECT_NE(pane.Text(5, 5, 65).find("Možnosti"), std::string::npos) << "its own menu bar";
    EXPECT_EQ(pane.Text(6, 8, 13), "Zadejte text:");
    EXPECT_EQ(pane.Text(8, 12, 17).find("Zobrazit dialog"), 1u);
    EXPECT_TRUE(Framed(pane, 0, 0, 119, 29)) << "the main window stays around it";

    Key("Enter", "Zavřít okno");
    Key("Enter", "Zobrazit dialog", true);
    EXPECT_EQ(Pane(*tmux).Text(3, 5, 13), "Zadejte text:") << "the main window is back";
    Key("Enter", "Okno v okně");  // the main window has the keyboard again
}

TEST_F(DemoInTmux, ButtonShowsADialogThatClosesAgain) {
    Start();
    OpenSecondWindow();
    tmux->Keys({"Tab"});
    ASSERT_TRUE(Focused(23, 8)) << "the edit box has the focus";
    tmux->Keys({"Tab"});
    ASSERT_TRUE(Focused(9, 12)) << "the button has the focus";
    Key("Enter", "Toto je testovací zobrazení dialogu.");
    EXPECT_TRUE(tmux->WaitForText("Zobrazení dialogu"));
    for (const char* button : {"Yes", "No", "Cancel"}) EXPECT_TRUE(tmux->WaitForText(button));
    Key("Enter", "Toto je testovací zobrazení dialogu.", true);
    EXPECT_TRUE(tmux->WaitForText("Zobrazit dialog")) << "back in the second window";
}

// The Enter that starts the edit and the text reach the program together, in one write. The
// edit discards what was typed up to its Enter only, so nothing typed after it is lost however
// soon it comes: there is nothing to wait for between the two.
TEST_F(DemoInTmux, CzechLettersTypedRightAfterTheEnterThatStartsTheEdit) {
    Start();
    FocusMainEditBox();
    tmux->KeysThenType({"Enter"}, "žluťoučký kůň");
    ASSERT_TRUE(tmux->WaitForText("žluťoučký kůň")) << Dump();
    EXPECT_EQ(Pane(*tmux).Text(3, 7, 13), "žluťoučký kůň");
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) {
        return tmux->Format("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 16 7";
    })) << "the cursor follows the text";
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) { return tmux->Format("#{cursor_flag}") == "0"; }))
        << "the cursor hides when the edit closes";
    EXPECT_EQ(Pane(*tmux).Text(3, 7, 13), "žluťoučký kůň");
}

// Wide characters typed into the edit box: each shown once over its columns, and the cursor,
// which the terminal places by columns, after them; a letter typed between them lands there
// (kWideEdit, the same steps in every terminal).
TEST_F(DemoInTmux, WideCharactersTypedIntoTheEditBoxTakeTwoColumnsEach) {
    Start();
    FocusMainEditBox();
    EditWideText([&](const std::vector<TourKey>& keys,
                     const std::string& typed) { tmux->KeysThenType(TmuxNames(keys), typed); },
                 [&](const auto& done) { return TmuxReadBack(*tmux, done); });
}

TEST_F(DemoInTmux, QuitWithYesEndsWithExitCodeZero) {
    Start();
    Key("Enter", "Konec");
    Key("Enter", "Opravdu chcete ukončit aplikaci?");
    EXPECT_TRUE(tmux->WaitForText("Ukončení aplikace"));
    tmux->Keys({"Enter"});
    ExpectEndedAndRestored("0");
}

TEST_F(DemoInTmux, CtrlCEndsTheProgramAndRestoresTheTerminal) {
    Start();
    tmux->Keys({"Right"});
    ASSERT_TRUE(Focused(9, 0));
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

TEST_F(DemoInTmux, CtrlCWhileTypingEndsTheProgramAndRestoresTheTerminal) {
    Start();
    FocusMainEditBox();
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) {
        return tmux->Format("#{cursor_flag} #{cursor_x} #{cursor_y}") == "1 3 7";
    })) << "the edit shows the cursor at the insertion point";
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

// In an interactive shell with job control, as a user runs it: Ctrl+Z gives the terminal back
// as it was, and fg brings the program back drawn whole.
TEST_F(DemoInTmux, CtrlZSuspendsWithTheTerminalRestoredAndFgRedraws) {
    tmux = std::make_unique<TmuxSession>("env -u ENV PS1='$ ' LC_ALL=C.UTF-8 /bin/sh -i");
    ASSERT_TRUE(tmux->WaitForText("$")) << "no prompt";
    const std::string d = dir.string();
    tmux->Type("stty -g > '" + d + "/before'; '" + kDemo + "'");
    tmux->Keys({"Enter"});
    auto showsStart = [&] {
        return tmux->WaitFor([&](const auto&) {
            return bool(ShowsGolden(tmux->Capture(true), "start", Colours(16)));
        });
    };
    ASSERT_TRUE(showsStart()) << "the start screen did not appear:\n" << Dump();

    tmux->Keys({"C-z"});
    ASSERT_TRUE(tmux->WaitForText("Stopped")) << "the shell does not report the stop:\n" << Dump();
    EXPECT_EQ(tmux->Format("#{alternate_on} #{cursor_flag}"), "0 1")
        << "the main screen, the cursor shown";
    // The quotes keep the typed line from reading as what it prints.
    tmux->Type("stty -g > '" + d + "/stopped'; echo modes\" \"saved");
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("modes saved"));
    EXPECT_FALSE(Read("before").empty());
    EXPECT_EQ(Read("stopped"), Read("before")) << "the terminal's modes while it is stopped";

    tmux->Type("fg");
    tmux->Keys({"Enter"});
    ASSERT_TRUE(showsStart()) << "not drawn again after fg:\n" << Dump();
    EXPECT_EQ(tmux->Format("#{alternate_on} #{cursor_flag}"), "1 0");
    tmux->Keys({"Right"});
    EXPECT_TRUE(Focused(9, 0)) << "the program takes keys again";
    tmux->Keys({"C-c"});
    EXPECT_TRUE(tmux->WaitFor([&](const auto&) { return tmux->Format("#{alternate_on}") == "0"; }));
}

TEST_F(DemoInTmux, SigtermRestoresTheTerminal) {
    Start();
    const pid_t pid = std::atoi(Read("pid").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ExpectEndedAndRestored(std::to_string(128 + SIGTERM));
}

TEST_F(DemoInTmux, ResizedTerminalIsRedrawnClippedAndWholeAgain) {
    Start();
    tmux->Resize(50, 12);
    // The main window fills the terminal at every size: its frame closes at the new corner.
    ASSERT_TRUE(tmux->WaitFor([&](const auto& rows) {
        return rows.size() == 12 && Pane(*tmux, 50, 12).Text(0, 11, 1) == "╚" &&
               Pane(*tmux, 50, 12).Text(49, 11, 1) == "╝";
    })) << "the picture is not redrawn for the smaller size";
    Pane small(*tmux, 50, 12);
    EXPECT_EQ(small.Text(0, 0, 27), " Soubor  Zobrazit  Možnosti");
    EXPECT_EQ(small.Text(3, 3, 12), "[ ] CheckBox") << "nothing wrapped or scrolled";
    EXPECT_EQ(small.Text(3, 5, 13), "Zadejte text:");
    tmux->Keys({"Right"});
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) {
        return Pane(*tmux, 50, 12).At(9, 0).bg == kBrightYellow;
    })) << "the program goes on at the smaller size";
    tmux->Resize(120, 30);
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) { return Pane(*tmux).Text(119, 29, 1) == "╝"; }))
        << "the whole picture is back";
    const Pane whole(*tmux);
    EXPECT_TRUE(Framed(whole, 0, 0, 119, 29));
    EXPECT_EQ(whole.At(9, 0).bg, kBrightYellow);
}

TEST_F(DemoInTmux, TerminalSmallerThanTheWindowsClipsThem) {
    Start(30, 8);
    const Pane pane(*tmux, 30, 8);
    EXPECT_EQ(pane.Text(0, 0, 27), " Soubor  Zobrazit  Možnosti");
    EXPECT_EQ(pane.Text(29, 1, 1), "║") << "the main window has the terminal's size";
    EXPECT_EQ(pane.Text(29, 7, 1), "╝");
    tmux->Keys({"Right"});
    ASSERT_TRUE(tmux->WaitFor(
        [&](const auto&) { return Pane(*tmux, 30, 8).At(9, 0).bg == kBrightYellow; }));
    Key("Enter", "Okno v okně");
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) { return Pane(*tmux, 30, 8).Text(5, 6, 1) == "║"; }))
        << "the second window, cut off at the terminal's edges";
    EXPECT_EQ(Pane(*tmux, 30, 8).Text(5, 5, 9), " Možnosti");
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

// The events a terminal sends beyond the nine keys, as tmux sends them to the program.
TEST_F(DemoInTmux, ShiftTabF10AndAltLetterMoveTheFocusAndOpenMenus) {
    Start();
    tmux->Keys({"BTab"});
    ASSERT_TRUE(Focused(3, 7)) << "Shift+Tab from the bar goes back to the edit box";
    tmux->Keys({"BTab"});
    ASSERT_TRUE(Focused(3, 3)) << "and on to the check box";
    tmux->Keys({"F10"});
    ASSERT_TRUE(Focused(0, 0)) << "F10: the menu bar";
    Key("M-m", "Nabídka 1");  // Alt+M: Možnosti
    Key("Escape", "Nabídka 1", true);
    Key("M-s", "Konec");  // Alt+S: Soubor
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

// tmux sends keypad Enter as a line feed unless the program has switched the keypad to
// transmit mode (smkx), and then as SS3 M: Enter, which opens the menu of the highlighted entry.
TEST_F(DemoInTmux, KeypadEnterIsEnter) {
    Start();
    Key("KPEnter", "Konec");
    Key("Escape", "Konec", true);
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

TEST_F(DemoInTmux, ClicksToggleTheCheckBoxAndOpenAndRunMenus) {
    Start();
    ASSERT_EQ(tmux->Format("#{mouse_any_flag}"), "1") << "mouse reporting on while it runs";
    // SGR reports, cells counted from 1: the check box's mark at (3, 3).
    tmux->Type("\x1b[<0;5;4M\x1b[<0;5;4m");
    ASSERT_TRUE(tmux->WaitForText("[X] CheckBox")) << "the click toggled it:\n" << Dump();
    ASSERT_TRUE(Focused(3, 3)) << "and gave it the focus";
    tmux->Type("\x1b[<0;12;1M\x1b[<0;12;1m");  // Zobrazit
    ASSERT_TRUE(tmux->WaitForText("Okno v okně"));
    tmux->Type("\x1b[<0;60;20M\x1b[<0;60;20m");  // outside the menu: it closes
    ASSERT_TRUE(tmux->WaitForNoText("Okno v okně"));
    tmux->Type("\x1b[<0;3;1M\x1b[<0;3;1m");  // Soubor
    ASSERT_TRUE(tmux->WaitForText("Konec"));
    const auto [column, row] = Find("Konec");
    ASSERT_GE(row, 1);
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
    tmux->Type("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");  // Konec: the confirmation
    ASSERT_TRUE(tmux->WaitForText("Opravdu chcete")) << Dump();
    const auto [yesColumn, yesRow] = Find("Yes");
    ASSERT_GE(yesRow, 1);
    const std::string yes = std::to_string(yesColumn + 1) + ";" + std::to_string(yesRow + 1);
    tmux->Type("\x1b[<0;" + yes + "M\x1b[<0;" + yes + "m");  // the message box's Yes
    ExpectEndedAndRestored("0");
    EXPECT_EQ(tmux->Format("#{mouse_any_flag}"), "0") << "mouse reporting left on";
}

TEST_F(DemoInTmux, TheScreenFollowsTheTerminalsSize) {
    Start();
    tmux->Resize(100, 24);
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) {
        const Pane pane(*tmux, 100, 24);
        return pane.Text(99, 23, 1) == "╝";
    })) << "the main window fills the smaller terminal:\n"
        << Dump();
    EXPECT_TRUE(Framed(Pane(*tmux, 100, 24), 0, 0, 99, 23));
    tmux->Resize(140, 40);
    ASSERT_TRUE(tmux->WaitFor([&](const auto&) {
        const Pane pane(*tmux, 140, 40);
        return pane.Text(139, 39, 1) == "╝";
    })) << "and the larger one:\n"
        << Dump();
    const Pane large(*tmux, 140, 40);
    EXPECT_TRUE(Framed(large, 0, 0, 139, 39));
    EXPECT_EQ(large.Text(3, 3, 12), "[ ] CheckBox");
    tmux->Keys({"C-c"});
    ExpectEndedAndRestored(std::to_string(128 + SIGINT));
}

class DemoWithoutTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(DemoWithoutTerminal, OneLineOnStandardErrorNothingOnStandardOutputFailingExit) {
    ExpectRefusedWithoutTerminal(
        RunWithoutTerminal(kDemo, {}, GetParam().input, GetParam().output));
}

INSTANTIATE_TEST_SUITE_P(DemoInTmux, DemoWithoutTerminal, ::testing::ValuesIn(kNoTerminalCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
