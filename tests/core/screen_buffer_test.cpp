#include <gtest/gtest.h>
#include <zavlin/screen/screen_buffer.h>

#include <climits>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

using ScreenBufferTest = ConsoleTest;

TEST_F(ScreenBufferTest, ConstructionActivatesBufferHidesCursorAndWritesNothing) {
    EXPECT_TRUE(VC::ScreenBufferActive());
    EXPECT_FALSE(VC::CursorVisible());
    EXPECT_EQ(VC::CursorSize(), 25u) << "the cursor keeps its size";
    EXPECT_FALSE(screen()->IsDirty());
    screen()->Flush();
    EXPECT_EQ(VC::WriteCount(), 0);
}

struct SizeCase {
    Console::SmallRect window;
    uint32_t columns;
    uint32_t rows;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.columns << "x" << c.rows; }

class ScreenBufferSize : public ConsoleTest, public ::testing::WithParamInterface<SizeCase> {
    void SetUp() override { StartConsole(GetParam().window); }
};

TEST_P(ScreenBufferSize, GridIsRightAndBottomEdgesPlusOne) {
    EXPECT_EQ(screen()->GetWidth(), GetParam().columns);
    EXPECT_EQ(screen()->GetHeight(), GetParam().rows);
    EXPECT_EQ(screen()->GetGridWidth(), static_cast<int16_t>(GetParam().columns));
    EXPECT_EQ(screen()->GetGridHeight(), static_cast<int16_t>(GetParam().rows));
    // The whole grid, blank on black, reaches the console in one write into the window rectangle.
    screen()->WriteCell(0, 0, 0, u' ');
    screen()->Flush();
    ASSERT_EQ(VC::WriteCount(), 1);
    EXPECT_EQ(VC::PictureSize().X, static_cast<int16_t>(GetParam().columns));
    EXPECT_EQ(VC::PictureSize().Y, static_cast<int16_t>(GetParam().rows));
    const auto region = VC::LastWriteRegion();
    EXPECT_EQ(region.Top, GetParam().window.Top);
    EXPECT_EQ(region.Bottom, GetParam().window.Bottom);
    for (const auto& cell : VC::Picture()) {
        ASSERT_EQ(cell.Char, u' ');
        ASSERT_EQ(cell.Attributes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenBufferSize,
                         ::testing::Values(SizeCase{{0, 0, 79, 24}, 80, 25},
                                           SizeCase{{0, 0, 119, 29}, 120, 30},
                                           SizeCase{{0, 5, 79, 29}, 80, 30},
                                           SizeCase{{0, 0, 0, 0}, 1, 1}));

TEST_F(ScreenBufferTest, WriteCellStoresRowAfterRow) {
    screen()->WriteCell(5, 2, 0x1E, u'ž');
    EXPECT_TRUE(screen()->IsDirty());
    EXPECT_EQ(screen()->GetCells()[165].Char, u'ž');
    EXPECT_EQ(screen()->GetCells()[165].Attributes, 0x1E);
    screen()->Flush();
    EXPECT_FALSE(screen()->IsDirty());
    EXPECT_EQ(VC::CharAt(5, 2), u'ž');
    EXPECT_EQ(VC::AttributeAt(5, 2), 0x1E);
}

TEST_F(ScreenBufferTest, ClearWithoutWritesLeavesTheConsolePicture) {
    screen()->WriteCell(1, 1, 7, u'A');
    screen()->Flush();
    screen()->Clear();
    EXPECT_EQ(screen()->GetCells()[81].Char, u' ');
    screen()->Flush();
    EXPECT_EQ(VC::WriteCount(), 1);
    EXPECT_EQ(VC::CharAt(1, 1), u'A');
}

TEST_F(ScreenBufferTest, RewritingTheSameCellStillFlushesTheWholeGrid) {
    screen()->WriteCell(1, 1, 7, u'A');
    screen()->Flush();
    screen()->WriteCell(1, 1, 7, u'A');
    EXPECT_TRUE(screen()->IsDirty());
    screen()->Flush();
    EXPECT_EQ(VC::WriteCount(), 2);
}

// Writes outside the grid must never touch memory outside it, whatever the coordinates.
TEST_F(ScreenBufferTest, WritesOutsideTheGridAreIgnored) {
    const std::pair<int, int> outside[] = {
        {-1, 0},           {0, -1},       {80, 0},      {0, 25},      {80, 24},
        {-80, 1},          {79 + 80, 23}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN},
        {INT_MAX, INT_MAX}};
    for (auto [x, y] : outside) {
        screen()->WriteCell(x, y, 0x4F, u'#');
        EXPECT_FALSE(screen()->IsDirty()) << x << "," << y;
    }
    for (int i = 0; i < 80 * 25; ++i) ASSERT_EQ(screen()->GetCells()[i].Char, u' ') << i;
    screen()->WriteCell(79, 24, 0x4F, u'#');
    EXPECT_EQ(screen()->GetCells()[80 * 25 - 1].Char, u'#');
}

// A caller's attribute brings its colours only: bits above them (the grid's marks of wide
// characters' halves among them) never reach a cell, whichever way it is written.
TEST_F(ScreenBufferTest, OnlyTheColourByteOfAnAttributeReachesTheCells) {
    struct Case {
        const char* name;
        void (*write)(ScreenBuffer* screen, uint16_t attribute);
        std::u16string shown;  // from (10, 1)
    };
    const Case cases[] = {
        {"WriteCell", [](ScreenBuffer* s, uint16_t a) { s->WriteCell(10, 1, a, u'x'); }, u"x"},
        {"Fill", [](ScreenBuffer* s, uint16_t a) { s->Fill(10, 1, 3, 1, a, u'#'); }, u"###"},
        {"WriteText", [](ScreenBuffer* s, uint16_t a) { s->WriteText(10, 1, a, u"ab", 0, 80); },
         u"ab"},
    };
    for (const Case& c : cases) {
        for (const int high : {0x0100, 0x0200, 0x0300, 0xFF00}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(high));
            screen()->Clear();
            c.write(screen(), static_cast<uint16_t>(high | 0x1F));
            for (size_t k = 0; k < c.shown.size(); ++k) {
                const Console::CharInfo& cell = screen()->GetCells()[80 + 10 + k];
                EXPECT_EQ(cell.Char, c.shown[k]);
                EXPECT_EQ(cell.Attributes, 0x1F);
            }
            // A wide character written beside them afterwards leaves them as they are.
            screen()->WriteText(10 + static_cast<int64_t>(c.shown.size()), 1, 0x07, u"漢", 0, 80);
            EXPECT_EQ(screen()->GetCells()[80 + 10].Char, c.shown[0]);
            EXPECT_EQ(screen()->GetCells()[80 + 10].Attributes, 0x1F);
        }
    }
}

