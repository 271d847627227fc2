// What the demonstration costs on a Windows console: the cells and calls that reach the console
// for each move in the menu bar and in an open menu, and how long a long paste of many lines into
// the main edit box takes until every character is in the box (each line break a blank). The keys
// are input records written into the program's own console, as the console writes them for keys
// pressed and for text pasted (a key press and release per character).
//   zavlin-win32-bench [CHARACTERS]       (default 100000)
// Prints the figures on the standard output; exits with 1 when a step does not show what it
// should within its time.
#include <zavlin/components/application.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "demo.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/windows_api.h"

namespace {

using Clock = std::chrono::steady_clock;
using Zavlin::Win32::WriteCounts;

constexpr uint16_t kFocus = 0xEC;
constexpr auto kStepLimit = std::chrono::seconds(60);

// The processor time the paste may take: twice 72 µs a character (in wine's console on a loaded
// machine, 100 000 characters took 7.2 s of CPU, 20 000 took 1.5 s), and never less than a
// second. A typed character whose cost grows with the text's length (100 000 characters in 90 s)
// fails it well before 50 000 characters.
constexpr double kCpuSecondsPerCharacter = 2 * 72e-6;
constexpr double kLeastCpuSeconds = 1.0;

// The processor time this process has used, user and kernel, in seconds.
double ProcessCpuSeconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) * 1e-7;  // 100 ns units
}

// The key-down and key-up records of one key; `unit` is the character it types (0: none).
void AddKey(std::vector<INPUT_RECORD>& out, WORD vk, char16_t unit, DWORD state = 0) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = TRUE;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(::MapVirtualKeyW(vk, 0 /* MAPVK_VK_TO_VSC */));
    r.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(unit);
    r.Event.KeyEvent.dwControlKeyState = state;
    out.push_back(r);
    r.Event.KeyEvent.bKeyDown = FALSE;
    out.push_back(r);
}

// A character as the console pastes it: the key that types it, with Shift for a capital, or
// VK_PACKET for a character of no key. The keys are those of a US keyboard whatever the display's
// keyboard map says (the console sessions bind other characters to spare keys).
void AddCharacter(std::vector<INPUT_RECORD>& out, char16_t unit) {
    if (unit >= u'a' && unit <= u'z') {
        AddKey(out, static_cast<WORD>(unit - u'a' + 'A'), unit);
    } else if (unit >= u'A' && unit <= u'Z') {
        AddKey(out, static_cast<WORD>(unit), unit, SHIFT_PRESSED);
    } else if (unit >= u'0' && unit <= u'9') {
        AddKey(out, static_cast<WORD>(unit), unit);
    } else if (unit == u' ') {
        AddKey(out, VK_SPACE, unit);
    } else if (unit == u'\r') {
        AddKey(out, VK_RETURN, unit);
    } else if (unit == u'.') {
        AddKey(out, VK_OEM_PERIOD, unit);
    } else if (unit == u',') {
        AddKey(out, VK_OEM_COMMA, unit);
    } else {
        AddKey(out, VK_PACKET, unit);
    }
}

// Writes the records in order; how many the console took (all of them unless it refused some).
size_t Write(HANDLE input, const std::vector<INPUT_RECORD>& records) {
    size_t done = 0;
    while (done < records.size()) {
        const auto n = static_cast<DWORD>(std::min<size_t>(records.size() - done, 4096));
        DWORD written = 0;
        if (!::WriteConsoleInputW(input, records.data() + done, n, &written) || written == 0) break;
        done += written;
    }
    return done;
}

// The pasted text: lines of letters, digits, punctuation, blanks and a few Czech letters. It
// ends with a character: a line break at the very end of a paste is an Enter.
std::u16string PasteText(size_t count) {
    const std::u16string line = u"Příliš žluťoučký kůň úpěl ďábelské ódy, 0123456789 ABC xyz.\r";
    std::u16string text;
    text.reserve(count);
    while (text.size() < count) text += line;
    text.resize(count);
    if (!text.empty() && text.back() == u'\r') text.back() = u'.';
    return text;
}

// What the edit box holds after the paste: each line break a blank.
std::u16string InTheBox(std::u16string text) {
    for (char16_t& unit : text)
        if (unit == u'\r') unit = u' ';
    return text;
}

