#include "platform/terminal/held_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Zavlin::Terminal::HeldOutput {
namespace {

struct Pointed {
    int fd;
    int saved;  // where it pointed before
};
std::vector<Pointed> pointed;
int file = -1;
int writeTo = -1;  // the first fd ever held: where the text goes

bool OpenFile() {
    if (file >= 0) return true;
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zavlin-output-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    file = ::mkstemp(name.data());
    if (file < 0) return false;
    ::unlink(name.data());
    ::fcntl(file, F_SETFD, FD_CLOEXEC);
    return true;
}

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void Point(std::initializer_list<int> fds, bool onlyTerminals) {
    std::fflush(stdout);
    std::fflush(stderr);
    for (const int fd : fds) {
        if (onlyTerminals && !::isatty(fd)) continue;
        bool held = false;
        for (const Pointed& p : pointed) held |= p.fd == fd;
        if (held || !OpenFile()) continue;
        const int saved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (saved < 0) continue;
        if (::dup2(file, fd) < 0) {
            ::close(saved);
            continue;
        }
        if (writeTo < 0) writeTo = fd;
        pointed.push_back({fd, saved});
    }
}

}  // namespace

void Hold(std::initializer_list<int> fds) { Point(fds, true); }

void HoldAnyway(std::initializer_list<int> fds) { Point(fds, false); }

void Stop() {
    if (pointed.empty()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    for (const Pointed& p : pointed) {
        ::dup2(p.saved, p.fd);
        ::close(p.saved);
    }
    pointed.clear();
}

void WriteOut() {
    Stop();
    if (file < 0 || writeTo < 0) return;
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(file, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        WriteAll(writeTo, buffer, static_cast<size_t>(n));
        at += n;
    }
    if (::ftruncate(file, 0) == 0) ::lseek(file, 0, SEEK_SET);
}

}  // namespace Zavlin::Terminal::HeldOutput
