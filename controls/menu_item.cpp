#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>

#include "letter_fold.h"

namespace Zavlin::Controls {

MenuItem::MenuItem(std::u16string value) : Button() { text = std::move(value); }

MenuItem::~MenuItem() {
    SetBar(nullptr);
    if (subMenu) Release(subMenu);
}

void MenuItem::SetBar(MenuBar* value) {
    if (value == bar) return;
    // The old bar drops the item before the new one takes it, so the two never list it together
    // through this call.
    if (bar) bar->Unlink(this);
    bar = value;
    if (bar) bar->Link(this);
}

void MenuItem::SetSubMenu(Menu* menu) {
    // A menu from which this item can be reached is refused and the old sub-menu stays: such a
    // cycle would send Draw and CloseSubMenu round without end.
    if (menu && menu->Reaches(this)) return;
    if (subMenu) Release(subMenu);
    subMenu = menu;
    if (!menu) return;
    menu->SetVisible(false);
    Hold(menu);
}

void MenuItem::ForgetControl(Control* control) {
    if (control == subMenu) subMenu = nullptr;
}

void MenuItem::WhenDisabled() {
    if (subMenu && subMenu->IsVisible()) CloseSubMenu();
}

void MenuItem::CloseSubMenu() {
    if (subMenu) {
        // The selected item closes its own sub-menu first, so a chain of open menus closes from
        // the innermost outwards.
        if (subMenu->IsVisible())
            if (MenuItem* selected = subMenu->GetSelectedItem()) selected->CloseSubMenu();
        subMenu->SetFocused(false);
        subMenu->SetVisible(false);
    }
    focused = false;
}

void MenuItem::Draw(ScreenBuffer* screen) {
    if (!screen) return;
    const uint16_t attribute = CurrentAttribute();
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);

    // Left-aligned: one blank, the text, blanks up to width + 1 cells. Centred: width cells.
    // A text longer than that is cut to the item's cells instead of running past them.
    const uint64_t cells = textCentered ? uint64_t{width} : uint64_t{width} + 1;
    const uint64_t lead = textCentered ? 0 : 1;
    const uint64_t room = cells - lead;
    uint32_t n = 0;
    const size_t units = FitColumns(text, room, &n);
    // With width 10 and a text of 4 columns, a left-aligned item has 11 cells: 1 blank, the text,
    // 6 blanks. Centred, it has 10 cells with (10 - 4) / 2 = 3 blanks in front.
    const uint64_t before = textCentered ? (width - n) / 2 : 1;

    // Blanks, the text, blanks: `cells` cells, of which only those on the screen are visited.
    const uint64_t column = uint64_t{left} + x;
    const uint64_t row = uint64_t{top} + y;
    const uint32_t visibleCells = VisibleCells(screen, column, row, cells);
    DrawTextRun(screen, column, row, cells, before, std::u16string_view(text).substr(0, units),
                attribute, CellRun{0, visibleCells}, n);

    if (subMenu && subMenu->IsVisible()) {
        // Window and bar are handed down at each draw, before the sub-menu draws. Activate later
        // asks the menu for that bar to close everything from the root.
        subMenu->SetWindow(window);
        subMenu->SetBar(bar);
        subMenu->Draw(screen);
    }
}

void MenuItem::HandleKey(short key) {
    if (!enabled) return;
    if (key == Console::kVkReturn) {
        if (!subMenu) {
            Activate();
        } else if (!subMenu->IsVisible()) {
            subMenu->SetVisible(true);
        } else {
            subMenu->HandleKey(key);
        }
    } else if (key == Console::kVkEscape) {
        // Escape only travels down to an open sub-menu; without one the item leaves the key
        // unused.
        if (subMenu && subMenu->IsVisible()) subMenu->HandleKey(key);
    }
}

char16_t MenuItem::GetHotKey() const {
    if (hotKey != 0) return hotKey;
    return text.empty() ? char16_t{0} : text.front();
}

bool MenuItem::AnswersTo(char16_t letter) const {
    const char16_t mine = GetHotKey();
    // Zero means no hot key, so an item with an empty text and no key of its own matches nothing,
    // not even a letter of zero.
    return mine != 0 && letter != 0 && FoldLetter(mine) == FoldLetter(letter);
}

void MenuItem::Choose() {
    if (!enabled) return;
    if (!subMenu) {
        Activate();
    } else {
        subMenu->SetVisible(true);
    }
}

bool MenuItem::HandleEvent(const InputEvent& event) {
    if (event.kind != InputKind::Mouse) return Button::HandleEvent(event);  // keys: HandleKey
    if (event.action != MouseAction::Release) return false;
    if (!enabled) return true;
    if (subMenu && subMenu->IsVisible()) {
        CloseSubMenu();
        focused = true;
    } else {
        Choose();
    }
    return true;
}

bool MenuItem::HitTest(int column, int row) const {
    uint32_t left = 0, top = 0;
    GetOrigin(left, top);
    const int64_t x0 = int64_t{left} + x;
    // Same cell count as in Draw: a left-aligned item of width 10 starting at column 5 answers to
    // columns 5 to 15.
    const int64_t cells = textCentered ? int64_t{width} : int64_t{width} + 1;
    return row == int64_t{top} + y && column >= x0 && column < x0 + cells;
}

void MenuItem::Activate(Menu* openIn) {
    // Without a handler the method returns before any menu is closed, so choosing such an item
    // leaves the menus open.
    if (!enabled || onClick.HandlerCount() == 0) return;
    // The handlers always run with the menus closed: the bar's, or without a bar what is known,
    // the item's own sub-menu and the menu it was chosen in.
    if (MenuBar* root = openIn ? openIn->GetBar() : bar) {
        root->CloseMenus();
    } else if (openIn) {
        CloseSubMenu();
        openIn->SetVisible(false);
        openIn->SetFocused(false);
    }
    onClick.Raise();
}

CaretCell MenuItem::GetCaret() const {
    // As Draw places the text: one cell in, or centred in the item's cells.
    if (!textCentered) return {x + 1, y};
    uint32_t n = 0;
    FitColumns(text, width, &n);
    return {x + (width > n ? (width - n) / 2 : 0), y};
}

}  // namespace Zavlin::Controls
