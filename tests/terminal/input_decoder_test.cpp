#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zavlin::Terminal {

void PrintTo(const KeyEvent& e, std::ostream* os) {
    *os << "{key " << e.key << ", units";
    for (int i = 0; i < e.unitCount; ++i) *os << " 0x" << std::hex << int(e.units[i]) << std::dec;
    if (e.interrupt) *os << ", interrupt";
    *os << "}";
}

namespace {

KeyEvent Key(int key, char16_t unit) { return {key, {unit, 0}, 1, false}; }
KeyEvent Char(char16_t unit) { return Key(0, unit); }
KeyEvent Extended(int key, char16_t scan) { return {key, {kExtendedPrefix, scan}, 2, false}; }

const KeyEvent kEnter = Key(kVkReturn, 13);
const KeyEvent kTab = Key(kVkTab, 9);
const KeyEvent kSpace = Key(kVkSpace, 32);
const KeyEvent kBack = Key(kVkBack, 8);
const KeyEvent kEscape = Key(kVkEscape, 27);
const KeyEvent kUp = Extended(kVkUp, 0x48);
const KeyEvent kDown = Extended(kVkDown, 0x50);
const KeyEvent kLeft = Extended(kVkLeft, 0x4B);
const KeyEvent kRight = Extended(kVkRight, 0x4D);
const KeyEvent kInterrupt{0, {}, 0, true};
const KeyEvent kBad = Char(0xFFFD);

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> events;  // after the bytes and, if a sequence is still open, the wait
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

std::vector<KeyEvent> DecodeWhole(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed(bytes, out);
    decoder.Expire(out);
    return out;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, AllBytesAtOnce) { EXPECT_EQ(DecodeWhole(GetParam().bytes), GetParam().events); }

TEST_P(Decode, OneByteAtATime) {
    // A sequence split across reads decodes the same, as long as its bytes come within the wait.
    InputDecoder decoder;
    std::vector<KeyEvent> out;
    for (char c : GetParam().bytes) decoder.Feed(static_cast<uint8_t>(c), out);
    decoder.Expire(out);
    EXPECT_EQ(out, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    InputDecoder, Decode,
    ::testing::Values(
        DecodeCase{"carriage return is Enter", "\r", {kEnter}}, DecodeCase{"tab", "\t", {kTab}},
        DecodeCase{"space", " ", {kSpace}}, DecodeCase{"DEL is Backspace", "\x7f", {kBack}},
        DecodeCase{"BS is Backspace", "\x08", {kBack}},
        DecodeCase{"lone ESC is Escape after the wait", "\x1b", {kEscape}},
        DecodeCase{"letters", "aZ", {Char(u'a'), Char(u'Z')}},
        DecodeCase{"other controls are typed", "\x01\x1a", {Char(1), Char(0x1a)}},
        DecodeCase{"NUL is dropped", std::string("\0a", 2), {Char(u'a')}},
        DecodeCase{"Ctrl+C", "\x03", {kInterrupt}},
        DecodeCase{"CSI arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {kUp, kDown, kLeft, kRight}},
        DecodeCase{"SS3 arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {kUp, kDown, kLeft, kRight}},
        DecodeCase{"modified arrow is swallowed", "\x1b[1;5Ax", {Char(u'x')}},
        DecodeCase{"Delete key is swallowed", "\x1b[3~x", {Char(u'x')}},
        DecodeCase{"function keys are swallowed", "\x1b[15~\x1bOP\x1b[[A\x1bO2Q", {}},
        DecodeCase{"Home and End are swallowed", "\x1b[H\x1b[F\x1bOH", {}},
        DecodeCase{"private CSI is swallowed", "\x1b[?1;2c\x1b[200~", {}},
        DecodeCase{"Alt with a letter is swallowed", "\x1bxy", {Char(u'y')}},
        DecodeCase{"Alt with a Czech letter is swallowed", "\x1b\xc3\xa9y", {Char(u'y')}},
        DecodeCase{"ESC before a control is Escape", "\x1b\r", {kEscape, kEnter}},
        DecodeCase{"two ESC then an arrow", "\x1b\x1b[A", {kEscape, kUp}},
        DecodeCase{"text around a sequence", "x\x1b[Ay", {Char(u'x'), kUp, Char(u'y')}},
        DecodeCase{"broken CSI gives the byte back", "\x1b[1\r", {kEnter}},
        DecodeCase{"unfinished CSI is dropped after the wait", "\x1b[1;", {}},
        DecodeCase{"unfinished SS3 is dropped after the wait", "\x1bO", {}},
        DecodeCase{"two-byte UTF-8", "\xc4\x8d\xc5\x98", {Char(u'č'), Char(u'Ř')}},
        DecodeCase{"three-byte UTF-8", "\xe2\x82\xac", {Char(u'€')}},
        DecodeCase{"four-byte UTF-8 as a surrogate pair",
                   "\xf0\x9f\x98\x80",
                   {KeyEvent{0, {0xD83D, 0xDE00}, 2, false}}},
        DecodeCase{"invalid lead bytes", "\xff\xc0", {kBad, kBad}},
        DecodeCase{"stray continuation", "\x80", {kBad}},
        DecodeCase{"cut sequence gives the byte back", "\xc3(", {kBad, Char(u'(')}},
        DecodeCase{"overlong encoding", "\xe0\x80\xaf", {kBad}},
        DecodeCase{"encoded surrogate", "\xed\xa0\x80", {kBad}},
        DecodeCase{"beyond the last code point", "\xf4\x90\x80\x80", {kBad}},
        DecodeCase{"UTF-8 cut off by the wait", "\xc4", {kBad}},
        DecodeCase{"OSC ended by BEL is swallowed", "\x1b]0;title\x07x", {Char(u'x')}},
        DecodeCase{"OSC ended by ST is swallowed", "\x1b]11;rgb:00/00/00\x1b\\x", {Char(u'x')}},
        DecodeCase{"DCS is swallowed", "\x1bP1$r0m\x1b\\x", {Char(u'x')}},
        DecodeCase{"APC is swallowed", "\x1b_Gi=1;OK\x1b\\x", {Char(u'x')}},
        DecodeCase{"SOS and PM are swallowed", "\x1bXab\x1b\\\x1b^cd\x1b\\x", {Char(u'x')}},
        DecodeCase{
            "keys inside a string are no keys", "\x1b]2;\r\t \x7f\xc3\xa9\x07x", {Char(u'x')}},
        DecodeCase{"BEL does not end a DCS",
                   "\x1bPab\x07"
                   "cd\x1b\\x",
                   {Char(u'x')}},
        DecodeCase{
            "CAN and SUB cancel a string", "\x1b]0;ab\x18x\x1bPcd\x1ay", {Char(u'x'), Char(u'y')}},
        DecodeCase{
            "an ESC in a string that is no ST ends it", "\x1b]0;ab\x1b[Ax", {kUp, Char(u'x')}},
        DecodeCase{"unfinished string is dropped after the wait", "\x1b]0;abc", {}},
        DecodeCase{"X10 mouse report is swallowed", "\x1b[M !!x", {Char(u'x')}},
        DecodeCase{"X10 mouse report far right", "\x1b[M\xff\xff\xffx", {Char(u'x')}},
        DecodeCase{"cut mouse report is dropped after the wait", "\x1b[M !", {}}),
    [](const auto& c) {
        std::string name = c.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(InputDecoder, WaitsOnlyWhileASequenceIsOpen) {
    const struct {
        std::string bytes;
        bool waiting;
    } cases[] = {{"a", false},         {"\x1b", true},      {"\x1b[", true},
                 {"\x1b[1", true},     {"\x1b[A", false},   {"\x1bO", true},
                 {"\xc4", true},       {"\xc4\x8d", false}, {"\x1b[15~", false},
                 {"\x1bx", false},     {"\x1b]0;t", true},  {"\x1b]0;t\x07", false},
                 {"\x1bPq\x1b", true}, {"\x1b[M !", true},  {"\x1b[M !!", false}};
    for (const auto& c : cases) {
        InputDecoder decoder;
        std::vector<KeyEvent> out;
        decoder.Feed(c.bytes, out);
        EXPECT_EQ(decoder.Waiting(), c.waiting) << testing::PrintToString(c.bytes);
    }
}

TEST(InputDecoder, EscapeIsNotReportedBeforeTheWaitEnds) {
    InputDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    decoder.Feed("[B", out);
    EXPECT_EQ(out, std::vector<KeyEvent>{kDown}) << "the rest of the sequence came in time";
}

TEST(InputDecoder, RunawaySequenceEndsAndInputGoesOn) {
    InputDecoder decoder;
    std::vector<KeyEvent> out;
    decoder.Feed("\x1b[" + std::string(40, '1'), out);
    EXPECT_FALSE(decoder.Waiting()) << "a sequence this long is given up";
    out.clear();
    decoder.Feed("x", out);
    EXPECT_EQ(out, std::vector<KeyEvent>{Char(u'x')});
}

}  // namespace
}  // namespace Zavlin::Terminal
