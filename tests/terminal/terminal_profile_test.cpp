// Profiles from the terminfo database: what is found, what is refused, what is guessed.
#include "platform/terminal/terminal_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace Zavlin::Terminal {
namespace {

using Status = LoadedProfile::Status;

struct EntryCase {
    const char* term;
    bool bce;
    bool alternateScreen;
    bool erasesCharacters;
    int colors;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.term; }

class Entries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entries, DeclareWhatTheTerminalDoes) {
    const EntryCase& c = GetParam();
    const LoadedProfile loaded = LoadProfile(c.term);
    ASSERT_EQ(loaded.status, Status::Found) << loaded.problem;
    const TerminalProfile& p = loaded.profile;
    EXPECT_EQ(p.backColorErase, c.bce);
    EXPECT_EQ(!p.enterCaMode.empty(), c.alternateScreen);
    EXPECT_EQ(!p.eraseChars.empty(), c.erasesCharacters);
    EXPECT_EQ(p.colors, c.colors);
    EXPECT_FALSE(p.cursorAddress.empty());
    EXPECT_EQ(Format(p.cursorAddress, 4, 7), "\x1b[5;8H");
}

INSTANTIATE_TEST_SUITE_P(TerminalProfile, Entries,
                         ::testing::Values(EntryCase{"xterm-256color", true, true, true, 256},
                                           EntryCase{"screen", false, true, false, 8},
                                           EntryCase{"tmux-256color", false, true, false, 256},
                                           EntryCase{"linux", true, false, true, 8},
                                           EntryCase{"vt100", false, false, false, 0}),
                         [](const auto& c) {
                             std::string name = c.param.term;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST(TerminalProfile, PaddingIsLeftOut) {
    const LoadedProfile loaded = LoadProfile("vt100");
    EXPECT_EQ(loaded.profile.enterBoldMode, "\x1b[1m");
    EXPECT_EQ(Format(loaded.profile.cursorAddress, 0, 0), "\x1b[1;1H");
}

// Every form of padding: a delay, proportional (*), mandatory (/), both, with a fraction.
TEST(TerminalProfile, PaddingOfEveryFormIsLeftOut) {
    for (const char* s : {"a$<5>b", "a$<2*>b", "a$<5/>b", "a$<3*/>b", "a$<1.5/>b"}) {
        EXPECT_EQ(Format(s), "ab") << s;
        EXPECT_EQ(ParameterString(s)(), "ab") << s;
    }
    const ParameterString up("\x1b[%p1%dA$<5/>");
    EXPECT_TRUE(up.Compiled());
    EXPECT_EQ(up(3), "\x1b[3A");
    EXPECT_EQ(up.Size(3), 4u);
}

// A terminfo database of one entry, in the compiled format the terminfo library reads: a
// hard-copy terminal (the boolean hc) that declares nothing else. TERMINFO points at it while
// the test runs.
class HardCopyEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/zavlin-terminfo.XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        ASSERT_EQ(::mkdir((dir + "/z").c_str(), 0700), 0);
        const std::string names = "zavlin-hardcopy|a hard-copy terminal";
        // Magic, the sizes of the names (with their NUL), booleans, numbers, strings, string
        // table; then the names, eight booleans (bw am xsb xhp xenl eo gn hc) and a pad byte to
        // an even offset.
        std::string entry;
        auto word = [&](unsigned w) {
            entry += static_cast<char>(w & 0xFF);
            entry += static_cast<char>(w >> 8);
        };
        for (unsigned w : {0432u, static_cast<unsigned>(names.size() + 1), 8u, 0u, 0u, 0u}) word(w);
        entry += names;
        entry += '\0';
        entry += std::string("\0\0\0\0\0\0\0\1", 8);
        if (entry.size() % 2) entry += '\0';
        std::ofstream(dir + "/z/zavlin-hardcopy", std::ios::binary) << entry;
        const char* old = std::getenv("TERMINFO");
        hadTerminfo = old != nullptr;
        if (old) oldTerminfo = old;
        ::setenv("TERMINFO", dir.c_str(), 1);
    }
    void TearDown() override {
        if (hadTerminfo)
            ::setenv("TERMINFO", oldTerminfo.c_str(), 1);
        else
            ::unsetenv("TERMINFO");
        std::remove((dir + "/z/zavlin-hardcopy").c_str());
        ::rmdir((dir + "/z").c_str());
        ::rmdir(dir.c_str());
    }
    std::string dir;
    bool hadTerminfo = false;
    std::string oldTerminfo;
};

