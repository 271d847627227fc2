// The Windows console behind platform/console.h, its screen calls: each operation is a call of the
// Windows API with the arguments it was given, converted between our types and the Windows
// structures, except two that the toolkit makes at every paint. A whole grid written from its
// origin reaches the console as the runs of cells that changed since the last one (the console
// keeps the picture; sending all of it costs a millisecond or two a write under wine), and a
// cursor set as it already is makes no call. While input is already waiting (a paste, keys typed
// ahead) a whole grid and the cursor are held back instead, for a short while at most: the input
// is handled first, and the picture it leaves goes to the console before the input side waits
// (SendHeldBack). The keyboard calls are in win32_keyboard.cpp, which also hears which buffer is
// the toolkit's and when the console is given back (win32_backend.h).
#include <zavlin/platform/console.h>
#include <zavlin/platform/palette.h>

#include <algorithm>
#include <chrono>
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

size_t CellCount(Coord size) { return static_cast<size_t>(size.X) * static_cast<size_t>(size.Y); }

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
    // Held back while input waits: the last whole grid (empty: none) and the cursor set after it.
    std::vector<CharInfo> heldGrid;
    std::optional<CursorInfo> heldCursor;
    std::optional<Coord> heldPosition;
    std::chrono::steady_clock::time_point sent;  // when a grid last reached the console
    std::vector<std::u16string> clusters;   // the texts the grid's cluster references stand for
    std::vector<CharInfo> shown;            // a grid with references, as the console can show it
    std::vector<CellStyle> styles;          // the styles the grid's style references stand for
    std::vector<uint16_t> styleAttributes;  // each style as the nearest attribute of the sixteen
};

// How long a grid may be held back while input keeps coming: the screen still follows a long
// paste a few times a second.
constexpr auto kHoldAtMost = std::chrono::milliseconds(100);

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

