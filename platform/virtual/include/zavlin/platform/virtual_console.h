// The in-memory console that the test programs link instead of a real one. A test sets the
// console window, scripts key presses on a virtual clock and the characters typed, runs the real
// toolkit on real threads, and reads back what reached the console. Sleep advances the clock and
// never sleeps; a loop that runs past its script, or a character read with nothing left to read,
// ends the test program with a clear message instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zavlin/platform/console.h>

namespace Zavlin::VirtualConsole {

inline constexpr uint64_t kTickMs = 150;

// The virtual time at which the loop of a window shown at time 0 makes its n-th key poll.
constexpr uint64_t Tick(uint64_t n) { return n * kTickMs; }

struct KeyQuery {
    uint64_t timeMs;
    int key;
    bool reported;
};

// Forgets everything and starts a console whose window is `window`, the clock at 0.
void Reset(Console::SmallRect window = {0, 0, 79, 24});

// Script. A press at time t is reported once by the first query of that key at or after t;
// presses of one key at the same time are reported by successive queries. A held key reads as
// down at every query in [fromMs, toMs).
void PressKey(int virtualKey, uint64_t atMs);
void HoldKey(int virtualKey, uint64_t fromMs, uint64_t toMs);
// Characters typed, as UTF-16 code units. Untimed ones wait for the character read that takes
// them; timed ones are pending from atMs on (a flush of the input drops them once pending, and a
// read waits for them by advancing the clock).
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
size_t CharactersLeft();
std::vector<KeyQuery> KeyQueries();
// Times of the queries of one key, or of all keys when virtualKey is 0.
std::vector<uint64_t> QueryTimes(int virtualKey = 0);

}  // namespace Zavlin::VirtualConsole
