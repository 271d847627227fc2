/// @file
/// One entry of a menu bar or a menu: a button that opens its sub-menu on Enter, or, without one,
/// closes the bar's menus and raises onClick. It paints its open sub-menu right after itself.
#pragma once

#include <zavlin/controls/button.h>

#include <string>

namespace Zavlin::Controls {

class Menu;
class MenuBar;

/// One entry of a menu bar or a menu: Enter opens its sub-menu, or, without one, closes the menus
/// and raises onClick.
class MenuItem : public Button, public ControlHolder {
  public:
    /// An entry showing `text`.
    explicit MenuItem(std::u16string text);
    /// Never deletes its sub-menu.
    ~MenuItem() override;

    /// Hides the menu: an attached menu starts closed. Null detaches the sub-menu. A menu in
    /// which this item already lies, directly or further down, is refused (the item is left as it
    /// was): the menus would contain each other and painting them would never end.
    void SetSubMenu(Menu* menu);
    /// The attached menu, or null.
    Menu* GetSubMenu() const { return subMenu; }
    /// Sets the bar at the root of the item's menus.
    void SetBar(MenuBar* value) { bar = value; }
    /// The bar at the root of the item's menus, or null.
    MenuBar* GetBar() const { return bar; }
    /// Whether the text is centred in the item's width (menu rows are not).
    void SetTextCentered(bool value) { textCentered = value; }
    /// Whether the text is centred.
    bool IsTextCentered() const { return textCentered; }
    /// Closes the open menus below this item, innermost first, and clears its highlight.
    void CloseSubMenu();

    /// Paints the entry and, if it is open, its sub-menu.
    void Draw(ScreenBuffer* screen) override;
    /// Enter opens the sub-menu or activates the entry; while the sub-menu is open keys go to it.
    void HandleKey(short key) override;
    /// The sub-menu is being destroyed: the item has none from then on.
    void ForgetControl(Control* control) override;

  protected:
    /// The attached menu.
    Menu* subMenu = nullptr;
    /// The bar at the root of the item's menus.
    MenuBar* bar = nullptr;
    /// The text is centred in the width.
    bool textCentered = false;

  private:
    void Activate();
};

}  // namespace Zavlin::Controls
