#include <zavlin/components/application.h>

#include <algorithm>

#include <zavlin/components/window.h>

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

Application::~Application() = default;

void Application::AddWindow(Window* window) {
    if (!window) return;
    (window->IsVisible() ? shownWindows : hiddenWindows).push_front(window);
}

void Application::OnVisibilityChanged(Window* window) {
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
    const size_t n = shownWindows.size();
    for (size_t i = 0; i < n && !shownWindows.empty(); ++i) shownWindows.front()->Close();
}

void Application::RemoveWindow(Window* window) {
    EraseFirst(hiddenWindows, window);
    EraseFirst(shownWindows, window);
}

void Application::ForgetWindow(Window* window) {
    hiddenWindows.remove(window);
    shownWindows.remove(window);
}

void Application::Repaint() {
    screenBuffer->Clear();
    for (auto it = shownWindows.rbegin(); it != shownWindows.rend(); ++it)
        (*it)->Draw(screenBuffer.get());
    screenBuffer->Flush();
}

void Application::WriteCell(int x, int y, uint16_t attribute, char16_t character) {
    screenBuffer->WriteCell(x, y, attribute, character);
    Repaint();
}

}  // namespace Zavlin
