// Runs a program in this process's console and returns its exit code. Started as the console's
// first program (wineconsole zavlin-console-launcher ...), it lets a test outside the console
// look at the screen while the program runs.
//   zavlin-console-launcher CONTROL-DIR [--inherit] PROGRAM [ARGUMENT...]
// In CONTROL-DIR (a Windows path):
//   output.txt     the program's standard output and error (its input stays the console); with
//                  --inherit the program has this console's standard handles instead, as a
//                  program started from a shell has, and output.txt stays empty
//   dump.request   while this file exists, the launcher runs zavlin-console-reader (from its own
//                  folder) into screen.txt and then deletes the request
//   exit-code      the program's exit code, written when it has ended
//   modes-before   the console's input mode and its active buffer's output mode (hex) before the
//   modes-after    program started and after it ended
//   hold           while this file exists after the program has ended (60 s at most), the
//                  launcher keeps the console open and serves dump requests, so that the screen
//                  the program left can be read
#include <cstdio>
#include <string>

#include "platform/win32/windows_api.h"

namespace {

// Quotes one argument so that the C run-time of the child splits it back out unchanged.
std::wstring Quote(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring own(path, n);
    const size_t slash = own.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : own.substr(0, slash + 1);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Starts a program in this console; returns 0 or the error of CreateProcessW.
DWORD Start(std::wstring commandLine, const STARTUPINFOW& startup, BOOL inheritHandles,
            PROCESS_INFORMATION* process) {
    STARTUPINFOW copy = startup;
    // No CREATE_NEW_CONSOLE, no DETACHED_PROCESS: the child shares this console.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, 0, nullptr,
                        nullptr, &copy, process))
        return GetLastError();
    return 0;
}

void DumpScreen(const std::wstring& reader, const std::wstring& control) {
    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    PROCESS_INFORMATION process{};
    if (Start(Quote(reader) + L" " + Quote(control + L"\\screen.txt"), startup, FALSE, &process) ==
        0) {
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    DeleteFileW((control + L"\\dump.request").c_str());
}

// "INPUT OUTPUT\n": the console's input mode and its active buffer's output mode, in hex.
std::string Modes() {
    DWORD input = 0, output = 0;
    HANDLE keyboard =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const bool known = keyboard != INVALID_HANDLE_VALUE && screen != INVALID_HANDLE_VALUE &&
                       GetConsoleMode(keyboard, &input) && GetConsoleMode(screen, &output);
    if (keyboard != INVALID_HANDLE_VALUE) CloseHandle(keyboard);
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    if (!known) return "unknown\n";
    char text[40];
    std::snprintf(text, sizeof text, "%lx %lx\n", input, output);
    return text;
}

}  // namespace

// Ctrl+C and Ctrl+Break are for the program: the launcher stays to report how it ended. (A
// handler, unlike ignoring them, is not passed on to the program.)
static BOOL WINAPI KeepRunning(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

int wmain(int argc, wchar_t** argv) {
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    const bool inherit = argc >= 3 && std::wstring(argv[2]) == L"--inherit";
    const int first = inherit ? 3 : 2;
    if (argc <= first) {
        std::fprintf(stderr,
                     "usage: zavlin-console-launcher CONTROL-DIR [--inherit] PROGRAM "
                     "[ARGUMENT...]\n");
        return 2;
    }
    const std::wstring control = argv[1];
    // A title of its own lets the driver find this console's window among others.
    SetConsoleTitleW((L"zavlin-console " + control).c_str());
    std::wstring commandLine = Quote(argv[first]);
    for (int i = first + 1; i < argc; ++i) commandLine += L" " + Quote(argv[i]);

    SECURITY_ATTRIBUTES inheritable{static_cast<DWORD>(sizeof inheritable), nullptr, TRUE};
    HANDLE output = CreateFileW((control + L"\\output.txt").c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "zavlin-console-launcher: cannot create %ls\\output.txt\n",
                     control.c_str());
        return 3;
    }
    // The console's input, opened afresh so that the handle is certainly inheritable.
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    if (!inherit) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION child{};
    WriteText(control + L"\\modes-before", Modes());
    // Inheriting, the child's standard handles are this console's own, as a shell passes them on.
    if (const DWORD error = Start(commandLine, startup, TRUE, &child)) {
        std::fprintf(stderr, "zavlin-console-launcher: cannot start %ls (error %lu)\n", argv[first],
                     error);
        WriteText(control + L"\\exit-code", "start-failed\n");
        return 3;
    }
    CloseHandle(output);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    CloseHandle(child.hThread);

    const std::wstring reader = OwnFolder() + L"zavlin-console-reader.exe";
    const std::wstring request = control + L"\\dump.request";
    while (WaitForSingleObject(child.hProcess, 20) == WAIT_TIMEOUT)
        if (Exists(request)) DumpScreen(reader, control);

    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    WriteText(control + L"\\modes-after", Modes());
    WriteText(control + L"\\exit-code", std::to_string(code) + "\n");
    const std::wstring hold = control + L"\\hold";
    for (int i = 0; i < 3000 && Exists(hold); ++i) {
        if (Exists(request)) DumpScreen(reader, control);
        Sleep(20);
    }
    return static_cast<int>(code);
}
