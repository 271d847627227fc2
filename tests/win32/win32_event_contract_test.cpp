// The input events' contract (tests/input/event_contract.h) on the Windows console backend, in a
// real console with the toolkit's screen buffer shown, fed two ways: input records written into
// the console (WriteConsoleInputW), keys with their control-key state as the console makes them,
// the mouse and a new window size; and real X key events that wine's console turns into its
// records. Beside it, what the backend does to the console: the buffer fitted to a resized window,
// the input modes while the toolkit has the console, Ctrl+C as input.
//
// A program of its own: the first ReadInputEvent puts the key queue in the events view for the
// rest of the process, and the keyboard contract's tests run without it.
#include <gtest/gtest.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console_keys.h"
#include "input/event_contract.h"
#include "support/utf8.h"

namespace Zavlin::Testing {
namespace {

namespace C = Zavlin::Console;
using Clock = std::chrono::steady_clock;

// The buffer the console shows (the toolkit's, while a ScreenBuffer lives).
class ShownBuffer {
  public:
    ShownBuffer()
        : handle_(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr)) {}
    ~ShownBuffer() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    ShownBuffer(const ShownBuffer&) = delete;
    ShownBuffer& operator=(const ShownBuffer&) = delete;
    HANDLE Get() const { return handle_; }
    CONSOLE_SCREEN_BUFFER_INFO Info() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        EXPECT_TRUE(GetConsoleScreenBufferInfo(handle_, &info));
        return info;
    }

  private:
    HANDLE handle_;
};

DWORD InputMode() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    EXPECT_TRUE(GetConsoleMode(input, &mode));
    return mode;
}

// The control-key state of `modifiers`, and the records of the modifier keys going down or up.
DWORD StateOf(uint8_t modifiers) {
    DWORD state = 0;
    if (modifiers & C::kModShift) state |= SHIFT_PRESSED;
    if (modifiers & C::kModCtrl) state |= LEFT_CTRL_PRESSED;
    if (modifiers & C::kModAlt) state |= LEFT_ALT_PRESSED;
    return state;
}

INPUT_RECORD KeyRecord(WORD vk, DWORD state, char16_t unit, bool down) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = r.Event.KeyEvent;
    k.bKeyDown = down ? TRUE : FALSE;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = vk;
    k.wVirtualScanCode = static_cast<WORD>(C::ExtendedScanCode(vk));
    k.uChar.UnicodeChar = static_cast<WCHAR>(unit);
    k.dwControlKeyState = state;
    return r;
}

// The character the console puts in a key record: the letter (Ctrl: its control code; Alt: the
// letter still), and the codes of Enter, Tab, Space, Backspace and Escape; none for the others.
char16_t UnitOf(int vk, uint8_t modifiers) {
    if (vk >= 'A' && vk <= 'Z') {
        if (modifiers & C::kModCtrl) return static_cast<char16_t>(vk - 'A' + 1);
        return static_cast<char16_t>(modifiers & C::kModShift ? vk : vk + 32);
    }
    return C::IsMarkedKey(vk) ? static_cast<char16_t>(vk) : 0;
}

bool IsNavigationKey(int vk) { return C::ExtendedScanCode(vk) != 0 && vk < C::kVkF1; }

std::vector<INPUT_RECORD> KeyRecords(int vk, uint8_t modifiers) {
    struct Modifier {
        uint8_t bit;
        WORD vk;
    };
    static constexpr Modifier kModifiers[] = {
        {C::kModShift, VK_SHIFT}, {C::kModCtrl, VK_CONTROL}, {C::kModAlt, VK_MENU}};
    std::vector<INPUT_RECORD> records;
    DWORD state = 0;
    for (const Modifier& m : kModifiers)
        if (modifiers & m.bit) {
            state |= StateOf(m.bit);
            records.push_back(KeyRecord(m.vk, state, 0, true));
        }
    const DWORD keyState = state | (IsNavigationKey(vk) ? ENHANCED_KEY : 0);
    const char16_t unit = UnitOf(vk, modifiers);
    records.push_back(KeyRecord(static_cast<WORD>(vk), keyState, unit, true));
    records.push_back(KeyRecord(static_cast<WORD>(vk), keyState, unit, false));
    for (const Modifier& m : kModifiers)
        if (modifiers & m.bit) {
            state &= ~StateOf(m.bit);
            records.push_back(KeyRecord(m.vk, state, 0, false));
        }
    return records;
}