TEST_F(HardCopyEntry, IsRefusedWithOneSentenceSayingWhy) {
    const LoadedProfile loaded = LoadProfile("zavlin-hardcopy");
    EXPECT_EQ(loaded.status, Status::Unusable);
    EXPECT_EQ(loaded.problem, "the terminal \"zavlin-hardcopy\" is a hardcopy terminal");
}

struct RefusedCase {
    const char* name;
    const char* term;  // nullptr: unset
    const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, WithOneSentenceSayingWhy) {
    const LoadedProfile loaded = LoadProfile(GetParam().term);
    EXPECT_EQ(loaded.status, Status::Unusable);
    EXPECT_NE(loaded.problem.find(GetParam().says), std::string::npos) << loaded.problem;
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TerminalProfile, Refused,
                         ::testing::Values(RefusedCase{"Unset", nullptr, "TERM is not set"},
                                           RefusedCase{"Empty", "", "TERM is not set"},
                                           RefusedCase{"Dumb", "dumb", "cannot place the cursor"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TerminalProfile, UnknownTermIsAConservativeAnsiTerminal) {
    const LoadedProfile loaded = LoadProfile("no-such-terminal-anywhere");
    EXPECT_EQ(loaded.status, Status::Unknown);
    EXPECT_NE(loaded.problem.find("no-such-terminal-anywhere"), std::string::npos);
    const TerminalProfile& p = loaded.profile;
    EXPECT_FALSE(p.backColorErase);
    EXPECT_TRUE(p.enterCaMode.empty());
    EXPECT_TRUE(p.eraseChars.empty());
    EXPECT_EQ(p.colors, 8);
}

// Bracketed paste follows the entry's BE where it has one and the TERM family where it has none
// (foot's entry lacks it; wezterm and contour may have no entry here at all).
struct PasteCase {
    const char* term;
    bool marksPastes;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.term; }

class PasteMarks : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteMarks, AreSwitchedOnWithTheScreenAndOffWithIt) {
    const TerminalProfile p = LoadProfile(GetParam().term).profile;
    EXPECT_EQ(p.bracketedPaste, GetParam().marksPastes);
    const bool on = EnterScreenSequence(p).find("\x1b[?2004h") != std::string::npos;
    const bool off = LeaveScreenSequence(p).find("\x1b[?2004l") != std::string::npos;
    EXPECT_EQ(on, GetParam().marksPastes);
    EXPECT_EQ(off, GetParam().marksPastes);
}

INSTANTIATE_TEST_SUITE_P(TerminalProfile, PasteMarks,
                         ::testing::Values(PasteCase{"xterm-256color", true},
                                           PasteCase{"foot", true}, PasteCase{"xterm-kitty", true},
                                           PasteCase{"alacritty", true}, PasteCase{"wezterm", true},
                                           PasteCase{"contour", true},
                                           PasteCase{"st-256color", true},
                                           PasteCase{"vt100", false}, PasteCase{"linux", false},
                                           PasteCase{"no-such-terminal-anywhere", false}),
                         [](const auto& c) {
                             std::string name = c.param.term;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// An unknown TERM that extends a family's name takes that family's entry: the alternate screen
// and what the entry declares, not the conservative profile that clears away the shell's text.
TEST(TerminalProfile, UnknownTermOfAKnownFamilyTakesTheFamilysEntry) {
    struct Case {
        const char* term;
        const char* entry;
    };
    for (const Case& c : {Case{"xterm-zavlin-unknown", "xterm"}, Case{"screen-zavlin", "screen"},
                          Case{"screen.zavlin", "screen"}, Case{"tmux-zavlin", "tmux"},
                          Case{"rxvt-zavlin", "rxvt"}}) {
        SCOPED_TRACE(c.term);
        const LoadedProfile loaded = LoadProfile(c.term);
        const LoadedProfile family = LoadProfile(c.entry);
        ASSERT_EQ(family.status, Status::Found);
        EXPECT_EQ(loaded.status, Status::Unknown);
        EXPECT_NE(loaded.problem.find(c.term), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find("\"" + std::string(c.entry) + "\" was used"),
                  std::string::npos)
            << loaded.problem;
        EXPECT_FALSE(loaded.profile.enterCaMode.empty());
        EXPECT_EQ(EnterScreenSequence(loaded.profile), EnterScreenSequence(family.profile));
        EXPECT_EQ(LeaveScreenSequence(loaded.profile), LeaveScreenSequence(family.profile));
        EXPECT_EQ(loaded.profile.backColorErase, family.profile.backColorErase);
        EXPECT_EQ(loaded.profile.colors, family.profile.colors);
    }
}

// An entry of its own, compiled with tic into a database that TERMINFO points at: paste marks
// that are not xterm's.
class OwnPasteMarks : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/zavlin-terminfo.XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
        std::ofstream(dir + "/entry.src")
            << "zavlin-marks|a terminal with paste marks of its own,\n"
               "\tcup=\\E[%i%p1%d;%p2%dH, smcup=\\E[?1049h, rmcup=\\E[?1049l,\n"
               "\tBE=\\E[?7766h, BD=\\E[?7766l, PS=\\E[300~, PE=\\E[301~,\n";
        const std::string tic = "tic -x -o " + dir + " " + dir + "/entry.src 2>/dev/null";
        ASSERT_EQ(std::system(tic.c_str()), 0) << "tic (ncurses-bin) compiles the entry";
        const char* old = std::getenv("TERMINFO");
        hadTerminfo = old != nullptr;
        if (old) oldTerminfo = old;
        ::setenv("TERMINFO", dir.c_str(), 1);
    }
    void TearDown() override {
        if (hadTerminfo)
            ::setenv("TERMINFO", oldTerminfo.c_str(), 1);
        else
            ::unsetenv("TERMINFO");
        std::system(("rm -rf " + dir).c_str());
    }
    std::string dir;
    bool hadTerminfo = false;
    std::string oldTerminfo;
};

TEST_F(OwnPasteMarks, AreTheOnesSentAndRead) {
    const LoadedProfile loaded = LoadProfile("zavlin-marks");
    ASSERT_EQ(loaded.status, Status::Found) << loaded.problem;
    const TerminalProfile& p = loaded.profile;
    EXPECT_TRUE(p.bracketedPaste);
    EXPECT_NE(EnterScreenSequence(p).find("\x1b[?7766h"), std::string::npos);
    EXPECT_NE(LeaveScreenSequence(p).find("\x1b[?7766l"), std::string::npos);
    EXPECT_EQ(EnterScreenSequence(p).find("2004"), std::string::npos);
    EXPECT_EQ(LeaveScreenSequence(p).find("2004"), std::string::npos);
    EXPECT_EQ(p.pasteStart, "\x1b[300~");
    EXPECT_EQ(p.pasteEnd, "\x1b[301~");
}

struct LocaleCase {
    const char* lcAll;
    const char* lang;
    bool utf8;
};

class Locales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, SayWhetherTextIsUtf8) {
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedLang = std::getenv("LANG");
    const std::string all = savedAll ? savedAll : "", lang = savedLang ? savedLang : "";
    ::setenv("LC_ALL", GetParam().lcAll, 1);
    ::setenv("LANG", GetParam().lang, 1);
    ::unsetenv("LC_CTYPE");
    bool utf8 = false;
    std::string codeset;
    LocaleCharset(utf8, codeset);
    EXPECT_EQ(utf8, GetParam().utf8) << codeset;
    savedAll ? ::setenv("LC_ALL", all.c_str(), 1) : ::unsetenv("LC_ALL");
    savedLang ? ::setenv("LANG", lang.c_str(), 1) : ::unsetenv("LANG");
}

