#include "components/window.h"

#include <algorithm>

#include "components/box.h"
#include "components/control.h"
#include "core/application.h"
#include "core/screen_buffer.h"

namespace Zavlin {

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
    if (key != 9) {
        controls.front()->HandleKey(key);
        return;
    }
    MoveFocus();
}

void Window::FocusStep() {
    Control* moved = controls.front();
    controls.pop_front();
    controls.push_back(moved);
    moved->SetFocused(false);
    controls.front()->SetFocused(true);
}

void Window::Repaint() {
    if (app) app->Repaint();
}

}  // namespace Zavlin
