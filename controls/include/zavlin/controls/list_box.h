/// @file
/// A scrolling list of one-line items, one of them selected. The items are the list's own
/// (AddItem...) or made on demand by a program's callback (SetItemSource), so a list of millions
/// costs no more per key than a list of ten: only the rows in view are made and drawn.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zavlin::Controls {

/// A scrolling list of one-line items with one selected item.
///
/// Keys: Up and Down move the selection by one item, Page Up and Page Down by the rows in view,
/// Home and End to the first and last item, and a typed letter to the next item whose text
/// starts with it (upper or lower case alike). Enter, or a double click (two releases of the left
/// button on the same item within kDoubleClickMs), raises onClick. A click selects the item under
/// the pointer; the wheel scrolls the view by three rows and leaves the selection where it is.
///
/// When the items do not fit in the rows, the rightmost column holds a scroll bar: a track of
/// '│' with a thumb of '█' whose size and place follow the part of the list in view (both
/// glyphs have a line-drawing and an ASCII stand-in on terminals outside UTF-8: '|' and '#').
class ListBox : public Control {
  public:
    /// Makes the text of item `index` (always less than the count given with it).
    using ItemSource = std::function<std::u16string(size_t index)>;
    /// The selected index of a list without items.
    static constexpr int64_t kNoSelection = -1;
    /// The longest time between the two releases of a double click, in milliseconds of
    /// Console::GetTickCount64.
    static constexpr uint64_t kDoubleClickMs = 500;
    /// The rows one notch of the wheel scrolls.
    static constexpr uint32_t kWheelRows = 3;
    /// The most items an item source may announce (every index fits a selected index).
    static constexpr size_t kMaxItems = static_cast<size_t>(INT64_MAX);
    /// How many items after the selected one a typed letter searches in a list made by an item
    /// source (without a LetterSearch of the program's own), so that a key costs the same in a
    /// list of millions.
    static constexpr size_t kTypeAheadItems = 4096;
    /// Finds the item a typed `letter` selects, searching from the item after `selected` (round
    /// to the start): its index, or kNoSelection for none.
    using LetterSearch = std::function<int64_t(char16_t letter, size_t selected)>;

    /// An empty list of 5 rows by 20 columns; the selection shows white on blue (0x1F) while the
    /// list does not have the focus.
    ListBox();
    ~ListBox() override;

    /// Appends an item to the list's own items; the first one becomes the selected item.
    void AddItem(std::u16string text);
    /// The same, with the text in UTF-8.
    void AddItem(std::string_view utf8) { AddItem(FromUtf8(utf8)); }
    /// Inserts an item before `index` (past the end: appends); the selected item stays selected.
    void InsertItem(size_t index, std::u16string text);
    /// The same, with the text in UTF-8.
    void InsertItem(size_t index, std::string_view utf8) { InsertItem(index, FromUtf8(utf8)); }
    /// Removes the item at `index` (none past the end). Removing the selected item selects the one
    /// that took its place, or the new last one; an emptied list has no selection.
    void RemoveItem(size_t index);
    /// Removes every item, and the item source: the list is empty and has its own items again.
    void Clear();
    /// The number of items.
    size_t GetItemCount() const { return source ? sourceCount : items.size(); }
    /// The text of item `index`, empty past the end.
    std::u16string GetItem(size_t index) const;
    /// The text of item `index` in UTF-8, empty past the end.
    std::string GetItemUtf8(size_t index) const { return ToUtf8(GetItem(index)); }
    /// Shows `count` items made by `itemSource` instead of the list's own (which are dropped).
    /// Nothing is stored per item; the source is asked only for the items drawn, or searched by a
    /// typed letter (the kTypeAheadItems after the selected one, or the program's LetterSearch).
    /// A call with a new count keeps the selection and the view where they still lie within it,
    /// so a program may announce a list that grew or shrank; a count above kMaxItems is
    /// kMaxItems. While a source is set, AddItem, InsertItem and RemoveItem change nothing. A
    /// null source is Clear. The source may clear the list or set another source while it is
    /// asked for an item: the rows drawn after it follow the list as it then is.
    void SetItemSource(size_t count, ItemSource itemSource);
    /// The same, with a source that makes its items in UTF-8 (a null source is Clear).
    void SetItemSourceUtf8(size_t count, std::function<std::string(size_t index)> itemSource) {
        if (!itemSource) return SetItemSource(count, nullptr);
        SetItemSource(
            count, [make = std::move(itemSource)](size_t index) { return FromUtf8(make(index)); });
    }

