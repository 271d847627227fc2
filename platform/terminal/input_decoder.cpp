#include "platform/terminal/input_decoder.h"

namespace Zavlin::Terminal {
namespace {

constexpr char16_t kReplacementUnit = 0xFFFD;
// A runaway sequence is given up after this many bytes, so that input cannot vanish for good.
constexpr int kMaxSequence = 32;

KeyEvent Key(int key, char16_t unit) { return KeyEvent{key, {unit, 0}, 1, false}; }

KeyEvent Typed(char32_t cp) {
    if (cp < 0x10000) return Key(0, static_cast<char16_t>(cp));
    cp -= 0x10000;
    return KeyEvent{
        0,
        {static_cast<char16_t>(0xD800 + (cp >> 10)), static_cast<char16_t>(0xDC00 + (cp & 0x3FF))},
        2,
        false};
}

// ESC [ A ... ESC [ D and ESC O A ... ESC O D: the arrows, as an extended key and its scan code.
bool Arrow(uint8_t final, std::vector<KeyEvent>& out) {
    int key = 0;
    switch (final) {
        case 'A':
            key = kVkUp;
            break;
        case 'B':
            key = kVkDown;
            break;
        case 'C':
            key = kVkRight;
            break;
        case 'D':
            key = kVkLeft;
            break;
        default:
            return false;
    }
    const auto scan = static_cast<char16_t>(Console::ArrowScanCode(key));
    out.push_back(KeyEvent{key, {static_cast<char16_t>(kExtendedPrefix), scan}, 2, false});
    return true;
}

int Utf8Continuations(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}

}  // namespace

void InputDecoder::Feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    for (char c : bytes) Feed(static_cast<uint8_t>(c), out);
}

void InputDecoder::Ground(uint8_t b, std::vector<KeyEvent>& out) {
    state_ = State::Ground;
    switch (b) {
        case 0x1B:
            state_ = State::Escape;
            return;
        case 0x03:
            out.push_back(KeyEvent{0, {}, 0, true});
            return;
        case 0x0D:
            out.push_back(Key(kVkReturn, 13));
            return;
        case 0x09:
            out.push_back(Key(kVkTab, 9));
            return;
        case 0x20:
            out.push_back(Key(kVkSpace, 32));
            return;
        case 0x7F:
        case 0x08:
            out.push_back(Key(kVkBack, 8));
            return;
        case 0x00:
            return;  // a character read of 0 would announce an extended key
        default:
            break;
    }
    if (b < 0x80) {
        out.push_back(Key(0, b));
        return;
    }
    const int continuations = Utf8Continuations(b);
    if (continuations < 0) {
        out.push_back(Key(0, kReplacementUnit));
        return;
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    state_ = State::Utf8;
    needed_ = continuations;
    minimum_ = kMinimum[continuations];
    codePoint_ = b & (0x3F >> continuations);
}

void InputDecoder::Feed(uint8_t b, std::vector<KeyEvent>& out) {
    switch (state_) {
        case State::Ground:
            Ground(b, out);
            return;
        case State::Utf8:
            if ((b & 0xC0) != 0x80) {
                out.push_back(Key(0, kReplacementUnit));
                Ground(b, out);
                return;
            }
            codePoint_ = (codePoint_ << 6) | (b & 0x3F);
            if (--needed_ > 0) return;
            state_ = State::Ground;
            if (codePoint_ < minimum_ || codePoint_ > 0x10FFFF ||
                (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF))
                out.push_back(Key(0, kReplacementUnit));
            else
                out.push_back(Typed(codePoint_));
            return;
        case State::Escape:
            length_ = 0;
            parameters_ = false;
            if (b == '[') {
                state_ = State::Csi;
            } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
                // OSC, DCS, SOS, PM, APC: a string the terminal sends, never a key.
                state_ = State::String;
                bellEnds_ = b == ']';
            } else if (b == 'O') {
                state_ = State::Ss3;
            } else if (b < 0x20 || b == 0x7F) {
                // Not a sequence: the Escape key, then whatever control followed it.
                out.push_back(Key(kVkEscape, 27));
                Ground(b, out);
            } else if (b >= 0x80) {
                // Alt with a non-ASCII character: drop the whole character.
                needed_ = Utf8Continuations(b);
                state_ = needed_ > 0 ? State::AltUtf8 : State::Ground;
            } else {
                state_ = State::Ground;  // Alt with a printable character
            }
            return;
        case State::AltUtf8:
            if ((b & 0xC0) != 0x80) {
                Ground(b, out);
                return;
            }
            if (--needed_ == 0) state_ = State::Ground;
            return;
        case State::Csi:
        case State::Ss3: {
            const bool csi = state_ == State::Csi;
            if (csi && length_ == 0 && b == '[') {
                state_ = State::CsiLinux;  // ESC [ [ A: a function key of the Linux console
                return;
            }
            if (b >= 0x20 && b <= 0x3F) {
                parameters_ = true;
                if (++length_ > kMaxSequence) state_ = State::Ground;
                return;
            }
            if (b >= 0x40 && b <= 0x7E) {
                state_ = State::Ground;
                if (csi && b == 'M' && !parameters_) {
                    // ESC [ M Cb Cx Cy: a mouse report in the X10 encoding, three raw bytes.
                    state_ = State::MouseX10;
                    needed_ = 3;
                    return;
                }
                if (!parameters_) Arrow(b, out);
                return;
            }
            Ground(b, out);  // a broken sequence: drop it and take the byte afresh
            return;
        }
        case State::MouseX10:
            if (--needed_ == 0) state_ = State::Ground;
            return;
        case State::String:
            if (b == 0x1B) {
                state_ = State::StringEscape;
            } else if ((b == 0x07 && bellEnds_) || b == 0x18 || b == 0x1A) {
                state_ = State::Ground;  // BEL ends an OSC; CAN and SUB cancel any string
            }
            return;
        case State::StringEscape:
            if (b == '\\') {
                state_ = State::Ground;  // ST
                return;
            }
            // Not ST: the string was cut short, and this ESC begins whatever comes next.
            state_ = State::Escape;
            Feed(b, out);
            return;
        case State::CsiLinux:
            state_ = State::Ground;
            if (b < 0x20 || b > 0x7E) Ground(b, out);
            return;
    }
}

void InputDecoder::Expire(std::vector<KeyEvent>& out) {
    if (state_ == State::Escape) out.push_back(Key(kVkEscape, 27));
    if (state_ == State::Utf8) out.push_back(Key(0, kReplacementUnit));
    state_ = State::Ground;
}

}  // namespace Zavlin::Terminal
