#include <zavlin/components/event.h>

#include <algorithm>

#include <zavlin/components/control.h>

namespace Zavlin {

Event::Event(Control* owner) : owner(owner) {}

Event::~Event() {
    if (destroyedWhileRaising) *destroyedWhileRaising = true;
}

void Event::AddHandler(EventHandler handler) {
    if (handler) handlers.push_front(handler);  // a null handler would crash the next Raise
}

void Event::RemoveHandler(EventHandler handler) {
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

uint32_t Event::HandlerCount() const { return static_cast<uint32_t>(handlers.size()); }

void Event::Raise() {
    const std::list<EventHandler> snapshot = handlers;
    Control* const raisedBy = owner;
    // A handler may raise this event again: the inner walk passes a destruction on to this one.
    bool destroyed = false;
    bool* const outer = destroyedWhileRaising;
    destroyedWhileRaising = &destroyed;
    for (EventHandler handler : snapshot) {
        handler(raisedBy);
        if (destroyed) {
            if (outer) *outer = true;
            return;  // nothing of this event may be touched any more
        }
    }
    destroyedWhileRaising = outer;
}

}  // namespace Zavlin
