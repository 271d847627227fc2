#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

namespace Zavlin::Controls {

MenuItem::MenuItem(std::u16string value) : Button() { text = std::move(value); }

MenuItem::~MenuItem() = default;

void MenuItem::SetSubMenu(Menu* menu) {
    menu->SetVisible(false);
    subMenu = menu;
}

void MenuItem::CloseSubMenu() {
    if (subMenu) {
        if (subMenu->IsVisible())
            if (MenuItem* selected = subMenu->GetSelectedItem()) selected->CloseSubMenu();
        subMenu->SetFocused(false);
        subMenu->SetVisible(false);
    }
    focused = false;
}

void MenuItem::Draw(ScreenBuffer* screen) {
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);

    // Left-aligned: one blank, the text, blanks up to width + 1 cells. Centred: width cells.
    // A text longer than that is cut to the item's cells instead of running past them.
    const uint32_t cells = textCentered ? width : width + 1;
    const uint32_t lead = textCentered ? 0 : 1;
    const uint32_t room = cells > lead ? cells - lead : 0;
    const uint32_t n = text.size() < room ? static_cast<uint32_t>(text.size()) : room;
    const uint32_t before = textCentered ? (width - n) / 2 : (cells > 0 ? 1 : 0);
    const uint32_t after = cells - before - n;

    const int row = static_cast<int>(top + y);
    uint32_t column = left + x;
    auto put = [&](char16_t c) {
        screen->WriteCell(static_cast<int>(column++), row, attribute, c);
    };
    for (uint32_t i = 0; i < before; ++i) put(u' ');
    for (uint32_t i = 0; i < n; ++i) put(text[i]);
    for (uint32_t i = 0; i < after; ++i) put(u' ');

    if (subMenu && subMenu->IsVisible()) {
        subMenu->SetWindow(window);
        subMenu->SetBar(bar);
        subMenu->Draw(screen);
    }
}

void MenuItem::HandleKey(short key) {
    if (key == Console::kVkReturn) {
        if (!subMenu) {
            Activate();
        } else if (!subMenu->IsVisible()) {
            subMenu->SetVisible(true);
        } else {
            subMenu->HandleKey(key);
        }
    } else if (key == Console::kVkEscape) {
        if (subMenu && subMenu->IsVisible()) subMenu->HandleKey(key);
    }
}

void MenuItem::Activate() {
    if (onClick.HandlerCount() == 0) return;
    // The handlers always run with the bar's menus closed.
    if (bar) bar->CloseMenus();
    onClick.Raise();
}

}  // namespace Zavlin::Controls
