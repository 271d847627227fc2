#include <zavlin/components/event.h>

#include <algorithm>

#include <zavlin/components/control.h>

namespace Zavlin {

Event::Event(Control* owner) : owner(owner) {}

void Event::AddHandler(EventHandler handler) { handlers.push_front(handler); }

void Event::RemoveHandler(EventHandler handler) {
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

uint32_t Event::HandlerCount() const { return static_cast<uint32_t>(handlers.size()); }

void Event::Raise() {
    const std::list<EventHandler> snapshot = handlers;
    for (EventHandler handler : snapshot) handler(owner);
}

}  // namespace Zavlin
