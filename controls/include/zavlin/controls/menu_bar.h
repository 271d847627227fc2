/// @file
/// The root of a window's menus: a strip of entries along the window's top row. Left and Right
/// move the current entry (wrapping), Enter opens its menu or activates it; while its menu is open
/// every key goes to that menu.
#pragma once

#include <zavlin/components/control.h>

#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Zavlin::Controls {

class Menu;
class MenuItem;

/// A choice of a menu that the bar makes and keeps: its text and what choosing it does.
struct MenuChoice {
    /// The item's text.
    std::u16string text;
    /// Runs when the item is chosen, once the menus have closed.
    std::function<void()> action;
};

/// The root of a window's menus, along its top row; Left and Right move the current entry, Enter
/// opens its menu or activates it.
class MenuBar : public Control, public ControlHolder {
  public:
    /// A bar without entries.
    MenuBar();
    /// Never deletes its entries. Every menu and item still naming this bar as theirs (it is set
    /// as they are painted from it) is told it has none from then on, so a menu or item that
    /// outlives its bar works on as one painted without a bar.
    ~MenuBar() override;

    /// Appends an entry; entries are shown in the order added. Null is ignored.
    void AddItem(MenuItem* item);
    /// Appends an entry `title` whose menu holds `choices` (nulls are passed over); the entry and
    /// its menu are the bar's own and go with it, the choices are not:
    /// `bar.AddMenu(u"File", {&open, &quit})`.
    MenuItem& AddMenu(std::u16string title, std::initializer_list<MenuItem*> choices);
    /// Appends an entry `title` whose menu holds items the bar makes from `choices` and keeps
    /// (they go with it): `bar.AddMenu(u"Edit", {{u"Undo", [&] { Undo(); }}})`.
    MenuItem& AddMenu(std::u16string title, std::initializer_list<MenuChoice> choices);
    /// Closes every open menu below the current entry and clears its highlight until the next
    /// paint.
    void CloseMenus();
    /// The current entry, or null for a bar without items.
    MenuItem* GetCurrentItem() const;
    /// The entries in display order.
    const std::list<MenuItem*>& GetItems() const { return items; }
    /// The entries rotated so that the current one is first.
    const std::list<MenuItem*>& GetSelectionOrder() const { return selectionOrder; }

    /// Paints the entries along the window's top row, then the open menu over everything.
    void Draw(ScreenBuffer* screen) override;
    /// The entries with their blanks, one row. The bar is drawn on its window's top edge
    /// wherever it is placed: a window's bar stays out of its layout.
    Extent GetNaturalSize() const override;
    /// Keys go to the open menu if there is one; otherwise Left and Right move, Enter opens or
    /// activates.
    void HandleKey(short key) override;
    /// While a menu is open: a letter goes to it, and a click runs or opens the item under it,
    /// opens another entry's menu, closes the open one (a click on its entry) or, anywhere else,
    /// closes the menus. A click on an entry opens its menu or activates it.
    bool HandleEvent(const InputEvent& event) override;
    /// F10 gives the bar the focus; Alt plus a letter opens the entry that answers to it (see
    /// MenuItem::SetHotKey), or activates it when it has no menu.
    bool HandleShortcut(const InputEvent& event) override;
    /// Whether a menu is open: the bar then takes every mouse event of its window.
    bool CapturesMouse() const override;
    /// The window's top row, where the bar is drawn.
    bool HitTest(int x, int y) const override;
    /// The current entry's first letter; the open menu's selected item while one is open.
    CaretCell GetCaret() const override;
    /// "menu bar, 2 of 4: Entry", or the open menu's description ("menu Entry, 3 of 5: Item").
    std::u16string Describe() const override;
    /// Makes `item` the current entry, closing the menus first.
    void Select(MenuItem* item);

    /// Leaving the bar by Tab closes its menus first, so a menu opened from the keyboard is open
    /// only while its bar has the focus (not so for classes derived from it).
    bool ReleaseFocusOnTab() override;
    /// An entry is being destroyed: it leaves both lists.
    void ForgetControl(Control* control) override;

  protected:
    /// A bar disabled while a menu is open closes it.
    void WhenDisabled() override;
    /// The entries in display order.
    std::list<MenuItem*> items;  ///< display order
    /// The entries rotated so that the current one is first.
    std::list<MenuItem*> selectionOrder;  ///< rotated; front = current

  private:
    friend class Menu;
    friend class MenuItem;
    // Menu::SetBar and MenuItem::SetBar keep these lists: whatever points back at this bar, down
    // the whole tree of menus (a menu may hang below several items, or below other bars).
    void Link(Menu* menu) { menusPointingHere.push_back(menu); }
    void Unlink(Menu* menu) { std::erase(menusPointingHere, menu); }
    void Link(MenuItem* item) { itemsPointingHere.push_back(item); }
    void Unlink(MenuItem* item) { std::erase(itemsPointingHere, item); }
    std::vector<Menu*> menusPointingHere;
    std::vector<MenuItem*> itemsPointingHere;
    // AddMenu's; the entries go first, while their menus are still there.
    std::vector<std::unique_ptr<Menu>> ownedMenus;
    std::vector<std::unique_ptr<MenuItem>> ownedEntries;
    // The second AddMenu's items; after the entries and menus, so they go first.
    std::vector<std::unique_ptr<MenuItem>> ownedChoices;
};

}  // namespace Zavlin::Controls
