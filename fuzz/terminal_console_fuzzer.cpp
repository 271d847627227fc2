// The console calls of the terminal backend, made in this process on a pseudo-terminal of its
// own, in any order and with any arguments: grid writes of any region, buffer size and origin,
// cursor calls, sleeps, key queries and polls, character reads, flushes, the terminal given back
// and taken again, resizes, and arbitrary bytes typed. Everything the backend writes is fed to
// the strict terminal model of the tests. Checked after every call: the model saw nothing it
// rejects; a write reports the rectangle it wrote and the terminal shows the backend's picture
// clipped to its size; the cursor is shown at its cell exactly when it is visible and inside the
// terminal; the buffer's size is the terminal's, and what a smaller terminal cut off of the
// picture comes back when it grows again; a query of a key that is not polled never says yes;
// everything typed can be read (a read of all of it ends, and yields no more units than the
// bytes typed can make). A call that does not return within the timeout is a hang.
//
// The backend is one per process and lives across inputs; each input starts from its picture as
// the last one left it, on a terminal of 80 x 24 with its screen active.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <zavlin/platform/console.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/screen_image.h"
#include "support/vt_screen.h"
#include "terminal/terminal_screens.h"

namespace {

using namespace Zavlin;
using namespace Zavlin::Console;

constexpr int kColumns = 80;  // the terminal's size when the backend starts
constexpr int kRows = 24;
constexpr auto kTimeout = std::chrono::seconds(20);
// Typing these would end or stop the program (Ctrl+C, Ctrl+Z, Ctrl+\), or, arriving once the
// terminal is given back to its ordinary modes, stop its output (Ctrl+S, Ctrl+Q); 0x01 ends a
// read of everything typed.
constexpr char kSentinel = 0x01;
bool Forbidden(char c) {
    return c == 0x03 || c == 0x1A || c == 0x1C || c == 0x11 || c == 0x13 || c == kSentinel;
}

std::string Printable(const std::string& bytes) {
    std::string out;
    char hex[8];
    for (unsigned char c : bytes.substr(0, 3000)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// The pseudo-terminal's other side: everything the backend writes is read at once (so that it
// never blocks), and typed bytes are written as the terminal takes them.
class Terminal {
  public:
    void Open() {
        winsize ws{};
        ws.ws_col = kColumns;
        ws.ws_row = kRows;
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) Fail("openpty failed");
        // The modes a program finds, without echo: typed bytes never show up as output.
        termios modes{};
        ::tcgetattr(slave, &modes);
        modes.c_lflag &= ~(ECHO | ECHONL);
        ::tcsetattr(slave, TCSANOW, &modes);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::close(slave);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK);
        std::thread([this] { Pump(); }).detach();
    }

    void Type(const std::string& bytes) {
        std::lock_guard lock(mutex_);
        typed_ += bytes;
        const char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
    }

    void Resize(int columns, int rows) {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(columns);
        ws.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &ws);
    }

    // Writes a mark after what the backend has written and returns everything up to it.
    std::string Sync() {
        const std::string mark = "\x1b]2;zavlin-fuzz-sync-" + std::to_string(++syncs_) + "\x07";
        [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, mark.data(), mark.size());
        std::unique_lock lock(mutex_);
        size_t at = std::string::npos;
        if (!changed_.wait_for(lock, kTimeout, [&] {
                at = output_.find(mark);
                return at != std::string::npos;
            }))
            Fail("the terminal never received what was written (" + std::to_string(output_.size()) +
                 " bytes so far)");
        std::string out = output_.substr(0, at + mark.size());
        output_.erase(0, at + mark.size());
        return out;
    }

    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "\nterminal console fuzzer: %s\n", what.c_str());
        std::abort();
    }

  private:
    void Pump() {
        char buffer[65536];
        for (;;) {
            bool writing;
            {
                std::lock_guard lock(mutex_);
                writing = !typed_.empty();
            }
            pollfd p[2] = {{master_, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0},
                           {wake_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) <= 0) continue;
            if (p[1].revents) {
                while (::read(wake_[0], buffer, sizeof buffer) > 0) {
                }
            }
            if (p[0].revents & POLLIN) {
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0) {
                    std::lock_guard lock(mutex_);
                    output_.append(buffer, static_cast<size_t>(n));
                    changed_.notify_all();
                }
            }
            if (p[0].revents & POLLOUT) {
                std::lock_guard lock(mutex_);
                const ssize_t n = ::write(master_, typed_.data(), typed_.size());
                if (n > 0) typed_.erase(0, static_cast<size_t>(n));
            }
        }
    }

    int master_ = -1;
    int wake_[2] = {-1, -1};
    int syncs_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    std::string typed_;
};