INPUT_RECORD MouseRecord(COORD at, DWORD buttons, DWORD flags) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = at;
    r.Event.MouseEvent.dwButtonState = buttons;
    r.Event.MouseEvent.dwEventFlags = flags;
    return r;
}

DWORD ButtonBit(C::MouseButton button) {
    switch (button) {
        case C::MouseButton::Left:
            return FROM_LEFT_1ST_BUTTON_PRESSED;
        case C::MouseButton::Right:
            return RIGHTMOST_BUTTON_PRESSED;
        case C::MouseButton::Middle:
            return FROM_LEFT_2ND_BUTTON_PRESSED;
        case C::MouseButton::None:
            break;
    }
    return 0;
}

// One step of the toolkit's loop: Sleep(150), the poll of the nine keys, then ReadInputEvent.
std::optional<Seen> Step() {
    C::Sleep(150);
    for (short vk : C::kPolledKeys)
        if (C::GetAsyncKeyState(vk) != 0) return Polled(vk);
    Seen s;
    if (C::ReadInputEvent(&s.event)) return s;
    return std::nullopt;
}

// Steps until `count` things were seen, or nothing came for 5 s.
std::vector<Seen> TakeSeen(size_t count) {
    std::vector<Seen> out;
    auto quietSince = Clock::now();
    while (out.size() < count && Clock::now() - quietSince < std::chrono::seconds(5)) {
        if (auto s = Step()) {
            out.push_back(*s);
            quietSince = Clock::now();
        }
    }
    return out;
}

// Everything left from earlier tests taken, in the events view: an Enter goes in behind it and
// every step is taken until that Enter is polled; the flush then drops it.
void ResetEvents() {
    C::ReadInputEvent(nullptr);
    ASSERT_TRUE(WriteRecords(PressRecords({KeyStroke(C::kVkReturn)})));
    for (int steps = 0;; ++steps) {
        ASSERT_LT(steps, 1000) << "the Enter written to reset the input was never polled";
        const auto s = Step();
        if (s && s->polledKey == C::kVkReturn) break;
    }
    C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle));
}

// Key-down records of keys that are no modifiers, in the console input and not yet read.
size_t KeyDownsInConsole() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(input, &available) || available == 0) return 0;
    std::vector<INPUT_RECORD> records(available);
    DWORD got = 0;
    if (!PeekConsoleInputW(input, records.data(), available, &got)) return 0;
    size_t downs = 0;
    for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
        const WORD vk = records[i].Event.KeyEvent.wVirtualKeyCode;
        if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) ++downs;
    }
    return downs;
}

// Mouse records of a button or the wheel (no moves) in the console input and not yet read.
size_t MouseRecordsInConsole() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(input, &available) || available == 0) return 0;
    std::vector<INPUT_RECORD> records(available);
    DWORD got = 0;
    if (!PeekConsoleInputW(input, records.data(), available, &got)) return 0;
    size_t n = 0;
    for (DWORD i = 0; i < got; ++i)
        if (records[i].EventType == MOUSE_EVENT &&
            !(records[i].Event.MouseEvent.dwEventFlags & MOUSE_MOVED))
            ++n;
    return n;
}

bool AwaitMouseRecordsInConsole(size_t count) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (MouseRecordsInConsole() < count) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "only " << MouseRecordsInConsole() << " of " << count
                          << " mouse records reached the console";
            return false;
        }
        ::Sleep(10);
    }
    return true;
}

// Buffer-size records in the console input and not yet read.
size_t SizeRecordsInConsole() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD available = 0;
    if (!GetNumberOfConsoleInputEvents(input, &available) || available == 0) return 0;
    std::vector<INPUT_RECORD> records(available);
    DWORD got = 0;
    if (!PeekConsoleInputW(input, records.data(), available, &got)) return 0;
    size_t n = 0;
    for (DWORD i = 0; i < got; ++i)
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) ++n;
    return n;
}

bool AwaitKeyDownsInConsole(size_t count) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (KeyDownsInConsole() < count) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "only " << KeyDownsInConsole() << " of " << count
                          << " key presses reached the console";
            return false;
        }
        ::Sleep(10);
    }
    return true;
}

