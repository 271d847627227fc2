// The real demonstration program on a pseudo-terminal, everything it writes fed to pyte (an
// independent terminal emulator, Debian's python3-pyte, made strict by
// tests/terminal/pyte_terminal.py), whose screen is read back cell by cell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "pyte_session.h"
#include "read_back.h"
#include "support/pty_session.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {
namespace {

const std::string kDemo = ZAVLIN_DEMO;
const std::string kPyteScreen = ZAVLIN_PYTE_SCREEN;

// Sixteen colours, ASCII text, the line drawing xterm-256color's acsc declares.
Look InTheCLocale() {
    Look look = Colours(16);
    look.utf8 = false;
    look.lineDrawing = "qxlkmjtuvwna";
    return look;
}

struct PyteCase {
    const char* name;
    const char* term;
    const char* locale;
    Look look;
};

void PrintTo(const PyteCase& c, std::ostream* os) { *os << c.name; }

class DemoInPyte : public ::testing::TestWithParam<PyteCase> {};

TEST_P(DemoInPyte, FourScreensReadBackCellByCell) {
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    PyteSession pyte(kPyteScreen, 120, 30, GetParam().look.utf8);
    PtySession demo(
        kDemo, {}, 120, 30,
        {std::string("TERM=") + GetParam().term, std::string("LC_ALL=") + GetParam().locale});
    size_t fed = 0;
    std::vector<std::string> errors;
    TakeTour([&](const std::vector<TourKey>& keys) { demo.Type(TerminalBytes(keys)); },
             [&] {
                 demo.ReadSome(20);
                 pyte.Feed(demo.Since(fed));
                 fed = demo.Size();
                 return pyte.Rows(errors);
             },
             GetParam().look);
    EXPECT_TRUE(errors.empty()) << "pyte: " << errors.front();
    demo.Type("\x03");
    EXPECT_NE(demo.WaitForExit(), -1);
}

class DemoInPyteInUtf8 : public DemoInPyte {};

// Wide text typed and edited in the edit box, as in tmux: pyte draws by its own width table
// (python3-wcwidth), keeps each character in the columns the toolkit gives it, and its cursor
// stands where the toolkit placed it; all the while it records nothing as an error.
TEST_P(DemoInPyteInUtf8, WideCharactersTypedIntoTheEditBoxTakeTwoColumnsEach) {
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    PyteSession pyte(kPyteScreen, 120, 30);
    PtySession demo(
        kDemo, {}, 120, 30,
        {std::string("TERM=") + GetParam().term, std::string("LC_ALL=") + GetParam().locale});
    size_t fed = 0;
    std::vector<std::string> errors;
    const auto readBack = [&] {
        pyte.Feed(demo.Since(fed));
        fed = demo.Size();
        const PyteSession::Cursor cursor = pyte.CursorNow();
        return ReadBack{pyte.Rows(errors), cursor.x, cursor.y, cursor.visible};
    };
    // Each look is at all the program has written so far; the next waits for it to write more.
    const auto waitFor = [&](const std::function<bool(const ReadBack&)>& done) {
        for (;;) {
            if (done(readBack())) return true;
            if (!demo.WaitForMoreThan(fed)) return done(readBack());
        }
    };
    ASSERT_TRUE(waitFor([&](const ReadBack& shown) {
        return bool(ShowsGolden(shown.rows, "start", GetParam().look));
    })) << "the start screen did not appear";
    demo.Type(TerminalBytes({TourKey::Tab, TourKey::Tab}));
    EditWideText([&](const std::vector<TourKey>& keys,
                     const std::string& typed) { demo.Type(TerminalBytes(keys) + typed); },
                 waitFor);
    EXPECT_TRUE(errors.empty()) << "pyte: " << errors.front();
    demo.Type("\x03");
    EXPECT_NE(demo.WaitForExit(), -1);
}

// Both entries have colour erase, as pyte has; xterm-256color sixteen colours, the console
// eight with the bright ones bold. Outside UTF-8 the frames are the terminal's line drawing,
// the Czech letters question marks.
const PyteCase kInUtf8[] = {{"xterm_256color", "xterm-256color", "C.UTF-8", Colours(16)},
                            {"linux", "linux", "C.UTF-8", Colours(8)}};
INSTANTIATE_TEST_SUITE_P(DemoInPyte, DemoInPyte,
                         ::testing::Values(kInUtf8[0], kInUtf8[1],
                                           PyteCase{"xterm_256color_in_the_C_locale",
                                                    "xterm-256color", "C", InTheCLocale()}),
                         [](const auto& c) { return std::string(c.param.name); });
// Wide text is for the UTF-8 entries: in the C locale it is question marks.
INSTANTIATE_TEST_SUITE_P(DemoInPyte, DemoInPyteInUtf8, ::testing::ValuesIn(kInUtf8),
                         [](const auto& c) { return std::string(c.param.name); });

// The demonstration on a pty of 120 x 30 with xterm-256color, pyte showing what it writes; the
// pty and pyte take each new size together. Every step ends with the program waiting for
// input, everything it wrote read: the picture it leaves is the one checked.
class DemoInPyteResized : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PyteSession::Available())
            GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
        pyte = std::make_unique<PyteSession>(kPyteScreen, 120, 30);
        demo = std::make_unique<PtySession>(kDemo, std::vector<std::string>{}, 120, 30);
        before = demo->Modes();
    }
    void TearDown() override {
        if (demo && !ended) {
            demo->Type("\x03");
            demo->WaitForExit();
        }
    }
    void FeedAll() {
        pyte->Feed(demo->Since(fed));
        fed = demo->Size();
    }
    // Reads until pyte shows `screen`, then until the program waits for input with all it wrote
    // read: pyte must show it still, with nothing it had to record as an error.
    ::testing::AssertionResult ShowsNow(const ScreenImage& screen) {
        std::vector<std::string> errors;
        ::testing::AssertionResult shown = ::testing::AssertionFailure();
        for (;;) {
            FeedAll();
            shown = ShowsScreen(pyte->Rows(errors), screen, Colours(16));
            if (shown) break;
            if (!demo->WaitForMoreThan(fed))
                return ::testing::AssertionFailure()
                       << "never shown: " << shown.message()
                       << (errors.empty() ? "" : "\npyte: " + errors.front());
        }
        if (!demo->WaitUntilWaitingForInput())
            return ::testing::AssertionFailure() << "the program did not wait for input again";
        FeedAll();
        shown = ShowsScreen(pyte->Rows(errors), screen, Colours(16));
        if (!shown) return ::testing::AssertionFailure() << "drawn over after: " << shown.message();
        if (!errors.empty()) return ::testing::AssertionFailure() << "pyte: " << errors.front();
        return shown;
    }
    void Resize(int columns, int rows) {
        FeedAll();
        pyte->Resize(columns, rows);
        demo->Resize(columns, rows);
    }
    // Ctrl+C: the program ends and leaves the terminal as it found it.
    void ExpectEndedAndRestored() {
        demo->Type("\x03");
        const int status = demo->WaitForExit();
        ended = true;
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        EXPECT_TRUE(SameModes(demo->Modes(), before)) << "the terminal's modes are as before";
        // The modes everything it wrote leaves a terminal in (its pictures were pyte's to check).
        VtScreen vt(150, 40);
        vt.Feed(demo->Since(0));
        EXPECT_FALSE(vt.AlternateScreen()) << "still on the alternate screen";
        EXPECT_TRUE(vt.CursorVisible()) << "the cursor stays hidden";
        EXPECT_TRUE(vt.Autowrap()) << "autowrap stays off";
        EXPECT_TRUE(vt.MouseModes().empty()) << "mouse reporting left on";
    }

    std::unique_ptr<PyteSession> pyte;
    std::unique_ptr<PtySession> demo;
    termios before{};
    size_t fed = 0;
    bool ended = false;
};

