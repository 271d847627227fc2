/*
 * Holds pictures of a screen as grids of character and attribute cells, paints them, and turns
 * them into text for test failures. The painting calls all end in Put, which drops whatever lies
 * outside the grid, so callers need no clipping of their own. SameScreen tries operator== first;
 * when two screens of one size differ, it builds one legend over both and writes their rows with
 * it, so a letter means the same attribute in either. FromLines goes the other way, from written
 * rows to cells.
 */
#include "support/screen_image.h"

#include <zavlin/text/text_width.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

// Attributes count in full, so a wide character whose cells lack the leading and trailing marks
// differs from one that Text painted.
bool SameCell(const Console::CharInfo& a, const Console::CharInfo& b) {
    return a.Char == b.Char && a.Attributes == b.Attributes;
}

// The standard letters, and a letter of its own for every other attribute the screens use.
Legend LegendFor(std::initializer_list<const ScreenImage*> images) {
    Legend legend = StandardLegend();
    static constexpr std::string_view kSpare =
        "acdehijklmnopqstuvwxzABCDEGHIJKLMNOPQRSTUVWXYZ0123456789";
    size_t spare = 0;
    for (const ScreenImage* image : images)
        for (const auto& cell : image->Cells()) {
            const bool known = std::any_of(legend.begin(), legend.end(), [&](const auto& e) {
                return e.attribute == cell.Attributes;
            });
            if (known) continue;
            // Steps over letters already in the legend, so that one letter cannot stand for two
            // attributes.
            while (spare < kSpare.size() &&
                   std::any_of(legend.begin(), legend.end(),
                               [&](const auto& e) { return e.letter == kSpare[spare]; }))
                ++spare;
            // The next cell with the same attribute finds this entry, so an attribute takes one
            // letter: the first unlisted one gets 'a', the next 'c'. With the spare letters used
            // up, further attributes share '?'.
            legend.push_back({cell.Attributes, spare < kSpare.size() ? kSpare[spare++] : '?', ""});
        }
    return legend;
}

char LetterOf(const Legend& legend, uint16_t attribute) {
    for (const auto& entry : legend)
        if (entry.attribute == attribute) return entry.letter;
    return '?';
}

// A row as a source line: {"text", "letters"}, quotes, backslashes and controls escaped.
std::string LiteralRow(const ScreenImage& image, int y, const Legend& legend) {
    std::string text;
    for (int x = 0; x < image.Columns(); ++x) {
        // Each cell gives one character, so a wide character stands twice in the text and the row
        // keeps as many characters as FromLines expects cells.
        const char16_t c = image.At(x, y).Char;
        if (c == u'"' || c == u'\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
            text += escaped;
        } else {
            // Converted one unit at a time, so half of a surrogate pair comes out as U+FFFD and
            // still fills one place.
            text += Utf8(std::u16string_view(&c, 1));
        }
    }
    std::string letters;
    for (int x = 0; x < image.Columns(); ++x)
        letters.push_back(LetterOf(legend, image.At(x, y).Attributes));
    return "{\"" + text + "\", \"" + letters + "\"},";
}

void WriteLegend(std::ostream& out, const Legend& legend, const ScreenImage& a,
                 const ScreenImage& b) {
    out << "attribute letters:";
    for (const auto& entry : legend) {
        auto used = [&](const ScreenImage& image) {
            return std::any_of(image.Cells().begin(), image.Cells().end(),
                               [&](const auto& c) { return c.Attributes == entry.attribute; });
        };
        if (!used(a) && !used(b)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "  %c 0x%02X%s%s", entry.letter, entry.attribute,
                      *entry.meaning ? " " : "", entry.meaning);
        out << line;
    }
    out << "\n";
}

}  // namespace

const Legend& StandardLegend() {
    static const Legend legend = {
        {0x00, '.', "nothing painted"}, {0x0E, 'y', "main window"},   {0x8F, 'g', "control"},
        {0xEC, 'F', "focus"},           {0x9F, 'b', "second window"}, {0xCF, 'r', "message box"},
    };
    return legend;
}

