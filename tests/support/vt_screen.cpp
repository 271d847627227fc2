#include "support/vt_screen.h"

#include <iconv.h>
#include <wchar.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

std::vector<int> Numbers(std::string_view params, bool& ok) {
    std::vector<int> out;
    ok = true;
    int current = -1;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            current = (current < 0 ? 0 : current * 10) + (c - '0');
        } else if (c == ';') {
            out.push_back(current);
            current = -1;
        } else {
            ok = false;
        }
    }
    out.push_back(current);
    return out;
}

int Param(const std::vector<int>& p, size_t i, int fallback) {
    return i < p.size() && p[i] > 0 ? p[i] : fallback;
}

// The DEC special graphics set, as VT100-compatible terminals draw it (and '0', a solid block,
// as the console and screen do).
char32_t DecGraphics(uint8_t b) {
    static const char32_t kTable[] = {
        U'\u25c6', U'\u2592', U'\u2409', U'\u240c', U'\u240d', U'\u240a', U'\u00b0', U'\u00b1',
        U'\u2424', U'\u240b', U'\u2518', U'\u2510', U'\u250c', U'\u2514', U'\u253c', U'\u23ba',
        U'\u23bb', U'\u2500', U'\u23bc', U'\u23bd', U'\u251c', U'\u2524', U'\u2534', U'\u252c',
        U'\u2502', U'\u2264', U'\u2265', U'\u03c0', U'\u2260', U'\u00a3', U'\u00b7'};
    if (b >= 0x60 && b <= 0x7E) return kTable[b - 0x60];
    if (b == '0') return U'\u2588';
    return b;
}

char32_t FromCodeset(const std::string& codeset, uint8_t b) {
    iconv_t cd = ::iconv_open("UTF-32LE", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(b)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    ::iconv_close(cd);
    if (done == static_cast<size_t>(-1) || sizeof out - outLeft != 4) return 0;
    return char32_t{out[0]} | (char32_t{out[1]} << 8) | (char32_t{out[2]} << 16) |
           (char32_t{out[3]} << 24);
}

int TerminalWidth(char32_t cp) {
    static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)localeSet;
    return ::wcwidth(static_cast<wchar_t>(cp));
}

}  // namespace

int TerminalColumns(char32_t codePoint) { return TerminalWidth(codePoint); }

int AnsiFromWindows(int nibble) {
    return ((nibble & 4) ? 1 : 0) | (nibble & 2) | ((nibble & 1) ? 4 : 0) | (nibble & 8);
}

VtScreen::VtScreen(int columns, int rows, VtTraits traits)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(columns) * static_cast<size_t>(rows)),
      traits_(std::move(traits)) {}

void VtScreen::Erase(int from, int to) {
    // Without background colour erase the cells take the terminal's own colours.
    const VtCell blank =
        traits_.backColorErase ? VtCell{U' ', fg_, bg_, false, reverse_} : VtCell{};
    if (from < to) {
        BreakWide(static_cast<size_t>(from));
        BreakWide(static_cast<size_t>(to - 1));
    }
    std::fill(cells_.begin() + from, cells_.begin() + to, blank);
}

void VtScreen::BreakWide(size_t at) {
    VtCell& cell = cells_[at];
    const bool atLeft = at % static_cast<size_t>(columns_) == 0;
    const bool atRight = (at + 1) % static_cast<size_t>(columns_) == 0;
    VtCell* other = nullptr;
    if (cell.width == 2 && !atRight) other = &cells_[at + 1];
    if (cell.width == 0 && !atLeft) other = &cells_[at - 1];
    if (other) {
        other->glyph = U' ';
        other->marks.clear();
        other->width = 1;
    }
    cell.width = 1;
}

void VtScreen::Error(std::string what) {
    if (errors_.size() < 20) errors_.push_back(std::move(what));
}

