// A component's frame glyphs: style 0 none (blanks, disabled), 1 single line, 2 double line.
#pragma once

namespace Zavlin {

using BorderStyle = int;

struct Border {
    bool enabled = false;
    char16_t rightJoin = u' ';
    char16_t vertical = u' ';
    char16_t topRight = u' ';
    char16_t bottomRight = u' ';
    char16_t bottomLeft = u' ';
    char16_t topLeft = u' ';
    char16_t bottomJoin = u' ';
    char16_t topJoin = u' ';
    char16_t leftJoin = u' ';
    char16_t horizontal = u' ';
    char16_t cross = u' ';

    // An unknown style enables the border and keeps whatever glyphs it had.
    void SetStyle(BorderStyle style);
    bool IsEnabled() const { return enabled; }
};

}  // namespace Zavlin
