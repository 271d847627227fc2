// A paste that comes as typed keys, on a pseudo-terminal: the demonstration's main edit box
// (20 cells at column 3 of row 7) takes a text of N characters written to the terminal in one go,
// as a terminal without bracketed paste (or a program typing for the user) sends it. Measured for
// each program: the bytes it writes until it is quiet again, the time until the box shows the
// end of the text, and then that every character is in the box, read back in steps of 20
// characters from its start (Home, then Right 20 times a step, the box's view following the
// cursor).
//
// Usage: zavlin-paste [-n CHARACTERS] NAME=PROGRAM...
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_program.h"
#include "support/utf8.h"

namespace {

using namespace Zavlin::Bench;

constexpr int kBoxX = 3, kBoxY = 7, kBoxWidth = 20;

// A text that repeats no stretch of the box's width: letters, Czech ones among them, digits and
// spaces from a fixed pseudo-random sequence.
std::u32string PasteText(int n) {
    const std::u32string pool = U"abcdefghijklmnopqrstuvwxyz0123456789 žluťoučkýkůňěščřÁÉ";
    std::u32string text;
    uint32_t state = 12345;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        text += pool[(state >> 16) % pool.size()];
    }
    return text;
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += Zavlin::Testing::Utf8(c);
    return out;
}

// Whether the box shows text[from, from + count) from its first cell, and blanks after that.
bool BoxShows(const VtScreen& s, const std::u32string& text, size_t from, size_t count) {
    for (int k = 0; k < kBoxWidth; ++k) {
        const size_t at = from + static_cast<size_t>(k);
        const char32_t want = static_cast<size_t>(k) < count && at < text.size() ? text[at] : U' ';
        if (s.At(kBoxX + k, kBoxY).glyph != want) return false;
    }
    return true;
}

struct Result {
    size_t bytes;
    double ms;
    bool whole;
};

Result Measure(const std::string& program, const std::u32string& text) {
    Program p({program}, 120, 30);
    p.WaitFor(
        [](const VtScreen& s) { return s.At(119, 29).glyph == U'╝' && s.At(3, 3).glyph == U'['; },
        "the start screen");
    // Tab to the check box, Tab to the edit box, Enter to edit it: the cursor in the box.
    p.Write("\t\t\r");
    p.WaitFor(
        [](const VtScreen& s) {
            return s.CursorVisible() && s.CursorX() == kBoxX && s.CursorY() == kBoxY;
        },
        "the cursor in the edit box");
    p.Settle(50);
    const size_t before = p.BytesRead();
    const std::string bytes = Utf8(text);
    const auto start = Clock::now();
    p.WriteAll(bytes);
    const size_t n = text.size();
    const size_t tail = std::min<size_t>(n, kBoxWidth - 1);
    const auto shown = p.WaitFor(
        [&](const VtScreen& s) {
            return BoxShows(s, text, n - tail, tail) &&
                   s.CursorX() == kBoxX + static_cast<int>(tail);
        },
        "the end of the pasted text");
    p.Settle(200);
    Result r{p.BytesRead() - before, Ms(shown - start), true};
    // Read it back: Home shows text[0, 20); after 20m presses of Right, text[20m - 19, 20m].
    p.Write("\x1b[H");
    p.WaitFor([&](const VtScreen& s) { return BoxShows(s, text, 0, kBoxWidth); },
              "the text's start");
    std::string right;
    for (int i = 0; i < kBoxWidth; ++i) right += "\x1b[C";
    for (size_t m = 1; static_cast<size_t>(kBoxWidth) * m <= n; ++m) {
        p.Write(right);
        const size_t cursor = kBoxWidth * m;
        if (cursor >= n)
            p.WaitFor([&](const VtScreen& s) { return BoxShows(s, text, n - tail, tail); },
                      "the text's end");
        else
            p.WaitFor(
                [&](const VtScreen& s) {
                    return BoxShows(s, text, cursor - (kBoxWidth - 1), kBoxWidth);
                },
                "the text at " + std::to_string(cursor));
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int n = 2000;
    int opt;
    while ((opt = ::getopt(argc, argv, "n:h")) != -1) {
        if (opt == 'n') {
            n = std::atoi(optarg);
        } else {
            std::fprintf(stderr, "usage: %s [-n CHARACTERS] NAME=PROGRAM...\n", argv[0]);
            return 2;
        }
    }
    const std::u32string text = PasteText(n);
    std::printf(
        "| program | characters | bytes sent | bytes written | to screen ms | every character |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int i = optind; i < argc; ++i) {
        std::string arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
        const std::string program = eq == std::string::npos ? arg : arg.substr(eq + 1);
        const Result r = Measure(program, text);
        std::printf("| %s | %d | %zu | %zu | %.1f | %s |\n", name.c_str(), n, Utf8(text).size(),
                    r.bytes, r.ms, r.whole ? "yes" : "no");
    }
    return 0;
}