// Sizes are clamped before they are multiplied: a negative one would turn into a huge size_t, and
// here gives no cells.
ScreenImage::ScreenImage(int columns, int rows, uint16_t attribute)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0)),
             Console::CharInfo{u' ', attribute}) {}

ScreenImage::ScreenImage(int columns, int rows, std::vector<Console::CharInfo> cells)
    : columns_(columns), rows_(rows), cells_(std::move(cells)) {
    // Keeps the vector at columns times rows, which Index relies on: a short one is padded with
    // blanks in attribute 0, a long one loses its tail.
    cells_.resize(
        static_cast<size_t>(std::max(columns, 0)) * static_cast<size_t>(std::max(rows, 0)),
        Console::CharInfo{u' ', 0});
}

ScreenImage ScreenImage::FromLines(const std::vector<ScreenLine>& lines, const Legend& legend) {
    const int rows = static_cast<int>(lines.size());
    // Counted in UTF-16 units, not bytes, because a cell holds one unit; with no lines the screen
    // is 0x0.
    const int columns = rows ? static_cast<int>(Utf16(lines[0].text).size()) : 0;
    ScreenImage image(columns, rows);
    for (int y = 0; y < rows; ++y) {
        const std::u16string text = Utf16(lines[static_cast<size_t>(y)].text);
        const std::string_view letters = lines[static_cast<size_t>(y)].attributes;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
        // loop below goes on and fills missing cells with '?'.
        EXPECT_EQ(static_cast<int>(text.size()), columns) << "cells in text line " << y;
        EXPECT_EQ(static_cast<int>(letters.size()), columns) << "letters in attribute line " << y;
        for (int x = 0; x < columns; ++x) {
            const char letter =
                x < static_cast<int>(letters.size()) ? letters[static_cast<size_t>(x)] : '?';
            // 0xFFFF marks a letter not found in the legend, so a legend cannot use it as an
            // attribute.
            uint16_t attribute = 0xFFFF;
            for (const auto& entry : legend)
                if (entry.letter == letter) attribute = entry.attribute;
            EXPECT_NE(attribute, 0xFFFF) << "no attribute has the letter '" << letter << "'";
            image.Put(x, y, x < static_cast<int>(text.size()) ? text[static_cast<size_t>(x)] : u'?',
                      attribute);
        }
    }
    return image;
}

ScreenImage& ScreenImage::Put(int x, int y, char16_t character, uint16_t attribute) {
    if (x >= 0 && y >= 0 && x < columns_ && y < rows_) cells_[Index(x, y)] = {character, attribute};
    return *this;
}

ScreenImage& ScreenImage::Text(int x, int y, std::u16string_view text, uint16_t attribute) {
    // A wide character of one unit in two cells, marked as the screen buffer marks them; every
    // other unit in a cell of its own.
    int column = x;
    for (size_t k = 0; k < text.size();) {
        const TextCluster c = NextCluster(text, k);
        // A wide unit at column 3 fills 3 and 4, and the text goes on at 5. At the last column
        // only its leading half is kept, as Put drops the other.
        if (c.end == k + 1 && c.columns == 2) {
            Put(column++, y, text[k], attribute | Console::kCommonLvbLeadingByte);
            Put(column++, y, text[k], attribute | Console::kCommonLvbTrailingByte);
            k = c.end;
            continue;
        }
        // Surrogate pairs and clusters of several units come here: each unit takes a cell,
        // whatever width the cluster has.
        for (; k < c.end; ++k) Put(column++, y, text[k], attribute);
    }
    return *this;
}

ScreenImage& ScreenImage::Fill(int x, int y, int width, int height, char16_t character,
                               uint16_t attribute) {
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) Put(i, j, character, attribute);
    return *this;
}

ScreenImage& ScreenImage::Paint(const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs) Text(run.x, run.y, run.text, run.attribute);
    return *this;
}

