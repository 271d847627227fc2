/// @file
/// A one-row bar of the keys that work in a window ("F1 Help  F10 Menu  Alt+X Quit"), each with an
/// action run by its key or a click, and a text at its right end for the program's own state.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zavlin::Controls {

/// One item of a status bar: a key with its modifiers, the text that says what it does, and the
/// action its key or a click on it runs. An item without an action only shows the key: the key
/// goes on to whoever else takes it (the menu bar's F10).
struct StatusItem {
    /// The key `virtualKey` (a letter: its upper-case code; see <zavlin/platform/console.h>) with
    /// no modifier, shown as its name and `label`.
    StatusItem(short virtualKey, std::u16string label, std::function<void()> run = {})
        : StatusItem(virtualKey, 0, std::move(label), std::move(run)) {}
    /// The same, with the label in UTF-8.
    StatusItem(short virtualKey, std::string_view label, std::function<void()> run = {})
        : StatusItem(virtualKey, 0, FromUtf8(label), std::move(run)) {}
    /// The key with `mods` held (kShift, kCtrl, kAlt): Alt+X is `{'X', kAlt, u"Quit", ...}`.
    StatusItem(short virtualKey, uint8_t mods, std::u16string label, std::function<void()> run = {})
        : key(virtualKey), modifiers(mods), text(std::move(label)), action(std::move(run)) {}
    /// The same, with the label in UTF-8.
    StatusItem(short virtualKey, uint8_t mods, std::string_view label,
               std::function<void()> run = {})
        : StatusItem(virtualKey, mods, FromUtf8(label), std::move(run)) {}

    /// The name the bar shows for the key: "F1", "Alt+X", "Ctrl+S", "Esc", "Shift+F5".
    std::u16string KeyName() const;

    /// The virtual-key code.
    short key = 0;
    /// The modifiers that must be held, exactly (kShift, kCtrl, kAlt).
    uint8_t modifiers = 0;
    /// What the key does, shown after its name.
    std::u16string text;
    /// Run by the key or a click; none: the item only shows.
    std::function<void()> action;
};

/// A status line: items of a key and a text, the key's name highlighted, from the left, and the
/// program's own text at the right end. It sits on the bottom row of its window's interior unless
/// it is placed: by hand (a position, and a width or else to the interior's right edge; always
/// one row) or by a layout. It takes no focus (Tab passes over it).
///
/// An item's key runs its action wherever the focus is, once the focused control has passed it
/// up (a key with Alt before it, as the hotkeys go); a click on an item runs it too. The nine
/// keys (Enter, Escape, Tab, Space, Backspace, the arrows) belong to the focused control: an item
/// with one of them shows it, and only a click runs it. The items
/// shown are those set for the focused control (SetItemsFor), or the bar's own.
class StatusBar : public Control {
  public:
    /// An empty bar, black on cyan (0x30) with the keys' names in red (0x34).
    StatusBar();
    ~StatusBar() override;

    /// Appends an item to the bar's own items.
    void AddItem(StatusItem item);
    /// Replaces the bar's own items.
    void SetItems(std::vector<StatusItem> list);
    /// Removes the bar's own items.
    void ClearItems();
    /// The items shown instead of the bar's own while `control` has the focus (an empty list
    /// shows none). The control is only compared, never used: a program that destroys it calls
    /// ClearItemsFor first.
    void SetItemsFor(const Control* control, std::vector<StatusItem> list);
    /// Drops the items set for `control`: the bar's own show while it has the focus.
    void ClearItemsFor(const Control* control);
    /// The items shown now: those of the focused control, or the bar's own.
    const std::vector<StatusItem>& GetShownItems() const;

    /// The text at the right end (a cursor's line and column); it takes precedence over the
    /// items, which are left out whole where they would run into it.
    void SetText(std::u16string value);
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }
    /// The text at the right end.
    const std::u16string& GetText() const { return text; }
    /// The text at the right end in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }

    /// Sets the attribute the keys' names are drawn in.
    void SetKeyColor(uint16_t attribute) {
        CheckToolkitThread("StatusBar::SetKeyColor");
        keyColor = attribute;
    }
    /// The attribute the keys' names are drawn in.
    uint16_t GetKeyColor() const { return keyColor; }

    /// Paints the row: the items, the text at the right, the rest blank in the bar's colour.
    void Draw(ScreenBuffer* screen) override;
    /// Ignores the nine keys: they are the focused control's.
    void HandleKey(short key) override;
    /// A click on an item runs it.
    bool HandleEvent(const InputEvent& event) override;
    /// A key no one else took: the shown item with that key runs.
    bool HandleShortcut(const InputEvent& event) override;
    /// Clicks reach the bar though it takes no focus.
    bool TakesClicks() const override { return true; }
    /// Tab passes over the bar.
    bool IsTabStop() const override { return false; }
    /// Where it was last drawn.
    bool HitTest(int x, int y) const override;
    /// Its items and its text with their blanks, one row.
    Extent GetNaturalSize() const override;
    /// Takes its row from a layout, where it stays from then on.
    void Place(const Rect& area) override {
        Control::Place(area);
        laidOut = true;
    }

  private:
    // An item's cells on the row, from the bar's first column.
    struct Span {
        size_t item = 0;
        uint32_t begin = 0;
        uint32_t end = 0;
    };
    // The row the bar takes: its own rectangle, or its window's bottom interior row.
    Rect Area() const;
    // Where the shown items go in `columns` cells (those that fit whole before the text).
    std::vector<Span> Arrange(uint32_t columns) const;
    bool Run(const InputEvent& event);

    std::vector<StatusItem> items;
    std::vector<std::pair<const Control*, std::vector<StatusItem>>> perControl;
    std::u16string text;
    uint16_t keyColor = 0x34;
    bool laidOut = false;
    Rect drawn;  // on the screen, as last drawn
};

}  // namespace Zavlin::Controls
