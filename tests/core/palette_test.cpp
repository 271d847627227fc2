#include <gtest/gtest.h>
#include <zavlin/platform/palette.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/screen/style.h>
#include <zavlin/screen/style_table.h>

#include <cmath>

namespace Zavlin::Testing {
namespace {

using Palette::kWindowsConsole16;
using Palette::kXterm16;

TEST(Palette, CielabOfKnownColours) {
    struct Case {
        Palette::Rgb rgb;
        double l, a, b;
    };
    const Case cases[] = {
        {0x000000, 0, 0, 0},
        {0xFFFFFF, 100, 0, 0},
        {0xFF0000, 53.23, 80.11, 67.22},
        {0x00FF00, 87.74, -86.18, 83.18},
        {0x0000FF, 32.30, 79.19, -107.86},
    };
    for (const Case& c : cases) {
        const Palette::Lab lab = Palette::ToLab(c.rgb);
        EXPECT_NEAR(lab.l, c.l, 0.05) << std::hex << c.rgb;
        EXPECT_NEAR(lab.a, c.a, 0.05) << std::hex << c.rgb;
        EXPECT_NEAR(lab.b, c.b, 0.05) << std::hex << c.rgb;
    }
}

TEST(Palette, TheXterm256AreTheSixteenTheCubeAndTheGreys) {
    EXPECT_EQ(Palette::XtermIndexed(1), 0xCD0000u);  // ANSI red
    EXPECT_EQ(Palette::XtermIndexed(4), 0x0000EEu);  // ANSI blue
    EXPECT_EQ(Palette::XtermIndexed(16), 0x000000u);
    EXPECT_EQ(Palette::XtermIndexed(67), 0x5F87AFu);
    EXPECT_EQ(Palette::XtermIndexed(231), 0xFFFFFFu);
    EXPECT_EQ(Palette::XtermIndexed(232), 0x080808u);
    EXPECT_EQ(Palette::XtermIndexed(255), 0xEEEEEEu);
}

// The nearest of each palette, by CIELAB distance: where it differs from the nearest by plain
// red, green and blue is where the metric matters (a steel blue is the 256's 24, not 60).
TEST(Palette, NearestColoursOfEachPalette) {
    struct Case {
        Palette::Rgb rgb;
        unsigned of256, ofXterm16, ofXterm8, ofWindows16;
    };
    const Case cases[] = {
        {0x336699, 24, 8, 0, 8},     // steel blue: darker than any blue of the sixteen
        {0xEEDDCC, 254, 7, 7, 15},   // sand
        {0xFFA500, 214, 6, 6, 6},    // orange
        {0x800000, 88, 4, 4, 4},     // maroon
        {0x1E1E1E, 234, 0, 0, 0},    // near black
        {0x646464, 241, 8, 0, 8},    // mid grey: dark grey, or black of the dim ones
        {0xFA8072, 210, 4, 4, 4},    // salmon
        {0xFF0000, 196, 12, 4, 12},  // pure red
        {0xFFFFFF, 231, 15, 7, 15},  // white
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Palette::NearestOf256(c.rgb), c.of256) << std::hex << c.rgb;
        EXPECT_EQ(Palette::NearestOf16(c.rgb, kXterm16), c.ofXterm16) << std::hex << c.rgb;
        EXPECT_EQ(Palette::NearestOf16(c.rgb, kXterm16, 8), c.ofXterm8) << std::hex << c.rgb;
        EXPECT_EQ(Palette::NearestOf16(c.rgb, kWindowsConsole16), c.ofWindows16)
            << std::hex << c.rgb;
    }
}

TEST(ColorValues, TheSixteenAreTheAttributesColoursAndOthersAreNot) {
    EXPECT_EQ(Color::Ansi(15), Colors::kWhite);
    EXPECT_EQ(static_cast<unsigned>(Colors::kBrightBlue), 9u);
    EXPECT_TRUE(Colors::kGray.IsAnsi());
    EXPECT_NE(Color::Index(15), Colors::kWhite);
    EXPECT_TRUE(Color::Rgb(1, 2, 3).IsRgb());
    EXPECT_EQ(Color::Rgb(1, 2, 3).Number(), 0x010203u);
    EXPECT_TRUE(Color::Default().IsDefault());
    EXPECT_EQ(Color(), Colors::kBlack);
}

TEST(Styles, OnlyAStyleOfTheSixteenWithoutEmphasisIsAnAttribute) {
    EXPECT_EQ((Style{Colors::kWhite, Colors::kBlue}.AsAttribute()), uint16_t{0x1F});
    EXPECT_EQ(StyleTable::AttributeOf({Colors::kWhite, Colors::kBlue}), 0x1F);
    EXPECT_EQ(StyleTable::StyleOf(0x1F), (Style{Colors::kWhite, Colors::kBlue}));
    const Style others[] = {
        {Colors::kWhite, Colors::kBlue, true},
        {Colors::kWhite, Colors::kBlue, false, true},
        {Colors::kWhite, Colors::kBlue, false, false, true},
        {Colors::kWhite, Colors::kBlue, false, false, false, true},
        {Color::Rgb(10, 20, 30), Colors::kBlue},
        {Colors::kWhite, Color::Index(100)},
        {Color::Default(), Colors::kBlack},
    };
    for (const Style& s : others) {
        EXPECT_FALSE(s.AsAttribute());
        const uint16_t attribute = StyleTable::AttributeOf(s);
        EXPECT_TRUE(Console::IsStyleReference(attribute));
        EXPECT_EQ(StyleTable::AttributeOf(s), attribute);  // one place per style
        EXPECT_EQ(StyleTable::StyleOf(attribute), s);
    }
}

// The screen buffer gives the console the styles before the grid that refers to them, and the
// in-memory console tells a test how each cell is drawn.
TEST(Styles, ReachTheConsoleBesideTheGrid) {
    VirtualConsole::Reset({0, 0, 9, 1});
    const Style sand{Color::Rgb(0xEE, 0xDD, 0xCC), Color::Index(17), false, true};
    {
        ScreenBuffer screen(0, 0);
        screen.WriteText(0, 0, StyleTable::AttributeOf(sand), u"ab", 0, 10);
        screen.WriteText(2, 0, 0x1F, u"c", 0, 10);
        ASSERT_TRUE(screen.Flush());
        EXPECT_EQ(ScreenBuffer::CellStyle(screen.GetCells()[1]), sand);
    }
    const Console::CellStyle shown{Console::kColorKindRgb | 0xEEDDCC, Console::kColorKindIndex | 17,
                                   Console::kStyleItalic};
    EXPECT_EQ(VirtualConsole::StyleAt(0, 0), shown);
    EXPECT_EQ(VirtualConsole::StyleAt(1, 0), shown);
    const Console::CellStyle plain{Console::kColorKindAnsi | 0xF, Console::kColorKindAnsi | 0x1, 0};
    EXPECT_EQ(VirtualConsole::StyleAt(2, 0), plain);
    EXPECT_EQ(VirtualConsole::CharAt(1, 0), u'b');
}

}  // namespace
}  // namespace Zavlin::Testing
