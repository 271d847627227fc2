// Key-to-screen, click-to-screen and resize-to-screen latency and idle cost of a program of the
// demonstration's main screen, run on a pseudo-terminal of its own (bench/latency.sh runs it for
// the demo and for the ncurses program of the same screen, side by side):
//
//   zavlin-latency [--name NAME] [--columns 120] [--rows 30] [--presses 200] [--pause 150]
//                  [--clicks 200] [--resizes 200] [--resize-to 100x24]
//                  [--idle 20] [--strace FILE] [--smaps FILE] [--samples FILE] [--seed 1]
//                  -- PROGRAM [ARGUMENTS...]
//
// A press is timed from just before its bytes are written to the terminal's master side until
// the read that brings the last bytes of the changed picture returns: what the program writes is
// fed into a terminal model (tests/support/vt_screen.h) and the press counts as shown once the
// model shows its change. Right is pressed on the menu bar (the next entry highlighted), then,
// after one Tab to the check box, Space (the mark toggled). Before each press the output has
// been quiet for a while and a random pause of up to --pause milliseconds follows (the default
// is the toolkit's tick), so that presses fall anywhere in the program's tick. Keys are sent as a
// terminal sends them: the arrows in the form the program asked for (cursor or application mode).
//
// Clicks: the left button pressed and released on the check box's mark, sent in one write as
// xterm reports them in SGR form (ESC [ < 0 ; x ; y M, then the same with m; 1-based cells), and
// timed in the same way until the mark has toggled. A terminal reports clicks only to a program
// that switched mouse tracking on (CSI ? 1000, 1002 or 1003 h) with SGR reports (CSI ? 1006 h):
// the run fails when the program has not. --clicks 0 leaves them out.
//
// Resizes: the terminal goes from its size to --resize-to and back, alternately: the model takes
// the new size (what fits stays, as a terminal keeps it), then the size is set on the master side
// (TIOCSWINSZ: the program gets SIGWINCH), and the time runs from just before that until the read
// that completes the main window's frame at the new size: the double line down both sides and
// along the bottom, its corners in the bottom corners, the menu bar to the last column. The
// terminal is back at its first size at the end. --resizes 0 leaves them out.
//
// Idle: the program is then left alone for --idle seconds, its CPU time and the times its
// threads were scheduled (/proc/PID/task/*/schedstat) and its output counted; with --strace,
// strace -f -c is attached for a second window of the same length and its counts per system
// call reported. At the end its resident and virtual size are read (/proc/PID/status), and with
// --smaps a copy of its /proc/PID/smaps is written (bench/smaps_summary.py reads it).
//
// Output, one record a line: "latency NAME WHAT COUNT P50 P90 P99 MAX MEAN" (milliseconds; WHAT
// is Right, Space, Click or Resize), "resize NAME COLUMNS ROWS COLUMNS ROWS" (the two sizes),
// "idle NAME SECONDS CPU_MS SLICES_PER_S OUTPUT_BYTES THREADS", "syscall NAME CALL COUNT" and
// "syscalls NAME TOTAL PER_S OUTPUT_BYTES", "memory NAME RSS_KB SIZE_KB THREADS". A program that
// does not show what is expected within 10 s ends the run with a message and the screen it
// showed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pty_program.h"

