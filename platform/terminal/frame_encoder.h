// Turns successive pictures of the console grid into the bytes that bring a terminal from the
// picture it shows to the next one, with only the sequences the terminal's profile declares and
// as few cursor moves, colour changes and characters as it can: text in UTF-8 or in the
// locale's character set with the line-drawing set, the 16 colours of the cell attributes as the
// terminal has them (16, 8 with bold, or none with reverse video). It only ever writes inside
// the terminal and never makes it wrap or scroll: with autowrap that cannot be turned off and no
// margin glitch to lean on, the bottom-right cell is left alone.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/terminal_profile.h"

namespace Zavlin::Terminal {

// The SGR parameter of a cell attribute's foreground (bits 0-3) or background (bits 4-7) on a
// terminal with 16 colours: Windows colour order (1 blue, 2 green, 4 red, 8 bright) to ANSI
// order, bright as 90-97/100-107.
int ForegroundCode(uint16_t attribute);
int BackgroundCode(uint16_t attribute);

class FrameEncoder {
  public:
    // An ANSI terminal with 16 colours and UTF-8 (AnsiProfile).
    FrameEncoder(int columns = 80, int rows = 24);
    explicit FrameEncoder(const TerminalProfile& profile, int columns = 80, int rows = 24);

    // The terminal's size. Forgets what the terminal shows: the next frame redraws everything.
    void SetTerminalSize(int columns, int rows);
    // Forgets what the terminal shows, where its cursor is, whether it is shown, which colours
    // and character set are set.
    void Invalidate();

    // Appends what makes the terminal show `cells` (width x height, row after row, clipped to
    // the terminal). Nothing when the terminal shows them already. What the encoder remembers is
    // bounded by the grid, however large the terminal.
    void EncodeFrame(const Console::CharInfo* cells, int width, int height, std::string& out);

    // The texts the grid's cluster references stand for (Console::kClusterFirst), as the
    // screen buffer last gave them. A text that changed at a number already given is drawn anew.
    void SetClusters(const char16_t* text, const uint32_t* ends, uint32_t count);
    // The console cursor. It is shown at its position when visible and inside the terminal;
    // a position set while it is hidden moves it there all the same (a screen reader reads
    // there), though a frame written afterwards leaves it after its last write.
    void SetCursorVisible(bool visible, std::string& out);
    void SetCursorPosition(int x, int y, std::string& out);
    // Both at once, sending nothing: the next frame leaves the cursor so.
    void PlaceCursor(bool visible, int x, int y);

    struct Shown {
        char32_t glyph;  // as the terminal shows it
        uint8_t attr;    // the first attribute that looks the same on this terminal
        bool operator==(const Shown&) const = default;
    };
    struct Cursor {
        int x = 0;
        int y = 0;
        bool xKnown = false;  // unknown after a write into the last column
        bool yKnown = false;
    };
    // What the terminal state is believed to be: the cursor, the colours set (pen -1: unknown,
    // -2: the terminal's defaults) and the character set (-1 unknown, 0 text, 1 line drawing).
    struct Head {
        Cursor cursor;
        int pen = -1;
        int lineDrawing = -1;
    };
    struct Output;

  private:
    // The grid of a frame: its cells, row after row, and the part of it inside the terminal.
    struct Grid {
        const Console::CharInfo* cells;
        int width;
        int visibleWidth;
        int visibleHeight;
        const Console::CharInfo* RowCells(int y) const {
            return cells + static_cast<size_t>(y) * static_cast<size_t>(width);
        }
    };
    struct Row;
    // The steps of a frame: the terminal cleared when its picture is not known, then each row
    // that differs from the one last sent brought up to date.
    void ClearTerminal(const Grid& grid, Head& head, std::string& out);
    uint8_t CommonestBlank(const Grid& grid) const;
    bool SentAlready(const Grid& grid, int y) const;
    void RememberSent(const Grid& grid, int y);
    Console::CharInfo* SentRow(const Grid& grid, int y) {
        return &sent_[static_cast<size_t>(y) * static_cast<size_t>(grid.visibleWidth)];
    }
    const Console::CharInfo* SentRow(const Grid& grid, int y) const {
        return &sent_[static_cast<size_t>(y) * static_cast<size_t>(grid.visibleWidth)];
    }
    void BringRow(const Grid& grid, int y, Head& head, std::string& out);
    bool FindTail(Row& row, int visibleWidth) const;
    void EncodeRow(const Row& row, int from, bool allowErase, Head& head, std::string& out) const;
    void SyncCursor(std::string& out, bool placeHidden = false);

    std::shared_ptr<Output> output_;
    int columns_;
    int rows_;
    bool invalid_ = true;
    // The part of the terminal the grid covers: what it shows, meaningful while !invalid_.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    std::vector<Shown> shown_;
    // The grid rows last brought to the terminal, in the grid's own layout, so that an unchanged
    // row is found by comparing like with like; sentRows_[y] says whether row y is one of them.
    std::vector<Console::CharInfo> sent_;
    std::vector<uint8_t> sentRows_;
    std::vector<Shown> want_;  // the row being encoded, as the terminal would show it
    Head head_;
    int terminalCursorVisible_ = 1;  // a freshly entered screen shows its cursor; -1 unknown
    bool cursorVisible_ = true;
    int cursorX_ = 0;
    int cursorY_ = 0;
};

}  // namespace Zavlin::Terminal
