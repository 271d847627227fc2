#include <zavlin/components/application.h>
#include <zavlin/components/thread_rule.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "recorder.h"

namespace Zavlin {

namespace {
// Erases the first occurrence only; a list may hold a window twice when a caller registered it
// twice, and each removal then takes out one entry.
bool EraseFirst(std::list<Window*>& list, Window* window) {
    auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The one application of the program, for the thread rule's check.
std::atomic<Application*> current{nullptr};
}  // namespace

void CheckToolkitThreadNow(const char* call) {
    Application* const app = current.load(std::memory_order_relaxed);
    if (!app || app->OnToolkitThread()) return;
    // On the program's ordinary output, where the line stays when the program has ended.
    app->GetScreenBuffer()->GiveConsoleBack();
    std::fprintf(
        stderr,
        "zavlin: %s called from a thread that is not the window loop's; while a loop runs, "
        "call the toolkit from a handler, posted work or a timer (Application::Post, "
        "Invoke), or between Window::Suspend and Resume\n",
        call);
    std::abort();
}

Application::Application() : screenBuffer(std::make_unique<ScreenBuffer>(0, 0)) {
    if (!screenBuffer->HasConsole()) {
        std::string problem = Console::GetLastConsoleError();
        throw ConsoleError(problem.empty() ? "no console to draw on" : problem);
    }
    // Until the first Show: what the program prints meanwhile is shown when it ends.
    Console::HoldProgramOutput(true);
    if (const char* path = std::getenv("ZAVLIN_RECORD"); path && *path)
        recorder = std::make_unique<Recorder>(path, static_cast<int>(screenBuffer->GetWidth()),
                                              static_cast<int>(screenBuffer->GetHeight()));
    current = this;
}

Application::~Application() {
    std::deque<std::function<void()>> dropped;
    std::map<TimerId, Timer> stopped;
    {
        std::lock_guard lock(pendingMutex);
        destroying = true;
        dropped.swap(posted);
        stopped.swap(timers);
    }
    // Outside the guard: a dropped Invoke wakes its caller as it goes.
    dropped.clear();
    stopped.clear();
    if (interruptAsInput) Console::SetInterruptAsInput(false);
    if (suspendAsInput) Console::SetSuspendAsInput(false);
    Application* self = this;
    current.compare_exchange_strong(self, nullptr);
}

bool Application::OnToolkitThread() const { return !ui.LoopRunning() || ui.HeldHere(); }

bool Application::OnLoopThread() const { return ui.OnLoopThread() || ui.HeldHere(); }

bool Application::Post(std::function<void()> work) {
    if (!work) return false;
    {
        std::lock_guard lock(pendingMutex);
        if (destroying) return false;
        posted.push_back(std::move(work));
    }
    Console::Wake();
    return true;
}

bool Application::Invoke(std::function<void()> work) {
    if (!work) return false;
    if (ui.HeldHere() || (!ui.LoopRunning() && std::this_thread::get_id() == madeOn)) {
        std::lock_guard hold(ui);
        work();
        return true;
    }
    // Shared: the queue holds a copy, and dropping it unrun breaks the promise.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    if (!Post([done, work = std::move(work)] {
            try {
                work();
            } catch (...) {
                done->set_exception(std::current_exception());
                return;
            }
            done->set_value();
        }))
        return false;
    try {
        ran.get();
    } catch (const std::future_error& error) {
        if (error.code() != std::future_errc::broken_promise) throw;
        return false;
    }
    return true;
}

TimerId Application::SetTimer(std::chrono::milliseconds interval, std::function<void()> action,
                              bool repeat) {
    if (!action) return 0;
    Timer timer;
    timer.start = Console::GetTickCount64();
    timer.interval = interval.count() < 1 ? 1 : static_cast<uint64_t>(interval.count());
    timer.repeat = repeat;
    // Shared, so that RunPending can hold the action while it runs, even if the action kills its
    // own timer and the map entry goes.
    timer.action = std::make_shared<std::function<void()>>(std::move(action));
    TimerId id = 0;
    {
        std::lock_guard lock(pendingMutex);
        if (destroying) return 0;
        // Incremented before use, so the first id is 1 and 0 stays free to mean no timer.
        id = ++lastTimer;
        timers.emplace(id, std::move(timer));
    }
    // The loop's sleep was measured without this deadline.
    Console::Wake();
    return id;
}

bool Application::KillTimer(TimerId id) {
    std::lock_guard lock(pendingMutex);
    return timers.erase(id) > 0;
}

