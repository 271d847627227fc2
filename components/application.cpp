#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/console.h>

#include <algorithm>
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

Application::Application() : screenBuffer(std::make_unique<ScreenBuffer>(0, 0)) {}

Application::~Application() {
    if (interruptAsInput) Console::SetInterruptAsInput(false);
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
    screenBuffer->Clear();
    for (Window* window : bottomToTop) window->Draw(screenBuffer.get());
    screenBuffer->Flush();
}

void Application::Resize(uint32_t columns, uint32_t rows) {
    screenBuffer->Resize(columns, rows);
}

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
