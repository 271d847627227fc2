// A top-level window: a framed rectangle of the screen holding an ordered list of controls whose
// front element has the focus. Every window is modal: Show runs its loop on a thread of its own
// and returns when the window has been closed.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "components/component.h"
#include "platform/thread.h"

namespace Zavlin {

class Application;
class Control;

struct Bounds {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t height = 0;
    uint32_t width = 0;
};

class Window : public Component {
  public:
    explicit Window(Application* app);
    // Takes every entry of the window off its application's lists, so no dangling pointer stays
    // behind, even of a window that was registered twice.
    ~Window() override;

    void AddControl(Control* control);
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

    // The modal loop. Show on a visible window and Close on a hidden one do nothing.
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

    bool suspended = false;
    Bounds bounds;
    Application* app = nullptr;
    std::list<Control*> controls;
    std::unique_ptr<Platform::Thread> thread;
    bool fullScreen = false;
    bool centered = false;
};

}  // namespace Zavlin
