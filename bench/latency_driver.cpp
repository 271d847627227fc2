// Key-to-screen latency and idle cost of a program of the demonstration's main screen, run on a
// pseudo-terminal of its own (bench/latency.sh runs it for the demo and for the ncurses program
// of the same screen, side by side):
//
//   zavlin-latency [--name NAME] [--columns 120] [--rows 30] [--presses 200] [--pause 150]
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
// Idle: the program is then left alone for --idle seconds, its CPU time and the times its
// threads were scheduled (/proc/PID/task/*/schedstat) and its output counted; with --strace,
// strace -f -c is attached for a second window of the same length and its counts per system
// call reported. At the end its resident and virtual size are read (/proc/PID/status), and with
// --smaps a copy of its /proc/PID/smaps is written (bench/smaps_summary.py reads it).
//
// Output, one record a line: "latency NAME KEY COUNT P50 P90 P99 MAX MEAN" (milliseconds),
// "idle NAME SECONDS CPU_MS SLICES_PER_S OUTPUT_BYTES THREADS", "syscall NAME CALL COUNT" and
// "syscalls NAME TOTAL PER_S OUTPUT_BYTES", "memory NAME RSS_KB SIZE_KB THREADS". A program that
// does not show what is expected ends the run with a message and the screen it showed.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/vt_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using Zavlin::Testing::VtScreen;

constexpr auto kTimeout = std::chrono::seconds(10);  // for any expected change
constexpr int kQuietMs = 5;                          // output quiet before a press

// The menu bar's entries on row 0: " Soubor ", " Zobrazit ", " Možnosti ".
constexpr int kEntryStart[] = {0, 8, 18, 28};
// The colours as the terminal shows them (ANSI numbering): focus bright red on bright yellow,
// controls bright white on dark grey.
constexpr int kFocusFg = 9, kFocusBg = 11, kControlBg = 8;
// The check box "[ ] CheckBox" at column 3 of row 3; its mark in column 4.
constexpr int kCheckX = 3, kCheckY = 3;

// The programs started here, ended when a measurement fails.
pid_t measured = -1, tracer = -1;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "zavlin-latency: %s\n", what.c_str());
    for (pid_t pid : {tracer, measured})
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    std::exit(1);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class Program {
  public:
    Program(const std::vector<std::string>& argv, int columns, int rows) : screen_(columns, rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) Fail("no pseudo-terminal");
        pid_ = ::fork();
        if (pid_ < 0) Fail("fork failed");
        if (pid_ == 0) {
            ::setsid();
            ::ioctl(slave, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
            ::close(slave);
            ::close(master_);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::setenv("LANG", "C.UTF-8", 1);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
            ::_exit(127);
        }
        measured = pid_;
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }

    ~Program() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            Pump(10);
        }
        measured = -1;
        ::close(master_);
    }

    pid_t Pid() const { return pid_; }
    const VtScreen& Screen() const { return screen_; }
    size_t BytesRead() const { return bytes_; }
    Clock::time_point LastRead() const { return lastRead_; }

    // Reads what the program wrote within timeoutMs; the bytes read (0: none), -1 at its end.
    long Pump(int timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return 0;
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return (n < 0 && errno == EAGAIN) ? 0 : -1;
        lastRead_ = Clock::now();
        bytes_ += static_cast<size_t>(n);
        const std::string_view bytes(buffer, static_cast<size_t>(n));
        Track(bytes);
        screen_.Feed(bytes);
        return n;
    }

    void Write(std::string_view bytes) {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            Fail("write to the terminal failed");
    }

    // Reads until `shown` holds; the time of the read that made it hold. Fails on timeout.
    Clock::time_point WaitFor(const std::function<bool(const VtScreen&)>& shown,
                              const std::string& what) {
        const auto deadline = Clock::now() + kTimeout;
        while (!shown(screen_)) {
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero()) Fail(what + " not shown; the screen:\n" + Dump());
            if (Pump(static_cast<int>(Ms(left)) + 1) < 0)
                Fail("the program ended before " + what + " was shown");
        }
        return lastRead_;
    }

    // Reads until nothing has come for quietMs.
    void Settle(int quietMs) {
        while (Pump(quietMs) > 0) {
        }
    }

    // Reads whatever comes until `until`.
    void PumpUntil(Clock::time_point until) {
        for (auto now = Clock::now(); now < until; now = Clock::now())
            if (Pump(static_cast<int>(Ms(until - now)) + 1) < 0) Fail("the program ended");
    }

    // The arrow keys as the terminal would send them.
    std::string Right() const { return applicationCursor_ ? "\x1bOC" : "\x1b[C"; }

    std::string Dump() const {
        std::string s;
        for (int y = 0; y < screen_.Rows(); ++y) s += screen_.RowText(y) + "\n";
        return s;
    }

  private:
    // The cursor keys' mode the program set (DECCKM), for the arrows it expects.
    void Track(std::string_view bytes) {
        pending_ += bytes;
        for (size_t at; (at = pending_.find("\x1b[?1")) != std::string::npos;) {
            if (at + 5 > pending_.size()) break;
            const char c = pending_[at + 4];
            if (c == 'h') applicationCursor_ = true;
            if (c == 'l') applicationCursor_ = false;
            pending_.erase(0, at + 4);
        }
        if (pending_.size() > 8) pending_.erase(0, pending_.size() - 8);
    }

    pid_t pid_ = -1;
    int master_ = -1;
    VtScreen screen_;
    size_t bytes_ = 0;
    Clock::time_point lastRead_{};
    bool applicationCursor_ = false;
    std::string pending_;
};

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