namespace {

using namespace Zavlin::Bench;
using Zavlin::Testing::VtScreen;

constexpr int kQuietMs = 5;  // output quiet before a press

// The menu bar's entries on row 0: " Soubor ", " Zobrazit ", " Možnosti ".
constexpr int kEntryStart[] = {0, 8, 18, 28};
// The colours as the terminal shows them (ANSI numbering): focus bright red on bright yellow,
// controls bright white on dark grey.
constexpr int kFocusFg = 9, kFocusBg = 11, kControlBg = 8;
// The check box "[ ] CheckBox" at column 3 of row 3; its mark in column 4.
constexpr int kCheckX = 3, kCheckY = 3;

// What the screen shows.
bool EntryCurrent(const VtScreen& s, int entry) {
    for (int k = 0; k < 3; ++k)
        for (int x = kEntryStart[k]; x < kEntryStart[k + 1]; ++x) {
            const auto& c = s.At(x, 0);
            const bool focus = c.fg == kFocusFg && c.bg == kFocusBg;
            if (focus != (k == entry) || (k != entry && c.bg != kControlBg)) return false;
        }
    return true;
}

bool CheckBoxFocused(const VtScreen& s) {
    for (int x = kCheckX; x < kCheckX + 12; ++x)
        if (s.At(x, kCheckY).bg != kFocusBg) return false;
    return s.At(kCheckX, kCheckY).glyph == U'[' && s.At(kCheckX + 2, kCheckY).glyph == U']';
}

bool Checked(const VtScreen& s, bool checked) {
    return CheckBoxFocused(s) && s.At(kCheckX + 1, kCheckY).glyph == (checked ? U'X' : U' ');
}

// The main window's frame at the screen's size: the double line down both sides (below the menu
// bar) and along the bottom row with its two corners, and the bar to the last column.
bool FrameFills(const VtScreen& s) {
    const int right = s.Columns() - 1, bottom = s.Rows() - 1;
    if (s.At(right, 0).bg != kControlBg) return false;
    for (int y = 1; y < bottom; ++y)
        if (s.At(0, y).glyph != U'\u2551' || s.At(right, y).glyph != U'\u2551') return false;
    for (int x = 1; x < right; ++x)
        if (s.At(x, bottom).glyph != U'\u2550') return false;
    return s.At(0, bottom).glyph == U'\u255a' && s.At(right, bottom).glyph == U'\u255d';
}

void Report(const std::string& name, const char* key, const std::vector<double>& ms) {
    const Stats s = Summarise(ms);
    std::printf("latency %s %s %zu %.3f %.3f %.3f %.3f %.3f\n", name.c_str(), key, ms.size(), s.p50,
                s.p90, s.p99, s.max, s.mean);
}

// Does `act(i)` `presses` times, press i writing its input (or resizing the terminal) at the
// time it is called; `expected(s, i)` is what the screen shows after press i.
std::vector<double> Presses(Program& program, int presses, int pauseMs, std::mt19937& random,
                            const std::function<void(int)>& act,
                            const std::function<bool(const VtScreen&, int)>& expected,
                            const std::string& what, const std::string& press = "press") {
    std::vector<double> ms;
    std::uniform_int_distribution<int> pause(0, pauseMs * 1000);
    for (int i = 0; i < presses; ++i) {
        program.Settle(kQuietMs);
        program.PumpUntil(Clock::now() + std::chrono::microseconds(pause(random)));
        const auto sent = Clock::now();
        act(i);
        const auto shown = program.WaitFor([&](const VtScreen& s) { return expected(s, i); },
                                           what + " after " + press + " " + std::to_string(i + 1));
        ms.push_back(Ms(shown - sent));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = "program", straceFile, smapsFile, samplesFile;
    int columns = 120, rows = 30, presses = 200, pauseMs = 150, clicks = 200, resizes = 200;
    int otherColumns = 0, otherRows = 0;
    double idle = 20;
    unsigned seed = 1;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value");
            return argv[++i];
        };
        if (a == "--name")
            name = value();
        else if (a == "--columns")
            columns = std::atoi(value().c_str());
        else if (a == "--rows")
            rows = std::atoi(value().c_str());
        else if (a == "--presses")
            presses = std::atoi(value().c_str());
        else if (a == "--clicks")
            clicks = std::atoi(value().c_str());
        else if (a == "--resizes")
            resizes = std::atoi(value().c_str());
        else if (a == "--resize-to") {
            const std::string size = value();
            if (std::sscanf(size.c_str(), "%dx%d", &otherColumns, &otherRows) != 2)
                Fail("--resize-to takes COLUMNSxROWS, not " + size);
        } else if (a == "--pause")
            pauseMs = std::atoi(value().c_str());
        else if (a == "--idle")
            idle = std::atof(value().c_str());
        else if (a == "--strace")
            straceFile = value();
        else if (a == "--samples")
            samplesFile = value();
        else if (a == "--smaps")
            smapsFile = value();
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::atol(value().c_str()));
        else if (a == "--") {
            command.assign(argv + i + 1, argv + argc);
            break;
        } else
            Fail("unknown option " + a + " (see the head of bench/latency_driver.cpp)");
    }
    if (otherColumns == 0 && otherRows == 0) {
        otherColumns = columns - 20;
        otherRows = rows - 6;
    }
    if (command.empty() || columns < 30 || rows < 10 || presses < 1 || pauseMs < 0 || idle < 0 ||
        clicks < 0 || resizes < 0 || otherColumns < 30 || otherRows < 10 ||
        (otherColumns == columns && otherRows == rows))
        Fail(
            "usage: zavlin-latency [options] -- PROGRAM [ARGUMENTS...] (the sizes at least 30x10, "
            "the two sizes of the resizes different)");
    ::signal(SIGPIPE, SIG_IGN);
    std::mt19937 random(seed);

    Program program(command, columns, rows);
    program.WaitFor([](const VtScreen& s) { return EntryCurrent(s, 0); },
                    "the start screen (\"Soubor\" current)");
    program.Settle(300);

    // Right along the bar: the current entry goes round the three.
    const auto right = Presses(
        program, presses, pauseMs, random, [&](int) { program.Write(program.Right()); },
        [](const VtScreen& s, int i) { return EntryCurrent(s, (i + 1) % 3); }, "the next entry");
    Report(name, "Right", right);

    program.Settle(kQuietMs);
    program.Write("\t");
    program.WaitFor([](const VtScreen& s) { return Checked(s, false); }, "the focused check box");

    const auto space = Presses(
        program, presses, pauseMs, random, [&](int) { program.Write(" "); },
        [](const VtScreen& s, int i) { return Checked(s, i % 2 == 0); }, "the toggled mark");
    Report(name, "Space", space);

    // Clicks on the check box's mark, which toggle it as Space did.
    std::vector<double> click;
    if (clicks > 0) {
        program.Settle(kQuietMs);
        if (!program.ReportsClicks())
            Fail(name +
                 " has not switched on mouse tracking with SGR reports (CSI ?1000h, ?1002h or "
                 "?1003h, and ?1006h): a terminal would send it no clicks; the screen:\n" +
                 program.Dump());
        const bool wasChecked = presses % 2 == 1;
        const std::string bytes = Program::Click(kCheckX + 1, kCheckY);
        click = Presses(
            program, clicks, pauseMs, random, [&](int) { program.Write(bytes); },
            [&](const VtScreen& s, int i) { return Checked(s, wasChecked != (i % 2 == 0)); },
            "the mark toggled by a click", "click");
        Report(name, "Click", click);
    }

    // Resizes to the other size and back, until the whole frame is drawn at the new size.
    std::vector<double> resize;
    if (resizes > 0) {
        std::printf("resize %s %d %d %d %d\n", name.c_str(), columns, rows, otherColumns,
                    otherRows);
        auto to = [&](int i) {
            program.Resize(i % 2 == 0 ? otherColumns : columns, i % 2 == 0 ? otherRows : rows);
        };
        resize = Presses(
            program, resizes, pauseMs, random, to,
            [](const VtScreen& s, int) { return FrameFills(s); },
            "the main window's frame at the new size", "resize");
        Report(name, "Resize", resize);
        if (resizes % 2 == 1) {
            to(1);
            program.WaitFor(FrameFills, "the main window's frame at the first size");
        }
    }

    if (!samplesFile.empty()) {
        // Every press's time, in the order of the presses.
        std::ofstream out(samplesFile);
        for (double ms : right) out << "Right " << ms << "\n";
        for (double ms : space) out << "Space " << ms << "\n";
        for (double ms : click) out << "Click " << ms << "\n";
        for (double ms : resize) out << "Resize " << ms << "\n";
        if (!out) Fail("cannot write " + samplesFile);
    }

    if (idle > 0) {
        program.Settle(500);
        const Sample before = ReadSchedule(program.Pid());
        const size_t bytesBefore = program.BytesRead();
        const auto start = Clock::now();
        program.PumpUntil(start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(idle)));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const Sample after = ReadSchedule(program.Pid());
        std::printf("idle %s %.1f %.3f %.2f %zu %d\n", name.c_str(), seconds,
                    after.cpuMs - before.cpuMs, (after.slices - before.slices) / seconds,
                    program.BytesRead() - bytesBefore, after.threads);
        if (!straceFile.empty()) Strace(program, name, idle, straceFile);
    }
    Memory(program.Pid(), name, smapsFile);
    if (const auto& errors = program.Screen().Errors(); !errors.empty()) {
        // Each kind once, in the order first seen.
        std::vector<std::string> kinds;
        for (const std::string& e : errors)
            if (kinds.size() < 4 && std::find(kinds.begin(), kinds.end(), e) == kinds.end())
                kinds.push_back(e);
        std::string list;
        for (const std::string& k : kinds) list += (list.empty() ? "" : "; ") + k;
        std::fprintf(stderr, "%s: the terminal model did not know %zu things it was sent: %s\n",
                     name.c_str(), errors.size(), list.c_str());
    }
    return 0;
}
