// One script, two consoles: a session of keys by name and typed text is played with the testing
// kit on the in-memory console, where it takes a picture at each stop, and then played on the
// real program in a pseudo-terminal whose output an independent emulator (pyte) shows; at each
// stop the terminal must show the in-memory picture, cell for cell, colours included. So a test
// written with the kit says what a user of the terminal sees.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/session.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demo.h"
#include "hello.h"
#include "pyte_session.h"
#include "read_back.h"
#include "settings.h"
#include "support/pty_session.h"
#include "todo.h"

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// One step: keys by name, then text typed; `stop` names a picture taken after them.
struct Step {
    const char* keys;
    const char* text;
    const char* stop;
};

struct Script {
    const char* name;
    std::string program;  // the real program, for the terminal
    int columns;
    int rows;
    // Builds the windows on `app` and shows them, as the program's main does.
    std::function<void(Application&)> run;
    std::vector<Step> steps;
};

// What xterm sends for a key, as its terminfo entry and the common forms have it.
std::string TerminalBytes(const Key& key) {
    namespace C = Console;
    const bool shift = key.modifiers & C::kModShift, ctrl = key.modifiers & C::kModCtrl;
    const bool alt = key.modifiers & C::kModAlt;
    std::string bytes;
    switch (key.virtualKey) {
        case C::kVkTab:
            bytes = shift ? "\x1b[Z" : "\t";
            break;
        case C::kVkReturn:
            bytes = "\r";
            break;
        case C::kVkEscape:
            bytes = "\x1b";
            break;
        case C::kVkSpace:
            bytes = " ";
            break;
        case C::kVkBack:
            bytes = "\x7f";
            break;
        case C::kVkUp:
            bytes = "\x1b[A";
            break;
        case C::kVkDown:
            bytes = "\x1b[B";
            break;
        case C::kVkRight:
            bytes = "\x1b[C";
            break;
        case C::kVkLeft:
            bytes = "\x1b[D";
            break;
        case C::kVkHome:
            bytes = "\x1b[H";
            break;
        case C::kVkEnd:
            bytes = "\x1b[F";
            break;
        case C::kVkDelete:
            bytes = "\x1b[3~";
            break;
        case C::kVkPrior:
            bytes = "\x1b[5~";
            break;
        case C::kVkNext:
            bytes = "\x1b[6~";
            break;
        case C::kVkF10:
            bytes = "\x1b[21~";
            break;
        default:
            if (key.virtualKey >= 'A' && key.virtualKey <= 'Z') {
                const char c = static_cast<char>(key.virtualKey);
                bytes = ctrl ? std::string(1, static_cast<char>(c - 'A' + 1))
                             : std::string(1, shift ? c : static_cast<char>(c + 32));
            } else if (key.virtualKey >= '0' && key.virtualKey <= '9') {
                bytes = std::string(1, static_cast<char>(key.virtualKey));
            }
            break;
    }
    return alt ? "\x1b" + bytes : bytes;
}

std::string TerminalBytes(const std::string& names) {
    std::string bytes;
    size_t at = 0;
    while (at < names.size()) {
        const size_t blank = names.find(' ', at);
        const std::string name = names.substr(at, blank == std::string::npos ? blank : blank - at);
        at = blank == std::string::npos ? names.size() : blank + 1;
        if (name.empty()) continue;
        const auto key = KeyNamed(name);
        if (!key)
            ADD_FAILURE() << "no key " << name;
        else
            bytes += TerminalBytes(*key);
    }
    return bytes;
}

// The pictures of the script's stops, from the in-memory console.
std::vector<ScreenImage> PlayInMemory(const Script& script) {
    std::vector<ScreenImage> pictures;
    Session session(script.columns, script.rows);
    Application app;
    auto program = session.Start(app, [&] { script.run(app); });
    for (const Step& step : script.steps) {
        if (*step.keys) session.Press(step.keys);
        if (*step.text) session.Type(step.text);
        if (step.stop) {
            const Screen screen = session.GetScreen();
            pictures.emplace_back(screen.Columns(), screen.Rows(), screen.Cells());
        }
    }
    return pictures;  // the session closes the windows
}