uint32_t Application::SleepTime(uint32_t limit) {
    std::lock_guard lock(pendingMutex);
    if (!posted.empty()) return 0;
    if (timers.empty()) return limit;
    const uint64_t now = Console::GetTickCount64();
    uint64_t wait = limit;
    for (const auto& entry : timers) {
        if (entry.second.running) continue;
        const uint64_t due = entry.second.Due();
        wait = std::min(wait, due > now ? due - now : 0);
    }
    return static_cast<uint32_t>(wait);
}

bool Application::RunPending() {
    std::deque<std::function<void()>> work;
    std::vector<TimerId> due;
    {
        std::lock_guard lock(pendingMutex);
        work.swap(posted);
        // The clock is read only when there is a timer to compare it with.
        const uint64_t now = timers.empty() ? 0 : Console::GetTickCount64();
        for (auto& [id, timer] : timers) {
            if (timer.running || timer.Due() > now) continue;
            due.push_back(id);
            // The next call on the rhythm, after now: calls that fell behind are not made up.
            timer.calls = (now - timer.start) / timer.interval;
        }
    }
    const bool ran = !work.empty() || !due.empty();
    while (!work.empty()) {
        const std::function<void()> item = std::move(work.front());
        work.pop_front();
        try {
            item();
        } catch (...) {
            // The rest of the batch was promised to run: it goes back first in the queue.
            std::lock_guard lock(pendingMutex);
            if (!destroying)
                posted.insert(posted.begin(), std::make_move_iterator(work.begin()),
                              std::make_move_iterator(work.end()));
            throw;
        }
    }
    for (const TimerId id : due) {
        std::shared_ptr<std::function<void()>> action;
        {
            // A timer stopped by an earlier action of this round is not called any more.
            std::lock_guard lock(pendingMutex);
            const auto it = timers.find(id);
            if (it == timers.end()) continue;
            action = it->second.action;
            if (!it->second.repeat)
                timers.erase(it);
            else
                it->second.running = true;
        }
        // A periodic action that shows a window comes back here in that window's loop: it is not
        // called again until it has returned, and the calls due meanwhile are skipped.
        struct Returned {
            Application& app;
            TimerId id;
            ~Returned() {
                std::lock_guard lock(app.pendingMutex);
                const auto it = app.timers.find(id);
                if (it == app.timers.end() || !it->second.running) return;
                Timer& timer = it->second;
                timer.running = false;
                const uint64_t now = Console::GetTickCount64();
                if (now >= timer.start)
                    timer.calls = std::max(timer.calls, (now - timer.start) / timer.interval);
            }
        } returned{*this, id};
        (*action)();
    }
    return ran;
}

void Application::AddWindow(Window* window) {
    CheckToolkitThread("Application::AddWindow");
    if (!window) return;
    std::lock_guard lock(mutex);
    (window->IsVisible() ? shownWindows : hiddenWindows).push_front(window);
}

void Application::OnVisibilityChanged(Window* window) {
    if (!window) return;
    std::lock_guard hold(ui);
    MoveBetweenLists(window);
}

void Application::MoveBetweenLists(Window* window) {
    std::lock_guard lock(mutex);
    const bool showing = window->IsVisible();
    auto& source = showing ? hiddenWindows : shownWindows;
    auto& destination = showing ? shownWindows : hiddenWindows;
    EraseFirst(source, window);
    if (showing) {
        window->SetFocused(true);
        if (!destination.empty()) destination.front()->SetFocused(false);
    } else {
        window->SetFocused(false);
        if (!source.empty()) source.front()->SetFocused(true);
    }
    destination.push_front(window);
}

void Application::CloseAllWindows() {
    std::lock_guard hold(ui);
    for (Window* window : GetShownWindows()) window->Close();
}

void Application::RemoveWindow(Window* window) {
    std::lock_guard lock(mutex);
    EraseFirst(hiddenWindows, window);
    EraseFirst(shownWindows, window);
}

void Application::ForgetWindow(Window* window) {
    std::lock_guard lock(mutex);
    hiddenWindows.remove(window);
    shownWindows.remove(window);
}

std::list<Window*> Application::GetShownWindows() const {
    std::lock_guard lock(mutex);
    return shownWindows;
}

std::list<Window*> Application::GetHiddenWindows() const {
    std::lock_guard lock(mutex);
    return hiddenWindows;
}

void Application::Repaint() { Repaint(true); }

