// The terminal backend on a real pseudo-terminal: the terminal driver makes the console calls,
// the test types, resizes and reads the terminal's modes and everything written to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/terminal/terminal_profile.h"
#include "support/pty_session.h"
#include "support/vt_screen.h"
#include "terminal_cases.h"
#include "terminal_screens.h"

namespace Zavlin::Testing {
namespace {

const std::string kDriver = ZAVLIN_TERMINAL_DRIVER;

// Joins the driver on its pseudo-terminal with a model of a screen that is fed what the driver
// writes, so tests can ask what a user would see. The members are empty until Start has run, so
// each test calls it first.
class TerminalPty : public ::testing::Test {
  protected:
    void Start(int columns = 120, int rows = 30, const Environment& environment = {},
               const std::vector<std::string>& args = {}) {
        session = std::make_unique<PtySession>(kDriver, args, columns, rows, environment);
        vt = std::make_unique<VtScreen>(columns, rows);
        // Read before the driver takes the terminal; later these would already be the raw modes,
        // and comparing against them would prove nothing.
        before = session->Modes();
        ASSERT_EQ(Command("start"), "size " + std::to_string(columns) + " " + std::to_string(rows));
    }
    // Feeds the output of the command to the model before returning, which keeps the two in step.
    // A test that calls the session directly has to feed the model itself if it wants to look at
    // it.
    std::string Command(const std::string& line) {
        std::string answer = session->Command(line);
        vt->Feed(session->LastOutput());
        return answer;
    }
    // Types, then waits until the bytes can be read on the program's side.
    void Type(const std::string& bytes) {
        session->Type(bytes);
        // The driver waits for input without going through the backend, so the bytes are still
        // unread when the next command runs. Without this a poll could come before the keys and
        // report 0.
        ASSERT_EQ(Command("waitinput"), "ok");
    }
    // Run-loop ticks: a Sleep, then one poll each.
    std::vector<std::string> Ticks(int n) {
        // One string for each tick, such as "38" for the Up key or "0" when the poll found no key.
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
    EXPECT_FALSE(now.c_lflag & (ICANON | ECHO)) << "raw: no line editing, no echo";
    EXPECT_FALSE(now.c_iflag & (ICRNL | IXON));
    // Ctrl+C and Ctrl+\ come as bytes; only Ctrl+Z still stops the program, losing nothing.
    EXPECT_EQ(now.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(now.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(now.c_cc[VSUSP], before.c_cc[VSUSP]);
    // NOFLSH keeps the terminal driver from discarding queued input and output when Ctrl+Z raises
    // its signal.
    EXPECT_TRUE(now.c_lflag & NOFLSH);
    EXPECT_EQ(Command("info"), "size 100 31");
}

TEST_F(TerminalPty, FramesAreShownCellByCell) {
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));
    // The picture has 120 x 30 = 3600 cells, so this limit can be met only by sending less than
    // one byte a cell on average.
    EXPECT_LE(session->LastOutput().size(), 2500u);
    ScreenImage next = StartScreen(2, true);
    Command(FrameCommand(next));
    EXPECT_TRUE(Shows(*vt, next));
    // The second picture differs from the first in a small part, and the limit allows for that
    // part only; a full redraw would go past it.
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
    // Three characters at columns 3 to 5 of the row the cursor is in. Drawing them moves the
    // terminal's own cursor, which therefore has to be put back to column 7.
    g.Text(3, 7, u"ščř", 0x70);
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->CursorX(), 7) << "a write leaves the visible cursor where it was";
    Command("cursor 0 0 0");
    EXPECT_FALSE(vt->CursorVisible());
}

TEST_F(TerminalPty, ResizedTerminalShowsTheGridClippedAndTheBufferFollowsItsSize) {
    Start(60, 20);
    ScreenImage g(60, 20, 0x0E);
    DrawFrame(g, 0, 0, 60, 20, 0x0E);
    g.Text(2, 2, u"a text near the top left corner", 0x1F);
    // Starts at column 40 of row 15, outside the 30 x 10 the terminal is about to have, so it can
    // come back later only if the backend remembers it.
    g.Text(40, 15, u"beyond the smaller size", 0x1F);
    Command(FrameCommand(g));
    ASSERT_TRUE(Shows(*vt, g));

    session->Resize(30, 10);
    // The model knows nothing of the pseudo-terminal's size and has to be resized by hand, to the
    // same numbers.
    vt->Resize(30, 10);
    // The next call that reads the keyboard draws the whole picture again, clipped.
    Command("sleep 1");
    EXPECT_TRUE(Shows(*vt, g));
    EXPECT_EQ(vt->At(0, 0).glyph, U'╔');
    EXPECT_EQ(Command("info"), "size 30 10") << "the screen buffer has the terminal's size";
    g.Text(2, 4, u"written while small", 0x2F);
    // The grid is still 60 x 20 while the terminal is 30 x 10: the part that fits is shown and the
    // rest is kept for the larger size below.
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g));

