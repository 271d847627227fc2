#include <zavlin/platform/console.h>
#include <zavlin/testing/keys.h>

#include <array>
#include <cctype>

namespace Zavlin::Testing {
namespace {

struct Named {
    const char* name;
    int key;
};

constexpr std::array<Named, 23> kNames = {{
    {"Tab", Console::kVkTab},
    {"Enter", Console::kVkReturn},
    {"Space", Console::kVkSpace},
    {"Backspace", Console::kVkBack},
    {"Escape", Console::kVkEscape},
    {"Esc", Console::kVkEscape},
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
    {"Del", Console::kVkDelete},
    // The X names of the keys, as the event conformance suite's drivers press them.
    {"Return", Console::kVkReturn},
    {"Prior", Console::kVkPrior},
    {"Next", Console::kVkNext},
    {"PgUp", Console::kVkPrior},
    {"PgDn", Console::kVkNext},
    {"Ins", Console::kVkInsert},
}};

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<int> BaseKey(std::string_view name) {
    for (const Named& n : kNames)
        if (SameWord(name, n.name)) return n.key;
    if (name.size() == 1) {
        const auto c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return std::toupper(c);
        if (std::isdigit(c)) return c;
        return std::nullopt;
    }
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
            n = n * 10 + (name[i] - '0');
        }
        if (n >= 1 && n <= 12) return Console::kVkF1 + n - 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Key> KeyNamed(std::string_view name) {
    Key key;
    // Modifiers come first, each followed by '+'; a lone "+" is no key of this vocabulary.
    for (;;) {
        const size_t plus = name.find('+');
        if (plus == std::string_view::npos || plus == 0) break;
        const std::string_view word = name.substr(0, plus);
        if (SameWord(word, "Shift"))
            key.modifiers |= Console::kModShift;
        else if (SameWord(word, "Ctrl") || SameWord(word, "Control"))
            key.modifiers |= Console::kModCtrl;
        else if (SameWord(word, "Alt"))
            key.modifiers |= Console::kModAlt;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    if (name.empty()) return std::nullopt;
    const auto base = BaseKey(name);
    if (!base) return std::nullopt;
    key.virtualKey = *base;
    return key;
}

std::string KeyName(Key key) {
    std::string out;
    if (key.modifiers & Console::kModCtrl) out += "Ctrl+";
    if (key.modifiers & Console::kModShift) out += "Shift+";
    if (key.modifiers & Console::kModAlt) out += "Alt+";
    for (const Named& n : kNames)
        if (n.key == key.virtualKey) return out + n.name;
    if (key.virtualKey >= Console::kVkF1 && key.virtualKey <= Console::kVkF12)
        return out + "F" + std::to_string(key.virtualKey - Console::kVkF1 + 1);
    if ((key.virtualKey >= 'A' && key.virtualKey <= 'Z') ||
        (key.virtualKey >= '0' && key.virtualKey <= '9'))
        return out + static_cast<char>(key.virtualKey);
    return out + "VK" + std::to_string(key.virtualKey);
}

}  // namespace Zavlin::Testing
