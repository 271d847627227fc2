// The keyboard contract and the input events' contract on the terminal backend: the terminal
// driver makes the console calls on a pseudo-terminal, and the keys, the mouse and pastes are the
// bytes xterm sends for them (TERM=xterm-256color); a resize is the pseudo-terminal's new size
// and the SIGWINCH that comes with it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "input/event_contract.h"
#include "input/input_contract.h"
#include "support/pty_session.h"

namespace Zavlin::Testing {
namespace {

// The bytes of a key without modifiers. A key not listed gives an empty string, so nothing is
// typed for it.
std::string Bytes(int key) {
    switch (key) {
        case C::kVkTab:
            return "\t";
        case C::kVkReturn:
            return "\r";
        case C::kVkSpace:
            return " ";
        case C::kVkBack:
            return "\x7f";
        case C::kVkEscape:
            return "\x1b";
        case C::kVkUp:
            return "\x1b[A";
        case C::kVkDown:
            return "\x1b[B";
        case C::kVkRight:
            return "\x1b[C";
        case C::kVkLeft:
            return "\x1b[D";
        default:
            return "";
    }
}

// Encodes each 16-bit unit by itself, so the text must hold no surrogate pairs.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            // Backspace goes out as DEL, the same byte `Bytes` gives for the key.
            out.push_back(static_cast<char>(c == u'\b' ? 0x7f : c));
        } else if (c < 0x800) {
            // U+0159, for example: 0x159 >> 6 is 5, giving C5, and the low six bits are 0x19,
            // giving 99.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Carries out the keyboard contract's calls on a program running on a pseudo-terminal. Keys and
// text are typed as bytes; everything else is a text command whose answer is parsed back into a
// number or units.
class TerminalDriver : public InputDriver {
  public:
    TerminalDriver() : session(ZAVLIN_TERMINAL_DRIVER, std::vector<std::string>{}, 80, 24) {
        session.Command("start");
    }
    void Press(const std::vector<int>& keys) override {
        std::string bytes;
        // The keys are joined and typed in one go, so they arrive as a quick burst.
        for (int key : keys) bytes += Bytes(key);
        Send(bytes);
    }
    void Type(const std::u16string& text) override { Send(Utf8(text)); }
    int Tick() override { return std::stoi(session.Command("tick")); }
    std::u16string Read(size_t count) override {
        std::u16string out;
        std::istringstream units(session.Command("getwch " + std::to_string(count)));
        // The answer lists the units as decimal numbers between spaces; extraction fails at its
        // end, which ends the loop, and an empty answer gives empty text.
        for (int unit; units >> unit;) out.push_back(static_cast<char16_t>(unit));
        return out;
    }
    void Flush() override { session.Command("flush"); }
    uint64_t Sleep(uint32_t ms) override {
        return std::stoull(session.Command("sleep " + std::to_string(ms)));
    }
    uint64_t SleepWhilePressing(uint32_t ms, const std::vector<int>& keys) override {
        // The command is sent without waiting for its result, because the keys have to be typed
        // while the sleep is running. The "sleeping" line shows that the program has got that far;
        // typing before it could put the keys ahead of the sleep.
        session.Send("sleep " + std::to_string(ms) + " note");
        EXPECT_EQ(session.AwaitLine(), "sleeping");
        std::string bytes;
        for (int key : keys) bytes += Bytes(key);
        // Typed directly and not through `Send`, whose "waitinput" command would get in between
        // the sleep and its answer, which `Await` collects below.
        session.Type(bytes);
        return std::stoull(session.Await());
    }

  private:
    // Types, then waits until the bytes can be read on the program's side.
    void Send(const std::string& bytes) {
        session.Type(bytes);
        // Without this wait a following `Tick` or `Read` could run before the bytes have crossed
        // the pseudo-terminal.
        EXPECT_EQ(session.Command("waitinput"), "ok");
    }
    PtySession session;
};

std::unique_ptr<InputDriver> MakeTerminalDriver() { return std::make_unique<TerminalDriver>(); }

// The name is a constant because there is a single parameter; a second one would need a name of
// its own.
INSTANTIATE_TEST_SUITE_P(Terminal, InputContract, ::testing::Values(&MakeTerminalDriver),
                         [](const auto&) { return std::string("Terminal"); });

// xterm's modifier parameter: 1 plus 1 Shift, 2 Alt, 4 Ctrl.
int ModifierParameter(uint8_t modifiers) {
    // Shift with Ctrl, for example, is 1 + 1 + 4 = 6.
    return 1 + ((modifiers & C::kModShift) ? 1 : 0) + ((modifiers & C::kModAlt) ? 2 : 0) +
           ((modifiers & C::kModCtrl) ? 4 : 0);
}

// What xterm sends for a key with modifiers, in its normal cursor mode.
std::string XtermBytes(int key, uint8_t modifiers) {
    const int m = ModifierParameter(modifiers);
    // The parameter is left out when there are no modifiers: Up is ESC [ A, and Ctrl+Up is ESC [
    // 1;5 A.
    const std::string withM = m > 1 ? "1;" + std::to_string(m) : "";
    const auto csi = [&](char final) { return "\x1b[" + withM + final; };
    // Here the key's number comes first and the modifiers second: Delete is ESC [ 3 ~, and
    // Shift+Delete is ESC [ 3;2 ~.
    const auto tilde = [&](int n) {
        return "\x1b[" + std::to_string(n) + (m > 1 ? ";" + std::to_string(m) : "") + "~";
    };
    if (key >= 'A' && key <= 'Z') {
        const char lower = static_cast<char>(key - 'A' + 'a');
        // Ctrl with a letter is the letter's place in the alphabet, so Ctrl+C is byte 3. The
        // modifiers are compared as a whole, so this form and the ESC prefix below apply to Ctrl
        // alone and Alt alone.
        if (modifiers == C::kModCtrl) return std::string(1, static_cast<char>(key - 'A' + 1));
        if (modifiers == C::kModAlt) return std::string("\x1b") + lower;
        return std::string(1, lower);
    }
    switch (key) {
        case C::kVkTab:
            return modifiers & C::kModShift ? "\x1b[Z" : "\t";
        case C::kVkUp:
            return csi('A');
        case C::kVkDown:
            return csi('B');
        case C::kVkRight:
            return csi('C');
        case C::kVkLeft:
            return csi('D');
        case C::kVkHome:
            return csi('H');
        case C::kVkEnd:
            return csi('F');
        case C::kVkInsert:
            return tilde(2);
        case C::kVkDelete:
            return tilde(3);
        case C::kVkPrior:
            return tilde(5);
        case C::kVkNext:
            return tilde(6);
        default:
            break;
    }
    if (key >= C::kVkF1 && key < C::kVkF1 + 4) {
        // F1 to F4 end in P to S. Plain F1 is ESC O P, but with Ctrl it takes the CSI form, ESC [
        // 1;5 P.
        const char final = static_cast<char>('P' + (key - C::kVkF1));
        return m > 1 ? csi(final) : std::string("\x1bO") + final;
    }
    // The numbers for F5 to F12 have gaps, at 16 and 22, so they are looked up: F5 is index 0,
    // giving 15, and F12 is index 7, giving 24.
    static const int kNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};
    if (key >= C::kVkF1 + 4 && key <= C::kVkF12) return tilde(kNumbers[key - C::kVkF1 - 4]);
    // Enter, Space, Backspace and Escape end up here and are sent without their modifiers.
    return Bytes(key);
}

// Mouse reports count columns and rows from 1, so the cell at 0, 0 is "1;1".
std::string Cell(int x, int y) { return std::to_string(x + 1) + ";" + std::to_string(y + 1); }

std::u16string UnitsOf(const std::string& field) {
    std::u16string out;
    // A dash stands for no text, since an empty field would be skipped by the `>>` that splits the
    // item. Otherwise "104,105" gives "hi".
    if (field == "-") return out;
    std::istringstream in(field);
    for (std::string unit; std::getline(in, unit, ',');)
        out.push_back(static_cast<char16_t>(std::stoi(unit)));
    return out;
}

// One item of the driver's answer to "take".
Seen Parse(const std::string& item) {
    std::istringstream in(item);
    std::string kind;
    in >> kind;
    Seen s;
    // Numbers are read as int and then narrowed, because `>>` into a `uint8_t` would take a single
    // character: "4" would become 52.
    int a = 0, b = 0, x = 0, y = 0, m = 0;
    std::string units;
    if (kind == "P") {
        in >> s.polledKey;
    } else if (kind == "K") {
        in >> a >> m >> units;
        s.event.virtualKey = static_cast<int16_t>(a);
        s.event.modifiers = static_cast<uint8_t>(m);
        s.event.text = UnitsOf(units);
    } else if (kind == "M") {
        in >> a >> b >> x >> y >> m;
        s.event.kind = C::InputKind::Mouse;
        s.event.action = static_cast<C::MouseAction>(a);
        s.event.button = static_cast<C::MouseButton>(b);
        s.event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        s.event.modifiers = static_cast<uint8_t>(m);
    } else if (kind == "R") {
        in >> x >> y;
        s.event.kind = C::InputKind::Resize;
        s.event.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    } else if (kind == "T") {
        in >> units;
        s.event.kind = C::InputKind::Paste;
        s.event.text = UnitsOf(units);
    } else {
        ADD_FAILURE() << "the driver answered " << item;
    }
    return s;
}

// Plays the events' contract against the same program, switched to its events view after the
// start. Input is typed as the bytes xterm would send, and `Take` turns the program's one-line
// answer back into `Seen` items.
class TerminalEventDriver : public EventDriver {
  public:
    TerminalEventDriver() : session(ZAVLIN_TERMINAL_DRIVER, std::vector<std::string>{}, 80, 24) {
        session.Command("start");
        session.Command("eventsview");
    }
    void Key(int virtualKey, uint8_t modifiers) override {
        Send(XtermBytes(virtualKey, modifiers));
    }
    void Type(const std::u16string& text) override { Send(Utf8(text)); }
    void Click(int x, int y, C::MouseButton button) override {
        const int code = button == C::MouseButton::Middle  ? 1
                         : button == C::MouseButton::Right ? 2
                                                           : 0;
        const std::string report = "\x1b[<" + std::to_string(code) + ";" + Cell(x, y);
        // Press and release differ only in the final letter, M or m. A right click at 4, 2 is ESC
        // [ < 2;5;3 M followed by the same with m.
        Send(report + "M" + report + "m");
    }
    void Wheel(int x, int y, int notches) override {
        std::string bytes;
        // One report for each notch, with the sign choosing the code: -2 sends code 64 twice, and
        // 0 sends no report.
        for (int i = 0; i < std::abs(notches); ++i)
            bytes += "\x1b[<" + std::string(notches > 0 ? "65;" : "64;") + Cell(x, y) + "M";
        Send(bytes);
    }
    // Not followed by "waitinput", since a resize puts no bytes in the terminal's input.
    void Resize(int columns, int rows) override { session.Resize(columns, rows); }
    void Paste(const std::u16string& text) override {
        Send("\x1b[200~" + Utf8(text) + "\x1b[201~");
    }
    std::vector<Seen> Take(size_t count) override {
        std::vector<Seen> out;
        const std::string answer = session.Command("take " + std::to_string(count));
        size_t at = 0;
        while (at < answer.size()) {
            // After the last item `find` returns `npos`, which `min` cuts to the length. For "P 13
            // | R 100 30" the items end at 4 and 15; the next start, 18, lies past the end and
            // stops the loop.
            const size_t end = std::min(answer.find(" | ", at), answer.size());
            out.push_back(Parse(answer.substr(at, end - at)));
            at = end + 3;
        }
        return out;
    }

  private:
    void Send(const std::string& bytes) {
        session.Type(bytes);
        EXPECT_EQ(session.Command("waitinput"), "ok");
    }
    PtySession session;
};

std::unique_ptr<EventDriver> MakeTerminalEventDriver() {
    return std::make_unique<TerminalEventDriver>();
}

INSTANTIATE_TEST_SUITE_P(Terminal, EventContract, ::testing::Values(&MakeTerminalEventDriver),
                         [](const auto&) { return std::string("Terminal"); });

}  // namespace
}  // namespace Zavlin::Testing
