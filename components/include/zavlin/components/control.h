/// @file
/// Anything placed inside a window. Its coordinates are relative to the window's top-left frame
/// cell; the window sets `window` before every Draw.
#pragma once

#include <cstdint>

#include <zavlin/components/component.h>

namespace Zavlin {

class Window;

/// Anything placed inside a window: its coordinates are relative to the window's top-left frame
/// cell, and it draws in `focusColor` while it has the focus.
class Control : public Component {
  public:
    /// A visible, unfocused control, white on dark grey (0x8F), bright red on yellow (0xEC) when
    /// focused.
    Control();
    /// Never deletes its window.
    ~Control() override;

    /// Sets the window the control draws into (the window does it before every Draw).
    void SetWindow(Window* value) { window = value; }
    /// The window the control was last drawn into, or null.
    Window* GetWindow() const { return window; }
    /// Sets the attribute used while the control has the focus.
    void SetFocusColor(uint16_t attribute) { focusColor = attribute; }
    /// Sets the focus attribute from the background (already in the high nibble, e.g. 0x90) plus
    /// the foreground.
    void SetFocusColor(uint16_t background, uint16_t foreground);
    /// The attribute used while the control has the focus.
    uint16_t GetFocusColor() const { return focusColor; }

    /// Tab rules, asked by the window. Before Tab moves the focus away from this control: false
    /// keeps the focus here. Every control lets it go unless its class says otherwise.
    virtual bool ReleaseFocusOnTab() { return true; }
    /// Whether Tab stops at this control when it comes to the front.
    virtual bool IsTabStop() const { return true; }

  protected:
    /// The screen cell of the control's own (0, 0) frame of reference: the owning window's
    /// top-left corner, or the screen's when the control has no window.
    void GetOrigin(uint32_t& left, uint32_t& top) const;
    /// focusColor while focused, color otherwise.
    uint16_t CurrentAttribute() const { return focused ? focusColor : color; }

    /// The window the control was last drawn into.
    Window* window = nullptr;
    /// The attribute used while focused.
    uint16_t focusColor = 0;
};

}  // namespace Zavlin
