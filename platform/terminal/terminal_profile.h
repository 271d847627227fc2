// What a terminal can do, as its terminfo entry declares it, and how text reaches it: the
// sequences the frame encoder and the device may send (each empty when the entry has none), the
// flags that change what they do, and the character set of the user's locale. Plain data: the
// terminfo library is only asked once, by LoadProfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Zavlin::Terminal {

struct TerminalProfile {
    std::string name;

    // Flags and numbers.
    bool autoRightMargin = false;  // am: writing into the last column wraps
    bool newlineGlitch = false;    // xenl: ...only when the next character comes
    bool backColorErase = false;   // bce: erased cells take the background colour set
    int colors = 0;                // colors: 0 when it has none
    bool trueColor = false;        // RGB or Tc, or COLORTERM truecolor/24bit: colours by 24 bits

    // Sequences without parameters.
    std::string enterCaMode, exitCaMode;               // smcup rmcup: the alternate screen
    std::string enterAmMode, exitAmMode;               // smam rmam: autowrap on, off
    std::string cursorInvisible, cursorNormal;         // civis cnorm
    std::string clearScreen;                           // clear (homes the cursor too)
    std::string clrEol;                                // el
    std::string carriageReturn, cursorHome;            // cr home
    std::string cursorDown, cursorUp;                  // cud1 cuu1
    std::string cursorLeft, cursorRight;               // cub1 cuf1
    std::string exitAttributeMode;                     // sgr0
    std::string enterBoldMode, enterReverseMode;       // bold rev
    std::string enterItalicsMode, enterUnderlineMode;  // sitm smul
    std::string enterAltCharsetMode, exitAltCharsetMode, enaAcs;  // smacs rmacs enacs
    std::string acsChars;  // acsc: pairs of line-drawing name, character

    // Sequences with parameters, filled in by Format.
    std::string cursorAddress;                    // cup (row, column)
    std::string columnAddress, rowAddress;        // hpa vpa
    std::string parmRightCursor, parmLeftCursor;  // cuf cub
    std::string parmUpCursor, parmDownCursor;     // cuu cud
    std::string eraseChars;                       // ech
    std::string repeatChar;                       // rep (character, count)
    std::string setAForeground, setABackground;   // setaf setab

    // Input. The sequences the keyboard sends for keys that type no character, as the entry
    // declares them (kcuu1, khome, kf1, kcbt, kLFT, ...), each with the key and modifiers it
    // means; the input decoder knows the common xterm forms besides.
    struct KeySequence {
        std::string bytes;
        int16_t virtualKey;
        uint8_t modifiers;
    };
    std::vector<KeySequence> keys;
    // smkx rmkx: the keypad's transmit mode, in which the keys send what the entry's key
    // strings say (without it many terminals send other forms, or nothing, for some keys).
    std::string keypadXmit, keypadLocal;
    // The rxvt family's own key forms: Shift with F1 to F10 sends F11 to F20 (kf13 is Shift+F3),
    // and a final $ is Shift, ^ Ctrl and @ Ctrl+Shift.
    bool rxvtKeys = false;
    // A terminal whose Alt (Meta) may set the eighth bit of what it types instead of sending ESC
    // before it (xterm's default): its "Meta sends Escape" mode (DECSET 1036) is switched on
    // while the program runs.
    bool metaSendsEscape = false;
    bool mouse = false;           // kmous or XM, or an xterm-compatible family: mouse reports
    bool bracketedPaste = false;  // BE, or a family known to mark pastes: pastes marked as such
    // BE BD: what switches the marks on and off; PS PE: the marks the terminal puts around a
    // paste. Each empty when the entry lacks it, and then the xterm form is used.
    std::string bracketedPasteOn, bracketedPasteOff;
    std::string pasteStart, pasteEnd;
    bool clipboard = false;  // Ms, or a family known to take OSC 52: the selection set

    // Text: UTF-8, or the single-byte character set named by `codeset` (an iconv name).
    bool utf8 = true;
    std::string codeset = "UTF-8";
};

// A terminfo string with its parameters filled in and its padding left out.
std::string Format(const std::string& capability, int p1 = 0, int p2 = 0);

// A terminfo string with parameters, read once so that filling it in is cheap: the frame encoder
// fills in its cursor moves, erases and repeats many times a frame. A string that only prints
// its parameters as decimals, each plus or minus constants (%i, %p, %{}, %+, %-, %d, %%), which
// is what cursor moves are made of, is turned into text and numbers to print; any other string,
// and one with padding, goes through Format. Either way the result is Format's.
class ParameterString {
  public:
    ParameterString() = default;
    explicit ParameterString(const std::string& capability);

    bool empty() const { return text_.empty(); }
    // Format(capability, p1, p2), appended to `out`.
    void AppendTo(std::string& out, int p1 = 0, int p2 = 0) const;
    std::string operator()(int p1 = 0, int p2 = 0) const;
    // The size of Format(capability, p1, p2), without building it when it is filled in here.
    size_t Size(int p1 = 0, int p2 = 0) const;
    // Whether it is filled in here rather than by Format.
    bool Compiled() const { return compiled_; }

  private:
    struct Compiler;
    // The text of literals_ up to textEnd, then the decimal of parameter `parameter` plus offset.
    struct Field {
        uint16_t textEnd;
        uint8_t parameter;
        int offset;
    };
    std::string text_;
    std::string literals_;  // the fields' texts and then the text after the last field
    std::vector<Field> fields_;
    bool compiled_ = false;
};

// The sequences of an ANSI terminal such as xterm: what the encoder uses when it is not told
// about a terminal.
TerminalProfile AnsiProfile();
// What an unknown ANSI terminal is taken to understand: cursor addressing and moves, the eight
// colours with bold and reverse, autowrap off; no colour erase, no alternate screen.
TerminalProfile ConservativeAnsiProfile();

struct LoadedProfile {
    enum class Status {
        Found,     // the terminfo entry of TERM
        Unknown,   // no entry: the conservative ANSI profile
        Unusable,  // TERM unset, or a terminal that cannot address the cursor
    };
    Status status;
    TerminalProfile profile;
    std::string problem;  // why, when not Found, as one sentence
};
// Whether COLORTERM (nullptr: not set) says the terminal takes 24-bit colours.
bool ColorTermSaysTrueColor(const char* colorterm);
// The profile of `term` (nullptr: TERM is not set), text as the locale says, 24-bit colour as
// the entry or COLORTERM says. A `term` without an
// entry whose name extends a known family's (xterm-, screen-, tmux-, rxvt-, ...) takes the entry
// of that family, still reported Unknown with the entry named. Not thread-safe: the terminfo
// library keeps global state.
LoadedProfile LoadProfile(const char* term);

// The character set of the user's locale as the program's setlocale(LC_ALL, "") would take it,
// without changing the program's locale: true and "UTF-8" for UTF-8, else its codeset name.
void LocaleCharset(bool& utf8, std::string& codeset);

// What the device sends to take the terminal over for the screen, and to give it back.
std::string EnterScreenSequence(const TerminalProfile& profile);
std::string LeaveScreenSequence(const TerminalProfile& profile);

}  // namespace Zavlin::Terminal
