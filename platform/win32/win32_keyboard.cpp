// The input calls of platform/console.h on the Windows console. The console's own input records
// (ReadConsoleInputW) feed the shared key queue as input events (record_translator.h): keys with
// their modifiers, the mouse, a new window size; so only input into this program's console
// counts. Sleep waits on the console's input handle, so that input ends it at once. The key-state
// queries, the character reads, the events and the flush are answered from the queue. While the
// toolkit has the console its input modes are the toolkit's; the modes the console had come back
// when the toolkit's screen buffer is given back, and at exit. The buffer the console showed
// before the toolkit's is remembered, opened as CONOUT$ before the toolkit's is shown, and the
// standard output's handle is that buffer, so giving the console back shows it again whatever
// the standard output is (a console standard handle may follow whichever buffer is active).
// Ctrl+C, Ctrl+Break, the console window closed, a logoff or a shutdown end the program as
// before, and std::exit, an uncaught exception and ExitProcess (on a thread that called the
// backend) end it, with the console given back first (the buffer shown before, its modes, its
// cursor).
#include <zavlin/platform/console.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/key_state.h"
#include "platform/win32/record_translator.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/windows_api.h"

namespace Zavlin::Console {
namespace {

using Clock = std::chrono::steady_clock;

static_assert(kVkBack == VK_BACK && kVkTab == VK_TAB && kVkReturn == VK_RETURN &&
              kVkEscape == VK_ESCAPE && kVkSpace == VK_SPACE);
static_assert(kVkLeft == VK_LEFT && kVkUp == VK_UP && kVkRight == VK_RIGHT && kVkDown == VK_DOWN);

// The most records read from the console at once.
constexpr DWORD kReadBatch = 64;

// Records waiting in the console at once that no one types between two reads: a paste, which the
// console writes as a key press and release per character. Sixteen keys.
constexpr DWORD kPasteRecords = 32;

// The console's input modes while the toolkit has the console: window-size and mouse records,
// no quick edit (ENABLE_EXTENDED_FLAGS without ENABLE_QUICK_EDIT_MODE), keys one record each
// (no line input, no echo, no virtual-terminal sequences), and Ctrl+C as the console handles it
// unless it is asked for as input.
DWORD ToolkitInputMode(bool interruptAsInput) {
    const DWORD mode = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_EXTENDED_FLAGS;
    return interruptAsInput ? mode : mode | ENABLE_PROCESSED_INPUT;
}

// Who has the console's modes: nobody yet, the toolkit (the modes it had are saved), the program
// again (they are restored), or nobody ever (no console input, or it refused the modes).
enum class Modes { Untouched, Toolkit, GivenBack, Unavailable };

struct Backend {
    std::mutex mutex;
    bool opened = false;
    HANDLE input = INVALID_HANDLE_VALUE;  // the console's input, or none
    Input::KeyState keys;
    Win32::RecordTranslator translator;
    // Events read from the console that the full queue could not take yet (a few records'
    // worth at most: no more is read until they are in).
    std::deque<Win32::Repeated> held;
    // The events of the threads waiting outside the lock, woken when another thread has taken
    // input that they may be waiting for.
    std::vector<HANDLE> waiters;

