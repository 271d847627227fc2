#include "platform/terminal/input_decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

namespace Zavlin::Terminal {
namespace {

using Console::InputEvent;
using Console::InputKind;
using Console::MouseAction;
using Console::MouseButton;

constexpr char16_t kReplacementUnit = 0xFFFD;
// A runaway sequence is given up after this many bytes, so that input cannot vanish for good.
constexpr size_t kMaxSequence = 32;
constexpr std::string_view kPasteStart = "\x1b[200~";

InputEvent KeyEvent(int key, uint8_t modifiers = 0, std::u16string text = {}) {
    InputEvent e;
    e.kind = InputKind::Key;
    e.virtualKey = static_cast<int16_t>(key);
    e.modifiers = modifiers;
    e.text = std::move(text);
    return e;
}

void AppendUtf16(std::u16string& text, char32_t cp) {
    if (cp < 0x10000) {
        text.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// A typed character: its text, and the key of a letter or a digit.
InputEvent Typed(char32_t cp) {
    std::u16string text;
    AppendUtf16(text, cp);
    return KeyEvent(Console::KeyOfCharacter(cp), 0, std::move(text));
}

int Utf8Continuations(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

constexpr char32_t kUtf8Minimum[] = {0, 0x80, 0x800, 0x10000};

bool ValidCodePoint(char32_t cp, char32_t minimum) {
    return cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// xterm's modifier parameter: 1 plus 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (taken for Alt).
uint8_t Modifiers(int parameter) {
    if (parameter < 2) return 0;
    const int bits = parameter - 1;
    uint8_t m = 0;
    if (bits & 1) m |= Console::kModShift;
    if (bits & (2 | 8)) m |= Console::kModAlt;
    if (bits & 4) m |= Console::kModCtrl;
    return m;
}

// The parameters of a CSI sequence: a private marker (< = > ?) or 0, the numbers, and whether
// intermediate bytes came.
struct Parameters {
    char marker = 0;
    int values[4] = {};
    int count = 0;
    bool intermediates = false;
    bool malformed = false;

    int At(int i, int otherwise = 0) const { return i < count ? values[i] : otherwise; }
};

Parameters Parse(std::string_view body) {
    Parameters p;
    if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
        p.marker = body[0];
        body.remove_prefix(1);
    }
    if (body.empty()) return p;
    int value = 0;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + (c - '0'), 99999);
        } else if (c == ';' || c == ':') {
            if (p.count < 4) p.values[p.count] = value;
            ++p.count;
            value = 0;
        } else if (c >= 0x20 && c <= 0x2F) {
            p.intermediates = true;
        } else {
            p.malformed = true;
        }
    }
    if (p.count < 4) p.values[p.count] = value;
    ++p.count;
    p.count = std::min(p.count, 4);
    return p;
}

// The key of a cursor or editing final byte: the arrows, Home, End, F1 to F4.
int KeyOfFinal(uint8_t final) {
    switch (final) {
        case 'A':
            return Console::kVkUp;
        case 'B':
            return Console::kVkDown;
        case 'C':
            return Console::kVkRight;
        case 'D':
            return Console::kVkLeft;
        case 'H':
            return Console::kVkHome;
        case 'F':
            return Console::kVkEnd;
        case 'P':
            return Console::kVkF1;
        case 'Q':
            return Console::kVkF1 + 1;
        case 'R':
            return Console::kVkF1 + 2;
        case 'S':
            return Console::kVkF1 + 3;
        default:
            return 0;
    }
}

// The key of CSI n ~ (and of rxvt's CSI n ^ and CSI n @).
int KeyOfNumber(int n) {
    switch (n) {
        case 1:
        case 7:
            return Console::kVkHome;
        case 2:
            return Console::kVkInsert;
        case 3:
            return Console::kVkDelete;
        case 4:
        case 8:
            return Console::kVkEnd;
        case 5:
            return Console::kVkPrior;
        case 6:
            return Console::kVkNext;
        case 23:
            return Console::kVkF1 + 10;
        case 24:
            return Console::kVkF12;
        default:
            break;
    }
    if (n >= 11 && n <= 15) return Console::kVkF1 + (n - 11);
    if (n >= 17 && n <= 21) return Console::kVkF1 + 5 + (n - 17);
    return 0;
}

// rxvt's CSI n ~ for n from 25: Shift with F3 to F10 (Shift with F1 and F2 sends F11 and F12).
int RxvtShiftedFunction(int n) {
    static constexpr int kNumbers[] = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i)
        if (kNumbers[i] == n) return Console::kVkF1 + 2 + i;
    return 0;
}

// What a key gives as an event: the nine polled keys type what they typed before.
InputEvent Key(int key, uint8_t modifiers) {
    if (modifiers == 0) {
        switch (key) {
            case Console::kVkReturn:
                return KeyEvent(key, 0, u"\r");
            case Console::kVkTab:
                return KeyEvent(key, 0, u"\t");
            case Console::kVkEscape:
                return KeyEvent(key, 0, u"\x1b");
            default:
                break;
        }
    }
    return KeyEvent(key, modifiers);
}

// The characters of the bytes 0x80 to 0xFF in `codeset`, or nothing when the set is UTF-8, ASCII
// (the C locale says nothing of those bytes, so they stay UTF-8 as terminals mostly send them),
// unknown to iconv, or one in which a byte may begin a longer character.
std::u32string HighBytes(const std::string& codeset) {
    std::string name;
    for (const char c : codeset)
        if (c != '-' && c != '_') name.push_back(static_cast<char>(std::tolower(c)));
    if (name == "utf8" || name == "ansix3.41968" || name == "ascii" || name == "usascii") return {};
    const iconv_t cd = ::iconv_open("UTF-32LE", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::u32string table;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char outBytes[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(outBytes);
        size_t inLeft = 1, outLeft = sizeof outBytes;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t done = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (done == static_cast<size_t>(-1) && errno == EINVAL) {
            table.clear();  // an incomplete character: a multi-byte set
            break;
        }
        char32_t cp = kReplacementUnit;
        if (done != static_cast<size_t>(-1) && sizeof outBytes - outLeft == 4)
            cp = char32_t{outBytes[0]} | char32_t{outBytes[1]} << 8 | char32_t{outBytes[2]} << 16 |
                 char32_t{outBytes[3]} << 24;
        table.push_back((cp >= 0x80 && cp < 0xA0) || !ValidCodePoint(cp, 0) ? kReplacementUnit
                                                                            : cp);
    }
    ::iconv_close(cd);
    return table;
}

}  // namespace

InputDecoder::InputDecoder(std::vector<TerminalProfile::KeySequence> keys,
                           const std::string& codeset, bool rxvtKeys)
    : keys_(std::move(keys)), rxvt_(rxvtKeys), highBytes_(HighBytes(codeset)) {}

InputDecoder::InputDecoder(const TerminalProfile& profile)
    : InputDecoder(profile.keys, profile.utf8 ? std::string("UTF-8") : profile.codeset,
                   profile.rxvtKeys) {
    // Marks are escape sequences; anything else would be read as typed text before it matched.
    const auto mark = [](const std::string& s) { return s.size() > 1 && s[0] == '\x1b'; };
    if (mark(profile.pasteStart) && profile.pasteStart != kPasteStart)
        pasteStart_ = profile.pasteStart;
    if (mark(profile.pasteEnd)) pasteEnd_ = profile.pasteEnd;
}

bool InputDecoder::IsInterrupt(const InputEvent& event) {
    return event.kind == InputKind::Key && event.virtualKey == 'C' &&
           event.modifiers == Console::kModCtrl && event.text == u"\x03";
}

bool InputDecoder::Waiting() const {
    if (state_ == State::Paste) return !paste_.empty();
    return state_ != State::Ground;
}

void InputDecoder::Feed(std::string_view bytes, Events& out) {
    for (char c : bytes) Feed(static_cast<uint8_t>(c), out);
}

void InputDecoder::Ground(uint8_t b, Events& out) {
    state_ = State::Ground;
    altPrefix_ = false;
    overlong_ = false;
    switch (b) {
        case 0x1B:
            state_ = State::Escape;
            sequence_.assign(1, '\x1b');
            return;
        case 0x0D:
            out.push_back(KeyEvent(Console::kVkReturn, 0, u"\r"));
            return;
        case 0x09:
            out.push_back(KeyEvent(Console::kVkTab, 0, u"\t"));
            return;
        case 0x20:
            out.push_back(KeyEvent(Console::kVkSpace, 0, u" "));
            return;
        case 0x7F:
        case 0x08:
            out.push_back(KeyEvent(Console::kVkBack, 0, u"\b"));
            return;
        case 0x00:
            // Ctrl+Space. No text: a character read of 0 would announce an extended key.
            out.push_back(KeyEvent(Console::kVkSpace, Console::kModCtrl));
            return;
        default:
            break;
    }
    if (b >= 0x01 && b <= 0x1A) {
        // Ctrl with a letter: the letter's key, and the control character as its text.
        out.push_back(KeyEvent('A' + b - 1, Console::kModCtrl, std::u16string(1, char16_t{b})));
        return;
    }
    if (b < 0x20) {
        out.push_back(KeyEvent(0, Console::kModCtrl, std::u16string(1, char16_t{b})));
        return;
    }
    if (b < 0x80) {
        out.push_back(Typed(b));
        return;
    }
    if (!highBytes_.empty()) {
        out.push_back(Typed(highBytes_[b - 0x80u]));
        return;
    }
    const int continuations = Utf8Continuations(b);
    if (continuations < 0) {
        out.push_back(Typed(kReplacementUnit));
        return;
    }
    state_ = State::Utf8;
    needed_ = continuations;
    minimum_ = kUtf8Minimum[continuations];
    codePoint_ = b & (0x3F >> continuations);
}

bool InputDecoder::DeclaredKey(Events& out) {
    if (!pasteStart_.empty() && sequence_ == pasteStart_) {
        BeginPaste();
        return true;
    }
    for (const auto& k : keys_) {
        if (k.bytes != sequence_) continue;
        out.push_back(Key(k.virtualKey, k.modifiers));
        state_ = State::Ground;
        return true;
    }
    return false;
}

void InputDecoder::Feed(uint8_t b, Events& out) {
    switch (state_) {
        case State::Ground:
            Ground(b, out);
            return;
        case State::Utf8:
            Utf8Byte(b, out);
            return;
        case State::Escape:
            EscapeByte(b, out);
            return;
        case State::AltUtf8:
            AltUtf8Byte(b, out);
            return;
        case State::Csi:
        case State::Ss3:
        case State::CsiLinux: {
            const size_t before = out.size();
            SequenceByte(b, out);
            if (altPrefix_ && state_ != State::Csi && state_ != State::Ss3 &&
                state_ != State::CsiLinux) {
                // ESC before a key's sequence: Alt with that key, which then types nothing. A
                // sequence that is no key (a terminal's reply, consumed) leaves the first ESC
                // the Escape key it was.
                altPrefix_ = false;
                bool key = false;
                for (size_t i = before; i < out.size(); ++i) {
                    if (out[i].kind != InputKind::Key) continue;
                    out[i].modifiers |= Console::kModAlt;
                    out[i].text.clear();
                    key = true;
                }
                if (!key)
                    out.insert(out.begin() + static_cast<std::ptrdiff_t>(before),
                               Key(Console::kVkEscape, 0));
            }
            return;
        }
        case State::MouseX10:
            MouseX10Byte(b, out);
            return;
        case State::String:
            StringByte(b);
            return;
        case State::StringEscape:
            StringEscapeByte(b, out);
            return;
        case State::Paste:
            PasteByte(b, out);
            return;
    }
}

void InputDecoder::Utf8Byte(uint8_t b, Events& out) {
    if ((b & 0xC0) != 0x80) {
        out.push_back(Typed(kReplacementUnit));
        Ground(b, out);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (b & 0x3F);
    if (--needed_ > 0) return;
    state_ = State::Ground;
    out.push_back(Typed(ValidCodePoint(codePoint_, minimum_) ? codePoint_ : kReplacementUnit));
}

void InputDecoder::EscapeByte(uint8_t b, Events& out) {
    if (altPrefix_ && b != '[' && b != 'O') {
        // ESC ESC and no key's sequence: the first was the Escape key.
        altPrefix_ = false;
        out.push_back(Key(Console::kVkEscape, 0));
    }
    if (b == 0x1B && !altPrefix_) {
        // A second ESC: Alt with the key whose sequence follows (rxvt's Alt+arrow), or Escape.
        altPrefix_ = true;
        return;
    }
    sequence_.push_back(static_cast<char>(b));
    if (b == '[') {
        state_ = State::Csi;
    } else if (b == 'O') {
        state_ = State::Ss3;
    } else if (DeclaredKey(out)) {
        // ESC and one byte, as the entry declares it (the Linux console's Shift+Tab).
    } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
        // OSC, DCS, SOS, PM, APC: a string the terminal sends, or Alt with that character when
        // nothing follows within the wait.
        state_ = State::String;
        bellEnds_ = b == ']';
        stringBody_ = false;
    } else if (b < 0x20 || b == 0x7F) {
        AltControl(b, out);
    } else if (b >= 0x80) {
        // Alt with a non-ASCII character, which has no key: drop the whole character.
        needed_ = highBytes_.empty() ? Utf8Continuations(b) : 0;
        state_ = needed_ > 0 ? State::AltUtf8 : State::Ground;
    } else {
        AltCharacter(b, out);
    }
}

void InputDecoder::AltCharacter(uint8_t b, Events& out) {
    // Its key, Shift for a capital, no text; a character without a key gives nothing.
    state_ = State::Ground;
    const int key = b == ' ' ? Console::kVkSpace : Console::KeyOfCharacter(b);
    const uint8_t shift = (b >= 'A' && b <= 'Z') ? Console::kModShift : 0;
    if (key != 0) out.push_back(KeyEvent(key, Console::kModAlt | shift));
}

void InputDecoder::AltControl(uint8_t b, Events& out) {
    // Alt with what typed the control: Enter, Tab and Backspace as those keys (as without Alt),
    // NUL as Ctrl+Space, the other letters' controls as Ctrl with the letter. The controls of
    // punctuation (0x1C to 0x1F) name no key and give nothing. Ctrl+C stays Ctrl+C after an
    // Escape, so that it always ends the program.
    state_ = State::Ground;
    if (b == 0x03) {
        out.push_back(Key(Console::kVkEscape, 0));
        Ground(b, out);
        return;
    }
    constexpr uint8_t kAlt = Console::kModAlt;
    constexpr uint8_t kCtrlAlt = Console::kModCtrl | Console::kModAlt;
    if (b == 0x0D) {
        out.push_back(KeyEvent(Console::kVkReturn, kAlt));
    } else if (b == 0x09) {
        out.push_back(KeyEvent(Console::kVkTab, kAlt));
    } else if (b == 0x7F || b == 0x08) {
        out.push_back(KeyEvent(Console::kVkBack, kAlt));
    } else if (b == 0x00) {
        out.push_back(KeyEvent(Console::kVkSpace, kCtrlAlt));
    } else if (b <= 0x1A) {
        out.push_back(KeyEvent('A' + b - 1, kCtrlAlt));
    }
}

void InputDecoder::AltUtf8Byte(uint8_t b, Events& out) {
    if ((b & 0xC0) != 0x80) {
        Ground(b, out);
        return;
    }
    if (--needed_ == 0) state_ = State::Ground;
}

void InputDecoder::SequenceByte(uint8_t b, Events& out) {
    if (b < 0x20 || b > 0x7E) {
        Ground(b, out);  // a broken sequence: drop it and take the byte afresh
        return;
    }
    if (overlong_ || sequence_.size() >= kMaxSequence) {
        // Longer than any key (a report such as xterm's device attributes): the rest is
        // consumed, not kept, up to the final byte, and the whole gives nothing.
        overlong_ = true;
        if (b >= 0x40) {
            state_ = State::Ground;
            overlong_ = false;
        }
        return;
    }
    sequence_.push_back(static_cast<char>(b));
    if (DeclaredKey(out)) return;
    if (rxvt_ && state_ == State::Csi && b == '$' && sequence_.size() > 3 &&
        std::all_of(sequence_.begin() + 2, sequence_.end() - 1,
                    [](char c) { return c >= '0' && c <= '9'; })) {
        // rxvt ends a key's sequence with $ for Shift.
        FinishCsi(b, out);
        return;
    }
    if (state_ == State::Csi && sequence_.size() == 3 && b == '[') {
        state_ = State::CsiLinux;
        return;
    }
    if (state_ == State::CsiLinux) {
        state_ = State::Ground;
        if (b >= 'A' && b <= 'E') out.push_back(Key(Console::kVkF1 + (b - 'A'), 0));
        return;
    }
    if (b <= 0x3F) return;
    if (state_ == State::Csi)
        FinishCsi(b, out);
    else
        FinishSs3(b, out);
}

void InputDecoder::MouseX10Byte(uint8_t b, Events& out) {
    mouse_[3 - needed_] = b;
    if (--needed_ > 0) return;
    state_ = State::Ground;
    // Each byte is 32 plus its value, the cells counted from 1.
    Mouse(mouse_[0] - 32, mouse_[1] - 32, mouse_[2] - 32, false, out);
}

void InputDecoder::StringByte(uint8_t b) {
    if (b == 0x1B) {
        // ST, or, right after the introducer, a new ESC after Alt with its character: the next
        // byte tells (StringEscapeByte).
        state_ = State::StringEscape;
        return;
    }
    stringBody_ = true;
    if ((b == 0x07 && bellEnds_) || b == 0x18 || b == 0x1A) {
        state_ = State::Ground;  // BEL ends an OSC; CAN and SUB cancel any string
    }
}

void InputDecoder::StringEscapeByte(uint8_t b, Events& out) {
    if (b == '\\') {
        state_ = State::Ground;  // ST: an empty string too
        return;
    }
    // ESC P and then ESC: Alt with the P, and a new ESC.
    if (!stringBody_) AltCharacter(static_cast<uint8_t>(sequence_[1]), out);
    // Not ST: the string was cut short, and this ESC begins whatever comes next.
    state_ = State::Escape;
    sequence_.assign(1, '\x1b');
    EscapeByte(b, out);
}

void InputDecoder::FinishCsi(uint8_t final, Events& out) {
    state_ = State::Ground;
    const Parameters p = Parse(std::string_view(sequence_).substr(2, sequence_.size() - 3));
    if (p.malformed) return;
    if (p.marker == '<') {
        // SGR mouse: CSI < button ; column ; row, M for a press, m for a release.
        if ((final == 'M' || final == 'm') && p.count == 3 && !p.intermediates)
            Mouse(p.At(0), p.At(1), p.At(2), final == 'm', out);
        return;
    }
    if (p.marker != 0 || p.intermediates) return;  // replies and reports
    if (final == 'M' && p.count == 0) {
        // ESC [ M Cb Cx Cy: a mouse report in the X10 form, three raw bytes.
        state_ = State::MouseX10;
        needed_ = 3;
        return;
    }
    const uint8_t modifiers = Modifiers(p.At(1));
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        if (final == '~' && p.At(0) == 200 && p.count == 1) {
            BeginPaste();
            return;
        }
        // rxvt: ^ for Ctrl, @ for Ctrl and Shift, $ for Shift.
        uint8_t rxvt = final == '^'   ? Console::kModCtrl
                       : final == '@' ? Console::kModCtrl | Console::kModShift
                       : final == '$' ? Console::kModShift
                                      : 0;
        int key = KeyOfNumber(p.At(0));
        if (rxvt_) {
            if (const int shifted = RxvtShiftedFunction(p.At(0))) {
                key = shifted;
                rxvt |= Console::kModShift;
            }
        }
        if (key) out.push_back(Key(key, modifiers | rxvt));
        return;
    }
    if (final == 'Z') {
        out.push_back(Key(Console::kVkTab, modifiers | Console::kModShift));
        return;
    }
    if (final >= 'a' && final <= 'd' && p.count == 0) {
        // rxvt's Shift with an arrow.
        out.push_back(Key(KeyOfFinal(static_cast<uint8_t>(final - 'a' + 'A')), Console::kModShift));
        return;
    }
    const int key = KeyOfFinal(final);
    if (key == 0) return;
    if (key >= Console::kVkF1) {
        // CSI 1 ; m P to S. Without the 1 ; m these are reports (R is the cursor's position).
        if (p.count != 2 || p.At(0) != 1) return;
    } else if (p.count > 2) {
        return;
    }
    out.push_back(Key(key, modifiers));
}

