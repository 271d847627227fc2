// The keyboard calls of platform/console.h on the Windows console. The console's own input
// records (ReadConsoleInputW) feed the shared key queue, so only keys typed into this program's
// console count, and every press is one key event; Sleep waits on the console's input handle, so
// that a press ends it at once. The key-state queries, the character reads and the flush are
// answered from the queue.
#include <zavlin/platform/console.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/input/key_state.h"

namespace Zavlin::Console {
namespace {

using Clock = std::chrono::steady_clock;

static_assert(kVkBack == VK_BACK && kVkTab == VK_TAB && kVkReturn == VK_RETURN &&
              kVkEscape == VK_ESCAPE && kVkSpace == VK_SPACE);
static_assert(kVkLeft == VK_LEFT && kVkUp == VK_UP && kVkRight == VK_RIGHT && kVkDown == VK_DOWN);

// The most records read from the console at once.
constexpr DWORD kReadBatch = 64;

// The presses one key record stands for: the event of one press, and how many (its repeat count).
struct Presses {
    Input::KeyEvent event;
    unsigned count = 0;
};

// Keys that type nothing and are no key of their own to a program reading characters.
bool IsModifierOrLock(WORD vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
        case VK_PROCESSKEY:
        case VK_PACKET:
            return true;
        default:
            return false;
    }
}

// What a key record adds to the key queue:
//  - a press of a polled key is that key; its character is the key's code for Enter, Tab, Space,
//    Backspace and Escape, and kExtendedPrefix then the scan code for an arrow;
//  - any other press that types a character (a letter, one half of a surrogate pair) is that
//    character, and a key that types none and is no modifier (Home, Delete, F1) is
//    kExtendedPrefix then its scan code (the keypad digits of a character entered as a number
//    with Alt held type nothing until Alt is released);
//  - a release is nothing, except the release of Alt that ends a character entered as a number
//    on the keypad, which carries the character;
//  - a record with a repeat count of N is N presses.
Presses FromKeyRecord(const KEY_EVENT_RECORD& key) {
    Presses out;
    const WORD vk = key.wVirtualKeyCode;
    const auto typed = static_cast<char16_t>(key.uChar.UnicodeChar);
    Input::KeyEvent& e = out.event;
    if (!key.bKeyDown) {
        if (vk != VK_MENU || typed == 0) return out;
        e.units[0] = typed;
        e.unitCount = 1;
        out.count = 1;
        return out;
    }
    if (IsPolledKey(vk)) {
        e.key = vk;
        if (const int scan = ArrowScanCode(vk)) {
            e.units[0] = static_cast<char16_t>(kExtendedPrefix);
            e.units[1] = static_cast<char16_t>(scan);
            e.unitCount = 2;
        } else {
            e.units[0] = static_cast<char16_t>(vk);
            e.unitCount = 1;
        }
    } else if (typed != 0) {
        e.units[0] = typed;
        e.unitCount = 1;
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        // A keypad digit that types nothing is part of a number entered with Alt held.
        return out;
    } else if (!IsModifierOrLock(vk) && (key.wVirtualScanCode & 0xFF) != 0) {
        e.units[0] = static_cast<char16_t>(kExtendedPrefix);
        e.units[1] = static_cast<char16_t>(key.wVirtualScanCode & 0xFF);
        e.unitCount = 2;
    } else {
        return out;
    }
    out.count = std::max<unsigned>(key.wRepeatCount, 1);
    return out;
}

struct Backend {
    std::mutex mutex;
    bool opened = false;
    HANDLE input = INVALID_HANDLE_VALUE;  // the console's input, or none
    Input::KeyState keys;
    // Presses read from the console that the full queue could not take yet (a few records'
    // worth at most: no more is read until they are in).
    std::deque<Presses> held;
    // The events of the threads waiting outside the lock, woken when another thread has taken
    // input that they may be waiting for.
    std::vector<HANDLE> waiters;
};

Backend backend;

// The console's input, opened on first use as the console itself (CONIN$), whatever the
// standard input is: the character reads of the C run-time read the console the same way.
void EnsureOpened() {
    if (backend.opened) return;
    backend.opened = true;
    backend.input =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
}

bool HaveInput() { return backend.input != INVALID_HANDLE_VALUE; }

// Moves held presses into the queue while it has room.
void TakeHeld() {
    while (!backend.held.empty() && !backend.keys.Full()) {
        Presses& p = backend.held.front();
        backend.keys.Add(p.event);
        if (--p.count == 0) backend.held.pop_front();
    }
}

// Reads what the console has (never waiting for more) while the queue has room; wakes the other
// waiting threads when anything came. False when the console's input cannot be read.
bool TakeInput() {
    bool took = false;
    bool ok = true;
    for (;;) {
        TakeHeld();
        if (!backend.held.empty() || backend.keys.Full()) break;
        DWORD available = 0;
        if (!::GetNumberOfConsoleInputEvents(backend.input, &available)) {
            ok = false;
            break;
        }
        if (available == 0) break;
        INPUT_RECORD records[kReadBatch];
        const DWORD room = static_cast<DWORD>(Input::KeyState::kCapacity - backend.keys.Size());
        DWORD got = 0;
        if (!::ReadConsoleInputW(backend.input, records, std::min({available, room, kReadBatch}),
                                 &got)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        took = true;
        // Mouse, focus, menu and buffer-size records are passed over.
        for (DWORD i = 0; i < got; ++i)
            if (records[i].EventType == KEY_EVENT) {
                const Presses p = FromKeyRecord(records[i].Event.KeyEvent);
                if (p.count > 0) backend.held.push_back(p);
            }
    }
    if (took)
        for (HANDLE waiter : backend.waiters) ::SetEvent(waiter);
    return ok;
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

}  // namespace

void Sleep(uint32_t milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(backend.mutex);
    EnsureOpened();
    if (!HaveInput()) {
        lock.unlock();
        ::Sleep(milliseconds);
        return;
    }
    for (;;) {
        const bool readable = TakeInput();
        if (backend.keys.WakeNow()) return;
        const DWORD left = MillisecondsUntil(deadline);
        if (left == 0) return;
        // A full queue takes nothing more: the console holds the rest back.
        const bool timedOut = WaitOutsideLock(lock, left, readable && !backend.keys.Full());
        // Nothing came before the deadline: the whole time has passed.
        if (timedOut) return;
    }
}

int16_t GetAsyncKeyState(int virtualKey) {
    std::lock_guard lock(backend.mutex);
    return backend.keys.Query(virtualKey) ? 1 : 0;
}

Handle GetStdHandle(uint32_t which) { return ::GetStdHandle(which); }

bool FlushConsoleInputBuffer(Handle) {
    // What the console still holds came after every press taken from it, so it stays.
    std::lock_guard lock(backend.mutex);
    backend.keys.Discard();
    return true;
}

int GetWch() {
    std::unique_lock lock(backend.mutex);
    EnsureOpened();
    for (;;) {
        const bool readable = HaveInput() && TakeInput();
        if (const auto unit = backend.keys.TakeUnit()) return *unit;
        // No console input to read (none at all, or gone): the Enter that ends text entry, so
        // that an edit ends instead of waiting for ever.
        if (!readable) return kVkReturn;
        WaitOutsideLock(lock, INFINITE, !backend.keys.Full());
    }
}

bool KbHit() {
    std::unique_lock lock(backend.mutex);
    EnsureOpened();
    if (HaveInput()) TakeInput();
    return backend.keys.UnitWaiting();
}

void SetInterruptAsInput(bool) {}

// The loop's wait takes the console's input only; a wake comes at the next tick.
void Wake() {}

uint64_t GetTickCount64() { return ::GetTickCount64(); }

bool ReadInputEvent(InputEvent* event) {
    std::unique_lock lock(backend.mutex);
    EnsureOpened();
    if (HaveInput()) TakeInput();
    auto taken = backend.keys.TakeEvent();
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

}  // namespace Zavlin::Console
