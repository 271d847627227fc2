// The console cursor follows the focus: tours of the demonstration and the examples
// (tests/scripts/*-focus.script) in which every `caret X Y` line says where the focused
// control's caret is after the keys before it. Each tour is played with the testing kit on the
// in-memory console, where the caret must be that cell and the console cursor on it, then on
// the real program in a pseudo-terminal read by pyte and in tmux, whose cursors must come to
// that cell (hidden, as the program leaves it). Wine's console plays the same files
// (tests/win32/script_session.py).
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/testing/session.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo.h"
#include "notes.h"
#include "pyte_session.h"
#include "settings.h"
#include "support/pty_session.h"
#include "tmux_session.h"

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

struct Step {
    std::string keys;  // by the kit's names
    std::string text;  // typed
    bool caret = false;
    int x = 0, y = 0;
};

struct Tour {
    std::string name;
    std::string program;
    int columns = 80, rows = 25;
    std::vector<Step> steps;
};

Tour ReadTour(const std::string& name) {
    Tour tour;
    tour.name = name;
    std::ifstream in(std::string(ZAVLIN_SCRIPTS) + "/" + name + ".script");
    if (!in) ADD_FAILURE() << "no script " << name;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "program") {
            tour.program = rest;
        } else if (word == "console") {
            std::istringstream(rest) >> tour.columns >> tour.rows;
        } else if (word == "press") {
            tour.steps.push_back({rest, "", false, 0, 0});
        } else if (word == "type") {
            tour.steps.push_back({"", rest, false, 0, 0});
        } else if (word == "caret") {
            Step step{"", "", true, 0, 0};
            std::istringstream(rest) >> step.x >> step.y;
            tour.steps.push_back(step);
        } else {
            ADD_FAILURE() << name << ": no such line: " << line;
        }
    }
    return tour;
}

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
    if (name == "settings")
        return {ZAVLIN_SETTINGS, [](Application& app) { SettingsApp(app).Run(); }};
    if (name == "notes") return {ZAVLIN_NOTES, [](Application& app) { NotesApp(app, {}).Run(); }};
    ADD_FAILURE() << "no program " << name;
    return {"", [](Application&) {}};
}

// The keys by name as tmux names them; "Shift+Tab" is tmux's BTab.
std::vector<std::string> TmuxKeys(const std::string& names) {
    std::vector<std::string> keys;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        if (name == "Shift+Tab")
            keys.emplace_back("BTab");
        else if (name == "Esc")
            keys.emplace_back("Escape");
        else
            keys.push_back(name);
    }
    return keys;
}

// What xterm sends for the keys the tours press.
std::string TerminalBytes(const std::string& names) {
    std::string bytes;
    std::istringstream in(names);
    std::string name;
    while (in >> name) {
        if (name == "Tab")
            bytes += "\t";
        else if (name == "Shift+Tab")
            bytes += "\x1b[Z";
        else if (name == "Enter")
            bytes += "\r";
        else if (name == "Escape")
            bytes += "\x1b";
        else if (name == "Space")
            bytes += " ";
        else if (name == "Up")
            bytes += "\x1b[A";
        else if (name == "Down")
            bytes += "\x1b[B";
        else if (name == "Right")
            bytes += "\x1b[C";
        else if (name == "Left")
            bytes += "\x1b[D";
        else if (name == "F10")
            bytes += "\x1b[21~";
        else
            ADD_FAILURE() << "the tour presses " << name << ", which this test cannot type";
    }
    return bytes;
}

class CaretTour : public ::testing::TestWithParam<const char*> {};

