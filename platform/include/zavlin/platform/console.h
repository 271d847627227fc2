/// @file
/// The console operations the toolkit makes. Every backend library (virtual, terminal, win32)
/// defines them; the one linked into a program decides where the screen and the keyboard are.
/// Names and argument order follow the Windows console calls so that the toolkit reads one to one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// The console calls, defined by the backend linked into the program.
namespace Zavlin::Console {

/// A console object: a screen buffer or the input, as the backend hands it out.
using Handle = void*;

/// A cell position or a grid size, in cells.
struct Coord {
    int16_t X;  ///< column, or number of columns
    int16_t Y;  ///< row, or number of rows

    /// Same column and row.
    bool operator==(const Coord&) const = default;
};

/// A rectangle of cells, its edges included.
struct SmallRect {
    int16_t Left;    ///< first column
    int16_t Top;     ///< first row
    int16_t Right;   ///< last column
    int16_t Bottom;  ///< last row
};

/// One grid cell: a UTF-16 code unit and an attribute (foreground bits 0-3, background bits 4-7,
/// colour order 1 blue, 2 green, 4 red, 8 bright).
struct CharInfo {
    char16_t Char;        ///< the character, one UTF-16 code unit
    uint16_t Attributes;  ///< the colours, as in <zavlin/screen/colors.h>
};

/// Attribute bit of the left cell of a character two columns wide (the leading cell); the cell
/// right of it holds the same character with kCommonLvbTrailingByte. Both as the Windows console
/// marks them.
inline constexpr uint16_t kCommonLvbLeadingByte = 0x0100;
/// Attribute bit of the right cell of a character two columns wide (the trailing cell).
inline constexpr uint16_t kCommonLvbTrailingByte = 0x0200;
/// A cell whose character is more than one UTF-16 unit (outside the BMP, with combining marks, a
/// flag, an emoji sequence) holds a unit from this range: kClusterFirst + i stands for text i of
/// the table the last WriteConsoleClusters gave for the buffer. A surrogate alone is no
/// character, so the range means nothing else in a cell.
inline constexpr char16_t kClusterFirst = 0xD800;
/// The last unit that stands for a text of the cluster table.
inline constexpr char16_t kClusterLast = 0xDFFF;
/// Whether a cell's unit stands for a text of the cluster table.
constexpr bool IsClusterReference(char16_t unit) {
    return unit >= kClusterFirst && unit <= kClusterLast;
}

/// The console cursor's size and visibility.
struct CursorInfo {
    uint32_t dwSize;  ///< the part of the cell the cursor fills, in per cent (1 to 100)
    bool bVisible;    ///< whether the cursor is shown
};

/// What a screen buffer reports about itself.
struct ScreenBufferInfo {
    Coord dwSize;               ///< the buffer's size in cells
    Coord dwCursorPosition;     ///< the cursor's cell
    uint16_t wAttributes;       ///< the attribute of text written through the console
    SmallRect srWindow;         ///< the part of the buffer the console window shows
    Coord dwMaximumWindowSize;  ///< the largest window the console could show
};

/// Access right for CreateConsoleScreenBuffer: reading.
inline constexpr uint32_t kGenericRead = 0x80000000u;
/// Access right for CreateConsoleScreenBuffer: writing.
inline constexpr uint32_t kGenericWrite = 0x40000000u;
/// Share mode for CreateConsoleScreenBuffer: others may read.
inline constexpr uint32_t kFileShareRead = 1u;
/// Share mode for CreateConsoleScreenBuffer: others may write.
inline constexpr uint32_t kFileShareWrite = 2u;
/// The one kind of screen buffer: a text-mode grid of cells.
inline constexpr uint32_t kConsoleTextmodeBuffer = 1u;
/// GetStdHandle's code for the console input.
inline constexpr uint32_t kStdInputHandle = static_cast<uint32_t>(-10);
/// GetStdHandle's code for the standard output: the buffer active before the program's own.
inline constexpr uint32_t kStdOutputHandle = static_cast<uint32_t>(-11);

/// Creates a screen buffer of the console window's size; not yet shown. Null when there is no
/// console to draw on (no terminal, a terminal the backend cannot draw on, a process without a
/// console): GetLastConsoleError then says why. The program goes on either way.
Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData);
/// Why the last CreateConsoleScreenBuffer returned null, in one sentence for the program's user
/// (without the program's name); empty when it succeeded. Where a backend gives the console back
/// because it refused a whole grid for the toolkit's buffer (WriteConsoleOutputW false), it says
/// why that write failed.
std::string GetLastConsoleError();
/// Makes `console` the buffer the console shows. The standard output's handle is the buffer that
/// was active before; making it active gives the console (the terminal) back to the program's
/// ordinary output: the screen, the modes and the cursor as they were before the toolkit's
/// buffer was shown (cooked mode, the mouse and paste reports off, on a terminal), so that
/// another program can run on it. Input the toolkit has already taken stays in its queue; what
/// is typed from then on is left to whoever reads the console. Making the toolkit's buffer
/// active again takes the console back and shows the buffer's picture again in full.
bool SetConsoleActiveScreenBuffer(Handle console);
/// Closes a screen buffer made by CreateConsoleScreenBuffer.
bool CloseHandle(Handle object);
/// Reads the buffer's size, cursor, attribute and window rectangle.
bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info);
/// Reads the cursor's size and visibility.
bool GetConsoleCursorInfo(Handle console, CursorInfo* info);
/// Sets the cursor's size and visibility.
bool SetConsoleCursorInfo(Handle console, const CursorInfo* info);
/// Moves the cursor to a cell.
bool SetConsoleCursorPosition(Handle console, Coord position);
/// Sets the attribute of text written through the console.
bool SetConsoleTextAttribute(Handle console, uint16_t attribute);
/// Writes the bufferSize grid, read from bufferCoord on, into writeRegion in one call; the console
/// may narrow writeRegion to the rectangle actually written.
bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion);

