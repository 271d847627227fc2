// What the Windows backend makes of the console's input records, from hand-made records: keys
// with their modifiers and text, Alt and the keypad, the mouse, a new window size.
#include "platform/win32/record_translator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Zavlin::Win32 {
// Found by the printer of GoogleTest beside the type it prints.
void PrintTo(const Repeated& r, std::ostream* os) {
    // Enums and the modifier byte are printed as numbers; a uint8_t sent to the stream directly
    // would come out as a raw character.
    const Console::InputEvent& e = r.event;
    *os << "{kind " << static_cast<int>(e.kind) << " vk " << e.virtualKey << " mods "
        << int{e.modifiers} << " button " << static_cast<int>(e.button) << " action "
        << static_cast<int>(e.action) << " at " << e.position.X << ',' << e.position.Y << " text";
    // Text is printed as code units, so a control code stays readable: U+0013 shows as 19.
    for (char16_t u : e.text) *os << ' ' << static_cast<int>(u);
    *os << " x" << r.count << '}';
}
}  // namespace Zavlin::Win32

namespace Zavlin::Testing {
namespace {

namespace C = Zavlin::Console;
using Win32::Repeated;

// The modifiers a test means to hold must be in state, since no separate Shift or Ctrl record is
// implied. The scan code stays 0.
INPUT_RECORD Key(WORD vk, DWORD state, char16_t unit, bool down = true, WORD repeat = 1) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    k.bKeyDown = down ? TRUE : FALSE;
    k.wRepeatCount = repeat;
    k.wVirtualKeyCode = vk;
    k.uChar.UnicodeChar = static_cast<WCHAR>(unit);
    k.dwControlKeyState = state;
    return r;
}
INPUT_RECORD Up(WORD vk, DWORD state, char16_t unit) { return Key(vk, state, unit, false); }

// buttons is the full set held after the event, not the one that changed, so a release is a record
// with that button missing. With flags 0 the record stands for a button change.
INPUT_RECORD Mouse(SHORT x, SHORT y, DWORD buttons, DWORD flags = 0, DWORD state = 0) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
    m.dwMousePosition = {x, y};
    m.dwButtonState = buttons;
    m.dwEventFlags = flags;
    m.dwControlKeyState = state;
    return r;
}
INPUT_RECORD Wheel(SHORT x, SHORT y, int delta) {
    // The wheel delta is the signed high word of the button state. Going through SHORT and WORD
    // keeps the sign bits inside that half: -120 becomes 0xFF88 and then 0xFF880000. The low word
    // is 0, so no button is held.
    return Mouse(x, y, static_cast<DWORD>(static_cast<WORD>(static_cast<SHORT>(delta))) << 16,
                 MOUSE_WHEELED);
}

// These are the dimensions of the screen buffer, which can be far larger than the window. The
// visible size reaches the translator separately, as the window rectangle.
INPUT_RECORD BufferSize(SHORT columns, SHORT rows) {
    INPUT_RECORD r{};
    r.EventType = WINDOW_BUFFER_SIZE_EVENT;
    r.Event.WindowBufferSizeEvent.dwSize = {columns, rows};
    return r;
}

// An expected key event. The modifier bits are 1 for Shift, 2 for Ctrl and 4 for Alt, added
// together, so Ctrl+Alt is 6. A vk of 0 stands for a character that has no key of its own.
Repeated KeyEv(int vk, uint8_t modifiers, std::u16string text, unsigned count = 1) {
    C::InputEvent e;
    e.kind = C::InputKind::Key;
    e.virtualKey = static_cast<int16_t>(vk);
    e.modifiers = modifiers;
    e.text = std::move(text);
    return {e, count};
}
// x and y are cells counted from the window's top left corner, whereas Mouse and Wheel take buffer
// coordinates. The two agree only for a window at 0,0.
Repeated MouseEv(C::MouseAction action, C::MouseButton button, int x, int y, uint8_t modifiers = 0,
                 unsigned count = 1) {
    C::InputEvent e;
    e.kind = C::InputKind::Mouse;
    e.action = action;
    e.button = button;
    e.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    e.modifiers = modifiers;
    return {e, count};
}
Repeated ResizeEv(int columns, int rows) {
    C::InputEvent e;
    e.kind = C::InputKind::Resize;
    // A resize carries its columns and rows in the position field.
    e.position = {static_cast<int16_t>(columns), static_cast<int16_t>(rows)};
    return {e, 1};
}