constexpr char16_t kUnits[] = {u' ',   u'a',   u'Z',   u'ř',   u'Ž',   u'═',   u'║',   u'╔',
                               u'╝',   u'█',   0x0000, 0x0007, 0x000A, 0x001B, 0x007F, 0x009B,
                               0xD83D, 0xDE00, 0xDC00, 0x4E2D, 0x0301, 0x200B, 0xFFFD, 0xFFFF};

struct Fuzzer {
    Terminal terminal;
    Handle screen = nullptr;
    Testing::VtScreen vt{kColumns, kRows};
    // Every cell the backend holds, at the largest size the terminal has had: the screen buffer
    // is its top left corner, of the terminal's size.
    Testing::ScreenImage canvas{kColumns, kRows, 7};
    int columns = kColumns;  // the terminal's size, and the buffer's once the backend saw it
    int rows = kRows;

    Testing::ScreenImage Picture() const {
        Testing::ScreenImage out(columns, rows, 7);
        for (int y = 0; y < std::min(rows, canvas.Rows()); ++y)
            for (int x = 0; x < std::min(columns, canvas.Columns()); ++x)
                out.At(x, y) = canvas.At(x, y);
        return out;
    }
    bool active = true;
    bool drawn = false;  // a write has succeeded since the start
    bool cursorVisible = true;
    int cursorX = 0;
    int cursorY = 0;
    size_t typedSinceRead = 0;

    void Start() {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        terminal.Open();
        screen = CreateConsoleScreenBuffer(kGenericRead | kGenericWrite,
                                           kFileShareRead | kFileShareWrite, nullptr,
                                           kConsoleTextmodeBuffer, nullptr);
        SetConsoleActiveScreenBuffer(screen);
        CheckSize();
        Sync("start");
    }

    // What the backend wrote since the last call, fed to the model.
    std::string Sync(const char* call) {
        const std::string out = terminal.Sync();
        vt.Feed(out);
        if (!vt.Errors().empty())
            Terminal::Fail(std::string(call) + ": " + vt.Errors().front() +
                           "\noutput: " + Printable(out));
        return out;
    }

    void CheckSize() {
        ScreenBufferInfo info{};
        GetConsoleScreenBufferInfo(screen, &info);
        if (info.srWindow.Left != 0 || info.srWindow.Top != 0 ||
            info.srWindow.Right != columns - 1 || info.srWindow.Bottom != rows - 1 ||
            info.dwSize.X != columns || info.dwSize.Y != rows)
            Terminal::Fail("the screen buffer's size is not the terminal's");
    }

    void CheckShown(const char* call, const std::string& out) {
        if (!active || !drawn) return;
        if (const auto shows = Testing::Shows(vt, Picture()); !shows)
            Terminal::Fail(std::string(call) + ": " + shows.message() +
                           "\noutput: " + Printable(out));
        const bool shown =
            cursorVisible && cursorX >= 0 && cursorY >= 0 && cursorX < columns && cursorY < rows;
        if (vt.CursorVisible() != shown)
            Terminal::Fail(std::string(call) +
                           (shown ? ": the cursor is hidden" : ": the cursor is shown"));
        if (shown && (vt.CursorX() != cursorX || vt.CursorY() != cursorY))
            Terminal::Fail(std::string(call) + ": the cursor is not at its cell");
    }

