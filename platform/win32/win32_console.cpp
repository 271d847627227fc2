// The Windows console behind platform/console.h, its screen calls: each operation is a call of the
// Windows API with the arguments it was given, converted between our types and the Windows
// structures, except two that the toolkit makes at every paint. A whole grid written from its
// origin reaches the console as the runs of cells that changed since the last one (the console
// keeps the picture; sending all of it costs a millisecond or two a write under wine), and a
// cursor set as it already is makes no call. The keyboard calls are in win32_keyboard.cpp, which
// also hears which buffer is the toolkit's and when the console is given back (win32_backend.h).
#include <zavlin/platform/console.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/win32/win32_backend.h"
#include "platform/win32/windows_api.h"

namespace Zavlin::Console {
namespace {

// The cell grid goes to WriteConsoleOutputW as it is, without a copy per flush, so a CharInfo
// must be laid out exactly like a CHAR_INFO.
static_assert(sizeof(char16_t) == sizeof(WCHAR));
static_assert(sizeof(CharInfo) == sizeof(CHAR_INFO));
static_assert(alignof(CharInfo) == alignof(CHAR_INFO));
static_assert(offsetof(CharInfo, Char) == offsetof(CHAR_INFO, Char));
static_assert(offsetof(CharInfo, Attributes) == offsetof(CHAR_INFO, Attributes));
static_assert(std::is_same_v<Handle, HANDLE>);

static_assert(kGenericRead == GENERIC_READ && kGenericWrite == GENERIC_WRITE);
static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);
static_assert(kConsoleTextmodeBuffer == CONSOLE_TEXTMODE_BUFFER);
static_assert(kStdInputHandle == STD_INPUT_HANDLE);

COORD ToWindows(Coord c) { return COORD{c.X, c.Y}; }
Coord FromWindows(COORD c) { return Coord{c.X, c.Y}; }
SMALL_RECT ToWindows(const SmallRect& r) { return SMALL_RECT{r.Left, r.Top, r.Right, r.Bottom}; }
SmallRect FromWindows(const SMALL_RECT& r) { return SmallRect{r.Left, r.Top, r.Right, r.Bottom}; }

bool SameCell(const CharInfo& a, const CharInfo& b) {
    return a.Char == b.Char && a.Attributes == b.Attributes;
}

// What a screen buffer holds as far as this backend wrote it: the last whole grid, and the
// cursor as last set. Unknown (nothing remembered) until the first write, and again after the
// buffer was resized or made active.
struct Picture {
    HANDLE buffer = nullptr;
    Coord size{0, 0};
    std::vector<CharInfo> cells;  // empty: unknown
    SMALL_RECT written{};         // the rectangle the console reported for the whole grid
    std::optional<CursorInfo> cursor;
    std::optional<Coord> position;
    std::vector<std::u16string> clusters;  // the texts the grid's cluster references stand for
    std::vector<CharInfo> shown;           // a grid with references, as the console can show it
};

struct Pictures {
    std::mutex mutex;
    std::vector<Picture> list;
    Win32::WriteCounts counts;

    Picture& Of(HANDLE buffer) {
        for (Picture& p : list)
            if (p.buffer == buffer) return p;
        list.push_back(Picture{});
        list.back().buffer = buffer;
        return list.back();
    }
};

Pictures pictures;

BOOL Write(HANDLE console, const CharInfo* grid, Coord size, Coord from, SMALL_RECT* region) {
    const BOOL ok = ::WriteConsoleOutputW(console, reinterpret_cast<const CHAR_INFO*>(grid),
                                          ToWindows(size), ToWindows(from), region);
    ++pictures.counts.writes;
    if (ok && region)
        pictures.counts.cells += static_cast<uint64_t>(region->Right - region->Left + 1) *
                                 static_cast<uint64_t>(region->Bottom - region->Top + 1);
    return ok;
}

// Writes the cells of `grid` that differ from the picture, one call per run of changed cells
// in a row; the picture takes the grid. False (the picture forgotten) when a write fails.
bool WriteChanges(HANDLE console, Picture& picture, const CharInfo* grid) {
    const int width = picture.size.X;
    for (int y = 0; y < picture.size.Y; ++y) {
        const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(width);
        const CharInfo* row = grid + rowStart;
        CharInfo* kept = picture.cells.data() + rowStart;
        for (int x = 0; x < width;) {
            if (SameCell(row[x], kept[x])) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < width && !SameCell(row[end], kept[end])) ++end;
            SMALL_RECT region{static_cast<SHORT>(x), static_cast<SHORT>(y),
                              static_cast<SHORT>(end - 1), static_cast<SHORT>(y)};
            if (!Write(console, grid, picture.size,
                       Coord{static_cast<int16_t>(x), static_cast<int16_t>(y)}, &region)) {
                picture.cells.clear();
                return false;
            }
            std::copy(row + x, row + end, kept + x);
            x = end;
        }
    }
    return true;
}

