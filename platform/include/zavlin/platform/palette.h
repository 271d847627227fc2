/// @file
/// The palettes colours are drawn from and the nearest colour of a palette by how different two
/// colours look (CIELAB, D65 white), for consoles that cannot show a colour as asked.
#pragma once

#include <zavlin/platform/console.h>

#include <array>
#include <cmath>
#include <cstdint>

/// Palettes and the nearest colour of one.
namespace Zavlin::Palette {

/// A colour as 0xRRGGBB.
using Rgb = uint32_t;

/// The sixteen as xterm shows them by default, in the attributes' numbering (1 blue, 2 green,
/// 4 red, 8 bright).
inline constexpr std::array<Rgb, 16> kXterm16 = {
    0x000000, 0x0000EE, 0x00CD00, 0x00CDCD, 0xCD0000, 0xCD00CD, 0xCDCD00, 0xE5E5E5,
    0x7F7F7F, 0x5C5CFF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

/// The sixteen of the classic Windows console, in the attributes' numbering.
inline constexpr std::array<Rgb, 16> kWindowsConsole16 = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

/// A number of the sixteen in ANSI order (1 red, 4 blue) in the attributes' order, and back: red
/// and blue trade places.
constexpr unsigned FromAnsiOrder(unsigned n) {
    return (n & 0x0A) | ((n & 1) << 2) | ((n & 4) >> 2);
}

/// Colour `index` of the 256 of xterm: the sixteen (in ANSI order, 1 red, 4 blue), a 6 × 6 × 6
/// cube from 16 and 24 greys from 232.
constexpr Rgb XtermIndexed(unsigned index) {
    index &= 0xFF;
    if (index < 16) return kXterm16[FromAnsiOrder(index)];
    if (index >= 232) {
        const unsigned grey = 8 + 10 * (index - 232);
        return (grey << 16) | (grey << 8) | grey;
    }
    const unsigned cube = index - 16;
    const auto level = [](unsigned n) { return n == 0 ? 0u : 55u + 40u * n; };
    return (level(cube / 36) << 16) | (level(cube / 6 % 6) << 8) | level(cube % 6);
}

/// A colour in CIELAB: lightness and the two opponent axes.
struct Lab {
    double l;  ///< lightness, 0 to 100
    double a;  ///< green (negative) to red
    double b;  ///< blue (negative) to yellow
};

/// `rgb` (sRGB) in CIELAB.
inline Lab ToLab(Rgb rgb) {
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear((rgb >> 16) & 0xFF), g = linear((rgb >> 8) & 0xFF),
                 b = linear(rgb & 0xFF);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

/// How different two colours look: the square of their CIELAB distance (CIE 1976).
inline double Difference(Lab p, Lab q) {
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

/// The number, from `first` to before `last`, of the colour of `palette` that looks nearest to
/// `rgb`; the lowest number where two look equally near.
template <typename Palette>
unsigned Nearest(Rgb rgb, const Palette& palette, unsigned first, unsigned last) {
    const Lab want = ToLab(rgb);
    unsigned best = first;
    double bestDifference = 1e300;
    for (unsigned i = first; i < last; ++i) {
        const double d = Difference(want, ToLab(palette(i)));
        if (d < bestDifference) {
            best = i;
            bestDifference = d;
        }
    }
    return best;
}

/// The colour of `sixteen` nearest to `rgb`, of its first `count` (8: the dim ones only).
inline unsigned NearestOf16(Rgb rgb, const std::array<Rgb, 16>& sixteen, unsigned count = 16) {
    return Nearest(
        rgb, [&](unsigned i) { return sixteen[i]; }, 0, count);
}

/// The colour of xterm's cube and greys (16 to 255) nearest to `rgb`: the first sixteen are left
/// out, since terminals show them in colours of their own.
inline unsigned NearestOf256(Rgb rgb) { return Nearest(rgb, XtermIndexed, 16, 256); }

/// What a colour value (Console::ColorValue) is in red, green and blue, the sixteen taken from
/// `sixteen`; `fallback` for the console's own colour.
constexpr Rgb ToRgb(Console::ColorValue colour, const std::array<Rgb, 16>& sixteen, Rgb fallback) {
    const uint32_t kind = colour & 0xFF000000u, value = colour & 0x00FFFFFFu;
    if (kind == Console::kColorKindAnsi) return sixteen[value & 0x0F];
    if (kind == Console::kColorKindIndex)
        return value < 16 ? sixteen[FromAnsiOrder(value)] : XtermIndexed(value);
    if (kind == Console::kColorKindRgb) return value;
    return fallback;
}

}  // namespace Zavlin::Palette
