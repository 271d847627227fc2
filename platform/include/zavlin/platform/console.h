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

// Screen buffer.
Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData);
bool SetConsoleActiveScreenBuffer(Handle console);
bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info);
bool GetConsoleCursorInfo(Handle console, CursorInfo* info);
bool SetConsoleCursorInfo(Handle console, const CursorInfo* info);
bool SetConsoleCursorPosition(Handle console, Coord position);
bool SetConsoleTextAttribute(Handle console, uint16_t attribute);
// Writes the bufferSize grid, read from bufferCoord on, into writeRegion in one call; the console
// may narrow writeRegion to the rectangle actually written.
bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion);

// The keys. Virtual-key codes of the nine keys the run loop polls, in their poll order: an
// earlier key in kPolledKeys is queried first. No other key reaches the toolkit through a poll.
inline constexpr short kVkBack = 8;
inline constexpr short kVkTab = 9;
inline constexpr short kVkReturn = 13;
inline constexpr short kVkEscape = 27;
inline constexpr short kVkSpace = 32;
inline constexpr short kVkLeft = 37;
inline constexpr short kVkUp = 38;
inline constexpr short kVkRight = 39;
inline constexpr short kVkDown = 40;
inline constexpr short kPolledKeys[] = {kVkTab, kVkReturn, kVkSpace, kVkBack, kVkEscape,
                                        kVkUp,  kVkDown,   kVkLeft,  kVkRight};
// The keys whose typed character is the key's code (13, 9, 32, 8, 27) and which a character read
// marks as pressed (see GetAsyncKeyState).
inline constexpr short kMarkedKeys[] = {kVkReturn, kVkTab, kVkSpace, kVkBack, kVkEscape};
constexpr bool IsPolledKey(int virtualKey) {
    for (short k : kPolledKeys)
        if (k == virtualKey) return true;
    return false;
}
constexpr bool IsMarkedKey(int virtualKey) {
    for (short k : kMarkedKeys)
        if (k == virtualKey) return true;
    return false;
}
// A character read gives an extended key (an arrow, a function key) as this prefix followed by
// the key's scan code; these are the arrows' codes. 0xE0 is never a prefix: it is U+00E0.
inline constexpr int kExtendedPrefix = 0;
inline constexpr int kScanUp = 0x48;
inline constexpr int kScanLeft = 0x4B;
inline constexpr int kScanRight = 0x4D;
inline constexpr int kScanDown = 0x50;
// The scan code of an arrow key, 0 for any other key.
constexpr int ArrowScanCode(int virtualKey) {
    switch (virtualKey) {
        case kVkUp:
            return kScanUp;
        case kVkDown:
            return kScanDown;
        case kVkLeft:
            return kScanLeft;
        case kVkRight:
            return kScanRight;
        default:
            return 0;
    }
}

// Time and keyboard.
//
// Every backend keeps the keyboard in one ordered queue of key events (a press of a key and the
// character it types), and these calls see it the same way on every console:
//  - In order, nothing lost. A key-state query reports a press of its key only when no earlier
//    unreported press of another polled key is waiting, so presses are reported in the order
//    they arrived, whatever the poll order; a burst of N presses is N reports. The queue is
//    bounded: while it is full the backend takes no more input from the console, which holds
//    the rest back, so nothing is dropped and memory stays flat.
//  - A character read consumes its press. For Enter, Tab, Space, Backspace and Escape it leaves
//    a mark in the press's place in the order, a mark and not a count: after three spaces are
//    read, one Space is reported. So the Enter that ends text entry is reported once, by the
//    next poll, before any key pressed after it.
//  - FlushConsoleInputBuffer drops what was typed up to and including the last press a query
//    reported (the Enter that opened an edit) and keeps everything typed after it.
//  - Sleep returns early as soon as an unreported press of a polled key is waiting, so a key is
//    handled when it arrives, not at the next tick. A Sleep that follows an early return with no
//    key-state query in between sleeps its full time (a loop that does not poll does not spin),
//    and with no input a Sleep lasts its full time.
//  - Input is taken from the console by Sleep and GetWch; a key-state query answers from what
//    they took and makes no call to the system, so an idle loop costs one wait per tick.
//  - Only this program's console counts: keys typed into other windows are never seen.

// Sleeps `milliseconds`, or less when a press waits (see above).
void Sleep(uint32_t milliseconds);
// Non-zero when the next press to report is one of `virtualKey`; that press is then reported.
// (A test console may also report a key that it holds down at every query.)
int16_t GetAsyncKeyState(int virtualKey);

// Typed characters.
Handle GetStdHandle(uint32_t which);
bool FlushConsoleInputBuffer(Handle input);
// Blocks for one typed character as a UTF-16 code unit; a character outside the BMP comes as two
// calls; an extended key comes as kExtendedPrefix followed by its scan code.
int GetWch();

}  // namespace Zavlin::Console
