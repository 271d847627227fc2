// Text written into the screen buffer by display width: wide characters in two marked cells,
// longer characters through the cluster table, and neither ever left half drawn.
#include <gtest/gtest.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <string>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

constexpr uint16_t kLead = Console::kCommonLvbLeadingByte;
constexpr uint16_t kTrail = Console::kCommonLvbTrailingByte;

class WideCellsTest : public ConsoleTest {
  protected:
    // Row 0 of the grid, written out: a cell's text, "<" and ">" for the halves of a wide cell
    // as marks after its text, so that "漢<漢>" is one ideograph in two cells.
    std::u16string Cells(int from, int count) {
        std::u16string out;
        for (int x = from; x < from + count; ++x) {
            const Console::CharInfo& cell = screen()->GetCells()[x];
            out += screen()->CellText(cell);
            if (cell.Attributes & kLead) out += u'<';
            if (cell.Attributes & kTrail) out += u'>';
        }
        return out;
    }
    void Row(std::u16string_view text, int x = 0, int left = 0, int right = 80) {
        screen()->WriteText(x, 0, 0x07, text, left, right);
    }
};

TEST_F(WideCellsTest, CharactersTakeTheirColumns) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string cells;
    };
    const Case cases[] = {
        {"narrow text, one unit a cell", u"abc", u"abc"},
        {"an ideograph in two marked cells", u"a漢b", u"a漢<漢>b"},
        {"an emoji outside the BMP", u"\U0001F600x", u"\U0001F600<\U0001F600>x"},
        {"a letter with its mark in one cell", u"e\u0301x", u"e\u0301x"},
        {"a flag", u"\U0001F1E8\U0001F1FF.", u"\U0001F1E8\U0001F1FF<\U0001F1E8\U0001F1FF>."},
        {"a ZWJ family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467<\U0001F468\u200D\U0001F469\u200D"
         u"\U0001F467>"},
        {"a narrow character outside the BMP", u"\U0001D400x", u"\U0001D400x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen()->Clear();
        Row(c.text);
        EXPECT_EQ(Cells(0, 6), c.cells + std::u16string(6 - TextColumns(c.text), u' '));
    }
}

