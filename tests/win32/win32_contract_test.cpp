// The keyboard contract (tests/input/input_contract.h) on the Windows console backend, in a real
// console, fed two ways: input records written into the console (WriteConsoleInputW), exactly as
// the test says, and real X key events that wine's console turns into its records.
#include <chrono>
#include <memory>
#include <thread>

#include "console_keys.h"
#include "input/input_contract.h"

namespace Zavlin::Testing {
namespace {

// What both drivers share: the console calls, each wait bounded.
class ConsoleDriver : public InputDriver {
  public:
    int Tick() override { return Testing::Tick(); }
    std::u16string Read(size_t count) override { return ReadUnits(count); }
    void Flush() override { C::FlushConsoleInputBuffer(C::GetStdHandle(C::kStdInputHandle)); }
    uint64_t Sleep(uint32_t ms) override {
        const auto start = std::chrono::steady_clock::now();
        C::Sleep(ms);
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
    }
    void Press(const std::vector<int>& keys) override {
        std::vector<Stroke> strokes;
        for (int key : keys) strokes.push_back(KeyStroke(key));
        Deliver(strokes);
    }
    void Type(const std::u16string& text) override { Deliver(TextStrokes(text)); }
    // The keys are sent from another thread once the Sleep is about to begin; it ends early when
    // they come during it, or at once when they came before.
    uint64_t SleepWhilePressing(uint32_t ms, const std::vector<int>& keys) override {
        std::vector<Stroke> strokes;
        for (int key : keys) strokes.push_back(KeyStroke(key));
        std::thread presser([&] { Send(strokes); });
        const uint64_t took = Sleep(ms);
        presser.join();
        return took;
    }

  protected:
    // Sends the strokes; Deliver also waits until they are in the console.
    virtual void Send(const std::vector<Stroke>& strokes) = 0;
    virtual void Deliver(const std::vector<Stroke>& strokes) = 0;
};

class RecordsDriver : public ConsoleDriver {
  public:
    RecordsDriver() { ResetKeyboard(); }

  protected:
    void Send(const std::vector<Stroke>& strokes) override {
        EXPECT_TRUE(WriteRecords(PressRecords(strokes)));
    }
    void Deliver(const std::vector<Stroke>& strokes) override { Send(strokes); }
};

class XKeysDriver : public ConsoleDriver {
  public:
    XKeysDriver() { ResetKeyboard(); }

  protected:
    void Send(const std::vector<Stroke>& strokes) override { PressWithX(strokes); }
    // Nothing reads the console between the calls of a test, so what the X events bring stays in
    // the console until the test's next console call.
    void Deliver(const std::vector<Stroke>& strokes) override {
        const size_t before = PressesInConsole();
        if (PressWithX(strokes)) AwaitPressesInConsole(before + strokes.size());
    }
};

std::unique_ptr<InputDriver> MakeRecordsDriver() { return std::make_unique<RecordsDriver>(); }
std::unique_ptr<InputDriver> MakeXKeysDriver() { return std::make_unique<XKeysDriver>(); }

// The X keys need the session's driver; a run outside a session has the records only.
std::vector<DriverFactory> Drivers() {
    if (ControlFolder().empty()) return {&MakeRecordsDriver};
    return {&MakeRecordsDriver, &MakeXKeysDriver};
}

INSTANTIATE_TEST_SUITE_P(Win32, InputContract, ::testing::ValuesIn(Drivers()), [](const auto& c) {
    return std::string(c.param == &MakeRecordsDriver ? "ConsoleRecords" : "XKeys");
});

}  // namespace
}  // namespace Zavlin::Testing
