/// @file
/// A control's list of handlers: plain functions or any callable taking the raising component;
/// the handler added last runs first.
#pragma once

#include <zavlin/components/input_event.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <type_traits>
#include <utility>

namespace Zavlin {

class Component;
class Control;

/// A plain handler function: receives the control that raised the event.
using EventHandler = void (*)(Component*);

/// Names one subscription to an Event, for Event::RemoveHandler. A default-constructed token
/// names nothing; so does the token of a null handler, which is never added.
class HandlerToken {
  public:
    HandlerToken() = default;
    /// Whether the token names a subscription (it may have been removed since).
    explicit operator bool() const { return id != 0; }
    /// Tokens are equal when they name the same subscription.
    bool operator==(const HandlerToken&) const = default;

  private:
    friend struct Event;
    explicit HandlerToken(uint64_t value) : id(value) {}
    uint64_t id = 0;
};

/// The handlers of one event of a control (a button's `onClick`, a check box's `onChange`...).
/// Raise calls them with the owning control, the one added last first.
struct Event {
    /// One subscription: a plain function (`pointer`) or a callable (`callable`), never both.
    struct Subscription {
        HandlerToken token;              ///< names the subscription
        EventHandler pointer = nullptr;  ///< the plain function, or null
        /// Shared with a Raise in progress, so that a handler removed while it runs stays alive
        /// until it returns.
        std::shared_ptr<std::function<void(Component*)>> callable;
    };

    /// The subscriptions; the front is the one added last. Duplicates are allowed.
    std::list<Subscription> handlers;
    /// The control that holds the event; every handler receives it.
    Control* owner = nullptr;

    /// An event without handlers, raised on behalf of `owner`.
    explicit Event(Control* owner);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    /// Adds a plain function at the front. A null pointer is ignored (the token names nothing).
    HandlerToken AddHandler(EventHandler handler);

    /// Adds any callable `void(Component*)`, captures included, at the front; the callable is
    /// kept (moved or copied) until it is removed or the event is destroyed. An empty
    /// std::function is ignored. A callable that converts to a plain function pointer (a lambda
    /// without captures) is kept as one.
    template <class Callable>
    requires(!std::is_convertible_v<Callable, EventHandler> &&
             std::invocable<std::decay_t<Callable>&, Component*>) HandlerToken
        AddHandler(Callable&& handler) {
        auto callable =
            std::make_shared<std::function<void(Component*)>>(std::forward<Callable>(handler));
        if (!*callable) return HandlerToken();
        return Add(nullptr, std::move(callable));
    }
    /// Adds a handler that takes no argument (`onClick.AddHandler([&] { Save(); })`), kept as
    /// the one above.
    template <class Callable>
    requires(!std::is_convertible_v<Callable, EventHandler> &&
             !std::invocable<std::decay_t<Callable>&, Component*> &&
             std::invocable<std::decay_t<Callable>&>) HandlerToken AddHandler(Callable&& handler) {
        if constexpr (std::is_constructible_v<bool, std::decay_t<Callable>&>)
            if (!static_cast<bool>(handler)) return HandlerToken();
        return AddHandler([h = std::forward<Callable>(handler)](Component*) mutable { h(); });
    }

    /// Removes every subscription of the plain function `handler`; the others keep their order.
    void RemoveHandler(EventHandler handler);
    /// Removes the one subscription the token names; a token already removed, or of another
    /// event, changes nothing.
    void RemoveHandler(HandlerToken token);
    /// The number of subscriptions.
    uint32_t HandlerCount() const;
    /// Calls every handler with the owner, the one added last first. The walk is over the list
    /// as it stood when the event was raised: a handler may add or remove handlers of this event,
    /// and the change shows from the next Raise on. A handler may also delete the owner (a button
    /// that takes itself away): the walk then stops, since the handlers after it would be told
    /// about a control that no longer exists.
    void Raise();

  private:
    HandlerToken Add(EventHandler pointer,
                     std::shared_ptr<std::function<void(Component*)>> callable);
    /// Set while Raise runs: the flag the destructor raises to tell it the event is gone.
    bool* destroyedWhileRaising = nullptr;
};

/// An event raised for a key before the control or window it belongs to handles it: a handler
/// reads the key with GetKey and calls MarkHandled to keep it from going further.
///
///     window.onKey.AddHandler([&] {
///         if (window.onKey.GetKey().Is(Console::kVkEscape)) {
///             window.Close();
///             window.onKey.MarkHandled();
///         }
///     });
class KeyEvent : public Event {
  public:
    using Event::Event;
    /// A handler may destroy the event's owner (a window closed and deleted on Escape).
    ~KeyEvent();
    KeyEvent(const KeyEvent&) = delete;
    KeyEvent& operator=(const KeyEvent&) = delete;
    /// The key being raised for (an empty key event outside the handlers).
    const InputEvent& GetKey() const;
    /// From a handler: the key has been used.
    void MarkHandled();
    /// Calls the handlers for `key`; true when one of them marked it handled.
    bool Raise(const InputEvent& key);
    /// Adds a handler for one key (`virtualKey` with exactly `modifiers` held) that marks it
    /// handled and runs `action`, which may destroy the event's owner:
    /// `window.onKey.On(Console::kVkEscape, [&] { window.Close(); })`.
    HandlerToken On(short virtualKey, std::function<void()> action, uint8_t modifiers = 0) {
        return AddHandler([this, virtualKey, modifiers, run = std::move(action)] {
            if (!GetKey().Is(virtualKey, modifiers)) return;
            MarkHandled();  // first: the action may destroy this event
            run();
        });
    }

  private:
    using Event::Raise;
    // The raise in progress: its key, where a handler marks it, where the destructor says so.
    const InputEvent* key = nullptr;
    bool* handled = nullptr;
    bool* destroyed = nullptr;
};

}  // namespace Zavlin
