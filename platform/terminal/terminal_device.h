// The terminal itself: the check that there is one, raw mode, the alternate screen, the size,
// reading and writing, and putting everything back however the program ends (normal exit,
// Ctrl+C, a terminating signal or a crash). The restore is async-signal-safe: precomputed
// bytes, tcsetattr and write.
#pragma once

#include <string>
#include <string_view>

namespace Zavlin::Terminal::Device {

// Ends the program at once, with one line on standard error and exit code 1, when standard
// input or standard output is not a terminal.
void RequireTerminal();
// Saves the terminal modes, switches to raw mode and arranges the restore. Once per process.
void Start();
// The alternate screen with autowrap off, until Restore.
void EnterScreen();
// Main screen, colours reset, cursor shown, autowrap on, the saved modes. Idempotent.
void Restore();

struct Size {
    int columns;
    int rows;
};
Size QuerySize();

// Writes all of `bytes`, completing partial writes.
void Write(std::string_view bytes);
// Reads once what the keyboard has sent, at most `limit` bytes, appending it; call it when
// Wait has found input waiting (it blocks otherwise). False when the terminal has hung up.
bool ReadSome(std::string& into, size_t limit);
// Waits until input arrives (when watchInput), a resize is signalled or timeoutMs passes (-1:
// no limit): one poll, the only system call of an idle wait.
struct Waited {
    bool input;    // the keyboard has sent something (or hung up: ReadSome tells)
    bool resized;  // a resize was signalled; TakeResize takes it
};
Waited Wait(int timeoutMs, bool watchInput);
// True once after each resize of the terminal.
bool TakeResize();

// Ctrl+C: restore, then end as if killed by SIGINT.
[[noreturn]] void Interrupt();
// The terminal went away: restore what can be, then end as if killed by SIGHUP.
[[noreturn]] void HangUp();

}  // namespace Zavlin::Terminal::Device
