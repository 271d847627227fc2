// The modal loop of a window: Show, Close and the 150 ms keyboard poll.
#include <iterator>

#include "components/control.h"
#include "components/window.h"
#include "core/application.h"
#include "platform/console.h"

namespace Zavlin {

namespace {
constexpr uint32_t kTickMs = 150;
// A loop thread's deepest path is a handler that shows another window (whose loop runs on a
// thread of its own) or an edit box's input loop: a few kilobytes of stack. 256 KB leaves
// ample room, sanitizer builds included, instead of the system's default of megabytes.
constexpr size_t kLoopStackBytes = 256 * 1024;
// Poll order: an earlier key wins over a later one pressed in the same tick.
constexpr short kPolledKeys[] = {9, 13, 32, 8, 27, 38, 40, 37, 39};
}  // namespace

void Window::Show() {
    if (visible) return;  // already shown: its loop is running or waiting below
    visible = true;
    // Without an application the loop below ends at its first tick instead of crashing here.
    if (app) app->OnVisibilityChanged(this);
    if (!controls.empty()) {
        // Back control to the front, then one Tab: the list is as before and the focus lands on
        // the control that had it (the first focusable one on a first showing).
        Control* last = controls.back();
        controls.pop_back();
        controls.push_front(last);
        last->SetFocused(true);
        HandleKey(9);
    }
    if (app) app->Repaint();
    thread = std::make_unique<Platform::Thread>(kLoopStackBytes, [this] { RunLoop(); });
    thread->Join();
}

void Window::Close() {
    if (!visible) return;
    visible = false;
    if (app) app->OnVisibilityChanged(this);
}

void Window::RunLoop() {
    while (visible) {
        Console::Sleep(kTickMs);
        if (!app) {
            visible = false;
            break;
        }
        if (suspended) continue;
        if (!focused && !app->GetScreenBuffer()->IsDirty()) continue;
        const bool handled = PollKeyboard();
        if (handled || app->GetScreenBuffer()->IsDirty()) app->Repaint();
    }
}

bool Window::PollKeyboard() {
    for (short key : kPolledKeys) {
        if (Console::GetAsyncKeyState(key) != 0) {
            HandleKey(key);
            return true;
        }
    }
    return false;
}

}  // namespace Zavlin