// Fill is WriteCell on every cell of its rectangle: the cells inside the grid change, nothing
// else does, and the grid is dirty exactly when a cell was written.
TEST_F(ScreenBufferTest, FillWritesTheCellsOfItsRectangleThatLieInTheGrid) {
    struct Case {
        int x, y, columns, rows;
    };
    const Case cases[] = {
        {0, 0, 80, 25},
        {3, 2, 1, 1},
        {3, 2, 40, 1},
        {3, 2, 1, 20},
        {5, 4, 17, 9},
        {70, 20, 30, 30},
        {-5, -3, 10, 6},
        {-100, 0, 90, 1},
        {79, 24, 1, 1},
        {80, 0, 5, 5},
        {0, 25, 5, 5},
        {10, 10, 0, 5},
        {10, 10, 5, 0},
        {10, 10, -3, 2},
        {INT_MAX, 0, INT_MAX, 1},
        {0, 0, INT_MAX, 2},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {-1, -1, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        screen()->Clear();
        screen()->Flush();  // clean
        screen()->Fill(c.x, c.y, c.columns, c.rows, 0x4F, u'#');
        bool any = false;
        for (int r = 0; r < 25; ++r)
            for (int col = 0; col < 80; ++col) {
                const bool inside = col >= int64_t{c.x} && col < int64_t{c.x} + c.columns &&
                                    r >= int64_t{c.y} && r < int64_t{c.y} + c.rows;
                any = any || inside;
                const auto& cell = screen()->GetCells()[r * 80 + col];
                ASSERT_EQ(cell.Char, inside ? u'#' : u' ')
                    << c.x << "," << c.y << " " << c.columns << "x" << c.rows << " at " << col
                    << "," << r;
                ASSERT_EQ(cell.Attributes, inside ? 0x4F : 0);
            }
        EXPECT_EQ(screen()->IsDirty(), any)
            << c.x << "," << c.y << " " << c.columns << "x" << c.rows;
    }
}

TEST_F(ScreenBufferTest, CursorShowsMovesAndHides) {
    screen()->SetCursor(7, 3, true);
    EXPECT_TRUE(VC::CursorVisible());
    EXPECT_EQ(VC::CursorPosition().X, 7);
    EXPECT_EQ(VC::CursorPosition().Y, 3);
    screen()->SetCursor(0, 0, false);
    EXPECT_FALSE(VC::CursorVisible());
    EXPECT_EQ(VC::CursorPosition().X, 0);
    EXPECT_EQ(VC::CursorPosition().Y, 0);
    EXPECT_EQ(VC::CursorSize(), 25u);
    EXPECT_FALSE(screen()->IsDirty()) << "the cursor does not touch the grid";
}

TEST_F(ScreenBufferTest, TextAttributeAddsBackgroundAndForeground) {
    screen()->SetTextAttribute(0xEC);
    EXPECT_EQ(VC::TextAttribute(), 0xEC);
    screen()->SetTextAttribute(0xC0, 0x0F);
    EXPECT_EQ(VC::TextAttribute(), 0xCF);
    EXPECT_EQ(screen()->GetTextAttribute(), 0xCF);
}

TEST_F(ScreenBufferTest, OtherConstructorArgumentsTouchNoConsole) {
    VC::Reset();
    ScreenBuffer detached(1, 2);
    EXPECT_FALSE(VC::ScreenBufferActive());
    EXPECT_EQ(detached.GetGridWidth(), 0);
    detached.WriteCell(0, 0, 7, u'A');
    EXPECT_FALSE(detached.IsDirty());
    detached.Flush();
    EXPECT_EQ(VC::WriteCount(), 0);
}

}  // namespace
}  // namespace Zavlin::Testing
