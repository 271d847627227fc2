/*
 * Clips the target rectangle to the region, the screen and the available source cells, then copies
 * what remains row by row between two row-major grids whose widths may differ.
 */
#include "platform/terminal/write_region.h"

#include <algorithm>
#include <cstddef>

namespace Zavlin::Terminal {

std::optional<Console::SmallRect> CopyRegion(Console::CharInfo* picture, Console::Coord screen,
                                             const Console::CharInfo* buffer,
                                             Console::Coord bufferSize, Console::Coord bufferCoord,
                                             Console::SmallRect region) {
    if (bufferCoord.X < 0 || bufferCoord.Y < 0) return std::nullopt;
    const int left = std::max<int>(region.Left, 0);
    const int top = std::max<int>(region.Top, 0);
    // Bounds are inclusive, hence each -1. With region.Left -2, bufferSize.X 5 and bufferCoord.X
    // 1, the source ends at screen column 1.
    const int right =
        std::min<int>({region.Right, screen.X - 1, region.Left + bufferSize.X - bufferCoord.X - 1});
    const int bottom =
        std::min<int>({region.Bottom, screen.Y - 1, region.Top + bufferSize.Y - bufferCoord.Y - 1});
    // An empty grid or a bufferCoord past its end also lands here, so the copy's width is at least
    // 1.
    if (right < left || bottom < top) return std::nullopt;
    for (int y = top; y <= bottom; ++y) {
        // Cells clipped at the left or top are skipped in the source too: in that example, column
        // 0 reads source column 3.
        const Console::CharInfo* from = buffer +
                                        static_cast<size_t>(bufferCoord.Y + y - region.Top) *
                                            static_cast<size_t>(bufferSize.X) +
                                        static_cast<size_t>(bufferCoord.X + left - region.Left);
        std::copy(from, from + (right - left + 1),
                  picture + static_cast<size_t>(y) * static_cast<size_t>(screen.X) +
                      static_cast<size_t>(left));
    }
    return Console::SmallRect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                              static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
}

}  // namespace Zavlin::Terminal