void InputDecoder::FinishSs3(uint8_t final, Events& out) {
    state_ = State::Ground;
    const Parameters p = Parse(std::string_view(sequence_).substr(2, sequence_.size() - 3));
    if (p.malformed || p.marker != 0 || p.intermediates || p.count > 1) return;
    // An old xterm puts the modifier in front of the final: ESC O 2 Q is Shift+F2.
    const uint8_t modifiers = Modifiers(p.At(0));
    if (const int key = KeyOfFinal(final)) {
        out.push_back(Key(key, modifiers));
    } else if (final >= 'a' && final <= 'd') {
        // rxvt's Ctrl with an arrow.
        out.push_back(Key(KeyOfFinal(static_cast<uint8_t>(final - 'a' + 'A')), Console::kModCtrl));
    } else if (final == 'M') {
        out.push_back(Key(Console::kVkReturn, modifiers));  // the keypad's Enter
    } else if (final >= 'j' && final <= 'y' && modifiers == 0) {
        // The keypad in application mode types its character: * + , - . / and the digits.
        out.push_back(Typed(U"*+,-./0123456789"[final - 'j']));
    }
}

void InputDecoder::Mouse(int code, int column, int row, bool release, Events& out) {
    if (code < 0) return;
    InputEvent e;
    e.kind = InputKind::Mouse;
    if (code & 4) e.modifiers |= Console::kModShift;
    if (code & 8) e.modifiers |= Console::kModAlt;
    if (code & 16) e.modifiers |= Console::kModCtrl;
    const auto clamp = [](int cell) {
        return static_cast<int16_t>(std::clamp(cell - 1, 0, 0x7FFF));
    };
    e.position = {clamp(column), clamp(row)};
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                               MouseButton::Right, MouseButton::None};
    const int low = code & 3;
    if (code >= 128) return;  // buttons 8 to 11
    if (code & 64) {
        // The wheel: 64 up, 65 down; 66 and 67, sideways, are left out. It has no release.
        if (low > 1 || release) return;
        e.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    } else if (code & 32) {
        e.action = MouseAction::Move;
        e.button = kButtons[low];
    } else if (release || low == 3) {
        // The X10 form says only that a button went up: the one that went down last.
        e.action = MouseAction::Release;
        e.button = release ? kButtons[low] : lastButton_;
        if (e.button == MouseButton::None) return;
        lastButton_ = MouseButton::None;
    } else {
        e.action = MouseAction::Press;
        e.button = kButtons[low];
        lastButton_ = e.button;
    }
    out.push_back(std::move(e));
}

