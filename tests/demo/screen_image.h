// Whole screens as a user sees them: every cell's character and attribute, composed from boxes and
// runs of text, read back from the virtual console, and printed on failure as text lines plus a
// map with one letter per attribute.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <zavlin/platform/console.h>
#include <zavlin/platform/virtual_console.h>
#include "support/console_fixture.h"

namespace Zavlin::Testing {

// The attributes the demo paints with.
inline constexpr uint16_t kCleared = 0x00;      // a cell no window painted
inline constexpr uint16_t kMainColor = 0x0E;    // main window: bright yellow on black
inline constexpr uint16_t kControl = 0x8F;      // controls, bars and menus: white on dark grey
inline constexpr uint16_t kFocus = 0xEC;        // focused control, current entry: red on yellow
inline constexpr uint16_t kSecondColor = 0x9F;  // second window: white on bright blue
inline constexpr uint16_t kDialogColor = 0xCF;  // message box: white on bright red

struct AttributeLetter {
    uint16_t attribute;
    char letter;
    const char* meaning;
};
inline constexpr AttributeLetter kLegend[] = {
    {kCleared, '.', "0x00 cleared"},           {kMainColor, 'y', "0x0E main window"},
    {kControl, 'g', "0x8F control"},           {kFocus, 'F', "0xEC focus"},
    {kSecondColor, 'b', "0x9F second window"}, {kDialogColor, 'r', "0xCF message box"},
};

inline char LetterOf(uint16_t attribute) {
    for (const auto& entry : kLegend)
        if (entry.attribute == attribute) return entry.letter;
    return '?';
}

inline uint16_t AttributeOf(char letter) {
    for (const auto& entry : kLegend)
        if (entry.letter == letter) return entry.attribute;
    ADD_FAILURE() << "no attribute has the letter '" << letter << "'";
    return 0xFFFF;
}

// UTF-8 to UTF-16 for the literal screens below (BMP only, which is all a cell holds).
inline std::u16string Widen(std::string_view utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else {
            c = b & 0x0F;
            extra = 2;
        }
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(static_cast<char16_t>(c));
        i += 1 + extra;
    }
    return out;
}

class ScreenImage {
  public:
    ScreenImage() = default;
    // A cleared grid: blanks in attribute 0.
    ScreenImage(int columns, int rows)
        : columns(columns), rows(rows), cells(static_cast<size_t>(columns) * rows, {u' ', 0}) {}

    // The last picture the console received.
    static ScreenImage FromConsole() {
        const auto size = VirtualConsole::PictureSize();
        ScreenImage image;
        image.columns = size.X;
        image.rows = size.Y;
        image.cells = VirtualConsole::Picture();
        return image;
    }

    // A screen written out as text lines and attribute lines of the same shape.
    static ScreenImage FromLines(const std::vector<std::string_view>& text,
                                 const std::vector<std::string_view>& attributes) {
        const int rows = static_cast<int>(text.size());
        const int columns = rows ? static_cast<int>(Widen(text[0]).size()) : 0;
        ScreenImage image(columns, rows);
        EXPECT_EQ(attributes.size(), text.size()) << "one attribute line per text line";
        for (int y = 0; y < rows && y < static_cast<int>(attributes.size()); ++y) {
            const std::u16string line = Widen(text[y]);
            EXPECT_EQ(static_cast<int>(line.size()), columns) << "text line " << y;
            EXPECT_EQ(static_cast<int>(attributes[y].size()), columns) << "attribute line " << y;
            for (int x = 0; x < columns; ++x) {
                const char letter =
                    x < static_cast<int>(attributes[y].size()) ? attributes[y][x] : '.';
                image.Put(x, y, x < static_cast<int>(line.size()) ? line[x] : u' ',
                          AttributeOf(letter));
            }
        }
        return image;
    }

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    const Console::CharInfo& At(int x, int y) const { return cells[Index(x, y)]; }

