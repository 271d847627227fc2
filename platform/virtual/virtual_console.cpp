#include <zavlin/platform/virtual_console.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/input/key_state.h"

namespace Zavlin::VirtualConsole {
namespace {

// A scripted key event: a press (with the character it types) or a typed unit, due at atMs.
struct Scripted {
    uint64_t atMs;
    Input::KeyEvent event;
    std::optional<Console::InputEvent> input;  // any other event, in place of `event`
};

struct Hold {
    uint64_t fromMs;
    uint64_t toMs;
};

struct Action {
    uint64_t atMs;
    std::function<void()> run;
};

struct State {
    Console::SmallRect window{0, 0, 79, 24};
    uint64_t now = 0;
    uint64_t lastEventMs = 0;
    uint64_t slackMs = 3000;
    std::deque<Scripted> script;          // ascending times; one time in script order
    std::deque<Input::KeyEvent> untimed;  // typed when a character read wants them
    std::u16string clipboard;             // the system's clipboard, as a test sees it
    bool hasClipboard = false;
    std::map<int, std::vector<Hold>> holds;
    Input::KeyState keys;
    std::vector<Action> actions;  // ascending times
    std::vector<KeyQuery> queries;
    std::vector<Console::CharInfo> picture;
    std::vector<std::u16string> clusters;    // the texts cluster references stand for
    std::vector<Console::CellStyle> styles;  // the styles style references stand for
    Console::Coord pictureSize{0, 0};
    Console::SmallRect lastRegion{0, 0, 0, 0};
    int writes = 0;
    Console::Coord cursor{0, 0};
    Console::CursorInfo cursorInfo{25, true};
    uint16_t textAttribute = 7;
    bool active = false;
    bool outputHeld = false;  // HoldProgramOutput, until the console is given back
    int inputFlushes = 0;
    int buffers = 0;
    std::string refusal;            // while not empty, no screen buffer is made
    std::string problem;            // why the last one was not
    std::string writeRefusal;       // while not empty, no grid is written
    uint64_t wakesWithoutTime = 0;  // early returns in a row at one moment
    bool woken = false;             // Wake was called: the next Sleep returns at once
    bool driven = false;            // time passes only up to `allowed`
    uint64_t allowed = 0;
    bool parked = false;  // a thread waits for time, input or a wake (the driven clock)
    uint64_t parkedUntil = std::numeric_limits<uint64_t>::max();  // the end of its Sleep
    std::function<void()> wakeHook;                               // SetWakeHook
};

// More early returns than this at one moment, with no time passing, is a loop that spins.
constexpr uint64_t kMaxWakesWithoutTime = 100'000;

std::mutex mutex;
std::condition_variable changed;  // the driven clock: a thread parked, or something to go on with
State state;

// The handles are opaque tokens; only their identity matters.
char screenToken;
char inputToken;
char outputToken;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr,
                 "\nvirtual console: %s (virtual time %llu ms, tick %llu)\n"
                 "The scripted run cannot go on; the test program stops here.\n",
                 what.c_str(), static_cast<unsigned long long>(state.now),
                 static_cast<unsigned long long>(state.now / kTickMs));
    std::fflush(stderr);
    std::abort();
}

// Something a parked thread may go on with: it looks again (the lock is held).
void Stir() {
    state.parked = false;
    changed.notify_all();
}

// Waits, the lock held by `lock`, until Stir; the time of the Sleep's end is `until`.
void Park(std::unique_lock<std::mutex>& lock, uint64_t until) {
    state.parked = true;
    state.parkedUntil = until;
    changed.notify_all();
    changed.wait(lock, [] { return !state.parked; });
    state.parkedUntil = std::numeric_limits<uint64_t>::max();
}

void NoteEvent(uint64_t atMs) {
    state.lastEventMs = std::max(state.lastEventMs, atMs);
    if (state.driven) Stir();
}

void Schedule(uint64_t atMs, const Input::KeyEvent& event,
              std::optional<Console::InputEvent> input = std::nullopt) {
    auto at = std::upper_bound(state.script.begin(), state.script.end(), atMs,
                               [](uint64_t t, const Scripted& s) { return t < s.atMs; });
    state.script.insert(at, {atMs, event, std::move(input)});
    NoteEvent(atMs);
}

