#include <zavlin/controls/button.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

namespace Zavlin::Controls {

Button::Button() {
    height = 1;
    width = 8;
}

Button::Button(std::u16string value) : Button() { text = std::move(value); }

Button::~Button() = default;

void Button::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0 || width == 0) return;
    const uint16_t attribute = CurrentAttribute();
    std::u16string shown = text;
    if (shown.size() > width) {
        shown.resize(width - 1);
        shown.push_back(u'.');
    }
    const uint32_t blanks = width - static_cast<uint32_t>(shown.size());
    const uint32_t leftBlanks = blanks / 2;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    // Left blanks, the shown text, right blanks: `width` cells, of which only those on the
    // screen are visited.
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint32_t cells = VisibleCells(screen, column, row, width);
    for (uint32_t k = 0; k < cells; ++k) {
        const bool inText = k >= leftBlanks && k - leftBlanks < shown.size();
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row), attribute,
                          inText ? shown[k - leftBlanks] : u' ');
    }
}

void Button::HandleKey(short key) {
    if (key == Console::kVkReturn) onClick.Raise();
}

}  // namespace Zavlin::Controls
