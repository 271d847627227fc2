// Posted work and timers of a program on a pseudo-terminal of its own (bench/posts.sh runs it):
//
//   zavlin-posts posts [--name NAME] [--posts 300] [--min 20] [--max 150] [--seed 1]
//                      [--samples FILE] -- PROGRAM
//   zavlin-posts timers [--name NAME] [--calls 100] [--interval 100] [--samples FILE] -- PROGRAM
//   zavlin-posts idle [--name NAME] [--idle 20] [--strace FILE] [--expect TEXT]
//                     -- PROGRAM [ARGUMENTS...]
//
// posts: runs `PROGRAM posts COUNT MIN MAX SEED FILE` (bench/posts_program.cpp), whose worker
// thread posts a label's new text "post N" after a random pause of MIN to MAX ms each (so that
// posts fall anywhere in the loop's tick), taking the steady clock just before each Post and
// writing the times to FILE at its end. Here everything the program writes is fed into the
// tests' terminal model (tests/support/vt_screen.h), and the time of the read that brings the
// label "post N" is noted on the same clock (CLOCK_MONOTONIC, as std::chrono::steady_clock is
// on Linux): the latency of post N is that time less the post's. A post whose text was replaced
// by the next before it was read is counted as missed.
//
// timers: runs `PROGRAM timers CALLS INTERVAL FILE`, which times a periodic timer over CALLS
// calls against n × INTERVAL after SetTimer, and a one-shot timer set CALLS times against
// INTERVAL after each SetTimer, with the steady clock inside the program; the lateness of every
// call comes from FILE at its end.
//
// idle: runs the program as given, waits until its screen shows TEXT (default "Soubor"), then
// leaves it alone for --idle seconds: its threads' run time and the times they were scheduled
// (/proc/PID/task/*/schedstat), and its output; with --strace a second window of the same
// length with strace -f -c attached, for its system calls.
//
// Output, one record a line: "latency NAME Post COUNT P50 P90 P99 MAX MEAN" and "missed NAME
// COUNT" (milliseconds), "timer NAME periodic|oneshot CALLS MEAN WORST EARLIEST P50 P99"
// (lateness in ms; negative: early), "idle NAME SECONDS CPU_MS SLICES_PER_S OUTPUT_BYTES THREADS",
// "syscall NAME CALL COUNT" and "syscalls NAME TOTAL PER_S OUTPUT_BYTES". A program that does not
// show what is expected within 10 s, or does not end when it should, ends the run with a message
// and the screen it showed.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_program.h"

namespace {

using namespace Zavlin::Bench;
using Zavlin::Testing::VtScreen;

struct Options {
    std::string name = "program", samples, strace, expect = "Soubor";
    int columns = 120, rows = 30;
    int posts = 300, minMs = 20, maxMs = 150, calls = 100, intervalMs = 100;
    unsigned seed = 1;
    double idle = 20;
    std::vector<std::string> command;
};

// A file of the driver's own for what the program writes at its end; removed at the driver's
// end, also when a measurement fails (Fail exits).
class SideFile {
  public:
    SideFile() {
        char name[] = "/tmp/zavlin-posts-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) Fail("cannot create a file in /tmp");
        ::close(fd);
        path_ = name;
        if (Made().empty())
            std::atexit([] {
                for (const std::string& path : Made()) ::unlink(path.c_str());
            });
        Made().push_back(path_);
    }
    const std::string& Path() const { return path_; }

