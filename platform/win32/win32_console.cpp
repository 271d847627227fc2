// The Windows console behind platform/console.h, its screen calls: every operation is one call of
// the Windows API with the arguments it was given, converted between our types and the Windows
// structures. The keyboard calls are in win32_keyboard.cpp, which also hears which buffer is the
// toolkit's and when the console is given back (win32_backend.h).
#include <zavlin/platform/console.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <type_traits>

#include "platform/win32/win32_backend.h"

namespace Zavlin::Console {
namespace {

// The cell grid goes to WriteConsoleOutputW as it is, without a copy per flush, so a CharInfo
// must be laid out exactly like a CHAR_INFO.
static_assert(sizeof(char16_t) == sizeof(WCHAR));
static_assert(sizeof(CharInfo) == sizeof(CHAR_INFO));
static_assert(alignof(CharInfo) == alignof(CHAR_INFO));
static_assert(offsetof(CharInfo, Char) == offsetof(CHAR_INFO, Char));
static_assert(offsetof(CharInfo, Attributes) == offsetof(CHAR_INFO, Attributes));
static_assert(std::is_same_v<Handle, HANDLE>);

static_assert(kGenericRead == GENERIC_READ && kGenericWrite == GENERIC_WRITE);
static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);
static_assert(kConsoleTextmodeBuffer == CONSOLE_TEXTMODE_BUFFER);
static_assert(kStdInputHandle == STD_INPUT_HANDLE);

COORD ToWindows(Coord c) { return COORD{c.X, c.Y}; }
Coord FromWindows(COORD c) { return Coord{c.X, c.Y}; }
SMALL_RECT ToWindows(const SmallRect& r) { return SMALL_RECT{r.Left, r.Top, r.Right, r.Bottom}; }
SmallRect FromWindows(const SMALL_RECT& r) { return SmallRect{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData) {
    HANDLE buffer = ::CreateConsoleScreenBuffer(
        desiredAccess, shareMode, static_cast<const SECURITY_ATTRIBUTES*>(securityAttributes),
        flags, screenBufferData);
    if (buffer != INVALID_HANDLE_VALUE) Win32::BufferMade(buffer);
    return buffer;
}

bool SetConsoleActiveScreenBuffer(Handle console) {
    if (!::SetConsoleActiveScreenBuffer(console)) return false;
    Win32::BufferShown(console);
    return true;
}

bool CloseHandle(Handle object) {
    Win32::BufferClosing(object);
    return ::CloseHandle(object) != FALSE;
}

bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info) {
    CONSOLE_SCREEN_BUFFER_INFO windows{};
    const BOOL ok = ::GetConsoleScreenBufferInfo(console, info ? &windows : nullptr);
    if (info && ok) {
        info->dwSize = FromWindows(windows.dwSize);
        info->dwCursorPosition = FromWindows(windows.dwCursorPosition);
        info->wAttributes = windows.wAttributes;
        info->srWindow = FromWindows(windows.srWindow);
        info->dwMaximumWindowSize = FromWindows(windows.dwMaximumWindowSize);
    }
    return ok != FALSE;
}

bool GetConsoleCursorInfo(Handle console, CursorInfo* info) {
    CONSOLE_CURSOR_INFO windows{};
    const BOOL ok = ::GetConsoleCursorInfo(console, info ? &windows : nullptr);
    if (info && ok) {
        info->dwSize = windows.dwSize;
        info->bVisible = windows.bVisible != FALSE;
    }
    return ok != FALSE;
}

bool SetConsoleCursorInfo(Handle console, const CursorInfo* info) {
    CONSOLE_CURSOR_INFO windows{};
    if (info) windows = CONSOLE_CURSOR_INFO{info->dwSize, info->bVisible ? TRUE : FALSE};
    return ::SetConsoleCursorInfo(console, info ? &windows : nullptr) != FALSE;
}

bool SetConsoleCursorPosition(Handle console, Coord position) {
    return ::SetConsoleCursorPosition(console, ToWindows(position)) != FALSE;
}

bool SetConsoleTextAttribute(Handle console, uint16_t attribute) {
    return ::SetConsoleTextAttribute(console, attribute) != FALSE;
}

bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion) {
    SMALL_RECT region{};
    if (writeRegion) region = ToWindows(*writeRegion);
    const BOOL ok = ::WriteConsoleOutputW(console, reinterpret_cast<const CHAR_INFO*>(buffer),
                                          ToWindows(bufferSize), ToWindows(bufferCoord),
                                          writeRegion ? &region : nullptr);
    // The console reports the rectangle it actually wrote through the same argument.
    if (writeRegion && ok) *writeRegion = FromWindows(region);
    return ok != FALSE;
}

}  // namespace Zavlin::Console