    std::vector<HANDLE> made;  // screen buffers made for the toolkit, not yet closed
    HANDLE shown = nullptr;    // the one of them the console shows, or none
    Modes modes = Modes::Untouched;
    bool interruptAsInput = false;
    bool woken = false;  // Wake was called: the next Sleep returns at once
    // Reading a paste: records kept coming at once since kPasteRecords waited together; and
    // whether its last key typed a character or was one of its line breaks.
    bool pasting = false;
    bool afterPastedText = false;
    DWORD savedInputMode = 0;
    HANDLE output = INVALID_HANDLE_VALUE;  // the standard output, when it is a console buffer
    DWORD savedOutputMode = 0;
    // The screen buffer the console showed before the toolkit's first one, kept open.
    HANDLE original = INVALID_HANDLE_VALUE;
};

Backend backend;

// The part of the buffer the console shows: the toolkit's buffer's, or the active buffer's; none
// when the console cannot say. With `fit`, the toolkit's buffer is first made the window's size,
// so that it has no scroll bars (the window moved to the buffer's origin first when it was
// scrolled).
std::optional<SMALL_RECT> VisibleWindow(bool fit) {
    HANDLE buffer = backend.shown;
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (!buffer) {
        opened =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        buffer = opened;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const bool known =
        buffer != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(buffer, &info);
    if (known && fit && buffer == backend.shown) {
        const SMALL_RECT w = info.srWindow;
        const auto columns = static_cast<SHORT>(w.Right - w.Left + 1);
        const auto rows = static_cast<SHORT>(w.Bottom - w.Top + 1);
        if (info.dwSize.X != columns || info.dwSize.Y != rows) {
            const SMALL_RECT origin{0, 0, static_cast<SHORT>(columns - 1),
                                    static_cast<SHORT>(rows - 1)};
            const bool placed = (w.Left == 0 && w.Top == 0) ||
                                ::SetConsoleWindowInfo(buffer, TRUE, &origin) != FALSE;
            if (placed && ::SetConsoleScreenBufferSize(buffer, COORD{columns, rows})) {
                Win32::ForgetPicture(buffer);
                ::GetConsoleScreenBufferInfo(buffer, &info);
            }
        }
    }
    if (opened != INVALID_HANDLE_VALUE) ::CloseHandle(opened);
    if (!known) return std::nullopt;
    return info.srWindow;
}

Coord SizeOf(const SMALL_RECT& window) {
    return Coord{static_cast<int16_t>(window.Right - window.Left + 1),
                 static_cast<int16_t>(window.Bottom - window.Top + 1)};
}

// The console's modes as they were before the toolkit took it. One the console refuses is tried
// again at exit.
void GiveConsoleBack() {
    if (backend.modes != Modes::Toolkit) return;
    if (!::SetConsoleMode(backend.input, backend.savedInputMode)) return;
    if (backend.output != INVALID_HANDLE_VALUE &&
        !::SetConsoleMode(backend.output, backend.savedOutputMode))
        return;
    backend.modes = Modes::GivenBack;
}

// The buffer the console shows now, opened as CONOUT$: a handle of that buffer itself. A copy
// of a console standard handle would not do: under wine such a handle stands for whichever
// buffer is active, so showing it again once the toolkit's is active changes nothing. The
// standard output's copy only where CONOUT$ will not open; none without a console.
HANDLE ActiveBuffer() {
    const HANDLE active =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (active != INVALID_HANDLE_VALUE) return active;
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    HANDLE own = INVALID_HANDLE_VALUE;
    if (output && output != INVALID_HANDLE_VALUE && ::GetConsoleMode(output, &mode)) {
        const HANDLE process = ::GetCurrentProcess();
        // A handle of our own, so that the program closing its standard output leaves it open.
        ::DuplicateHandle(process, output, process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    return own;
}

bool IsModifierKey(WORD vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LSHIFT ||
           vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_CAPITAL;
}

// Takes the mutex within a bound: a control event may come while a thread that holds it is
// stopped for good (the console window closed), and the console is given back all the same.
bool LockForAWhile() {
    for (int i = 0; i < 100; ++i) {
        if (backend.mutex.try_lock()) return true;
        ::Sleep(5);
    }
    return false;
}

// The console given back as the process ends, or when it refused the toolkit's picture: the
// buffer shown before, its cursor visible, the modes. The caller holds the mutex, or could not
// take it.
void GiveBackForExit() {
    if (backend.shown && backend.original != INVALID_HANDLE_VALUE &&
        ::SetConsoleActiveScreenBuffer(backend.original)) {
        backend.shown = nullptr;
        CONSOLE_CURSOR_INFO cursor{};
        if (::GetConsoleCursorInfo(backend.original, &cursor) && !cursor.bVisible) {
            cursor.bVisible = TRUE;
            ::SetConsoleCursorInfo(backend.original, &cursor);
        }
    }
    GiveConsoleBack();
}

// Set once the console was given back at exit: after that the process may have destroyed
// `backend`, and a later notice of its end must not touch it.
std::atomic<bool> restoredAtExit{false};

// At the end of the process however it ends but a kill (std::exit, a return from main,
// ExitProcess, std::terminate): the console given back. Bounded, as a thread stopped for good may
// hold the mutex.
void RestoreAtExit() {
    if (restoredAtExit.exchange(true)) return;
    const bool locked = LockForAWhile();
    GiveBackForExit();
    if (locked) backend.mutex.unlock();
}

// The process ending without its exit handlers (ExitProcess) still calls the fiber-local storage
// callbacks of the thread that ends it, where the executable's own notices of the process's end
// do not come under wine. Every thread that calls into the backend holds a value; the callback
// gives the console back only when the process is ending, not when its thread merely ends.
using ShutdownQuery = BOOLEAN(WINAPI*)();
std::atomic<ShutdownQuery> shutdownInProgress{nullptr};

void NTAPI OnFiberStorageEnd(PVOID) {
    const ShutdownQuery ending = shutdownInProgress.load();
    if (ending && ending()) RestoreAtExit();
}

void WatchProcessEnd() {
    static const DWORD slot = [] {
        if (const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll"))
            if (const FARPROC query = ::GetProcAddress(ntdll, "RtlDllShutdownInProgress"))
                shutdownInProgress =
                    reinterpret_cast<ShutdownQuery>(reinterpret_cast<void (*)()>(query));
        return ::FlsAlloc(OnFiberStorageEnd);
    }();
    thread_local bool watched = false;
    if (watched || slot == FLS_OUT_OF_INDEXES) return;
    watched = ::FlsSetValue(slot, reinterpret_cast<PVOID>(1)) != FALSE;
}

std::terminate_handler previousTerminate = nullptr;

// An uncaught exception: the console back before the program is ended as it would have been.
[[noreturn]] void OnTerminate() {
    RestoreAtExit();
    if (previousTerminate) previousTerminate();
    std::abort();
}

// "the console call CALL failed (error N)": the call's name and the system's error.
std::wstring FailedCall(const char* call, DWORD error) {
    std::wstring name;
    for (const char* c = call; *c; ++c) name.push_back(static_cast<wchar_t>(*c));
    return L"the console call " + name + L" failed (error " + std::to_wstring(error) + L")";
}

// A console call failed that the toolkit goes on without: one line says so and what follows.
void SayFailed(const char* call, const wchar_t* consequence) {
    Win32::Say(FailedCall(call, ::GetLastError()) + L"; " + consequence);
}

// A console call failed that the toolkit cannot go on without; the caller holds the mutex (or
// could not take it).
[[noreturn]] void FailHolding(const char* call) {
    const DWORD error = ::GetLastError();
    GiveBackForExit();
    Win32::Say(FailedCall(call, error) + L"; the program cannot go on");
    ::ExitProcess(1);
}

// A control event that ends the process: the console is given back first.
BOOL WINAPI OnControlEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            break;
        default:
            return FALSE;
    }
    const bool locked = LockForAWhile();
    GiveBackForExit();
    if (locked) backend.mutex.unlock();
    // Ended as the default handler ends a console program on Ctrl+C and Ctrl+Break; the other
    // events end it when the handlers return.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ::ExitProcess(STATUS_CONTROL_C_EXIT);
    return FALSE;
}

// The console's input, opened on first use as the console itself (CONIN$), whatever the
// standard input is: the character reads of the C run-time read the console the same way.
void EnsureOpened() {
    if (backend.opened) return;
    backend.opened = true;
    backend.input =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (const auto window = VisibleWindow(false)) backend.translator.SetKnownSize(SizeOf(*window));
}

bool HaveInput() { return backend.input != INVALID_HANDLE_VALUE; }

// Saves the console's modes and sets the toolkit's; they are restored when the console is given
// back and at exit.
void TakeConsole() {
    EnsureOpened();
    if (backend.modes == Modes::Toolkit || backend.modes == Modes::Unavailable) return;
    if (!HaveInput() || !::GetConsoleMode(backend.input, &backend.savedInputMode)) {
        backend.modes = Modes::Unavailable;
        return;
    }
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD outputMode = 0;
    const bool outputIsConsole = output != nullptr && ::GetConsoleMode(output, &outputMode);
    backend.output = outputIsConsole ? output : INVALID_HANDLE_VALUE;
    backend.savedOutputMode = outputMode;
    if (!::SetConsoleMode(backend.input, ToolkitInputMode(backend.interruptAsInput))) {
        // The program still runs, with the console's own modes (and whatever they make of keys).
        SayFailed("SetConsoleMode", L"the program runs with the console's own input modes");
        backend.modes = Modes::Unavailable;
        return;
    }
    static const bool registered = std::atexit(RestoreAtExit) == 0;
    if (!registered) Win32::Say(L"the console's modes may stay the program's after it ends");
    static const bool terminating = [] {
        previousTerminate = std::set_terminate(OnTerminate);
        return true;
    }();
    (void)terminating;
    static const bool handling = ::SetConsoleCtrlHandler(OnControlEvent, TRUE) != FALSE;
    if (!handling)
        SayFailed("SetConsoleCtrlHandler",
                  L"Ctrl+C and a closed console end the program without the console given back");
    backend.modes = Modes::Toolkit;
}

// Every input call: the console's input open, and its modes the toolkit's unless the program has
// had them back.
void PrepareInput() {
    WatchProcessEnd();
    EnsureOpened();
    if (backend.modes == Modes::Untouched) TakeConsole();
}

// Moves held events into the queue while it has room.
void TakeHeld() {
    while (!backend.held.empty() && !backend.keys.Full()) {
        Win32::Repeated& r = backend.held.front();
        backend.keys.Add(r.event);
        if (--r.count == 0) backend.held.pop_front();
    }
}

// Whether a key record types text: a character, without Alt.
bool TypesText(const KEY_EVENT_RECORD& key) {
    return key.uChar.UnicodeChar >= 0x20 &&
           !(key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED));
}

// Whether a batch of fewer records than a long paste's is a short paste: its last key typed a
// character. Keys pressed in a quick row before the program read them end otherwise as often as
// not (an Enter, a Tab, an arrow), and then keep their Enters.
bool EndsInText(const INPUT_RECORD* records, DWORD got) {
    for (DWORD j = got; j > 0; --j) {
        const INPUT_RECORD& r = records[j - 1];
        if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
        const KEY_EVENT_RECORD& key = r.Event.KeyEvent;
        if (key.uChar.UnicodeChar == 0 && IsModifierKey(key.wVirtualKeyCode)) continue;
        return TypesText(key);
    }
    return false;
}

// A key record of a paste that the console wrote all at once: a line break between pasted
// characters (or after another such line break) is pasted text, a blank in an edit box, and no
// Enter that would end it, however short the paste (`shortPaste`: a batch that EndsInText);
// `events` takes it as a paste. A line break at the very end of what waited stays the key it is,
// as does every Enter of keys pressed one by one (or only Enters in a row). `more`: records
// still wait in the console after this batch. True when `records[i]` was taken as pasted.
bool TakePastedLineBreak(const INPUT_RECORD* records, DWORD i, DWORD got, bool more,
                         bool shortPaste, std::vector<Win32::Repeated>& events) {
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    const auto unit = static_cast<char16_t>(key.uChar.UnicodeChar);
    if (!backend.pasting && !shortPaste) {
        backend.afterPastedText = false;
        return false;
    }
    const bool lineBreak = key.wVirtualKeyCode == VK_RETURN && (unit == u'\r' || unit == u'\n');
    if (!lineBreak) {
        // Keys that only change others (Shift for a capital) leave the state as it was.
        if (unit != 0 || !IsModifierKey(key.wVirtualKeyCode))
            backend.afterPastedText = TypesText(key);
        return false;
    }
    bool followed = more;
    for (DWORD j = i + 1; j < got && !followed; ++j)
        followed = records[j].EventType == KEY_EVENT && records[j].Event.KeyEvent.bKeyDown;
    if (!backend.afterPastedText || !followed) {
        backend.afterPastedText = false;
        return false;
    }
    Console::InputEvent e;
    e.kind = InputKind::Paste;
    e.text.assign(1, u'\r');
    events.push_back({std::move(e), std::max<unsigned>(key.wRepeatCount, 1)});
    return true;
}

// Reads what the console has (never waiting for more) while the queue has room; wakes the other
// waiting threads when anything came. Input that cannot be read ends the program (Fail).
void TakeInput() {
    bool took = false;
    for (;;) {
        TakeHeld();
        if (!backend.held.empty() || backend.keys.Full()) break;
        DWORD available = 0;
        // The console's input open but unreadable: no key would ever reach the program.
        if (!::GetNumberOfConsoleInputEvents(backend.input, &available))
            FailHolding("GetNumberOfConsoleInputEvents");
        if (available == 0) {
            backend.pasting = false;
            backend.afterPastedText = false;
            break;
        }
        backend.pasting = available >= kPasteRecords || (backend.pasting && available > 0);
        INPUT_RECORD records[kReadBatch];
        const DWORD room = static_cast<DWORD>(Input::KeyState::kCapacity - backend.keys.Size());
        DWORD got = 0;
        if (!::ReadConsoleInputW(backend.input, records, std::min({available, room, kReadBatch}),
                                 &got))
            FailHolding("ReadConsoleInputW");
        if (got == 0) break;
        took = true;
        // Only characters that waited with it make a line break pasted text: one typed and read
        // before it does not, unless a paste of many records goes on.
        if (!backend.pasting) backend.afterPastedText = false;
        const bool shortPaste = !backend.pasting && EndsInText(records, got);
        std::vector<Win32::Repeated> events;
        std::optional<SMALL_RECT> window;  // read once a batch, for the mouse
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                TakePastedLineBreak(records, i, got, available > got, shortPaste, events))
                continue;
            if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                // The console may have cut or moved what the buffer held.
                if (backend.shown) Win32::ForgetPicture(backend.shown);
                window = VisibleWindow(true);
                // A size the console cannot tell is no resize to report.
                if (!window) continue;
            } else if (record.EventType == MOUSE_EVENT && !window) {
                window = VisibleWindow(false);
            }
            backend.translator.Translate(record, window.value_or(SMALL_RECT{}), events);
        }
        backend.held.insert(backend.held.end(), events.begin(), events.end());
    }
    if (took)
        for (HANDLE waiter : backend.waiters) ::SetEvent(waiter);
}

