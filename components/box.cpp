#include <zavlin/components/border.h>
#include <zavlin/components/box.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>
#include <array>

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

// Splits [from, to) at first, first + 1, last and last + 1. BoxGlyph looks at a column only
// through c == left, c == right and left < c < right (and at a row likewise), so every column
// of one piece, and every row of one piece, gets the same glyph.
struct Pieces {
    std::array<uint64_t, 6> at{};
    size_t count = 0;  // pieces: [at[i], at[i + 1]) for i < count
};
Pieces Split(uint64_t from, uint64_t to, uint64_t first, uint64_t last) {
    Pieces p;
    std::array<uint64_t, 6> cuts{from, to, first, first + 1, last, last + 1};
    std::sort(cuts.begin(), cuts.end());
    size_t n = 0;
    for (uint64_t cut : cuts) {
        cut = std::clamp(cut, from, to);
        if (n == 0 || cut != p.at[n - 1]) p.at[n++] = cut;
    }
    p.count = n - 1;
    return p;
}
}  // namespace

void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute) {
    DrawBox(screen, border, left, top, height, width, attribute,
            ClipRect{0, 0, screen->GetWidth(), screen->GetHeight()});
}

void DrawBox(ScreenBuffer* screen, const Border& border, uint32_t left, uint32_t top,
             uint32_t height, uint32_t width, uint16_t attribute, const ClipRect& clip) {
    const uint32_t right = left + width - 1;
    const uint32_t bottom = top + height - 1;
    // Clipped to the grid and the clip: cells outside them are not visited.
    const uint64_t rows = std::min<uint64_t>(screen->GetHeight(), clip.bottom);
    const uint64_t columns = std::min<uint64_t>(screen->GetWidth(), clip.right);
    const uint64_t rowFrom = std::max<uint64_t>(top, clip.top);
    const uint64_t columnFrom = std::max<uint64_t>(left, clip.left);
    const uint64_t rowEnd = std::min<uint64_t>(uint64_t{top} + height, rows);
    const uint64_t columnEnd = std::min<uint64_t>(uint64_t{left} + width, columns);
    if (rowEnd <= rowFrom || columnEnd <= columnFrom) return;
    // Rectangles of one glyph each, filled as a whole. The cells and what they hold are those
    // of a walk over every cell; the grid holds nothing else, so the order of filling is free.
    const Pieces bands = Split(rowFrom, rowEnd, top, bottom);
    const Pieces runs = Split(columnFrom, columnEnd, left, right);
    for (size_t b = 0; b < bands.count; ++b) {
        const auto r = static_cast<uint32_t>(bands.at[b]);
        const auto bandRows = static_cast<int>(bands.at[b + 1] - bands.at[b]);
        for (size_t k = 0; k < runs.count; ++k) {
            const auto c = static_cast<uint32_t>(runs.at[k]);
            screen->Fill(static_cast<int>(c), static_cast<int>(r),
                         static_cast<int>(runs.at[k + 1] - runs.at[k]), bandRows, attribute,
                         BoxGlyph(border, c, r, left, top, right, bottom));
        }
    }
}

}  // namespace Zavlin
