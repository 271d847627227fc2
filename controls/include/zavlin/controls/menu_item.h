// One entry of a menu bar or a menu: a button that opens its sub-menu on Enter, or, without one,
// closes the bar's menus and raises onClick. It paints its open sub-menu right after itself.
#pragma once

#include <string>

#include <zavlin/controls/button.h>

namespace Zavlin::Controls {

class Menu;
class MenuBar;

class MenuItem : public Button, public ControlHolder {
  public:
    explicit MenuItem(std::u16string text);
    ~MenuItem() override;

    // Hides the menu: an attached menu starts closed. Null detaches the sub-menu. A menu in
    // which this item already lies, directly or further down, is refused (the item is left as it
    // was): the menus would contain each other and painting them would never end.
    void SetSubMenu(Menu* menu);
    Menu* GetSubMenu() const { return subMenu; }
    void SetBar(MenuBar* value) { bar = value; }
    MenuBar* GetBar() const { return bar; }
    void SetTextCentered(bool value) { textCentered = value; }
    bool IsTextCentered() const { return textCentered; }
    // Closes the open menus below this item, innermost first, and clears its highlight.
    void CloseSubMenu();

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    // The sub-menu is being destroyed: the item has none from then on.
    void ForgetControl(Control* control) override;

  protected:
    Menu* subMenu = nullptr;
    MenuBar* bar = nullptr;
    bool textCentered = false;

  private:
    void Activate();
};

}  // namespace Zavlin::Controls
