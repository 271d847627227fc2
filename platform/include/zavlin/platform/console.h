/// @file
/// The console operations the toolkit makes. Every backend library (virtual, terminal, win32)
/// defines them; the one linked into a program decides where the screen and the keyboard are.
/// Names and argument order follow the Windows console calls so that the toolkit reads one to one.
#pragma once

#include <cstdint>

/// The console calls, defined by the backend linked into the program.
namespace Zavlin::Console {

/// A console object: a screen buffer or the input, as the backend hands it out.
using Handle = void*;

/// A cell position or a grid size, in cells.
struct Coord {
    int16_t X;  ///< column, or number of columns
    int16_t Y;  ///< row, or number of rows
};

/// A rectangle of cells, its edges included.
struct SmallRect {
    int16_t Left;    ///< first column
    int16_t Top;     ///< first row
    int16_t Right;   ///< last column
    int16_t Bottom;  ///< last row
};

/// One grid cell: a UTF-16 code unit and an attribute (foreground bits 0-3, background bits 4-7,
/// colour order 1 blue, 2 green, 4 red, 8 bright).
struct CharInfo {
    char16_t Char;        ///< the character, one UTF-16 code unit
    uint16_t Attributes;  ///< the colours, as in <zavlin/screen/colors.h>
};

/// The console cursor's size and visibility.
struct CursorInfo {
    uint32_t dwSize;  ///< the part of the cell the cursor fills, in per cent (1 to 100)
    bool bVisible;    ///< whether the cursor is shown
};

/// What a screen buffer reports about itself.
struct ScreenBufferInfo {
    Coord dwSize;               ///< the buffer's size in cells
    Coord dwCursorPosition;     ///< the cursor's cell
    uint16_t wAttributes;       ///< the attribute of text written through the console
    SmallRect srWindow;         ///< the part of the buffer the console window shows
    Coord dwMaximumWindowSize;  ///< the largest window the console could show
};

/// Access right for CreateConsoleScreenBuffer: reading.
inline constexpr uint32_t kGenericRead = 0x80000000u;
/// Access right for CreateConsoleScreenBuffer: writing.
inline constexpr uint32_t kGenericWrite = 0x40000000u;
/// Share mode for CreateConsoleScreenBuffer: others may read.
inline constexpr uint32_t kFileShareRead = 1u;
/// Share mode for CreateConsoleScreenBuffer: others may write.
inline constexpr uint32_t kFileShareWrite = 2u;
/// The one kind of screen buffer: a text-mode grid of cells.
inline constexpr uint32_t kConsoleTextmodeBuffer = 1u;
/// GetStdHandle's code for the console input.
inline constexpr uint32_t kStdInputHandle = static_cast<uint32_t>(-10);
/// GetStdHandle's code for the standard output: the buffer active before the program's own.
inline constexpr uint32_t kStdOutputHandle = static_cast<uint32_t>(-11);

/// Creates a screen buffer of the console window's size; not yet shown.
Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData);
/// Makes `console` the buffer the console shows. The standard output's handle is the buffer that
/// was active before; making it active again gives the console (the terminal) back to the
/// program's ordinary output.
bool SetConsoleActiveScreenBuffer(Handle console);
/// Closes a screen buffer made by CreateConsoleScreenBuffer.
bool CloseHandle(Handle object);
/// Reads the buffer's size, cursor, attribute and window rectangle.
bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info);
/// Reads the cursor's size and visibility.
bool GetConsoleCursorInfo(Handle console, CursorInfo* info);
/// Sets the cursor's size and visibility.
bool SetConsoleCursorInfo(Handle console, const CursorInfo* info);
/// Moves the cursor to a cell.
bool SetConsoleCursorPosition(Handle console, Coord position);
/// Sets the attribute of text written through the console.
bool SetConsoleTextAttribute(Handle console, uint16_t attribute);
/// Writes the bufferSize grid, read from bufferCoord on, into writeRegion in one call; the console
/// may narrow writeRegion to the rectangle actually written.
bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion);

/// Waits `milliseconds` (the in-memory console advances its virtual clock instead).
void Sleep(uint32_t milliseconds);
/// Non-zero when the key is down or was pressed since the previous query of that key. A character
/// read whose key is Enter, Tab, Space, Backspace or Escape marks that key as pressed (a mark, not
/// a count), and no press that no character read consumed is lost.
int16_t GetAsyncKeyState(int virtualKey);

/// The console's input (kStdInputHandle), for FlushConsoleInputBuffer.
Handle GetStdHandle(uint32_t which);
/// Discards the typed characters that are pending (an edit box does so when it opens).
bool FlushConsoleInputBuffer(Handle input);
/// Blocks for one typed character as a UTF-16 code unit; a character outside the BMP comes as two
/// calls; extended keys come as a prefix 0 or 0xE0 followed by a code.
int GetWch();

}  // namespace Zavlin::Console
