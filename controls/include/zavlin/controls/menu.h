// A drop-down list of menu items in a double-line frame at column 0, row 1 of its window. Up and
// Down move the selection (wrapping), Escape closes the menu, Enter activates the selected item.
// While the selected item's own sub-menu is open, keys go to that sub-menu instead.
#pragma once

#include <cstdint>
#include <list>

#include <zavlin/controls/layout.h>

namespace Zavlin::Controls {

class MenuItem;
class MenuBar;

class Menu : public Layout, public ControlHolder {
  public:
    Menu();
    ~Menu() override;

    // The menu's width follows the longest text it was given here. Null is ignored, and so is an
    // item whose sub-menu tree already holds this menu (they would contain each other).
    void AddItem(MenuItem* item);
    // The selected item, or null for a menu without items.
    MenuItem* GetSelectedItem() const;
    void SetBar(MenuBar* value) { bar = value; }
    MenuBar* GetBar() const { return bar; }
    uint32_t GetMaxTextLength() const { return maxTextLength; }
    const std::list<MenuItem*>& GetItems() const { return items; }
    const std::list<MenuItem*>& GetSelectionOrder() const { return selectionOrder; }
    // Whether `target` is this menu or lies below it: one of its items, an item's sub-menu, and
    // so on down the tree.
    bool Reaches(const Control* target) const;

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    // An item is being destroyed: it leaves both lists (the width stays).
    void ForgetControl(Control* control) override;

  protected:
    uint32_t maxTextLength = 0;
    std::list<MenuItem*> items;           // display order
    std::list<MenuItem*> selectionOrder;  // rotated; front = selected
    MenuBar* bar = nullptr;
};

}  // namespace Zavlin::Controls
