// The keyboard, the mouse and the console's size as the toolkit sees them, shared by every console
// backend: one ordered queue of input events. Each entry is an event (a key with its modifiers and
// the text it types, a mouse event, a resize, a paste) and, for keys, the UTF-16 units a
// character read returns for it. The backend adds what its console delivers; the console calls of
// platform/console.h are answered from here, with the guarantees written there:
//  - a key-state query reports the earliest unreported press, and only to a query of its key;
//  - a character read takes the units in order and consumes the entry they belong to; for the
//    keys of Console::kMarkedKeys it leaves a mark in the press's place, one per key (a newer
//    mark replaces an older one);
//  - a flush drops every entry up to and including the last press a query reported;
//  - the queue is bounded: the backend takes no more input while Full().
// Two views of the same entries:
//  - Until the first TakeEvent, only presses of polled keys take part in the order (the poll and
//    the character reads of a program that never asks for events). Characters typed before a
//    press that a query reported are never read: the toolkit reads characters only in an edit,
//    which begins with the flush that drops them. So the query that reports a press drops them
//    at once, and a queue that is full of characters with no press among them lets the next
//    query drop them, so that the keys behind them can come in. Other events are passed over.
//  - From the first TakeEvent on, every entry is waiting until a query reports it (a polled
//    press), TakeEvent takes it (any other event) or a read consumes it, and nothing is reported
//    or taken while an earlier entry waits. A read stops at an entry that types nothing, and at
//    a command (a key with Ctrl or Alt, a function key), which TakeEvent takes instead: an edit
//    being typed into leaves Ctrl+C and F10 to the window.
#pragma once

#include <zavlin/platform/console.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace Zavlin::Input {

struct KeyEvent {
    int key = 0;  // a polled key's virtual-key code, or 0 for a plain character
    char16_t units[2] = {};
    int unitCount = 0;
};

class KeyState {
  public:
    static constexpr size_t kCapacity = 4096;

    // A press of a polled key (or none) and the units it types, as a key event.
    void Add(const KeyEvent& event);
    // Any input event. A key event's units for a character read are its text, or for a key that
    // types nothing the extended prefix and its scan code; other events have none.
    void Add(const Console::InputEvent& event);
    // The backend takes no more input from its console while this holds.
    bool Full() const { return events_.size() >= kCapacity; }

    // GetAsyncKeyState: true when the earliest unreported press is one of `virtualKey`, which is
    // then reported. In the events view the press is then handled whole: its units are read
    // with it (a read never sees them) and TakeReported gives the event, so that nothing of it
    // stays at the queue's front to hold back what came after it.
    bool Query(int virtualKey);
    // TakeReportedPress: the event of the press the last query reported, once; none after the
    // report of a mark.
    std::optional<Console::InputEvent> TakeReported();
    // GetWch without the wait: the next typed unit, if any.
    std::optional<char16_t> TakeUnit();
    // KbHit: TakeUnit would give a unit.
    bool UnitWaiting() const;
    // In the events view, a character read stops at an event already queued, whatever comes
    // after it: no more input needs to be taken for KbHit to say false.
    bool ReadStopped() const;
    // ReadInputEvent: the earliest waiting event when no reported press comes first. The first
    // call switches the queue to the view in which every event takes part in the order.
    std::optional<Console::InputEvent> TakeEvent();
    // FlushConsoleInputBuffer.
    void Discard();

    // An unreported press (or mark) of a polled key waits, or, in the events view, any event.
    bool PressWaiting() const;
    // Whether a Sleep should return now: a press waits, and the previous early return was
    // followed by a key-state query that reported a press (or a take or a read, in the events
    // view). Records the early return when it answers true.
    bool WakeNow();
    // A press arriving during a Sleep may end it: no early return is waiting for its query.
    bool WakeAllowed() const { return !wokeUnanswered_; }
    // Whether the queue is in the view in which every event takes part in the order.
    bool EventsView() const { return eventsView_; }
    // Whether this event, added now, would end a Sleep.
    bool Wakes(const Console::InputEvent& event) const;

    // Typed units not yet read, leaving out the character of the press a query reported last.
    size_t UnreadUnits() const;
    // Input the program has not come to yet: UnreadUnits() > 0 or PressWaiting(), answered at
    // the first entry that says so.
    bool InputAhead() const;
    size_t Size() const { return events_.size(); }

  private:
    struct Entry {
        uint64_t seq = 0;
        int key = 0;  // a polled press's virtual-key code, 0 for any other entry
        char16_t units[2] = {};
        uint8_t count = 0;
        uint8_t read = 0;
        bool pending = false;  // a polled press that is neither reported nor consumed by a read
        bool taken = false;    // an event that TakeEvent took or a read consumed
        bool isEvent = false;  // an entry that is no polled press: TakeEvent's
        // A key with Ctrl or Alt, or a function key: a command, not text. In the events view a
        // character read stops at it, as at any event that types nothing.
        bool command = false;
        Console::InputEvent event;
    };
    // Whether a read takes the entry's units now.
    bool Readable(const Entry& e) const { return e.count > 0 && !(eventsView_ && e.command); }
    // Whether the entry still waits to be reported or taken.
    bool Waiting(const Entry& e) const;
    // Whether nothing about the entry is left to report, take or read.
    bool Done(const Entry& e) const;
    void Compact();
    // The sequence number of the earliest unreported press or waiting event, whether it is a
    // mark, and where it is.
    std::optional<uint64_t> Earliest(bool& mark, size_t& slot) const;

    std::deque<Entry> events_;
    std::array<uint64_t, 5> marks_{};  // per marked key, the place of its mark; 0: none
    uint64_t lastSeq_ = 0;
    uint64_t lastReported_ = 0;
    std::optional<Console::InputEvent> reported_;
    bool wokeUnanswered_ = false;
    bool eventsView_ = false;
};

}  // namespace Zavlin::Input
