#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/box.h>
#include <zavlin/components/control.h>
#include <zavlin/components/control_watch.h>
#include <zavlin/components/focus_rotation.h>
#include <zavlin/components/thread_rule.h>
#include <zavlin/components/window.h>
#include <zavlin/platform/console.h>
#include <zavlin/platform/thread.h>
#include <zavlin/screen/colors.h>
#include <zavlin/screen/screen_buffer.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "recorder.h"

namespace Zavlin {

namespace {
constexpr uint32_t kTickMs = 150;
// A loop thread's deepest path is a handler that shows another window (whose loop runs on a
// thread of its own) or an edit box's input loop: a few kilobytes of stack. 256 KB leaves
// ample room, sanitizer builds included, instead of the system's default of megabytes.
constexpr size_t kLoopStackBytes = size_t{256} * 1024;
}  // namespace

Window::Window(Application* application) : app(application) {
    bounds = {};
    suspended = false;
}

Window::Window(Application& application) : Window(&application) { application.AddWindow(this); }

Window::Window(Application& application, WindowKind kind) : Window(application) {
    SetBorderStyle(2);
    if (kind == WindowKind::Main) {
        fullScreen = true;
        SetColor(Attribute(Colors::kWhite, Colors::kBlue));
    } else {
        centered = sizeFromLayout = closesOnEscape = true;
        SetColor(Attribute(Colors::kBlack, Colors::kGray));
    }
}

Window::~Window() {
    *alive = false;
    if (app) {
        // A suspension of this window from outside ends with it.
        app->ui.Release(this);
        // Closed first, so that the window below takes over as the active one.
        Close();
        app->ForgetWindow(this);
    }
    for (Control* control : controls) {
        Release(control);
        if (control->GetWindow() == this) control->SetWindow(nullptr);
    }
    controls.clear();
    // Nor does any control drawn here that the window does not list keep a pointer to it.
    for (Control* control : std::exchange(pointingHere, {})) control->SetWindow(nullptr);
    // The window's own controls go with it, the last added first.
    while (!owned.empty()) owned.pop_back();
}

void Window::AddControl(Control* control) {
    CheckToolkitThread("Window::AddControl");
    if (!control) return;
    if (std::find(controls.begin(), controls.end(), control) != controls.end()) return;
    controls.push_back(control);
    Hold(control);
}

void Window::RemoveControl(Control* control) {
    CheckToolkitThread("Window::RemoveControl");
    const auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) return;
    const bool hadFocus = it == controls.begin();
    controls.erase(it);
    if (pressed == control) pressed = nullptr;  // a drag whose control is gone goes nowhere
    Release(control);
    // Only the control's own fields are touched: it may be half destroyed already.
    if (control->GetWindow() == this) control->SetWindow(nullptr);
    if (!hadFocus) return;
    control->SetFocused(false);
    if (controls.empty()) return;
    // The next control Tab would stop at; with none, once round and back to the one that
    // followed the removed control.
    for (size_t n = controls.size();
         n > 0 && !(controls.front()->IsTabStop() && controls.front()->IsEnabled()); --n) {
        controls.push_back(controls.front());
        controls.pop_front();
    }
    controls.front()->SetFocused(true);
}

void Window::ComputeBounds(ScreenBuffer* screen) {
    if (!screen) return;
    const uint32_t columns = screen->GetWidth();
    const uint32_t rows = screen->GetHeight();
    uint32_t tall = height, wide = width;
    if (sizeFromLayout && layout) {
        const uint32_t frame = border->IsEnabled() ? 2 : 0;
        const Extent natural = layout->GetNaturalSize();
        wide = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{natural.width} + frame, columns));
        tall = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{natural.height} + frame, rows));
    }
    if (fullScreen) {
        bounds = {0, 0, rows, columns};
    } else if (centered) {
        // A window larger than the screen starts at its edge and is clipped on the far side;
        // the plain difference would wrap around and put it out of sight.
        const uint32_t left = columns > wide ? (columns - wide) >> 1 : 0;
        const uint32_t top = rows > tall ? (rows - tall) >> 1 : 0;
        bounds = {left, top, tall, wide};
    } else {
        bounds = {x, y, tall, wide};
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
    if (!screen) return;
    ComputeBounds(screen);
    DrawBox(screen, *border, bounds.left, bounds.top, bounds.height, bounds.width, color);
    for (Control* control : controls) control->SetWindow(this);
    // The boxes that surround other controls (panels, plain layout boxes) first, so that none
    // blanks what it holds; then, as always, from the back of the list to the front, the
    // focused control last.
    std::vector<Control*> order(controls.rbegin(), controls.rend());
    std::vector<bool> drawn(order.size(), false);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!order[i]->IsBox() || !Surrounds(order[i])) continue;
        order[i]->Draw(screen);
        drawn[i] = true;
    }
    for (size_t i = 0; i < order.size(); ++i)
        if (!drawn[i]) order[i]->Draw(screen);
}

