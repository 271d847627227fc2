/// @file
/// Keys by name, as a session presses them: "Enter", "Shift+Tab", "Ctrl+S", "Alt+F", "F10",
/// "PageDown", "a". Names: Tab, Enter, Space, Backspace, Escape (Esc), Left, Right, Up, Down,
/// Home, End, PageUp, PageDown, Insert, Delete, F1 to F12, a letter or a digit (and the other
/// names of some: Esc, Del, Return, Prior, Next, PgUp, PgDn, Ins); modifiers Shift, Ctrl (or
/// Control) and Alt before it, joined with '+'. Case does not matter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Zavlin::Testing {

/// A key with its modifiers.
struct Key {
    int virtualKey = 0;     ///< the virtual-key code (Console::kVkTab, 'A', ...)
    uint8_t modifiers = 0;  ///< Console::kModShift, kModCtrl, kModAlt
    /// Same key, same modifiers.
    bool operator==(const Key&) const = default;
};

/// The key of that name, if it names one.
std::optional<Key> KeyNamed(std::string_view name);
/// The name of a key, in the form KeyNamed reads ("Ctrl+Shift+F5").
std::string KeyName(Key key);

}  // namespace Zavlin::Testing
