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

class Menu : public Layout {
  public:
    Menu();
    ~Menu() override;

    // The menu's width follows the longest text it was given here.
    void AddItem(MenuItem* item);
    // The selected item, or null for a menu without items.
    MenuItem* GetSelectedItem() const;
    void SetBar(MenuBar* value) { bar = value; }
    MenuBar* GetBar() const { return bar; }
    uint32_t GetMaxTextLength() const { return maxTextLength; }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;

  protected:
    uint32_t maxTextLength = 0;
    std::list<MenuItem*> items;           // display order
    std::list<MenuItem*> selectionOrder;  // rotated; front = selected
    MenuBar* bar = nullptr;
};

}  // namespace Zavlin::Controls
