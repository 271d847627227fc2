#include <zavlin/components/control_watch.h>
#include <zavlin/components/focus_rotation.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <typeinfo>
#include <utility>

#include "menu_lists.h"

namespace Zavlin::Controls {

MenuBar::MenuBar() = default;

MenuBar::~MenuBar() {
    for (MenuItem* item : items) Release(item);
    // SetBar(nullptr) unlinks from the lists, so they are taken first.
    for (Menu* menu : std::exchange(menusPointingHere, {})) menu->SetBar(nullptr);
    for (MenuItem* item : std::exchange(itemsPointingHere, {})) item->SetBar(nullptr);
}

MenuItem& MenuBar::AddMenu(std::u16string title, std::initializer_list<MenuItem*> choices) {
    Menu& menu = *ownedMenus.emplace_back(std::make_unique<Menu>());
    for (MenuItem* choice : choices) menu.AddItem(choice);
    MenuItem& entry = *ownedEntries.emplace_back(std::make_unique<MenuItem>(std::move(title)));
    entry.SetSubMenu(&menu);
    AddItem(&entry);
    return entry;
}

MenuItem& MenuBar::AddMenu(std::u16string title, std::initializer_list<MenuChoice> choices) {
    MenuItem& entry = AddMenu(std::move(title), std::initializer_list<MenuItem*>{});
    for (const MenuChoice& choice : choices) {
        MenuItem& item =
            *ownedChoices.emplace_back(std::make_unique<MenuItem>(choice.text, choice.action));
        entry.GetSubMenu()->AddItem(&item);
    }
    return entry;
}

void MenuBar::AddItem(MenuItem* item) {
    if (!item) return;
    Hold(item);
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
    if (!screen) return;
    uint32_t left = 0, top = 0, rows = 0, columns = 0;
    if (window) {
        window->GetPosition(left, top);
        window->GetSize(rows, columns);
    }
    // The current entry is highlighted exactly while the bar has the focus.
    if (!items.empty()) selectionOrder.front()->SetFocused(focused);
    uint32_t cursor = 0;
    for (MenuItem* item : items) {
        const uint32_t n = TextColumns(item->GetText());
        item->SetBar(this);
        item->SetPosition(cursor, 0);
        item->SetSize(1, n + 2);
        item->SetColor(color);
        item->SetFocusColor(focusColor);
        cursor += n + 2;
        item->SetWindow(window);
        item->Draw(screen);
    }
    // The fill, over the part of the row that lies on the screen, in one run.
    if (cursor < columns) {
        const uint64_t column = uint64_t{left} + cursor;
        const uint32_t cells = VisibleCells(screen, column, top, columns - cursor);
        if (cells > 0)
            screen->Fill(static_cast<int>(column), static_cast<int>(top), static_cast<int>(cells),
                         1, color, u' ');
    }
}

void MenuBar::WhenDisabled() { CloseMenus(); }

void MenuBar::HandleKey(short key) {
    if (!enabled || items.empty()) return;
    MenuItem* current = selectionOrder.front();
    if (Menu* menu = current->GetSubMenu(); menu && menu->IsVisible()) {
        // A disabled entry's menu runs nothing: shown by the program after all, it closes.
        if (current->IsEnabled())
            menu->HandleKey(key);
        else
            CloseMenus();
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

void MenuBar::ForgetControl(Control* control) { ForgetItem(items, selectionOrder, control); }

bool MenuBar::CapturesMouse() const {
    for (const MenuItem* item : items)
        if (const Menu* menu = item->GetSubMenu(); menu && menu->IsVisible()) return true;
    return false;
}

bool MenuBar::HitTest(int column, int row) const {
    uint32_t left = 0, top = 0, rows = 0, columns = 0;
    if (window) {
        window->GetPosition(left, top);
        window->GetSize(rows, columns);
    }
    return row == int64_t{top} && column >= int64_t{left} && column < int64_t{left} + columns;
}

void MenuBar::Select(MenuItem* item) {
    if (items.empty() || std::find(items.begin(), items.end(), item) == items.end()) return;
    CloseMenus();
    while (selectionOrder.front() != item) RotateFocus(selectionOrder, Rotation::Forward);
}

bool MenuBar::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (Control::HandleEvent(event)) return true;  // the nine keys, through HandleKey
    if (items.empty()) return false;
    MenuItem* current = selectionOrder.front();
    Menu* open = current->GetSubMenu();
    if (open && !open->IsVisible()) open = nullptr;
    if (open && !current->IsEnabled()) {
        CloseMenus();
        open = nullptr;
    }
    if (event.kind == InputKind::Key) return open && open->HandleEvent(event);
    if (event.kind != InputKind::Mouse || event.action != MouseAction::Release) return false;
    if (open && open->Click(event.x, event.y)) return true;
    for (MenuItem* item : items) {
        if (!item->HitTest(event.x, event.y)) continue;
        if (item == current && open) {
            CloseMenus();
        } else {
            Select(item);
            item->Choose();
        }
        return true;
    }
    if (!open) return false;
    CloseMenus();
    return true;
}

bool MenuBar::HandleShortcut(const InputEvent& event) {
    if (event.kind != InputKind::Key || items.empty()) return false;
    if (event.Is(Console::kVkF10)) return window && window->FocusControl(this);
    if (event.modifiers != kAlt) return false;
    // A letter without a key code of its own (a Czech one) comes as its text only.
    const char16_t letter = event.key != 0 ? static_cast<char16_t>(event.key)
                                           : (event.text.size() == 1 ? event.text[0] : u'\0');
    if (letter == 0) return false;
    for (MenuItem* item : items) {
        if (!item->IsEnabled() || !item->AnswersTo(letter)) continue;
        // Taking the focus ends an open edit, whose onChange may delete or disable the entry.
        const ControlWatch entry(item);
        if (!window || !window->FocusControl(this)) return false;
        if (!entry || !item->IsEnabled()) return true;
        Select(item);
        item->Choose();
        return true;
    }
    return false;
}

bool MenuBar::ReleaseFocusOnTab() {
    if (typeid(*this) == typeid(MenuBar)) CloseMenus();
    return true;
}

Extent MenuBar::GetNaturalSize() const {
    uint32_t columns = 0;
    for (const MenuItem* item : items) columns += TextColumns(item->GetText()) + 2;
    return {columns, 1};
}

CaretCell MenuBar::GetCaret() const {
    if (items.empty()) return {x, y};
    const MenuItem* current = selectionOrder.front();
    if (const Menu* menu = current->GetSubMenu(); menu && menu->IsVisible())
        return menu->GetCaret();
    return current->GetCaret();
}

std::u16string MenuBar::Describe() const {
    if (items.empty()) return Compose(u"menu bar");
    const MenuItem* current = selectionOrder.front();
    if (const Menu* menu = current->GetSubMenu(); menu && menu->IsVisible())
        return menu->DescribeTitled(current->GetText());
    const auto at = std::find(items.begin(), items.end(), current);
    return Compose(u"menu bar", Position(static_cast<uint64_t>(std::distance(items.begin(), at)),
                                         items.size(), current->GetText()));
}

}  // namespace Zavlin::Controls
