// Scripted input for tables of cases: each entry scripts one thing on the virtual console at a
// given time, so a case lists what the user does in plain words.
#pragma once

#include <zavlin/platform/console.h>
#include <zavlin/platform/virtual_console.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zavlin::Testing {

using Input = std::function<void(uint64_t atMs)>;

// A key with modifiers, as a console reports it.
inline Input Key(short virtualKey, uint8_t modifiers = 0) {
    return [=](uint64_t t) { VirtualConsole::PressKey(virtualKey, modifiers, t); };
}
// A character that has no virtual-key code of its own (a Czech letter), with modifiers.
inline Input Char(char16_t unit, uint8_t modifiers = 0) {
    return [=](uint64_t t) {
        Console::InputEvent event;
        event.modifiers = modifiers;
        event.text = std::u16string(1, unit);
        VirtualConsole::SendEvent(event, t);
    };
}
inline Input Typed(std::u16string units) {
    return [=](uint64_t t) { VirtualConsole::TypeText(units, t); };
}
inline Input ClickAt(int x, int y) {
    return [=](uint64_t t) { VirtualConsole::Click(x, y, t); };
}
inline Input Pasted(std::u16string text) {
    return [=](uint64_t t) { VirtualConsole::Paste(text, t); };
}
// A press of the left button at one cell and its release at another.
inline Input Drag(int fromX, int fromY, int toX, int toY) {
    return [=](uint64_t t) {
        Console::InputEvent event;
        event.kind = Console::InputKind::Mouse;
        event.button = Console::MouseButton::Left;
        event.action = Console::MouseAction::Press;
        event.position = {static_cast<int16_t>(fromX), static_cast<int16_t>(fromY)};
        VirtualConsole::SendEvent(event, t);
        event.action = Console::MouseAction::Release;
        event.position = {static_cast<int16_t>(toX), static_cast<int16_t>(toY)};
        VirtualConsole::SendEvent(event, t);
    };
}

// Scripts every input of `inputs` at `atMs`, in the order listed.
inline void ScriptAt(uint64_t atMs, const std::vector<Input>& inputs) {
    for (const Input& input : inputs) input(atMs);
}

inline constexpr uint8_t kModShift = Console::kModShift;
inline constexpr uint8_t kModCtrl = Console::kModCtrl;
inline constexpr uint8_t kModAlt = Console::kModAlt;

}  // namespace Zavlin::Testing
