/// @file
/// The in-memory console that the test programs link instead of a real one
/// (`Zavlin::virtual_console`). A test sets the console window, scripts key presses on a virtual
/// clock and the characters typed, runs the real toolkit on real threads, and reads back what
/// reached the console. Sleep advances the clock and never sleeps; a loop that runs past its
/// script, or a character read with nothing left to read, ends the test program with a clear
/// message instead of hanging.
///
/// The keyboard is the shared key queue of every backend (platform/input), fed from the script as
/// the clock passes each event's time, so the console keeps the contract of platform/console.h
/// the way a real one does, deterministically:
///  - Sleep(ms) at time t with an unreported press already waiting returns at once and the clock
///    stays at t (unless the previous Sleep did just that and no key-state query reported a
///    press since: a query answered by a held key reports none);
///  - otherwise the clock moves to the first scripted press of a polled key in (t, t + ms], and
///    Sleep returns there, or to t + ms when there is none. A scripted press thus wakes a
///    sleeping loop at the press's own time, and the loop handles it at once.
///  - RunAt actions due by the new time run before Sleep returns, then what they scripted for
///    that time is delivered too.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Scripting and reading back the in-memory console.
namespace Zavlin::VirtualConsole {

/// The length of one tick of a window's loop, in virtual milliseconds.
inline constexpr uint64_t kTickMs = 150;

/// The virtual time at which the loop of a window shown at time 0 makes its n-th key poll when
/// no press woke it early.
constexpr uint64_t Tick(uint64_t n) { return n * kTickMs; }

/// One key-state query the toolkit made.
struct KeyQuery {
    uint64_t timeMs;  ///< virtual time of the query
    int key;          ///< the virtual-key code asked about
    bool reported;    ///< whether the query reported a press
};

/// Forgets everything and starts a console whose window is `window`, the clock at 0.
void Reset(Console::SmallRect window = {0, 0, 79, 24});

/// Scripts a press of `virtualKey` at virtual time `atMs`. A press at time t enters the key queue
/// at t with the character the key types (Enter, Tab, Space, Backspace, Escape their code; an
/// arrow the prefix 0 and its scan code); presses at one time arrive in the order they were
/// scripted. Any other key (Delete, F10, a letter) is scripted as PressKey(virtualKey, 0, atMs).
void PressKey(int virtualKey, uint64_t atMs);
/// Scripts a key pressed with modifiers (Console::kModShift, kModCtrl, kModAlt) at `atMs`, as an
/// input event: a letter ('A' to 'Z') or a digit types its character (a letter in upper case
/// with Shift; Ctrl plus a letter its control character; with Alt nothing), Enter, Tab, Space,
/// Backspace and Escape their code (Shift+Tab nothing), any other key nothing.
void PressKey(int virtualKey, uint8_t modifiers, uint64_t atMs);
/// Scripts any input event at virtual time `atMs`; a resize also changes the console window to
/// the new size when it is delivered.
void SendEvent(const Console::InputEvent& event, uint64_t atMs);
/// Scripts a click at cell (x, y): a press and a release of `button` at `atMs`.
void Click(int x, int y, uint64_t atMs, Console::MouseButton button = Console::MouseButton::Left,
           uint8_t modifiers = 0);
/// Scripts the wheel turned at cell (x, y): `notches` steps down (negative: up).
void Wheel(int x, int y, int notches, uint64_t atMs);
/// Scripts a resize of the console window to `columns` × `rows` at `atMs`.
void Resize(int columns, int rows, uint64_t atMs);
/// Scripts a paste of `text` at `atMs` (in events of at most Console::kPasteChunk units).
void Paste(const std::u16string& text, uint64_t atMs);
/// Scripts a key held down: it reads as down at every query in [fromMs, toMs), like a key a
/// console reports as held; it is no press and wakes no loop.
void HoldKey(int virtualKey, uint64_t fromMs, uint64_t toMs);
/// Characters typed, as UTF-16 code units (13, 9, 32, 8 and 27 are the presses of those keys).
/// Untimed ones are typed at the moment a character read finds nothing else to read, so no flush
/// ever drops them.
void TypeText(const std::u16string& units);
/// Characters typed at virtual time `atMs`: they enter the key queue then, like presses (a flush
/// drops them when a reported press comes after them, and a read waits for them by advancing the
/// clock).
void TypeText(const std::u16string& units, uint64_t atMs);
/// The marks that typing `units` leaves in the key queue once an edit box has read them: one for
/// each key of kMarkedKeys among them (Enter, Tab, Space, Backspace, Escape), however often it
/// was typed. Each is reported by one poll of the window's loop, one tick each, so a script that
/// types into an edit box scripts its next press this many ticks later.
int MarksLeftBy(std::u16string_view units);
/// Runs `action` on the thread that sleeps across atMs, right after the clock has passed it, as
/// if something outside the toolkit acted at that moment (resumes a window, dirties the screen).
void RunAt(uint64_t atMs, std::function<void()> action);
/// Runs `hook` after every Console::Wake, on the thread that called it and outside the console's
/// lock, so the testing kit sees the work other threads hand the toolkit (a post wakes the loop);
/// an empty hook, or Reset, removes it.
void SetWakeHook(std::function<void()> hook);
/// How long a loop may go on sleeping after the last scripted event before the run counts as
/// having outlived its script (default 3000 ms, twenty ticks).
void SetScriptSlack(uint64_t ms);

/// Hands the clock to the test, until the next Reset: from now on a Sleep never takes the clock
/// past the time granted with AllowTime. A Sleep that would have to waits (for real, on a
/// condition variable) until more time is granted, a scripted event or RunAt action becomes due,
/// or Wake is called; a character read with nothing to read waits the same way. The script's
/// slack no longer applies: time passes only when the test lets it. Meant for one thread
/// sleeping at a time, as the windows' loops do.
void DriveClock();
/// Lets the driven clock run up to `ms` (never back).
void AllowTime(uint64_t ms);
/// Waits until the toolkit is idle, every loop waiting for time not yet granted, or until
/// `stopped` says the program has ended; false after `realTimeoutMs` of real time without either
/// (a handler that hangs). Once it returns true nothing of the toolkit runs until the test
/// scripts input, grants time or something calls Wake, so the test may read the toolkit's state.
bool AwaitIdle(uint64_t realTimeoutMs, const std::function<bool()>& stopped);
/// The next virtual time at which something is due while the toolkit is idle: the end of the
/// waiting Sleep, a scripted event or a RunAt action after now; UINT64_MAX when nothing is.
uint64_t NextDue();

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
/// How one cell of the last picture is drawn: the style its attribute refers to (see
/// Console::kStyleReference), as the last WriteConsoleStyles gave it, or the attribute's two
/// colours of the sixteen without emphasis.
Console::CellStyle StyleAt(int x, int y);
/// The style table as the last WriteConsoleStyles gave it.
std::vector<Console::CellStyle> Styles();
/// The characters of one row of the last picture.
std::u16string Row(int y);
/// `count` characters of row `y` of the last picture, from column `x`.
std::u16string RowSlice(int y, int x, int count);
/// What one cell of the last picture shows: its unit, or the text a cluster reference stands
/// for (see Console::kClusterFirst).
std::u16string CellText(int x, int y);
/// `count` cells (all, when negative) of row `y` of the last picture from column `x`, as a
/// screen shows them: every cell's text, the right half of a character two columns wide left
/// out, so a row of wide characters reads as its text.
std::u16string ShownRow(int y, int x = 0, int count = -1);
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
/// Whether the toolkit's screen buffer is the active one: false before it is shown, and while
/// the console is given back (to run another program, say).
bool ScreenBufferActive();
/// Whether the toolkit holds the program's output (HoldProgramOutput), as a terminal would hold
/// it while no window is shown.
bool ProgramOutputHeld();
/// From now on CreateConsoleScreenBuffer makes nothing and returns null, GetLastConsoleError
/// giving `problem`, as where there is no console to draw on; an empty problem (or Reset) ends
/// that.
void RefuseScreenBuffer(const std::string& problem);
/// From now on WriteConsoleOutputW writes nothing and returns false, the console given back (the
/// screen buffer no longer active) and GetLastConsoleError giving `problem`, as a console that
/// can no longer take the toolkit's grid; an empty problem (or Reset) ends that.
void RefuseWrites(const std::string& problem);
/// How often the typed input was discarded.
int InputFlushCount();
/// The units typed or pressed that no read has taken or flush dropped.
size_t CharactersLeft();
/// Every key-state query so far, in order.
std::vector<KeyQuery> KeyQueries();
/// Times of the queries of one key, or of all keys when virtualKey is 0.
std::vector<uint64_t> QueryTimes(int virtualKey = 0);
/// Forgets the key-state queries recorded so far, so that a long run's memory stays flat.
void ForgetKeyQueries();

}  // namespace Zavlin::VirtualConsole
