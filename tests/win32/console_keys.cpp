/*
 * Feeds key presses to the console and measures what arrives. Strokes, made from polled key codes
 * or from text, go in by two routes: as key-down and key-up records written straight to CONIN$, or
 * as a request file that the session's driver turns into X key events. The second route is
 * asynchronous, so a caller that needs the presses in place waits with AwaitPressesInConsole after
 * PressWithX. Tick and ReadUnits consume input through the backend, while PressesInConsole only
 * peeks. A test that must not inherit keys from an earlier one calls ResetKeyboard first.
 */
#include "console_keys.h"

#include <gtest/gtest.h>
#include <zavlin/platform/console.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "support/utf8.h"

namespace Zavlin::Testing {

namespace C = Zavlin::Console;

std::wstring ControlFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"ZAVLIN_CONSOLE_CONTROL", folder, MAX_PATH);
    // On success n excludes the terminator; for a buffer that is too small it is the size needed,
    // terminator included, so n >= MAX_PATH means the buffer holds no usable path. An overlong
    // folder therefore looks the same as an unset variable.
    return n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}

Stroke KeyStroke(int virtualKey) {
    switch (virtualKey) {
        case C::kVkTab:
            return {VK_TAB, 0x0F, u'\t', "Tab"};
        case C::kVkReturn:
            return {VK_RETURN, 0x1C, u'\r', "Return"};
        case C::kVkSpace:
            return {VK_SPACE, 0x39, u' ', "space"};
        case C::kVkBack:
            return {VK_BACK, 0x0E, u'\b', "BackSpace"};
        case C::kVkEscape:
            return {VK_ESCAPE, 0x01, 0x1B, "Escape"};
        case C::kVkUp:
            return {VK_UP, C::kScanUp, 0, "Up", true};
        case C::kVkDown:
            return {VK_DOWN, C::kScanDown, 0, "Down", true};
        case C::kVkLeft:
            return {VK_LEFT, C::kScanLeft, 0, "Left", true};
        case C::kVkRight:
            return {VK_RIGHT, C::kScanRight, 0, "Right", true};
        default:
            // ADD_FAILURE marks the test failed but does not stop it, so the caller goes on with
            // an all-zero stroke.
            ADD_FAILURE() << "no stroke for key " << virtualKey;
            return {};
    }
}

std::vector<Stroke> TextStrokes(const std::u16string& text) {
    std::vector<Stroke> out;
    for (char16_t c : text) {
        switch (c) {
            case u'\r':
                out.push_back(KeyStroke(C::kVkReturn));
                break;
            case u'\t':
                out.push_back(KeyStroke(C::kVkTab));
                break;
            case u' ':
                out.push_back(KeyStroke(C::kVkSpace));
                break;
            case u'\b':
                out.push_back(KeyStroke(C::kVkBack));
                break;
            case 0x1B:
                out.push_back(KeyStroke(C::kVkEscape));
                break;
            default: {
                // A letter key for a-z, as a keyboard has it; any other character as one typed
                // without a key of its own.
                const bool letter = c >= u'a' && c <= u'z';
                // For example 'c' becomes key 'A' + 2 = 'C' with unit 'c', while a capital 'C' or
                // a digit goes as VK_PACKET. The empty X name makes PressWithX send the character
                // itself.
                out.push_back({static_cast<WORD>(letter ? 'A' + (c - u'a') : VK_PACKET), 0, c, ""});
            }
        }
    }
    return out;
}

INPUT_RECORD KeyDown(const Stroke& stroke, WORD repeat) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    k.bKeyDown = TRUE;
    k.wRepeatCount = repeat;
    k.wVirtualKeyCode = stroke.virtualKey;
    k.wVirtualScanCode = stroke.scanCode;
    k.uChar.UnicodeChar = static_cast<WCHAR>(stroke.unit);
    // The enhanced flag is the one state bit set here, so these records never claim that Shift,
    // Ctrl or Alt is held.
    k.dwControlKeyState = stroke.extended ? ENHANCED_KEY : 0;
    return r;
}

INPUT_RECORD KeyUp(const Stroke& stroke) {
    INPUT_RECORD r = KeyDown(stroke);
    r.Event.KeyEvent.bKeyDown = FALSE;
    return r;
}

bool WriteRecords(const std::vector<INPUT_RECORD>& records) {
    // CONIN$ reaches the console's input even when standard input is redirected.
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return false;
    size_t done = 0;
    // The console may take fewer records than offered, so the loop advances by what was written:
    // 10000 records go as 4096, 4096 and 1808 when each call takes its whole chunk. A call that
    // writes nothing ends the loop instead of spinning; records already accepted stay in the
    // console although the result is false.
    while (done < records.size()) {
        DWORD written = 0;
        const DWORD n = static_cast<DWORD>(std::min<size_t>(records.size() - done, 4096));
        if (!WriteConsoleInputW(input, records.data() + done, n, &written) || written == 0) break;
        done += written;
    }
    CloseHandle(input);
    return done == records.size();
}

