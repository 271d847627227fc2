#include <zavlin/controls/check_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

namespace Zavlin::Controls {

CheckBox::CheckBox() = default;

CheckBox::CheckBox(std::u16string value) : CheckBox() { text = std::move(value); }

CheckBox::~CheckBox() = default;

void CheckBox::Draw(ScreenBuffer* screen) {
    if (!visible) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int row = static_cast<int>(top + y);
    const char16_t mark[4] = {u'[', checked ? u'X' : u' ', u']', u' '};
    uint32_t column = left + x;
    for (char16_t c : mark) screen->WriteCell(static_cast<int>(column++), row, attribute, c);
    for (char16_t c : text) screen->WriteCell(static_cast<int>(column++), row, attribute, c);
}

void CheckBox::HandleKey(short key) {
    if (key != Console::kVkSpace && key != Console::kVkReturn) return;
    checked = !checked;
    onChange.Raise();
}

}  // namespace Zavlin::Controls
