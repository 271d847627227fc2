/// @file
/// One input event as the toolkit hands it to windows and controls: a key with its modifiers and
/// the text it types, a mouse event at a screen cell, a new screen size, or pasted text.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <string>

namespace Zavlin {

/// What an InputEvent is.
enum class InputKind : uint8_t {
    Key,     ///< a key pressed: `key`, `modifiers`, `text`
    Mouse,   ///< the mouse: `button`, `action`, `x`, `y`, `modifiers`
    Resize,  ///< the screen has a new size: `columns`, `rows`
    Paste,   ///< pasted text: `text`
};

/// The mouse button of a mouse event.
using MouseButton = Console::MouseButton;
/// What the mouse did.
using MouseAction = Console::MouseAction;

/// Modifier bits of InputEvent::modifiers.
inline constexpr uint8_t kShift = Console::kModShift;  ///< Shift
inline constexpr uint8_t kCtrl = Console::kModCtrl;    ///< Ctrl
inline constexpr uint8_t kAlt = Console::kModAlt;      ///< Alt

/// One input event, a plain value. Only the fields of its kind mean anything.
struct InputEvent {
    /// What it is.
    InputKind kind = InputKind::Key;
    /// Key: the virtual-key code (a letter or a digit: its upper-case ASCII code; see
    /// <zavlin/platform/console.h> for the others), 0 for a character without one.
    short key = 0;
    /// Key, Mouse: the modifier keys held (kShift, kCtrl, kAlt).
    uint8_t modifiers = 0;
    /// Key: the character it types, if any; Paste: the text.
    std::u16string text;
    /// Mouse: the button pressed or released.
    MouseButton button = MouseButton::None;
    /// Mouse: what happened.
    MouseAction action = MouseAction::Move;
    /// Mouse: the screen column.
    int x = 0;
    /// Mouse: the screen row.
    int y = 0;
    /// Resize: the new number of columns.
    uint32_t columns = 0;
    /// Resize: the new number of rows.
    uint32_t rows = 0;

    /// A key event: `key` with `modifiers`, typing `text`.
    static InputEvent Key(short key, uint8_t modifiers = 0, std::u16string text = {});
    /// A mouse event at the screen cell (x, y).
    static InputEvent Mouse(MouseAction action, int x, int y,
                            MouseButton button = MouseButton::Left, uint8_t modifiers = 0);
    /// The event as the console delivered it.
    static InputEvent FromConsole(const Console::InputEvent& event);

    /// Whether this is one of the nine keys that HandleKey takes (Tab, Enter, Space, Backspace,
    /// Escape and the arrows), with Shift or with no modifier; Ctrl or Alt make another key, and
    /// Shift+Tab is a key of its own.
    bool IsPolledKey() const {
        return kind == InputKind::Key && Console::IsPolledKey(key) &&
               !(modifiers & (Console::kModCtrl | Console::kModAlt)) &&
               !(key == Console::kVkTab && (modifiers & Console::kModShift));
    }
    /// Whether this is `key` with exactly `modifiers` held.
    bool Is(short virtualKey, uint8_t mods = 0) const {
        return kind == InputKind::Key && key == virtualKey && modifiers == mods;
    }
};

}  // namespace Zavlin
