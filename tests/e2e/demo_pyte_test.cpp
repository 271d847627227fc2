// The real demonstration program on a pseudo-terminal, everything it writes fed to pyte (an
// independent terminal emulator, Debian's python3-pyte, made strict by
// tests/terminal/pyte_terminal.py), whose screen is read back cell by cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pyte_session.h"
#include "read_back.h"
#include "support/pty_session.h"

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

// Both entries have colour erase, as pyte has; xterm-256color sixteen colours, the console
// eight with the bright ones bold. Outside UTF-8 the frames are the terminal's line drawing,
// the Czech letters question marks.
INSTANTIATE_TEST_SUITE_P(DemoInPyte, DemoInPyte,
                         ::testing::Values(PyteCase{"xterm_256color", "xterm-256color", "C.UTF-8",
                                                    Colours(16)},
                                           PyteCase{"linux", "linux", "C.UTF-8", Colours(8)},
                                           PyteCase{"xterm_256color_in_the_C_locale",
                                                    "xterm-256color", "C", InTheCLocale()}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