bool SetCursorInfoNow(HANDLE console, Picture& picture, const CursorInfo* info) {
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

bool SetCursorPositionNow(HANDLE console, Picture& picture, Coord position) {
    if (picture.position == position) return true;
    ++pictures.counts.cursorCalls;
    const bool ok = ::SetConsoleCursorPosition(console, ToWindows(position)) != FALSE;
    if (ok)
        picture.position = position;
    else
        picture.position.reset();
    return ok;
}

// What was held back of `picture`, sent: the grid's changes, then the cursor. False when the
// console refused a call.
bool SendHeld(Picture& picture) {
    bool ok = true;
    if (!picture.heldGrid.empty()) {
        ok =
            picture.cells.empty() || WriteChanges(picture.buffer, picture, picture.heldGrid.data());
        picture.heldGrid.clear();
        picture.sent = std::chrono::steady_clock::now();
    }
    if (picture.heldCursor) {
        const CursorInfo info = *picture.heldCursor;
        picture.heldCursor.reset();
        ok = SetCursorInfoNow(picture.buffer, picture, &info) && ok;
    }
    if (picture.heldPosition) {
        const Coord position = *picture.heldPosition;
        picture.heldPosition.reset();
        ok = SetCursorPositionNow(picture.buffer, picture, position) && ok;
    }
    return ok;
}

bool Holding(const Picture& picture) { return !picture.heldGrid.empty(); }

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

// A style as the classic console can show it: the nearest of its sixteen colours (its own text
// and background colours light grey on black), swapped for reverse video.
uint16_t NearestAttribute(const CellStyle& style) {
    const auto nearest = [](ColorValue c, Palette::Rgb fallback) {
        if ((c & 0xFF000000u) == kColorKindAnsi) return static_cast<uint16_t>(c & 0x0Fu);
        return static_cast<uint16_t>(Palette::NearestOf16(
            Palette::ToRgb(c, Palette::kWindowsConsole16, fallback), Palette::kWindowsConsole16));
    };
    uint16_t fg = nearest(style.foreground, Palette::kWindowsConsole16[7]);
    uint16_t bg = nearest(style.background, Palette::kWindowsConsole16[0]);
    if (style.flags & kStyleReverse) std::swap(fg, bg);
    return static_cast<uint16_t>(fg | (bg << 4));
}

// What the console shows for a cell's attribute: a style reference as its nearest attribute.
uint16_t ShownAttributes(const Picture& picture, uint16_t attributes) {
    if (!IsStyleReference(attributes)) return attributes;
    const size_t i = attributes & 0xFFu;
    const uint16_t colours = i < picture.styleAttributes.size() ? picture.styleAttributes[i] : 0x07;
    return static_cast<uint16_t>((attributes & (kCommonLvbLeadingByte | kCommonLvbTrailingByte)) |
                                 colours);
}

// The grid to hand to the console: `grid` itself, or, when it refers to cluster texts or styles,
// a copy with every reference replaced by what the console can show.
const CharInfo* ShownGrid(Picture& picture, const CharInfo* grid, Coord size) {
    const size_t count = static_cast<size_t>(std::max<int>(size.X, 0)) *
                         static_cast<size_t>(std::max<int>(size.Y, 0));
    const CharInfo* end = grid + count;
    const CharInfo* first = std::find_if(grid, end, [](const CharInfo& cell) {
        return IsClusterReference(cell.Char) || IsStyleReference(cell.Attributes);
    });
    if (first == end) return grid;
    picture.shown.assign(grid, end);
    for (auto it = picture.shown.begin() + (first - grid); it != picture.shown.end(); ++it) {
        if (IsClusterReference(it->Char)) it->Char = ShownUnit(picture, *it);
        it->Attributes = ShownAttributes(picture, it->Attributes);
    }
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

bool WriteConsoleStyles(Handle console, const CellStyle* styles, uint32_t count) {
    std::lock_guard lock(pictures.mutex);
    Picture& picture = pictures.Of(console);
    // A style changed under a number the console may show: the next grid is written whole.
    const bool kept = count >= picture.styles.size() &&
                      std::equal(picture.styles.begin(), picture.styles.end(), styles);
    if (!kept) picture.cells.clear();
    picture.styles.assign(styles, styles + count);
    picture.styleAttributes.clear();
    for (const CellStyle& style : picture.styles)
        picture.styleAttributes.push_back(NearestAttribute(style));
    return true;
}

}  // namespace Zavlin::Console

namespace Zavlin::Win32 {

void Say(const std::wstring& what) {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, std::min<DWORD>(length, MAX_PATH));
    name = name.substr(name.find_last_of(L"\\/") + 1);
    const std::wstring line = name + L": " + what + L"\r\n";
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    bool told = false;
    if (error && error != INVALID_HANDLE_VALUE) {
        const int bytes = ::WideCharToMultiByte(
            CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
        if (bytes > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                  text.data(), bytes, nullptr, nullptr);
        DWORD written = 0;
        told =
            bytes > 0 &&
            ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
    }
    if (!told) ::OutputDebugStringW(line.c_str());
}

}  // namespace Zavlin::Win32

namespace Zavlin::Console {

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
    if (!::SetConsoleActiveScreenBuffer(console)) {
        // The toolkit's buffer that cannot be shown: it would draw where nobody sees it.
        if (Win32::IsToolkitBuffer(console)) Win32::Fail("SetConsoleActiveScreenBuffer");
        return false;
    }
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
    if (!ok) {
        const DWORD error = ::GetLastError();
        if (Win32::IsToolkitBuffer(console))
            Win32::SayFailedOnce("GetConsoleScreenBufferInfo", error,
                                 L"the toolkit draws at the size it knew");
        ::SetLastError(error);
    }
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

namespace {

// A cursor call on the toolkit's buffer that failed is said once; the screen goes on without it.
bool Told(bool ok, Handle console, const char* call, const wchar_t* consequence) {
    if (ok) return true;
    const DWORD error = ::GetLastError();
    if (Win32::IsToolkitBuffer(console)) Win32::SayFailedOnce(call, error, consequence);
    ::SetLastError(error);
    return false;
}

}  // namespace

bool SetConsoleCursorInfo(Handle console, const CursorInfo* info) {
    bool ok = false;
    {
        std::lock_guard lock(pictures.mutex);
        Picture& picture = pictures.Of(console);
        // Behind a held-back grid: it goes with it.
        if (info && Holding(picture)) {
            picture.heldCursor = *info;
            return true;
        }
        picture.heldCursor.reset();
        ok = SetCursorInfoNow(console, picture, info);
    }
    return Told(ok, console, "SetConsoleCursorInfo",
                L"the cursor may be shown or hidden other than the program asks");
}

bool SetConsoleCursorPosition(Handle console, Coord position) {
    bool ok = false;
    {
        std::lock_guard lock(pictures.mutex);
        Picture& picture = pictures.Of(console);
        if (Holding(picture)) {
            picture.heldPosition = position;
            return true;
        }
        picture.heldPosition.reset();
        ok = SetCursorPositionNow(console, picture, position);
    }
    return Told(ok, console, "SetConsoleCursorPosition",
                L"the cursor may stand elsewhere than the focus");
}

bool SetConsoleTextAttribute(Handle console, uint16_t attribute) {
    return ::SetConsoleTextAttribute(console, attribute) != FALSE;
}

namespace {

bool WriteLocked(Handle console, const CharInfo* buffer, Coord bufferSize, Coord bufferCoord,
                 SmallRect* writeRegion, bool wholeGrid, bool inputWaiting) {
    Picture& picture = pictures.Of(console);
    if (buffer) buffer = ShownGrid(picture, buffer, bufferSize);
    if (wholeGrid && !picture.cells.empty() && picture.size == bufferSize) {
        const auto now = std::chrono::steady_clock::now();
        if (inputWaiting && now - picture.sent < kHoldAtMost) {
            picture.heldGrid.assign(buffer, buffer + picture.cells.size());
            *writeRegion = FromWindows(picture.written);
            return true;
        }
        // This grid replaces a held one; the cursor set after that one follows this one.
        picture.heldGrid.clear();
        picture.sent = now;
        if (!WriteChanges(console, picture, buffer)) return false;
        SendHeld(picture);
        // What the console reported for the whole grid, which it would report again.
        *writeRegion = FromWindows(picture.written);
        return true;
    }
    // Whatever was held back comes before this write.
    SendHeld(picture);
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
        picture.cells.assign(buffer, buffer + CellCount(bufferSize));
        picture.written = region;
        picture.sent = std::chrono::steady_clock::now();
    }
    return ok != FALSE;
}

}  // namespace

bool WriteConsoleOutputW(Handle console, const CharInfo* buffer, Coord bufferSize,
                         Coord bufferCoord, SmallRect* writeRegion) {
    // Asked first: the input side's lock is never taken inside the screen calls' one.
    const bool inputWaiting = Win32::InputWaiting();
    const bool wholeGrid = buffer && writeRegion && bufferSize.X > 0 && bufferSize.Y > 0 &&
                           bufferCoord == Coord{0, 0} && writeRegion->Left == 0 &&
                           writeRegion->Top == 0 && writeRegion->Right == bufferSize.X - 1 &&
                           writeRegion->Bottom == bufferSize.Y - 1;
    bool ok = false;
    {
        std::lock_guard lock(pictures.mutex);
        ok = WriteLocked(console, buffer, bufferSize, bufferCoord, writeRegion, wholeGrid,
                         inputWaiting);
    }
    // The toolkit's picture that cannot reach the console: nothing the program does is seen. The
    // console goes back to the program, and the toolkit throws what GetLastConsoleError says.
    if (!ok && wholeGrid) {
        const DWORD error = ::GetLastError();
        if (Win32::IsToolkitBuffer(console))
            SetProblem(Win32::GiveBackAfterFailure("WriteConsoleOutputW", error));
        ::SetLastError(error);
    }
    return ok;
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
        // A grid held back for the old picture would be only partly sent: the next whole grid
        // goes in full anyway. A held cursor still goes.
        p.heldGrid.clear();
    }
}

void SendHeldBack() {
    std::lock_guard lock(pictures.mutex);
    for (Console::Picture& p : pictures.list) Console::SendHeld(p);
}

WriteCounts Counts() {
    std::lock_guard lock(pictures.mutex);
    return pictures.counts;
}

}  // namespace Zavlin::Win32
