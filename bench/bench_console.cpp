#include "bench_console.h"

#include <fcntl.h>
#include <unistd.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/frame_encoder.h"
#include "platform/terminal/write_region.h"

namespace Zavlin::BenchConsole {
namespace {

struct State {
    std::mutex mutex;
    Console::Coord size{80, 25};
    std::vector<Console::CharInfo> picture;
    Terminal::FrameEncoder encoder;
    Console::CursorInfo cursorInfo{25, true};
    std::string out;
    size_t sent = 0;
    int sink = -1;
};

State& state() {
    static State s;
    return s;
}

void Send(State& s) {
    s.sent += s.out.size();
    for (size_t done = 0; done < s.out.size();) {
        const ssize_t n = ::write(s.sink, s.out.data() + done, s.out.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    s.out.clear();
}

char screenToken;

}  // namespace

void Start(int columns, int rows) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.size = {static_cast<int16_t>(columns), static_cast<int16_t>(rows)};
    s.picture.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows),
                     Console::CharInfo{u' ', 7});
    s.encoder.SetTerminalSize(columns, rows);
    s.encoder.Invalidate();
    s.sent = 0;
    if (s.sink < 0) s.sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}

void ForgetTerminal() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.encoder.Invalidate();
}

size_t TakeSentBytes() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.sent, 0);
}

}  // namespace Zavlin::BenchConsole

namespace Zavlin::Console {

using BenchConsole::state;

Handle CreateConsoleScreenBuffer(uint32_t, uint32_t, const void*, uint32_t, void*) {
    return &BenchConsole::screenToken;
}

std::string GetLastConsoleError() { return {}; }

bool SetConsoleActiveScreenBuffer(Handle) { return true; }
bool CloseHandle(Handle) { return true; }

bool GetConsoleScreenBufferInfo(Handle, ScreenBufferInfo* info) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    info->dwSize = s.size;
    info->dwCursorPosition = {0, 0};
    info->wAttributes = 7;
    info->srWindow = {0, 0, static_cast<int16_t>(s.size.X - 1), static_cast<int16_t>(s.size.Y - 1)};
    info->dwMaximumWindowSize = s.size;
    return true;
}

bool GetConsoleCursorInfo(Handle, CursorInfo* info) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    *info = s.cursorInfo;
    return true;
}

bool SetConsoleCursorInfo(Handle, const CursorInfo* info) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.cursorInfo = *info;
    s.encoder.SetCursorVisible(info->bVisible, s.out);
    BenchConsole::Send(s);
    return true;
}

bool SetConsoleCursorPosition(Handle, Coord position) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.encoder.SetCursorPosition(position.X, position.Y, s.out);
    BenchConsole::Send(s);
    return true;
}

bool SetConsoleTextAttribute(Handle, uint16_t) { return true; }

// As the terminal backend writes the grid: the rows into the picture, then the picture encoded.
bool WriteConsoleClusters(Handle, const char16_t* text, const uint32_t* ends, uint32_t count) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.encoder.SetClusters(text, ends, count);
    return true;
}

bool WriteConsoleStyles(Handle, const CellStyle* styles, uint32_t count) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.encoder.SetStyles(styles, count);
    return true;
}

bool WriteConsoleOutputW(Handle, const CharInfo* buffer, Coord bufferSize, Coord bufferCoord,
                         SmallRect* writeRegion) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!buffer || !writeRegion) return false;
    const auto written = Terminal::CopyRegion(s.picture.data(), s.size, buffer, bufferSize,
                                              bufferCoord, *writeRegion);
    if (!written) return false;
    *writeRegion = *written;
    s.encoder.EncodeFrame(s.picture.data(), s.size.X, s.size.Y, s.out);
    BenchConsole::Send(s);
    return true;
}

void Sleep(uint32_t) {}
int16_t GetAsyncKeyState(int) { return 0; }
Handle GetStdHandle(uint32_t) { return nullptr; }
bool FlushConsoleInputBuffer(Handle) { return true; }
// Nothing is ever typed: an edit would end at once.
int GetWch() { return 13; }
bool KbHit() { return true; }
bool ReadInputEvent(InputEvent*) { return false; }
bool TakeReportedPress(InputEvent*) { return false; }
bool SetClipboardText(const char16_t*, size_t) { return false; }
bool GetClipboardText(std::u16string*) { return false; }
void SetInterruptAsInput(bool) {}
void SetSuspendAsInput(bool) {}
void Wake() {}
void HoldProgramOutput(bool) {}
uint64_t GetTickCount64() { return 0; }

}  // namespace Zavlin::Console
