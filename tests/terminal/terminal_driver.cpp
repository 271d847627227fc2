// Runs the terminal backend on whatever terminal it is started in, one console call at a time,
// as the tests tell it. Commands come as lines on a control socket (--fd N, default 3), or as
// the program's arguments; each command is answered with one line. After each command the
// driver writes a title sequence "ESC ] 2 ; zavlin-sync-<n> BEL" to the terminal, so that the
// test knows where the output of that command ends.
//
//   start                  what the screen buffer does at construction; answers "size W H"
//   frame W H <hex>        WriteConsoleOutputW of a W x H grid, 8 hex digits a cell (unit, attr)
//   cursor X Y V           SetConsoleCursorInfo (visible V) then SetConsoleCursorPosition
//   poll                   the nine key-state queries of one poll of the run loop; answers the
//                          first key reported or 0
//   tick [N]               N ticks of the run loop (default 1): Sleep 150, then a poll; answers
//                          the keys, space-separated
//   key VK                 GetAsyncKeyState; answers its result
//   getwch [N]             GetWch, N times (default 1); answers the units, space-separated
//   flush                  FlushConsoleInputBuffer
//   sleep MS [note]        Sleep; answers the milliseconds it took. With "note" it first
//                          answers a line "sleeping" (the test then knows it has begun)
//   info                   GetConsoleScreenBufferInfo; answers "size W H"
//   eventsview             ReadInputEvent once, as the toolkit's loop does from its first step
//   take N                 steps of the toolkit's loop (Sleep 150, the poll, ReadInputEvent when
//                          the poll found nothing) until N things were seen, or 20 steps that
//                          found nothing; answers
//                          them separated by " | ": "P vk" for a poll, "K vk mods units",
//                          "M action button x y mods", "R columns rows", "T units" for a paste
//                          (units decimal, comma-separated, "-" for none)
//   interruptasinput B     SetInterruptAsInput(B != 0)
//   raise SIG              raises a signal
//   crash                  writes to a page that may not be written
//   exit CODE              exits normally
//   waitinput              waits (outside the backend) until the terminal has input to read
//   narrow                 answers the ranges of units shown as themselves, "a-b a-b ..."
//   release                gives the terminal back as the screen buffer's destruction does
//   say TEXT               writes TEXT and a line end to standard output, as the program would
//   copy TEXT              SetClipboardText(TEXT) ("czech": a word with Czech letters); "ok" or
//                          "no" where the terminal takes no OSC 52
//
// With --handle SIG the driver has a handler of its own for SIG before the backend starts; it
// writes "handled SIG" to standard error and returns.
//
// With --loop-thread the commands run on a second thread that blocks the signals a user sends
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM), while the first thread waits for it: the shape of a program
// whose window loop draws while its main thread waits in Show, so that such a signal is handled
// by a thread other than the one writing to the terminal.
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zavlin/platform/console.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/glyph.h"

