// The input events' contract on the virtual console, each event scripted at the virtual time of
// the step that sends it.
#include <zavlin/platform/virtual_console.h>

#include "input/event_contract.h"

namespace Zavlin::Testing {
namespace {

namespace VC = Zavlin::VirtualConsole;
namespace C = Zavlin::Console;

class VirtualEventDriver : public EventDriver {
  public:
    VirtualEventDriver() {
        VC::Reset();
        VC::SetScriptSlack(60'000);
        // The events view, as the toolkit's loop has it from its first step.
        C::ReadInputEvent(nullptr);
    }
    void Key(int virtualKey, uint8_t modifiers) override {
        VC::PressKey(virtualKey, modifiers, VC::Now());
    }
    void Type(const std::u16string& text) override { VC::TypeText(text, VC::Now()); }
    void Click(int x, int y, C::MouseButton button) override { VC::Click(x, y, VC::Now(), button); }
    void Wheel(int x, int y, int notches) override { VC::Wheel(x, y, notches, VC::Now()); }
    void Resize(int columns, int rows) override { VC::Resize(columns, rows, VC::Now()); }
    void Paste(const std::u16string& text) override { VC::Paste(text, VC::Now()); }
    std::vector<Seen> Take(size_t count) override {
        std::vector<Seen> out;
        for (int idle = 0; out.size() < count && idle < 20; ++idle) {
            C::Sleep(150);
            bool polled = false;
            for (short vk : C::kPolledKeys) {
                if (C::GetAsyncKeyState(vk) != 0) {
                    out.push_back(Polled(vk));
                    polled = true;
                    break;
                }
            }
            if (polled) {
                idle = -1;
                continue;
            }
            Seen s;
            if (C::ReadInputEvent(&s.event)) {
                out.push_back(s);
                idle = -1;
            }
        }
        return out;
    }
};

std::unique_ptr<EventDriver> MakeVirtualEventDriver() {
    return std::make_unique<VirtualEventDriver>();
}

INSTANTIATE_TEST_SUITE_P(VirtualConsole, EventContract, ::testing::Values(&MakeVirtualEventDriver),
                         [](const auto&) { return std::string("VirtualConsole"); });

}  // namespace
}  // namespace Zavlin::Testing
