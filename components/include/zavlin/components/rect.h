/// @file
/// A rectangle of cells, the one geometry value of the toolkit.
#pragma once

#include <cstdint>

namespace Zavlin {

/// A rectangle of cells: its top-left cell (`x` the column, `y` the row) and its size.
struct Rect {
    /// First column.
    uint32_t x = 0;
    /// First row.
    uint32_t y = 0;
    /// Columns.
    uint32_t width = 0;
    /// Rows.
    uint32_t height = 0;

    /// Whether the cell (column, row) lies inside.
    constexpr bool Contains(int64_t column, int64_t row) const {
        return column >= int64_t{x} && column < int64_t{x} + width && row >= int64_t{y} &&
               row < int64_t{y} + height;
    }
    /// Whether `inner` lies wholly inside.
    constexpr bool Contains(const Rect& inner) const {
        return inner.x >= x && inner.y >= y &&
               uint64_t{inner.x} + inner.width <= uint64_t{x} + width &&
               uint64_t{inner.y} + inner.height <= uint64_t{y} + height;
    }
    /// Whether it holds no cell.
    constexpr bool Empty() const { return width == 0 || height == 0; }
    /// Every field the same.
    constexpr bool operator==(const Rect&) const = default;
};

/// A size in cells: what a control would like to be given.
struct Extent {
    /// Columns.
    uint32_t width = 0;
    /// Rows.
    uint32_t height = 0;
    /// Both the same.
    constexpr bool operator==(const Extent&) const = default;
};

}  // namespace Zavlin