    session->Resize(70, 25);
    vt->Resize(70, 25);
    Command("sleep 1");
    EXPECT_EQ(Command("info"), "size 70 25");
    EXPECT_TRUE(Shows(*vt, g)) << "what the smaller terminal cut off comes back";
    // The last cell of the 60 x 20 grid, which the smaller terminal could not show.
    EXPECT_EQ(vt->At(59, 19).glyph, U'╝');
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(vt->Errors().empty()) << vt->Errors().front();
}

TEST_F(TerminalPty, AResizeIsAnEventWithTheNewSizeWithinTheCap) {
    Start(80, 24);
    Command("eventsview");
    // Columns and rows are capped separately, at 1000 and 500: 1200 x 3 becomes 1000 x 3. A size
    // with a zero in it is replaced as a whole, so 40 x 0 gives 80 x 24 and not 40 x 24.
    const struct {
        int columns, rows;
        const char* seen;  // the event, and then what the screen buffer reports
        const char* info;
    } cases[] = {
        {100, 30, "R 100 30", "size 100 30"}, {32767, 32767, "R 1000 500", "size 1000 500"},
        {1, 1, "R 1 1", "size 1 1"},          {1200, 3, "R 1000 3", "size 1000 3"},
        {40, 0, "R 80 24", "size 80 24"},  // no rows: the size of a terminal that says none
    };
    for (const auto& c : cases) {
        session->Resize(c.columns, c.rows);
        EXPECT_EQ(Command("take 1"), c.seen) << c.columns << "x" << c.rows;
        EXPECT_EQ(Command("info"), c.info);
        // A grid larger than some of these sizes and smaller than others, so that a write after
        // the resize has to be clipped in one round and leaves room in another. The next command
        // shows that the driver still answers.
        Command(FrameCommand(ScreenImage(120, 40, 0x1F)));
    }
}

// Uses a session of its own because Start expects the answer to repeat the size asked for, while
// here 32767 x 32767 must come back as 1000 x 500.
TEST(TerminalPtyHuge, ATerminalReportingTheLargestSizeGetsTheCappedBuffer) {
    PtySession session(kDriver, {}, 32767, 32767);
    EXPECT_EQ(session.Command("start"), "size 1000 500");
    EXPECT_EQ(session.Command("info"), "size 1000 500");
}

TEST_F(TerminalPty, CtrlCComesAsAKeyWhenTheProgramAsksForIt) {
    Start();
    // Has to come before the key is typed: by default Ctrl+C ends the program with SIGINT, as the
    // TerminalRestore cases check.
    Command("interruptasinput 1");
    Command("eventsview");
    Type("\x03");
    // Key code 67 is C, modifier 2 is Ctrl, and the typed unit is 3.
    EXPECT_EQ(Command("take 1"), "K 67 2 3") << "Ctrl plus C, typing U+0003";
    EXPECT_EQ(Command("info"), "size 120 30") << "and the program goes on";
}

// The terminals whose modes for the mouse and for pastes are checked, and whether each gets them.
struct ModesCase {
    const char* name;
    const char* term;
    bool mouse;
    bool paste;
};

void PrintTo(const ModesCase& c, std::ostream* os) { *os << c.name; }

