// Turns successive pictures of the console grid into the bytes that bring a terminal from the
// picture it shows to the next one: UTF-8 text, the 16 colours of the cell attributes, and as
// few cursor moves and colour changes as it can. It only ever writes inside the terminal,
// relies on autowrap being off (so the last column, the bottom-right cell included, is written
// without wrapping or scrolling) and never sends a line feed from the bottom row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"

namespace Zavlin::Terminal {

// The SGR parameter of a cell attribute's foreground (bits 0-3) or background (bits 4-7):
// Windows colour order (1 blue, 2 green, 4 red, 8 bright) to ANSI order, bright as 90-97/100-107.
int ForegroundCode(uint16_t attribute);
int BackgroundCode(uint16_t attribute);

class FrameEncoder {
  public:
    FrameEncoder(int columns = 80, int rows = 24);

    // The terminal's size. Forgets what the terminal shows: the next frame redraws everything.
    void SetTerminalSize(int columns, int rows);
    // Forgets what the terminal shows, where its cursor is and which colours are set.
    void Invalidate();
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // Appends what makes the terminal show `cells` (width x height, row after row, clipped to
    // the terminal). Nothing when the terminal shows them already.
    void EncodeFrame(const Console::CharInfo* cells, int width, int height, std::string& out);

    // The console cursor. It is shown at its position when visible and inside the terminal.
    void SetCursorVisible(bool visible, std::string& out);
    void SetCursorPosition(int x, int y, std::string& out);

    struct Shown {
        char32_t glyph;
        uint8_t attr;
        bool operator==(const Shown&) const = default;
    };
    struct Cursor {
        int x = 0;
        int y = 0;
        bool xKnown = false;  // unknown after a write into the last column
        bool yKnown = false;
    };
    // What the terminal state is believed to be: the cursor and the colours set (pen -1: unknown).
    struct Head {
        Cursor cursor;
        int pen = -1;
    };

  private:
    struct Row;
    void EncodeRow(const Row& row, int from, bool allowErase, Head& head, std::string& out) const;
    void SyncCursor(std::string& out);

    int columns_;
    int rows_;
    bool invalid_ = true;
    std::vector<Shown> shown_;  // columns_ x rows_, meaningful while !invalid_
    Head head_;
    bool terminalCursorVisible_ = true;  // a freshly entered screen shows its cursor
    bool cursorVisible_ = true;
    int cursorX_ = 0;
    int cursorY_ = 0;
};

}  // namespace Zavlin::Terminal
