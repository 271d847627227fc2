// The root of a window's menus: a strip of entries along the window's top row. Left and Right
// move the current entry (wrapping), Enter opens its menu or activates it; while its menu is open
// every key goes to that menu.
#pragma once

#include <list>

#include <zavlin/components/control.h>

namespace Zavlin::Controls {

class MenuItem;

class MenuBar : public Control, public ControlHolder {
  public:
    MenuBar();
    ~MenuBar() override;

    // Null is ignored.
    void AddItem(MenuItem* item);
    // Closes every open menu below the current entry and clears its highlight until the next
    // paint.
    void CloseMenus();
    // The current entry, or null for a bar without items.
    MenuItem* GetCurrentItem() const;
    const std::list<MenuItem*>& GetItems() const { return items; }
    const std::list<MenuItem*>& GetSelectionOrder() const { return selectionOrder; }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    // Leaving the bar by Tab closes its menus first, so a menu opened from the keyboard is open
    // only while its bar has the focus (not so for classes derived from it).
    bool ReleaseFocusOnTab() override;
    // An entry is being destroyed: it leaves both lists.
    void ForgetControl(Control* control) override;

  protected:
    std::list<MenuItem*> items;           // display order
    std::list<MenuItem*> selectionOrder;  // rotated; front = current
};

}  // namespace Zavlin::Controls
