#include "xterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/utf8.h"
#include "tmux_session.h"

namespace Zavlin::Testing {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr int kPollMs = 20;

using Clock = std::chrono::steady_clock;

// Starts argv[0] from PATH with `environment` added, its output to `log`; `keep` stays open in
// it (-1: none).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::filesystem::path& log, int keep = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (keep >= 0) ::dup2(keep, 3);
        ::close_range(keep >= 0 ? 4 : 3, ~0U, 0);
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Ends a process this session started: SIGTERM, then SIGKILL if it lingers.
void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        ::poll(nullptr, 0, kPollMs);
    }
    pid = -1;
}

bool Running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Hex(uint32_t rgb) {
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", rgb);
    return s;
}

}  // namespace

bool XtermSession::Available(bool input) {
    return OnPath("Xvfb") && OnPath("xterm") && OnPath("xwd") &&
           (!input || (OnPath("xdotool") && OnPath("xmodmap")));
}

XtermSession::XtermSession(const std::filesystem::path& dir, const std::string& command,
                           const std::string& termName, int columns, int rows,
                           const std::vector<std::string>& resources)
    : dir_(dir) {
    std::filesystem::create_directories(dir_);
    // The server picks a free display and writes its number once it takes connections.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        problem_ = "pipe failed";
        return;
    }
    server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                    {}, dir_ / "xvfb.log", ready[1]);
    ::close(ready[1]);
    std::string number;
    const auto deadline = Clock::now() + kTimeout;
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{ready[0], POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        problem_ = "Xvfb did not start: " + Slurp(dir_ / "xvfb.log");
        return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));

    std::vector<std::string> argv = {
        "xterm",  "-geometry", std::to_string(columns) + "x" + std::to_string(rows) + "+0+0",
        "-b",     "0",         "-tn",
        termName, "-fa",       "DejaVu Sans Mono:antialias=false",
        "-fs",    "10"};
    auto resource = [&](const std::string& name, const std::string& value) {
        argv.insert(argv.end(), {"-xrm", "xterm.vt100." + name + ": " + value});
    };
    for (size_t i = 0; i < kXtermPalette.size(); ++i)
        resource("color" + std::to_string(i), Hex(kXtermPalette[i]));
    resource("background", Hex(kXtermDefaultBackground));
    resource("foreground", Hex(kXtermDefaultForeground));
    resource("colorMode", "true");
    resource("boldColors", "true");  // bold text in colours 0-7 is shown in 8-15
    resource("scrollBar", "false");
    resource("cursorColor", Hex(kXtermCursor));
    // The current screen, the alternate one while a program uses it, to a file of its own.
    resource("translations", "#override Ctrl<Key>F12: print-immediate()");
    argv.insert(argv.end(), {"-xrm", "xterm*printFileImmediate: " + (dir_ / "print").string(),
                             "-xrm", "xterm*printOptsImmediate: 1"});
    for (const std::string& more : resources) argv.insert(argv.end(), {"-xrm", more});
    const std::filesystem::path window = dir_ / "window";
    argv.insert(argv.end(), {"-e", "/bin/sh", "-c",
                             "echo $WINDOWID > '" + window.string() + ".new'; mv '" +
                                 window.string() + ".new' '" + window.string() + "'; " + command});
    // No resources of the machine's user: a home of its own.
    xterm_ = Spawn(argv, {"DISPLAY=" + display_, "LC_ALL=C.UTF-8", "HOME=" + dir_.string()},
                   dir_ / "xterm.log");
    while (window_.empty() && Clock::now() < deadline && Running(xterm_)) {
        std::ifstream in(window);
        std::getline(in, window_);
        if (window_.empty()) ::poll(nullptr, 0, kPollMs);
    }
    if (window_.empty()) problem_ = "xterm did not start its command: " + Slurp(dir_ / "xterm.log");
}

XtermSession::~XtermSession() {
    End(xterm_);  // the program in it gets a hangup
    End(server_);
}

RgbImage XtermSession::Screenshot() {
    const std::filesystem::path shot = dir_ / "shot.xwd";
    const CommandResult run = RunCommand(
        {"xwd", "-display", display_, "-id", window_, "-nobdrs", "-silent", "-out", shot.string()});
    if (run.status != 0) {
        problem_ = "xwd failed: " + run.output;
        return {};
    }
    RgbImage image = ReadXwd(Slurp(shot), problem_);
    return image;
}

bool XtermSession::Resize(int columns, int rows) {
    // With the size hints xterm sets, the size is in cells.
    const CommandResult run =
        RunCommand({"env", "DISPLAY=" + display_, "xdotool", "windowsize", "--usehints", window_,
                    std::to_string(columns), std::to_string(rows)});
    if (run.status != 0 && problem_.empty()) problem_ = "xdotool windowsize failed: " + run.output;
    return run.status == 0;
}

