#include "platform/terminal/frame_encoder.h"

#include <algorithm>
#include <array>

#include "platform/terminal/glyph.h"

namespace Zavlin::Terminal {
namespace {

using Cursor = FrameEncoder::Cursor;
using Head = FrameEncoder::Head;
using Shown = FrameEncoder::Shown;

// Windows colour order (bit 0 blue, bit 2 red) to ANSI order (bit 0 red, bit 2 blue).
int AnsiColour(int windows) { return ((windows & 1) << 2) | (windows & 2) | ((windows & 4) >> 2); }

// ESC [ n f, with the parameter left out when it is the default 1.
std::string Csi(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final;
    return s;
}

std::string Position(int x, int y) {
    std::string s = "\x1b[";
    if (y > 0) s += std::to_string(y + 1);
    if (x > 0) {
        s += ';';
        s += std::to_string(x + 1);
    }
    s += 'H';
    return s;
}

const std::string& Shorter(const std::string& a, const std::string& b) {
    return b.size() < a.size() ? b : a;
}

// The shortest sequence that takes the cursor from `from` to (x, y).
std::string Move(const Cursor& from, int x, int y) {
    std::string best = Position(x, y);
    if (!from.yKnown) return best;
    std::string vertical;
    const int dy = y - from.y;
    if (dy > 0) {
        vertical = Shorter(Csi(dy, 'B'), Csi(y + 1, 'd'));
        if (dy <= 3) vertical = std::string(dy, '\n');  // never from the bottom row: y is below
    } else if (dy < 0) {
        vertical = Shorter(Csi(-dy, 'A'), Csi(y + 1, 'd'));
    }
    std::string horizontal;
    if (!from.xKnown || from.x != x) {
        horizontal = Shorter(Csi(x + 1, 'G'), x > 0 ? "\r" + Csi(x, 'C') : std::string("\r"));
        if (from.xKnown) {
            const int dx = x - from.x;
            if (dx > 0) horizontal = Shorter(horizontal, Csi(dx, 'C'));
            if (dx < 0) horizontal = Shorter(horizontal, Csi(-dx, 'D'));
            if (dx < 0 && dx >= -3) horizontal = Shorter(horizontal, std::string(-dx, '\b'));
        }
    }
    if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    return best;
}

void Sgr(int& pen, uint8_t attr, std::string& out) {
    if (pen == attr) return;
    const std::string fg = std::to_string(ForegroundCode(attr));
    const std::string bg = std::to_string(BackgroundCode(attr));
    out += "\x1b[";
    if (pen < 0) {
        // Unknown state: reset first, so that no attribute of an earlier program stays on.
        out += "0;" + fg + ";" + bg;
    } else {
        const bool fgChanges = (pen & 0x0F) != (attr & 0x0F);
        const bool bgChanges = (pen & 0xF0) != (attr & 0xF0);
        if (fgChanges) out += fg;
        if (fgChanges && bgChanges) out += ';';
        if (bgChanges) out += bg;
    }
    out += 'm';
    pen = attr;
}

size_t SgrLength(int pen, uint8_t attr) {
    std::string s;
    Sgr(pen, attr, s);
    return s.size();
}

// True when every cell shows as it stands and the terminal shows it: the glyph shown is the
// cell's unit itself and the colours are the cell's. Whatever this misses (a cell shown as a
// replacement) the full comparison finds.
bool ShowsAlready(const Console::CharInfo* cells, const Shown* have, int count) {
    for (int x = 0; x < count; ++x)
        if (have[x].glyph != cells[x].Char || have[x].attr != (cells[x].Attributes & 0xFF))
            return false;
    return true;
}

}  // namespace

int ForegroundCode(uint16_t attribute) {
    return ((attribute & 0x08) ? 90 : 30) + AnsiColour(attribute & 0x07);
}

int BackgroundCode(uint16_t attribute) {
    return ((attribute & 0x80) ? 100 : 40) + AnsiColour((attribute >> 4) & 0x07);
}

// One row of a frame: what it should show, what it shows, and its trailing run of blanks.
struct FrameEncoder::Row {
    int y;
    int width;  // the cells inside the terminal
    int columns;
    const Shown* want;
    const Shown* have;
    int tailStart;  // want[tailStart, width) are blanks of tailAttr reaching the terminal's edge
    uint8_t tailAttr;