// This thread's event, for waiting while another thread takes the input.
class WaiterEvent {
  public:
    WaiterEvent() : event_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~WaiterEvent() {
        if (event_) ::CloseHandle(event_);
    }
    WaiterEvent(const WaiterEvent&) = delete;
    WaiterEvent& operator=(const WaiterEvent&) = delete;
    HANDLE Get() const { return event_; }

  private:
    HANDLE event_;
};

// Waits outside the lock for console input (when `watchInput`) or for another thread's taking
// of it, at most `ms` (INFINITE: no limit). True when the wait ended by a timeout.
bool WaitOutsideLock(std::unique_lock<std::mutex>& lock, DWORD ms, bool watchInput) {
    // Nothing is left to handle: what the screen calls held back meanwhile is shown first.
    Win32::SendHeldBack();
    thread_local WaiterEvent own;
    HANDLE handles[2];
    DWORD count = 0;
    if (watchInput) handles[count++] = backend.input;
    if (own.Get()) handles[count++] = own.Get();
    if (count == 0) {
        lock.unlock();
        ::Sleep(ms);
        lock.lock();
        return true;
    }
    if (own.Get()) backend.waiters.push_back(own.Get());
    lock.unlock();
    const DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, ms);
    lock.lock();
    if (own.Get())
        backend.waiters.erase(std::find(backend.waiters.begin(), backend.waiters.end(), own.Get()));
    if (result == WAIT_FAILED) {
        // A handle that cannot be waited on: wait out the time instead of spinning.
        lock.unlock();
        ::Sleep(ms == INFINITE ? 150 : ms);
        lock.lock();
    }
    return result == WAIT_TIMEOUT;
}