  private:
    static std::vector<std::string>& Made() {
        static std::vector<std::string> made;
        return made;
    }
    std::string path_;
};

// Whether some row of the screen holds `text`.
bool Shows(const VtScreen& s, const std::string& text) {
    for (int y = 0; y < s.Rows(); ++y)
        if (s.RowText(y).find(text) != std::string::npos) return true;
    return false;
}

// The number N of the label "post N" the screen shows, 0 for none.
int PostShown(const VtScreen& s) {
    for (int y = 0; y < s.Rows(); ++y) {
        const std::string row = s.RowText(y);
        const size_t at = row.find("post ");
        if (at == std::string::npos) continue;
        return std::atoi(row.c_str() + at + 5);
    }
    return 0;
}

void ReportLatency(const std::string& name, const char* what, const std::vector<double>& ms) {
    const Stats s = Summarise(ms);
    std::printf("latency %s %s %zu %.3f %.3f %.3f %.3f %.3f\n", name.c_str(), what, ms.size(),
                s.p50, s.p90, s.p99, s.max, s.mean);
}

void WriteSamples(const std::string& file, const char* what, const std::vector<double>& ms,
                  bool append = false) {
    if (file.empty()) return;
    std::ofstream out(file, append ? std::ios::app : std::ios::trunc);
    for (double x : ms) out << what << " " << x << "\n";
    if (!out) Fail("cannot write " + file);
}

void RunPosts(const Options& o) {
    SideFile times;
    std::vector<std::string> argv = {o.command[0],
                                     "posts",
                                     std::to_string(o.posts),
                                     std::to_string(o.minMs),
                                     std::to_string(o.maxMs),
                                     std::to_string(o.seed),
                                     times.Path()};
    Program program(argv, o.columns, o.rows);
    program.WaitFor([](const VtScreen& s) { return Shows(s, "waiting"); }, "the label \"waiting\"");
    // The read that first shows each post; a frame is one write, so a read does not end inside
    // the label's change.
    std::vector<std::optional<Clock::time_point>> shown(static_cast<size_t>(o.posts) + 1);
    int last = 0;
    auto deadline = Clock::now() + kTimeout;
    while (last < o.posts) {
        const auto now = Clock::now();
        if (now > deadline)
            Fail("\"post " + std::to_string(last + 1) + "\" not shown; the screen:\n" +
                 program.Dump());
        const long n = program.Pump(static_cast<int>(Ms(deadline - now)) + 1);
        if (n < 0) Fail("the program ended before \"post " + std::to_string(last + 1) + "\"");
        if (n == 0) continue;
        const int seen = PostShown(program.Screen());
        if (seen <= last) continue;
        if (seen > o.posts) Fail("the label shows \"post " + std::to_string(seen) + "\"");
        shown[static_cast<size_t>(seen)] = program.LastRead();
        last = seen;
        deadline = Clock::now() + kTimeout;
    }
    const int status = program.WaitExit(kTimeout, "its last post");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the program failed (status " + std::to_string(status) + ")");

    std::ifstream in(times.Path());
    std::vector<double> ms;
    int missed = 0, read = 0;
    for (std::string word; in >> word;) {
        int n = 0;
        long long ns = 0;
        if (word != "post" || !(in >> n >> ns) || n < 1 || n > o.posts)
            Fail("the program's times are not \"post N NANOSECONDS\" lines");
        ++read;
        const auto& at = shown[static_cast<size_t>(n)];
        if (!at) {
            ++missed;
            continue;
        }
        const auto posted = Clock::time_point(std::chrono::nanoseconds(ns));
        if (*at < posted) Fail("post " + std::to_string(n) + " shown before it was posted");
        ms.push_back(Ms(*at - posted));
    }
    if (read != o.posts || ms.empty())
        Fail("the program wrote " + std::to_string(read) + " post times of " +
             std::to_string(o.posts));
    ReportLatency(o.name, "Post", ms);
    std::printf("missed %s %d\n", o.name.c_str(), missed);
    WriteSamples(o.samples, "Post", ms);
}

void ReportTimer(const std::string& name, const char* kind, const std::vector<double>& ms) {
    if (ms.empty()) Fail(std::string("no ") + kind + " timer calls");
    const Stats s = Summarise(ms);
    const double earliest = *std::min_element(ms.begin(), ms.end());
    std::printf("timer %s %s %zu %.3f %.3f %.3f %.3f %.3f\n", name.c_str(), kind, ms.size(), s.mean,
                s.max, earliest, s.p50, s.p99);
}

void RunTimers(const Options& o) {
    SideFile lateness;
    const std::vector<std::string> argv = {o.command[0], "timers", std::to_string(o.calls),
                                           std::to_string(o.intervalMs), lateness.Path()};
    Program program(argv, o.columns, o.rows);
    // Both series, with room for a loaded machine.
    const auto expected = std::chrono::milliseconds(2 * o.calls * o.intervalMs);
    const int status = program.WaitExit(expected + expected / 2 + kTimeout, "its timer calls");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail("the program failed (status " + std::to_string(status) + ")");
    std::ifstream in(lateness.Path());
    std::vector<double> periodic, oneShot;
    for (std::string kind; in >> kind;) {
        int n = 0;
        double ms = 0;
        if (!(in >> n >> ms) || (kind != "periodic" && kind != "oneshot"))
            Fail("the program's lateness is not \"periodic|oneshot N MS\" lines");
        (kind == "periodic" ? periodic : oneShot).push_back(ms);
    }
    if (static_cast<int>(periodic.size()) != o.calls || static_cast<int>(oneShot.size()) != o.calls)
        Fail("the program timed " + std::to_string(periodic.size()) + " periodic and " +
             std::to_string(oneShot.size()) + " one-shot calls of " + std::to_string(o.calls));
    ReportTimer(o.name, "periodic", periodic);
    ReportTimer(o.name, "oneshot", oneShot);
    WriteSamples(o.samples, "periodic", periodic);
    WriteSamples(o.samples, "oneshot", oneShot, true);
}

void RunIdle(const Options& o) {
    Program program(o.command, o.columns, o.rows);
    program.WaitFor([&](const VtScreen& s) { return Shows(s, o.expect); }, "\"" + o.expect + "\"");
    program.Settle(500);
    const Sample before = ReadSchedule(program.Pid());
    const size_t bytesBefore = program.BytesRead();
    const auto start = Clock::now();
    program.PumpUntil(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.idle)));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const Sample after = ReadSchedule(program.Pid());
    std::printf("idle %s %.1f %.3f %.2f %zu %d\n", o.name.c_str(), seconds,
                after.cpuMs - before.cpuMs, (after.slices - before.slices) / seconds,
                program.BytesRead() - bytesBefore, after.threads);
    if (!o.strace.empty()) Strace(program, o.name, o.idle, o.strace);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value");
            return argv[++i];
        };
        auto number = [&] { return std::atoi(value().c_str()); };
        if (a == "--name")
            o.name = value();
        else if (a == "--posts")
            o.posts = number();
        else if (a == "--min")
            o.minMs = number();
        else if (a == "--max")
            o.maxMs = number();
        else if (a == "--seed")
            o.seed = static_cast<unsigned>(number());
        else if (a == "--calls")
            o.calls = number();
        else if (a == "--interval")
            o.intervalMs = number();
        else if (a == "--idle")
            o.idle = std::atof(value().c_str());
        else if (a == "--samples")
            o.samples = value();
        else if (a == "--strace")
            o.strace = value();
        else if (a == "--expect")
            o.expect = value();
        else if (a == "--") {
            o.command.assign(argv + i + 1, argv + argc);
            break;
        } else
            Fail("unknown option " + a + " (see the head of bench/posts_driver.cpp)");
    }
    if (o.command.empty() || o.posts < 1 || o.minMs < 0 || o.maxMs < o.minMs || o.calls < 1 ||
        o.intervalMs < 1 || o.idle <= 0 || (mode != "posts" && mode != "timers" && mode != "idle"))
        Fail("usage: zavlin-posts posts|timers|idle [options] -- PROGRAM [ARGUMENTS...]");
    ::signal(SIGPIPE, SIG_IGN);
    if (mode == "posts")
        RunPosts(o);
    else if (mode == "timers")
        RunTimers(o);
    else
        RunIdle(o);
    return 0;
}
