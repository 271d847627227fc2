#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Zavlin::Testing {
namespace {

constexpr int kTimeoutMs = 20'000;
// How often a condition that no descriptor announces (a system call the program is blocked in)
// is looked at again.
constexpr int kProbeIntervalMs = 2;

using Clock = std::chrono::steady_clock;

[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args,
                       const Environment& environment = {}) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    for (const std::string& e : environment) {
        const size_t eq = e.find('=');
        const std::string name = e.substr(0, eq), value = e.substr(eq + 1);
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Signals as a shell leaves them for a program it starts.
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGTSTP, SIGCONT}) ::signal(signal, SIG_DFL);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads what is there; false at the end of the file or on an error.
bool ReadInto(int fd, std::string& into) {
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
    return n > 0 || (n < 0 && errno == EAGAIN);
}

int Remaining(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// A descriptor that becomes readable when the child `pid` ends, or -1 where the kernel has none.
int ExitDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Waits until the child `pid` has ended (its status in `status`: true) or the deadline has passed
// (false). `pump` is called with each wait's timeout and the exit descriptor and waits up to that
// long, returning early when the descriptor is readable.
template <typename Pump>
bool AwaitExit(pid_t pid, int& status, Clock::time_point deadline, Pump pump) {
    const int exited = ExitDescriptor(pid);
    bool ended = false;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            ended = true;
            break;
        }
        const int left = Remaining(deadline);
        if (left == 0) break;
        // Without an exit descriptor the end is looked at again at the probe interval.
        pump(exited >= 0 ? left : std::min(left, kProbeIntervalMs), exited);
    }
    if (exited >= 0) ::close(exited);
    return ended;
}

// Waits up to timeoutMs for `fd` (which may be -1) to become readable.
void WaitReadable(int timeoutMs, int fd) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, timeoutMs);
}

}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       int columns, int rows, const Environment& environment,
                       Redirection redirection) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error("openpty failed");
    int sockets[2];
    int errPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0 ||
        ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("socketpair or pipe failed");
    int outPipe[2] = {-1, -1};
    if (redirection.output && ::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(redirection.input ? ::open("/dev/null", O_RDONLY) : slave_, 0);
        ::dup2(redirection.output ? outPipe[1] : slave_, 1);
        ::dup2(errPipe[1], 2);
        ::dup2(sockets[1], 3);
        ::close_range(4, ~0U, 0);
        Exec(program, args, environment);
    }
    ::close(sockets[1]);
    ::close(errPipe[1]);
    if (redirection.output) {
        ::close(outPipe[1]);
        output_fd_ = outPipe[0];
    }
    control_ = sockets[0];
    errors_fd_ = errPipe[0];
    for (int fd : {master_, control_, errors_fd_}) ::fcntl(fd, F_SETFL, O_NONBLOCK);
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, control_, errors_fd_, output_fd_})
        if (fd >= 0) ::close(fd);
}

std::string PtySession::StandardOutput() {
    std::string out;
    if (output_fd_ < 0) return out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    pollfd p{output_fd_, POLLIN, 0};
    while (::poll(&p, 1, Remaining(deadline)) == 1) {
        char buffer[4096];
        const ssize_t n = ::read(output_fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

bool PtySession::Pump(int timeoutMs, int wake) {
    int* fds[3] = {&master_, &control_, &errors_fd_};
    std::string* into[3] = {&raw_, &answers_, &errors_};
    pollfd p[4];
    for (int i = 0; i < 3; ++i) p[i] = {*fds[i], POLLIN, 0};
    p[3] = {wake, POLLIN, 0};
    if (::poll(p, 4, timeoutMs) <= 0) return false;
    bool got = false;
    for (int i = 0; i < 3; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const size_t before = into[i]->size();
        if (!ReadInto(*fds[i], *into[i]) && i > 0) {
            // The program has gone: its end of the socket or of the pipe is closed.
            ::close(*fds[i]);
            *fds[i] = -1;
        }
        got = got || into[i]->size() > before;
    }
    TakeMarks();
    return got;
}

// Moves the output before each sync mark to the finished output.
void PtySession::TakeMarks() {
    for (;;) {
        const std::string mark = "\x1b]2;zavlin-sync-" + std::to_string(synced_ + 1) + "\x07";
        const size_t at = raw_.find(mark);
        if (at == std::string::npos) return;
        last_ = raw_.substr(0, at);
        all_ += last_;
        raw_.erase(0, at + mark.size());
        ++synced_;
    }
}

void PtySession::Send(const std::string& line) {
    const std::string text = line + "\n";
    ::write(control_, text.data(), text.size());
    ++sent_;
}

std::string PtySession::Command(const std::string& line) {
    Send(line);
    return Await();
}

std::string PtySession::Await() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (synced_ < sent_ || answers_.find('\n') == std::string::npos) {
        if (Clock::now() >= deadline || control_ < 0)
            throw std::runtime_error("no answer in time; program errors: " + errors_);
        Pump(Remaining(deadline));
    }
    const size_t end = answers_.find('\n');
    std::string answer = answers_.substr(0, end);
    answers_.erase(0, end + 1);
    return answer;
}

std::string PtySession::AwaitLine() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (answers_.find('\n') == std::string::npos) {
        if (Clock::now() >= deadline || control_ < 0)
            throw std::runtime_error("no line in time; program errors: " + errors_);
        Pump(Remaining(deadline));
    }
    const size_t end = answers_.find('\n');
    std::string answer = answers_.substr(0, end);
    answers_.erase(0, end + 1);
    return answer;
}

void PtySession::TypeAll(std::string_view bytes) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!bytes.empty()) {
        if (Clock::now() >= deadline)
            throw std::runtime_error("the program stopped reading with " +
                                     std::to_string(bytes.size()) + " bytes still to type");
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        // The terminal is full: wait until it can take more, reading what the program writes.
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 10);
        Pump(0);
    }
}

