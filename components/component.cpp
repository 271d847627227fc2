#include <zavlin/components/component.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/style_table.h>

namespace Zavlin {

Component::Component() : border(std::make_unique<Border>()) { border->SetStyle(0); }

Component::~Component() = default;

void Component::SetPosition(uint32_t newX, uint32_t newY) {
    CheckToolkitThread("Component::SetPosition");
    x = newX;
    y = newY;
}

void Component::SetSize(uint32_t newHeight, uint32_t newWidth) {
    CheckToolkitThread("Component::SetSize");
    height = newHeight;
    width = newWidth;
}

void Component::SetColor(uint16_t background, uint16_t foreground) {
    CheckToolkitThread("Component::SetColor");
    color = static_cast<uint16_t>(background + foreground);
    colorSet = true;
}

void Component::SetBorderStyle(BorderStyle style) {
    CheckToolkitThread("Component::SetBorderStyle");
    border->SetStyle(style);
}

bool Component::HandleEvent(const InputEvent& event) {
    // The nine keys, as HandleKey has always taken them: the code alone. Tab is the window's.
    if (!event.IsPolledKey() || event.key == Console::kVkTab) return false;
    HandleKey(event.key);
    return true;
}

void Component::SetStyle(const Style& style) { SetColor(StyleTable::AttributeOf(style)); }

Style Component::GetStyle() const { return StyleTable::StyleOf(color); }

}  // namespace Zavlin