// A typed unit as the key event a console delivers for it: the code units of Enter, Tab, Space,
// Backspace and Escape are those keys' presses.
Input::KeyEvent TypedEvent(char16_t unit) {
    return {Console::IsMarkedKey(unit) ? unit : 0, {unit, 0}, 1};
}

// The virtual-key code of an extended key's scan code, 0 for none.
int KeyOfScanCode(char16_t scan) {
    for (int key = 1; key < 0x100; ++key)
        if (Console::ExtendedScanCode(key) == scan) return key;
    return 0;
}

// Typed units as the keys a console delivers for them: a surrogate pair is one character, and
// the extended prefix 0 with the scan code after it one key (an arrow, a function key).
std::vector<Input::KeyEvent> TypedEvents(std::u16string_view units) {
    std::vector<Input::KeyEvent> out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            out.push_back({0, {u, units[i + 1]}, 2});
            ++i;
        } else if (u == Console::kExtendedPrefix && i + 1 < units.size()) {
            out.push_back({KeyOfScanCode(units[i + 1]), {u, units[i + 1]}, 2});
            ++i;
        } else {
            out.push_back(TypedEvent(u));
        }
    }
    return out;
}

// What is due by now enters the key queue, while it has room.
void Deliver() {
    while (!state.script.empty() && state.script.front().atMs <= state.now && !state.keys.Full()) {
        const Scripted& next = state.script.front();
        if (next.input) {
            if (next.input->kind == Console::InputKind::Resize)
                state.window = {0, 0, static_cast<int16_t>(next.input->position.X - 1),
                                static_cast<int16_t>(next.input->position.Y - 1)};
            state.keys.Add(*next.input);
        } else {
            state.keys.Add(next.event);
        }
        state.script.pop_front();
    }
}

// The time of the first scripted press of a polled key in (now, limit], if any.
std::optional<uint64_t> NextPress(uint64_t limit) {
    for (const auto& s : state.script) {
        if (s.atMs > limit) break;
        if (s.atMs <= state.now) continue;
        // In the events view every event wakes a loop; before it, presses of polled keys only.
        const bool wakes = s.input ? state.keys.Wakes(*s.input)
                                   : Console::IsPolledKey(s.event.key) || state.keys.EventsView();
        if (wakes) return s.atMs;
    }
    return std::nullopt;
}

}  // namespace

void Reset(Console::SmallRect window) {
    std::lock_guard lock(mutex);
    state = State{};
    state.window = window;
}

void PressKey(int virtualKey, uint64_t atMs) {
    // Any other key is an input event without modifiers: the queue passes a key event of the
    // older form over when it is no polled key.
    if (!Console::IsPolledKey(virtualKey)) {
        PressKey(virtualKey, 0, atMs);
        return;
    }
    std::lock_guard lock(mutex);
    Input::KeyEvent event{virtualKey, {}, 0};
    if (const int scan = Console::ArrowScanCode(virtualKey)) {
        event.units[0] = static_cast<char16_t>(Console::kExtendedPrefix);
        event.units[1] = static_cast<char16_t>(scan);
        event.unitCount = 2;
    } else if (Console::IsMarkedKey(virtualKey)) {
        event.units[0] = static_cast<char16_t>(virtualKey);
        event.unitCount = 1;
    }
    Schedule(atMs, event);
}

void SendEvent(const Console::InputEvent& event, uint64_t atMs) {
    std::lock_guard lock(mutex);
    Input::KeyEvent none;
    Schedule(atMs, none, event);
}

