#include <zavlin/testing/screen.h>
#include <zavlin/testing/snapshot.h>

#include <algorithm>
#include <array>

namespace Zavlin::Testing {
namespace {

constexpr std::array<const char*, 16> kColorNames = {
    "black",      "blue",           "green",         "cyan",        "red",          "magenta",
    "yellow",     "gray",           "dark gray",     "bright blue", "bright green", "bright cyan",
    "bright red", "bright magenta", "bright yellow", "white",
};

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string ColorName(Color color) { return kColorNames[static_cast<size_t>(color) & 0x0Fu]; }

std::string AttributeName(uint16_t attribute) {
    return ColorName(Foreground(attribute)) + " on " + ColorName(Background(attribute));
}

std::optional<Color> ColorNamed(std::string_view name) {
    for (size_t i = 0; i < kColorNames.size(); ++i)
        if (name == kColorNames[i]) return Color(static_cast<uint8_t>(i));
    return std::nullopt;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 && i + 1 < text.size()) {
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((b >> 4) == 0xE && i + 2 < text.size()) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < text.size()) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            n = 4;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FFu)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Screen::Screen(int columns, int rows, uint16_t attribute)
    : columns_(columns > 0 ? columns : 0),
      rows_(rows > 0 ? rows : 0),
      cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_),
             Console::CharInfo{u' ', attribute}) {}

Screen::Screen(int columns, int rows, std::vector<Console::CharInfo> cells, Cursor cursor)
    : columns_(columns > 0 ? columns : 0),
      rows_(rows > 0 ? rows : 0),
      cells_(std::move(cells)),
      cursor_(cursor) {
    cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_),
                  Console::CharInfo{u' ', 0});
}

Console::CharInfo Screen::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return {u' ', 0};
    return cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)];
}

void Screen::Set(int x, int y, Console::CharInfo cell) {
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) return;
    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)] = cell;
}

std::u16string Screen::Row(int y, int x, int count) const {
    std::u16string out;
    if (y < 0 || y >= rows_) return out;
    const int end = count < 0 ? columns_ : std::min(columns_, x + count);
    for (int i = std::max(x, 0); i < end; ++i) out.push_back(At(i, y).Char);
    return out;
}

std::string Screen::RowText(int y, int x, int count) const { return ToUtf8(Row(y, x, count)); }

Screen Screen::Region(Area area) const {
    Screen out(area.columns, area.rows);
    for (int y = 0; y < out.rows_; ++y)
        for (int x = 0; x < out.columns_; ++x) out.Set(x, y, At(area.x + x, area.y + y));
    out.hasCursor_ = false;
    return out;
}

std::string Screen::RegionText(Area area) const {
    const Screen region = Region(area);
    std::string out;
    for (int y = 0; y < region.Rows(); ++y) {
        if (y) out += '\n';
        out += region.RowText(y);
    }
    return out;
}

std::optional<Cell> Screen::Find(std::u16string_view text) const {
    if (text.empty()) return Cell{0, 0};
    for (int y = 0; y < rows_; ++y) {
        const auto at = Row(y).find(text);
        if (at != std::u16string::npos) return Cell{static_cast<int>(at), y};
    }
    return std::nullopt;
}

std::optional<Cell> Screen::Find(std::string_view utf8) const { return Find(FromUtf8(utf8)); }

std::string Screen::Print() const { return WriteSnapshot(*this); }

bool Screen::operator==(const Screen& other) const {
    if (columns_ != other.columns_ || rows_ != other.rows_) return false;
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].Char != other.cells_[i].Char ||
            cells_[i].Attributes != other.cells_[i].Attributes)
            return false;
    if (!hasCursor_ || !other.hasCursor_) return true;
    // Where a hidden cursor stands is nobody's business.
    return cursor_.visible == other.cursor_.visible &&
           (!cursor_.visible || (cursor_.x == other.cursor_.x && cursor_.y == other.cursor_.y));
}

}  // namespace Zavlin::Testing
