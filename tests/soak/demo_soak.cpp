// The demonstration on the in-memory console through a given number of ticks of random input:
// key presses, typed characters and input events (keys with modifiers, clicks, the wheel,
// pastes), about one a tick, scripted batch by batch as the
// virtual clock passes. When the demonstration is quit ("Konec", "Ano") it is shown again.
// At every batch the toolkit's rules are checked (tests/support/demo_invariants.h); after a
// warm-up, in the middle and at the end the memory is sampled, and the run fails when it grew
// beyond a small bound.
//
// Memory: the sanitizers' count of the bytes allocated and not freed, under AddressSanitizer or
// ThreadSanitizer (exact, blind to their quarantine and caches), else the resident set from
// /proc/self/statm. The in-memory console's record of key queries is dropped at every batch.
// Typed letters and Backspace come in a mix that keeps the edit boxes' text short: what a user
// types is kept, and would grow the memory without being a leak.
//
// Usage: zavlin-demo-soak TICKS [SEED]
#include <zavlin/components/application.h>
#include <zavlin/platform/virtual_console.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "demo.h"
#include "support/demo_invariants.h"

// Defined by the sanitizers' run-time libraries only.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

namespace VC = Zavlin::VirtualConsole;
namespace C = Zavlin::Console;

constexpr uint64_t kTick = VC::kTickMs;
constexpr uint64_t kBatchTicks = 200;
constexpr int kColumns = 80;
constexpr int kRows = 25;
// What the memory may grow by from the warm-up to the middle and to the end.
constexpr long long kHeapBound = 64 * 1024;
constexpr long long kResidentBound = 1024 * 1024;

struct Sample {
    long long bytes;
    const char* what;
};

Sample Memory() {
    if (__sanitizer_get_current_allocated_bytes)
        return {static_cast<long long>(__sanitizer_get_current_allocated_bytes()), "heap in use"};
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return {resident * 4096, "resident set"};
}

struct Soak {
    uint64_t ticks;
    std::mt19937_64 random;
    Zavlin::Application* app = nullptr;
    Zavlin::Demo::DemoObjects* demo = nullptr;
    uint64_t scriptedUntil = 0;  // virtual time up to which input is scripted
    uint64_t presses = 0;
    uint64_t typed = 0;
    uint64_t events = 0;
    uint64_t shows = 0;
    long long warm = -1, middle = -1, end = -1;
    const char* measure = "";
    bool over = false;

