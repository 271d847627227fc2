#include "controls/menu_bar.h"

#include <cstdint>

#include "components/window.h"
#include "controls/menu.h"
#include "controls/menu_item.h"
#include "core/screen_buffer.h"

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
    // The rest of the row, in one fill when its columns are plain screen columns.
    if (cursor < columns && uint64_t{left} + columns <= uint64_t{INT32_MAX} && top <= INT32_MAX) {
        screen->Fill(static_cast<int>(left + cursor), static_cast<int>(top),
                     static_cast<int>(columns - cursor), 1, color, u' ');
    } else {
        for (uint32_t c = cursor; c < columns; ++c)
            screen->WriteCell(static_cast<int>(left + c), static_cast<int>(top), color, u' ');
    }
}

void MenuBar::HandleKey(short key) {
    if (items.empty()) return;
    MenuItem* current = selectionOrder.front();
    if (Menu* menu = current->GetSubMenu(); menu && menu->IsVisible()) {
        menu->HandleKey(key);
        return;
    }
    switch (key) {
        case 39:  // Right
            selectionOrder.pop_front();
            selectionOrder.push_back(current);
            selectionOrder.front()->SetFocused(true);
            current->SetFocused(false);
            break;
        case 37: {  // Left
            current->SetFocused(false);
            MenuItem* previous = selectionOrder.back();
            previous->SetFocused(true);
            selectionOrder.pop_back();
            selectionOrder.push_front(previous);
            break;
        }
        case 13:
            current->HandleKey(key);
            break;
        default:
            break;
    }
}

}  // namespace Zavlin::Controls
