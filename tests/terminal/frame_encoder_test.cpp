#include "platform/terminal/frame_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/glyph.h"
#include "support/vt_screen.h"
#include "terminal_cases.h"
#include "terminal_screens.h"

namespace Zavlin::Terminal {
namespace {

using Console::CharInfo;
using Testing::DrawFrame;
using Testing::Entry;
using Testing::kTerminals;
using Testing::Look;
using Testing::ScreenImage;
using Testing::Shows;
using Testing::StartScreen;
using Testing::TerminalCase;
using Testing::VtCell;
using Testing::VtScreen;
using Testing::VtTraits;

// An encoder and a terminal model fed with its output, both of one size.
struct Terminal {
    FrameEncoder encoder;
    VtScreen vt;
    std::string sent;  // everything, from the start

    // Set up as the device and the screen buffer do it: the screen taken over, cursor hidden.
    Terminal(int columns, int rows) : encoder(columns, rows), vt(columns, rows) {
        Feed(EnterScreenSequence(AnsiProfile()));
        Cursor(false, 0, 0);
    }
    Terminal(const TerminalProfile& profile, const VtTraits& traits, int columns, int rows)
        : encoder(profile, columns, rows), vt(columns, rows, traits) {
        Feed(EnterScreenSequence(profile));
        Cursor(false, 0, 0);
    }
    void Feed(const std::string& bytes) {
        vt.Feed(bytes);
        sent += bytes;
    }
    // Bytes sent for one frame.
    size_t Draw(ScreenImage& g) {
        std::string out;
        encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
        Feed(out);
        return out.size();
    }
    size_t Cursor(bool visible, int x, int y) {
        std::string out;
        encoder.SetCursorVisible(visible, out);
        encoder.SetCursorPosition(x, y, out);
        Feed(out);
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
    ScreenImage g = StartScreen();
    EXPECT_LE(t.Draw(g), 2500u);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, BlackIsBlackNotTheDefaultColour) {
    Terminal t(10, 3);
    ScreenImage g(10, 3, 0x00);
    t.Draw(g);
    EXPECT_EQ(t.vt.At(5, 1), (VtCell{U' ', 0, 0}));
}

TEST(FrameEncoder, UnchangedFrameSendsNothing) {
    Terminal t(120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    EXPECT_EQ(t.Draw(g), 0u);
}

// A terminal whose picture was lost (a new screen, a resize) is sent all of it again, even
// when the grid has not changed since the last frame.
TEST(FrameEncoder, AfterInvalidateAnUnchangedGridIsDrawnWhole) {
    Terminal t(120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    t.encoder.Invalidate();
    VtScreen other(120, 30);
    other.Feed("\x1b[?1049h\x1b[?7l\x1b[41mleft over\r\nfrom before");
    std::string out;
    t.encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
    other.Feed(out);
    EXPECT_TRUE(Shows(other, g));
    t.Resize(120, 30);
    t.vt.Feed("\x1b[2J");
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, CheckBoxToggleIsAFewBytes) {
    Terminal t(120, 30);
    ScreenImage before = StartScreen(), after = StartScreen(0, true);
    t.Draw(before);
    EXPECT_LE(t.Draw(after), 20u);
    EXPECT_TRUE(Shows(t.vt, after));
}

TEST(FrameEncoder, HighlightMoveOnTheBarIsAFewBytes) {
    Terminal t(120, 30);
    ScreenImage first = StartScreen(0), second = StartScreen(1);
    t.Draw(first);
    EXPECT_LE(t.Draw(second), 60u);
    EXPECT_TRUE(Shows(t.vt, second));
}

TEST(FrameEncoder, ClosingAWindowErasesRatherThanWritesBlanks) {
    Terminal t(120, 30);
    ScreenImage main = StartScreen();
    ScreenImage withWindow = main;
    DrawFrame(withWindow, 5, 5, 65, 12, 0x9F);
    withWindow.Text(7, 8, u"Zadejte text:", 0x9F);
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
    ScreenImage g = StartScreen();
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
                         [](const auto& c) {
                             return std::to_string(c.param.x) + "_" + std::to_string(c.param.y);
                         });

TEST(FrameEncoder, UnsafeCharactersAreShownAsReplacementsInTheirOwnColumns) {
    Terminal t(12, 2);
    ScreenImage g(12, 2, 0x07);
    const char16_t unsafe[] = {0x1B,   0x07,   0x0A,   0x0D,   0x9B,   0xD83D,
                               0xDE00, 0x4E2D, 0x0301, 0x200B, 0xFF21, 0x7F};
    for (int x = 0; x < 12; ++x) g.At(x, 0) = {unsafe[x], 0x07};
    g.Text(0, 1, u"ok", 0x07);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    for (int x = 0; x < 12; ++x) EXPECT_EQ(t.vt.At(x, 0).glyph, kReplacement) << x;
    EXPECT_EQ(t.vt.At(0, 1).glyph, U'o') << "the next row starts in its first column";
}

TEST(FrameEncoder, VisibleCursorReturnsToItsPlaceAfterAFrame) {
    Terminal t(120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    t.Cursor(true, 5, 7);
    EXPECT_TRUE(t.vt.CursorVisible());
    g.Text(3, 7, u"ab", 0x70);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    EXPECT_EQ(t.vt.CursorX(), 5);
    EXPECT_EQ(t.vt.CursorY(), 7);
    EXPECT_TRUE(t.vt.CursorVisible());
    t.Cursor(false, 0, 0);
    EXPECT_FALSE(t.vt.CursorVisible());
}

// A screen reader on the terminal reads where the cursor is, shown or not: a hidden cursor put
// somewhere goes there, in one move, and a second put on the same cell sends nothing.
TEST(FrameEncoder, AHiddenCursorPutSomewhereGoesThere) {
    Terminal t(120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    const size_t moved = t.Cursor(false, 4, 3);
    EXPECT_FALSE(t.vt.CursorVisible());
    EXPECT_EQ(std::pair(t.vt.CursorX(), t.vt.CursorY()), std::pair(4, 3));
    EXPECT_LE(moved, 10u) << "one cursor move";
    EXPECT_EQ(t.Cursor(false, 4, 3), 0u);
    // A frame leaves it after its last write; the next put brings it back.
    g.Text(3, 7, u"ab", 0x70);
    t.Draw(g);
    t.Cursor(false, 4, 3);
    EXPECT_EQ(std::pair(t.vt.CursorX(), t.vt.CursorY()), std::pair(4, 3));
    EXPECT_TRUE(Shows(t.vt, g));
    // Outside the terminal it stays where it is.
    t.Cursor(false, 200, 3);
    EXPECT_EQ(std::pair(t.vt.CursorX(), t.vt.CursorY()), std::pair(4, 3));
}

TEST(FrameEncoder, CursorOutsideTheTerminalIsHidden) {
    Terminal t(20, 5);
    ScreenImage g(20, 5, 0x07);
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
    ScreenImage g = StartScreen();
    t.Draw(g);
    t.Resize(50, 12);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    g.Text(40, 5, u"a text that runs past the terminal's right edge", 0x1E);
    g.Text(0, 20, u"a row below the terminal", 0x1E);
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
}

TEST(FrameEncoder, LargerTerminalShowsTheGridAndBlanksAround) {
    Terminal t(120, 30);
    ScreenImage g = StartScreen();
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

void Mutate(ScreenImage& g, std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int changes = pick(0, 6);
    for (int i = 0; i < changes; ++i) {
        const int x = pick(0, g.Columns() - 1), y = pick(0, g.Rows() - 1);
        const int w = pick(1, g.Columns() - x), h = pick(1, std::min(3, g.Rows() - y));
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
        ScreenImage g(columns, rows, static_cast<uint16_t>(pick(0, 255)));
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
        ScreenImage g(columns, rows, 0x07);
        for (int frame = 0; frame < 12; ++frame) {
            if (pick(0, 2) == 0) t.Resize(pick(1, 100), pick(1, 30));
            Mutate(g, rng);
            t.Draw(g);
            ASSERT_TRUE(Shows(t.vt, g)) << "seed " << seed << ", frame " << frame;
        }
    }
}

// The encoder on the terminals people use (terminal_cases.h).
class OnTerminal : public ::testing::TestWithParam<TerminalCase> {
  protected:
    Terminal Make(int columns, int rows) const {
        return Terminal(GetParam().profile(), GetParam().traits, columns, rows);
    }
    const Look& look() const { return GetParam().look; }
};

TEST_P(OnTerminal, StartScreenAndItsUpdatesShowExactly) {
    Terminal t = Make(120, 30);
    ScreenImage g = StartScreen();
    const size_t first = t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g, look()));
    ScreenImage moved = StartScreen(1);
    const size_t right = t.Draw(moved);
    EXPECT_TRUE(Shows(t.vt, moved, look()));
    ScreenImage checked = StartScreen(1, true);
    const size_t space = t.Draw(checked);
    EXPECT_TRUE(Shows(t.vt, checked, look()));
    EXPECT_LE(space, 40u) << "one cell changes";
    RecordProperty("first_frame_bytes", static_cast<int>(first));
    std::printf("%s: first frame %zu, highlight move %zu, check box %zu bytes\n", GetParam().name,
                first, right, space);
}

TEST_P(OnTerminal, SingleCellChangesInEveryCornerNeverScroll) {
    for (const auto& [x, y] :
         {std::pair{0, 0}, {119, 0}, {0, 29}, {119, 29}, {118, 29}, {60, 15}}) {
        Terminal t = Make(120, 30);
        ScreenImage g = StartScreen();
        t.Draw(g);
        g.At(x, y) = {u'Ž', 0x1F};
        t.Draw(g);
        ASSERT_TRUE(Shows(t.vt, g, look())) << x << ", " << y;
        g.At(x, y) = {u'#', 0x0E};
        t.Draw(g);
        ASSERT_TRUE(Shows(t.vt, g, look())) << x << ", " << y;
    }
}

TEST_P(OnTerminal, RandomSuccessiveFramesShowExactly) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const int columns = pick(1, 90), rows = pick(1, 30);
        Terminal t = Make(columns, rows);
        ScreenImage g(columns, rows, static_cast<uint16_t>(pick(0, 255)));
        for (int frame = 0; frame < 20; ++frame) {
            if (pick(0, 6) == 0) {
                t.Resize(pick(1, 100), pick(1, 30));
                t.encoder.Invalidate();  // as after a return from suspension, too
            }
            Mutate(g, rng);
            t.Draw(g);
            ASSERT_TRUE(Shows(t.vt, g, look())) << "seed " << seed << ", frame " << frame;
        }
    }
}

// The sequences sent, each with its numbers as '#': ESC [ 12;40 H is ESC [ #;# H.
std::vector<std::string> Shapes(const std::string& bytes) {
    std::vector<std::string> shapes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::string shape;
        if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t j = i + 2;
            while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
            shape = bytes.substr(i, j + 1 - i);
            i = j;
        } else if (b == 0x1B && i + 1 < bytes.size()) {
            const bool designation = bytes[i + 1] == '(' || bytes[i + 1] == ')';
            shape = bytes.substr(i, designation ? 3 : 2);
            i += shape.size() - 1;
        } else if (b < 0x20) {
            shape = std::string(1, static_cast<char>(b));
        } else {
            continue;
        }
        std::string numbered;
        for (char c : shape) {
            const bool digit = c >= '0' && c <= '9' && shape[0] == 0x1B && shape.size() > 3;
            if (!digit)
                numbered += c;
            else if (numbered.back() != '#')
                numbered += '#';
        }
        shapes.push_back(numbered);
    }
    return shapes;
}

TEST_P(OnTerminal, SendsOnlyWhatTheEntryDeclares) {
    const TerminalProfile p = GetParam().profile();
    std::set<std::string> allowed;
    for (const std::string* cap :
         {&p.enterCaMode,      &p.exitCaMode,          &p.enterAmMode,        &p.exitAmMode,
          &p.cursorInvisible,  &p.cursorNormal,        &p.clearScreen,        &p.clrEol,
          &p.carriageReturn,   &p.cursorHome,          &p.cursorDown,         &p.cursorUp,
          &p.cursorLeft,       &p.cursorRight,         &p.exitAttributeMode,  &p.enterBoldMode,
          &p.enterReverseMode, &p.enterAltCharsetMode, &p.exitAltCharsetMode, &p.enaAcs,
          &p.cursorAddress,    &p.columnAddress,       &p.rowAddress,         &p.parmRightCursor,
          &p.parmLeftCursor,   &p.parmUpCursor,        &p.parmDownCursor,     &p.eraseChars,
          &p.repeatChar,       &p.setAForeground,      &p.setABackground,     &p.keypadXmit,
          &p.keypadLocal})
        for (const auto& [a, b] : {std::pair{3, 5}, {12, 40}, {0, 1}, {9, 2}, {15, 3}})
            for (const std::string& shape : Shapes(Format(*cap, a, b))) allowed.insert(shape);
    // Attributes that are each ESC [ n m may go out together as ESC [ n;n;... m.
    if (allowed.count("\x1b[#m"))
        for (std::string s = "\x1b[#"; s.size() < 20; s += ";#") allowed.insert(s + "m");
    Terminal t = Make(80, 24);
    std::mt19937 rng(7);
    ScreenImage g(80, 24, 0x1F);
    for (int frame = 0; frame < 30; ++frame) {
        Mutate(g, rng);
        t.Draw(g);
        t.Cursor(frame % 3 == 0, frame % 80, frame % 24);
    }
    for (const std::string& shape : Shapes(t.sent))
        ASSERT_TRUE(allowed.count(shape)) << "not declared: " << testing::PrintToString(shape);
}

INSTANTIATE_TEST_SUITE_P(FrameEncoder, OnTerminal, ::testing::ValuesIn(kTerminals),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(FrameEncoder, ByteTargetsOnXterm256Color) {
    const TerminalProfile p = Entry("xterm-256color");
    Terminal t(p, {}, 120, 30);
    ScreenImage start = StartScreen(), moved = StartScreen(1), checked = StartScreen(1, true);
    EXPECT_LE(t.Draw(start), 2500u);
    EXPECT_LE(t.Draw(moved), 60u);
    EXPECT_LE(t.Draw(checked), 20u);
    EXPECT_TRUE(Shows(t.vt, checked));
}

TEST(FrameEncoder, ColourErasesOnlyWithBackColourErase) {
    // Closing a window over the main window's black inside: with bce an erase, without it the
    // blanks are written.
    ScreenImage main = StartScreen();
    ScreenImage withWindow = main;
    DrawFrame(withWindow, 5, 5, 65, 12, 0x9F);
    for (const bool bce : {true, false}) {
        TerminalProfile p = Entry("xterm-256color");
        p.backColorErase = bce;
        Terminal t(p, {bce, true}, 120, 30);
        t.Draw(withWindow);
        const size_t before = t.sent.size();
        t.Draw(main);
        EXPECT_TRUE(Shows(t.vt, main)) << "bce " << bce;
        const std::string closing = t.sent.substr(before);
        EXPECT_EQ(
            closing.find("\x1b[K") != std::string::npos || closing.find('X') != std::string::npos,
            bce)
            << testing::PrintToString(closing);
    }
}

TEST(FrameEncoder, MonochromeShowsTheFocusHighlightInReverse) {
    Terminal t(Entry("vt100"), {false, true}, 120, 30);
    ScreenImage g = StartScreen(1);
    t.Draw(g);
    EXPECT_TRUE(t.vt.At(9, 0).reverse) << "the highlighted entry, bright yellow behind red";
    EXPECT_FALSE(t.vt.At(2, 0).reverse) << "the other entries, white on grey";
    EXPECT_FALSE(t.vt.At(1, 5).reverse) << "the window inside";
}

TEST(FrameEncoder, EightColoursShowBrightForegroundsBold) {
    Terminal t(Entry("screen"), {false, true}, 120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    EXPECT_EQ(t.vt.At(0, 5), (VtCell{U'║', 3, 0, true, false})) << "bright yellow: bold yellow";
    EXPECT_EQ(t.vt.At(1, 0).bg, 3) << "the highlighted entry: bright yellow behind, dim yellow";
}

TEST(FrameEncoder, OutsideUtf8TheFrameIsLineDrawingAndCzechLettersAreQuestionMarks) {
    Terminal t(Entry("xterm-256color", false, "ANSI_X3.4-1968"), {true, true, false, ""}, 30, 5);
    ScreenImage g(30, 5, 0x0E);
    DrawFrame(g, 0, 0, 30, 5, 0x0E);
    g.Text(2, 2, u"Možnosti", 0x0E);
    t.Draw(g);
    EXPECT_EQ(t.vt.At(0, 0).glyph, U'┌');
    EXPECT_EQ(t.vt.At(5, 0).glyph, U'─');
    EXPECT_EQ(t.vt.At(0, 2).glyph, U'│');
    EXPECT_NE(t.vt.RowText(2).find("│ Mo?nosti "), std::string::npos) << t.vt.RowText(2);
    EXPECT_EQ(t.sent.find("\xc5"), std::string::npos) << "no UTF-8";
}

TEST(FrameEncoder, WithoutLineDrawingFramesArePlainAscii) {
    TerminalProfile p = Entry("xterm-256color", false, "ANSI_X3.4-1968");
    p.acsChars.clear();
    Terminal t(p, {true, true, false, ""}, 10, 3);
    ScreenImage g(10, 3, 0x07);
    DrawFrame(g, 0, 0, 10, 3, 0x07);
    t.Draw(g);
    EXPECT_EQ(t.vt.RowText(0), "+--------+");
    EXPECT_EQ(t.vt.RowText(1), "|        |");
}

TEST(FrameEncoder, PlainAttributeStringsAreSentOneByOne) {
    const TerminalProfile p = Testing::WithPlainAttributeStrings(Entry("linux"));
    Terminal t(p, {}, 120, 30);
    ScreenImage g = StartScreen();
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g, {.colours = 8}));
    EXPECT_NE(t.sent.find("\x1b[0;39;49m\x0f"), std::string::npos) << "the reset as it stands";
    EXPECT_NE(t.sent.find("\x1b[1m"), std::string::npos) << "bold on its own";
    EXPECT_EQ(t.sent.find("\x1b[0;1"), std::string::npos) << "nothing combined";
}

// An entry that declares 16 colours gets them, whatever its setaf sends for the bright ones.
TEST(FrameEncoder, SixteenColoursAreTheEntrysCountNotTheLookOfItsSetaf) {
    TerminalProfile p = Entry("xterm-256color");
    p.colors = 16;
    p.setAForeground = "\x1b[38;5;%p1%dm";
    p.setABackground = "\x1b[48;5;%p1%dm";
    FrameEncoder encoder(p, 4, 1);
    const CharInfo cells[4] = {{u'a', 0x0C}, {u'b', 0x0C}, {u'c', 0x0C}, {u'd', 0x0C}};
    std::string out;
    encoder.EncodeFrame(cells, 4, 1, out);
    EXPECT_NE(out.find("38;5;9"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("38;5;1;"), std::string::npos) << "not red with bold";
    EXPECT_EQ(out.find(";1;"), std::string::npos) << testing::PrintToString(out);
}

// Outside UTF-8 the encoder remembers that the terminal is in the line-drawing set: a run of
// line-drawing cells is entered once.
TEST(FrameEncoder, OutsideUtf8ARunOfLineDrawingIsEnteredOnce) {
    Terminal t(Entry("xterm-256color", false, "ANSI_X3.4-1968"), {true, true, false, ""}, 10, 3);
    ScreenImage g(10, 3, 0x07);
    g.Text(0, 1, u"┌─┬─┼─┴─┐", 0x07);
    t.Draw(g);
    EXPECT_NE(t.sent.find("\x1b(0lqwqnqvqk"), std::string::npos) << testing::PrintToString(t.sent);
    EXPECT_EQ(t.vt.RowText(1), "┌─┬─┼─┴─┐ ");
}

// Blanks to the end of a row in the erasable colour: erased only when the erase is shorter than
// writing them (three blanks cost as much as ESC [ K: written).
TEST(FrameEncoder, EraseToTheEndOfTheLineOnlyWhenShorter) {
    for (int blanks = 1; blanks <= 6; ++blanks) {
        Terminal t(Entry("xterm-256color"), {}, 20, 3);
        ScreenImage g(20, 3, 0x07);
        g.Text(0, 1, u"abcdefghijklmnopqrst", 0x07);
        t.Draw(g);
        t.Cursor(false, 0, 0);
        g.Fill(20 - blanks, 1, blanks, 1, u' ', 0x07);
        std::string out;
        t.encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
        t.Feed(out);
        EXPECT_TRUE(Shows(t.vt, g)) << blanks;
        EXPECT_EQ(out.find("\x1b[K") != std::string::npos, blanks > 3)
            << blanks << " blanks: " << testing::PrintToString(out);
    }
}

// The erase starts at the first blank of the trailing run, however the changed cells lie in it.
TEST(FrameEncoder, TheTrailingRunIsErasedFromItsFirstBlank) {
    Terminal t(Entry("xterm-256color"), {}, 20, 2);
    ScreenImage g(20, 2, 0x07);
    g.Text(0, 0, u"abcdefghijklmnopqrst", 0x07);
    t.Draw(g);
    g.Fill(6, 0, 14, 1, u' ', 0x07);
    std::string out;
    t.encoder.EncodeFrame(g.Cells().data(), g.Columns(), g.Rows(), out);
    t.Feed(out);
    EXPECT_TRUE(Shows(t.vt, g));
    EXPECT_EQ(out, "\x1b[7G\x1b[K") << "to the seventh column, and erased from there";
}

// A grid without a single blank: the screen is cleared in the colours of its first cell, so
// that only the characters follow.
TEST(FrameEncoder, AGridWithoutBlanksIsClearedInItsFirstCellsColours) {
    Terminal t(Entry("xterm-256color"), {}, 6, 2);
    ScreenImage g(6, 2, 0x1F);
    g.Text(0, 0, u"abcdef", 0x1F).Text(0, 1, u"ghijkl", 0x4E);
    const size_t before = t.sent.size();
    t.Draw(g);
    EXPECT_TRUE(Shows(t.vt, g));
    const std::string frame = t.sent.substr(before);
    EXPECT_EQ(frame.rfind("\x1b[0;97;44m\x1b[H\x1b[2J", 0), 0u) << testing::PrintToString(frame);
}

// The cursor is shown only inside the terminal: in its last column and row, not one beyond.
TEST(FrameEncoder, CursorAtTheTerminalsWidthOrHeightIsHidden) {
    struct Case {
        int x, y;
        bool shown;
    };
    for (const Case c : {Case{119, 29, true}, Case{120, 5, false}, Case{5, 30, false},
                         Case{0, 0, true}, Case{-1, 0, false}}) {
        Terminal t(120, 30);
        ScreenImage g = StartScreen();
        t.Draw(g);
        t.Cursor(true, c.x, c.y);
        EXPECT_EQ(t.vt.CursorVisible(), c.shown) << c.x << ", " << c.y;
        if (c.shown) {
            EXPECT_EQ(std::pair(t.vt.CursorX(), t.vt.CursorY()), std::pair(c.x, c.y));
        }
        EXPECT_TRUE(Shows(t.vt, g));
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
