#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace Zavlin::Terminal::Device {
namespace {

// The terminal: standard input and output, or the controlling terminal opened for both.
int inFd = STDIN_FILENO;
int outFd = STDOUT_FILENO;
int ownFd = -1;  // the controlling terminal, when the program opened it

// How long a signal handler may wait for a terminal that does not take its output: a signal
// ends the program well within a tenth of a second, whatever the terminal does.
constexpr long kQuickBudgetNs = 40'000'000;

constexpr int kTerminatingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Fixed buffers, filled before any handler may read them.
struct Bytes {
    char data[1024];
    size_t size = 0;
    void Set(std::string_view s) {
        size = std::min(s.size(), sizeof data);
        std::memcpy(data, s.data(), size);
    }
};

Bytes enterBytes;
Bytes leaveBytes;
Bytes farewell;
termios savedModes;
termios rawModes;
// A second, non-blocking way to the terminal for the handlers: writes that cannot wait.
int quickFd = -1;
struct sigaction previous[NSIG];
bool installed[NSIG];

std::atomic<bool> started{false};
std::atomic<bool> rawActive{false};
std::atomic<bool> screenActive{false};
std::atomic<bool> suspended{false};
std::atomic<bool> farewellPending{false};
std::atomic<bool> resized{false};
std::atomic<bool> redraw{false};
int wakePipe[2] = {-1, -1};

static_assert(std::atomic<bool>::is_always_lock_free, "the restore runs in signal handlers");

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else if (!(n < 0 && errno == EINTR)) {
            return;  // the terminal is gone; there is nobody left to show anything to
        }
    }
}

long long NowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Writes what the terminal takes until `deadline`, never blocking past it. Async-signal-safe.
void WriteQuick(const char* data, size_t size, long long deadline) {
    int fd = quickFd;
    int flags = -1;
    if (fd < 0) {
        // No second way to the terminal: the shared one, non-blocking for the moment.
        fd = outFd;
        const int now = ::fcntl(fd, F_GETFL);
        if (now >= 0 && !(now & O_NONBLOCK) && ::fcntl(fd, F_SETFL, now | O_NONBLOCK) == 0)
            flags = now;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            const long long left = deadline - NowNs();
            if (left <= 0) break;
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(std::max<long long>(left / 1'000'000, 1)));
        } else {
            break;
        }
    }
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

bool InForeground() { return ::tcgetpgrp(inFd) == ::getpgrp(); }

// Gives the terminal back from a signal handler: nothing waits for the terminal.
void LeaveQuick(long long deadline) {
    if (screenActive.exchange(false)) WriteQuick(leaveBytes.data, leaveBytes.size, deadline);
    if (rawActive.exchange(false)) {
        ::tcflush(inFd, TCIFLUSH);
        ::tcsetattr(inFd, TCSANOW, &savedModes);
    }
}

// Takes the terminal again from a signal handler, when it is ours to take.
void TakeBackQuick(bool screen, long long deadline) {
    if (!InForeground()) return;
    suspended.store(false);
    if (!rawActive.exchange(true)) ::tcsetattr(inFd, TCSANOW, &rawModes);
    if (screen && !screenActive.exchange(true))
        WriteQuick(enterBytes.data, enterBytes.size, deadline);
    redraw.store(true);
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
}

// The farewell line, once, on standard error if it takes it now.
void SayFarewell() {
    if (!farewellPending.exchange(false)) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);  // the program is ending; a closed pipe must not kill
    pollfd p{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) [[maybe_unused]]
        const ssize_t n = ::write(STDERR_FILENO, farewell.data, farewell.size);
}

