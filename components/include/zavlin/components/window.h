// A top-level window: a framed rectangle of the screen holding an ordered list of controls whose
// front element has the focus. Every window is modal: Show runs its loop on a thread of its own
// and returns when the window has been closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>

#include <zavlin/components/component.h>
#include <zavlin/components/control.h>

namespace Zavlin {

class Application;

struct Bounds {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t height = 0;
    uint32_t width = 0;
};

// Threads: Suspend, Resume and Close may be called from any thread, and the loop picks the change
// up at its next tick. Everything else is for the thread that runs toolkit code: the one that
// builds the windows before the first Show, then the loop thread of the top window (its handlers).
class Window : public Component, public ControlHolder {
  public:
    explicit Window(Application* app);
    // Takes every entry of the window off its application's lists, so no dangling pointer stays
    // behind, even of a window that was registered twice. A window may be deleted while it is
    // shown, even by a handler running in its own loop or in the loop of a window above it: it
    // is closed first (the window below becomes active), its loop ends at its next step without
    // touching the window again, and the Show that started that loop returns. It must not be
    // deleted from another thread while toolkit code runs.
    ~Window() override;

    // Null, or a control already listed, changes nothing.
    void AddControl(Control* control);
    // Takes the control out of the list (no effect on one that is not in it). When it had the
    // focus, the focus goes on to the next control by the Tab rules, as if Tab had been pressed.
    // Safe from the control's own handler; a control that is deleted is taken out by itself.
    void RemoveControl(Control* control);
    void ForgetControl(Control* control) override { RemoveControl(control); }
    // Null changes nothing.
    void ComputeBounds(ScreenBuffer* screen);
    void GetPosition(uint32_t& left, uint32_t& top) const;
    void GetSize(uint32_t& height, uint32_t& width) const;
    void SetFullScreen(bool value) { fullScreen = value; }
    bool IsFullScreen() const { return fullScreen; }
    void SetCentered(bool value) { centered = value; }
    bool IsCentered() const { return centered; }
    void Suspend() { suspended = true; }
    void Resume() { suspended = false; }
    bool IsSuspended() const { return suspended; }

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    void Repaint();

    // The modal loop. Show on a visible window and Close on a hidden one do nothing. A window
    // closed and shown again before its loop has ended (by a handler of its own, or of a window
    // above it) is shown again: the new Show runs a loop of its own on top of the old one, which
    // ends when it gets control back and finds the window closed.
    void Show();
    void Close();
    void RunLoop();
    bool PollKeyboard();

    const std::list<Control*>& GetControls() const { return controls; }
    Application* GetApplication() const { return app; }

  private:
    // Tab: one or more focus steps by the window's focus rules.
    void MoveFocus();
    // Front control to the back, focus flag handed to the new front.
    void FocusStep();

    std::atomic<bool> suspended = false;
    Bounds bounds;
    Application* app = nullptr;
    std::list<Control*> controls;
    // False once the window is destroyed. Every running loop of the window holds a reference and
    // looks at it before it touches the window again.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    bool fullScreen = false;
    bool centered = false;
};

}  // namespace Zavlin
