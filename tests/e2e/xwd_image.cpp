/*
 * Turns the bytes of an xwd dump into RGB pixels, then picks the two main colours out of one
 * character cell. ReadXwd decodes the header first, since the checks, the start of the pixels and
 * the channel masks all come from it. It then assembles each pixel in the dump's byte order and
 * scales its channels to 0xRRGGBB. ColoursOfCell works on the finished image alone by counting its
 * pixels. No state is kept between calls.
 */
#include "xwd_image.h"

#include <bit>
#include <map>

namespace Zavlin::Testing {
namespace {

// The header's fields, each a 32-bit number in big-endian order.
enum Field {
    // The order is the header's own: each value is an index into h, found at byte 4 times the
    // index.
    kHeaderSize,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColourCount,
    kFieldCount = 25,
};
constexpr uint32_t kZPixmap = 2;
constexpr uint32_t kTrueColor = 4;
constexpr size_t kColourSize = 12;  // an entry of the colour map that follows the header

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Without the cast, a byte such as 0xcd could be sign-extended where char is signed and set
    // all the higher bits.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// The mask's bits of the pixel, scaled to 0-255.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask would make max zero and the division below fail.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    // For mask 0xf800 the shift is 11 and max is 31, so a field of 16 gives 16 * 255 / 31 = 131.
    return ((pixel & mask) >> shift) * 255 / max;
}

}  // namespace

RgbImage ReadXwd(const std::string& bytes, std::string& problem) {
    if (bytes.size() < kFieldCount * 4) {
        problem = "shorter than an XWD header";
        return {};
    }
    uint32_t h[kFieldCount];
    for (size_t i = 0; i < kFieldCount; ++i) h[i] = BigEndian(bytes, i * 4);
    if (h[kFileVersion] != 7 || h[kPixmapFormat] != kZPixmap || h[kVisualClass] != kTrueColor ||
        (h[kBitsPerPixel] != 24 && h[kBitsPerPixel] != 32)) {
        problem = "not a TrueColor Z pixmap of 24 or 32 bits a pixel, version 7";
        return {};
    }
    // The header size is read from the dump because the window's name follows the fixed fields.
    const size_t data = h[kHeaderSize] + size_t{h[kColourCount]} * kColourSize;
    const size_t perPixel = h[kBitsPerPixel] / 8;
    const bool msbFirst = h[kByteOrder] != 0;
    RgbImage image;
    image.width = static_cast<int>(h[kPixmapWidth]);
    image.height = static_cast<int>(h[kPixmapHeight]);
    const auto width = static_cast<size_t>(h[kPixmapWidth]);
    const auto height = static_cast<size_t>(h[kPixmapHeight]);
    // A row may be padded, so rows are stepped by bytes per line, not by width.
    if (bytes.size() < data + size_t{h[kBytesPerLine]} * height ||
        h[kBytesPerLine] < width * perPixel) {
        problem = "fewer pixels than the header says";
        return {};
    }
    image.pixels.reserve(width * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            const size_t at = data + size_t{h[kBytesPerLine]} * y + perPixel * x;
            uint32_t pixel = 0;
            for (size_t i = 0; i < perPixel; ++i) {
                const uint32_t byte = static_cast<uint8_t>(bytes[at + i]);
                pixel |= msbFirst ? byte << (8 * (perPixel - 1 - i)) : byte << (8 * i);
            }
            image.pixels.push_back(Channel(pixel, h[kRedMask]) << 16 |
                                   Channel(pixel, h[kGreenMask]) << 8 |
                                   Channel(pixel, h[kBlueMask]));
        }
    return image;
}

CellColours ColoursOfCell(const RgbImage& image, int columns, int rows, int x, int y) {
    const int w = image.width / columns, h = image.height / rows;
    std::map<uint32_t, int> counts;
    for (int j = y * h; j < (y + 1) * h; ++j)
        for (int i = x * w; i < (x + 1) * w; ++i) ++counts[image.At(i, j)];
    CellColours c{0, 0};
    int most = 0, second = 0;
    // The map is ordered by colour, so on a tie the lowest value wins.
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            c.background = colour;
        }
    c.foreground = c.background;
    for (const auto& [colour, n] : counts)
        if (colour != c.background && n > second) {
            second = n;
            c.foreground = colour;
        }
    return c;
}

}  // namespace Zavlin::Testing