void PtySession::Type(std::string_view bytes) { ::write(master_, bytes.data(), bytes.size()); }

void PtySession::Resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
}

termios PtySession::Modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

bool PtySession::WaitForOutput(std::string_view text, size_t from) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        const std::string seen = all_ + raw_;
        if (seen.size() > from && seen.find(text, from) != std::string::npos) return true;
        if (Clock::now() >= deadline) return false;
        Pump(Remaining(deadline));
    }
}

bool PtySession::WaitForMoreThan(size_t size) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (Size() <= size) {
        if (Clock::now() >= deadline) return false;
        Pump(Remaining(deadline));
    }
    return true;
}

void PtySession::Drain() {
    for (bool got = true; got;) {
        got = false;
        // A read takes what the terminal still carries towards this side even before a poll
        // would announce it.
        const size_t before = raw_.size();
        if (master_ >= 0) ReadInto(master_, raw_);
        got = raw_.size() > before;
        TakeMarks();
        while (Pump(0)) got = true;
    }
}

bool PtySession::PollingInput() const {
    // Each thread's system call as the kernel shows it: its number and arguments, or "running".
    // For poll and ppoll the first two are the array of pollfd and its length, read from the
    // program's memory.
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
        std::ifstream in(task.path() / "syscall");
        std::string line;
        std::getline(in, line);
        std::istringstream fields(line);
        long number = -1;
        std::string fdsArg, countArg;
        if (!(fields >> number >> fdsArg >> countArg)) continue;
#ifdef SYS_poll
        if (number != SYS_poll && number != SYS_ppoll) continue;
#else
        if (number != SYS_ppoll) continue;
#endif
        const unsigned long long address = std::stoull(fdsArg, nullptr, 16);
        const unsigned long long count = std::stoull(countArg, nullptr, 16);
        if (count == 0 || count > 64) continue;
        std::vector<pollfd> polled(count);
        const int mem = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
        if (mem < 0) continue;
        const auto bytes = static_cast<ssize_t>(count * sizeof(pollfd));
        const bool read = ::pread(mem, polled.data(), static_cast<size_t>(bytes),
                                  static_cast<off_t>(address)) == bytes;
        ::close(mem);
        if (!read) continue;
        for (const pollfd& p : polled)
            if (p.fd == 0 && (p.events & POLLIN)) return true;
    }
    return false;
}

bool PtySession::WaitUntilWaitingForInput() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        Drain();
        if (PollingInput()) {
            // Its writes are done; a read on this side takes what the terminal still carries.
            Drain();
            return true;
        }
        const int left = Remaining(deadline);
        if (left == 0) return false;
        Pump(std::min(left, kProbeIntervalMs));
    }
}

int PtySession::WaitForExit() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int status = 0;
    if (!AwaitExit(pid_, status, deadline, [this](int ms, int fd) { Pump(ms, fd); })) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    Drain();
    // Nothing marks the end of what the program wrote last: it counts as the last output.
    last_ = raw_;
    all_ += raw_;
    raw_.clear();
    return status;
}

int PtySession::WaitForExitWithoutReading() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int status = 0;
    if (!AwaitExit(pid_, status, deadline, WaitReadable)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    return status;
}

bool PtySession::WaitUntilBlockedWriting() {
    // The system call of each of the program's threads, as the kernel shows it: one of them is a
    // write (to the terminal, through the descriptor the toolkit keeps for it).
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    const std::string writing = std::to_string(SYS_write) + " 0x";
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (Clock::now() < deadline) {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
            std::ifstream in(task.path() / "syscall");
            std::string line;
            std::getline(in, line);
            if (line.rfind(writing, 0) == 0) return true;
        }
        ::poll(nullptr, 0, kProbeIntervalMs);  // nothing announces it: looked at again
    }
    return false;
}

PlainRun RunWithClosedOutputs(const std::string& program, const std::vector<std::string>& args) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    ::close(out[0]);
    ::close(err[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::dup2(slave, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close_range(3, ~0U, 0);
        Exec(program, args);
    }
    ::close(out[1]);
    ::close(err[1]);
    PlainRun run{};
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    if (!AwaitExit(pid, run.status, deadline, WaitReadable)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
    }
    ::close(master);
    ::close(slave);
    return run;
}

PlainRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                            bool inputIsTerminal, bool outputIsTerminal,
                            const Environment& environment) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(inputIsTerminal ? slave : devnull, 0);
        ::dup2(outputIsTerminal ? slave : out[1], 1);
        ::dup2(err[1], 2);
        ::close_range(3, ~0U, 0);
        Exec(program, args, environment);
    }
    ::close(out[1]);
    ::close(err[1]);
    PlainRun run{};
    pollfd p[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {master, POLLIN, 0}};
    std::string terminal;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    int open = 2;
    while (open > 0 && Clock::now() < deadline) {
        if (::poll(p, 3, Remaining(deadline)) <= 0) break;
        for (int i = 0; i < 3; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
            std::string& into = i == 0 ? run.out : i == 1 ? run.err : terminal;
            if (!ReadInto(p[i].fd, into) && i < 2) {
                p[i].fd = -1;  // end of file
                --open;
            }
        }
    }
    if (!AwaitExit(pid, run.status, deadline, WaitReadable)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &run.status, 0);
    }
    run.out += terminal;  // anything written to the terminal counts as standard output too
    for (int fd : {out[0], err[0], master, slave}) ::close(fd);
    return run;
}

}  // namespace Zavlin::Testing
