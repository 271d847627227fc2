// Dumps the active screen buffer of the console this program runs in to a file, so that a test
// outside the console can see what is on the screen.
//   zavlin-console-reader OUTPUT-FILE
// The file is UTF-8:
//   window LEFT TOP RIGHT BOTTOM
//   cursor X Y VISIBLE SIZE
//   foreground ACTIVE         1 when the console's window is the desktop's foreground window,
//                             the one that keys typed on the display go to
//   text                      then one line per row of the window
//   attributes                then one line per row: two hex digits per cell
// It is written beside OUTPUT-FILE first and then renamed, so a reader never sees half of it.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/utf8.h"

namespace {

using Zavlin::Testing::Utf8;

int Fail(const char* what) {
    std::fprintf(stderr, "zavlin-console-reader: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zavlin-console-reader OUTPUT-FILE\n");
        return 2;
    }
    // CONOUT$ is always the console's active screen buffer, whoever created it.
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) return Fail("opening CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return Fail("GetConsoleScreenBufferInfo");
    CONSOLE_CURSOR_INFO cursor{};
    if (!GetConsoleCursorInfo(screen, &cursor)) return Fail("GetConsoleCursorInfo");

    const SMALL_RECT window = info.srWindow;
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    std::vector<CHAR_INFO> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    SMALL_RECT region = window;
    if (!ReadConsoleOutputW(screen, cells.data(),
                            COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                            COORD{0, 0}, &region))
        return Fail("ReadConsoleOutputW");
    CloseHandle(screen);

    std::string out;
    char line[128];
    const bool foreground =
        GetConsoleWindow() != nullptr && GetConsoleWindow() == GetForegroundWindow();
    std::snprintf(
        line, sizeof line, "window %d %d %d %d\ncursor %d %d %d %lu\nforeground %d\ntext\n",
        window.Left, window.Top, window.Right, window.Bottom, info.dwCursorPosition.X,
        info.dwCursorPosition.Y, cursor.bVisible ? 1 : 0, cursor.dwSize, foreground ? 1 : 0);
    out += line;
    for (int y = 0; y < height; ++y) {
        std::u16string row;
        for (int x = 0; x < width; ++x)
            row.push_back(static_cast<char16_t>(
                cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                    .Char.UnicodeChar));
        out += Utf8(row) + "\n";
    }
    out += "attributes\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::snprintf(
                line, sizeof line, "%02x",
                cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]
                        .Attributes &
                    0xFF);
            out += line;
        }
        out += "\n";
    }

    const std::wstring target = argv[1];
    const std::wstring partial = target + L".partial";
    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("creating the output file");
    DWORD written = 0;
    const BOOL ok = WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != out.size()) return Fail("writing the output file");
    if (!MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return Fail("renaming the output file");
    return 0;
}