void PressKey(int virtualKey, uint8_t modifiers, uint64_t atMs) {
    Console::InputEvent event;
    event.virtualKey = static_cast<int16_t>(virtualKey);
    event.modifiers = modifiers;
    const bool ctrlOrAlt = modifiers & (Console::kModCtrl | Console::kModAlt);
    if (virtualKey >= 'A' && virtualKey <= 'Z' && !ctrlOrAlt) {
        const bool shift = modifiers & Console::kModShift;
        event.text = std::u16string(1, static_cast<char16_t>(shift ? virtualKey : virtualKey + 32));
    } else if (virtualKey >= 'A' && virtualKey <= 'Z' && (modifiers & Console::kModCtrl) &&
               !(modifiers & Console::kModAlt)) {
        event.text = std::u16string(1, static_cast<char16_t>(virtualKey - 'A' + 1));
    } else if (!ctrlOrAlt &&
               ((virtualKey >= '0' && virtualKey <= '9') ||
                (Console::IsMarkedKey(virtualKey) &&
                 !(virtualKey == Console::kVkTab && (modifiers & Console::kModShift))))) {
        // A digit, or Enter, Tab, Space, Backspace, Escape: their code is their character.
        event.text = std::u16string(1, static_cast<char16_t>(virtualKey));
    }
    SendEvent(event, atMs);
}

void Click(int x, int y, uint64_t atMs, Console::MouseButton button, uint8_t modifiers) {
    Console::InputEvent event;
    event.kind = Console::InputKind::Mouse;
    event.button = button;
    event.modifiers = modifiers;
    event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    event.action = Console::MouseAction::Press;
    SendEvent(event, atMs);
    event.action = Console::MouseAction::Release;
    SendEvent(event, atMs);
}

void Wheel(int x, int y, int notches, uint64_t atMs) {
    Console::InputEvent event;
    event.kind = Console::InputKind::Mouse;
    event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    event.action = notches < 0 ? Console::MouseAction::WheelUp : Console::MouseAction::WheelDown;
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) SendEvent(event, atMs);
}

void Resize(int columns, int rows, uint64_t atMs) {
    Console::InputEvent event;
    event.kind = Console::InputKind::Resize;
    event.position = {static_cast<int16_t>(columns), static_cast<int16_t>(rows)};
    SendEvent(event, atMs);
}

void Paste(const std::u16string& text, uint64_t atMs) {
    Console::InputEvent event;
    event.kind = Console::InputKind::Paste;
    for (size_t at = 0; at < text.size() || (at == 0 && text.empty());) {
        size_t n = std::min(Console::kPasteChunk, text.size() - at);
        // Never cut a surrogate pair in two.
        if (n > 1 && at + n < text.size() && text[at + n - 1] >= 0xD800 &&
            text[at + n - 1] <= 0xDBFF)
            --n;
        event.text = text.substr(at, n);
        SendEvent(event, atMs);
        if (n == 0) break;
        at += n;
    }
}

void HoldKey(int virtualKey, uint64_t fromMs, uint64_t toMs) {
    std::lock_guard lock(mutex);
    state.holds[virtualKey].push_back({fromMs, toMs});
    NoteEvent(toMs);
}

void TypeText(const std::u16string& units) {
    std::lock_guard lock(mutex);
    for (const auto& key : TypedEvents(units)) state.untimed.push_back(key);
    if (state.driven) Stir();
}

void TypeText(const std::u16string& units, uint64_t atMs) {
    std::lock_guard lock(mutex);
    for (const auto& key : TypedEvents(units)) Schedule(atMs, key);
}

int MarksLeftBy(std::u16string_view units) {
    int marks = 0;
    for (short key : Console::kMarkedKeys)
        if (units.find(static_cast<char16_t>(key)) != std::u16string_view::npos) ++marks;
    return marks;
}

void RunAt(uint64_t atMs, std::function<void()> action) {
    std::lock_guard lock(mutex);
    auto at = std::upper_bound(state.actions.begin(), state.actions.end(), atMs,
                               [](uint64_t t, const Action& a) { return t < a.atMs; });
    state.actions.insert(at, {atMs, std::move(action)});
    NoteEvent(atMs);
}

void SetWakeHook(std::function<void()> hook) {
    std::lock_guard lock(mutex);
    state.wakeHook = std::move(hook);
}

void SetScriptSlack(uint64_t ms) {
    std::lock_guard lock(mutex);
    state.slackMs = ms;
}

void DriveClock() {
    std::lock_guard lock(mutex);
    state.driven = true;
    state.allowed = state.now;
}