ScreenImage& ScreenImage::Overlay(int x, int y, const ScreenImage& other) {
    for (int j = 0; j < other.Rows(); ++j)
        for (int i = 0; i < other.Columns(); ++i)
            Put(x + i, y + j, other.At(i, j).Char, other.At(i, j).Attributes);
    return *this;
}

ScreenImage ScreenImage::Band(int first, int count) const {
    // Rows outside the image stay blank in attribute 0: on a 25-row image Band(-1, 3) gives a
    // blank row, then rows 0 and 1.
    ScreenImage band(columns_, count);
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < columns_; ++i)
            if (first + j >= 0 && first + j < rows_) band.At(i, j) = At(i, first + j);
    return band;
}

std::u16string ScreenImage::Units(int y, int x, int count) const {
    // A negative count means up to the end of the row. The loop stops at the right edge; x and y
    // must already be inside the screen.
    if (count < 0) count = columns_ - x;
    std::u16string out;
    for (int i = x; i < x + count && i < columns_; ++i) out.push_back(At(i, y).Char);
    return out;
}

// The row is converted as a whole, so a surrogate pair in neighbouring cells is joined, unlike in
// LiteralRow.
std::string ScreenImage::TextLine(int y) const { return Utf8(Units(y)); }

bool ScreenImage::operator==(const ScreenImage& other) const {
    // Sizes are compared as well as cells, since a blank 2x3 and a blank 3x2 hold equal cells.
    return columns_ == other.columns_ && rows_ == other.rows_ &&
           std::equal(cells_.begin(), cells_.end(), other.cells_.begin(), other.cells_.end(),
                      SameCell);
}

void PrintTo(const ScreenImage& image, std::ostream* os) {
    // GoogleTest finds this function by its name and argument type and calls it to print a
    // ScreenImage in a failed assertion.
    const Legend legend = LegendFor({&image});
    *os << image.Columns() << "x" << image.Rows() << " screen; ";
    WriteLegend(*os, legend, image, image);
    for (int y = 0; y < image.Rows(); ++y) *os << LiteralRow(image, y, legend) << "\n";
}

::testing::AssertionResult SameScreen(const ScreenImage& actual, const ScreenImage& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::ostringstream out;
    // The cell loop further down reads both screens at the same coordinates, so different sizes
    // must return here.
    if (actual.Columns() != expected.Columns() || actual.Rows() != expected.Rows()) {
        out << "a screen of " << actual.Columns() << "x" << actual.Rows() << ", expected "
            << expected.Columns() << "x" << expected.Rows() << "\nactual: ";
        PrintTo(actual, &out);
        return ::testing::AssertionFailure() << out.str();
    }
    const Legend legend = LegendFor({&expected, &actual});
    std::vector<bool> differs(static_cast<size_t>(actual.Rows()), false);
    int shown = 0, total = 0;
    for (int y = 0; y < actual.Rows(); ++y)
        for (int x = 0; x < actual.Columns(); ++x) {
            const auto& a = actual.At(x, y);
            const auto& e = expected.At(x, y);
            if (SameCell(a, e)) continue;
            differs[static_cast<size_t>(y)] = true;
            ++total;
            // Counting goes on after twelve lines so the remainder is right: 15 differing cells
            // give 12 lines and 3 more cells.
            if (++shown > 12) continue;
            char line[128];
            std::snprintf(line, sizeof line,
                          "  cell (%d, %d): U+%04X in %02X, expected U+%04X in %02X\n", x, y,
                          static_cast<unsigned>(a.Char), a.Attributes,
                          static_cast<unsigned>(e.Char), e.Attributes);
            out << line;
        }
    if (total > 12) out << "  ... " << total - 12 << " more cells\n";
    WriteLegend(out, legend, actual, expected);
    for (const auto* which : {"actual", "expected"}) {
        const ScreenImage& image = which[0] == 'a' ? actual : expected;
        out << which << ":\n";
        for (int y = 0; y < image.Rows(); ++y)
            out << LiteralRow(image, y, legend) << (differs[static_cast<size_t>(y)] ? "  // *" : "")
                << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace Zavlin::Testing
