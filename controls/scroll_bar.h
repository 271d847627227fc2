// The vertical scroll bar of the lists (list box, tree, table): a track with a thumb whose size
// and place follow the part of the items in view.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Zavlin::Controls {

inline constexpr char16_t kScrollTrack = u'│';
inline constexpr char16_t kScrollThumb = u'█';

// The rows of a bar `rows` high that hold the thumb, for `count` items of which `rows` are in
// view from `top` (at most `lastTop`, the top of the last page).
struct ScrollThumb {
    uint64_t at = 0;
    uint64_t rows = 0;

    ScrollThumb(uint64_t rows_, uint64_t count, uint64_t top, uint64_t lastTop) {
        if (count <= rows_ || rows_ == 0) return;
        rows = std::clamp<uint64_t>(
            static_cast<uint64_t>(static_cast<long double>(rows_) * rows_ / count), 1, rows_);
        const uint64_t span = rows_ - rows;
        at = top >= lastTop
                 ? span
                 : std::min<uint64_t>(
                       span ? span - 1 : 0,
                       static_cast<uint64_t>(static_cast<long double>(top) * span / lastTop));
    }
    // The glyph of bar row `r`.
    char16_t Glyph(uint64_t r) const {
        return r >= at && r < at + rows ? kScrollThumb : kScrollTrack;
    }
};

}  // namespace Zavlin::Controls