void AllowTime(uint64_t ms) {
    std::lock_guard lock(mutex);
    if (ms <= state.allowed) return;
    state.allowed = ms;
    Stir();
}

bool AwaitIdle(uint64_t realTimeoutMs, const std::function<bool()>& stopped) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(realTimeoutMs);
    std::unique_lock lock(mutex);
    for (;;) {
        if (state.parked || stopped()) return true;
        // The program's end is no console call, so look again now and then.
        const auto now = Clock::now();
        if (now >= deadline) return false;
        changed.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(2)));
    }
}

uint64_t NextDue() {
    std::lock_guard lock(mutex);
    uint64_t next = state.parked ? state.parkedUntil : std::numeric_limits<uint64_t>::max();
    for (const auto& s : state.script)
        if (s.atMs > state.now) {
            next = std::min(next, s.atMs);
            break;
        }
    for (const auto& a : state.actions)
        if (a.atMs > state.now) {
            next = std::min(next, a.atMs);
            break;
        }
    return next;
}

uint64_t Now() {
    std::lock_guard lock(mutex);
    return state.now;
}

int WriteCount() {
    std::lock_guard lock(mutex);
    return state.writes;
}

Console::Coord PictureSize() {
    std::lock_guard lock(mutex);
    return state.pictureSize;
}

std::vector<Console::CharInfo> Picture() {
    std::lock_guard lock(mutex);
    return state.picture;
}

namespace {
const Console::CharInfo* CellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= state.pictureSize.X || y >= state.pictureSize.Y) return nullptr;
    return &state.picture[static_cast<size_t>(y) * static_cast<size_t>(state.pictureSize.X) +
                          static_cast<size_t>(x)];
}
}  // namespace

char16_t CharAt(int x, int y) {
    std::lock_guard lock(mutex);
    const auto* cell = CellAt(x, y);
    return cell ? cell->Char : u'\0';
}

uint16_t AttributeAt(int x, int y) {
    std::lock_guard lock(mutex);
    const auto* cell = CellAt(x, y);
    return cell ? cell->Attributes : 0;
}

Console::CellStyle StyleAt(int x, int y) {
    std::lock_guard lock(mutex);
    const auto* cell = CellAt(x, y);
    const uint16_t attribute = cell ? cell->Attributes : 0;
    if (Console::IsStyleReference(attribute)) {
        const size_t i = attribute & 0xFFu;
        return i < state.styles.size() ? state.styles[i] : Console::CellStyle{};
    }
    return {Console::kColorKindAnsi | (attribute & 0x0Fu),
            Console::kColorKindAnsi | ((attribute >> 4) & 0x0Fu), 0};
}

std::vector<Console::CellStyle> Styles() {
    std::lock_guard lock(mutex);
    return state.styles;
}

std::u16string RowSlice(int y, int x, int count) {
    std::lock_guard lock(mutex);
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        const auto* cell = CellAt(x + i, y);
        if (!cell) break;
        out.push_back(cell->Char);
    }
    return out;
}

std::u16string Row(int y) { return RowSlice(y, 0, PictureSize().X); }

namespace {
std::u16string TextOf(const Console::CharInfo& cell) {
    if (!Console::IsClusterReference(cell.Char)) return std::u16string(1, cell.Char);
    const size_t i = static_cast<size_t>(cell.Char - Console::kClusterFirst);
    return i < state.clusters.size() ? state.clusters[i] : std::u16string(u"\uFFFD");
}
}  // namespace

std::u16string CellText(int x, int y) {
    std::lock_guard lock(mutex);
    const auto* cell = CellAt(x, y);
    return cell ? TextOf(*cell) : std::u16string();
}

std::u16string ShownRow(int y, int x, int count) {
    std::lock_guard lock(mutex);
    std::u16string out;
    const int end = count < 0 ? state.pictureSize.X : x + count;
    for (; x < end; ++x) {
        const auto* cell = CellAt(x, y);
        if (!cell) break;
        if (cell->Attributes & Console::kCommonLvbTrailingByte) continue;
        out += TextOf(*cell);
    }
    return out;
}

