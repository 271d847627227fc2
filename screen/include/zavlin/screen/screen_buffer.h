/// @file
/// The one screen of a program: a console screen buffer of its own, made active at construction,
/// and the grid of cells that every Draw writes into. Flush copies the whole grid to the console in
/// one call, and only when something was written since the last flush.
#pragma once

#include <zavlin/platform/console.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Zavlin {

/// The one screen of a program: its own console screen buffer and the grid of cells every Draw
/// writes into. The Application owns it.
class ScreenBuffer {
  public:
    /// The toolkit always passes (0, 0): create and activate a console buffer sized like the
    /// console window. Any other pair builds an empty grid and touches no console. Where the
    /// console makes no buffer (there is no console to draw on), the grid stays empty and
    /// HasConsole says so; Console::GetLastConsoleError says why.
    ScreenBuffer(int a, int b);
    // Gives the console back: the buffer that was active before is made active again and the
    // buffer made at construction is closed, so that the program's own output shows again.
    ~ScreenBuffer();
    ScreenBuffer(const ScreenBuffer&) = delete;
    ScreenBuffer& operator=(const ScreenBuffer&) = delete;

    /// A cell outside the grid is ignored. One unit in one cell; half of a surrogate pair, which
    /// is no character, is kept as U+FFFD. A cell that held half of a wide character leaves a
    /// blank in the other half. Only the attribute's colour byte (kColorBits) reaches the cell,
    /// here as in WriteText and Fill: the bits above it are the grid's own.
    void WriteCell(int x, int y, uint16_t attribute, char16_t character) {
        if (!cells || x < 0 || y < 0 || x >= width || y >= height) return;
        Console::CharInfo& cell = cells[CellIndex(x, y)];
        if (cell.Attributes & kWideHalves) [[unlikely]]
            BlankOtherHalf(x, y);
        if (Console::IsClusterReference(character)) [[unlikely]]
            character = u'\uFFFD';
        cell = {character, static_cast<uint16_t>(attribute & kColorBits)};
        ++written;
        dirty = true;
    }
    /// Writes `text` from column x of row y by display width (see <zavlin/text/text_width.h>): a
    /// character two columns wide takes two cells, a character with its combining marks one. Only
    /// the columns from `left` to before `right` are written, and none outside the grid; a wide
    /// character with one half outside them leaves a blank in the other half.
    void WriteText(int64_t x, int64_t y, uint16_t attribute, std::u16string_view text, int64_t left,
                   int64_t right);
    /// The same as WriteCell on every cell of the rectangle of `rows` rows and `columns` columns
    /// whose top-left cell is (x, y), in one pass over the grid memory.
    void Fill(int x, int y, int columns, int rows, uint16_t attribute, char16_t character);
    /// Blanks every cell in attribute 0. Blanking alone is no write: IsDirty stays as it was, so a
    /// Flush after a Clear with nothing drawn since sends nothing (a repaint draws its windows
    /// after it, and those writes mark the grid).
    void Clear();
    /// The number of columns.
    uint32_t GetWidth() const;
    /// The number of rows.
    uint32_t GetHeight() const;
    /// Whether a cell was written since the last flush.
    bool IsDirty() const;
    /// Copies the whole grid to the console in one call, if anything was written since the last
    /// flush. False when the console refused the grid (Console::GetLastConsoleError says why
    /// where the console can no longer show the toolkit's picture); true otherwise.
    bool Flush();
    /// Takes a new size (the console's window changed): a cleared grid of `columns` × `rows`
    /// cells, at most kMaxColumns × kMaxRows, to be drawn again. Zero columns or rows leave no
    /// cells at all; every write is then passed over.
    void Resize(uint32_t columns, uint32_t rows);
    /// The largest grid: a console that reports a bigger window gets this much of it.
    static constexpr uint32_t kMaxColumns = 1000;
    /// The largest grid: a console that reports a bigger window gets this much of it.
    static constexpr uint32_t kMaxRows = 500;
    /// Whether the buffer has a console screen buffer behind it.
    bool HasConsole() const { return consoleHandle != nullptr; }
    /// Gives the console back to the program's ordinary output (the buffer shown before this
    /// one, with its modes), so that another program can use it; the grid stays as it is.
    void GiveConsoleBack();
    /// Shows this buffer again after GiveConsoleBack, with the cursor as last set: the console
    /// shows the last flushed grid again, whatever the other program left on the screen.
    void TakeConsoleBack();
    /// Moves the console cursor to (x, y) and shows or hides it.
    void SetCursor(int16_t x, int16_t y, bool visible);
    /// The same for the cursor that follows the focus, set before each flush: the console is told
    /// the position always (writing the grid moves a terminal's cursor, which is then brought
    /// back) and the visibility only when it changes.
    void PlaceCursor(int16_t x, int16_t y, bool visible);
    /// Where the cursor was last put.
    Console::Coord GetCursorPosition() const { return cursorPosition; }
    /// Whether the cursor was last shown.
    bool IsCursorVisible() const { return cursorInfo.bVisible; }
    /// Sets the attribute of text written through the console.
    void SetTextAttribute(uint16_t attribute);
    /// Sets the text attribute from the background (already in the high nibble) plus the
    /// foreground.
    void SetTextAttribute(uint16_t background, uint16_t foreground);

