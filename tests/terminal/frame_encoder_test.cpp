#include "platform/terminal/frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "grid_support.h"
#include "platform/terminal/glyph.h"
#include "vt_screen.h"

namespace Zavlin::Terminal {
namespace {

using Console::CharInfo;
using Testing::DrawFrame;
using Testing::Grid;
using Testing::Shows;
using Testing::StartScreen;
using Testing::VtCell;
using Testing::VtScreen;

// An encoder and a terminal model fed with its output, both of one size.
struct Terminal {
    FrameEncoder encoder;
    VtScreen vt;

    // Set up as the screen buffer does it: the alternate screen, the cursor hidden.
    Terminal(int columns, int rows) : encoder(columns, rows), vt(columns, rows) {
        vt.Feed("\x1b[?1049h\x1b[?7l");
        Cursor(false, 0, 0);
    }
    // Bytes sent for one frame.
    size_t Draw(Grid& g) {
        std::string out;
        encoder.EncodeFrame(g.cells.data(), g.width, g.height, out);
        vt.Feed(out);
        return out.size();
    }
    size_t Cursor(bool visible, int x, int y) {
        std::string out;
        encoder.SetCursorVisible(visible, out);
        encoder.SetCursorPosition(x, y, out);
        vt.Feed(out);
        return out.size();
    }
    void Resize(int columns, int rows) {
        encoder.SetTerminalSize(columns, rows);
        vt.Resize(columns, rows);
    }
};

TEST(FrameEncoder, ColourCodesFollowWindowsOrder) {
    // Windows 1 blue, 2 green, 4 red, 8 bright; ANSI 1 red, 2 green, 4 blue.
    const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (uint16_t c = 0; c < 16; ++c) {
        EXPECT_EQ(ForegroundCode(c), foreground[c]) << c;
        EXPECT_EQ(BackgroundCode(static_cast<uint16_t>(c << 4)), foreground[c] + 10) << c;
    }
}

TEST(FrameEncoder, FirstFrameOfTheStartScreenIsExactAndSmall) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    EXPECT_LE(t.Draw(g), 2500u);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, BlackIsBlackNotTheDefaultColour) {
    Terminal t(10, 3);
    Grid g(10, 3, 0x00);
    t.Draw(g);
    EXPECT_EQ(t.vt.At(5, 1), (VtCell{U' ', 0, 0}));
}

TEST(FrameEncoder, UnchangedFrameSendsNothing) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    EXPECT_EQ(t.Draw(g), 0u);
}

// A terminal whose picture was lost (a new screen, a resize) is sent all of it again, even
// when the grid has not changed since the last frame.
TEST(FrameEncoder, AfterInvalidateAnUnchangedGridIsDrawnWhole) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    t.encoder.Invalidate();
    VtScreen other(120, 30);
    other.Feed("\x1b[?1049h\x1b[?7l\x1b[41mleft over\r\nfrom before");
    std::string out;
    t.encoder.EncodeFrame(g.cells.data(), g.width, g.height, out);
    other.Feed(out);
    EXPECT_TRUE(Shows(other, g));
    t.Resize(120, 30);
    t.vt.Feed("\x1b[2J");
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, CheckBoxToggleIsAFewBytes) {
    Terminal t(120, 30);
    Grid before = StartScreen(), after = StartScreen(0, true);
    t.Draw(before);
    EXPECT_LE(t.Draw(after), 20u);
    EXPECT_TRUE(Shows(t.vt, after));
}

TEST(FrameEncoder, HighlightMoveOnTheBarIsAFewBytes) {
    Terminal t(120, 30);
    Grid first = StartScreen(0), second = StartScreen(1);
    t.Draw(first);
    EXPECT_LE(t.Draw(second), 60u);
    EXPECT_TRUE(Shows(t.vt, second));
}

TEST(FrameEncoder, ClosingAWindowErasesRatherThanWritesBlanks) {
    Terminal t(120, 30);
    Grid main = StartScreen();
    Grid withWindow = main;
    DrawFrame(withWindow, 5, 5, 65, 12, 0x9F);
    withWindow.Put(7, 8, u"Zadejte text:", 0x9F);
    t.Draw(withWindow);
    ASSERT_TRUE(Shows(t.vt, withWindow));
    // 12 rows of 65 cells become the main window again: far less than writing 780 cells.
    EXPECT_LE(t.Draw(main), 300u);
    EXPECT_TRUE(Shows(t.vt, main));
}

struct CellCase {
    int x;
    int y;
};

class SingleCellChange : public ::testing::TestWithParam<CellCase> {};

TEST_P(SingleCellChange, IsExactSmallAndNeverScrolls) {
    const auto [x, y] = GetParam();
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    g.At(x, y) = {u'Ž', 0x1F};
    EXPECT_LE(t.Draw(g), 20u);
    EXPECT_TRUE(Shows(t.vt, g));
    g.At(x, y) = {u'#', 0x0E};
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
}

INSTANTIATE_TEST_SUITE_P(FrameEncoder, SingleCellChange,
                         ::testing::Values(CellCase{0, 0}, CellCase{119, 0}, CellCase{0, 29},
                                           CellCase{119, 29}, CellCase{60, 15}, CellCase{118, 29},
                                           CellCase{119, 28}),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "_" +
                                    std::to_string(info.param.y);
                         });