/// Gives the texts that cells of `console` stand for (see kClusterFirst): `count` texts, text i
/// being the units from ends[i - 1] (0 for the first) to ends[i] of `text`. The table holds until
/// the next call, which gives the whole table again; a text at a number already given may have
/// changed. Made before a WriteConsoleOutputW that shows such cells.
bool WriteConsoleClusters(Handle console, const char16_t* text, const uint32_t* ends,
                          uint32_t count);

/// A colour as the console calls carry it: its kind in the top byte (kColorKindDefault,
/// kColorKindAnsi, kColorKindIndex, kColorKindRgb) and its value below (a number of the sixteen
/// or the 256, or 0xRRGGBB).
using ColorValue = uint32_t;
/// The console's own colour, whatever it is.
inline constexpr ColorValue kColorKindDefault = 0;
/// One of the sixteen console colours, in the attributes' numbering.
inline constexpr ColorValue kColorKindAnsi = 1u << 24;
/// One of the 256 of the xterm palette.
inline constexpr ColorValue kColorKindIndex = 2u << 24;
/// A colour by its red, green and blue.
inline constexpr ColorValue kColorKindRgb = 3u << 24;

/// What a cell's style needs beyond the sixteen colours of an attribute.
struct CellStyle {
    ColorValue foreground;  ///< the text's colour
    ColorValue background;  ///< the cell's colour
    uint8_t flags;          ///< kStyleBold, kStyleItalic, kStyleUnderline, kStyleReverse

    /// Same colours and flags.
    bool operator==(const CellStyle&) const = default;
};
/// CellStyle::flags bit: bold text.
inline constexpr uint8_t kStyleBold = 1;
/// CellStyle::flags bit: italic text.
inline constexpr uint8_t kStyleItalic = 2;
/// CellStyle::flags bit: underlined text.
inline constexpr uint8_t kStyleUnderline = 4;
/// CellStyle::flags bit: colours swapped.
inline constexpr uint8_t kStyleReverse = 8;
/// Attribute bit of a cell drawn in a style of the style table: the attribute's low byte is then
/// the style's number in the table the last WriteConsoleStyles gave, not two colours. The Windows
/// console gives the bit no meaning.
inline constexpr uint16_t kStyleReference = 0x2000;
/// Whether an attribute refers to the style table.
constexpr bool IsStyleReference(uint16_t attribute) { return (attribute & kStyleReference) != 0; }

/// Gives the styles that attributes with kStyleReference stand for: `count` styles, numbered from
/// 0. The table only grows, so a number once given keeps its style. Made before a
/// WriteConsoleOutputW that shows such cells.
bool WriteConsoleStyles(Handle console, const CellStyle* styles, uint32_t count);

