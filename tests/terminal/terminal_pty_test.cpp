// The terminal backend on a real pseudo-terminal: the terminal driver makes the console calls,
// the test types, resizes and reads the terminal's modes and everything written to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "support/pty_session.h"
#include "support/vt_screen.h"
#include "terminal_screens.h"

namespace Zavlin::Testing {
namespace {

const std::string kDriver = ZAVLIN_TERMINAL_DRIVER;

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

class TerminalPty : public ::testing::Test {
  protected:
    void Start(int columns = 120, int rows = 30) {
        session = std::make_unique<PtySession>(kDriver, std::vector<std::string>{}, columns, rows);
        vt = std::make_unique<VtScreen>(columns, rows);
        before = session->Modes();
        ASSERT_EQ(Command("start"), "size " + std::to_string(columns) + " " + std::to_string(rows));
    }
    std::string Command(const std::string& line) {
        std::string answer = session->Command(line);
        vt->Feed(session->LastOutput());
        return answer;
    }
    // Types, then waits until the bytes can be read on the program's side.
    void Type(const std::string& bytes) {
        session->Type(bytes);
        ASSERT_EQ(Command("waitinput"), "ok");
    }
    std::vector<std::string> Polls(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(Command("poll"));
        return out;
    }

    std::unique_ptr<PtySession> session;
    std::unique_ptr<VtScreen> vt;
    termios before{};
};

using Strings = std::vector<std::string>;

TEST_F(TerminalPty, StartEntersTheAlternateScreenInRawModeWithTheCursorHidden) {
    Start(100, 31);
    EXPECT_TRUE(vt->AlternateScreen());
    EXPECT_FALSE(vt->Autowrap());
    EXPECT_FALSE(vt->CursorVisible());
    EXPECT_TRUE(vt->Errors().empty());
    const termios now = session->Modes();
    EXPECT_FALSE(now.c_lflag & (ICANON | ECHO | ISIG)) << "raw: no line editing, echo or signals";
    EXPECT_FALSE(now.c_iflag & (ICRNL | IXON));
    EXPECT_EQ(Command("info"), "size 100 31");
}

TEST_F(TerminalPty, FramesAreShownCellByCell) {
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_LE(session->LastOutput().size(), 2500u);
    ScreenImage next = StartScreen(2, true);
    Command(FrameCommand(next));
    EXPECT_TRUE(Shows(*vt, next));
    EXPECT_LE(session->LastOutput().size(), 60u + 20u);
    Command(FrameCommand(next));
    EXPECT_EQ(session->LastOutput(), "") << "an unchanged grid sends nothing";
}

TEST_F(TerminalPty, CursorIsShownAtItsPositionAndHiddenAgain) {
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    Command("cursor 7 7 1");
    EXPECT_TRUE(vt->CursorVisible());
    EXPECT_EQ(vt->CursorX(), 7);
    EXPECT_EQ(vt->CursorY(), 7);
    g.Text(3, 7, u"ščř", 0x70);
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->CursorX(), 7) << "a write leaves the visible cursor where it was";
    Command("cursor 0 0 0");
    EXPECT_FALSE(vt->CursorVisible());
}

TEST_F(TerminalPty, ResizedTerminalShowsTheGridClippedAndKeepsItsSize) {
    Start(60, 20);
    ScreenImage g(60, 20, 0x0E);
    DrawFrame(g, 0, 0, 60, 20, 0x0E);
    g.Text(2, 2, u"a text near the top left corner", 0x1F);
    g.Text(40, 15, u"beyond the smaller size", 0x1F);
    Command(FrameCommand(g));
    ASSERT_TRUE(Shows(*vt, g));

    session->Resize(30, 10);
    vt->Resize(30, 10);
    // The next call that reads the keyboard draws the whole picture again, clipped.
    Command("sleep 1");
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->At(0, 0).glyph, U'╔');
    EXPECT_EQ(Command("info"), "size 60 20") << "the grid keeps the size it started with";
    g.Text(2, 4, u"written while small", 0x2F);
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));

    session->Resize(70, 25);
    vt->Resize(70, 25);
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g)) << "after a resize the next write redraws everything";
    EXPECT_EQ(vt->At(59, 19).glyph, U'╝');
}

TEST_F(TerminalPty, QuickDownDownIsReportedByTwoPolls) {
    Start();
    Type("\x1b[B\x1b[B");
    EXPECT_EQ(Polls(3), (Strings{"40", "40", "0"}));
}

TEST_F(TerminalPty, AutoRepeatLeavesAtMostTwoPressesPending) {
    Start();
    std::string repeat;
    for (int i = 0; i < 15; ++i) repeat += "\x1bOA";
    Type(repeat);
    EXPECT_EQ(Polls(3), (Strings{"38", "38", "0"}));
}

TEST_F(TerminalPty, KeysPressedInOneTickComeInPollOrder) {
    Start();
    Type("\x1b[C\x1b[B\x7f \r\t");
    EXPECT_EQ(Polls(7), (Strings{"9", "13", "32", "8", "40", "39", "0"}));
}

