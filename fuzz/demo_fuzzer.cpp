// The demonstration on the in-memory console, driven by arbitrary key presses, held keys, typed
// characters and input events (keys with modifiers, clicks, the wheel, pastes, resizes), on
// consoles of several sizes. After every tick the toolkit's rules are
// checked (tests/support/demo_invariants.h): one active window, the top one; one focused control
// per shown window; consistent menus; pictures the size of the grid, written inside it. A broken
// rule ends the run as a crash. Each input is one whole run of the program: built, shown until
// everything is closed, torn down.
#include <fuzzer/FuzzedDataProvider.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/virtual_console.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "demo.h"
#include "support/demo_invariants.h"

namespace {

namespace VC = Zavlin::VirtualConsole;
using Zavlin::Application;

// The keys pressed and held: the ones the loop polls.
constexpr auto& kKeys = Zavlin::Console::kPolledKeys;
// Console windows: the usual ones, the smallest that holds the second window, and too small.
constexpr Zavlin::Console::SmallRect kConsoles[] = {
    {0, 0, 79, 24}, {0, 0, 119, 29}, {0, 0, 69, 16}, {0, 0, 39, 9}, {0, 0, 9, 2}};
// Units worth typing: letters, Czech letters, the keys that end or edit text, U+00E0 (no prefix)
// and the arrows' scan codes as letters, surrogates whole and halved, controls, non-characters.
// Never a lone 0: a console gives the prefix of an extended key only with the key's code.
constexpr char16_t kUnits[] = {u'a', u'Z', u' ', u'ř',   u'Ž',   13,     8,      9,      27,
                               0xE0, 0x48, 0x4B, 0x4D,   0x50,   0xD83D, 0xDE00, 0xDC00, 0x7F,
                               1,    u'~', u'é', 0xFFFD, 0xFFFF, u'1',   u'.'};
constexpr size_t kMaxEvents = 600;
constexpr uint64_t kTick = VC::kTickMs;

namespace C = Zavlin::Console;

// One input event beyond the polled keys, chosen by `kind`.
void ScriptEvent(FuzzedDataProvider& in, uint8_t kind, uint64_t t, int columns, int rows) {
    // Cells a little past the console's edges too.
    const int x = in.ConsumeIntegralInRange<int>(-1, columns + 1);
    const int y = in.ConsumeIntegralInRange<int>(-1, rows + 1);
    constexpr char16_t kLetters[] = {u'S', u'Z', u'M', u'K', u'N', u'O', u'Q'};
    const char16_t letter = kLetters[in.ConsumeIntegralInRange<size_t>(0, std::size(kLetters) - 1)];
    C::InputEvent mouse;
    mouse.kind = C::InputKind::Mouse;
    mouse.button = C::MouseButton::Left;
    mouse.position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    switch (kind) {
        case 0:
            VC::PressKey(C::kVkTab, C::kModShift, t);
            break;
        case 1:
            VC::PressKey(C::kVkF10, 0, t);
            break;
        case 2:
            VC::PressKey(letter, C::kModAlt, t);
            break;
        case 3:
            VC::PressKey(C::kVkHome, 0, t);
            break;
        case 4:
            VC::PressKey(C::kVkEnd, 0, t);
            break;
        case 5:
            VC::PressKey(C::kVkDelete, 0, t);
            break;
        case 6:
            VC::PressKey(letter, 0, t);
            break;
        case 7:
            VC::Click(x, y, t);
            break;
        case 8:
            VC::Wheel(x, y, in.ConsumeIntegralInRange<int>(-3, 3), t);
            break;
        case 9:
            VC::Paste(
                u"ř\r\n \t\x1b" + std::u16string(in.ConsumeIntegralInRange<size_t>(0, 300), u'x'),
                t);
            break;
        case 10:
            VC::Resize(in.ConsumeIntegralInRange<int>(0, 130),
                       in.ConsumeIntegralInRange<int>(0, 40), t);
            break;
        case 11:
            VC::PressKey('C', C::kModCtrl, t);
            break;
        case 12:
            mouse.action = C::MouseAction::Press;
            VC::SendEvent(mouse, t);
            break;
        case 13:
            mouse.action = C::MouseAction::Release;
            VC::SendEvent(mouse, t);
            break;
        default:
            VC::PressKey(C::kVkF1 + (kind - 14), 0, t);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto console = kConsoles[in.ConsumeIntegralInRange<size_t>(0, std::size(kConsoles) - 1)];
    const int columns = console.Right + 1;
    const int rows = console.Bottom + 1;
    VC::Reset(console);

    // The script: presses, holds and typed units at times that never go back.
    uint64_t t = kTick;
    for (size_t n = 0; n < kMaxEvents && in.remaining_bytes() > 0; ++n) {
        const uint8_t op = in.ConsumeIntegral<uint8_t>();
        const uint8_t arg = op >> 4;
        switch (op & 0x0F) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
            case 8:
                VC::PressKey(kKeys[op & 0x0F], t);
                t += arg * 19;
                break;
            case 9:
                VC::HoldKey(kKeys[arg % std::size(kKeys)], t, t + kTick * (1 + arg / 9));
                break;
            case 10:
                VC::TypeText(
                    std::u16string(
                        1, kUnits[in.ConsumeIntegralInRange<size_t>(0, std::size(kUnits) - 1)]),
                    t);
                break;
            case 11: {
                const char16_t unit = in.ConsumeIntegral<char16_t>();
                VC::TypeText(std::u16string(1, unit != 0 ? unit : u'0'), t);
                break;
            }
            case 12:
                VC::TypeText(u"\r", t);
                break;
            case 13:
                VC::TypeText(u"ahoj", t);
                break;
            case 14:
                ScriptEvent(in, arg, t, columns, rows);
                break;
            default:
                t += kTick * (arg + 1);
                break;
        }
    }
    // The end: everything is closed, and an edit still reading then gets one Enter afterwards (a
    // read with nothing left waits for it by moving the clock on). One only: the loop handles
    // the Enter that ended the edit, which closes it, and another would open it again.
    const uint64_t end = t + kTick;
    VC::TypeText(u"\r", end + kTick);

    auto* app = new Application();
    Zavlin::Demo::DemoObjects* demo = Zavlin::Demo::BuildDemo(app);
    for (uint64_t at = kTick; at <= end + 3 * kTick; at += kTick)
        VC::RunAt(at, [app, demo] {
            // A scripted resize changes the grid: the pictures must have its size.
            const auto* screen = app->GetScreenBuffer();
            const std::string broken = Zavlin::Testing::CheckDemo(
                *app, *demo, screen->GetGridWidth(), screen->GetGridHeight());
            if (broken.empty()) return;
            std::fprintf(stderr, "\ndemo fuzzer: %s (virtual time %llu ms)\n", broken.c_str(),
                         static_cast<unsigned long long>(VC::Now()));
            std::abort();
        });
    VC::RunAt(end, [app] { app->CloseAllWindows(); });

    demo->mainWindow->Show();

    if (!app->GetShownWindows().empty()) {
        std::fprintf(stderr, "\ndemo fuzzer: a window is still shown after the main one closed\n");
        std::abort();
    }
    Zavlin::Demo::DestroyDemo(demo);
    delete app;
    return 0;
}
