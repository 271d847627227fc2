/// @file
/// The 16 console colours by name, and attributes built from a foreground and a background.
///
/// A cell's attribute holds the foreground colour in bits 0-3 and the background in bits 4-7;
/// a colour's number is its bits 1 blue, 2 green, 4 red and 8 bright. Numeric attributes work
/// everywhere as before: `Attribute(Colors::kWhite, Colors::kBlue)` is 0x1F.
#pragma once

#include <cstdint>

namespace Zavlin {

/// A console colour, 0 to 15 (bits: 1 blue, 2 green, 4 red, 8 bright).
enum class Color : uint8_t {};

/// The 16 colours, in the console's numbering.
namespace Colors {
inline constexpr Color kBlack{0};           ///< black
inline constexpr Color kBlue{1};            ///< blue
inline constexpr Color kGreen{2};           ///< green
inline constexpr Color kCyan{3};            ///< cyan
inline constexpr Color kRed{4};             ///< red
inline constexpr Color kMagenta{5};         ///< magenta
inline constexpr Color kYellow{6};          ///< dark yellow (brown on some consoles)
inline constexpr Color kGray{7};            ///< light grey, the plain "white"
inline constexpr Color kDarkGray{8};        ///< dark grey (bright black)
inline constexpr Color kBrightBlue{9};      ///< bright blue
inline constexpr Color kBrightGreen{10};    ///< bright green
inline constexpr Color kBrightCyan{11};     ///< bright cyan
inline constexpr Color kBrightRed{12};      ///< bright red
inline constexpr Color kBrightMagenta{13};  ///< bright magenta
inline constexpr Color kBrightYellow{14};   ///< bright yellow
inline constexpr Color kWhite{15};          ///< bright white
}  // namespace Colors

/// The attribute that draws `foreground` on `background`, for SetColor(attribute),
/// SetFocusColor(attribute) and ScreenBuffer::WriteCell. Mind the order: foreground first, while
/// the two-value SetColor(background, foreground) takes the background first.
constexpr uint16_t Attribute(Color foreground, Color background) {
    return static_cast<uint16_t>((static_cast<unsigned>(foreground) & 0x0Fu) |
                                 ((static_cast<unsigned>(background) & 0x0Fu) << 4));
}

/// The foreground colour of an attribute (bits 0-3).
constexpr Color Foreground(uint16_t attribute) { return Color(attribute & 0x0Fu); }

/// The background colour of an attribute (bits 4-7).
constexpr Color Background(uint16_t attribute) { return Color((attribute >> 4) & 0x0Fu); }

}  // namespace Zavlin
