#include <zavlin/controls/button.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <string_view>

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
    // A text longer than the button is cut to width - 1 units and a full stop.
    const bool cut = text.size() > width;
    const std::u16string_view shown =
        cut ? std::u16string_view(text).substr(0, width - 1) : std::u16string_view(text);
    const uint32_t blanks = width - static_cast<uint32_t>(shown.size() + (cut ? 1 : 0));
    const uint32_t leftBlanks = blanks / 2;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    // Left blanks, the shown text (and its full stop), right blanks: `width` cells, of which
    // only those inside the clip are visited.
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const CellRun cells = VisibleRun(screen, column, row, width);
    const size_t textCells = shown.size() + (cut ? 1 : 0);
    for (uint32_t k = cells.first; k < cells.end; ++k) {
        char16_t c = u' ';
        if (k >= leftBlanks && k - leftBlanks < textCells)
            c = k - leftBlanks < shown.size() ? shown[k - leftBlanks] : u'.';
        screen->WriteCell(static_cast<int>(column + k), static_cast<int>(row), attribute, c);
    }
}

void Button::HandleKey(short key) {
    if (!enabled) return;
    if (key == Console::kVkReturn) onClick.Raise();
}

bool Button::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind != InputKind::Mouse || event.action != MouseAction::Release) return false;
    onClick.Raise();
    return true;
}

}  // namespace Zavlin::Controls
