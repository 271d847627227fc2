#include <zavlin/components/box.h>

#include <zavlin/components/border.h>
#include <zavlin/screen/screen_buffer.h>

namespace Zavlin {

namespace {
char16_t BoxGlyph(const Border& b, uint32_t c, uint32_t r, uint32_t left, uint32_t top,
                  uint32_t right, uint32_t bottom) {
    if (!b.IsEnabled()) return u' ';
    if (c == left && r == top) return b.topLeft;
    if (left < c && c < right && (r == top || r == bottom)) return b.horizontal;
    if (c == right && r == top) return b.topRight;
    if ((c == left || c == right) && top < r && r < bottom) return b.vertical;
    if (c == left && r == bottom) return b.bottomLeft;
    if (c == right && r == bottom) return b.bottomRight;
    return u' ';
}
}  // namespace

void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute) {
    const uint32_t right = left + width - 1;
    const uint32_t bottom = top + height - 1;
    // Clipped to the grid: rows and columns past it cannot be written, so they are not visited.
    const uint32_t rows = screen->GetHeight();
    const uint32_t columns = screen->GetWidth();
    for (uint32_t r = top; r - top < height && r < rows; ++r)
        for (uint32_t c = left; c - left < width && c < columns; ++c)
            screen->WriteCell(static_cast<int>(c), static_cast<int>(r), attribute,
                              BoxGlyph(border, c, r, left, top, right, bottom));
}

}  // namespace Zavlin