DWORD MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, 24LL * 3600 * 1000));
}

// The console window made another size without the buffer changing (the console sends no
// record then): taken as the buffer-size record it would have sent, so the buffer is fitted to
// the window and the toolkit hears of the new size.
void FollowWindowSize(std::vector<Win32::Repeated>& events) {
    if (!backend.shown) return;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(backend.shown, &info)) return;
    if (SizeOf(info.srWindow) == backend.translator.KnownSize()) return;
    Win32::ForgetPicture(backend.shown);
    const auto window = VisibleWindow(true);
    if (!window) return;
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = COORD{SizeOf(*window).X, SizeOf(*window).Y};
    backend.translator.Translate(record, *window, events);
}

void TakeWindowSize() {
    std::vector<Win32::Repeated> events;
    FollowWindowSize(events);
    if (events.empty()) return;
    backend.held.insert(backend.held.end(), events.begin(), events.end());
    TakeHeld();
}

}  // namespace

void Sleep(uint32_t milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(backend.mutex);
    PrepareInput();
    for (;;) {
        // Another thread has work for this loop (Wake): the wait ends now.
        if (backend.woken) {
            backend.woken = false;
            return;
        }
        if (!HaveInput()) {
            const DWORD left = MillisecondsUntil(deadline);
            if (left == 0 || WaitOutsideLock(lock, left, false)) return;
            continue;
        }
        // Input already taken answers first; the console is read only when it does not.
        if (backend.keys.WakeNow()) return;
        TakeWindowSize();
        TakeInput();
        if (backend.keys.WakeNow()) return;
        const DWORD left = MillisecondsUntil(deadline);
        if (left == 0) return;
        // A full queue takes nothing more: the console holds the rest back.
        const bool timedOut = WaitOutsideLock(lock, left, !backend.keys.Full());
        // Nothing came before the deadline: the whole time has passed.
        if (timedOut) return;
    }
}

