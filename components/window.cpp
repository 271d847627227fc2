#include <zavlin/components/application.h>
#include <zavlin/components/box.h>
#include <zavlin/components/control.h>
#include <zavlin/components/focus_rotation.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>

namespace Zavlin {

namespace {
constexpr uint32_t kTickMs = 150;
}  // namespace

Window::Window(Application* application) : app(application) {
    bounds = {};
    suspended = false;
}

Window::~Window() {
    if (app) app->ForgetWindow(this);
}

void Window::AddControl(Control* control) {
    if (std::find(controls.begin(), controls.end(), control) == controls.end())
        controls.push_back(control);
}

void Window::ComputeBounds(ScreenBuffer* screen) {
    const uint32_t columns = screen->GetWidth();
    const uint32_t rows = screen->GetHeight();
    if (fullScreen) {
        bounds = {0, 0, rows, columns};
    } else if (centered) {
        // A window larger than the screen starts at its edge and is clipped on the far side;
        // the plain difference would wrap around and put it out of sight.
        const uint32_t left = columns > width ? (columns - width) >> 1 : 0;
        const uint32_t top = rows > height ? (rows - height) >> 1 : 0;
        bounds = {left, top, height, width};
    } else {
        bounds = {x, y, height, width};
    }
}

void Window::GetPosition(uint32_t& left, uint32_t& top) const {
    left = bounds.left;
    top = bounds.top;
}

void Window::GetSize(uint32_t& rows, uint32_t& columns) const {
    rows = bounds.height;
    columns = bounds.width;
}

void Window::Draw(ScreenBuffer* screen) {
    ComputeBounds(screen);
    DrawBox(screen, *border, bounds.left, bounds.top, bounds.height, bounds.width, color);
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        (*it)->SetWindow(this);
        (*it)->Draw(screen);
    }
}

void Window::HandleKey(short key) {
    if (controls.empty()) return;
    if (key != Console::kVkTab) {
        controls.front()->HandleKey(key);
        return;
    }
    MoveFocus();
}

void Window::MoveFocus() {
    Control* start = controls.front();
    // The control losing the focus has the first say: an open edit keeps it, a menu bar closes
    // its menus before letting it go.
    if (!start->ReleaseFocusOnTab()) return;
    for (;;) {
        FocusStep();
        Control* front = controls.front();
        if (front == start || front->IsTabStop()) return;
    }
}

void Window::FocusStep() { RotateFocus(controls, Rotation::Forward); }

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
        HandleKey(Console::kVkTab);
    }
    if (app) app->Repaint();
    thread = std::make_unique<std::thread>(&Window::RunLoop, this);
    thread->join();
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
    // In poll order: of keys pressed in the same tick, an earlier one in the order wins.
    for (short key : Console::kPolledKeys) {
        if (Console::GetAsyncKeyState(key) != 0) {
            HandleKey(key);
            return true;
        }
    }
    return false;
}

void Window::Repaint() {
    if (app) app->Repaint();
}

}  // namespace Zavlin
