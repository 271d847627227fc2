// Screens for the terminal tests: the terminal driver's frame command for a screen, the start
// screen of a small demonstration, and the check that a terminal model shows a screen cell by
// cell.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <zavlin/platform/console.h>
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

inline VtCell ExpectedCell(const Console::CharInfo& c) {
    return {Terminal::ShownCodePoint(c.Char), AnsiFromWindows(c.Attributes & 0x0F),
            AnsiFromWindows((c.Attributes >> 4) & 0x0F)};
}

// Every cell of the terminal that the screen covers shows the screen's cell, and the terminal
// saw nothing it should not have.
inline ::testing::AssertionResult Shows(const VtScreen& vt, const ScreenImage& g) {
    if (!vt.Errors().empty()) return ::testing::AssertionFailure() << vt.Errors().front();
    for (int y = 0; y < std::min(g.Rows(), vt.Rows()); ++y)
        for (int x = 0; x < std::min(g.Columns(), vt.Columns()); ++x)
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