    void Write(FuzzedDataProvider& in) {
        SmallRect region{in.ConsumeIntegralInRange<int16_t>(-3, kColumns + 3),
                         in.ConsumeIntegralInRange<int16_t>(-3, kRows + 3),
                         in.ConsumeIntegralInRange<int16_t>(-3, kColumns + 3),
                         in.ConsumeIntegralInRange<int16_t>(-3, kRows + 3)};
        if (in.ConsumeBool()) region = {0, 0, kColumns - 1, kRows - 1};
        const bool whole = in.ConsumeBool();
        const Coord size = whole ? Coord{kColumns, kRows}
                                 : Coord{in.ConsumeIntegralInRange<int16_t>(-1, kColumns + 6),
                                         in.ConsumeIntegralInRange<int16_t>(-1, kRows + 6)};
        const Coord origin = whole ? Coord{0, 0}
                                   : Coord{in.ConsumeIntegralInRange<int16_t>(-1, 12),
                                           in.ConsumeIntegralInRange<int16_t>(-1, 6)};
        const size_t count = size.X > 0 && size.Y > 0 ? size_t(size.X) * size_t(size.Y) : 0;
        std::vector<CharInfo> cells(count);
        const uint16_t attribute = in.ConsumeIntegral<uint8_t>();
        const int kind = in.ConsumeIntegralInRange(0, 2);
        for (size_t i = 0; i < count; ++i) {
            if (kind == 0) cells[i] = {u' ', attribute};
            if (kind == 1) cells[i] = {kUnits[(i * 7 + attribute) % std::size(kUnits)], attribute};
            if (kind == 2)
                cells[i] = {in.ConsumeIntegral<char16_t>(), in.ConsumeIntegral<uint8_t>()};
        }
        // The cells written: inside the region, the buffer and the grid, read from the source
        // cell at the same offset from the origin.
        // The canvas takes what lies beyond the buffer too; the rectangle reported is the
        // buffer's.
        int left = columns, top = rows, right = -1, bottom = -1;
        Testing::ScreenImage next = canvas;
        if (origin.X >= 0 && origin.Y >= 0)
            for (int y = std::max<int>(region.Top, 0);
                 y <= std::min<int>(region.Bottom, canvas.Rows() - 1); ++y)
                for (int x = std::max<int>(region.Left, 0);
                     x <= std::min<int>(region.Right, canvas.Columns() - 1); ++x) {
                    const int sx = origin.X + x - region.Left, sy = origin.Y + y - region.Top;
                    if (sx >= size.X || sy >= size.Y) continue;
                    next.At(x, y) = cells[size_t(sy) * size.X + sx];
                    if (x >= columns || y >= rows) continue;
                    left = std::min(left, x), top = std::min(top, y);
                    right = std::max(right, x), bottom = std::max(bottom, y);
                }
        const bool expected = right >= 0;
        SmallRect written = region;
        const bool ok =
            WriteConsoleOutputW(screen, count ? cells.data() : nullptr, size, origin, &written);
        AfterDrawing();
        const std::string out = Sync("WriteConsoleOutputW");
        if (ok != expected)
            Terminal::Fail(ok ? "a write of nothing reported success"
                              : "a write that had cells to write failed");
        if (!ok) return;
        if (written.Left != left || written.Top != top || written.Right != right ||
            written.Bottom != bottom)
            Terminal::Fail("a write reported another rectangle than the one it wrote");
        canvas = next;
        drawn = true;
        CheckShown("WriteConsoleOutputW", out);
    }

    // A window's loop waits after it draws. Output drawn while typed input was already waiting
    // may be held back until then (the next frame would draw over it); the wait sends it.
    static void AfterDrawing() { Sleep(0); }

    void Cursor(FuzzedDataProvider& in) {
        if (in.ConsumeBool()) {
            cursorVisible = in.ConsumeBool();
            CursorInfo info{in.ConsumeIntegralInRange<uint32_t>(1, 100), cursorVisible};
            SetConsoleCursorInfo(screen, &info);
        }
        cursorX = in.ConsumeIntegralInRange(-2, 130);
        cursorY = in.ConsumeIntegralInRange(-2, 50);
        SetConsoleCursorPosition(screen,
                                 {static_cast<int16_t>(cursorX), static_cast<int16_t>(cursorY)});
        AfterDrawing();
        CheckShown("SetConsoleCursorPosition", Sync("SetConsoleCursorPosition"));
    }

    // The terminal resized, and a whole write that follows it.
    void Resize(int newColumns, int newRows) {
        if (newColumns == columns && newRows == rows) return;
        terminal.Resize(newColumns, newRows);
        vt.Resize(newColumns, newRows);
        columns = newColumns;
        rows = newRows;
        if (columns > canvas.Columns() || rows > canvas.Rows()) {
            Testing::ScreenImage grown(std::max(columns, canvas.Columns()),
                                       std::max(rows, canvas.Rows()), 7);
            for (int y = 0; y < canvas.Rows(); ++y)
                for (int x = 0; x < canvas.Columns(); ++x) grown.At(x, y) = canvas.At(x, y);
            canvas = grown;
        }
        // The kernel tells the terminal's foreground process group; this process is none.
        ::pthread_kill(::pthread_self(), SIGWINCH);
        // The program draws its picture again, at the new size: what the backend kept.
        const Testing::ScreenImage picture = Picture();
        SmallRect region{0, 0, static_cast<int16_t>(columns - 1), static_cast<int16_t>(rows - 1)};
        const bool ok = WriteConsoleOutputW(
            screen, picture.Cells().data(),
            {static_cast<int16_t>(columns), static_cast<int16_t>(rows)}, {0, 0}, &region);
        AfterDrawing();
        const std::string out = Sync("a resize");
        if (!ok) Terminal::Fail("a whole write after a resize failed");
        CheckSize();
        drawn = true;
        CheckShown("a resize", out);
    }