    // Writes outside the grid are dropped, as a picture cannot show them.
    void Put(int x, int y, char16_t character, uint16_t attribute) {
        if (x < 0 || y < 0 || x >= columns || y >= rows) return;
        cells[Index(x, y)] = {character, attribute};
    }
    void Text(int x, int y, std::u16string_view text, uint16_t attribute) {
        for (size_t k = 0; k < text.size(); ++k)
            Put(x + static_cast<int>(k), y, text[k], attribute);
    }
    void Blanks(int x, int y, int count, uint16_t attribute) {
        for (int k = 0; k < count; ++k) Put(x + k, y, u' ', attribute);
    }
    // A double-line frame with a blank interior, every cell in `attribute`.
    void Box(int left, int top, int height, int width, uint16_t attribute) {
        const int right = left + width - 1;
        const int bottom = top + height - 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                char16_t glyph = u' ';
                const bool edgeRow = y == top || y == bottom;
                const bool edgeColumn = x == left || x == right;
                if (edgeRow && edgeColumn)
                    glyph = y == top ? (x == left ? u'╔' : u'╗') : (x == left ? u'╚' : u'╝');
                else if (edgeRow)
                    glyph = u'═';
                else if (edgeColumn)
                    glyph = u'║';
                Put(x, y, glyph, attribute);
            }
    }

    std::string TextLine(int y) const {
        std::u16string line;
        for (int x = 0; x < columns; ++x) line.push_back(At(x, y).Char);
        return Narrow(line);
    }
    std::string AttributeLine(int y) const {
        std::string line;
        for (int x = 0; x < columns; ++x) line.push_back(LetterOf(At(x, y).Attributes));
        return line;
    }

    bool operator==(const ScreenImage& other) const {
        return columns == other.columns && rows == other.rows &&
               std::equal(cells.begin(), cells.end(), other.cells.begin(), other.cells.end(),
                          [](const Console::CharInfo& a, const Console::CharInfo& b) {
                              return a.Char == b.Char && a.Attributes == b.Attributes;
                          });
    }

  private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * columns + x; }

    int columns = 0;
    int rows = 0;
    std::vector<Console::CharInfo> cells;
};

// EXPECT_TRUE(SameScreen(actual, expected)): on a difference prints both screens, text and
// attribute map, with the differing rows marked, and the first differing cells.
inline ::testing::AssertionResult SameScreen(const ScreenImage& actual,
                                             const ScreenImage& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::ostringstream out;
    if (actual.Columns() != expected.Columns() || actual.Rows() != expected.Rows()) {
        out << "screen size " << actual.Columns() << "x" << actual.Rows() << ", expected "
            << expected.Columns() << "x" << expected.Rows();
        return ::testing::AssertionFailure() << out.str();
    }
    out << "the screen differs; attribute letters:";
    for (const auto& entry : kLegend) out << "  " << entry.letter << " " << entry.meaning;
    out << "  ? other\n";
    int shown = 0;
    for (int y = 0; y < actual.Rows(); ++y)
        for (int x = 0; x < actual.Columns(); ++x) {
            const auto& a = actual.At(x, y);
            const auto& e = expected.At(x, y);
            if (a.Char == e.Char && a.Attributes == e.Attributes) continue;
            if (++shown > 12) continue;
            char line[160];
            std::snprintf(line, sizeof line, "  cell (%d,%d): U+%04X/%02X, expected U+%04X/%02X\n",
                          x, y, static_cast<unsigned>(a.Char), a.Attributes,
                          static_cast<unsigned>(e.Char), e.Attributes);
            out << line;
        }
    if (shown > 12) out << "  ... " << shown - 12 << " more cells\n";
    auto rowDiffers = [&](int y) {
        for (int x = 0; x < actual.Columns(); ++x) {
            const auto& a = actual.At(x, y);
            const auto& e = expected.At(x, y);
            if (a.Char != e.Char || a.Attributes != e.Attributes) return true;
        }
        return false;
    };
    for (const auto* which : {"actual", "expected"}) {
        const ScreenImage& image = which[0] == 'a' ? actual : expected;
        out << which << ":\n";
        for (int y = 0; y < image.Rows(); ++y) {
            char mark[16];
            std::snprintf(mark, sizeof mark, "%c%2d ", rowDiffers(y) ? '*' : ' ', y);
            out << mark << image.TextLine(y) << "   " << image.AttributeLine(y) << "\n";
        }
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace Zavlin::Testing
