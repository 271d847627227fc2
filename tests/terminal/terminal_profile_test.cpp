// Profiles from the terminfo database: what is found, what is refused, what is guessed.
#include "platform/terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace
}  // namespace Zavlin::Terminal
