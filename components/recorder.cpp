#include "recorder.h"

#include <zavlin/components/utf8.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace Zavlin {
namespace {

struct Named {
    const char* name;
    int key;
};

// The names the testing kit reads (testing/keys.h), one a key.
constexpr std::array<Named, 16> kNames = {{
    {"Tab", Console::kVkTab},
    {"Enter", Console::kVkReturn},
    {"Space", Console::kVkSpace},
    {"Backspace", Console::kVkBack},
    {"Escape", Console::kVkEscape},
    {"Left", Console::kVkLeft},
    {"Right", Console::kVkRight},
    {"Up", Console::kVkUp},
    {"Down", Console::kVkDown},
    {"Home", Console::kVkHome},
    {"End", Console::kVkEnd},
    {"PageUp", Console::kVkPrior},
    {"PageDown", Console::kVkNext},
    {"Insert", Console::kVkInsert},
    {"Delete", Console::kVkDelete},
    {"F10", Console::kVkF10},
}};

// Typed text as the kit's "type" line takes it: printable, no blank (a blank is the Space key),
// no Ctrl or Alt held.
bool IsTyped(const Console::InputEvent& event) {
    if (event.kind != Console::InputKind::Key || event.text.empty()) return false;
    if (event.modifiers & (Console::kModCtrl | Console::kModAlt)) return false;
    for (const char16_t u : event.text)
        if (u <= 0x20 || u == 0x7F) return false;
    return true;
}

// A key whose text is a secret when typed into a hiding control: anything printable, blanks too.
bool IsSecret(const Console::InputEvent& event) {
    if (event.kind == Console::InputKind::Paste) return true;
    if (event.kind != Console::InputKind::Key || event.text.empty()) return false;
    if (event.modifiers & (Console::kModCtrl | Console::kModAlt)) return false;
    return event.text[0] >= 0x20 && event.text[0] != 0x7F;
}

// The characters of a text: a surrogate pair is one.
size_t Characters(std::u16string_view text) {
    size_t n = 0;
    for (const char16_t u : text) n += !(u >= 0xDC00 && u <= 0xDFFF);
    return n;
}

// A paste's text on one line: backslash, line breaks and tabs escaped.
std::string Escaped(std::u16string_view text) {
    std::string out;
    for (const char c : ToUtf8(text)) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Modifiers(uint8_t modifiers) {
    std::string out;
    if (modifiers & Console::kModCtrl) out += "Ctrl+";
    if (modifiers & Console::kModShift) out += "Shift+";
    if (modifiers & Console::kModAlt) out += "Alt+";
    return out;
}

const char* ActionName(Console::MouseAction action) {
    switch (action) {
        case Console::MouseAction::Press:
            return "press";
        case Console::MouseAction::Release:
            return "release";
        case Console::MouseAction::Move:
            return "move";
        case Console::MouseAction::WheelUp:
            return "wheel-up";
        case Console::MouseAction::WheelDown:
            return "wheel-down";
    }
    return "move";
}

const char* ButtonName(Console::MouseButton button) {
    switch (button) {
        case Console::MouseButton::None:
            return "none";
        case Console::MouseButton::Left:
            return "left";
        case Console::MouseButton::Middle:
            return "middle";
        case Console::MouseButton::Right:
            return "right";
    }
    return "none";
}

}  // namespace

Recorder::Recorder(const std::string& path, int columns, int rows)
    : last(Console::GetTickCount64()) {
    // Binary: the same bytes, line ends included, on every platform.
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "zavlin: cannot record to %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return;
    }
    Write(
        "# A session recorded with ZAVLIN_RECORD: the input, with the milliseconds between.\n"
        "console " +
        std::to_string(columns) + " " + std::to_string(rows) + "\n");
}

Recorder::~Recorder() {
    if (file) std::fclose(file);
}

std::string Recorder::KeyName(int virtualKey, uint8_t modifiers) {
    const std::string held = Modifiers(modifiers);
    for (const Named& n : kNames)
        if (n.key == virtualKey) return held + n.name;
    if (virtualKey >= Console::kVkF1 && virtualKey <= Console::kVkF1 + 11)
        return held + "F" + std::to_string(virtualKey - Console::kVkF1 + 1);
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return held + static_cast<char>(virtualKey - 'A' + 'a');
    if (virtualKey >= '0' && virtualKey <= '9') return held + static_cast<char>(virtualKey);
    return held + "VK" + std::to_string(virtualKey);
}

std::string Recorder::LineOf(const Console::InputEvent& event, bool hidden) {
    using Console::InputKind;
    if (hidden && IsSecret(event)) return "masked " + std::to_string(Characters(event.text));
    switch (event.kind) {
        case InputKind::Key:
            if (IsTyped(event) && !Console::IsPolledPress(event))
                return "type " + ToUtf8(event.text);
            if (const std::string name = KeyName(event.virtualKey, event.modifiers);
                name.find("VK") == std::string::npos)
                return "press " + name;
            // The kit names no such key: said, and left out of the replay.
            return "# a key the testing kit has no name for: " +
                   KeyName(event.virtualKey, event.modifiers);
        case InputKind::Mouse: {
            std::string line = std::string("mouse ") + ActionName(event.action) + " " +
                               ButtonName(event.button) + " " + std::to_string(event.position.X) +
                               " " + std::to_string(event.position.Y);
            const std::string held = Modifiers(event.modifiers);
            if (!held.empty()) line += " " + held.substr(0, held.size() - 1);
            return line;
        }
        case InputKind::Resize:
            return "resize " + std::to_string(event.position.X) + " " +
                   std::to_string(event.position.Y);
        case InputKind::Paste:
            return "paste " + Escaped(event.text);
    }
    return "# an event of no known kind";
}

void Recorder::Record(const Console::InputEvent& event, bool hidden) {
    std::lock_guard lock(mutex);
    if (!file) return;
    const uint64_t now = Console::GetTickCount64();
    const uint64_t gap = now > last ? now - last : 0;
    last = now;
    // A whole line a write, so that a program killed at any moment leaves whole lines.
    std::string text;
    if (gap > 0) text += "wait " + std::to_string(gap) + "\n";
    Write(text + LineOf(event, hidden) + "\n");
}

void Recorder::Write(const std::string& text) {
    std::fputs(text.c_str(), file);
    std::fflush(file);
}

}  // namespace Zavlin