constexpr DWORD kLAlt = LEFT_ALT_PRESSED, kLCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kShift = SHIFT_PRESSED, kEnh = ENHANCED_KEY;
constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED, kRight = RIGHTMOST_BUTTON_PRESSED,
                kMiddle = FROM_LEFT_2ND_BUTTON_PRESSED;
using A = C::MouseAction;
using B = C::MouseButton;

// Alt held and the keypad digits of 224 pressed: with Num Lock on as the keypad's own keys, with
// it off as the cursor keys they double as (no enhanced-key flag); Alt released with U+00E0.
std::vector<INPUT_RECORD> AltNumber(bool numLock) {
    // With Num Lock off the digits 2 and 4 arrive as Down and Left. Only the missing enhanced flag
    // tells them from the real arrow keys.
    const WORD two = numLock ? VK_NUMPAD2 : VK_DOWN, four = numLock ? VK_NUMPAD4 : VK_LEFT;
    // Alt goes down twice without a release, as a held key repeats; the repeat must not disturb
    // the number.
    std::vector<INPUT_RECORD> records = {Key(VK_MENU, kLAlt, 0), Key(VK_MENU, kLAlt, 0)};
    for (WORD digit : {two, two, four}) {
        records.push_back(Key(digit, kLAlt, 0));
        records.push_back(Up(digit, kLAlt, 0));
    }
    // The number is 224, which is 0xE0. Its character comes with the Alt release, whose state no
    // longer has the Alt bit.
    records.push_back(Up(VK_MENU, 0, 0x00E0));
    return records;
}