Console::SmallRect LastWriteRegion() {
    std::lock_guard lock(mutex);
    return state.lastRegion;
}

Console::Coord CursorPosition() {
    std::lock_guard lock(mutex);
    return state.cursor;
}

bool CursorVisible() {
    std::lock_guard lock(mutex);
    return state.cursorInfo.bVisible;
}

uint32_t CursorSize() {
    std::lock_guard lock(mutex);
    return state.cursorInfo.dwSize;
}

uint16_t TextAttribute() {
    std::lock_guard lock(mutex);
    return state.textAttribute;
}

bool ScreenBufferActive() {
    std::lock_guard lock(mutex);
    return state.active;
}

bool ProgramOutputHeld() {
    std::lock_guard lock(mutex);
    return state.outputHeld;
}

void RefuseScreenBuffer(const std::string& problem) {
    std::lock_guard lock(mutex);
    state.refusal = problem;
}

void RefuseWrites(const std::string& problem) {
    std::lock_guard lock(mutex);
    state.writeRefusal = problem;
}

int InputFlushCount() {
    std::lock_guard lock(mutex);
    return state.inputFlushes;
}

size_t CharactersLeft() {
    std::lock_guard lock(mutex);
    size_t n = state.keys.UnreadUnits();
    for (const auto& key : state.untimed) n += static_cast<size_t>(key.unitCount);
    for (const auto& s : state.script) n += static_cast<size_t>(s.event.unitCount);
    return n;
}

std::vector<KeyQuery> KeyQueries() {
    std::lock_guard lock(mutex);
    return state.queries;
}

std::vector<uint64_t> QueryTimes(int virtualKey) {
    std::lock_guard lock(mutex);
    std::vector<uint64_t> times;
    for (const auto& q : state.queries)
        if (virtualKey == 0 || q.key == virtualKey) times.push_back(q.timeMs);
    return times;
}

void ForgetKeyQueries() {
    std::lock_guard lock(mutex);
    std::vector<KeyQuery>().swap(state.queries);
}

}  // namespace Zavlin::VirtualConsole

// The console operations, on the state above.
namespace Zavlin::Console {
using VirtualConsole::mutex;
using VirtualConsole::state;

Handle CreateConsoleScreenBuffer(uint32_t, uint32_t, const void*, uint32_t, void*) {
    std::lock_guard lock(mutex);
    state.problem = state.refusal;
    if (!state.refusal.empty()) return nullptr;
    ++state.buffers;
    return &VirtualConsole::screenToken;
}

std::string GetLastConsoleError() {
    std::lock_guard lock(mutex);
    return state.problem;
}

bool SetConsoleActiveScreenBuffer(Handle console) {
    std::lock_guard lock(mutex);
    state.active = console == &VirtualConsole::screenToken;
    if (!state.active) state.outputHeld = false;
    return state.active || console == &VirtualConsole::outputToken;
}

bool CloseHandle(Handle object) { return object == &VirtualConsole::screenToken; }

bool GetConsoleScreenBufferInfo(Handle, ScreenBufferInfo* info) {
    std::lock_guard lock(mutex);
    const auto& w = state.window;
    info->dwSize = {static_cast<int16_t>(w.Right + 1), static_cast<int16_t>(w.Bottom + 1)};
    info->dwCursorPosition = state.cursor;
    info->wAttributes = state.textAttribute;
    info->srWindow = w;
    info->dwMaximumWindowSize = {static_cast<int16_t>(w.Right - w.Left + 1),
                                 static_cast<int16_t>(w.Bottom - w.Top + 1)};
    return true;
}

bool GetConsoleCursorInfo(Handle, CursorInfo* info) {
    std::lock_guard lock(mutex);
    *info = state.cursorInfo;
    return true;
}

bool SetConsoleCursorInfo(Handle, const CursorInfo* info) {
    std::lock_guard lock(mutex);
    state.cursorInfo = *info;
    return true;
}

bool SetConsoleCursorPosition(Handle, Coord position) {
    std::lock_guard lock(mutex);
    state.cursor = position;
    return true;
}

bool SetConsoleTextAttribute(Handle, uint16_t attribute) {
    std::lock_guard lock(mutex);
    state.textAttribute = attribute;
    return true;
}

bool WriteConsoleOutputW(Handle, const CharInfo* buffer, Coord bufferSize, Coord,
                         SmallRect* region) {
    std::lock_guard lock(mutex);
    if (!state.writeRefusal.empty()) {
        // As a console that lost the buffer: the program has the console back.
        state.problem = state.writeRefusal;
        state.active = false;
        state.outputHeld = false;
        return false;
    }
    const size_t count = static_cast<size_t>(std::max<int>(bufferSize.X, 0)) *
                         static_cast<size_t>(std::max<int>(bufferSize.Y, 0));
    state.picture.assign(buffer, buffer + count);
    state.pictureSize = bufferSize;
    state.lastRegion = region ? *region : SmallRect{};
    ++state.writes;
    return true;
}

bool WriteConsoleClusters(Handle, const char16_t* text, const uint32_t* ends, uint32_t count) {
    std::lock_guard lock(mutex);
    state.clusters.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t from = i == 0 ? 0 : ends[i - 1];
        state.clusters.emplace_back(text + from, text + ends[i]);
    }
    return true;
}