bool Window::Surrounds(const Control* box) const {
    if (!box->IsVisible()) return false;
    const Rect outer = box->GetRect();
    for (const Control* other : controls)
        if (other != box && other->IsVisible() && outer.Contains(other->GetRect())) return true;
    bool holds = false;
    box->ForEachInside([&holds](Control*) { holds = true; });
    return holds;
}

void Window::SetLayout(Arrangement* value) {
    layout = value;
    laidOut.reset();
    if (!layout) return;
    // Every control of the layout, in its order (so Tab follows it), and what panels hold.
    std::function<void(Control*)> list = [this, &list](Control* control) {
        AddControl(control);
        control->ForEachInside(list);
    };
    layout->ForEachControl(list);
}

Rect Window::GetInterior() const {
    const uint32_t frame = border->IsEnabled() ? 1 : 0;
    return {frame, frame, bounds.width > 2 * frame ? bounds.width - 2 * frame : 0,
            bounds.height > 2 * frame ? bounds.height - 2 * frame : 0};
}

void Window::UpdateLayout(ScreenBuffer* screen) {
    if (!screen) return;
    ComputeBounds(screen);
    // What the pass depends on: the interior, and every control's natural size and visibility;
    // it runs again only when one of them changed.
    LayoutState state;
    state.interior = GetInterior();
    const auto note = [&state](const Control* control) {
        state.sizes.push_back(control->GetNaturalSize());
        state.sizes.push_back({control->IsVisible() ? 1u : 0u, 0});
    };
    std::function<void(Control*)> visit = [&](Control* control) {
        note(control);
        control->ForEachInside(visit);
    };
    if (layout) layout->ForEachControl(visit);
    // Panels placed by hand lay out what they hold too.
    std::vector<Control*> holders;
    for (Control* control : controls) {
        // Only a box holds controls (a panel): the others are passed over at once, so a repaint
        // does not walk the layout for each of them.
        if (!control->IsBox()) continue;
        bool holds = false;
        control->ForEachInside([&holds](Control*) { holds = true; });
        if (!holds || (layout && layout->Holds(control))) continue;
        holders.push_back(control);
        note(control);
        state.sizes.push_back({control->GetRect().x, control->GetRect().y});
        state.sizes.push_back({control->GetRect().width, control->GetRect().height});
        control->ForEachInside(visit);
    }
    if (!layout && holders.empty()) return;
    if (laidOut && *laidOut == state) return;
    laidOut = std::move(state);
    if (layout) layout->Place(laidOut->interior);
    for (Control* holder : holders) holder->Place(holder->GetRect());
}

void Window::MoveFocus(Rotation direction) {
    Control* start = controls.front();
    // The control losing the focus has the first say: an open edit keeps it, a menu bar closes
    // its menus before letting it go.
    if (!start->ReleaseFocusOnTab()) return;
    for (;;) {
        RotateFocus(controls, direction);
        Control* front = controls.front();
        if (front == start || front->TakesFocus()) return;
    }
}

