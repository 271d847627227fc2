// The terminal's input decoder and the shared key queue it feeds, as the terminal backend uses
// them: the terminal sends arbitrary bytes, the backend reads them in chunks while the queue has
// room, and the toolkit's calls (key queries, polls, character reads, event takes, flushes, the
// end of the Escape wait) come in between. Checked: every decoded event is well formed (a key's
// text is what its key types, Alt types nothing, a mouse cell is a cell, a paste is a bounded
// chunk that splits no character); the queue stays within its bound; no key is reported more
// often than it was pressed; a poll finds a press exactly when one waits; an extended key and a
// surrogate pair are read whole; a string or report the terminal sends (OSC, DCS, APC, SOS, PM,
// a CSI reply) gives no event at all, a mouse report only mouse events, and a bracketed paste
// only paste events whatever it holds.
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
using Events = Terminal::InputDecoder::Events;

// What the backend reads from the terminal at most at once (terminal_console.cpp).
constexpr size_t kReadChunk = 4096;
// A byte gives at most two events (an Escape or a cut character, then the byte itself).
constexpr size_t kMaxQueue = Input::KeyState::kCapacity + 2 * kReadChunk + 1;

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "\ninput decoder fuzzer: %s\n", what.c_str());
    std::abort();
}

std::string Describe(const Console::InputEvent& e) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "kind %d, key %d, modifiers %d, button %d, action %d, at %d,%d, %zu units %04x",
                  int(e.kind), e.virtualKey, e.modifiers, int(e.button), int(e.action),
                  e.position.X, e.position.Y, e.text.size(),
                  e.text.empty() ? 0u : unsigned(e.text[0]));
    return text;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Whether `unit` is the scan code of a key that types no character.
bool IsScanCode(char16_t unit) {
    for (int key = 0; key < 0x100; ++key)
        if (Console::ExtendedScanCode(key) == unit && unit != 0) return true;
    return false;
}

// Whether the text pairs every surrogate.
bool WellFormed(const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(text[i]) || IsLow(text[i]))
            return false;
    }
    return true;
}

void CheckEvent(const Console::InputEvent& e) {
    const auto broken = [&](const char* what) { Broken(std::string(what) + ": " + Describe(e)); };
    using Console::InputKind;
    if (e.modifiers & ~(Console::kModShift | Console::kModCtrl | Console::kModAlt))
        broken("an unknown modifier");
    switch (e.kind) {
        case InputKind::Key: {
            if (e.virtualKey < 0 || e.virtualKey > 0xFF) broken("a key code out of range");
            if (e.text.size() > 2 || !WellFormed(e.text)) broken("a key typing no character");
            if ((e.modifiers & Console::kModAlt) && !e.text.empty()) broken("Alt typing text");
            if (e.text.size() == 1) {
                const char16_t unit = e.text[0];
                if (unit == Console::kExtendedPrefix) broken("a typed 0, which announces a key");
                if (Console::IsMarkedKey(unit) &&
                    !(e.virtualKey == unit && e.modifiers == 0 && Console::IsPolledPress(e)))
                    broken("the unit of a key typed without the key");
            }
            if (Console::IsPolledPress(e)) {
                const bool marked = Console::IsMarkedKey(e.virtualKey);
                if (marked && e.text != std::u16string(1, static_cast<char16_t>(e.virtualKey)))
                    broken("a polled key typing another unit");
                if (!marked && !e.text.empty()) broken("an arrow typing text");
            }
            if (e.text.empty() && e.virtualKey == 0) broken("a key event that is nothing");
            return;
        }
        case InputKind::Mouse:
            if (e.position.X < 0 || e.position.Y < 0) broken("a mouse cell off the screen");
            if ((e.action == Console::MouseAction::Press ||
                 e.action == Console::MouseAction::Release) &&
                e.button == Console::MouseButton::None)
                broken("a press or release of no button");
            if ((e.action == Console::MouseAction::WheelUp ||
                 e.action == Console::MouseAction::WheelDown) &&
                e.button != Console::MouseButton::None)
                broken("a wheel with a button");
            return;
        case InputKind::Resize:
            broken("a resize out of the keyboard's bytes");
            return;
        case InputKind::Paste:
            if (e.text.empty() || e.text.size() > Console::kPasteChunk)
                broken("a paste chunk's size");
            if (!WellFormed(e.text)) broken("a paste chunk splitting a character");
            return;
    }
}

struct Keyboard {
    Terminal::InputDecoder decoder;
    Input::KeyState keys;
    std::string terminal;  // sent by the terminal, not read yet
    Events events;
    std::map<int, size_t> pressed;   // presses of each key that entered the queue
    std::map<int, size_t> reported;  // queries that reported one

