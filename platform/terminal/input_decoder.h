// Turns the bytes a terminal sends for the keyboard into key events. One decoder serves both
// the key state and the typed characters: every event may name one of the polled keys and
// carries the UTF-16 units a character read returns for it. What the terminal sends that is not
// a key (strings such as OSC, DCS and APC replies, mouse and other reports) is consumed whole
// and gives no event.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace Zavlin::Terminal {

using Console::kExtendedPrefix;
using Console::kVkBack;
using Console::kVkDown;
using Console::kVkEscape;
using Console::kVkLeft;
using Console::kVkReturn;
using Console::kVkRight;
using Console::kVkSpace;
using Console::kVkTab;
using Console::kVkUp;

struct KeyEvent {
    int key = 0;  // a polled key's virtual-key code, or 0
    char16_t units[2] = {};
    int unitCount = 0;       // 0 for an event that types nothing
    bool interrupt = false;  // Ctrl+C

    bool operator==(const KeyEvent&) const = default;
};

class InputDecoder {
  public:
    void Feed(uint8_t byte, std::vector<KeyEvent>& out);
    void Feed(std::string_view bytes, std::vector<KeyEvent>& out);
    // A sequence has begun and is not complete: the caller waits a moment for the rest and
    // calls Expire when nothing more came.
    bool Waiting() const { return state_ != State::Ground; }
    // The wait is over: a lone ESC is the Escape key, a cut UTF-8 character a replacement, and
    // any other unfinished sequence is dropped.
    void Expire(std::vector<KeyEvent>& out);

  private:
    enum class State {
        Ground,
        Utf8,
        Escape,
        Csi,
        CsiLinux,
        Ss3,
        AltUtf8,
        MouseX10,      // ESC [ M and three raw bytes
        String,        // OSC, DCS, SOS, PM, APC: up to ST (ESC \), or BEL for OSC
        StringEscape,  // an ESC inside a string
    };

    void Ground(uint8_t byte, std::vector<KeyEvent>& out);

    State state_ = State::Ground;
    int needed_ = 0;  // continuation bytes still to come
    char32_t codePoint_ = 0;
    char32_t minimum_ = 0;
    bool parameters_ = false;  // the CSI or SS3 sequence has parameter or intermediate bytes
    int length_ = 0;
    bool bellEnds_ = false;  // the string is an OSC, which BEL may end as well as ST
};

}  // namespace Zavlin::Terminal
