#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <cstring>

namespace Zavlin {

namespace {
// A few cells one by one, then copies of what is already filled. The blocks stay small enough
// for the plain copy loop of memcpy.
void FillCells(Console::CharInfo* first, size_t count, Console::CharInfo value) {
    constexpr size_t kSeed = 16;
    constexpr size_t kBlock = 512;
    size_t done = std::min(count, kSeed);
    for (size_t i = 0; i < done; ++i) first[i] = value;
    while (done < count) {
        const size_t n = std::min({done, count - done, kBlock});
        std::memcpy(first + done, first, n * sizeof *first);
        done += n;
    }
}
}  // namespace

ScreenBuffer::ScreenBuffer(int a, int b) {
    dirty = false;
    if (a == 0 && b == 0) {
        consoleHandle =
            Console::CreateConsoleScreenBuffer(Console::kGenericRead | Console::kGenericWrite,
                                               Console::kFileShareRead | Console::kFileShareWrite,
                                               nullptr, Console::kConsoleTextmodeBuffer, nullptr);
        // No console to draw on: an empty grid, and the owner tells the program why.
        if (!consoleHandle) return;
        Console::SetConsoleActiveScreenBuffer(consoleHandle);
        Console::GetConsoleScreenBufferInfo(consoleHandle, &bufferInfo);
        windowRect = bufferInfo.srWindow;
        // Bounded, so that a console reporting a huge window costs no more than the largest
        // grid the toolkit draws.
        windowRect.Right = static_cast<int16_t>(
            std::min<int>(windowRect.Right, static_cast<int>(kMaxColumns) - 1));
        windowRect.Bottom =
            static_cast<int16_t>(std::min<int>(windowRect.Bottom, static_cast<int>(kMaxRows) - 1));
        // Edges plus one, not Right - Left + 1: the grid always starts at the buffer's origin.
        height = static_cast<int16_t>(windowRect.Bottom + 1);
        width = static_cast<int16_t>(windowRect.Right + 1);
        Console::GetConsoleCursorInfo(consoleHandle, &cursorInfo);
        cursorInfo.bVisible = false;
        Console::SetConsoleCursorInfo(consoleHandle, &cursorInfo);
        bufferOrigin = {0, 0};
        bufferSize = {width, height};
        if (width > 0 && height > 0)
            cells = std::make_unique<Console::CharInfo[]>(CellIndex(0, height));
    }
    Clear();
}

ScreenBuffer::~ScreenBuffer() {
    if (!consoleHandle) return;
    Console::SetConsoleActiveScreenBuffer(Console::GetStdHandle(Console::kStdOutputHandle));
    Console::CloseHandle(consoleHandle);
}

void ScreenBuffer::Fill(int x, int y, int columns, int rows, uint16_t attribute,
                        char16_t character) {
    if (!cells || columns <= 0 || rows <= 0) return;
    // Clipped to the grid, in 64 bits so that no edge wraps around.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + columns, width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + rows, height);
    if (left >= right || top >= bottom) return;
    const auto n = static_cast<size_t>(right - left);
    // A wide character cut by the rectangle's side edges leaves a blank in its outer half.
    for (int64_t r = top; mayHoldWide && r < bottom; ++r) {
        const Console::CharInfo* row = &cells[CellIndex(0, r)];
        if (row[left].Attributes & kWideHalves)
            BlankOtherHalf(static_cast<int>(left), static_cast<int>(r));
        if (row[right - 1].Attributes & kWideHalves)
            BlankOtherHalf(static_cast<int>(right - 1), static_cast<int>(r));
    }
    if (Console::IsClusterReference(character)) character = u'\uFFFD';
    Console::CharInfo* first = &cells[CellIndex(left, top)];
    FillCells(first, n, {character, static_cast<uint16_t>(attribute & kColorBits)});
    // The other rows are copies of the first: one cell stored, or a row copied.
    for (int64_t r = top + 1; r < bottom; ++r) {
        Console::CharInfo* row = &cells[CellIndex(left, r)];
        if (n == 1)
            *row = *first;
        else
            std::memcpy(row, first, n * sizeof *first);
    }
    written += n * static_cast<uint64_t>(bottom - top);
    dirty = true;
}

void ScreenBuffer::BlankOtherHalf(int x, int y) {
    Console::CharInfo* row = &cells[CellIndex(0, y)];
    const uint16_t halves = row[x].Attributes & kWideHalves;
    const int other = halves & Console::kCommonLvbLeadingByte ? x + 1 : x - 1;
    const uint16_t wanted = halves & Console::kCommonLvbLeadingByte
                                ? Console::kCommonLvbTrailingByte
                                : Console::kCommonLvbLeadingByte;
    if (other >= 0 && other < width && row[other].Attributes & wanted)
        row[other] = {u' ', static_cast<uint16_t>(row[other].Attributes & ~kWideHalves)};
    row[x].Attributes = static_cast<uint16_t>(row[x].Attributes & ~kWideHalves);
}

void ScreenBuffer::Store(int x, int y, Console::CharInfo cell) {
    Console::CharInfo& old = cells[CellIndex(x, y)];
    if (old.Attributes & kWideHalves) BlankOtherHalf(x, y);
    old = cell;
}

void ScreenBuffer::WriteText(int64_t x, int64_t y, uint16_t attribute, std::u16string_view text,
                             int64_t left, int64_t right) {
    if (!cells || y < 0 || y >= height) return;
    left = std::max<int64_t>(left, 0);
    right = std::min<int64_t>(right, width);
    attribute = static_cast<uint16_t>(attribute & kColorBits);
    int64_t column = x;
    Console::CharInfo* row = &cells[CellIndex(0, y)];
    const char16_t* units = text.data();
    const size_t size = text.size();
    size_t i = 0;
    if (x >= left && x < right && !mayHoldWide) {
        // The common case in one pass: text from inside the columns, on a grid without wide
        // characters, as long as its units are characters of their own.
        const auto room = static_cast<size_t>(right - x);
        const size_t n = std::min(size, room);
        Console::CharInfo* target = row + x;
        while (i < n && static_cast<char16_t>(units[i] - 0x0E) < 0x300 - 0x0E) {
            target[i] = {units[i], attribute};
            ++i;
        }
        // The last one may take marks that follow it.
        if (i > 0 && i < size && !(i == n && i == room && units[i] < 0x300)) --i;
        column += static_cast<int64_t>(i);
    }
    while (i < size && column < right) {
        // Most text is runs of characters below U+0300, one column and one unit each; the last
        // of a run may take marks that follow it.
        size_t end = i;
        // One comparison: U+000E to U+02FF (the controls below, CR among them, go the long way).
        while (end < size && static_cast<char16_t>(units[end] - 0x0E) < 0x300 - 0x0E) ++end;
        if (end < size && end > i) --end;
        if (end > i) {
            const int64_t from = std::max(column, left);
            const int64_t to = std::min(column + static_cast<int64_t>(end - i), right);
            if (mayHoldWide) {
                for (int64_t k = from; k < to; ++k)
                    if (row[k].Attributes & kWideHalves)
                        BlankOtherHalf(static_cast<int>(k), static_cast<int>(y));
            }
            if (from < to) {
                const char16_t* source = units + i + (from - column);
                Console::CharInfo* target = row + from;
                for (int64_t k = 0; k < to - from; ++k) target[k] = {source[k], attribute};
            }
            column += static_cast<int64_t>(end - i);
            i = end;
            continue;
        }
        if (units[i] >= 0x1100 && column >= left) {
            // A run of wide characters of their own, as many as fit whole.
            const auto fit = static_cast<size_t>((right - column) / 2);
            const size_t runEnd = i + WideUnits(text, i, fit);
            Console::CharInfo* target = row + column;
            const auto lead = static_cast<uint16_t>(attribute | Console::kCommonLvbLeadingByte);
            const auto trail = static_cast<uint16_t>(attribute | Console::kCommonLvbTrailingByte);
            const size_t start = i;
            const bool holdsWide = mayHoldWide;
            for (; i < runEnd; target += 2) {
                char16_t unit = units[i];
                if (Console::IsClusterReference(unit)) [[unlikely]] {  // a surrogate pair
                    unit = Reference(text.substr(i, 2));
                    i += 2;
                } else {
                    ++i;
                }
                if (holdsWide && ((target[0].Attributes | target[1].Attributes) & kWideHalves)) {
                    const int cx = static_cast<int>(target - row);
                    Store(cx, static_cast<int>(y), {unit, lead});
                    Store(cx + 1, static_cast<int>(y), {unit, trail});
                } else {
                    target[0] = {unit, lead};
                    target[1] = {unit, trail};
                }
            }
            if (i > start) mayHoldWide = true;
            column = target - row;
            if (i > start) continue;
        }
        const TextCluster c = NextCluster(text, i);
        const std::u16string_view cluster = text.substr(i, c.end - i);
        i = c.end;
        const int64_t at = column;
        column += c.columns;
        if (column <= left) continue;
        const int cx = static_cast<int>(at);
        const int cy = static_cast<int>(y);
        if (c.columns == 2 && (at < left || at + 1 >= right)) {
            // Half of it would be cut off: the half that is inside is a blank.
            Store(at < left ? cx + 1 : cx, cy, {u' ', attribute});
            continue;
        }
        char16_t unit = cluster[0];
        if (cluster.size() > 1 || Console::IsClusterReference(unit)) unit = Reference(cluster);
        Console::CharInfo* pair = row + at;
        if (c.columns == 2 &&
            !(mayHoldWide && ((pair[0].Attributes | pair[1].Attributes) & kWideHalves)))
            [[likely]] {
            // Both halves over cells that hold no half of another wide character.
            mayHoldWide = true;
            pair[0] = {unit, static_cast<uint16_t>(attribute | Console::kCommonLvbLeadingByte)};
            pair[1] = {unit, static_cast<uint16_t>(attribute | Console::kCommonLvbTrailingByte)};
        } else if (c.columns == 2) {
            mayHoldWide = true;
            Store(cx, cy,
                  {unit, static_cast<uint16_t>(attribute | Console::kCommonLvbLeadingByte)});
            Store(cx + 1, cy,
                  {unit, static_cast<uint16_t>(attribute | Console::kCommonLvbTrailingByte)});
        } else {
            Store(cx, cy, {unit, attribute});
        }
    }
    if (column > x) written += static_cast<uint64_t>(column - x);
    dirty = true;
}

char16_t ScreenBuffer::Reference(std::u16string_view cluster) {
    // A pair broken in two is no character.
    if (cluster.size() == 1) return u'\uFFFD';
    // A character outside the BMP alone (most emoji) is looked up by its code point first.
    char32_t codePoint = 0;
    PairReference* known = nullptr;
    if (cluster.size() == 2) {
        codePoint = (char32_t{cluster[0]} << 16) | cluster[1];
        // Multiplicative hashing: the top byte of the product depends on every bit of both units.
        const size_t slot = (uint32_t{codePoint} * 0x9E3779B1u) >> 24;
        known = &pairReferences[slot];
        if (known->codePoint == codePoint) return known->unit;
    }
    const char16_t unit = NewReference(cluster);
    if (known && unit != u'\uFFFD') *known = {codePoint, unit};
    return unit;
}

char16_t ScreenBuffer::NewReference(std::u16string_view cluster) {
    const std::u16string key(cluster);
    if (auto it = clusterUnits.find(key); it != clusterUnits.end()) return it->second;
    if (clusterEnds.size() == kMaxClusters && written >= dropAllowedAt) DropUnusedClusters();
    if (clusterEnds.size() == kMaxClusters) return u'\uFFFD';
    const auto unit = static_cast<char16_t>(Console::kClusterFirst + clusterEnds.size());
    clusterText += cluster;
    clusterEnds.push_back(static_cast<uint32_t>(clusterText.size()));
    clusterUnits.emplace(key, unit);
    clustersChanged = true;
    return unit;
}

// Keeps only the texts the grid still refers to, renumbered in the cells.
void ScreenBuffer::DropUnusedClusters() {
    std::vector<char16_t> renumbered(kMaxClusters, 0);
    std::u16string text;
    std::vector<uint32_t> ends;
    std::unordered_map<std::u16string, char16_t> units;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    dropAllowedAt = written + count / 2;
    for (size_t i = 0; cells && i < count; ++i) {
        char16_t& unit = cells[i].Char;
        if (!Console::IsClusterReference(unit)) continue;
        const size_t old = static_cast<size_t>(unit - Console::kClusterFirst);
        if (old >= clusterEnds.size()) continue;
        if (!renumbered[old]) {
            const size_t from = old == 0 ? 0 : clusterEnds[old - 1];
            std::u16string cluster = clusterText.substr(from, clusterEnds[old] - from);
            renumbered[old] = static_cast<char16_t>(Console::kClusterFirst + ends.size());
            text += cluster;
            ends.push_back(static_cast<uint32_t>(text.size()));
            units.emplace(std::move(cluster), renumbered[old]);
        }
        unit = renumbered[old];
    }
    clusterText = std::move(text);
    clusterEnds = std::move(ends);
    clusterUnits = std::move(units);
    pairReferences.fill({});
    clustersChanged = true;
    dirty = true;
}

std::u16string ScreenBuffer::CellText(const Console::CharInfo& cell) const {
    if (!Console::IsClusterReference(cell.Char)) return std::u16string(1, cell.Char);
    const size_t i = static_cast<size_t>(cell.Char - Console::kClusterFirst);
    if (i >= clusterEnds.size()) return u"\uFFFD";
    const size_t from = i == 0 ? 0 : clusterEnds[i - 1];
    return clusterText.substr(from, clusterEnds[i] - from);
}

void ScreenBuffer::Clear() {
    if (!cells) return;
    mayHoldWide = false;
    FillCells(cells.get(), CellIndex(0, height), {u' ', 0});
    written += CellIndex(0, height);
}

uint32_t ScreenBuffer::GetWidth() const { return static_cast<uint32_t>(windowRect.Right + 1); }

uint32_t ScreenBuffer::GetHeight() const { return static_cast<uint32_t>(windowRect.Bottom + 1); }

bool ScreenBuffer::IsDirty() const { return dirty; }

bool ScreenBuffer::Flush() {
    if (!dirty) return true;
    // The console may narrow the rectangle it reports as written (a console window smaller than
    // the grid); that is no new size of the grid, which only a resize changes.
    Console::SmallRect region = windowRect;
    if (clustersChanged) {
        Console::WriteConsoleClusters(consoleHandle, clusterText.data(), clusterEnds.data(),
                                      static_cast<uint32_t>(clusterEnds.size()));
        clustersChanged = false;
    }
    const bool accepted =
        Console::WriteConsoleOutputW(consoleHandle, cells.get(), bufferSize, bufferOrigin, &region);
    dirty = false;
    return accepted;
}

void ScreenBuffer::Resize(uint32_t columns, uint32_t rows) {
    columns = std::min(columns, kMaxColumns);
    rows = std::min(rows, kMaxRows);
    if (columns == static_cast<uint32_t>(windowRect.Right + 1) &&
        rows == static_cast<uint32_t>(windowRect.Bottom + 1) &&
        (cells || columns == 0 || rows == 0))
        return;
    width = static_cast<int16_t>(columns);
    height = static_cast<int16_t>(rows);
    windowRect = {0, 0, static_cast<int16_t>(width - 1), static_cast<int16_t>(height - 1)};
    bufferSize = {width, height};
    cells.reset();
    if (width > 0 && height > 0)
        cells = std::make_unique<Console::CharInfo[]>(CellIndex(0, height));
    Clear();
    dirty = true;
}

void ScreenBuffer::GiveConsoleBack() {
    if (!consoleHandle) return;
    Console::SetConsoleActiveScreenBuffer(Console::GetStdHandle(Console::kStdOutputHandle));
}

void ScreenBuffer::TakeConsoleBack() {
    if (!consoleHandle) return;
    Console::SetConsoleActiveScreenBuffer(consoleHandle);
    Console::SetConsoleCursorInfo(consoleHandle, &cursorInfo);
    Console::SetConsoleCursorPosition(consoleHandle, cursorPosition);
}

void ScreenBuffer::SetCursor(int16_t x, int16_t y, bool visible) {
    cursorPosition = {x, y};
    cursorInfo.bVisible = visible;
    // A grid without a console (not the toolkit's own) keeps the cursor to itself.
    if (!consoleHandle) return;
    Console::SetConsoleCursorInfo(consoleHandle, &cursorInfo);
    Console::SetConsoleCursorPosition(consoleHandle, cursorPosition);
}

void ScreenBuffer::PlaceCursor(int16_t x, int16_t y, bool visible) {
    if (visible != cursorInfo.bVisible) {
        SetCursor(x, y, visible);
        return;
    }
    cursorPosition = {x, y};
    Console::SetConsoleCursorPosition(consoleHandle, cursorPosition);
}

void ScreenBuffer::SetTextAttribute(uint16_t attribute) {
    textAttribute = attribute;
    Console::SetConsoleTextAttribute(consoleHandle, textAttribute);
}

void ScreenBuffer::SetTextAttribute(uint16_t background, uint16_t foreground) {
    SetTextAttribute(static_cast<uint16_t>(background + foreground));
}

}  // namespace Zavlin
