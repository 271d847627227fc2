#include "tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    CommandResult result{0, {}};
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, &result.status, 0);
    return result;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        if (::access((dirs.substr(from, to - from) + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
    static std::atomic<int> sessions{0};
    socket_ = "zavlin-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++sessions);
    // An empty configuration. The shell stays after the command, so that the pane keeps what
    // the command left on it and tmux can still be asked about the pane's modes.
    // The pipe is read before the command starts, so that nothing it writes is missed.
    fifo_ = (std::filesystem::temp_directory_path() / (socket_ + ".output")).string();
    ::unlink(fifo_.c_str());
    if (::mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + fifo_);
    output_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (output_ < 0) throw std::runtime_error("cannot open " + fifo_);
    Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "/bin/sh", "-c", command + "\nexec sleep 100000"});
    // What the pane shows before the copy begins is seen by the first capture of a wait.
    Tmux({"pipe-pane", "-t", "main", "cat > '" + fifo_ + "'"});
}

TmuxSession::~TmuxSession() {
    Tmux({"kill-server"});
    ::close(output_);
    ::unlink(fifo_.c_str());
}

std::string TmuxSession::Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunCommand(args).output;
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

void TmuxSession::Resize(int columns, int rows) {
    Tmux(
        {"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::KeysThenType(const std::vector<std::string>& keys, const std::string& text) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    args.insert(args.end(), {";", "send-keys", "-t", "main", "-l", text});
    Tmux(args);
}

std::vector<std::string> TmuxSession::Capture(bool colours) {
    std::vector<std::string> args = {"capture-pane", "-p", "-J", "-t", "main"};
    // With colours, the trailing blanks too: their background is part of the picture.
    if (colours) args.insert(args.end(), {"-e", "-N"});
    return Lines(Tmux(args));
}

std::string TmuxSession::Format(const std::string& format) {
    std::string s = Tmux({"display-message", "-p", "-t", "main", format});
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TmuxSession::Cursor TmuxSession::CursorNow() {
    std::istringstream in(Format("#{cursor_flag} #{cursor_x} #{cursor_y}"));
    Cursor cursor{false, -1, -1};
    int flag = 0;
    in >> flag >> cursor.x >> cursor.y;
    cursor.visible = flag == 1;
    return cursor;
}

bool TmuxSession::DrainOutput() {
    char buffer[65536];
    bool got = false;
    for (;;) {
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n > 0) {
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return got;  // empty for now (EAGAIN), or no writer yet (0)
    }
}

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kTimeout;
    for (;;) {
        // tmux has updated the pane before it copies the output: output drained here is in the
        // capture below, and output that comes after it wakes the poll.
        DrainOutput();
        if (done(Capture())) return true;
        bool more = false;
        while (!more) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{output_, POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) return false;
            if (ready <= 0) continue;
            more = DrainOutput();
            // The copy has ended (the pane is gone): nothing can change any more.
            if (!more && (p.revents & POLLHUP)) return done(Capture());
        }
    }
}

bool TmuxSession::WaitForText(const std::string& text) {
    return WaitFor([&](const std::vector<std::string>& rows) {
        for (const auto& row : rows)
            if (row.find(text) != std::string::npos) return true;
        return false;
    });
}

bool TmuxSession::WaitForNoText(const std::string& text) {
    return WaitFor([&](const std::vector<std::string>& rows) {
        for (const auto& row : rows)
            if (row.find(text) != std::string::npos) return false;
        return true;
    });
}

}  // namespace Zavlin::Testing
