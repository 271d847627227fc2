// A strict model of a terminal for the tests: it understands the sequences a well-behaved
// full-screen program may send to the terminals it is tested with (cursor moves, SGR colours,
// bold and reverse, erases, repeats, the VT100 line-drawing set, autowrap and cursor modes, the
// alternate screen) and records as an error anything else: an unknown sequence, a raw control
// character, a wrap or a scroll, a wide character in the last column, a combining character with
// nothing printed just before it. Characters take the columns the C library's wcwidth gives them
// (two for wide ones, the right half covered; none for combining ones, drawn over the character
// before), and writing over half of a wide character blanks its other half, as terminals do. What
// differs between terminals is set by its traits: whether erased cells take the background colour
// set, whether writing into the last column wraps at once, and the character set of its text.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Testing {

struct VtCell {
    char32_t glyph = U' ';
    int fg = -1;  // ANSI colour 0-15 (8-15 bright), -1 the terminal's default
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    std::u32string marks = {};  // characters of no width drawn over the glyph
    int width = 1;              // 2: the left half of a wide glyph, 0: the right half
    bool operator==(const VtCell&) const = default;
};

struct VtTraits {
    bool backColorErase = true;
    bool marginGlitch = true;  // a write into the last column wraps only with the next one
    bool utf8 = true;
    // When not UTF-8: the single-byte set of bytes 0xA0-0xFF (iconv name).
    std::string codeset = {};
};

// The columns the model gives a character: the C library's wcwidth in a UTF-8 locale.
int TerminalColumns(char32_t codePoint);

class VtScreen {
  public:
    VtScreen(int columns, int rows, VtTraits traits = {});

    void Feed(std::string_view bytes);
    // A resize as terminals do it: what fits stays, the rest is cut off or added blank.
    void Resize(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    const VtCell& At(int x, int y) const {
        return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) +
                      static_cast<size_t>(x)];
    }
    int CursorX() const { return x_; }
    int CursorY() const { return y_; }
    bool CursorVisible() const { return cursorVisible_; }
    bool Autowrap() const { return autowrap_; }
    bool AlternateScreen() const { return alternate_; }
    bool LineDrawingShifted() const { return shifted_; }
    // The mouse tracking modes on (9, 1000, 1002, 1003) and the report encodings chosen (1005,
    // 1006, 1015): a terminal left with any tracking on sends reports to whoever reads it next.
    const std::set<int>& MouseModes() const { return mouseModes_; }
    const std::set<int>& MouseEncodings() const { return mouseEncodings_; }
    bool BracketedPaste() const { return bracketedPaste_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    // Text of one row as UTF-8, for messages.
    std::string RowText(int y) const;

  private:
    void Print(char32_t cp);
    void PrintByte(uint8_t b);
    void Csi(std::string_view params, char final);
    void Erase(int from, int to);  // cells [from, to) of the grid, row after row
    void BreakWide(size_t at);     // cell `at` is about to change: a wide glyph on it is gone
    void Error(std::string what);
    void LineFeed();

    int columns_;
    int rows_;
    std::vector<VtCell> cells_;
    std::vector<VtCell> savedMain_;
    int savedX_ = 0;
    int savedY_ = 0;
    int x_ = 0;
    int y_ = 0;
    bool pendingWrap_ = false;
    VtTraits traits_;
    int fg_ = -1;
    int bg_ = -1;
    bool bold_ = false;
    bool reverse_ = false;
    char32_t last_ = 0;  // the last character printed, for REP
    // The cell just printed, where a combining character goes; none after anything else.
    size_t lastPrinted_ = SIZE_MAX;
    bool g0Drawing_ = false;
    bool g1Drawing_ = false;
    bool shifted_ = false;  // SO: G1 in use
    bool autowrap_ = true;
    bool cursorVisible_ = true;
    bool alternate_ = false;
    std::set<int> mouseModes_;
    std::set<int> mouseEncodings_;
    bool bracketedPaste_ = false;
    std::vector<std::string> errors_;
    // Parser state.
    enum class State {
        Ground,
        Escape,
        Designate,
        Csi,
        Osc,
        OscEscape,
        Utf8
    } state_ = State::Ground;
    char designating_ = 0;
    std::string sequence_;
    char32_t codePoint_ = 0;
    int needed_ = 0;
};

// The colour a Windows attribute nibble shows as, in ANSI numbering (red is 1, blue is 4).
int AnsiFromWindows(int nibble);

}  // namespace Zavlin::Testing
