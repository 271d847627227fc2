// A control's list of plain function handlers; the handler added last runs first.
#pragma once

#include <cstdint>
#include <list>

namespace Zavlin {

class Component;
class Control;

using EventHandler = void (*)(Component*);

struct Event {
    std::list<EventHandler> handlers;
    Control* owner = nullptr;

    explicit Event(Control* owner);
    void AddHandler(EventHandler handler);
    void RemoveHandler(EventHandler handler);
    uint32_t HandlerCount() const;
    // Calls every handler with the owner. The walk is over the list as it stood when the event
    // was raised, so a handler may add or remove handlers safely.
    void Raise();
};

}  // namespace Zavlin