int16_t GetAsyncKeyState(int virtualKey) {
    std::lock_guard lock(backend.mutex);
    return backend.keys.Query(virtualKey) ? 1 : 0;
}

Handle GetStdHandle(uint32_t which) {
    if (which == kStdOutputHandle) {
        std::lock_guard lock(backend.mutex);
        // The buffer to give the console back to: the one shown before the toolkit's.
        if (backend.original != INVALID_HANDLE_VALUE) return backend.original;
    }
    return ::GetStdHandle(which);
}

bool FlushConsoleInputBuffer(Handle) {
    // What the console still holds came after every press taken from it, so it stays.
    std::lock_guard lock(backend.mutex);
    backend.keys.Discard();
    return true;
}

int GetWch() {
    std::unique_lock lock(backend.mutex);
    PrepareInput();
    for (;;) {
        if (const auto unit = backend.keys.TakeUnit()) return *unit;
        // No console input to read: the Enter that ends text entry, so that an edit ends instead
        // of waiting for ever.
        if (!HaveInput()) return kVkReturn;
        TakeInput();
        if (const auto unit = backend.keys.TakeUnit()) return *unit;
        WaitOutsideLock(lock, INFINITE, !backend.keys.Full());
    }
}

bool KbHit() {
    std::unique_lock lock(backend.mutex);
    PrepareInput();
    // What was taken from the console already answers, when it can: no console call per
    // character of a paste, nor for the event that stops the read.
    if (backend.keys.UnitWaiting()) return true;
    if (backend.keys.ReadStopped()) return false;
    if (HaveInput()) TakeInput();
    return backend.keys.UnitWaiting();
}