const std::vector<Script>& Scripts() {
    static const std::vector<Script> scripts = {
        {"demo_tour",
         ZAVLIN_DEMO,
         120,
         30,
         [](Application& app) {
             Demo::DemoObjects* demo = Demo::BuildDemo(&app);
             demo->mainWindow->Show();
             Demo::DestroyDemo(demo);
         },
         {{"", "", "start"},
          {"Enter", "", "the menu Soubor open"},
          {"Escape", "", "the menu closed"},
          {"Tab Space", "", "the check box checked"},
          {"Tab Enter", "Ahoj", "typing into the edit box"},
          {"Enter", "", "the edit closed"},
          {"Tab Right Enter", "", "the menu Zobrazit open"},
          {"Enter", "", "the second window"},
          {"Tab Tab Enter", "", "its message box"},
          {"Right", "", "No in the message box"},
          {"Enter", "", "the message box closed"}}},
        {"hello",
         ZAVLIN_HELLO,
         80,
         25,
         [](Application& app) {
             HelloWindow hello(app);
             hello.Run();
         },
         {{"", "", "start"},
          {"Enter", "Ada", "the name typed"},
          {"Enter Tab Enter", "", "the greeting"},
          {"Enter", "", "the greeting closed"},
          {"Shift+Tab", "", "back on the name box"}}},
        {"todo",
         ZAVLIN_TODO,
         80,
         25,
         [](Application& app) {
             TodoApp todo(app);
             todo.Run();
         },
         {{"", "", "start"},
          {"Tab Enter", "Buy milk", nullptr},
          {"Enter Enter", "Write docs", nullptr},
          {"Enter Tab Up Space", "", "two items, one done"},
          {"Tab Right", "", "the bar on Edit"},
          {"Right Enter Enter", "", "the About window"},
          {"Enter Right Enter", "", "the quit confirmation"}}},
        {"settings",
         ZAVLIN_SETTINGS,
         80,
         25,
         [](Application& app) {
             SettingsApp form(app);
             form.Run();
         },
         {{"", "", "the form"},
          {"Enter", "Ada", nullptr},
          {"Enter Tab Enter", "0", nullptr},
          {"Enter Tab Down Tab Space", "", "UDP, connect at start"},
          {"Tab Tab Enter", "", "the port out of range"},
          {"Enter", "", "back on the port"}}},
    };
    return scripts;
}

class SameScriptOnTheTerminal : public ::testing::TestWithParam<size_t> {};

TEST_P(SameScriptOnTheTerminal, ShowsTheInMemoryPicturesCellForCell) {
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    const Script& script = Scripts()[GetParam()];
    const std::vector<ScreenImage> pictures = PlayInMemory(script);

    PyteSession pyte(ZAVLIN_PYTE_SCREEN, script.columns, script.rows);
    PtySession terminal(script.program, {}, script.columns, script.rows,
                        {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    size_t fed = 0, stop = 0;
    std::vector<std::string> errors;
    auto readBack = [&] {
        terminal.ReadSome(20);
        pyte.Feed(terminal.Since(fed));
        fed = terminal.Size();
        return pyte.Rows(errors);
    };
    for (const Step& step : script.steps) {
        terminal.Type(TerminalBytes(step.keys) + step.text);
        if (!step.stop) continue;
        const ScreenImage& expected = pictures[stop++];
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            const ::testing::AssertionResult shown = ShowsScreen(readBack(), expected, Colours(16));
            if (shown) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                FAIL() << script.name << ", " << step.stop
                       << ": the terminal does not show the in-memory picture: " << shown.message();
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    EXPECT_TRUE(errors.empty()) << "pyte: " << errors.front();
    terminal.Type("\x03");  // Ctrl+C ends each of the programs at once
    EXPECT_NE(terminal.WaitForExit(), -1);
}

INSTANTIATE_TEST_SUITE_P(Scripts, SameScriptOnTheTerminal,
                         ::testing::Range(size_t{0}, Scripts().size()),
                         [](const auto& p) { return std::string(Scripts()[p.param].name); });

}  // namespace
}  // namespace Zavlin::Testing