bool Window::FocusControl(Control* control) {
    CheckToolkitThread("Window::FocusControl");
    if (!control || !control->TakesFocus()) return false;
    if (std::find(controls.begin(), controls.end(), control) == controls.end()) return false;
    if (controls.front() == control) return true;
    // Ending the edit runs its onChange, which may delete either control, take the target out of
    // the window, hide it, or delete the window: what is held is looked at again afterwards.
    const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
    const ControlWatch target(control);
    controls.front()->FinishEditing();
    if (!*windowAlive || !target || !control->TakesFocus()) return false;
    if (std::find(controls.begin(), controls.end(), control) == controls.end()) return false;
    Control* front = controls.front();
    if (front == control) return true;
    if (!front->ReleaseFocusOnTab()) return false;
    while (controls.front() != control) FocusStep();
    return true;
}

bool Window::PassFocusFromHidden() {
    if (controls.empty()) return false;
    Control* front = controls.front();
    if ((front->IsVisible() && front->IsEnabled()) || !front->IsFocused()) return false;
    // The edit's onChange may delete the window or the control, or take it out (which hands the
    // focus on already).
    const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
    const ControlWatch hidden(front);
    front->FinishEditing();
    if (!*windowAlive) return true;
    if (!hidden || controls.empty() || controls.front() != front) return true;
    for (size_t n = controls.size(); n > 1; --n) {
        FocusStep();
        if (controls.front()->TakesFocus()) return true;
    }
    // No other control takes it: the focus goes round once and stays where it was.
    FocusStep();
    return false;
}

Control* Window::GetControlAt(int column, int row) const {
    for (Control* control : controls)
        if (control->TakesFocus() && control->HitTest(column, row)) return control;
    return nullptr;
}

bool Window::InBounds(int column, int row) const {
    return column >= int64_t{bounds.left} && column < int64_t{bounds.left} + bounds.width &&
           row >= int64_t{bounds.top} && row < int64_t{bounds.top} + bounds.height;
}

bool Window::HandleEvent(const InputEvent& event) {
    switch (event.kind) {
        case InputKind::Resize:
            if (!app) return false;
            app->Resize(event.columns, event.rows);
            return true;
        case InputKind::Paste:
            return !controls.empty() && controls.front()->IsVisible() &&
                   controls.front()->IsEnabled() && controls.front()->HandleEvent(event);
        case InputKind::Mouse:
            return HandleMouse(event);
        case InputKind::Key:
            break;
    }
    if (!event.IsPolledKey()) return DispatchKey(event);
    // One of the nine keys goes through HandleKey, which a window of a program's own may
    // override; the event, modifiers and text included, goes on from there. Nothing here
    // touches the window afterwards: a handler may have deleted it.
    dispatching = event;
    HandleKey(event.key);
    return true;
}

void Window::HandleKey(short key) {
    std::optional<InputEvent> event = std::move(dispatching);
    dispatching.reset();
    if (event && event->key == key) {
        DispatchKey(*event);
    } else {
        DispatchKey(InputEvent::Key(key));
    }
}

bool Window::DispatchKey(const InputEvent& event) {
    // First the window's own bindings, then the hotkeys (Alt plus a letter opens a menu
    // whichever control has the focus).
    if (onKey.Raise(event)) return true;  // a handler may have deleted the window: nothing more
    if (closesOnEscape && event.Is(Console::kVkEscape) &&
        (controls.empty() || !controls.front()->CapturesMouse())) {
        Close();
        return true;
    }
    if (controls.empty()) return false;
    if ((event.modifiers & kAlt) && OfferShortcut(event)) return true;
    const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
    PassFocusFromHidden();
    if (!*windowAlive) return true;  // deleted by the edit's onChange: nothing more
    if (controls.empty()) return false;
    // Then the focused control. With no other control to take the focus, a hidden or disabled
    // one keeps it but gets no keys.
    Control* front = controls.front();
    if (front->IsVisible() && front->IsEnabled() && front->HandleEvent(event)) return true;
    if (!*windowAlive) return true;  // a handler that let the key go on deleted the window
    // Then what nobody took: the window's own keys and the other shortcuts (F10).
    if (event.Is(Console::kVkTab)) {
        MoveFocus();
        return true;
    }
    if (event.Is(Console::kVkTab, kShift)) {
        MoveFocus(Rotation::Backward);
        return true;
    }
    if (event.IsPolledKey()) return false;  // the nine keys are no shortcuts
    if (event.key == 'C' && (event.modifiers & kCtrl) && !(event.modifiers & kAlt)) {
        if (!app || app->onInterrupt.HandlerCount() == 0) return false;
        app->onInterrupt.Raise();
        return true;
    }
    return !(event.modifiers & kAlt) && OfferShortcut(event);
}

