// The view of a scrolling list of rows (list box, tree, table): the selected row and the row on
// top, moved together so that the selection stays in view.
#pragma once

#include <zavlin/components/input_event.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zavlin::Controls::Rows {

// The top row of the last page, for `count` rows of which `page` are in view.
inline size_t LastTop(size_t count, size_t page) { return count > page ? count - page : 0; }

// Scrolls as little as brings `selected` (none when negative) into view.
inline void ScrollIntoView(int64_t selected, size_t& top, size_t count, size_t page) {
    if (selected < 0) return;
    const auto row = static_cast<size_t>(selected);
    const size_t rows = std::max<size_t>(page, 1);
    if (row < top) top = row;
    if (row >= top + rows) top = row - rows + 1;
    top = std::min(top, LastTop(count, page));
}

// Selects `row`, clamped to the rows, and scrolls it into view; whether the selection moved.
inline bool MoveTo(int64_t row, int64_t& selected, size_t& top, size_t count, size_t page) {
    if (count == 0) return false;
    row = std::clamp<int64_t>(row, 0, static_cast<int64_t>(count) - 1);
    const bool moved = row != selected;
    selected = row;
    ScrollIntoView(selected, top, count, page);
    return moved;
}

// The row Page Up, Page Down, Home or End moves the selection to; none for another key.
inline std::optional<int64_t> PageKeyTarget(short key, int64_t selected, size_t count,
                                            size_t page) {
    const auto rows = static_cast<int64_t>(std::max<size_t>(page, 1));
    switch (key) {
        case Console::kVkPrior:
            return selected - rows;
        case Console::kVkNext:
            return selected + rows;
        case Console::kVkHome:
            return 0;
        case Console::kVkEnd:
            return static_cast<int64_t>(count) - 1;
        default:
            return std::nullopt;
    }
}

// Scrolls the view by `rows` for a turn of the wheel, the selection left where it is; whether
// the event was one.
inline bool Wheel(const InputEvent& event, size_t& top, size_t count, size_t page, uint32_t rows) {
    if (event.action == MouseAction::WheelUp) {
        top -= std::min<size_t>(top, rows);
        return true;
    }
    if (event.action == MouseAction::WheelDown) {
        top = std::min(top + rows, LastTop(count, page));
        return true;
    }
    return false;
}

}  // namespace Zavlin::Controls::Rows
