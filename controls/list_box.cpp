#include <zavlin/controls/list_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <string_view>

#include "letter_fold.h"
#include "row_view.h"
#include "scroll_bar.h"

namespace Zavlin::Controls {

ListBox::ListBox() {
    height = 5;
    width = 20;
}

ListBox::~ListBox() = default;

void ListBox::AddItem(std::u16string text) {
    CheckToolkitThread("ListBox::AddItem");
    if (source) return;
    items.push_back(std::move(text));
    if (selected == kNoSelection) selected = 0;
}

void ListBox::InsertItem(size_t index, std::u16string text) {
    CheckToolkitThread("ListBox::InsertItem");
    if (source) return;
    index = std::min(index, items.size());
    items.insert(items.begin() + static_cast<ptrdiff_t>(index), std::move(text));
    if (selected == kNoSelection)
        selected = 0;
    else if (static_cast<size_t>(selected) >= index)
        ++selected;
}

void ListBox::RemoveItem(size_t index) {
    CheckToolkitThread("ListBox::RemoveItem");
    if (source || index >= items.size()) return;
    items.erase(items.begin() + static_cast<ptrdiff_t>(index));
    if (items.empty()) {
        selected = kNoSelection;
        top = 0;
        return;
    }
    if (static_cast<size_t>(selected) > index) --selected;
    selected = std::min<int64_t>(selected, static_cast<int64_t>(items.size()) - 1);
    top = std::min(top, LastTop());
}

void ListBox::Clear() {
    CheckToolkitThread("ListBox::Clear");
    items.clear();
    source = nullptr;
    ++sourceGeneration;
    sourceCount = 0;
    selected = kNoSelection;
    top = 0;
    lastClickItem = kNoSelection;
}

std::u16string ListBox::GetItem(size_t index) const {
    if (index >= GetItemCount()) return {};
    if (!source) return items[index];
    // A copy: the source may replace itself while it runs.
    const ItemSource make = source;
    return make(index);
}

void ListBox::SetItemSource(size_t count, ItemSource itemSource) {
    CheckToolkitThread("ListBox::SetItemSource");
    if (!itemSource) {
        Clear();
        return;
    }
    items.clear();
    items.shrink_to_fit();
    source = std::move(itemSource);
    ++sourceGeneration;
    sourceCount = std::min(count, kMaxItems);
    count = sourceCount;
    if (count == 0) {
        selected = kNoSelection;
    } else if (selected == kNoSelection) {
        selected = 0;
    } else {
        selected = std::min<int64_t>(selected, static_cast<int64_t>(count) - 1);
    }
    top = std::min(top, LastTop());
    lastClickItem = kNoSelection;
}

void ListBox::SetSelectedIndex(int64_t index) {
    CheckToolkitThread("ListBox::SetSelectedIndex");
    if (index < 0 || static_cast<uint64_t>(index) >= GetItemCount()) return;
    selected = index;
    ScrollIntoView();
}

size_t ListBox::LastTop() const { return Rows::LastTop(GetItemCount(), PageRows()); }

void ListBox::ScrollIntoView() { Rows::ScrollIntoView(selected, top, GetItemCount(), PageRows()); }

void ListBox::MoveTo(int64_t index) {
    if (Rows::MoveTo(index, selected, top, GetItemCount(), PageRows())) onChange.Raise();
}

void ListBox::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0 || width == 0) return;
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    const size_t count = GetItemCount();
    // Made shorter (by a layout, say): the selected item stays in view.
    if (height < drawnHeight) ScrollIntoView();
    drawnHeight = height;
    top = std::min(top, LastTop());
    const bool bar = count > height;
    const uint32_t textCells = bar ? width - 1 : width;
    const uint16_t normal = enabled ? RestingColor() : disabledColor;
    const uint16_t highlight = !enabled ? disabledColor : focused ? focusColor : selectionColor;
    const uint64_t column = uint64_t{left} + x;

    // The thumb: as many rows of the track as the view is of the list, placed as the view is.
    const ScrollThumb thumb(height, count, top, LastTop());

    // The source runs on a copy, and the list is read again after each call: the source may clear
    // the list or set another source while it makes an item.
    ItemSource make = source;
    uint64_t madeBy = sourceGeneration;
    const size_t firstRow = top;
    std::u16string made;
    for (uint32_t r = 0; r < height; ++r) {
        const uint64_t row = uint64_t{originTop} + y + r;
        const CellRun cells = VisibleRun(screen, column, row, width);
        if (cells.first >= cells.end) continue;
        const size_t index = firstRow + r;
        std::u16string_view text;
        if (index < GetItemCount()) {
            if (source) {
                if (madeBy != sourceGeneration) {
                    make = source;
                    madeBy = sourceGeneration;
                }
                made = make(index);
                if (index < GetItemCount()) text = made;
            } else {
                text = items[index];
            }
        }
        const uint16_t rowAttribute = static_cast<int64_t>(index) == selected ? highlight : normal;
        DrawTextRun(screen, column, row, textCells, 0, text, rowAttribute, cells);
        if (bar && cells.Contains(width - 1)) {
            screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(row), normal,
                              thumb.Glyph(r));
        }
    }
}

