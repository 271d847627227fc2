#include <zavlin/components/box.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/panel.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <typeinfo>

namespace Zavlin::Controls {

Panel::Panel(std::u16string value) : title(std::move(value)) { SetBorderStyle(1); }

Panel::~Panel() {
    if (control) Release(control);
}

void Panel::SetContent(Control* value) {
    if (control) Release(control);
    control = value == this ? nullptr : value;
    arrangement = nullptr;
    if (control) Hold(control);
}

void Panel::SetContent(Arrangement* value) {
    if (control) Release(control);
    control = nullptr;
    arrangement = value;
}

void Panel::ForgetControl(Control* gone) {
    if (gone != control) return;
    Release(control);
    control = nullptr;
}

void Panel::ForEachInside(const std::function<void(Control*)>& visit) const {
    if (control) visit(control);
    if (arrangement) arrangement->ForEachControl(visit);
}

bool Panel::HoldsFocus() const {
    if (!window) return false;
    const auto& controls = window->GetControls();
    if (controls.empty() || !controls.front()->IsFocused()) return false;
    const Control* withFocus = controls.front();
    bool inside = false;
    ForEachInside([&](Control* c) {
        if (c == withFocus) inside = true;
    });
    return inside;
}

void Panel::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || width == 0 || height == 0) return;
    const uint16_t attribute = !enabled                     ? disabledColor
                               : showsFocus && HoldsFocus() ? focusColor
                                                            : RestingColor();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const ClipRect clip = GetClip(screen);
    DrawBox(screen, *border, left + x, top + y, height, width, attribute, clip);
    // The title in the top edge, a blank each side, after the corner and one line.
    if (title.empty() || width < 6) return;
    const uint32_t room = width - 4;
    uint32_t columns = 0;
    const std::u16string_view shown(title.data(), FitColumns(title, room - 2, &columns));
    const uint64_t column = uint64_t{left} + x + 2;
    const uint64_t row = uint64_t{top} + y;
    DrawTextRun(screen, column, row, columns + 2, 1, shown, attribute,
                VisibleRun(screen, column, row, columns + 2), columns);
}

void Panel::HandleKey(short) {}

bool Panel::IsTabStop() const { return typeid(*this) != typeid(Panel); }

Extent Panel::GetNaturalSize() const {
    Extent inner = control       ? control->GetNaturalSize()
                   : arrangement ? arrangement->GetNaturalSize()
                                 : Extent{};
    const uint32_t frame = border->IsEnabled() ? 2 : 0;
    return {std::max(inner.width + frame, TextColumns(title) + 6), inner.height + frame};
}

void Panel::Place(const Rect& area) {
    SetRect(area);
    const uint32_t frame = border->IsEnabled() ? 1 : 0;
    const Rect inner{area.x + frame, area.y + frame,
                     area.width > 2 * frame ? area.width - 2 * frame : 0,
                     area.height > 2 * frame ? area.height - 2 * frame : 0};
    if (control) PlaceLaidOut(*control, inner);
    if (arrangement) arrangement->Place(inner);
}

}  // namespace Zavlin::Controls
