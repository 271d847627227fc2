// The in-memory console that the test programs link instead of a real one. A test sets the
// console window, scripts key presses on a virtual clock and the characters typed, runs the real
// toolkit on real threads, and reads back what reached the console. Sleep advances the clock and
// never sleeps; a loop that runs past its script, or a character read with nothing left to read,
// ends the test program with a clear message instead of hanging.
//
// The keyboard is the shared key queue of every backend (platform/input), fed from the script as
// the clock passes each event's time, so the console keeps the contract of platform/console.h
// the way a real one does, deterministically:
//  - Sleep(ms) at time t with an unreported press already waiting returns at once and the clock
//    stays at t (unless the previous Sleep did just that and no key-state query came between);
//  - otherwise the clock moves to the first scripted press of a polled key in (t, t + ms], and
//    Sleep returns there, or to t + ms when there is none. A scripted press thus wakes a
//    sleeping loop at the press's own time, and the loop handles it at once.
//  - RunAt actions due by the new time run before Sleep returns, then what they scripted for
//    that time is delivered too.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Zavlin::VirtualConsole {

inline constexpr uint64_t kTickMs = 150;

// The virtual time at which the loop of a window shown at time 0 makes its n-th key poll when no
// press woke it early.
constexpr uint64_t Tick(uint64_t n) { return n * kTickMs; }

struct KeyQuery {
    uint64_t timeMs;
    int key;
    bool reported;
};

// Forgets everything and starts a console whose window is `window`, the clock at 0.
void Reset(Console::SmallRect window = {0, 0, 79, 24});

// Script. A press at time t enters the key queue at t with the character the key types (Enter,
// Tab, Space, Backspace, Escape their code; an arrow the prefix 0 and its scan code); presses at
// one time arrive in the order they were scripted. A held key reads as down at every query in
// [fromMs, toMs), like a key a console reports as held; it is no press and wakes no loop.
void PressKey(int virtualKey, uint64_t atMs);
void HoldKey(int virtualKey, uint64_t fromMs, uint64_t toMs);
// Characters typed, as UTF-16 code units (13, 9, 32, 8 and 27 are the presses of those keys).
// Untimed ones are typed at the moment a character read finds nothing else to read, so no flush
// ever drops them; timed ones enter the key queue at atMs like presses (a flush drops them when
// a reported press comes after them, and a read waits for them by advancing the clock).
void TypeText(const std::u16string& units);
void TypeText(const std::u16string& units, uint64_t atMs);
// Runs `action` on the thread that sleeps across atMs, right after the clock has passed it, as
// if something outside the toolkit acted at that moment (resumes a window, dirties the screen).
void RunAt(uint64_t atMs, std::function<void()> action);
// How long a loop may go on sleeping after the last scripted event before the run counts as
// having outlived its script (default 3000 ms, twenty ticks).
void SetScriptSlack(uint64_t ms);

// Read-back.
uint64_t Now();
int WriteCount();  // whole-grid writes so far
Console::Coord PictureSize();
std::vector<Console::CharInfo> Picture();  // the last grid written, row after row
char16_t CharAt(int x, int y);
uint16_t AttributeAt(int x, int y);
std::u16string Row(int y);  // the characters of one row of the last picture
std::u16string RowSlice(int y, int x, int count);
Console::SmallRect LastWriteRegion();
Console::Coord CursorPosition();
bool CursorVisible();
uint32_t CursorSize();
uint16_t TextAttribute();
bool ScreenBufferActive();
int InputFlushCount();
size_t CharactersLeft();  // units typed or pressed that no read has taken or flush dropped
std::vector<KeyQuery> KeyQueries();
// Times of the queries of one key, or of all keys when virtualKey is 0.
std::vector<uint64_t> QueryTimes(int virtualKey = 0);

}  // namespace Zavlin::VirtualConsole
