// Screens for the terminal tests: the terminal driver's frame command for a screen, the start
// screen of a small demonstration, and the check that a terminal model shows a screen cell by
// cell.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/glyph.h"
#include "support/screen_image.h"
#include "support/vt_screen.h"

namespace Zavlin::Testing {

// The terminal driver's command that writes the screen as one frame.
inline std::string FrameCommand(const ScreenImage& g) {
    std::string s = "frame " + std::to_string(g.Columns()) + " " + std::to_string(g.Rows()) + " ";
    char hex[9];
    for (const auto& c : g.Cells()) {
        std::snprintf(hex, sizeof hex, "%04x%04x", unsigned(c.Char), unsigned(c.Attributes));
        s += hex;
    }
    return s;
}

// A double-line frame filled with blanks, as the toolkit's windows draw it.
inline void DrawFrame(ScreenImage& g, int left, int top, int w, int h, uint16_t attr) {
    g.Fill(left, top, w, h, u' ', attr);
    g.Fill(left + 1, top, w - 2, 1, u'═', attr).Fill(left + 1, top + h - 1, w - 2, 1, u'═', attr);
    g.Fill(left, top + 1, 1, h - 2, u'║', attr).Fill(left + w - 1, top + 1, 1, h - 2, u'║', attr);
    g.Put(left, top, u'╔', attr).Put(left + w - 1, top, u'╗', attr);
    g.Put(left, top + h - 1, u'╚', attr).Put(left + w - 1, top + h - 1, u'╝', attr);
}

// The main screen of a small demonstration: a full-screen frame in bright yellow on black, a
// menu bar on its top row with one entry highlighted, a check box, a label, an edit box.
inline ScreenImage StartScreen(int highlighted = 0, bool checked = false) {
    ScreenImage g(120, 30);
    DrawFrame(g, 0, 0, 120, 30, 0x0E);
    g.Fill(1, 0, 118, 1, u' ', 0x8F);
    const std::u16string entries[] = {u" Soubor ", u" Zobrazit ", u" Možnosti "};
    int x = 1;
    for (int i = 0; i < 3; ++i) {
        g.Text(x, 0, entries[i], i == highlighted ? 0xEC : 0x8F);
        x += static_cast<int>(entries[i].size());
    }
    g.Text(3, 3, checked ? u"[X] CheckBox" : u"[ ] CheckBox", 0x0E);
    g.Text(3, 5, u"Zadejte text:", 0x0E);
    g.Fill(3, 7, 20, 1, u' ', 0x70);
    return g;
}

// How a terminal is expected to show the grid's cells.
struct Look {
    int colours = 16;  // 16; 8 with bright foregrounds bold; 0 with reverse video for what
                       // stands out (a background brighter than its text)
    bool utf8 = true;
    // Without UTF-8: the VT100 line-drawing characters the terminal has (its acsc names; the
    // others are drawn with + - | #), and the locale's single-byte set (empty: ASCII).
    std::string lineDrawing = "qxlkmjtuvwna0";
    std::string codeset = {};
    // The bottom-right cell is left alone (autowrap that cannot be turned off).
    bool skipsBottomRight = false;
};

// How bright a console colour looks (0-255), as a person would rank them.
inline int LuminanceOf(int nibble) {
    static const int kLuminance[16] = {0,  19,  100, 119, 51,  70,  151, 170,
                                       85, 104, 185, 204, 136, 155, 236, 255};
    return kLuminance[nibble & 15];
}

inline bool InCodeset(const std::string& codeset, char16_t unit) {
    if (codeset.empty()) return false;
    iconv_t cd = ::iconv_open(codeset.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 2, outLeft = sizeof out;
    const size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    const auto b = static_cast<unsigned char>(out[0]);
    return done != static_cast<size_t>(-1) && outPtr - out == 1 && b >= 0xA0;
}

inline char32_t ExpectedGlyph(char16_t unit, const Look& look) {
    const char32_t narrow = Terminal::ShownCodePoint(unit);
    if (look.utf8 || (unit >= 0x20 && unit < 0x7F)) return narrow;
    struct Drawing {
        std::u16string_view units;
        char name;
        char32_t drawn;
        char plain;
    };
    // Every line of a shape is drawn with the single line of that shape: heavy, double,
    // dashed and rounded ones alike.
    static const Drawing kDrawings[] = {
        {u"─━═╌╍┄┅┈┉", 'q', U'─', '-'},
        {u"│┃║╎╏┆┇┊┋", 'x', U'│', '|'},
        {u"┌┍┎┏╔╒╓╭", 'l', U'┌', '+'},
        {u"┐┑┒┓╗╕╖╮", 'k', U'┐', '+'},
        {u"└┕┖┗╚╘╙╰", 'm', U'└', '+'},
        {u"┘┙┚┛╝╛╜╯", 'j', U'┘', '+'},
        {u"├┝┞┟┠┡┢┣╠╞╟", 't', U'├', '+'},
        {u"┤┥┦┧┨┩┪┫╣╡╢", 'u', U'┤', '+'},
        {u"┬┭┮┯┰┱┲┳╦╤╥", 'w', U'┬', '+'},
        {u"┴┵┶┷┸┹┺┻╩╧╨", 'v', U'┴', '+'},
        {u"┼┽┾┿╀╁╂╃╄╅╆╇╈╉╊╋╬╪╫", 'n', U'┼', '+'},
        {u"▒░▓", 'a', U'▒', '#'},
        {u"█", '0', U'█', '#'},
    };
    for (const Drawing& d : kDrawings)
        if (d.units.find(unit) != std::u16string_view::npos)
            return look.lineDrawing.find(d.name) != std::string::npos ? d.drawn : char32_t(d.plain);
    if (narrow == unit && InCodeset(look.codeset, unit)) return unit;
    return U'?';
}

inline VtCell ExpectedCell(const Console::CharInfo& c, const Look& look = {}) {
    const int fg = c.Attributes & 0x0F, bg = (c.Attributes >> 4) & 0x0F;
    VtCell cell{ExpectedGlyph(c.Char, look)};
    if (look.colours == 16) {
        cell.fg = AnsiFromWindows(fg);
        cell.bg = AnsiFromWindows(bg);
    } else if (look.colours == 8) {
        cell.fg = AnsiFromWindows(fg & 7);
        cell.bg = AnsiFromWindows(bg & 7);
        cell.bold = fg & 8;
        // Dark grey behind is light grey, and grey or white text on it black.
        if (bg == 8) {
            cell.bg = 7;
            if (cell.fg == 7) cell.fg = 0;
        }
    } else {
        cell.reverse = LuminanceOf(bg) > LuminanceOf(fg);
        cell.bold = fg & 8;
    }
    return cell;
}

// Bold makes no difference to a blank.
inline bool LooksAlike(VtCell a, VtCell b) {
    if (a.glyph == U' ') a.bold = false;
    if (b.glyph == U' ') b.bold = false;
    return a == b;
}

// What row y of the screen should show on a terminal `columns` wide. In UTF-8 a leading cell
// followed by its trailing cell is one character over both, as wide as the model draws it, or
// the fullwidth question mark where the cell's unit alone is not a wide character; a half without
// the other, or one whose other half the terminal cannot take, is a blank.
inline std::vector<VtCell> ExpectedRow(const ScreenImage& g, int y, int columns, int rows,
                                       const Look& look) {
    const int width = std::min(g.Columns(), columns);
    std::vector<VtCell> want;
    for (int x = 0; x < width; ++x) want.push_back(ExpectedCell(g.At(x, y), look));
    if (!look.utf8) return want;
    constexpr uint16_t kLead = Console::kCommonLvbLeadingByte;
    constexpr uint16_t kTrail = Console::kCommonLvbTrailingByte;
    const bool lastCellSkipped = look.skipsBottomRight && y == rows - 1 && width == columns;
    const int pairLimit = width - (lastCellSkipped ? 1 : 0);
    for (int x = 0; x < width; ++x) {
        const Console::CharInfo& c = g.At(x, y);
        if (!(c.Attributes & (kLead | kTrail))) continue;
        auto& cell = want[static_cast<size_t>(x)];
        const bool paired = !(c.Attributes & kTrail) && x + 1 < pairLimit &&
                            (g.At(x + 1, y).Attributes & kTrail) && g.At(x + 1, y).Char == c.Char;
        if (!paired) {
            cell.glyph = U' ';
            continue;
        }
        const bool wide = !Console::IsClusterReference(c.Char) && TerminalColumns(c.Char) == 2;
        cell.glyph = wide ? char32_t{c.Char} : U'\uFF1F';
        cell.width = 2;
        VtCell covered = cell;
        covered.glyph = U' ';
        covered.width = 0;
        want[static_cast<size_t>(++x)] = covered;
    }
    return want;
}

// Every cell of the terminal that the screen covers shows the screen's cell, and the terminal
// saw nothing it should not have.
inline ::testing::AssertionResult Shows(const VtScreen& vt, const ScreenImage& g,
                                        const Look& look = {}) {
    if (!vt.Errors().empty()) return ::testing::AssertionFailure() << vt.Errors().front();
    for (int y = 0; y < std::min(g.Rows(), vt.Rows()); ++y) {
        const std::vector<VtCell> row = ExpectedRow(g, y, vt.Columns(), vt.Rows(), look);
        for (int x = 0; x < std::min(g.Columns(), vt.Columns()); ++x)
            if (!(look.skipsBottomRight && x == vt.Columns() - 1 && y == vt.Rows() - 1) &&
                !LooksAlike(vt.At(x, y), row[static_cast<size_t>(x)])) {
                const VtCell want = row[static_cast<size_t>(x)];
                return ::testing::AssertionFailure()
                       << "cell (" << x << ", " << y << ") shows U+" << std::hex
                       << unsigned(vt.At(x, y).glyph) << std::dec << " fg " << vt.At(x, y).fg
                       << " bg " << vt.At(x, y).bg << ", expected U+" << std::hex
                       << unsigned(want.glyph) << std::dec << " fg " << want.fg << " bg " << want.bg
                       << " (bold " << vt.At(x, y).bold << " reverse " << vt.At(x, y).reverse
                       << ", expected " << want.bold << " " << want.reverse << ")"
                       << " width " << vt.At(x, y).width << ", expected " << want.width
                       << "\nrow: " << vt.RowText(y);
            }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Zavlin::Testing
