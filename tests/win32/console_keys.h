// Keys for the Windows console backend's tests, from inside the console: written as input
// records into the console (WriteConsoleInputW), or pressed as real X key events by the driver
// of the console session (wine_console.py), which serves one request at a time through a file
// in the folder named by ZAVLIN_CONSOLE_CONTROL.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_api.h"

namespace Zavlin::Testing {

// The folder shared with the session's driver; empty when the program runs outside a session.
std::wstring ControlFolder();

// One key as a user presses it: its virtual-key code, scan code, the character it types (0 for
// none) and its X key name (empty: the driver types the character).
struct Stroke {
    WORD virtualKey = 0;
    WORD scanCode = 0;
    char16_t unit = 0;
    std::string xName;
    bool extended = false;  // an arrow: the enhanced-key flag is set
};

// A polled key (the nine of platform/console.h) as a stroke.
Stroke KeyStroke(int virtualKey);
// The strokes that type `text`: \r \t space \b and ESC are their keys, the rest characters.
std::vector<Stroke> TextStrokes(const std::u16string& text);

// A key-down record of `stroke`, `repeat` presses, and the key-up record that ends it.
INPUT_RECORD KeyDown(const Stroke& stroke, WORD repeat = 1);
INPUT_RECORD KeyUp(const Stroke& stroke);
// Writes records into the console input, in order; false when the console refuses them.
bool WriteRecords(const std::vector<INPUT_RECORD>& records);
// The key-down and key-up records of each stroke.
std::vector<INPUT_RECORD> PressRecords(const std::vector<Stroke>& strokes);

// Asks the session's driver to serve `request` ("key NAME...", "burst NAME...", "text HEX")
// and waits until it has: the X events are then sent, though perhaps not yet in the console.
// False (with a test failure) when the driver does not serve it in time.
bool AskDriver(const std::string& request);
// Presses the strokes with real X key events, quickly, through the driver.
bool PressWithX(const std::vector<Stroke>& strokes);

// The presses the console input holds and nobody has read: key-down records of a polled key or
// of a key that types a character, counted with their repeat counts.
size_t PressesInConsole();
// Waits until the console input holds at least `count` presses; false (with a test failure)
// after 20 s.
bool AwaitPressesInConsole(size_t count);

// One tick of a window's loop on the backend: Sleep(150), then the nine key-state queries in poll
// order; the key reported, or 0.
int Tick();
std::vector<int> Ticks(int n);
// `count` character reads. A unit that never comes would block for ever: after 20 s a watchdog
// writes stand-ins (U+FFFF) for the reads left, so the caller fails on what it read.
std::u16string ReadUnits(size_t count);

// Brings the backend's key queue to a known empty state through the console calls alone: an
// Enter goes in behind whatever is left, every press is polled until that Enter is reported, and
// the flush then drops everything up to it.
void ResetKeyboard();

}  // namespace Zavlin::Testing
