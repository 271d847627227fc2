#include "platform/input/key_state.h"

#include <zavlin/platform/console.h>

#include <algorithm>

namespace Zavlin::Input {
namespace {

std::optional<size_t> MarkSlot(int virtualKey) {
    for (size_t i = 0; i < std::size(Console::kMarkedKeys); ++i)
        if (Console::kMarkedKeys[i] == virtualKey) return i;
    return std::nullopt;
}

}  // namespace

void KeyState::Add(const KeyEvent& event) {
    Console::InputEvent e;
    e.kind = Console::InputKind::Key;
    e.virtualKey = static_cast<int16_t>(event.key);
    const int count = std::clamp(event.unitCount, 0, 2);
    if (count > 0 && event.units[0] != Console::kExtendedPrefix)
        e.text.assign(event.units, event.units + count);
    if (e.virtualKey == 0 && count == 1) e.virtualKey = Console::KeyOfCharacter(event.units[0]);
    Entry entry;
    entry.count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) entry.units[i] = event.units[i];
    entry.key = Console::IsPolledKey(event.key) ? event.key : 0;
    entry.pending = entry.key != 0;
    entry.isEvent = !entry.pending;
    if (entry.count == 0 && !entry.pending) return;  // nothing to report and nothing to read
    entry.seq = ++lastSeq_;
    entry.event = std::move(e);
    events_.push_back(std::move(entry));
}

void KeyState::Add(const Console::InputEvent& event) {
    Entry entry;
    if (event.kind == Console::InputKind::Key) {
        if (event.text.size() == 1 || event.text.size() == 2) {
            entry.count = static_cast<uint8_t>(event.text.size());
            for (size_t i = 0; i < event.text.size(); ++i) entry.units[i] = event.text[i];
        } else if (event.text.empty() &&
                   !(event.modifiers & (Console::kModAlt | Console::kModCtrl))) {
            if (const int scan = Console::ExtendedScanCode(event.virtualKey)) {
                entry.units[0] = static_cast<char16_t>(Console::kExtendedPrefix);
                entry.units[1] = static_cast<char16_t>(scan);
                entry.count = 2;
            }
        }
    }
    if (Console::IsPolledPress(event)) {
        entry.key = event.virtualKey;
        entry.pending = true;
    }
    entry.command =
        event.kind == Console::InputKind::Key &&
        ((event.modifiers & (Console::kModCtrl | Console::kModAlt)) ||
         (event.virtualKey >= Console::kVkF1 && event.virtualKey <= Console::kVkF1 + 23));
    entry.isEvent = !entry.pending;
    entry.seq = ++lastSeq_;
    entry.event = event;
    events_.push_back(std::move(entry));
}

bool KeyState::Waiting(const Entry& e) const {
    if (e.pending) return true;
    return eventsView_ && e.isEvent && !e.taken && e.read == 0;
}

bool KeyState::Done(const Entry& e) const {
    if (e.pending || e.read < e.count) return false;
    return !eventsView_ || !e.isEvent || e.taken || e.count > 0;
}

std::optional<uint64_t> KeyState::Earliest(bool& mark, size_t& slot) const {
    std::optional<uint64_t> earliest;
    mark = false;
    slot = events_.size();
    for (size_t i = 0; i < events_.size(); ++i) {
        if (Waiting(events_[i])) {
            earliest = events_[i].seq;
            slot = i;
            break;
        }
    }
    for (size_t i = 0; i < marks_.size(); ++i) {
        if (marks_[i] != 0 && (!earliest || marks_[i] < *earliest)) {
            earliest = marks_[i];
            mark = true;
            slot = i;
        }
    }
    return earliest;
}

