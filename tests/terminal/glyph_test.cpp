/*
 * Checks which UTF-16 units ShownCodePoint passes on unchanged and which it turns into
 * kReplacement, and how AppendUtf8 encodes a code point. Two parameterised suites take named
 * samples of either outcome from GlyphCase. A sweep over the 65536 possible units then holds the
 * general rule, and a table of runs fixes the exact borders between the two outcomes. A change to
 * the set of shown characters therefore usually has to be made in the samples and in the run table
 * together.
 */
#include "platform/terminal/glyph.h"

#include <gtest/gtest.h>

#include <string>

namespace Zavlin::Terminal {
namespace {

// The text in what serves twice: as the test's name and as the printed value when a case fails. It
// must therefore stay unique within its suite.
struct GlyphCase {
    const char* what;
    char16_t unit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GlyphCase. Without it a failure would print the bytes of the struct.
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.what; }

// The two suites share one case type but need separate fixture classes, because a fixture ties its
// list of values to its own expectation.
class ShownAsItself : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ShownAsItself, Unit) {
    EXPECT_EQ(ShownCodePoint(GetParam().unit), static_cast<char32_t>(GetParam().unit));
}

INSTANTIATE_TEST_SUITE_P(
    Glyph, ShownAsItself,
    ::testing::Values(GlyphCase{"space", u' '}, GlyphCase{"letter", u'A'}, GlyphCase{"tilde", u'~'},
                      GlyphCase{"c caron", u'č'}, GlyphCase{"R caron", u'Ř'},
                      GlyphCase{"u ring", u'ů'}, GlyphCase{"e acute", u'é'},
                      GlyphCase{"no-break space", 0x00A0}, GlyphCase{"Greek omega", u'Ω'},
                      GlyphCase{"Cyrillic zhe", u'Ж'}, GlyphCase{"en dash", u'–'},
                      GlyphCase{"euro", u'€'}, GlyphCase{"arrow", u'→'},
                      GlyphCase{"double horizontal", u'═'}, GlyphCase{"double vertical", u'║'},
                      GlyphCase{"double corner", u'╔'}, GlyphCase{"single corner", u'┘'},
                      GlyphCase{"full block", u'█'}, GlyphCase{"shade", u'░'},
                      GlyphCase{"replacement", 0xFFFD}),
    [](const auto& c) {
        // GoogleTest accepts only letters, digits and underscores here, so "no-break space"
        // becomes no_break_space.
        std::string name = c.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

class ShownAsReplacement : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(ShownAsReplacement, Unit) { EXPECT_EQ(ShownCodePoint(GetParam().unit), kReplacement); }

// The samples mix several reasons for not showing a unit: controls, marks without a width of their
// own, wide characters, emoji and halves of surrogate pairs.
INSTANTIATE_TEST_SUITE_P(
    Glyph, ShownAsReplacement,
    ::testing::Values(
        GlyphCase{"NUL", 0x00}, GlyphCase{"bell", 0x07}, GlyphCase{"backspace", 0x08},
        GlyphCase{"tab", 0x09}, GlyphCase{"line feed", 0x0A}, GlyphCase{"carriage return", 0x0D},
        GlyphCase{"escape", 0x1B}, GlyphCase{"delete", 0x7F}, GlyphCase{"C1 padding", 0x80},
        GlyphCase{"C1 next line", 0x85}, GlyphCase{"C1 CSI", 0x9B},
        GlyphCase{"soft hyphen", 0x00AD}, GlyphCase{"combining acute", 0x0301},
        GlyphCase{"combining Cyrillic", 0x0483}, GlyphCase{"unassigned Greek", 0x0378},
        GlyphCase{"Hangul jamo", 0x1100}, GlyphCase{"zero width space", 0x200B},
        GlyphCase{"zero width joiner", 0x200D}, GlyphCase{"right-to-left override", 0x202E},
        GlyphCase{"line separator", 0x2028}, GlyphCase{"double exclamation emoji", 0x203C},
        GlyphCase{"left-right arrow emoji", 0x2194}, GlyphCase{"watch emoji", 0x231A},
        GlyphCase{"play button emoji", 0x25B6}, GlyphCase{"wide square", 0x25FD},
        GlyphCase{"umbrella emoji", 0x2614}, GlyphCase{"ideographic space", 0x3000},
        GlyphCase{"hiragana", 0x3042}, GlyphCase{"CJK ideograph", 0x4E2D},
        GlyphCase{"Hangul syllable", 0xAC00}, GlyphCase{"high surrogate", 0xD83D},
        GlyphCase{"first high surrogate", 0xD800}, GlyphCase{"low surrogate", 0xDE00},
        GlyphCase{"last low surrogate", 0xDFFF}, GlyphCase{"private use", 0xE000},
        GlyphCase{"variation selector", 0xFE0F}, GlyphCase{"fullwidth A", 0xFF21},
        GlyphCase{"byte order mark", 0xFEFF}, GlyphCase{"noncharacter", 0xFFFF}),
    [](const auto& c) {
        // The same conversion as in the suite above; "right-to-left override" becomes
        // right_to_left_override.
        std::string name = c.param.what;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

TEST(Glyph, NoControlOrSurrogateUnitIsEverShownRaw) {
    // The counter is wider than the unit under test. A char16_t would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const char32_t shown = ShownCodePoint(static_cast<char16_t>(u));
        const auto code = static_cast<unsigned>(u);
        // ASSERT stops at the first bad unit, where EXPECT could print thousands of failures. The
        // number in the message is decimal, such as 155 for U+009B.
        ASSERT_TRUE(shown == u || shown == kReplacement) << code;
        // The ranges are the C0 controls, DEL together with the C1 controls, and the surrogates.
        // 0x7E and 0xA0 lie just outside and may be shown.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0xD800 && u <= 0xDFFF)) {
            ASSERT_EQ(shown, kReplacement) << code;
        }
    }
}

// The first and last unit of each run of narrow characters are shown, the units just outside
// them are not (where the next run does not start at once).
TEST(Glyph, EachNarrowRunEndsWhereItsTableSays) {
    // Both ends belong to the run, so a run of one unit has first equal to last, as 0x038C does.
    struct Run {
        char16_t first, last;
    };
    // At least one unit that is not shown lies between neighbouring runs, for example 0x00AD
    // between 0x00AC and 0x00AE. The checks below rely on this, so a new run that touches an old
    // one has to be merged with it.
    const Run runs[] = {
        {0x0020, 0x007E}, {0x00A0, 0x00AC}, {0x00AE, 0x02FF}, {0x0370, 0x0377}, {0x037A, 0x037F},
        {0x0384, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x0482}, {0x048A, 0x052F},
        {0x1E00, 0x1EFF}, {0x2010, 0x2027}, {0x2030, 0x203B}, {0x203D, 0x2048}, {0x204A, 0x205E},
        {0x20A0, 0x20BF}, {0x2190, 0x2193}, {0x219A, 0x21A8}, {0x21AB, 0x22FF}, {0x2500, 0x25A9},
        {0x25AC, 0x25B5}, {0x25B7, 0x25BF}, {0x25C1, 0x25FA}, {0xFFFD, 0xFFFD},
    };
    for (const Run& r : runs) {
        EXPECT_EQ(ShownCodePoint(r.first), char32_t{r.first}) << std::hex << unsigned{r.first};
        EXPECT_EQ(ShownCodePoint(r.last), char32_t{r.last}) << std::hex << unsigned{r.last};
        // The subtraction is done in int and cast back. It cannot wrap, as the lowest first is
        // 0x0020, which tests 0x001F.
        EXPECT_EQ(ShownCodePoint(static_cast<char16_t>(r.first - 1)), kReplacement)
            << std::hex << unsigned{r.first} - 1;
        // Keeps last + 1 from wrapping to 0 for a run that ends at 0xFFFF. The last run here ends
        // at 0xFFFD and so tests 0xFFFE.
        if (r.last < 0xFFFF) {
            EXPECT_EQ(ShownCodePoint(static_cast<char16_t>(r.last + 1)), kReplacement)
                << std::hex << unsigned{r.last} + 1;
        }
    }
}

TEST(Glyph, Utf8OfEachLength) {
    // One code point for each length from one to four bytes. U+010D, for example, splits into the
    // bits 00100 and 001101, which give C4 and 8D.
    const std::pair<char32_t, std::string> cases[] = {
        {U'A', "A"}, {U'č', "\xC4\x8D"}, {U'═', "\xE2\x95\x90"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const auto& [cp, bytes] : cases) {
        // AppendUtf8 adds to the string it is given, so each case starts with an empty one.
        std::string out;
        AppendUtf8(out, cp);
        EXPECT_EQ(out, bytes);
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
