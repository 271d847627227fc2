/// @file
/// A component's frame glyphs: style 0 none (blanks, disabled), 1 single line, 2 double line.
#pragma once

namespace Zavlin {

/// A frame style: 0 none, 1 single line, 2 double line.
using BorderStyle = int;

/// The glyphs of a component's frame; a component owns one and loads it with SetBorderStyle.
struct Border {
    /// Whether the frame is drawn with the glyphs; when clear every frame cell is a blank.
    bool enabled = false;
    /// Where a horizontal line meets the right edge.
    char16_t rightJoin = u' ';
    /// The left and right edges.
    char16_t vertical = u' ';
    /// The top-right corner.
    char16_t topRight = u' ';
    /// The bottom-right corner.
    char16_t bottomRight = u' ';
    /// The bottom-left corner.
    char16_t bottomLeft = u' ';
    /// The top-left corner.
    char16_t topLeft = u' ';
    /// Where a vertical line meets the bottom edge.
    char16_t bottomJoin = u' ';
    /// Where a vertical line meets the top edge.
    char16_t topJoin = u' ';
    /// Where a horizontal line meets the left edge.
    char16_t leftJoin = u' ';
    /// The top and bottom edges.
    char16_t horizontal = u' ';
    /// Where two lines cross.
    char16_t cross = u' ';

    /// An unknown style enables the border and keeps whatever glyphs it had.
    void SetStyle(BorderStyle style);
    /// Whether the frame is drawn with the glyphs.
    bool IsEnabled() const { return enabled; }
};

}  // namespace Zavlin
