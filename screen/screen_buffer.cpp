#include <zavlin/screen/screen_buffer.h>

namespace Zavlin {

ScreenBuffer::ScreenBuffer(int a, int b) {
    dirty = false;
    if (a == 0 && b == 0) {
        consoleHandle =
            Console::CreateConsoleScreenBuffer(Console::kGenericRead | Console::kGenericWrite,
                                               Console::kFileShareRead | Console::kFileShareWrite,
                                               nullptr, Console::kConsoleTextmodeBuffer, nullptr);
        Console::SetConsoleActiveScreenBuffer(consoleHandle);
        Console::GetConsoleScreenBufferInfo(consoleHandle, &bufferInfo);
        windowRect = bufferInfo.srWindow;
        // Edges plus one, not Right - Left + 1: the grid always starts at the buffer's origin.
        height = static_cast<int16_t>(windowRect.Bottom + 1);
        width = static_cast<int16_t>(windowRect.Right + 1);
        Console::GetConsoleCursorInfo(consoleHandle, &cursorInfo);
        cursorInfo.bVisible = false;
        Console::SetConsoleCursorInfo(consoleHandle, &cursorInfo);
        bufferOrigin = {0, 0};
        bufferSize = {width, height};
        if (width > 0 && height > 0)
            cells = std::make_unique<Console::CharInfo[]>(static_cast<size_t>(width) * height);
    }
    Clear();
}

ScreenBuffer::~ScreenBuffer() {
    if (!consoleHandle) return;
    Console::SetConsoleActiveScreenBuffer(Console::GetStdHandle(Console::kStdOutputHandle));
    Console::CloseHandle(consoleHandle);
}

void ScreenBuffer::WriteCell(int x, int y, uint16_t attribute, char16_t character) {
    if (!cells || x < 0 || y < 0 || x >= width || y >= height) return;
    cells[static_cast<size_t>(y) * width + x] = {character, attribute};
    dirty = true;
}

void ScreenBuffer::Clear() {
    if (!cells) return;
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) cells[i] = {u' ', 0};
}

uint32_t ScreenBuffer::GetWidth() const { return static_cast<uint32_t>(windowRect.Right + 1); }

uint32_t ScreenBuffer::GetHeight() const { return static_cast<uint32_t>(windowRect.Bottom + 1); }

bool ScreenBuffer::IsDirty() const { return dirty; }

void ScreenBuffer::Flush() {
    if (!dirty) return;
    Console::WriteConsoleOutputW(consoleHandle, cells.get(), bufferSize, bufferOrigin, &windowRect);
    dirty = false;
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
