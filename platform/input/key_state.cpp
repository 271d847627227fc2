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
    Event e{};
    e.seq = ++lastSeq_;
    e.key = Console::IsPolledKey(event.key) ? event.key : 0;
    e.count = static_cast<uint8_t>(std::clamp(event.unitCount, 0, 2));
    for (int i = 0; i < e.count; ++i) e.units[i] = event.units[i];
    e.read = 0;
    e.pending = e.key != 0;
    if (e.count == 0 && !e.pending) return;  // nothing to report and nothing to read
    events_.push_back(e);
}

std::optional<uint64_t> KeyState::EarliestPress(bool& mark, size_t& slot) const {
    std::optional<uint64_t> earliest;
    mark = false;
    for (const Event& e : events_) {
        if (e.pending) {
            earliest = e.seq;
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
    const auto earliest = EarliestPress(mark, slot);
    if (!earliest) {
        if (Full()) events_.clear();  // characters only, which no read will see (see the header)
        return false;
    }
    if (mark) {
        if (Console::kMarkedKeys[slot] != virtualKey) return false;
        marks_[slot] = 0;
    } else {
        auto it = std::find_if(events_.begin(), events_.end(),
                               [&](const Event& e) { return e.seq == *earliest; });
        if (it->key != virtualKey) return false;
        it->pending = false;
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

std::optional<char16_t> KeyState::TakeUnit() {
    for (Event& e : events_) {
        if (e.read == 0 && e.pending) {
            // The read consumes the press; the keys that end or edit text keep a mark of it.
            e.pending = false;
            if (const auto slot = MarkSlot(e.key)) marks_[*slot] = e.seq;
        }
        if (e.read < e.count) {
            const char16_t unit = e.units[e.read++];
            Compact();
            return unit;
        }
    }
    Compact();
    return std::nullopt;
}

void KeyState::Discard() {
    while (!events_.empty() && events_.front().seq <= lastReported_) events_.pop_front();
    for (uint64_t& m : marks_)
        if (m != 0 && m <= lastReported_) m = 0;
}

bool KeyState::PressWaiting() const {
    bool mark = false;
    size_t slot = 0;
    return EarliestPress(mark, slot).has_value();
}

bool KeyState::WakeNow() {
    if (wokeUnanswered_ || !PressWaiting()) return false;
    wokeUnanswered_ = true;
    return true;
}

size_t KeyState::UnreadUnits() const {
    size_t n = 0;
    for (const Event& e : events_)
        if (e.seq > lastReported_) n += e.count - e.read;
    return n;
}

void KeyState::Compact() {
    while (!events_.empty() && events_.front().read == events_.front().count &&
           !events_.front().pending)
        events_.pop_front();
}

}  // namespace Zavlin::Input
