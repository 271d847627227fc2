#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_profile.h"

namespace Zavlin::Console {

void PrintTo(const InputEvent& e, std::ostream* os) {
    *os << "{kind " << int(e.kind) << " key " << e.virtualKey << " mods " << int{e.modifiers};
    if (e.kind == InputKind::Mouse)
        *os << " action " << int(e.action) << " button " << int(e.button) << " at " << e.position.X
            << ',' << e.position.Y;
    *os << " text";
    for (char16_t u : e.text) *os << ' ' << int(u);
    *os << '}';
}

}  // namespace Zavlin::Console

namespace Zavlin::Terminal {
namespace {

using Console::InputEvent;
using Console::MouseAction;
using Console::MouseButton;
using Events = std::vector<InputEvent>;
namespace C = Zavlin::Console;

InputEvent Key(int key, uint8_t modifiers = 0, std::u16string text = {}) {
    InputEvent e;
    e.virtualKey = static_cast<int16_t>(key);
    e.modifiers = modifiers;
    e.text = std::move(text);
    return e;
}
// A typed character: its text, and its key when it is a letter or a digit.
InputEvent Char(char16_t unit) { return Key(C::KeyOfCharacter(unit), 0, std::u16string(1, unit)); }
InputEvent Ctrl(char letter) {
    return Key(letter, C::kModCtrl, std::u16string(1, static_cast<char16_t>(letter - 'A' + 1)));
}
InputEvent Mouse(MouseAction action, int x, int y, MouseButton button = MouseButton::None,
                 uint8_t modifiers = 0) {
    InputEvent e;
    e.kind = C::InputKind::Mouse;
    e.action = action;
    e.button = button;
    e.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    e.modifiers = modifiers;
    return e;
}
InputEvent Pasted(std::u16string text) {
    InputEvent e;
    e.kind = C::InputKind::Paste;
    e.text = std::move(text);
    return e;
}

constexpr uint8_t kShift = C::kModShift;
constexpr uint8_t kCtrl = C::kModCtrl;
constexpr uint8_t kAlt = C::kModAlt;

const InputEvent kEnter = Key(C::kVkReturn, 0, u"\r");
const InputEvent kTab = Key(C::kVkTab, 0, u"\t");
const InputEvent kSpace = Key(C::kVkSpace, 0, u" ");
const InputEvent kBack = Key(C::kVkBack, 0, u"\b");
const InputEvent kEscape = Key(C::kVkEscape, 0, u"\x1b");
const InputEvent kUp = Key(C::kVkUp);
const InputEvent kDown = Key(C::kVkDown);
const InputEvent kLeft = Key(C::kVkLeft);
const InputEvent kRight = Key(C::kVkRight);
const InputEvent kBad = Char(0xFFFD);
const InputEvent kPressLeft = Mouse(MouseAction::Press, 0, 0, MouseButton::Left);

struct DecodeCase {
    const char* what;
    std::string bytes;
    Events events;  // after the bytes and, if a sequence is still open, the wait
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.what; }

Events DecodeWhole(const std::string& bytes, InputDecoder decoder = {}) {
    Events out;
    decoder.Feed(bytes, out);
    decoder.Expire(out);
    return out;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, AllBytesAtOnce) { EXPECT_EQ(DecodeWhole(GetParam().bytes), GetParam().events); }

TEST_P(Decode, OneByteAtATime) {
    // A sequence split across reads decodes the same, as long as its bytes come within the wait.
    InputDecoder decoder;
    Events out;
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
        DecodeCase{"ESC O alone is Alt with a capital O", "\x1bO", {Key('O', kAlt | kShift)}},
        DecodeCase{"letters", "aZ", {Char(u'a'), Char(u'Z')}},
        DecodeCase{"Ctrl with a letter is the letter's key and its control character",
                   "\x01\x1a\x13\x0a",
                   {Ctrl('A'), Ctrl('Z'), Ctrl('S'), Ctrl('J')}},
        DecodeCase{"other controls are Ctrl and their character",
                   "\x1c\x1f",
                   {Key(0, kCtrl, u"\x1c"), Key(0, kCtrl, u"\x1f")}},
        DecodeCase{"NUL is Ctrl+Space and types nothing",
                   std::string("\0a", 2),
                   {Key(C::kVkSpace, kCtrl), Char(u'a')}},
        DecodeCase{"Ctrl+C", "\x03", {Ctrl('C')}},
        DecodeCase{"CSI arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {kUp, kDown, kLeft, kRight}},
        DecodeCase{"SS3 arrows", "\x1bOA\x1bOB\x1bOD\x1bOC", {kUp, kDown, kLeft, kRight}},
        DecodeCase{"modified arrow", "\x1b[1;5Ax", {Key(C::kVkUp, kCtrl), Char(u'x')}},
        DecodeCase{"Delete key", "\x1b[3~x", {Key(C::kVkDelete), Char(u'x')}},
        DecodeCase{"function keys",
                   "\x1b[15~\x1bOP\x1b[[A\x1bO2Q",
                   {Key(C::kVkF1 + 4), Key(C::kVkF1), Key(C::kVkF1), Key(C::kVkF1 + 1, kShift)}},
        DecodeCase{"Home and End",
                   "\x1b[H\x1b[F\x1bOH",
                   {Key(C::kVkHome), Key(C::kVkEnd), Key(C::kVkHome)}},
        DecodeCase{"private CSI is swallowed", "\x1b[?1;2c\x1b[>0;95;0c", {}},
        // Only ESC [ [ leads a Linux console's function key; a [ after a parameter ends an
        // unknown sequence.
        DecodeCase{"ESC [ 1 [ is no function key's lead", "\x1b[1[A", {Char(u'A')}},
        DecodeCase{"Alt with a letter", "\x1bxy", {Key('X', kAlt), Char(u'y')}},
        DecodeCase{"Alt with a capital is Alt and Shift",
                   "\x1b"
                   "F",
                   {Key('F', kAlt | kShift)}},
        DecodeCase{"Alt with a digit and with Space",
                   "\x1b"
                   "7\x1b ",
                   {Key('7', kAlt), Key(C::kVkSpace, kAlt)}},
        DecodeCase{"Alt with punctuation, which has no key, gives nothing", "\x1b.y", {Char(u'y')}},
        DecodeCase{"Alt with a Czech letter, which has no key, gives nothing",
                   "\x1b\xc3\xa9y",
                   {Char(u'y')}},
        DecodeCase{"ESC before CR, TAB, DEL and BS is Alt with Enter, Tab and Backspace",
                   "\x1b\r\x1b\t\x1b\x7f\x1b\x08",
                   {Key(C::kVkReturn, kAlt), Key(C::kVkTab, kAlt), Key(C::kVkBack, kAlt),
                    Key(C::kVkBack, kAlt)}},
        DecodeCase{"ESC before a letter's control is Ctrl+Alt with the letter",
                   "\x1b\x01\x1b\x13\x1b\x0a\x1b\x1a",
                   {Key('A', kCtrl | kAlt), Key('S', kCtrl | kAlt), Key('J', kCtrl | kAlt),
                    Key('Z', kCtrl | kAlt)}},
        DecodeCase{"ESC before Ctrl+C is Escape, then Ctrl+C", "\x1b\x03", {kEscape, Ctrl('C')}},
        DecodeCase{"ESC before NUL is Ctrl+Alt+Space",
                   std::string("\x1b\0x", 3),
                   {Key(C::kVkSpace, kCtrl | kAlt), Char(u'x')}},
        DecodeCase{
            "ESC before a control that names no key gives nothing", "\x1b\x1cx", {Char(u'x')}},
        DecodeCase{"ESC before a key's sequence is Alt with that key",
                   "\x1b\x1b[A\x1b\x1bOB\x1b\x1b[3~\x1b\x1b[1;5C\x1b\x1b[11~\x1b\x1bOM",
                   {Key(C::kVkUp, kAlt), Key(C::kVkDown, kAlt), Key(C::kVkDelete, kAlt),
                    Key(C::kVkRight, kCtrl | kAlt), Key(C::kVkF1, kAlt), Key(C::kVkReturn, kAlt)}},
        DecodeCase{"two ESC alone are two Escapes", "\x1b\x1b", {kEscape, kEscape}},
        DecodeCase{
            "three ESC alone are three Escapes", "\x1b\x1b\x1b", {kEscape, kEscape, kEscape}},
        DecodeCase{"ESC ESC before a letter is Escape, then Alt with the letter",
                   "\x1b\x1bx",
                   {kEscape, Key('X', kAlt)}},
        DecodeCase{"ESC ESC O alone is Escape, then Alt with a capital O",
                   "\x1b\x1bO",
                   {kEscape, Key('O', kAlt | kShift)}},
        DecodeCase{"ESC ESC before a sequence cut short is Escape", "\x1b\x1b[", {kEscape}},
        DecodeCase{
            "Escape then a terminal's reply is the Escape alone", "\x1b\x1b[?64;1;2c", {kEscape}},
        DecodeCase{
            "Escape then a string is the Escape alone", "\x1b\x1b]11;rgb:0/0/0\x1b\\", {kEscape}},
        DecodeCase{"an empty string is no key", "\x1bX\x1b\\", {}},
        DecodeCase{"Alt+Shift+X then Escape", "\x1bX\x1b", {Key('X', kAlt | kShift), kEscape}},
        DecodeCase{"Escape then a private reply ending as an arrow would is no arrow",
                   "\x1b\x1b[?1;2A",
                   {kEscape}},
        DecodeCase{"ESC P and ESC X alone are Alt with Shift and the letter",
                   "\x1bP",
                   {Key('P', kAlt | kShift)}},
        DecodeCase{"ESC X alone", "\x1bX", {Key('X', kAlt | kShift)}},
        DecodeCase{"ESC ], ESC ^ and ESC _ alone are Alt with punctuation: nothing", "\x1b]", {}},
        DecodeCase{"ESC P then ESC is Alt+Shift+P, then what the ESC begins",
                   "\x1bP\x1b[Ax",
                   {Key('P', kAlt | kShift), kUp, Char(u'x')}},
        DecodeCase{"a report longer than any key is consumed whole",
                   "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c\x1b[>41;390;0c\x1b[" +
                       std::string(100, '1') + "~x",
                   {Char(u'x')}},
        DecodeCase{"text around a sequence", "x\x1b[Ay", {Char(u'x'), kUp, Char(u'y')}},
        DecodeCase{"broken CSI gives the byte back", "\x1b[1\r", {kEnter}},
        DecodeCase{"unfinished CSI is dropped after the wait", "\x1b[1;", {}},
        DecodeCase{"unfinished SS3 is dropped after the wait", "\x1bO2", {}},
        DecodeCase{"two-byte UTF-8", "\xc4\x8d\xc5\x98", {Char(u'č'), Char(u'Ř')}},
        DecodeCase{"three-byte UTF-8", "\xe2\x82\xac", {Char(u'€')}},
        DecodeCase{
            "four-byte UTF-8 as a surrogate pair", "\xf0\x9f\x98\x80", {Key(0, 0, u"\U0001F600")}},
        DecodeCase{"invalid lead bytes", "\xff\xc0", {kBad, kBad}},
        DecodeCase{"C0 and C1 never lead: each byte its own replacement",
                   "\xc0\x80\xc1\xbf",
                   {kBad, kBad, kBad, kBad}},
        DecodeCase{"C2 is the first lead", "\xc2\xa0", {Char(0x00A0)}},
        DecodeCase{"F4 is the last lead, F5 none",
                   "\xf4\x8f\xbf\xbfx\xf5\x80",
                   {Key(0, 0, u"\U0010FFFF"), Char(u'x'), kBad, kBad}},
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
        DecodeCase{"X10 mouse report", "\x1b[M !!x", {kPressLeft, Char(u'x')}},
        DecodeCase{"X10 report of an unknown button far right is consumed whole",
                   "\x1b[M\xff\xff\xffx",
                   {Char(u'x')}},
        DecodeCase{"cut mouse report is dropped after the wait", "\x1b[M !", {}},
        DecodeCase{"X10 release is of the button pressed last",
                   "\x1b[M\"!!\x1b[M#!!",
                   {Mouse(MouseAction::Press, 0, 0, MouseButton::Right),
                    Mouse(MouseAction::Release, 0, 0, MouseButton::Right)}},
        DecodeCase{"X10 wheel, drag and modifiers",
                   "\x1b[Ma*+\x1b[M@+*\x1b[M4!!",
                   {Mouse(MouseAction::WheelDown, 9, 10),
                    Mouse(MouseAction::Move, 10, 9, MouseButton::Left),
                    Mouse(MouseAction::Press, 0, 0, MouseButton::Left, kCtrl | kShift)}},
        DecodeCase{"SGR press and release, cells from 1 on the wire",
                   "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<2;300;200M\x1b[<2;300;200m",
                   {kPressLeft, Mouse(MouseAction::Release, 0, 0, MouseButton::Left),
                    Mouse(MouseAction::Press, 299, 199, MouseButton::Right),
                    Mouse(MouseAction::Release, 299, 199, MouseButton::Right)}},
        DecodeCase{"SGR middle button with every modifier",
                   "\x1b[<29;5;6M",
                   {Mouse(MouseAction::Press, 4, 5, MouseButton::Middle, kShift | kAlt | kCtrl)}},
        DecodeCase{
            "SGR drag and plain motion",
            "\x1b[<32;7;3M\x1b[<35;8;3M",
            {Mouse(MouseAction::Move, 6, 2, MouseButton::Left), Mouse(MouseAction::Move, 7, 2)}},
        DecodeCase{"SGR wheel up and down",
                   "\x1b[<64;2;3M\x1b[<65;2;3M\x1b[<81;2;3M",
                   {Mouse(MouseAction::WheelUp, 1, 2), Mouse(MouseAction::WheelDown, 1, 2),
                    Mouse(MouseAction::WheelDown, 1, 2, MouseButton::None, kCtrl)}},
        DecodeCase{"SGR cell 0 and beyond the 16-bit range are clamped",
                   "\x1b[<0;0;99999M",
                   {Mouse(MouseAction::Press, 0, 0x7FFF, MouseButton::Left)}},
        DecodeCase{"mouse reports that mean nothing here are consumed whole",
                   "\x1b[<66;1;1M\x1b[<128;1;1M\x1b[<0;1M\x1b[<0;1;1;1Mx",
                   {Char(u'x')}},
        DecodeCase{"reports and unknown keys are consumed whole",
                   "\x1b[12;40R\x1b[I\x1b[O\x1b[27;5;9~\x1b[99~\x1b[1$x\x1b[2;3;4Ax",
                   {Char(u'x')}},
        DecodeCase{"bracketed paste", "\x1b[200~one\r\ttwo \x1b[201~", {Pasted(u"one\r\ttwo ")}},
        DecodeCase{"a paste is text, escapes and all",
                   "\x1b[200~\x1b[A\x1b\x1b[20x\x1b[201\x1b[201~",
                   {Pasted(u"\x1b[A\x1b\x1b[20x\x1b[201")}},
        DecodeCase{"a paste is decoded as UTF-8",
                   "\x1b[200~\xc5\xbe\xf0\x9f\x98\x80\xff\xc4\x1b[201~",
                   {Pasted(u"\u017E\U0001F600\uFFFD\uFFFD")}},
        DecodeCase{"keys after a paste", "\x1b[200~a\x1b[201~\r", {Pasted(u"a"), kEnter}},
        DecodeCase{"an empty paste gives nothing", "\x1b[200~\x1b[201~x", {Char(u'x')}},
        DecodeCase{"a stray paste end is consumed", "\x1b[201~x", {Char(u'x')}}),
    [](const auto& c) {
        std::string name = c.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Text in the locale's character set: bytes from 0x80 on are characters of that set when it is a
// single-byte one; UTF-8, ASCII and sets iconv does not know stay UTF-8.
TEST(InputDecoder, TypedBytesAreCharactersOfTheLocalesCharset) {
    struct Case {
        const char* codeset;
        std::string bytes;
        Events events;
    };
    const Case cases[] = {
        {"ISO-8859-2",
         "\xbel\xbb\xe8 k\xf9\xf2",
         {Char(u'ž'), Char(u'l'), Char(u'ť'), Char(u'č'), kSpace, Char(u'k'), Char(u'ů'),
          Char(u'ň')}},
        {"ISO-8859-2", "\x85\x9f\xa0", {kBad, kBad, Char(0xA0)}},  // C1 controls: no text
        {"ISO-8859-2", "\x1b\xe8x", {Char(u'x')}},  // Alt with a letter without a key: one byte
        {"ISO-8859-2", "\x1b[200~\xbel\xe8\x1b[201~", {Pasted(u"žlč")}},
        {"CP1250", "\x9e\x9d\x98", {Char(u'ž'), Char(u'ť'), kBad}},  // 0x98 is undefined
        {"KOI8-R", "\xc1\xd2", {Char(u'а'), Char(u'р')}},
        {"UTF-8", "\xc5\xbe\xc4\x8d", {Char(u'ž'), Char(u'č')}},
        {"ANSI_X3.4-1968", "\xc5\xbe", {Char(u'ž')}},
        {"no-such-charset", "\xc5\xbe", {Char(u'ž')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.codeset) + ": " + c.bytes);
        EXPECT_EQ(DecodeWhole(c.bytes, InputDecoder({}, c.codeset)), c.events);
    }
}

TEST(InputDecoder, WaitsOnlyWhileASequenceIsOpen) {
    const struct {
        std::string bytes;
        bool waiting;
    } cases[] = {{"a", false},         {"\x1b", true},       {"\x1b[", true},
                 {"\x1b[1", true},     {"\x1b[A", false},    {"\x1bO", true},
                 {"\xc4", true},       {"\xc4\x8d", false},  {"\x1b[15~", false},
                 {"\x1bx", false},     {"\x1b]0;t", true},   {"\x1b]0;t\x07", false},
                 {"\x1bPq\x1b", true}, {"\x1b[M !", true},   {"\x1b[M !!", false},
                 {"\x1b[200~", false}, {"\x1b[200~a", true}, {"\x1b[200~a\x1b[201~", false}};
    for (const auto& c : cases) {
        InputDecoder decoder;
        Events out;
        decoder.Feed(c.bytes, out);
        EXPECT_EQ(decoder.Waiting(), c.waiting) << testing::PrintToString(c.bytes);
    }
}

TEST(InputDecoder, EscapeIsNotReportedBeforeTheWaitEnds) {
    InputDecoder decoder;
    Events out;
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    decoder.Feed("[B", out);
    EXPECT_EQ(out, Events{kDown}) << "the rest of the sequence came in time";
}

TEST(InputDecoder, RunawaySequenceEndsWithTheWaitAndInputGoesOn) {
    InputDecoder decoder;
    Events out;
    decoder.Feed("\x1b[" + std::string(4000, '1'), out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.Waiting()) << "still waiting for its final byte";
    decoder.Expire(out);
    EXPECT_FALSE(decoder.Waiting()) << "the wait gives it up";
    decoder.Feed("x", out);
    EXPECT_EQ(out, Events{Char(u'x')});
}

// ESC and the byte that opens a terminal's string (DCS, OSC, SOS, PM, APC) with nothing after
// it within the wait is a key typed with Alt, and what is typed afterwards arrives.
TEST(InputDecoder, AltWithAStringsOpeningByteLosesNothingTypedAfterIt) {
    const struct {
        char opener;
        Events key;
    } cases[] = {{'P', {Key('P', kAlt | kShift)}},
                 {'X', {Key('X', kAlt | kShift)}},
                 {']', {}},
                 {'^', {}},
                 {'_', {}}};
    for (const auto& c : cases) {
        InputDecoder decoder;
        Events out;
        decoder.Feed(std::string("\x1b") + c.opener, out);
        EXPECT_TRUE(out.empty()) << "a string may follow";
        decoder.Expire(out);
        decoder.Feed("ab\r", out);
        Events want = c.key;
        for (const InputEvent& e : {Char(u'a'), Char(u'b'), kEnter}) want.push_back(e);
        EXPECT_EQ(out, want) << c.opener;
    }
}

TEST(InputDecoder, APasteWhoseEndNeverComesEndsWhenGivenUp) {
    InputDecoder decoder;
    Events out;
    decoder.Feed("\x1b[200~one\xc5\x1b[20", out);
    ASSERT_TRUE(decoder.InPaste());
    decoder.GiveUpPaste(out);
    EXPECT_EQ(out, Events{Pasted(u"one\uFFFD\x1b[20")}) << "what came is pasted, cut end and all";
    EXPECT_FALSE(decoder.InPaste());
    out.clear();
    decoder.Feed("\x03x", out);
    ASSERT_EQ(out, (Events{Ctrl('C'), Char(u'x')})) << "keys again";
    EXPECT_TRUE(InputDecoder::IsInterrupt(out[0]));
}

// The keys beyond the typed characters in the forms terminals send them: xterm's (with its
// modifier parameter 1 + Shift 1, Alt 2, Ctrl 4), the Linux console's and rxvt's.
struct KeyForm {
    const char* bytes;
    int key;
    uint8_t modifiers;
};

const KeyForm kKeyForms[] = {
    {"\x1b[Z", C::kVkTab, kShift},
    {"\x1b[1;5Z", C::kVkTab, kShift | kCtrl},
    {"\x1b[A", C::kVkUp, 0},
    {"\x1b[1;2A", C::kVkUp, kShift},
    {"\x1b[1;3B", C::kVkDown, kAlt},
    {"\x1b[1;4C", C::kVkRight, kShift | kAlt},
    {"\x1b[1;5D", C::kVkLeft, kCtrl},
    {"\x1b[1;6A", C::kVkUp, kCtrl | kShift},
    {"\x1b[1;7B", C::kVkDown, kCtrl | kAlt},
    {"\x1b[1;8C", C::kVkRight, kCtrl | kAlt | kShift},
    {"\x1b[1;9D", C::kVkLeft, kAlt},
    {"\x1bOA", C::kVkUp, 0},
    {"\x1bOD", C::kVkLeft, 0},
    {"\x1b[H", C::kVkHome, 0},
    {"\x1b[F", C::kVkEnd, 0},
    {"\x1bOH", C::kVkHome, 0},
    {"\x1bOF", C::kVkEnd, 0},
    {"\x1b[1;5H", C::kVkHome, kCtrl},
    {"\x1b[1;2F", C::kVkEnd, kShift},
    {"\x1b[1~", C::kVkHome, 0},
    {"\x1b[4~", C::kVkEnd, 0},
    {"\x1b[7~", C::kVkHome, 0},
    {"\x1b[8~", C::kVkEnd, 0},
    {"\x1b[2~", C::kVkInsert, 0},
    {"\x1b[3~", C::kVkDelete, 0},
    {"\x1b[5~", C::kVkPrior, 0},
    {"\x1b[6~", C::kVkNext, 0},
    {"\x1b[2;2~", C::kVkInsert, kShift},
    {"\x1b[3;5~", C::kVkDelete, kCtrl},
    {"\x1b[5;3~", C::kVkPrior, kAlt},
    {"\x1b[6;6~", C::kVkNext, kCtrl | kShift},
    {"\x1bOP", C::kVkF1, 0},
    {"\x1bOQ", C::kVkF1 + 1, 0},
    {"\x1bOR", C::kVkF1 + 2, 0},
    {"\x1bOS", C::kVkF1 + 3, 0},
    {"\x1b[1;2P", C::kVkF1, kShift},
    {"\x1b[1;5Q", C::kVkF1 + 1, kCtrl},
    {"\x1b[1;3R", C::kVkF1 + 2, kAlt},
    {"\x1b[1;6S", C::kVkF1 + 3, kCtrl | kShift},
    {"\x1bO5S", C::kVkF1 + 3, kCtrl},
    {"\x1b[11~", C::kVkF1, 0},
    {"\x1b[12~", C::kVkF1 + 1, 0},
    {"\x1b[13~", C::kVkF1 + 2, 0},
    {"\x1b[14~", C::kVkF1 + 3, 0},
    {"\x1b[15~", C::kVkF1 + 4, 0},
    {"\x1b[17~", C::kVkF1 + 5, 0},
    {"\x1b[18~", C::kVkF1 + 6, 0},
    {"\x1b[19~", C::kVkF1 + 7, 0},
    {"\x1b[20~", C::kVkF1 + 8, 0},
    {"\x1b[21~", C::kVkF10, 0},
    {"\x1b[23~", C::kVkF1 + 10, 0},
    {"\x1b[24~", C::kVkF12, 0},
    {"\x1b[15;2~", C::kVkF1 + 4, kShift},
    {"\x1b[24;5~", C::kVkF12, kCtrl},
    {"\x1b[[A", C::kVkF1, 0},
    {"\x1b[[C", C::kVkF1 + 2, 0},
    {"\x1b[[E", C::kVkF1 + 4, 0},
    {"\x1b[a", C::kVkUp, kShift},
    {"\x1b[d", C::kVkLeft, kShift},
    {"\x1bOb", C::kVkDown, kCtrl},
    {"\x1bOc", C::kVkRight, kCtrl},
    {"\x1b[3^", C::kVkDelete, kCtrl},
    {"\x1b[5@", C::kVkPrior, kCtrl | kShift},
    {"\x1bOM", C::kVkReturn, 0},
};

TEST(InputDecoder, KeysInTheFormsTerminalsSend) {
    for (const KeyForm& f : kKeyForms) {
        const bool polled = C::IsPolledKey(f.key) && f.modifiers == 0;
        const InputEvent expected =
            polled && f.key == C::kVkReturn ? kEnter : Key(f.key, f.modifiers);
        EXPECT_EQ(DecodeWhole(f.bytes), Events{expected}) << testing::PrintToString(f.bytes);
        // The same with text around it, split after every byte.
        InputDecoder decoder;
        Events out;
        for (char c : "a" + std::string(f.bytes) + "b") decoder.Feed(static_cast<uint8_t>(c), out);
        EXPECT_EQ(out, (Events{Char(u'a'), expected, Char(u'b')}))
            << testing::PrintToString(f.bytes);
    }
}

TEST(InputDecoder, TheKeysATerminalsEntryDeclaresAreItsKeys) {
    for (const char* term :
         {"xterm-256color", "screen", "tmux-256color", "linux", "rxvt-unicode", "vt100", "vt220"}) {
        const LoadedProfile loaded = LoadProfile(term);
        if (loaded.status != LoadedProfile::Status::Found) continue;  // not installed here
        ASSERT_FALSE(loaded.profile.keys.empty()) << term;
        for (const auto& k : loaded.profile.keys) {
            const Events expected{k.virtualKey == C::kVkReturn && k.modifiers == 0
                                      ? kEnter
                                      : Key(k.virtualKey, k.modifiers)};
            EXPECT_EQ(DecodeWhole(k.bytes, InputDecoder(loaded.profile.keys)), expected)
                << term << " " << testing::PrintToString(k.bytes);
        }
    }
}

TEST(InputDecoder, XtermsEntryAndTheBuiltInFormsAgree) {
    // What xterm's entry declares, the decoder knows without it too (for a TERM that says less
    // than its terminal sends).
    const LoadedProfile loaded = LoadProfile("xterm-256color");
    ASSERT_EQ(loaded.status, LoadedProfile::Status::Found);
    for (const auto& k : loaded.profile.keys)
        EXPECT_EQ(DecodeWhole(k.bytes), Events{Key(k.virtualKey, k.modifiers)})
            << testing::PrintToString(k.bytes);
}

TEST(InputDecoder, DeclaredKeysOutsideTheCommonForms) {
    const struct {
        const char* term;
        const char* bytes;
        InputEvent key;
    } cases[] = {{"linux", "\x1b\t", Key(C::kVkTab, kShift)},
                 {"rxvt-unicode", "\x1b[3$", Key(C::kVkDelete, kShift)},
                 {"rxvt-unicode", "\x1b[2$", Key(C::kVkInsert, kShift)}};
    for (const auto& c : cases) {
        const LoadedProfile loaded = LoadProfile(c.term);
        if (loaded.status != LoadedProfile::Status::Found) continue;
        EXPECT_EQ(DecodeWhole(std::string(c.bytes) + "x", InputDecoder(loaded.profile.keys)),
                  (Events{c.key, Char(u'x')}))
            << c.term << " " << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(DecodeWhole("\x1b\t"), (Events{Key(C::kVkTab, kAlt)}))
        << "where no entry says otherwise";
}

TEST(InputDecoder, EscapeThenALetterAfterTheWaitIsNoAlt) {
    InputDecoder decoder;
    Events out;
    decoder.Feed("\x1b", out);
    ASSERT_TRUE(out.empty());
    decoder.Expire(out);
    decoder.Feed("f", out);
    EXPECT_EQ(out, (Events{kEscape, Char(u'f')}));
    out.clear();
    decoder.Feed("\x1b", out);
    decoder.Feed("f", out);
    EXPECT_EQ(out, (Events{Key('F', kAlt)})) << "within the wait it is Alt+F";
}

// The pasted text, checking that every event is a paste of at most kPasteChunk units that does
// not end inside a surrogate pair.
std::u16string PastedText(const Events& events) {
    std::u16string text;
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.kind, C::InputKind::Paste);
        EXPECT_FALSE(e.text.empty());
        EXPECT_LE(e.text.size(), C::kPasteChunk);
        if (!e.text.empty()) {
            EXPECT_FALSE(e.text.back() >= 0xD800 && e.text.back() <= 0xDBFF);
        }
        text += e.text;
    }
    return text;
}

TEST(InputDecoder, ALongPasteComesInChunksThatNeverSplitACharacter) {
    const struct {
        std::string bytes;
        std::u16string text;
        size_t events;
    } cases[] = {
        {std::string(600, 'a'), std::u16string(600, u'a'), 3},
        {std::string(255, 'a') + "\xf0\x9f\x98\x80", std::u16string(255, u'a') + u"\U0001F600", 2},
        {std::string(256, 'a'), std::u16string(256, u'a'), 1},
    };
    for (const auto& c : cases) {
        const Events out = DecodeWhole("\x1b[200~" + c.bytes + "\x1b[201~");
        EXPECT_EQ(out.size(), c.events);
        EXPECT_EQ(PastedText(out), c.text);
    }
}

TEST(InputDecoder, APasteReadInPiecesWithWaitsBetweenThemStaysAPaste) {
    // Read as the backend reads, with its wait for the rest running out between reads (the mark
    // that begins it came whole): the text so far comes at once, and nothing of the paste turns
    // into keys, not even the start of what may be its end mark.
    std::string bytes;
    std::u16string text;
    for (int i = 0; i < 3000; ++i) {
        bytes += i % 7 == 0 ? "\xc5\xbe\r" : i % 11 == 0 ? "\xf0\x9f\x98\x80\x1b" : "x\t";
        text += i % 7 == 0 ? u"\u017E\r" : i % 11 == 0 ? u"\U0001F600\x1b" : u"x\t";
    }
    bytes += "\x1b[201~";
    for (size_t piece : {size_t{1}, size_t{5}, size_t{4096}}) {
        InputDecoder decoder;
        Events out;
        decoder.Feed("\x1b[200~", out);
        for (size_t at = 0; at < bytes.size(); at += piece) {
            decoder.Feed(std::string_view(bytes).substr(at, piece), out);
            decoder.Expire(out);
        }
        EXPECT_EQ(PastedText(out), text) << "pieces of " << piece;
        EXPECT_FALSE(decoder.Waiting());
        out.clear();
        decoder.Feed("\r", out);
        EXPECT_EQ(out, Events{kEnter}) << "the paste has ended";
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