bool XtermSession::Click(const RgbImage& image, int columns, int rows, int x, int y) {
    const int width = image.width / columns, height = image.height / rows;
    const CommandResult run =
        RunCommand({"env", "DISPLAY=" + display_, "xdotool", "mousemove", "--window", window_,
                    std::to_string(x * width + width / 2), std::to_string(y * height + height / 2),
                    "click", "1"});
    if (run.status != 0 && problem_.empty()) problem_ = "xdotool click failed: " + run.output;
    return run.status == 0;
}

bool XtermSession::Xdotool(std::vector<std::string> args) {
    // The pointer over the main window's empty inside: with no window manager, the keyboard goes
    // to the window under it.
    args.insert(args.begin(), {"env", "DISPLAY=" + display_, "xdotool", "mousemove", "--window",
                               window_, "400", "340"});
    const CommandResult run = RunCommand(args);
    if (run.status != 0 && problem_.empty()) problem_ = "xdotool failed: " + run.output;
    return run.status == 0;
}

bool XtermSession::Keys(const std::vector<std::string>& names) {
    if (names.empty()) return true;
    std::vector<std::string> args = {"key"};
    args.insert(args.end(), names.begin(), names.end());
    return Xdotool(args);
}

bool XtermSession::Type(const std::string& text) {
    if (text.empty()) return true;
    // xdotool binds a character the keyboard lacks to a spare key just before pressing it, and
    // xterm looks the key up only when it reads the press, by then perhaps bound to the next
    // character. So each such character gets a key of its own first, kept for the session.
    std::vector<std::string> bind = {"env", "DISPLAY=" + display_, "xmodmap"};
    const std::u16string units = Utf16(text);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00u);
        if (c < 0x80 || keys_.count(c)) continue;
        if (spareKeys_.empty() && !keys_.empty()) {
            problem_ = "no spare key left for U+" + std::to_string(c);
            return false;
        }
        if (keys_.empty()) {
            // The keys the keyboard map leaves empty, as xmodmap lists them.
            std::istringstream map(
                RunCommand({"env", "DISPLAY=" + display_, "xmodmap", "-pke"}).output);
            for (std::string line; std::getline(map, line);) {
                int key = 0;
                char equals = 0;
                std::string rest;
                std::istringstream words(line.substr(line.find_first_not_of("keycod ")));
                if (line.rfind("keycode", 0) == 0 && (words >> key >> equals) && !(words >> rest))
                    spareKeys_.push_back(key);
            }
            if (spareKeys_.empty()) {
                problem_ = "the keyboard map has no spare key";
                return false;
            }
        }
        char keysym[16];
        std::snprintf(keysym, sizeof keysym, "U%04X", static_cast<unsigned>(c));
        keys_[c] = spareKeys_.back();
        bind.insert(bind.end(),
                    {"-e", "keycode " + std::to_string(spareKeys_.back()) + " = " + keysym});
        spareKeys_.pop_back();
    }
    if (bind.size() > 3) {
        const CommandResult run = RunCommand(bind);
        if (run.status != 0) {
            problem_ = "xmodmap failed: " + run.output;
            return false;
        }
    }
    return Xdotool({"type", "--", text});
}

std::vector<std::string> XtermSession::Print(int rows) {
    // xterm names the file by the time it prints, to the second: the old ones go first.
    auto printed = [&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("print", 0) == 0)
                files.push_back(entry.path());
        return files;
    };
    for (const auto& file : printed()) std::filesystem::remove(file);
    if (!Keys({"ctrl+F12"})) return {};
    const auto deadline = Clock::now() + kTimeout;
    for (;;) {
        const auto files = printed();
        // Whole once it has every row: xterm writes a row at a time.
        const std::string text = files.size() == 1 ? Slurp(files[0]) : std::string();
        if (std::count(text.begin(), text.end(), '\n') == rows) {
            std::vector<std::string> lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) {
                // xterm prints U+FFFF for the right half of a wide character.
                for (size_t at; (at = line.find("\xEF\xBF\xBF")) != std::string::npos;)
                    line.erase(at, 3);
                lines.push_back(line);
            }
            return lines;
        }
        if (Clock::now() >= deadline || !Running(xterm_)) {
            problem_ = "xterm did not print its screen";
            return {};
        }
        ::poll(nullptr, 0, kPollMs);
    }
}

bool CursorCell(const RgbImage& image, int columns, int rows, int& x, int& y) {
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px)
            if (image.At(px, py) == kXtermCursor) {
                x = px / (image.width / columns);
                y = py / (image.height / rows);
                return true;
            }
    return false;
}

}  // namespace Zavlin::Testing