void Install(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void Default(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void Unblock(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Runs the handler the program had for `signal`; false when it had none.
bool CallPrevious(int signal, siginfo_t* info, void* context) {
    const struct sigaction& p = previous[signal];
    if (p.sa_flags & SA_SIGINFO) {
        if (!p.sa_sigaction) return false;
        p.sa_sigaction(signal, info, context);
        return true;
    }
    if (p.sa_handler == SIG_DFL || p.sa_handler == SIG_IGN) return false;
    p.sa_handler(signal);
    return true;
}

[[noreturn]] void DieQuick(int signal) {
    SayFarewell();
    Default(signal);
    Unblock(signal);
    ::raise(signal);
    ::_exit(128 + signal);
}

void OnTerminatingSignal(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const long long deadline = NowNs() + kQuickBudgetNs;
    const bool hadScreen = screenActive.load();
    LeaveQuick(deadline);
    if (!CallPrevious(signal, info, context)) DieQuick(signal);
    // The program's own handler returned: the program goes on, on its screen.
    if (hadScreen) TakeBackQuick(true, NowNs() + kQuickBudgetNs);
    errno = savedErrno;
}

void OnCrash(int signal, siginfo_t* info, void* context) {
    LeaveQuick(NowNs() + kQuickBudgetNs);
    SayFarewell();
    CallPrevious(signal, info, context);
    // The default action happens when this returns: the faulting instruction runs again, or
    // the raised signal, blocked while this runs, is delivered.
    Default(signal);
    ::raise(signal);
}

void OnSuspend(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool hadScreen = screenActive.load();
    const bool hadRaw = rawActive.load();
    if (hadScreen || hadRaw) suspended.store(true);
    LeaveQuick(NowNs() + kQuickBudgetNs);
    if (!CallPrevious(signal, info, context)) {
        // Stop here with the default action; SIGCONT goes on from the raise.
        Default(signal);
        Unblock(signal);
        ::raise(signal);
        Install(signal, OnSuspend);
    }
    if (suspended.load() && hadRaw) TakeBackQuick(hadScreen, NowNs() + kQuickBudgetNs);
    errno = savedErrno;
}

void OnContinue(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    CallPrevious(signal, info, context);
    if (suspended.load()) {
        // Suspended by Ctrl+Z and continued in the foreground at last (a job continued in the
        // background waits for the next SIGCONT).
        TakeBackQuick(true, NowNs() + kQuickBudgetNs);
    } else if (rawActive.load() && InForeground()) {
        // Stopped without being told (SIGSTOP): whoever had the terminal meanwhile may have
        // changed its modes and its screen.
        ::tcsetattr(inFd, TCSANOW, &rawModes);
        redraw.store(true);
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

void OnResize(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    resized.store(true);
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
    CallPrevious(signal, info, context);
    errno = savedErrno;
}

// Catches `signal`, keeping what the program had in order to chain to it. A signal the program
// was started to ignore stays ignored.
void Catch(int signal, void (*handler)(int, siginfo_t*, void*), bool evenIfIgnored = false) {
    ::sigaction(signal, nullptr, &previous[signal]);
    if (previous[signal].sa_handler == SIG_IGN && !evenIfIgnored) return;
    Install(signal, handler);
    installed[signal] = true;
}

void RestoreAtExit() {
    Restore();
    SayFarewell();
}

}  // namespace

std::string OpenTerminal() {
    if (started.load() || ownFd >= 0) return {};
    if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) return {};
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && ::isatty(fd)) {
        ownFd = inFd = outFd = fd;
        return {};
    }
    if (fd >= 0) ::close(fd);
    return "no terminal to draw on: standard input and standard output are not a terminal, and "
           "there is no controlling terminal";
}

void CloseTerminal() {
    if (started.load() || ownFd < 0) return;
    ::close(ownFd);
    ownFd = -1;
    inFd = STDIN_FILENO;
    outFd = STDOUT_FILENO;
}

void Start() {
    if (started.exchange(true)) return;
    ::tcgetattr(inFd, &savedModes);
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    // A way of its own to the terminal: the program's standard output may be pointed elsewhere
    // meanwhile (held in a file while no window is shown), and what the toolkit writes must
    // not follow it there.
    if (outFd == STDOUT_FILENO) {
        const int own = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (own >= 0) outFd = own;
    }
    char name[256];
    if (::ttyname_r(outFd, name, sizeof name) == 0)
        quickFd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);

    rawModes = savedModes;
    rawModes.c_iflag &= ~tcflag_t{IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON};
    rawModes.c_oflag &= ~tcflag_t{OPOST};
    // Ctrl+C and Ctrl+\ arrive as bytes and the program ends itself, after restoring; only the
    // suspend character (Ctrl+Z) still stops the program, through SIGTSTP. Nothing typed is
    // lost to it.
    rawModes.c_lflag &= ~tcflag_t{ECHO | ECHONL | ICANON | IEXTEN};
    rawModes.c_lflag |= NOFLSH;
    rawModes.c_cc[VINTR] = _POSIX_VDISABLE;
    rawModes.c_cc[VQUIT] = _POSIX_VDISABLE;
    rawModes.c_cflag &= ~tcflag_t{CSIZE | PARENB};
    rawModes.c_cflag |= CS8;
    rawModes.c_cc[VMIN] = 1;
    rawModes.c_cc[VTIME] = 0;

    for (int signal : kTerminatingSignals) Catch(signal, OnTerminatingSignal);
    for (int signal : kCrashSignals) Catch(signal, OnCrash);
    Catch(SIGTSTP, OnSuspend);
    Catch(SIGCONT, OnContinue, true);
    Catch(SIGWINCH, OnResize, true);
    std::atexit(RestoreAtExit);

    rawActive.store(true);
    ::tcsetattr(inFd, TCSAFLUSH, &rawModes);
}

void SetSuspendKey(bool asInput) {
    if (!started.load()) return;
    rawModes.c_cc[VSUSP] = asInput ? _POSIX_VDISABLE : savedModes.c_cc[VSUSP];
    if (rawActive.load()) ::tcsetattr(inFd, TCSANOW, &rawModes);
}

void SetScreenSequences(std::string_view enter, std::string_view leave) {
    if (screenActive.load()) return;
    enterBytes.Set(enter);
    leaveBytes.Set(leave);
}

void SetFarewell(std::string_view line) {
    std::string text = program_invocation_short_name;
    text += ": ";
    text += line;
    text += '\n';
    farewell.Set(text);
    farewellPending.store(!line.empty());
}

void EnterScreen(bool keepInput) {
    if (!rawActive.exchange(true)) ::tcsetattr(inFd, keepInput ? TCSADRAIN : TCSAFLUSH, &rawModes);
    if (!screenActive.exchange(true)) WriteAll(outFd, enterBytes.data, enterBytes.size);
}

void Restore() {
    if (screenActive.exchange(false)) WriteAll(outFd, leaveBytes.data, leaveBytes.size);
    if (rawActive.exchange(false)) ::tcsetattr(inFd, TCSAFLUSH, &savedModes);
}

void GiveBack() {
    if (screenActive.exchange(false)) WriteAll(outFd, leaveBytes.data, leaveBytes.size);
    if (rawActive.exchange(false)) ::tcsetattr(inFd, TCSADRAIN, &savedModes);
}

void DiscardInput() {
    if (started.load()) ::tcflush(inFd, TCIFLUSH);
}

Size QuerySize() {
    winsize ws{};
    if (::ioctl(outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        if (::ioctl(inFd, TIOCGWINSZ, &ws) != 0) ws = winsize{};
    if (ws.ws_col == 0 || ws.ws_row == 0) return {80, 24};
    // The console's coordinates are 16-bit.
    return {std::min<int>(ws.ws_col, 0x7FFF), std::min<int>(ws.ws_row, 0x7FFF)};
}

void Write(std::string_view bytes) {
    if (suspended.load()) return;
    WriteAll(outFd, bytes.data(), bytes.size());
}

bool ReadSome(std::string& into, size_t limit) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(inFd, buffer, std::min(limit, sizeof buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }
}

Waited Wait(int timeoutMs, bool watchInput) {
    pollfd p[2];
    nfds_t count = 0;
    int pipeAt = -1, inputAt = -1;
    if (wakePipe[0] >= 0) {
        pipeAt = static_cast<int>(count);
        p[count++] = {wakePipe[0], POLLIN, 0};
    }
    if (watchInput) {
        inputAt = static_cast<int>(count);
        p[count++] = {inFd, POLLIN, 0};
    }
    if (::poll(p, count, timeoutMs) <= 0) return {false, false};
    return {inputAt >= 0 && p[inputAt].revents != 0, pipeAt >= 0 && p[pipeAt].revents != 0};
}

bool TakeResize() {
    char drain[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
    return resized.exchange(false);
}

bool TakeRedraw() { return redraw.exchange(false); }

bool Signalled() { return resized.load() || redraw.load(); }

namespace {
std::atomic<bool> poked{false};
}  // namespace

void Poke() {
    poked.store(true);
    if (wakePipe[1] < 0) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
}

bool TakePoke() { return poked.exchange(false); }

void Interrupt() {
    // Through the handler, which chains to the program's own.
    if (installed[SIGINT]) {
        Unblock(SIGINT);
        ::raise(SIGINT);
        return;
    }
    LeaveQuick(NowNs() + kQuickBudgetNs);
    DieQuick(SIGINT);
}

void HangUp() {
    LeaveQuick(NowNs() + kQuickBudgetNs);
    DieQuick(SIGHUP);
}

}  // namespace Zavlin::Terminal::Device