/// @name Keys
/// Virtual-key codes of the nine keys the run loop polls. No other key reaches the toolkit
/// through a poll.
///@{
inline constexpr short kVkBack = 8;     ///< Backspace
inline constexpr short kVkTab = 9;      ///< Tab
inline constexpr short kVkReturn = 13;  ///< Enter
inline constexpr short kVkEscape = 27;  ///< Escape
inline constexpr short kVkSpace = 32;   ///< Space
inline constexpr short kVkLeft = 37;    ///< Left arrow
inline constexpr short kVkUp = 38;      ///< Up arrow
inline constexpr short kVkRight = 39;   ///< Right arrow
inline constexpr short kVkDown = 40;    ///< Down arrow
///@}
/// The polled keys in their poll order: an earlier key is queried first.
inline constexpr short kPolledKeys[] = {kVkTab, kVkReturn, kVkSpace, kVkBack, kVkEscape,
                                        kVkUp,  kVkDown,   kVkLeft,  kVkRight};
/// The keys whose typed character is the key's code (13, 9, 32, 8, 27) and which a character read
/// marks as pressed (see GetAsyncKeyState).
inline constexpr short kMarkedKeys[] = {kVkReturn, kVkTab, kVkSpace, kVkBack, kVkEscape};
/// Whether `virtualKey` is one of kPolledKeys.
constexpr bool IsPolledKey(int virtualKey) {
    for (short k : kPolledKeys)
        if (k == virtualKey) return true;
    return false;
}
/// Whether `virtualKey` is one of kMarkedKeys.
constexpr bool IsMarkedKey(int virtualKey) {
    for (short k : kMarkedKeys)
        if (k == virtualKey) return true;
    return false;
}
/// A character read gives an extended key (an arrow, a function key) as this prefix followed by
/// the key's scan code. 0xE0 is never a prefix: it is U+00E0.
inline constexpr int kExtendedPrefix = 0;
/// The arrows' scan codes, as GetWch gives them after kExtendedPrefix.
inline constexpr int kScanUp = 0x48;     ///< Up
inline constexpr int kScanLeft = 0x4B;   ///< Left
inline constexpr int kScanRight = 0x4D;  ///< Right
inline constexpr int kScanDown = 0x50;   ///< Down
/// The scan code of an arrow key, 0 for any other key.
constexpr int ArrowScanCode(int virtualKey) {
    switch (virtualKey) {
        case kVkUp:
            return kScanUp;
        case kVkDown:
            return kScanDown;
        case kVkLeft:
            return kScanLeft;
        case kVkRight:
            return kScanRight;
        default:
            return 0;
    }
}

/// @name More keys
/// Virtual-key codes of the keys beyond the polled nine. They reach the toolkit only as input
/// events (ReadInputEvent), never through a key-state poll.
///@{
inline constexpr short kVkPrior = 0x21;   ///< Page Up
inline constexpr short kVkNext = 0x22;    ///< Page Down
inline constexpr short kVkEnd = 0x23;     ///< End
inline constexpr short kVkHome = 0x24;    ///< Home
inline constexpr short kVkInsert = 0x2D;  ///< Insert
inline constexpr short kVkDelete = 0x2E;  ///< Delete
inline constexpr short kVkF1 = 0x70;      ///< F1; F2 to F12 follow it (kVkF1 + n - 1)
inline constexpr short kVkF10 = 0x79;     ///< F10
inline constexpr short kVkF12 = 0x7B;     ///< F12
///@}
/// The virtual-key code of a letter or a digit: its upper-case ASCII code ('A' to 'Z', '0' to
/// '9'); 0 for any other character.
constexpr short KeyOfCharacter(char32_t c) {
    if (c >= U'a' && c <= U'z') return static_cast<short>(c - U'a' + U'A');
    if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9')) return static_cast<short>(c);
    return 0;
}
/// More scan codes, as GetWch gives them after kExtendedPrefix.
inline constexpr int kScanHome = 0x47;    ///< Home
inline constexpr int kScanPrior = 0x49;   ///< Page Up
inline constexpr int kScanEnd = 0x4F;     ///< End
inline constexpr int kScanNext = 0x51;    ///< Page Down
inline constexpr int kScanInsert = 0x52;  ///< Insert
inline constexpr int kScanDelete = 0x53;  ///< Delete
/// The scan code a character read gives after kExtendedPrefix for a key that types no
/// character (an arrow, Home, End, Page Up/Down, Insert, Delete, F1 to F12), 0 for any other.
constexpr int ExtendedScanCode(int virtualKey) {
    if (const int arrow = ArrowScanCode(virtualKey)) return arrow;
    switch (virtualKey) {
        case kVkHome:
            return kScanHome;
        case kVkEnd:
            return kScanEnd;
        case kVkPrior:
            return kScanPrior;
        case kVkNext:
            return kScanNext;
        case kVkInsert:
            return kScanInsert;
        case kVkDelete:
            return kScanDelete;
        default:
            break;
    }
    if (virtualKey >= kVkF1 && virtualKey < kVkF1 + 10) return 0x3B + (virtualKey - kVkF1);
    if (virtualKey == kVkF1 + 10) return 0x85;  // F11
    if (virtualKey == kVkF12) return 0x86;
    return 0;
}