    /// Read access to the grid and the console state kept here.
    /// The grid, row after row.
    const Console::CharInfo* GetCells() const { return cells.get(); }
    /// The grid's number of columns.
    int16_t GetGridWidth() const { return width; }
    /// The grid's number of rows.
    int16_t GetGridHeight() const { return height; }
    /// The text attribute last set.
    uint16_t GetTextAttribute() const { return textAttribute; }
    /// What a cell shows: its unit, or the text a cluster reference stands for.
    std::u16string CellText(const Console::CharInfo& cell) const;

    /// The bits of an attribute that are colours (foreground and background); the others are
    /// never taken from a caller.
    static constexpr uint16_t kColorBits = 0x00FF;

    /// The most texts of more than one unit the grid refers to at once; beyond them a character
    /// shows as U+FFFD.
    static constexpr size_t kMaxClusters = Console::kClusterLast - Console::kClusterFirst + 1;

  private:
    static constexpr uint16_t kWideHalves =
        Console::kCommonLvbLeadingByte | Console::kCommonLvbTrailingByte;
    void BlankOtherHalf(int x, int y);
    void Store(int x, int y, Console::CharInfo cell);
    char16_t Reference(std::u16string_view cluster);
    char16_t NewReference(std::u16string_view cluster);
    void DropUnusedClusters();
    // The place of cell (x, y) in `cells`; both inside the grid.
    size_t CellIndex(int64_t x, int64_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    int16_t width = 0;
    int16_t height = 0;
    uint16_t textAttribute = 0;
    Console::SmallRect windowRect{0, 0, 0, 0};
    Console::Coord bufferOrigin{0, 0};
    Console::Coord bufferSize{0, 0};
    Console::Coord cursorPosition{0, 0};
    Console::CursorInfo cursorInfo{0, false};
    std::unique_ptr<Console::CharInfo[]> cells;
    Console::Handle consoleHandle = nullptr;
    Console::ScreenBufferInfo bufferInfo{};
    bool dirty = false;
    // The texts cells refer to, one after another, and where each ends; looked up by text.
    std::u16string clusterText;
    std::vector<uint32_t> clusterEnds;
    std::unordered_map<std::u16string, char16_t> clusterUnits;
    bool clustersChanged = false;
    // The references last given to texts of one surrogate pair (its two units as one number),
    // by a hash of the pair: an emoji drawn again needs no look-up by text.
    struct PairReference {
        char32_t codePoint = 0;
        char16_t unit = 0;
    };
    std::array<PairReference, 256> pairReferences{};  // indexed by a byte of a hash
    // Cells written so far, and the count from which a full table may be searched again for
    // texts no cell refers to: a search costs the whole grid, so it waits until half a grid has
    // been written since the last one, and a grid holding more texts than the table costs at
    // most a constant per cell written, not a search for every further text.
    uint64_t written = 0;
    uint64_t dropAllowedAt = 0;
    // Whether a wide character was written since the grid was last blanked whole.
    bool mayHoldWide = false;
};

}  // namespace Zavlin
