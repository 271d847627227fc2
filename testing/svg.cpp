/*
 * Draws a grid of console cells as an SVG picture in three layers, each painted over the one
 * before: backgrounds, line-drawing strokes, then text. Box characters found by LineArms become
 * strokes, so that lines meet at the cell edges whatever font the viewer has. The text pass asks
 * the same function and skips those cells, so a character is drawn in one of the two ways and not
 * in both. Everything is appended to one string, with characters that mean something in XML
 * replaced on the way.
 */
#include "svg.h"

#include <zavlin/components/utf8.h>

#include <cstdio>
#include <map>

namespace Zavlin::Tools {

namespace {

// Positions are whole multiples of the cell size: column 3 of row 2 starts at 27,36.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kBaseline = 13;  // from the top of a cell
constexpr double kGap = 2.0;   // half the distance between the two strokes of a double line
constexpr char kFont[] = "DejaVu Sans Mono, Menlo, Consolas, monospace";

// Indexed by the four bits of a console colour: 1 is blue, 2 green, 4 red and 8 makes it brighter.
// Entry 6 is brown rather than a dark yellow.
const char* const kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// The arms of a line-drawing character: which edges of the cell its lines reach.
struct Arms {
    bool left, right, up, down;
    bool isDouble;
};

// Returns false and leaves `arms` as it was for a character that is not in the table, which
// RenderSvg then draws as text.
bool LineArms(char16_t c, Arms& arms) {
    struct Entry {
        char16_t c;
        Arms arms;
    };
    static const Entry kLines[] = {
        {u'─', {true, true, false, false, false}}, {u'│', {false, false, true, true, false}},
        {u'┌', {false, true, false, true, false}}, {u'┐', {true, false, false, true, false}},
        {u'└', {false, true, true, false, false}}, {u'┘', {true, false, true, false, false}},
        {u'├', {false, true, true, true, false}},  {u'┤', {true, false, true, true, false}},
        {u'┬', {true, true, false, true, false}},  {u'┴', {true, true, true, false, false}},
        {u'┼', {true, true, true, true, false}},   {u'═', {true, true, false, false, true}},
        {u'║', {false, false, true, true, true}},  {u'╔', {false, true, false, true, true}},
        {u'╗', {true, false, false, true, true}},  {u'╚', {false, true, true, false, true}},
        {u'╝', {true, false, true, false, true}},
    };
    for (const Entry& e : kLines)
        if (e.c == c) {
            arms = e.arms;
            return true;
        }
    return false;  // the double tees and cross are left to the font
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    std::string s = text;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

void Segment(std::string& path, double x1, double y1, double x2, double y2) {
    path += "M" + Number(x1) + " " + Number(y1) + "L" + Number(x2) + " " + Number(y2);
}

// Appends the strokes of one line-drawing cell to `path`.
void LineCell(std::string& path, int column, int row, const Arms& a) {
    // Column 2 of row 1 spans 18 to 27 across and 18 to 36 down, with its centre at 22.5,27.
    const double left = column * kCellWidth, right = left + kCellWidth;
    const double top = row * kCellHeight, bottom = top + kCellHeight;
    const double cx = left + kCellWidth / 2.0, cy = top + kCellHeight / 2.0;
    if (!a.isDouble) {
        // A missing arm stops at the centre. In that cell '┌' gets a stroke from 22.5 to 27 across
        // and one from 27 to 36 down, while '─' runs from edge to edge.
        if (a.left || a.right) Segment(path, a.left ? left : cx, cy, a.right ? right : cx, cy);
        if (a.up || a.down) Segment(path, cx, a.up ? top : cy, cx, a.down ? bottom : cy);
        return;
    }
    const bool horizontal = a.left || a.right, vertical = a.up || a.down;
    if (horizontal && !vertical) {
        // The two strokes lie 2 units to either side of the centre line: 25 and 29 for a centre at
        // 27.
        for (double s : {-kGap, kGap}) Segment(path, left, cy + s, right, cy + s);
        return;
    }
    if (vertical && !horizontal) {
        for (double s : {-kGap, kGap}) Segment(path, cx + s, top, cx + s, bottom);
        return;
    }
    // A corner: two nested L shapes, the outer one turning short of the centre.
    const double hx = a.right ? 1 : -1, vy = a.down ? 1 : -1;
    const double edgeX = a.right ? right : left, edgeY = a.down ? bottom : top;
    // The signs turn the offset towards the arms, so the first pass draws the outer L for each of
    // the four corners. For '╔' centred at 22.5,27 the outer one bends at 20.5,25 and the inner
    // one at 24.5,29, both running from the bottom edge to the right edge.
    for (double s : {-kGap, kGap}) {
        const double x = cx + s * hx, y = cy + s * vy;
        path += "M" + Number(x) + " " + Number(edgeY) + "L" + Number(x) + " " + Number(y) + "L" +
                Number(edgeX) + " " + Number(y);
    }
}

void AppendUtf8(std::string& out, char16_t unit) {
    // XML does not allow surrogates, U+FFFE, U+FFFF or most control characters, not even escaped;
    // a single one would make the whole picture unreadable. Tabs and line breaks are replaced as
    // well, since they have no shape in a cell.
    if (unit < 0x20 || (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF)
        unit = 0xFFFD;
    switch (unit) {
        case u'&':
            out += "&amp;";
            return;
        case u'<':
            out += "&lt;";
            return;
        case u'>':
            out += "&gt;";
            return;
        default:
            break;
    }
    // A single unit needs at most three bytes: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
    if (unit < 0x80) {
        out.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
        out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// A cluster's text (a letter with its marks, a character outside the BMP); one holding a control
// character or markup shows as U+FFFD.
void AppendText(std::string& out, std::u16string_view text) {
    for (const char16_t unit : text)
        if (unit < 0x20 || unit == u'&' || unit == u'<' || unit == u'>')
            return AppendUtf8(out, 0xFFFD);
    out += ToUtf8(text);
}

// Quotes stay as they are, because the result is placed between tags and not inside an attribute.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

// The mask keeps the index within the 16 entries, whatever other bits are passed along.
const char* PaletteColor(unsigned color) { return kPalette[color & 0x0F]; }

// `p.cells` must hold columns times rows cells, since `at` reads without a check.
std::string RenderSvg(const Picture& p, const std::string& title) {
    const int width = p.columns * kCellWidth, height = p.rows * kCellHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\">\n<title>" +
                      Escape(title) + "</title>\n";
    auto at = [&](int x, int y) -> const Console::CharInfo& {
        // Cells lie row by row: column 3 of row 2 in a picture 80 wide is cell 163.
        return p.cells[static_cast<size_t>(y) * static_cast<size_t>(p.columns) +
                       static_cast<size_t>(x)];
    };

    // Backgrounds: one rectangle per run of cells of one background colour in a row.
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns;) {
            // The high four bits of the low byte are the background: 0x1F gives 1.
            const unsigned bg = (at(x, y).Attributes >> 4) & 0x0F;
            // Starting one past x means that each turn covers at least one cell. A row of 80 cells
            // in one colour becomes a single rectangle 720 wide.
            int end = x + 1;
            while (end < p.columns && ((at(end, y).Attributes >> 4) & 0x0F) == bg) ++end;
            svg += "<rect x=\"" + std::to_string(x * kCellWidth) + "\" y=\"" +
                   std::to_string(y * kCellHeight) + "\" width=\"" +
                   std::to_string((end - x) * kCellWidth) + "\" height=\"" +
                   std::to_string(kCellHeight) + "\" fill=\"" + PaletteColor(bg) + "\"/>\n";
            x = end;
        }
    svg += "</g>\n";

    // Line-drawing cells, one path per colour.
    std::map<unsigned, std::string> lines;
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns; ++x) {
            Arms arms{};
            if (LineArms(at(x, y).Char, arms))
                LineCell(lines[at(x, y).Attributes & 0x0F], x, y, arms);
        }
    for (const auto& [color, path] : lines)
        svg += "<path fill=\"none\" stroke=\"" + std::string(PaletteColor(color)) +
               "\" stroke-width=\"1.2\" d=\"" + path + "\"/>\n";

    // Text: a run of non-blank characters of one foreground colour, each placed in its cell.
    svg += std::string("<g font-family=\"") + kFont + "\" font-size=\"15\">\n";
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns;) {
            Arms arms{};
            const auto& cell = at(x, y);
            if (cell.Char == u' ' || LineArms(cell.Char, arms)) {
                ++x;
                continue;
            }
            const unsigned fg = cell.Attributes & 0x0F;
            // Each character gets an x of its own, so a font with another advance width cannot
            // push the text off the grid: two letters from column 4 on give "36 45".
            std::string positions, text;
            for (; x < p.columns; ++x) {
                const auto& c = at(x, y);
                // Breaking off leaves x on the cell that ended the run, and the outer loop looks
                // at it afresh. A change of background does not end a run, as that layer is
                // painted already.
                if (c.Char == u' ' || (c.Attributes & 0x0F) != fg || LineArms(c.Char, arms)) break;
                // The right half of a wide character: the character stands in the left one.
                if (c.Attributes & Console::kCommonLvbTrailingByte) continue;
                if (!positions.empty()) positions += ' ';
                positions += std::to_string(x * kCellWidth);
                if (Console::IsClusterReference(c.Char)) {
                    // The unit is not a character here but an index into the clusters, counted
                    // from kClusterFirst. An index beyond the list shows as U+FFFD.
                    const auto i = static_cast<size_t>(c.Char - Console::kClusterFirst);
                    AppendText(text, i < p.clusters.size() ? p.clusters[i] : u"\uFFFD");
                } else {
                    AppendUtf8(text, c.Char);
                }
            }
            // SVG places text by its baseline, not its top: row 2 gives 2 * 18 + 13 = 49.
            svg += "<text x=\"" + positions + "\" y=\"" +
                   std::to_string(y * kCellHeight + kBaseline) + "\" fill=\"" + PaletteColor(fg) +
                   "\">" + text + "</text>\n";
        }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace Zavlin::Tools