std::string VtScreen::RowText(int y) const {
    std::string s;
    for (int x = 0; x < columns_; ++x) {
        const VtCell& cell = At(x, y);
        if (cell.width == 0) continue;
        s += Utf8(cell.glyph);
        for (char32_t mark : cell.marks) s += Utf8(mark);
    }
    return s;
}

void VtScreen::Resize(int columns, int rows) {
    std::vector<VtCell> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int y = 0; y < std::min(rows, rows_); ++y)
        for (int x = 0; x < std::min(columns, columns_); ++x)
            cells[static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x)] =
                At(x, y);
    cells_ = std::move(cells);
    columns_ = columns;
    rows_ = rows;
    x_ = std::min(x_, columns_ - 1);
    y_ = std::min(y_, rows_ - 1);
    pendingWrap_ = false;
}

void VtScreen::LineFeed() {
    if (y_ == rows_ - 1) {
        Error("line feed on the bottom row scrolled the screen");
        std::rotate(cells_.begin(), cells_.begin() + columns_, cells_.end());
        Erase(static_cast<int>(cells_.size()) - columns_, static_cast<int>(cells_.size()));
    } else {
        ++y_;
    }
}

void VtScreen::Print(char32_t cp) {
    int width = TerminalWidth(cp);
    if (width == 0) {
        if (lastPrinted_ == SIZE_MAX)
            Error("printed U+" + std::to_string(static_cast<unsigned>(cp)) +
                  " of no width with no character just before it");
        else
            cells_[lastPrinted_].marks.push_back(cp);
        return;
    }
    if (width != 1 && width != 2) {
        Error("printed U+" + std::to_string(static_cast<unsigned>(cp)) + " of no known width");
        width = 1;
    }
    if (pendingWrap_) {
        Error("wrapped past the last column on row " + std::to_string(y_));
        pendingWrap_ = false;
        x_ = 0;
        LineFeed();
    }
    if (width == 2 && x_ == columns_ - 1) {
        Error("printed the wide U+" + std::to_string(static_cast<unsigned>(cp)) +
              " in the last column of row " + std::to_string(y_));
        width = 1;
    }
    const size_t at =
        static_cast<size_t>(y_) * static_cast<size_t>(columns_) + static_cast<size_t>(x_);
    BreakWide(at);
    cells_[at] = {cp, fg_, bg_, bold_, reverse_, {}, width};
    if (width == 2) {
        BreakWide(at + 1);
        cells_[at + 1] = {U' ', fg_, bg_, bold_, reverse_, {}, 0};
        ++x_;
    }
    lastPrinted_ = at;
    last_ = cp;
    if (x_ == columns_ - 1) {
        if (autowrap_ && traits_.marginGlitch) {
            pendingWrap_ = true;
        } else if (autowrap_) {
            x_ = 0;  // on to the next row at once: harmless but on the bottom row
            LineFeed();
        }
    } else {
        ++x_;
    }
}

void VtScreen::PrintByte(uint8_t b) {
    const bool drawing = shifted_ ? g1Drawing_ : g0Drawing_;
    if (drawing && b >= 0x20 && b < 0x7F) return Print(DecGraphics(b));
    if (b >= 0x20 && b < 0x7F) return Print(b);
    if (b >= 0xA0 && !traits_.codeset.empty())
        if (const char32_t cp = FromCodeset(traits_.codeset, b)) return Print(cp);
    Error("byte " + std::to_string(b) + " outside the character set");
}