struct Sample {
    double cpuMs = 0;   // run time of all threads
    double slices = 0;  // times a thread was put on a processor
    int threads = 0;
};

Sample ReadSchedule(pid_t pid) {
    Sample s;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = ::opendir(dir.c_str());
    if (!d) Fail("cannot read " + dir);
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream f(dir + "/" + e->d_name + "/schedstat");
        double runNs = 0, waitNs = 0, slices = 0;
        if (f >> runNs >> waitNs >> slices) {
            s.cpuMs += runNs / 1e6;
            s.slices += slices;
            ++s.threads;
        }
    }
    ::closedir(d);
    return s;
}

struct Stats {
    double p50, p90, p99, max, mean;
};

Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // The nearest-rank percentile.
    auto at = [&](double p) {
        const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
        return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
    };
    double sum = 0;
    for (double x : v) sum += x;
    return {at(0.50), at(0.90), at(0.99), v.back(), sum / static_cast<double>(v.size())};
}

void Report(const std::string& name, const char* key, const std::vector<double>& ms) {
    const Stats s = Summarise(ms);
    std::printf("latency %s %s %zu %.3f %.3f %.3f %.3f %.3f\n", name.c_str(), key, ms.size(), s.p50,
                s.p90, s.p99, s.max, s.mean);
}

// Presses `key` `presses` times; `expected(i)` is what the screen shows after press i.
std::vector<double> Presses(Program& program, int presses, int pauseMs, std::mt19937& random,
                            const std::function<std::string()>& key,
                            const std::function<bool(const VtScreen&, int)>& expected,
                            const std::string& what) {
    std::vector<double> ms;
    std::uniform_int_distribution<int> pause(0, pauseMs * 1000);
    for (int i = 0; i < presses; ++i) {
        program.Settle(kQuietMs);
        program.PumpUntil(Clock::now() + std::chrono::microseconds(pause(random)));
        const std::string bytes = key();
        const auto sent = Clock::now();
        program.Write(bytes);
        const auto shown = program.WaitFor([&](const VtScreen& s) { return expected(s, i); },
                                           what + " after press " + std::to_string(i + 1));
        ms.push_back(Ms(shown - sent));
    }
    return ms;
}

// strace's summary: the calls per system call, and the total.
std::map<std::string, long> ReadStraceSummary(const std::string& file, long& total) {
    std::map<std::string, long> calls;
    std::ifstream in(file);
    std::string line;
    total = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
        const long count = std::atol(w[3].c_str());
        if (w.back() == "total")
            total = count;
        else
            calls[w.back()] = count;
    }
    return calls;
}

