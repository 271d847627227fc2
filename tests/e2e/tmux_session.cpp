#include "tmux_session.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPollInterval = std::chrono::milliseconds(50);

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
    Tmux({"-f", "/dev/null", "new-session", "-d", "-s", "main", "-x", std::to_string(columns), "-y",
          std::to_string(rows), "/bin/sh", "-c", command + "\nexec sleep 100000"});
}

TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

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

bool TmuxSession::WaitFor(const std::function<bool(const std::vector<std::string>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    for (;;) {
        if (done(Capture())) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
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
