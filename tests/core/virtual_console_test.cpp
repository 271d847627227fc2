// The in-memory console keeps the two promises of the console contract, and a scripted run that
// goes wrong stops with a message instead of hanging.
#include <gtest/gtest.h>
#include <zavlin/platform/console.h>
#include <zavlin/platform/virtual_console.h>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

using VC::Tick;
namespace C = Zavlin::Console;

class VirtualConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override { VC::Reset(); }
};

TEST_F(VirtualConsoleTest, PressesOfOneTickAreReportedByLaterQueriesNotLost) {
    VC::PressKey(kDown, Tick(1));
    VC::PressKey(kDown, Tick(1));
    EXPECT_EQ(C::GetAsyncKeyState(kDown), 0) << "not pressed yet";
    C::Sleep(150);
    EXPECT_NE(C::GetAsyncKeyState(kDown), 0);
    EXPECT_EQ(C::GetAsyncKeyState(kUp), 0);
    C::Sleep(150);
    EXPECT_NE(C::GetAsyncKeyState(kDown), 0) << "the second press waited for the next query";
    EXPECT_EQ(C::GetAsyncKeyState(kDown), 0);
}

TEST_F(VirtualConsoleTest, AHeldKeyReadsDownOnlyWhileHeld) {
    VC::HoldKey(kSpace, 100, 400);
    C::Sleep(150);
    EXPECT_NE(C::GetAsyncKeyState(kSpace), 0);
    EXPECT_NE(C::GetAsyncKeyState(kSpace), 0);
    C::Sleep(300);
    EXPECT_EQ(C::GetAsyncKeyState(kSpace), 0);
}

TEST_F(VirtualConsoleTest, ReadingAPolledKeyMarksItOnceHowEverOftenTyped) {
    VC::TypeText(u"  a\r");
    for (char16_t expected : std::u16string(u"  a\r")) EXPECT_EQ(C::GetWch(), expected);
    EXPECT_NE(C::GetAsyncKeyState(kSpace), 0);
    EXPECT_EQ(C::GetAsyncKeyState(kSpace), 0) << "a mark, not a count";
    EXPECT_NE(C::GetAsyncKeyState(kEnter), 0);
    EXPECT_EQ(C::GetAsyncKeyState(kEnter), 0);
    EXPECT_EQ(C::GetAsyncKeyState('A'), 0);
}

// MarksLeftBy tells a script how many polls report the marks of what an edit box read.
TEST_F(VirtualConsoleTest, MarksLeftByIsTheNumberOfPollsThatReportAfterTheRead) {
    for (const std::u16string text : {u"abc", u"  a\r", u"\t\t\b\x1b\r x", u"\r\r\r"}) {
        VC::Reset();
        VC::TypeText(text);
        for (size_t i = 0; i < text.size(); ++i) C::GetWch();
        int reported = 0;
        for (bool found = true; found;) {
            found = false;
            for (short key : C::kPolledKeys)
                if (C::GetAsyncKeyState(key) != 0) {
                    found = true;
                    ++reported;
                    break;
                }
        }
        EXPECT_EQ(VC::MarksLeftBy(text), reported) << "typed: " << text.size() << " units";
    }
}

TEST_F(VirtualConsoleTest, FlushDropsWhatWasTypedUpToTheReportedPressOnly) {
    VC::TypeText(u"old", 0);
    VC::PressKey(kEnter, Tick(1));
    VC::TypeText(u"new", Tick(3));
    VC::TypeText(u"!");  // untimed: typed when a read finds nothing to take
    C::Sleep(150);
    ASSERT_NE(C::GetAsyncKeyState(kEnter), 0);
    C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle));
    EXPECT_EQ(VC::InputFlushCount(), 1);
    EXPECT_EQ(C::GetWch(), u'!');
    EXPECT_EQ(VC::Now(), Tick(1));
    EXPECT_EQ(C::GetWch(), u'n');
    EXPECT_EQ(VC::Now(), Tick(3)) << "a read waits, in virtual time, for what is typed later";
    EXPECT_EQ(VC::CharactersLeft(), 2u);
}

TEST_F(VirtualConsoleTest, AScriptedPressWakesASleepAtItsOwnTimeAndAWaitingOneAtOnce) {
    VC::PressKey(kDown, 40);
    VC::PressKey(kUp, 40);
    VC::PressKey(int('A'), 60);  // no polled key: it wakes nothing
    C::Sleep(150);
    EXPECT_EQ(VC::Now(), 40u);
    EXPECT_NE(C::GetAsyncKeyState(kDown), 0);
    C::Sleep(150);
    EXPECT_EQ(VC::Now(), 40u) << "Up was waiting";
    C::Sleep(150);
    EXPECT_EQ(VC::Now(), 190u) << "no query came after the early return: a whole sleep";
    EXPECT_NE(C::GetAsyncKeyState(kUp), 0);
    C::Sleep(150);
    EXPECT_EQ(VC::Now(), 340u);
}

TEST_F(VirtualConsoleTest, QueriesAreRecordedWithTheirTimes) {
    C::Sleep(150);
    C::GetAsyncKeyState(kTab);
    C::Sleep(150);
    C::GetAsyncKeyState(kEnter);
    EXPECT_EQ(VC::QueryTimes(), (std::vector<uint64_t>{150, 300}));
    EXPECT_EQ(VC::QueryTimes(kEnter), (std::vector<uint64_t>{300}));
}

using VirtualConsoleDeathTest = VirtualConsoleTest;

TEST_F(VirtualConsoleDeathTest, ALoopThatOutlivesItsScriptFailsClearly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VC::PressKey(kEnter, Tick(1));
    VC::SetScriptSlack(600);
    EXPECT_DEATH(
        {
            for (;;) C::Sleep(150);
        },
        "outlived its script");
}

TEST_F(VirtualConsoleDeathTest, AReadWithNothingTypedFailsClearly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(C::GetWch(), "nothing typed to read");
}

}  // namespace
}  // namespace Zavlin::Testing
