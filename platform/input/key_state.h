// The keyboard as the toolkit sees it, shared by every console backend: one ordered queue of key
// events, each a press of a key (a polled key, or none for a plain character) and the UTF-16
// units a character read returns for it. The backend adds what its console delivers; the console
// calls of platform/console.h are answered from here, with the guarantees written there:
//  - a key-state query reports the earliest unreported press, and only to a query of its key;
//  - a character read takes the units in order and consumes the press they belong to; for the
//    keys of Console::kMarkedKeys it leaves a mark in the press's place, one per key (a newer
//    mark replaces an older one);
//  - a flush drops every event up to and including the last press a query reported;
//  - the queue is bounded: the backend takes no more input while Full().
// Characters typed before a press that a query reported are never read: the toolkit reads
// characters only in an edit, which begins with the flush that drops them. So the query that
// reports a press drops them at once, and a queue that is full of characters with no press among
// them lets the next query drop them, so that the keys behind them can come in.
#pragma once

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

    void Add(const KeyEvent& event);
    // The backend takes no more input from its console while this holds.
    bool Full() const { return events_.size() >= kCapacity; }

    // GetAsyncKeyState: true when the earliest unreported press is one of `virtualKey`, which is
    // then reported.
    bool Query(int virtualKey);
    // GetWch without the wait: the next typed unit, if any.
    std::optional<char16_t> TakeUnit();
    // FlushConsoleInputBuffer.
    void Discard();

    // An unreported press (or mark) of a polled key waits.
    bool PressWaiting() const;
    // Whether a Sleep should return now: a press waits, and the previous early return was
    // followed by a key-state query that reported a press. Records the early return when it
    // answers true.
    bool WakeNow();
    // A press arriving during a Sleep may end it: no early return is waiting for its query.
    bool WakeAllowed() const { return !wokeUnanswered_; }

    // Typed units not yet read, leaving out the character of the press a query reported last.
    size_t UnreadUnits() const;
    size_t Size() const { return events_.size(); }

  private:
    struct Event {
        uint64_t seq;
        int key;
        char16_t units[2];
        uint8_t count;
        uint8_t read;
        bool pending;  // the press is neither reported nor consumed by a read
    };
    void Compact();
    // The sequence number of the earliest unreported press, and whether it is a mark.
    std::optional<uint64_t> EarliestPress(bool& mark, size_t& slot) const;

    std::deque<Event> events_;
    std::array<uint64_t, 5> marks_{};  // per marked key, the place of its mark; 0: none
    uint64_t lastSeq_ = 0;
    uint64_t lastReported_ = 0;
    bool wokeUnanswered_ = false;
};

}  // namespace Zavlin::Input