// The window of the shown buffer made `columns` x `rows` at the buffer's origin, the buffer grown
// first when the window would not fit; then the buffer-size record the console reports a change
// of its window with. The backend fits the buffer to the window when it reads the record.
void ResizeWindow(int columns, int rows) {
    ShownBuffer shown;
    const CONSOLE_SCREEN_BUFFER_INFO info = shown.Info();
    const COORD grown{std::max<SHORT>(info.dwSize.X, static_cast<SHORT>(columns)),
                      std::max<SHORT>(info.dwSize.Y, static_cast<SHORT>(rows))};
    if (grown.X != info.dwSize.X || grown.Y != info.dwSize.Y) {
        EXPECT_TRUE(SetConsoleScreenBufferSize(shown.Get(), grown));
    }
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    EXPECT_TRUE(SetConsoleWindowInfo(shown.Get(), TRUE, &window));
    INPUT_RECORD r{};
    r.EventType = WINDOW_BUFFER_SIZE_EVENT;
    r.Event.WindowBufferSizeEvent.dwSize = shown.Info().dwSize;
    EXPECT_TRUE(WriteRecords({r}));
}

// The console's window resized as a user does it, by its X window: wine's console then makes the
// window that size (growing the buffer when it is too small) and reports it with a buffer-size
// record.
void ResizeXWindow(int columns, int rows) {
    const SMALL_RECT w = ShownBuffer().Info().srWindow;
    const size_t before = SizeRecordsInConsole();
    if (!AskDriver("windowsize " + std::to_string(columns) + " " + std::to_string(rows) + " " +
                   std::to_string(w.Right - w.Left + 1) + " " +
                   std::to_string(w.Bottom - w.Top + 1)))
        return;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (SizeRecordsInConsole() <= before) {
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "no buffer-size record came for the window resized to " << columns
                          << "x" << rows;
            return;
        }
        ::Sleep(10);
    }
}

using ResizeFunction = void (*)(int columns, int rows);

SMALL_RECT ShownWindow() { return ShownBuffer().Info().srWindow; }
int Columns(const SMALL_RECT& w) { return w.Right - w.Left + 1; }
int Rows(const SMALL_RECT& w) { return w.Bottom - w.Top + 1; }

// What both drivers share: the toolkit's screen buffer shown, the mouse and the window by
// records, the loop's steps. The window gets its size back at the end, so that every test
// begins with the session's console.
class ConsoleEventDriver : public EventDriver {
  public:
    ConsoleEventDriver() : screen_(std::make_unique<ScreenBuffer>(0, 0)), window_(ShownWindow()) {
        ResetEvents();
    }
    ~ConsoleEventDriver() override {
        const SMALL_RECT now = ShownWindow();
        if (Columns(now) != Columns(window_) || Rows(now) != Rows(window_))
            ResizeWindow(Columns(window_), Rows(window_));
        ResetEvents();
        screen_.reset();
    }
    void Click(int x, int y, C::MouseButton button) override {
        const COORD at = Cell(x, y);
        EXPECT_TRUE(WriteRecords({MouseRecord(at, 0, MOUSE_MOVED),
                                  MouseRecord(at, ButtonBit(button), 0), MouseRecord(at, 0, 0)}));
    }
    void Wheel(int x, int y, int notches) override {
        // The high word: positive turns away from the user (up).
        const auto delta = static_cast<WORD>(static_cast<SHORT>(-notches * WHEEL_DELTA));
        // The pointer goes there first; the wheel's own record counts its cell from the desktop.
        const COORD at = Cell(x, y),
                    desktop{static_cast<SHORT>(at.X + 7), static_cast<SHORT>(at.Y + 3)};
        EXPECT_TRUE(WriteRecords({MouseRecord(at, 0, MOUSE_MOVED),
                                  MouseRecord(desktop, DWORD{delta} << 16, MOUSE_WHEELED)}));
    }
    void Resize(int columns, int rows) override { ResizeWindow(columns, rows); }
    void Paste(const std::u16string&) override { ADD_FAILURE() << "the console has no paste"; }
    std::vector<Seen> Take(size_t count) override { return TakeSeen(count); }
    bool Supports(C::InputKind kind) const override { return kind != C::InputKind::Paste; }

