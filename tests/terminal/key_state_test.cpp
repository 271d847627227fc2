/*
 * Checks how bytes from a terminal turn into the two things a program can draw from `KeyState`:
 * presses, asked for one key at a time with `Query`, and UTF-16 units, taken in typing order with
 * `TakeUnit`. The tests feed a fresh `KeyState` through `Type`, then drain one side or both. The
 * sides are linked, because reading a unit changes what later queries of its key report, so the
 * order of reads and queries matters.
 */
#include "platform/terminal/key_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zavlin::Terminal {
namespace {

// Feeds bytes as the terminal would send them.
void Type(KeyState& keys, const std::string& bytes) {
    // The decoder lives for one call, so an escape sequence has to be whole within `bytes`.
    InputDecoder decoder;
    std::vector<KeyEvent> events;
    decoder.Feed(bytes, events);
    // An ESC at the end could still begin a sequence; expiring the wait turns it into an Escape
    // press.
    decoder.Expire(events);
    for (const auto& e : events) keys.Add(e);
}

// The results of `n` queries of one key.
std::vector<bool> Queries(KeyState& keys, int vk, int n) {
    std::vector<bool> out;
    // A query uses up what it reports, so the position of each result matters.
    for (int i = 0; i < n; ++i) out.push_back(keys.Query(vk));
    return out;
}

std::u16string ReadAll(KeyState& keys) {
    std::u16string out;
    while (auto unit = keys.TakeUnit()) out.push_back(*unit);
    return out;
}

using V = std::vector<bool>;

TEST(KeyState, EachPressIsReportedByOneQuery) {
    KeyState keys;
    Type(keys, "\x1b[B");
    EXPECT_EQ(Queries(keys, kVkDown, 2), (V{true, false}));
}

TEST(KeyState, QuickDownDownIsReportedByTwoQueries) {
    KeyState keys;
    Type(keys, "\x1b[B\x1b[B");
    EXPECT_EQ(Queries(keys, kVkDown, 3), (V{true, true, false}));
}

TEST(KeyState, AutoRepeatDoesNotPileUp) {
    KeyState keys;
    std::string repeat;
    for (int i = 0; i < 20; ++i) repeat += "\x1b[A";
    Type(keys, repeat);
    // Twenty presses leave two pending: two queries succeed and the third already fails.
    EXPECT_EQ(Queries(keys, kVkUp, 4), (V{true, true, false, false}));
}

TEST(KeyState, KeysArePendingIndependently) {
    KeyState keys;
    // ESC stands last, since bytes after it could be taken as part of a sequence.
    Type(keys, "\x1b[B\r \t\x7f\x1b");
    for (int vk : {kVkTab, kVkReturn, kVkSpace, kVkBack, kVkEscape, kVkDown})
        EXPECT_EQ(Queries(keys, vk, 2), (V{true, false})) << vk;
    for (int vk : {kVkUp, kVkLeft, kVkRight, int('A'), 0}) EXPECT_FALSE(keys.Query(vk)) << vk;
}

TEST(KeyState, TypedCharactersAreReadInOrder) {
    KeyState keys;
    // The four-byte character becomes the surrogate pair D83D DE00, and Up becomes the two units
    // E0 48.
    Type(keys, "a\xc5\x99\xf0\x9f\x98\x80\x1b[A\r");
    EXPECT_EQ(ReadAll(keys), (std::u16string{u'a', u'ř', 0xD83D, 0xDE00, 0xE0, 0x48, 13}));
}

// A character read of a key that ends or edits text marks it once, whatever number was read.
struct MarkCase {
    const char* what;
    std::string typed;
    int vk;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.what; }

class ReadMarksKey : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ReadMarksKey, OnceAfterTheRead) {
    KeyState keys;
    Type(keys, GetParam().typed);
    // Only the effect on the pending presses matters here, so the text is dropped.
    ReadAll(keys);
    EXPECT_EQ(Queries(keys, GetParam().vk, 2), (V{true, false}));
}

INSTANTIATE_TEST_SUITE_P(KeyState, ReadMarksKey,
                         ::testing::Values(MarkCase{"Enter", "abc\r", kVkReturn},
                                           MarkCase{"three spaces", "   ", kVkSpace},
                                           MarkCase{"tabs", "\t\t", kVkTab},
                                           MarkCase{"backspaces", "\x7f\x08\x7f", kVkBack},
                                           MarkCase{"escape", "\x1b", kVkEscape}),
                         [](const auto& info) {
                             std::string s = info.param.what;
                             // Test names allow no spaces: "three spaces" becomes "three_spaces".
                             for (char& c : s)
                                 if (c == ' ') c = '_';
                             return s;
                         });

TEST(KeyState, ArrowReadAsCharactersIsNotReportedAgain) {
    KeyState keys;
    Type(keys, "\x1b[A");
    EXPECT_EQ(ReadAll(keys), (std::u16string{0xE0, 0x48}));
    EXPECT_FALSE(keys.Query(kVkUp));
}

TEST(KeyState, DiscardingTypedCharactersKeepsThePresses) {
    // The Enter that opens an edit is polled; its character, and anything typed before the
    // edit box's flush, never reaches the edit.
    KeyState keys;
    Type(keys, "x\r ");
    keys.DiscardTyped();
    EXPECT_FALSE(keys.TakeUnit().has_value());
    EXPECT_TRUE(keys.Query(kVkReturn));
    EXPECT_TRUE(keys.Query(kVkSpace));
}

TEST(KeyState, TypedAfterADiscardIsRead) {
    KeyState keys;
    Type(keys, "\r");
    EXPECT_TRUE(keys.Query(kVkReturn));
    // Without this, the first Enter's character would be read ahead of "hi".
    keys.DiscardTyped();
    Type(keys, "hi\r");
    EXPECT_EQ(ReadAll(keys), u"hi\r");
    EXPECT_EQ(Queries(keys, kVkReturn, 2), (V{true, false}))
        << "the Enter read is reported once, as the press that closes the edit";
}

TEST(KeyState, TypedQueueIsBounded) {
    KeyState keys;
    // Eleven units over the limit, so the first eleven 'a's are dropped.
    Type(keys, std::string(KeyState::kMaxTyped + 10, 'a') + "b");
    const std::u16string read = ReadAll(keys);
    EXPECT_EQ(read.size(), KeyState::kMaxTyped);
    EXPECT_EQ(read.back(), u'b') << "the oldest characters go first";
}

}  // namespace
}  // namespace Zavlin::Terminal