void InputDecoder::PasteUnit(char32_t cp, Events& out) {
    const size_t units = cp < 0x10000 ? 1 : 2;
    if (paste_.size() + units > Console::kPasteChunk) EndPaste(out);
    AppendUtf16(paste_, cp);
}

void InputDecoder::EndPaste(Events& out) {
    if (paste_.empty()) return;
    InputEvent e;
    e.kind = InputKind::Paste;
    e.text = std::move(paste_);
    paste_.clear();
    out.push_back(std::move(e));
}

void InputDecoder::BeginPaste() {
    state_ = State::Paste;
    paste_.clear();
    endMatched_ = 0;
    pasteNeeded_ = 0;
}

void InputDecoder::PasteByte(uint8_t b, Events& out) {
    if (b == static_cast<uint8_t>(pasteEnd_[endMatched_])) {
        if (++endMatched_ < pasteEnd_.size()) return;
        if (pasteNeeded_ > 0) PasteUnit(kReplacementUnit, out);
        EndPaste(out);
        state_ = State::Ground;
        endMatched_ = 0;
        pasteNeeded_ = 0;
        return;
    }
    if (endMatched_ > 0) {
        // What looked like the end mark was text after all; the rest of it may begin the mark
        // again.
        const size_t matched = std::exchange(endMatched_, 0);
        PasteText(static_cast<uint8_t>(pasteEnd_[0]), out);
        std::string rest = pasteEnd_.substr(1, matched - 1);
        rest += static_cast<char>(b);
        for (char c : rest) Feed(static_cast<uint8_t>(c), out);
        return;
    }
    PasteText(b, out);
}

