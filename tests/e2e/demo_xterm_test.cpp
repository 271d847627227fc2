// The real demonstration program in xterm on a private X server (Xvfb): a screenshot of the
// start screen (xwd), its pixels compared for the colours of a few cells whose colours a user
// would miss first. xterm's sixteen colours and its default colours are given explicitly
// (xterm_session.h), the default background white, so that a cell left in the default colours
// cannot pass for a black one. Typed text is read back from xterm's printed screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <thread>

#include "gnu_screen.h"
#include "read_back.h"
#include "tmux_session.h"
#include "xterm_session.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;
constexpr int kBlank = -1;  // no foreground to check

// A cell of the start screen and the palette entries it must show.
struct KnownCell {
    const char* what;
    int x;
    int y;
    int background;
    int foreground;
};

// Sixteen colours: the grey of the bar and the edit box is the bright black.
const std::vector<KnownCell> kSixteenColours = {
    {"the main window's inside", 60, 15, 0, kBlank},
    {"the menu bar's fill", 60, 0, 8, kBlank},
    {"the edit box", 10, 7, 8, kBlank},
    {"the focused entry (S of Soubor)", 1, 0, 11, 9},
    {"the main window's frame", 0, 15, 0, 11},
};
// Eight colours: bright backgrounds are their dim colours, bright text is bold, which xterm
// shows in the bright colour; the grey of the bar and the edit box is the light grey, not the
// black of the window around them.
const std::vector<KnownCell> kEightColours = {
    {"the main window's inside", 60, 15, 0, kBlank},
    {"the menu bar's fill", 60, 0, 7, kBlank},
    {"the edit box", 10, 7, 7, kBlank},
    {"the focused entry (S of Soubor)", 1, 0, 3, 9},
    {"the main window's frame", 0, 15, 0, 11},
};

struct XtermCase {
    const char* name;
    const char* termName;  // xterm's TERM
    bool inScreen;         // the demo runs in GNU screen in xterm, with screen's own TERM
    const std::vector<KnownCell>* cells;
};

void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.name; }

std::string Hex(uint32_t rgb) {
    std::ostringstream s;
    s << "#" << std::hex << std::setw(6) << std::setfill('0') << rgb;
    return s.str();
}

// Every known cell shows its colours; what differs, said.
std::string Differences(const RgbImage& image, const std::vector<KnownCell>& cells,
                        int columns = 120, int rows = 30) {
    std::string out;
    for (const KnownCell& c : cells) {
        const CellColours seen = ColoursOfCell(image, columns, rows, c.x, c.y);
        const uint32_t bg = kXtermPalette[static_cast<size_t>(c.background)];
        const bool fgOk = c.foreground == kBlank ||
                          seen.foreground == kXtermPalette[static_cast<size_t>(c.foreground)];
        if (seen.background != bg || !fgOk)
            out += std::string(c.what) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                   "): background " + Hex(seen.background) + ", foreground " +
                   Hex(seen.foreground) + "; expected background " + Hex(bg) +
                   (c.foreground == kBlank
                        ? std::string()
                        : ", foreground " + Hex(kXtermPalette[static_cast<size_t>(c.foreground)])) +
                   "\n";
    }
    return out;
}

