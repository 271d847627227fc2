// The terminal backend on a real pseudo-terminal: the terminal driver makes the console calls,
// the test types, resizes and reads the terminal's modes and everything written to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <sstream>
#include <string>

#include "grid_support.h"
#include "pty_session.h"
#include "vt_screen.h"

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
    // Run-loop ticks: a Sleep, then one poll each.
    std::vector<std::string> Ticks(int n) {
        std::vector<std::string> out;
        std::istringstream keys(Command("tick " + std::to_string(n)));
        for (std::string key; keys >> key;) out.push_back(key);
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
    Grid g = StartScreen();
    Command(g.Command());
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_LE(session->LastOutput().size(), 2500u);
    Grid next = StartScreen(2, true);
    Command(next.Command());
    EXPECT_TRUE(Shows(*vt, next));
    EXPECT_LE(session->LastOutput().size(), 60u + 20u);
    Command(next.Command());
    EXPECT_EQ(session->LastOutput(), "") << "an unchanged grid sends nothing";
}

TEST_F(TerminalPty, CursorIsShownAtItsPositionAndHiddenAgain) {
    Start();
    Grid g = StartScreen();
    Command(g.Command());
    Command("cursor 7 7 1");
    EXPECT_TRUE(vt->CursorVisible());
    EXPECT_EQ(vt->CursorX(), 7);
    EXPECT_EQ(vt->CursorY(), 7);
    g.Put(3, 7, u"ščř", 0x70);
    Command(g.Command());
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->CursorX(), 7) << "a write leaves the visible cursor where it was";
    Command("cursor 0 0 0");
    EXPECT_FALSE(vt->CursorVisible());
}

TEST_F(TerminalPty, ResizedTerminalShowsTheGridClippedAndKeepsItsSize) {
    Start(60, 20);
    Grid g(60, 20, 0x0E);
    DrawFrame(g, 0, 0, 60, 20, 0x0E);
    g.Put(2, 2, u"a text near the top left corner", 0x1F);
    g.Put(40, 15, u"beyond the smaller size", 0x1F);
    Command(g.Command());
    ASSERT_TRUE(Shows(*vt, g));

    session->Resize(30, 10);
    vt->Resize(30, 10);
    // The next call that reads the keyboard draws the whole picture again, clipped.
    Command("sleep 1");
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->At(0, 0).glyph, U'╔');
    EXPECT_EQ(Command("info"), "size 60 20") << "the grid keeps the size it started with";
    g.Put(2, 4, u"written while small", 0x2F);
    Command(g.Command());
    EXPECT_TRUE(Shows(*vt, g));

    session->Resize(70, 25);
    vt->Resize(70, 25);
    Command(g.Command());
    EXPECT_TRUE(Shows(*vt, g)) << "after a resize the next write redraws everything";
    EXPECT_EQ(vt->At(59, 19).glyph, U'╝');
}

// Order, bursts, marks, the flush and the early wake are the contract every backend keeps
// (terminal_contract_test.cpp); what follows is the terminal's own.

TEST_F(TerminalPty, AutoRepeatIsOnePressPerRepeatAndStopsWithIt) {
    Start();
    std::string repeat;
    for (int i = 0; i < 15; ++i) repeat += "\x1bOA";
    Type(repeat);
    Strings expected(15, "38");
    expected.push_back("0");
    EXPECT_EQ(Ticks(16), expected);
}

TEST_F(TerminalPty, LoneEscapeIsTheEscapeKeyAfterAShortWait) {
    Start();
    Type("\x1b");
    EXPECT_EQ(Ticks(2), (Strings{"27", "0"}));
}

TEST_F(TerminalPty, OtherSequencesAreSwallowed) {
    Start();
    Type("\x1b[1;5A\x1b[3~\x1bOP\x1b[15~q");
    EXPECT_EQ(Ticks(1), (Strings{"0"}));
    EXPECT_EQ(Command("getwch"), std::to_string(int('q')));
}

TEST_F(TerminalPty, StringsAndReportsTheTerminalSendsAreNoKeys) {
    // Replies to queries nobody made, and a mouse click in the X10 encoding (ESC [ M, then the
    // button and the position as three bytes: " !!" would read as Space and two letters).
    Start();
    Type(
        "\x1b]11;rgb:0000/0000/0000\x07"  // OSC, ended by BEL
        "\x1b]52;c;aGVsbG8=\x1b\\"        // OSC, ended by ST
        "\x1bP1$r0m\x1b\\"                // DCS
        "\x1b_Gi=1;OK\x1b\\"              // APC
        "\x1b[M !!"                       // X10 mouse press
        "\x1b[M#!!"                       // and its release
        "\x1b[<0;5;5M\x1b[I\x1b[12;40R"   // SGR mouse, focus in, cursor position
        "q");
    EXPECT_EQ(Ticks(1), (Strings{"0"}));
    EXPECT_EQ(Command("getwch"), std::to_string(int('q')));
}

TEST_F(TerminalPty, TypedCharactersComeAsUtf16Units) {
    Start();
    session->Type("a\xc4\x8d\xe2\x82\xac\xf0\x9f\x98\x80\x1b[A\xc3\xa0\x1b");
    EXPECT_EQ(Command("getwch 9"), "97 269 8364 55357 56832 0 72 224 27")
        << "the arrow with the prefix 0; U+00E0 a letter";
}

TEST_F(TerminalPty, APasteLargerThanTheKeyQueueArrivesWhole) {
    // The backend reads no more while its queue is full; the terminal holds the rest back.
    Start();
    std::string paste;
    std::string expected;
    for (int i = 0; i < 9000; ++i) {
        const char c = static_cast<char>('a' + i % 26);
        paste.push_back(c);
        expected += (i ? " " : "") + std::to_string(int(c));
    }
    session->Send("getwch " + std::to_string(paste.size()));
    session->TypeAll(paste);
    EXPECT_EQ(session->Await(), expected);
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
    Grid g = StartScreen();
    Command(g.Command());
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
