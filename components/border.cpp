/*
 * Supplies the characters a border is drawn with. Choosing a style copies one of three constant
 * glyph tables into the Border and sets whether it counts as enabled.
 */
#include <zavlin/components/border.h>

namespace Zavlin {

namespace {
// The tables below are filled by position, so a field moved or added here must be moved or added
// in each of them too.
struct GlyphSet {
    char16_t rightJoin, vertical, topRight, bottomRight, bottomLeft, topLeft, bottomJoin, topJoin,
        leftJoin, horizontal, cross;
};

constexpr GlyphSet kNone{u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' ', u' '};
constexpr GlyphSet kSingle{u'┤', u'│', u'┐', u'┘', u'└', u'┌', u'┴', u'┬', u'├', u'─', u'┼'};
constexpr GlyphSet kDouble{u'╣', u'║', u'╗', u'╝', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬'};

void Load(Border& b, const GlyphSet& g) {
    b.rightJoin = g.rightJoin;
    b.vertical = g.vertical;
    b.topRight = g.topRight;
    b.bottomRight = g.bottomRight;
    b.bottomLeft = g.bottomLeft;
    b.topLeft = g.topLeft;
    b.bottomJoin = g.bottomJoin;
    b.topJoin = g.topJoin;
    b.leftJoin = g.leftJoin;
    b.horizontal = g.horizontal;
    b.cross = g.cross;
}
}  // namespace

void Border::SetStyle(BorderStyle style) {
    enabled = true;
    switch (style) {
        case 0:
            // Spaces replace the glyphs of an earlier style, and the flag set above is cleared
            // again.
            Load(*this, kNone);
            enabled = false;
            break;
        case 1:
            Load(*this, kSingle);
            break;
        case 2:
            Load(*this, kDouble);
            break;
        default:
            break;
    }
}

}  // namespace Zavlin