    bool Changed(int x) const { return !(want[x] == have[x]); }
    int NextChanged(int x) const {
        while (x < width && !Changed(x)) ++x;
        return x;
    }
    void Write(int x, Head& head, std::string& out) const {
        Sgr(head.pen, want[x].attr, out);
        AppendUtf8(out, want[x].glyph);
        // After the last column terminals disagree about where the cursor is.
        if (++head.cursor.x >= columns) head.cursor.xKnown = false;
    }
    // Takes the cursor to column `to`: by writing again what the cells before it already show,
    // when the cursor stands before it on this row and that is shorter, else by moving.
    void Reach(int to, Head& head, std::string& out) const {
        const std::string move = Move(head.cursor, to, y);
        const Cursor& c = head.cursor;
        if (c.xKnown && c.yKnown && c.y == y && c.x < to &&
            static_cast<size_t>(to - c.x) <= move.size()) {
            Head through = head;
            std::string written;
            for (int i = c.x; i < to; ++i) Write(i, through, written);
            if (written.size() + SgrLength(through.pen, want[to].attr) <=
                move.size() + SgrLength(head.pen, want[to].attr)) {
                out += written;
                head = through;
                return;
            }
        }
        out += move;
        head.cursor = {to, y, true, true};
    }
};

FrameEncoder::FrameEncoder(int columns, int rows) { SetTerminalSize(columns, rows); }

void FrameEncoder::SetTerminalSize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    invalid_ = true;
    head_.cursor = Cursor{};
}

void FrameEncoder::Invalidate() {
    invalid_ = true;
    head_ = Head{};
}

void FrameEncoder::EncodeRow(const Row& row, int from, bool allowErase, Head& head,
                             std::string& out) const {
    int x = row.NextChanged(from);
    while (x < row.width) {
        if (allowErase && x >= row.tailStart) {
            // Everything from here to the edge is one blank colour: erase to the end of the line
            // unless writing the changed cells is shorter.
            Head erased = head;
            std::string viaErase;
            row.Reach(x, erased, viaErase);
            Sgr(erased.pen, row.tailAttr, viaErase);
            viaErase += "\x1b[K";
            Head written = head;
            std::string viaWrite;
            EncodeRow(row, x, false, written, viaWrite);
            if (viaErase.size() < viaWrite.size()) {
                out += viaErase;
                head = erased;
            } else {
                out += viaWrite;
                head = written;
            }
            return;
        }
        row.Reach(x, head, out);
        const Shown blank = row.want[x];
        if (blank.glyph != U' ') {
            row.Write(x, head, out);
            x = row.NextChanged(x + 1);
            continue;
        }
        // A run of blanks of one colour: erase it (the cursor stays) or write it.
        const int limit = allowErase ? row.tailStart : row.width;
        int end = x + 1;
        while (end < limit && row.want[end] == blank) ++end;
        int last = end - 1;
        while (last > x && !row.Changed(last)) --last;
        const int next = row.NextChanged(last + 1);

        Head erased = head;
        std::string viaErase;
        Sgr(erased.pen, blank.attr, viaErase);
        viaErase += Csi(last - x + 1, 'X');
        Head written = head;
        std::string viaWrite;
        for (int i = x; i <= last; ++i) row.Write(i, written, viaWrite);
        size_t eraseCost = viaErase.size();
        size_t writeCost = viaWrite.size();
        if (next < row.width && !(allowErase && next >= row.tailStart)) {
            Head h = erased;
            std::string s;
            row.Reach(next, h, s);
            eraseCost += s.size();
            h = written;
            s.clear();
            row.Reach(next, h, s);
            writeCost += s.size();
        }
        if (eraseCost < writeCost) {
            out += viaErase;
            head = erased;
        } else {
            out += viaWrite;
            head = written;
        }
        x = next;
    }
}

