// One script, two of its three consoles (tests/scripts): a session of keys by name and typed
// text is played with the testing kit on the in-memory console, where each stop's picture must
// be the script's snapshot file, and then on the real program in a pseudo-terminal whose output
// an independent emulator (pyte) shows; at each stop the terminal must show the in-memory
// picture, cell for cell, colours included. So a test written with the kit says what a user of
// the terminal sees. (The third console, Windows under wine: tests/win32/wine_console.py.)
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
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

// One step of a script (tests/scripts/README.md): keys by name, text typed, or a stop.
struct Step {
    std::string keys;
    std::string text;
    bool stop = false;
    std::string what;
};

struct Script {
    std::string name;
    std::string program;
    int columns = 80;
    int rows = 25;
    std::vector<Step> steps;
};

Script ReadScript(const std::string& name) {
    Script script;
    script.name = name;
    std::ifstream in(std::string(ZAVLIN_SCRIPTS) + "/" + name + ".script");
    if (!in) ADD_FAILURE() << "no script " << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "program") {
            script.program = rest;
        } else if (word == "console") {
            std::istringstream(rest) >> script.columns >> script.rows;
        } else if (word == "press") {
            script.steps.push_back({rest, "", false, ""});
        } else if (word == "type") {
            script.steps.push_back({"", rest, false, ""});
        } else if (word == "stop") {
            script.steps.push_back({"", "", true, rest});
        } else {
            ADD_FAILURE() << name << ": no such line: " << line;
        }
    }
    return script;
}

// The program of that name: its path, and how it builds its windows and shows them on `app`.
struct Program {
    const char* path;
    std::function<void(Application&)> run;
};

Program ProgramNamed(const std::string& name) {
    if (name == "demo")
        return {ZAVLIN_DEMO, [](Application& app) {
                    Demo::DemoObjects* demo = Demo::BuildDemo(&app);
                    demo->mainWindow->Show();
                    Demo::DestroyDemo(demo);
                }};
    if (name == "hello") return {ZAVLIN_HELLO, [](Application& app) { HelloWindow(app).Run(); }};
    if (name == "todo") return {ZAVLIN_TODO, [](Application& app) { TodoApp(app).Run(); }};
    if (name == "settings")
        return {ZAVLIN_SETTINGS, [](Application& app) { SettingsApp(app).Run(); }};
    ADD_FAILURE() << "no program " << name;
    return {"", [](Application&) {}};
}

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

// The pictures of the script's stops on the in-memory console, each checked against the
// script's snapshot file (the pictures the other consoles are held to).
std::vector<ScreenImage> PlayInMemory(const Script& script) {
    SetSnapshotDirectory(std::string(ZAVLIN_SCRIPTS) + "/" + script.name);
    std::vector<ScreenImage> pictures;
    Session session(script.columns, script.rows);
    Application app;
    const Program program = ProgramNamed(script.program);
    auto running = session.Start(app, [&] { program.run(app); });
    for (const Step& step : script.steps) {
        if (!step.keys.empty()) session.Press(step.keys);
        if (!step.text.empty()) session.Type(step.text);
        if (!step.stop) continue;
        const Screen screen = session.GetScreen();
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", pictures.size() + 1);
        const Result matched = MatchSnapshot(screen, number);
        EXPECT_TRUE(matched) << script.name << ", " << step.what << ": " << matched.Message();
        pictures.emplace_back(screen.Columns(), screen.Rows(), screen.Cells());
    }
    SetSnapshotDirectory({});
    return pictures;  // the session closes the windows
}

const char* const kScripts[] = {"demo-tour", "hello", "todo", "settings"};

class SameScriptOnTheTerminal : public ::testing::TestWithParam<size_t> {};

TEST_P(SameScriptOnTheTerminal, ShowsTheInMemoryPicturesCellForCell) {
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    const Script script = ReadScript(kScripts[GetParam()]);
    const std::vector<ScreenImage> pictures = PlayInMemory(script);

    PyteSession pyte(ZAVLIN_PYTE_SCREEN, script.columns, script.rows);
    PtySession terminal(ProgramNamed(script.program).path, {}, script.columns, script.rows,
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
        ASSERT_LT(stop, pictures.size()) << "the in-memory run stopped early";
        const ScreenImage& expected = pictures[stop++];
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            const ::testing::AssertionResult shown = ShowsScreen(readBack(), expected, Colours(16));
            if (shown) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                FAIL() << script.name << ", " << step.what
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
                         ::testing::Range(size_t{0}, std::size(kScripts)), [](const auto& p) {
                             std::string name = kScripts[p.param];
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace Zavlin::Testing
