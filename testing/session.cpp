#include <zavlin/components/application.h>
#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/session.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

namespace Zavlin::Testing {
namespace {

namespace VC = VirtualConsole;

// How much virtual time the end of a session gives the program to close its windows.
constexpr uint64_t kEndingMs = 60'000;

std::string Milliseconds(uint64_t ms) { return std::to_string(ms) + " ms"; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

// Shared with the program's thread, which may outlive the session when it is left behind.
struct Session::Outcome {
    std::atomic<bool> running{false};
    std::exception_ptr failure;  // what the program let out; read once `running` is false
};

// The posts of workers, counted by the console's wake hook on the workers' own threads, which
// wait there while held.
struct Session::Workers {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t arrived = 0;    // posts of workers so far
    uint64_t permitted = 0;  // the posts whose workers may go on
    bool open = false;       // the session has ended: nobody is held
    bool hold = true;        // HoldWorkers
    std::thread::id test, program;
    Application* app = nullptr;

    void Arrive() {
        std::unique_lock lock(mutex);
        if (open) return;
        const std::thread::id me = std::this_thread::get_id();
        if (me == test || me == program) return;
        // Before Start no loop runs: a thread that posts then is a worker the program started
        // early (from a constructor, say), held and counted like any other.
        if (Application* const application = app) {
            lock.unlock();
            // Asked outside the guard: the application takes locks of its own.
            if (application->OnLoopThread()) return;
            lock.lock();
        }
        const uint64_t ticket = ++arrived;
        changed.notify_all();
        changed.wait(lock, [&] { return open || !hold || ticket <= permitted; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

Session::Session(int columns, int rows)
    : outcome(std::make_shared<Outcome>()), workers(std::make_shared<Workers>()) {
    VC::Reset({0, 0, static_cast<int16_t>(columns - 1), static_cast<int16_t>(rows - 1)});
    VC::DriveClock();
    workers->test = std::this_thread::get_id();
    VC::SetWakeHook([held = workers] { held->Arrive(); });
}

Session::~Session() {
    End();
    VC::SetWakeHook({});
}

bool Session::Running() const { return outcome->running.load(); }

Session::Program Session::Start(Application& application, std::function<void()> run) {
    if (program.joinable()) throw Failure("the session's program was started already");
    app = &application;
    step = "Start";
    outcome->running = true;
    {
        std::lock_guard lock(workers->mutex);
        workers->app = app;
    }
    program = std::thread([state = outcome, held = workers, run = std::move(run)] {
        {
            // Known before the program runs, so its own posts are never taken for a worker's.
            std::lock_guard lock(held->mutex);
            held->program = std::this_thread::get_id();
        }
        // An exception let out of a thread would end the test program; the next step reports it.
        try {
            run();
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->running = false;
    });
    Settle();
    return Program(this);
}

void Session::LetWorkersGo() { workers->Open(); }

void Session::HoldWorkers(bool value) {
    std::lock_guard lock(workers->mutex);
    workers->hold = value;
    // Held from their next post on, not from one that has already come.
    if (value) workers->permitted = std::max(workers->permitted, workers->arrived);
    workers->changed.notify_all();
}

uint64_t Session::Arrived() const {
    std::lock_guard lock(workers->mutex);
    return workers->arrived;
}

bool Session::LoopRunning() const {
    // Asked from the test's thread, which holds no lock: false only while no loop runs.
    return app && !app->OnToolkitThread();
}

void Session::End() {
    LetWorkersGo();
    if (!program.joinable()) return;
    auto running = [state = outcome] { return state->running.load(); };
    // The program still shows windows (a step failed, or the test ended early): close them as
    // the user would, again whenever another opens, while virtual time runs on.
    const uint64_t until = VC::Now() + kEndingMs;
    const auto ended = [&running] { return !running(); };
    while (running() && VC::Now() < until) {
        Application* application = app;
        VC::RunAt(VC::Now(), [application] { application->CloseAllWindows(); });
        if (!VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), ended)) break;
        if (!running()) break;
        VC::AllowTime(std::min(VC::NextDue(), VC::Now() + VC::kTickMs));
        VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), ended);
    }
    if (running()) {
        std::fprintf(stderr,
                     "\nzavlin testing: the program did not end when the session closed its "
                     "windows; the screen:\n%s",
                     GetScreen().Print().c_str());
        std::fflush(stderr);
        std::abort();
    }
    program.join();
}

Session& Session::Settle() {
    const auto ended = [state = outcome] { return !state->running.load(); };
    for (;;) {
        // A post that reaches the toolkit while it is waited for has woken the loop before it
        // is counted: one more wait sees its work done. Held workers post a bounded number of
        // times; free ones might go on for ever, so for them the one wait it is.
        const uint64_t before = Arrived();
        if (!VC::AwaitIdle(static_cast<uint64_t>(hangTimeout.count()), ended)) FailHung();
        CheckOutcome();
        if (Arrived() == before) return *this;
        std::lock_guard lock(workers->mutex);
        if (!workers->hold || workers->open) return *this;
    }
}

Session& Session::WaitForPosts(int count, std::chrono::milliseconds within) {
    if (count < 0) throw Failure("WaitForPosts(" + std::to_string(count) + "): no count of posts");
    step = "WaitForPosts(" + std::to_string(count) + ")";
    const uint64_t target = counted + static_cast<uint64_t>(count);
    bool came = false;
    {
        std::unique_lock lock(workers->mutex);
        // The posts before the last one awaited may go on; its worker waits at it.
        if (target > 0) workers->permitted = std::max(workers->permitted, target - 1);
        workers->changed.notify_all();
        came = workers->changed.wait_for(
            lock, within, [&] { return workers->arrived >= target || !outcome->running.load(); });
        came = came && workers->arrived >= target;
    }
    if (!came) {
        const uint64_t arrived = Arrived();
        const std::string got = std::to_string(arrived - std::min(arrived, counted)) + " came";
        CheckOutcome();
        if (!outcome->running)
            Fail("waited for " + std::to_string(count) +
                 " posts of workers, but the program has "
                 "ended (" +
                 got + ")");
        Fail("waited " + Milliseconds(static_cast<uint64_t>(within.count())) +
             " of real time for " + std::to_string(count) + " posts of workers (" + got + ")");
    }
    counted = target;
    return Settle();
}

void Session::CheckOutcome() {
    if (outcome->running || !outcome->failure) return;
    std::string what = "an exception that is no std::exception";
    try {
        std::rethrow_exception(std::exchange(outcome->failure, nullptr));
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Fail("the program ended with an exception during " + step + ": " + what);
}

void Session::FailHung() {
    std::string where;
    if (!outcome->running) {
        where = "the program has ended";
    } else if (LoopRunning()) {
        const auto shown = ShownWindows();
        if (shown.empty()) {
            where =
                "blocked in a window's loop, with no window shown (a handler that goes on "
                "after closing its window?)";
        } else {
            const Area& a = shown.front().area;
            where = "blocked in the loop of the top window (at " + std::to_string(a.x) + ", " +
                    std::to_string(a.y) + ", " + std::to_string(a.columns) + " x " +
                    std::to_string(a.rows) + "), in a handler, posted work or a timer's action";
        }
    } else {
        where =
            "blocked outside every loop: no window's loop runs and the program has not "
            "returned";
    }
    uint64_t held = 0;
    {
        std::lock_guard lock(workers->mutex);
        if (!workers->open && workers->hold && workers->arrived > workers->permitted)
            held = workers->arrived - workers->permitted;
    }
    if (held > 0)
        where += "; " + std::to_string(held) +
                 " worker(s) held after a post, let go now (a handler that waits for a worker "
                 "needs HoldWorkers(false))";
    std::string report = "the step " + step + " did not come to rest within " +
                         Milliseconds(static_cast<uint64_t>(hangTimeout.count())) +
                         " of real time: the program is " + where + " (virtual time " +
                         Milliseconds(VC::Now()) + ")\nthe screen:\n" + GetScreen().Print();
    LetWorkersGo();
    if (outcome->running && !LoopRunning() && program.joinable()) {
        // Nothing of the toolkit runs: the program is left behind and the test goes on.
        program.detach();
        abandoned = true;
        throw Failure(report);
    }
    // A loop that is blocked may be waiting for a worker just let go: the windows are closed
    // as at any failure (End ends the test program when the loop stays blocked).
    End();
    throw Failure(report);
}

// Does not return: it throws, or aborts within End if the program cannot be closed. The report is
// put together first, since End closes the windows and would change the screen it shows.
void Session::Fail(const std::string& what) {
    std::string report = what + " (virtual time " + Milliseconds(VC::Now()) + ")\nthe screen:\n" +
                         GetScreen().Print();
    // The program ends before the failure unwinds the test, which may own its windows.
    End();
    throw Failure(report);
}

void Session::Finish(std::chrono::milliseconds within) {
    step = "Finish";
    // A program that waits for its workers once its windows are closed ends only if they go on.
    LetWorkersGo();
    const uint64_t deadline = VC::Now() + static_cast<uint64_t>(within.count());
    Settle();
    while (outcome->running) {
        if (VC::Now() >= deadline)
            Fail("the program did not end within " +
                 Milliseconds(static_cast<uint64_t>(within.count())));
        VC::AllowTime(std::min(VC::NextDue(), deadline));
        Settle();
    }
    if (program.joinable()) program.join();
    CheckOutcome();
}

void Session::Schedule(const std::string& name, const std::function<void(uint64_t)>& script) {
    step = name;
    if (abandoned)
        throw Failure("the program was left behind, blocked, by an earlier step: nothing takes " +
                      name);
    CheckOutcome();
    if (!outcome->running) Fail("the program is not running: nothing takes the input");
    script(VC::Now());
    Settle();
}

// Each key is pressed and settled before the next name is looked up, so an unknown name throws
// after the keys before it have taken effect.
Session& Session::Press(std::string_view keys) {
    while (!keys.empty()) {
        const size_t blank = keys.find(' ');
        const std::string_view name = keys.substr(0, blank);
        // The last name has no blank after it, and npos + 1 would wrap to 0, remove nothing and
        // loop for ever. Two blanks in a row yield an empty name, which is skipped.
        keys.remove_prefix(blank == std::string_view::npos ? keys.size() : blank + 1);
        if (name.empty()) continue;
        const auto key = KeyNamed(name);
        if (!key) throw Failure("no key is named \"" + std::string(name) + "\"");
        Press(key->virtualKey, key->modifiers);
    }
    return *this;
}

Session& Session::Press(int virtualKey, uint8_t modifiers) {
    Schedule("Press(" + Quoted(KeyName({virtualKey, modifiers})) + ")", [&](uint64_t now) {
        // The nine polled keys alone go the way a console reports them to the poll.
        if (modifiers == 0 && Console::IsPolledKey(virtualKey))
            VC::PressKey(virtualKey, now);
        else
            VC::PressKey(virtualKey, modifiers, now);
    });
    return *this;
}

Session& Session::Type(std::u16string_view text) {
    Schedule("Type(" + Quoted(ToUtf8(text)) + ")",
             [&](uint64_t now) { VC::TypeText(std::u16string(text), now); });
    return *this;
}

// The converted string lives until the whole expression is done, and Type has copied the view's
// text by then.
Session& Session::Type(std::string_view utf8) { return Type(FromUtf8(utf8)); }

Session& Session::Click(int x, int y, Console::MouseButton button, uint8_t modifiers) {
    Schedule("Click(" + std::to_string(x) + ", " + std::to_string(y) + ")",
             [&](uint64_t now) { VC::Click(x, y, now, button, modifiers); });
    return *this;
}

Session& Session::Click(const Control& control, Console::MouseButton button, uint8_t modifiers) {
    const Cell at = PointOf(control);
    return Click(at.x, at.y, button, modifiers);
}

Session& Session::DoubleClick(int x, int y) {
    Schedule("DoubleClick(" + std::to_string(x) + ", " + std::to_string(y) + ")",
             [&](uint64_t now) {
                 VC::Click(x, y, now);
                 VC::Click(x, y, now);
             });
    return *this;
}

Session& Session::DoubleClick(const Control& control) {
    const Cell at = PointOf(control);
    return DoubleClick(at.x, at.y);
}

Session& Session::Drag(Cell from, Cell to) {
    Schedule("Drag(" + std::to_string(from.x) + ", " + std::to_string(from.y) + " to " +
                 std::to_string(to.x) + ", " + std::to_string(to.y) + ")",
             [&](uint64_t now) {
                 Console::InputEvent event;
                 event.kind = Console::InputKind::Mouse;
                 event.button = Console::MouseButton::Left;
                 const auto at = [&event](int x, int y) {
                     event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
                 };
                 at(from.x, from.y);
                 event.action = Console::MouseAction::Press;
                 VC::SendEvent(event, now);
                 // A move at every cell of the way, the longer side a cell a move.
                 event.action = Console::MouseAction::Move;
                 const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
                 for (int i = 1; i <= steps; ++i) {
                     at(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
                     VC::SendEvent(event, now);
                 }
                 at(to.x, to.y);
                 event.action = Console::MouseAction::Release;
                 VC::SendEvent(event, now);
             });
    return *this;
}

Session& Session::Drag(const Control& from, const Control& to) {
    const Cell start = PointOf(from);
    return Drag(start, PointOf(to));
}

Session& Session::Wheel(int x, int y, int notches) {
    Schedule("Wheel(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(notches) + ")",
             [&](uint64_t now) { VC::Wheel(x, y, notches, now); });
    return *this;
}

Session& Session::Resize(int columns, int rows) {
    Schedule("Resize(" + std::to_string(columns) + ", " + std::to_string(rows) + ")",
             [&](uint64_t now) { VC::Resize(columns, rows, now); });
    return *this;
}

Session& Session::Paste(std::u16string_view text) {
    Schedule("Paste(" + Quoted(ToUtf8(text)) + ")",
             [&](uint64_t now) { VC::Paste(std::u16string(text), now); });
    return *this;
}

Session& Session::Paste(std::string_view utf8) { return Paste(FromUtf8(utf8)); }

Session& Session::Send(const Console::InputEvent& event) {
    Schedule("Send", [&](uint64_t now) { VC::SendEvent(event, now); });
    return *this;
}

Session& Session::Run(std::function<void()> action) {
    Schedule("Run", [&](uint64_t now) { VC::RunAt(now, std::move(action)); });
    return *this;
}

Session& Session::Advance(std::chrono::milliseconds duration) {
    step = "Advance(" + Milliseconds(static_cast<uint64_t>(duration.count())) + ")";
    const uint64_t until = VC::Now() + static_cast<uint64_t>(duration.count());
    VC::AllowTime(until);
    Settle();
    return *this;
}

uint64_t Session::Now() const { return VC::Now(); }

Session& Session::WaitUntil(const std::function<bool(const Screen&)>& condition,
                            std::string_view description, std::chrono::milliseconds within) {
    step = "WaitUntil(" + std::string(description) + ")";
    const uint64_t start = VC::Now();
    const uint64_t deadline = start + static_cast<uint64_t>(within.count());
    for (;;) {
        Settle();
        if (condition(GetScreen())) return *this;
        if (!outcome->running)
            Fail("waited for " + std::string(description) + ", but the program has ended");
        if (VC::Now() >= deadline)
            Fail("waited " + Milliseconds(VC::Now() - start) + " for " + std::string(description));
        // Step to the next moment anything happens, so the condition is seen as soon as it holds.
        VC::AllowTime(std::max(VC::Now() + 1, std::min(VC::NextDue(), deadline)));
    }
}

Session& Session::WaitUntilShows(std::u16string_view text, std::chrono::milliseconds within) {
    const std::u16string wanted(text);
    return WaitUntil([wanted](const Screen& s) { return s.Shows(std::u16string_view(wanted)); },
                     "the screen to show \"" + ToUtf8(text) + "\"", within);
}

Session& Session::WaitUntilShows(std::string_view utf8, std::chrono::milliseconds within) {
    return WaitUntilShows(std::u16string_view(FromUtf8(utf8)), within);
}

// Passes at once if the text is not on the screen yet, so a test that expects it to come and go
// waits for it to show first.
Session& Session::WaitUntilGone(std::u16string_view text, std::chrono::milliseconds within) {
    const std::u16string wanted(text);
    return WaitUntil([wanted](const Screen& s) { return !s.Shows(std::u16string_view(wanted)); },
                     "\"" + ToUtf8(text) + "\" to leave the screen", within);
}

Session& Session::WaitUntilGone(std::string_view utf8, std::chrono::milliseconds within) {
    return WaitUntilGone(std::u16string_view(FromUtf8(utf8)), within);
}

Screen Session::GetScreen() const { return Screen::FromConsole(); }

// Relies on the focused control being first in the first shown window, and gives null if the
// control there has no focus. The program's own objects are read from the test's thread without a
// lock, so the program should be at rest, as it is after a call that settles.
const Control* Session::FocusedControl() const {
    if (!app) return nullptr;
    const auto shown = app->GetShownWindows();
    if (shown.empty()) return nullptr;
    const auto& controls = shown.front()->GetControls();
    if (controls.empty() || !controls.front()->IsFocused()) return nullptr;
    return controls.front();
}

Area Session::FocusedArea() const {
    const Control* focused = FocusedControl();
    if (!focused) return {};
    // The geometry getters hand out references to the fields; reading them changes nothing.
    auto* control = const_cast<Control*>(focused);
    // A control's position counts from its window: a window at 10,5 and a control at 2,3 give
    // 12,8.
    uint32_t left = 0, top = 0;
    if (const Window* window = control->GetWindow()) window->GetPosition(left, top);
    return {static_cast<int>(left + control->GetX()), static_cast<int>(top + control->GetY()),
            static_cast<int>(control->GetWidth()), static_cast<int>(control->GetHeight())};
}

Area Session::AreaOf(const Control& control) const {
    const Window* window = control.GetWindow();
    if (!window || !control.IsVisible()) return {};
    uint32_t left = 0, top = 0;
    window->GetPosition(left, top);
    const Rect r = control.GetRect();
    return {static_cast<int>(left + r.x), static_cast<int>(top + r.y), static_cast<int>(r.width),
            static_cast<int>(r.height)};
}

Cell Session::PointOf(const Control& control) const {
    const Area area = AreaOf(control);
    if (area.columns <= 0 || area.rows <= 0)
        throw Failure(
            "the control is not on the screen (hidden, of no size, or never drawn in "
            "a window), so nothing can point at it");
    // The centre for now; a control's caret, once controls have one, is the better aim.
    return {area.x + (area.columns - 1) / 2, area.y + (area.rows - 1) / 2};
}

std::string Session::FocusedText() const {
    const Area area = FocusedArea();
    // Only the top row is read: a control of 20 x 3 cells gives 20 x 1, and no focus gives an
    // empty region.
    return GetScreen().RegionText({area.x, area.y, area.columns, std::min(area.rows, 1)});
}

std::string Session::FocusDescription() const {
    const Control* focused = FocusedControl();
    return focused ? ToUtf8(focused->Describe()) : std::string();
}

Area Session::FocusCaret() const {
    const Control* focused = FocusedControl();
    if (!focused) return {};
    uint32_t left = 0, top = 0;
    if (const Window* window = focused->GetWindow()) window->GetPosition(left, top);
    const CaretCell caret = focused->GetCaret();
    return {static_cast<int>(left + caret.x), static_cast<int>(top + caret.y), 1, 1};
}

std::vector<ShownWindow> Session::ShownWindows() const {
    std::vector<ShownWindow> out;
    if (!app) return out;
    for (const Window* w : app->GetShownWindows()) {
        uint32_t left = 0, top = 0, rows = 0, columns = 0;
        w->GetPosition(left, top);
        // GetSize is given rows before columns, while the area below takes columns before rows.
        w->GetSize(rows, columns);
        out.push_back({w,
                       {static_cast<int>(left), static_cast<int>(top), static_cast<int>(columns),
                        static_cast<int>(rows)}});
    }
    return out;
}

}  // namespace Zavlin::Testing