void FrameEncoder::EncodeFrame(const Console::CharInfo* cells, int width, int height,
                               std::string& out) {
    const int visibleWidth = std::clamp(width, 0, columns_);
    const int visibleHeight = std::clamp(height, 0, rows_);
    auto shownAt = [&](int x, int y) {
        const Console::CharInfo& c = cells[static_cast<size_t>(y) * width + x];
        return Shown{ShownCodePoint(c.Char), static_cast<uint8_t>(c.Attributes & 0xFF)};
    };
    Head head = head_;
    if (invalid_) {
        // Clear the whole terminal in the commonest blank colour, then draw what differs.
        std::array<int, 256> blanks{};
        for (int y = 0; y < visibleHeight; ++y)
            for (int x = 0; x < visibleWidth; ++x)
                if (const Shown s = shownAt(x, y); s.glyph == U' ') ++blanks[s.attr];
        const auto commonest = std::max_element(blanks.begin(), blanks.end());
        uint8_t clear = static_cast<uint8_t>(commonest - blanks.begin());
        if (*commonest == 0 && visibleWidth > 0 && visibleHeight > 0) clear = shownAt(0, 0).attr;
        Sgr(head.pen, clear, out);
        out += "\x1b[2J";
        shown_.assign(static_cast<size_t>(columns_) * rows_, Shown{U' ', clear});
        invalid_ = false;
    }
    std::vector<Shown> want(static_cast<size_t>(visibleWidth));
    for (int y = 0; y < visibleHeight; ++y) {
        Shown* have = &shown_[static_cast<size_t>(y) * columns_];
        if (ShowsAlready(cells + static_cast<size_t>(y) * width, have, visibleWidth)) continue;
        for (int x = 0; x < visibleWidth; ++x) want[x] = shownAt(x, y);
        if (std::equal(want.begin(), want.end(), have)) continue;
        Row row{y, visibleWidth, columns_, want.data(), have, visibleWidth, 0};
        // Erasing to the end of the line is only exact when the grid reaches the terminal's edge.
        if (visibleWidth == columns_ && want.back().glyph == U' ') {
            row.tailAttr = want.back().attr;
            row.tailStart = visibleWidth - 1;
            while (row.tailStart > 0 && want[row.tailStart - 1] == want.back()) --row.tailStart;
        }
        EncodeRow(row, 0, true, head, out);
        std::copy(want.begin(), want.end(), have);
    }
    head_ = head;
    SyncCursor(out);
}

void FrameEncoder::SetCursorVisible(bool visible, std::string& out) {
    cursorVisible_ = visible;
    SyncCursor(out);
}

void FrameEncoder::SetCursorPosition(int x, int y, std::string& out) {
    cursorX_ = x;
    cursorY_ = y;
    SyncCursor(out);
}

void FrameEncoder::SyncCursor(std::string& out) {
    const bool show =
        cursorVisible_ && cursorX_ >= 0 && cursorY_ >= 0 && cursorX_ < columns_ && cursorY_ < rows_;
    if (!show) {
        if (terminalCursorVisible_) out += "\x1b[?25l";
        terminalCursorVisible_ = false;
        return;
    }
    const Cursor& c = head_.cursor;
    if (!(c.xKnown && c.yKnown && c.x == cursorX_ && c.y == cursorY_)) {
        out += Move(c, cursorX_, cursorY_);
        head_.cursor = {cursorX_, cursorY_, true, true};
    }
    if (!terminalCursorVisible_) out += "\x1b[?25h";
    terminalCursorVisible_ = true;
}

}  // namespace Zavlin::Terminal