bool WriteConsoleStyles(Handle, const CellStyle* styles, uint32_t count) {
    std::lock_guard lock(mutex);
    state.styles.assign(styles, styles + count);
    return true;
}

void HoldProgramOutput(bool hold) {
    std::lock_guard lock(mutex);
    state.outputHeld = hold && state.active;
}

void Wake() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex);
        state.woken = true;
        if (state.driven) VirtualConsole::Stir();
        hook = state.wakeHook;
    }
    // After the wake: the loop is already on its way to the work when the hook sees it.
    if (hook) hook();
}

uint64_t GetTickCount64() {
    std::lock_guard lock(mutex);
    return state.now;
}

namespace {
using VirtualConsole::Action;

// A Sleep that may return at once: the loop has work and no time passes.
bool ReturnsEarly() {
    if (state.woken) {
        state.woken = false;
        if (++state.wakesWithoutTime > VirtualConsole::kMaxWakesWithoutTime)
            VirtualConsole::Fail("a window loop spins: it was woken " +
                                 std::to_string(VirtualConsole::kMaxWakesWithoutTime) +
                                 " times at one moment");
        return true;
    }
    if (state.keys.WakeNow()) {
        if (++state.wakesWithoutTime > VirtualConsole::kMaxWakesWithoutTime)
            VirtualConsole::Fail("a window loop spins: its Sleep returned early " +
                                 std::to_string(VirtualConsole::kMaxWakesWithoutTime) +
                                 " times at one moment");
        return true;
    }
    return false;
}

// The RunAt actions due by now, taken off the list.
std::vector<Action> TakeDueActions() {
    auto& actions = state.actions;
    auto end = std::find_if(actions.begin(), actions.end(),
                            [](const Action& a) { return a.atMs > state.now; });
    std::vector<Action> due(std::make_move_iterator(actions.begin()), std::make_move_iterator(end));
    actions.erase(actions.begin(), end);
    return due;
}

// Runs actions outside the lock: an action may call back into the console.
void RunActions(std::unique_lock<std::mutex>& lock, std::vector<Action>& due) {
    lock.unlock();
    for (auto& action : due) action.run();
    lock.lock();
    VirtualConsole::Deliver();
}
}  // namespace