// TerminalPty is already a googletest fixture, so the parameter is added with WithParamInterface;
// TestWithParam would bring in a second Test base.
class ReportModes : public TerminalPty, public ::testing::WithParamInterface<ModesCase> {
  protected:
    void StartIt() { Start(120, 30, {std::string("TERM=") + GetParam().term}); }
    // The modes as the model sees them: on (the terminal's kind allowing) or all off.
    void ExpectModes(const VtScreen& screen, bool on, const char* when) {
        const bool mouse = on && GetParam().mouse;
        // Mode 1000 reports presses and releases, 1002 also movement with a button held, and 1006
        // selects the SGR form of the reports. The sets are compared whole, so any additional mode
        // left on fails too.
        const std::set<int> tracking = mouse ? std::set<int>{1000, 1002} : std::set<int>{};
        const std::set<int> encodings = mouse ? std::set<int>{1006} : std::set<int>{};
        EXPECT_EQ(screen.MouseModes(), tracking) << when;
        EXPECT_EQ(screen.MouseEncodings(), encodings) << when;
        EXPECT_EQ(screen.BracketedPaste(), on && GetParam().paste) << when;
    }
};

TEST_P(ReportModes, AreOnOnlyWhereSupportedAndOffOnEveryWayOut) {
    // On while the program has the screen; off when it gives the terminal back, on suspension
    // and on a terminating signal (the quick leave of a signal handler).
    StartIt();
    ExpectModes(*vt, true, "on start");
    if (!GetParam().mouse) {
        // The shortened prefix covers 1000, 1002 and 1006 in one search and does not match the
        // alternate screen's 1049.
        EXPECT_EQ(session->Output().find("\x1b[?100"), std::string::npos) << "no mouse mode at all";
        EXPECT_EQ(session->Output().find("\x1b[?2004"), std::string::npos) << "no paste mode";
    }
    Command("release");
    ExpectModes(*vt, false, "given back");
    Command("start");
    ExpectModes(*vt, true, "taken again");

    const std::string leave = Terminal::LeaveScreenSequence(Entry(GetParam().term));
    // A copy of the model before the signal. The suspended and the continued state are both built
    // from it with the raw output since the mark, so neither depends on what the other was fed.
    const VtScreen atMark = *vt;
    size_t mark = session->Size();
    ASSERT_EQ(::kill(session->Pid(), SIGTSTP), 0);
    ASSERT_TRUE(session->WaitForOutput(leave, mark)) << "not given back on suspension";
    VtScreen suspended = atMark;
    const std::string since = session->Since(mark);
    // Cut directly after the leave sequence: the program may already have gone on and taken the
    // terminal again, and that output would hide the state during the suspension.
    suspended.Feed(since.substr(0, since.find(leave) + leave.size()));
    ExpectModes(suspended, false, "suspended");
    // A stop of an orphaned process group is ignored: the program goes on at once; otherwise it
    // is continued here.
    ::kill(session->Pid(), SIGCONT);
    // The answer shows that the program is running again and that its output up to here has been
    // collected.
    session->Command("sleep 1");
    VtScreen continued = atMark;
    // Replays everything since the mark, the giving back included, so the modes seen at the end
    // were really switched on again.
    continued.Feed(session->Since(mark));
    ExpectModes(continued, true, "continued");

    mark = session->Size();
    ASSERT_EQ(::kill(session->Pid(), SIGTERM), 0);
    ASSERT_NE(session->WaitForExit(), -1);
    // Carries on from the continued state, as the mark was moved just before the signal was sent.
    VtScreen ended = continued;
    ended.Feed(session->Since(mark));
    ExpectModes(ended, false, "ended by SIGTERM");
    EXPECT_TRUE(ended.Errors().empty()) << ended.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(TerminalPty, ReportModes,
                         ::testing::Values(ModesCase{"xterm_256color", "xterm-256color", true,
                                                     true},
                                           ModesCase{"tmux_256color", "tmux-256color", true, true},
                                           ModesCase{"screen", "screen", true, true},
                                           ModesCase{"linux", "linux", false, false},
                                           ModesCase{"vt100", "vt100", false, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(TerminalPty, MouseAndPasteComeAsEventsInTheOrderTheyArrived) {
    Start();
    Command("eventsview");
    Type("\x1b[<0;3;2M\x1b[200~a\rb\x1b[201~\x1b[<0;3;2m\x1b[M !!\r");
    // SGR positions count from one, so 3;2 is x 2, y 1; the final M is a press (action 0) and m a
    // release (action 1). In the X10 report a space is button 0 and each "!" (33) is position 0.
    // The line break inside the paste stays text, while the last one is the Enter key, 13.
    EXPECT_EQ(Command("take 5"), "M 0 1 2 1 0 | T 97,13,98 | M 1 1 2 1 0 | M 0 1 0 0 0 | P 13");
}

// A paste whose end mark never comes: after a second without input it is over, what it held is
// pasted, and what is typed next is keys again, Ctrl+C among them.
TEST_F(TerminalPty, APasteWithoutItsEndMarkEndsAfterASecondWithoutInput) {
    Start();
    Command("interruptasinput 1");
    Command("eventsview");
    Type("\x1b[200~ab\x1b[20");
    EXPECT_EQ(Command("take 1"), "T 97,98") << "the text so far, while the paste goes on";
    Command("tick 8");  // the program waits 1.2 s, polling
    Type("\x03x");
    EXPECT_EQ(Command("take 3"), "T 27,91,50,48 | K 67 2 3 | K 88 0 120");
}

// Order, bursts, marks, the flush and the early wake are the contract every backend keeps
// (terminal_contract_test.cpp); what follows is the terminal's own.

TEST_F(TerminalPty, AutoRepeatIsOnePressPerRepeatAndStopsWithIt) {
    Start();
    std::string repeat;
    // Up in its application form, fifteen times in one burst. Each poll may take only one press,
    // so the burst lasts fifteen ticks and the sixteenth finds nothing.
    for (int i = 0; i < 15; ++i) repeat += "\x1bOA";
    Type(repeat);
    Strings expected(15, "38");
    expected.push_back("0");
    EXPECT_EQ(Ticks(16), expected);
}

TEST_F(TerminalPty, LoneEscapeIsTheEscapeKeyAfterAShortWait) {
    Start();
    Type("\x1b");
    // An escape byte may also begin a longer sequence, so it becomes a key only when nothing
    // follows it. The 0 shows that it is reported once.
    EXPECT_EQ(Ticks(2), (Strings{"27", "0"}));
}

TEST_F(TerminalPty, ALoneEscapeTypedDuringALongSleepEndsItOnceItsWaitIsOver) {
    // Not at the end of the ten-minute sleep: the Escape is a key as soon as nothing followed
    // it, so the sleep's answer comes well within the session's bound on every answer.
    Start();
    session->Send("sleep 600000 note");
    ASSERT_EQ(session->AwaitLine(), "sleeping");
    session->Type("\x1b");
    session->Await();
    vt->Feed(session->LastOutput());
    EXPECT_EQ(Command("poll"), "27");
}

TEST_F(TerminalPty, KeysBeyondTheNineAreNoPressesAndReadAsExtendedKeys) {
    Start();
    Type("\x1b[1;5A\x1b[3~\x1bOP\x1b[15~q");
    // This poll reads the input but must not use it up: the characters have to be there for the
    // getwch that follows.
    EXPECT_EQ(Ticks(1), (Strings{"0"}));
    EXPECT_EQ(Command("getwch 7"), "0 83 0 59 0 63 " + std::to_string(int('q')))
        << "Ctrl+Up types nothing; Delete, F1 and F5 come as the prefix 0 and their scan codes";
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
    // The q is a sentinel. That it is the first unit read proves that none of the sequences before
    // it left anything behind.
    EXPECT_EQ(Command("getwch"), std::to_string(int('q')));
}

TEST_F(TerminalPty, TypedCharactersComeAsUtf16Units) {
    Start();
    // Four characters of one to four UTF-8 bytes, the last of which, U+1F600, needs two units:
    // 55357 and 56832. The arrow gives 0 and 72. The session types directly here, as getwch itself
    // waits for the input.
    session->Type("a\xc4\x8d\xe2\x82\xac\xf0\x9f\x98\x80\x1b[A\xc3\xa0\x1b");
    EXPECT_EQ(Command("getwch 9"), "97 269 8364 55357 56832 0 72 224 27")
        << "the arrow with the prefix 0; U+00E0 a letter";
}

TEST_F(TerminalPty, TypedCharactersFollowTheLocalesSingleByteCharset) {
    // The locale is made in a directory of the test's own (LOCPATH), so nothing is installed.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zavlin-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A destructor cleans up however the test is left, including the skip below, and the
    // error_code form of remove_all does not throw from it.
    struct Remove {
        std::filesystem::path path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove{dir};
    const std::string made = (dir / "cs_CZ.ISO-8859-2").string();
    const std::string command = "localedef -i cs_CZ -f ISO-8859-2 '" + made + "' >/dev/null 2>&1";
    // A missing tool or locale source says nothing about the backend, so the test is skipped and
    // not failed.
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(made))
        GTEST_SKIP() << "cs_CZ.ISO-8859-2 cannot be made here (localedef and the locales "
                        "package: scripts/install-deps.sh)";
    Start(120, 30, {"LOCPATH=" + dir.string(), "LC_ALL=cs_CZ.ISO-8859-2"});
    session->Type("\xbelu\xbbou\xe8k\xfd k\xf9\xf2");  // "žluťoučký kůň" in ISO-8859-2
    // One unit for each byte, mapped by the locale's charset: BE is U+017E, 382, where Latin-1
    // would give 190.
    EXPECT_EQ(Command("getwch 13"), "382 108 117 357 111 117 269 107 253 32 107 367 328");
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
    // The command is sent without waiting for its answer. The driver has to be reading while the
    // paste is typed, since the queue and the terminal together need not hold all 9000 characters.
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
    // The exit code when exited is true, otherwise the signal that has to end the program.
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
    EXPECT_TRUE(vt->MouseModes().empty()) << "a terminal left reporting the mouse";
    EXPECT_FALSE(vt->BracketedPaste());
    // The keypad back from transmit mode and Alt from sending ESC, after the screen last took
    // them (xterm-256color, the session's terminal).
    const std::string since = session->Output().substr(mark);
    const std::string rmkx = Entry("xterm-256color").keypadLocal;
    ASSERT_FALSE(rmkx.empty());
    EXPECT_NE(since.find(rmkx), std::string::npos) << "the keypad left in transmit mode";
    EXPECT_NE(since.find("\x1b[?1036l"), std::string::npos) << "Alt left sending ESC";
    EXPECT_TRUE(SameModes(session->Modes(), before)) << "the terminal's modes are as before";
}

// The numbers after raise are those of Linux: 6 SIGABRT, 7 SIGBUS, 8 SIGFPE, 4 SIGILL.
// CtrlCAfterEscape makes sure that an escape waiting for the rest of a sequence does not swallow
// the interrupt.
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
    [](const auto& c) { return std::string(c.param.name); });

// A grid whose every cell differs from the last frame's, for a lot of output.
ScreenImage Noise(int frame) {
    // The character depends on (x + y + frame) % 40, so the next frame changes it in every cell
    // and nothing can be skipped as unchanged. The characters run from U+00E1 to U+0108, two bytes
    // each in UTF-8.
    ScreenImage g(80, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            g.At(x, y) = {static_cast<char16_t>(u'á' + (x + y + frame) % 40),
                          static_cast<uint16_t>((x * 7 + y * 13 + frame * 31) & 0xFF)};
    return g;
}

class SignalWhileStalled : public TerminalPty, public ::testing::WithParamInterface<int> {};

// The driver draws on a thread of its own and the signal goes to the other one, as in a program
// whose window loop is writing when the user's signal comes: the terminal's buffer is full, so
// a write from the handler would wait for ever.
TEST_P(SignalWhileStalled, EndsTheProgramThoughTheTerminalReadsNothing) {
    Start(120, 30, {}, {"--loop-thread"});
    // Sent without waiting: Command would read the output and so keep the terminal from filling
    // up.
    for (int frame = 0; frame < 10; ++frame) session->Send(FrameCommand(Noise(frame)));
    ASSERT_TRUE(session->WaitUntilBlockedWriting()) << "the terminal never filled up";
    ASSERT_EQ(::kill(session->Pid(), GetParam()), 0);
    // An ordinary wait would read from the terminal, which would release the blocked write and
    // hide a program that hangs.
    const int status = session->WaitForExitWithoutReading();
    ASSERT_NE(status, -1) << "still running with the terminal stalled";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    // Modes are set by a call and need no room in the output buffer, so they can be restored
    // although no sequence can be written.
    EXPECT_TRUE(SameModes(session->Modes(), before)) << "the modes are restored all the same";
}

INSTANTIATE_TEST_SUITE_P(TerminalPty, SignalWhileStalled,
                         ::testing::Values(SIGTERM, SIGINT, SIGQUIT),
                         [](const auto& c) { return std::string(strsignal(c.param)); });

TEST_F(TerminalPty, StoppedAndContinuedItTakesTheTerminalAgainAndRedraws) {
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    // SIGSTOP cannot be caught, so the program has no chance to give the terminal back; it learns
    // of the stop only when it is continued.
    ASSERT_EQ(::kill(session->Pid(), SIGSTOP), 0);
    int status = 0;
    // Waits until the program has really stopped; otherwise it could still be writing while the
    // terminal is changed below.
    ASSERT_EQ(::waitpid(session->Pid(), &status, WUNTRACED), session->Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    // Meanwhile someone else had the terminal: other modes, other things on the screen.
    termios cooked = session->Modes();
    cooked.c_lflag |= ICANON | ECHO;
    ::tcsetattr(session->Master(), TCSANOW, &cooked);
    // Clears the model and leaves a prompt on it, so the last check passes only if the whole
    // picture is sent again and not merely what changed.
    vt->Feed("\x1b[0m\x1b[2J$ ");
    ASSERT_EQ(::kill(session->Pid(), SIGCONT), 0);
    Command("sleep 1");
    EXPECT_FALSE(session->Modes().c_lflag & (ICANON | ECHO)) << "raw again";
    EXPECT_TRUE(Shows(*vt, g)) << "the picture is drawn again";
}

TEST_F(TerminalPty, OwnHandlerOfTheProgramIsChainedAndTheProgramGoesOn) {
    Start(120, 30, {}, {"--handle", std::to_string(SIGTERM)});
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    const size_t mark = session->Output().size();
    ASSERT_EQ(::kill(session->Pid(), SIGTERM), 0);
    // Getting an answer proves that the program outlived the signal, and it brings in the output
    // of the redraw.
    Command("sleep 1");
    EXPECT_NE(session->Errors().find("handled " + std::to_string(SIGTERM)), std::string::npos)
        << "the program's own handler ran";
    const std::string since = session->Output().substr(mark);
    EXPECT_NE(since.find("\x1b[?1049l"), std::string::npos) << "the terminal was given back";
    EXPECT_NE(since.find("\x1b[?1049h"), std::string::npos) << "and taken again";
    EXPECT_TRUE(vt->AlternateScreen());
    EXPECT_TRUE(Shows(*vt, g)) << "the picture is drawn again";
    EXPECT_FALSE(session->Modes().c_lflag & (ICANON | ECHO));
}

TEST_F(TerminalPty, ReleasedTerminalShowsWhatTheProgramPrintsAfterwards) {
    Start();
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    Command("release");
    EXPECT_FALSE(vt->AlternateScreen());
    EXPECT_TRUE(vt->CursorVisible());
    EXPECT_TRUE(vt->Autowrap());
    EXPECT_TRUE(SameModes(session->Modes(), before));
    Command("say printed after the windows closed");
    bool shown = false;
    // Every row is searched, as the place of the main screen's cursor is not part of what is
    // checked.
    for (int y = 0; y < vt->Rows(); ++y)
        shown =
            shown || vt->RowText(y).find("printed after the windows closed") != std::string::npos;
    EXPECT_TRUE(shown) << "on the main screen, where the program's output goes";
    EXPECT_TRUE(vt->Errors().empty()) << vt->Errors().front();
}

// Copied text goes to the terminal's selection as OSC 52 (UTF-8, base 64) where the terminal
// takes it, and nowhere where it does not.
TEST_F(TerminalPty, CopiedTextGoesToTheTerminalsSelection) {
    struct Case {
        const char* term;
        const char* text;
        const char* answer;
        const char* sent;  // null: nothing of OSC 52
    };
    const Case cases[] = {
        {"xterm-256color", "hello", "ok", "\x1b]52;c;aGVsbG8=\x07"},
        {"xterm-256color", "czech", "ok", "\x1b]52;c;xb5sdcWlb3XEjWvDvQ==\x07"},
        {"linux", "hello", "no", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Start(80, 24, {std::string("TERM=") + c.term});
        const size_t from = session->Size();
        EXPECT_EQ(Command(std::string("copy ") + c.text), c.answer);
        const std::string sent = session->Since(from);
        if (c.sent) {
            EXPECT_NE(sent.find(c.sent), std::string::npos);
        } else {
            EXPECT_EQ(sent.find("\x1b]52"), std::string::npos);
        }
    }
}

TEST_F(TerminalPty, UnknownTerminalTypeIsSaidOnceAfterTheEnd) {
    Start(120, 30, {"TERM=zavlin-unknown-terminal"});
    ScreenImage g = StartScreen();
    Command(FrameCommand(g));
    EXPECT_TRUE(Shows(*vt, g, {8})) << "eight colours, bright as bold";
    EXPECT_EQ(session->Output().find("\x1b[?1049h"), std::string::npos)
        << "no alternate screen is assumed";
    // Checked before the exit: a message written now would land in the middle of the picture.
    EXPECT_EQ(session->Errors(), "") << "nothing is said while the screen is in use";
    session->Send("exit 0");
    ASSERT_NE(session->WaitForExit(), -1);
    const std::string said = session->Errors();
    EXPECT_NE(said.find("zavlin-unknown-terminal"), std::string::npos) << said;
    // The first line break has to be the last character, which means one line and nothing after
    // it.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
}

struct UnusableCase {
    const char* name;
    const char* term;  // "TERM=" unsets it
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableTerminal : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableTerminal, IsRefusedWithOneLineBeforeAnythingIsSent) {
    // Input and output are both terminals here, so only TERM can be the reason for the refusal.
    // The "exit 0" after "start" would end with code 0 if the driver were let past the refusal.
    const PlainRun run =
        RunWithoutTerminal(kDriver, {"start", "exit 0"}, true, true, {GetParam().term});
    ExpectRefusedWithoutTerminal(run);
}

INSTANTIATE_TEST_SUITE_P(TerminalPty, UnusableTerminal,
                         ::testing::Values(UnusableCase{"TermUnset", "TERM="},
                                           UnusableCase{"DumbCannotPlaceTheCursor", "TERM=dumb"}),
                         [](const auto& c) { return std::string(c.param.name); });

// The message about the refusal is itself written to a closed pipe. The driver ignores SIGPIPE
// before it writes, so the failed write does not kill it and the caller still gets exit code 1.
TEST(TerminalPtyOutputs, BothOutputsClosedPipesEndWithExitCodeOneNotSigpipe) {
    const PlainRun run = RunWithClosedOutputs(kDriver, {"start", "exit 0"});
    ASSERT_TRUE(WIFEXITED(run.status)) << "killed by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
}

class NoTerminal : public ::testing::TestWithParam<NoTerminalCase> {};

TEST_P(NoTerminal, OneLineOnStandardErrorNothingElseAndAFailingExit) {
    // The two flags choose which of input and output is a terminal, and the refusal has to look
    // the same for each combination in the table.
    const PlainRun run =
        RunWithoutTerminal(kDriver, {"start", "exit 0"}, GetParam().input, GetParam().output);
    ExpectRefusedWithoutTerminal(run);
    EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(TerminalPty, NoTerminal, ::testing::ValuesIn(kNoTerminalCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