namespace {

using namespace Zavlin::Console;

Handle screen;
int sync = 0;
int control = -1;  // the control socket, for a command that answers more than once

void Reply(int fd, const std::string& text);

// One poll of the run loop: the nine keys in their order; the first reported, or 0.
int Poll() {
    for (short vk : kPolledKeys)
        if (GetAsyncKeyState(vk) != 0) return vk;
    return 0;
}

std::string Hex(const std::string& s, size_t at, size_t n) { return s.substr(at, n); }

std::string Units(const std::u16string& text) {
    if (text.empty()) return "-";
    std::string out;
    for (char16_t u : text) out += (out.empty() ? "" : ",") + std::to_string(int{u});
    return out;
}

std::string Describe(const InputEvent& e) {
    const auto n = [](int v) { return " " + std::to_string(v); };
    switch (e.kind) {
        case InputKind::Key:
            return "K" + n(e.virtualKey) + n(e.modifiers) + " " + Units(e.text);
        case InputKind::Mouse:
            return "M" + n(static_cast<int>(e.action)) + n(static_cast<int>(e.button)) +
                   n(e.position.X) + n(e.position.Y) + n(e.modifiers);
        case InputKind::Resize:
            return "R" + n(e.position.X) + n(e.position.Y);
        case InputKind::Paste:
            return "T " + Units(e.text);
    }
    return "?";
}

std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "start" || command == "info") {
        if (command == "start") {
            screen = CreateConsoleScreenBuffer(kGenericRead | kGenericWrite,
                                               kFileShareRead | kFileShareWrite, nullptr,
                                               kConsoleTextmodeBuffer, nullptr);
            if (!screen) {
                // What a program does with the toolkit's refusal: one line, even on a closed
                // pipe, and exit code 1.
                std::signal(SIGPIPE, SIG_IGN);
                std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                             GetLastConsoleError().c_str());
                std::exit(1);
            }
            SetConsoleActiveScreenBuffer(screen);
        }
        ScreenBufferInfo info{};
        GetConsoleScreenBufferInfo(screen, &info);
        if (command == "start") {
            CursorInfo cursor{};
            GetConsoleCursorInfo(screen, &cursor);
            cursor.bVisible = false;
            SetConsoleCursorInfo(screen, &cursor);
        }
        return "size " + std::to_string(info.srWindow.Right + 1) + " " +
               std::to_string(info.srWindow.Bottom + 1);
    }
    if (command == "frame") {
        int w = 0, h = 0;
        std::string hex;
        in >> w >> h >> hex;
        std::vector<CharInfo> cells(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (hex.size() != cells.size() * 8) return "error: " + std::to_string(hex.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            cells[i].Char = static_cast<char16_t>(std::stoul(Hex(hex, i * 8, 4), nullptr, 16));
            cells[i].Attributes =
                static_cast<uint16_t>(std::stoul(Hex(hex, i * 8 + 4, 4), nullptr, 16));
        }
        SmallRect region{0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)};
        WriteConsoleOutputW(screen, cells.data(),
                            {static_cast<int16_t>(w), static_cast<int16_t>(h)}, {0, 0}, &region);
        return "ok";
    }
    if (command == "cursor") {
        int x = 0, y = 0, v = 0;
        in >> x >> y >> v;
        CursorInfo cursor{25, v != 0};
        SetConsoleCursorInfo(screen, &cursor);
        SetConsoleCursorPosition(screen, {static_cast<int16_t>(x), static_cast<int16_t>(y)});
        return "ok";
    }
    if (command == "poll") return std::to_string(Poll());
    if (command == "eventsview") {
        ReadInputEvent(nullptr);
        return "ok";
    }
    if (command == "interruptasinput") {
        int on = 0;
        in >> on;
        SetInterruptAsInput(on != 0);
        return "ok";
    }
    if (command == "take") {
        size_t n = 1;
        in >> n;
        std::string out;
        size_t seen = 0;
        for (int idle = 0; idle < 20 && seen < n; ++idle) {
            Sleep(150);
            std::string item;
            if (const int key = Poll()) {
                item = "P " + std::to_string(key);
            } else if (InputEvent e; ReadInputEvent(&e)) {
                item = Describe(e);
            } else {
                continue;
            }
            out += (seen++ ? " | " : "") + item;
            idle = -1;
        }
        return out;
    }
    if (command == "tick") {
        int n = 1;
        in >> n;
        std::string out;
        for (int i = 0; i < n; ++i) {
            Sleep(150);
            out += (i ? " " : "") + std::to_string(Poll());
        }
        return out;
    }
    if (command == "key") {
        int vk = 0;
        in >> vk;
        return std::to_string(GetAsyncKeyState(vk));
    }
    if (command == "getwch") {
        int n = 1;
        in >> n;
        std::string out;
        for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(GetWch());
        return out;
    }
    if (command == "flush") {
        FlushConsoleInputBuffer(GetStdHandle(kStdInputHandle));
        return "ok";
    }
    if (command == "sleep") {
        unsigned ms = 0;
        std::string note;
        in >> ms >> note;
        if (note == "note") Reply(control, "sleeping");
        const auto start = std::chrono::steady_clock::now();
        Sleep(ms);
        const auto took = std::chrono::steady_clock::now() - start;
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    }
    if (command == "waitinput") {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        return ::poll(&p, 1, 30'000) == 1 ? "ok" : "no input";
    }
    if (command == "raise") {
        int sig = 0;
        in >> sig;
        std::raise(sig);
        return "survived";
    }
    if (command == "crash") {
        // A write to a page that may not be written: a real fault, not one a sanitizer reports.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        return "survived";
    }
    if (command == "release") {
        SetConsoleActiveScreenBuffer(GetStdHandle(kStdOutputHandle));
        CloseHandle(screen);
        return "ok";
    }
    if (command == "copy") {
        std::string text;
        std::getline(in, text);
        text = text.substr(text.find_first_not_of(' '));
        std::u16string units(text.begin(), text.end());  // ASCII is enough here
        if (text == "czech") units = u"žluťoučký";
        return SetClipboardText(units.data(), units.size()) ? "ok" : "no";
    }
    if (command == "say") {
        std::string text;
        std::getline(in, text);
        text = text.substr(text.find_first_not_of(' ')) + "\n";
        [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        return "ok";
    }
    if (command == "exit") {
        int code = 0;
        in >> code;
        std::exit(code);
    }
    if (command == "narrow") {
        std::string out;
        for (unsigned u = 0; u <= 0xFFFF;) {
            if (Zavlin::Terminal::ShownCodePoint(static_cast<char16_t>(u)) != u) {
                ++u;
                continue;
            }
            const unsigned first = u;
            while (u + 1 <= 0xFFFF &&
                   Zavlin::Terminal::ShownCodePoint(static_cast<char16_t>(u + 1)) == u + 1)
                ++u;
            out += std::to_string(first) + "-" + std::to_string(u) + " ";
            ++u;
        }
        return out;
    }
    return "error: unknown command " + command;
}

void Sync() {
    const std::string mark = "\x1b]2;zavlin-sync-" + std::to_string(++sync) + "\x07";
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, mark.data(), mark.size());
}