// What the classic console shows for a cluster reference: a cell holds one UTF-16 unit, so a
// character outside the BMP becomes a replacement as wide as the character (U+FFFD, or the
// fullwidth question mark in both halves of a wide one), and a letter with combining marks its
// letter.
char16_t ShownUnit(const Picture& picture, const CharInfo& cell) {
    const auto i = static_cast<size_t>(cell.Char - kClusterFirst);
    const bool wide = (cell.Attributes & (kCommonLvbLeadingByte | kCommonLvbTrailingByte)) != 0;
    if (i < picture.clusters.size()) {
        const std::u16string& text = picture.clusters[i];
        if (!text.empty() && !IsClusterReference(text[0]) && !wide) return text[0];
    }
    return wide ? u'\uFF1F' : u'\uFFFD';
}

// The grid to hand to the console: `grid` itself, or, when it refers to cluster texts, a copy
// with every reference replaced by what the console can show.
const CharInfo* ShownGrid(Picture& picture, const CharInfo* grid, Coord size) {
    const size_t count = static_cast<size_t>(std::max<int>(size.X, 0)) *
                         static_cast<size_t>(std::max<int>(size.Y, 0));
    const CharInfo* end = grid + count;
    const CharInfo* first =
        std::find_if(grid, end, [](const CharInfo& cell) { return IsClusterReference(cell.Char); });
    if (first == end) return grid;
    picture.shown.assign(grid, end);
    for (auto it = picture.shown.begin() + (first - grid); it != picture.shown.end(); ++it)
        if (IsClusterReference(it->Char)) it->Char = ShownUnit(picture, *it);
    return picture.shown.data();
}

// Whether the process has a console at all: its active screen buffer opens.
bool HaveConsole() {
    const HANDLE active =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (active == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(active);
    return true;
}

// Why the last CreateConsoleScreenBuffer failed; empty after one that succeeded.
std::mutex problemMutex;
std::string problem;

void SetProblem(std::string text) {
    std::lock_guard lock(problemMutex);
    problem = std::move(text);
}

}  // namespace

Handle CreateConsoleScreenBuffer(uint32_t desiredAccess, uint32_t shareMode,
                                 const void* securityAttributes, uint32_t flags,
                                 void* screenBufferData) {
    HANDLE buffer = ::CreateConsoleScreenBuffer(
        desiredAccess, shareMode, static_cast<const SECURITY_ATTRIBUTES*>(securityAttributes),
        flags, screenBufferData);
    if (buffer == INVALID_HANDLE_VALUE) {
        // A program started without a console (detached, or from a service) has nowhere to draw.
        const DWORD error = ::GetLastError();
        SetProblem(HaveConsole()
                       ? "the console made no screen buffer (error " + std::to_string(error) + ")"
                       : "no console to draw in; start the program from a console window");
        return nullptr;
    }
    SetProblem({});
    {
        // A handle closed past these calls may come back for the new buffer.
        std::lock_guard lock(pictures.mutex);
        std::erase_if(pictures.list, [buffer](const Picture& p) { return p.buffer == buffer; });
    }
    Win32::BufferMade(buffer);
    return buffer;
}

std::string GetLastConsoleError() {
    std::lock_guard lock(problemMutex);
    return problem;
}

bool SetConsoleActiveScreenBuffer(Handle console) {
    if (!::SetConsoleActiveScreenBuffer(console)) return false;
    Win32::ForgetPicture(console);
    Win32::BufferShown(console);
    return true;
}

bool CloseHandle(Handle object) {
    Win32::BufferClosing(object);
    {
        std::lock_guard lock(pictures.mutex);
        std::erase_if(pictures.list, [object](const Picture& p) { return p.buffer == object; });
    }
    return ::CloseHandle(object) != FALSE;
}

bool GetConsoleScreenBufferInfo(Handle console, ScreenBufferInfo* info) {
    CONSOLE_SCREEN_BUFFER_INFO windows{};
    const BOOL ok = ::GetConsoleScreenBufferInfo(console, info ? &windows : nullptr);
    if (info && ok) {
        info->dwSize = FromWindows(windows.dwSize);
        info->dwCursorPosition = FromWindows(windows.dwCursorPosition);
        info->wAttributes = windows.wAttributes;
        info->srWindow = FromWindows(windows.srWindow);
        info->dwMaximumWindowSize = FromWindows(windows.dwMaximumWindowSize);
    }
    return ok != FALSE;
}

