// The demonstration's main window as an ncurses program, for the latency benchmark
// (bench/latency.sh): the same screen, and the keys it measures doing the same: Right and Left
// move along the menu bar, Tab moves the focus (bar, check box, edit box), Space and Enter toggle
// the check box. Every handled key repaints the whole screen and refreshes, as the toolkit's
// loop does. It ends on SIGTERM (ncurses gives the terminal back) or on q.
//   ncurses-demo [TICK_MS]   getch waits TICK_MS at most (default 150, the toolkit's tick);
//                            0 waits without a limit
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "ncurses_screens.h"

int main(int argc, char** argv) {
    const int tick = argc > 1 ? std::atoi(argv[1]) : 150;
    if (argc > 2 || tick < 0) {
        std::fprintf(stderr, "usage: %s [TICK_MS]\n", argv[0]);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    curs_set(0);
    timeout(tick > 0 ? tick : -1);
    Zavlin::Peer::Screens screens;
    if (!screens.Start()) {
        endwin();
        std::fprintf(stderr, "%s: the terminal has fewer than 16 colours\n", argv[0]);
        return 1;
    }
    Zavlin::Peer::DemoState state;
    screens.PaintDemo(state);
    refresh();
    for (;;) {
        const int key = getch();
        if (key == ERR) continue;  // a tick with nothing pressed: nothing to draw
        bool handled = true;
        if (key == 'q') break;
        if (key == '\t') {
            state.focus = (state.focus + 1) % 3;
        } else if (state.focus == 0 && key == KEY_RIGHT) {
            state.currentEntry = (state.currentEntry + 1) % 3;
        } else if (state.focus == 0 && key == KEY_LEFT) {
            state.currentEntry = (state.currentEntry + 2) % 3;
        } else if (state.focus == 1 && (key == ' ' || key == '\r' || key == '\n')) {
            state.checked = !state.checked;
        } else {
            handled = false;
        }
        if (!handled) continue;
        screens.PaintDemo(state);
        refresh();
    }
    endwin();
    return 0;
}