    void Take() {
        for (const Console::InputEvent& e : events) {
            CheckEvent(e);
            if (Console::IsPolledPress(e)) ++pressed[e.virtualKey];
            keys.Add(e);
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

// A string or reply a terminal may send, complete: it gives no event.
std::string TerminalReport(FuzzedDataProvider& in) {
    static const char* const kIntroducers[] = {"\x1b]", "\x1bP", "\x1b_", "\x1bX", "\x1b^"};
    const int kind = in.ConsumeIntegralInRange(0, 5);
    std::string report;
    if (kind == 5) {  // a CSI reply: a private marker, parameters, then any final byte
        report = "\x1b[";
        report.push_back("?>="[in.ConsumeIntegralInRange(0, 2)]);
        const size_t length = in.ConsumeIntegralInRange<size_t>(0, 24);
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

// A mouse report, SGR or X10, complete: it gives mouse events only.
std::string MouseReport(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) {
        std::string report = "\x1b[M";
        for (int i = 0; i < 3; ++i)
            report.push_back(static_cast<char>(in.ConsumeIntegral<uint8_t>()));
        return report;
    }
    std::string report = "\x1b[<";
    for (int i = 0; i < 3; ++i)
        report += (i ? ";" : "") + std::to_string(in.ConsumeIntegralInRange(0, 70000));
    return report + (in.ConsumeBool() ? "M" : "m");
}

// A bracketed paste of arbitrary bytes (the end mark left out of them): paste events only.
std::string BracketedPaste(FuzzedDataProvider& in) {
    std::string text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange(0, 2000));
    for (size_t at; (at = text.find("\x1b[201~")) != std::string::npos;) text[at] = 'x';
    return "\x1b[200~" + text + "\x1b[201~";
}

// Feeds a complete report between keys and checks what it gave.
void FeedWhole(Keyboard& kb, const std::string& bytes, bool (*allowed)(const Console::InputEvent&),
               const char* what) {
    kb.Read(kReadChunk);
    if (!kb.terminal.empty()) return;  // the queue is full: the report would wait
    kb.decoder.Expire(kb.events);
    kb.Take();
    // Raw bytes fed before may have opened a bracketed paste, which no wait ends: what comes now
    // is pasted text, not what the property is about.
    if (kb.decoder.InPaste()) return;
    kb.decoder.Feed(bytes, kb.events);
    for (const Console::InputEvent& e : kb.events)
        if (!allowed(e))
            Broken(std::string(what) + " of " + std::to_string(bytes.size()) +
                   " bytes gave another event: " + Describe(e));
    if (kb.decoder.Waiting()) Broken(std::string(what) + " left the decoder waiting");
    kb.Take();
}

bool Nothing(const Console::InputEvent&) { return false; }
bool MouseOnly(const Console::InputEvent& e) { return e.kind == Console::InputKind::Mouse; }
bool PasteOnly(const Console::InputEvent& e) { return e.kind == Console::InputKind::Paste; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Keyboard kb;
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 13)) {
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
                // In the events view an event may come first: the loop takes it instead.
                if (waiting && found == 0 && kb.keys.EventsView()) {
                    if (const auto e = kb.keys.TakeEvent())
                        CheckEvent(*e);
                    else
                        Broken("something waits that neither a poll nor a take finds");
                } else if (waiting != (found != 0)) {
                    Broken(waiting ? "a press waits and no poll finds it"
                                   : "a poll found a press while none waited");
                }
                break;
            }
            case 7: {  // character reads: an extended key and a surrogate pair come whole
                const size_t reads = in.ConsumeIntegralInRange<size_t>(1, 5000);
                for (size_t i = 0; i < reads; ++i) {
                    const auto unit = kb.keys.TakeUnit();
                    if (!unit) break;
                    if (*unit != Console::kExtendedPrefix && !IsHigh(*unit)) continue;
                    const auto next = kb.keys.TakeUnit();
                    if (*unit == Console::kExtendedPrefix && !(next && IsScanCode(*next)))
                        Broken("an extended key's prefix without its scan code");
                    if (IsHigh(*unit) && !(next && IsLow(*next)))
                        Broken("the first half of a surrogate pair without the second");
                }
                break;
            }
            case 8:
                kb.keys.Discard();
                break;
            case 9:  // a terminal report between keys types nothing and presses nothing
                FeedWhole(kb, TerminalReport(in), Nothing, "a terminal report");
                break;
            case 10: {  // a report right after the Escape key: the Escape and nothing else
                kb.Read(kReadChunk);
                if (!kb.terminal.empty()) break;
                kb.decoder.Expire(kb.events);
                kb.Take();
                if (kb.decoder.InPaste()) break;  // see FeedWhole
                kb.decoder.Feed(std::string("\x1b") + TerminalReport(in), kb.events);
                if (kb.events.size() != 1 || kb.events[0].virtualKey != Console::kVkEscape) {
                    std::string seen;
                    for (const auto& e : kb.events)
                        seen += " (kind " + std::to_string(static_cast<int>(e.kind)) + " key " +
                                std::to_string(e.virtualKey) + " mods " +
                                std::to_string(e.modifiers) + ")";
                    Broken("Escape then a report gave " + std::to_string(kb.events.size()) +
                           " events, not the Escape key alone:" + seen);
                }
                kb.Take();
                break;
            }
            case 11:
                FeedWhole(kb, MouseReport(in), MouseOnly, "a mouse report");
                break;
            case 12:
                FeedWhole(kb, BracketedPaste(in), PasteOnly, "a bracketed paste");
                break;
            case 13:  // the view in which every event takes part in the order
                if (const auto e = kb.keys.TakeEvent()) CheckEvent(*e);
                break;
        }
    }
    return 0;
}
