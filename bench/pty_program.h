// A program run on a pseudo-terminal of its own for the benchmarks' drivers (latency_driver.cpp,
// posts_driver.cpp): what it writes is fed into the tests' terminal model
// (tests/support/vt_screen.h), input and resizes are sent as a terminal sends them, and its
// threads' scheduling, system calls and memory are read from /proc and strace. Every wait is
// bounded: a program that does not show what is expected ends the run with a message.
#pragma once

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
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/vt_screen.h"

namespace Zavlin::Bench {

using Clock = std::chrono::steady_clock;
using Zavlin::Testing::VtScreen;

constexpr auto kTimeout = std::chrono::seconds(10);  // for any expected change

// The programs started here, ended when a measurement fails.
inline pid_t measured = -1, tracer = -1;

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    for (pid_t pid : {tracer, measured})
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    std::exit(1);
}

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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
        if (pid_ <= 0) {
            ::close(master_);
            return;
        }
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

    // Writes all of `bytes` however little the terminal's input queue takes at once, reading what
    // the program writes meanwhile (so that neither side waits for the other). Fails when the
    // program takes nothing for the whole timeout.
    void WriteAll(std::string_view bytes) {
        auto deadline = Clock::now() + kTimeout;
        while (!bytes.empty()) {
            const ssize_t n = ::write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                deadline = Clock::now() + kTimeout;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) Fail("write to the terminal failed");
            if (Clock::now() > deadline) Fail("the program took no input for the whole timeout");
            if (Pump(1) < 0) Fail("the program ended while its input was written");
        }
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

    // Whether the terminal would report clicks to the program, and in SGR form.
    bool ReportsClicks() const {
        return sgrMouse_ && (mouseModes_ & (kTracks1000 | kTracks1002 | kTracks1003)) != 0;
    }

    // A click of the left button on a cell (0-based), pressed and released, as xterm reports it.
    static std::string Click(int x, int y) {
        const std::string at = std::to_string(x + 1) + ";" + std::to_string(y + 1);
        return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
    }

    // The terminal resized: its picture first, as a terminal keeps what fits, then the size the
    // program reads (and its SIGWINCH).
    void Resize(int columns, int rows) {
        screen_.Resize(columns, rows);
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (::ioctl(master_, TIOCSWINSZ, &size) != 0)
            Fail(std::string("cannot resize the terminal: ") + std::strerror(errno));
    }

    // Waits until the program has ended of itself, reading its output all along; its exit
    // status (as waitpid gives it). Fails when it is still running after `timeout`.
    int WaitExit(Clock::duration timeout, const std::string& what) {
        const auto deadline = Clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline)
                Fail("the program did not end after " + what + "; the screen:\n" + Dump());
            Pump(10);
        }
        Settle(10);
        pid_ = -1;
        measured = -1;
        return status;
    }

    std::string Dump() const {
        std::string s;
        for (int y = 0; y < screen_.Rows(); ++y) s += screen_.RowText(y) + "\n";
        return s;
    }

  private:
    // The private modes the program sets (CSI ? Pm h or l): the cursor keys' (DECCKM), for the
    // arrows it expects, and mouse tracking with its report encoding, for the clicks.
    void Track(std::string_view bytes) {
        pending_ += bytes;
        size_t keep = pending_.size() > 2 ? pending_.size() - 2 : 0;  // an ESC [ cut off
        for (size_t at = 0; (at = pending_.find("\x1b[?", at)) != std::string::npos;) {
            size_t end = at + 3;
            while (
                end < pending_.size() &&
                (std::isdigit(static_cast<unsigned char>(pending_[end])) || pending_[end] == ';'))
                ++end;
            if (end == pending_.size()) {  // cut off: the rest comes with the next read
                keep = std::min(keep, at);
                break;
            }
            if (pending_[end] == 'h' || pending_[end] == 'l') {
                std::istringstream modes(pending_.substr(at + 3, end - at - 3));
                for (std::string mode; std::getline(modes, mode, ';');)
                    SetMode(std::atoi(mode.c_str()), pending_[end] == 'h');
            }
            at = end;
        }
        pending_.erase(0, keep);
        if (pending_.size() > 64) pending_.clear();  // no sequence is that long
    }

    void SetMode(int mode, bool on) {
        const unsigned bit = mode == 1000   ? kTracks1000
                             : mode == 1002 ? kTracks1002
                             : mode == 1003 ? kTracks1003
                                            : 0;
        if (mode == 1) applicationCursor_ = on;
        if (mode == 1006) sgrMouse_ = on;
        if (bit) mouseModes_ = on ? (mouseModes_ | bit) : (mouseModes_ & ~bit);
    }

    static constexpr unsigned kTracks1000 = 1, kTracks1002 = 2, kTracks1003 = 4;

    pid_t pid_ = -1;
    int master_ = -1;
    VtScreen screen_;
    size_t bytes_ = 0;
    Clock::time_point lastRead_{};
    bool applicationCursor_ = false;
    unsigned mouseModes_ = 0;
    bool sgrMouse_ = false;
    std::string pending_;
};

struct Sample {
    double cpuMs = 0;   // run time of all threads
    double slices = 0;  // times a thread was put on a processor
    int threads = 0;
};

inline Sample ReadSchedule(pid_t pid) {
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

inline Stats Summarise(std::vector<double> v) {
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

// strace's summary: the calls per system call, and the total.
inline std::map<std::string, long> ReadStraceSummary(const std::string& file, long& total) {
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
inline void Strace(Program& program, const std::string& name, double seconds,
                   const std::string& file) {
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
inline void Memory(pid_t pid, const std::string& name, const std::string& smapsFile) {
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

}  // namespace Zavlin::Bench