// Waits in short polls rather than one blocking read: a signal that arrives meanwhile (a SIGTSTP
// from the test) is then handled at once even where a sanitizer defers signal handlers to the end
// of the system call they interrupted, which a restarted read never reaches.
bool WaitReadable(int fd) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool ReadLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (WaitReadable(fd) && ::read(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        line += c;
    }
    return false;
}

void Reply(int fd, const std::string& text) {
    const std::string line = text + "\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

void OwnHandler(int signal) {
    char line[] = "handled 00\n";
    line[8] = static_cast<char>('0' + signal / 10);
    line[9] = static_cast<char>('0' + signal % 10);
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
}

// Under the sanitizers the crash signals stay with the backend, whose handling is under test (it
// chains to the handler it found, which would otherwise be the sanitizer's own report).
constexpr const char* kOwnCrashSignals =
    "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
extern "C" const char* __asan_default_options() { return kOwnCrashSignals; }
extern "C" const char* __tsan_default_options() { return kOwnCrashSignals; }

int main(int argc, char** argv) {
    int fd = 3;
    bool loopThread = false;
    std::vector<std::string> script;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fd") == 0 && i + 1 < argc)
            fd = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--loop-thread") == 0)
            loopThread = true;
        else if (std::strcmp(argv[i], "--handle") == 0 && i + 1 < argc)
            std::signal(std::atoi(argv[++i]), OwnHandler);
        else
            script.emplace_back(argv[i]);
    }
    if (!script.empty()) {
        for (const auto& line : script) std::fprintf(stderr, "%s\n", Run(line).c_str());
        return 0;
    }
    control = fd;
    const auto serve = [fd] {
        std::string line;
        while (ReadLine(fd, line)) {
            const std::string answer = Run(line);
            Sync();
            Reply(fd, answer);
        }
    };
    if (!loopThread) {
        serve();
        return 0;
    }
    std::thread loop([&serve] {
        sigset_t userSignals;
        sigemptyset(&userSignals);
        for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&userSignals, signal);
        pthread_sigmask(SIG_BLOCK, &userSignals, nullptr);
        serve();
    });
    loop.join();
    return 0;
}
