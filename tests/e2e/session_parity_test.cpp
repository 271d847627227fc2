// One script, two of its three consoles (tests/scripts): a session of keys by name and typed
// text is played with the testing kit on the in-memory console, where each stop's picture must
// be the script's snapshot file, and then on the real program in a pseudo-terminal whose output
// an independent emulator (pyte) shows; at each stop the terminal must show the in-memory
// picture, cell for cell, colours included. So a test written with the kit says what a user of
// the terminal sees. (The third console, Windows under wine: tests/win32/wine_console.py.)
#include <gtest/gtest.h>
#include <unistd.h>
#include <zavlin/components/application.h>
#include <zavlin/platform/console.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/script.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "demo.h"
#include "hello.h"
#include "pyte_session.h"
#include "read_back.h"
#include "settings.h"
#include "support/pty_session.h"
#include "support/recorded_stops.h"
#include "todo.h"
#include "xterm_session.h"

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

// Record and replay across consoles: the demonstration's tour typed into xterm (real X key events,
// xdotool) while ZAVLIN_RECORD records it, each stop awaited until xterm shows the tour's picture
// (tests/scripts/demo-tour), printed text and screenshot colours; the recording, given its stops
// where they were seen, then replays on the in-memory console and in pyte to the same pictures.

// The kit's key names as xdotool names them.
std::string XName(const std::string& name) {
    const auto key = KeyNamed(name);
    if (!key) return name;
    namespace C = Console;
    std::string base;
    switch (key->virtualKey) {
        case C::kVkTab:
            base = "Tab";
            break;
        case C::kVkReturn:
            base = "Return";
            break;
        case C::kVkEscape:
            base = "Escape";
            break;
        case C::kVkSpace:
            base = "space";
            break;
        case C::kVkBack:
            base = "BackSpace";
            break;
        case C::kVkLeft:
            base = "Left";
            break;
        case C::kVkRight:
            base = "Right";
            break;
        case C::kVkUp:
            base = "Up";
            break;
        case C::kVkDown:
            base = "Down";
            break;
        default:
            base = std::string(1, static_cast<char>(std::tolower(key->virtualKey)));
    }
    std::string held;
    if (key->modifiers & C::kModCtrl) held += "ctrl+";
    if (key->modifiers & C::kModShift) held += "shift+";
    if (key->modifiers & C::kModAlt) held += "alt+";
    return held + base;
}

// A console colour (Windows order: 1 blue, 4 red) as xterm's palette entry (1 red, 4 blue).
uint32_t XtermColour(int colour) {
    const int ansi = (colour & 8) | ((colour & 1) << 2) | (colour & 2) | ((colour & 4) >> 2);
    return kXtermPalette[static_cast<size_t>(ansi)];
}

