// The recording of a session (ZAVLIN_RECORD=path): every input event a window's loop takes, with
// the milliseconds since the one before, written as a script of the testing kit
// (tests/scripts/README.md) line by line and flushed at once, so a program that is killed still
// leaves a file that replays up to its last event. Text typed or pasted while a control that
// hides it has the focus (a masked edit box) is written as its length only.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace Zavlin {

class Recorder {
  public:
    // Starts the file at `path` with the console's size; an unwritable path is said once on
    // stderr and nothing is recorded.
    Recorder(const std::string& path, int columns, int rows);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // One event as the loop takes it; `hidden`: the focused control hides what is typed.
    void Record(const Console::InputEvent& event, bool hidden);

    // The script line of an event (without the wait before it); the text of a key or a paste
    // that is hidden as "masked N".
    static std::string LineOf(const Console::InputEvent& event, bool hidden);
    // The testing kit's name of a key with its modifiers ("Ctrl+Shift+F5", "Enter", "a").
    static std::string KeyName(int virtualKey, uint8_t modifiers);

  private:
    void Write(const std::string& text);

    std::mutex mutex;
    std::FILE* file = nullptr;
    uint64_t last = 0;  // the console clock at the last event (or the start)
};

}  // namespace Zavlin
