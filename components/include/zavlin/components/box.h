/// @file
/// The one cell rule for a framed rectangle, shared by window frames, layouts and menus.
#pragma once

#include <cstdint>

namespace Zavlin {

class ScreenBuffer;
struct Border;

/// Paints the rectangle of `height` rows and `width` columns whose top-left cell is (left, top):
/// corners and edges from `border` when it is enabled, blanks everywhere else, all in `attribute`.
void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute);

}  // namespace Zavlin
