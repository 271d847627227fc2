#include <zavlin/controls/list_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <string_view>

#include "letter_fold.h"

namespace Zavlin::Controls {

namespace {
constexpr char16_t kTrack = u'│';
constexpr char16_t kThumb = u'█';
}  // namespace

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
    sourceCount = 0;
    selected = kNoSelection;
    top = 0;
    lastClickItem = kNoSelection;
}

std::u16string ListBox::GetItem(size_t index) const {
    if (index >= GetItemCount()) return {};
    return source ? source(index) : items[index];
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
    sourceCount = count;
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

size_t ListBox::LastTop() const {
    const size_t count = GetItemCount();
    return count > PageRows() ? count - PageRows() : 0;
}

void ListBox::ScrollIntoView() {
    if (selected == kNoSelection) return;
    const auto index = static_cast<size_t>(selected);
    const size_t rows = std::max<size_t>(PageRows(), 1);
    if (index < top) top = index;
    if (index >= top + rows) top = index - rows + 1;
    top = std::min(top, LastTop());
}

void ListBox::MoveTo(int64_t index) {
    const size_t count = GetItemCount();
    if (count == 0) return;
    index = std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1);
    const bool moved = index != selected;
    selected = index;
    ScrollIntoView();
    if (moved) onChange.Raise();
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
    const uint16_t normal = enabled ? color : disabledColor;
    const uint16_t highlight = !enabled ? disabledColor : focused ? focusColor : selectionColor;
    const uint64_t column = uint64_t{left} + x;

    // The thumb: as many rows of the track as the view is of the list, placed as the view is.
    uint64_t thumbRows = 0, thumbAt = 0;
    if (bar) {
        thumbRows = std::clamp<uint64_t>(
            static_cast<uint64_t>(static_cast<long double>(height) * height / count), 1, height);
        const uint64_t span = height - thumbRows;
        const size_t lastTop = LastTop();
        thumbAt = top >= lastTop
                      ? span
                      : std::min<uint64_t>(
                            span ? span - 1 : 0,
                            static_cast<uint64_t>(static_cast<long double>(top) * span / lastTop));
    }

    std::u16string made;
    for (uint32_t r = 0; r < height; ++r) {
        const uint64_t row = uint64_t{originTop} + y + r;
        const CellRun cells = VisibleRun(screen, column, row, width);
        if (cells.first >= cells.end) continue;
        const size_t index = top + r;
        std::u16string_view text;
        if (index < count) {
            if (source) {
                made = source(index);
                text = made;
            } else {
                text = items[index];
            }
        }
        const uint16_t rowAttribute = static_cast<int64_t>(index) == selected ? highlight : normal;
        DrawTextRun(screen, column, row, textCells, 0, text, rowAttribute, cells);
        if (bar && cells.Contains(width - 1)) {
            const bool thumb = r >= thumbAt && r < thumbAt + thumbRows;
            screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(row), normal,
                              thumb ? kThumb : kTrack);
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
    const char16_t wanted = FoldLetter(letter);
    // From the item after the selected one, round to the selected one itself.
    for (size_t step = 1; step <= count; ++step) {
        const size_t index = (static_cast<size_t>(selected) + step) % count;
        const std::u16string text = GetItem(index);
        if (!text.empty() && FoldLetter(text.front()) == wanted) {
            MoveTo(static_cast<int64_t>(index));
            return true;
        }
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
        if (event.action == MouseAction::WheelUp || event.action == MouseAction::WheelDown) {
            top = event.action == MouseAction::WheelUp ? top - std::min<size_t>(top, kWheelRows)
                                                       : std::min(top + kWheelRows, LastTop());
            return true;
        }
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
    const auto page = static_cast<int64_t>(std::max<size_t>(PageRows(), 1));
    switch (event.key) {
        case Console::kVkPrior:
            MoveTo(selected - page);
            return true;
        case Console::kVkNext:
            MoveTo(selected + page);
            return true;
        case Console::kVkHome:
            MoveTo(0);
            return true;
        case Console::kVkEnd:
            MoveTo(static_cast<int64_t>(GetItemCount()) - 1);
            return true;
        default:
            break;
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
