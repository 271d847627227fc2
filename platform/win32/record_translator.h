// The console's input records as the toolkit's input events: keys with their modifiers and the
// text they type, the mouse, a new window size. Plain logic over hand-made or real records; the
// console calls around it are in win32_keyboard.cpp.
#pragma once

#include <zavlin/platform/console.h>

#include <optional>
#include <vector>

#include "platform/win32/windows_api.h"

namespace Zavlin::Win32 {

// An event and how many times in a row it happened (a key record's repeat count, the notches of
// one wheel record).
struct Repeated {
    Console::InputEvent event;
    unsigned count = 1;

    bool operator==(const Repeated&) const = default;
};

class RecordTranslator {
  public:
    // Appends the events `record` stands for. `window` is the part of the buffer the console
    // window shows, read after the record arrived (for a buffer-size record, after the buffer was
    // fitted to it): mouse positions are relative to its top-left cell, and a resize reports its
    // size.
    void Translate(const INPUT_RECORD& record, const SMALL_RECT& window,
                   std::vector<Repeated>& out);
    // The window size the toolkit knows already: a buffer-size record that leaves the window
    // this size is no resize.
    void SetKnownSize(Console::Coord size) { knownSize_ = size; }
    Console::Coord KnownSize() const { return knownSize_; }

  private:
    void Key(const KEY_EVENT_RECORD& key, std::vector<Repeated>& out);
    void Mouse(const MOUSE_EVENT_RECORD& mouse, const SMALL_RECT& window,
               std::vector<Repeated>& out);
    void Resize(const SMALL_RECT& window, std::vector<Repeated>& out);

    DWORD buttons_ = 0;       // the buttons held at the last mouse record
    bool altDown_ = false;    // Alt went down and has not come up
    bool composing_ = false;  // keypad digits were pressed with Alt held since Alt went down
    Console::Coord knownSize_{0, 0};
    std::optional<Console::Coord> pointer_;  // the cell of the last mouse record but the wheel's
};

}  // namespace Zavlin::Win32
