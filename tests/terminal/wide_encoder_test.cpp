// Wide characters and characters of several code points through the frame encoder, read back by
// the strict terminal model: each shows at its width, and the cursor is always where the encoder
// believes it is, so later frames land in the right cells.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/terminal_profile.h"
#include "support/vt_screen.h"

namespace Zavlin::Terminal {
namespace {

using Console::CharInfo;
using Testing::VtScreen;

constexpr uint16_t kLead = Console::kCommonLvbLeadingByte;
constexpr uint16_t kTrail = Console::kCommonLvbTrailingByte;
constexpr char16_t kRef0 = Console::kClusterFirst;

// The cluster table the grids below refer to.
const std::u16string kClusters[] = {
    u"\U0001F600",                                  // 0: an emoji, wide
    u"e\u0301",                                     // 1: a letter with its mark
    u"\U0001F1E8\U0001F1FF",                        // 2: a flag
    u"\U0001F468\u200D\U0001F469\u200D\U0001F467",  // 3: a family joined by ZWJ
    u"\u2764\uFE0F",                                // 4: a text heart asked for as emoji
    u"\u4E2D\u0301",                                // 5: an ideograph with a mark
};

struct Screen {
    FrameEncoder encoder;
    VtScreen vt;
    int columns;
    int rows;
    Screen(int c, int r) : encoder(c, r), vt(c, r), columns(c), rows(r) {
        Feed(EnterScreenSequence(AnsiProfile()));
        std::string out;
        encoder.SetCursorVisible(false, out);
        Feed(out);
        std::u16string text;
        std::vector<uint32_t> ends;
        for (const std::u16string& t : kClusters) {
            text += t;
            ends.push_back(static_cast<uint32_t>(text.size()));
        }
        encoder.SetClusters(text.data(), ends.data(), static_cast<uint32_t>(ends.size()));
    }
    void Feed(const std::string& bytes) { vt.Feed(bytes); }
    void Draw(const std::vector<CharInfo>& grid) {
        std::string out;
        encoder.EncodeFrame(grid.data(), columns, rows, out);
        Feed(out);
    }
};

// What the model should show in a cell: a glyph, the marks over it, its width.
struct Cell {
    char32_t glyph;
    std::u32string marks;
    int width;
};

void ExpectShows(const Screen& s, int y, const std::vector<Cell>& cells) {
    EXPECT_EQ(s.vt.Errors(), std::vector<std::string>{});
    for (size_t x = 0; x < cells.size(); ++x) {
        SCOPED_TRACE("column " + std::to_string(x) + ": " + s.vt.RowText(y));
        const Testing::VtCell& got = s.vt.At(static_cast<int>(x), y);
        EXPECT_EQ(got.width, cells[x].width);
        if (cells[x].width == 0) continue;
        EXPECT_EQ(static_cast<uint32_t>(got.glyph), static_cast<uint32_t>(cells[x].glyph));
        EXPECT_EQ(got.marks, cells[x].marks);
    }
}

TEST(WideFrameEncoder, EachCharacterAtItsWidthOrAReplacementAsWide) {
    Screen s(20, 3);
    std::vector<CharInfo> grid(60, CharInfo{u' ', 0x07});
    auto pair = [&](int x, char16_t c) {
        grid[static_cast<size_t>(x)] = {c, 0x07 | kLead};
        grid[static_cast<size_t>(x) + 1] = {c, 0x07 | kTrail};
    };
    grid[0] = {u'a', 0x07};
    pair(1, u'漢');
    pair(3, kRef0);                   // the emoji
    grid[5] = {kRef0 + 1, 0x07};      // e with its mark
    pair(6, kRef0 + 2);               // a flag: drawn at other widths by some terminals
    pair(8, kRef0 + 3);               // so is the family
    pair(10, kRef0 + 4);              // and the heart made wide by its selector
    pair(12, kRef0 + 5);              // an ideograph with a mark
    grid[14] = {u'z', 0x07 | kLead};  // a half without its other half
    grid[15] = {u'y', 0x07 | kTrail};
    grid[16] = {u'b', 0x07};
    s.Draw(grid);
    const Cell covered{0, {}, 0};
    const Cell wideReplacement{U'\uFF1F', {}, 2};
    ExpectShows(s, 0,
                {{U'a', {}, 1},
                 {U'漢', {}, 2},
                 covered,
                 {U'\U0001F600', {}, 2},
                 covered,
                 {U'e', {U'\u0301'}, 1},
                 wideReplacement,
                 covered,
                 wideReplacement,
                 covered,
                 wideReplacement,
                 covered,
                 {U'中', {U'\u0301'}, 2},
                 covered,
                 {U' ', {}, 1},
                 {U' ', {}, 1},
                 {U'b', {}, 1}});

    // The cursor is where the encoder believes: changes right of the wide characters land in
    // their cells, and a narrow character over half of a wide one leaves the other half blank.
    grid[17] = {u'c', 0x07};
    grid[2] = {u'x', 0x07};
    grid[1] = {u' ', 0x07};
    s.Draw(grid);
    EXPECT_EQ(s.vt.At(17, 0).glyph, U'c');
    EXPECT_EQ(s.vt.At(16, 0).glyph, U'b');
    EXPECT_EQ(s.vt.At(1, 0).glyph, U' ');
    EXPECT_EQ(s.vt.At(2, 0).glyph, U'x');
    EXPECT_EQ(s.vt.At(3, 0).glyph, U'\U0001F600');
    EXPECT_EQ(s.vt.Errors(), std::vector<std::string>{});
}

TEST(WideFrameEncoder, AWideCharacterInTheLastColumnIsABlank) {
    Screen s(6, 2);
    std::vector<CharInfo> grid(12, CharInfo{u'.', 0x07});
    // A pair cut by the grid's edge: only its leading half is in the row.
    grid[5] = {u'漢', 0x07 | kLead};
    grid[10] = {u'漢', 0x07 | kLead};  // the bottom row's pair ends in the last cell
    grid[11] = {u'漢', 0x07 | kTrail};
    s.Draw(grid);
    EXPECT_EQ(s.vt.Errors(), std::vector<std::string>{});
    EXPECT_EQ(s.vt.At(5, 0).glyph, U' ');
    EXPECT_EQ(s.vt.At(0, 1).glyph, U'.') << "nothing wrapped into the next row";
}

// Random frames of narrow text, wide pairs, clusters and broken halves, each frame changing a
// few cells: after every one the model shows what the last frame says, without an error.
TEST(WideFrameEncoder, RandomFramesKeepTheCursorExact) {
    constexpr int kColumns = 16, kRows = 4;
    std::mt19937 random(7);
    for (int run = 0; run < 40; ++run) {
        Screen s(kColumns, kRows);
        std::vector<CharInfo> grid(kColumns * kRows, CharInfo{u' ', 0x07});
        for (int frame = 0; frame < 12; ++frame) {
            const int changes = 1 + static_cast<int>(random() % 10);
            for (int k = 0; k < changes; ++k) {
                const auto at = static_cast<size_t>(random() % grid.size());
                const auto attr = static_cast<uint16_t>(random() % 3 == 0 ? 0x1F : 0x07);
                const bool roomForTwo = (at + 1) % kColumns != 0;
                switch (random() % 6) {
                    case 0:
                    case 1:
                        grid[at] = {static_cast<char16_t>(u'a' + random() % 26), attr};
                        break;
                    case 2:
                    case 3:
                        if (roomForTwo) {
                            const char16_t c =
                                random() % 2 ? u'字' : static_cast<char16_t>(kRef0 + random() % 6);
                            grid[at] = {c, static_cast<uint16_t>(attr | kLead)};
                            grid[at + 1] = {c, static_cast<uint16_t>(attr | kTrail)};
                        }
                        break;
                    case 4:
                        grid[at] = {static_cast<char16_t>(kRef0 + 1), attr};
                        break;
                    default:  // a half alone
                        grid[at] = {u'字',
                                    static_cast<uint16_t>(attr | (random() % 2 ? kLead : kTrail))};
                }
            }
            s.Draw(grid);
            ASSERT_EQ(s.vt.Errors(), std::vector<std::string>{})
                << "run " << run << " frame " << frame;
            // A second encoder drawing the same grid from scratch shows the same cells.
            Screen fresh(kColumns, kRows);
            fresh.Draw(grid);
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kColumns; ++x) {
                    const auto& a = s.vt.At(x, y);
                    const auto& b = fresh.vt.At(x, y);
                    ASSERT_TRUE(a.glyph == b.glyph && a.marks == b.marks && a.width == b.width &&
                                a.bg == b.bg)
                        << "run " << run << " frame " << frame << " cell " << x << "," << y << "\n"
                        << s.vt.RowText(y) << "\n"
                        << fresh.vt.RowText(y);
                }
        }
    }
}

TEST(WideFrameEncoder, AFullClusterTableShowsEveryTextUpToItsLastNumber) {
    // As many texts as cells can refer to (kClusterFirst to kClusterLast), each a distinct letter
    // with a mark, every number on the grid once, and a row of the replacement the screen
    // buffer writes for texts beyond them.
    constexpr size_t kTexts = Console::kClusterLast - Console::kClusterFirst + 1;
    constexpr int kColumns = 64;
    constexpr int kRows = static_cast<int>(kTexts / kColumns) + 1;
    Screen s(kColumns, kRows + 1);
    std::u16string text;
    std::vector<uint32_t> ends;
    for (size_t i = 0; i < kTexts; ++i) {
        text += static_cast<char16_t>(0x100 + i % 0x80);
        text += static_cast<char16_t>(0x300 + i / 0x80);
        ends.push_back(static_cast<uint32_t>(text.size()));
    }
    s.encoder.SetClusters(text.data(), ends.data(), static_cast<uint32_t>(ends.size()));
    std::vector<CharInfo> grid(static_cast<size_t>(kColumns) * (kRows + 1), CharInfo{u' ', 0x07});
    for (size_t i = 0; i < kTexts; ++i)
        grid[i] = {static_cast<char16_t>(Console::kClusterFirst + i), 0x07};
    for (int x = 0; x < kColumns; ++x)
        grid[static_cast<size_t>(kRows - 1) * kColumns + static_cast<size_t>(x)] = {u'\uFFFD',
                                                                                    0x07};
    s.Draw(grid);
    EXPECT_EQ(s.vt.Errors(), std::vector<std::string>{});
    for (size_t i = 0; i < kTexts; ++i) {
        const Testing::VtCell& got =
            s.vt.At(static_cast<int>(i % kColumns), static_cast<int>(i / kColumns));
        ASSERT_EQ(static_cast<uint32_t>(got.glyph), 0x100 + i % 0x80) << "text " << i;
        ASSERT_EQ(got.marks, std::u32string(1, static_cast<char32_t>(0x300 + i / 0x80)))
            << "text " << i;
        ASSERT_EQ(got.width, 1) << "text " << i;
    }
    for (int x = 0; x < kColumns; ++x) {
        EXPECT_EQ(static_cast<uint32_t>(s.vt.At(x, kRows - 1).glyph), 0xFFFDu) << x;
        EXPECT_EQ(s.vt.At(x, kRows - 1).width, 1) << x;
    }
}

}  // namespace
}  // namespace Zavlin::Terminal
