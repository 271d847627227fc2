/// @file
/// A pointer to a control that turns null when the control is destroyed, for code that runs a
/// handler (which may delete anything) and then goes on with the controls it held.
#pragma once

#include <zavlin/components/control.h>

namespace Zavlin {

/// Watches one control for as long as it lives: after a handler has run, Get says whether the
/// control is still there. Cheap enough to hold on the stack around every handler call.
class ControlWatch final : public ControlHolder {
  public:
    /// Watches `control` (null: watches nothing, Get is null).
    explicit ControlWatch(Control* control);
    /// Stops watching.
    ~ControlWatch();
    /// The control, or null once it has been destroyed.
    Control* Get() const { return watched; }
    /// Whether the control is still there.
    explicit operator bool() const { return watched != nullptr; }
    /// The watched control is being destroyed: Get is null from now on.
    void ForgetControl(Control* control) override;

  private:
    Control* watched;
};

}  // namespace Zavlin
