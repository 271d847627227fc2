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

std::u16string Screen::CellText(int x, int y) const {
    const Console::CharInfo cell = At(x, y);
    if (cell.Attributes & Console::kCommonLvbTrailingByte) return {};
    if (Console::IsClusterReference(cell.Char)) {
        const auto i = static_cast<size_t>(cell.Char - Console::kClusterFirst);
        return i < clusters_.size() ? clusters_[i] : std::u16string(1, u'\uFFFD');
    }
    return std::u16string(1, cell.Char);
}

std::u16string Screen::Row(int y, int x, int count) const {
    std::u16string out;
    if (y < 0 || y >= rows_) return out;
    const int end = count < 0 ? columns_ : std::min(columns_, x + count);
    for (int i = std::max(x, 0); i < end; ++i) out += CellText(i, y);
    return out;
}

std::string Screen::RowText(int y, int x, int count) const { return ToUtf8(Row(y, x, count)); }

Screen Screen::Region(Area area) const {
    Screen out(area.columns, area.rows);
    out.clusters_ = clusters_;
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
        // The row's text, and the column each of its units comes from.
        std::u16string row;
        std::vector<int> column;
        for (int x = 0; x < columns_; ++x) {
            const std::u16string cell = CellText(x, y);
            row += cell;
            column.insert(column.end(), cell.size(), x);
        }
        const auto at = row.find(text);
        if (at != std::u16string::npos) return Cell{column[at], y};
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