void InputDecoder::PasteText(uint8_t b, Events& out) {
    if (pasteNeeded_ > 0) {
        if ((b & 0xC0) == 0x80) {
            pasteCodePoint_ = (pasteCodePoint_ << 6) | (b & 0x3F);
            if (--pasteNeeded_ == 0)
                PasteUnit(ValidCodePoint(pasteCodePoint_, pasteMinimum_) ? pasteCodePoint_
                                                                         : kReplacementUnit,
                          out);
            return;
        }
        pasteNeeded_ = 0;
        PasteUnit(kReplacementUnit, out);
    }
    if (b < 0x80) {
        if (b != 0) PasteUnit(b, out);
        return;
    }
    if (!highBytes_.empty()) {
        PasteUnit(highBytes_[b - 0x80u], out);
        return;
    }
    const int continuations = Utf8Continuations(b);
    if (continuations < 0) {
        PasteUnit(kReplacementUnit, out);
        return;
    }
    pasteNeeded_ = continuations;
    pasteMinimum_ = kUtf8Minimum[continuations];
    pasteCodePoint_ = b & (0x3F >> continuations);
}

void InputDecoder::GiveUpPaste(Events& out) {
    if (state_ != State::Paste) return;
    if (pasteNeeded_ > 0) PasteUnit(kReplacementUnit, out);
    // What looked like the start of the end mark was pasted text.
    for (size_t i = 0; i < endMatched_; ++i) PasteUnit(static_cast<uint8_t>(pasteEnd_[i]), out);
    EndPaste(out);
    state_ = State::Ground;
    endMatched_ = 0;
    pasteNeeded_ = 0;
}

