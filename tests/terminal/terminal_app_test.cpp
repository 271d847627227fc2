// A toolkit program on the terminal backend, on a pseudo-terminal that is its controlling
// terminal: drawn there whatever its standard input and output are, refused in one line without
// any terminal, and lending the terminal to a shell that reads a line in cooked mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <csignal>
#include <memory>
#include <string>

#include "support/pty_session.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {
namespace {

const std::string kProgram = ZAVLIN_APP_PROGRAM;

// Whether some row of the screen holds `text`.
bool OnScreen(const VtScreen& vt, const std::string& text) {
    for (int y = 0; y < vt.Rows(); ++y)
        if (vt.RowText(y).find(text) != std::string::npos) return true;
    return false;
}

// Line editing and echo on, as a fresh terminal has them.
bool Cooked(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

struct RedirectCase {
    const char* name;
    Redirection redirection;
};

void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.name; }

class Redirected : public ::testing::TestWithParam<RedirectCase> {};

// `choice=$(program)`, `program > log`, `program < file`: the screen and the keys are the
// terminal's, the program's own output goes where it was sent.
TEST_P(Redirected, TheScreenIsOnTheTerminalAndTheProgramsOutputWhereItWasSent) {
    const Redirection redirection = GetParam().redirection;
    PtySession session(kProgram, {"plain"}, 80, 24, {}, redirection);
    ASSERT_TRUE(session.WaitForOutput("Quit")) << session.Errors();
    VtScreen vt(80, 24);
    vt.Feed(session.Since(0));
    EXPECT_TRUE(vt.AlternateScreen());
    EXPECT_TRUE(OnScreen(vt, "Quit"));
    EXPECT_FALSE(session.Modes().c_lflag & ICANON) << "raw mode on the terminal";
    session.Type("\r");
    const int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.Errors(), "");
    const std::string afterScreen =
        session.Output().substr(session.Output().rfind("\x1b[?1049l") + 1);
    if (redirection.output) {
        EXPECT_EQ(session.StandardOutput(), "chosen\n");
        EXPECT_EQ(afterScreen.find("chosen"), std::string::npos) << "nothing of it on the terminal";
    } else {
        EXPECT_NE(afterScreen.find("chosen"), std::string::npos) << "printed on the main screen";
    }
    EXPECT_TRUE(Cooked(session.Modes())) << "the terminal given back";
}

INSTANTIATE_TEST_SUITE_P(TerminalApp, Redirected,
                         ::testing::Values(RedirectCase{"OutputToAPipe", {false, true}},
                                           RedirectCase{"InputFromDevNull", {true, false}},
                                           RedirectCase{"Both", {true, true}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TerminalApp, WithNoTerminalAtAllTheProgramSaysWhyInOneLineAndExitsWithOne) {
    const PlainRun run = RunWithoutTerminal(kProgram, {"plain"}, false, false);
    ExpectRefusedWithoutTerminal(run);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.err,
              "terminal_app_program: no terminal to draw on: standard input and standard output "
              "are not a terminal, and there is no controlling terminal\n");
}

TEST(TerminalApp, AnUnusableTerminalIsTheSameOneLineFromTheApplication) {
    const PlainRun run = RunWithoutTerminal(kProgram, {"plain"}, true, true, {"TERM=dumb"});
    ExpectRefusedWithoutTerminal(run);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.err.find("cannot place the cursor"), std::string::npos) << run.err;
}

// A handler of the window on top lends the terminal to a shell that reads a line: the shell
// finds the main screen in cooked mode with the reports off; what is typed after its line stays
// for the toolkit; afterwards both windows are drawn again on the alternate screen in raw mode.
TEST(TerminalApp, AHandlerLendsTheTerminalToAShellThatReadsALineInCookedMode) {
    PtySession session(kProgram, {"lend"}, 80, 24);
    ASSERT_TRUE(session.WaitForOutput("Open")) << session.Errors();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("Run")) << session.Errors();
    const size_t lent = session.Size();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("name? ", lent)) << session.Errors();

    VtScreen vt(80, 24);
    vt.Feed(session.Since(0));
    EXPECT_FALSE(vt.AlternateScreen()) << "the main screen, where the shell writes";
    EXPECT_TRUE(vt.CursorVisible());
    EXPECT_TRUE(vt.MouseModes().empty());
    EXPECT_FALSE(vt.BracketedPaste());
    EXPECT_TRUE(Cooked(session.Modes())) << "line editing and echo, as the program found them";
    EXPECT_TRUE(session.Modes().c_iflag & ICRNL);

    // The line for the shell and, typed with it, a Tab for the toolkit.
    const size_t typed = session.Size();
    session.Type("hello\r\t");
    ASSERT_TRUE(session.WaitForOutput("got:hello", typed)) << session.Errors();
    ASSERT_TRUE(session.WaitForOutput("back", typed)) << session.Errors();
    const std::string retaken = session.Since(typed);
    const size_t enter = retaken.find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_LT(retaken.find("got:hello"), enter);
    for (const char* text : {"Main", "Open", "Second", "Run"})
        EXPECT_NE(retaken.find(text, enter), std::string::npos) << text << " drawn again";
    vt.Feed(retaken);
    EXPECT_TRUE(vt.AlternateScreen());
    EXPECT_FALSE(vt.CursorVisible()) << "hidden again, as the toolkit keeps it";
    EXPECT_FALSE(vt.MouseModes().empty()) << "the reports on again";
    for (const char* text : {"Main", "Open", "Second", "back", "Quit"})
        EXPECT_TRUE(OnScreen(vt, text)) << text;
    EXPECT_FALSE(session.Modes().c_lflag & (ICANON | ECHO)) << "raw mode again";

    // The Tab typed with the line moved the focus to Quit: Enter ends the program.
    session.Type("\r");
    const int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(session.Output().rfind("done"), std::string::npos);
    EXPECT_TRUE(Cooked(session.Modes()));
}

