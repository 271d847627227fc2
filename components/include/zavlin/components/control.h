// Anything placed inside a window. Its coordinates are relative to the window's top-left frame
// cell; the window sets `window` before every Draw.
#pragma once

#include <cstdint>

#include <zavlin/components/component.h>

namespace Zavlin {

class Window;

class Control : public Component {
  public:
    Control();
    ~Control() override;

    void SetWindow(Window* value) { window = value; }
    Window* GetWindow() const { return window; }
    void SetFocusColor(uint16_t attribute) { focusColor = attribute; }
    void SetFocusColor(uint16_t background, uint16_t foreground);
    uint16_t GetFocusColor() const { return focusColor; }

    // Tab rules, asked by the window. Before Tab moves the focus away from this control: false
    // keeps the focus here. Every control lets it go unless its class says otherwise.
    virtual bool ReleaseFocusOnTab() { return true; }
    // Whether Tab stops at this control when it comes to the front.
    virtual bool IsTabStop() const { return true; }

  protected:
    // The screen cell of the control's own (0, 0) frame of reference: the owning window's
    // top-left corner, or the screen's when the control has no window.
    void GetOrigin(uint32_t& left, uint32_t& top) const;
    // focusColor while focused, color otherwise.
    uint16_t CurrentAttribute() const { return focused ? focusColor : color; }

    Window* window = nullptr;
    uint16_t focusColor = 0;
};

}  // namespace Zavlin