// One row of the tables below: the records fed in, in order, and the complete list of events they
// must give. The window's edges are inclusive, so the default is 80 columns by 25 rows.
struct Case {
    const char* name;
    std::vector<INPUT_RECORD> records;
    std::vector<Repeated> events;
    SMALL_RECT window = {0, 0, 79, 24};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Records : public ::testing::TestWithParam<Case> {};

TEST_P(Records, BecomeTheirEvents) {
    const Case& c = GetParam();
    // A new translator for each case keeps held buttons, Alt digits and pointer position from
    // leaking between cases, while they do carry over from record to record within one.
    Win32::RecordTranslator translator;
    // This matches the default window, so a size record gives a resize only in a case whose window
    // differs from 80 by 25.
    translator.SetKnownSize({80, 25});
    std::vector<Repeated> got;
    for (const INPUT_RECORD& r : c.records) translator.Translate(r, c.window, got);
    // Comparing whole lists also catches surplus events, wrong order and wrong repeat counts, so
    // an empty list asserts that the records give nothing.
    EXPECT_EQ(got, c.events);
}

// Right Alt with left Ctrl is AltGr when the record carries a printable character: '@' comes out
// with modifiers 0. Without one, or with a control code such as 0x04, Ctrl and Alt stay a shortcut
// with modifiers 6 and no text. Shift+Tab and Ctrl+Enter lose their text, while Shift+Enter keeps
// its carriage return. A VK_PACKET letter gets its key code, so 'q' becomes 'Q'; U+017E gets 0,
// and a packet without a character gives no event.
INSTANTIATE_TEST_SUITE_P(
    Keys, Records,
    ::testing::Values(
        Case{"ShiftLetterTypesItsCapital", {Key('A', kShift, u'A')}, {KeyEv('A', 1, u"A")}},
        Case{"CtrlLetterTypesItsControlCode", {Key('S', kLCtrl, 0x13)}, {KeyEv('S', 2, u"\x13")}},
        Case{"CtrlCIsAKeyWithItsControlCode",
             {Key('C', RIGHT_CTRL_PRESSED, 0x03)},
             {KeyEv('C', 2, u"\x03")}},
        Case{"AltLetterIsAShortcutWithoutText", {Key('F', kLAlt, u'f')}, {KeyEv('F', 4, u"")}},
        Case{"AltGrIsTheCharacterItTypes",
             {Key('Q', RIGHT_ALT_PRESSED | kLCtrl, u'@')},
             {KeyEv('Q', 0, u"@")}},
        Case{"CtrlAltWithoutACharacterIsAShortcut",
             {Key('D', kLCtrl | kLAlt, 0), Key('D', kLCtrl | kLAlt, 0x04)},
             {KeyEv('D', 6, u""), KeyEv('D', 6, u"")}},
        Case{"ShiftTabIsNoTabAndTypesNothing",
             {Key(VK_TAB, kShift, u'\t'), Key(VK_TAB, 0, u'\t')},
             {KeyEv(VK_TAB, 1, u""), KeyEv(VK_TAB, 0, u"\t")}},
        Case{
            "EnterTypesItsCodeOnlyWhenPolled",
            {Key(VK_RETURN, kLCtrl, u'\n'), Key(VK_RETURN, kShift, u'\r'), Key(VK_ESCAPE, 0, 0x1B)},
            {KeyEv(VK_RETURN, 2, u""), KeyEv(VK_RETURN, 1, u"\r"), KeyEv(VK_ESCAPE, 0, u"\x1b")}},
        Case{"NavigationAndFunctionKeysWithTheirModifiers",
             {Key(VK_HOME, kEnh, 0), Key(VK_DELETE, kEnh | kLCtrl, 0), Key(VK_F1, 0, 0),
              Key(VK_F5, kShift, 0), Key(VK_F12, kLAlt, 0), Key(VK_NEXT, kEnh, 0)},
             {KeyEv(VK_HOME, 0, u""), KeyEv(VK_DELETE, 2, u""), KeyEv(VK_F1, 0, u""),
              KeyEv(VK_F5, 1, u""), KeyEv(VK_F12, 4, u""), KeyEv(VK_NEXT, 0, u"")}},
        Case{"ARepeatCountRepeatsTheEvent",
             {Key('X', 0, u'x', true, 3), Key(VK_DOWN, kEnh, 0, true, 2)},
             {KeyEv('X', 0, u"x", 3), KeyEv(VK_DOWN, 0, u"", 2)}},
        Case{"ReleasesModifiersAndLocksAreNothing",
             {Up('A', 0, u'a'), Key(VK_SHIFT, kShift, 0), Key(VK_CONTROL, kLCtrl, 0),
              Key(VK_CAPITAL, 0, 0), Up(VK_SHIFT, 0, 0), Up(VK_MENU, 0, 0)},
             {}},
        Case{"ACharacterWithoutAKeyHasItsLettersCode",
             {Key(VK_PACKET, 0, u'\u017E'), Key(VK_PACKET, 0, u'q'), Key(VK_PACKET, 0, 0)},
             {KeyEv(0, 0, u"\u017E"), KeyEv('Q', 0, u"q")}}),
    [](const auto& c) { return std::string(c.param.name); });

// The digits give no events of their own while Alt is held; the release gives the one character. A
// release counts only if keypad digits came since Alt went down, so the 'x' and 'f' on the other
// releases are dropped. Down with the enhanced flag is a real arrow and becomes Alt+Down at once;
// without Alt, the same key lacking the flag is still a plain Down.
INSTANTIATE_TEST_SUITE_P(
    AltAndKeypad, Records,
    ::testing::Values(
        Case{"AltAndKeypadDigitsTypeTheNumbersCharacter", AltNumber(true), {KeyEv(0, 0, u"à")}},
        Case{"AltAndKeypadDigitsWithNumLockOffTypeItToo", AltNumber(false), {KeyEv(0, 0, u"à")}},
        Case{"AnAltReleaseWithoutKeypadDigitsTypesNothing",
             {Key(VK_MENU, kLAlt, 0), Up(VK_MENU, 0, u'x'), Key(VK_MENU, kLAlt, 0),
              Key('F', kLAlt, u'f'), Up(VK_MENU, 0, u'f')},
             {KeyEv('F', 4, u"")}},
        Case{"ANumberIsTypedOnceNotAgainByTheNextAlt",
             [] {
                 auto r = AltNumber(true);
                 r.push_back(Key(VK_MENU, kLAlt, 0));
                 // This release carries the same U+00E0 but has no digits before it. It gives
                 // nothing only if the first release cleared the number.
                 r.push_back(Up(VK_MENU, 0, 0x00E0));
                 return r;
             }(),
             {KeyEv(0, 0, u"à")}},
        Case{"KeypadKeysWithoutAltAreArrowsAndDigits",
             {Key(VK_DOWN, 0, 0), Key(VK_HOME, 0, 0), Key(VK_NUMPAD2, 0, u'2')},
             {KeyEv(VK_DOWN, 0, u""), KeyEv(VK_HOME, 0, u""), KeyEv(VK_NUMPAD2, 0, u"2")}},
        Case{"AltWithTheCursorKeysIsAShortcut",
             {Key(VK_MENU, kLAlt, 0), Key(VK_DOWN, kLAlt | kEnh, 0), Up(VK_DOWN, kLAlt | kEnh, 0),
              Up(VK_MENU, 0, 0)},
             {KeyEv(VK_DOWN, 4, u"")}}),
    [](const auto& c) { return std::string(c.param.name); });

// Button events come from comparing each record with the one before: going from right and middle
// to left alone gives one press and two releases, and an unchanged record gives none. Wheel counts
// are notches of 120, at least one: 240 gives 2, 30 gives 1. A window starting at 5,10 turns a
// pointer at 9,12 into cell 4,2, and later wheel events use that cell, not their own 40,50. The
// new size is the window's 100 by 30, not the buffer's 300 by 9000, and is reported once.
INSTANTIATE_TEST_SUITE_P(
    MouseAndSize, Records,
    ::testing::Values(
        Case{"AClickIsAPressAndARelease",
             {Mouse(3, 2, kLeft), Mouse(3, 2, 0)},
             {MouseEv(A::Press, B::Left, 3, 2), MouseEv(A::Release, B::Left, 3, 2)}},
        Case{"EachButtonThatChangedOnce",
             {Mouse(1, 1, kRight), Mouse(1, 1, kRight | kMiddle), Mouse(1, 1, kRight | kMiddle),
              Mouse(2, 1, kLeft)},
             {MouseEv(A::Press, B::Right, 1, 1), MouseEv(A::Press, B::Middle, 1, 1),
              MouseEv(A::Press, B::Left, 2, 1), MouseEv(A::Release, B::Right, 2, 1),
              MouseEv(A::Release, B::Middle, 2, 1)}},
        Case{"TheWheelIsOneEventANotchAtLeastOne",
             {Wheel(4, 3, 240), Wheel(4, 3, -120), Wheel(4, 3, 30), Wheel(4, 3, -360)},
             {MouseEv(A::WheelUp, B::None, 4, 3, 0, 2), MouseEv(A::WheelDown, B::None, 4, 3),
              MouseEv(A::WheelUp, B::None, 4, 3), MouseEv(A::WheelDown, B::None, 4, 3, 0, 3)}},
        Case{"TheWheelIsAtThePointersCellNotWhereItsRecordSays",
             {Mouse(9, 12, 0, MOUSE_MOVED), Wheel(40, 50, -120), Mouse(10, 12, kLeft),
              Wheel(40, 50, 120)},
             {MouseEv(A::Move, B::None, 4, 2), MouseEv(A::WheelDown, B::None, 4, 2),
              MouseEv(A::Press, B::Left, 5, 2), MouseEv(A::WheelUp, B::None, 5, 2)},
             {5, 10, 84, 34}},
        Case{"MovesCarryTheHeldButton",
             {Mouse(5, 5, 0, MOUSE_MOVED), Mouse(5, 5, kLeft), Mouse(6, 5, kLeft, MOUSE_MOVED)},
             {MouseEv(A::Move, B::None, 5, 5), MouseEv(A::Press, B::Left, 5, 5),
              MouseEv(A::Move, B::Left, 6, 5)}},
        Case{"PositionsAreRelativeToTheWindowWithModifiers",
             {Mouse(8, 12, kLeft, 0, kLCtrl | kShift)},
             {MouseEv(A::Press, B::Left, 3, 2, C::kModCtrl | C::kModShift)},
             {5, 10, 84, 34}},
        Case{"ABufferSizeRecordIsTheWindowsNewSizeOnce",
             {BufferSize(300, 9000), BufferSize(100, 30)},
             {ResizeEv(100, 30)},
             {0, 0, 99, 29}},
        Case{"ABufferSizeRecordThatLeavesTheWindowAsItWasIsNoResize", {BufferSize(80, 300)}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Testing
