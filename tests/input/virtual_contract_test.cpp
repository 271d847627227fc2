// The keyboard contract on the virtual console, with the presses scripted at the virtual time
// of each step.
#include <zavlin/platform/virtual_console.h>

#include "input/input_contract.h"

namespace Zavlin::Testing {
namespace {

namespace VC = Zavlin::VirtualConsole;

class VirtualDriver : public InputDriver {
  public:
    VirtualDriver() {
        VC::Reset();
        VC::SetScriptSlack(10 * kLongSleepMs);
    }
    void Press(const std::vector<int>& keys) override {
        for (int key : keys) VC::PressKey(key, VC::Now());
    }
    void Type(const std::u16string& text) override { VC::TypeText(text, VC::Now()); }
    int Tick() override {
        C::Sleep(150);
        for (short vk : C::kPolledKeys)
            if (C::GetAsyncKeyState(vk) != 0) return vk;
        return 0;
    }
    std::u16string Read(size_t count) override {
        std::u16string out;
        for (size_t i = 0; i < count; ++i) out.push_back(static_cast<char16_t>(C::GetWch()));
        return out;
    }
    void Flush() override { C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle)); }
    uint64_t Sleep(uint32_t ms) override {
        const uint64_t start = VC::Now();
        C::Sleep(ms);
        return VC::Now() - start;
    }
    uint64_t SleepWhilePressing(uint32_t ms, const std::vector<int>& keys) override {
        for (int key : keys) VC::PressKey(key, VC::Now() + 20);
        return Sleep(ms);
    }
};

std::unique_ptr<InputDriver> MakeVirtualDriver() { return std::make_unique<VirtualDriver>(); }

INSTANTIATE_TEST_SUITE_P(VirtualConsole, InputContract, ::testing::Values(&MakeVirtualDriver),
                         [](const auto&) { return std::string("VirtualConsole"); });

}  // namespace
}  // namespace Zavlin::Testing
