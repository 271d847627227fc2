// What the screen calls tell the input side of the Windows backend (win32_keyboard.cpp): which
// screen buffer is the toolkit's, and when the console is the toolkit's and when it is given
// back, so that the console's input modes are the toolkit's exactly while it has the console;
// and what the input side tells the screen calls (win32_console.cpp): a buffer resized.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/windows_api.h"

namespace Zavlin::Win32 {

// CreateConsoleScreenBuffer made `buffer` for the toolkit.
void BufferMade(HANDLE buffer);
// SetConsoleActiveScreenBuffer showed `buffer`: one the toolkit made takes the console (saves its
// modes and sets the toolkit's), any other gives it back (restores them).
void BufferShown(HANDLE buffer);
// CloseHandle is about to close `object`; the toolkit's shown buffer closed gives the console back.
void BufferClosing(HANDLE object);

// The console resized `buffer` or showed it again: what the screen calls remember of its cells
// and cursor is forgotten, so the next whole grid and cursor go to the console in full.
void ForgetPicture(HANDLE buffer);

// Whether input is already waiting for the toolkit: taken from the console and not yet read, or
// still in the console. Called without the screen calls' lock.
bool InputWaiting();

// Sends the console what the screen calls held back while input was waiting (the last whole
// grid and cursor of each buffer); called before the input side waits.
void SendHeldBack();

// Whether `buffer` is a screen buffer made for the toolkit and not yet closed.
bool IsToolkitBuffer(HANDLE buffer);

// One line on the standard error, or to a debugger when there is none: the program's name, then
// `what`.
void Say(const std::wstring& what);

// A console call the toolkit cannot go on without failed: the console is given back (the buffer
// shown before, its modes, its cursor), one line names the call and the system's error, and the
// program ends with 1. Called without the input side's lock.
[[noreturn]] void Fail(const char* call);

// The toolkit's whole grid could not be written: the console is given back as Fail gives it, and
// the sentence naming the call and `error` is returned for the program (the process goes on).
// Called without the input side's lock.
std::string GiveBackAfterFailure(const char* call, DWORD error);

// A console call failed that the toolkit goes on without: one line names it, the system's
// `error` and `consequence`, the first time only for each call.
void SayFailedOnce(const char* call, DWORD error, const wchar_t* consequence);

// What the screen calls have sent to the console since the program started.
struct WriteCounts {
    uint64_t writes = 0;       // WriteConsoleOutputW calls
    uint64_t cells = 0;        // cells the console reported as written by them
    uint64_t cursorCalls = 0;  // SetConsoleCursorInfo and SetConsoleCursorPosition calls
};
WriteCounts Counts();

}  // namespace Zavlin::Win32
