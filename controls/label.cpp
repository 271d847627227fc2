#include <zavlin/controls/label.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <typeinfo>

namespace Zavlin::Controls {

Label::Label() = default;

Label::Label(std::u16string value) : text(std::move(value)) {}

Label::~Label() = default;

void Label::Draw(ScreenBuffer* screen) {
    if (!screen || !visible) return;
    const uint16_t attribute = !enabled ? disabledColor : focused ? focusColor : RestingColor();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    // Only the characters inside the clip are visited: a text longer than the window's interior
    // stops at its frame.
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint32_t columns = TextColumns(text);
    const uint32_t cells = laidOut ? width : columns;
    if (laidOut && height == 0) return;
    DrawTextRun(screen, column, row, cells, 0, text, attribute,
                VisibleRun(screen, column, row, cells), columns);
}

void Label::HandleKey(short) {}

bool Label::IsTabStop() const { return typeid(*this) != typeid(Label); }

Extent Label::GetNaturalSize() const { return {TextColumns(text), 1}; }

}  // namespace Zavlin::Controls