  private:
    // A cell of the window as a position in the buffer, as the console reports it.
    static COORD Cell(int x, int y) {
        const SMALL_RECT window = ShownBuffer().Info().srWindow;
        return COORD{static_cast<SHORT>(window.Left + x), static_cast<SHORT>(window.Top + y)};
    }
    std::unique_ptr<ScreenBuffer> screen_;
    SMALL_RECT window_;
};

class RecordsEventDriver : public ConsoleEventDriver {
  public:
    void Key(int virtualKey, uint8_t modifiers) override {
        EXPECT_TRUE(WriteRecords(KeyRecords(virtualKey, modifiers)));
    }
    void Type(const std::u16string& text) override {
        EXPECT_TRUE(WriteRecords(PressRecords(TextStrokes(text))));
    }
};

// The X name of a key, as xdotool presses it.
std::string XName(int vk) {
    if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk + 32));
    if (vk >= C::kVkF1 && vk <= C::kVkF12) return "F" + std::to_string(vk - C::kVkF1 + 1);
    switch (vk) {
        case C::kVkHome:
            return "Home";
        case C::kVkEnd:
            return "End";
        case C::kVkPrior:
            return "Prior";
        case C::kVkNext:
            return "Next";
        case C::kVkInsert:
            return "Insert";
        case C::kVkDelete:
            return "Delete";
        default:
            return KeyStroke(vk).xName;
    }
}

class XInputEventDriver : public ConsoleEventDriver {
  public:
    // Every event is a request to the X server's driver, a tenth of a second each.
    bool SendsBursts() const override { return false; }
    void Key(int virtualKey, uint8_t modifiers) override {
        std::string name;
        if (modifiers & C::kModCtrl) name += "ctrl+";
        if (modifiers & C::kModAlt) name += "alt+";
        if (modifiers & C::kModShift) name += "shift+";
        name += XName(virtualKey);
        const size_t before = KeyDownsInConsole();
        if (AskDriver("key " + name)) AwaitKeyDownsInConsole(before + 1);
    }
    void Type(const std::u16string& text) override {
        const size_t before = KeyDownsInConsole();
        if (PressWithX(TextStrokes(text))) AwaitKeyDownsInConsole(before + text.size());
    }
    // X buttons: 1 left; 4 and 5 turn the wheel up and down a notch. The right button opens
    // wine's console's own menu, which holds the console until it closes: the other buttons are
    // clicked by records.
    void Click(int x, int y, C::MouseButton button) override {
        if (button != C::MouseButton::Left) return ConsoleEventDriver::Click(x, y, button);
        Mouse(x, y, {"1"}, 2);
    }
    void Wheel(int x, int y, int notches) override {
        const int n = notches < 0 ? -notches : notches;
        Mouse(x, y, std::vector<std::string>(static_cast<size_t>(n), notches < 0 ? "4" : "5"),
              static_cast<size_t>(n));
    }

    void Resize(int columns, int rows) override { ResizeXWindow(columns, rows); }

  private:
    // Clicks the buttons at the cell; each click is `recordsEach` records (or fewer, merged)
    // that have reached the console when this returns.
    void Mouse(int x, int y, const std::vector<std::string>& buttons, size_t records) {
        const SMALL_RECT window = ShownBuffer().Info().srWindow;
        std::string request = "mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                              std::to_string(window.Right - window.Left + 1) + " " +
                              std::to_string(window.Bottom - window.Top + 1);
        for (const std::string& b : buttons) request += " " + b;
        const size_t before = MouseRecordsInConsole();
        if (AskDriver(request)) AwaitMouseRecordsInConsole(before + records);
    }
};

std::unique_ptr<EventDriver> MakeRecordsDriver() { return std::make_unique<RecordsEventDriver>(); }
std::unique_ptr<EventDriver> MakeXInputDriver() { return std::make_unique<XInputEventDriver>(); }

// X input needs the session's driver; a run outside a session has the records only.
std::vector<EventDriverFactory> Drivers() {
    if (ControlFolder().empty()) return {&MakeRecordsDriver};
    return {&MakeRecordsDriver, &MakeXInputDriver};
}

INSTANTIATE_TEST_SUITE_P(Win32, EventContract, ::testing::ValuesIn(Drivers()), [](const auto& c) {
    return std::string(c.param == &MakeRecordsDriver ? "ConsoleRecords" : "XInput");
});

