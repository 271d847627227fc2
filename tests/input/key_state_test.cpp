// The key queue every backend shares: order, no loss within its bound, marks left by character
// reads, the flush, and when a Sleep may return early.
#include "platform/input/key_state.h"

#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <string>
#include <vector>

namespace Zavlin::Input {
namespace {

namespace C = Zavlin::Console;

KeyEvent Press(int vk) {
    if (const int scan = C::ArrowScanCode(vk))
        return {vk, {static_cast<char16_t>(C::kExtendedPrefix), static_cast<char16_t>(scan)}, 2};
    return {vk, {static_cast<char16_t>(vk), 0}, 1};
}

KeyEvent Typed(char16_t unit) { return {C::IsMarkedKey(unit) ? unit : 0, {unit, 0}, 1}; }

void Type(KeyState& keys, const std::u16string& text) {
    for (char16_t u : text) keys.Add(Typed(u));
}

// One poll of the run loop: the nine keys in their order; the first reported, or 0.
int Poll(KeyState& keys) {
    for (short vk : C::kPolledKeys)
        if (keys.Query(vk)) return vk;
    return 0;
}

std::vector<int> Polls(KeyState& keys, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Poll(keys));
    return out;
}

std::u16string ReadAll(KeyState& keys) {
    std::u16string out;
    while (auto unit = keys.TakeUnit()) out.push_back(*unit);
    return out;
}

using Keys = std::vector<int>;

// Presses in the order they arrived, whatever the poll order.
struct OrderCase {
    const char* name;
    Keys pressed;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class Order : public ::testing::TestWithParam<OrderCase> {};

TEST_P(Order, PollsReportEveryPressInArrivalOrder) {
    KeyState keys;
    for (int vk : GetParam().pressed) keys.Add(Press(vk));
    Keys expected = GetParam().pressed;
    expected.push_back(0);
    EXPECT_EQ(Polls(keys, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(KeyState, Order,
                         ::testing::Values(OrderCase{"DownThenEnter", {C::kVkDown, C::kVkReturn}},
                                           OrderCase{"RightDownBackspaceSpaceEnterTab",
                                                     {C::kVkRight, C::kVkDown, C::kVkBack,
                                                      C::kVkSpace, C::kVkReturn, C::kVkTab}},
                                           OrderCase{"DownDown", {C::kVkDown, C::kVkDown}},
                                           OrderCase{"FiveTabs", Keys(5, C::kVkTab)},
                                           OrderCase{"EnterEscapeEnter",
                                                     {C::kVkReturn, C::kVkEscape, C::kVkReturn}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyState, OtherKeysAndLettersAreNeverReported) {
    KeyState keys;
    Type(keys, u"ab");
    keys.Add({'A', {u'A', 0}, 1});
    keys.Add(Press(C::kVkUp));
    for (int vk : {int('A'), 0, 0x70}) EXPECT_FALSE(keys.Query(vk)) << vk;
    EXPECT_EQ(Polls(keys, 2), (Keys{C::kVkUp, 0}));
}

TEST(KeyState, ABurstLargerThanTheBoundIsReportedWholeWhileTheBackendHoldsTheRestBack) {
    KeyState keys;
    const int burst = static_cast<int>(KeyState::kCapacity) * 2 + 17;
    int sent = 0, reported = 0;
    size_t largest = 0;
    while (reported < burst) {
        while (sent < burst && !keys.Full()) keys.Add(Press(C::kVkDown)), ++sent;
        largest = std::max(largest, keys.Size());
        ASSERT_EQ(Poll(keys), C::kVkDown) << "after " << reported << " reports";
        ++reported;
    }
    EXPECT_EQ(Poll(keys), 0);
    EXPECT_LE(largest, KeyState::kCapacity);
}

TEST(KeyState, APasteLargerThanTheBoundIsReadWhole) {
    KeyState keys;
    std::u16string paste;
    for (int i = 0; i < 10000; ++i) paste.push_back(static_cast<char16_t>(u'a' + i % 26));
    std::u16string read;
    size_t sent = 0;
    while (read.size() < paste.size()) {
        while (sent < paste.size() && !keys.Full()) keys.Add(Typed(paste[sent++]));
        const auto unit = keys.TakeUnit();
        ASSERT_TRUE(unit.has_value());
        read.push_back(*unit);
    }
    EXPECT_EQ(read, paste);
}

TEST(KeyState, AQueueFullOfUnreadLettersLetsThePollMakeRoomForTheKeysBehind) {
    // Letters typed where nothing reads them; the flush of the next edit would drop them.
    KeyState keys;
    while (!keys.Full()) keys.Add(Typed(u'x'));
    EXPECT_EQ(Poll(keys), 0);
    EXPECT_FALSE(keys.Full());
    keys.Add(Press(C::kVkTab));
    EXPECT_EQ(Poll(keys), C::kVkTab);
}

TEST(KeyState, TypedCharactersAreReadInOrderAsUtf16Units) {
    KeyState keys;
    Type(keys, u"a\u0159");
    keys.Add({0, {0xD83D, 0xDE00}, 2});
    keys.Add(Press(C::kVkUp));
    Type(keys, u"\u00E0\r");
    EXPECT_EQ(ReadAll(keys), (std::u16string{u'a', u'ř', 0xD83D, 0xDE00, 0, 0x48, 0xE0, 13}));
}

// A character read of a key that ends or edits text leaves one mark, however often it was read.
struct MarkCase {
    const char* name;
    std::u16string typed;
    int vk;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class ReadMarksKey : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ReadMarksKey, ReportedOnceAfterTheRead) {
    KeyState keys;
    Type(keys, GetParam().typed);
    ReadAll(keys);
    EXPECT_EQ(Polls(keys, 2), (Keys{GetParam().vk, 0}));
}

INSTANTIATE_TEST_SUITE_P(KeyState, ReadMarksKey,
                         ::testing::Values(MarkCase{"Enter", u"abc\r", C::kVkReturn},
                                           MarkCase{"ThreeSpaces", u"   ", C::kVkSpace},
                                           MarkCase{"Tabs", u"\t\t", C::kVkTab},
                                           MarkCase{"Backspaces", u"\b\b\b", C::kVkBack},
                                           MarkCase{"Escape", u"\x1b", C::kVkEscape}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(KeyState, AnArrowReadAsCharactersIsNotReportedAgain) {
    KeyState keys;
    keys.Add(Press(C::kVkUp));
    EXPECT_EQ(ReadAll(keys), (std::u16string{0, 0x48}));
    EXPECT_EQ(Poll(keys), 0);
}

TEST(KeyState, MarksTakeTheirPlaceInTheOrder) {
    // The Enter that ends text entry is reported once, before a key pressed after it; the Space
    // typed before it comes first.
    KeyState keys;
    Type(keys, u"a b\r");
    keys.Add(Press(C::kVkDown));
    std::u16string read;
    for (int i = 0; i < 4; ++i) read.push_back(keys.TakeUnit().value_or(u'?'));
    EXPECT_EQ(read, u"a b\r");
    EXPECT_EQ(Polls(keys, 4), (Keys{C::kVkSpace, C::kVkReturn, C::kVkDown, 0}));
}

TEST(KeyState, TheFlushDropsWhatCameUpToTheReportedPressAndKeepsWhatCameAfter) {
    KeyState keys;
    Type(keys, u"xy");
    keys.Add(Press(C::kVkReturn));  // the Enter that opens the edit
    Type(keys, u"hello\r");         // typed straight after it
    EXPECT_EQ(Poll(keys), C::kVkReturn);
    keys.Discard();
    EXPECT_EQ(ReadAll(keys), u"hello\r");
    EXPECT_EQ(Polls(keys, 2), (Keys{C::kVkReturn, 0})) << "the read Enter, once";
}

TEST(KeyState, TheFlushKeepsEverythingWhenNoPressWasReported) {
    KeyState keys;
    Type(keys, u"ab");
    keys.Discard();
    EXPECT_EQ(ReadAll(keys), u"ab");
}

TEST(KeyState, ASleepReturnsEarlyForAWaitingPressAndSpinsNotWithoutAQuery) {
    KeyState keys;
    EXPECT_FALSE(keys.WakeNow()) << "nothing waits";
    Type(keys, u"abc");
    EXPECT_FALSE(keys.WakeNow()) << "letters are no polled press";
    keys.Add(Press(C::kVkDown));
    keys.Add(Press(C::kVkDown));
    EXPECT_TRUE(keys.WakeNow());
    EXPECT_FALSE(keys.WakeNow()) << "no query since the early return: a full sleep";
    EXPECT_EQ(Poll(keys), C::kVkDown);
    EXPECT_TRUE(keys.WakeNow()) << "the second Down";
    EXPECT_EQ(Poll(keys), C::kVkDown);
    EXPECT_FALSE(keys.WakeNow());
}

TEST(KeyState, AQueryOfAnotherKeyDoesNotAnswerAnEarlyReturn) {
    // A loop that asks only for Escape while a Tab waits would otherwise wake at once from
    // every Sleep and spin.
    KeyState keys;
    keys.Add(Press(C::kVkTab));
    EXPECT_TRUE(keys.WakeNow());
    EXPECT_FALSE(keys.Query(C::kVkEscape));
    EXPECT_FALSE(keys.WakeNow()) << "nothing was reported since the early return";
    EXPECT_FALSE(keys.Query(C::kVkEscape));
    EXPECT_FALSE(keys.WakeNow());
    EXPECT_TRUE(keys.Query(C::kVkTab));
    keys.Add(Press(C::kVkDown));
    EXPECT_TRUE(keys.WakeNow()) << "the report answered it: the next press wakes at once";
}

}  // namespace
}  // namespace Zavlin::Input