// A key the toolkit read before it lent the terminal is the toolkit's: typed with the Enter that
// lends it, a Tab waits in its queue and moves the focus to Quit afterwards, and the shell reads
// only its own line.
TEST(TerminalApp, KeysReadBeforeTheLendStayTheToolkits) {
    PtySession session(kProgram, {"lend"}, 80, 24);
    ASSERT_TRUE(session.WaitForOutput("Open")) << session.Errors();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("Run")) << session.Errors();
    const size_t lent = session.Size();
    session.Type("\r\t");
    ASSERT_TRUE(session.WaitForOutput("name? ", lent)) << session.Errors();
    const size_t typed = session.Size();
    session.Type("hi\r");
    ASSERT_TRUE(session.WaitForOutput("got:hi\r\n", typed)) << session.Errors();
    ASSERT_TRUE(session.WaitForOutput("back", typed)) << session.Errors();
    session.Type("\r");
    const int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << "Enter pressed Quit: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Ctrl+C typed while a child of the program's own runs on the lent terminal reaches the child
// alone: the terminal sends it to the whole foreground group, and the program lives on.
TEST(TerminalApp, CtrlCWhileTheTerminalIsLentEndsTheChildNotTheProgram) {
    PtySession session(kProgram, {"spawn"}, 80, 24);
    ASSERT_TRUE(session.WaitForOutput("Open")) << session.Errors();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("Run")) << session.Errors();
    const size_t lent = session.Size();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("name? ", lent)) << session.Errors();
    const size_t interrupted = session.Size();
    session.Type("\x03");
    ASSERT_TRUE(session.WaitForOutput("back", interrupted)) << session.Errors();
    EXPECT_EQ(session.Since(interrupted).find("got:"), std::string::npos) << "the shell ended";
    session.Type("\t\r");  // Quit
    const int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << "the program was killed: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A worker that posts every millisecond leaves the keys to be read as they come: Enter on Quit
// ends the program, and so does Ctrl+C.
TEST(TerminalApp, AWorkerPostingEveryMillisecondDoesNotStarveTheKeys) {
    for (const char* key : {"\r", "\x03"}) {
        SCOPED_TRACE(key[0] == '\r' ? "Enter" : "Ctrl+C");
        PtySession session(kProgram, {"busy"}, 80, 24);
        ASSERT_TRUE(session.WaitForOutput("Quit")) << session.Errors();
        session.Type(key);
        const int status = session.WaitForExit();
        if (key[0] == '\r') {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_NE(session.Output().rfind("quit"), std::string::npos);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
        }
    }
}

// What the program prints while no window is shown is on the terminal after it has ended, in
// the order written, on the main screen; nothing of the shell's screen shows between windows.
TEST(TerminalApp, WhatIsPrintedBeforeBetweenAndAfterTheWindowsIsFoundAfterwards) {
    PtySession session(kProgram, {"print"}, 80, 24);
    ASSERT_TRUE(session.WaitForOutput("Quit")) << session.Errors();
    const size_t first = session.Size();
    session.Type("\r");
    ASSERT_TRUE(session.WaitForOutput("Done", first)) << session.Errors();
    const std::string betweenWindows = session.Since(first);
    EXPECT_EQ(betweenWindows.find("\x1b[?1049l"), std::string::npos)
        << "the screen stays the program's between its windows";
    session.Type("\r");
    const int status = session.WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string all = session.Since(0);
    const size_t left = all.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    const size_t before = all.find("before", left), between = all.find("between", left),
                 after = all.find("after", left);
    EXPECT_NE(before, std::string::npos);
    EXPECT_LT(before, between);
    EXPECT_LT(between, after);
    EXPECT_NE(after, std::string::npos);
    // The session's standard error is a pipe, no terminal: it goes there as it is written.
    EXPECT_NE(session.Errors().find("between on stderr"), std::string::npos);
}

}  // namespace
}  // namespace Zavlin::Testing
