// A window dump as `xwd` writes it (the X Window Dump format, version 7), read into RGB pixels:
// enough of the format for a TrueColor screen in Z pixmap form, 24 or 32 bits a pixel, which is
// what Xvfb at depth 24 gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zavlin::Testing {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row
    uint32_t At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The dump's pixels; on a dump it cannot read, an empty image and `problem` says why.
RgbImage ReadXwd(const std::string& bytes, std::string& problem);

// The colours of one character cell of a terminal `columns` x `rows` filling the image: the
// background, the colour most of the cell has, and the foreground, the most common of the
// others (the background again for a blank).
struct CellColours {
    uint32_t background;
    uint32_t foreground;
};
CellColours ColoursOfCell(const RgbImage& image, int columns, int rows, int x, int y);

}  // namespace Zavlin::Testing
