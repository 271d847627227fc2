// The nested windows of bench/nested_program.cpp as an ncurses program, for the memory benchmark
// (bench/nested_memory.py): DEPTH framed windows, each over the one before, the top one saying
// "ready DEPTH"; then it waits for input until it is ended (SIGTERM).
//   ncurses-nested DEPTH
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int depth = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc != 2 || depth < 1 || depth > 20) {
        std::fprintf(stderr, "usage: %s DEPTH (1 to 20)\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    initscr();
    raw();
    noecho();
    curs_set(0);
    std::vector<WINDOW*> windows;
    for (int i = 0; i < depth; ++i) {
        WINDOW* w = newwin(5, 24, i, 2 * i);
        box(w, 0, 0);
        const std::string text =
            i + 1 == depth ? "ready " + std::to_string(depth) : "window " + std::to_string(i + 1);
        mvwaddstr(w, 1, 2, text.c_str());
        wnoutrefresh(w);
        windows.push_back(w);
    }
    doupdate();
    for (;;) wgetch(windows.back());
}
