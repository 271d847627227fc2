// The terminal's input decoder and the shared key queue it feeds, as the terminal backend uses
// them: the terminal sends arbitrary bytes, the backend reads them in chunks while the queue has
// room, and the toolkit's calls (key queries, polls, character reads, flushes, the end of the
// Escape wait) come in between. Checked: every decoded event is well formed; the queue stays
// within its bound; no key is reported more often than it was pressed; a poll finds a press
// exactly when one waits; an extended key and a surrogate pair are read whole; and a string or
// report the terminal sends (OSC, DCS, APC, SOS, PM, a CSI report, an X10 mouse report) gives no
// key at all.
#include <fuzzer/FuzzedDataProvider.h>
#include <zavlin/platform/console.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/input/key_state.h"
#include "platform/terminal/input_decoder.h"

namespace {

using namespace Zavlin;
using Terminal::KeyEvent;

// What the backend reads from the terminal at most at once (terminal_console.cpp).
constexpr size_t kReadChunk = 4096;
// A byte gives at most two events (an Escape or a cut character, then the byte itself).
constexpr size_t kMaxQueue = Input::KeyState::kCapacity + 2 * kReadChunk + 1;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "\ninput decoder fuzzer: %s\n", what.c_str());
    std::abort();
}

std::string Describe(const KeyEvent& e) {
    char text[96];
    std::snprintf(text, sizeof text, "key %d, %d units %04x %04x, interrupt %d", e.key, e.unitCount,
                  unsigned(e.units[0]), unsigned(e.units[1]), e.interrupt ? 1 : 0);
    return text;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void CheckEvent(const KeyEvent& e) {
    const auto broken = [&](const char* what) { Broken(std::string(what) + ": " + Describe(e)); };
    if (e.key != 0 && !Console::IsPolledKey(e.key)) broken("a key that is not a polled one");
    if (e.unitCount < 0 || e.unitCount > 2) broken("a unit count out of range");
    if (e.interrupt) {
        if (e.key != 0 || e.unitCount != 0) broken("an interrupt that is also a key");
        return;
    }
    if (e.unitCount == 0) broken("an event that is nothing");
    if (const int scan = Console::ArrowScanCode(e.key)) {
        if (e.unitCount != 2 || e.units[0] != Console::kExtendedPrefix || e.units[1] != scan)
            broken("an arrow that is not its extended key");
        return;
    }
    if (e.key != 0) {
        if (e.unitCount != 1 || e.units[0] != e.key) broken("a key typing another unit");
        return;
    }
    if (e.unitCount == 1) {
        if (e.units[0] == Console::kExtendedPrefix) broken("a typed 0, which announces a key");
        if (Console::IsMarkedKey(e.units[0])) broken("the unit of a key typed without the key");
        if (IsHigh(e.units[0]) || IsLow(e.units[0])) broken("half a surrogate pair");
    } else if (!IsHigh(e.units[0]) || !IsLow(e.units[1])) {
        broken("two units that are not a surrogate pair");
    }
}

struct Keyboard {
    Terminal::InputDecoder decoder;
    Input::KeyState keys;
    std::string terminal;  // sent by the terminal, not read yet
    std::vector<KeyEvent> events;
    std::map<int, size_t> pressed;   // presses of each key that entered the queue
    std::map<int, size_t> reported;  // queries that reported one

    void Take() {
        for (const KeyEvent& e : events) {
            CheckEvent(e);
            if (e.key != 0) ++pressed[e.key];
            keys.Add({e.key, {e.units[0], e.units[1]}, e.unitCount});
        }
        events.clear();
        if (keys.Size() > kMaxQueue)
            Broken("the key queue holds " + std::to_string(keys.Size()) + " events");
        if (keys.Full() != (keys.Size() >= Input::KeyState::kCapacity))
            Broken("Full() disagrees with the queue's size");
    }

    // One read of the backend: nothing while the queue is full.
    void Read(size_t limit) {
        if (keys.Full() || terminal.empty()) return;
        const size_t n = std::min({limit, kReadChunk, terminal.size()});
        decoder.Feed(std::string_view(terminal).substr(0, n), events);
        terminal.erase(0, n);
        Take();
    }

    bool Query(int key) {
        const bool yes = keys.Query(key);
        if (yes && !Console::IsPolledKey(key))
            Broken("a query of key " + std::to_string(key) + ", which is never pressed, said yes");
        if (yes && ++reported[key] > pressed[key])
            Broken("key " + std::to_string(key) + " reported more often than it was pressed");
        return yes;
    }
};

// A string or report a terminal may send, complete.
std::string TerminalReport(FuzzedDataProvider& in) {
    static const char* const kIntroducers[] = {"\x1b]", "\x1bP", "\x1b_", "\x1bX", "\x1b^"};
    const int kind = in.ConsumeIntegralInRange(0, 6);
    std::string report;
    if (kind == 5) {  // X10 mouse: ESC [ M and three raw bytes
        report = "\x1b[M";
        for (int i = 0; i < 3; ++i)
            report.push_back(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
        return report;
    }
    if (kind == 6) {  // a CSI report: parameters, then a final byte other than an arrow's
        report = "\x1b[";
        const size_t length = in.ConsumeIntegralInRange<size_t>(1, 24);
        for (size_t i = 0; i < length; ++i)
            report.push_back(static_cast<char>(in.ConsumeIntegralInRange(0x20, 0x3F)));
        report.push_back(static_cast<char>(in.ConsumeIntegralInRange(0x40, 0x7E)));
        return report;
    }
    report = kIntroducers[kind];
    const size_t length = in.ConsumeIntegralInRange<size_t>(0, 80);
    for (size_t i = 0; i < length; ++i) {
        // Anything but what ends or cancels a string (ESC, BEL, CAN, SUB).
        auto b = in.ConsumeIntegral<uint8_t>();
        if (b == 0x1B || b == 0x07 || b == 0x18 || b == 0x1A) b = 'x';
        report.push_back(static_cast<char>(b));
    }
    report += (kind == 0 && in.ConsumeBool()) ? "\x07" : "\x1b\\";
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Keyboard kb;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 10)) {
            case 0:
            case 1:  // the terminal sends bytes
                kb.terminal += in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 64));
                break;
            case 2: {  // a paste: a short piece many times over, more than the queue holds
                const std::string piece = in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 4));
                const size_t times = in.ConsumeIntegralInRange<size_t>(1, 3000);
                for (size_t i = 0; i < times; ++i) kb.terminal += piece;
                break;
            }
            case 3:  // the backend reads
                kb.Read(in.ConsumeBool() ? kReadChunk : in.ConsumeIntegralInRange<size_t>(1, 64));
                break;
            case 4:  // the wait for the rest of a sequence is over
                kb.decoder.Expire(kb.events);
                kb.Take();
                if (kb.decoder.Waiting()) Broken("still waiting after Expire");
                break;
            case 5:
                kb.Query(in.ConsumeBool()
                             ? Console::kPolledKeys[in.ConsumeIntegralInRange<size_t>(0, 8)]
                             : in.ConsumeIntegral<int>());
                break;
            case 6: {  // one poll of the run loop: a press is found exactly when one waits
                const bool waiting = kb.keys.PressWaiting();
                int found = 0;
                for (short key : Console::kPolledKeys)
                    if (kb.Query(key)) {
                        found = key;
                        break;
                    }
                if (waiting != (found != 0))
                    Broken(waiting ? "a press waits and no poll finds it"
                                   : "a poll found a press while none waited");
                break;
            }
            case 7: {  // character reads: an extended key and a surrogate pair come whole
                const size_t reads = in.ConsumeIntegralInRange<size_t>(1, 5000);
                for (size_t i = 0; i < reads; ++i) {
                    const auto unit = kb.keys.TakeUnit();
                    if (!unit) break;
                    if (*unit != Console::kExtendedPrefix && !IsHigh(*unit)) continue;
                    const auto next = kb.keys.TakeUnit();
                    if (*unit == Console::kExtendedPrefix &&
                        !(next && (*next == Console::kScanUp || *next == Console::kScanDown ||
                                   *next == Console::kScanLeft || *next == Console::kScanRight)))
                        Broken("an extended key's prefix without its scan code");
                    if (IsHigh(*unit) && !(next && IsLow(*next)))
                        Broken("the first half of a surrogate pair without the second");
                }
                break;
            }
            case 8:
                kb.keys.Discard();
                break;
            case 9: {  // a terminal report between keys types nothing and presses nothing
                kb.Read(kReadChunk);
                if (!kb.terminal.empty()) break;  // the queue is full: the report would wait
                kb.decoder.Expire(kb.events);
                kb.Take();
                const std::string report = TerminalReport(in);
                kb.decoder.Feed(report, kb.events);
                if (!kb.events.empty())
                    Broken("a terminal report of " + std::to_string(report.size()) +
                           " bytes gave a key event: " + Describe(kb.events.front()));
                if (kb.decoder.Waiting()) Broken("a complete report left the decoder waiting");
                break;
            }
            case 10: {  // a report right after the Escape key: the Escape and nothing else
                kb.Read(kReadChunk);
                if (!kb.terminal.empty()) break;
                kb.decoder.Expire(kb.events);
                kb.Take();
                kb.decoder.Feed(std::string("\x1b") + TerminalReport(in), kb.events);
                if (kb.events.size() != 1 || kb.events[0].key != Console::kVkEscape)
                    Broken("Escape then a report gave " + std::to_string(kb.events.size()) +
                           " events, not the Escape key alone");
                kb.Take();
                break;
            }
        }
    }
    return 0;
}
