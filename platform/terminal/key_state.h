// The keyboard as the toolkit sees it: the key state of the polled keys and the queue of typed
// characters, both fed by the same decoded key events.
//
// A press of a polled key stays pending until a key-state query reports it or a character read
// takes its character; at most two presses stay pending per key, so that auto-repeat does not
// pile up. A character read of Enter, Tab, Space, Backspace or Escape also marks that key
// pressed for its next query (a mark, not a count), as the Windows key state does for keys
// typed while text is read.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/terminal/input_decoder.h"

namespace Zavlin::Terminal {

class KeyState {
  public:
    static constexpr size_t kMaxPending = 2;
    static constexpr size_t kMaxTyped = 4096;

    void Add(const KeyEvent& event);
    // GetAsyncKeyState: true when the key was pressed since its previous query.
    bool Query(int virtualKey);
    // GetWch without the wait: the next typed unit, if any.
    std::optional<char16_t> TakeUnit();
    bool HasUnit() const { return !typed_.empty(); }
    // FlushConsoleInputBuffer: the typed characters go; pending presses stay.
    void DiscardTyped() { typed_.clear(); }

  private:
    struct Typed {
        char16_t unit;
        int key;         // the polled key whose character this is, on the event's first unit
        uint64_t press;  // that key's pending press, 0 when none was recorded
    };
    struct Key {
        std::deque<uint64_t> pending;  // ids of the presses not yet reported
        bool marked = false;
    };
    static std::optional<size_t> Slot(int virtualKey);
    static bool IsMarked(int virtualKey);

    std::array<Key, 9> keys_;
    std::deque<Typed> typed_;
    uint64_t lastPress_ = 0;
};

}  // namespace Zavlin::Terminal
