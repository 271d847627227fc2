#include <zavlin/controls/label.h>

#include <typeinfo>

#include <zavlin/screen/screen_buffer.h>

namespace Zavlin::Controls {

Label::Label() = default;

Label::Label(std::u16string value) : text(std::move(value)) {}

Label::~Label() = default;

void Label::Draw(ScreenBuffer* screen) {
    if (!visible) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const uint32_t columns = screen->GetWidth();
    for (uint32_t k = 0; k < text.size(); ++k) {
        // The label's own column is compared with the screen width, not the screen column.
        if (x + k > columns) continue;
        screen->WriteCell(static_cast<int>(left + x + k), static_cast<int>(top + y), attribute,
                          text[k]);
    }
}

void Label::HandleKey(short) {}

bool Label::IsTabStop() const { return typeid(*this) != typeid(Label); }

}  // namespace Zavlin::Controls
