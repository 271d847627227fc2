/// @file
/// One entry of a menu bar or a menu: a button that opens its sub-menu on Enter, or, without one,
/// closes the bar's menus and raises onClick. It paints its open sub-menu right after itself.
#pragma once

#include <zavlin/components/utf8.h>
#include <zavlin/controls/button.h>

#include <string>
#include <string_view>

namespace Zavlin::Controls {

class Menu;
class MenuBar;

/// One entry of a menu bar or a menu: Enter opens its sub-menu, or, without one, closes the menus
/// and raises onClick.
class MenuItem : public Button, public ControlHolder {
  public:
    /// An entry showing `text`.
    explicit MenuItem(std::u16string text);
    /// The same, with the text in UTF-8.
    explicit MenuItem(std::string_view utf8) : MenuItem(FromUtf8(utf8)) {}
    /// An item showing `caption` that runs `chosen` when it is chosen (the menus closed first).
    MenuItem(std::u16string caption, std::function<void()> chosen) : MenuItem(std::move(caption)) {
        onClick.AddHandler(std::move(chosen));
    }
    /// Never deletes its sub-menu; the bar it names forgets it.
    ~MenuItem() override;

    /// Hides the menu: an attached menu starts closed. Null detaches the sub-menu. A menu in
    /// which this item already lies, directly or further down, is refused (the item is left as it
    /// was): the menus would contain each other and painting them would never end.
    void SetSubMenu(Menu* menu);
    /// The attached menu, or null.
    Menu* GetSubMenu() const { return subMenu; }
    /// Sets the bar at the root of the item's menus. The bar is told, so that its destructor
    /// sets it back to null.
    void SetBar(MenuBar* value);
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
    /// A click opens the sub-menu (closes it when it is open) or activates the entry.
    bool HandleEvent(const InputEvent& event) override;
    /// The cells of the entry as drawn (one more than its width when the text is not centred).
    bool HitTest(int x, int y) const override;
    /// The text's first letter.
    CaretCell GetCaret() const override;
    /// "menu item Text".
    std::u16string Describe() const override { return Compose(u"menu item"); }

    /// Marks the letter the entry answers to (Alt plus the letter on a bar, the letter alone in
    /// an open menu); by default it answers to the first character of its text. Nothing about
    /// the text's look changes. 0 goes back to the default.
    void SetHotKey(char16_t letter) { hotKey = letter; }
    /// The letter the entry answers to, 0 for an entry without text.
    char16_t GetHotKey() const;
    /// Whether the entry answers to `letter`, upper or lower case alike.
    bool AnswersTo(char16_t letter) const;
    /// Opens the sub-menu, or, for an entry without one, activates it: the bar's menus close and
    /// onClick is raised (nothing happens without a handler).
    void Choose();
    /// Runs the entry, whether it has a sub-menu or not: the menus close, then onClick is raised.
    /// Those are the menus of the bar (that of `openIn` when given, else the entry's own) or,
    /// without a bar, the entry's sub-menu and `openIn`. Nothing happens for a disabled entry or
    /// one without handlers.
    void Activate(Menu* openIn = nullptr);
    /// The sub-menu is being destroyed: the item has none from then on.
    void ForgetControl(Control* control) override;

  protected:
    /// An item disabled while its menu is open closes it.
    void WhenDisabled() override;
    /// The attached menu.
    Menu* subMenu = nullptr;
    /// The bar at the root of the item's menus.
    MenuBar* bar = nullptr;
    /// The text is centred in the width.
    bool textCentered = false;

  private:
    char16_t hotKey = 0;
};

}  // namespace Zavlin::Controls