void Application::Repaint(bool placeCaret) {
    // The windows are drawn from a copy of the list: drawing runs controls' code (an edit box
    // reads typed characters inside its Draw), and a Close from another thread must not wait
    // for it.
    CheckToolkitThread("Application::Repaint");
    std::lock_guard hold(ui);
    std::vector<Window*> bottomToTop;
    {
        std::lock_guard lock(mutex);
        bottomToTop.assign(shownWindows.rbegin(), shownWindows.rend());
    }
    // The layout pass first, every window's, so that nothing is laid out while drawing.
    for (Window* window : bottomToTop) window->UpdateLayout(screenBuffer.get());
    screenBuffer->Clear();
    for (Window* window : bottomToTop) window->Draw(screenBuffer.get());
    // Before the flush: a terminal sends the cursor's move with the frame.
    if (placeCaret) PlaceCaret();
    // A console that can no longer show the picture has been given back: the program hears of
    // it from the loop's Show rather than drawing on where nobody sees it.
    if (!screenBuffer->Flush()) {
        const std::string problem = Console::GetLastConsoleError();
        if (!problem.empty()) throw ConsoleError(problem);
    }
}

Control* Application::GetFocusedControl() const {
    std::lock_guard lock(mutex);
    if (shownWindows.empty()) return nullptr;
    const auto& controls = shownWindows.front()->GetControls();
    if (controls.empty() || !controls.front()->IsFocused() || !controls.front()->IsVisible())
        return nullptr;
    return controls.front();
}

void Application::PlaceCaret() {
    Control* const focus = GetFocusedControl();
    // An edit box being edited has placed and shown its own cursor while it drew.
    if (!focus || focus->TakesTypedInput()) return;
    const Window* window = focus->GetWindow();
    if (!window) return;
    uint32_t left = 0, top = 0;
    window->GetPosition(left, top);
    const CaretCell caret = focus->GetCaret();
    const uint64_t column = uint64_t{left} + caret.x;
    const uint64_t row = uint64_t{top} + caret.y;
    // A caret off the screen (a control placed past it) leaves the cursor where it is.
    if (column >= screenBuffer->GetWidth() || row >= screenBuffer->GetHeight()) return;
    screenBuffer->PlaceCursor(static_cast<int16_t>(column), static_cast<int16_t>(row), cursorShown);
}

void Application::FollowFocus() {
    Control* const focus = GetFocusedControl();
    if (!focus) {
        announced = nullptr;
        return;
    }
    // Typing changes an edit box's text at every key: that is no news of the focus.
    if (focus == announced && focus->TakesTypedInput()) return;
    std::u16string description = focus->Describe();
    if (focus == announced && description == focusDescription) return;
    announced = focus;
    focusDescription = std::move(description);
    onFocusChange.Raise();
}

void Application::LendConsole(const std::function<void()>& work) {
    if (!ui.HeldHere()) {
        // From outside the loops: the loop lends while it runs, so that no step reads or paints
        // meanwhile; with none running, here under the lock.
        if (ui.LoopRunning()) {
            Invoke([this, &work] { Lend(work); });
            return;
        }
        std::lock_guard hold(ui);
        Lend(work);
        return;
    }
    std::lock_guard hold(ui);
    Lend(work);
}

void Application::Lend(const std::function<void()>& work) {
    if (lendDepth > 0) {
        if (work) work();
        return;
    }
    screenBuffer->GiveConsoleBack();
    ++lendDepth;
    const auto takeBack = [this] {
        --lendDepth;
        screenBuffer->TakeConsoleBack();
        // The cursor stays as the program last set it; the next step puts it on the caret.
        Repaint(false);
        if (GetShownWindows().empty()) Console::HoldProgramOutput(true);
    };
    try {
        if (work) work();
    } catch (...) {
        takeBack();
        throw;
    }
    takeBack();
}

void Application::Resize(uint32_t columns, uint32_t rows) { screenBuffer->Resize(columns, rows); }

void Application::SyncSuspend(bool asInput) {
    if (asInput == suspendAsInput) return;
    suspendAsInput = asInput;
    Console::SetSuspendAsInput(asInput);
}

void Application::SyncInterrupt(bool focusTakesIt) {
    const bool handled = focusTakesIt || onInterrupt.HandlerCount() > 0;
    if (handled == interruptAsInput) return;
    interruptAsInput = handled;
    Console::SetInterruptAsInput(handled);
}

void Application::WriteCell(int x, int y, uint16_t attribute, char16_t character) {
    CheckToolkitThread("Application::WriteCell");
    std::lock_guard hold(ui);
    screenBuffer->WriteCell(x, y, attribute, character);
    Repaint();
}

}  // namespace Zavlin
