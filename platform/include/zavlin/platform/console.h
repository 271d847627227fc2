// The console operations the toolkit makes. Every backend library (virtual, terminal, win32)
// defines them; the one linked into a program decides where the screen and the keyboard are.
// Names and argument order follow the Windows console calls so that the toolkit reads one to one.
#pragma once

#include <cstdint>

namespace Zavlin::Console {

using Handle = void*;

struct Coord {
    int16_t X;
    int16_t Y;
};

struct SmallRect {
    int16_t Left;
    int16_t Top;
    int16_t Right;
    int16_t Bottom;
};

// One grid cell: a UTF-16 code unit and an attribute (foreground bits 0-3, background bits 4-7,
// colour order 1 blue, 2 green, 4 red, 8 bright).
struct CharInfo {
    char16_t Char;
    uint16_t Attributes;
};

struct CursorInfo {
    uint32_t dwSize;
    bool bVisible;
};

struct ScreenBufferInfo {
    Coord dwSize;
    Coord dwCursorPosition;
    uint16_t wAttributes;
    SmallRect srWindow;
    Coord dwMaximumWindowSize;
};

inline constexpr uint32_t kGenericRead = 0x80000000u;
inline constexpr uint32_t kGenericWrite = 0x40000000u;
inline constexpr uint32_t kFileShareRead = 1u;
inline constexpr uint32_t kFileShareWrite = 2u;
inline constexpr uint32_t kConsoleTextmodeBuffer = 1u;
inline constexpr uint32_t kStdInputHandle = static_cast<uint32_t>(-10);
inline constexpr uint32_t kStdOutputHandle = static_cast<uint32_t>(-11);

// Screen buffer.
Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData);
// The standard output's handle is the buffer that was active before; making it active again
// gives the console (the terminal) back to the program's ordinary output.
bool SetConsoleActiveScreenBuffer(Handle console);
// Closes a screen buffer made by CreateConsoleScreenBuffer.
bool CloseHandle(Handle object);
bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info);
bool GetConsoleCursorInfo(Handle console, CursorInfo* info);
bool SetConsoleCursorInfo(Handle console, const CursorInfo* info);
bool SetConsoleCursorPosition(Handle console, Coord position);
bool SetConsoleTextAttribute(Handle console, uint16_t attribute);
// Writes the bufferSize grid, read from bufferCoord on, into writeRegion in one call; the console
// may narrow writeRegion to the rectangle actually written.
bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion);

// Time and keyboard.
void Sleep(uint32_t milliseconds);
// Non-zero when the key is down or was pressed since the previous query of that key. A character
// read whose key is Enter, Tab, Space, Backspace or Escape marks that key as pressed (a mark, not
// a count), and no press that no character read consumed is lost.
int16_t GetAsyncKeyState(int virtualKey);

// Typed characters.
Handle GetStdHandle(uint32_t which);
bool FlushConsoleInputBuffer(Handle input);
// Blocks for one typed character as a UTF-16 code unit; a character outside the BMP comes as two
// calls; extended keys come as a prefix 0 or 0xE0 followed by a code.
int GetWch();

}  // namespace Zavlin::Console
