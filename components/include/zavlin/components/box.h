/// @file
/// The one cell rule for a framed rectangle, shared by window frames, layouts and menus.
#pragma once

#include <cstdint>

namespace Zavlin {

class ScreenBuffer;
struct Border;

/// A rectangle of screen cells, [left, right) × [top, bottom): what a control may draw on.
struct ClipRect {
    /// First column.
    uint64_t left = 0;
    /// First row.
    uint64_t top = 0;
    /// The column after the last one.
    uint64_t right = 0;
    /// The row after the last one.
    uint64_t bottom = 0;
};

/// Paints the rectangle of `height` rows and `width` columns whose top-left cell is (left, top):
/// corners and edges from `border` when it is enabled, blanks everywhere else, all in `attribute`.
void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute);
/// DrawBox, painting only the cells inside `clip` (a control's box stays inside its window).
void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute, const ClipRect& clip);

}  // namespace Zavlin