void VtScreen::Csi(std::string_view params, char final) {
    const bool isPrivate = !params.empty() && params[0] == '?';
    if (isPrivate) params.remove_prefix(1);
    bool ok;
    const std::vector<int> p = Numbers(params, ok);
    const std::string text =
        "ESC [" + std::string(isPrivate ? "?" : "") + std::string(params) + final;
    if (!ok) return Error("malformed " + text);
    if (isPrivate && final == 'c') return;  // the console's cursor shape
    if (isPrivate) {
        if (final != 'h' && final != 'l') return Error("unknown " + text);
        const bool on = final == 'h';
        for (int mode : p) {
            if (mode == 7) {
                autowrap_ = on;
            } else if (mode == 25) {
                cursorVisible_ = on;
            } else if (mode == 12) {
                // cursor blinking
            } else if (mode == 1 || mode == 1036 || mode == 1039) {
                // What the keyboard sends: the cursor keys' application mode, Alt as ESC.
            } else if (mode == 9 || mode == 1000 || mode == 1002 || mode == 1003) {
                // Mouse reporting: X10, normal, button-event and any-event tracking.
                if (on)
                    mouseModes_.insert(mode);
                else
                    mouseModes_.erase(mode);
            } else if (mode == 1005 || mode == 1006 || mode == 1015) {
                // The encodings of mouse reports: UTF-8, SGR, urxvt.
                if (on)
                    mouseEncodings_.insert(mode);
                else
                    mouseEncodings_.erase(mode);
            } else if (mode == 2004) {
                bracketedPaste_ = on;
            } else if (mode == 1049) {
                if (on == alternate_) continue;
                alternate_ = on;
                // The main screen's cells and cursor are saved, and come back.
                if (on) {
                    savedMain_ = cells_;
                    savedX_ = x_;
                    savedY_ = y_;
                    std::fill(cells_.begin(), cells_.end(), VtCell{});
                } else if (savedMain_.size() == cells_.size()) {
                    cells_ = savedMain_;
                    x_ = std::min(savedX_, columns_ - 1);
                    y_ = std::min(savedY_, rows_ - 1);
                }
            } else {
                Error("unknown mode in " + text);
            }
        }
        return;
    }
    const int n = Param(p, 0, 1);
    pendingWrap_ = false;
    switch (final) {
        case 'A':
            y_ = std::max(0, y_ - n);
            break;
        case 'B':
            y_ = std::min(rows_ - 1, y_ + n);
            break;
        case 'C':
            x_ = std::min(columns_ - 1, x_ + n);
            break;
        case 'D':
            x_ = std::max(0, x_ - n);
            break;
        case 'G':
            x_ = std::min(columns_ - 1, n - 1);
            break;
        case 'd':
            y_ = std::min(rows_ - 1, n - 1);
            break;
        case 'H':
            y_ = std::min(rows_ - 1, Param(p, 0, 1) - 1);
            x_ = std::min(columns_ - 1, Param(p, 1, 1) - 1);
            break;
        case 'J':
            if (p[0] == 2)
                Erase(0, static_cast<int>(cells_.size()));
            else if (p[0] <= 0)
                Erase(y_ * columns_ + x_, static_cast<int>(cells_.size()));
            else
                return Error("unexpected " + text);
            break;
        case 'K':
            if (p[0] > 0) return Error("unexpected " + text);
            Erase(y_ * columns_ + x_, (y_ + 1) * columns_);
            break;
        case 'X':
            Erase(y_ * columns_ + x_, y_ * columns_ + std::min(columns_, x_ + n));
            break;
        case 'b':
            if (last_ == 0) return Error("REP with nothing printed before");
            for (int i = 0; i < n; ++i) Print(last_);
            break;
        case 'h':
        case 'l':
            if (p.size() != 1 || p[0] != 34) return Error("unknown " + text);
            break;  // screen's cursor visibility
        case 't':
            if (p.size() != 3 || (p[0] != 22 && p[0] != 23)) return Error("unknown " + text);
            break;  // the title stack
        case 'm':
            for (int code : p) {
                if (code <= 0) {
                    fg_ = bg_ = -1;
                    bold_ = reverse_ = false;
                } else if (code == 1) {
                    bold_ = true;
                } else if (code == 7) {
                    reverse_ = true;
                } else if (code == 22) {
                    bold_ = false;
                } else if (code == 27) {
                    reverse_ = false;
                } else if (code >= 30 && code <= 37) {
                    fg_ = code - 30;
                } else if (code >= 90 && code <= 97) {
                    fg_ = code - 90 + 8;
                } else if (code >= 40 && code <= 47) {
                    bg_ = code - 40;
                } else if (code >= 100 && code <= 107) {
                    bg_ = code - 100 + 8;
                } else if (code == 39) {
                    fg_ = -1;
                } else if (code == 49) {
                    bg_ = -1;
                } else {
                    Error("unexpected SGR " + std::to_string(code));
                }
            }
            break;
        default:
            Error("unknown " + text);
    }
}