    uint64_t Pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(random); }

    // One batch of input: a press or a typed unit about every tick, and an Enter at
    // its end, which ends any edit that may still be reading (the next batch is there already).
    void ScriptBatch() {
        static const int kKeys[] = {C::kVkTab,  C::kVkReturn, C::kVkReturn, C::kVkSpace,
                                    C::kVkBack, C::kVkEscape, C::kVkUp,     C::kVkDown,
                                    C::kVkLeft, C::kVkRight,  C::kVkRight,  C::kVkDown};
        static const char16_t kLetters[] = u"aeiouzščřžýáíéůAZ09 .";
        const uint64_t from = scriptedUntil;
        scriptedUntil += kBatchTicks * kTick;
        for (uint64_t t = from + Pick(2 * kTick); t < scriptedUntil; t += 1 + Pick(2 * kTick)) {
            const uint64_t kind = Pick(12);
            if (kind >= 10) {
                ScriptEvent(t);
                ++events;
            } else if (kind < 5) {
                VC::PressKey(kKeys[Pick(std::size(kKeys))], t);
                ++presses;
            } else if (kind < 7) {
                VC::TypeText(std::u16string(1, kLetters[Pick(std::size(kLetters) - 1)]), t);
                ++typed;
            } else {
                VC::PressKey(C::kVkBack, t);
                ++presses;
            }
        }
        VC::TypeText(u"\r", scriptedUntil);
    }

    // An input event beyond the polled keys: a key with a modifier or without a poll, a click or
    // the wheel anywhere on the screen, a short paste.
    void ScriptEvent(uint64_t t) {
        static const int kEventKeys[] = {C::kVkHome,  C::kVkEnd,  C::kVkDelete, C::kVkF10,
                                         C::kVkPrior, C::kVkNext, C::kVkF1};
        const int x = static_cast<int>(Pick(kColumns));
        const int y = static_cast<int>(Pick(kRows));
        switch (Pick(6)) {
            case 0:
                VC::PressKey(C::kVkTab, C::kModShift, t);
                break;
            case 1:
                VC::PressKey(kEventKeys[Pick(std::size(kEventKeys))], 0, t);
                break;
            case 2:
                VC::PressKey("SZMK"[Pick(4)], C::kModAlt, t);
                break;
            case 3:
                VC::Click(x, y, t);
                break;
            case 4:
                VC::Wheel(x, y, 1, t);
                break;
            default:
                VC::Paste(u"vložený\r\ntext", t);
                break;
        }
    }

    // At every batch: the rules, the next batch scripted, the memory sampled when it is time.
    void Batch(uint64_t at) {
        const std::string broken = Zavlin::Testing::CheckDemo(*app, *demo, kColumns, kRows);
        if (!broken.empty()) {
            std::fprintf(stderr, "demo_soak: %s (tick %llu)\n", broken.c_str(),
                         static_cast<unsigned long long>(at / kTick));
            std::exit(1);
        }
        VC::ForgetKeyQueries();
        const uint64_t tick = at / kTick;
        const Sample sample = Memory();
        measure = sample.what;
        if (warm < 0 && tick >= ticks / 10) warm = sample.bytes;
        if (middle < 0 && tick >= ticks / 2) middle = sample.bytes;
        if (tick >= ticks) {
            end = sample.bytes;
            over = true;
            app->CloseAllWindows();
            return;
        }
        ScriptBatch();
        VC::RunAt(at + kBatchTicks * kTick,
                  [this, next = at + kBatchTicks * kTick] { Batch(next); });
    }

    int Run() {
        VC::Reset({0, 0, kColumns - 1, kRows - 1});
        app = new Zavlin::Application();
        demo = Zavlin::Demo::BuildDemo(app);
        // Two batches ahead: an edit that reads past a batch's end finds the next one there.
        ScriptBatch();
        VC::RunAt(kBatchTicks * kTick, [this] { Batch(kBatchTicks * kTick); });
        ScriptBatch();
        const auto started = std::chrono::steady_clock::now();
        while (!over) {
            demo->mainWindow->Show();
            ++shows;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        Zavlin::Demo::DestroyDemo(demo);
        delete app;

        std::printf(
            "demo_soak: %llu ticks (%llu presses, %llu characters typed, %llu other events, "
            "shown %llu times) in %.1f s\n",
            static_cast<unsigned long long>(ticks), static_cast<unsigned long long>(presses),
            static_cast<unsigned long long>(typed), static_cast<unsigned long long>(events),
            static_cast<unsigned long long>(shows), seconds);
        std::printf(
            "demo_soak: %s after the warm-up %lld KB, in the middle %lld KB, at the end "
            "%lld KB\n",
            measure, warm / 1024, middle / 1024, end / 1024);
        const long long bound =
            __sanitizer_get_current_allocated_bytes ? kHeapBound : kResidentBound;
        const long long growth = std::max(middle, end) - warm;
        if (growth > bound) {
            std::fprintf(stderr, "demo_soak: the %s grew by %lld KB, more than %lld KB\n", measure,
                         growth / 1024, bound / 1024);
            return 1;
        }
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const uint64_t ticks = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 0;
    if (ticks < 10 * kBatchTicks) {
        std::fprintf(stderr, "usage: %s TICKS [SEED]   (TICKS at least %llu)\n", argv[0],
                     static_cast<unsigned long long>(10 * kBatchTicks));
        return 2;
    }
    Soak soak{ticks, std::mt19937_64(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1)};
    return soak.Run();
}