bool Window::OfferShortcut(const InputEvent& event) {
    // A copy: a shortcut's handler may change the list (it returns true at once when it ran).
    const std::vector<Control*> candidates(controls.begin(), controls.end());
    for (Control* control : candidates)
        if (control->IsVisible() && control->IsEnabled() && control->HandleShortcut(event))
            return true;
    return false;
}

Control* Window::GetClickTarget(int column, int row) const {
    if (Control* control = GetControlAt(column, row)) return control;
    for (Control* control : controls)
        if (control->IsVisible() && control->IsEnabled() && control->TakesClicks() &&
            control->HitTest(column, row))
            return control;
    return nullptr;
}

bool Window::HandleMouse(const InputEvent& event) {
    if (controls.empty()) return false;
    Control* front = controls.front();
    if (front->IsVisible() && front->IsEnabled() && front->CapturesMouse())
        return front->HandleEvent(event);
    if (event.action == MouseAction::WheelUp || event.action == MouseAction::WheelDown) {
        if (!InBounds(event.x, event.y)) return false;
        Control* target = GetControlAt(event.x, event.y);
        return target && target->HandleEvent(event);
    }
    if (event.action == MouseAction::Move) {
        // A drag: the control the button was pressed on follows it wherever it goes.
        return pressed && pressed->IsVisible() && pressed->IsEnabled() &&
               pressed->HandleEvent(event);
    }
    if (event.button != MouseButton::Left) return false;
    if (event.action == MouseAction::Press) {
        pressValid = InBounds(event.x, event.y);
        pressed = pressValid ? GetClickTarget(event.x, event.y) : nullptr;
        return pressed && pressed->HandleEvent(event);
    }
    if (event.action != MouseAction::Release) return false;
    Control* const start = pressed;
    const bool valid = pressValid;
    pressed = nullptr;
    pressValid = false;
    if (!valid) return false;
    Control* target = InBounds(event.x, event.y) ? GetClickTarget(event.x, event.y) : nullptr;
    if (start && target != start) {
        // The end of a drag that left the control: it hears of the release (off itself, so no
        // click), and nothing else happens.
        if (start->IsVisible() && start->IsEnabled()) start->HandleEvent(event);
        return false;
    }
    if (!InBounds(event.x, event.y)) return false;
    if (!target) {
        // A click on the window's own cells: an edit in progress ends there.
        if (start || !front->TakesTypedInput()) return false;
        front->FinishEditing();
        return true;
    }
    if (target != start) return false;  // pressed on no control: no click
    if (!target->TakesFocus()) {
        // A control that takes clicks but no focus: the focus stays, an edit ends (its onChange
        // may delete the target or the window, or take the target out).
        const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
        const ControlWatch clicked(target);
        if (front != target) front->FinishEditing();
        if (!*windowAlive || !clicked) return true;
        if (std::find(controls.begin(), controls.end(), target) == controls.end()) return true;
        target->HandleEvent(event);
        return true;
    }
    if (target != front && !FocusControl(target)) return false;
    target->HandleEvent(event);
    return true;
}

void Window::FocusStep() { RotateFocus(controls, Rotation::Forward); }

