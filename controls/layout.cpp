#include <zavlin/components/box.h>
#include <zavlin/controls/layout.h>

#include <typeinfo>

namespace Zavlin::Controls {

Layout::Layout() = default;

Layout::~Layout() = default;

void Layout::Draw(ScreenBuffer* screen) {
    if (!screen) return;
    // Painted whatever the visible flag says, always in `color`.
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    DrawBox(screen, *border, left + x, top + y, height, width, color, GetClip(screen));
}

void Layout::HandleKey(short) {}

bool Layout::IsTabStop() const { return typeid(*this) != typeid(Layout); }

// Exactly a Layout: a menu, a layout too, lies over everything instead.
bool Layout::IsBox() const { return typeid(*this) == typeid(Layout); }

}  // namespace Zavlin::Controls
