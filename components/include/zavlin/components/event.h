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
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();
    // A null handler is ignored.
    void AddHandler(EventHandler handler);
    void RemoveHandler(EventHandler handler);
    uint32_t HandlerCount() const;
    // Calls every handler with the owner. The walk is over the list as it stood when the event
    // was raised, so a handler may add or remove handlers safely. A handler may also delete the
    // owner (a button that takes itself away): the walk then stops, since the handlers after it
    // would be told about a control that no longer exists.
    void Raise();

  private:
    // Set while Raise runs: the flag the destructor raises to tell it the event is gone.
    bool* destroyedWhileRaising = nullptr;
};

}  // namespace Zavlin