void Sleep(uint32_t milliseconds) {
    std::unique_lock lock(mutex);
    VirtualConsole::Deliver();
    if (ReturnsEarly()) return;
    state.wakesWithoutTime = 0;
    const uint64_t target = state.now + milliseconds;
    for (;;) {
        const uint64_t stop =
            state.driven ? std::min(target, std::max(state.allowed, state.now)) : target;
        const auto press = state.keys.Full() ? std::nullopt : VirtualConsole::NextPress(stop);
        if (press && state.keys.WakeAllowed()) {
            state.now = *press;
            break;
        }
        state.now = std::max(state.now, stop);
        if (state.now >= target) break;
        // The driven clock stops short of the Sleep's end: what is due now runs, then the
        // thread waits for more time, input or a wake.
        if (auto due = TakeDueActions(); !due.empty()) {
            RunActions(lock, due);
            if (ReturnsEarly()) return;
            continue;
        }
        VirtualConsole::Park(lock, target);
        VirtualConsole::Deliver();
        if (ReturnsEarly()) return;
    }
    if (!state.driven && state.now > state.lastEventMs + state.slackMs)
        VirtualConsole::Fail("a window loop outlived its script: nothing was scripted after " +
                             std::to_string(state.lastEventMs) +
                             " ms and the loop is still running");
    auto due = TakeDueActions();
    RunActions(lock, due);
    state.keys.WakeNow();  // a press that ended the sleep counts as an early return
}

int16_t GetAsyncKeyState(int virtualKey) {
    std::lock_guard lock(mutex);
    VirtualConsole::Deliver();
    bool down = false;
    for (const auto& hold : state.holds[virtualKey])
        if (hold.fromMs <= state.now && state.now < hold.toMs) down = true;
    const bool pressed = state.keys.Query(virtualKey);
    // A held key is no press: it has no event of its own to take.
    if (down && !pressed) state.keys.TakeReported();
    state.queries.push_back({state.now, virtualKey, down || pressed});
    if (down) return static_cast<int16_t>(0x8001);
    return pressed ? 1 : 0;
}

Handle GetStdHandle(uint32_t which) {
    if (which == kStdOutputHandle) return &VirtualConsole::outputToken;
    return which == kStdInputHandle ? &VirtualConsole::inputToken : nullptr;
}

bool FlushConsoleInputBuffer(Handle) {
    std::lock_guard lock(mutex);
    ++state.inputFlushes;
    VirtualConsole::Deliver();
    state.keys.Discard();
    return true;
}

bool KbHit() {
    std::lock_guard lock(mutex);
    VirtualConsole::Deliver();
    if (state.keys.UnitWaiting()) return true;
    // Untimed characters are typed when a read finds nothing else to take.
    if (state.untimed.empty()) return false;
    state.keys.Add(state.untimed.front());
    state.untimed.pop_front();
    return state.keys.UnitWaiting();
}

bool SetClipboardText(const char16_t* text, size_t length) {
    std::lock_guard lock(mutex);
    state.clipboard.assign(text, length);
    state.hasClipboard = true;
    return true;
}

bool GetClipboardText(std::u16string* text) {
    std::lock_guard lock(mutex);
    if (!state.hasClipboard) return false;
    if (text) *text = state.clipboard;
    return true;
}

bool TakeReportedPress(InputEvent* event) {
    std::lock_guard lock(mutex);
    auto taken = state.keys.TakeReported();
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

bool ReadInputEvent(InputEvent* event) {
    std::lock_guard lock(mutex);
    VirtualConsole::Deliver();
    auto taken = state.keys.TakeEvent();
    if (!taken) return false;
    if (event) *event = std::move(*taken);
    return true;
}

// A scripted Ctrl+C is always an event: the in-memory console never ends the program.
void SetInterruptAsInput(bool) {}

// Ctrl+Z is a key there.
void SetSuspendAsInput(bool) {}

int GetWch() {
    std::unique_lock lock(mutex);
    for (;;) {
        VirtualConsole::Deliver();
        if (const auto unit = state.keys.TakeUnit()) return *unit;
        if (!state.untimed.empty()) {
            state.keys.Add(state.untimed.front());
            state.untimed.pop_front();
            continue;
        }
        if (state.driven && (state.script.empty() ||
                             state.script.front().atMs > std::max(state.allowed, state.now))) {
            VirtualConsole::Park(lock, std::numeric_limits<uint64_t>::max());
            continue;
        }
        if (state.script.empty())
            VirtualConsole::Fail("a blocking character read found nothing typed to read");
        // The read waits, in virtual time, for what is typed later.
        state.now = std::max(state.now, state.script.front().atMs);
    }
}

}  // namespace Zavlin::Console
