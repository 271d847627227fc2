// What the screen calls tell the input side of the Windows backend (win32_keyboard.cpp): which
// screen buffer is the toolkit's, and when the console is the toolkit's and when it is given
// back, so that the console's input modes are the toolkit's exactly while it has the console.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace Zavlin::Win32 {

// CreateConsoleScreenBuffer made `buffer` for the toolkit.
void BufferMade(HANDLE buffer);
// SetConsoleActiveScreenBuffer showed `buffer`: one the toolkit made takes the console (saves its
// modes and sets the toolkit's), any other gives it back (restores them).
void BufferShown(HANDLE buffer);
// CloseHandle is about to close `object`; the toolkit's shown buffer closed gives the console back.
void BufferClosing(HANDLE object);

}  // namespace Zavlin::Win32