bool KeyState::Query(int virtualKey) {
    bool mark = false;
    size_t slot = 0;
    const auto earliest = Earliest(mark, slot);
    if (!earliest) {
        // Characters only, which no read will see (see the header).
        if (Full() && !eventsView_) events_.clear();
        return false;
    }
    if (mark) {
        if (Console::kMarkedKeys[slot] != virtualKey) return false;
        marks_[slot] = 0;
        reported_.reset();
    } else {
        Entry& e = events_[slot];
        if (!e.pending || e.key != virtualKey) return false;
        e.pending = false;
        reported_ = e.event;
        if (eventsView_) e.read = e.count;
    }
    // Only a report answers an early return: a loop that queries other keys (or is answered
    // by a held key of the in-memory console) sleeps its next Sleep whole instead of spinning.
    wokeUnanswered_ = false;
    lastReported_ = *earliest;
    // What came before the reported press is never read (see the header).
    while (!events_.empty() && events_.front().seq < lastReported_) events_.pop_front();
    Compact();
    return true;
}

std::optional<Console::InputEvent> KeyState::TakeReported() {
    std::optional<Console::InputEvent> out = std::move(reported_);
    reported_.reset();
    return out;
}

std::optional<char16_t> KeyState::TakeUnit() {
    for (Entry& e : events_) {
        if (Done(e)) continue;
        if (e.read == 0 && !Readable(e)) {
            // An event that types nothing, or a command: in the events view a read stops at it.
            if (eventsView_ && Waiting(e)) break;
            continue;
        }
        if (e.read == 0 && e.pending) {
            // The read consumes the press; the keys that end or edit text keep a mark of it.
            e.pending = false;
            if (const auto slot = MarkSlot(e.key)) marks_[*slot] = e.seq;
        }
        if (e.read < e.count) {
            const char16_t unit = e.units[e.read++];
            if (eventsView_) wokeUnanswered_ = false;
            Compact();
            return unit;
        }
    }
    Compact();
    return std::nullopt;
}

bool KeyState::UnitWaiting() const {
    for (const Entry& e : events_) {
        if (Done(e)) continue;
        if (e.read < e.count && (e.read > 0 || Readable(e))) return true;
        if (eventsView_ && Waiting(e)) return false;
    }
    return false;
}

bool KeyState::ReadStopped() const {
    for (const Entry& e : events_) {
        if (Done(e)) continue;
        if (e.read < e.count && (e.read > 0 || Readable(e))) return false;
        if (eventsView_ && Waiting(e)) return true;
    }
    return false;
}

std::optional<Console::InputEvent> KeyState::TakeEvent() {
    eventsView_ = true;
    bool mark = false;
    size_t slot = 0;
    const auto earliest = Earliest(mark, slot);
    if (!earliest || mark) return std::nullopt;
    Entry& e = events_[slot];
    if (e.pending) return std::nullopt;  // a press for the poll
    e.taken = true;
    e.read = e.count;  // its units are the event's: no read sees them afterwards
    wokeUnanswered_ = false;
    Console::InputEvent out = std::move(e.event);
    Compact();
    return out;
}

void KeyState::Discard() {
    while (!events_.empty() && events_.front().seq <= lastReported_) events_.pop_front();
    for (uint64_t& m : marks_)
        if (m != 0 && m <= lastReported_) m = 0;
}

bool KeyState::PressWaiting() const {
    bool mark = false;
    size_t slot = 0;
    return Earliest(mark, slot).has_value();
}

bool KeyState::WakeNow() {
    if (wokeUnanswered_ || !PressWaiting()) return false;
    wokeUnanswered_ = true;
    return true;
}

bool KeyState::Wakes(const Console::InputEvent& event) const {
    return Console::IsPolledPress(event) || eventsView_;
}

size_t KeyState::UnreadUnits() const {
    size_t n = 0;
    for (const Entry& e : events_)
        if (e.seq > lastReported_ && !e.taken) n += static_cast<size_t>(e.count - e.read);
    return n;
}

bool KeyState::InputAhead() const {
    for (const Entry& e : events_)
        if (e.seq > lastReported_ && !e.taken && e.read < e.count) return true;
    return PressWaiting();
}

void KeyState::Compact() {
    while (!events_.empty() && Done(events_.front())) events_.pop_front();
}

}  // namespace Zavlin::Input