void Window::Show() {
    CheckToolkitThread("Window::Show");
    std::unique_lock<UiLock> hold;
    if (app) hold = std::unique_lock(app->ui);
    if (visible) return;  // already shown: its loop is running or waiting below
    if (closedBeforeShow) {
        // Closed before it was shown (by a worker that was quick): nothing to show.
        closedBeforeShow = false;
        return;
    }
    visible = true;
    // The first window: the program's output goes to the screen again (where windows hide it).
    if (app && app->GetShownWindows().empty()) Console::HoldProgramOutput(false);
    // Without an application the loop below ends at its first tick instead of crashing here.
    if (app) app->MoveBetweenLists(this);
    if (!controls.empty()) {
        // Back control to the front, then one Tab: the list is as before and the focus lands on
        // the control that had it (the first focusable one on a first showing). The Tab's focus
        // step only: a hidden back control handing its focus on first would be a second step.
        Control* last = controls.back();
        controls.pop_back();
        controls.push_front(last);
        last->SetFocused(true);
        MoveFocus();
    }
    if (app) {
        try {
            app->Repaint();
        } catch (...) {
            // A Draw that throws in the first paint: no loop runs, so the window is closed here,
            // as a loop closes it for a later exception.
            visible = false;
            app->MoveBetweenLists(this);
            if (app->GetShownWindows().empty()) Console::HoldProgramOutput(true);
            throw;
        }
    }
    ++loopsRunning;
    // The new loop holds the UI lock for its steps; a handler below that called this waits here
    // without it, and takes it back when the window is closed.
    Application* const application = app;
    const size_t levels = application ? application->ui.UnlockAll() : 0;
    // A thread of this call's own rather than one kept in the window: a loop that is still
    // running (this window closed and shown again from inside it) keeps its thread, and a window
    // deleted while shown leaves no joinable thread object behind.
    // An exception out of a handler ends the loop with the window closed and is thrown again
    // here, on the calling thread: a Show called by a handler below passes it on through that
    // handler, so every loop between ends the same way and the outermost Show throws it.
    std::exception_ptr failure;
    Platform::Thread loop(kLoopStackBytes, [this, &failure] {
        try {
            RunLoop();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    loop.Join();
    if (application) {
        application->ui.Relock(levels);
        // The last window closed: what is printed until the next one is held for the end.
        if (application->GetShownWindows().empty()) Console::HoldProgramOutput(true);
    }
    // The window may be gone by now: nothing here touches it any more.
    if (failure) std::rethrow_exception(failure);
}

void Window::Close() {
    std::unique_lock<UiLock> hold;
    if (app) hold = std::unique_lock(app->ui);
    if (!visible) {
        // A Close that comes before the Show it was meant for, not one more of a closed window
        // whose loop is still ending.
        if (loopsRunning == 0) closedBeforeShow = true;
        return;
    }
    visible = false;
    if (app) app->MoveBetweenLists(this);
    // From outside the toolkit: the sleeping loop ends now, not at its next tick.
    if (!app || !app->ui.OnLoopThread()) Console::Wake();
}

void Window::Suspend() {
    // On the loop thread (or inside a suspension) the flag is enough: the loop looks at it.
    if (!app || app->ui.HeldHere()) {
        suspended = true;
        return;
    }
    // From outside: the lock, once the step in progress has ended, until Resume.
    app->ui.Hold(this);
    suspended = true;
}

void Window::Resume() {
    suspended = false;
    resumed = true;
    if (!app) return;
    const bool outside = app->ui.Release(this) || !app->ui.OnLoopThread();
    if (outside) Console::Wake();
}

void Window::RunLoop() {
    Application* const application = app;
    if (!application) {
        Console::Sleep(kTickMs);
        visible = false;
        --loopsRunning;
        return;
    }
    // A handler run by a step (of this window, of a window shown from it, posted work, a timer)
    // may delete the window: the step touches it no more after that, and the loop looks at the
    // token once, when the step has ended.
    const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
    UiLock& ui = application->ui;
    ui.EnterLoop();
    struct Leave {
        UiLock& ui;
        ~Leave() { ui.LeaveLoop(); }
    } leave{ui};
    // While a thread outside holds the lock (Suspend), the loop sleeps tick by tick.
    const auto lockStep = [&ui] {
        while (!ui.LockStep()) Console::Sleep(kTickMs);
    };
    lockStep();
    std::unique_lock hold(ui, std::adopt_lock);
    ScreenBuffer* const screen = application->GetScreenBuffer();
    // The console keeps every event in the one order from its first ReadInputEvent on; until
    // then a key poll passes events over and drops those that came before the reported press.
    // So the stream is read before the first poll, and what waits there already is handled.
    bool first = true;
    while (visible) {
        if (!first) {
            // An open edit reads what is typed at once, as it comes; otherwise one tick, which
            // input, posted work and a timer's deadline end early. Without the lock: another
            // thread may suspend, lend or close meanwhile.
            const bool typing =
                !controls.empty() && controls.front()->TakesTypedInput() && !suspended;
            const uint32_t wait = focused && !suspended ? application->SleepTime(kTickMs) : kTickMs;
            hold.unlock();
            // Without a sleep only while the last step took input: typed text that no step can
            // take must not keep the loop from ever waiting.
            if (!typing || !tookInput || !Console::KbHit()) Console::Sleep(wait);
            lockStep();
            hold = std::unique_lock(ui, std::adopt_lock);
            if (!visible) break;
        }
        const bool initial = std::exchange(first, false);
        if (suspended) continue;
        const bool takesInput = initial || focused || screen->IsDirty();
        const bool repaint = resumed.exchange(false);
        std::exception_ptr failure;
        bool changed = false;
        try {
            if (takesInput) SyncKeys();
            // Input first, whatever else waits: posted work and timers run after it.
            if (initial)
                changed = DispatchEvent();
            else if (takesInput)
                changed = Step();
            changed = application->RunPending() || changed;
            const bool paint = changed || repaint || screen->IsDirty();
            if (paint) application->Repaint();
            if (paint || initial) application->FollowFocus();
        } catch (...) {
            failure = std::current_exception();
        }
        // The one look at the token: what ran may have deleted the window.
        if (!*windowAlive) {
            if (failure) std::rethrow_exception(failure);
            return;
        }
        // Again before the wait: the keys typed meanwhile are read as the focus now wants them
        // (Ctrl+C copies while an editor has a selection).
        if (!failure && focused) SyncKeys();
        if (failure) {
            --loopsRunning;
            Close();
            std::rethrow_exception(failure);
        }
    }
    --loopsRunning;
}

void Window::SyncKeys() {
    Control* const front = controls.empty() ? nullptr : controls.front();
    const bool usable = front && front->IsVisible() && front->IsEnabled();
    app->SyncInterrupt(usable && front->TakesInterruptKey());
    app->SyncSuspend(usable && front->TakesSuspendKey());
}

bool Window::Step() {
    tookInput = false;
    // A focus handed on is a change to show, even when no input comes.
    const std::shared_ptr<std::atomic<bool>> windowAlive = alive;
    const bool passed = PassFocusFromHidden();
    if (!*windowAlive) return true;
    // While an edit takes typed text the loop does not sleep, so the queue comes first: a key
    // that a test console holds down must not keep what was typed from ever being taken.
    if (!controls.empty() && controls.front()->TakesTypedInput()) {
        Console::InputEvent raw;
        if (Console::ReadInputEvent(&raw)) {
            tookInput = true;
            Record(raw);
            return HandleEvent(InputEvent::FromConsole(raw)) || passed;
        }
    }
    // One event a step, the nine keys in the poll's order when several are down at once. A key
    // that was handled may have run a handler that deleted the window: nothing after it.
    if (PollKeyboard()) return true;
    return DispatchEvent() || passed;
}

bool Window::PollKeyboard() {
    // In poll order: of keys pressed in the same tick, an earlier one in the order wins. The
    // press comes whole, with the modifiers held and the text it types.
    for (short key : Console::kPolledKeys) {
        if (Console::GetAsyncKeyState(key) != 0) {
            // A press taken from the queue, or a key a test console holds down (no input
            // taken: the loop still waits its tick before the next).
            Console::InputEvent raw;
            const bool taken = Console::TakeReportedPress(&raw);
            tookInput = tookInput || taken;
            if (taken) Record(raw);
            HandleEvent(taken ? InputEvent::FromConsole(raw) : InputEvent::Key(key));
            return true;
        }
    }
    return false;
}

bool Window::DispatchEvent() {
    Console::InputEvent raw;
    if (!Console::ReadInputEvent(&raw)) return false;
    tookInput = true;
    Record(raw);
    return HandleEvent(InputEvent::FromConsole(raw));
}

void Window::Record(const Console::InputEvent& raw) {
    if (!app || !app->recorder) return;
    app->recorder->Record(raw, !controls.empty() && controls.front()->HidesTypedText());
}

void Window::Repaint() {
    if (app) app->Repaint();
}

}  // namespace Zavlin