TEST_P(CaretTour, TheCursorStandsOnTheFocusedControlsCaretAtEveryStep) {
    const Tour tour = ReadTour(GetParam());
    Session session(tour.columns, tour.rows);
    Application app;
    const Program program = ProgramNamed(tour.program);
    auto running = session.Start(app, [&] { program.run(app); });
    int checked = 0;
    for (const Step& step : tour.steps) {
        if (!step.keys.empty()) session.Press(step.keys);
        if (!step.text.empty()) session.Type(step.text);
        if (!step.caret) continue;
        ++checked;
        const Area caret = session.FocusCaret();
        const Cursor cursor = session.GetScreen().GetCursor();
        EXPECT_EQ(caret, (Area{step.x, step.y, 1, 1}))
            << tour.name << ", caret " << checked << ": " << session.FocusDescription();
        EXPECT_EQ(cursor.x, step.x) << tour.name << ", caret " << checked;
        EXPECT_EQ(cursor.y, step.y) << tour.name << ", caret " << checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_P(CaretTour, PytesCursorFollowsTheFocus) {
    if (!PyteSession::Available())
        GTEST_SKIP() << "python3-pyte is not installed: run scripts/install-deps.sh";
    const Tour tour = ReadTour(GetParam());
    PyteSession pyte(ZAVLIN_PYTE_SCREEN, tour.columns, tour.rows);
    PtySession terminal(ProgramNamed(tour.program).path, {}, tour.columns, tour.rows,
                        {"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    size_t fed = 0;
    int checked = 0;
    size_t stepFrom = 0;
    std::string keys;
    for (const Step& step : tour.steps) {
        if (!step.keys.empty() || !step.text.empty()) {
            stepFrom = terminal.Size();
            keys = step.keys;
        }
        terminal.Type(TerminalBytes(step.keys) + step.text);
        if (!step.caret) continue;
        ++checked;
        const auto deadline = std::chrono::steady_clock::now() + kTimeout;
        for (;;) {
            terminal.ReadSome(20);
            pyte.Feed(terminal.Since(fed));
            fed = terminal.Size();
            const PyteSession::Cursor cursor = pyte.CursorNow();
            if (cursor.x == step.x && cursor.y == step.y) break;
            if (std::chrono::steady_clock::now() >= deadline)
                FAIL() << tour.name << ", caret " << checked << ": pyte's cursor is at ("
                       << cursor.x << ", " << cursor.y << "), not (" << step.x << ", " << step.y
                       << ")";
            std::this_thread::sleep_for(kPollInterval);
        }
        // A focus move recolours the old focus and the new one and moves the cursor: nothing of
        // a frame (U+2500 to U+257F) is written, so a reader following the output hears none.
        if (keys == "Tab" || keys == "Shift+Tab") {
            const std::string bytes = terminal.Since(stepFrom);
            EXPECT_EQ(bytes.find("\xe2\x94"), std::string::npos)
                << tour.name << ", caret " << checked;
            EXPECT_EQ(bytes.find("\xe2\x95"), std::string::npos)
                << tour.name << ", caret " << checked;
        }
    }
    terminal.Type("\x03");
    EXPECT_NE(terminal.WaitForExit(), -1);
}

TEST_P(CaretTour, TmuxsCursorFollowsTheFocus) {
    const Tour tour = ReadTour(GetParam());
    TmuxSession tmux(
        std::string("TERM=tmux-256color LC_ALL=C.UTF-8 ") + ProgramNamed(tour.program).path,
        tour.columns, tour.rows);
    int checked = 0;
    for (const Step& step : tour.steps) {
        if (!step.keys.empty()) tmux.Keys(TmuxKeys(step.keys));
        if (!step.text.empty()) tmux.Type(step.text);
        if (!step.caret) continue;
        ++checked;
        TmuxSession::Cursor cursor{};
        const bool there = tmux.WaitFor([&](const std::vector<std::string>&) {
            cursor = tmux.CursorNow();
            return cursor.x == step.x && cursor.y == step.y;
        });
        ASSERT_TRUE(there) << tour.name << ", caret " << checked << ": tmux's cursor is at ("
                           << cursor.x << ", " << cursor.y << "), not (" << step.x << ", " << step.y
                           << ")";
    }
    tmux.Keys({"C-c"});
}

INSTANTIATE_TEST_SUITE_P(Tours, CaretTour,
                         ::testing::Values("demo-focus", "settings-focus", "notes-focus"),
                         [](const auto& p) {
                             std::string name = p.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace Zavlin::Testing