void InputDecoder::Expire(Events& out) {
    // ESC ESC and then at most what the second one began: the first was the Escape key.
    if (altPrefix_ && (state_ == State::Escape || sequence_.size() == 2))
        out.push_back(Key(Console::kVkEscape, 0));
    altPrefix_ = false;
    overlong_ = false;
    switch (state_) {
        case State::Escape:
            out.push_back(Key(Console::kVkEscape, 0));
            break;
        case State::String:
            // ESC P, ESC ], ESC X, ESC ^ or ESC _ and nothing more: Alt with that character.
            if (!stringBody_) AltCharacter(static_cast<uint8_t>(sequence_[1]), out);
            break;
        case State::StringEscape:
            // The same and a lone ESC: Alt with that character, then the Escape key.
            if (!stringBody_) {
                AltCharacter(static_cast<uint8_t>(sequence_[1]), out);
                out.push_back(Key(Console::kVkEscape, 0));
            }
            break;
        case State::Utf8:
            out.push_back(Typed(kReplacementUnit));
            break;
        case State::Ss3:
            // ESC O and nothing after it: Alt with a capital O.
            if (sequence_.size() == 2) AltCharacter('O', out);
            break;
        case State::Paste:
            // The text so far is given; the paste goes on until its end mark.
            EndPaste(out);
            return;
        default:
            break;
    }
    state_ = State::Ground;
}

}  // namespace Zavlin::Terminal
