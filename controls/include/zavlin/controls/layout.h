// A passive box of its own size, framed by its border when that is enabled and blank otherwise.
// It ignores every key, and Tab passes over it (but not over classes derived from it).
#pragma once

#include <zavlin/components/control.h>

namespace Zavlin::Controls {

class Layout : public Control {
  public:
    Layout();
    ~Layout() override;

    void Draw(ScreenBuffer* screen) override;
    void HandleKey(short key) override;
    // Tab passes over a layout, but not over a class derived from it (a Menu takes the focus).
    bool IsTabStop() const override;
};

}  // namespace Zavlin::Controls
