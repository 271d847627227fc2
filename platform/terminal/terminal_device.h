// The terminal itself: the check that there is one, raw mode, the screen, the size, reading and
// writing, and putting everything back however the program ends (normal exit, Ctrl+C, a
// terminating signal or a crash), when it is suspended (Ctrl+Z) and when the program gives the
// terminal back. In signal handlers the restore is async-signal-safe and never blocks:
// precomputed bytes written without waiting for a terminal that does not read them, and the
// saved modes set at once. Handlers the program had for these signals are chained.
#pragma once

#include <string>
#include <string_view>

namespace Zavlin::Terminal::Device {

// Finds the terminal to draw on and read from: standard input and output when both are one,
// otherwise the controlling terminal (/dev/tty), so that the program's own output and input may
// be a pipe or a file. Empty when there is one; otherwise the sentence that says why not, and
// nothing was touched.
std::string OpenTerminal();
// Lets go of a terminal OpenTerminal found, when the program will not draw on it after all.
void CloseTerminal();
// Saves the terminal modes, switches to raw mode and arranges the restore. Once per process.
void Start();
// What takes the terminal over for the screen and what gives it back (from the terminal's
// profile). Before EnterScreen.
void SetScreenSequences(std::string_view enter, std::string_view leave);
// A line for standard error once the program has ended (an unknown terminal type, say).
void SetFarewell(std::string_view line);
// Raw mode and the screen, until Restore or GiveBack. What was typed and not read yet is
// dropped, unless `keepInput` (the terminal taken back after another program had it).
void EnterScreen(bool keepInput = false);
// The screen left, the saved modes back, what was typed and not read yet dropped. Idempotent;
// EnterScreen takes the terminal again.
void Restore();
// The same for another program to use the terminal meanwhile: what was typed and not read yet
// stays for it.
void GiveBack();
// Drops what was typed and not read yet.
void DiscardInput();

struct Size {
    int columns;
    int rows;
};
Size QuerySize();

// Writes all of `bytes`, completing partial writes; nothing while the program is suspended.
void Write(std::string_view bytes);
// Reads once what the keyboard has sent, at most `limit` bytes, appending it; call it when
// Wait has found input waiting (it blocks otherwise). False when the terminal has hung up.
bool ReadSome(std::string& into, size_t limit);
// Waits until input arrives (when watchInput), a resize or a return from suspension is
// signalled, or timeoutMs passes (-1: no limit): one poll, the only system call of an idle wait.
struct Waited {
    bool input;      // the keyboard has sent something (or hung up: ReadSome tells)
    bool signalled;  // a resize or a return was signalled; TakeResize and TakeRedraw tell which
};
Waited Wait(int timeoutMs, bool watchInput);
// True once after each resize of the terminal.
bool TakeResize();
// Whether a resize or a return was signalled and not yet taken: a look without a system call.
bool Signalled();
// True once after the terminal was taken back (after a suspension, or after a handler of the
// program's own handled a signal): what it shows is unknown and must be drawn again.
bool TakeRedraw();
// Another thread has work for the waiting loop: the wait ends (Wait reports it signalled) and
// TakePoke says so once.
void Poke();
bool TakePoke();

// Ctrl+C: as SIGINT would: restore, then the program's own handler if it had one (the program
// goes on when that returns), else the end as if killed by SIGINT.
void Interrupt();
// Ctrl+Z as a byte to read (asInput) or as the terminal's suspend character, as it was.
void SetSuspendKey(bool asInput);
// The terminal went away: restore what can be, then end as if killed by SIGHUP.
[[noreturn]] void HangUp();

}  // namespace Zavlin::Terminal::Device