void ListBox::HandleKey(short key) {
    if (!enabled) return;
    if (selected == kNoSelection) return;
    switch (key) {
        case Console::kVkUp:
            MoveTo(selected - 1);
            break;
        case Console::kVkDown:
            MoveTo(selected + 1);
            break;
        case Console::kVkReturn:
            onClick.Raise();
            break;
        default:
            break;
    }
}

bool ListBox::SelectByLetter(char16_t letter) {
    const size_t count = GetItemCount();
    if (count == 0) return false;
    if (letterSearch) {
        const LetterSearch search = letterSearch;  // a copy: it may replace itself
        const int64_t found = search(letter, static_cast<size_t>(selected));
        if (found < 0 || static_cast<uint64_t>(found) >= GetItemCount()) return false;
        MoveTo(found);
        return true;
    }
    const char16_t wanted = FoldLetter(letter);
    // From the item after the selected one, round to the selected one itself; a source is asked
    // for a window of items only, so a key costs the same however long the list.
    const size_t steps = source ? std::min(count, kTypeAheadItems) : count;
    const ItemSource make = source;
    const uint64_t madeBy = sourceGeneration;
    for (size_t step = 1; step <= steps; ++step) {
        const size_t index = (static_cast<size_t>(selected) + step) % count;
        const std::u16string text = make ? make(index) : items[index];
        if (!text.empty() && FoldLetter(text.front()) == wanted) {
            MoveTo(static_cast<int64_t>(index));
            return true;
        }
        // The source changed the list meanwhile: the search ends.
        if (GetItemCount() != count || madeBy != sourceGeneration) return false;
    }
    return false;
}

int64_t ListBox::ItemAt(int column, int row) const {
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    const int64_t x0 = int64_t{left} + x;
    const int64_t y0 = int64_t{originTop} + y;
    const bool bar = GetItemCount() > height;
    const int64_t textCells = bar ? int64_t{width} - 1 : int64_t{width};
    if (column < x0 || column >= x0 + textCells || row < y0 || row >= y0 + height)
        return kNoSelection;
    const uint64_t index = top + static_cast<uint64_t>(row - y0);
    return index < GetItemCount() ? static_cast<int64_t>(index) : kNoSelection;
}

bool ListBox::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind == InputKind::Mouse) {
        if (Rows::Wheel(event, top, GetItemCount(), PageRows(), kWheelRows)) return true;
        if (event.action != MouseAction::Release || event.button != MouseButton::Left) return false;
        const int64_t item = ItemAt(event.x, event.y);  // none off the list: the end of a drag
        if (item == kNoSelection) return true;
        const uint64_t now = Console::GetTickCount64();
        const bool twice = item == lastClickItem && now - lastClickTime <= kDoubleClickMs;
        MoveTo(item);
        if (twice) {
            lastClickItem = kNoSelection;
            onClick.Raise();
        } else {
            lastClickItem = item;
            lastClickTime = now;
        }
        return true;
    }
    // The program's own keys first (Space to tick, Delete to remove), then the nine keys
    // through HandleKey, which a list of a program's own may override.
    if (event.kind == InputKind::Key && onKey.Raise(event)) return true;
    if (Control::HandleEvent(event)) return true;
    if (event.kind != InputKind::Key || selected == kNoSelection) return false;
    if (event.modifiers & (kCtrl | kAlt)) return false;
    if (const auto target = Rows::PageKeyTarget(event.key, selected, GetItemCount(), PageRows())) {
        MoveTo(*target);
        return true;
    }
    if (event.text.size() != 1 || event.text[0] < u' ') return false;
    return SelectByLetter(event.text[0]);
}

Extent ListBox::GetNaturalSize() const {
    // A list of a million items made on demand costs what a thousand do.
    constexpr size_t kMeasured = 1000;
    constexpr uint32_t kMostRows = 50;
    const size_t count = GetItemCount();
    Extent natural{width, height};
    if (natural.height == 0)
        natural.height = static_cast<uint32_t>(std::min<size_t>(count, kMostRows));
    if (natural.width == 0) {
        uint32_t widest = 0;
        for (size_t i = 0; i < std::min(count, kMeasured); ++i)
            widest = std::max(widest, TextColumns(GetItem(i)));
        natural.width = widest + (count > natural.height ? 1 : 0);
    }
    return natural;
}

CaretCell ListBox::GetCaret() const {
    if (selected < 0 || static_cast<uint64_t>(selected) < top ||
        static_cast<uint64_t>(selected) - top >= height)
        return {x, y};
    return {x, y + static_cast<uint32_t>(static_cast<uint64_t>(selected) - top)};
}

std::u16string ListBox::Describe() const {
    const size_t count = GetItemCount();
    if (selected < 0 || static_cast<uint64_t>(selected) >= count)
        return Compose(u"list box", Word(u"empty"));
    return Compose(u"list box", Position(static_cast<uint64_t>(selected), count,
                                         GetItem(static_cast<size_t>(selected))));
}

}  // namespace Zavlin::Controls