class ToolkitConsole : public ::testing::Test {
  protected:
    void SetUp() override { ResetEvents(); }
};

class ToolkitResize : public ToolkitConsole,
                      public ::testing::WithParamInterface<ResizeFunction> {};

TEST_P(ToolkitResize, FitsTheBufferToTheWindowAndLeavesTheGridAlone) {
    ScreenBuffer screen(0, 0);
    const int width = static_cast<int>(screen.GetWidth()),
              height = static_cast<int>(screen.GetHeight());
    for (auto [columns, rows] :
         {std::pair{width - 20, height - 5}, std::pair{width - 10, height - 2}}) {
        GetParam()(columns, rows);
        EXPECT_EQ(TakeSeen(1), (SeenList{ResizeEv(columns, rows)}));
        const CONSOLE_SCREEN_BUFFER_INFO info = ShownBuffer().Info();
        EXPECT_EQ(info.dwSize.X, columns) << "no scroll bars: the buffer is the window's size";
        EXPECT_EQ(info.dwSize.Y, rows);
        C::ScreenBufferInfo reported{};
        ASSERT_TRUE(C::GetConsoleScreenBufferInfo(ShownBuffer().Get(), &reported));
        EXPECT_EQ(reported.dwSize,
                  (C::Coord{static_cast<int16_t>(columns), static_cast<int16_t>(rows)}));
        // The grid is still the size it was made; the console writes what fits of it.
        screen.WriteCell(0, 0, 0x1F, u'Z');
        screen.Flush();
        screen.WriteCell(1, 0, 0x1F, u'Z');
        screen.Flush();
        EXPECT_EQ(screen.GetWidth(), static_cast<uint32_t>(width));
        EXPECT_EQ(screen.GetHeight(), static_cast<uint32_t>(height));
    }
    GetParam()(width, height);
    EXPECT_EQ(TakeSeen(1), (SeenList{ResizeEv(width, height)}));
}

std::vector<ResizeFunction> Resizes() {
    if (ControlFolder().empty()) return {&ResizeWindow};
    return {&ResizeWindow, &ResizeXWindow};
}

INSTANTIATE_TEST_SUITE_P(Win32, ToolkitResize, ::testing::ValuesIn(Resizes()), [](const auto& c) {
    return std::string(c.param == &ResizeWindow ? "ConsoleCalls" : "XWindow");
});

// The console's window made 30 x 8 alone, its buffer left as it was (the console writes no
// buffer-size record for that): a resize all the same once the loop waits, and the buffer is
// fitted to the window, so nothing the toolkit draws lies outside what the window shows.
TEST_F(ToolkitConsole, AWindowMadeSmallerWithoutItsBufferIsAResize) {
    ScreenBuffer screen(0, 0);
    const SMALL_RECT before = ShownWindow();
    const COORD buffer = ShownBuffer().Info().dwSize;
    const SMALL_RECT small{0, 0, 29, 7};
    ASSERT_TRUE(SetConsoleWindowInfo(ShownBuffer().Get(), TRUE, &small));
    const CONSOLE_SCREEN_BUFFER_INFO shrunk = ShownBuffer().Info();
    ASSERT_EQ(Columns(shrunk.srWindow), 30);
    ASSERT_EQ(Rows(shrunk.srWindow), 8);
    ASSERT_EQ(shrunk.dwSize.X, buffer.X) << "the buffer as it was";
    ASSERT_EQ(shrunk.dwSize.Y, buffer.Y);
    ASSERT_EQ(SizeRecordsInConsole(), 0u) << "no record of the change";
    C::Sleep(20);
    EXPECT_EQ(TakeSeen(1), (SeenList{ResizeEv(30, 8)}));
    const CONSOLE_SCREEN_BUFFER_INFO fitted = ShownBuffer().Info();
    EXPECT_EQ(fitted.dwSize.X, 30) << "the buffer is the window's size";
    EXPECT_EQ(fitted.dwSize.Y, 8);
    EXPECT_EQ(fitted.srWindow.Left, 0);
    EXPECT_EQ(fitted.srWindow.Top, 0);
    ResizeWindow(Columns(before), Rows(before));
    EXPECT_EQ(TakeSeen(1), (SeenList{ResizeEv(Columns(before), Rows(before))}));
}

