#include "support/vt_screen.h"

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

int TerminalWidth(char32_t cp) {
    static const bool localeSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    (void)localeSet;
    return ::wcwidth(static_cast<wchar_t>(cp));
}

}  // namespace

int AnsiFromWindows(int nibble) {
    return ((nibble & 4) ? 1 : 0) | (nibble & 2) | ((nibble & 1) ? 4 : 0) | (nibble & 8);
}

VtScreen::VtScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows) {}

void VtScreen::Error(std::string what) {
    if (errors_.size() < 20) errors_.push_back(std::move(what));
}

std::string VtScreen::RowText(int y) const {
    std::string s;
    for (int x = 0; x < columns_; ++x) s += Utf8(At(x, y).glyph);
    return s;
}

void VtScreen::Resize(int columns, int rows) {
    std::vector<VtCell> cells(static_cast<size_t>(columns) * rows);
    for (int y = 0; y < std::min(rows, rows_); ++y)
        for (int x = 0; x < std::min(columns, columns_); ++x)
            cells[static_cast<size_t>(y) * columns + x] = At(x, y);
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
        std::fill(cells_.end() - columns_, cells_.end(), VtCell{U' ', fg_, bg_});
    } else {
        ++y_;
    }
}

void VtScreen::Print(char32_t cp) {
    if (TerminalWidth(cp) != 1)
        Error("printed U+" + std::to_string(static_cast<unsigned>(cp)) + " that is not one column");
    if (pendingWrap_) {
        Error("wrapped past the last column on row " + std::to_string(y_));
        pendingWrap_ = false;
        x_ = 0;
        LineFeed();
    }
    cells_[static_cast<size_t>(y_) * columns_ + x_] = {cp, fg_, bg_};
    if (x_ == columns_ - 1) {
        if (autowrap_) pendingWrap_ = true;
    } else {
        ++x_;
    }
}

void VtScreen::Csi(std::string_view params, char final) {
    const bool isPrivate = !params.empty() && params[0] == '?';
    if (isPrivate) params.remove_prefix(1);
    bool ok;
    const std::vector<int> p = Numbers(params, ok);
    const std::string text =
        "ESC [" + std::string(isPrivate ? "?" : "") + std::string(params) + final;
    if (!ok) return Error("malformed " + text);
    if (isPrivate) {
        if (final != 'h' && final != 'l') return Error("unknown " + text);
        const bool on = final == 'h';
        for (int mode : p) {
            if (mode == 7) {
                autowrap_ = on;
            } else if (mode == 25) {
                cursorVisible_ = on;
            } else if (mode == 1049) {
                if (on == alternate_) continue;
                alternate_ = on;
                if (on) {
                    savedMain_ = cells_;
                    std::fill(cells_.begin(), cells_.end(), VtCell{});
                } else if (savedMain_.size() == cells_.size()) {
                    cells_ = savedMain_;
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
            if (p[0] != 2) return Error("unexpected " + text);
            std::fill(cells_.begin(), cells_.end(), VtCell{U' ', fg_, bg_});
            break;
        case 'K':
            if (p[0] > 0) return Error("unexpected " + text);
            for (int x = x_; x < columns_; ++x)
                cells_[static_cast<size_t>(y_) * columns_ + x] = {U' ', fg_, bg_};
            break;
        case 'X':
            for (int x = x_; x < std::min(columns_, x_ + n); ++x)
                cells_[static_cast<size_t>(y_) * columns_ + x] = {U' ', fg_, bg_};
            break;
        case 'm':
            for (int code : p) {
                if (code <= 0) {
                    fg_ = bg_ = -1;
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
                } else if (b < 0x20 || b == 0x7F) {
                    Error("raw control character " + std::to_string(b));
                } else if (b < 0x80) {
                    Print(b);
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
                } else {
                    Error("unknown ESC " + std::string(1, static_cast<char>(b)));
                    state_ = State::Ground;
                }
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