/// @name Input events
/// Everything a console delivers, in one ordered queue: keys with their modifiers and the text
/// they type, the mouse, a new size of the console, a paste.
///@{
/// Modifier keys held with a key or a mouse event (a bit set).
inline constexpr uint8_t kModShift = 1;  ///< Shift
inline constexpr uint8_t kModCtrl = 2;   ///< Ctrl
inline constexpr uint8_t kModAlt = 4;    ///< Alt

/// What an input event is.
enum class InputKind : uint8_t {
    Key,     ///< a key pressed (virtualKey, modifiers, the text it types)
    Mouse,   ///< a mouse button, a move or the wheel (button, action, position, modifiers)
    Resize,  ///< the console has a new size (size)
    Paste,   ///< pasted text (text; a long paste comes as several events in a row)
};

/// The mouse button of a mouse event.
enum class MouseButton : uint8_t { None, Left, Middle, Right };
/// What the mouse did.
enum class MouseAction : uint8_t { Press, Release, Move, WheelUp, WheelDown };

/// The most UTF-16 units one paste event carries; a longer paste is cut into events of this size
/// (never inside a surrogate pair), so the queue's memory stays bounded.
inline constexpr size_t kPasteChunk = 256;

/// One input event. Only the fields of its kind mean anything.
struct InputEvent {
    InputKind kind = InputKind::Key;  ///< what it is
    uint8_t modifiers = 0;            ///< kModShift, kModCtrl, kModAlt held with it
    int16_t virtualKey = 0;           ///< Key: the virtual-key code, 0 for a character without one
    MouseButton button = MouseButton::None;  ///< Mouse: the button pressed or released
    MouseAction action = MouseAction::Move;  ///< Mouse: what happened
    Coord position{0, 0};                    ///< Mouse: the cell; Resize: the new size
    /// Key: the character typed (one or two units, none for a key that types nothing); Paste:
    /// the text.
    std::u16string text;

    /// Every field the same.
    bool operator==(const InputEvent&) const = default;
};

/// Whether a key event is a press that a key-state query reports: one of the polled keys, with
/// neither Ctrl nor Alt held (Shift+Tab is no Tab). Every other event reaches the toolkit only
/// through ReadInputEvent.
constexpr bool IsPolledPress(const InputEvent& event) {
    if (event.kind != InputKind::Key || !IsPolledKey(event.virtualKey)) return false;
    if (event.modifiers & (kModCtrl | kModAlt)) return false;
    return !(event.virtualKey == kVkTab && (event.modifiers & kModShift));
}
///@}

/// Time and keyboard.
///
/// Every backend keeps the keyboard in one ordered queue of key events (a press of a key and the
/// character it types), and these calls see it the same way on every console:
///  - In order, nothing lost. A key-state query reports a press of its key only when no earlier
///    unreported press of another polled key is waiting, so presses are reported in the order
///    they arrived, whatever the poll order; a burst of N presses is N reports. The queue is
///    bounded: while it is full the backend takes no more input from the console, which holds
///    the rest back, so nothing is dropped and memory stays flat.
///  - A character read consumes its press. For Enter, Tab, Space, Backspace and Escape it leaves
///    a mark in the press's place in the order, a mark and not a count: after three spaces are
///    read, one Space is reported. So the Enter that ends text entry is reported once, by the
///    next poll, before any key pressed after it.
///  - FlushConsoleInputBuffer drops what was typed up to and including the last press a query
///    reported (the Enter that opened an edit) and keeps everything typed after it.
///  - Sleep returns early as soon as an unreported press of a polled key is waiting, so a key is
///    handled when it arrives, not at the next tick. A Sleep that follows an early return with no
///    key-state query in between that reported a press sleeps its full time (a loop that does not
///    poll, or polls other keys only, does not spin), and with no input a Sleep lasts its full
///    time.
///  - Input is taken from the console by Sleep and GetWch; a key-state query answers from what
///    they took and makes no call to the system, so an idle loop costs one wait per tick.
///  - Only this program's console counts: keys typed into other windows are never seen.
///
/// The same queue holds every other input event (InputEvent: keys with modifiers, the mouse, a
/// resize, a paste), and ReadInputEvent is its third view. From the first ReadInputEvent on (the
/// toolkit's loop makes it at once), every event takes its place in the one order:
///  - A key-state query reports a press only when no earlier event is waiting either; the loop
///    takes that event with ReadInputEvent after its poll found no key. Typed characters are
///    events too, then, so a letter typed before an Enter is taken before the Enter is reported.
///  - ReadInputEvent takes the earliest waiting event unless a press (or a mark) that a query
///    reports comes first; it never waits.
///  - A character read takes the units of typed characters and of keys as before and consumes
///    their events; it stops at an event that types nothing (the mouse, a resize, a paste, a key
///    with Alt): KbHit then says false, and ReadInputEvent takes that event. A paste never gives
///    units to a character read, so no part of it acts as Enter, Tab or Space.
///  - Sleep also returns early as soon as any event waits.
/// Before the first ReadInputEvent the calls above keep exactly the rules listed first: events
/// other than presses of polled keys and typed units are passed over.

