/// @file
/// A passive box of its own size, framed by its border when that is enabled and blank otherwise.
/// It ignores every key, and Tab passes over it (but not over classes derived from it).
#pragma once

#include <zavlin/components/control.h>

namespace Zavlin::Controls {

/// A passive box: framed by its border when that is enabled, blank otherwise.
class Layout : public Control {
  public:
    /// A box of size 0 without a frame.
    Layout();
    /// Deletes nothing but itself.
    ~Layout() override;

    /// Paints the box by the one box rule (corners, edges, blank inside).
    void Draw(ScreenBuffer* screen) override;
    /// Ignores every key.
    void HandleKey(short key) override;
    /// Tab passes over a layout, but not over a class derived from it (a Menu takes the focus).
    bool IsTabStop() const override;
    /// A plain layout box is drawn behind the controls it surrounds.
    bool IsBox() const override;
};

}  // namespace Zavlin::Controls
