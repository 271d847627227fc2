/*
 * Compares DrawBox with a plain statement of the rule, cell by cell over the whole 80 by 25
 * screen. Marked supplies a border whose glyphs all differ, and Expected names the glyph a cell
 * inside the box should have. The test draws each case on an emptied screen and checks glyph,
 * attribute and dirty flag.
 */
#include <gtest/gtest.h>
#include <zavlin/components/border.h>
#include <zavlin/components/box.h>
#include <zavlin/screen/screen_buffer.h>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

using BoxTest = ConsoleTest;

// Every glyph different, so that a cell drawn with the wrong one shows.
Border Marked(bool enabled) {
    Border b;
    b.enabled = enabled;
    b.topLeft = u'a';
    b.topRight = u'b';
    b.bottomLeft = u'c';
    b.bottomRight = u'd';
    b.horizontal = u'-';
    b.vertical = u'|';
    return b;
}

// The rule, cell by cell: the corners, the edges between them, blanks inside; blanks only when
// the border is off.
char16_t Expected(const Border& b, int64_t c, int64_t r, int64_t left, int64_t top, int64_t width,
                  int64_t height) {
    if (!b.enabled) return u' ';
    const bool l = c == left, rt = c == left + width - 1;
    const bool t = r == top, bt = r == top + height - 1;
    // The order of the tests decides small boxes: top before bottom, left before right. At height
    // 6 and width 1 from row 4 the column reads a, four times |, then c; at 1 by 1 it is just a.
    if (t && l) return b.topLeft;
    if (t && rt) return b.topRight;
    if (bt && l) return b.bottomLeft;
    if (bt && rt) return b.bottomRight;
    if (t || bt) return b.horizontal;
    if (l || rt) return b.vertical;
    return u' ';
}

TEST_F(BoxTest, EveryCellOfTheBoxInsideTheScreenGetsItsGlyphAndNothingElseChanges) {
    struct Case {
        uint32_t left, top, height, width;
        bool enabled;
    };
    const Case cases[] = {
        {0, 0, 25, 80, true},   {10, 4, 3, 5, true},     {10, 4, 1, 1, true},
        {10, 4, 6, 1, true},    {10, 4, 1, 9, true},     {10, 4, 2, 2, true},
        {70, 20, 10, 30, true}, {79, 24, 3, 3, true},    {85, 0, 5, 5, true},
        {0, 30, 5, 5, true},    {3, 3, 0, 5, true},      {3, 3, 5, 0, true},
        {0, 0, 25, 80, false},  {60, 10, 40, 40, false}, {0, 0, 1000, 1000, true},
    };
    for (const Case& k : cases) {
        screen()->Clear();
        // Flushed so that the dirty flag is down before the box is drawn; a set flag afterwards
        // then means that DrawBox wrote a cell.
        screen()->Flush();
        const Border border = Marked(k.enabled);
        DrawBox(screen(), border, k.left, k.top, k.height, k.width, 0x1E);
        bool any = false;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) {
                // 64 bits keep the sums from wrapping. At left 70 and width 30 the columns 70 to
                // 79 count as inside, and the right edge at 99 is never seen.
                const bool inside = c >= int64_t{k.left} && c < int64_t{k.left} + k.width &&
                                    r >= int64_t{k.top} && r < int64_t{k.top} + k.height;
                any = any || inside;
                const auto& cell = screen()->GetCells()[r * 80 + c];
                const char16_t want =
                    inside ? Expected(border, c, r, k.left, k.top, k.width, k.height) : u' ';
                ASSERT_EQ(cell.Char, want) << "box " << k.width << "x" << k.height << " at "
                                           << k.left << "," << k.top << ", cell " << c << "," << r;
                ASSERT_EQ(cell.Attributes, inside ? 0x1E : 0);
            }
        EXPECT_EQ(screen()->IsDirty(), any);
    }
}

}  // namespace
}  // namespace Zavlin::Testing
