#include "controls/button.h"

#include <string_view>

#include "core/screen_buffer.h"

namespace Zavlin::Controls {

Button::Button() {
    height = 1;
    width = 8;
}

Button::Button(std::u16string value) : Button() { text = std::move(value); }

Button::~Button() = default;

void Button::Draw(ScreenBuffer* screen) {
    if (!visible || height == 0 || width == 0) return;
    const uint16_t attribute = CurrentAttribute();
    // A text longer than the button is cut to width - 1 units and a full stop.
    const bool cut = text.size() > width;
    const std::u16string_view shown =
        cut ? std::u16string_view(text).substr(0, width - 1) : std::u16string_view(text);
    const uint32_t blanks = width - static_cast<uint32_t>(shown.size() + (cut ? 1 : 0));
    const uint32_t leftBlanks = blanks / 2;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int row = static_cast<int>(top + y);
    uint32_t column = left + x;
    auto put = [&](char16_t c) {
        screen->WriteCell(static_cast<int>(column++), row, attribute, c);
    };
    for (uint32_t i = 0; i < leftBlanks; ++i) put(u' ');
    for (char16_t c : shown) put(c);
    if (cut) put(u'.');
    for (uint32_t i = leftBlanks; i < blanks; ++i) put(u' ');
}

void Button::HandleKey(short key) {
    if (key == 13) onClick.Raise();
}

}  // namespace Zavlin::Controls