INSTANTIATE_TEST_SUITE_P(TerminalProfile, Locales,
                         ::testing::Values(LocaleCase{"C", "C.UTF-8", false},
                                           LocaleCase{"", "C.UTF-8", true},
                                           LocaleCase{"POSIX", "", false},
                                           LocaleCase{"", "cs_CZ.UTF-8", true},
                                           LocaleCase{"", "", false}));

TEST(TerminalProfile, ScreenSequencesTakeAndGiveBackOnlyWhatIsDeclared) {
    const TerminalProfile console = LoadProfile("linux").profile;
    EXPECT_EQ(EnterScreenSequence(console), "\x1b[?7l") << "no alternate screen on the console";
    EXPECT_NE(LeaveScreenSequence(console).find(console.clearScreen), std::string::npos)
        << "without an alternate screen the picture is cleared away";
    const TerminalProfile xterm = LoadProfile("xterm-256color").profile;
    EXPECT_EQ(EnterScreenSequence(xterm).rfind(xterm.enterCaMode, 0), 0u);
    EXPECT_NE(LeaveScreenSequence(xterm).find(xterm.exitCaMode), std::string::npos);
    EXPECT_NE(LeaveScreenSequence(xterm).find(xterm.cursorNormal), std::string::npos);
}

// A parameterised string filled in without the terminfo library gives what the library gives,
// and the strings of cursor moves are the ones filled in that way.
struct ParameterCase {
    const char* name;
    const char* capability;
    bool compiled;
};

