/// @file
/// The in-memory console that the test programs link instead of a real one
/// (`Zavlin::virtual_console`). A test sets the console window, scripts key presses on a virtual
/// clock and the characters typed, runs the real toolkit on real threads, and reads back what
/// reached the console. Sleep advances the clock and never sleeps; a loop that runs past its
/// script, or a character read with nothing left to read, ends the test program with a clear
/// message instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <zavlin/platform/console.h>

/// Scripting and reading back the in-memory console.
namespace Zavlin::VirtualConsole {

/// The length of one tick of a window's loop, in virtual milliseconds.
inline constexpr uint64_t kTickMs = 150;

/// The virtual time at which the loop of a window shown at time 0 makes its n-th key poll.
constexpr uint64_t Tick(uint64_t n) { return n * kTickMs; }

/// One key-state query the toolkit made.
struct KeyQuery {
    uint64_t timeMs;  ///< virtual time of the query
    int key;          ///< the virtual-key code asked about
    bool reported;    ///< whether the query reported a press
};

/// Forgets everything and starts a console whose window is `window`, the clock at 0.
void Reset(Console::SmallRect window = {0, 0, 79, 24});

/// Scripts a press of `virtualKey` at virtual time `atMs`. A press at time t is reported once by
/// the first query of that key at or after t; presses of one key at the same time are reported by
/// successive queries.
void PressKey(int virtualKey, uint64_t atMs);
/// Scripts a key held down: it reads as down at every query in [fromMs, toMs).
void HoldKey(int virtualKey, uint64_t fromMs, uint64_t toMs);
/// Characters typed, as UTF-16 code units. Untimed ones wait for the character read that takes
/// them; timed ones are pending from atMs on (a flush of the input drops them once pending, and a
/// read waits for them by advancing the clock).
void TypeText(const std::u16string& units);
/// Characters typed at virtual time `atMs`; see the untimed TypeText.
void TypeText(const std::u16string& units, uint64_t atMs);
/// Runs `action` on the thread that sleeps across atMs, right after the clock has passed it, as
/// if something outside the toolkit acted at that moment (resumes a window, dirties the screen).
void RunAt(uint64_t atMs, std::function<void()> action);
/// How long a loop may go on sleeping after the last scripted event before the run counts as
/// having outlived its script (default 3000 ms, twenty ticks).
void SetScriptSlack(uint64_t ms);

/// The virtual time, in milliseconds.
uint64_t Now();
/// The number of whole-grid writes so far.
int WriteCount();
/// The size of the last grid written.
Console::Coord PictureSize();
/// The last grid written, row after row.
std::vector<Console::CharInfo> Picture();
/// The character of one cell of the last picture.
char16_t CharAt(int x, int y);
/// The attribute of one cell of the last picture.
uint16_t AttributeAt(int x, int y);
/// The characters of one row of the last picture.
std::u16string Row(int y);
/// `count` characters of row `y` of the last picture, from column `x`.
std::u16string RowSlice(int y, int x, int count);
/// The rectangle the last write reported as written.
Console::SmallRect LastWriteRegion();
/// The console cursor's cell.
Console::Coord CursorPosition();
/// Whether the console cursor is shown.
bool CursorVisible();
/// The console cursor's size, in per cent of a cell.
uint32_t CursorSize();
/// The attribute last set with SetConsoleTextAttribute.
uint16_t TextAttribute();
/// Whether the toolkit's screen buffer is the active one.
bool ScreenBufferActive();
/// How often the typed input was discarded.
int InputFlushCount();
/// The scripted characters not read yet.
size_t CharactersLeft();
/// Every key-state query so far, in order.
std::vector<KeyQuery> KeyQueries();
/// Times of the queries of one key, or of all keys when virtualKey is 0.
std::vector<uint64_t> QueryTimes(int virtualKey = 0);

}  // namespace Zavlin::VirtualConsole
