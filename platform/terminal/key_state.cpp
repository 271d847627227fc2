/*
 * Add puts one event into two queues and stores the same press id in both. Through that id
 * TakeUnit withdraws exactly the press whose character it hands out, while Query works on the key
 * state alone and leaves the typed text untouched.
 */
#include "platform/terminal/key_state.h"

#include <algorithm>

namespace Zavlin::Terminal {

std::optional<size_t> KeyState::Slot(int virtualKey) {
    // The position here is the index into keys_, so the list and that array must keep the same
    // length.
    static constexpr int kPolled[] = {kVkTab, kVkReturn, kVkSpace, kVkBack, kVkEscape,
                                      kVkUp,  kVkDown,   kVkLeft,  kVkRight};
    for (size_t i = 0; i < std::size(kPolled); ++i)
        if (kPolled[i] == virtualKey) return i;
    return std::nullopt;
}

bool KeyState::IsMarked(int virtualKey) {
    return virtualKey == kVkReturn || virtualKey == kVkTab || virtualKey == kVkSpace ||
           virtualKey == kVkBack || virtualKey == kVkEscape;
}

void KeyState::Add(const KeyEvent& event) {
    uint64_t press = 0;
    if (const auto slot = Slot(event.key)) {
        auto& pending = keys_[*slot].pending;
        // A third press while two are pending gets no id; its characters are still queued, with
        // press 0.
        if (pending.size() < kMaxPending) {
            press = ++lastPress_;
            pending.push_back(press);
        }
    }
    for (int i = 0; i < event.unitCount; ++i) {
        if (typed_.size() >= kMaxTyped) typed_.pop_front();
        typed_.push_back({event.units[i], i == 0 ? event.key : 0, i == 0 ? press : 0});
    }
}

bool KeyState::Query(int virtualKey) {
    const auto slot = Slot(virtualKey);
    if (!slot) return false;
    Key& key = keys_[*slot];
    // The mark goes first and leaves pending alone: with a mark and one press, two queries return
    // true, the third false.
    if (key.marked) {
        key.marked = false;
        return true;
    }
    if (key.pending.empty()) return false;
    key.pending.pop_front();
    return true;
}

std::optional<char16_t> KeyState::TakeUnit() {
    if (typed_.empty()) return std::nullopt;
    const Typed next = typed_.front();
    typed_.pop_front();
    if (const auto slot = Slot(next.key)) {
        // The read consumed the press; the keys that end or edit text keep a mark of it.
        Key& key = keys_[*slot];
        // With presses 1 and 2, if Query already took 1, reading its character erases nothing and
        // 2 stays.
        if (next.press != 0) std::erase(key.pending, next.press);
        if (IsMarked(next.key)) key.marked = true;
    }
    return next.unit;
}

}  // namespace Zavlin::Terminal