TEST_F(TerminalPty, LoneEscapeIsTheEscapeKeyAfterAShortWait) {
    Start();
    Type("\x1b");
    Command("sleep 300");
    EXPECT_EQ(Polls(2), (Strings{"27", "0"}));
}

TEST_F(TerminalPty, OtherSequencesAreSwallowed) {
    Start();
    Type("\x1b[1;5A\x1b[3~\x1bOP\x1b[15~q");
    EXPECT_EQ(Polls(1), (Strings{"0"}));
    EXPECT_EQ(Command("getwch"), std::to_string(int('q')));
}

TEST_F(TerminalPty, TypedCharactersComeAsUtf16Units) {
    Start();
    session->Type("a\xc4\x8d\xe2\x82\xac\xf0\x9f\x98\x80\x1b[A\x1b");
    const Strings units = {"97", "269", "8364", "55357", "56832", "224", "72", "27"};
    for (const auto& unit : units) EXPECT_EQ(Command("getwch"), unit);
}

TEST_F(TerminalPty, EditFlowEnterOpensTypingAndEnterCloses) {
    Start();
    Type("\r");
    EXPECT_EQ(Polls(1), (Strings{"13"})) << "the Enter that opens the edit";
    Command("flush");  // the edit box drops what was typed before it
    session->Type("x \r");
    EXPECT_EQ(Command("getwch"), "120");
    EXPECT_EQ(Command("getwch"), "32");
    EXPECT_EQ(Command("getwch"), "13");
    // The Enter that ended the input is reported once more, then the space, once each.
    EXPECT_EQ(Polls(3), (Strings{"13", "32", "0"}));
}

TEST_F(TerminalPty, FlushDiscardsTypedCharacters) {
    Start();
    Type("abc");
    Command("flush");
    session->Type("d");
    EXPECT_EQ(Command("getwch"), "100");
}

// How the program ends, and how the test expects it to end.
struct EndCase {
    const char* name;
    const char* command;  // sent without waiting; empty: none
    const char* typed;    // typed after the command; empty: none
    int killWith;         // a signal sent from outside; 0: none
    bool exited;
    int codeOrSignal;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class TerminalRestore : public TerminalPty, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TerminalRestore, ModesScreenCursorAndAutowrapComeBack) {
    const EndCase& c = GetParam();
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    Command("cursor 5 7 1");
    const size_t mark = session->Output().size();
    if (*c.command) session->Send(c.command);
    if (*c.typed) session->Type(c.typed);
    if (c.killWith) ::kill(session->Pid(), c.killWith);
    const int status = session->WaitForExit();
    ASSERT_NE(status, -1) << "the program did not end";
    if (c.exited) {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.codeOrSignal);
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.codeOrSignal);
    }
    EXPECT_TRUE(session->WaitForOutput("\x1b[?1049l", mark));
    vt->Feed(session->Output().substr(mark));
    EXPECT_FALSE(vt->AlternateScreen());
    EXPECT_TRUE(vt->CursorVisible());
    EXPECT_TRUE(vt->Autowrap());
    EXPECT_TRUE(SameModes(session->Modes(), before)) << "the terminal's modes are as before";
}

INSTANTIATE_TEST_SUITE_P(
    TerminalPty, TerminalRestore,
    ::testing::Values(EndCase{"NormalExit", "exit 0", "", 0, true, 0},
                      EndCase{"ExitCodeKept", "exit 3", "", 0, true, 3},
                      EndCase{"CtrlCWhileSleeping", "sleep 60000", "\x03", 0, false, SIGINT},
                      EndCase{"CtrlCWhileReadingACharacter", "getwch", "\x03", 0, false, SIGINT},
                      EndCase{"CtrlCAfterEscape", "sleep 60000", "\x1b\x03", 0, false, SIGINT},
                      EndCase{"SigtermWhileSleeping", "sleep 60000", "", SIGTERM, false, SIGTERM},
                      EndCase{"SighupWhileSleeping", "sleep 60000", "", SIGHUP, false, SIGHUP},
                      EndCase{"SigintFromOutside", "sleep 60000", "", SIGINT, false, SIGINT},
                      EndCase{"Segfault", "crash", "", 0, false, SIGSEGV},
                      EndCase{"Abort", "raise 6", "", 0, false, SIGABRT},
                      EndCase{"BusError", "raise 7", "", 0, false, SIGBUS},
                      EndCase{"FloatingPointException", "raise 8", "", 0, false, SIGFPE},
                      EndCase{"IllegalInstruction", "raise 4", "", 0, false, SIGILL}),
    [](const auto& info) { return std::string(info.param.name); });

class NoTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(NoTerminal, OneLineOnStandardErrorNothingElseAndAFailingExit) {
    const PlainRun run =
        RunWithoutTerminal(kDriver, {"start", "exit 0"}, GetParam().input, GetParam().output);
    ExpectRefusedWithoutTerminal(run);
    EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(TerminalPty, NoTerminal, ::testing::ValuesIn(kNoTerminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
