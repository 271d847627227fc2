// Grids of console cells for the terminal tests, the start screen of a small demonstration, and
// the check that a terminal model shows a grid cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <zavlin/platform/console.h>
#include "platform/terminal/glyph.h"
#include "vt_screen.h"

namespace Zavlin::Testing {

struct Grid {
    int width;
    int height;
    std::vector<Console::CharInfo> cells;

    Grid(int w, int h, uint16_t attr = 0)
        : width(w), height(h), cells(static_cast<size_t>(w) * h, Console::CharInfo{u' ', attr}) {}
    Console::CharInfo& At(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
    void Put(int x, int y, const std::u16string& text, uint16_t attr) {
        for (size_t i = 0; i < text.size() && x + static_cast<int>(i) < width; ++i)
            At(x + static_cast<int>(i), y) = {text[i], attr};
    }
    void Fill(int x, int y, int w, int h, char16_t c, uint16_t attr) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) At(i, j) = {c, attr};
    }
    // The terminal driver's frame command for this grid.
    std::string Command() const {
        std::string s = "frame " + std::to_string(width) + " " + std::to_string(height) + " ";
        char hex[9];
        for (const auto& c : cells) {
            std::snprintf(hex, sizeof hex, "%04x%04x", unsigned(c.Char), unsigned(c.Attributes));
            s += hex;
        }
        return s;
    }
};

// A double-line frame as the toolkit's windows draw it.
inline void DrawFrame(Grid& g, int left, int top, int w, int h, uint16_t attr) {
    g.Fill(left, top, w, h, u' ', attr);
    for (int x = left + 1; x < left + w - 1; ++x)
        g.At(x, top) = g.At(x, top + h - 1) = {u'═', attr};
    for (int y = top + 1; y < top + h - 1; ++y)
        g.At(left, y) = g.At(left + w - 1, y) = {u'║', attr};
    g.At(left, top) = {u'╔', attr};
    g.At(left + w - 1, top) = {u'╗', attr};
    g.At(left, top + h - 1) = {u'╚', attr};
    g.At(left + w - 1, top + h - 1) = {u'╝', attr};
}

// The main screen of a small demonstration: a full-screen frame in bright yellow on black, a
// menu bar on its top row with one entry highlighted, a check box, a label, an edit box.
inline Grid StartScreen(int highlighted = 0, bool checked = false) {
    Grid g(120, 30);
    DrawFrame(g, 0, 0, 120, 30, 0x0E);
    g.Fill(1, 0, 118, 1, u' ', 0x8F);
    const std::u16string entries[] = {u" Soubor ", u" Zobrazit ", u" Možnosti "};
    int x = 1;
    for (int i = 0; i < 3; ++i) {
        g.Put(x, 0, entries[i], i == highlighted ? 0xEC : 0x8F);
        x += static_cast<int>(entries[i].size());
    }
    g.Put(3, 3, checked ? u"[X] CheckBox" : u"[ ] CheckBox", 0x0E);
    g.Put(3, 5, u"Zadejte text:", 0x0E);
    g.Fill(3, 7, 20, 1, u' ', 0x70);
    return g;
}

inline VtCell ExpectedCell(const Console::CharInfo& c) {
    return {Terminal::ShownCodePoint(c.Char), AnsiFromWindows(c.Attributes & 0x0F),
            AnsiFromWindows((c.Attributes >> 4) & 0x0F)};
}

// Every cell of the terminal that the grid covers shows the grid's cell, and the terminal saw
// nothing it should not have.
inline ::testing::AssertionResult Shows(const VtScreen& vt, Grid& g) {
    if (!vt.Errors().empty()) return ::testing::AssertionFailure() << vt.Errors().front();
    for (int y = 0; y < std::min(g.height, vt.Rows()); ++y)
        for (int x = 0; x < std::min(g.width, vt.Columns()); ++x)
            if (!(vt.At(x, y) == ExpectedCell(g.At(x, y)))) {
                const VtCell want = ExpectedCell(g.At(x, y));
                return ::testing::AssertionFailure()
                       << "cell (" << x << ", " << y << ") shows U+" << std::hex
                       << unsigned(vt.At(x, y).glyph) << std::dec << " fg " << vt.At(x, y).fg
                       << " bg " << vt.At(x, y).bg << ", expected U+" << std::hex
                       << unsigned(want.glyph) << std::dec << " fg " << want.fg << " bg " << want.bg
                       << "\nrow: " << vt.RowText(y);
            }
    return ::testing::AssertionSuccess();
}

}  // namespace Zavlin::Testing
