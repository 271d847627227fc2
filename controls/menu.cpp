#include <zavlin/components/box.h>
#include <zavlin/components/focus_rotation.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/console.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "menu_lists.h"

namespace Zavlin::Controls {

Menu::Menu() = default;

Menu::~Menu() {
    SetBar(nullptr);
    for (MenuItem* item : items) Release(item);
}

void Menu::SetBar(MenuBar* value) {
    if (value == bar) return;
    if (bar) bar->Unlink(this);
    bar = value;
    if (bar) bar->Link(this);
}

void Menu::AddItem(MenuItem* item) {
    if (!item) return;
    if (const Menu* sub = item->GetSubMenu(); sub && sub->Reaches(this)) return;
    Hold(item);
    const std::u16string text = item->GetText();
    maxTextLength = std::max(maxTextLength, TextColumns(text));
    items.push_back(item);
    selectionOrder.push_back(item);
}

MenuItem* Menu::GetSelectedItem() const { return items.empty() ? nullptr : selectionOrder.front(); }

bool Menu::Reaches(const Control* target) const {
    // A menu may hang below several items, so each is searched once.
    std::vector<const Menu*> pending{this};
    std::unordered_set<const Menu*> seen{this};
    while (!pending.empty()) {
        const Menu* menu = pending.back();
        pending.pop_back();
        if (menu == target) return true;
        for (const MenuItem* item : menu->items) {
            if (item == target) return true;
            const Menu* sub = item->GetSubMenu();
            if (sub && seen.insert(sub).second) pending.push_back(sub);
        }
    }
    return false;
}

void Menu::ForgetControl(Control* control) { ForgetItem(items, selectionOrder, control); }

void Menu::Draw(ScreenBuffer* screen) {
    if (!screen || !visible) return;
    SetBorderStyle(2);  // a menu is always framed with double lines
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const auto rows = static_cast<uint32_t>(items.size()) + 2;
    DrawBox(screen, *border, left, top + 1, rows, maxTextLength + 6, color);
    if (!selectionOrder.empty()) selectionOrder.front()->SetFocused(true);
    uint32_t row = 1;
    for (MenuItem* item : items) {
        item->SetBar(bar);
        ++row;
        item->SetPosition(1, row);
        item->SetSize(1, maxTextLength + 3);
        item->SetColor(color);
        item->SetFocusColor(focusColor);
        item->SetWindow(window);
        item->Draw(screen);
    }
}

void Menu::WhenDisabled() {
    if (!items.empty()) selectionOrder.front()->CloseSubMenu();
    visible = false;
    focused = false;
}

void Menu::HandleKey(short key) {
    if (!enabled || items.empty()) return;
    MenuItem* selected = selectionOrder.front();
    if (Menu* sub = selected->GetSubMenu(); sub && sub->IsVisible()) {
        // A disabled item's menu runs nothing: shown by the program after all, it closes.
        if (selected->IsEnabled())
            sub->HandleKey(key);
        else
            selected->CloseSubMenu();
        return;
    }
    switch (key) {
        case Console::kVkUp:
            Step(Rotation::Backward);
            break;
        case Console::kVkDown:
            Step(Rotation::Forward);
            break;
        case Console::kVkEscape:  // only this menu closes
            visible = false;
            focused = false;
            break;
        case Console::kVkReturn:
            selected->Activate(this);
            break;
        default:
            break;
    }
}

bool Menu::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (Control::HandleEvent(event)) return true;  // the nine keys, through HandleKey
    if (items.empty() || event.kind != InputKind::Key) return false;
    MenuItem* selected = selectionOrder.front();
    if (Menu* sub = selected->GetSubMenu(); sub && sub->IsVisible())
        return selected->IsEnabled() && sub->HandleEvent(event);
    if (event.modifiers & (kCtrl | kAlt) || event.text.size() != 1) return false;
    for (MenuItem* item : items) {
        if (!item->IsEnabled() || !item->AnswersTo(event.text[0])) continue;
        Select(item);
        if (item->GetSubMenu()) {
            item->Choose();
        } else {
            item->Activate(this);  // as Enter on it: the menus close, then its handlers
        }
        return true;
    }
    return false;
}

bool Menu::HitTest(int column, int row) const {
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int64_t rows = static_cast<int64_t>(items.size()) + 2;
    const int64_t columns = int64_t{maxTextLength} + 6;
    return column >= int64_t{left} && column < int64_t{left} + columns && row >= int64_t{top} + 1 &&
           row < int64_t{top} + 1 + rows;
}

bool Menu::Click(int column, int row) {
    if (!enabled || items.empty()) return HitTest(column, row);
    if (Menu* sub = selectionOrder.front()->GetSubMenu();
        sub && sub->IsVisible() && selectionOrder.front()->IsEnabled() && sub->Click(column, row))
        return true;
    for (MenuItem* item : items) {
        if (!item->HitTest(column, row)) continue;
        if (!item->IsEnabled()) return true;  // on the menu, but nothing to run
        Select(item);
        item->HandleEvent(InputEvent::Mouse(MouseAction::Release, column, row));
        return true;
    }
    return HitTest(column, row);
}

void Menu::Step(Rotation direction) {
    // To the next enabled item; with none, the selection stays.
    MenuItem* const start = selectionOrder.front();
    for (size_t n = selectionOrder.size(); n > 1; --n) {
        RotateFocus(selectionOrder, direction);
        if (selectionOrder.front()->IsEnabled()) return;
    }
    while (selectionOrder.front() != start) RotateFocus(selectionOrder, Rotation::Forward);
}

void Menu::Select(MenuItem* item) {
    if (items.empty() || selectionOrder.front() == item) return;
    if (std::find(items.begin(), items.end(), item) == items.end()) return;
    selectionOrder.front()->CloseSubMenu();
    while (selectionOrder.front() != item) RotateFocus(selectionOrder, Rotation::Forward);
}

CaretCell Menu::GetCaret() const {
    if (items.empty()) return {x, y};
    const MenuItem* selected = selectionOrder.front();
    if (const Menu* sub = selected->GetSubMenu(); sub && sub->IsVisible()) return sub->GetCaret();
    return selected->GetCaret();
}

std::u16string Menu::DescribeTitled(std::u16string_view title) const {
    if (!items.empty()) {
        const MenuItem* selected = selectionOrder.front();
        if (const Menu* sub = selected->GetSubMenu(); sub && sub->IsVisible())
            return sub->DescribeTitled(selected->GetText());
    }
    std::u16string out = Word(u"menu");
    if (!title.empty()) {
        out += u' ';
        out += title;
    }
    if (items.empty()) return out;
    const MenuItem* selected = selectionOrder.front();
    const auto at = std::find(items.begin(), items.end(), selected);
    out += u", ";
    out += Position(static_cast<uint64_t>(std::distance(items.begin(), at)), items.size(),
                    selected->GetText());
    return out;
}

}  // namespace Zavlin::Controls