TEST_F(ToolkitConsole, TheInputModesAreTheToolkitsWhileItHasTheConsole) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // The input calls of earlier tests took the console; a buffer given back gives it back.
    { ScreenBuffer given(0, 0); }
    const DWORD before = InputMode();
    // A mode the toolkit would never set, to see it come back.
    const DWORD own = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                      ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS;
    ASSERT_TRUE(SetConsoleMode(input, own));
    {
        ScreenBuffer screen(0, 0);
        const DWORD mode = InputMode();
        const DWORD wanted = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_PROCESSED_INPUT;
        EXPECT_EQ(mode & wanted, wanted) << std::hex << mode;
        const DWORD unwanted = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE |
                               ENABLE_VIRTUAL_TERMINAL_INPUT;
        EXPECT_EQ(mode & unwanted, 0u) << std::hex << mode;
        C::SetInterruptAsInput(true);
        EXPECT_EQ(InputMode() & ENABLE_PROCESSED_INPUT, 0u);
        C::SetInterruptAsInput(false);
        EXPECT_NE(InputMode() & ENABLE_PROCESSED_INPUT, 0u);
    }
    EXPECT_EQ(InputMode(), own) << "the console's own modes once the buffer is given back";
    SetConsoleMode(input, before);
}

// The character and attribute of a cell of the buffer the console shows.
std::pair<wchar_t, WORD> ShownCell(SHORT x, SHORT y) {
    ShownBuffer shown;
    wchar_t c = 0;
    WORD attribute = 0;
    DWORD n = 0;
    EXPECT_TRUE(ReadConsoleOutputCharacterW(shown.Get(), &c, 1, {x, y}, &n));
    EXPECT_TRUE(ReadConsoleOutputAttribute(shown.Get(), &attribute, 1, {x, y}, &n));
    return {c, attribute};
}

// Lent to another program, the console shows the buffer it showed before, with its own input
// modes; taken back, the toolkit's buffer and modes again.
TEST_F(ToolkitConsole, ALentConsoleIsTheConsolesOwnUntilItIsTakenBack) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    { ScreenBuffer given(0, 0); }
    const DWORD before = InputMode();
    const DWORD own = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                      ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;
    ASSERT_TRUE(SetConsoleMode(input, own));
    {
        ScreenBuffer screen(0, 0);
        screen.WriteCell(0, 0, 0x5E, u'Z');
        screen.Flush();
        const DWORD toolkit = InputMode();
        const auto drawn = std::make_pair(L'Z', WORD{0x5E});
        ASSERT_EQ(ShownCell(0, 0), drawn);
        screen.GiveConsoleBack();
        EXPECT_EQ(InputMode(), own) << "line input and echo for the other program";
        EXPECT_NE(ShownCell(0, 0), drawn) << "the buffer shown before the toolkit's";
        screen.TakeConsoleBack();
        EXPECT_EQ(InputMode(), toolkit);
        EXPECT_EQ(ShownCell(0, 0), drawn);
    }
    EXPECT_EQ(InputMode(), own);
    SetConsoleMode(input, before);
}