void SetInterruptAsInput(bool asInput) {
    std::lock_guard lock(backend.mutex);
    backend.interruptAsInput = asInput;
    // Later, when the toolkit takes the console, or now, when it has it.
    if (backend.modes == Modes::Toolkit &&
        !::SetConsoleMode(backend.input, ToolkitInputMode(asInput)))
        SayFailed("SetConsoleMode", asInput ? L"Ctrl+C still ends the program"
                                            : L"Ctrl+C stays a key for the program");
}

// The console has no job control: Ctrl+Z is a key like any other.
void SetSuspendAsInput(bool) {}

void Wake() {
    std::lock_guard lock(backend.mutex);
    backend.woken = true;
    for (HANDLE waiter : backend.waiters) ::SetEvent(waiter);
}

// The program's output goes to the buffer it had, which the console keeps.
void HoldProgramOutput(bool) {}

uint64_t GetTickCount64() { return ::GetTickCount64(); }

bool SetClipboardText(const char16_t* text, size_t length) {
    // The system clipboard, as text: a moveable block with the units and a terminating zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    if (!block) return false;
    if (auto* units = static_cast<wchar_t*>(::GlobalLock(block))) {
        for (size_t i = 0; i < length; ++i) units[i] = static_cast<wchar_t>(text[i]);
        units[length] = L'\0';
        ::GlobalUnlock(block);
    }
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(block);
        return false;
    }
    ::EmptyClipboard();
    const bool set = ::SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    ::CloseClipboard();
    if (!set) ::GlobalFree(block);  // the clipboard owns it only when it took it
    return set;
}

