#include <zavlin/screen/screen_buffer.h>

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
    Console::CharInfo* first = &cells[CellIndex(left, top)];
    FillCells(first, n, {character, attribute});
    // The other rows are copies of the first: one cell stored, or a row copied.
    for (int64_t r = top + 1; r < bottom; ++r) {
        Console::CharInfo* row = &cells[CellIndex(left, r)];
        if (n == 1)
            *row = *first;
        else
            std::memcpy(row, first, n * sizeof *first);
    }
    dirty = true;
}

void ScreenBuffer::Clear() {
    if (!cells) return;
    FillCells(cells.get(), CellIndex(0, height), {u' ', 0});
}

uint32_t ScreenBuffer::GetWidth() const { return static_cast<uint32_t>(windowRect.Right + 1); }

uint32_t ScreenBuffer::GetHeight() const { return static_cast<uint32_t>(windowRect.Bottom + 1); }

bool ScreenBuffer::IsDirty() const { return dirty; }

void ScreenBuffer::Flush() {
    if (!dirty) return;
    // The console may narrow the rectangle it reports as written (a console window smaller than
    // the grid); that is no new size of the grid, which only a resize changes.
    Console::SmallRect region = windowRect;
    Console::WriteConsoleOutputW(consoleHandle, cells.get(), bufferSize, bufferOrigin, &region);
    dirty = false;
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
    Console::SetConsoleCursorInfo(consoleHandle, &cursorInfo);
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