// What is open while the terminal changes size, and a key pressed afterwards.
struct OpenCase {
    const char* name;
    const char* keys;  // from the start screen
    ResizedScreen shown;
    const char* key;
    ResizedScreen after;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class DemoInPyteResizedWith : public DemoInPyteResized,
                              public ::testing::WithParamInterface<OpenCase> {};

// Down to a single cell and to no rows at all (what a terminal that does not know its size
// says), then larger than at the start: after each change the whole picture for the new size,
// nothing of the old one left anywhere; with no rows the program carries on.
TEST_P(DemoInPyteResizedWith, ShrinksToOneCellAndNoRowsAndGrowsBackWhole) {
    const OpenCase& c = GetParam();
    ASSERT_TRUE(ShowsNow(Resized({"start"}, 120, 30)));
    demo->Type(c.keys);
    ASSERT_TRUE(ShowsNow(Resized(c.shown, 120, 30))) << "at the start size";
    struct Size {
        int columns, rows;
    };
    for (const Size size : {Size{80, 24}, Size{40, 10}, Size{1, 1}, Size{40, 0}, Size{150, 40}}) {
        SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
        if (size.rows == 0) {
            // No emulator has no rows. A size the terminal does not know is taken as 80 x 24:
            // pyte takes that size, so that what is drawn for it lands as it would, and the
            // colours and modes it leaves set are those the next picture starts from.
            FeedAll();
            pyte->Resize(80, 24);
            demo->Resize(size.columns, size.rows);
            ASSERT_TRUE(demo->WaitUntilWaitingForInput());
            int status = 0;
            ASSERT_EQ(::waitpid(demo->Pid(), &status, WNOHANG), 0) << "ended: " << status;
            continue;
        }
        Resize(size.columns, size.rows);
        ASSERT_TRUE(ShowsNow(Resized(c.shown, size.columns, size.rows)));
    }
    demo->Type(c.key);
    EXPECT_TRUE(ShowsNow(Resized(c.after, 150, 40))) << "the program takes keys again";
    ExpectEndedAndRestored();
}

INSTANTIATE_TEST_SUITE_P(
    DemoInPyte, DemoInPyteResizedWith,
    ::testing::Values(OpenCase{"MainWindow", "", {"start"}, "\r", {"soubor-open", {kSouborMenu}}},
                      OpenCase{"SecondWindow",
                               "\x1b[C\r\r",
                               {"second", {kSecondWindow}},
                               "\t",
                               {"second-edit-box", {kSecondWindow}}},
                      OpenCase{"MessageBox",
                               "\r\r",
                               {"quit-yes", {}, kMessageBox, "start"},
                               "\t",
                               {"quit-no", {}, kMessageBox, "start"}},
                      OpenCase{"MessageBoxOverTheSecondWindow",
                               "\x1b[C\r\r\t\t\r",
                               {"dialog-yes", {kSecondWindow}, kMessageBox, "second-button"},
                               "\t",
                               {"dialog-no", {kSecondWindow}, kMessageBox, "second-button"}}),
    [](const auto& c) { return std::string(c.param.name); });

// A click after a resize lands on the cell it names at the new size: SGR reports, counted from
// 1, on the check box's mark at (4, 3).
TEST_F(DemoInPyteResized, ClickOnTheCheckBoxAfterAResizeChecksIt) {
    ASSERT_TRUE(ShowsNow(Resized({"start"}, 120, 30)));
    Resize(80, 24);
    ASSERT_TRUE(ShowsNow(Resized({"start"}, 80, 24)));
    demo->Type("\x1b[<0;5;4M\x1b[<0;5;4m");
    EXPECT_TRUE(ShowsNow(Resized({"check-box-checked"}, 80, 24))) << "[X], and the focus";
    Resize(120, 30);
    EXPECT_TRUE(ShowsNow(Resized({"check-box-checked"}, 120, 30)));
    ExpectEndedAndRestored();
}

}  // namespace
}  // namespace Zavlin::Testing