std::string WithoutTrailingBlanks(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// Why xterm does not show the picture, empty when it does: its printed rows are the picture's
// text, and on a screenshot every cell has the picture's background, and every cell that shows a
// character its foreground (the cursor's cell aside, drawn in the cursor's colour).
std::string XtermDifference(XtermSession& xterm, const Screen& picture) {
    const int columns = picture.Columns(), rows = picture.Rows();
    const std::vector<std::string> printed = xterm.Print(rows);
    const RgbImage image = xterm.Screenshot();
    if (!xterm.Problem().empty()) return xterm.Problem();
    if (static_cast<int>(printed.size()) != rows) return "xterm printed another size";
    for (int y = 0; y < rows; ++y)
        if (WithoutTrailingBlanks(printed[static_cast<size_t>(y)]) !=
            WithoutTrailingBlanks(picture.RowText(y)))
            return "row " + std::to_string(y) + ": |" + printed[static_cast<size_t>(y)] +
                   "|, the picture's |" + picture.RowText(y) + "|";
    int cursorX = -1, cursorY = -1;
    if (!CursorCell(image, columns, rows, cursorX, cursorY)) cursorX = cursorY = -1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (x == cursorX && y == cursorY) continue;
            const auto cell = picture.At(x, y);
            const CellColours seen = ColoursOfCell(image, columns, rows, x, y);
            const bool drawn = cell.Char != u' ';
            if (seen.background != XtermColour((cell.Attributes >> 4) & 15) ||
                (drawn && seen.foreground != XtermColour(cell.Attributes & 15)))
                return "the colours of (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return {};
}

TEST(RecordedInXterm, ReplaysToTheSamePicturesInMemoryAndInPyte) {
    if (!XtermSession::Available(true))
        GTEST_SKIP() << "Xvfb, xterm, xwd (x11-apps) or xdotool is not installed: run "
                        "scripts/install-deps.sh";
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    const std::string tourPath = std::string(ZAVLIN_SCRIPTS) + "/demo-tour.script";
    const Zavlin::Testing::Script tour = LoadScript(tourPath);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zavlin-recorded-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string recorded = (dir / "tour.script").string();
    std::vector<std::pair<size_t, std::string>> stops;
    {
        XtermSession xterm(dir / "xterm",
                           "ZAVLIN_RECORD='" + recorded + "' '" + std::string(ZAVLIN_DEMO) + "'",
                           "xterm-256color", tour.columns, tour.rows);
        ASSERT_EQ(xterm.Problem(), "");
        int stop = 0;
        for (const ScriptLine& line : tour.lines) {
            if (line.word == "press") {
                std::vector<std::string> names;
                std::istringstream words(line.rest);
                for (std::string name; words >> name;) names.push_back(XName(name));
                ASSERT_TRUE(xterm.Keys(names)) << xterm.Problem();
            } else if (line.word == "type") {
                ASSERT_TRUE(xterm.Type(line.rest)) << xterm.Problem();
            } else {
                char name[32];
                std::snprintf(name, sizeof name, "/%02d.snap", ++stop);
                const Screen picture = LoadSnapshot(tour.pictures + name);
                const auto deadline = std::chrono::steady_clock::now() + kTimeout;
                std::string difference;
                while (!(difference = XtermDifference(xterm, picture)).empty() &&
                       std::chrono::steady_clock::now() < deadline) {
                }
                ASSERT_EQ(difference, "") << "stop " << stop << ", " << line.rest;
                stops.emplace_back(FileText(recorded).size(), line.rest);
            }
        }
    }  // xterm and the demonstration killed: the recording is whole up to its last event
    const std::string recording = FileText(recorded);
    ASSERT_NE(recording.find("\nconsole 120 30\n"), std::string::npos) << recording;
    ASSERT_NE(recording.find("\nwait "), std::string::npos) << recording;
    std::ofstream(recorded, std::ios::binary) << "pictures " << tour.pictures << "\n"
                                              << WithStops(recording, stops);
    if (const char* keep = std::getenv("ZAVLIN_KEEP_RECORDING"))
        std::filesystem::copy_file(recorded, keep,
                                   std::filesystem::copy_options::overwrite_existing);

    {
        Session session(tour.columns, tour.rows);
        Application app;
        const Program program = ProgramNamed("demo");
        auto running = session.Start(app, [&] { program.run(app); });
        session.Replay(recorded);
    }

    const Zavlin::Testing::Script replayed = LoadScript(recorded);
    PyteSession pyte(ZAVLIN_PYTE_SCREEN, replayed.columns, replayed.rows);
    PtySession terminal(ZAVLIN_DEMO, {}, replayed.columns, replayed.rows,
                        {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    size_t fed = 0;
    int stop = 0;
    std::vector<std::string> errors;
    for (const ScriptLine& line : replayed.lines) {
        // The waits need no time here: each stop waits for its picture.
        if (line.word == "press") terminal.Type(TerminalBytes(line.rest));
        if (line.word == "type") terminal.Type(line.rest);
        if (line.word == "masked") terminal.Type(std::string(line.count, 'x'));
        if (line.word != "stop") continue;
        char name[32];
        std::snprintf(name, sizeof name, "/%02d.snap", ++stop);
        const Screen picture = LoadSnapshot(replayed.pictures + name);
        const ScreenImage expected(picture.Columns(), picture.Rows(), picture.Cells());
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            terminal.ReadSome(20);
            pyte.Feed(terminal.Since(fed));
            fed = terminal.Size();
            const ::testing::AssertionResult shown =
                ShowsScreen(pyte.Rows(errors), expected, Colours(16));
            if (shown) break;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline)
                << "pyte, stop " << stop << ", " << line.rest << ": " << shown.message();
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    EXPECT_EQ(stop, 11);
    EXPECT_TRUE(errors.empty()) << "pyte: " << errors.front();
    terminal.Type("\x03");
    EXPECT_NE(terminal.WaitForExit(), -1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Zavlin::Testing
