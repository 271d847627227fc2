/*
 * Builds InputEvent values field by field, either from given key or mouse data or by translating
 * what the console reports, so that Window::DispatchEvent can pass HandleEvent one event type for
 * every source.
 */
#include <zavlin/components/input_event.h>

namespace Zavlin {

InputEvent InputEvent::Key(short key, uint8_t modifiers, std::u16string text) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = key;
    e.modifiers = modifiers;
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::Mouse(MouseAction action, int x, int y, MouseButton button,
                             uint8_t modifiers) {
    InputEvent e;
    e.kind = InputKind::Mouse;
    e.action = action;
    e.x = x;
    e.y = y;
    e.button = button;
    e.modifiers = modifiers;
    return e;
}

InputEvent InputEvent::FromConsole(const Console::InputEvent& event) {
    InputEvent e;
    // Modifiers and text are copied whatever the kind, so the cases below set only what is
    // particular to each.
    e.modifiers = event.modifiers;
    e.text = event.text;
    switch (event.kind) {
        case Console::InputKind::Key:
            e.kind = InputKind::Key;
            e.key = event.virtualKey;
            break;
        case Console::InputKind::Mouse:
            e.kind = InputKind::Mouse;
            e.button = event.button;
            e.action = event.action;
            e.x = event.position.X;
            e.y = event.position.Y;
            break;
        case Console::InputKind::Resize:
            e.kind = InputKind::Resize;
            // For a resize, position carries the new size, not a place. Zero or less becomes 0,
            // since casting -1 straight to uint32_t would give 4294967295.
            e.columns = event.position.X > 0 ? static_cast<uint32_t>(event.position.X) : 0;
            e.rows = event.position.Y > 0 ? static_cast<uint32_t>(event.position.Y) : 0;
            break;
        // The pasted content is already in e.text.
        case Console::InputKind::Paste:
            e.kind = InputKind::Paste;
            break;
    }
    return e;
}

}  // namespace Zavlin