bool GetClipboardText(std::u16string* text) {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(nullptr)) return false;
    bool got = false;
    if (HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(block))) {
            if (text) {
                text->clear();
                for (const wchar_t* u = units; *u; ++u) text->push_back(static_cast<char16_t>(*u));
            }
            got = true;
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    return got;
}

bool TakeReportedPress(InputEvent* event) {
    std::lock_guard lock(backend.mutex);
    auto taken = backend.keys.TakeReported();
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

bool ReadInputEvent(InputEvent* event) {
    std::unique_lock lock(backend.mutex);
    PrepareInput();
    // What the console holds comes after everything already taken from it.
    auto taken = backend.keys.TakeEvent();
    if (!taken && HaveInput()) {
        TakeInput();
        taken = backend.keys.TakeEvent();
    }
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

}  // namespace Zavlin::Console

namespace Zavlin::Win32 {

using Console::backend;

bool IsToolkitBuffer(HANDLE buffer) {
    std::lock_guard lock(backend.mutex);
    return std::find(backend.made.begin(), backend.made.end(), buffer) != backend.made.end();
}

std::string GiveBackAfterFailure(const char* call, DWORD error) {
    {
        std::lock_guard lock(backend.mutex);
        Console::GiveBackForExit();
    }
    return "the console call " + std::string(call) + " failed (error " + std::to_string(error) +
           ")";
}

void SayFailedOnce(const char* call, DWORD error, const wchar_t* consequence) {
    static std::mutex saidMutex;
    static std::vector<std::string> said;
    {
        std::lock_guard lock(saidMutex);
        if (std::find(said.begin(), said.end(), call) != said.end()) return;
        said.emplace_back(call);
    }
    Say(Console::FailedCall(call, error) + L"; " + consequence);
}

void Fail(const char* call) {
    const DWORD error = ::GetLastError();
    Console::LockForAWhile();  // kept until the process ends
    ::SetLastError(error);
    Console::FailHolding(call);
}

bool InputWaiting() {
    std::lock_guard lock(backend.mutex);
    if (backend.keys.Size() > 0 || !backend.held.empty()) return true;
    DWORD available = 0;
    return backend.input != INVALID_HANDLE_VALUE &&
           ::GetNumberOfConsoleInputEvents(backend.input, &available) && available > 0;
}

void BufferMade(HANDLE buffer) {
    std::lock_guard lock(backend.mutex);
    Console::WatchProcessEnd();
    // Made, not yet shown: the console still shows the buffer to give it back to.
    if (backend.original == INVALID_HANDLE_VALUE && backend.made.empty())
        backend.original = Console::ActiveBuffer();
    backend.made.push_back(buffer);
}

void BufferShown(HANDLE buffer) {
    std::lock_guard lock(backend.mutex);
    if (std::find(backend.made.begin(), backend.made.end(), buffer) == backend.made.end()) {
        backend.shown = nullptr;
        Console::GiveConsoleBack();
        return;
    }
    backend.shown = buffer;
    Console::TakeConsole();
    // The toolkit reads this buffer's window for its grid: a resize is a window of another size.
    if (const auto window = Console::VisibleWindow(false))
        backend.translator.SetKnownSize(Console::SizeOf(*window));
}

void BufferClosing(HANDLE object) {
    std::lock_guard lock(backend.mutex);
    const auto made = std::find(backend.made.begin(), backend.made.end(), object);
    if (made == backend.made.end()) return;
    backend.made.erase(made);
    if (object != backend.shown) return;
    backend.shown = nullptr;
    Console::GiveConsoleBack();
}

}  // namespace Zavlin::Win32