class DemoInXterm : public ::testing::TestWithParam<XtermCase> {
  protected:
    void SetUp() override {
        if (!XtermSession::Available())
            GTEST_SKIP() << "Xvfb, xterm or xwd (x11-apps) is not installed: run "
                            "scripts/install-deps.sh";
        if (GetParam().inScreen && !OnPath("screen"))
            GTEST_SKIP() << "GNU screen is not installed: run scripts/install-deps.sh";
        dir = std::filesystem::temp_directory_path() /
              ("zavlin-xterm-" + std::to_string(::getpid()) + "-" + GetParam().name);
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_P(DemoInXterm, ScreenshotShowsTheColoursOfKnownCells) {
    const XtermCase& c = GetParam();
    const std::string command =
        c.inScreen ? GnuScreenCommand(dir / "screen", "", kDemo) : "'" + kDemo + "'";
    XtermSession xterm(dir, command, c.termName);
    ASSERT_EQ(xterm.Problem(), "");
    // The picture is complete once the known cells show their colours; until then xterm may
    // still be starting or drawing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string differences;
    for (;;) {
        const RgbImage image = xterm.Screenshot();
        ASSERT_EQ(xterm.Problem(), "");
        ASSERT_TRUE(image.width % 120 == 0 && image.height % 30 == 0)
            << image.width << " x " << image.height << " pixels are not 120 x 30 cells";
        differences = Differences(image, *c.cells);
        if (differences.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(differences, "");
}

// The cells of the main window on a text area of columns x rows whose colours show that the
// frame follows the size: its bottom-right corner and right edge, the inside beside them (a
// cell nothing was written to shows xterm's white), the bar's fill at its right end.
std::vector<KnownCell> MainWindowEdges(int columns, int rows) {
    return {{"the bottom-right corner", columns - 1, rows - 1, 0, 11},
            {"the right edge", columns - 1, rows / 2, 0, 11},
            {"the bottom edge", columns / 2, rows - 1, 0, 11},
            {"the inside by the corner", columns - 2, rows - 2, 0, kBlank},
            {"the bar's right end", columns - 1, 0, 8, kBlank}};
}

// A cell of DejaVu Sans Mono at 10 points, in pixels.
constexpr int kCellWidth = 8, kCellHeight = 17;

// What Differences finds on the screenshot once it is columns x rows cells, within a bounded
// time: empty when every cell shows its colours.
std::string WaitForCells(XtermSession& xterm, int columns, int rows,
                         const std::vector<KnownCell>& cells, RgbImage* shown = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        const RgbImage image = xterm.Screenshot();
        if (!xterm.Problem().empty()) return xterm.Problem();
        std::string differences =
            image.width == columns * kCellWidth && image.height == rows * kCellHeight
                ? Differences(image, cells, columns, rows)
                : std::to_string(image.width) + " x " + std::to_string(image.height) + " pixels";
        if (differences.empty() && shown) *shown = image;
        if (differences.empty() || std::chrono::steady_clock::now() >= deadline) return differences;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST(DemoInXtermResized, FrameFollowsTheWindowAndAClickTogglesTheCheckBox) {
    if (!XtermSession::Available(true))
        GTEST_SKIP() << "Xvfb, xterm, xwd (x11-apps) or xdotool is not installed: run "
                        "scripts/install-deps.sh";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zavlin-xterm-" + std::to_string(::getpid()) + "-resized");
    {
        XtermSession xterm(dir, "'" + kDemo + "'", "xterm-256color");
        ASSERT_EQ(xterm.Problem(), "");
        ASSERT_EQ(WaitForCells(xterm, 120, 30, MainWindowEdges(120, 30)), "");
        ASSERT_TRUE(xterm.Resize(80, 24)) << xterm.Problem();
        EXPECT_EQ(WaitForCells(xterm, 80, 24, MainWindowEdges(80, 24)), "") << "80 x 24";
        ASSERT_TRUE(xterm.Resize(150, 40)) << xterm.Problem();
        RgbImage image;
        EXPECT_EQ(WaitForCells(xterm, 150, 40, MainWindowEdges(150, 40), &image), "") << "150 x 40";
        ASSERT_GT(image.width, 0);
        // The check box: "[ ]" on grey, then, clicked on its mark, "[X]" with the focus.
        ASSERT_EQ(ColoursOfCell(image, 150, 40, 4, 3).foreground,
                  ColoursOfCell(image, 150, 40, 4, 3).background)
            << "the mark is blank";
        ASSERT_TRUE(xterm.Click(image, 150, 40, 4, 3)) << xterm.Problem();
        EXPECT_EQ(WaitForCells(xterm, 150, 40,
                               {{"the focused check box", 3, 3, 11, 9},
                                {"its mark, X", 4, 3, 11, 9},
                                {"its text", 8, 3, 11, 9}}),
                  "");
    }
    std::filesystem::remove_all(dir);
}

// Wide text typed and edited in the edit box, as in tmux: xterm's printed screen (without the
// right halves it marks) reads back as the same text in the same columns, and the cursor, on a
// screenshot in its own colour, stands in the column the toolkit placed it.
TEST(DemoInXtermTyped, WideCharactersTypedIntoTheEditBoxTakeTwoColumnsEach) {
    if (!XtermSession::Available(true))
        GTEST_SKIP() << "Xvfb, xterm, xwd (x11-apps) or xdotool is not installed: run "
                        "scripts/install-deps.sh";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zavlin-xterm-" + std::to_string(::getpid()) + "-typed");
    {
        XtermSession xterm(dir, "'" + kDemo + "'", "xterm-256color");
        ASSERT_EQ(xterm.Problem(), "");
        // Each look prints the screen and takes a screenshot, which takes its time: no pause
        // between them.
        const auto waitFor = [&](const std::function<bool(const ReadBack&)>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (;;) {
                ReadBack shown{xterm.Print(30)};
                const RgbImage image = xterm.Screenshot();
                if (!xterm.Problem().empty()) return false;
                shown.cursorVisible = CursorCell(image, 120, 30, shown.cursorX, shown.cursorY);
                if (done(shown)) return true;
                if (std::chrono::steady_clock::now() >= deadline) return false;
            }
        };
        ASSERT_TRUE(waitFor([](const ReadBack& shown) {
            return bool(ShowsInEditBox(shown.rows, "")) && !shown.cursorVisible;
        })) << "the start screen did not appear: "
            << xterm.Problem();
        ASSERT_TRUE(xterm.Keys(XdotoolNames({TourKey::Tab, TourKey::Tab}))) << xterm.Problem();
        EditWideText(
            [&](const std::vector<TourKey>& keys, const std::string& typed) {
                EXPECT_TRUE(xterm.Keys(XdotoolNames(keys)) && xterm.Type(typed)) << xterm.Problem();
            },
            waitFor);
        EXPECT_EQ(xterm.Problem(), "");
    }
    std::filesystem::remove_all(dir);
}

// xterm as it comes (TERM=xterm, its Meta sets the eighth bit of what a key types: Alt+S is "ó"
// unless the program asks for ESC before the key): with the edit box focused, Alt+S opens the
// Soubor menu and types nothing into the box.
TEST(DemoInStockXterm, AltWithALetterOpensItsMenuInsteadOfTypingIntoTheEditBox) {
    if (!XtermSession::Available(true))
        GTEST_SKIP() << "Xvfb, xterm, xwd (x11-apps) or xdotool is not installed: run "
                        "scripts/install-deps.sh";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zavlin-xterm-" + std::to_string(::getpid()) + "-alt");
    {
        XtermSession xterm(dir, "'" + kDemo + "'", "xterm");
        ASSERT_EQ(xterm.Problem(), "");
        const auto waitFor = [&](const std::function<bool(const std::vector<std::string>&)>& done) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (;;) {
                const std::vector<std::string> rows = xterm.Print(30);
                if (!xterm.Problem().empty()) return false;
                if (done(rows)) return true;
                if (std::chrono::steady_clock::now() >= deadline) return false;
            }
        };
        const auto shows = [](const std::vector<std::string>& rows, const std::string& text) {
            for (const std::string& row : rows)
                if (row.find(text) != std::string::npos) return true;
            return false;
        };
        ASSERT_TRUE(waitFor([](const auto& rows) { return bool(ShowsInEditBox(rows, "")); }))
            << "the start screen did not appear: " << xterm.Problem();
        ASSERT_TRUE(xterm.Keys(XdotoolNames({TourKey::Tab, TourKey::Tab}))) << xterm.Problem();
        ASSERT_TRUE(xterm.Keys({"alt+s"})) << xterm.Problem();
        std::vector<std::string> last;
        EXPECT_TRUE(waitFor([&](const auto& rows) {
            last = rows;
            return shows(rows, "Konec");
        })) << "Alt+S did not open Soubor";
        EXPECT_TRUE(ShowsInEditBox(last, ""));
        EXPECT_FALSE(shows(last, "ó")) << "Alt+S was typed";
    }
    std::filesystem::remove_all(dir);
}

// xterm's own TERM is "xterm", an entry of eight colours; many set xterm-256color. GNU screen in
// it tells the program screen.xterm-256color: sixteen colours, no colour erase.
INSTANTIATE_TEST_SUITE_P(
    DemoInXterm, DemoInXterm,
    ::testing::Values(XtermCase{"xterm_256color", "xterm-256color", false, &kSixteenColours},
                      XtermCase{"xterm", "xterm", false, &kEightColours},
                      XtermCase{"screen_in_xterm", "xterm-256color", true, &kSixteenColours}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