// Attaches strace -f -c to the program for `seconds`, reading its output all along.
void Strace(Program& program, const std::string& name, double seconds, const std::string& file) {
    int errors[2];
    if (::pipe(errors) != 0) Fail("pipe failed");
    tracer = ::fork();
    if (tracer < 0) Fail("fork failed");
    if (tracer == 0) {
        ::dup2(errors[1], 2);
        ::close(errors[0]);
        ::close(errors[1]);
        const std::string pid = std::to_string(program.Pid());
        ::execlp("strace", "strace", "-f", "-c", "-o", file.c_str(), "-p", pid.c_str(),
                 static_cast<char*>(nullptr));
        std::fprintf(stderr, "cannot run strace: %s\n", std::strerror(errno));
        ::_exit(127);
    }
    ::close(errors[1]);
    // Attached once strace says so for the first thread; then a moment for the others.
    std::string said;
    const auto deadline = Clock::now() + kTimeout;
    while (said.find("attached") == std::string::npos) {
        if (Clock::now() > deadline) Fail("strace did not attach: " + said);
        pollfd p{errors[0], POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[512];
            const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
            if (n <= 0) Fail("strace ended: " + said);
            said.append(buffer, static_cast<size_t>(n));
        }
        program.Pump(0);
    }
    program.PumpUntil(Clock::now() + std::chrono::milliseconds(300));
    const size_t before = program.BytesRead();
    program.PumpUntil(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(seconds)));
    ::kill(tracer, SIGINT);
    int status = 0;
    ::waitpid(tracer, &status, 0);
    tracer = -1;
    ::close(errors[0]);
    long total = 0;
    for (const auto& [call, count] : ReadStraceSummary(file, total))
        std::printf("syscall %s %s %ld\n", name.c_str(), call.c_str(), count);
    std::printf("syscalls %s %ld %.2f %zu\n", name.c_str(), total,
                static_cast<double>(total) / seconds, program.BytesRead() - before);
}

// The resident and virtual size, and the thread count, from /proc/PID/status; with a file
// name, a copy of /proc/PID/smaps.
void Memory(pid_t pid, const std::string& name, const std::string& smapsFile) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc + "/status");
    long rss = 0, size = 0, threads = 0;
    for (std::string line; std::getline(status, line);) {
        std::istringstream words(line);
        std::string key;
        long value = 0;
        words >> key >> value;
        if (key == "VmRSS:") rss = value;
        if (key == "VmSize:") size = value;
        if (key == "Threads:") threads = value;
    }
    std::printf("memory %s %ld %ld %ld\n", name.c_str(), rss, size, threads);
    if (smapsFile.empty()) return;
    std::ifstream in(proc + "/smaps");
    std::ofstream out(smapsFile);
    out << in.rdbuf();
    if (!out) Fail("cannot write " + smapsFile);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = "program", straceFile, smapsFile, samplesFile;
    int columns = 120, rows = 30, presses = 200, pauseMs = 150;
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
        else if (a == "--pause")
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
    if (command.empty() || columns < 30 || rows < 10 || presses < 1 || pauseMs < 0 || idle < 0)
        Fail("usage: zavlin-latency [options] -- PROGRAM [ARGUMENTS...]");
    ::signal(SIGPIPE, SIG_IGN);
    std::mt19937 random(seed);

    Program program(command, columns, rows);
    program.WaitFor([](const VtScreen& s) { return EntryCurrent(s, 0); },
                    "the start screen (\"Soubor\" current)");
    program.Settle(300);

    // Right along the bar: the current entry goes round the three.
    const auto right = Presses(
        program, presses, pauseMs, random, [&] { return program.Right(); },
        [](const VtScreen& s, int i) { return EntryCurrent(s, (i + 1) % 3); }, "the next entry");
    Report(name, "Right", right);

    program.Settle(kQuietMs);
    program.Write("\t");
    program.WaitFor([](const VtScreen& s) { return Checked(s, false); }, "the focused check box");

    const auto space = Presses(
        program, presses, pauseMs, random, [] { return std::string(" "); },
        [](const VtScreen& s, int i) { return Checked(s, i % 2 == 0); }, "the toggled mark");
    Report(name, "Space", space);
    if (!samplesFile.empty()) {
        // Every press's time, in the order of the presses.
        std::ofstream out(samplesFile);
        for (double ms : right) out << "Right " << ms << "\n";
        for (double ms : space) out << "Space " << ms << "\n";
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
    if (program.Screen().Errors().size() > 0)
        std::fprintf(stderr,
                     "%s: the terminal model did not know %zu things it was sent, e.g. %s\n",
                     name.c_str(), program.Screen().Errors().size(),
                     program.Screen().Errors().front().c_str());
    return 0;
}
