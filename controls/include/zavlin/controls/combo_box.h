/// @file
/// A drop-down list: a one-row field showing the chosen item, with a marker at its right end, and
/// a list of the items that opens below it (above where the window has no room below) over the
/// other controls. Optionally editable: the field then takes typed text that need not be an item.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// A field with a drop-down list of items, one of them (or none) chosen.
///
/// Keys while the list is closed: Enter, Alt+Down or F4 open it; Up and Down choose the item
/// before or after; a typed letter chooses the next item starting with it (an editable box takes
/// the letter into its text instead, and opens the list with the items that start with the
/// text). While it is open: Up, Down, Page Up, Page Down, Home and End move the highlight, a
/// letter jumps to the next item starting with it (an editable box: filters), Enter chooses the
/// highlighted item, Escape and Tab close the list without a change. A click on the field opens
/// or closes the list, a click on an item chooses it, a click anywhere else closes it; the wheel
/// scrolls the open list. The list closes, unchanged, when the box loses the focus, is disabled
/// or hidden.
class ComboBox : public Control {
  public:
    /// The selected index when no item is chosen.
    static constexpr int kNoSelection = -1;
    /// The most rows the open list takes by default.
    static constexpr uint32_t kDefaultListRows = 8;

    /// An empty box of one row by 20 columns, not editable; its list black on grey (0x70), the
    /// highlighted item white on blue (0x1F).
    ComboBox();
    /// A box holding `list`, the first item chosen.
    explicit ComboBox(std::vector<std::u16string> list);
    /// The same, with the items in UTF-8.
    explicit ComboBox(const std::vector<std::string>& list);
    /// A box holding the items written out: `ComboBox box({u"Praha", u"Brno"})`.
    ComboBox(std::initializer_list<std::u16string_view> list);
    /// The same, in UTF-8: `ComboBox box({"Praha", "Brno"})`.
    ComboBox(std::initializer_list<std::string_view> list);
    ~ComboBox() override;

    /// Appends an item; the first item of a box that is not editable becomes the chosen one.
    void AddItem(std::u16string item);
    /// The same, with the item in UTF-8.
    void AddItem(std::string_view utf8) { AddItem(FromUtf8(utf8)); }
    /// Replaces the items; the first is chosen (a box that is not editable), or the one that
    /// matches the edited text (an editable box). Closes the list.
    void SetItems(std::vector<std::u16string> list);
    /// The same, with the items in UTF-8.
    void SetItems(const std::vector<std::string>& list);
    /// The same, with the items written out: `box.SetItems({u"Praha", u"Brno"})`.
    void SetItems(std::initializer_list<std::u16string_view> list) {
        SetItems(std::vector<std::u16string>(list.begin(), list.end()));
    }
    /// The same, in UTF-8: `box.SetItems({"Praha", "Brno"})`.
    void SetItems(std::initializer_list<std::string_view> list);
    /// Removes every item: nothing is chosen (an editable box keeps its text). Closes the list.
    void ClearItems();
    /// The number of items.
    size_t GetItemCount() const { return items.size(); }
    /// The text of item `index`, empty past the end.
    std::u16string GetItem(size_t index) const {
        return index < items.size() ? items[index] : std::u16string();
    }
    /// The text of item `index` in UTF-8, empty past the end.
    std::string GetItemUtf8(size_t index) const { return ToUtf8(GetItem(index)); }

    /// The chosen item's index, or kNoSelection.
    int GetSelectedIndex() const { return selected; }
    /// Chooses item `index` (its text becomes the field's), or none with kNoSelection (the field
    /// is emptied); any other index changes nothing. Raises no event.
    void SetSelectedIndex(int index);
    /// The field's text: the chosen item's, or what was typed into an editable box.
    const std::u16string& GetText() const { return text; }
    /// The field's text in UTF-8.
    std::string GetTextUtf8() const { return ToUtf8(text); }
    /// Sets the field's text and chooses the item equal to it, or none. A box that is not
    /// editable shows only items: a text that is no item leaves it with none chosen and an empty
    /// field. Raises no event.
    void SetText(std::u16string value);
    /// The same, with the text in UTF-8.
    void SetText(std::string_view utf8) { SetText(FromUtf8(utf8)); }

