/// @file
/// How a cell is drawn: its two colours, of any kind, and the text's emphasis.
#pragma once

#include <zavlin/screen/colors.h>

#include <cstdint>
#include <optional>

namespace Zavlin {

/// How a cell is drawn. A style of two of the sixteen colours and no emphasis is exactly a
/// console attribute and draws as that attribute.
struct Style {
    Color foreground = Color::Default();  ///< the text's colour
    Color background = Color::Default();  ///< the cell's colour
    bool bold = false;                    ///< bold text
    bool italic = false;                  ///< italic text
    bool underline = false;               ///< underlined text
    bool reverse = false;                 ///< the two colours swapped

    /// The style an attribute of the sixteen colours draws: its colours and no emphasis.
    static constexpr Style FromAttribute(uint16_t attribute) {
        return {Foreground(attribute), Background(attribute)};
    }
    /// The attribute this style is, when it is one: two of the sixteen and no emphasis.
    constexpr std::optional<uint16_t> AsAttribute() const {
        if (!foreground.IsAnsi() || !background.IsAnsi() || bold || italic || underline || reverse)
            return std::nullopt;
        return Attribute(foreground, background);
    }
    /// Same colours and emphasis.
    constexpr bool operator==(const Style&) const = default;
};

}  // namespace Zavlin
