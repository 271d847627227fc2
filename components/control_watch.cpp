#include <zavlin/components/control_watch.h>

namespace Zavlin {

ControlWatch::ControlWatch(Control* control) : watched(control) {
    if (watched) Hold(watched);
}

ControlWatch::~ControlWatch() {
    if (watched) Release(watched);
}

void ControlWatch::ForgetControl(Control* control) {
    if (control == watched) watched = nullptr;
}

}  // namespace Zavlin
