#include <zavlin/components/control.h>

#include <zavlin/components/window.h>

namespace Zavlin {

Control::Control() {
    window = nullptr;
    focused = false;
    visible = true;
    color = 0x8F;
    focusColor = 0xEC;
}

Control::~Control() = default;

void Control::SetFocusColor(uint16_t background, uint16_t foreground) {
    focusColor = static_cast<uint16_t>(background + foreground);
}

void Control::GetOrigin(uint32_t& left, uint32_t& top) const {
    left = 0;
    top = 0;
    if (window) window->GetPosition(left, top);
}

}  // namespace Zavlin
