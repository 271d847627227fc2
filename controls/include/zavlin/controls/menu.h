/// @file
/// A drop-down list of menu items in a double-line frame at column 0, row 1 of its window. Up and
/// Down move the selection (wrapping), Escape closes the menu, Enter activates the selected item
/// (it never opens the item's sub-menu: a letter, a click or the program does). While the selected
/// item's own sub-menu is open, keys go to that sub-menu instead.
#pragma once

#include <zavlin/components/focus_rotation.h>
#include <zavlin/controls/layout.h>

#include <cstdint>
#include <list>

namespace Zavlin::Controls {

class MenuItem;
class MenuBar;

/// A drop-down list of menu items, opened from a MenuItem; Up and Down move the selection, Escape
/// closes, Enter activates.
class Menu : public Layout, public ControlHolder {
  public:
    /// An empty menu; attaching it to an item with MenuItem::SetSubMenu hides it until opened.
    Menu();
    /// Never deletes its items; the bar it names forgets it.
    ~Menu() override;

    /// The menu's width follows the longest text it was given here. Null is ignored, and so is an
    /// item whose sub-menu tree already holds this menu (they would contain each other).
    void AddItem(MenuItem* item);
    /// The selected item, or null for a menu without items.
    MenuItem* GetSelectedItem() const;
    /// Sets the bar the menu belongs to (its item does so whenever it paints the menu). The bar
    /// is told, so that its destructor sets it back to null.
    void SetBar(MenuBar* value);
    /// The bar the menu belongs to, or null.
    MenuBar* GetBar() const { return bar; }
    /// The length of the longest item text.
    uint32_t GetMaxTextLength() const { return maxTextLength; }
    /// The items in display order.
    const std::list<MenuItem*>& GetItems() const { return items; }
    /// The items rotated so that the selected one is first.
    const std::list<MenuItem*>& GetSelectionOrder() const { return selectionOrder; }
    /// Whether `target` is this menu or lies below it: one of its items, an item's sub-menu, and
    /// so on down the tree.
    bool Reaches(const Control* target) const;

    /// Paints the frame and the items, the selected one highlighted, then an open sub-menu.
    void Draw(ScreenBuffer* screen) override;
    /// Up and Down select, Escape closes, Enter activates the selected item (MenuItem::Activate;
    /// its sub-menu stays closed).
    void HandleKey(short key) override;
    /// A letter alone (no Ctrl, no Alt) selects the first item that answers to it and opens its
    /// sub-menu or activates it; while a sub-menu is open, events go to it.
    bool HandleEvent(const InputEvent& event) override;
    /// The menu's frame and items, as drawn.
    bool HitTest(int x, int y) const override;
    /// The selected item's first letter, or that of the open sub-menu's selection.
    CaretCell GetCaret() const override;
    /// "menu Name, 3 of 5: Item", or the open sub-menu's description.
    std::u16string Describe() const override { return DescribeTitled(GetAccessibleName()); }
    /// The same with `title` as the menu's name (a menu bar gives the entry it opened from).
    std::u16string DescribeTitled(std::u16string_view title) const;
    /// A click at the screen cell (x, y) on this menu or an open sub-menu below it (the deepest
    /// first): an item is selected and opens its sub-menu (closes it when open) or is activated.
    /// False when the cell lies on none of them.
    bool Click(int x, int y);
    /// Makes `item` the selected one (closing the sub-menu of the one selected before).
    void Select(MenuItem* item);
    /// Up (Backward) or Down (Forward): the selection moves to the previous or next enabled item,
    /// passing over disabled ones; it stays where it is when no other item is enabled.
    void Step(Rotation direction);
    /// An item is being destroyed: it leaves both lists (the width stays).
    void ForgetControl(Control* control) override;

  protected:
    /// A menu disabled while it is open closes, with the menus open below it.
    void WhenDisabled() override;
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
