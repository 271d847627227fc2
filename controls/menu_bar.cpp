#include <zavlin/components/focus_rotation.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <typeinfo>

namespace Zavlin::Controls {

MenuBar::MenuBar() = default;

MenuBar::~MenuBar() = default;

void MenuBar::AddItem(MenuItem* item) {
    item->SetFocused(false);
    items.push_back(item);
    selectionOrder.push_back(item);
}

void MenuBar::CloseMenus() {
    if (!items.empty()) selectionOrder.front()->CloseSubMenu();
}

MenuItem* MenuBar::GetCurrentItem() const {
    return items.empty() ? nullptr : selectionOrder.front();
}

void MenuBar::Draw(ScreenBuffer* screen) {
    uint32_t left = 0, top = 0, rows = 0, columns = 0;
    if (window) {
        window->GetPosition(left, top);
        window->GetSize(rows, columns);
    }
    // The current entry is highlighted exactly while the bar has the focus.
    if (!items.empty()) selectionOrder.front()->SetFocused(focused);
    uint32_t cursor = 0;
    for (MenuItem* item : items) {
        const auto n = static_cast<uint32_t>(item->GetText().size());
        item->SetBar(this);
        item->SetPosition(cursor, 0);
        item->SetSize(1, n + 2);
        item->SetColor(color);
        item->SetFocusColor(focusColor);
        cursor += n + 2;
        item->SetWindow(window);
        item->Draw(screen);
    }
    for (uint32_t c = cursor; c < columns; ++c)
        screen->WriteCell(static_cast<int>(left + c), static_cast<int>(top), color, u' ');
}

void MenuBar::HandleKey(short key) {
    if (items.empty()) return;
    MenuItem* current = selectionOrder.front();
    if (Menu* menu = current->GetSubMenu(); menu && menu->IsVisible()) {
        menu->HandleKey(key);
        return;
    }
    switch (key) {
        case Console::kVkRight:
            RotateFocus(selectionOrder, Rotation::Forward);
            break;
        case Console::kVkLeft:
            RotateFocus(selectionOrder, Rotation::Backward);
            break;
        case Console::kVkReturn:
            current->HandleKey(key);
            break;
        default:
            break;
    }
}

bool MenuBar::ReleaseFocusOnTab() {
    if (typeid(*this) == typeid(MenuBar)) CloseMenus();
    return true;
}

}  // namespace Zavlin::Controls
