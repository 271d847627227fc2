// What must hold of the demonstration between any two ticks, whatever keys and characters came
// before: the windows' lists and active flags, the focus inside each shown window, every menu's
// lists, and the screen. For the fuzzer and the soak run, which call it on the loop thread (from
// a scripted action of the virtual console), where nothing else runs toolkit code meanwhile.
#pragma once

#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/platform/virtual_console.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo.h"

namespace Zavlin::Testing {

namespace Invariants {

// `order` holds the same items as `items`, rotated.
template <class T>
bool IsRotationOf(const std::list<T*>& order, const std::list<T*>& items) {
    if (order.size() != items.size()) return false;
    if (items.empty()) return true;
    std::vector<T*> a(items.begin(), items.end()), b(order.begin(), order.end());
    for (size_t shift = 0; shift < a.size(); ++shift) {
        bool same = true;
        for (size_t i = 0; i < a.size() && same; ++i) same = b[i] == a[(i + shift) % a.size()];
        if (same) return true;
    }
    return false;
}

// Items in display order and in selection order: the same, rotated; only the front of the
// selection order may be highlighted.
template <class Container>
std::string CheckItems(const Container& c, const char* what) {
    const auto& items = c.GetItems();
    const auto& order = c.GetSelectionOrder();
    if (!IsRotationOf(order, items))
        return std::string(what) + ": the selection order is not a rotation of its items";
    for (auto it = order.begin(); it != order.end(); ++it)
        if (it != order.begin() && (*it)->IsFocused())
            return std::string(what) + ": an item other than the selected one is highlighted";
    return {};
}

}  // namespace Invariants

// The first broken rule, or an empty string. `columns` x `rows` is the console's window.
inline std::string CheckDemo(Application& app, const Demo::DemoObjects& demo, int columns,
                             int rows) {
    using namespace Invariants;
    const std::list<Window*> shown = app.GetShownWindows();
    const std::list<Window*> hidden = app.GetHiddenWindows();

    // Windows: each in one list at most once; shown means visible; only the top one active.
    std::vector<Window*> all(shown.begin(), shown.end());
    all.insert(all.end(), hidden.begin(), hidden.end());
    std::sort(all.begin(), all.end());
    if (std::adjacent_find(all.begin(), all.end()) != all.end()) return "a window is listed twice";
    for (Window* w : shown)
        if (!w->IsVisible()) return "a shown window is not visible";
    for (Window* w : hidden) {
        if (w->IsVisible()) return "a hidden window is visible";
        if (w->IsFocused()) return "a hidden window is active";
    }
    for (auto it = shown.begin(); it != shown.end(); ++it)
        if ((*it)->IsFocused() != (it == shown.begin()))
            return it == shown.begin() ? "the top window is not active"
                                       : "a window below the top one is active";

    // Inside each shown window: at most one control focused, the front one.
    for (Window* w : shown) {
        const std::list<Control*> controls = w->GetControls();
        for (auto it = controls.begin(); it != controls.end(); ++it)
            if (it != controls.begin() && (*it)->IsFocused())
                return "a control other than the front one has the focus";
    }

    // Menus: consistent lists; a menu is open only below the current entry of a focused bar.
    for (const Controls::MenuBar* bar : {demo.mainBar, demo.secondBar}) {
        if (auto broken = CheckItems(*bar, "menu bar"); !broken.empty()) return broken;
        for (const Controls::MenuItem* entry : bar->GetItems()) {
            const Controls::Menu* menu = entry->GetSubMenu();
            if (!menu || !menu->IsVisible()) continue;
            if (entry != bar->GetCurrentItem())
                return "a menu is open below a bar entry not current";
            if (!bar->IsFocused()) return "a menu is open while its bar has no focus";
        }
    }
    for (const Controls::Menu* menu :
         {demo.fileMenu, demo.optionsMenu, demo.viewMenu, demo.secondOptionsMenu})
        if (auto broken = CheckItems(*menu, "menu"); !broken.empty()) return broken;

    // The screen: the grid keeps the console's size, and every picture is the whole grid.
    ScreenBuffer* screen = app.GetScreenBuffer();
    if (screen->GetGridWidth() != columns || screen->GetGridHeight() != rows)
        return "the grid changed its size";
    if (VirtualConsole::WriteCount() > 0) {
        const Console::Coord size = VirtualConsole::PictureSize();
        const Console::SmallRect region = VirtualConsole::LastWriteRegion();
        if (size.X != columns || size.Y != rows) return "a picture of another size was written";
        if (region.Left < 0 || region.Top < 0 || region.Right >= columns || region.Bottom >= rows)
            return "a picture was written outside the console's window";
    }
    return {};
}

}  // namespace Zavlin::Testing
