#include <zavlin/controls/button.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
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
    // A text wider than the button is cut to the characters that fit in width - 1 columns and
    // a full stop.
    uint32_t columns = TextColumns(text);
    const bool cut = columns > width;
    std::u16string_view shown(text);
    if (cut) shown = shown.substr(0, FitColumns(shown, width - 1, &columns));
    const uint32_t blanks = width - columns - (cut ? 1 : 0);
    const uint32_t leftBlanks = blanks / 2;
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    // Left blanks, the shown text (and its full stop), right blanks: `width` cells, of which
    // only those inside the clip are visited.
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const CellRun cells = VisibleRun(screen, column, row, width);
    DrawTextRun(screen, column, row, width, leftBlanks, shown, attribute, cells, columns);
    const uint64_t stop = uint64_t{leftBlanks} + columns;
    if (cut && cells.Contains(stop))
        screen->WriteCell(static_cast<int>(column + stop), static_cast<int>(row), attribute, u'.');
}

void Button::HandleKey(short key) {
    if (!enabled) return;
    if (key == Console::kVkReturn) onClick.Raise();
}

bool Button::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind != InputKind::Mouse) return Control::HandleEvent(event);
    // A release off the button ends a drag that left it: no click.
    if (event.action != MouseAction::Release || !HitTest(event.x, event.y)) return false;
    onClick.Raise();
    return true;
}

Extent Button::GetNaturalSize() const {
    return {std::max<uint32_t>(TextColumns(text) + 4, width), 1};
}

CaretCell Button::GetCaret() const {
    // Where Draw starts the caption: centred in the cells left after it (and its full stop).
    uint32_t columns = TextColumns(text);
    const bool cut = columns > width;
    if (cut) FitColumns(text, width - 1, &columns);
    const uint32_t taken = columns + (cut ? 1 : 0);
    return {x + (width > taken ? (width - taken) / 2 : 0), y};
}

std::u16string Button::Describe() const { return Compose(u"button"); }

}  // namespace Zavlin::Controls