/// Sleeps `milliseconds`, or less when a press waits (see above); the in-memory console advances
/// its virtual clock instead.
void Sleep(uint32_t milliseconds);
/// Ends the Sleep in progress at once, or, when none is, the next one; callable from any thread
/// (another thread has work for the loop that sleeps).
void Wake();
/// While the toolkit's screen buffer is active and no window is shown, what the program writes
/// to its standard output and error is held, where the console would hide it (a terminal's
/// alternate screen), and shown once the console is given back, in the order it was written.
/// `hold` false ends the holding; what is held stays until the console is given back. Nothing
/// on a console that keeps the program's output (the Windows console does).
void HoldProgramOutput(bool hold);
/// The console's clock in milliseconds, from an arbitrary start: the in-memory console's virtual
/// time, a monotonic clock elsewhere. Timers are kept on it.
uint64_t GetTickCount64();
/// Non-zero when the next press to report is one of `virtualKey`; that press is then reported.
/// (A test console may also report a key that it holds down at every query.)
int16_t GetAsyncKeyState(int virtualKey);

/// The console's input (kStdInputHandle), for FlushConsoleInputBuffer.
Handle GetStdHandle(uint32_t which);
/// Discards the typed characters that are pending (an edit box does so when it opens).
bool FlushConsoleInputBuffer(Handle input);
/// Blocks for one typed character as a UTF-16 code unit; a character outside the BMP comes as two
/// calls; an extended key comes as kExtendedPrefix followed by its scan code.
int GetWch();
/// Whether a character read would return at once: a typed unit waits, and no event that types
/// nothing comes before it.
bool KbHit();
/// Takes the next input event into `event` when it is the earliest thing waiting and no press a
/// key-state query reports comes before it; false (taking nothing) otherwise. Never waits.
bool ReadInputEvent(InputEvent* event);
/// The whole event of the press that the last key-state query reported: the key with the
/// modifiers held with it (Shift+Down is reported as Down, and this gives the Shift) and the text
/// it types. Once per report; false (taking nothing) when the query reported a mark or a key the
/// console holds down, or when it was taken already. In the events view (from the first
/// ReadInputEvent on) a reported press is handled whole: no character read sees its units
/// afterwards, and nothing of it holds back the events that came after it.
bool TakeReportedPress(InputEvent* event);
/// Puts `length` units of `text` on the system's clipboard; false where there is none. The
/// Windows clipboard takes it (and gives it back: GetClipboardText); a terminal that takes it
/// (terminfo's Ms, or a terminal family known to) gets it as its selection by OSC 52, never read
/// back (a paste from the terminal arrives as a paste); the in-memory console keeps it for tests.
bool SetClipboardText(const char16_t* text, size_t length);
/// The system clipboard's text into `text`; false where it cannot be read (nothing is taken).
bool GetClipboardText(std::u16string* text);
/// On a terminal Ctrl+Z suspends the program (the default, as the shell's job control has it), or,
/// while `asInput` is set, comes as a key event like any other (Ctrl plus 'Z', text U+001A), for
/// a control that means something by it (an editor's undo). Elsewhere Ctrl+Z is always a key.
void SetSuspendAsInput(bool asInput);
/// Ctrl+C ends the program (the default), or, while `asInput` is set, comes as a key event like
/// any other (Ctrl plus 'C', text U+0003), for a program that asks first.
void SetInterruptAsInput(bool asInput);

}  // namespace Zavlin::Console
