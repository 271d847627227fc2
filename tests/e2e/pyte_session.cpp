/*
 * Feeds bytes to a terminal emulator in a Python child and asks it for the screen, over two pipes.
 * Commands are text lines. Feed and Resize wait for no answer; Rows and CursorNow send a request
 * and read its whole reply through ReadLine, so that the next reply starts on a fresh line. A
 * closed pipe or a late reply becomes a runtime_error.
 */
#include "pyte_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace Zavlin::Testing {
namespace {

constexpr int kTimeoutMs = 20'000;
const char* const kPython = "/usr/bin/python3";

// A pipe may take only part of the bytes, so the loop goes on after those written.
void WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("pyte_screen.py stopped reading");
        done += static_cast<size_t>(n);
    }
}

}  // namespace

// Tries the import in a child with its output discarded: exit status 0 means it worked.
bool PyteSession::Available() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        ::execl(kPython, kPython, "-c", "import pyte", nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PyteSession::PyteSession(const std::string& script, int columns, int rows, bool utf8) {
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the parent's ends out of the child; dup2 clears the flag on descriptors
    // 0 and 1. A child holding the write end of its own input would never see it end.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        const std::string c = std::to_string(columns), r = std::to_string(rows);
        ::execl(kPython, kPython, script.c_str(), c.c_str(), r.c_str(), utf8 ? "utf8" : "bytes",
                nullptr);
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    ::signal(SIGPIPE, SIG_IGN);  // a write to a pyte that has gone fails instead
}

PyteSession::~PyteSession() {
    ::close(in_);  // the end of its input ends it
    ::close(out_);
    int status = 0;
    // At most 100 waits of 20 ms, about two seconds. Once the child is reaped here, the next
    // waitpid returns -1, not 0, and the kill is skipped.
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::poll(nullptr, 0, 20);
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
}

void PyteSession::Feed(const std::string& bytes) {
    if (bytes.empty()) return;
    // The count lets the bytes contain newlines without ending the command.
    WriteAll(in_, "feed " + std::to_string(bytes.size()) + "\n");
    WriteAll(in_, bytes);
}

void PyteSession::Resize(int columns, int rows) {
    WriteAll(in_, "resize " + std::to_string(columns) + " " + std::to_string(rows) + "\n");
}

std::string PyteSession::ReadLine() {
    // One deadline covers the whole line, however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{out_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("pyte_screen.py did not answer in time");
        char buffer[65536];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("pyte_screen.py ended");
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::vector<std::string> PyteSession::Rows(std::vector<std::string>& errors) {
    WriteAll(in_, "dump\n");
    std::vector<std::string> rows;
    // The reply is the rows, a line starting with "errors ", the error lines, then "end".
    for (std::string line = ReadLine(); line.rfind("errors ", 0) != 0; line = ReadLine())
        rows.push_back(line);
    errors.clear();
    for (std::string line = ReadLine(); line != "end"; line = ReadLine()) errors.push_back(line);
    return rows;
}

PyteSession::Cursor PyteSession::CursorNow() {
    WriteAll(in_, "cursor\n");
    std::istringstream in(ReadLine());
    Cursor cursor{-1, -1, false};
    int shown = 0;
    in >> cursor.x >> cursor.y >> shown;
    cursor.visible = shown == 1;
    return cursor;
}

}  // namespace Zavlin::Testing