void VtScreen::Feed(std::string_view bytes) {
    for (char ch : bytes) {
        const auto b = static_cast<uint8_t>(ch);
        // A combining character belongs to the character printed just before it.
        if (state_ != State::Utf8 && (b < 0x80 || state_ != State::Ground)) lastPrinted_ = SIZE_MAX;
        switch (state_) {
            case State::Ground:
                if (b == 0x1B) {
                    state_ = State::Escape;
                } else if (b == '\r') {
                    x_ = 0;
                    pendingWrap_ = false;
                } else if (b == '\n') {
                    pendingWrap_ = false;
                    LineFeed();
                } else if (b == '\b') {
                    x_ = std::max(0, x_ - 1);
                    pendingWrap_ = false;
                } else if (b == 0x0E || b == 0x0F) {
                    shifted_ = b == 0x0E;
                } else if (b < 0x20 || b == 0x7F) {
                    Error("raw control character " + std::to_string(b));
                } else if (b < 0x80 || !traits_.utf8) {
                    PrintByte(b);
                } else if (b >= 0xC2 && b <= 0xF4) {
                    needed_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
                    codePoint_ = b & (0x3F >> needed_);
                    state_ = State::Utf8;
                } else {
                    Error("invalid UTF-8 byte " + std::to_string(b));
                }
                break;
            case State::Utf8:
                if ((b & 0xC0) != 0x80) {
                    Error("cut UTF-8 sequence");
                    state_ = State::Ground;
                    break;
                }
                codePoint_ = (codePoint_ << 6) | (b & 0x3F);
                if (--needed_ == 0) {
                    state_ = State::Ground;
                    if (codePoint_ >= 0x80 && codePoint_ <= 0x9F)
                        Error("C1 control character " + std::to_string(codePoint_));
                    else
                        Print(codePoint_);
                }
                break;
            case State::Escape:
                if (b == '[') {
                    state_ = State::Csi;
                    sequence_.clear();
                } else if (b == ']') {
                    state_ = State::Osc;
                } else if (b == '(' || b == ')') {
                    designating_ = static_cast<char>(b);
                    state_ = State::Designate;
                } else if (b == '=' || b == '>') {
                    // the keypad's application and numeric modes: what the keyboard sends
                    state_ = State::Ground;
                } else if (b == 'M') {
                    // reverse index: up, scrolling down at the top
                    if (y_ == 0) Error("reverse index on the top row scrolled the screen");
                    y_ = std::max(0, y_ - 1);
                    pendingWrap_ = false;
                    state_ = State::Ground;
                } else {
                    Error("unknown ESC " + std::string(1, static_cast<char>(b)));
                    state_ = State::Ground;
                }
                break;
            case State::Designate:
                if (b != '0' && b != 'B') Error("unknown character set " + std::to_string(b));
                (designating_ == '(' ? g0Drawing_ : g1Drawing_) = b == '0';
                state_ = State::Ground;
                break;
            case State::Csi:
                if (b >= 0x40 && b <= 0x7E) {
                    state_ = State::Ground;
                    Csi(sequence_, static_cast<char>(b));
                } else if (b >= 0x20 && b <= 0x3F) {
                    sequence_ += static_cast<char>(b);
                } else {
                    Error("control inside a CSI sequence");
                    state_ = State::Ground;
                }
                break;
            case State::Osc:  // titles: the test programs' synchronisation marks
                if (b == 0x07) state_ = State::Ground;
                if (b == 0x1B) state_ = State::OscEscape;
                break;
            case State::OscEscape:
                state_ = State::Ground;
                break;
        }
    }
}

}  // namespace Zavlin::Testing
