// What Tab does in a window. Kept apart from the rest of Window because it is the one place of
// the component layer that looks at concrete control classes.
#include "components/control.h"
#include "components/window.h"

namespace Zavlin {

void Window::MoveFocus() { FocusStep(); }

}  // namespace Zavlin
