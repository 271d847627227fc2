// The demonstration's screens read back from a real terminal, cell by cell: what the terminal
// shows comes as rows of text with SGR sequences between the characters (as tmux's
// `capture-pane -e` writes them) and is compared with the demonstration's golden screens
// (tests/demo), colours included, as a terminal of that kind is expected to show them.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/testing/screen.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vt_screen.h"
#include "terminal/terminal_screens.h"

namespace Zavlin::Testing {

// A terminal of that many colours (16, 8 or 0), text in UTF-8.
inline Look Colours(int colours) {
    Look look;
    look.colours = colours;
    return look;
}

enum class TourKey { Enter, Escape, Right, Tab, Left, Backspace };

// The keys as tmux's send-keys names them, as xdotool names them (X keysyms), and as a terminal
// sends them to the program.
std::vector<std::string> TmuxNames(const std::vector<TourKey>& keys);
std::vector<std::string> XdotoolNames(const std::vector<TourKey>& keys);
std::string TerminalBytes(const std::vector<TourKey>& keys);

// One stop of the tour: the keys pressed, then the golden screen the terminal must show.
struct TourStep {
    std::vector<TourKey> keys;
    const char* screen;
    const char* what;
};

// The start screen, an open menu, the start screen again, the second window and its dialog.
extern const std::vector<TourStep> kTour;

// A terminal's rows, as a model of the terminal holds them.
VtScreen ScreenOfRows(const std::vector<std::string>& rows, int columns = 120, int lines = 30);

// The rows show the golden screen of that name (120 x 30) as a terminal with `look` shows it.
::testing::AssertionResult ShowsGolden(const std::vector<std::string>& rows, std::string_view name,
                                       const Look& look);
// The rows show `screen`, every cell of it and no more rows, as a terminal with `look` shows it.
::testing::AssertionResult ShowsScreen(const std::vector<std::string>& rows,
                                       const ScreenImage& screen, const Look& look);

// Cells of a golden screen, a window or a menu, are the testing kit's Area.

// A golden screen (120 x 30) as the demonstration shows it on a terminal of another size: the
// main window fills the terminal, its frame on the new edges and what it holds where it was;
// the windows and menus that have a position of their own (`positioned`) stay where they are,
// clipped; a centred window (`centred`) is centred again, and where it stood on the golden
// screen shows what the golden screen `under` has there.
struct ResizedScreen {
    const char* name;
    std::vector<Area> positioned = {};
    std::optional<Area> centred = {};
    const char* under = nullptr;
};
ScreenImage Resized(const ResizedScreen& screen, int columns, int rows);

// The demonstration's windows and menus on its golden screens.
inline constexpr Area kSecondWindow{5, 5, 65, 12};
inline constexpr Area kSouborMenu{0, 1, 11, 3};
inline constexpr Area kMessageBox{35, 10, 50, 10};

// Takes the tour: for each step, presses its keys, then reads the terminal back until it shows
// the step's screen; a failure when it does not within a bounded time.
void TakeTour(const std::function<void(const std::vector<TourKey>&)>& press,
              const std::function<std::vector<std::string>()>& readBack, const Look& look);

// Wide text typed into the start screen's edit box (focused, not yet editing) and edited there.
// Each step presses its keys, then types its text; the box then shows `shown` from its first
// column, every character in the columns the toolkit gives it, and the cursor stands in column
// `cursor` of the box's row (-1: hidden, the edit over).
struct WideEditStep {
    std::vector<TourKey> keys;
    const char* typed;
    const char* shown;
    int cursor;
    const char* what;
};
extern const std::vector<WideEditStep> kWideEdit;
inline constexpr int kEditBoxX = 3, kEditBoxY = 7;

// What a terminal shows, read back once: its rows (as ScreenOfRows takes them) and its cursor.
struct ReadBack {
    std::vector<std::string> rows;
    int cursorX = -1;
    int cursorY = -1;
    bool cursorVisible = false;
};

// The edit box's row of the 120-column main window shows `text` from the box's first column,
// each character in its columns, then blanks, and the window's frame in its two columns.
::testing::AssertionResult ShowsInEditBox(const std::vector<std::string>& rows,
                                          std::string_view text);
// The terminal shows what the step leaves: the box's text and the cursor.
::testing::AssertionResult ShowsStep(const ReadBack& shown, const WideEditStep& step);

// Plays kWideEdit: `press` sends a step's keys and then its text; `waitFor` reads the terminal
// back until the condition holds for what it shows (false when it does not within a bounded
// time). A failure names the step and what the terminal showed last.
void EditWideText(const std::function<void(const std::vector<TourKey>&, const std::string&)>& press,
                  const std::function<bool(const std::function<bool(const ReadBack&)>&)>& waitFor);

}  // namespace Zavlin::Testing
