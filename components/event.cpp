#include <zavlin/components/control.h>
#include <zavlin/components/event.h>

#include <atomic>
#include <vector>

namespace Zavlin {

namespace {
// Tokens are unique across all events, so a token given to the wrong event removes nothing.
std::atomic<uint64_t> lastToken{0};
}  // namespace

Event::Event(Control* control) : owner(control) {}

Event::~Event() {
    if (destroyedWhileRaising) *destroyedWhileRaising = true;
}

HandlerToken Event::AddHandler(EventHandler handler) {
    if (!handler) return HandlerToken();  // a null handler would crash the next Raise
    return Add(handler, nullptr);
}

HandlerToken Event::Add(EventHandler pointer,
                        std::shared_ptr<std::function<void(Component*)>> callable) {
    const HandlerToken token(lastToken.fetch_add(1, std::memory_order_relaxed) + 1);
    handlers.push_front(Subscription{token, pointer, std::move(callable)});
    return token;
}

void Event::RemoveHandler(EventHandler handler) {
    if (!handler) return;
    handlers.remove_if([handler](const Subscription& s) { return s.pointer == handler; });
}

void Event::RemoveHandler(HandlerToken token) {
    if (!token) return;
    handlers.remove_if([token](const Subscription& s) { return s.token == token; });
}

uint32_t Event::HandlerCount() const { return static_cast<uint32_t>(handlers.size()); }

void Event::Raise() {
    // Copies of the plain pointers and shared references to the callables: the handlers may
    // change the list (or remove themselves) while the walk goes on.
    const std::vector<Subscription> snapshot(handlers.begin(), handlers.end());
    Control* const raisedBy = owner;
    // A handler may raise this event again: the inner walk passes a destruction on to this one.
    // The walk's state is put back on every way out, a handler's exception included, so the
    // event never keeps pointing at a flag of a frame that is gone.
    struct Walk {
        Walk(Event* raised, bool* enclosing) : event(raised), outer(enclosing) {}
        Event* event;
        bool* outer;
        bool destroyed = false;
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (!destroyed)
                event->destroyedWhileRaising = outer;
            else if (outer)
                *outer = true;  // the event is gone: only the outer walk is told
        }
    } walk{this, destroyedWhileRaising};
    destroyedWhileRaising = &walk.destroyed;
    for (const Subscription& s : snapshot) {
        if (s.pointer)
            s.pointer(raisedBy);
        else if (s.callable)
            (*s.callable)(raisedBy);
        if (walk.destroyed) return;  // nothing of this event may be touched any more
    }
}

KeyEvent::~KeyEvent() {
    if (destroyed) *destroyed = true;
}

const InputEvent& KeyEvent::GetKey() const {
    static const InputEvent none;
    return key ? *key : none;
}

void KeyEvent::MarkHandled() {
    if (handled) *handled = true;
}

bool KeyEvent::Raise(const InputEvent& raised) {
    if (HandlerCount() == 0) return false;
    // A handler may raise it again (a key sent on from inside): each raise has its own state,
    // and the outer one's comes back afterwards, unless a handler destroyed the event.
    const InputEvent* const outerKey = key;
    bool* const outerHandled = handled;
    bool* const outerDestroyed = destroyed;
    bool used = false, gone = false;
    key = &raised;
    handled = &used;
    destroyed = &gone;
    try {
        Event::Raise();
    } catch (...) {
        if (!gone) {
            key = outerKey;
            handled = outerHandled;
            destroyed = outerDestroyed;
        } else if (outerDestroyed) {
            *outerDestroyed = true;
        }
        throw;
    }
    if (gone) {
        if (outerDestroyed) *outerDestroyed = true;
        return true;  // its owner is gone: nothing may go on with the key
    }
    key = outerKey;
    handled = outerHandled;
    destroyed = outerDestroyed;
    return used;
}

}  // namespace Zavlin
