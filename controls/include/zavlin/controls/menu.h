/// @file
/// A drop-down list of menu items in a double-line frame at column 0, row 1 of its window. Up and
/// Down move the selection (wrapping), Escape closes the menu, Enter activates the selected item.
/// While the selected item's own sub-menu is open, keys go to that sub-menu instead.
#pragma once

#include <cstdint>
#include <list>

#include <zavlin/controls/layout.h>

namespace Zavlin::Controls {

class MenuItem;
class MenuBar;

/// A drop-down list of menu items, opened from a MenuItem; Up and Down move the selection, Escape
/// closes, Enter activates.
class Menu : public Layout {
  public:
    /// An empty menu; attaching it to an item with MenuItem::SetSubMenu hides it until opened.
    Menu();
    /// Never deletes its items.
    ~Menu() override;

    /// The menu's width follows the longest text it was given here.
    void AddItem(MenuItem* item);
    /// The selected item, or null for a menu without items.
    MenuItem* GetSelectedItem() const;
    /// Sets the bar the menu belongs to (its item does so whenever it paints the menu).
    void SetBar(MenuBar* value) { bar = value; }
    /// The bar the menu belongs to, or null.
    MenuBar* GetBar() const { return bar; }
    /// The length of the longest item text.
    uint32_t GetMaxTextLength() const { return maxTextLength; }

    /// Paints the frame and the items, the selected one highlighted, then an open sub-menu.
    void Draw(ScreenBuffer* screen) override;
    /// Up and Down select, Escape closes, Enter activates the selected item or opens its sub-menu.
    void HandleKey(short key) override;

  protected:
    /// The length of the longest item text.
    uint32_t maxTextLength = 0;
    /// The items in display order.
    std::list<MenuItem*> items;  ///< display order
    /// The items rotated so that the selected one is first.
    std::list<MenuItem*> selectionOrder;  ///< rotated; front = selected
    /// The bar the menu belongs to.
    MenuBar* bar = nullptr;
};

}  // namespace Zavlin::Controls
