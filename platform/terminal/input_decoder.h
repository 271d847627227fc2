// Turns the bytes a terminal sends into input events: keys with their modifiers and the text they
// type, the mouse, and pastes. The keys come from the sequences the terminal's entry declares and
// from the forms xterm and its kin send (CSI with modifier parameters, SS3, the Linux console's
// function keys, rxvt's shifted arrows); mouse reports come in the SGR form and the older X10 one;
// a bracketed paste (CSI 200~ ... CSI 201~, or the marks the entry declares) comes as Paste events
// of at most Console::kPasteChunk units. What the terminal sends that is neither (strings such as
// OSC, DCS and APC replies, focus and position reports, keys it does not know) is consumed whole
// and gives no event.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_profile.h"

namespace Zavlin::Terminal {

class InputDecoder {
  public:
    using Events = std::vector<Console::InputEvent>;

    InputDecoder() = default;
    // With the key sequences of the terminal's entry, which take precedence over the built-in
    // forms, and text in the locale's character set `codeset` (an iconv name): UTF-8 unless it
    // names a single-byte set other than ASCII, whose bytes from 0x80 on are then one character
    // each (a byte the set leaves undefined, or a C1 control, types the replacement character).
    explicit InputDecoder(std::vector<TerminalProfile::KeySequence> keys,
                          const std::string& codeset = "UTF-8", bool rxvtKeys = false);
    // As the profile's terminal sends its keys, types its text and marks its pastes (PS and PE
    // where it declares them; the xterm marks are taken besides).
    explicit InputDecoder(const TerminalProfile& profile);

    void Feed(uint8_t byte, Events& out);
    void Feed(std::string_view bytes, Events& out);
    // Something has begun and is not complete: the caller waits a moment for the rest and calls
    // Expire when nothing more came.
    bool Waiting() const;
    // Inside a bracketed paste, which only its end mark ends (no wait does).
    bool InPaste() const { return state_ == State::Paste; }
    // The wait is over: a lone ESC is the Escape key, ESC and the first byte of a sequence or a
    // string with nothing after it Alt with that character, a cut UTF-8 character a
    // replacement, the text of a paste taken so far a Paste event (the paste goes on), and any
    // other unfinished sequence is dropped.
    void Expire(Events& out);
    // A paste whose end mark has not come for a long while: the text so far is given and what
    // comes next is read as keys again.
    void GiveUpPaste(Events& out);

    // Ctrl+C as the decoder gives it: the program ends on it unless it asked for it as input.
    static bool IsInterrupt(const Console::InputEvent& event);

  private:
    enum class State {
        Ground,
        Utf8,
        Escape,
        Csi,
        CsiLinux,  // ESC [ [: a function key of the Linux console
        Ss3,
        AltUtf8,
        MouseX10,      // ESC [ M and three raw bytes
        String,        // OSC, DCS, SOS, PM, APC: up to ST (ESC \), or BEL for OSC
        StringEscape,  // an ESC inside a string
        Paste,         // between CSI 200~ and CSI 201~
    };

    // A byte in each state.
    void Ground(uint8_t byte, Events& out);
    void Utf8Byte(uint8_t byte, Events& out);
    void EscapeByte(uint8_t byte, Events& out);
    void AltUtf8Byte(uint8_t byte, Events& out);
    void SequenceByte(uint8_t byte, Events& out);  // CSI, SS3, the Linux console's ESC [ [
    void MouseX10Byte(uint8_t byte, Events& out);
    void StringByte(uint8_t byte);
    void StringEscapeByte(uint8_t byte, Events& out);
    // The sequence so far is one the terminal's entry declares: its key is given.
    bool DeclaredKey(Events& out);
    void FinishCsi(uint8_t final, Events& out);
    void FinishSs3(uint8_t final, Events& out);
    void Mouse(int code, int column, int row, bool release, Events& out);
    // ESC and a printable character, which is Alt with it.
    void AltCharacter(uint8_t byte, Events& out);
    // ESC and a control character.
    void AltControl(uint8_t byte, Events& out);
    void PasteByte(uint8_t byte, Events& out);
    void PasteText(uint8_t byte, Events& out);
    void PasteUnit(char32_t codePoint, Events& out);
    void EndPaste(Events& out);
    void BeginPaste();

    std::vector<TerminalProfile::KeySequence> keys_;
    bool rxvt_ = false;  // the rxvt family's key forms (TerminalProfile::rxvtKeys)
    // With a single-byte character set: the character of each byte from 0x80 on. Empty for UTF-8.
    std::u32string highBytes_;
    State state_ = State::Ground;
    std::string sequence_;  // ESC and what followed it, while a sequence is open
    int needed_ = 0;        // continuation bytes (or mouse bytes) still to come
    char32_t codePoint_ = 0;
    char32_t minimum_ = 0;
    bool bellEnds_ = false;    // the string is an OSC, which BEL may end as well as ST
    bool stringBody_ = false;  // something came after the ESC that opened the string
    bool altPrefix_ = false;   // an ESC came before the ESC of this sequence: Alt with its key
    bool overlong_ = false;    // longer than any key: consumed up to its final byte, unkept
    uint8_t mouse_[3] = {};
    Console::MouseButton lastButton_ = Console::MouseButton::None;  // for an X10 release
    // The paste: its text not yet given, the bytes of the end mark matched so far, and a UTF-8
    // character under way.
    std::u16string paste_;
    std::string pasteStart_;  // the entry's PS when it differs from CSI 200~, else empty
    std::string pasteEnd_ = "\x1b[201~";
    size_t endMatched_ = 0;
    int pasteNeeded_ = 0;
    char32_t pasteCodePoint_ = 0;
    char32_t pasteMinimum_ = 0;
};

}  // namespace Zavlin::Terminal