bool GetConsoleCursorInfo(Handle console, CursorInfo* info) {
    CONSOLE_CURSOR_INFO windows{};
    const BOOL ok = ::GetConsoleCursorInfo(console, info ? &windows : nullptr);
    if (info && ok) {
        info->dwSize = windows.dwSize;
        info->bVisible = windows.bVisible != FALSE;
    }
    return ok != FALSE;
}

bool SetConsoleCursorInfo(Handle console, const CursorInfo* info) {
    std::lock_guard lock(pictures.mutex);
    Picture& picture = pictures.Of(console);
    if (info && picture.cursor && picture.cursor->dwSize == info->dwSize &&
        picture.cursor->bVisible == info->bVisible)
        return true;
    CONSOLE_CURSOR_INFO windows{};
    if (info) windows = CONSOLE_CURSOR_INFO{info->dwSize, info->bVisible ? TRUE : FALSE};
    ++pictures.counts.cursorCalls;
    const bool ok = ::SetConsoleCursorInfo(console, info ? &windows : nullptr) != FALSE;
    if (ok && info)
        picture.cursor = *info;
    else
        picture.cursor.reset();
    return ok;
}

bool SetConsoleCursorPosition(Handle console, Coord position) {
    std::lock_guard lock(pictures.mutex);
    Picture& picture = pictures.Of(console);
    if (picture.position == position) return true;
    ++pictures.counts.cursorCalls;
    const bool ok = ::SetConsoleCursorPosition(console, ToWindows(position)) != FALSE;
    if (ok)
        picture.position = position;
    else
        picture.position.reset();
    return ok;
}

bool SetConsoleTextAttribute(Handle console, uint16_t attribute) {
    return ::SetConsoleTextAttribute(console, attribute) != FALSE;
}

bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion) {
    std::lock_guard lock(pictures.mutex);
    Picture& picture = pictures.Of(console);
    if (buffer) buffer = ShownGrid(picture, buffer, bufferSize);
    const bool wholeGrid = buffer && writeRegion && bufferSize.X > 0 && bufferSize.Y > 0 &&
                           bufferCoord == Coord{0, 0} && writeRegion->Left == 0 &&
                           writeRegion->Top == 0 && writeRegion->Right == bufferSize.X - 1 &&
                           writeRegion->Bottom == bufferSize.Y - 1;
    if (wholeGrid && !picture.cells.empty() && picture.size == bufferSize) {
        if (!WriteChanges(console, picture, buffer)) return false;
        // What the console reported for the whole grid, which it would report again.
        *writeRegion = FromWindows(picture.written);
        return true;
    }
    SMALL_RECT region{};
    if (writeRegion) region = ToWindows(*writeRegion);
    const BOOL ok =
        Write(console, buffer, bufferSize, bufferCoord, writeRegion ? &region : nullptr);
    // The console reports the rectangle it actually wrote through the same argument.
    if (writeRegion && ok) *writeRegion = FromWindows(region);
    // Any other write leaves the picture unknown until the next whole grid.
    picture.cells.clear();
    if (wholeGrid && ok) {
        picture.size = bufferSize;
        picture.cells.assign(
            buffer, buffer + static_cast<size_t>(bufferSize.X) * static_cast<size_t>(bufferSize.Y));
        picture.written = region;
    }
    return ok != FALSE;
}

bool WriteConsoleClusters(Handle console, const char16_t* text, const uint32_t* ends,
                          uint32_t count) {
    std::lock_guard lock(pictures.mutex);
    Picture& picture = pictures.Of(console);
    std::vector<std::u16string> clusters;
    clusters.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t from = i == 0 ? 0 : ends[i - 1];
        clusters.emplace_back(text + from, text + ends[i]);
    }
    // A text changed under a number the console may show: the next grid is written whole.
    const bool kept =
        clusters.size() >= picture.clusters.size() &&
        std::equal(picture.clusters.begin(), picture.clusters.end(), clusters.begin());
    if (!kept) picture.cells.clear();
    picture.clusters = std::move(clusters);
    return true;
}

}  // namespace Zavlin::Console

namespace Zavlin::Win32 {

using Console::pictures;

void ForgetPicture(HANDLE buffer) {
    std::lock_guard lock(pictures.mutex);
    for (Console::Picture& p : pictures.list) {
        if (p.buffer != buffer) continue;
        p.cells.clear();
        p.cursor.reset();
        p.position.reset();
    }
}

WriteCounts Counts() {
    std::lock_guard lock(pictures.mutex);
    return pictures.counts;
}

}  // namespace Zavlin::Win32
