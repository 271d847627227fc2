#include "platform/win32/record_translator.h"

#include <algorithm>
#include <cstdlib>

namespace Zavlin::Win32 {
namespace {

namespace C = Zavlin::Console;

static_assert(C::kVkPrior == VK_PRIOR && C::kVkNext == VK_NEXT && C::kVkEnd == VK_END &&
              C::kVkHome == VK_HOME && C::kVkInsert == VK_INSERT && C::kVkDelete == VK_DELETE);
static_assert(C::kVkF1 == VK_F1 && C::kVkF10 == VK_F10 && C::kVkF12 == VK_F12);

constexpr DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
constexpr DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kButtons =
    FROM_LEFT_1ST_BUTTON_PRESSED | RIGHTMOST_BUTTON_PRESSED | FROM_LEFT_2ND_BUTTON_PRESSED;
// One notch of the wheel, in the units of the high word of dwButtonState.
constexpr int kWheelNotch = 120;

uint8_t Modifiers(DWORD state) {
    uint8_t m = 0;
    if (state & SHIFT_PRESSED) m |= C::kModShift;
    if (state & kCtrl) m |= C::kModCtrl;
    if (state & kAlt) m |= C::kModAlt;
    return m;
}

// Keys that are no key of their own to the toolkit: they only change what other keys mean.
bool IsModifierOrLock(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_PROCESSKEY:
            return true;
        default:
            return false;
    }
}

// A digit key of the numeric keypad: with Num Lock on its own code, with Num Lock off the code of
// the cursor key it doubles as, without the enhanced-key flag that the separate cursor keys have.
bool IsKeypadDigit(const KEY_EVENT_RECORD& key) {
    const WORD vk = key.wVirtualKeyCode;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return true;
    if (key.dwControlKeyState & ENHANCED_KEY) return false;
    switch (vk) {
        case VK_INSERT:
        case VK_END:
        case VK_DOWN:
        case VK_NEXT:
        case VK_LEFT:
        case VK_CLEAR:
        case VK_RIGHT:
        case VK_HOME:
        case VK_UP:
        case VK_PRIOR:
            return true;
        default:
            return false;
    }
}

C::InputEvent TypedCharacter(char16_t unit) {
    C::InputEvent e;
    e.kind = C::InputKind::Key;
    e.virtualKey = C::KeyOfCharacter(unit);
    e.text.assign(1, unit);
    return e;
}

C::InputEvent MouseEvent(C::MouseAction action, C::MouseButton button, C::Coord position,
                         uint8_t modifiers) {
    C::InputEvent e;
    e.kind = C::InputKind::Mouse;
    e.action = action;
    e.button = button;
    e.position = position;
    e.modifiers = modifiers;
    return e;
}

}  // namespace

void RecordTranslator::Translate(const INPUT_RECORD& record, const SMALL_RECT& window,
                                 std::vector<Repeated>& out) {
    switch (record.EventType) {
        case KEY_EVENT:
            Key(record.Event.KeyEvent, out);
            break;
        case MOUSE_EVENT:
            Mouse(record.Event.MouseEvent, window, out);
            break;
        case WINDOW_BUFFER_SIZE_EVENT:
            Resize(window, out);
            break;
        default:
            break;  // focus and menu records mean nothing to the toolkit
    }
}