struct WakeCase {
    const char* name;
    void (*send)();
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class SleepWakes : public ToolkitConsole, public ::testing::WithParamInterface<WakeCase> {};

// In the events view the toolkit's loop handles every event when it comes, not at its next tick.
TEST_P(SleepWakes, ForAnyEventOnceTheQueueIsInTheEventsView) {
    ScreenBuffer screen(0, 0);
    const SMALL_RECT window = ShownWindow();
    std::thread sender(GetParam().send);
    const auto start = Clock::now();
    C::Sleep(60'000);
    const auto slept = Clock::now() - start;
    sender.join();
    EXPECT_LT(slept, std::chrono::seconds(30));
    const auto seen = TakeSeen(1);
    EXPECT_EQ(seen.size(), 1u);
    if (Columns(ShownWindow()) != Columns(window) || Rows(ShownWindow()) != Rows(window)) {
        ResizeWindow(Columns(window), Rows(window));
        TakeSeen(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, SleepWakes,
    ::testing::Values(
        WakeCase{"CtrlLetter", [] { EXPECT_TRUE(WriteRecords(KeyRecords('S', C::kModCtrl))); }},
        WakeCase{"FunctionKey", [] { EXPECT_TRUE(WriteRecords(KeyRecords(C::kVkF1 + 1, 0))); }},
        WakeCase{"Click",
                 [] {
                     EXPECT_TRUE(WriteRecords({MouseRecord({2, 2}, FROM_LEFT_1ST_BUTTON_PRESSED, 0),
                                               MouseRecord({2, 2}, 0, 0)}));
                 }},
        WakeCase{"Wheel",
                 [] {
                     EXPECT_TRUE(WriteRecords({MouseRecord(
                         {2, 2}, DWORD{static_cast<WORD>(WHEEL_DELTA)} << 16, MOUSE_WHEELED)}));
                 }},
        WakeCase{"Resize",
                 [] {
                     const SMALL_RECT w = ShownWindow();
                     ResizeWindow(Columns(w) - 4, Rows(w) - 2);
                 }}),
    [](const auto& c) { return std::string(c.param.name); });

// What the loop saw, as text: typed characters as they are, a paste in brackets, a polled key as
// <key>.
std::u16string Transcript(const std::vector<Seen>& seen) {
    std::u16string out;
    for (const Seen& s : seen) {
        if (s.polledKey) {
            out += u"<" + std::u16string(1, static_cast<char16_t>(u'0' + s.polledKey % 10)) + u">";
        } else if (s.event.kind == C::InputKind::Paste) {
            out += u"[" + s.event.text + u"]";
        } else {
            out += s.event.text;
        }
    }
    return out;
}

struct PasteCase {
    const char* name;
    std::u16string written;  // as key records, all at once
    size_t steps;
    std::u16string seen;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class ConsolePaste : public ToolkitConsole, public ::testing::WithParamInterface<PasteCase> {};

// The console writes a paste as a key press and release per character, all at once: a line
// break between pasted characters is pasted text, not an Enter, however short the paste; one at
// the very end or the very start, and Enters pressed on their own, stay the key (polled: <3>,
// VK_RETURN % 10).
TEST_P(ConsolePaste, LineBreaksBetweenPastedCharactersArePasted) {
    ASSERT_TRUE(WriteRecords(PressRecords(TextStrokes(GetParam().written))));
    EXPECT_EQ(Utf8(Transcript(TakeSeen(GetParam().steps))), Utf8(GetParam().seen));
}

INSTANTIATE_TEST_SUITE_P(
    Records, ConsolePaste,
    ::testing::Values(PasteCase{"Lines", u"abcdefgh\rijklmnop\r\rqrstuvwx\r", 28,
                                u"abcdefgh[\r]ijklmnop[\r][\r]qrstuvwx<3>"},
                      PasteCase{"EnterKeysOnly", std::u16string(20, u'\r'), 20,
                                u"<3><3><3><3><3><3><3><3><3><3><3><3><3><3><3><3><3><3><3><3>"},
                      PasteCase{"FewKeys", u"ab\rcd", 5, u"ab[\r]cd"},
                      PasteCase{"FewKeysEndingInALineBreak", u"ab\r", 3, u"ab<3>"},
                      PasteCase{"ALineBreakFirst", u"\rab", 3, u"<3>ab"}),
    [](const auto& c) { return std::string(c.param.name); });

// Ctrl+C asked for as input: with processed input off the console passes it on as a key record,
// and it comes as a key event like any other.
TEST_F(ToolkitConsole, CtrlCAsInputIsAKeyEvent) {
    ScreenBuffer screen(0, 0);
    C::SetInterruptAsInput(true);
    ASSERT_TRUE(WriteRecords(KeyRecords('C', C::kModCtrl)));
    EXPECT_EQ(TakeSeen(1), (SeenList{KeyEv('C', C::kModCtrl, u"\x03")}));
    if (!ControlFolder().empty()) {
        const size_t before = KeyDownsInConsole();
        if (AskDriver("key ctrl+c")) AwaitKeyDownsInConsole(before + 1);
        const auto seen = TakeSeen(1);
        ASSERT_EQ(seen.size(), 1u) << "the real Ctrl+C";
        EXPECT_EQ(seen[0].event.virtualKey, 'C');
        EXPECT_EQ(seen[0].event.modifiers & (C::kModCtrl | C::kModAlt), C::kModCtrl);
        EXPECT_EQ(seen[0].event.text, u"\x03");
    }
    C::SetInterruptAsInput(false);
}

}  // namespace
}  // namespace Zavlin::Testing