WriteCounts Since(const WriteCounts& before) {
    const WriteCounts now = Zavlin::Win32::Counts();
    return {now.writes - before.writes, now.cells - before.cells,
            now.cursorCalls - before.cursorCalls};
}

// The steps, run one after another from a timer on the loop's thread: each writes its keys once
// and is done when `done` holds on the grid the loop painted.
struct Step {
    std::string name;
    std::vector<INPUT_RECORD> keys;
    std::function<bool()> done;
    bool measured = true;
};

}  // namespace

int main(int argc, char** argv) {
    const size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const HANDLE input =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "zavlin-win32-bench: no console input\n");
        return 1;
    }
    Zavlin::Application app;
    Zavlin::Demo::DemoObjects* demo = Zavlin::Demo::BuildDemo(&app);
    Zavlin::ScreenBuffer* screen = app.GetScreenBuffer();
    const auto width = static_cast<size_t>(screen->GetGridWidth());
    const auto focused = [screen](size_t x, size_t y) {
        return screen->GetCells()[y * static_cast<size_t>(screen->GetGridWidth()) + x].Attributes ==
               kFocus;
    };

    // The bar's entries: " Soubor " from column 0, " Zobrazit " from 8, " Možnosti " from 18;
    // the open menu's items on rows 2 to 4 from column 1.
    std::vector<Step> steps;
    const auto key = [](WORD vk, char16_t unit = 0) {
        std::vector<INPUT_RECORD> r;
        AddKey(r, vk, unit);
        return r;
    };
    steps.push_back({"bar: Right to Zobrazit", key(VK_RIGHT), [&] { return focused(8, 0); }});
    steps.push_back({"bar: Right to Možnosti", key(VK_RIGHT), [&] { return focused(18, 0); }});
    steps.push_back({"bar: Left to Zobrazit", key(VK_LEFT), [&] { return focused(8, 0); }});
    steps.push_back({"bar: Right to Možnosti", key(VK_RIGHT), [&] { return focused(18, 0); }});
    steps.push_back(
        {"menu: Enter opens it", key(VK_RETURN, u'\r'), [&] { return focused(1, 2); }, false});
    steps.push_back({"menu: Down to Nabídka 2", key(VK_DOWN), [&] { return focused(1, 3); }});
    steps.push_back({"menu: Down to Nabídka 3", key(VK_DOWN), [&] { return focused(1, 4); }});
    steps.push_back({"menu: Up to Nabídka 2", key(VK_UP), [&] { return focused(1, 3); }});
    steps.push_back({"menu: Escape closes it", key(VK_ESCAPE, u'\x1b'),
                     [&] { return !focused(1, 3) && focused(18, 0); }, false});
    // Left, Left to Soubor, Tab to the check box, Tab to the edit box, Enter opens it.
    std::vector<INPUT_RECORD> toEdit;
    AddKey(toEdit, VK_LEFT, 0);
    AddKey(toEdit, VK_LEFT, 0);
    AddKey(toEdit, VK_TAB, u'\t');
    AddKey(toEdit, VK_TAB, u'\t');
    AddKey(toEdit, VK_RETURN, u'\r');
    steps.push_back({"edit box opened", toEdit,
                     [&] { return demo->mainEditBox->IsEditing() && focused(3, 7); }, false});

    const std::u16string text = PasteText(count);
    const std::u16string expected = InTheBox(text);
    const auto lines = static_cast<size_t>(std::count(text.begin(), text.end(), u'\r')) + 1;
    std::vector<INPUT_RECORD> paste;
    paste.reserve(text.size() * 2);
    for (char16_t unit : text) AddCharacter(paste, unit);

    size_t current = 0;
    bool started = false;
    bool failed = false;
    WriteCounts before{};
    Clock::time_point stepStart{};
    Clock::time_point pasteStart{}, pasteWritten{}, pasteDone{};
    double cpuStart = 0, cpuDone = 0;
    std::thread writer;
    std::atomic<size_t> pastedRecords{0};
    std::atomic<bool> writerDone{false};
    std::vector<std::string> report;
    // A minute, and a second for each thousand characters.
    const auto pasteLimit = std::chrono::seconds(60 + static_cast<long long>(count / 1000));

    const auto finish = [&](bool ok) {
        failed = !ok;
        app.CloseAllWindows();
    };
    app.SetTimer(std::chrono::milliseconds(2), [&] {
        if (current < steps.size()) {
            Step& s = steps[current];
            if (!started) {
                started = true;
                before = Zavlin::Win32::Counts();
                stepStart = Clock::now();
                if (Write(input, s.keys) != s.keys.size()) {
                    report.push_back(s.name + ": the console refused the keys");
                    finish(false);
                }
                return;
            }
            if (!s.done()) {
                if (Clock::now() - stepStart > kStepLimit) {
                    report.push_back(s.name + ": not seen");
                    finish(false);
                }
                return;
            }
            const WriteCounts c = Since(before);
            if (s.measured) {
                char line[200];
                std::snprintf(line, sizeof line, "| %s | %llu | %llu | %llu |", s.name.c_str(),
                              static_cast<unsigned long long>(c.writes),
                              static_cast<unsigned long long>(c.cells),
                              static_cast<unsigned long long>(c.cursorCalls));
                report.push_back(line);
            }
            ++current;
            started = false;
            return;
        }
        // The paste, written by a thread of its own as the console writes it while the program
        // reads.
        if (!writer.joinable()) {
            before = Zavlin::Win32::Counts();
            pasteStart = Clock::now();
            cpuStart = ProcessCpuSeconds();
            writer = std::thread([&] {
                pastedRecords = Write(input, paste);
                pasteWritten = Clock::now();
                writerDone = true;
            });
            return;
        }
        // The cursor follows the typing at the end: the units in the box, without a copy of a
        // text that grows with the paste on every tick.
        const size_t inBox = demo->mainEditBox->GetCursor();
        if (inBox < text.size()) {
            const bool refused = writerDone && pastedRecords < paste.size();
            if (refused || Clock::now() - pasteStart > pasteLimit) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "paste: %zu of %zu characters in the box, %zu of %zu records "
                              "taken by the console%s",
                              inBox, text.size(), pastedRecords.load(), paste.size(),
                              refused ? " (it refused the rest)" : ", after the time allowed");
                report.push_back(line);
                finish(false);
            }
            return;
        }
        pasteDone = Clock::now();
        cpuDone = ProcessCpuSeconds();
        finish(demo->mainEditBox->GetText() == expected);
        if (failed) report.push_back("paste: the box does not hold the pasted text");
        const double cpuLimit =
            std::max(kLeastCpuSeconds, kCpuSecondsPerCharacter * static_cast<double>(count));
        if (!failed && cpuDone - cpuStart > cpuLimit) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "paste: %.2f s of CPU for %zu characters, more than the %.2f s allowed",
                          cpuDone - cpuStart, count, cpuLimit);
            report.push_back(line);
            failed = true;
        }
    });

    demo->mainWindow->Show();
    if (writer.joinable()) writer.join();
    const WriteCounts pasted = Since(before);
    Zavlin::Demo::DestroyDemo(demo);

    std::printf("Console %zux%zu\n\n| step | writes | cells | cursor calls |\n|---|---|---|---|\n",
                width, static_cast<size_t>(screen->GetGridHeight()));
    for (const std::string& line : report) std::printf("%s\n", line.c_str());
    if (!failed) {
        const auto seconds = [](Clock::duration d) {
            return std::chrono::duration<double>(d).count();
        };
        std::printf(
            "\nPaste of %zu characters in %zu lines (%zu records): in the box after %.2f s "
            "(written into the console after %.2f s), %.2f s of CPU; %llu writes, %llu cells, "
            "%llu cursor calls\n",
            text.size(), lines, paste.size(), seconds(pasteDone - pasteStart),
            seconds(pasteWritten - pasteStart), cpuDone - cpuStart,
            static_cast<unsigned long long>(pasted.writes),
            static_cast<unsigned long long>(pasted.cells),
            static_cast<unsigned long long>(pasted.cursorCalls));
    }
    ::CloseHandle(input);
    return failed ? 1 : 0;
}