void PrintTo(const ParameterCase& c, std::ostream* os) { *os << c.name; }

class ParameterStrings : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterStrings, FillInAsTheTerminfoLibraryDoes) {
    const ParameterCase& c = GetParam();
    const ParameterString filled{std::string(c.capability)};
    EXPECT_EQ(filled.Compiled(), c.compiled);
    for (int a : {0, 1, 8, 9, 10, 99, 100, 249, 32767, -3})
        for (int b : {0, 1, 9, 10, 79, 100, 499}) {
            const std::string want = Format(c.capability, a, b);
            EXPECT_EQ(filled(a, b), want) << a << ", " << b;
            EXPECT_EQ(filled.Size(a, b), want.size()) << a << ", " << b;
            std::string appended = "x";
            filled.AppendTo(appended, a, b);
            EXPECT_EQ(appended, "x" + want);
        }
}

INSTANTIATE_TEST_SUITE_P(
    TerminalProfile, ParameterStrings,
    ::testing::Values(
        ParameterCase{"CursorAddress", "\x1b[%i%p1%d;%p2%dH", true},
        ParameterCase{"ColumnAddress", "\x1b[%i%p1%dG", true},
        ParameterCase{"Move", "\x1b[%p1%dC", true},
        ParameterCase{"RepeatCount", "\x1b[%p2%{1}%-%db", true},
        ParameterCase{"SwappedWithConstants", "\x1b=%p2%{32}%+%d;%{7}%p1%+%d%%", true},
        ParameterCase{"ConstantsOnly", "\x1b[%{3}%{4}%-%dq", true},
        ParameterCase{"NoParameters", "\x1b[H", true},
        ParameterCase{"Character", "\x1b=%p1%' '%+%c%p2%' '%+%c", false},
        ParameterCase{"Condition", "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", false},
        ParameterCase{"TwoParametersAdded", "\x1b[%p1%p2%+%dX", false},
        ParameterCase{"Padding", "\x1b[%i%p1%d;%p2%dH$<5>", true},
        ParameterCase{"PaddingInTheMiddle", "\x1b[%p1%dM$<2*/>x$<1.5>", true},
        ParameterCase{"NotPadding", "$x$<a>%p1%d$$<3x", true},
        ParameterCase{"PaddingOfADecimal", "\x1b[%p1%dH$<%p2%d>", false},
        ParameterCase{"Width", "\x1b[%p1%3dC", false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(TerminalProfile, CursorMovesOfRealEntriesAreFilledInWithoutTheLibrary) {
    for (const char* term : {"xterm-256color", "screen", "linux", "vt100"}) {
        const TerminalProfile p = LoadProfile(term).profile;
        for (const std::string* capability :
             {&p.cursorAddress, &p.columnAddress, &p.rowAddress, &p.parmRightCursor,
              &p.parmDownCursor, &p.eraseChars}) {
            if (capability->empty()) continue;
            EXPECT_TRUE(ParameterString(*capability).Compiled()) << term << ": " << *capability;
            EXPECT_EQ(ParameterString(*capability)(12, 34), Format(*capability, 12, 34)) << term;
        }
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