    /// Whether the field takes typed text (it need not be an item). A box made not editable
    /// again keeps its text only when it is an item.
    void SetEditable(bool value);
    /// Whether the field takes typed text.
    bool IsEditable() const { return editable; }
    /// Where the caret of an editable box stands, in UTF-16 units from the text's start.
    size_t GetCursorIndex() const { return caret; }

    /// Whether the list is open (never while the box is hidden, disabled or unfocused).
    bool IsOpen() const { return open && visible && enabled && focused; }
    /// Opens the list of all items, the chosen one highlighted (a box without the focus, hidden
    /// or disabled stays closed).
    void OpenList();
    /// Closes the list without a change.
    void CloseList();
    /// Sets the most rows the open list takes (at least 1); more items scroll.
    void SetListRows(uint32_t rows) {
        CheckToolkitThread("ComboBox::SetListRows");
        listRows = rows > 0 ? rows : 1;
    }
    /// The most rows the open list takes.
    uint32_t GetListRows() const { return listRows; }
    /// Sets the attribute of the open list's items.
    void SetListColor(uint16_t attribute) {
        CheckToolkitThread("ComboBox::SetListColor");
        listColor = attribute;
    }
    /// The attribute of the open list's items.
    uint16_t GetListColor() const { return listColor; }
    /// Sets the attribute of the open list's highlighted item.
    void SetHighlightColor(uint16_t attribute) {
        CheckToolkitThread("ComboBox::SetHighlightColor");
        highlightColor = attribute;
    }
    /// The attribute of the open list's highlighted item.
    uint16_t GetHighlightColor() const { return highlightColor; }

    /// Paints the field with its marker, and the open list over whatever lies under it.
    void Draw(ScreenBuffer* screen) override;
    /// The open list's highlighted row, else the editable field's caret, else the field's start.
    CaretCell GetCaret() const override;
    /// "combo box name, text", and while the list is open "3 of 8: item" after it.
    std::u16string Describe() const override;
    /// The widest item and the marker, one row.
    Extent GetNaturalSize() const override;
    /// One row: it keeps its height in a row of taller controls.
    bool FillsHeight() const override { return false; }
    /// The nine keys: see HandleEvent.
    void HandleKey(short key) override;
    /// The keys, the mouse and a paste, as the class describes.
    bool HandleEvent(const InputEvent& event) override;
    /// While the list is open the box takes every mouse event of its window (a click elsewhere
    /// closes it).
    bool CapturesMouse() const override { return IsOpen(); }
    /// Tab closes an open list, unchanged, and lets the focus go.
    bool ReleaseFocusOnTab() override;
    /// The focus leaves the box: the list closes, unchanged.
    void FinishEditing() override;
    /// The field's cells, as last drawn.
    bool HitTest(int x, int y) const override;

  private:
    // The rows the open list has on the screen, as last drawn.
    struct Drop {
        int64_t x = 0, y = 0;
        uint32_t width = 0, rows = 0;
    };
    bool HandleKeyEvent(const InputEvent& event);
    bool HandleMouse(const InputEvent& event);
    // The item indexes the open list shows: all, or those an edited text filters to.
    void Filter(bool byText);
    void Choose(int index);
    void Move(int64_t to);
    void ScrollIntoView();
    bool JumpToLetter(char16_t letter);
    void Insert(std::u16string_view units);
    void Edited();
    int Find(std::u16string_view value) const;
    void HideCaret();
    Drop PlaceList(const ScreenBuffer* screen) const;

    std::vector<std::u16string> items;
    std::u16string text;
    int selected = kNoSelection;
    bool editable = false;
    bool open = false;
    std::vector<size_t> shown;  // of the open list
    size_t highlight = 0;       // in `shown`
    size_t top = 0;             // the first of `shown` in view
    std::u16string textBefore;  // the field's text when the list opened (Escape puts it back)
    size_t caret = 0;
    size_t viewStart = 0;  // the first unit of an editable field in view
    uint32_t listRows = kDefaultListRows;
    uint16_t listColor = 0x70;
    uint16_t highlightColor = 0x1F;
    Drop drop;
    uint32_t lastRows = 0;           // the rows of the list drawn before
    int64_t fieldX = 0, fieldY = 0;  // on the screen, as last drawn
    ScreenBuffer* caretScreen = nullptr;

  public:
    /// Raised when the user changes the choice, or the text of an editable box (each key that
    /// changes it); GetSelectedIndex and GetText tell the new state.
    Event onChange{this};
};

}  // namespace Zavlin::Controls