    void Release() {
        SetConsoleActiveScreenBuffer(GetStdHandle(kStdOutputHandle));
        active = false;
        Sync("SetConsoleActiveScreenBuffer(standard output)");
        if (vt.AlternateScreen()) Terminal::Fail("the terminal was not given back");
        if (!vt.CursorVisible()) Terminal::Fail("the terminal was given back without its cursor");
    }

    void Retake() {
        SetConsoleActiveScreenBuffer(screen);
        active = true;
        const std::string out = Sync("SetConsoleActiveScreenBuffer(screen)");
        if (!vt.AlternateScreen()) Terminal::Fail("the screen was not taken again");
        CheckShown("SetConsoleActiveScreenBuffer(screen)", out);
    }

    // Reads everything typed so far, up to a sentinel typed after CAN bytes that end whatever
    // sequence or string the typed bytes left open.
    void ReadAll() {
        terminal.Type(std::string(4, '\x18') + kSentinel);
        const size_t limit = 2 * (typedSinceRead + 5);
        for (size_t n = 0;; ++n) {
            if (n > limit)
                Terminal::Fail("more units read than the " + std::to_string(typedSinceRead) +
                               " bytes typed can make");
            if (GetWch() == kSentinel) break;
        }
        typedSinceRead = 0;
        Sync("GetWch");
    }

    void Poll() {
        for (short key : kPolledKeys) {
            const int16_t state = GetAsyncKeyState(key);
            if (state != 0 && state != 1) Terminal::Fail("a key state other than 0 or 1");
            if (state) break;
        }
        Sync("GetAsyncKeyState");
    }

    void Run(FuzzedDataProvider& in) {
        if (!active) Retake();
        Resize(kColumns, kRows);
        for (int op = 0; op < 48 && in.remaining_bytes() > 0; ++op) {
            switch (in.ConsumeIntegralInRange(0, 12)) {
                case 0:
                case 1:
                case 2:
                    Write(in);
                    break;
                case 3:
                    Cursor(in);
                    break;
                case 4:
                    Sleep(in.ConsumeIntegralInRange<uint32_t>(0, 3));
                    CheckSize();
                    Sync("Sleep");
                    break;
                case 5:
                    Poll();
                    break;
                case 6: {
                    int key = in.ConsumeIntegral<int>();
                    if (!IsPolledKey(key) && GetAsyncKeyState(key) != 0)
                        Terminal::Fail("a key that is never polled was reported");
                    Sync("GetAsyncKeyState");
                    break;
                }
                case 7:
                case 8: {
                    if (!active) break;  // the program's ordinary input: not the backend's
                    std::string bytes = in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 48));
                    for (char& c : bytes)
                        if (Forbidden(c)) c = 'x';
                    typedSinceRead += bytes.size();
                    terminal.Type(bytes);
                    break;
                }
                case 9:
                    if (active) ReadAll();
                    break;
                case 10:
                    FlushConsoleInputBuffer(GetStdHandle(kStdInputHandle));
                    Sync("FlushConsoleInputBuffer");
                    break;
                case 11:
                    Resize(in.ConsumeIntegralInRange(1, 120), in.ConsumeIntegralInRange(1, 40));
                    break;
                case 12:
                    if (active)
                        Release();
                    else
                        Retake();
                    break;
            }
        }
        if (!active) Retake();
        ReadAll();
    }
};

Fuzzer* fuzzer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Started with the first input, once libFuzzer's own signal handlers are in place: the
    // backend's handlers chain to them.
    if (!fuzzer) {
        fuzzer = new Fuzzer();
        fuzzer->Start();
    }
    FuzzedDataProvider in(data, size);
    fuzzer->Run(in);
    return 0;
}
