#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <string>
#include <vector>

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
}  // namespace

Application::Application() : screenBuffer(std::make_unique<ScreenBuffer>(0, 0)) {
    if (!screenBuffer->HasConsole()) {
        std::string problem = Console::GetLastConsoleError();
        throw ConsoleError(problem.empty() ? "no console to draw on" : problem);
    }
}

Application::~Application() {
    {
        std::lock_guard lock(pendingMutex);
        destroying = true;
        posted.clear();
        timers.clear();
    }
    if (interruptAsInput) Console::SetInterruptAsInput(false);
}

bool Application::Post(std::function<void()> work) {
    if (!work) return false;
    {
        std::lock_guard lists(mutex);
        if (shownWindows.empty()) return false;
        std::lock_guard lock(pendingMutex);
        if (destroying) return false;
        posted.push_back(std::move(work));
    }
    Console::Wake();
    return true;
}

TimerId Application::SetTimer(std::chrono::milliseconds interval, std::function<void()> action,
                              bool repeat) {
    if (!action) return 0;
    Timer timer;
    timer.start = Console::GetTickCount64();
    timer.interval = interval.count() < 1 ? 1 : static_cast<uint64_t>(interval.count());
    timer.repeat = repeat;
    timer.action = std::make_shared<std::function<void()>>(std::move(action));
    TimerId id = 0;
    {
        std::lock_guard lock(pendingMutex);
        if (destroying) return 0;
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
        const uint64_t due = entry.second.Due();
        wait = std::min(wait, due > now ? due - now : 0);
    }
    return static_cast<uint32_t>(wait);
}

bool Application::RunPending() {
    std::vector<std::function<void()>> work;
    std::vector<TimerId> due;
    {
        std::lock_guard lock(pendingMutex);
        work.swap(posted);
        // The clock is read only when there is a timer to compare it with.
        const uint64_t now = timers.empty() ? 0 : Console::GetTickCount64();
        for (auto& [id, timer] : timers) {
            if (timer.Due() > now) continue;
            due.push_back(id);
            // The next call on the rhythm, after now: calls that fell behind are not made up.
            timer.calls = (now - timer.start) / timer.interval;
        }
    }
    for (auto& w : work) w();
    for (const TimerId id : due) {
        std::shared_ptr<std::function<void()>> action;
        {
            // A timer stopped by an earlier action of this round is not called any more.
            std::lock_guard lock(pendingMutex);
            const auto it = timers.find(id);
            if (it == timers.end()) continue;
            action = it->second.action;
            if (!it->second.repeat) timers.erase(it);
        }
        (*action)();
    }
    return !work.empty() || !due.empty();
}

void Application::AddWindow(Window* window) {
    if (!window) return;
    std::lock_guard lock(mutex);
    (window->IsVisible() ? shownWindows : hiddenWindows).push_front(window);
}

void Application::OnVisibilityChanged(Window* window) {
    if (!window) return;
    std::lock_guard lock(mutex);
    MoveBetweenLists(window);
}

void Application::MoveBetweenLists(Window* window) {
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
    std::lock_guard lock(mutex);
    const size_t n = shownWindows.size();
    for (size_t i = 0; i < n && !shownWindows.empty(); ++i) shownWindows.front()->Close();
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

void Application::Repaint() {
    // The windows are drawn from a copy of the list: drawing runs controls' code (an edit box
    // reads typed characters inside its Draw), and a Close from another thread must not wait
    // for it.
    std::vector<Window*> bottomToTop;
    {
        std::lock_guard lock(mutex);
        bottomToTop.assign(shownWindows.rbegin(), shownWindows.rend());
    }
    // The layout pass first, every window's, so that nothing is laid out while drawing.
    for (Window* window : bottomToTop) window->UpdateLayout(screenBuffer.get());
    screenBuffer->Clear();
    for (Window* window : bottomToTop) window->Draw(screenBuffer.get());
    screenBuffer->Flush();
}

void Application::LendConsole(const std::function<void()>& work) {
    std::lock_guard lock(lendMutex);
    if (lendDepth > 0) {
        if (work) work();
        return;
    }
    screenBuffer->GiveConsoleBack();
    ++lendDepth;
    const auto takeBack = [this] {
        --lendDepth;
        screenBuffer->TakeConsoleBack();
        Repaint();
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

void Application::SyncInterrupt() {
    const bool handled = onInterrupt.HandlerCount() > 0;
    if (handled == interruptAsInput) return;
    interruptAsInput = handled;
    Console::SetInterruptAsInput(handled);
}

void Application::WriteCell(int x, int y, uint16_t attribute, char16_t character) {
    screenBuffer->WriteCell(x, y, attribute, character);
    Repaint();
}

}  // namespace Zavlin
