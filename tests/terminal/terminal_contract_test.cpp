// The keyboard contract on the terminal backend: the terminal driver makes the console calls on a
// pseudo-terminal, and the keys are the bytes a terminal sends for them.
#include <memory>
#include <sstream>
#include <string>

#include "input/input_contract.h"
#include "support/pty_session.h"

namespace Zavlin::Testing {
namespace {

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

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c == u'\b' ? 0x7f : c));
        } else if (c < 0x800) {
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

class TerminalDriver : public InputDriver {
  public:
    TerminalDriver() : session(ZAVLIN_TERMINAL_DRIVER, std::vector<std::string>{}, 80, 24) {
        session.Command("start");
    }
    void Press(const std::vector<int>& keys) override {
        std::string bytes;
        for (int key : keys) bytes += Bytes(key);
        Send(bytes);
    }
    void Type(const std::u16string& text) override { Send(Utf8(text)); }
    int Tick() override { return std::stoi(session.Command("tick")); }
    std::u16string Read(size_t count) override {
        std::u16string out;
        std::istringstream units(session.Command("getwch " + std::to_string(count)));
        for (int unit; units >> unit;) out.push_back(static_cast<char16_t>(unit));
        return out;
    }
    void Flush() override { session.Command("flush"); }
    uint64_t Sleep(uint32_t ms) override {
        return std::stoull(session.Command("sleep " + std::to_string(ms)));
    }
    uint64_t SleepWhilePressing(uint32_t ms, const std::vector<int>& keys) override {
        session.Send("sleep " + std::to_string(ms) + " note");
        EXPECT_EQ(session.AwaitLine(), "sleeping");
        std::string bytes;
        for (int key : keys) bytes += Bytes(key);
        session.Type(bytes);
        return std::stoull(session.Await());
    }

  private:
    // Types, then waits until the bytes can be read on the program's side.
    void Send(const std::string& bytes) {
        session.Type(bytes);
        EXPECT_EQ(session.Command("waitinput"), "ok");
    }
    PtySession session;
};

std::unique_ptr<InputDriver> MakeTerminalDriver() { return std::make_unique<TerminalDriver>(); }

INSTANTIATE_TEST_SUITE_P(Terminal, InputContract, ::testing::Values(&MakeTerminalDriver),
                         [](const auto&) { return std::string("Terminal"); });

}  // namespace
}  // namespace Zavlin::Testing
