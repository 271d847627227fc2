/// @file
/// Colours: the 16 console colours by name, attributes built from a foreground and a background,
/// and colours beyond them (Color::Rgb, Color::Index) for styles (<zavlin/screen/style.h>).
///
/// A cell's attribute holds the foreground colour in bits 0-3 and the background in bits 4-7;
/// a colour's number is its bits 1 blue, 2 green, 4 red and 8 bright. Numeric attributes work
/// everywhere as before: `Attribute(Colors::kWhite, Colors::kBlue)` is 0x1F.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <type_traits>

namespace Zavlin {

/// A colour: one of the sixteen console colours (what the attributes hold, and what Colors::kWhite
/// and its siblings are), one of the 256 of the xterm palette, one given by red, green and blue,
/// or the console's own. A console that cannot show a colour draws the nearest it has.
class Color {
  public:
    /// Black, the first of the sixteen.
    constexpr Color() = default;
    /// Colour `number` of the sixteen (bits: 1 blue, 2 green, 4 red, 8 bright), as the attributes
    /// number them; only the low four bits count.
    constexpr explicit Color(unsigned number) : value(Console::kColorKindAnsi | (number & 0x0Fu)) {}
    /// Colour `number` of the sixteen, as Color(number).
    static constexpr Color Ansi(unsigned number) { return Color(number); }
    /// Colour `number` of the 256 of the xterm palette (0 to 15 the sixteen in ANSI order, a
    /// 6 × 6 × 6 cube from 16, 24 greys from 232); only the low eight bits count.
    static constexpr Color Index(unsigned number) {
        return FromValue(Console::kColorKindIndex | (number & 0xFFu));
    }
    /// The colour of red, green and blue `r`, `g`, `b`.
    static constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
        return FromValue(Console::kColorKindRgb | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
    }
    /// The console's own colour for text or background, whatever it is.
    static constexpr Color Default() { return FromValue(Console::kColorKindDefault); }
    /// A colour from its value as the console calls carry it (Console::ColorValue).
    static constexpr Color FromValue(Console::ColorValue v) {
        Color c;
        c.value = v;
        return c;
    }

    /// Whether it is one of the sixteen an attribute can hold.
    constexpr bool IsAnsi() const { return Kind() == Console::kColorKindAnsi; }
    /// Whether it is one of the 256.
    constexpr bool IsIndex() const { return Kind() == Console::kColorKindIndex; }
    /// Whether it is given by red, green and blue.
    constexpr bool IsRgb() const { return Kind() == Console::kColorKindRgb; }
    /// Whether it is the console's own.
    constexpr bool IsDefault() const { return Kind() == Console::kColorKindDefault; }
    /// Its number of the sixteen or the 256, or 0xRRGGBB.
    constexpr uint32_t Number() const { return value & 0x00FFFFFFu; }
    /// Its value as the console calls carry it.
    constexpr Console::ColorValue Value() const { return value; }
    /// Its number of the sixteen, as `static_cast<unsigned>(color)` gave it when colours were
    /// only those; for any other colour its number's low bits.
    template <typename T>
    requires std::is_integral_v<T>
    constexpr explicit operator T() const { return static_cast<T>(Number()); }
    /// Same kind and value.
    constexpr bool operator==(const Color&) const = default;

  private:
    constexpr Console::ColorValue Kind() const { return value & 0xFF000000u; }
    Console::ColorValue value = Console::kColorKindAnsi;
};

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
/// the two-value SetColor(background, foreground) takes the background first. Both colours of the
/// sixteen; a colour beyond them goes in a Style.
constexpr uint16_t Attribute(Color foreground, Color background) {
    return static_cast<uint16_t>((static_cast<unsigned>(foreground) & 0x0Fu) |
                                 ((static_cast<unsigned>(background) & 0x0Fu) << 4));
}

/// The foreground colour of an attribute (bits 0-3).
constexpr Color Foreground(uint16_t attribute) { return Color(attribute & 0x0Fu); }

/// The background colour of an attribute (bits 4-7).
constexpr Color Background(uint16_t attribute) { return Color((attribute >> 4) & 0x0Fu); }

}  // namespace Zavlin
