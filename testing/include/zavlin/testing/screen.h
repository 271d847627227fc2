/// @file
/// A screen as a user sees it: the character and colours of every cell, and the cursor. Taken
/// from the in-memory console (`Session::GetScreen`, `Screen::FromConsole`) or read from a
/// snapshot file; read back by row, region, cell and colour name.
#pragma once

#include <zavlin/components/utf8.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/colors.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin {
class ScreenBuffer;
}  // namespace Zavlin

namespace Zavlin::Testing {

/// The name of a console colour: "black", "blue", ..., "dark gray", "bright blue", ..., "white"
/// (the words of the Colors constants).
std::string ColorName(Color color);
/// "white on blue": the foreground's name, then the background's.
std::string AttributeName(uint16_t attribute);
/// The colour of that name (as ColorName writes it), if it is one.
std::optional<Color> ColorNamed(std::string_view name);

/// A cell position, in screen columns and rows.
struct Cell {
    int x = 0;  ///< the column
    int y = 0;  ///< the row
    /// The same cell.
    bool operator==(const Cell&) const = default;
};
/// A rectangle of cells.
struct Area {
    int x = 0;        ///< the left column
    int y = 0;        ///< the top row
    int columns = 0;  ///< the width
    int rows = 0;     ///< the height
    /// The same rectangle.
    bool operator==(const Area&) const = default;
};

/// Where the console cursor is and whether it shows.
struct Cursor {
    int x = 0;             ///< its column
    int y = 0;             ///< its row
    bool visible = false;  ///< whether it shows
    /// Same place, same visibility.
    bool operator==(const Cursor&) const = default;
};

/// The cells of a screen, its cursor, and ways to read them.
class Screen {
  public:
    Screen() = default;
    /// Blank cells in `attribute`.
    Screen(int columns, int rows, uint16_t attribute = 0);
    /// Cells row after row.
    Screen(int columns, int rows, std::vector<Console::CharInfo> cells, Cursor cursor = {});
    /// The last picture the in-memory console received, with its cursor.
    static Screen FromConsole();
    /// The grid of a screen buffer as drawn so far (flushed or not), with its cursor.
    static Screen FromGrid(const ScreenBuffer& grid);
    /// An expected screen written inline, one UTF-8 string a row, laid out by display width as
    /// the toolkit lays out text (a wide character takes two cells), the rows' cells in
    /// `attribute`; as wide as the widest row, a shorter row's end blank in attribute 0 as on a
    /// cleared screen (nothing drawn there); no cursor compared:
    /// `Screen::FromLines({"  OK  ", ""}, 0x8F)` is a button drawn on a screen of 6 × 2.
    static Screen FromLines(std::initializer_list<std::string_view> rows, uint16_t attribute = 0);

    /// The width, in cells.
    int Columns() const { return columns_; }
    /// The height, in cells.
    int Rows() const { return rows_; }
    /// Every cell, row after row.
    const std::vector<Console::CharInfo>& Cells() const { return cells_; }
    /// One cell; a blank with attribute 0 outside the screen.
    Console::CharInfo At(int x, int y) const;
    /// Changes one cell; nothing outside the screen.
    void Set(int x, int y, Console::CharInfo cell);
    /// The cursor.
    const Cursor& GetCursor() const { return cursor_; }
    /// Moves or shows the cursor.
    void SetCursor(Cursor cursor) { cursor_ = cursor; }
    /// Whether the cursor counts in comparisons (snapshot files may leave it out).
    bool HasCursor() const { return hasCursor_; }
    /// Lets the cursor count in comparisons, or not.
    void SetHasCursor(bool value) { hasCursor_ = value; }

    /// The texts that cluster references stand for (see Console::kClusterFirst): text i for
    /// the cell unit kClusterFirst + i. FromConsole takes them from the console.
    const std::vector<std::u16string>& Clusters() const { return clusters_; }
    /// Sets the texts of the cluster references.
    void SetClusters(std::vector<std::u16string> clusters) { clusters_ = std::move(clusters); }
    /// What cell (x, y) shows: its unit, a cluster reference's text (U+FFFD when unknown), or
    /// nothing for the right half of a character two columns wide.
    std::u16string CellText(int x, int y) const;
    /// Row y as it shows (`count` cells of it from column x; -1: to the end): every cell's text,
    /// so a wide character reads once and a letter with its marks whole.
    std::u16string Row(int y, int x = 0, int count = -1) const;
    /// The same as UTF-8.
    std::string RowText(int y, int x = 0, int count = -1) const;
    /// The rectangle's rows, each as UTF-8, joined by line feeds.
    std::string RegionText(Area area) const;
    /// The rectangle as a screen of its own.
    Screen Region(Area area) const;
    /// The attribute of a cell.
    uint16_t AttributeAt(int x, int y) const { return At(x, y).Attributes; }
    /// The colours of a cell by name ("bright red on bright yellow").
    std::string ColorAt(int x, int y) const { return AttributeName(AttributeAt(x, y)); }
    /// The foreground colour of a cell.
    Color ForegroundAt(int x, int y) const { return Foreground(AttributeAt(x, y)); }
    /// The background colour of a cell.
    Color BackgroundAt(int x, int y) const { return Background(AttributeAt(x, y)); }

    /// The first cell where `text` starts on some row, if it shows.
    std::optional<Cell> Find(std::u16string_view text) const;
    /// The same, for UTF-8 text.
    std::optional<Cell> Find(std::string_view utf8) const;
    /// Whether `text` shows on some row.
    bool Shows(std::u16string_view text) const { return Find(text).has_value(); }
    /// The same, for UTF-8 text.
    bool Shows(std::string_view utf8) const { return Find(utf8).has_value(); }

    /// The whole screen written out (text, colours and their legend, the cursor), in the form
    /// snapshot files hold, for failure messages.
    std::string Print() const;

    /// Same cells (and cursor, when both have one).
    bool operator==(const Screen& other) const;

  private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Console::CharInfo> cells_;
    Cursor cursor_;
    bool hasCursor_ = true;
    std::vector<std::u16string> clusters_;
};

// The toolkit's own conversions (header-only), for texts given and read back in UTF-8.
using Zavlin::FromUtf8;
using Zavlin::ToUtf8;

}  // namespace Zavlin::Testing
