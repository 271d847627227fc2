// Shared helpers of the control tests: whole-row images of the grid or of the console picture,
// built from runs of cells, and a control that records what the console showed at each repaint.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <zavlin/components/control.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/platform/virtual_console.h>
#include "support/console_fixture.h"

namespace Zavlin::Testing {

// One row as a user sees it: the characters and the attribute of every cell.
struct RowImage {
    std::u16string text;
    std::vector<uint16_t> attributes;
    bool operator==(const RowImage&) const = default;
};

inline void PrintTo(const RowImage& row, std::ostream* os) {
    *os << "\n  text  \"" << Narrow(row.text) << "\"\n  attrs ";
    for (uint16_t a : row.attributes) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%02X ", a);
        *os << buffer;
    }
}

// A run of cells starting at column x, all in one attribute.
struct Cells {
    uint32_t x;
    std::u16string text;
    uint16_t attribute;
};

inline std::u16string Blanks(size_t n) { return std::u16string(n, u' '); }

// A row of `width` cells: blanks of attribute 0 (a cleared grid) with the runs laid over them in
// order, later runs over earlier ones.
inline RowImage Compose(uint32_t width, const std::vector<Cells>& runs) {
    RowImage row{Blanks(width), std::vector<uint16_t>(width, 0)};
    for (const Cells& run : runs)
        for (size_t k = 0; k < run.text.size() && run.x + k < width; ++k) {
            row.text[run.x + k] = run.text[k];
            row.attributes[run.x + k] = run.attribute;
        }
    return row;
}

// Row y of the grid as it is now (painted, not necessarily flushed).
inline RowImage GridImage(ScreenBuffer* screen, int y) {
    const int w = screen->GetGridWidth();
    RowImage row;
    for (int x = 0; x < w; ++x) {
        const auto& cell = screen->GetCells()[y * w + x];
        row.text.push_back(cell.Char);
        row.attributes.push_back(cell.Attributes);
    }
    return row;
}

// Row y of the last picture written to the console.
inline RowImage PictureImage(int y) {
    RowImage row;
    const int w = VirtualConsole::PictureSize().X;
    for (int x = 0; x < w; ++x) {
        row.text.push_back(VirtualConsole::CharAt(x, y));
        row.attributes.push_back(VirtualConsole::AttributeAt(x, y));
    }
    return row;
}

// What the console showed at one moment: the given rows of the picture and the cursor.
struct Shot {
    bool taken = false;
    std::vector<RowImage> rows;
    Console::Coord cursor{0, 0};
    bool cursorVisible = false;
};

inline void Take(Shot& shot, int firstRow, int rowCount) {
    shot.taken = true;
    shot.rows.clear();
    for (int y = firstRow; y < firstRow + rowCount; ++y) shot.rows.push_back(PictureImage(y));
    shot.cursor = VirtualConsole::CursorPosition();
    shot.cursorVisible = VirtualConsole::CursorVisible();
}

// The picture at virtual time t, taken on the loop thread before that tick polls the keyboard:
// what the repaint of the previous tick left on the console.
inline std::shared_ptr<Shot> ShotAt(uint64_t t, int firstRow, int rowCount) {
    auto shot = std::make_shared<Shot>();
    VirtualConsole::RunAt(t, [shot, firstRow, rowCount] { Take(*shot, firstRow, rowCount); });
    return shot;
}

// Paints nothing; runs `onDraw` every time its window draws it, so a test sees each repaint.
class DrawRecorder : public Control {
  public:
    void Draw(ScreenBuffer*) override {
        if (onDraw) onDraw();
    }
    void HandleKey(short) override {}
    std::function<void()> onDraw;
};

}  // namespace Zavlin::Testing

namespace Zavlin::Testing {

// Every row of the grid.
inline std::vector<RowImage> GridRows(ScreenBuffer* screen) {
    std::vector<RowImage> rows;
    for (int y = 0; y < screen->GetGridHeight(); ++y) rows.push_back(GridImage(screen, y));
    return rows;
}

// A cleared grid with the given rows replaced.
inline std::vector<RowImage> ExpectedGrid(ScreenBuffer* screen,
                                          const std::vector<std::pair<int, RowImage>>& rows) {
    std::vector<RowImage> grid(screen->GetGridHeight(), Compose(screen->GetGridWidth(), {}));
    for (const auto& [y, row] : rows) grid[y] = row;
    return grid;
}

}  // namespace Zavlin::Testing