std::vector<INPUT_RECORD> PressRecords(const std::vector<Stroke>& strokes) {
    std::vector<INPUT_RECORD> records;
    for (const Stroke& s : strokes) {
        records.push_back(KeyDown(s));
        records.push_back(KeyUp(s));
    }
    return records;
}

bool AskDriver(const std::string& request) {
    const std::wstring folder = ControlFolder();
    if (folder.empty()) {
        ADD_FAILURE() << "ZAVLIN_CONSOLE_CONTROL is not set: nobody presses keys";
        return false;
    }
    const std::wstring path = folder + L"\\keys.request";
    // The request is written under another name and then renamed, so the driver cannot pick up a
    // half-written one.
    const std::wstring partial = path + L".partial";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot write the request " << request;
        return false;
    }
    DWORD written = 0;
    WriteFile(file, request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
    CloseHandle(file);
    if (!MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ADD_FAILURE() << "cannot place the request " << request;
        return false;
    }
    // The request counts as served once its file is gone. The wait is counted in sleeps of 10 ms,
    // so 30 s is a lower bound.
    for (int waited = 0; GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
         waited += 10) {
        if (waited >= 30000) {
            ADD_FAILURE() << "the driver did not serve: " << request;
            return false;
        }
        ::Sleep(10);
    }
    return true;
}

bool PressWithX(const std::vector<Stroke>& strokes) {
    // Named keys in one quick burst; characters as UTF-8 in hex, typed by the driver, in order.
    std::string request = "burst";
    for (const Stroke& s : strokes) {
        // Tab followed by U+017E gives "burst Tab text:c5be". Space has an X name, so it goes as a
        // named key and not as text.
        if (!s.xName.empty()) {
            request += " " + s.xName;
            continue;
        }
        request += " text:";
        for (const char c : Utf8(std::u16string(1, s.unit))) {
            // Where char is signed, a byte such as 0xC5 would otherwise widen to a negative int
            // and print as ffffffc5, which does not fit hex.
            const auto byte = static_cast<unsigned char>(c);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", byte);
            request += hex;
        }
    }
    return AskDriver(request);
}

size_t PressesInConsole() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(input, &available) || available == 0) return 0;
    std::vector<INPUT_RECORD> records(available);
    DWORD got = 0;
    // Peeking leaves the records queued, so counting takes nothing from the code under test.
    if (!PeekConsoleInputW(input, records.data(), available, &got)) return 0;
    size_t presses = 0;
    for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        // Releases and bare modifier presses are left out: a Shift key-down has no character and
        // is not polled. A repeat count of 0 still counts as one press.
        if (k.bKeyDown && (k.uChar.UnicodeChar != 0 || C::IsPolledKey(k.wVirtualKeyCode)))
            presses += k.wRepeatCount > 0 ? k.wRepeatCount : 1;
    }
    return presses;
}

bool AwaitPressesInConsole(size_t count) {
    size_t seen = 0;
    // The count is stored before it is compared, so the failure message reports the last one seen.
    for (int waited = 0; (seen = PressesInConsole()) < count; waited += 10) {
        if (waited >= 20000) {
            ADD_FAILURE() << "only " << seen << " of " << count << " presses reached the console";
            return false;
        }
        ::Sleep(10);
    }
    return true;
}

int Tick() {
    C::Sleep(150);
    // The first key that answers ends the scan; keys later in the poll order are not queried in
    // this tick.
    for (short vk : C::kPolledKeys)
        if (C::GetAsyncKeyState(vk) != 0) return vk;
    return 0;
}

std::vector<int> Ticks(int n) {
    std::vector<int> out;
    // Ticks that report nothing stay in the list as 0, so positions match tick numbers.
    for (int i = 0; i < n; ++i) out.push_back(Tick());
    return out;
}

std::u16string ReadUnits(size_t count) {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        // The predicate covers spurious wake-ups and a reader that finished before this wait
        // began.
        if (done.wait_for(lock, std::chrono::seconds(20), [&] { return finished; })) return;
        const Stroke standIn{VK_PACKET, 0, 0xFFFF, ""};
        WriteRecords(PressRecords(std::vector<Stroke>(count, standIn)));
    });
    std::u16string out;
    for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char16_t>(C::GetWch()));
    {
        std::lock_guard lock(m);
        finished = true;
    }
    done.notify_one();
    // The watchdog uses this function's locals by reference, and destroying a joinable std::thread
    // ends the program, so the join must come before the return.
    watchdog.join();
    return out;
}

void ResetKeyboard() {
    ASSERT_TRUE(WriteRecords(PressRecords({KeyStroke(C::kVkReturn)})));
    // Each tick reports one press, in order; the Enter is the last, so once it is reported the
    // next tick reports nothing.
    int last = -1;
    for (int ticks = 0;; ++ticks) {
        ASSERT_LT(ticks, 10000) << "the Enter written to reset the keyboard was never reported";
        const int reported = Tick();
        // An Enter alone proves nothing, as one may be left over from before; only an Enter
        // followed by an empty tick is the last. With a leftover Up the ticks report Up, Return,
        // 0.
        if (reported == 0 && last == C::kVkReturn) break;
        last = reported;
    }
    C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle));
}

}  // namespace Zavlin::Testing
