// What Tab does in a window. Kept apart from the rest of Window because it is the one place of
// the component layer that looks at concrete control classes. The tests compare exact classes:
// a Menu is a Layout but takes the focus, and a class derived from a control gets none of its
// base's treatment.
#include <typeinfo>

#include "components/control.h"
#include "components/window.h"
#include "controls/edit_box.h"
#include "controls/label.h"
#include "controls/layout.h"
#include "controls/menu_bar.h"

namespace Zavlin {

namespace {
template <class T>
bool IsExactly(Control* control) {
    return typeid(*control) == typeid(T);
}
}  // namespace

void Window::MoveFocus() {
    Control* start = controls.front();
    // A menu opened from the keyboard stays open only while its bar has the focus.
    if (IsExactly<Controls::MenuBar>(start)) static_cast<Controls::MenuBar*>(start)->CloseMenus();
    // An open edit keeps the focus until it is closed with Enter.
    if (IsExactly<Controls::EditBox>(start) && static_cast<Controls::EditBox*>(start)->IsEditing())
        return;
    for (;;) {
        FocusStep();
        Control* front = controls.front();
        if (front == start) return;
        if (!IsExactly<Controls::Label>(front) && !IsExactly<Controls::Layout>(front)) return;
    }
}

}  // namespace Zavlin
