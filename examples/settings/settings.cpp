#include "settings.h"

#include <charconv>

std::optional<uint16_t> ParsePort(const std::u16string& text) {
    // from_chars takes digits only: no sign, no blank, no base prefix.
    const std::string digits = Zavlin::ToUtf8(text);
    const char* end = digits.data() + digits.size();
    uint32_t value = 0;
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end || value < 1 || value > 65535) return std::nullopt;
    return static_cast<uint16_t>(value);
}