    /// Sets the program's own search for a typed letter, used instead of the list's (null: the
    /// list's own again). An index it gives outside the list changes nothing.
    void SetLetterSearch(LetterSearch search) { letterSearch = std::move(search); }

    /// The selected item's index, kNoSelection for an empty list.
    int64_t GetSelectedIndex() const { return selected; }
    /// Selects an item and scrolls it into view; an index outside the list changes nothing.
    /// Raises no event.
    void SetSelectedIndex(int64_t index);
    /// The index of the item on the top row.
    size_t GetTopIndex() const { return top; }
    /// Sets the attribute of the selected item while the list does not have the focus (while it
    /// has, the selected item shows in the focus colour).
    void SetSelectionColor(uint16_t attribute) { selectionColor = attribute; }
    /// The attribute of the selected item while the list does not have the focus.
    uint16_t GetSelectionColor() const { return selectionColor; }

    /// Paints the rows in view, the selected one highlighted, and the scroll bar when needed.
    void Draw(ScreenBuffer* screen) override;
    /// Its set size, or, where none is set, its widest item (of the first thousand) with the
    /// scroll bar and a row an item (up to a screenful); it takes the whole height of a row.
    Extent GetNaturalSize() const override;
    /// A list takes the whole height of a row.
    bool FillsHeight() const override { return true; }
    /// Up and Down move the selection; Enter raises onClick.
    void HandleKey(short key) override;
    /// Page Up, Page Down, Home, End and typed letters move the selection; a click selects, a
    /// double click raises onClick, the wheel scrolls.
    bool HandleEvent(const InputEvent& event) override;
    /// The selected item's first cell, while it is in view; the list's first cell otherwise.
    CaretCell GetCaret() const override;
    /// "list box Name, 2 of 10: Item", or "..., empty"; the name from SetAccessibleName or a
    /// tied label.
    std::u16string Describe() const override;

  private:
    /// Moves the selection to `index` (clamped to the list), scrolls it into view, and raises
    /// onChange when it moved.
    void MoveTo(int64_t index);
    /// The rows that show items: the height.
    size_t PageRows() const { return height; }
    /// The first item of the last page.
    size_t LastTop() const;
    void ScrollIntoView();
    bool SelectByLetter(char16_t letter);
    /// The item under the screen cell, or kNoSelection.
    int64_t ItemAt(int column, int row) const;

    std::vector<std::u16string> items;
    ItemSource source;
    // Counts the sources set, so a draw or a search that holds a copy sees one set meanwhile.
    uint64_t sourceGeneration = 0;
    LetterSearch letterSearch;
    size_t sourceCount = 0;
    int64_t selected = kNoSelection;
    size_t top = 0;
    uint32_t drawnHeight = 0;  // the height of the last draw
    uint16_t selectionColor = 0x1F;
    // The item and the time of the last left release, for a double click.
    int64_t lastClickItem = kNoSelection;
    uint64_t lastClickTime = 0;

  public:
    /// Raised when a key or a click moves the selection; the handlers see the new index.
    Event onChange{this};
    /// Raised for every key the list gets, before it acts on it: a handler reads the key with
    /// onKey.GetKey() and calls onKey.MarkHandled() to keep it (Space to tick an item, Delete to
    /// remove one), without a class of its own.
    KeyEvent onKey{this};
    /// Raised by Enter or a double click on an item; GetSelectedIndex names it.
    Event onClick{this};

    /// Runs `action` with the selected item's index when `virtualKey` (with exactly
    /// `modifiers`) reaches the list, nothing when no item is selected; the list itself never
    /// acts on that key: `list.OnItemKey(Console::kVkDelete, [&](size_t i) { Remove(i); })`.
    HandlerToken OnItemKey(short virtualKey, std::function<void(size_t)> action,
                           uint8_t modifiers = 0) {
        return onKey.On(
            virtualKey,
            [this, run = std::move(action)] {
                if (selected >= 0) run(static_cast<size_t>(selected));
            },
            modifiers);
    }
};

}  // namespace Zavlin::Controls
