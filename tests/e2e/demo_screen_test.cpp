// The real demonstration program in GNU screen, read back cell by cell. screen's own hardcopy
// has no colours; what screen draws is read instead: screen runs in a tmux pane, and the pane's
// capture with colours is what screen put on its terminal, as a user sitting at it would see
// it. Erasing with a colour set is the case in point: screen does not fill erased cells with it
// (its entries declare no `bce`), so a program that counts on it shows the terminal's default
// colours where its windows should be.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gnu_screen.h"
#include "read_back.h"
#include "tmux_read_back.h"
#include "tmux_session.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;

struct ScreenCase {
    const char* name;
    const char* term;  // what screen tells the program it is; empty: screen's own choice
    Look look;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class DemoInScreen : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        if (!OnPath("screen") || !OnPath("tmux"))
            GTEST_SKIP() << "GNU screen or tmux is not installed: run scripts/install-deps.sh";
        dir = std::filesystem::temp_directory_path() /
              ("zavlin-screen-" + std::to_string(::getpid()) + "-" + GetParam().name);
        tmux = std::make_unique<TmuxSession>(GnuScreenCommand(dir, GetParam().term, kDemo));
    }
    void TearDown() override {
        tmux.reset();  // ends screen and the demo with the server
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<TmuxSession> tmux;
};

TEST_P(DemoInScreen, FourScreensReadBackCellByCell) {
    TakeTour([&](const std::vector<TourKey>& keys) { tmux->Keys(TmuxNames(keys)); },
             [&] { return tmux->Capture(true); }, GetParam().look);
}

// The tmux window around screen changes size; screen gives its window the new size and the demo
// follows: after each change the whole picture for that size, cell by cell, nothing of the old
// one left (screen has no colour erase: a cell the program meant to erase and did not write
// shows in the default colours). Keys still work at the end, Escape among them.
TEST_P(DemoInScreen, FollowsTheTerminalsSizeDownToOneCellAndBackReadBackCellByCell) {
    const Look& look = GetParam().look;
    auto shows = [&](const ResizedScreen& screen, int columns, int rows) {
        ::testing::AssertionResult shown = ::testing::AssertionFailure();
        if (tmux->WaitFor([&](const auto&) {
                return bool(
                    shown = ShowsScreen(tmux->Capture(true), Resized(screen, columns, rows), look));
            }))
            return shown;
        return ::testing::AssertionFailure() << columns << " x " << rows << ": " << shown.message();
    };
    ASSERT_TRUE(shows({"start"}, 120, 30));
    struct Size {
        int columns, rows;
    };
    for (const Size size : {Size{80, 24}, Size{40, 10}, Size{1, 1}, Size{150, 40}}) {
        tmux->Resize(size.columns, size.rows);
        ASSERT_TRUE(shows({"start"}, size.columns, size.rows));
    }
    tmux->Keys({"Enter"});
    ASSERT_TRUE(shows({"soubor-open", {kSouborMenu}}, 150, 40));
    tmux->Keys({"Escape"});
    EXPECT_TRUE(shows({"start"}, 150, 40)) << "Escape closes the menu";
}

// screen holds a lone Escape back while its window reports the mouse, so the demo leaves mouse
// reporting off inside it: screen would pass it on to its terminal, the tmux pane.
TEST_P(DemoInScreen, MouseReportingStaysOffAndEscapeComesAtOnce) {
    ASSERT_TRUE(tmux->WaitForText("Soubor"));
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Konec"));
    EXPECT_EQ(tmux->Format("#{mouse_any_flag}"), "0") << "mouse reporting switched on";
    tmux->Keys({"Escape"});
    EXPECT_TRUE(tmux->WaitForNoText("Konec")) << "the Escape was held back";
}

// The keys as screen passes them on once the demo has switched its window's keypad to transmit
// mode: keypad Enter as Enter, Alt with a letter as the menu's accelerator.
TEST_P(DemoInScreen, KeypadEnterAndAltWithALetterOpenMenus) {
    ASSERT_TRUE(tmux->WaitForText("Soubor"));
    tmux->Keys({"KPEnter"});
    ASSERT_TRUE(tmux->WaitForText("Konec")) << "keypad Enter opened Soubor";
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitForNoText("Konec"));
    tmux->Keys({"M-m"});
    ASSERT_TRUE(tmux->WaitForText("Nabídka 1")) << "Alt+M opened Možnosti";
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitForNoText("Nabídka 1"));
    tmux->Keys({"M-s"});
    EXPECT_TRUE(tmux->WaitForText("Konec")) << "Alt+S opened Soubor";
}

// Wide text typed and edited in the edit box, as in tmux: screen (-U, a UTF-8 locale) keeps
// each character in the columns the toolkit gives it, and puts its terminal's cursor where its
// window's is.
TEST_P(DemoInScreen, WideCharactersTypedIntoTheEditBoxTakeTwoColumnsEach) {
    ASSERT_TRUE(tmux->WaitForText("Soubor"));
    tmux->Keys({"Tab", "Tab"});
    EditWideText([&](const std::vector<TourKey>& keys,
                     const std::string& typed) { tmux->KeysThenType(TmuxNames(keys), typed); },
                 [&](const auto& done) { return TmuxReadBack(*tmux, done); });
}

// Inside screen, TERM is "screen.<the outer TERM>" where terminfo has that entry, else
// "screen" (as here, in tmux): eight colours, the bright ones bold. screen-256color and
// screen.xterm-256color (screen in xterm) have sixteen; none of them colour erase.
INSTANTIATE_TEST_SUITE_P(
    DemoInScreen, DemoInScreen,
    ::testing::Values(ScreenCase{"screen", "", Colours(8)},
                      ScreenCase{"screen_256color", "screen-256color", Colours(16)},
                      ScreenCase{"screen_in_xterm_256color", "screen.xterm-256color", Colours(16)}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