TEST_F(WideCellsTest, AWideCharacterCutByAnEdgeLeavesABlank) {
    struct Case {
        const char* name;
        int x, left, right;
        std::u16string cells;  // columns 0 to 5
    };
    const Case cases[] = {
        {"right edge through the second ideograph", 0, 0, 3, u"漢<漢> ..."},
        {"left edge through the first ideograph", 0, 1, 6, u". 字<字>.."},
        {"starting left of the edge", -1, 0, 6, u" 字<字>..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen()->Fill(0, 0, 80, 1, 0x07, u'.');
        Row(u"漢字", c.x, c.left, c.right);
        EXPECT_EQ(Cells(0, 6), c.cells);
    }
    // The grid's right edge: the first ideograph fits, the second is past it.
    screen()->Fill(0, 0, 80, 1, 0x07, u'.');
    Row(u"漢字", 78);
    EXPECT_EQ(Cells(76, 4), u"..漢<漢>");
    // One that would stick out of the grid is a blank, and takes the half it covers with it.
    Row(u"字", 79);
    EXPECT_EQ(Cells(76, 4), u"..  ");
}

TEST_F(WideCellsTest, OverwritingHalfOfAWideCharacterClearsBoth) {
    struct Case {
        const char* name;
        int x;
        std::u16string cells;
    };
    // "a漢b" at 0: the ideograph is in columns 1 and 2.
    const Case cases[] = {
        {"its left half", 1, u"ax b"},
        {"its right half", 2, u"a xb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int way = 0; way < 3; ++way) {
            screen()->Clear();
            Row(u"a漢b");
            if (way == 0) screen()->WriteCell(c.x, 0, 0x07, u'x');
            if (way == 1) screen()->Fill(c.x, 0, 1, 1, 0x07, u'x');
            if (way == 2) Row(u"x", c.x);
            EXPECT_EQ(Cells(0, 4), c.cells) << "way " << way;
        }
    }
    // A wide character over the right half of another and the left half of a third.
    screen()->Clear();
    Row(u"漢字");
    Row(u"中", 1);
    EXPECT_EQ(Cells(0, 4), u" 中<中> ");
}

TEST_F(WideCellsTest, TheConsoleGetsTheTextsTheCellsStandFor) {
    Row(u"e\u0301 \U0001F600 \U0001F1E8\U0001F1FF");
    screen()->Flush();
    EXPECT_EQ(VC::ShownRow(0, 0, 9), u"e\u0301 \U0001F600 \U0001F1E8\U0001F1FF  ");
    EXPECT_EQ(VC::CellText(2, 0), u"\U0001F600");
    EXPECT_EQ(VC::AttributeAt(2, 0), 0x07 | kLead);
    EXPECT_EQ(VC::AttributeAt(3, 0), 0x07 | kTrail);
    // A lone half of a surrogate pair is no character.
    screen()->WriteCell(0, 1, 0x07, u'\xD83D');
    screen()->Flush();
    EXPECT_EQ(VC::CharAt(0, 1), u'\uFFFD');
}

TEST_F(WideCellsTest, TextsNoLongerShownMakeRoomForNewOnes) {
    // More different texts over time than the table holds at once: the ones still on the grid
    // keep showing, the new ones are shown too.
    Row(u"\U0001F600", 0);
    for (char32_t cp = 0x1D400; cp < 0x1D400 + 3 * ScreenBuffer::kMaxClusters; ++cp) {
        const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                                  static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        Row(std::u16string_view(pair, 2), 10);
    }
    screen()->Flush();
    EXPECT_EQ(VC::CellText(0, 0), u"\U0001F600");
    const char32_t last = 0x1D400 + 3 * ScreenBuffer::kMaxClusters - 1;
    const char16_t pair[2] = {static_cast<char16_t>(0xD800 + ((last - 0x10000) >> 10)),
                              static_cast<char16_t>(0xDC00 + ((last - 0x10000) & 0x3FF))};
    EXPECT_EQ(VC::CellText(10, 0), std::u16string(pair, 2));
}

// Letter i of a run of distinct letters with a mark, one cell each: more of them than the
// cluster table holds.
std::u16string MarkedLetter(size_t i) {
    return {static_cast<char16_t>(0x100 + i % 0x80), static_cast<char16_t>(0x300 + i / 0x80)};
}

TEST_F(WideCellsTest, MoreTextsOnTheGridThanTheTableHoldsShowAReplacementForTheRest) {
    // 120 x 40 cells, 4 800 distinct texts: the table's first texts keep showing, every further
    // one is U+FFFD in its own cell, frame after frame, and a text already shown stays so.
    StartConsole({0, 0, 119, 39});
    constexpr size_t kTexts = 4800;
    const auto paint = [&] {
        screen()->Clear();
        for (size_t i = 0; i < kTexts; ++i)
            screen()->WriteText(static_cast<int64_t>(i % 120), static_cast<int64_t>(i / 120), 0x07,
                                MarkedLetter(i), 0, 120);
        screen()->Flush();
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        paint();
        size_t shown = 0;
        for (size_t i = 0; i < kTexts; ++i) {
            const int x = static_cast<int>(i % 120), y = static_cast<int>(i / 120);
            const std::u16string text = VC::CellText(x, y);
            if (text == MarkedLetter(i)) {
                ++shown;
            } else {
                ASSERT_EQ(text, u"\uFFFD") << "cell " << x << ", " << y;
            }
        }
        // The first frame fills the table from the first text on; later frames find the table
        // full of texts the grid showed and free it again, a half grid at a time.
        EXPECT_GE(shown, ScreenBuffer::kMaxClusters / 2);
        EXPECT_LE(shown, ScreenBuffer::kMaxClusters);
        if (frame == 0) {
            EXPECT_EQ(VC::CellText(0, 0), MarkedLetter(0));
        }
    }
    // A grid of few texts after it shows every one of them.
    screen()->Clear();
    for (size_t i = 0; i < 100; ++i)
        screen()->WriteText(static_cast<int64_t>(i), 0, 0x07, MarkedLetter(kTexts - 1 - i), 0, 120);
    screen()->Flush();
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(VC::CellText(static_cast<int>(i), 0), MarkedLetter(kTexts - 1 - i)) << i;
}

}  // namespace
}  // namespace Zavlin::Testing
