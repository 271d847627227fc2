#include "settings.h"

std::optional<uint16_t> ParsePort(const std::u16string& text) {
    const auto number = Zavlin::Controls::EditBox::ParseNumber(text, 1, 65535);
    return number ? std::optional<uint16_t>(static_cast<uint16_t>(*number)) : std::nullopt;
}
