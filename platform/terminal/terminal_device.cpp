#include "platform/terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace Zavlin::Terminal::Device {
namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

// Alternate screen on (the main screen's contents and cursor are saved), autowrap off.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?7l";
// Colours back to default, autowrap on, cursor shown, main screen back.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kRestoredSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                    SIGABRT, SIGBUS,  SIGFPE, SIGILL};

termios savedModes;
std::atomic<bool> rawActive{false};
std::atomic<bool> screenActive{false};
std::atomic<bool> resized{false};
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

void RestoreAtExit() { Restore(); }

void OnTerminatingSignal(int signal) {
    const int savedErrno = errno;
    Restore();
    // SA_RESETHAND has put the default action back; the signal is blocked while this handler
    // runs and takes that action as soon as it returns.
    ::raise(signal);
    errno = savedErrno;
}

void OnResize(int) {
    const int savedErrno = errno;
    resized.store(true);
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal, &action, nullptr);
}

[[noreturn]] void DieBy(int signal) {
    Restore();
    Install(signal, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace

void RequireTerminal() {
    if (::isatty(kIn) && ::isatty(kOut)) return;
    std::string line = program_invocation_short_name;
    line += ": standard input and standard output must be a terminal\n";
    WriteAll(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

void Start() {
    ::tcgetattr(kIn, &savedModes);
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    for (int signal : kRestoredSignals) {
        struct sigaction old {};
        ::sigaction(signal, nullptr, &old);
        // A signal the program was started to ignore stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        Install(signal, OnTerminatingSignal, SA_RESETHAND);
    }
    Install(SIGWINCH, OnResize, SA_RESTART);
    std::atexit(RestoreAtExit);

    termios raw = savedModes;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~OPOST;
    // No ISIG: Ctrl+C arrives as a byte and the program ends itself, after restoring.
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawActive.store(true);
    ::tcsetattr(kIn, TCSAFLUSH, &raw);
}

void EnterScreen() {
    screenActive.store(true);
    WriteAll(kOut, kEnterScreen, sizeof kEnterScreen - 1);
}

void Restore() {
    if (screenActive.exchange(false)) WriteAll(kOut, kLeaveScreen, sizeof kLeaveScreen - 1);
    if (rawActive.exchange(false)) ::tcsetattr(kIn, TCSAFLUSH, &savedModes);
}

Size QuerySize() {
    winsize ws{};
    if (::ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
        if (::ioctl(kIn, TIOCGWINSZ, &ws) != 0) ws = winsize{};
    if (ws.ws_col == 0 || ws.ws_row == 0) return {80, 24};
    // The console's coordinates are 16-bit.
    return {std::min<int>(ws.ws_col, 0x7FFF), std::min<int>(ws.ws_row, 0x7FFF)};
}

void Write(std::string_view bytes) { WriteAll(kOut, bytes.data(), bytes.size()); }

bool ReadSome(std::string& into, size_t limit) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(kIn, buffer, std::min(limit, sizeof buffer));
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
        p[count++] = {kIn, POLLIN, 0};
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

void Interrupt() { DieBy(SIGINT); }

void HangUp() { DieBy(SIGHUP); }

}  // namespace Zavlin::Terminal::Device
