// Screens as a user sees them: the character and the attribute of every cell. Built blank and
// painted with runs of text, written out literally as text lines with an attribute map (one
// letter per cell), or taken from a grid or a console; compared with a readable difference.
#pragma once

#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Testing {

// The letter that stands for an attribute in an attribute map.
struct AttributeLetter {
    uint16_t attribute;
    char letter;
    const char* meaning;
};
using Legend = std::vector<AttributeLetter>;

// The colours the toolkit's defaults and the demonstration paint with:
//   .  0x00 a cell nothing painted       g  0x8F a control, bar or menu (white on dark grey)
//   y  0x0E a main window (yellow/black)  F  0xEC the focused control, current entry (red/yellow)
//   b  0x9F a second window (white/blue)  r  0xCF a message box (white on red)
const Legend& StandardLegend();

// Text in one attribute from column x of row y.
struct TextRun {
    int x;
    int y;
    std::u16string text;
    uint16_t attribute;
};

inline std::u16string Blanks(size_t n) { return std::u16string(n, u' '); }

// One row written out: its text (UTF-8, one character a cell) and its attribute letters.
struct ScreenLine {
    std::string_view text;
    std::string_view attributes;
};

class ScreenImage {
  public:
    ScreenImage() = default;
    // Blanks in `attribute` (0: a grid nothing was painted on).
    ScreenImage(int columns, int rows, uint16_t attribute = 0);
    // Cells row after row, as a console picture or a screen buffer's grid holds them.
    ScreenImage(int columns, int rows, std::vector<Console::CharInfo> cells);
    // A screen written out; every line must have as many cells as the first.
    static ScreenImage FromLines(const std::vector<ScreenLine>& lines,
                                 const Legend& legend = StandardLegend());

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    const Console::CharInfo& At(int x, int y) const { return cells_[Index(x, y)]; }
    Console::CharInfo& At(int x, int y) { return cells_[Index(x, y)]; }
    const std::vector<Console::CharInfo>& Cells() const { return cells_; }

    // Painting; what falls outside the screen is dropped, as a picture cannot show it.
    ScreenImage& Put(int x, int y, char16_t character, uint16_t attribute);
    // Text by display width: a wide character of one unit takes two cells, marked leading and
    // trailing; other units a cell each.
    ScreenImage& Text(int x, int y, std::u16string_view text, uint16_t attribute);
    ScreenImage& Fill(int x, int y, int width, int height, char16_t character, uint16_t attribute);
    ScreenImage& Paint(const std::vector<TextRun>& runs);
    // Copies `other` over this screen with its top left cell at (x, y).
    ScreenImage& Overlay(int x, int y, const ScreenImage& other);

    // `count` rows from row `first`; one row.
    ScreenImage Band(int first, int count) const;
    ScreenImage Row(int y) const { return Band(y, 1); }
    // Row y's characters, as UTF-16 units and as UTF-8.
    std::u16string Units(int y, int x = 0, int count = -1) const;
    std::string TextLine(int y) const;

    bool operator==(const ScreenImage& other) const;

  private:
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
    }

    int columns_ = 0;
    int rows_ = 0;
    std::vector<Console::CharInfo> cells_;
};

// One row of `columns` blanks with the runs (all on row 0) painted over it.
inline ScreenImage Row(int columns, const std::vector<TextRun>& runs) {
    return ScreenImage(columns, 1).Paint(runs);
}

// Written out in the form FromLines reads, with the legend of the letters used.
void PrintTo(const ScreenImage& image, std::ostream* os);

// EXPECT_TRUE(SameScreen(actual, expected)). On a difference: the first differing cells, then
// both screens written out, the differing rows marked.
::testing::AssertionResult SameScreen(const ScreenImage& actual, const ScreenImage& expected);

}  // namespace Zavlin::Testing