TEST(FrameEncoder, UnsafeCharactersAreShownAsReplacementsInTheirOwnColumns) {
    Terminal t(12, 2);
    Grid g(12, 2, 0x07);
    const char16_t unsafe[] = {0x1B,   0x07,   0x0A,   0x0D,   0x9B,   0xD83D,
                               0xDE00, 0x4E2D, 0x0301, 0x200B, 0xFF21, 0x7F};
    for (int x = 0; x < 12; ++x) g.At(x, 0) = {unsafe[x], 0x07};
    g.Put(0, 1, u"ok", 0x07);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    for (int x = 0; x < 12; ++x) EXPECT_EQ(t.vt.At(x, 0).glyph, kReplacement) << x;
    EXPECT_EQ(t.vt.At(0, 1).glyph, U'o') << "the next row starts in its first column";
}

TEST(FrameEncoder, VisibleCursorReturnsToItsPlaceAfterAFrame) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    t.Cursor(true, 5, 7);
    EXPECT_TRUE(t.vt.CursorVisible());
    g.Put(3, 7, u"ab", 0x70);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    EXPECT_EQ(t.vt.CursorX(), 5);
    EXPECT_EQ(t.vt.CursorY(), 7);
    EXPECT_TRUE(t.vt.CursorVisible());
    t.Cursor(false, 0, 0);
    EXPECT_FALSE(t.vt.CursorVisible());
}

TEST(FrameEncoder, CursorOutsideTheTerminalIsHidden) {
    Terminal t(20, 5);
    Grid g(20, 5, 0x07);
    t.Draw(g);
    t.Cursor(true, 25, 2);
    EXPECT_FALSE(t.vt.CursorVisible());
    t.Cursor(true, 19, 4);
    EXPECT_TRUE(t.vt.CursorVisible());
    EXPECT_EQ(t.vt.CursorX(), 19);
    EXPECT_EQ(t.vt.CursorY(), 4);
}

TEST(FrameEncoder, SmallerTerminalShowsTheGridClipped) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    t.Resize(50, 12);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    g.Put(40, 5, u"a text that runs past the terminal's right edge", 0x1E);
    g.Put(0, 20, u"a row below the terminal", 0x1E);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, LargerTerminalShowsTheGridAndBlanksAround) {
    Terminal t(120, 30);
    Grid g = StartScreen();
    t.Draw(g);
    t.Resize(150, 40);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    for (int y = 0; y < 40; ++y)
        for (int x = (y < 30 ? 120 : 0); x < 150; ++x)
            ASSERT_EQ(t.vt.At(x, y).glyph, U' ') << x << ", " << y;
}

// Random content of every kind: text, box drawing, controls, lone and paired surrogates,
// wide and combining characters, in random colours, over successive frames.
char16_t RandomUnit(std::mt19937& rng) {
    static const std::u16string pool[] = {
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-+*/[]{}()",
        u"ěščřžýáíéůúťďňĚŠČŘŽÝÁÍÉŮÚŤĎŇ",
        u"═║╔╗╚╝─│┌┐└┘█▓▒░",
        u"\x01\x07\x08\x09\x0a\x0d\x1b\x7f\x80\x85\x9b",
        u"\xd800\xdbff\xdc00\xdfff\xd83d\xde00",
        u"中文字あア한Ａ\x3000\x231a\x2614",
        u"\x0301\x0308\x200b\x200d\xfe0f\xfeff\x00ad",
        u"                    ",
    };
    const auto& p = pool[std::uniform_int_distribution<size_t>(0, std::size(pool) - 1)(rng)];
    return p[std::uniform_int_distribution<size_t>(0, p.size() - 1)(rng)];
}

void Mutate(Grid& g, std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int changes = pick(0, 6);
    for (int i = 0; i < changes; ++i) {
        const int x = pick(0, g.width - 1), y = pick(0, g.height - 1);
        const int w = pick(1, g.width - x), h = pick(1, std::min(3, g.height - y));
        const uint16_t attr = static_cast<uint16_t>(pick(0, 255));
        const int kind = pick(0, 2);
        for (int j = y; j < y + h; ++j)
            for (int k = x; k < x + w; ++k) {
                if (kind == 0) g.At(k, j) = {u' ', attr};             // a blank area
                if (kind == 1) g.At(k, j) = {RandomUnit(rng), attr};  // noise
                if (kind == 2) g.At(k, j).Attributes = attr;          // recolour
            }
    }
}

TEST(FrameEncoder, RandomSuccessiveFramesShowExactly) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int columns = pick(1, 90), rows = pick(1, 30);
        Terminal t(columns, rows);
        Grid g(columns, rows, static_cast<uint16_t>(pick(0, 255)));
        for (int frame = 0; frame < 25; ++frame) {
            Mutate(g, rng);
            t.Draw(g);
            ASSERT_TRUE(Shows(t.vt, g)) << "seed " << seed << ", frame " << frame;
            if (pick(0, 5) == 0) {
                const int x = pick(0, columns - 1), y = pick(0, rows - 1);
                t.Cursor(true, x, y);
                ASSERT_TRUE(t.vt.CursorVisible());
                ASSERT_EQ(t.vt.CursorX(), x);
                ASSERT_EQ(t.vt.CursorY(), y);
            } else if (pick(0, 3) == 0) {
                t.Cursor(false, 0, 0);
                ASSERT_FALSE(t.vt.CursorVisible());
            }
        }
    }
}

TEST(FrameEncoder, RandomFramesAcrossResizesShowTheClippedGrid) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int columns = pick(2, 80), rows = pick(2, 25);
        Terminal t(columns, rows);
        Grid g(columns, rows, 0x07);
        for (int frame = 0; frame < 12; ++frame) {
            if (pick(0, 2) == 0) t.Resize(pick(1, 100), pick(1, 30));
            Mutate(g, rng);
            t.Draw(g);
            ASSERT_TRUE(Shows(t.vt, g)) << "seed " << seed << ", frame " << frame;
        }
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