// A key-down record is one key event, repeated by its count:
//  - its modifiers from the control-key state; Ctrl with Alt that types a printable character is
//    AltGr, so the character, without modifiers;
//  - its text: the character the console typed, except with Alt (a shortcut, whatever letter the
//    console puts in) and for Enter, Tab, Space, Backspace and Escape, which type their own code
//    when the poll reports them and nothing otherwise (Shift+Tab, Ctrl+Enter);
//  - a character typed without a key of its own has the virtual-key code of its letter or digit.
// Releases are nothing, except that of Alt after keypad digits were pressed with Alt held: it
// carries the character entered as a number. Keypad digits with Alt held are part of that number
// and nothing of their own, whatever Num Lock makes of them.
void RecordTranslator::Key(const KEY_EVENT_RECORD& key, std::vector<Repeated>& out) {
    const WORD vk = key.wVirtualKeyCode;
    const auto typed = static_cast<char16_t>(key.uChar.UnicodeChar);
    const DWORD state = key.dwControlKeyState;
    if (vk == VK_MENU) {
        if (key.bKeyDown) {
            // A held Alt repeats its key-down record: only the first one begins a number.
            if (!altDown_) composing_ = false;
            altDown_ = true;
            return;
        }
        const bool composed = composing_;
        altDown_ = false;
        composing_ = false;
        if (composed && typed != 0) out.push_back({TypedCharacter(typed), 1});
        return;
    }
    if (!key.bKeyDown) return;
    if ((state & kAlt) && !(state & kCtrl) && IsKeypadDigit(key)) {
        composing_ = true;
        return;
    }
    if (IsModifierOrLock(vk)) return;

    C::InputEvent e;
    e.kind = C::InputKind::Key;
    e.virtualKey = static_cast<int16_t>(vk);
    e.modifiers = Modifiers(state);
    const bool altGr = (state & kCtrl) && (state & kAlt) && typed >= 0x20;
    if (altGr) {
        e.modifiers &= static_cast<uint8_t>(~(C::kModCtrl | C::kModAlt));
        e.text.assign(1, typed);
    } else if (C::IsMarkedKey(vk)) {
        if (C::IsPolledPress(e)) e.text.assign(1, static_cast<char16_t>(vk));
    } else if (typed != 0 && !(state & kAlt)) {
        e.text.assign(1, typed);
    }
    if (vk == VK_PACKET || vk == 0) {
        if (typed == 0) return;
        e.virtualKey = C::KeyOfCharacter(typed);
    }
    out.push_back({std::move(e), std::max<unsigned>(key.wRepeatCount, 1)});
}

// A mouse record is a press or a release of each button whose state changed since the last
// record, then a move when it says the pointer moved (with the first button held, for a drag), or
// one event a notch of the wheel, at the pointer's cell.
void RecordTranslator::Mouse(const MOUSE_EVENT_RECORD& mouse, const SMALL_RECT& window,
                             std::vector<Repeated>& out) {
    const C::Coord position{static_cast<int16_t>(mouse.dwMousePosition.X - window.Left),
                            static_cast<int16_t>(mouse.dwMousePosition.Y - window.Top)};
    const uint8_t modifiers = Modifiers(mouse.dwControlKeyState);
    if (mouse.dwEventFlags & MOUSE_WHEELED) {
        // The console puts the wheel at a cell counted from the desktop's corner rather than the
        // window's; the wheel leaves the pointer where the last record put it.
        const auto delta = static_cast<int16_t>(HIWORD(mouse.dwButtonState));
        const auto notches = static_cast<unsigned>(std::max(1, std::abs(int{delta}) / kWheelNotch));
        const auto action = delta > 0 ? C::MouseAction::WheelUp : C::MouseAction::WheelDown;
        out.push_back(
            {MouseEvent(action, C::MouseButton::None, pointer_.value_or(position), modifiers),
             notches});
        return;
    }
    if (mouse.dwEventFlags & MOUSE_HWHEELED) return;
    pointer_ = position;
    struct Bit {
        DWORD mask;
        C::MouseButton button;
    };
    static constexpr Bit kBits[] = {{FROM_LEFT_1ST_BUTTON_PRESSED, C::MouseButton::Left},
                                    {RIGHTMOST_BUTTON_PRESSED, C::MouseButton::Right},
                                    {FROM_LEFT_2ND_BUTTON_PRESSED, C::MouseButton::Middle}};
    const DWORD now = mouse.dwButtonState & kButtons;
    C::MouseButton held = C::MouseButton::None;
    for (const Bit& b : kBits) {
        if ((now & b.mask) && held == C::MouseButton::None) held = b.button;
        if ((now ^ buttons_) & b.mask) {
            const auto action = (now & b.mask) ? C::MouseAction::Press : C::MouseAction::Release;
            out.push_back({MouseEvent(action, b.button, position, modifiers), 1});
        }
    }
    buttons_ = now;
    if (mouse.dwEventFlags & MOUSE_MOVED)
        out.push_back({MouseEvent(C::MouseAction::Move, held, position, modifiers), 1});
}

void RecordTranslator::Resize(const SMALL_RECT& window, std::vector<Repeated>& out) {
    const C::Coord size{static_cast<int16_t>(window.Right - window.Left + 1),
                        static_cast<int16_t>(window.Bottom - window.Top + 1)};
    // Fitting the buffer to the window makes a buffer-size record of its own: one resize only.
    if (size == knownSize_) return;
    knownSize_ = size;
    C::InputEvent e;
    e.kind = C::InputKind::Resize;
    e.position = size;
    out.push_back({std::move(e), 1});
}

}  // namespace Zavlin::Win32
